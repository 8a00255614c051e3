// An image format as one block of the private clipboard format: a header of 29 little-endian
// 32-bit integers (116 bytes) and the sections it points to, each offset from the block's start:
//   0 width, 4 height, 8 bit count, 12 colour count, 16 alpha, 20 indexed, 24 Mac,
//   28-40 selection left, top, right, bottom (inclusive; -1 when none), 44 selection active,
//   48 selection in place, 52 selection word, 56 paste behind,
//   60/64 colour bits, 68/72 mask bits, 76/80 palette (8-bit formats: 256 entries of red, green,
//   blue, flags), 84/88 floating colour bits, 92/96 floating mask bits, 100/104 selection mask,
//   108/112 floating shape mask (offset/size pairs; offset 0 = absent).
// Bit sections hold device bits in the screen's format as the system returns them (rows top
// down); the masks are u32 width, u32 height and one byte per pixel. The block comes from the
// clipboard, so another process may have written it: every size and offset is checked before
// anything is read or allocated.
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectGdi.h"
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr DWORD kHeaderSize = 116;

enum Field {
    kWidth, kHeight, kBitCount, kColors, kAlpha, kIndexed, kMac, kSelLeft, kSelTop, kSelRight, kSelBottom,
    kSelActive, kSelInPlace, kSelExtra, kPasteBehind, kColorOffset, kColorSize, kMaskOffset, kMaskSize,
    kPaletteOffset, kPaletteSize, kFloatColorOffset, kFloatColorSize, kFloatMaskOffset, kFloatMaskSize,
    kSelMaskOffset, kSelMaskSize, kShapeOffset, kShapeSize, kFieldCount
};
static_assert(kFieldCount * 4 == kHeaderSize, "header of 29 fields");

void PutField(BYTE* block, int field, int32_t value) { memcpy(block + 4 * field, &value, 4); }
int32_t GetField(const BYTE* block, int field)
{
    int32_t value;
    memcpy(&value, block + 4 * field, 4);
    return value;
}

// Bytes of a device bitmap of the given size in a planes x bits format: rows padded to 16 bits.
uint64_t DeviceBitsSize(int width, int height, int planes, int bits)
{
    const uint64_t row = ((static_cast<uint64_t>(width) * bits + 15) / 16) * 2;
    return row * static_cast<uint64_t>(height) * static_cast<uint64_t>(planes);
}

void ScreenFormat(int& planes, int& bits)
{
    HDC screen = GetDC(nullptr);
    planes = screen ? GetDeviceCaps(screen, PLANES) : 1;
    bits = screen ? GetDeviceCaps(screen, BITSPIXEL) : 32;
    if (screen) ReleaseDC(nullptr, screen);
}

// A copy of a bitmap in a given format (the screen's, or 1 bit); null on failure.
HBITMAP CopyInFormat(HBITMAP source, int width, int height, bool mono)
{
    HBITMAP copy = mono ? iconfmt::NewMonoBitmap(width, height) : iconfmt::NewScreenBitmap(width, height);
    if (!copy) return nullptr;
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = from ? SelectObject(from, source) : nullptr;
    HGDIOBJ oldTo = to ? SelectObject(to, copy) : nullptr;
    const BOOL ok = oldFrom && oldTo && BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
    if (oldFrom) SelectObject(from, oldFrom);
    if (oldTo) SelectObject(to, oldTo);
    if (from) DeleteDC(from);
    if (to) DeleteDC(to);
    if (!ok) {
        DeleteObject(copy);
        return nullptr;
    }
    return copy;
}

DWORD MeasureBits(HBITMAP bitmap)
{
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(bm), &bm)) return 0;
    return static_cast<DWORD>(bm.bmWidthBytes) * bm.bmHeight * bm.bmPlanes;
}

struct ScopedBitmap {
    HBITMAP handle = nullptr;
    ~ScopedBitmap()
    {
        if (handle) DeleteObject(handle);
    }
};

bool HasRectangle(const RECT& r) { return !(r.left == -1 && r.right == -1); }

// The checked view of a block being read.
class BlockReader {
public:
    BlockReader(const BYTE* data, SIZE_T size) : m_data(data), m_size(size) {}
    // The section of a field pair, or null when absent or outside the block.
    const BYTE* Section(int offsetField, int sizeField, uint64_t* size = nullptr) const
    {
        const int32_t offset = GetField(m_data, offsetField);
        const int32_t length = GetField(m_data, sizeField);
        if (offset <= 0 || length < 0) return nullptr;
        if (static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) > m_size) return nullptr;
        if (static_cast<uint64_t>(offset) < kHeaderSize) return nullptr;
        if (size) *size = static_cast<uint64_t>(length);
        return m_data + offset;
    }
    // A section that must be present and hold at least the bytes needed.
    const BYTE* BitsSection(int offsetField, int sizeField, uint64_t needed) const
    {
        uint64_t size = 0;
        const BYTE* p = Section(offsetField, sizeField, &size);
        return p && size >= needed ? p : nullptr;
    }
    // A byte mask section: width, height and exactly width x height bytes.
    bool MaskSection(int offsetField, int sizeField, CMask& mask) const
    {
        uint64_t size = 0;
        const BYTE* p = Section(offsetField, sizeField, &size);
        if (!p || size < 8) return false;
        uint32_t w, h;
        memcpy(&w, p, 4);
        memcpy(&h, p + 4, 4);
        if (w == 0 || h == 0 || w > static_cast<uint32_t>(kMaxIconSide) || h > static_cast<uint32_t>(kMaxIconSide)) return false;
        if (static_cast<uint64_t>(w) * h + 8 != size) return false;
        if (!mask.Create(static_cast<int>(w), static_cast<int>(h))) return false;
        memcpy(mask.m_pBits, p + 8, static_cast<size_t>(w) * h);
        return true;
    }

private:
    const BYTE* m_data;
    SIZE_T m_size;
};

}  // namespace

HGLOBAL CIconObject::CopyToClipboardBlock() const
{
    int width = 0, height = 0;
    if (!iconfmt::BitmapSize(m_bmColor, width, height) || !m_bmMask.GetSafeHandle()) return nullptr;
    ScopedBitmap color, mask, floatColor, floatMask;
    color.handle = CopyInFormat(m_bmColor, width, height, false);
    mask.handle = CopyInFormat(m_bmMask, width, height, !m_bAlpha);
    if (!color.handle || !mask.handle) return nullptr;
    const bool floating = m_pFloatColor && m_pFloatColor->GetSafeHandle() && m_pFloatMask &&
                          m_pFloatMask->GetSafeHandle() && HasRectangle(m_rcSelection);
    if (floating) {
        const int fw = m_rcSelection.right - m_rcSelection.left + 1, fh = m_rcSelection.bottom - m_rcSelection.top + 1;
        if (fw <= 0 || fh <= 0) return nullptr;
        floatColor.handle = CopyInFormat(*m_pFloatColor, fw, fh, false);
        floatMask.handle = CopyInFormat(*m_pFloatMask, fw, fh, !m_bAlpha);
        if (!floatColor.handle || !floatMask.handle) return nullptr;
    }
    const DWORD c = MeasureBits(color.handle), m = MeasureBits(mask.handle);
    const DWORD p = m_nBitCount == 8 ? 1024 : 0;
    const DWORD fc = floating ? MeasureBits(floatColor.handle) : 0, fm = floating ? MeasureBits(floatMask.handle) : 0;
    const bool hasSelMask = !m_selMask.IsEmpty();
    const DWORD s = hasSelMask ? static_cast<DWORD>(m_selMask.m_nWidth) * m_selMask.m_nHeight + 8 : 0;
    const bool hasShape = m_pFloatShape && !m_pFloatShape->IsEmpty();
    const DWORD f = hasShape ? static_cast<DWORD>(m_pFloatShape->m_nWidth) * m_pFloatShape->m_nHeight + 8 : 0;
    const uint64_t total = static_cast<uint64_t>(kHeaderSize) + c + m + p + fc + fm + s + f;
    if (!c || !m || total > 0x7FFFFFFF) return nullptr;

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, static_cast<SIZE_T>(total));
    if (!block) return nullptr;
    BYTE* data = static_cast<BYTE*>(GlobalLock(block));
    if (!data) {
        GlobalFree(block);
        return nullptr;
    }
    const int32_t header[15] = {m_nWidth, m_nHeight, m_nBitCount, m_nColors, m_bAlpha, m_bIndexed, m_bMac,
                                m_rcSelection.left, m_rcSelection.top, m_rcSelection.right, m_rcSelection.bottom,
                                m_bSelection, m_bSelectionInPlace, m_nSelectionExtra, m_bPasteBehind};
    for (int i = 0; i < 15; ++i) PutField(data, i, header[i]);
    DWORD at = kHeaderSize;
    auto place = [&](int offsetField, int sizeField, DWORD size) {
        PutField(data, offsetField, static_cast<int32_t>(at));
        PutField(data, sizeField, static_cast<int32_t>(size));
        const DWORD start = at;
        at += size;
        return data + start;
    };
    GetBitmapBits(color.handle, c, place(kColorOffset, kColorSize, c));
    GetBitmapBits(mask.handle, m, place(kMaskOffset, kMaskSize, m));
    if (p) {
        PALETTEENTRY entries[256] = {};
        GetPaletteEntries(m_palette, 0, 256, entries);
        memcpy(place(kPaletteOffset, kPaletteSize, p), entries, p);
    }
    if (floating) {
        GetBitmapBits(floatColor.handle, fc, place(kFloatColorOffset, kFloatColorSize, fc));
        GetBitmapBits(floatMask.handle, fm, place(kFloatMaskOffset, kFloatMaskSize, fm));
    }
    auto putMask = [](BYTE* out, const CMask& source) {
        const uint32_t w = static_cast<uint32_t>(source.m_nWidth), h = static_cast<uint32_t>(source.m_nHeight);
        memcpy(out, &w, 4);
        memcpy(out + 4, &h, 4);
        if (source.m_pBits) memcpy(out + 8, source.m_pBits, static_cast<size_t>(w) * h);
    };
    if (hasSelMask) putMask(place(kSelMaskOffset, kSelMaskSize, s), m_selMask);
    if (hasShape) putMask(place(kShapeOffset, kShapeSize, f), *m_pFloatShape);
    GlobalUnlock(block);
    return block;
}

CIconObject::CIconObject(HGLOBAL block)
{
    AttachDefaultPalette();
    m_nUndoLast = m_nUndoPos = 0;
    const SIZE_T size = block ? GlobalSize(block) : 0;
    const BYTE* data = size ? static_cast<const BYTE*>(GlobalLock(block)) : nullptr;
    if (!data) return;
    struct Unlock {
        HGLOBAL h;
        ~Unlock() { GlobalUnlock(h); }
    } unlock{block};
    if (size < kHeaderSize) return;
    const BlockReader reader(data, size);
    const int width = GetField(data, kWidth), height = GetField(data, kHeight), bits = GetField(data, kBitCount);
    if (width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide) return;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return;
    m_nWidth = width;
    m_nHeight = height;
    m_nBitCount = bits;
    m_nColors = GetField(data, kColors);
    m_bAlpha = GetField(data, kAlpha) ? 1 : 0;
    m_bIndexed = GetField(data, kIndexed) ? 1 : 0;
    m_bMac = GetField(data, kMac) ? 1 : 0;
    m_rcSelection = {GetField(data, kSelLeft), GetField(data, kSelTop), GetField(data, kSelRight), GetField(data, kSelBottom)};
    m_bSelection = GetField(data, kSelActive);
    m_bSelectionInPlace = GetField(data, kSelInPlace);
    m_nSelectionExtra = GetField(data, kSelExtra);
    m_bPasteBehind = GetField(data, kPasteBehind);
    m_nWorkWidth = width;
    m_nWorkHeight = height;
    m_bEditFlag = 0;
    BuildCaptions(bits);

    // every section present must lie in the block and have the size its content needs
    uint64_t paletteSize = 0;
    const BYTE* paletteEntries = nullptr;
    if (GetField(data, kPaletteOffset) || GetField(data, kPaletteSize)) {
        paletteEntries = reader.Section(kPaletteOffset, kPaletteSize, &paletteSize);
        if (!paletteEntries || paletteSize != 1024) return;
    }
    CMask selMask;
    if (GetField(data, kSelMaskOffset) && !reader.MaskSection(kSelMaskOffset, kSelMaskSize, selMask)) return;
    CMask shape;
    const bool hasShape = GetField(data, kShapeOffset) != 0;
    if (hasShape && !reader.MaskSection(kShapeOffset, kShapeSize, shape)) return;

    int planes = 1, screenBits = 32;
    ScreenFormat(planes, screenBits);
    const int maskPlanes = m_bAlpha ? planes : 1, maskBits = m_bAlpha ? screenBits : 1;
    const BYTE* colorBits = reader.BitsSection(kColorOffset, kColorSize, DeviceBitsSize(width, height, planes, screenBits));
    const BYTE* maskBits2 = reader.BitsSection(kMaskOffset, kMaskSize, DeviceBitsSize(width, height, maskPlanes, maskBits));
    if (!colorBits || !maskBits2) return;

    // the floating selection: both sections present, a rectangle of a usable size, and bits for
    // that size; otherwise none, and no selection
    bool floating = false;
    const int fw = m_rcSelection.right - m_rcSelection.left + 1, fh = m_rcSelection.bottom - m_rcSelection.top + 1;
    const BYTE* floatColorBits = nullptr;
    const BYTE* floatMaskBits = nullptr;
    if (GetField(data, kFloatColorOffset) && GetField(data, kFloatMaskOffset) && HasRectangle(m_rcSelection) &&
        fw > 0 && fh > 0 && fw <= kMaxIconSide && fh <= kMaxIconSide) {
        floatColorBits = reader.BitsSection(kFloatColorOffset, kFloatColorSize, DeviceBitsSize(fw, fh, planes, screenBits));
        floatMaskBits = reader.BitsSection(kFloatMaskOffset, kFloatMaskSize, DeviceBitsSize(fw, fh, maskPlanes, maskBits));
        if (!floatColorBits || !floatMaskBits) return;
        floating = true;
    }

    HBITMAP color = CreateBitmap(width, height, planes, screenBits, colorBits);
    HBITMAP mask = CreateBitmap(width, height, maskPlanes, maskBits, maskBits2);
    if (!color || !mask) {
        if (color) DeleteObject(color);
        if (mask) DeleteObject(mask);
        return;
    }
    if (floating) {
        HBITMAP floatColor = CreateBitmap(fw, fh, planes, screenBits, floatColorBits);
        HBITMAP floatMask = CreateBitmap(fw, fh, maskPlanes, maskBits, floatMaskBits);
        if (floatColor && floatMask) {
            m_pFloatColor = new CBitmap;
            m_pFloatColor->Attach(floatColor);
            m_pFloatMask = new CBitmap;
            m_pFloatMask->Attach(floatMask);
        } else {
            if (floatColor) DeleteObject(floatColor);
            if (floatMask) DeleteObject(floatMask);
            floating = false;
        }
    }
    if (!floating) {
        m_rcSelection = {-1, -1, -1, -1};
        m_bSelection = 0;
        m_bPasteBehind = 0;
        m_bSelectionInPlace = 1;
    }
    if (paletteEntries) {
        std::vector<BYTE> storage(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
        LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(storage.data());
        log->palVersion = 0x300;
        log->palNumEntries = 256;
        memcpy(log->palPalEntry, paletteEntries, 1024);
        if (HPALETTE palette = CreatePalette(log)) {
            m_palette.DeleteObject();
            m_palette.Attach(palette);
        }
    }
    m_selMask = selMask;
    if (hasShape) m_pFloatShape = new CMask(shape);
    iconfmt::ReplaceBitmap(m_bmColor, color);
    iconfmt::ReplaceBitmap(m_bmMask, mask);
}
