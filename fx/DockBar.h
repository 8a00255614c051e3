// CDockBar: the strip along one side of a frame that holds the bars docked there, in rows
// (columns on the left and right), each bar at its place along the row. It is itself a control
// bar of the frame: as thick as its rows, none when it holds no visible bar.
//
// CMiniDockFrameWnd: the small tool window a floating bar lives in; closing it hides the bar,
// a double-click on its caption docks the bar back where it was.
#pragma once
#include <windows.h>
#include "fx/ControlBar.h"
#include "fx/FrameWnd.h"
#include <vector>

class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)
public:
    CDockBar();
    ~CDockBar() override;

    // Makes the dock bar as a child of the frame: dwStyle holds the side (CBRS_TOP ...) and
    // window styles; nID one of the AFX_IDW_DOCKBAR_ ids.
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

    // Puts the bar into a new last row, or (lpRect, screen coordinates) into the row the
    // rectangle's middle lies on (a new row before the first or after the last when outside)
    // at the place of its leading edge.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Puts the bar into row nRow (new rows added up to it) at place nPos along the row.
    void InsertBar(CControlBar* pBar, int nRow, int nPos);
    // Takes the bar out; an emptied row goes away.
    void RemoveControlBar(CControlBar* pBar);
    // Where the bar is: its row and its place along the row; FALSE when not here.
    BOOL FindBar(const CControlBar* pBar, int& nRow, int& nPos) const;
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Visible bars held.
    int GetDockedVisibleCount() const;
    BOOL IsHorz() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }

    // Places the bars in the bar's window (after the frame placed it).
    void LayoutBars();

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    BOOL m_bFloating = FALSE;   // the dock bar of a small floating frame

protected:
    // the bar's size in this dock bar's orientation
    CSize BarSize(CControlBar* pBar) const;
    // Pixels by which a bar covers the end of the bar before it in its row (0: they touch),
    // and where the first bar of a row may start; a derived dock bar may overlap bars whose
    // edges are drawn alike.
    virtual int BarOverlap(CControlBar* pBar) const { (void)pBar; return 0; }
    virtual int RowStartOffset() const { return 0; }

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    // rows of bars; the place of each bar along its row is kept beside it
    struct Docked {
        CControlBar* pBar;
        int nPos;
    };
    std::vector<std::vector<Docked>> m_rows;
};

class CMiniDockFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd() = default;
    ~CMiniDockFrameWnd() override = default;

    // Makes the small frame, owned by the dock site, at point (screen), holding pBar.
    virtual BOOL Create(CFrameWnd* pDockSite, CControlBar* pBar, CPoint point, BOOL bHorz);
    // Sizes the frame around its bar.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    CControlBar* GetBar() const { return m_pBar; }
    void FxReleaseBar() { m_pBar = nullptr; }

    // Commands of the bar go to the frame it belongs to.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    UINT m_nLastDockBarID = AFX_IDW_DOCKBAR_TOP;   // where a double-click docks the bar

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnClose();
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    // A bar sized by CalcDynamicLayout makes its frame resizable: the dragged edge's new client
    // length goes to the bar (LM_COMMIT, LM_LENGTHY for a height) and the frame takes the size
    // the bar answers.
    afx_msg void OnSizing(UINT nSide, LPRECT lpRect);
    DECLARE_MESSAGE_MAP()

    CFrameWnd* m_pDockSite = nullptr;
    CControlBar* m_pBar = nullptr;
    BOOL m_bHorz = TRUE;
};
