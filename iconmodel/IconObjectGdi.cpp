/*
 * Creates, fills, copies and measures the GDI bitmaps that hold an icon picture, and moves their
 * pixels to and from 32-bit surfaces. Editing code reads a bitmap with ReadPixels, changes the
 * surface and stores it with WritePixels, which packs 1-bit targets itself and hands other depths
 * to WriteBitmapPixels32. Bitmaps returned as handles belong to the caller, and ReplaceBitmap
 * passes such a handle on to a CBitmap. ColorTableMap stands apart: it matches colours against a
 * table and remembers recent answers, so one instance pays off over a whole picture.
 */
#include "iconmodel/IconObjectGdi.h"
#include "fx/Gdi.h"
#include "image/PackedDib.h"
#include <cstring>

namespace iconfmt {

HBITMAP NewScreenBitmap(int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    HDC screen = GetDC(nullptr);
    if (!screen) return nullptr;
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

HBITMAP NewMonoBitmap(int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    return CreateBitmap(width, height, 1, 1, nullptr);
}

HBITMAP NewMaskBitmap(int width, int height, BOOL alpha)
{
    return alpha ? NewScreenBitmap(width, height) : NewMonoBitmap(width, height);
}

BOOL FillBitmap(HBITMAP bitmap, COLORREF color)
{
    int width = 0, height = 0;
    if (!BitmapSize(bitmap, width, height)) return FALSE;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return FALSE;
    // A bitmap can be selected into one device context at a time, so old is null and the fill
    // fails while it is still selected elsewhere.
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(color);
    RECT all = {0, 0, width, height};
    const BOOL ok = old && brush && FillRect(dc, &all, brush);
    if (brush) DeleteObject(brush);
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    return ok;
}

bool BitmapSize(HBITMAP bitmap, int& width, int& height)
{
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm)) return false;
    width = bm.bmWidth;
    height = bm.bmHeight;
    return true;
}

bool IsMonoBitmap(HBITMAP bitmap)
{
    BITMAP bm = {};
    return bitmap && GetObjectW(bitmap, sizeof(bm), &bm) && bm.bmPlanes * bm.bmBitsPixel == 1;
}

bool ReadPixels(HBITMAP bitmap, Surface32& surface)
{
    return ReadBitmapPixels32(bitmap, surface);
}

bool WritePixels(HBITMAP bitmap, const Surface32& surface)
{
    if (!IsMonoBitmap(bitmap)) return WriteBitmapPixels32(bitmap, surface);
    // 1-bit rows built here so that the result does not depend on how the system matches colours
    const DWORD stride = DibStride(surface.width, 1);
    std::vector<BYTE> bits(static_cast<size_t>(stride) * surface.height, 0);
    for (int y = 0; y < surface.height; ++y) {
        const BYTE* in = surface.Row(y);
        BYTE* out = bits.data() + static_cast<size_t>(y) * stride;
        // The leftmost pixel is the high bit: x = 10 sets bit 0x80 >> 2 = 0x20 of byte 10 >> 3 =
        // 1.
        for (int x = 0; x < surface.width; ++x)
            if (in[x * 4] >= 128) out[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
    }
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info = {};
    // The positive height declares bottom-up rows, the order the surface keeps them in. Colour 0
    // stays black and colour 1 is white, so a set bit ends up white.
    info.header = {sizeof(BITMAPINFOHEADER), surface.width, surface.height, 1, 1, BI_RGB};
    info.header.biClrUsed = 2;
    info.colors[1] = {255, 255, 255, 0};
    HDC screen = GetDC(nullptr);
    const int rows = SetDIBits(screen, bitmap, 0, surface.height, bits.data(),
                               reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return rows == surface.height;
}

void ReplaceBitmap(CBitmap& target, HBITMAP bitmap)
{
    // The old bitmap goes first, so the handle passed in must not be the one the target already
    // holds.
    target.DeleteObject();
    if (bitmap) target.Attach(bitmap);
}

CBitmap* CloneBitmap(const CBitmap* source)
{
    if (!source || !source->GetSafeHandle()) return nullptr;
    HBITMAP copy = CopyBitmap(static_cast<HBITMAP>(source->GetSafeHandle()));
    if (!copy) return nullptr;
    CBitmap* result = new CBitmap;
    result->Attach(copy);
    return result;
}

int PaletteColors(HPALETTE palette, RGBQUAD* table, int count)
{
    if (!palette || count <= 0) return 0;
    PALETTEENTRY entries[256] = {};
    if (count > 256) count = 256;
    const UINT got = GetPaletteEntries(palette, 0, static_cast<UINT>(count), entries);
    for (UINT i = 0; i < got; ++i) table[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    return static_cast<int>(got);
}

ColorTableMap::ColorTableMap(const RGBQUAD* table, int count)
    : m_table(table, table + (count > 0 ? count : 0)), m_cache(4096, -1), m_keys(4096, 0)
{
    if (m_table.empty()) m_table.push_back({0, 0, 0, 0});
}

BYTE ColorTableMap::Index(BYTE blue, BYTE green, BYTE red)
{
    const DWORD key = blue | (green << 8) | (static_cast<DWORD>(red) << 16);
    // The product wraps at 32 bits and its top 12 bits pick one of 4096 slots: key 1 lands in slot
    // 2531. Colours that share a slot simply overwrite each other.
    const size_t slot = ((key * 2654435761u) >> 20) & 4095;
    // The test for -1 matters for black, whose key 0 equals the initial value of m_keys and would
    // otherwise match an empty slot.
    if (m_cache[slot] >= 0 && m_keys[slot] == key) return static_cast<BYTE>(m_cache[slot]);
    int best = 0;
    long bestDistance = -1;
    // The strict comparison keeps the earlier entry on a tie. The answer is returned as a byte, so
    // a table should have at most 256 entries.
    for (size_t i = 0; i < m_table.size(); ++i) {
        const long db = m_table[i].rgbBlue - blue, dg = m_table[i].rgbGreen - green, dr = m_table[i].rgbRed - red;
        const long distance = db * db + dg * dg + dr * dr;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
            if (!distance) break;
        }
    }
    m_cache[slot] = best;
    m_keys[slot] = key;
    return static_cast<BYTE>(best);
}

}  // namespace iconfmt
