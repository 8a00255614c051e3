// The three preview dialogs (GIF, JPEG 2000, JPEG) and the preview run they share.
#include "imagedialogs/ExportDialogs.h"
#include "common/PathUtils.h"
#include "common/TempFiles.h"
#include "common/TextFormats.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/codecs/ExportOptions.h"
#include "image/codecs/GifFile.h"
#include "resources/exportoptions_ids.h"
#include "globals/AppGlobals.h"
#include <algorithm>
#include <commctrl.h>

namespace {

constexpr int kPreviewLimit = 360;   // JPEG and JPEG 2000 previews encode at most this square

// Status-bar progress stays off while a preview writes and reads its own files.
class NoFileProgress {
public:
    // The destructor puts the saved value back however the scope is left, exceptions included.
    // Objects may nest, since each restores what it found.
    NoFileProgress() : m_saved(g_progressEnabled) { g_progressEnabled = FALSE; }
    ~NoFileProgress() { g_progressEnabled = m_saved; }

private:
    BOOL m_saved;
};

// The trackbar's range, and the value limited to it so that the trackbar shows it.
void PrepareTrackbar(CWnd* dialog, int id, int low, int high, int& value)
{
    ::SendDlgItemMessageW(dialog->GetSafeHwnd(), id, TBM_SETRANGE, TRUE, MAKELPARAM(low, high));
    // value is a reference to the dialog's own member, so an option outside the range is corrected
    // there as well: a JPEG quality of 100 becomes 99 before the slider is loaded.
    value = std::clamp(value, low, high);
}

// 0 stands for no control, which covers scroll messages that come without a control, such as those
// of a window's own scroll bar.
int ScrollBarId(CScrollBar* bar) { return bar && bar->GetSafeHwnd() ? ::GetDlgCtrlID(bar->GetSafeHwnd()) : 0; }

}  // namespace

DWORD SourceDataSize(const CDIB& image)
{
    if (image.IsEmpty()) return 0;
    {
        DibLock lock(image.m_hDib);
        if (!lock) return 0;
        const BITMAPINFOHEADER* header = lock.Info();
        // biSizeImage may be 0 for uncompressed bitmaps; the size is then worked out from the row
        // stride and height below.
        if (header->biSize >= sizeof(BITMAPINFOHEADER) && header->biSizeImage) return header->biSizeImage;
    }
    // Computed in 64 bits so that a large picture cannot wrap around before the result is capped.
    // The height may be negative in a top-down bitmap, hence the absolute value.
    const unsigned long long size =
        static_cast<unsigned long long>(DibStride(image.GetWidth(), static_cast<WORD>(image.GetBitCount()))) *
        static_cast<unsigned>(std::abs(image.GetHeight()));
    return size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(size);
}

void DDX_ExportColor(CDataExchange* pDX, int nIDC, CQvColorButton& button, COLORREF& color)
{
    DDX_Control(pDX, nIDC, button);
    if (pDX->m_bSaveAndValidate) {
        // Keeps the three colour bytes of the COLORREF and drops the top one.
        color = button.m_color & 0xFFFFFF;
        return;
    }
    button.m_color = color;
    button.Invalidate();
    button.UpdateWindow();
}

void MakeExportPreviewImage(const CDIB& source, CDIB& preview, double& ratio)
{
    preview = source;
    const int width = source.GetWidth(), height = source.GetHeight();
    if (width > kPreviewLimit || height > kPreviewLimit) {
        const int w = std::min(width, kPreviewLimit), h = std::min(height, kPreviewLimit);
        const int left = (width - w) / 2, top = (height - h) / 2;
        // The corners passed are inclusive: a source 1000 wide gives left 320 and right 679, which
        // is 360 columns from the middle.
        preview.Crop(left, top, left + w - 1, top + h - 1);
    }
    const double previewPixels = static_cast<double>(preview.GetWidth()) * preview.GetHeight();
    // The factor by which the source has more pixels than the preview: 1000 x 200 cropped to 360 x
    // 200 gives 200000 / 72000, about 2.78. An empty preview gets 1.0 instead of a division by
    // zero.
    ratio = previewPixels > 0 ? static_cast<double>(width) * height / previewPixels : 1.0;
}

// Keeps the two lists compatible after the user changes one of them; the one just changed wins and
// the other gives way. If both or neither differ from the old values, nothing is altered. TRUE
// means a value was changed here, so the caller has to load the controls again.
BOOL CoupleGifColorsAndPalette(int oldColors, int oldPalette, int& colors, int& palette)
{
    // Choosing 8 to 128 colours (indexes 1 to 5) forces the adaptive palette. Indexes 0 and 6
    // leave the palette as it is.
    if (colors != oldColors && palette == oldPalette && colors != 0 && colors != 6) {
        if (palette == GIF_PALETTE_ADAPTIVE) return FALSE;
        palette = GIF_PALETTE_ADAPTIVE;
        return TRUE;
    }
    // The reverse case: choosing a palette other than the adaptive one resets the colour index to
    // 0, even from 6.
    if (palette != oldPalette && colors == oldColors && palette != GIF_PALETTE_ADAPTIVE) {
        if (colors == 0) return FALSE;
        colors = 0;
        return TRUE;
    }
    return FALSE;
}

// ============================================================================= preview base

IMPLEMENT_DYNAMIC(CExportPreviewDialog, CQvDialog)

BEGIN_MESSAGE_MAP(CExportPreviewDialog, CQvDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CExportPreviewDialog::CExportPreviewDialog(UINT templateId, int resultId, int resultSizeId, LPCWSTR extension)
    : CQvDialog(templateId), m_resultId(resultId), m_resultSizeId(resultSizeId), m_extension(extension)
{
}

void CExportPreviewDialog::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EXPORT_SOURCE, m_sourcePreview);
    DDX_Control(pDX, m_resultId, m_resultPreview);
    ExchangeOptions(pDX);
    // Later loads also pass through here, such as the UpdateData(FALSE) in the GIF dialog's
    // OnOptionChanged. The flag stops them from starting a preview run of their own, which that
    // handler does itself afterwards.
    if (pDX->m_bSaveAndValidate || m_bInitialized) return;
    // once per dialog: the dependent controls, the previews and the first preview run
    m_bInitialized = TRUE;
    EnableDependentControls();
    // The source picture must already be in m_sourcePreview.m_image at this first exchange,
    // because both its size and the preview image are taken from it once.
    m_sourceSize = SourceDataSize(m_sourcePreview.m_image);
    m_sourcePreview.m_bIntegerZoom = 1;
    m_resultPreview.m_bIntegerZoom = 1;
    PreparePreviewImage();
    RunPreview();
}

void CExportPreviewDialog::ApplyOptionChange()
{
    // The members have to be refreshed first: the enabling and the preview both read them, not the
    // controls. If the exchange fails, the last preview stays.
    if (!UpdateData(TRUE)) return;
    EnableDependentControls();
    RunPreview();
}

// Encodes the preview with the current options into a temporary file and loads it back, so the
// result picture shows what the encoding does to the image. The file's length gives the size
// label, and the file is deleted before returning. Without a temporary name nothing is encoded and
// the size counts as 0.
void CExportPreviewDialog::RunPreview()
{
    if (!m_tempPath.IsEmpty() && FileExists(m_tempPath)) ::DeleteFileW(m_tempPath);
    m_tempPath = MakeTempFileName(m_extension);
    DWORD written = 0;
    if (!m_tempPath.IsEmpty()) {
        // Lives until the end of this block, so it covers both the writing and the reading back.
        NoFileProgress quiet;
        if (WritePreview(m_tempPath)) {
            // a file that cannot be read back leaves the previous result picture
            CDIB loaded;
            loaded.Load(m_tempPath);
            if (!loaded.IsEmpty()) {
                m_resultPreview.m_image = loaded;
                if (m_resultPreview.m_hWnd) {
                    m_resultPreview.Invalidate(FALSE);
                    m_resultPreview.UpdateWindow();
                }
            }
        }
        written = GetFileSizeByName(m_tempPath);
    }
    // Scales the preview file's length up to an estimate for the whole picture: 20,000 bytes at a
    // ratio of 2.5 are shown as 50,000. The cap in the next statement is needed because converting
    // a double beyond the DWORD range is undefined.
    const double shown = static_cast<double>(written) * PreviewSizeRatio();
    SetControlText(m_resultSizeId, FormatByteSizeShort(shown >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<DWORD>(shown)));
    SetControlText(IDC_EXPORT_SOURCE_SIZE, FormatByteSizeShort(m_sourceSize));
    if (!m_tempPath.IsEmpty()) ::DeleteFileW(m_tempPath);
    m_tempPath.Empty();
}

void CExportPreviewDialog::OnDestroy()
{
    // RunPreview empties m_tempPath when it finishes, so a file is left to delete here just when a
    // run was cut short.
    if (!m_tempPath.IsEmpty() && FileExists(m_tempPath) && !FolderExists(m_tempPath)) ::DeleteFileW(m_tempPath);
    m_tempPath.Empty();
    CQvDialog::OnDestroy();
}

// ============================================================================= GIF

IMPLEMENT_DYNAMIC(CDialSaveAsGifOptions, CExportPreviewDialog)

BEGIN_MESSAGE_MAP(CDialSaveAsGifOptions, CExportPreviewDialog)
    ON_BN_CLICKED(IDC_EXPORT_GIF_OPAQUE, OnOptionChanged)
    ON_BN_CLICKED(IDC_EXPORT_GIF_PRESERVE, OnOptionChanged)
    ON_CBN_SELCHANGE(IDC_EXPORT_GIF_COLORS, OnOptionChanged)
    ON_CBN_SELCHANGE(IDC_EXPORT_GIF_PALETTE, OnOptionChanged)
    ON_CBN_SELCHANGE(IDC_EXPORT_GIF_DITHER, OnOptionChanged)
    ON_WM_HSCROLL()
    ON_MESSAGE(WM_QV_COLORCHANGED, OnColorChanged)
END_MESSAGE_MAP()

CDialSaveAsGifOptions::CDialSaveAsGifOptions()
    : CExportPreviewDialog(IDD_EXPORT_GIF, IDC_EXPORT_GIF_RESULT, IDC_EXPORT_GIF_RESULT_SIZE, u"gif")
{
}

void CDialSaveAsGifOptions::ExchangeOptions(CDataExchange* pDX)
{
    // The entries and the range have to be in place before the transfers below, since an index can
    // be selected only in a list that already holds it.
    if (!pDX->m_bSaveAndValidate) {
        FillComboFromStringIds(IDC_EXPORT_GIF_COLORS, IDS_EXPORT_GIF_COLORS, 1);
        FillComboFromStringIds(IDC_EXPORT_GIF_PALETTE, IDS_EXPORT_GIF_PALETTES, 1);
        FillComboFromStringIds(IDC_EXPORT_GIF_DITHER, IDS_EXPORT_GIF_DITHER, 1);
        PrepareTrackbar(this, IDC_EXPORT_LABEL2, 0, 40, m_nThreshold);
    }
    DDX_CBIndex(pDX, IDC_EXPORT_GIF_COLORS, m_nColors);
    DDX_CBIndex(pDX, IDC_EXPORT_GIF_PALETTE, m_nPalette);
    DDX_CBIndex(pDX, IDC_EXPORT_GIF_DITHER, m_nDither);
    DDX_Radio(pDX, IDC_EXPORT_GIF_OPAQUE, m_nTransparency);
    DDX_Slider(pDX, IDC_EXPORT_LABEL2, m_nThreshold);
    DDX_ExportColor(pDX, IDC_EXPORT_LABEL3, m_matteButton, m_matteColor);
}

void CDialSaveAsGifOptions::EnableDependentControls()
{
    // Index 0 is the opaque button that starts the radio group; the threshold controls apply to
    // index 1.
    const BOOL enable = m_nTransparency == 1;
    EnableControl(::GetDlgItem(m_hWnd, IDC_EXPORT_LABEL), enable);
    EnableControl(::GetDlgItem(m_hWnd, IDC_EXPORT_LABEL2), enable);
}

BOOL CDialSaveAsGifOptions::WritePreview(LPCWSTR path)
{
    // Index 1 gives 8 colours, 2 gives 16 and 6 gives 256; index 0 is passed on as 0.
    const int count = m_nColors ? 1 << (m_nColors + 2) : 0;
    // Encodes the source picture itself, not the cropped copy that the two JPEG dialogs use. The
    // slider's 0 to 40 becomes a threshold of 0 to 240, and a return of 0 is success.
    return SaveDibAsGif(m_sourcePreview.m_image.m_hDib, count, path, nullptr, m_matteColor, m_nThreshold * 6,
                        m_nTransparency == 0, m_nDither, m_nPalette, -1) == 0;
}

void CDialSaveAsGifOptions::OnOptionChanged()
{
    // Saved before UpdateData overwrites the members, because the coupling needs to know which
    // list has changed.
    const int oldColors = m_nColors, oldPalette = m_nPalette;
    if (!UpdateData(TRUE)) return;
    if (CoupleGifColorsAndPalette(oldColors, oldPalette, m_nColors, m_nPalette)) UpdateData(FALSE);
    EnableDependentControls();
    RunPreview();
}

void CDialSaveAsGifOptions::OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    // TB_ENDTRACK only reports that the movement has ended; the position was already handled by
    // the notifications before it, so the same preview is not encoded twice.
    if (nSBCode != TB_ENDTRACK && ScrollBarId(pScrollBar) == IDC_EXPORT_LABEL2) OnOptionChanged();
}

LRESULT CDialSaveAsGifOptions::OnColorChanged(WPARAM, LPARAM lParam)
{
    if (lParam == IDC_EXPORT_LABEL3) OnOptionChanged();
    return 0;
}

// ============================================================================= JPEG 2000

IMPLEMENT_DYNAMIC(CDialSaveAsJp2Options, CExportPreviewDialog)

BEGIN_MESSAGE_MAP(CDialSaveAsJp2Options, CExportPreviewDialog)
    ON_BN_CLICKED(IDC_EXPORT_JP2_LOSSLESS, OnOptionChanged)
    ON_BN_CLICKED(IDC_EXPORT_JP2_LOSSY, OnOptionChanged)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CDialSaveAsJp2Options::CDialSaveAsJp2Options()
    : CExportPreviewDialog(IDD_EXPORT_JP2, IDC_EXPORT_JP2_RESULT, IDC_EXPORT_JP2_RESULT_SIZE, u"jp2")
{
}

void CDialSaveAsJp2Options::ExchangeOptions(CDataExchange* pDX)
{
    // The range must be set before DDX_Slider positions the thumb, or the position would be
    // limited to the old range.
    if (!pDX->m_bSaveAndValidate) PrepareTrackbar(this, IDC_EXPORT_QUALITY, 2, 50, m_nCompression);
    DDX_Radio(pDX, IDC_EXPORT_JP2_LOSSLESS, m_nLossy);
    DDX_Slider(pDX, IDC_EXPORT_QUALITY, m_nCompression);
}

void CDialSaveAsJp2Options::PreparePreviewImage()
{
    MakeExportPreviewImage(m_sourcePreview.m_image, m_previewImage, m_dPixelRatio);
}

void CDialSaveAsJp2Options::EnableDependentControls()
{
    // The compression slider and its labels matter for the lossy choice alone, which is index 1 of
    // the group.
    const BOOL enable = m_nLossy == 1;
    for (int id : {IDC_EXPORT_LABEL, IDC_EXPORT_LABEL2, IDC_EXPORT_LABEL3, IDC_EXPORT_QUALITY})
        EnableControl(::GetDlgItem(m_hWnd, id), enable);
}

BOOL CDialSaveAsJp2Options::WritePreview(LPCWSTR path)
{
    // m_previewImage is kept between runs, so the rate is set again before each save to follow the
    // current options.
    m_previewImage.m_dJp2Ratio = Jp2RateFromOptions(m_nLossy, m_nCompression);
    return m_previewImage.Save(path);
}

void CDialSaveAsJp2Options::OnOptionChanged() { ApplyOptionChange(); }

void CDialSaveAsJp2Options::OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    if (nSBCode != TB_ENDTRACK && ScrollBarId(pScrollBar) == IDC_EXPORT_QUALITY) ApplyOptionChange();
}

// ============================================================================= JPEG

IMPLEMENT_DYNAMIC(CDialSaveAsJpgOptions, CExportPreviewDialog)

BEGIN_MESSAGE_MAP(CDialSaveAsJpgOptions, CExportPreviewDialog)
    ON_WM_HSCROLL()
    ON_MESSAGE(WM_QV_COLORCHANGED, OnColorChanged)
END_MESSAGE_MAP()

CDialSaveAsJpgOptions::CDialSaveAsJpgOptions()
    : CExportPreviewDialog(IDD_EXPORT_JPEG, IDC_EXPORT_JPEG_RESULT, IDC_EXPORT_JPEG_RESULT_SIZE, u"Jpg")
{
}

void CDialSaveAsJpgOptions::ExchangeOptions(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) PrepareTrackbar(this, IDC_EXPORT_QUALITY, 1, 99, m_nQuality);
    DDX_Slider(pDX, IDC_EXPORT_QUALITY, m_nQuality);
    DDX_ExportColor(pDX, IDC_EXPORT_COLOR, m_backgroundButton, m_backgroundColor);
}

void CDialSaveAsJpgOptions::PreparePreviewImage()
{
    MakeExportPreviewImage(m_sourcePreview.m_image, m_previewImage, m_dPixelRatio);
}

void CDialSaveAsJpgOptions::EnableDependentControls()
{
    // The background colour goes into the 24-bit conversion in WritePreview, so it is offered just
    // for pictures with transparency.
    EnableControl(::GetDlgItem(m_hWnd, IDC_EXPORT_JPEG_BACKHEAD), m_bHasTransparency);
    EnableControl(::GetDlgItem(m_hWnd, IDC_EXPORT_COLOR), m_bHasTransparency);
}

BOOL CDialSaveAsJpgOptions::WritePreview(LPCWSTR path)
{
    // Works on a copy because the conversion to 24 bits drops the alpha channel. Converting
    // m_previewImage itself would fix the first background colour in it, and a colour chosen later
    // would have no effect.
    CDIB flat(m_previewImage);
    flat.ConvertTo24Bits(m_backgroundColor);
    flat.m_nJpegQuality = m_nQuality;
    return flat.Save(path);
}

void CDialSaveAsJpgOptions::OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    if (nSBCode != TB_ENDTRACK && ScrollBarId(pScrollBar) == IDC_EXPORT_QUALITY) ApplyOptionChange();
}

LRESULT CDialSaveAsJpgOptions::OnColorChanged(WPARAM, LPARAM lParam)
{
    // The exchange inside ApplyOptionChange copies the button's new colour into m_backgroundColor
    // before the preview is encoded.
    if (lParam == IDC_EXPORT_COLOR) ApplyOptionChange();
    return 0;
}
