// CIconView: the in-place image commands (invert, flips, rotations, the filters and the Gaussian
// blur, grey levels, hot and disabled images, Add Text) and the refresh that ends every command
// that changed the current format. The pixel work is in iconeditor/dialogs/IconImageCommands.
#include "iconeditor/IconView.h"
#include "fx/CmdUI.h"
#include "iconeditor/DrawTool.h"
#include "iconeditor/DrawToolShapes.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/dialogs/IconImageCommands.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectGdi.h"

using namespace iconfmt;

namespace {

// The view whose text is being filled (the fill callback's context).
struct TextFillContext {
    CIconView* view;
};

// Alpha formats: the text's shape filled with the colour bar's colours and opacities in the
// view's fill mode, reduced by the factor. Other formats: the foreground colour where the text
// is, black elsewhere, with a 1-bit mask opaque under the text.
BOOL FillIconText(HBITMAP picture, int factor, const CIconObject& format, void* context, HBITMAP* color, HBITMAP* mask)
{
    const auto* fill = static_cast<const TextFillContext*>(context);
    const ToolColors colors = GetToolColors();
    if (format.m_bAlpha) {
        const int mode = fill && fill->view ? fill->view->m_nGradientMode + 10 * fill->view->m_bReflected : 0;
        return BuildShapeFill(picture, factor, color, mask, colors.foreground & 0xFFFFFF, colors.foregroundAlpha,
                              colors.background & 0xFFFFFF, colors.backgroundAlpha, mode, nullptr);
    }
    int width = 0, height = 0;
    if (!BitmapSize(picture, width, height)) return FALSE;
    HDC screen = ::GetDC(nullptr);
    HBITMAP c = screen ? ::CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (screen) ::ReleaseDC(nullptr, screen);
    HBITMAP m = c ? NewMaskBitmap(width, height, FALSE) : nullptr;
    if (!c || !m) {
        if (c) ::DeleteObject(c);
        return FALSE;
    }
    // indexed formats draw with the palette entry's colour of the foreground item
    COLORREF rgb = colors.foreground & 0xFFFFFF;
    if (format.m_nBitCount <= 8 && (colors.foreground & 0xFF000000) == 0x01000000 && format.m_palette.GetSafeHandle()) {
        PALETTEENTRY entry = {};
        if (::GetPaletteEntries(static_cast<HPALETTE>(format.m_palette.GetSafeHandle()), colors.foreground & 0xFFFF, 1, &entry))
            rgb = RGB(entry.peRed, entry.peGreen, entry.peBlue);
    }
    FillTextBitmaps(picture, c, m, rgb);
    *color = c;
    *mask = m;
    return TRUE;
}

}  // namespace

void CIconView::RefreshAfterImageCommand()
{
    if (m_pDocument) m_pDocument->SetModifiedFlag(TRUE);
    UpdateModifiedIndicator();
    if (m_hWnd) Invalidate(FALSE);
    RefreshSidePreviews();
    if (m_pDocument) m_pDocument->UpdateAllViews(this);
}

void CIconView::OnInvertColors()
{
    CIconObject* format = GetCurrentFormat();
    if (format && InvertIconColors(*format) != kIconCommandWrongDepth) RefreshAfterImageCommand();
}

void CIconView::OnFlipHorizontal()
{
    CIconObject* format = GetCurrentFormat();
    if (format && FlipIconImage(*format, FALSE) != kIconCommandWrongDepth) RefreshAfterImageCommand();
}

void CIconView::OnFlipVertical()
{
    CIconObject* format = GetCurrentFormat();
    if (format && FlipIconImage(*format, TRUE) != kIconCommandWrongDepth) RefreshAfterImageCommand();
}

void CIconView::RotateImage(int degrees)
{
    CIconObject* format = GetCurrentFormat();
    if (!format || degrees <= 0 || degrees >= 360) return;
    RotateIconImage(*format, degrees);
    RefreshAfterImageCommand();
}

void CIconView::OnRotate()
{
    if (!GetCurrentFormat()) return;
    const int degrees = AskIconRotation(this);
    if (degrees) RotateImage(degrees);
}

void CIconView::OnRotate180() { RotateImage(180); }
void CIconView::OnRotate90Clockwise() { RotateImage(270); }
void CIconView::OnRotate90CounterClockwise() { RotateImage(90); }

void CIconView::ApplyFilter(int filter)
{
    CIconObject* format = GetCurrentFormat();
    if (!format) return;
    if (filter == 13) {
        ApplyGaussianBlur(0);
        return;
    }
    if (RunIconFilterCommand(*format, filter) != kIconCommandWrongDepth) RefreshAfterImageCommand();
}

void CIconView::ApplyGaussianBlur(int radius)
{
    CIconObject* format = GetCurrentFormat();
    if (format && ApplyIconGaussianBlur(*format, radius) != kIconCommandWrongDepth) RefreshAfterImageCommand();
}

void CIconView::OnFilterCommand(UINT nID)
{
    const int filter = IconFilterForCommand(nID);
    if (filter) ApplyFilter(filter);
}

void CIconView::OnLastFilter()
{
    if (CanRepeatIconFilter()) ApplyFilter(g_lastFilter);
}

void CIconView::OnUpdateLastFilter(CCmdUI* pCmdUI) { pCmdUI->Enable(CanRepeatIconFilter()); }

void CIconView::OnGrayscale()
{
    CIconObject* format = GetCurrentFormat();
    if (format && RunIconToneCommand(*format, kToneGrayscale) != kIconCommandWrongDepth) RefreshAfterImageCommand();
}

void CIconView::OnMakeHotImage()
{
    CIconObject* format = GetCurrentFormat();
    if (format && RunIconToneCommand(*format, kToneHot) != kIconCommandWrongDepth) RefreshAfterImageCommand();
}

void CIconView::OnMakeDisabledImage()
{
    CIconObject* format = GetCurrentFormat();
    if (format && RunIconToneCommand(*format, kToneDisabled) != kIconCommandWrongDepth) RefreshAfterImageCommand();
}

void CIconView::OnAddText()
{
    CIconObject* format = GetCurrentFormat();
    if (!format) return;
    IconTextRequest request;
    if (!AskIconText(this, request)) return;
    request.smoothEdges = m_bSmoothEdges;
    // the floating selection in place goes into the picture before the text becomes the new one
    if (!request.face.IsEmpty() && !request.text.IsEmpty()) DropFloatingSelection();
    TextFillContext context{this};
    if (AddTextToIcon(*format, request, FillIconText, &context) != kIconCommandDone) return;
    m_nCurrentTool = kToolSelection;
    g_defaultTool = kToolSelection;
    RefreshAfterImageCommand();
}

void CIconView::OnUpdateAddText(CCmdUI* pCmdUI)
{
    CFrameWnd* frame = GetParentFrame();
    pCmdUI->Enable(!(frame && frame->m_hWnd && ::IsIconic(frame->m_hWnd)));
}
