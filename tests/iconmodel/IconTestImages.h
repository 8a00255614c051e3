// Icon images and ICO files made byte by byte for the icon-model tests.
#pragma once
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

using Bytes = std::vector<BYTE>;

inline void PutLE(Bytes& b, size_t at, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}
inline uint32_t GetLE(const Bytes& b, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return v;
}

// A packed icon image as producers write it: header (colours used = table entries), a table of
// 2^bits entries (entry i = i*17, 255-i, i*5 for bits <= 8), XOR rows whose bytes come from
// pixelByte(y, byteIndex) and AND rows from andByte(y, byteIndex); y counts stored rows.
inline Bytes MakeIconRecord(int width, int height, int bits, const std::function<BYTE(int, int)>& pixelByte,
                            const std::function<BYTE(int, int)>& andByte)
{
    const int colors = bits <= 8 ? 1 << bits : 0;
    const DWORD xorStride = IconXorStride(width, bits), andStride = IconAndStride(width);
    Bytes r(40 + 4 * colors + height * (xorStride + andStride), 0);
    PutLE(r, 0, 40, 4);
    PutLE(r, 4, width, 4);
    PutLE(r, 8, height * 2, 4);
    PutLE(r, 12, 1, 2);
    PutLE(r, 14, bits, 2);
    PutLE(r, 20, static_cast<uint32_t>(r.size() - 40 - 4 * colors), 4);
    PutLE(r, 32, colors, 4);
    for (int i = 0; i < colors; ++i) {
        r[40 + 4 * i] = static_cast<BYTE>(i * 5);
        r[41 + 4 * i] = static_cast<BYTE>(255 - i);
        r[42 + 4 * i] = static_cast<BYTE>(i * 17);
    }
    BYTE* xorRows = r.data() + 40 + 4 * colors;
    for (int y = 0; y < height; ++y)
        for (DWORD i = 0; i < xorStride; ++i) xorRows[y * xorStride + i] = pixelByte(y, static_cast<int>(i));
    BYTE* andRows = xorRows + height * xorStride;
    for (int y = 0; y < height; ++y)
        for (DWORD i = 0; i < andStride; ++i) andRows[y * andStride + i] = andByte(y, static_cast<int>(i));
    return r;
}

// A record with a busy pattern: varied pixel bytes and a diagonal band of AND bits.
inline Bytes MakePatternRecord(int width, int height, int bits)
{
    return MakeIconRecord(
        width, height, bits, [](int y, int i) { return static_cast<BYTE>(y * 31 + i * 7 + (i % 3) * 50); },
        [](int y, int i) { return static_cast<BYTE>(i == (y / 8) % 4 ? 0xF0 >> (y % 4) : 0); });
}

struct IcoEntrySpec {
    Bytes data;            // record or PNG stream
    BYTE width = 0, height = 0, colors = 0;
    WORD planes = 1, bitCount = 0;
    int bytesOverride = -1;   // the directory's byte count when not the data's size
};

// A file of the type with the images stored one after the other right after the directory.
inline Bytes MakeIcoFile(WORD type, const std::vector<IcoEntrySpec>& entries)
{
    Bytes f(6 + 16 * entries.size(), 0);
    PutLE(f, 2, type, 2);
    PutLE(f, 4, static_cast<uint32_t>(entries.size()), 2);
    for (size_t i = 0; i < entries.size(); ++i) {
        const IcoEntrySpec& e = entries[i];
        const size_t at = 6 + 16 * i;
        f[at] = e.width;
        f[at + 1] = e.height;
        f[at + 2] = e.colors;
        PutLE(f, at + 4, e.planes, 2);
        PutLE(f, at + 6, e.bitCount, 2);
        PutLE(f, at + 8, e.bytesOverride >= 0 ? e.bytesOverride : static_cast<uint32_t>(e.data.size()), 4);
        PutLE(f, at + 12, static_cast<uint32_t>(f.size()), 4);
        f.insert(f.end(), e.data.begin(), e.data.end());
    }
    return f;
}

// The entry an ICO writer makes for a record of this size and depth.
inline IcoEntrySpec RecordEntry(const Bytes& record, int width, int height, int bits)
{
    IcoEntrySpec e;
    e.data = record;
    e.width = static_cast<BYTE>(width);
    e.height = static_cast<BYTE>(height);
    e.colors = static_cast<BYTE>(bits <= 8 ? 1 << bits : 0);
    e.bitCount = static_cast<WORD>(bits);
    return e;
}

// A 32-bit packed bitmap whose pixel (x, y from the top) is pixel(x, y) as 0xAARRGGBB.
inline HGLOBAL MakeDib32(int width, int height, const std::function<uint32_t(int, int)>& pixel)
{
    HGLOBAL dib = CreateDib(width, height, 32);
    DibLock lock(dib);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(lock.Pixels() + static_cast<size_t>(height - 1 - y) * width * 4);
        for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
    }
    return dib;
}

// Pixel (x, y from the top) of a 32-bit packed bitmap as 0xAARRGGBB.
inline uint32_t Dib32Pixel(HGLOBAL dib, int x, int y)
{
    DibLock lock(dib);
    const int height = lock.Info()->biHeight;
    const auto* row = reinterpret_cast<const uint32_t*>(lock.Pixels() + static_cast<size_t>(height - 1 - y) * lock.Info()->biWidth * 4);
    return row[x];
}

// The record of an image as bytes.
inline Bytes RecordBytes(const CQvIcon& image)
{
    if (!image.GetRecord()) return {};
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(image.GetRecord()));
    Bytes b(p, p + image.m_nRecordSize);
    GlobalUnlock(image.GetRecord());
    return b;
}

// The image decoded to 32 bits (IconImageToDib32); the caller frees it.
inline HGLOBAL DecodeToDib32(const CQvIcon& image)
{
    const auto* record = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image.GetRecord()));
    HGLOBAL dib = IconImageToDib32(record, GlobalSize(image.GetRecord()));
    GlobalUnlock(image.GetRecord());
    return dib;
}

// The 32-bit pixels of a packed bitmap, top row first, as 0xAARRGGBB.
inline std::vector<uint32_t> Dib32Pixels(HGLOBAL dib)
{
    DibLock lock(dib);
    const int width = lock.Info()->biWidth, height = lock.Info()->biHeight;
    std::vector<uint32_t> out;
    for (int y = height - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const uint32_t*>(lock.Pixels() + static_cast<size_t>(y) * width * 4);
        out.insert(out.end(), row, row + width);
    }
    return out;
}

// The image of the icon with this width and depth, or null.
inline const CQvIcon* FindImage(const CIconGroup* icon, int width, int bits)
{
    for (int i = 0; i < icon->GetImageCount(); ++i)
        if (icon->GetImage(i)->m_nWidth == width && icon->GetImage(i)->GetBitDepth() == bits) return icon->GetImage(i);
    return nullptr;
}

// The image decoded to 32 bits, its pixels top row first; empty when it does not decode.
inline std::vector<uint32_t> Pixels(const CQvIcon& image)
{
    HGLOBAL dib = DecodeToDib32(image);
    std::vector<uint32_t> p = dib ? Dib32Pixels(dib) : std::vector<uint32_t>();
    if (dib) GlobalFree(dib);
    return p;
}
