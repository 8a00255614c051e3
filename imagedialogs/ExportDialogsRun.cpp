// The option dialogs without a preview (WBMP, HDR, PFM, XPM, PNM), the run functions of every
// options dialog and AskExportOptions.
#include "imagedialogs/ExportDialogs.h"
#include "common/FileKinds.h"
#include "fx/WinApp.h"
#include "image/codecs/ExportOptions.h"
#include "resources/exportoptions_ids.h"
#include <algorithm>

namespace {

// Without an application object there is no profile to read, so the fallback comes back.
// GetProfileInt returns an unsigned value, which the cast turns into the int the options use.
int ReadInt(LPCWSTR section, LPCWSTR key, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(section, key, fallback)) : fallback;
}

// Without an application object the value is dropped silently; the dialog's answer still reaches
// the caller through the out values.
void StoreInt(LPCWSTR section, LPCWSTR key, int value)
{
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(section, key, value);
}

// Colours are stored as the decimal text of their 0x00BBGGRR value.
void StoreColor(LPCWSTR section, LPCWSTR key, COLORREF color)
{
    CString text;
    // The mask drops the top byte, so only the three colour bytes are written: 0x00FFFFFF becomes
    // the text 16777215, and 0x000000FF, pure red, becomes 255.
    text.Format(u"%u", static_cast<unsigned>(color & 0xFFFFFF));
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString(section, key, text);
}

// Only IDOK counts as consent: Cancel, closing the window and a dialog that could not be created
// all give FALSE, so the callers store nothing.
BOOL Confirmed(CDialog& dialog) { return dialog.DoModal() == IDOK; }

// The HDR, PFM and XPM run: the stored colour into the dialog, the chosen one stored on OK.
template <class Dialog>
BOOL RunBackgroundDialog(COLORREF& backgroundColor, void (*load)(COLORREF&), LPCWSTR key)
{
    // The load runs before the dialog, so whatever colour the caller passed in is replaced and a
    // cancelled run still hands back the stored one.
    load(backgroundColor);
    Dialog dialog;
    dialog.m_backgroundColor = backgroundColor;
    if (!Confirmed(dialog)) return FALSE;
    backgroundColor = dialog.m_backgroundColor;
    // The key must be the one that the load function reads, or the chosen colour would not come
    // back in the next run.
    StoreColor(u"prefs", key, backgroundColor);
    return TRUE;
}

}  // namespace

// ============================================================================= WBMP

IMPLEMENT_DYNAMIC(CDialSaveAsWbmpOptions, CQvDialog)

CDialSaveAsWbmpOptions::CDialSaveAsWbmpOptions() : CQvDialog(IDD_EXPORT_WBMP) {}

void CDialSaveAsWbmpOptions::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // DDX_Radio is given the first button of the group and counts from 0, so the member is the
    // position of the chosen button.
    DDX_Radio(pDX, IDC_EXPORT_WBMP_FS, m_nConversionType);
}

// ============================================================================= HDR, PFM, XPM

IMPLEMENT_DYNAMIC(CDialSaveAsBackgroundOptions, CQvDialog)

CDialSaveAsBackgroundOptions::CDialSaveAsBackgroundOptions(UINT templateId) : CQvDialog(templateId) {}

void CDialSaveAsBackgroundOptions::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_ExportColor(pDX, IDC_EXPORT_COLOR, m_backgroundButton, m_backgroundColor);
}

CDialSaveAsHdrOptions::CDialSaveAsHdrOptions() : CDialSaveAsBackgroundOptions(IDD_EXPORT_HDR) {}
CDialSaveAsPfmOptions::CDialSaveAsPfmOptions() : CDialSaveAsBackgroundOptions(IDD_EXPORT_PFM) {}
CDialSaveAsXpmOptions::CDialSaveAsXpmOptions() : CDialSaveAsBackgroundOptions(IDD_EXPORT_XPM) {}

// ============================================================================= PNM

IMPLEMENT_DYNAMIC(CDialSaveAsPnmOptions, CQvDialog)

BEGIN_MESSAGE_MAP(CDialSaveAsPnmOptions, CQvDialog)
    ON_BN_CLICKED(IDC_EXPORT_PNM_BITMAP, OnModeClicked)
    ON_BN_CLICKED(IDC_EXPORT_PNM_GREYMAP, OnModeClicked)
    ON_BN_CLICKED(IDC_EXPORT_PNM_PIXELMAP, OnModeClicked)
END_MESSAGE_MAP()

CDialSaveAsPnmOptions::CDialSaveAsPnmOptions() : CQvDialog(IDD_EXPORT_PNM) {}

// This body runs before the members are destroyed, so the button's window is closed while the
// button object is still whole. The handle is null when the dialog was never shown or the window
// is already gone.
CDialSaveAsPnmOptions::~CDialSaveAsPnmOptions()
{
    if (m_backgroundButton.m_hWnd) m_backgroundButton.DestroyWindow();
}

void CDialSaveAsPnmOptions::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_ExportColor(pDX, IDC_EXPORT_COLOR, m_backgroundButton, m_backgroundColor);
    DDX_Radio(pDX, IDC_EXPORT_PNM_BITMAP, m_nMode);
    DDX_Radio(pDX, IDC_EXPORT_PNM_DITHER_FS, m_nDithering);
    DDX_Check(pDX, IDC_EXPORT_PNM_ASCII, m_nTextForm);
    // Comes last because it works from m_nMode: when the controls are read, the radio group must
    // have delivered the new mode first.
    EnableDithering();
}

// The dithering choice belongs to mode 0, the 1-bit bitmap, alone. In the other modes the buttons
// are only greyed: m_nDithering keeps its value and is still stored on OK.
void CDialSaveAsPnmOptions::EnableDithering()
{
    for (int id : {IDC_EXPORT_PNM_DITHER_FS, IDC_EXPORT_PNM_DITHER_BAYER, IDC_EXPORT_PNM_DITHER_CLUSTER})
        EnableControl(::GetDlgItem(m_hWnd, id), m_nMode == 0);
}

void CDialSaveAsPnmOptions::OnModeClicked()
{
    // The click changes only the control, so the members are read back before the dithering
    // buttons are set from m_nMode. A failed exchange leaves them as they were.
    if (UpdateData(TRUE)) EnableDithering();
}

// ============================================================================= run functions

BOOL RunGifExportOptions(const CDIB& image, int& transparency, COLORREF& matteColor, int& colors, int& palette,
                         int& dither, int& threshold)
{
    // Fills all six out values from the profile, so the caller may pass uninitialised variables
    // and gets the stored settings when the user cancels.
    LoadGifExportOptions(transparency, matteColor, colors, palette, dither, threshold);
    CDialSaveAsGifOptions dialog;
    dialog.m_nColors = colors;
    dialog.m_nPalette = palette;
    dialog.m_nDither = dither;
    dialog.m_nTransparency = transparency;
    dialog.m_nThreshold = threshold;
    dialog.m_matteColor = matteColor;
    // The picture must be in place before DoModal, because the first data exchange already
    // prepares the previews and writes the first preview file.
    dialog.m_sourcePreview.m_image = image;
    if (!Confirmed(dialog)) return FALSE;
    transparency = dialog.m_nTransparency;
    matteColor = dialog.m_matteColor;
    colors = dialog.m_nColors;
    palette = dialog.m_nPalette;
    dither = dialog.m_nDither;
    threshold = dialog.m_nThreshold;
    // The answers are stored only past the OK check; a writer that calls LoadGifExportOptions
    // afterwards then works with these values.
    StoreColor(u"specs", u"GifSaveOptionMatteColor", matteColor);
    StoreInt(u"specs", u"GifSaveOptionTransparency", transparency);
    StoreInt(u"specs", u"GifSaveOptionColors", colors);
    StoreInt(u"specs", u"GifSaveOptionPalette", palette);
    StoreInt(u"specs", u"GifSaveOptionDither", dither);
    StoreInt(u"specs", u"GifSaveOptionThreshold", threshold);
    return TRUE;
}

BOOL RunJp2ExportOptions(const CDIB& image, int& lossy, int& compression)
{
    LoadJp2ExportOptions(lossy, compression);
    CDialSaveAsJp2Options dialog;
    dialog.m_nLossy = lossy;
    dialog.m_nCompression = compression;
    dialog.m_sourcePreview.m_image = image;
    if (!Confirmed(dialog)) return FALSE;
    lossy = dialog.m_nLossy;
    compression = dialog.m_nCompression;
    StoreInt(u"specs", u"Jp2SaveOptionLossyCompression", lossy);
    StoreInt(u"specs", u"Jp2SaveOptionCompression", compression);
    return TRUE;
}

BOOL RunJpegExportOptions(const CDIB& image, int& quality, COLORREF& backgroundColor, BOOL hasTransparency)
{
    int storedQuality = 0;
    LoadJpegExportOptions(storedQuality, backgroundColor);
    // Has to be noted before the next line replaces the -1. With 90 on entry the dialog starts at
    // 90 and the setting stays as it is; with -1 and a stored 80 it starts at 80, and a chosen 70
    // becomes the new setting.
    const BOOL fromSetting = quality == -1;
    if (fromSetting) quality = storedQuality;
    CDialSaveAsJpgOptions dialog;
    dialog.m_nQuality = quality;
    dialog.m_backgroundColor = backgroundColor;
    dialog.m_bHasTransparency = hasTransparency;
    dialog.m_sourcePreview.m_image = image;
    if (!Confirmed(dialog)) return FALSE;
    quality = dialog.m_nQuality;
    backgroundColor = dialog.m_backgroundColor;
    // an image's own quality is its own; the setting changes only when it was the source
    if (fromSetting) StoreJpegQualitySetting(quality);
    StoreColor(u"prefs", u"JpegBackgroundColor", backgroundColor);
    return TRUE;
}

BOOL RunJpegExportOptionsForDib(CDIB& image)
{
    // Works on a local copy, because RunJpegExportOptions replaces -1 by the stored quality even
    // when the user cancels. The image's own value changes only after OK.
    int quality = image.m_nJpegQuality;
    COLORREF background = 0xFFFFFF;
    // An image of 32 bits is taken to have transparency, whatever its alpha values are.
    if (!RunJpegExportOptions(image, quality, background, image.GetBitCount() == 32)) return FALSE;
    image.m_nJpegQuality = quality;
    return TRUE;
}

BOOL RunWbmpExportOptions()
{
    CDialSaveAsWbmpOptions dialog;
    // A stored value outside 0 to 2 would match none of the radio buttons, so it is pulled to the
    // nearest end: 7 becomes 2 and -1 becomes 0.
    dialog.m_nConversionType = std::clamp(LoadWbmpConversionType(), 0, 2);
    if (!Confirmed(dialog)) return FALSE;
    StoreInt(u"prefs", u"1bppConversionType", dialog.m_nConversionType);
    return TRUE;
}

BOOL RunHdrExportOptions(COLORREF& backgroundColor)
{
    return RunBackgroundDialog<CDialSaveAsHdrOptions>(backgroundColor, LoadHdrExportOptions, u"HdrBackgroundColor");
}

BOOL RunPfmExportOptions(COLORREF& backgroundColor)
{
    return RunBackgroundDialog<CDialSaveAsPfmOptions>(backgroundColor, LoadPfmExportOptions, u"PfmBackgroundColor");
}

BOOL RunXpmExportOptions(COLORREF& backgroundColor)
{
    return RunBackgroundDialog<CDialSaveAsXpmOptions>(backgroundColor, LoadXpmExportOptions, u"XpmBackgroundColor");
}

BOOL RunPnmExportOptions(int& mode, int& dithering, BYTE& textForm, COLORREF& backgroundColor)
{
    LoadPnmExportOptions(mode, dithering, textForm, backgroundColor);
    // before the dialog was ever confirmed it proposes the 1-bit bitmap
    mode = ReadInt(u"prefs", u"PnmMode", 0);
    CDialSaveAsPnmOptions dialog;
    // Mode and dithering are limited for the dialog only; after Cancel the caller gets the values
    // as they were read.
    dialog.m_nMode = std::clamp(mode, 0, 2);
    dialog.m_nDithering = std::clamp(dithering, 0, 2);
    dialog.m_nTextForm = textForm;
    dialog.m_backgroundColor = backgroundColor;
    if (!Confirmed(dialog)) return FALSE;
    mode = dialog.m_nMode;
    dithering = dialog.m_nDithering;
    // The check box state is reduced to 0 or 1, the form in which both the caller's byte and the
    // profile hold it.
    textForm = dialog.m_nTextForm ? 1 : 0;
    backgroundColor = dialog.m_backgroundColor;
    StoreInt(u"prefs", u"PnmMode", mode);
    StoreInt(u"prefs", u"PnmDithering", dithering);
    StoreInt(u"prefs", u"PnmAscii", textForm);
    StoreColor(u"prefs", u"PnmBackgroundColor", backgroundColor);
    return TRUE;
}

// ============================================================================= by file kind

BOOL AskExportOptions(CDIB& image, LPCWSTR path)
{
    // These only receive the answers and are then dropped. The run functions fill them from the
    // profile before using them and store the choices there on OK, which is how the choices
    // outlive this call.
    int a, b, c, d, e;
    COLORREF color;
    BYTE text;
    // A null path counts as a file of no kind and ends in the default branch, so it gives TRUE
    // without a dialog.
    switch (path ? GetFileKind(path) : FILEKIND_NONE) {
    case FILEKIND_GIF:
        return RunGifExportOptions(image, a, color, b, c, d, e);
    case FILEKIND_JPEG:
        return RunJpegExportOptionsForDib(image);
    case FILEKIND_JPEG2000:
        return RunJp2ExportOptions(image, a, b);
    case FILEKIND_HDR:
        return RunHdrExportOptions(color);
    case FILEKIND_PFM:
        return RunPfmExportOptions(color);
    case FILEKIND_PNM:
        return RunPnmExportOptions(a, b, text, color);
    case FILEKIND_WBMP:
        return RunWbmpExportOptions();
    case FILEKIND_XPM:
        return RunXpmExportOptions(color);
    // A format without options has nothing to cancel, so the save may go on.
    default:
        return TRUE;
    }
}
