// The side panes of an icon-editor frame: the format bar (the image formats of an icon project),
// the image-strip bar (the images of a toolbar strip, side by side, reordered or duplicated by
// dragging) and the layers bar (the layers of the current format). Each is a docking bar that
// hosts one owner-drawn list box; the view (CIconView) fills the lists and follows their
// selection, and the items are drawn by the renderers of iconeditor/PaneItems.h.
//
// Keys in the lists reach the view's key handling; a right click selects the item under it and
// opens the list's context menu.
#pragma once
#include <windows.h>
#include "fx/ControlBar.h"
#include "fx/Controls.h"
#include "fx/Gdi.h"
#include <vector>

class CIconView;
class CQuelvarMDI;

// Answer of the layer list to WM_QV_QUERYLAYERLISTKIND: the window is a layer list.
#define WM_QV_QUERYLAYERLISTKIND 0x513
constexpr LRESULT kLayerListKindAnswer = 0x0BFBFBF4;

// Item heights and bar sizes (before scaling).
constexpr int kFormatItemHeight = 57;
constexpr int kFormatCaptionHeight = 15;
constexpr int kLayerItemHeight = 43;
constexpr int kLayersHeaderHeight = 30;

// The strip list's size class of a strip whose first image's larger side is that: 0 up to 32,
// 1 up to 48, 2 above.
int StripSizeClass(int largerSide);
// Item height of a size class: 66, 75 or 86 (scaled).
int StripItemHeight(int sizeClass);

// ---- the lists

// What the three lists share: the view they serve (found on first need as the active view of
// the frame that holds the bar) and the keys that go to it.
class CSidePaneListBox : public CListBox {
public:
    // The view of the frame that holds the list; null before it exists.
    CIconView* GetView();
    // Repaints the selected item.
    void InvalidateCurSel();

    CIconView* m_pView = nullptr;

protected:
    // The command the Delete key posts to the view (0 none); whether Escape and Alt+Enter act.
    virtual UINT DeleteCommand() const { return 0; }
    virtual BOOL HandlesEscape() const { return TRUE; }
    // The context menu's number for LoadContextMenu, and how it is edited before it opens.
    virtual int ContextMenuNumber() const = 0;
    virtual void EditContextMenu(HMENU) {}
    // Screen x from which the menu opens to the left of the cursor.
    virtual int RightAlignFrom() const;
    // The selection changed by the list's own right click.
    virtual void NotifySelChange() = 0;
    // A key pressed (down) or released before the list handles it; TRUE when used up.
    virtual BOOL OnListKey(UINT nChar, BOOL down);

    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    CBrush m_brBack;              // the room below the items, in the theme's list colour
    COLORREF m_clrBack = CLR_INVALID;

public:
    // The list's context menu as it would open now (the caller destroys menu); null when the
    // resource is missing.
    HMENU BuildContextMenu(HMENU& menu);
    // Index of the item whose rectangle holds the client point, or -1.
    int ItemFromPointExact(CPoint point);
};

class CIconFormatListBox : public CSidePaneListBox {
    DECLARE_DYNCREATE(CIconFormatListBox)
public:
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    int m_bCaptions = 1;

protected:
    UINT DeleteCommand() const override;
    int ContextMenuNumber() const override { return 31; }
    void EditContextMenu(HMENU popup) override;
    void NotifySelChange() override;
};

class CTbfImageListBox : public CSidePaneListBox {
    DECLARE_DYNCREATE(CTbfImageListBox)
public:
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Shows the drop mark before item index (the item count: after the last; -1 none) by
    // repainting the list at once.
    void PaintDropMark(int index);

    int m_bCaptions = 1;
    CFont m_font;                 // kept for the list's life, not used for drawing
    int m_nSizeClass = 0;
    int m_nDropMark = -1;
    int m_nAutoScrollTimer = 0;

protected:
    UINT DeleteCommand() const override;
    int ContextMenuNumber() const override { return 38; }
    int RightAlignFrom() const override;
    void NotifySelChange() override;
    BOOL OnListKey(UINT nChar, BOOL down) override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg LRESULT OnCancelDrag(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    // The drop index and cursor for the pointer at a client point during a drag.
    void TrackDrag(CPoint point);
    void SetDragCursor();
    void EndDrag(BOOL drop, CPoint point);
};

class CQveLayersListBox : public CSidePaneListBox {
    DECLARE_DYNCREATE(CQveLayersListBox)
public:
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // TRUE when the client point lies on one of the two icon places of the item under it.
    BOOL IsOverItemIcon(CPoint point);

    int m_nDropMark = -1;
    int m_nTimer = 0;

protected:
    BOOL HandlesEscape() const override { return FALSE; }
    int ContextMenuNumber() const override { return 43; }
    void NotifySelChange() override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnQueryLayerListKind(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CPoint m_ptLastMove{-1, -1};
};

// ---- the bars

// A docking bar with one list (child id 101) laid out over its client area less one pixel.
class CSidePaneBar : public CControlBar {
public:
    // Creates the bar in the frame with the bar style the frame chose (child id 59405).
    BOOL CreateBar(CWnd* frame, DWORD style);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // Places the list (after a size change or a change of side).
    void LayoutList();
    virtual CSidePaneListBox* GetList() = 0;

    int m_nFixedWidth = 0;
    int m_nFixedHeight = 0;

protected:
    // Creates the list inside the bar.
    virtual BOOL CreateList();
    // The list's rectangle in the bar's client area.
    virtual CRect ListRect();
    virtual DWORD ListStyle() const;

    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
};

class CFormatBar : public CSidePaneBar {
    DECLARE_DYNCREATE(CFormatBar)
public:
    // Width 115 and height 400, both scaled.
    BOOL Create(CWnd* frame, DWORD style);
    CSidePaneListBox* GetList() override { return &m_list; }

    CIconFormatListBox m_list;
    int m_bRightSide = 1;

protected:
    CRect ListRect() override;
};

class CTbfImageBar : public CSidePaneBar {
    DECLARE_DYNCREATE(CTbfImageBar)
public:
    BOOL Create(CWnd* frame, DWORD style);
    CSidePaneListBox* GetList() override { return &m_list; }
    // Size class from the document's first image, bar height from it; the list made again and
    // refilled by the view.
    void RecreateList();
    // Makes the list again when the first image's size class changed.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    CTbfImageListBox m_list;
    int m_nSizeClass = 0;

protected:
    BOOL CreateList() override;
    DWORD ListStyle() const override;
};

class CQveLayersBar : public CSidePaneBar {
    DECLARE_DYNCREATE(CQveLayersBar)
public:
    // 200 x 400, not scaled.
    BOOL Create(CWnd* frame, DWORD style);
    CSidePaneListBox* GetList() override { return &m_list; }

    CQveLayersListBox m_list;
    int m_bRightSide = 0;
    // Has the view fill the list when it no longer lists the current format's layers.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    int m_nHeaderHeight = kLayersHeaderHeight;

protected:
    CRect ListRect() override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// ---- the program-wide image-strip drag (one at a time, user-interface thread only)
struct StripDragState {
    CTbfImageListBox* source = nullptr;
    std::vector<int> dragged;   // ascending; the list drags one
    int count = 0;
    int phase = 0;            // 0 idle, 1 pressed, 2 dragging
    POINT pressPoint = {0, 0};
    int dropIndex = -1;       // -1 none, else 0..item count
    int previousDropIndex = -1;
    BOOL copy = FALSE;
    BOOL overSource = FALSE;
};
extern StripDragState g_stripDrag;

// Installs the side bars of the icon, image and strip frames into the frames' factory table.
void InstallIconViewSideBars();
