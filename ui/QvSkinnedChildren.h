// The skinned children of one dialog or property page: the objects that subclass them, the kind
// each became, and the services a derived dialog or page calls on them. Dialogs and pages make
// their children through the same factory (CreateQvSkinnedChild in ui/QvDialog.h) and keep them
// here, so both act on them alike.
#pragma once
#include <windows.h>
#include <vector>
#include "fx/FxString.h"

class CWnd;

class CQvSkinnedChildren {
public:
    CQvSkinnedChildren() = default;
    CQvSkinnedChildren(const CQvSkinnedChildren&) = delete;
    CQvSkinnedChildren& operator=(const CQvSkinnedChildren&) = delete;
    ~CQvSkinnedChildren() { Release(); }

    // Takes ownership of a control object that subclasses a child.
    void Add(CWnd* control, int kind);
    // Unsubclasses the windows that still exist and deletes every object.
    void Release();

    // The object of the window, or of the child with that id; null for other windows.
    CWnd* ControlOf(HWND window) const;
    CWnd* ControlById(int controlId) const;
    // The kind the window became, kSkinStandard for a window that is not a skinned child.
    int KindOf(HWND window) const;

    // Enables or disables a child and repaints it: skinned children at once, a standard child
    // that was just disabled by hiding and showing it again.
    void Enable(HWND window, BOOL enable) const;
    // Empties the skinned combo box of that id and adds the ";"-separated pieces of each text; an
    // empty piece is a separator line. Nothing for ids that are not skinned combo boxes.
    void FillCombo(int controlId, const std::vector<CString>& texts) const;

private:
    struct Entry {
        CWnd* control;
        int kind;
    };
    const Entry* Find(HWND window) const;
    const Entry* FindById(int controlId) const;

    std::vector<Entry> m_entries;
};
