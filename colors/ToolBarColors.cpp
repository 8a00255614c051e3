// CToolBarColors: construction and destruction (swatches, settings, images), the bar window and
// its toolbar, the modes and the per-depth choices, the colour look-ups and the colour setters
// of the drawing tools.
#include "colors/ToolBarColors.h"
#include "colors/ColorBarSettings.h"
#include "colors/ColorFileBytes.h"
#include "common/ColorConv.h"
#include "common/DisplayScale.h"
#include "fx/FrameWnd.h"
#include "fx/Resource.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectOps.h"
#include "image/Adjust.h"
#include "image/codecs/ResourceImages.h"
#include "resources/colorbar_ids.h"
#include <shlobj.h>
#include <algorithm>
#include <cstdlib>

// Keeps the foreground and background colour of the image format being edited and hands them to
// the drawing code. The constructor restores swatches and saved choices, Create builds the window
// around that state, and the destructor writes both back. SyncWithIconView follows the edited
// format and calls SetColorMode, which saves the outgoing mode's items before it loads the
// incoming ones. An item is turned into a plain RGB and a draw colour by GetRgbOfItem and
// GetDrawColorOfItem, which depend on the current mode and palette, so those two must be set
// first. GetColorBarBackgroundColor reads the result through a global pointer to the live bar.
IMPLEMENT_DYNAMIC(CToolBarColors, CControlBar)

BEGIN_MESSAGE_MAP(CToolBarColors, CControlBar)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_MOUSEACTIVATE()
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFFFFFF, OnToolTipText)
    ON_MESSAGE(WM_QV_THEMECHANGED, OnThemeChanged)
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

const UINT g_colorBarSwatchButtons[6] = {33007, 33140, 33019, 32840, 33162, 33317};
// Both sets hold six ids, the count that SetColorButtons passes on, and they share their last two.
// An id added here must also be known to CWndColorbarTB1::OnCommand, or the click falls through to
// the base class.
const UINT g_colorBarPaletteButtons[6] = {33006, 33139, 32832, 32932, 33162, 33317};

namespace {

// The bar whose colours the program uses: the main window's (one at a time).
CToolBarColors* g_colorBar = nullptr;
// Empty means that no override is set and the application-data folder applies; otherwise it ends
// in a backslash.
CString g_dataFolderOverride;

const UINT kColorBarId = 1003;
const UINT kToolbarHostId = 103;
const UINT kToolbarId = 0xE800;
const UINT_PTR kHoverTimer = 1;


// Red, green, blue, in item order: SetColorMode copies row i to palette entry i for mode 4, so
// moving a row changes what a saved 4-bit item means.
const BYTE kStandard16[16][3] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// The markers lie far above any palette index, so test for them before a clamp or range check:
// clamped to 0-255, the transparent item 0xFFFF would turn into entry 255.
bool IsMarker(int item) { return item == kColorItemTransparent || item == kColorItemInverse; }

bool IsIndexedMode(int mode) { return mode == 1 || mode == 4 || mode == 8; }

// The cell size of the toolbar images for the display scale.
SIZE BarImageCellSize()
{
    // Each limit belongs to the next larger size: a scale of exactly 1.25 gives 24 x 23, not 19 x
    // 18.
    if (g_dpiScale < 1.25) return {19, 18};
    if (g_dpiScale < 1.5) return {24, 23};
    if (g_dpiScale < 2.0) return {28, 27};
    return {38, 36};
}

// Expects a marker: any item other than the transparent one comes out as inverse, so callers check
// IsMarker first.
DWORD MarkerDrawColor(int item)
{
    return item == kColorItemTransparent ? DRAWCOLOR_TRANSPARENT : DRAWCOLOR_INVERSE;
}

}  // namespace

CString GetColorBarDataFolder()
{
    // The result ends in a backslash, so callers append names directly. It is empty when the
    // system folder can't be found, which LoadSwatches takes as a sign to work without a file.
    if (!g_dataFolderOverride.IsEmpty()) return g_dataFolderOverride;
    WCHAR path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return CString();
    CString folder(path);
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u"\\";
    folder += u"Quelvar\\Orvanta\\";
    return folder;
}

void SetColorBarDataFolder(LPCWSTR folder)
{
    // Null or an empty string removes the override. The constructor picks the swatch file through
    // LoadSwatches, so the folder has to be set before the bar is constructed to count for it.
    g_dataFolderOverride = folder ? folder : u"";
    if (!g_dataFolderOverride.IsEmpty() && g_dataFolderOverride[g_dataFolderOverride.GetLength() - 1] != u'\\')
        g_dataFolderOverride += u"\\";
}

DWORD GetColorBarBackgroundColor(int depth)
{
    // Depths other than 0 answer from the saved per-depth fields, not from the live items, so a
    // change shows up here once SaveDepthSelection has run.
    const CToolBarColors* bar = g_colorBar;
    if (!bar) return 0;
    switch (depth) {
    case 0: return bar->m_bkDraw;
    case 8:
        if (IsMarker(bar->m_n8bppBk)) return MarkerDrawColor(bar->m_n8bppBk);
        // The high byte 0x01 marks a palette index: saved item 5 gives 0x01000005. The clamp keeps
        // a stale or damaged setting from spilling into that byte.
        return 0x01000000 | static_cast<DWORD>(std::clamp(bar->m_n8bppBk, 0, 255));
    case 4:
        if (IsMarker(bar->m_n4bppBk)) return MarkerDrawColor(bar->m_n4bppBk);
        return 0x01000000 | static_cast<DWORD>(std::clamp(bar->m_n4bppBk, 0, 15));
    case 1:
        if (IsMarker(bar->m_n1bppBk)) return MarkerDrawColor(bar->m_n1bppBk);
        return bar->m_n1bppBk == 0 ? 0x000000 : 0xFFFFFF;
    default: return bar->m_trueBkRgb;
    }
}

// ------------------------------------------------------------------------------ life of the bar

CToolBarColors::CToolBarColors()
{
    // Taken once: OnThemeChanged leaves these two as they are.
    m_clrPanel = ThemeColors.clrControlBack;
    m_clrText = ThemeColors.clrText;
    // Comes before the settings because the check for an empty list further down needs to know
    // what was loaded.
    LoadSwatches();

    ColorBarSettings s;
    s.Read();
    m_trueFgRgb = s.trueFgRgb;
    m_trueBkRgb = s.trueBkRgb;
    m_nTrueFg = s.trueFgIndex;
    m_nTrueBk = s.trueBkIndex;
    m_n1bppFg = s.fg1bpp;
    m_n1bppBk = s.bk1bpp;
    m_n4bppFg = s.fg4bpp;
    m_n4bppBk = s.bk4bpp;
    m_n8bppFg = s.fg8bpp;
    m_n8bppBk = s.bk8bpp;
    // Profile values can be out of range, so opacities are forced into 0-255 and offsets to 0 or
    // more before anything computes with them.
    m_nFgOpacity = std::clamp(s.fgOpacity, 0, 255);
    m_nBkOpacity = std::clamp(s.bkOpacity, 0, 255);
    m_nSwatchOffset = std::max(0, s.swatchOffset);
    m_nPaletteOffset = std::max(0, s.paletteOffset);
    m_nSelColor = s.selColor ? 1 : 0;
    m_nSliderModel = s.sliderHsb ? 1 : 0;
    // An empty list gets one swatch, so that position 0 exists for look-ups in the true-colour
    // modes.
    if (m_swatches.GetSize() == 0) {
        m_swatches.AddSwatch(new CSwatch());
        m_nSelColor = 0;
    }

    // The bar starts in mode 32, so the live state comes from the saved true-colour choice. The
    // colours are taken as saved rather than looked up from the items, since a mixed colour need
    // not match a swatch.
    m_nFgItem = m_nTrueFg;
    m_nBkItem = m_nTrueBk;
    m_fgRgb = m_fgDraw = m_trueFgRgb;
    m_bkRgb = m_bkDraw = m_trueBkRgb;
    m_nMode = 32;
    m_bHoverTracking = TRUE;
    m_sliderValue[0] = m_sliderValue[1] = m_sliderValue[2] = 0;
    m_opacityValue = 255;
    // Hue runs to 360 and the other two to 100 in the HSB model; RGB uses 255 for all three. These
    // match the scaling in SetSliderValuesFromColor.
    m_sliderMax[0] = m_nSliderModel ? 360 : 255;
    m_sliderMax[1] = m_nSliderModel ? 100 : 255;
    m_sliderMax[2] = m_nSliderModel ? 100 : 255;
    // Needs the mode, the edited side, the slider model and both colours set above. There is no
    // window yet, so the read-out is stored without being drawn.
    UpdateSliders();

    LoadImages();
    LOGFONTW lf = {};
    // A negative height asks for a character height rather than a cell height. The cast cuts the
    // fraction: at a scale of 1.5, -13.5 becomes -13.
    lf.lfHeight = g_dpiScale > 1.0 ? static_cast<LONG>(-9 * g_dpiScale) : -9;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, u"Tahoma", LF_FACESIZE);
    m_font.CreateFontIndirect(&lf);

    // Published last, once the fields that GetColorBarBackgroundColor reads are filled in.
    g_colorBar = this;
    g_pfnColorBarBackground = GetColorBarBackgroundColor;
}

CToolBarColors::~CToolBarColors()
{
    // The path is empty when there is no data folder or when LoadSwatches decided to leave the
    // file alone; nothing is written then.
    if (!m_strSwatchFile.IsEmpty()) {
        // normal attributes first, so that the file can be replaced
        SetFileAttributesW(m_strSwatchFile, FILE_ATTRIBUTE_NORMAL);
        m_swatches.SaveToFile(m_strSwatchFile);
        SetFileAttributesW(m_strSwatchFile, FILE_ATTRIBUTE_HIDDEN);
    }
    // Copies the live items into the fields of the current mode first; without it, the settings
    // below would miss choices made since the last save.
    SaveDepthSelection();
    ColorBarSettings s;
    s.trueFgRgb = m_trueFgRgb;
    s.trueBkRgb = m_trueBkRgb;
    s.trueFgIndex = m_nTrueFg;
    s.trueBkIndex = m_nTrueBk;
    s.fg1bpp = m_n1bppFg;
    s.bk1bpp = m_n1bppBk;
    s.fg4bpp = m_n4bppFg;
    s.bk4bpp = m_n4bppBk;
    s.fg8bpp = m_n8bppFg;
    s.bk8bpp = m_n8bppBk;
    s.fgOpacity = m_nFgOpacity;
    s.bkOpacity = m_nBkOpacity;
    s.swatchOffset = m_nSwatchOffset;
    s.paletteOffset = m_nPaletteOffset;
    s.selColor = m_nSelColor;
    s.sliderHsb = m_nSliderModel;
    s.Write();

    // A bar constructed later may have taken over the global, and its registration must survive
    // this one's destruction.
    if (g_colorBar == this) {
        g_colorBar = nullptr;
        g_pfnColorBarBackground = nullptr;
    }
    // Done in the destructor's body, while virtual calls still reach this class and its members
    // still exist for any message sent during destruction.
    if (m_hWnd) DestroyWindow();
    // The bar owns these handles. Images are global memory and bitmaps are GDI objects, hence the
    // two ways of freeing; those not loaded are null and skipped.
    for (HGLOBAL* image : {&m_sliderTrack, &m_sliderKnob, &m_htmlButtons})
        if (*image) GlobalFree(*image);
    for (HBITMAP bitmap : {m_sliderBitmap, m_squaresBitmap, m_transparentPattern, m_inversePattern})
        if (bitmap) DeleteObject(bitmap);
}

namespace {
// Whether a swatch file's header announces swatches (a count above 0), read or not.
BOOL SwatchFileClaimsSwatches(LPCWSTR path)
{
    // The count is in bytes 2 and 3, high byte first: 01 2C means 300 swatches. A file that can't
    // be read or is shorter than four bytes claims none.
    std::vector<BYTE> bytes;
    if (!ReadColorFileBytes(path, bytes) || bytes.size() < 4) return FALSE;
    return ((bytes[2] << 8) | bytes[3]) != 0;
}
}  // namespace

void CToolBarColors::LoadSwatches()
{
    const CString dataFolder = GetColorBarDataFolder();
    // m_strSwatchFile stays empty on this path, so the default swatches live for this run and the
    // destructor doesn't save them.
    if (dataFolder.IsEmpty()) {
        m_swatches.LoadDefaultSwatches();
        return;
    }
    const CString folder = dataFolder + u"Color Swatches\\";
    SHCreateDirectoryExW(nullptr, folder, nullptr);
    const CString older = folder + u"Actual Swatches";
    if (GetFileAttributesW(older) != INVALID_FILE_ATTRIBUTES) {
        // A read-only attribute would make the deletion fail, so it is cleared first.
        SetFileAttributesW(older, FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(older);
    }
    m_strSwatchFile = folder + u"OrvantaSwatches";
    if (GetFileAttributesW(m_strSwatchFile) != INVALID_FILE_ATTRIBUTES) {
        // Both conditions matter. A file that fails to load but announces no swatches keeps its
        // path and is written anew by the destructor; one that announces some has its path
        // dropped.
        if (!m_swatches.LoadSwatchFile(m_strSwatchFile) && SwatchFileClaimsSwatches(m_strSwatchFile)) {
            // a file of a newer version, or damaged: its swatches are not ours to overwrite, so
            // this run keeps what could be read and the file stays as it is
            m_strSwatchFile.Empty();
            return;
        }
    } else {
        m_swatches.LoadDefaultSwatches();
        m_swatches.SaveToFile(m_strSwatchFile);
    }
    SetFileAttributesW(m_strSwatchFile, FILE_ATTRIBUTE_HIDDEN);
}

void CToolBarColors::LoadImages()
{
    // The handle belongs to the bar until the destructor frees it, and may be null. In dark mode
    // the brightness and contrast change comes before the inversion; swapping the two would give a
    // different picture.
    m_htmlButtons = LoadPngResourceByName(AddDpiSuffix(u"HTMLBUTTONS"));
    if (m_htmlButtons && g_darkMode) {
        AdjustDibBrightnessContrast(m_htmlButtons, -16, -16, -1, -1, -1, -1);
        InvertDibLightness(m_htmlButtons, -1, -1, -1, -1);
    }
}

BOOL CToolBarColors::Create(CWnd* pParentFrame)
{
    // The frame's window must exist already. A failure at a later step returns FALSE with the
    // windows made so far still in place; the destructor destroys the bar window if it is there.
    if (!pParentFrame || !pParentFrame->m_hWnd) return FALSE;
    // CS_DBLCLKS is what makes Windows send the double-click messages listed in the message map.
    LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
    SetBarStyle(CBRS_ALIGN_TOP | CBRS_BORDER_ANY | CBRS_BORDER_3D | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED);
    const CSize size = CalcFixedLayout(FALSE, TRUE);
    if (!CreateEx(0, cls, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, size.cx, size.cy), pParentFrame, kColorBarId))
        return FALSE;
    if (!m_toolbarHost.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, kToolbarHostId))
        return FALSE;
    // The host paints its background from its own copy of the panel colour, which is 0 (black)
    // until set here.
    m_toolbarHost.m_clrPanel = m_clrPanel;
    if (!m_toolbar.Create(&m_toolbarHost, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_SIZE_FIXED,
                          kToolbarId))
        return FALSE;
    m_toolbar.LoadBitmap(IDB_COLORBAR_BUTTONS, 6);
    // The mode can have changed before the window existed, when SetColorButtons does nothing, so
    // the set is chosen from the current mode.
    SetColorButtons(m_nMode == 4 || m_nMode == 8);
    m_toolbar.SetWindowPos(nullptr, 6, 3, 250, 23, SWP_NOZORDER | SWP_NOACTIVATE);
    m_toolbar.SetBarStyle(m_toolbar.GetBarStyle() & ~CBRS_BORDER_ANY);
    const SIZE cell = BarImageCellSize();
    // Buttons are a scaled margin larger than the cell and images two pixels smaller: a 24 x 23
    // cell holds a 22 x 21 image.
    m_toolbar.SetSizes(CSize(cell.cx + ScaleByDpi(5), cell.cy + ScaleByDpi(5)), CSize(cell.cx - 2, cell.cy - 2));
    m_toolbar.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetupTooltips();
    // Fires every 100 ms until OnDestroy stops it.
    SetTimer(kHoverTimer, 100, nullptr);
    // Final placement from the real client size. OnSize has skipped its own layout so far because
    // m_bCreated is still FALSE, so it has to be done here.
    CRect rc;
    GetClientRect(&rc);
    m_toolbarHost.SetWindowPos(nullptr, ScaleByDpi(4), ScaleByDpi(4), rc.Width() - ScaleByDpi(9), ScaleByDpi(28),
                               SWP_NOZORDER | SWP_NOACTIVATE);
    m_toolbar.SetWindowPos(nullptr, ScaleByDpi(4), ScaleByDpi(1), rc.Width() - ScaleByDpi(16), ScaleByDpi(25),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    m_toolbar.SendMessage(TB_AUTOSIZE);
    m_toolbar.SendMessage(TB_SETINDENT, 0);
    // From here on OnSize may move the toolbar; earlier size messages arrive while the child
    // windows are incomplete.
    m_bCreated = TRUE;
    return TRUE;
}

CSize CToolBarColors::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Create asks without stretching and so gets the scaled fixed size.
    const int width = ScaleByDpi(kColorBarWidth), height = ScaleByDpi(kColorBarHeight);
    if (!bStretch) return CSize(width, height);
    return bHorz ? CSize(32767, width) : CSize(width, 32767);
}

void CToolBarColors::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

BOOL CToolBarColors::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip control sees no mouse messages of its own accord; they are relayed to it for its
    // timing. The message then goes on as usual, and nothing is relayed before the control exists.
    if (m_tooltip.m_hWnd && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST)
        m_tooltip.RelayEvent(pMsg);
    return CControlBar::PreTranslateMessage(pMsg);
}

void CToolBarColors::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    // Size messages also arrive while Create is still running, before the toolbar can be laid out.
    if (!m_bCreated || !m_toolbar.m_hWnd) return;
    m_toolbarHost.SetWindowPos(nullptr, ScaleByDpi(4), ScaleByDpi(2), cx - ScaleByDpi(9), ScaleByDpi(28),
                               SWP_NOZORDER | SWP_NOACTIVATE);
    m_toolbar.SetWindowPos(nullptr, ScaleByDpi(3), ScaleByDpi(1), cx - ScaleByDpi(14), ScaleByDpi(25),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    m_toolbar.SendMessage(TB_AUTOSIZE);
    m_toolbar.SendMessage(TB_SETINDENT, 0);
}

BOOL CToolBarColors::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, m_clrPanel);
    // TRUE tells Windows that the background is done, so the class brush isn't painted over the
    // panel colour.
    return TRUE;
}

void CToolBarColors::OnDestroy()
{
    KillTimer(kHoverTimer);
    CControlBar::OnDestroy();
}

int CToolBarColors::OnMouseActivate(CWnd*, UINT, UINT)
{
    // A click on the bar is still delivered but doesn't activate the window, so the editor being
    // worked in stays active.
    return MA_NOACTIVATE;
}

LRESULT CToolBarColors::OnThemeChanged(WPARAM, LPARAM)
{
    // the bar keeps the colours it took when it was built
    return 0;
}

void CToolBarColors::SetColorButtons(BOOL palette)
{
    // Does nothing without a toolbar window; Create calls it again once there is one.
    if (m_toolbar.m_hWnd) m_toolbar.SetButtons(palette ? g_colorBarPaletteButtons : g_colorBarSwatchButtons, 6);
}

// ------------------------------------------------------------------------------ modes

int CToolBarColors::GetItemCount() const
{
    // The upper bound for valid items in the look-ups. Modes 24 and 32 both count swatches, so
    // their bound changes as the list does.
    switch (m_nMode) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return static_cast<int>(m_swatches.GetSize());
    }
}

void CToolBarColors::SelectSavedItems(int fgItem, int bkItem)
{
    // The new mode and its palette must be in place, since the look-ups use both. A saved item
    // beyond the item count makes them fail and leaves the previous colour standing.
    m_nFgItem = fgItem;
    m_nBkItem = bkItem;
    GetRgbOfItem(fgItem, &m_fgRgb);
    GetDrawColorOfItem(fgItem, &m_fgDraw);
    GetRgbOfItem(bkItem, &m_bkRgb);
    GetDrawColorOfItem(bkItem, &m_bkDraw);
}

void CToolBarColors::SetColorMode(int depth, HPALETTE palette)
{
    if (depth == 8 || depth == 4) {
        // set up again even in the same mode: the palette may have changed
        SaveDepthSelection();
        // Changed only after the save above, because SaveDepthSelection uses m_nMode to decide
        // which fields receive the live items.
        m_nMode = depth;
        if (depth == 8) {
            if (!palette) return;
            // Zeroed first, so a palette with fewer than 256 entries leaves the rest black.
            PALETTEENTRY entries[256] = {};
            GetPaletteEntries(palette, 0, 256, entries);
            std::copy(entries, entries + 256, m_palette);
            SelectSavedItems(m_n8bppFg, m_n8bppBk);
        } else {
            // Mode 4 starts from the fixed sixteen colours and ignores the palette argument;
            // entries 16 to 255 are black.
            for (int i = 0; i < 256; ++i)
                m_palette[i] = i < 16 ? PALETTEENTRY{kStandard16[i][0], kStandard16[i][1], kStandard16[i][2], 0}
                                      : PALETTEENTRY{0, 0, 0, 0};
            SelectSavedItems(m_n4bppFg, m_n4bppBk);
        }
        SetColorButtons(TRUE);
        UpdateSliders();
        RedrawNow();
        return;
    }
    // Modes outside 4 and 8 have no palette that could have changed, so the same mode again needs
    // no work.
    if (depth == m_nMode) return;
    SaveDepthSelection();
    m_nMode = depth;
    if (depth == 1) {
        for (int i = 0; i < 256; ++i) m_palette[i] = PALETTEENTRY{0, 0, 0, 0};
        m_palette[1] = PALETTEENTRY{255, 255, 255, 0};
        SelectSavedItems(m_n1bppFg, m_n1bppBk);
    } else {
        // Modes 24 and 32 share this one saved choice. The colour is restored beside the item, not
        // from it, so a colour that matches no swatch survives a visit to an indexed mode.
        m_nFgItem = m_nTrueFg;
        m_nBkItem = m_nTrueBk;
        m_fgRgb = m_fgDraw = m_trueFgRgb;
        m_bkRgb = m_bkDraw = m_trueBkRgb;
    }
    SetColorButtons(FALSE);
    UpdateSliders();
    RedrawNow();
}

void CToolBarColors::SyncWithIconView(IColorBarIconView* view)
{
    m_pIconView = view;
    // Without a view the bar falls back to mode 32. A view without a format, by contrast, leaves
    // the mode as it is.
    if (!view) {
        if (m_nMode != 32) {
            SetColorMode(32, nullptr);
            if (m_hWnd) Invalidate();
        }
        return;
    }
    CIconObject* format = view->GetColorBarFormat();
    if (!format) return;
    const int depth = format->m_nBitCount;
    BOOL paletteDiffers = FALSE;
    HPALETTE palette = static_cast<HPALETTE>(format->m_palette.GetSafeHandle());
    // Two 8-bit formats can differ only in their palette, so equal depth isn't enough to skip the
    // update. The loop ends at the first difference and ignores the entries' flags.
    if (depth == 8 && palette) {
        PALETTEENTRY entries[256] = {};
        GetPaletteEntries(palette, 0, 256, entries);
        for (int i = 0; i < 256 && !paletteDiffers; ++i)
            paletteDiffers = entries[i].peRed != m_palette[i].peRed || entries[i].peGreen != m_palette[i].peGreen ||
                             entries[i].peBlue != m_palette[i].peBlue;
    }
    if (depth != m_nMode || paletteDiffers) {
        SetColorMode(depth, depth == 8 ? palette : nullptr);
        if (m_hWnd) Invalidate();
    }
}

void CToolBarColors::SaveDepthSelection()
{
    switch (m_nMode) {
    case 8: m_n8bppFg = m_nFgItem; m_n8bppBk = m_nBkItem; break;
    case 4: m_n4bppFg = m_nFgItem; m_n4bppBk = m_nBkItem; break;
    case 1: m_n1bppFg = m_nFgItem; m_n1bppBk = m_nBkItem; break;
    // Modes 24 and 32 also store the RGB values, because there the item alone doesn't determine
    // the colour.
    default:
        m_nTrueFg = m_nFgItem;
        m_nTrueBk = m_nBkItem;
        m_trueFgRgb = m_fgRgb;
        m_trueBkRgb = m_bkRgb;
        break;
    }
}

BOOL CToolBarColors::GetRgbOfItem(int item, COLORREF* rgb) const
{
    // FALSE leaves the caller's value untouched. Markers succeed in any mode and yield their
    // draw-colour constant, which is not a real RGB, so test the item before computing with the
    // result.
    if (!rgb) return FALSE;
    if (IsMarker(item)) {
        *rgb = MarkerDrawColor(item);
        return TRUE;
    }
    // Also protects the palette and swatch accesses below, which index directly.
    if (item < 0 || item >= GetItemCount()) return FALSE;
    if (m_nMode == 1) {
        *rgb = item == 0 ? 0x000000 : 0xFFFFFF;
    } else if (m_nMode == 4 || m_nMode == 8) {
        *rgb = RGB(m_palette[item].peRed, m_palette[item].peGreen, m_palette[item].peBlue);
    } else {
        *rgb = m_swatches.GetSwatch(item)->GetColor();
    }
    return TRUE;
}

BOOL CToolBarColors::GetDrawColorOfItem(int item, DWORD* drawColor) const
{
    if (!drawColor) return FALSE;
    if (IsMarker(item)) {
        *drawColor = MarkerDrawColor(item);
        return TRUE;
    }
    if (item < 0 || item >= GetItemCount()) return FALSE;
    // Mode 8 draws by index, so item 200 gives 0x010000C8; other modes draw with the RGB value.
    if (m_nMode == 8) {
        *drawColor = 0x01000000 | static_cast<DWORD>(item);
        return TRUE;
    }
    COLORREF rgb = 0;
    GetRgbOfItem(item, &rgb);
    *drawColor = rgb;
    return TRUE;
}

int CToolBarColors::NearestPaletteItem(COLORREF rgb) const
{
    // Sums the differences of the three channels. With the standard sixteen colours, (200, 0, 0)
    // is 72 away from item 1 (128, 0, 0) and 55 from item 9 (255, 0, 0), so item 9 wins.
    if (m_nMode != 4 && m_nMode != 8) return 0;
    const int count = m_nMode == 4 ? 16 : 256;
    // 1000 exceeds the largest possible distance, 3 x 255 = 765, so the first entry is always
    // accepted. The strict comparison below gives a tie to the lower index.
    int best = 1000, index = 0;
    for (int i = 0; i < count; ++i) {
        const int d = std::abs(m_palette[i].peRed - GetRValue(rgb)) + std::abs(m_palette[i].peGreen - GetGValue(rgb)) +
                      std::abs(m_palette[i].peBlue - GetBValue(rgb));
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

void CToolBarColors::ResetColors()
{
    // Sets fields only; sliders, drawing and the saved per-depth choice are left to the caller.
    // The transparent background set here stands in each mode except 32, which replaces it below.
    m_nSelColor = 0;
    m_nFgItem = 0;
    m_nBkItem = kColorItemTransparent;
    m_bkRgb = m_bkDraw = DRAWCOLOR_TRANSPARENT;
    switch (m_nMode) {
    case 8:
    case 4:
        // Entry 0 of a palette need not be black, so its colour is looked up.
        GetRgbOfItem(0, &m_fgRgb);
        GetDrawColorOfItem(0, &m_fgDraw);
        break;
    case 32:
        m_fgRgb = m_fgDraw = 0x000000;
        m_nFgOpacity = 255;
        // Mode 32 expresses transparency by opacity: the background becomes white at opacity 0
        // instead of a marker.
        m_nBkItem = 1;
        m_bkRgb = m_bkDraw = 0xFFFFFF;
        m_nBkOpacity = 0;
        break;
    default:   // 1 and 24: black on transparent
        m_fgRgb = m_fgDraw = 0x000000;
        break;
    }
}

BOOL CToolBarColors::HasScrollableSwatches() const
{
    // The 16 x 16 grid shows 256 cells, so up to that many swatches need no scrolling.
    return !IsIndexedMode(m_nMode) && m_swatches.GetSize() > 256;
}

void CToolBarColors::ScrollSwatchesToShow(int first, int last)
{
    // The offset counts rows of 16, and last == -1 means a single item. Swapped ends are put in
    // order.
    if (!HasScrollableSwatches() || first < 0) return;
    if (last != -1 && last < first) std::swap(first, last);
    const bool single = last == -1 || last == first;
    if (first == m_nSwatchOffset * 16 && single) return;
    const int end = last == -1 ? first : last;
    // Aims near the middle of the range, but not above its first row. Item 600 alone gives 480,
    // which is before 600, so the top becomes 592, row 37. For 300 to 900 the middle gives 480,
    // row 30.
    const int middle = (first + end) / 2 - 120;
    int top = middle - middle % 16;   // toward zero
    if (top < first) top = first - first % 16;
    m_nSwatchOffset = top / 16;
}

// ------------------------------------------------------------------------------ colour setters

void CToolBarColors::UpdateSliders()
{
    const bool background = m_nSelColor == 1;
    const int item = background ? m_nBkItem : m_nFgItem;
    const COLORREF rgb = background ? m_bkRgb : m_fgRgb;
    const int opacity = background ? m_nBkOpacity : m_nFgOpacity;
    // Markers have no channels to adjust and mode 1 has just black and white, so the sliders are
    // disabled and set from 0 instead of the colour.
    m_bSlidersEnabled = !IsMarker(item) && m_nMode != 1;
    SetSliderValuesFromColor(m_bSlidersEnabled ? rgb : 0);
    m_opacityValue = static_cast<WORD>(std::clamp(opacity, 0, 255));
    const int kind = !m_bSlidersEnabled ? 3 : m_nMode == 32 ? 1 : m_nMode == 8 ? 2 : 0;
    SetReadout(kind, rgb, opacity, item);
}

void CToolBarColors::SetSliderValuesFromColor(COLORREF rgb)
{
    if (m_nSliderModel == 0) {
        m_sliderValue[0] = GetRValue(rgb);
        m_sliderValue[1] = GetGValue(rgb);
        m_sliderValue[2] = GetBValue(rgb);
        return;
    }
    // The fractions are cut, not rounded: grey (200, 200, 200) has lightness 0.784 and shows 78.
    // Converting back from the sliders can therefore miss the original colour slightly.
    double h = 0, s = 0, l = 0;
    RgbToHsl(GetRValue(rgb) / 255.0, GetGValue(rgb) / 255.0, GetBValue(rgb) / 255.0, h, s, l);
    m_sliderValue[0] = static_cast<WORD>(h * 360);
    m_sliderValue[1] = static_cast<WORD>(s * 100);
    m_sliderValue[2] = static_cast<WORD>(l * 100);
}

void CToolBarColors::SetReadout(int kind, COLORREF rgb, int opacity, int item)
{
    // An unchanged read-out is not drawn again, which avoids needless repainting when the same
    // values are set repeatedly.
    if (kind == m_nReadoutKind && rgb == m_readoutRgb && opacity == m_nReadoutOpacity && item == m_nReadoutItem) return;
    m_nReadoutKind = kind;
    m_readoutRgb = rgb;
    m_nReadoutOpacity = opacity;
    m_nReadoutItem = item;
    // Drawn at once on a client DC instead of through a paint message; before the window exists
    // the values are just kept.
    if (m_hWnd) {
        CClientDC dc(this);
        const ColorBarLayout l = GetLayout();
        DrawReadout(&dc, l.left + ScaleByDpi(50), l.bottom + 5 + ScaleByDpi(75));
    }
}

void CToolBarColors::SetForegroundColor(DWORD drawColor, int opacity)
{
    // Setting a colour also makes its side the edited one, which the sliders then follow.
    m_nSelColor = 0;
    if (m_nMode == 32) {
        // In mode 32 the item stays as it was and only the colour changes. Opacity counts in this
        // mode alone, and -1 keeps the current one.
        m_fgRgb = m_fgDraw = drawColor;
        if (opacity != -1) {
            m_nFgOpacity = std::clamp(opacity, 0, 255);
            m_opacityValue = static_cast<WORD>(m_nFgOpacity);
        }
    } else if (drawColor == DRAWCOLOR_TRANSPARENT || drawColor == DRAWCOLOR_INVERSE) {
        m_nFgItem = drawColor == DRAWCOLOR_TRANSPARENT ? kColorItemTransparent : kColorItemInverse;
        m_fgRgb = m_fgDraw = drawColor;
    } else if (m_nMode == 4 || m_nMode == 8) {
        // An indexed mode can't hold an arbitrary colour, so the nearest entry is selected and
        // both stored colours come from that entry, not from the argument.
        m_nFgItem = NearestPaletteItem(drawColor);
        GetRgbOfItem(m_nFgItem, &m_fgRgb);
        GetDrawColorOfItem(m_nFgItem, &m_fgDraw);
    } else {
        m_fgRgb = m_fgDraw = drawColor;
    }
    m_bSlidersEnabled = !IsMarker(m_nFgItem) && m_nMode != 1;
    SetSliderValuesFromColor(drawColor);
    RedrawNow();
    // Brings the saved choice of this depth up to date, so it no longer waits for a mode switch or
    // the destructor.
    SaveDepthSelection();
}

void CToolBarColors::SetBackgroundColor(DWORD drawColor, int opacity)
{
    // Mirrors SetForegroundColor for the other side; a change to one usually belongs in both.
    m_nSelColor = 1;
    if (m_nMode == 32) {
        m_bkRgb = m_bkDraw = drawColor;
        if (opacity != -1) {
            m_nBkOpacity = std::clamp(opacity, 0, 255);
            m_opacityValue = static_cast<WORD>(m_nBkOpacity);
        }
    } else if (drawColor == DRAWCOLOR_TRANSPARENT || drawColor == DRAWCOLOR_INVERSE) {
        m_nBkItem = drawColor == DRAWCOLOR_TRANSPARENT ? kColorItemTransparent : kColorItemInverse;
        m_bkRgb = m_bkDraw = drawColor;
    } else if (m_nMode == 4 || m_nMode == 8) {
        m_nBkItem = NearestPaletteItem(drawColor);
        GetRgbOfItem(m_nBkItem, &m_bkRgb);
        GetDrawColorOfItem(m_nBkItem, &m_bkDraw);
    } else {
        m_bkRgb = m_bkDraw = drawColor;
    }
    m_bSlidersEnabled = !IsMarker(m_nBkItem) && m_nMode != 1;
    SetSliderValuesFromColor(drawColor);
    RedrawNow();
    // GetColorBarBackgroundColor answers from the saved fields for a given depth, so without this
    // it would return the previous background.
    SaveDepthSelection();
}

// ------------------------------------------------------------------------------ toolbar host

IMPLEMENT_DYNAMIC(CWndColorbarTB1, CWnd)

BEGIN_MESSAGE_MAP(CWndColorbarTB1, CWnd)
    ON_WM_ERASEBKGND()
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFFFFFF, OnToolTipText)
END_MESSAGE_MAP()

BOOL CWndColorbarTB1::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, m_clrPanel);
    return TRUE;
}

BOOL CWndColorbarTB1::OnCommand(WPARAM wParam, LPARAM lParam)
{
    static const UINT kForwarded[] = {33007, 33140, 33019, 32840, 33162, 33006, 33139, 32832, 33318, 32932};
    const UINT id = LOWORD(wParam);
    // The menu button is the bar's own business and goes to the host's parent; the ids in the list
    // go to the main window. Both are sent with notification code 0 and no control handle, the
    // form a menu command has.
    if (id == 33317) {
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return TRUE;
    }
    if (std::find(std::begin(kForwarded), std::end(kForwarded), id) != std::end(kForwarded)) {
        if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CWndColorbarTB1::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    // the part of the command's text after the line break, at most 80 characters
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
    CString text;
    // A command text such as "Save the file\nSave" yields "Save". A missing string or one without
    // a line break gives an empty tooltip.
    if (AfxLoadString(static_cast<UINT>(pNMHDR->idFrom), text)) {
        const int br = text.Find(u'\n');
        text = br >= 0 ? text.Mid(br + 1) : CString();
    }
    // szText holds 80 characters, so 79 plus the terminating null fit. lpszText then points into
    // the same structure, and no separate buffer has to outlive the call.
    lstrcpynW(info->szText, text.Left(79), 80);
    info->lpszText = info->szText;
    *pResult = 0;
    return TRUE;
}
