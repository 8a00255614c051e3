// The main window's menu bar: a flat toolbar in a band of the cool bar with one text button per
// title of the menu, drawn in the theme's colours, that opens the title's pop-up below it and
// behaves like a menu bar from the keyboard (Alt and F10, arrows, mnemonics, Escape). While a
// document window is maximized, its icon stands at the left of the bar and its minimize, restore
// and close buttons at the right. The frame's own Windows menu is removed; the menus that the
// MDI frame selects for the active document are taken over by the bar.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "fx/fx.h"
#include "shell/frame/SubclassWnd.h"
#include <vector>

// A toolbar whose buttons are as large as the control lays them out, which keeps its own font
// and which sets its button and image sizes with the flat style in force.
class CFixMFCToolBar : public CToolBar {
    DECLARE_DYNAMIC(CFixMFCToolBar)
public:
    CFixMFCToolBar() = default;
    // The size of button index as the control reports its item rectangle.
    virtual CSize GetButtonSize(int index) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A flat toolbar that draws its own buttons and knows whether it lives in a rebar.
class CFlatToolBar : public CFixMFCToolBar {
    DECLARE_DYNAMIC(CFlatToolBar)
public:
    CFlatToolBar() = default;
    BOOL m_bInReBar = FALSE;    // the parent is a rebar
    BOOL m_bNoRecurse = FALSE;  // an item's background is being repainted

    // The size to report for a computed size (the menu bar adds its document-window controls).
    virtual CSize AdjustSize(CSize size, BOOL horizontal);
    // Draws one item of the custom-draw pass; TRUE when drawn.
    virtual BOOL DrawItem(HDC dc, const NMTBCUSTOMDRAW& item);

    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CMenuBar;

// The controls of a maximized document window inside the menu bar and the document list of the
// Window menu. Rectangles are in window coordinates of the bar: 0 the window's icon, 1 minimize,
// 2 restore, 3 close.
class CMDIMenuMgr {
public:
    explicit CMDIMenuMgr(CMenuBar* owner) : m_pOwner(owner) {}
    virtual ~CMDIMenuMgr() = default;

    // Places the four controls around the bar's client rectangle (window coordinates).
    virtual void Layout(const RECT& client);
    virtual void DrawControl(HDC dc, int control, BOOL pressed);
    // The control at a point in window coordinates, or -1.
    virtual int HitTest(POINT point) const;
    // A mouse message of the bar (point in client coordinates); TRUE when handled.
    virtual BOOL OnMouse(UINT message, UINT flags, POINT point);
    // Lists the document windows at the end of the Window menu.
    virtual void UpdateWindowMenu();
    // Makes room for the controls in a client rectangle.
    virtual void AdjustClientRect(RECT& client) const;
    virtual CSize AdjustSize(CSize size, BOOL horizontal) const;
    // Where a title's pop-up opens: below the button; the exclusion rectangle in params.
    virtual POINT GetPopupPosition(const RECT& button, TPMPARAMS& params) const;

    RECT m_rects[4] = {};
    int m_nPressed = 0;        // 0 none, else control index + 1
    BOOL m_bOverPressed = FALSE;
    int m_nTitleExtent = 0;    // right edge of the last title button + 2

private:
    CMenuBar* m_pOwner;
    HWND ActiveChild(BOOL* maximized = nullptr) const;
};

// Keeps a title's pop-up within the larger room below or above the title on its monitor (a
// taller pop-up scrolls).
void FitPopupBesideTitle(HMENU popup, const RECT& title);

// The bar's hook on its frame and on the frame's MDI client.
class CMenuBarFrameHook : public CSubclassWnd {
public:
    explicit CMenuBarFrameHook(CMenuBar* bar) : m_pBar(bar) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CMenuBar* m_pBar;
};

class CMenuBar : public CFlatToolBar {
    DECLARE_DYNAMIC(CMenuBar)
public:
    CMenuBar();
    ~CMenuBar() override;

    CMDIMenuMgr m_mdiMenuMgr;
    BOOL m_bMDIMaximized = FALSE;
    CMenuBarFrameHook m_frameHook;
    CMenuBarFrameHook m_mdiClientHook;
    HWND m_hWndMDIClient = nullptr;
    std::vector<CString> m_arrTitles;   // titles already in the control's string pool, in pool order
    BOOL m_bAutoRemoveFrameMenu = TRUE;
    HMENU m_hMenu = nullptr;
    HMENU m_hWindowMenu = nullptr;
    int m_nPopupButton = -1;
    int m_nNextPopup = -1;
    BOOL m_bCanMoveRight = FALSE;
    BOOL m_bCanMoveLeft = FALSE;
    BOOL m_bEscaped = FALSE;
    POINT m_ptLastMouse = {-1, -1};
    HMENU m_hPopup = nullptr;
    int m_nState = 0;   // 0 idle, 1 a title highlighted from the keyboard, 2 a pop-up open

    // Shows a menu (and the window menu within it, or none); the previous menu.
    HMENU LoadMenu(HMENU menu, HMENU windowMenu);
    HMENU LoadMenu(UINT resourceId);
    // Takes the owner frame's own menu off it at once, rather than at the first message after
    // loading, when the frame is shown and would be laid out and painted again; FALSE when there
    // was none to take.
    BOOL RemoveFrameMenu();
    // A message of the frame's loop: TRUE when the bar consumed it.
    virtual BOOL TranslateFrameMessage(MSG* pMsg);
    // A message seen while a pop-up is tracked: TRUE to drop it.
    virtual BOOL OnMenuInput(const MSG& msg);
    // Opens the pop-up of a title and runs the pop-up loop.
    void TrackPopup(int button);

    CSize AdjustSize(CSize size, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // The owner frame (the owner window, else the parent's frame).
    HWND OwnerFrame() const;
    // Sets the button, image and padding sizes and has the frame lay out its bars again.
    void ApplySizes();
    // The title button count.
    int TitleCount() const;
    // Follows the active document window's maximized state: the controls come or go.
    void CheckMaximized();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CMenuBarFrameHook;
    void SetState(int state, int hot);
    void PaintMdiControls();
    static LRESULT CALLBACK MenuInputFilter(int code, WPARAM wParam, LPARAM lParam);
};

// The private message with which the bar removes a frame's own Windows menu (wParam: the frame).
#define WM_QV_REMOVEFRAMEMENU 0x084C
