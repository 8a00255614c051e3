// Icon snapshot sheets: reading the entries, the quick sheet's layout and drawing, the detailed
// sheet and the 24-bit result.
#include "browser/SnapshotSheet.h"
#include "browser/SnapshotDialogs.h"
#include "common/DrawPrimitives.h"
#include "common/FileKinds.h"
#include "common/StatusProgress.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "iconeditor/IconSnapshot.h"
#include "iconmodel/IconFromImage.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/IcoWrite.h"
#include "image/PackedDib.h"
#include "image/codecs/ImageFile.h"
#include "resources/snapshots_ids.h"
#include <algorithm>

namespace {

constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kDarkGrey = RGB(64, 64, 64);
constexpr COLORREF kDetailedTitle = RGB(128, 128, 128);
// The last tile of the strip. It is the upper limit for tile backgrounds in DrawSheetBackground,
// and the quick sheet switches to light text on it.
constexpr int kBlackTile = 3;

// CObArray holds bare pointers and deletes nothing itself, so the groups are deleted before the
// list is emptied.
void FreeGroups(CObArray& groups)
{
    for (INT_PTR i = 0; i < groups.GetSize(); ++i) delete static_cast<CIconGroup*>(groups[i]);
    groups.RemoveAll();
}

// One format per image of the icons, in order.
void AddFormatsOfGroups(const CObArray& groups, BOOL mac, CObArray& formats)
{
    // The new CIconObject objects belong to the formats list. The groups stay the caller's and
    // have to live until this returns; null groups and null images are skipped.
    for (INT_PTR g = 0; g < groups.GetSize(); ++g) {
        const auto* icon = static_cast<const CIconGroup*>(groups[g]);
        for (int i = 0; icon && i < icon->GetImageCount(); ++i)
            if (const CQvIcon* image = icon->GetImage(i)) formats.Add(new CIconObject(*image, mac));
    }
}

// The height goes to CreateFontW as it is: a negative value means the character height, a positive
// one the whole cell height. InterfaceFont passes a negative height, the small Arial caption font
// a positive one. The caller deletes the font.
HFONT MakeFont(int height, int weight, LPCWSTR face)
{
    return ::CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

// An interface font, or one of the same height made for the sheet when the interface fonts do
// not exist (programs without the shell's start-up); owned tells the caller to delete it.
HFONT InterfaceFont(HFONT font, int height, int weight, BOOL& owned)
{
    // The interface fonts are shared with the rest of the program, so only a font made here may be
    // deleted by the caller.
    owned = font == nullptr;
    return font ? font : MakeFont(-height, weight, u"Tahoma");
}

// Puts the old font, mode and colour back before it returns, so the caller can delete the font
// straight away. DT_NOPREFIX keeps an ampersand in an icon's name as a character instead of an
// underline.
void DrawTextIn(HDC dc, LPCWSTR text, RECT rect, COLORREF color, HFONT font, UINT flags)
{
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(dc, color);
    ::DrawTextW(dc, text, -1, &rect, flags | DT_NOPREFIX);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
}

void FillWhite(HDC dc, int width, int height)
{
    RECT rc = {0, 0, width, height};
    ::FillRect(dc, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
}

// The sheet's background: a tile of the strip repeated from the corner, or the picture file laid
// out by its mode; white when neither can be drawn. The bitmap must not be selected anywhere.
void DrawSheetBackground(HBITMAP bitmap, int width, int height, int tile, BOOL picture, const CString& file,
                         int mode)
{
    // Must come before the bitmap is selected below, since this call gets the bitmap handle
    // itself. An empty path or a picture that cannot be drawn falls through to white.
    if (picture && !file.IsEmpty() && DrawImageFileThumbnail(bitmap, mode, file, -1)) return;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // A picture background asks for no tiles, and numbers outside 0 to 3, such as the detailed
    // sheet's 4, get none either; those cases end in the white fill.
    HBITMAP tiles = !picture && tile >= 0 && tile <= kBlackTile ? SnapshotBackgroundTiles() : nullptr;
    if (tiles) {
        HDC tileDc = ::CreateCompatibleDC(dc);
        HGDIOBJ oldTile = ::SelectObject(tileDc, tiles);
        // The tiles stand side by side, 16 pixels wide, so tile 3 starts at x = 48.
        TileBitBlt(dc, 0, 0, width, height, tileDc, tile * 16, 16, 16);
        ::SelectObject(tileDc, oldTile);
        ::DeleteDC(tileDc);
    } else {
        FillWhite(dc, width, height);
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
}

HBITMAP CreateSheetBitmap(int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    // The screen's DC is needed for a colour bitmap: one made compatible with a fresh memory DC
    // would be monochrome.
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = screen ? ::CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (screen) ::ReleaseDC(nullptr, screen);
    return bitmap;
}

// The sheet bitmap as a packed 24-bit bitmap (kept at the display's depth when the conversion
// fails); the bitmap is deleted.
HGLOBAL FinishSheet(HBITMAP bitmap)
{
    // Takes over the bitmap, which must no longer be selected into a DC: GDI can neither read it
    // reliably nor delete it while it is.
    HGLOBAL dib = BitmapToDib(bitmap, nullptr);
    ::DeleteObject(bitmap);
    if (!dib) return nullptr;
    auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
    const int bits = header ? header->biBitCount : 0;
    ::GlobalUnlock(dib);
    if (bits == 24) return dib;
    if (HGLOBAL dib24 = ConvertDibTo24BitsAnyDepth(dib)) {
        ::GlobalFree(dib);
        return dib24;
    }
    // The unconverted bitmap is still a usable sheet, so it is returned instead of a failure.
    // DrawGuideLines checks the depth for this case.
    return dib;
}

// Blends one row of a packed 24-bit bitmap with a quarter of pure red from x0 to x1.
void BlendGuideRow(BYTE* bits, int stride, int height, BOOL bottomUp, int y, int x0, int x1)
{
    // Rows above or below the sheet are dropped here, so the caller need not clip y; it has to
    // keep x0 and x1 inside the row itself.
    if (y < 0 || y >= height) return;
    // A bottom-up bitmap stores its last row first: with a height of 100, y = 0 is row 99 in
    // memory.
    BYTE* row = bits + static_cast<size_t>(bottomUp ? height - 1 - y : y) * stride;
    for (int x = x0; x <= x1; ++x) {
        BYTE* p = row + x * 3;   // blue, green, red
        // 191/255 keeps about three quarters of the old colour. White becomes blue 191, green 191,
        // red 64 + 191 = 255, so the red sum just fits a byte; black becomes red 64.
        p[0] = static_cast<BYTE>(p[0] * 191 / 255);
        p[1] = static_cast<BYTE>(p[1] * 191 / 255);
        p[2] = static_cast<BYTE>(64 + p[2] * 191 / 255);
    }
}

void DrawGuideLines(HGLOBAL dib, const QuickSheetLayout& layout, int sizeIndex)
{
    auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
    if (!header) return;
    // BlendGuideRow steps three bytes per pixel, so a sheet that stayed at another depth gets no
    // lines.
    if (header->biBitCount == 24 && header->biCompression == BI_RGB) {
        const int width = header->biWidth, height = std::abs(header->biHeight);
        const int stride = DibStride(width, 24);
        BYTE* bits = DibPixels(header);
        const QuickSheetGuides g = GetQuickSheetGuides(sizeIndex);
        // Leaves 35 pixels free at both ends. At a width of 70, x1 is 34 and the loop draws
        // nothing; at 71 a line is one pixel long.
        const int x0 = 35, x1 = std::min(width - 36, width - 1);
        for (int j = 0; j < layout.rows && x0 <= x1; ++j) {
            const int base = 5 + layout.margin + layout.size / 2 + j * layout.cellHeight;
            for (int n = 0; n < g.count; ++n) {
                // For 96-pixel icons (4 lines, spacing 10, start 15) the lines fall at base - 15,
                // - 5, + 5 and + 15.
                const int y = base - g.start + n * g.spacing;
                BlendGuideRow(bits, stride, height, header->biHeight > 0, y, x0, x1);
                // The guides of the three largest sizes (512, 256 and 240) have a spacing of at
                // least 15 and are drawn two pixels thick.
                if (g.spacing >= 15) BlendGuideRow(bits, stride, height, header->biHeight > 0, y + 1, x0, x1);
            }
        }
    }
    ::GlobalUnlock(dib);
}

CString CaptionText(const CString& name, SnapshotSheetForm form)
{
    if (form != kBrowserSheetForm) return name;
    CString text = name;
    text.Replace(u"_", u" ");
    text.Replace(u"-", u" ");
    return text;
}

}  // namespace

// The list does not delete its objects, so the entry does. Copying is disabled in the header
// because two entries with the same pointers would delete them twice.
SnapshotEntry::~SnapshotEntry() { FreeSnapshotFormats(formats); }

void FreeSnapshotFormats(CObArray& formats)
{
    for (INT_PTR i = 0; i < formats.GetSize(); ++i) delete static_cast<CIconObject*>(formats[i]);
    formats.RemoveAll();
}

BOOL ReadSnapshotFormats(LPCWSTR path, BOOL asImage, CObArray& formats)
{
    // Old formats are deleted first, so a list can be used again and is empty after a failure.
    FreeSnapshotFormats(formats);
    if (!path || !*path) return FALSE;
    CObArray groups;
    BOOL mac = FALSE;
    // asImage decides before the file's kind is looked at. Whatever is neither an image nor an ICO
    // file goes to the Mac reader, and its formats are marked as Mac formats.
    if (asImage) {
        LoadImageFileAsIcon(groups, path);
    } else if (GetFileKind(path) == FILEKIND_ICO) {
        LoadIcoFileAsSeparateIcons(path, groups);
    } else {
        LoadMacIconFileAsSeparateIcons(groups, path);
        mac = TRUE;
    }
    // The formats are built before the groups are deleted, because they are made from the groups'
    // images.
    AddFormatsOfGroups(groups, mac, formats);
    FreeGroups(groups);
    SortIconObjectsBySize(formats);
    // The loaders' own results are not looked at; success means that at least one format arrived.
    return formats.GetSize() > 0;
}

// Appends without clearing, unlike ReadSnapshotFormats, so formats already in the list stay and
// are sorted in with the new ones.
void SnapshotFormatsOfIcon(const CIconGroup& icon, CObArray& formats)
{
    for (int i = 0; i < icon.GetImageCount(); ++i)
        if (const CQvIcon* image = icon.GetImage(i)) formats.Add(new CIconObject(*image, FALSE));
    SortIconObjectsBySize(formats);
}

// ------------------------------------------------------------------------------- quick layout

QuickSheetLayout ComputeQuickSheetLayout(SnapshotSheetForm form, int width, int size, int count, BOOL names,
                                         BOOL mainTitle)
{
    QuickSheetLayout l;
    l.form = form;
    l.count = std::max(count, 0);
    l.size = size;
    l.titleBand = mainTitle ? 40 : 0;
    const BOOL browser = form == kBrowserSheetForm;
    // A quarter of the icon size, but at least 8: 96 gives 24, while 16 would give 4 and gets 8.
    l.margin = browser ? std::max(size / 4, 8) : 8;
    if (names) l.captionBand = browser ? (size >= 32 ? 35 : 25) : (size >= 64 ? 25 : 20);
    l.cellWidth = browser ? size + 2 * l.margin : size + 16;
    l.cellHeight = l.cellWidth + l.captionBand;
    const int sides = browser ? 10 : 60;
    // at least one column: a sheet too narrow for one cell becomes as wide as one cell needs
    l.width = std::max(width, l.cellWidth + sides);
    // In the browser form with 96-pixel icons a cell is 96 + 2 * 24 = 144 wide, so a 640-pixel
    // sheet has (640 - 10) / 144 = 4 columns.
    l.columns = std::max((l.width - sides) / l.cellWidth, 1);
    // Rounds up: 10 entries in 4 columns need (10 + 3) / 4 = 3 rows. No entries give no rows, and
    // the height is then just the title band and the edges.
    l.rows = (l.count + l.columns - 1) / l.columns;
    l.height = l.rows * l.cellHeight + l.titleBand + (browser ? 10 : 30);
    l.top = l.titleBand + (browser ? 5 : 15);
    return l;
}

POINT QuickSheetLayout::CellOrigin(int i) const
{
    // Needs a layout from ComputeQuickSheetLayout, which ensures at least one column; a default
    // one has 0 columns and would divide by zero.
    const int row = i / columns, column = i % columns;
    const int rest = count % columns;
    const BOOL lastShortRow = rest != 0 && row == rows - 1;
    // Centres the cells the row really has. With 10 entries in 4 columns of 144 on 640 pixels,
    // full rows start at (640 - 576) / 2 = 32 and the last row, with 2 entries, at (640 - 288) / 2
    // = 176.
    const int left = (width - (lastShortRow ? rest : columns) * cellWidth) / 2;
    return {column * cellWidth + left, row * cellHeight + top};
}

RECT QuickSheetLayout::IconBox(int i) const
{
    const POINT p = CellOrigin(i);
    return {p.x + margin, p.y + margin, p.x + margin + size, p.y + margin + size};
}

RECT QuickSheetLayout::CaptionRect(int i) const
{
    const POINT p = CellOrigin(i);
    // The text starts 3 pixels above the caption band, inside the cell's lower margin, and may run
    // down to the cell's edge.
    const int top = p.y + cellHeight - captionBand - 3, bottom = p.y + cellHeight;
    // The browser's caption is 5 pixels wider than the icon on both sides. The library's cell is
    // size + 16 wide, so its caption leaves 3 pixels free at either edge.
    if (form == kBrowserSheetForm) return {p.x + margin - 5, top, p.x + margin + size + 5, bottom};
    return {p.x + 3, top, p.x + size + 13, bottom};
}

RECT QuickSheetLayout::TitleRect() const
{
    // Fixed places that rely on the 40-pixel title band: the title ends at 40 with the first row
    // at 45, or in the library form at 50 with the first row at 55.
    if (form == kBrowserSheetForm) return {10, 10, width - 10, 40};
    return {10, 20, width - 10, 50};
}

QuickSheetGuides GetQuickSheetGuides(int sizeIndex)
{
    static const QuickSheetGuides kGuides[16] = {
        {10, 30, 135}, {6, 20, 50}, {6, 20, 50}, {5, 10, 20}, {5, 10, 20}, {4, 10, 15}, {4, 10, 15}, {4, 9, 13},
        {5, 7, 14},    {5, 7, 14},  {5, 6, 12},  {4, 6, 9},   {4, 6, 9},   {3, 6, 6},   {3, 4, 4},   {3, 4, 4},
    };
    return kGuides[sizeIndex >= 0 && sizeIndex < 16 ? sizeIndex : 5];
}

// -------------------------------------------------------------------------------- quick sheet

HGLOBAL RenderQuickSheet(const SnapshotEntryList& entries, const QuickSheetOptions& o)
{
    const int size = QuickSnapshotIconSize(o.sizeIndex);
    const int n = static_cast<int>(entries.size());
    const QuickSheetLayout layout = ComputeQuickSheetLayout(o.form, o.width, size, n, o.names, o.mainTitle);
    CSlotWaitCursor wait;
    StatusProgressScope progress(g_progressEnabled, IDS_CREATING_SNAPSHOT);
    HBITMAP bitmap = CreateSheetBitmap(layout.width, layout.height);
    if (!bitmap) return nullptr;
    // The background is drawn before the bitmap is selected below, as DrawSheetBackground
    // requires.
    DrawSheetBackground(bitmap, layout.width, layout.height, o.background, o.background == 4, o.backgroundFile,
                        o.backgroundMode);

    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // -1 is outside the range of RGB colours, so it can stand for no choice; then the text is
    // light on the black tile and dark on other backgrounds.
    const BOOL custom = o.textColor != static_cast<COLORREF>(-1);
    const BOOL black = o.background == kBlackTile;
    if (o.mainTitle) {
        BOOL owned = FALSE;
        HFONT font = InterfaceFont(g_uiFont14, 18, FW_MEDIUM, owned);
        DrawTextIn(dc, o.title, layout.TitleRect(), custom ? o.textColor : black ? kLightGrey : kDarkGrey, font,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        if (owned) ::DeleteObject(font);
    }
    // captions: the interface's normal font for large icons, else a small one
    BOOL ownedCaptionFont = FALSE;
    HFONT captionFont = nullptr;
    // The limits differ at exactly 64 pixels: the browser form takes the larger interface font
    // there, the library form the smaller one. The small Arial font is made here, so it is flagged
    // as owned for deletion.
    if (o.form == kBrowserSheetForm)
        captionFont = size >= 64 ? InterfaceFont(g_uiFont17, 12, FW_NORMAL, ownedCaptionFont)
                                 : (ownedCaptionFont = TRUE, MakeFont(12, FW_NORMAL, u"Arial"));
    else
        captionFont = size > 64 ? InterfaceFont(g_uiFont17, 12, FW_NORMAL, ownedCaptionFont)
                                : InterfaceFont(g_uiFont15, 11, FW_NORMAL, ownedCaptionFont);
    CDC* cdc = CDC::FromHandle(dc);
    for (int i = 0; i < n; ++i) {
        progress.Step(o.form == kBrowserSheetForm ? i : i + 1, n);
        const SnapshotEntry& entry = *entries[i];
        const RECT box = layout.IconBox(i);
        const int best = FindBestIconObjectForSize(entry.formats, size);
        // An entry without a fitting format leaves its box empty but still gets its name and its
        // cell.
        if (best >= 0) {
            const auto* f = static_cast<const CIconObject*>(entry.formats[best]);
            // Larger images are scaled down to the box, smaller ones are not enlarged: they are
            // centred across and stand on the box's bottom edge. A 48 x 48 image in a 96 box is
            // drawn 24 pixels in and 48 down.
            if (f->m_nWidth > size)
                f->DrawTileScaled(cdc, box.left, box.top, size, size);
            else
                f->DrawTile(cdc, box.left + (size - f->m_nWidth) / 2, box.top + size - f->m_nHeight);
        }
        if (o.names)
            DrawTextIn(dc, CaptionText(entry.name, o.form), layout.CaptionRect(i),
                       custom ? o.textColor : black ? kLightGrey : RGB(0, 0, 0), captionFont,
                       DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS);
    }
    if (ownedCaptionFont) ::DeleteObject(captionFont);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // FinishSheet deletes the bitmap, so it has to be out of the DC by now.
    HGLOBAL dib = FinishSheet(bitmap);
    // Drawn after the conversion because the blending needs 24-bit pixels; the lines therefore
    // also run over icons and captions.
    if (dib && o.guides && o.form == kBrowserSheetForm) DrawGuideLines(dib, layout, o.sizeIndex);
    return dib;
}

// ----------------------------------------------------------------------------- detailed sheet

HGLOBAL RenderDetailedSheet(const SnapshotEntryList& entries, const DetailedSheetOptions& o)
{
    const int n = static_cast<int>(entries.size());
    const COLORREF text = o.textColor;
    CSlotWaitCursor wait;
    StatusProgressScope progress(g_progressEnabled, IDS_CREATING_SNAPSHOT);
    // Filled by a measuring pass and used again by the drawing pass; 0 marks an entry without a
    // row, which both passes leave out.
    std::vector<int> heights(n, 0);
    int width = 0, height = o.mainTitle ? 35 : 0;
    BOOL any = FALSE;
    for (int i = 0; i < n; ++i) {
        int measured[2] = {0, 0};
        RenderIconSnapshot(entries[i]->formats, o.reverse, o.title, o.show32, o.show24, o.show8, o.show4, o.iconTitle,
                           o.captions, o.background, measured, nullptr, 0, kSnapshotDefaultText, u"", 0);
        if (measured[0] <= 0 || measured[1] <= 0) continue;
        heights[i] = measured[1];
        width = std::max(width, measured[0]);
        // The rows' heights add up while the widest row sets the sheet's width. Rows of 120 and 80
        // under a title give 35 + 120 + 80 = 235.
        height += measured[1];
        any = TRUE;
    }
    if (!any) return nullptr;
    HBITMAP bitmap = CreateSheetBitmap(width, height);
    if (!bitmap) return nullptr;
    // 4 (transparent) has no meaning on a 24-bit sheet: white; 5 is the picture file
    DrawSheetBackground(bitmap, width, height, o.background, o.background == kSnapshotCustomImage, o.backgroundFile,
                        o.backgroundMode);
    if (o.mainTitle) {
        // The bitmap is selected only for the title and taken out again, because a bitmap can be
        // in one DC at a time and RenderIconSnapshot gets its handle below.
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        BOOL owned = FALSE;
        HFONT font = InterfaceFont(g_uiFont14, 18, FW_MEDIUM, owned);
        DrawTextIn(dc, o.title, RECT{10, 5, width - 10, 35}, text != kSnapshotDefaultText ? text : kDetailedTitle, font,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        if (owned) ::DeleteObject(font);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
    // Has to start at the same 35 that the height was counted from, or the last row would not fit.
    // With rows of 120 and 80 they are drawn at 35 and 155.
    int y = o.mainTitle ? 35 : 0;
    for (int i = 0; i < n; ++i) {
        if (heights[i] <= 0) continue;
        progress.Step(i, n);
        RenderIconSnapshot(entries[i]->formats, o.reverse, entries[i]->name, o.show32, o.show24, o.show8, o.show4,
                           o.iconTitle, o.captions, o.background, nullptr, bitmap, y, text, u"", 0);
        y += heights[i];
    }
    return FinishSheet(bitmap);
}
