// A command item that records what update handlers set, for asking whether a command is enabled
// (and checked) the way a menu or bar would ask.
#pragma once
#include "fx/CmdUI.h"

// Disabled, and its check -1 (never set), until a handler says otherwise.
struct CmdUiProbe : CCmdUI {
    BOOL enabled = FALSE;
    int checked = -1;
    explicit CmdUiProbe(UINT id) { m_nID = id; }
    void Enable(BOOL on = TRUE) override { enabled = on; }
    void SetCheck(int state = 1) override { checked = state; }
    void SetText(LPCWSTR) override {}
};

// Whether the target's update handlers (through its routing) enable the command; without one,
// it is disabled unless a command handler exists, as for a menu item.
inline BOOL UpdateEnables(CCmdTarget* target, UINT id)
{
    CmdUiProbe probe(id);
    probe.DoUpdate(target, TRUE);
    return probe.enabled;
}
