// The thumbnail of one file item: frame, kind badge, inlay, size, caption, picture or icon,
// failure mark and icon overlay, composed in one work bitmap and put into the shared slot of the
// thumbnail image list right before the control draws the item.
#include "browser/FileListCtrl.h"
#include "browser/FileListPictures.h"
#include "common/DrawPrimitives.h"
#include "common/FileKinds.h"
#include "common/TextFormats.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "image/AlphaMask.h"
#include "image/Composite.h"
#include "image/Dib.h"
#include "image/codecs/SvgRender.h"
#include "resources/common_ids.h"
#include "resources/filelist_ids.h"

namespace {

// The texts of the thumbnails, loaded once per run.
struct ThumbnailTexts {
    CString error, noIcon, formats, format, frames, frame, oneIcon, icons;
    ThumbnailTexts()
    {
        error.LoadString(IDS_FILELIST_ERROR);
        noIcon.LoadString(IDS_COUNT_NO_ICON);
        formats.LoadString(IDS_COUNT_FORMATS);
        format.LoadString(IDS_COUNT_FORMAT);
        frames.LoadString(IDS_COUNT_FRAMES);
        frame.LoadString(IDS_COUNT_FRAME);
        oneIcon.LoadString(IDS_COUNT_ONE_ICON);
        icons.LoadString(IDS_COUNT_ICONS);
    }
};
const ThumbnailTexts& Texts()
{
    // Created at the first call instead of at program start, when string resources might not be
    // ready yet. The texts then stay as they were loaded.
    static const ThumbnailTexts texts;
    return texts;
}

// The work bitmap of the thumbnails (32-bit, the frame's size), kept for the run.
struct WorkBitmap {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    SIZE size = {};
};
// Returns the one shared work surface, so what a thumbnail leaves in it is overwritten by the
// next. The DC or the bitmap may be null when GDI could not make them, which the caller checks.
WorkBitmap& Work()
{
    static WorkBitmap work;
    const SIZE size = ThumbnailSize();
    if (!work.dc || work.size.cx != size.cx || work.size.cy != size.cy) {
        // The DC goes first, because a bitmap that is still selected into a DC cannot be deleted.
        if (work.dc) DeleteDC(work.dc);
        if (work.bitmap) DeleteObject(work.bitmap);
        BITMAPINFO bi = Dib32Info(size.cx, size.cy);
        void* bits = nullptr;
        work.bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        work.dc = CreateCompatibleDC(nullptr);
        if (work.dc && work.bitmap) SelectObject(work.dc, work.bitmap);
        work.size = size;
    }
    return work;
}

// The two overlay strips (three cells each), rendered on first use and kept for the run, one
// pair per colour scheme.
HGLOBAL OverlayStrip(bool large)
{
    static HGLOBAL strips[2][2] = {};
    // Kept apart from the handles so that a strip that failed to load is not tried again for each
    // thumbnail; the null handle then means that no overlay is drawn.
    static bool loaded[2][2] = {};
    const int scheme = g_darkMode ? 1 : 0;
    const int which = large ? 1 : 0;
    if (!loaded[scheme][which]) {
        CString name(large ? u"ICONOVERLAYLARGE" : u"ICONOVERLAYSMALL");
        if (g_darkMode) name += u"_DARK";
        // Scales below 1 are raised to 1, so the strip is not rendered smaller than its normal
        // size.
        strips[scheme][which] = LoadSvgResourceByName(name, g_dpiScale > 1.0 ? g_dpiScale : 1.0);
        loaded[scheme][which] = true;
    }
    return strips[scheme][which];
}

// Blends a cell of a 32-bit bitmap at (x, y), all lengths at 96 DPI.
void BlendCell(HDC dc, HBITMAP source, int x, int y, int width, int height, int sourceX)
{
    if (!source) return;
    BITMAP info = {};
    if (!GetObjectW(source, sizeof(info), &info)) return;
    const int sx = FileListScaled(sourceX);
    const int w = FileListScaled(width);
    const int h = FileListScaled(height);
    // Checked after scaling, against the bitmap's real size. At 96 DPI badge cell 3 starts at 66
    // and needs a strip at least 88 pixels wide.
    if (sx < 0 || sx + w > info.bmWidth || h > info.bmHeight) return;  // no cell: nothing drawn
    HDC sourceDc = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(sourceDc, source);
    AlphaBlendBitmap(dc, FileListScaled(x), FileListScaled(y), w, h, sourceDc, sx, 0, w, h);
    SelectObject(sourceDc, old);
    DeleteDC(sourceDc);
}

void DrawLine(HDC dc, int x, int y, const CString& text)
{
    TextOutW(dc, FileListScaled(x), FileListScaled(y), text.GetString(), text.GetLength());
}

// Kinds 26 to 31 are treated alike throughout: badge class 15, a caption that counts icons, and
// the no-icon text and mark on failure.
bool IsProgramKind(int kind)
{
    return kind >= 26 && kind <= 31;
}

// Picks the caption by the first rule that fits, so the order matters. Kind 8 with one icon of 3
// images counts formats, but with 5 icons it fails the first test and counts icons.
CString Caption(const CExplorerElement* e, int kind)
{
    const ThumbnailTexts& t = Texts();
    CString text;
    if (e->m_nIconCount <= 1 && (kind == 8 || kind == 4 || kind == 32 || kind == 33 || kind == 35)) {
        text.Format(e->m_nImageCount > 1 ? t.formats : t.format, e->m_nImageCount);
    } else if (kind == 2) {
        // Tested before the icon count, so kind 2 shows its frames whatever m_nIconCount holds.
        text.Format(e->m_nImageCount > 1 ? t.frames : t.frame, e->m_nImageCount);
    } else if (e->m_nIconCount > 1 || kind == 22 || kind == 23 || IsProgramKind(kind) || kind == 34) {
        // A single icon has a fixed text without a number; 0 takes the plural form like 2 and
        // more.
        if (e->m_nIconCount == 1) text = t.oneIcon;
        else text.Format(t.icons, e->m_nIconCount);
    } else {
        // Width, height and bits per pixel, for example 640x480x24.
        text.Format(u"%dx%dx%d", e->m_nImageWidth, e->m_nImageHeight, e->m_nImageBpp);
    }
    return text;
}

}  // namespace

// The class has two uses in DescribeThumbnail: it picks the frame, and it is the cell number in
// the inlay strip. Changing a number here therefore also changes which inlay is shown.
int ThumbnailBadgeClass(int kind)
{
    if (kind == 3 || kind == 7 || (kind >= 9 && kind <= 19) || kind == 36 || (kind >= 38 && kind <= 53)) return 2;
    switch (kind) {
    case 4: return 1;
    case 5:
    case 6: return 3;
    case 8: return 4;
    case 32:
    case 33:
    case 35: return 5;
    case 54: return 6;
    case 24:
    case 25: return 10;
    case 22:
    case 34: return 12;
    case 23: return 13;
    case 102: return 17;
    default: return IsProgramKind(kind) ? 15 : 0;
    }
}

ThumbnailLook DescribeThumbnail(const CExplorerElement* e, int kind, int overlayType)
{
    ThumbnailLook look;
    const int badge = ThumbnailBadgeClass(kind);
    const bool failed = e->m_bHasPreview && e->m_bPreviewFailed;

    // The order decides: a failed preview takes the error frame before the kind is considered, but
    // only once loading has finished.
    if (e->m_bPreviewLoaded && failed) look.frame = kThumbError;
    else if (badge == 4 || badge == 5) look.frame = e->m_nIconCount > 1 ? kThumbPreviewLibrary : kThumbPreviewIcon;
    else if (badge == 12) look.frame = kThumbPreviewLibrary;
    else if (badge == 17) look.frame = kThumbError;
    else look.frame = kThumbPreview;

    // Kind 102 has cell 53 of the strip; kinds below 2 have none.
    look.badgeCell = kind == 102 ? 53 : (kind >= 2 ? kind - 2 : -1);
    // The inlay stands in for the content, so it is dropped as soon as there is a preview or an
    // icon group to draw.
    if (!e->m_pPreview && !e->m_pIconGroup) look.inlayCell = badge;
    if (kind == 102) look.batchText = u"Batch File";
    // Until loading has finished there is no status text, since the counts and sizes it is made
    // from may not be known yet.
    if (e->m_bPreviewLoaded) {
        if (failed) {
            look.statusText = (kind == 22 || IsProgramKind(kind)) ? Texts().noIcon : Texts().error;
            // The failure text sits 2 units from the top edge, the normal caption at the very top.
            look.statusY = 2;
        } else if (e->m_nImageWidth != 0) {
            look.statusText = Caption(e, kind);
            look.statusY = 0;
        }
    }
    // 2 is the no-icon mark, 1 the error mark, and 0 draws none: kind 22 has just its text.
    if (failed) look.mark = IsProgramKind(kind) ? 2 : (kind == 22 ? 0 : 1);

    const bool windowsIcon = kind == 8 || kind == 4;
    const bool macIcon = kind == 32 || kind == 33 || kind == 35;
    const bool library = kind == 22;
    // Type 1 is the small overlay in the top corner, type 2 the large one. The large one covers 23
    // x 26 from (49, 47) and would overlap the failure mark, 32 x 32 from (40, 40), so failed icon
    // files go without it.
    if (overlayType == 1) {
        if (windowsIcon) look.overlayCell = 0;
        else if (macIcon) look.overlayCell = 1;
        else if (library && e->m_pIconGroup) look.overlayCell = 2;
    } else if (overlayType == 2) {
        if (windowsIcon && !failed) look.overlayCell = 0;
        else if (macIcon && !failed) look.overlayCell = 1;
        else if (library && e->m_pIconGroup) look.overlayCell = 2;
    }
    // Set only together with a valid cell, so ComposeThumbnail can test overlay alone before it
    // uses overlayCell.
    if (look.overlayCell >= 0) look.overlay = overlayType;
    return look;
}

void CExplorerSortListCtrl::ComposeThumbnail(CExplorerElement* e)
{
    WorkBitmap& work = Work();
    // Without a work surface the shared slot keeps whatever it held before.
    if (!work.dc || !work.bitmap) return;
    HDC dc = work.dc;
    const int kind = GetFileKind(KindName(e));
    const ThumbnailLook look = DescribeThumbnail(e, kind, AppSettings.iconOverlayType);

    RECT all = {0, 0, work.size.cx, work.size.cy};
    // Wipes out the previous item's thumbnail, which is still in the shared bitmap.
    HBRUSH back = CreateSolidBrush(ThemeColors.clrWindowBack);
    FillRect(dc, &all, back);
    DeleteObject(back);

    ImageList_Draw(m_imlThumbs.GetSafeHandle(), look.frame, dc, 0, 0, ILD_NORMAL);
    // Badge cells are 22 units wide: kind 8 has cell 6, which starts at 132. The inlay cells below
    // are 70 wide, so class 4 starts at 280.
    if (look.badgeCell >= 0) BlendCell(dc, static_cast<HBITMAP>(m_bmpTypes.m_hObject), 49, 74, 22, 11, look.badgeCell * 22);
    if (look.inlayCell >= 0) BlendCell(dc, static_cast<HBITMAP>(m_bmpInlay.m_hObject), 2, 15, 70, 56, look.inlayCell * 70);

    HGDIOBJ oldFont = SelectObject(dc, g_uiFont15 ? static_cast<HGDIOBJ>(g_uiFont15) : GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ThemeColors.clrText);
    DrawLine(dc, 4, 72, FormatByteSizeShort(e->m_dwSize));
    if (!look.batchText.IsEmpty()) DrawLine(dc, 4, 2, look.batchText);
    if (!look.statusText.IsEmpty()) DrawLine(dc, 4, look.statusY, look.statusText);
    SelectObject(dc, oldFont);

    // The picture, unscaled, centred in the 63 x 52 box.
    if (e->m_pPreview && !e->m_pPreview->IsEmpty()) {
        // The box is scaled with the DPI but the preview's size is in real pixels. At 96 DPI a 48
        // x 48 preview lands at 7 + 15 / 2 = 14 across and 18 + 4 / 2 = 20 down.
        const int x = FileListScaled(7) + (FileListScaled(63) - e->m_nPreviewWidth) / 2;
        const int y = FileListScaled(18) + (FileListScaled(52) - e->m_nPreviewHeight) / 2;
        if (e->m_pPreview->GetBitCount() == 32) {
            // a preview with transparency shows the frame through it
            AlphaBlendDib(dc, x, y, 0, 0, e->m_pPreview->m_hDib, 0, 0, 0, 0, 255);
        } else {
            RECT source = {0, 0, e->m_pPreview->GetWidth(), e->m_pPreview->GetHeight()};
            e->m_pPreview->Draw(dc, source, x, y, nullptr);
        }
    }
    // The icon's image nearest to 48 x 48 with alpha, centred in the same box.
    if (e->m_pIconGroup) {
        const int index = e->m_pIconGroup->FindBestImage(2, 3);
        // The index is checked at both ends, so a group without a matching image draws nothing
        // here.
        CQvIcon* image = index >= 0 && index < e->m_pIconGroup->GetImageCount() ? e->m_pIconGroup->GetImage(index) : nullptr;
        if (image) {
            const int x = FileListScaled(7) + (FileListScaled(63) - image->m_nWidth) / 2;
            const int y = FileListScaled(18) + (FileListScaled(52) - image->m_nHeight) / 2;
            CDC cdc;
            cdc.Attach(dc);
            image->Draw(&cdc, x, y);
            // The CDC only borrows the shared DC; without Detach its destructor would delete it,
            // and the next thumbnail would have nothing to draw on.
            cdc.Detach();
        }
    }
    // Marks and overlays come after the picture and the icon so that they lie on top of them.
    if (look.mark == 1) BlendCell(dc, static_cast<HBITMAP>(m_bmpError.m_hObject), 40, 40, 32, 32, 0);
    if (look.mark == 2) BlendCell(dc, static_cast<HBITMAP>(m_bmpNoIcon.m_hObject), 40, 40, 32, 32, 0);
    if (look.overlay == 1) {
        HGLOBAL strip = OverlayStrip(false);
        // The cell offset is the scaled width times the cell number, so it falls on a whole cell
        // without a rounding error that grows from cell to cell.
        const int w = FileListScaled(11);
        if (strip) AlphaBlendDib(dc, FileListScaled(51), FileListScaled(1), w, w, strip, look.overlayCell * w, 0, w, w, 255);
    } else if (look.overlay == 2) {
        HGLOBAL strip = OverlayStrip(true);
        const int w = FileListScaled(23), h = FileListScaled(26);
        if (strip) AlphaBlendDib(dc, FileListScaled(49), FileListScaled(47), w, h, strip, look.overlayCell * w, 0, w, h, 255);
    }
    // GDI may still hold drawing calls in its batch; flushing makes sure that the pixels are in
    // the DIB section before the copy below takes them.
    GdiFlush();

    // The colours go into the plain frame, whose own alpha keeps the outline.
    HBITMAP frameBitmap = static_cast<HBITMAP>(m_bmpFrame.m_hObject);
    // The frame bitmap is overwritten in place: its colours change with each item while its alpha
    // stays, so it can serve again. If the copy fails, the slot is left unchanged.
    // ImageList_Replace copies the bitmap, so m_bmpFrame remains the control's.
    if (frameBitmap && CopyBitmapColorsKeepAlpha(work.bitmap, frameBitmap))
        ImageList_Replace(m_imlThumbs.GetSafeHandle(), kThumbItemSlot, frameBitmap, nullptr);
}
