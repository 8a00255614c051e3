// CControlBar: a child window that a frame docks along one of its edges (toolbars, the cool
// bar, status bars). The frame asks each visible bar for its size (CalcFixedLayout, or
// CalcDynamicLayout for bars with CBRS_SIZE_DYNAMIC) when it lays out its client area
// (CFrameWnd::RecalcLayout), places the bar and gives what is left to its client window.
//
// In the application's idle pass every bar receives WM_IDLEUPDATECMDUI and updates its items
// through the command handlers of the frame that owns it (OnUpdateCmdUI). Commands and
// notifications of the bar's controls that the bar itself does not handle go on to its owner,
// so that a frame handles the buttons of its bars like its menu items.
#pragma once
#include <windows.h>
#include "fx/Wnd.h"

class CFrameWnd;

// Bar styles (CControlBar::m_dwStyle; not window styles). Creation functions take them in the
// low word of their style together with the window styles (WS_CHILD ...), and split them off.
#define CBRS_FLOATING 0x0001L       // the bar floats in its own small frame (set by the framework)
#define CBRS_SIZE_FIXED 0x0002L     // the bar keeps its size whatever its orientation
#define CBRS_SIZE_DYNAMIC 0x0004L   // the frame sizes the bar with CalcDynamicLayout
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_TOOLTIPS 0x0010L       // the bar's items show tooltips
#define CBRS_FLYBY 0x0020L          // and their prompts in the status bar
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ALL 0x0040FFFFL
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)

// Layout modes of CalcDynamicLayout.
#define LM_STRETCH 0x01    // fill the frame's width (horizontal) or height (vertical)
#define LM_HORZ 0x02       // lay out horizontally
#define LM_MRUWIDTH 0x04   // the most recently used width
#define LM_HORZDOCK 0x08   // docked along a horizontal edge
#define LM_VERTDOCK 0x10   // docked along a vertical edge
#define LM_LENGTHY 0x20    // the length given is a height
#define LM_COMMIT 0x40     // remember the size chosen

// Child-window ids of the bars a frame docks, and of its client window.
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_PREVIEW_BAR 0xE802
#define AFX_IDW_REBAR 0xE804
#define AFX_IDW_DIALOGBAR 0xE805
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F
#define AFX_IDW_PANE_FIRST 0xE900

// The window class of the framework's bars and dock bars (a frame may hook them by this name).
#define AFX_WNDCONTROLBAR u"AfxControlBar140su"

class CDockBar;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar() = default;
    ~CControlBar() override = default;

    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    // The frame that docks the bar (its dock site when it has one, else its parent frame), or
    // null.
    CFrameWnd* GetDockingFrame() const;
    // The sides the bar may be docked on (CBRS_ALIGN_ flags; 0: never docked by the frame's
    // DockControlBar).
    void EnableDocking(DWORD dwDockStyle);
    BOOL IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
    BOOL IsDockBar() const { return m_bDockBar; }
    // Visible, also when it floats (then its small frame is what shows).
    BOOL IsVisible() const;
    // Horizontal when docked at the top or bottom or floating horizontally.
    BOOL IsHorzDocked() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    // The client rectangle less the borders.
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;

    // The bar's size when docked: bStretch fills the frame's length along the edge (32767
    // stands for "as long as the frame allows"), bHorz says the edge is horizontal. This base
    // has no content: it is 0 across and stretched or 0 along.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // The size for a layout mode (LM_ flags) and a length (-1: none given); this base answers
    // CalcFixedLayout with LM_STRETCH and LM_HORZ.
    virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
    // The shortest length along a dock bar's edge (its height on the left or right) that the bar
    // may be given when the rest of its row has not room for its whole size; 0, as here: the
    // bar keeps its length and runs past the end of the dock bar.
    virtual int GetShortestDockedLength(BOOL bHorz) const
    {
        (void)bHorz;
        return 0;
    }
    // Updates the bar's items through pTarget's command handlers; items without any handler
    // are disabled when bDisableIfNoHndler.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Commands and notifications of the bar's controls that neither the control (reflection)
    // nor the bar handle are sent on to the bar's owner.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Empty space around the bar's items, in pixels.
    int m_cxLeftBorder = 0;
    int m_cxRightBorder = 0;
    int m_cyTopBorder = 0;
    int m_cyBottomBorder = 0;
    DWORD m_dwDockStyle = 0;          // sides it may dock on
    CFrameWnd* m_pDockSite = nullptr; // the frame whose bar it is
    CDockBar* m_pDockBar = nullptr;   // the dock bar (or floating frame's bar) holding it
    BOOL m_bAutoDelete = FALSE;       // deleted when its window is gone
    CSize m_sizeDefault;              // the size of a bar without a layout of its own

protected:
    DWORD m_dwStyle = CBRS_TOP;
    BOOL m_bDockBar = FALSE;

    void PostNcDestroy() override;

    // size with its length along the edge made 32767 when bStretch (the width when bHorz,
    // else the height)
    static CSize StretchedSize(CSize size, BOOL bStretch, BOOL bHorz);

    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
