// The colour button of the export-option dialogs (matte and background colours), attached to an
// owner-drawn button of the template. It shows its colour as a swatch; a dialog reads the colour
// back with GetColor and sets it with SetColor (which repaints). A change made by the user is
// reported to the parent with WM_QV_COLORCHANGED (colour in wParam, control id in lParam).
#pragma once
#include "fx/Controls.h"

#ifndef WM_QV_COLORCHANGED
#define WM_QV_COLORCHANGED 0x7E9
#endif

class CExportColorButton : public CButton {
    DECLARE_DYNAMIC(CExportColorButton)
public:
    CExportColorButton() = default;

    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color);
    // A colour chosen by the user: kept, repainted and reported to the parent.
    void ChooseColor(COLORREF color);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    // A click opens the system colour chooser over the current colour.
    afx_msg void OnClicked();
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_color = 0xFFFFFF;
};

// Binds the colour button to its template control once and exchanges its colour: controls to
// color when saving, color into the button (repainted) otherwise.
void DDX_ExportColor(CDataExchange* pDX, int nIDC, CExportColorButton& button, COLORREF& color);
