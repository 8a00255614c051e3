// Wait cursors.
//
// The program's saved-cursor slot: one program-wide slot, g_hSavedCursor, empty when no wait
// cursor is shown. A long operation on the user-interface thread calls ShowSlotWaitCursor: the
// wait cursor (IDC_WAIT) is set only when the slot is empty, and the cursor it replaces goes into
// the slot. When done it calls RestoreSlotCursor: the saved cursor is set again and the slot
// emptied. An inner operation that finishes therefore restores the cursor for its caller too.
//
// The framework's wait cursor (CWaitCursor, CCmdTarget::BeginWaitCursor): nested by a count;
// while it is shown the framework's windows keep the wait cursor when the mouse moves over
// them, so an operation that pumps messages keeps it.
#pragma once
#include <windows.h>

extern HCURSOR g_hSavedCursor;

// Sets the wait cursor when the slot is empty, keeping the cursor it replaces; TRUE when it did.
BOOL ShowSlotWaitCursor();
// When the slot holds a cursor that this thread saved: sets it again and empties the slot; TRUE
// when it did. Another thread's call leaves the slot as it is.
BOOL RestoreSlotCursor();

// nCode 1 shows (one level more), -1 ends one level, 0 sets the wait cursor again (after a
// message box or another window changed the cursor).
void AfxDoWaitCursor(int nCode);
// TRUE while a framework wait cursor is shown.
BOOL AfxIsWaitCursorShown();

// The slot's wait cursor for the length of a scope (restored only when this one set it).
class CSlotWaitCursor {
public:
    CSlotWaitCursor() : m_shown(ShowSlotWaitCursor()) {}
    ~CSlotWaitCursor()
    {
        if (m_shown) RestoreSlotCursor();
    }
    CSlotWaitCursor(const CSlotWaitCursor&) = delete;
    CSlotWaitCursor& operator=(const CSlotWaitCursor&) = delete;

private:
    BOOL m_shown;
};

class CWaitCursor {
public:
    CWaitCursor() { AfxDoWaitCursor(1); }
    ~CWaitCursor() { AfxDoWaitCursor(-1); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore() { AfxDoWaitCursor(0); }
};
