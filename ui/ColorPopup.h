// The palette pop-up of a colour button: 40 colour cells (the named colours, or 40 hues) in
// eight columns under an optional "More Colors..." button. It holds the mouse capture while it
// is open; a click, Enter or Esc ends it, and it reports to its colour button with the messages
// of colors/ColorButton.h (lParam 0). It deletes itself when its window is destroyed.
#pragma once
#include "fx/fx.h"
#include "ui/ColorButton.h"

class CQvColorPopup : public CWnd {
public:
    // Selection values of the "More Colors..." button, and of no selection.
    static constexpr int kNone = -1;
    static constexpr int kMoreButton = -2;

    // Creates and shows the pop-up with its top-left corner at x, y (screen), owned by the colour
    // button. A null label gives a pop-up without the "More Colors..." button. m_hWnd stays null
    // when the window cannot be made (the caller then deletes the object).
    CQvColorPopup(int x, int y, COLORREF color, CQvColorButton* owner, LPCWSTR moreLabel);
    ~CQvColorPopup() override;

    // The colour and the tooltip name of a cell (0-39) of either palette.
    static COLORREF CellColor(BOOL huePalette, int index);
    static CString CellName(BOOL huePalette, int index);

    int m_count = 40;
    int m_columns = 8;
    int m_rows = 5;
    int m_cellSize;
    int m_margin;
    int m_selRow = kNone;
    int m_selCol = kNone;
    BOOL m_hasMore = FALSE;
    CString m_moreLabel;
    CRect m_moreRect;     // client coordinates
    CRect m_windowRect;   // screen coordinates
    CFont m_font;
    COLORREF m_initialColor;
    COLORREF m_currentColor;
    CToolTipCtrl m_toolTip;
    CQvColorButton* m_owner;
    // set once the window exists: from then on the object deletes itself with its window
    BOOL m_autoDelete = FALSE;

    // The cell's rectangle in client coordinates (row and column in range).
    CRect CellRect(int row, int column) const;
    // Moves the selection (a cell, or kMoreButton for both) and previews its colour.
    void ChangeSelection(int row, int column);
    // Ends the pop-up with WM_QV_COLORSELECTED or WM_QV_COLORCANCELLED.
    void EndSelection(UINT message);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL CreatePopup(int x, int y, LPCWSTR moreLabel);
    void CalcLayout();
    BOOL IsMoreSelected() const { return m_selRow == kMoreButton; }
    void DrawCell(HDC dc, int row, int column);
    void DrawMoreButton(HDC dc);
    void DrawSelection(int row, int column);
    void PostNcDestroy() override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
