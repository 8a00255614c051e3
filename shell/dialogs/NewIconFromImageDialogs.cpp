/*
 * Lets the user choose which icon formats to make from a picture, or from many pictures in a
 * batch, and which image formats to make from icons. The preview dialogs are driven by a table
 * whose first rows have preview buttons: the constructor builds those previews before the window
 * exists, and later changes of filter or dithering rebuild only a range of rows and repaint them.
 * The batch dialogs build no previews and only collect the options. While previews are built,
 * g_makingIconFromImage is set and, for filter changes, the filter values in AppSettings are
 * swapped; both are put back afterwards.
 */
#include "shell/dialogs/NewIconFromImageDialogs.h"
#include "common/StatusProgress.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectOps.h"
#include "image/Composite.h"
#include "image/codecs/ResourceImages.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/DialogHelpers.h"
#include <algorithm>

// A row holds the check box id, width, height, bits per pixel and preview button id, 0 meaning no
// preview. Row order matters: rows with a preview come first, rows 0 .. 3 are the ones a filter
// change rebuilds, and row 12 is the large preview.
const IconFromImageFormat kWindowsFromImageFormats[kWindowsFromImageCount] = {
    {5101, 48, 48, 32, 5075},   {5098, 32, 32, 32, 5072},   {5095, 24, 24, 32, 5069},   {5092, 16, 16, 32, 5066},
    {5100, 48, 48, 8, 5074},    {5097, 32, 32, 8, 5071},    {5094, 24, 24, 8, 5068},    {5091, 16, 16, 8, 5065},
    {5099, 48, 48, 4, 5073},    {5096, 32, 32, 4, 5070},    {5093, 24, 24, 4, 5067},    {5090, 16, 16, 4, 5064},
    {5107, 256, 256, 32, 5076}, {5108, 256, 256, 8, 0},     {5109, 256, 256, 4, 0},     {5102, 128, 128, 32, 0},
    {5103, 96, 96, 32, 0},      {5104, 72, 72, 32, 0},      {5105, 64, 64, 32, 0},      {5106, 80, 80, 32, 0},
    {6199, 60, 60, 32, 0},      {6201, 40, 40, 32, 0},      {6200, 20, 20, 32, 0},      {5113, 768, 768, 32, 0},
    {5114, 512, 512, 32, 0},
};

// Here row 0 is the large preview. Some ids also occur in the Windows table with another meaning:
// 5108 is 128 x 128 at 32 bits here and 256 x 256 at 8 bits there, so an id can only be looked up
// in the table of its own dialog.
const IconFromImageFormat kMacFromImageFormats[kMacFromImageCount] = {
    {5108, 128, 128, 32, 5076}, {5870, 48, 48, 32, 5873}, {5871, 32, 32, 32, 5872}, {5875, 16, 16, 32, 5874},
    {5100, 48, 48, 8, 5074},    {5097, 32, 32, 8, 5071},  {5091, 16, 16, 8, 5065},  {5099, 48, 48, 4, 5073},
    {5096, 32, 32, 4, 5070},    {5090, 16, 16, 4, 5064},  {5112, 48, 48, 1, 0},     {5110, 32, 32, 1, 0},
    {5111, 16, 16, 1, 0},       {5115, 16, 12, 8, 0},     {5113, 16, 12, 4, 0},     {5114, 16, 12, 1, 0},
    {5116, 256, 256, 32, 0},    {5117, 512, 512, 32, 0},  {6043, 1024, 1024, 32, 0},
};

// While TRUE, the preview dialogs take another caption and an empty, disabled project name. It is
// read while the dialog opens, so it has to be set before that.
BOOL g_addFormatsMode = FALSE;

namespace {

// The small 32-bit previews a filter change rebuilds (rows 0 .. 3 of both dialogs).
constexpr int kFilteredRows = 4;

// The frame strips, loaded on first use and kept for the run: [kind][dark], kind 0 small,
// 1 the Windows 256 preview, 2 the Mac 128 preview.
HGLOBAL g_frameStrips[3][2] = {};

HGLOBAL FrameStrip(int kind)
{
    // The theme is looked up on each call, so a switch between light and dark picks the other
    // strip. A load that fails leaves the slot null and is tried again at the next drawing.
    const int dark = g_darkMode ? 1 : 0;
    HGLOBAL& strip = g_frameStrips[kind][dark];
    if (!strip) {
        static const char16_t* const names[3][2] = {{u"NEWICONFORMATSEL", u"NEWICONFORMATSEL_DARK"},
                                                    {u"NEWICONFORMATSEL256", u"NEWICONFORMATSEL256_DARK"},
                                                    {u"NEWICONFORMATSEL128", u"NEWICONFORMATSEL128_DARK"}};
        strip = LoadPngResourceToDib(names[kind][dark]);
    }
    return strip;
}

// The program-wide filter values while previews are built with the dialog's ones; put back after.
class FilterValuesScope {
public:
    // The initialisers save the old values before the body overwrites them, and the destructor
    // puts them back on every way out, so trying a filter in the dialog does not change the stored
    // setting.
    FilterValuesScope(BOOL on, int strength)
        : m_on(AppSettings.applyFilterToCreateIconFromImage), m_strength(AppSettings.applyFilterToCreateIconFromImageValue)
    {
        AppSettings.applyFilterToCreateIconFromImage = on;
        AppSettings.applyFilterToCreateIconFromImageValue = strength;
    }
    ~FilterValuesScope()
    {
        AppSettings.applyFilterToCreateIconFromImage = m_on;
        AppSettings.applyFilterToCreateIconFromImageValue = m_strength;
    }

private:
    int m_on, m_strength;
};

// Shows the wait cursor for the length of a scope. SetCursor returns the cursor it replaces, which
// the destructor sets again; the system cursor is shared and must not be destroyed.
class WaitCursorScope {
public:
    WaitCursorScope() : m_old(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursorScope() { SetCursor(m_old); }

private:
    HCURSOR m_old;
};

}  // namespace

// ----- preview dialogs

BEGIN_MESSAGE_MAP(CNewIconFromImageBase, CQvDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CNewIconFromImageBase::CNewIconFromImageBase(UINT templateId, HGLOBAL source, const IconFromImageFormat* formats, int count,
                                             int previews, BOOL mac, CWnd* parent)
    : CQvDialog(templateId, parent), m_largeRow(mac ? 0 : 12), m_source(source), m_table(formats), m_count(count),
      m_previewCount(previews), m_mac(mac)
{
    // The per-row arrays get their full size here because the methods index them without a check.
    // The check states are placeholders until the first data exchange.
    m_formats.assign(count, FALSE);
    m_previews.resize(previews);
    m_previewChecked.assign(previews, TRUE);
    m_rowBuilds.assign(previews, 0);
    for (int i = 0; i < count; ++i)
        if (formats[i].previewId) m_excludedIds.push_back(formats[i].previewId);
    // every preview from the picture, with the progress counted in twelfths
    WaitCursorScope wait;
    // (the progress shows only once the main window has registered its status bar)
    StatusProgressScope progress(g_progressEnabled, IDS_CREATING_IMAGES);
    // BuildRows restores the flag to the value it found, so setting it here keeps it on between
    // the rows as well.
    g_makingIconFromImage = TRUE;
    for (int i = 0; i < previews; ++i) {
        // The cap is needed for the large Windows preview in row 12, where i + 1 is 13 and would
        // pass the total.
        progress.Step(std::min(i + 1, 12), 12);
        // The caller can set m_dithering only after construction, so the first previews follow the
        // program's settings for dithering and filter.
        BuildRows(i, i, AppSettings.applyDitheringToCreateIconFromImage);
    }
    g_makingIconFromImage = FALSE;
}

// Defined here, where CIconObject is a complete type, because destroying the owned previews
// deletes such objects.
CNewIconFromImageBase::~CNewIconFromImageBase() = default;

void CNewIconFromImageBase::BuildRows(int first, int last, BOOL dither)
{
    const BOOL making = g_makingIconFromImage;
    g_makingIconFromImage = TRUE;
    // The last row is included and the range is cut at the number of previews. Each row gets a new
    // object that replaces and frees the old one; without a source picture it stays as
    // constructed. Repainting is left to the caller.
    for (int i = first; i <= last && i < m_previewCount; ++i) {
        const IconFromImageFormat& f = m_table[i];
        auto format = std::make_unique<CIconObject>(f.bitsPerPixel, f.width, f.height, 0, f.bitsPerPixel == 32, m_mac);
        if (m_source) format->SetFromDib(m_source, m_mac, dither, -1);
        m_previews[i] = std::move(format);
        ++m_rowBuilds[i];
    }
    g_makingIconFromImage = making;
}

// Uses the members, so the caller must have read the controls back first. The dialog's filter
// values reach the building code through AppSettings, which is why they are swapped in for the
// duration.
void CNewIconFromImageBase::RebuildFiltered()
{
    WaitCursorScope wait;
    FilterValuesScope filter(m_filterOn, m_filterStrength);
    BuildRows(0, kFilteredRows - 1, m_dithering);
    for (int i = 0; i < kFilteredRows; ++i) RedrawPreview(i);
}

void CNewIconFromImageBase::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate && g_addFormatsMode) m_projectName.Empty();
    DDX_Text(pDX, IDC_FROMIMAGE_NAME, m_projectName);
    DDX_Check(pDX, IDC_FROMIMAGE_FILTER, m_filterOn);
    DDX_Check(pDX, IDC_FROMIMAGE_DITHER, m_dithering);
    // The range has to be set before the position, because a trackbar clips a position to the
    // range it has at that moment.
    if (!pDX->m_bSaveAndValidate) ::SendDlgItemMessageW(m_hWnd, IDC_FROMIMAGE_STRENGTH, TBM_SETRANGE, TRUE, MAKELPARAM(0, kFromImageFilterMax));
    DDX_Slider(pDX, IDC_FROMIMAGE_STRENGTH, m_filterStrength);
    for (int i = 0; i < m_count; ++i) {
        int checked = m_formats[i];
        DDX_Check(pDX, m_table[i].checkId, checked);
        m_formats[i] = checked;
    }
    // Only filling the controls resets the frame states. After that OnCommand keeps them, and it
    // needs the old value to tell whether a preview must be repainted.
    if (!pDX->m_bSaveAndValidate)
        for (int i = 0; i < m_previewCount; ++i) m_previewChecked[i] = m_formats[i];
}

BOOL CNewIconFromImageBase::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    if (g_addFormatsMode) {
        CString caption;
        caption.LoadString(IDS_ADD_SEVERAL_FORMATS);
        SetWindowText(caption);
        EnableDialogControls(*this, {IDC_FROMIMAGE_NAME, IDC_FROMIMAGE_NAME_LABEL}, FALSE);
    }
    UpdateEnabling();
    return TRUE;
}

void CNewIconFromImageBase::UpdateEnabling()
{
    EnableDialogControls(*this, {IDC_FROMIMAGE_STRENGTH, IDC_FROMIMAGE_SMOOTH, IDC_FROMIMAGE_NONE, IDC_FROMIMAGE_SHARP}, m_filterOn);
}

int CNewIconFromImageBase::RowOfPreview(int id) const
{
    // Only rows with a preview are searched, so the 0 entries further down are not taken for a
    // button id.
    for (int i = 0; i < m_previewCount; ++i)
        if (m_table[i].previewId == id) return i;
    return -1;
}

int CNewIconFromImageBase::RowOfCheck(int id) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_table[i].checkId == id) return i;
    return -1;
}

void CNewIconFromImageBase::RedrawPreview(int row)
{
    // The background need not be erased, since DrawPreview fills the whole rectangle itself.
    if (HWND button = ::GetDlgItem(m_hWnd, m_table[row].previewId)) ::InvalidateRect(button, nullptr, FALSE);
}

BOOL CNewIconFromImageBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        if (id == IDC_FROMIMAGE_FILTER) {
            // The order counts: both following calls work from the members that this fills.
            UpdateData(TRUE);
            UpdateEnabling();
            RebuildFiltered();
            return TRUE;
        }
        if (id == IDC_FROMIMAGE_DITHER) {
            UpdateData(TRUE);
            UpdateEnabling();
            WaitCursorScope wait;
            // The first four rows have 32 bits in both tables and are left as they are; all later
            // previews are rebuilt.
            BuildRows(kFilteredRows, m_previewCount - 1, m_dithering);
            for (int i = kFilteredRows; i < m_previewCount; ++i) RedrawPreview(i);
            return TRUE;
        }
        const int previewRow = RowOfPreview(id);
        if (previewRow >= 0) {
            // the preview toggles its format's check
            const int checkId = m_table[previewRow].checkId;
            // The new state is the opposite of the box's present one. CheckDlgButton sends no
            // click notification, so the branch for check boxes below does not run and the frame
            // state has to be updated here too.
            const BOOL checked = ::IsDlgButtonChecked(m_hWnd, checkId) != BST_CHECKED;
            ::CheckDlgButton(m_hWnd, checkId, checked ? BST_CHECKED : BST_UNCHECKED);
            ::InvalidateRect(::GetDlgItem(m_hWnd, checkId), nullptr, FALSE);
            if (m_previewChecked[previewRow] != checked) {
                m_previewChecked[previewRow] = checked;
                RedrawPreview(previewRow);
            }
            return TRUE;
        }
        const int checkRow = RowOfCheck(id);
        if (checkRow >= 0 && checkRow < m_previewCount) {
            // The box has already changed when its click arrives, so its state is taken as it is
            // and not inverted. Boxes without a preview go on to the base class.
            const BOOL checked = ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
            if (m_previewChecked[checkRow] != checked) {
                m_previewChecked[checkRow] = checked;
                RedrawPreview(checkRow);
            }
            return TRUE;
        }
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

BOOL CNewIconFromImageBase::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A trackbar reports its movements as WM_HSCROLL with its own window in lParam. Each report
    // reads the strength back and rebuilds the filtered previews, also during a drag.
    if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == ::GetDlgItem(m_hWnd, IDC_FROMIMAGE_STRENGTH)) {
        UpdateData(TRUE);
        RebuildFiltered();
        if (pResult) *pResult = 0;
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        const int row = RowOfPreview(static_cast<int>(wParam));
        if (row >= 0) {
            DrawPreview(dis, row);
            if (pResult) *pResult = TRUE;
            return TRUE;
        }
    }
    return CQvDialog::OnWndMsg(message, wParam, lParam, pResult);
}

void CNewIconFromImageBase::OnDestroy()
{
    m_previews.clear();
    // The previews are freed with the window, but the array keeps its length, so a late drawing
    // request finds a null entry, which DrawPreview accepts, and not an index out of range.
    m_previews.resize(m_previewCount);
    CQvDialog::OnDestroy();
}

void CNewIconFromImageBase::DrawPreview(LPDRAWITEMSTRUCT dis, int row)
{
    HDC dc = dis->hDC;
    const RECT r = dis->rcItem;
    HBRUSH back = CreateSolidBrush(ThemeColors.clrDialogBack);
    FillRect(dc, &r, back);
    DeleteObject(back);
    const BOOL large = row == m_largeRow;
    const int kind = large ? (m_mac ? 2 : 1) : 0;
    const int cellWidth = kind == 0 ? 90 : kind == 1 ? 285 : 160;
    const int cellHeight = kind == 0 ? 70 : kind == 1 ? 279 : 150;
    // A strip holds the checked frame at x 0 and the unchecked one a stride further right: at 90
    // for the small cells and at 288 for the Windows large one, whose cell is only 285 wide.
    const int stride = kind == 1 ? 288 : cellWidth;
    if (HGLOBAL strip = FrameStrip(kind))
        AlphaBlendDibStretched(dc, r.left + 1, r.top + 1, cellWidth, cellHeight, strip, m_previewChecked[row] ? 0 : stride, 0,
                               cellWidth, cellHeight);
    CIconObject* format = m_previews[row].get();
    // Without an image the frame alone is shown.
    if (!format || !format->m_bmColor.GetSafeHandle()) return;
    int x, y;
    if (large) {
        x = r.left + 18;
        y = r.top + 11;
    } else {
        // Small images are centred in a 48 x 48 field that starts 23 to the right and 11 down. A
        // 16 x 16 image is moved by (48 - 16) / 2 = 16 and so lands at 39, 27.
        x = r.left + 23 + (48 - format->m_nWidth) / 2;
        y = r.top + 11 + (48 - format->m_nHeight) / 2;
    }
    CDC* target = CDC::FromHandle(dc);
    if (format->m_nBitCount == 32) {
        format->DrawAlphaAt(target, x, y);
        return;
    }
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, format->m_bmMask.GetSafeHandle());
    // The mask must go first. Where it is black the background becomes 0 and the following XOR
    // leaves the image colour; where it is white the background stays, and a black image pixel
    // then changes nothing.
    BitBlt(dc, x, y, format->m_nWidth, format->m_nHeight, mem, 0, 0, SRCAND);
    SelectObject(mem, format->m_bmColor.GetSafeHandle());
    BitBlt(dc, x, y, format->m_nWidth, format->m_nHeight, mem, 0, 0, SRCINVERT);
    // The format's bitmap has to leave the memory context before that is deleted, because a bitmap
    // can be selected into only one context at a time.
    SelectObject(mem, old);
    DeleteDC(mem);
}

CDialNewIconFromImage::CDialNewIconFromImage(HGLOBAL source, CWnd* parent)
    : CNewIconFromImageBase(IDD_NEW_ICON_FROM_IMAGE, source, kWindowsFromImageFormats, kWindowsFromImageCount,
                            kWindowsFromImagePreviews, FALSE, parent)
{
}

void CDialNewIconFromImage::DoDataExchange(CDataExchange* pDX)
{
    CNewIconFromImageBase::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_FROMIMAGE_PNG, m_pngCompression);
}

BOOL CDialNewIconFromImage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_FROMIMAGE_OTHER && HIWORD(wParam) == BN_CLICKED) {
        // Ends the dialog with the button's own id, so the caller can tell it from OK and Cancel.
        // The controls are not read back on this way out.
        EndDialog(IDC_FROMIMAGE_OTHER);
        return TRUE;
    }
    return CNewIconFromImageBase::OnCommand(wParam, lParam);
}

CDialNewIconFromImageMac::CDialNewIconFromImageMac(HGLOBAL source, CWnd* parent)
    : CNewIconFromImageBase(IDD_NEW_ICON_FROM_IMAGE_MAC, source, kMacFromImageFormats, kMacFromImageCount,
                            kMacFromImagePreviews, TRUE, parent)
{
}

// ----- batch dialogs

CDialNewIconsFromImageBatch::CDialNewIconsFromImageBatch(CWnd* parent)
    : CDialNewIconsFromImageBatch(IDD_BATCH_ICONS_FROM_IMAGES, FALSE, parent)
{
}

CDialNewIconsFromImageBatch::CDialNewIconsFromImageBatch(UINT templateId, BOOL mac, CWnd* parent)
    : CQvDialog(templateId, parent), m_mac(mac)
{
    // The length must be that of the table DoDataExchange picks by m_mac, as both are walked with
    // the same index.
    m_formats.assign(mac ? kMacFromImageCount : kWindowsFromImageCount, FALSE);
}

CDialNewIconsFromImageBatchMac::CDialNewIconsFromImageBatchMac(CWnd* parent)
    : CDialNewIconsFromImageBatch(IDD_BATCH_ICONS_FROM_IMAGES_MAC, TRUE, parent)
{
}

void CDialNewIconsFromImageBatch::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    if (m_mac) {
        // The list is filled once, since another fill would append every entry again, and before
        // DDX_CBIndex, which can only select an entry that exists.
        if (!pDX->m_bSaveAndValidate && !m_filled) {
            FillComboFromStringIds(IDC_FROMIMAGE_MACFORMAT, IDS_MAC_FILE_FORMATS, 1);
            m_filled = TRUE;
        }
        DDX_CBIndex(pDX, IDC_FROMIMAGE_MACFORMAT, m_fileFormat);
    }
    DDX_Check(pDX, IDC_FROMIMAGE_DITHER, m_dithering);
    DDX_Check(pDX, IDC_FROMIMAGE_FILTER, m_filterOn);
    if (!pDX->m_bSaveAndValidate) ::SendDlgItemMessageW(m_hWnd, IDC_FROMIMAGE_STRENGTH, TBM_SETRANGE, TRUE, MAKELPARAM(0, kFromImageFilterMax));
    DDX_Slider(pDX, IDC_FROMIMAGE_STRENGTH, m_filterStrength);
    DDX_Check(pDX, IDC_FROMIMAGE_TRANSPARENT, m_convertToTransparent);
    DDX_DialogColor(pDX, IDC_FROMIMAGE_COLOR, m_colorButton, m_transparentColor);
    if (!m_mac) DDX_Check(pDX, IDC_FROMIMAGE_PNG, m_pngCompression);
    const IconFromImageFormat* table = m_mac ? kMacFromImageFormats : kWindowsFromImageFormats;
    for (size_t i = 0; i < m_formats.size(); ++i) {
        int checked = m_formats[i];
        DDX_Check(pDX, table[i].checkId, checked);
        m_formats[i] = checked;
    }
}

BOOL CDialNewIconsFromImageBatch::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    UpdateEnabling();
    return result;
}

void CDialNewIconsFromImageBatch::UpdateEnabling()
{
    // Works from the members, so OnCommand reads the controls back before calling this.
    EnableDialogControls(*this, {IDC_FROMIMAGE_COLOR}, m_convertToTransparent);
    EnableDialogControls(*this, {IDC_FROMIMAGE_STRENGTH, IDC_FROMIMAGE_SMOOTH, IDC_FROMIMAGE_NONE, IDC_FROMIMAGE_SHARP}, m_filterOn);
}

BOOL CDialNewIconsFromImageBatch::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // Only these two boxes change what is enabled; the other controls are read when one of them is
    // clicked or the dialog is confirmed.
    if ((id == IDC_FROMIMAGE_FILTER || id == IDC_FROMIMAGE_TRANSPARENT) && HIWORD(wParam) == BN_CLICKED) {
        UpdateData(TRUE);
        UpdateEnabling();
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

CDialBatchCreateImagesFromIcons::CDialBatchCreateImagesFromIcons(CWnd* parent) : CQvDialog(IDD_BATCH_IMAGES_FROM_ICONS, parent) {}

void CDialBatchCreateImagesFromIcons::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate && !m_filled) {
        FillComboFromStringIds(IDC_TOIMAGES_FORMAT, IDS_MERGE_OUTPUT_FORMATS, 1);
        m_filled = TRUE;
    }
    // Each radio exchange names the first button of its group and yields the position within it,
    // so the order in the template decides what the index means.
    DDX_Radio(pDX, 5843, m_depthIndex);
    DDX_Radio(pDX, 5860, m_sizeIndex);
    DDX_CBIndex(pDX, IDC_TOIMAGES_FORMAT, m_fileFormat);
    DDX_Radio(pDX, IDC_TOIMAGES_PRESERVE, m_transparency);
    DDX_DialogColor(pDX, IDC_FROMIMAGE_COLOR, m_colorButton, m_backgroundColor);
    DDX_Check(pDX, IDC_TOIMAGES_ALLFORMATS, m_allFormats);
}

BOOL CDialBatchCreateImagesFromIcons::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    UpdateEnabling();
    return result;
}

void CDialBatchCreateImagesFromIcons::UpdateEnabling()
{
    // Index 1 is the second button of the group that starts at IDC_TOIMAGES_PRESERVE; a background
    // colour is needed only when transparency is not preserved.
    EnableDialogControls(*this, {IDC_TOIMAGES_COLOR_LABEL, IDC_FROMIMAGE_COLOR}, m_transparency == 1);
}

BOOL CDialBatchCreateImagesFromIcons::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if ((id == IDC_TOIMAGES_PRESERVE || id == IDC_TOIMAGES_REMOVE) && HIWORD(wParam) == BN_CLICKED) {
        UpdateData(TRUE);
        UpdateEnabling();
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}
