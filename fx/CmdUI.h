// CCmdUI: the state of one user-interface item (a menu item, a control of a bar or dialog)
// that update handlers (ON_UPDATE_COMMAND_UI) set. The framework fills one for each menu item
// when a popup menu opens (CWnd::UpdateMenuCommandUI) and for each control of a bar in the idle
// pass (CWnd::UpdateDialogControls). Bars with items of their own (toolbar buttons, status
// panes) derive from it and override the four setters.
#pragma once
#include <windows.h>

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI {
public:
    UINT m_nID = 0;              // the command id of the item
    UINT m_nIndex = 0;           // its position in the menu or bar
    CMenu* m_pMenu = nullptr;    // the menu that holds it, or null
    CMenu* m_pSubMenu = nullptr; // the popup the item opens (the first item's id is used)
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;    // the control that stands for it, or null
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
    UINT m_nIndexMax = 0;

    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate
    virtual void SetCheck(int nCheck = 1);
    // checked as one of a group: a bullet in menus
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCWSTR lpszText);

    // An update handler that cannot decide lets the next command target handle the item.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget's handlers (through its routing) to update the item. Without a handler and
    // with bDisableIfNoHndler, the item is disabled when no command handler exists either.
    // TRUE when an update handler handled it.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// A CCmdUI that only records what the handlers decide (used to check that a command is enabled
// before it is carried out).
class CTestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn = TRUE) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCWSTR) override {}
};
