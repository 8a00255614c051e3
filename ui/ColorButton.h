// The colour button of the program's dialogs: a swatch of the current colour with a drop-down
// chevron. A click on the chevron opens the palette pop-up (colors/ColorPopup.h), a click
// elsewhere opens the full colour picker. Every step is reported to the parent window.
//
// A dialog declares the button in its template as an owner-drawn button (so that the dialog
// framework leaves it alone), e.g.
//     CONTROL "", IDC_MY_COLOR, "Button", BS_OWNERDRAW | WS_TABSTOP, 10, 10, 30, 14
// and subclasses it with a CQvColorButton member (DDX_Control or SubclassDlgItem). The dialog
// sets m_color (and the two flags) and reads m_color back; after writing m_color it redraws the
// button (Invalidate). The button handles its own clicks: the parent never gets BN_CLICKED.
#pragma once
#include "fx/fx.h"
#include "ui/SkinMessages.h"

// Messages from a colour button to its parent: wParam the colour, lParam the button's control
// id. All are sent; WM_QV_VALUECOMMITTED (ui/SkinMessages.h) is posted after a changed choice
// and after each tracked preview. Between the pop-up and its button the same values travel
// with lParam 0 (WM_QV_COLORCHANGED is then a preview of the hovered cell).
#define WM_QV_COLORCHANGED (WM_USER + 0x3E9)       // 0x7E9: a final choice changed the colour
#define WM_QV_COLORPOPUPOPENED (WM_USER + 0x3EA)   // 0x7EA: the pop-up has opened
#define WM_QV_COLORPOPUPCLOSED (WM_USER + 0x3EB)   // 0x7EB: before every selected or cancelled
#define WM_QV_COLORSELECTED (WM_USER + 0x3EC)      // 0x7EC: a colour was chosen
#define WM_QV_COLORCANCELLED (WM_USER + 0x3ED)     // 0x7ED: the choice was abandoned (colour to restore)
// Live preview of the colour picker, to the window that opened it: the picker posts it with each
// new colour; the colour button and its pop-up send it with wParam -1 when the picker was
// cancelled (lParam 0).
#ifndef WM_QV_COLORPICKERPREVIEW
#define WM_QV_COLORPICKERPREVIEW 0x0606
#endif

class CQvColorPopup;

class CQvColorButton : public CButton {
    DECLARE_DYNCREATE(CQvColorButton)
public:
    CQvColorButton();
    ~CQvColorButton() override;

    // The pop-up shows the 40 hues instead of the named colours, and colours chosen in the
    // picker are forced to the hue palette's saturation and lightness.
    BOOL m_huePalette = FALSE;
    // Colours hovered in the pop-up are shown at once and announced with WM_QV_VALUECOMMITTED.
    BOOL m_tracking = FALSE;
    COLORREF m_color;
    // The pop-up while it is open (it deletes itself and clears this when it closes).
    CQvColorPopup* m_popup = nullptr;

    // Height t + 4 and at least the width 2t + 4, t the scroll-thumb size plus 1; the position
    // is kept.
    void AdjustSize();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // The client rectangle's part that opens the pop-up.
    CRect ChevronRect() const;
    // The colour of the frame of an enabled button: the theme's frame colour made lighter in the
    // dark look and darker in the light one.
    static COLORREF EnabledFrameColor(COLORREF frame, BOOL dark);

protected:
    void PreSubclassWindow() override;
    void SendToParent(UINT message, COLORREF color);
    void PostValueCommitted();
    void RedrawNow();
    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClicked();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnColorSelected(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnColorCancelled(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnColorPreview(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// Runs the full colour picker modally with `initial` as its initial and old colour, its live
// preview going to previewOwner (may be null). TRUE and the colour in chosen after OK; FALSE
// after Cancel or when the picker cannot be shown.
BOOL RunColorPicker(COLORREF initial, HWND previewOwner, COLORREF& chosen);
