// The layers bar of the bitmap-image frames: a docking bar beside the view that lists the layers
// of a Photoshop file or the frames and images of an animated GIF, a cursor or an animated
// cursor, one thumbnail (and name) per row. The view fills the list and follows its selection;
// the list hands the view its keys and opens the view's context menu on a right-click.
#pragma once
#include "fx/ControlBar.h"
#include "fx/Controls.h"
#include "fx/Gdi.h"

class CView;

// What the list needs of the view it serves (the bitmap view implements it).
class IDibLayersView {
public:
    // The selected row of the layers list changed: show that layer.
    virtual void OnLayerSelChange() = 0;
    // A key pressed in the list, handled as in the view.
    virtual void HandleViewKey(UINT key) = 0;

protected:
    ~IDibLayersView() = default;
};

class CDibLayersListBox : public CListBox {
    DECLARE_DYNCREATE(CDibLayersListBox)
public:
    CDibLayersListBox();

    // Repaints the selected row.
    void InvalidateCurSel();

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CView* m_pView = nullptr;    // the view it serves, found on first need
    BOOL m_bShowNames = TRUE;    // rows show the layer's name under its thumbnail
    CFont m_font;

protected:
    // The active view of the frame that holds the bar, once.
    CView* FindView();
    IDibLayersView* LayersView();

    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CDibLayersBar : public CControlBar {
    DECLARE_DYNCREATE(CDibLayersBar)
public:
    CDibLayersBar();

    // Creates the bar in the frame with the bar style (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT when
    // it sits right of the view); FALSE when the window cannot be made.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle);
    // Places the list in the bar (after a size change or a change of side).
    void LayoutList();

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;

    CDibLayersListBox m_list;
    int m_nDockWidth = 0;
    int m_nDockHeight = 0;
    BOOL m_bOnLeft = TRUE;   // docked on the left of the view

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnListSelChange();
    DECLARE_MESSAGE_MAP()
};
