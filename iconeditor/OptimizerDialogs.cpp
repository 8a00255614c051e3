// The RGB and indexed conversion optimizers (dialogs 1551 and 1552) and their runs.
#include "iconeditor/OptimizerDialogs.h"
#include "fx/Controls.h"
#include "globals/AppSettings.h"
#include "image/IndexedConvert.h"
#include "imagedialogs/ExportDialogs.h"
#include "resources/exportoptions_ids.h"
#include "resources/optimizers_ids.h"
#include <algorithm>
#include <commctrl.h>

// RunDialog compares nothing itself; the run functions treat a returned IDCANCEL as refusal and
// anything else as acceptance.
INT_PTR (*g_pfnRunOptimizerDialog)(CDialImage32To24BppOptions& dialog) = nullptr;

// Entry 1 gives 1 << 3 = 8 and entry 6 gives 1 << 8 = 256. Larger entries are held at 6, so 9 also
// gives 256, and negative ones count as entry 0.
int OptimizerColorCount(int entry)
{
    return entry <= 0 ? 0 : 1 << (std::min(entry, 6) + 2);
}

// ============================================================================= RGB

IMPLEMENT_DYNAMIC(CDialImage32To24BppOptions, CQvDialog)

BEGIN_MESSAGE_MAP(CDialImage32To24BppOptions, CQvDialog)
    ON_WM_HSCROLL()
    ON_MESSAGE(WM_QV_COLORCHANGED, CDialImage32To24BppOptions::OnColorChanged)
    ON_BN_CLICKED(IDC_OPT_SAME_AS_MATTE, CDialImage32To24BppOptions::OnSameAsMatteClicked)
    ON_BN_CLICKED(IDC_OPT_SHOW_TRANSPARENT, CDialImage32To24BppOptions::OnShowTransparentClicked)
END_MESSAGE_MAP()

CDialImage32To24BppOptions::CDialImage32To24BppOptions() : CQvDialog(IDD_OPTIMIZER_RGB) {}

// Lets the indexed dialog bring its own template while sharing the handlers and the exchange of
// this class.
CDialImage32To24BppOptions::CDialImage32To24BppOptions(UINT templateId) : CQvDialog(templateId) {}

// Runs in both directions and more than once: ReadControls comes through here to save, and
// OnListChanged to load again. The part after the early return belongs to the first load alone.
void CDialImage32To24BppOptions::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // Virtual step for the lists of the indexed dialog. It must precede the clearing of
    // m_bFirstExchange below, because the override reads that flag to decide whether to fill its
    // lists.
    ExchangeLists(pDX);
    if (!pDX->m_bSaveAndValidate) {
        ::SendDlgItemMessageW(m_hWnd, IDC_OPT_THRESHOLD, TBM_SETRANGE, TRUE, MAKELPARAM(0, 40));
        // The slider gets its range and the value is brought into it before DDX_Slider sets the
        // position; a threshold of 55 becomes 40.
        m_nThreshold = std::clamp(m_nThreshold, 0, 40);
    }
    DDX_Slider(pDX, IDC_OPT_THRESHOLD, m_nThreshold);
    DDX_ExportColor(pDX, IDC_OPT_MATTE, m_matteButton, m_matteColor);
    DDX_ExportColor(pDX, IDC_OPT_BACKGROUND, m_backgroundButton, m_backgroundColor);
    DDX_Control(pDX, IDC_OPT_SOURCE, m_sourcePreview);
    DDX_Control(pDX, IDC_OPT_FINAL, m_finalPreview);
    DDX_Check(pDX, IDC_OPT_SHOW_TRANSPARENT, m_bShowTransparent);
    DDX_Check(pDX, IDC_OPT_SAME_AS_MATTE, m_bSameAsMatte);
    if (pDX->m_bSaveAndValidate || !m_bFirstExchange) return;
    // Cleared so that a later load neither fills the lists again nor repeats the setup below.
    m_bFirstExchange = FALSE;
    m_sourcePreview.m_bIntegerZoom = 1;
    m_finalPreview.m_bIntegerZoom = 1;
    // The stored background may differ from the matte although the box is ticked, so the two are
    // made equal before the first conversion.
    if (m_bSameAsMatte) SetBackgroundToMatte();
    // Comes last, when the options are settled and DDX_Control has attached the preview that is to
    // be repainted.
    UpdateFinalPreview();
}

HGLOBAL CDialImage32To24BppOptions::ConvertSource()
{
    if (m_sourcePreview.m_image.IsEmpty()) return nullptr;
    return FlattenDib32OnColor(m_sourcePreview.m_image.m_hDib, m_matteColor, m_nThreshold, m_backgroundColor);
}

// ConvertSource is virtual, so this one routine serves both dialogs. The handle it returns passes
// to the preview image, and the caller must not free it.
void CDialImage32To24BppOptions::UpdateFinalPreview()
{
    HGLOBAL converted = ConvertSource();
    if (!converted) return;
    // SetDib frees the previous picture and builds the palette of an indexed one
    m_finalPreview.m_image.SetDib(converted);
    // The image is replaced even when the preview has no window yet. With a window, UpdateWindow
    // paints at once instead of waiting for the message queue, which keeps the picture in step
    // with a dragged slider.
    if (m_finalPreview.m_hWnd) {
        m_finalPreview.Invalidate(FALSE);
        m_finalPreview.UpdateWindow();
    }
}

// UpdateData(TRUE) runs DoDataExchange in the saving direction, so the threshold, colours, check
// boxes and lists are all read in one go.
BOOL CDialImage32To24BppOptions::ReadControls()
{
    return UpdateData(TRUE);
}

// The colour exists twice, in the dialog member and in the button. Both are set so that the button
// shows the colour the conversion uses.
void CDialImage32To24BppOptions::SetBackgroundToMatte()
{
    m_backgroundColor = m_matteColor;
    m_backgroundButton.m_color = m_matteColor;
    if (m_backgroundButton.m_hWnd) m_backgroundButton.Invalidate();
}

void CDialImage32To24BppOptions::SetMatteToBackground()
{
    m_matteColor = m_backgroundColor;
    m_matteButton.m_color = m_backgroundColor;
    if (m_matteButton.m_hWnd) m_matteButton.Invalidate();
}

// The trackbar reports its movement as WM_HSCROLL with its own window as pScrollBar. A null
// pointer means the dialog's own scroll bar and is ignored. The position arguments are not needed,
// since ReadControls fetches the value from the slider.
void CDialImage32To24BppOptions::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (!pScrollBar || ::GetDlgCtrlID(pScrollBar->GetSafeHwnd()) != IDC_OPT_THRESHOLD) return;
    if (ReadControls()) UpdateFinalPreview();
}

// lParam carries the ID of the colour button that changed.
LRESULT CDialImage32To24BppOptions::OnColorChanged(WPARAM, LPARAM lParam)
{
    if (lParam != IDC_OPT_MATTE && lParam != IDC_OPT_BACKGROUND) return 0;
    if (!ReadControls()) return 0;
    // While the colours are linked, the one just changed wins: a new matte is copied to the
    // background, and a new background to the matte. This has to follow ReadControls, which brings
    // the new colour into the member being copied.
    if (m_bSameAsMatte) {
        if (lParam == IDC_OPT_MATTE)
            SetBackgroundToMatte();
        else
            SetMatteToBackground();
    }
    UpdateFinalPreview();
    return 0;
}

void CDialImage32To24BppOptions::OnSameAsMatteClicked()
{
    if (!ReadControls()) return;
    // Ticking the box overwrites the background with the matte. Clearing it changes neither
    // colour, so the earlier background does not come back.
    if (m_bSameAsMatte) SetBackgroundToMatte();
    UpdateFinalPreview();
}

void CDialImage32To24BppOptions::OnShowTransparentClicked()
{
    if (ReadControls()) UpdateFinalPreview();
}

// ============================================================================= indexed

IMPLEMENT_DYNAMIC(CDialImage32ToIndexedOptions, CDialImage32To24BppOptions)

BEGIN_MESSAGE_MAP(CDialImage32ToIndexedOptions, CDialImage32To24BppOptions)
    ON_CBN_SELCHANGE(IDC_OPT_COLORS, CDialImage32ToIndexedOptions::OnListChanged)
    ON_CBN_SELCHANGE(IDC_OPT_PALETTE, CDialImage32ToIndexedOptions::OnListChanged)
    ON_CBN_SELCHANGE(IDC_OPT_DITHER, CDialImage32ToIndexedOptions::OnListChanged)
END_MESSAGE_MAP()

CDialImage32ToIndexedOptions::CDialImage32ToIndexedOptions() : CDialImage32To24BppOptions(IDD_OPTIMIZER_INDEXED) {}

void CDialImage32ToIndexedOptions::ExchangeLists(CDataExchange* pDX)
{
    // The lists are filled once, before DDX_CBIndex selects an entry by index; an empty list would
    // have nothing to select. Filling on each load would append the entries again.
    if (!pDX->m_bSaveAndValidate && m_bFirstExchange) {
        FillComboFromStringIds(IDC_OPT_COLORS, IDS_EXPORT_GIF_COLORS, 1);
        FillComboFromStringIds(IDC_OPT_PALETTE, IDS_EXPORT_GIF_PALETTES, 1);
        FillComboFromStringIds(IDC_OPT_DITHER, IDS_EXPORT_GIF_DITHER, 1);
    }
    DDX_CBIndex(pDX, IDC_OPT_COLORS, m_nColors);
    DDX_CBIndex(pDX, IDC_OPT_PALETTE, m_nPalette);
    DDX_CBIndex(pDX, IDC_OPT_DITHER, m_nDither);
}

// The colour entry is turned into a count first, so entry 5 is passed as 128. Palette and
// dithering are passed as plain list entries.
HGLOBAL CDialImage32ToIndexedOptions::ConvertSource()
{
    if (m_sourcePreview.m_image.IsEmpty()) return nullptr;
    return ConvertDib32ToIndexed(m_sourcePreview.m_image.m_hDib, OptimizerColorCount(m_nColors), m_nPalette,
                                 m_nDither, m_matteColor, m_nThreshold, m_backgroundColor);
}

void CDialImage32ToIndexedOptions::OnListChanged()
{
    // Kept before ReadControls overwrites the members: the coupling compares old and new to see
    // which of the two lists the user changed.
    const int oldColors = m_nColors, oldPalette = m_nPalette;
    if (!ReadControls()) return;
    // a fixed palette has its own colours; a reduced count needs the adaptive palette
    if (CoupleGifColorsAndPalette(oldColors, oldPalette, m_nColors, m_nPalette)) UpdateData(FALSE);
    UpdateFinalPreview();
}

// ============================================================================= runs

namespace {

INT_PTR RunDialog(CDialImage32To24BppOptions& dialog)
{
    return g_pfnRunOptimizerDialog ? g_pfnRunOptimizerDialog(dialog) : dialog.DoModal();
}

// Fills the options common to both dialogs. The threshold is limited to the slider's range, and
// the two switches become exactly 0 or 1 as the check boxes expect.
void LoadShared(CDialImage32To24BppOptions& dialog, const CDIB& source)
{
    dialog.m_matteColor = AppSettings.image32ToIndexOptionMatteColor;
    dialog.m_backgroundColor = AppSettings.image32ToIndexOptionBackgroundColor;
    dialog.m_nThreshold = std::clamp(AppSettings.image32ToIndexOptionThreshold, 0, 40);
    dialog.m_bShowTransparent = AppSettings.image32ToIndexOptionKeepTransparencyEditor ? 1 : 0;
    dialog.m_bSameAsMatte = AppSettings.image32ToIndexOptionSameAsMatte ? 1 : 0;
    dialog.m_sourcePreview.m_image = source;
}

// Called only after acceptance. The same values go to the caller's variables and to the settings;
// the same-as-matte switch goes to the settings alone, as it has no out parameter.
void StoreShared(const CDialImage32To24BppOptions& dialog, COLORREF& matte, COLORREF& background, int& threshold,
                 int& showTransparent)
{
    matte = dialog.m_matteColor;
    background = dialog.m_backgroundColor;
    threshold = dialog.m_nThreshold;
    showTransparent = dialog.m_bShowTransparent;
    AppSettings.image32ToIndexOptionMatteColor = matte;
    AppSettings.image32ToIndexOptionBackgroundColor = background;
    AppSettings.image32ToIndexOptionThreshold = threshold;
    AppSettings.image32ToIndexOptionKeepTransparencyEditor = showTransparent;
    AppSettings.image32ToIndexOptionSameAsMatte = dialog.m_bSameAsMatte;
}

}  // namespace

// The out values are filled before the dialog opens, so after Cancel they hold the stored settings
// as they are, without the limits LoadShared applies to the dialog's copy.
BOOL RunImage32To24BppOptions(const CDIB& source, COLORREF& matte, COLORREF& background, int& threshold,
                              int& showTransparent)
{
    matte = AppSettings.image32ToIndexOptionMatteColor;
    background = AppSettings.image32ToIndexOptionBackgroundColor;
    threshold = AppSettings.image32ToIndexOptionThreshold;
    showTransparent = AppSettings.image32ToIndexOptionKeepTransparencyEditor;
    CDialImage32To24BppOptions dialog;
    LoadShared(dialog, source);
    if (RunDialog(dialog) == IDCANCEL) return FALSE;
    StoreShared(dialog, matte, background, threshold, showTransparent);
    return TRUE;
}

// Matte, background, threshold and switches come from the same settings as in the RGB run, so a
// choice accepted in one dialog is the starting point of the other. Only the three list entries
// are separate.
BOOL RunImage32ToIndexedOptions(const CDIB& source, int& colorEntry, int& paletteEntry, int& ditherEntry,
                                COLORREF& matte, COLORREF& background, int& threshold, int& showTransparent)
{
    colorEntry = AppSettings.image32ToIndexOptionColors;
    paletteEntry = AppSettings.image32ToIndexOptionPalette;
    ditherEntry = AppSettings.image32ToIndexOptionDither;
    matte = AppSettings.image32ToIndexOptionMatteColor;
    background = AppSettings.image32ToIndexOptionBackgroundColor;
    threshold = AppSettings.image32ToIndexOptionThreshold;
    showTransparent = AppSettings.image32ToIndexOptionKeepTransparencyEditor;
    CDialImage32ToIndexedOptions dialog;
    LoadShared(dialog, source);
    // The limits match the lists: seven colour entries, four palettes and two kinds of dithering.
    // A stored value outside them would select no entry.
    dialog.m_nColors = std::clamp(colorEntry, 0, 6);
    dialog.m_nPalette = std::clamp(paletteEntry, 0, 3);
    dialog.m_nDither = std::clamp(ditherEntry, 0, 1);
    if (RunDialog(dialog) == IDCANCEL) return FALSE;
    StoreShared(dialog, matte, background, threshold, showTransparent);
    colorEntry = dialog.m_nColors;
    paletteEntry = dialog.m_nPalette;
    ditherEntry = dialog.m_nDither;
    AppSettings.image32ToIndexOptionColors = colorEntry;
    AppSettings.image32ToIndexOptionPalette = paletteEntry;
    AppSettings.image32ToIndexOptionDither = ditherEntry;
    return TRUE;
}
