// An icon image as a colour bitmap and a mask bitmap, and its palette.
#include "iconmodel/QvIcon.h"
#include "fx/Gdi.h"
#include "iconmodel/IconObjectGdi.h"
#include "image/AlphaMask.h"
#include "image/Palette.h"
#include "image/PackedDib.h"
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The record locked, with the offsets of its parts checked against the block.
struct RecordView {
    HGLOBAL block = nullptr;
    BYTE* base = nullptr;
    int width = 0, height = 0, bits = 0;
    DWORD tableEntries = 0;
    BYTE* xorRows = nullptr;
    BYTE* andRows = nullptr;

    // Each check that fails leaves xorRows null, so Ok() turns true only once every offset fits
    // the block; until then callers must not use the sizes or pointers.
    explicit RecordView(HGLOBAL record) : block(record)
    {
        if (!record) return;
        const SIZE_T size = GlobalSize(record);
        base = static_cast<BYTE*>(GlobalLock(record));
        if (!base) return;
        const BITMAPINFOHEADER* h = reinterpret_cast<const BITMAPINFOHEADER*>(base);
        if (size < kIconHeaderSize || h->biSize != kIconHeaderSize) { Fail(); return; }
        width = h->biWidth;
        // The header's height counts the colour rows and the mask rows together, so a stored 64
        // means an image 32 high.
        height = h->biHeight / 2;
        bits = h->biBitCount;
        if (width <= 0 || width > kMaxIconSide || height <= 0 || height > kMaxIconSide) { Fail(); return; }
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) { Fail(); return; }
        const SIZE_T rows = static_cast<SIZE_T>(height) * (IconXorStride(width, bits) + IconAndStride(width));
        if (size < kIconHeaderSize + rows) { Fail(); return; }
        tableEntries = static_cast<DWORD>(IconColorsForDepth(bits));
        // Above 8 bits a table is optional, so the bytes left beside header and rows set its upper
        // limit: 40 spare bytes allow 10 entries, and 2000 are capped at 256.
        if (bits > 8) tableEntries = static_cast<DWORD>((size - kIconHeaderSize - rows) / 4 > 256 ? 256 : (size - kIconHeaderSize - rows) / 4);
        if (size < kIconHeaderSize + 4 * tableEntries + rows) { Fail(); return; }
        // The header may claim fewer entries than would fit, and this count decides where the rows
        // start. With 10 possible entries and biClrUsed 0, the colour rows follow the header
        // directly.
        if (bits > 8 && h->biClrUsed < tableEntries) tableEntries = h->biClrUsed;
        xorRows = base + kIconHeaderSize + 4 * tableEntries;
        andRows = xorRows + static_cast<SIZE_T>(IconXorStride(width, bits)) * height;
    }
    ~RecordView()
    {
        // A record that locked but failed a check still has base set, so it is unlocked here too.
        if (base) GlobalUnlock(block);
    }
    bool Ok() const { return xorRows != nullptr; }
    RGBQUAD* Table() const { return reinterpret_cast<RGBQUAD*>(base + kIconHeaderSize); }

private:
    void Fail() { xorRows = andRows = nullptr; }
};

// BITMAPINFO declares room for one colour only; this gives GDI the header directly followed by a
// full table of 256.
struct Info256 {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

}  // namespace

// Builds a GDI palette from the record's colour table; null when the record is unusable, is deeper
// than 8 bits or has no colours. As a side effect it may clear m_bStandardPalette.
HPALETTE CQvIcon::CreatePalette()
{
    RecordView view(GetRecord());
    if (!view.Ok() || view.bits > 8) return nullptr;
    const BITMAPINFOHEADER* h = reinterpret_cast<const BITMAPINFOHEADER*>(view.base);
    // A biClrUsed of 0 stands for the full table of the depth, and a larger count than the table
    // holds is cut back so that the loop stays inside it.
    DWORD count = h->biClrUsed ? h->biClrUsed : view.tableEntries;
    if (count > view.tableEntries) count = view.tableEntries;
    if (!count) return nullptr;
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY), 0);
    LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(storage.data());
    log->palVersion = 0x300;
    log->palNumEntries = static_cast<WORD>(count);
    const RGBQUAD* table = view.Table();
    // Only a full table of 256 is compared with the system palette; for smaller ones the flag
    // stays as it was.
    std::unique_ptr<RGBQUAD[]> system(count == 256 ? MakeWindowsSystemPalette(FALSE) : nullptr);
    for (DWORD i = 0; i < count; ++i) {
        log->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
        // One differing colour is enough to clear the flag, and nothing here sets it again.
        if (system && (system[i].rgbRed != table[i].rgbRed || system[i].rgbGreen != table[i].rgbGreen ||
                       system[i].rgbBlue != table[i].rgbBlue))
            m_bStandardPalette = 0;
    }
    return ::CreatePalette(log);
}

// Makes both bitmaps first and replaces the caller's pair only at the end, so after a failure
// color and mask are as they were passed in.
void CQvIcon::GetBitmaps(CBitmap& color, CBitmap& mask, HPALETTE /*palette*/)
{
    RecordView view(GetRecord());
    if (!view.Ok()) return;
    HBITMAP colorBitmap = nullptr, maskBitmap = nullptr;
    if (view.bits == 32) {
        // the colour and the alpha as grey, both in the screen's format
        HGLOBAL dib = IconImageToDib32(reinterpret_cast<const BITMAPINFOHEADER*>(view.base), GlobalSize(GetRecord()));
        if (!dib) return;
        const BITMAPINFOHEADER* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
        if (h && !CreateIconBitmapsFromDib(h, &colorBitmap, &maskBitmap, TRUE)) colorBitmap = maskBitmap = nullptr;
        if (h) GlobalUnlock(dib);
        // The converted copy belongs to this method and is no longer needed once the bitmaps
        // exist.
        GlobalFree(dib);
    } else {
        colorBitmap = iconfmt::NewScreenBitmap(view.width, view.height);
        maskBitmap = iconfmt::NewMonoBitmap(view.width, view.height);
        Info256 info = {};
        // This height is that of the image alone, not the doubled one in the record, because
        // colour and mask rows are passed to GDI separately.
        info.header = {sizeof(BITMAPINFOHEADER), view.width, view.height, 1, static_cast<WORD>(view.bits), BI_RGB};
        info.header.biClrUsed = view.tableEntries;
        if (view.bits == 1) {
            // 1-bit images are black and white whatever their table says
            info.colors[1] = {255, 255, 255, 0};
        } else {
            memcpy(info.colors, view.Table(), 4 * view.tableEntries);
        }
        HDC screen = GetDC(nullptr);
        // SetDIBits returns the number of rows it set, so anything but the full height counts as
        // failure.
        bool ok = colorBitmap && maskBitmap && screen &&
                  SetDIBits(screen, colorBitmap, 0, view.height, view.xorRows, reinterpret_cast<BITMAPINFO*>(&info),
                            DIB_RGB_COLORS) == view.height;
        // The same header now describes the AND rows: a set bit becomes white and a clear bit
        // black, which is what drawing with SRCAND expects.
        info.header.biBitCount = 1;
        info.header.biClrUsed = 2;
        info.colors[0] = {0, 0, 0, 0};
        info.colors[1] = {255, 255, 255, 0};
        ok = ok && SetDIBits(screen, maskBitmap, 0, view.height, view.andRows, reinterpret_cast<BITMAPINFO*>(&info),
                             DIB_RGB_COLORS) == view.height;
        if (screen) ReleaseDC(nullptr, screen);
        if (!ok) {
            // Nothing owns the new handles yet, so they must be deleted before leaving.
            if (colorBitmap) DeleteObject(colorBitmap);
            if (maskBitmap) DeleteObject(maskBitmap);
            return;
        }
    }
    if (!colorBitmap || !maskBitmap) return;
    iconfmt::ReplaceBitmap(color, colorBitmap);
    iconfmt::ReplaceBitmap(mask, maskBitmap);
}

// Writes the pixels into the record that already exists, converted to its depth. It neither
// allocates nor scales, and returns silently when an input is absent or does not fit.
void CQvIcon::SetFromBitmaps(CBitmap* color, CBitmap* mask, HPALETTE palette)
{
    if (!color || !mask || !color->GetSafeHandle() || !mask->GetSafeHandle() || !GetRecord()) return;
    // the record made by Create is zeroed: its header comes from the image's own fields
    const int bitsWanted = IconRowBits(m_nColors, m_b32Bit);
    const DWORD needed = IconRecordSize(m_nWidth, m_nHeight, m_nColors, m_b32Bit);
    // The block must hold the complete image before even the header is written.
    if (!bitsWanted || !needed || GlobalSize(GetRecord()) < needed) return;
    if (BITMAPINFOHEADER* fresh = static_cast<BITMAPINFOHEADER*>(GlobalLock(GetRecord()))) {
        *fresh = {kIconHeaderSize, m_nWidth, m_nHeight * 2, 1, static_cast<WORD>(bitsWanted), BI_RGB};
        // RecordView reads this count to place the rows of images above 8 bits, so the header has
        // to be filled in before the view is made.
        fresh->biClrUsed = static_cast<DWORD>(m_nColors);
        GlobalUnlock(GetRecord());
    }
    RecordView view(GetRecord());
    if (!view.Ok()) return;
    Surface32 colorPixels, maskPixels;
    if (!iconfmt::ReadPixels(*color, colorPixels) || !iconfmt::ReadPixels(*mask, maskPixels)) return;
    if (colorPixels.width != view.width || colorPixels.height != view.height || maskPixels.width != view.width ||
        maskPixels.height != view.height)
        return;
    BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(view.base);
    const DWORD xorStride = IconXorStride(view.width, view.bits), andStride = IconAndStride(view.width);
    // The loop below only ORs bits in and skips transparent 32-bit pixels, so old contents would
    // show through without this clearing.
    memset(view.xorRows, 0, static_cast<size_t>(xorStride) * view.height);
    memset(view.andRows, 0, static_cast<size_t>(andStride) * view.height);

    // the colour table of indexed depths: the palette's entries, else black and white or the
    // standard 16 colours
    RGBQUAD table[256] = {};
    const int entries = IconColorsForDepth(view.bits);
    if (entries) {
        // 1-bit images are black and white whatever a palette says
        int got = palette && view.bits != 1 ? iconfmt::PaletteColors(palette, table, entries) : 0;
        if (view.bits == 1) {
            table[0] = {0, 0, 0, 0};
            table[1] = {255, 255, 255, 0};
        } else if (got < entries && view.bits == 4) {
            // A palette with too few colours is not topped up: if it yields 10 of 16, the standard
            // colours overwrite those 10 as well.
            memcpy(table, g_standard16Colors, sizeof(g_standard16Colors));
        }
        memcpy(view.Table(), table, 4 * entries);
    }
    // The map searches the same table that was stored, so the indexes written below match the
    // record's colours.
    iconfmt::ColorTableMap map(table, entries);
    for (int y = 0; y < view.height; ++y) {
        // Row y goes to row y without a flip, so the surfaces must deliver their rows in the
        // record's order.
        const BYTE* c = colorPixels.Row(y);
        const BYTE* m = maskPixels.Row(y);
        BYTE* out = view.xorRows + static_cast<size_t>(y) * xorStride;
        BYTE* andRow = view.andRows + static_cast<size_t>(y) * andStride;
        for (int x = 0; x < view.width; ++x, c += 4, m += 4) {
            if (view.bits == 32) {
                // the mask holds the alpha as grey; fully transparent pixels set their AND bit
                const BYTE alpha = m[0];
                if (alpha) {
                    memcpy(out + x * 4, c, 3);
                    out[x * 4 + 3] = alpha;
                } else {
                    // The leftmost pixel is the highest bit of its byte: x = 10 gives byte 1 and
                    // bit 0x20.
                    andRow[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
                }
                continue;
            }
            if (iconfmt::MaskIsSet(m)) andRow[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
            switch (view.bits) {
            case 1: {
                const BYTE index = map.Index(c[0], c[1], c[2]);
                if (index) out[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
                break;
            }
            case 4: {
                const BYTE index = map.Index(c[0], c[1], c[2]);
                // Two pixels share a byte, the even one in the high half: index 3 adds 0x30 to
                // byte 2 at x = 4 and 0x03 to the same byte at x = 5.
                out[x >> 1] |= (x & 1) ? index : static_cast<BYTE>(index << 4);
                break;
            }
            case 8: out[x] = map.Index(c[0], c[1], c[2]); break;
            default: memcpy(out + x * 3, c, 3); break;
            }
        }
    }
    // Doubled again to cover the mask rows, since RecordView halves it on the next read;
    // biSizeImage likewise counts both blocks.
    h->biHeight = view.height * 2;
    h->biBitCount = static_cast<WORD>(view.bits);
    h->biPlanes = 1;
    h->biSizeImage = (xorStride + andStride) * view.height;
    h->biClrUsed = static_cast<DWORD>(entries);
}
