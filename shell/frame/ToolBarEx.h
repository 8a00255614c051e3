// CToolBarEx: a toolbar drawn by the program itself in the current theme: flat buttons on the
// bar face, a light framed fill under the pointer, a darker framed fill for checked buttons,
// images from the shared command image sets (greyed for disabled, level-stretched for hot
// buttons), etched separators. CToolBarLocalEx is the local toolbar of the document frames;
// CDockBarEx the main window's dock bars, without grippers, on the frame background, laying
// flat toolbars side by side without overlap.
#pragma once
#include "resources/commands_ids.h"
#include <windows.h>
#include <commctrl.h>
#include "fx/DockBar.h"
#include "fx/ToolBar.h"
#include <vector>

#ifndef WM_QV_THEMECHANGED
#define WM_QV_THEMECHANGED 0x5AA
#endif

// The "&Hide" commands of the bars' context menus (commands_ids.h): the local toolbar's
// ID_LOCAL_TOOLBAR_HIDE (handled by the document views) and the docked bars'
// ID_DOCKED_BAR_HIDE (handled by no window, so it stays greyed).

class CToolBarEx : public CToolBar {
    DECLARE_DYNAMIC(CToolBarEx)
public:
    // The docked bar whose "Hide" menu (context menu 6) was opened last; its "Hide" command
    // (ID_DOCKED_BAR_HIDE) reaches the main window, which hides this bar.
    static HWND s_hideMenuBar;
    CToolBarEx();
    ~CToolBarEx() override;
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR) override;

    // The bar's painting; public so that a derived bar can paint more on top.
    afx_msg void OnPaint();
    virtual void DrawSeparator(CDC* pDC, const CRect& rc);
    virtual void DrawGripper(CDC* pDC);
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    BOOL m_bRowSeparators = FALSE;   // separators with id 0 drawn as lines between rows
    BOOL m_bThemed = TRUE;           // own painting and hot tracking
    int m_nImageOffsetX = 0, m_nImageOffsetY = 0;
    COLORREF m_clrFace, m_clrHighlight, m_clrShadow;
    int m_nHotButton = -1;
    UINT_PTR m_nHoverTimer = 0;
    std::vector<UINT> m_arrLastStyles;
    HWND m_hWndNotify = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ComputeImageOffsets();
    // Tracks pop-up `n` of the context menus at the screen point, owned by the main window.
    static void TrackContextMenu(int n, CPoint ptScreen, BOOL bLeftAlignAlways);


    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnQvThemeChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnSettingChangeMsg(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void PaintThemed(HDC dc, const CRect& rcUpdate);
};

class CToolBarLocalEx : public CToolBarEx {
    DECLARE_DYNAMIC(CToolBarLocalEx)
public:
    CToolBarLocalEx();
    void DrawGripper(CDC* pDC) override;
    // Docked along the top of its frame, the bar wraps its buttons into as many rows as the
    // frame's width needs, so that no button lies beyond the frame's right edge.
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    // Breaks the rows so that each is at most `width` pixels wide (borders included); a
    // separator that ends a row carries the break. Windows placed on a separator move with it.
    void WrapToWidth(int width);

protected:
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

class CDockBarEx : public CDockBar {
    DECLARE_DYNAMIC(CDockBarEx)
public:
    CDockBarEx() = default;

protected:
    // 0 between flat program-drawn toolbars, 2 for any other bar; rows start at -2.
    int BarOverlap(CControlBar* pBar) const override;
    int RowStartOffset() const override { return -2; }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcPaint();
    DECLARE_MESSAGE_MAP()
};

// Replaces the frame's four dock bars by CDockBarEx bars with the same ids and styles, keeping
// the bars docked in them. Call after EnableDocking.
void ReplaceFrameDockBars(CFrameWnd* pFrame);
