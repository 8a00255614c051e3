// CCoolBar: a control bar that is a rebar ("ReBarWindow32"), so that a frame docks it like a
// toolbar while the rebar arranges its bands. A derived class creates the bands
// (CreateRebarBands) and owns what is in them.
//
// The bar paints its background itself: the cool-bar colour of the theme, with a one-pixel
// separator line under every band (darker than the background in the light scheme, darker
// still in the dark one). When the rebar's height changes (a band wraps to another row) the
// bar tells its frame to lay out its bars again (NotifyHeightChanged).
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "fx/ControlBar.h"

class CCoolBar : public CControlBar {
    DECLARE_DYNAMIC(CCoolBar)
public:
    CCoolBar() = default;
    ~CCoolBar() override = default;

    // Makes the rebar as a child of pParentWnd; dwStyle holds window and rebar styles (the bar
    // is always a child; the frame aligns it, so it never aligns itself to its parent);
    // dwBarStyle the CBRS_ bar styles. FALSE when the window or its bands cannot be made.
    BOOL Create(CWnd* pParentWnd,
                DWORD dwStyle = WS_VISIBLE | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_BANDBORDERS |
                                RBS_VARHEIGHT,
                DWORD dwBarStyle = CBRS_TOP, UINT nID = AFX_IDW_REBAR);

    // Not stretching: the window's size. Stretching: 32767 along the edge (horizontal: the
    // width; vertical: the height), the window's size across it. CalcDynamicLayout, message
    // pre-translation and the window procedure are the control bar's.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // Updates the controls in the bands through pTarget's handlers.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // The colour of the separator under the bands for a background colour: each channel
    // scaled by 3/9 in the dark scheme and by 8/9 in the light one.
    static COLORREF SeparatorColor(COLORREF clrBack, BOOL bDark);

protected:
    // Creates the bands: 0 goes on, -1 makes the creation of the window fail.
    virtual int CreateRebarBands() = 0;
    // Called when the rebar's height changed, with the bar's window rectangle (screen
    // coordinates): makes the parent lay out its bars again (a WM_SIZE with its client size,
    // sent once the messages before it are handled; changes in a row ask for one) and raises
    // g_desktopLayoutChanged.
    virtual void NotifyHeightChanged(const CRect& rcBar);

    // The parent's new layout is asked for and not yet made.
    BOOL m_bLayoutPending = FALSE;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnHeightChange(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
