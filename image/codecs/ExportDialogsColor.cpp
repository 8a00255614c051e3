/*
 * Runs an owner-drawn colour swatch button. A click opens the system chooser, and an accepted
 * colour goes through ChooseColor, which stores it with SetColor and then notifies the parent.
 * Dialog code loads a value through SetColor directly, so that repaints without a notification.
 */
#include "image/codecs/ExportDialogsColor.h"
#include "common/DrawPrimitives.h"
#include "fx/Dialog.h"
#include "shell/AppGlobals.h"

#include <commdlg.h>

IMPLEMENT_DYNAMIC(CExportColorButton, CButton)

BEGIN_MESSAGE_MAP(CExportColorButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

void CExportColorButton::OnClicked()
{
    // Static, so custom colours mixed in the chooser last between openings and are shared by these
    // buttons.
    static COLORREF custom[16] = {};
    CHOOSECOLORW choose = {};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = ::GetParent(m_hWnd);
    choose.rgbResult = m_color;
    choose.lpCustColors = custom;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (::ChooseColorW(&choose)) ChooseColor(choose.rgbResult);
}

void CExportColorButton::SetColor(COLORREF color)
{
    m_color = color & 0xFFFFFF;
    if (m_hWnd) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CExportColorButton::ChooseColor(COLORREF color)
{
    // Stored before the synchronous message goes out, so a parent calling GetColor in its handler
    // already gets the new colour.
    SetColor(color);
    if (m_hWnd)
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessageW(parent, WM_QV_COLORCHANGED, m_color, ::GetDlgCtrlID(m_hWnd));
}

void CExportColorButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct) return;
    HDC dc = lpDrawItemStruct->hDC;
    RECT r = lpDrawItemStruct->rcItem;
    const BOOL disabled = (lpDrawItemStruct->itemState & ODS_DISABLED) != 0;
    FillSolidRect(dc, r, ThemeColors.clrWindowBack);
    FrameSolidRect(dc, r, disabled ? ThemeColors.clrEdgeLight : ThemeColors.clrBorder);
    ::InflateRect(&r, -3, -3);
    FillSolidRect(dc, r, disabled ? ThemeColors.clrDialogBack : m_color);
    FrameSolidRect(dc, r, ThemeColors.clrEdgeLight);
}

void DDX_ExportColor(CDataExchange* pDX, int nIDC, CExportColorButton& button, COLORREF& color)
{
    // Comes first so that SetColor below has a window to repaint.
    DDX_Control(pDX, nIDC, button);
    if (pDX->m_bSaveAndValidate)
        color = button.GetColor();
    else
        button.SetColor(color);
}
