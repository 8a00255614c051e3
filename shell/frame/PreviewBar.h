// CToolBarApercu: the 1:1 preview bar. It shows the current picture of the active editor at its
// real pixel size (at half size, with a badge, when it does not fit the preview box) on a
// background whose brightness a click changes; CPreviewButton is its one owner-drawn button.
// The editors give their picture through IPreviewSource.
#pragma once
#include <windows.h>
#include "fx/Controls.h"
#include "fx/DialogBar.h"

// The picture of the active view: an icon editor's current image format (colour and mask, or
// colour and grey alpha, with any floating selection already merged) or a bitmap view's packed
// bitmap. The handles stay the source's.
struct PreviewPicture {
    HBITMAP color = nullptr;     // image format: colour bitmap
    HBITMAP mask = nullptr;      // image format: the AND mask, or the grey alpha picture
    HPALETTE palette = nullptr;  // image format: its palette, or null
    BOOL hasAlpha = FALSE;       // image format: mask is the alpha picture
    int width = 0, height = 0;   // image format: its size
    HGLOBAL dib = nullptr;       // bitmap view: its packed bitmap
};

class IPreviewSource {
public:
    // FALSE when the view has no picture now.
    virtual BOOL GetPreviewPicture(PreviewPicture& picture) = 0;
    // Called when the picture has been drawn (a source may free merged copies here).
    virtual void ReleasePreviewPicture(PreviewPicture&) {}

protected:
    ~IPreviewSource() = default;
};

// The badge drawn over a half-size preview (PNG "50PERCENTS"), loaded on first use.
extern HGLOBAL g_halfSizeBadge;

class CToolBarApercu;

class CPreviewButton : public CButton {
    DECLARE_DYNAMIC(CPreviewButton)
public:
    CToolBarApercu* m_pBar = nullptr;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CToolBarApercu : public CDialogBar {
    DECLARE_DYNAMIC(CToolBarApercu)
public:
    CToolBarApercu() = default;
    ~CToolBarApercu() override = default;

    // Reads "PreviewWindowIs256x256" and "PreviewWindowIsFloatingOnly" and makes the bar from
    // template 1283 (bar id 1002) with its tool tip and button.
    BOOL Create(CWnd* pParentFrame);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The grey levels: a click on the bar or the button (and a double click on the button)
    // goes from the default colour (-1) to 9, from 10 to 1, else one up; a double click on the
    // bar goes from 10 to 0.
    static int NextGrayLevelClick(int level);
    static int NextGrayLevelDoubleClick(int level);
    void StepGrayLevel(BOOL bDoubleClickOnBar);
    // The background now shown.
    COLORREF BackgroundColor() const;
    // Draws the frames, the background and the picture into rc.
    void DrawPreview(HDC dc, const CRect& rc);
    // Applies the box size of the mode (128 or 256) and the bar's default size.
    void SetBoxMode(BOOL b256);
    // Docked in a column too short for the whole bar (a small screen, the drawing tools and the
    // colour panel above it), the bar takes the height left, down to half its own: the box
    // stays whole, and a picture taller than the box shows at half size.
    int GetShortestDockedLength(BOOL bHorz) const override;
    // Context menu 36 at the screen point.
    void ShowContextMenu(CPoint ptScreen);

    CToolTipCtrl m_toolTip;
    int m_nGrayLevel = -1;
    BOOL m_b256 = FALSE;
    BOOL m_bFloatingOnly = FALSE;
    int m_nBoxWidth = 128, m_nBoxHeight = 128;
    CPreviewButton m_button;

protected:
    // The active document window's view as a preview source, or null.
    virtual IPreviewSource* FindSource();

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnResetColor();
    afx_msg void OnUpdateResetColor(CCmdUI* pCmdUI);
    afx_msg void OnSpecifyColor();
    DECLARE_MESSAGE_MAP()
};
