// The BMP file reader. The file is hostile input: every field is checked against the bytes really
// present before anything is allocated, and the result is always a plain packed bitmap (40-byte
// header, BI_RGB, explicit colour count) at 1, 4, 8, 24 or 32 bits:
// - core (12), OS/2 2.x (16, 64), info (40), V2/V3 (52, 56), V4 (108) and V5 (124) headers;
// - 16-bit files and bit-field files are decoded by their masks (a plain 16-bit file is 5-5-5)
//   into 24 bits, or 32 bits when the file has an alpha mask;
// - RLE8 is decoded into 8-bit rows and never writes outside them; a data size of 0 stands for
//   the rest of the file;
// - top-down files (negative height) are turned into the packed bitmap's bottom-up row order;
// - RLE4, top-down RLE8, embedded JPEG/PNG and unknown header sizes are refused.
#include "image/PackedDib.h"
#include "image/DibAccess.h"
#include "common/ByteCursor.h"
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kCompressionAlphaBitfields = 6;
// RLE8 codes at most 255 pixels in two bytes. Pixels that end-of-line, delta and end-of-bitmap
// codes skip are not in the file at all; a picture may leave this many bytes of them (index 0).
constexpr ULONGLONG kRle8PixelsPerByte = 128;
constexpr ULONGLONG kRle8MaxSkippedBytes = 32ull << 20;


// Bytes of a BMP file, addressed from the file header's first byte.
class BmpSource {
public:
    virtual ~BmpSource() = default;
    ULONGLONG Size() const { return m_size; }
    // Exactly n bytes at offset; false when they are not all there.
    virtual bool ReadAt(ULONGLONG offset, void* out, size_t n) = 0;

protected:
    ULONGLONG m_size = 0;
};

class FileSource : public BmpSource {
public:
    explicit FileSource(HANDLE file) : m_file(file)
    {
        LARGE_INTEGER zero = {}, pos = {}, size = {};
        if (!SetFilePointerEx(file, zero, &pos, FILE_CURRENT) || !GetFileSizeEx(file, &size)) return;
        m_base = pos.QuadPart;
        m_pos = m_base;
        m_size = size.QuadPart > pos.QuadPart ? size.QuadPart - pos.QuadPart : 0;
        m_ok = true;
    }
    bool ReadAt(ULONGLONG offset, void* out, size_t n) override
    {
        if (!m_ok || offset > m_size || n > m_size - offset) return false;
        ULONGLONG where = m_base + offset;
        if (where != m_pos) {
            LARGE_INTEGER to;
            to.QuadPart = static_cast<LONGLONG>(where);
            if (!SetFilePointerEx(m_file, to, nullptr, FILE_BEGIN)) return false;
            m_pos = where;
        }
        BYTE* dst = static_cast<BYTE*>(out);
        while (n) {
            DWORD piece = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n), got = 0;
            if (!ReadFile(m_file, dst, piece, &got, nullptr)) return false;
            m_pos += got;
            if (got != piece) return false;
            dst += got;
            n -= got;
        }
        return true;
    }

private:
    HANDLE m_file;
    ULONGLONG m_base = 0, m_pos = 0;
    bool m_ok = false;
};

class MemorySource : public BmpSource {
public:
    MemorySource(const BYTE* data, size_t size) : m_data(data) { m_size = data ? size : 0; }
    bool ReadAt(ULONGLONG offset, void* out, size_t n) override
    {
        if (offset > m_size || n > m_size - offset) return false;
        memcpy(out, m_data + offset, n);
        return true;
    }

private:
    const BYTE* m_data;
};

// One colour channel of a bit-field pixel.
struct Channel {
    DWORD mask = 0;
    int shift = 0, bits = 0;
    BYTE table[256] = {};  // channel value -> 8 bits, for channels of up to 8 bits

    bool Set(DWORD m)
    {
        mask = m;
        if (!m) return true;
        while (!((m >> shift) & 1)) ++shift;
        DWORD v = m >> shift;
        while (bits < 32 && ((v >> bits) & 1)) ++bits;
        if (bits < 32 && (v >> bits)) return false;  // the mask's bits must be contiguous
        if (bits <= 8) {
            DWORD top = (1u << bits) - 1;
            for (DWORD i = 0; i <= top; ++i) table[i] = static_cast<BYTE>((i * 255 + top / 2) / top);
        }
        return true;
    }
    BYTE Get(DWORD pixel) const
    {
        if (!mask) return 0;
        DWORD v = (pixel & mask) >> shift;
        return bits <= 8 ? table[v] : static_cast<BYTE>(v >> (bits - 8));
    }
};

struct BmpHeader {
    DWORD offBits = 0, headerSize = 0;
    LONG width = 0, height = 0;
    WORD planes = 0, bits = 0;
    DWORD compression = 0, sizeImage = 0, clrUsed = 0;
    LONG xPels = 0, yPels = 0;
    DWORD masks[4] = {};  // red, green, blue, alpha
    DWORD maskBytes = 0;  // masks stored after a 40-byte header
    bool core = false, os2v2 = false, bitfields = false, topDown = false;
};

bool ReadHeader(BmpSource& src, BmpHeader& h)
{
    BYTE fileHeader[18];
    if (!src.ReadAt(0, fileHeader, sizeof(fileHeader))) return false;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return false;
    const CByteCursor file(fileHeader, sizeof fileHeader);
    h.offBits = file.U32At(10);
    h.headerSize = file.U32At(14);
    switch (h.headerSize) {
    case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124: break;
    default: return false;  // no known header has another size
    }
    BYTE b[124] = {};
    if (!src.ReadAt(14, b, h.headerSize)) return false;
    const CByteCursor info(b, sizeof b);
    h.core = h.headerSize == 12;
    h.os2v2 = h.headerSize == 16 || h.headerSize == 64;
    if (h.core) {
        h.width = info.U16At(4), h.height = info.U16At(6), h.planes = info.U16At(8), h.bits = info.U16At(10);
    } else {
        // fields past a short OS/2 header stay 0
        h.width = static_cast<LONG>(info.U32At(4)), h.height = static_cast<LONG>(info.U32At(8));
        if (h.height < 0 && h.height >= -kMaxDibSide) {   // rows stored top row first
            h.topDown = true;
            h.height = -h.height;
        }
        h.planes = info.U16At(12), h.bits = info.U16At(14);
        h.compression = info.U32At(16), h.sizeImage = info.U32At(20);
        h.xPels = static_cast<LONG>(info.U32At(24)), h.yPels = static_cast<LONG>(info.U32At(28));
        h.clrUsed = info.U32At(32);
    }
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxDibSide || h.height > kMaxDibSide) return false;
    if (h.planes != 1) return false;
    switch (h.bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    switch (h.compression) {
    case BI_RGB: break;
    case BI_RLE8:
        if (h.bits != 8 || h.topDown) return false;   // compressed rows are always stored bottom-up
        break;
    case BI_BITFIELDS:
    case kCompressionAlphaBitfields:
        // in OS/2 2.x files these values mean Huffman and RLE24, which are not supported
        if (h.os2v2 || (h.bits != 16 && h.bits != 32)) return false;
        h.bitfields = true;
        break;
    default: return false;  // RLE4, JPEG, PNG and the unknown
    }
    if (h.bitfields) {
        if (h.headerSize == 40) {
            h.maskBytes = h.compression == BI_BITFIELDS ? 12 : 16;
            BYTE m[16] = {};
            if (!src.ReadAt(14 + 40, m, h.maskBytes)) return false;
            const CByteCursor masks(m, sizeof m);
            for (DWORD i = 0; i < h.maskBytes / 4; ++i) h.masks[i] = masks.U32At(4 * i);
        } else {
            for (int i = 0; i < 3; ++i) h.masks[i] = info.U32At(40 + 4 * i);
            if (h.headerSize >= 56) h.masks[3] = info.U32At(52);
        }
    }
    // A resolution far beyond any device is noise; it reads as unknown.
    const LONG maxPels = 400000;
    if (h.xPels < 0 || h.xPels > maxPels) h.xPels = 0;
    if (h.yPels < 0 || h.yPels > maxPels) h.yPels = 0;
    return true;
}

bool SetChannels(const BmpHeader& h, Channel (&ch)[4])
{
    DWORD all = 0;
    for (int i = 0; i < 4; ++i) {
        if (!ch[i].Set(h.masks[i])) return false;
        if (all & h.masks[i]) return false;  // channels must not overlap
        all |= h.masks[i];
    }
    if (!(h.masks[0] | h.masks[1] | h.masks[2])) return false;
    if (h.bits == 16 && (all >> 16)) return false;
    return true;
}

// Decodes RLE8 data into bottom-up 8-bit rows. Runs and literals that pass the end of a row are
// clipped there; pixels never written stay index 0. A delta that leaves the image, or pixels
// that would land above the top row, mean damaged data.
bool DecodeRle8(const BYTE* data, size_t size, BYTE* rows, LONG width, LONG height, DWORD stride)
{
    size_t pos = 0;
    LONG x = 0, y = 0;
    while (pos + 2 <= size) {
        BYTE count = data[pos], value = data[pos + 1];
        pos += 2;
        if (count) {
            if (y >= height) return false;
            if (x < width) memset(rows + static_cast<size_t>(y) * stride + x, value, count < width - x ? count : width - x);
            x += count;
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // delta
            if (pos + 2 > size) return false;
            x += data[pos], y += data[pos + 1];
            pos += 2;
            if (x > width || y >= height) return false;
        } else {                  // literal run, padded to an even length
            if (pos + value > size || y >= height) return false;
            if (x < width) memcpy(rows + static_cast<size_t>(y) * stride + x, data + pos, value < width - x ? value : width - x);
            x += value;
            pos += value + (value & 1);
        }
    }
    return true;  // data that ends without an end-of-bitmap code keeps what it drew
}

// Turns the order of height rows of stride bytes around.
void ReverseRows(BYTE* rows, DWORD stride, LONG height)
{
    std::vector<BYTE> spare(stride);
    for (LONG top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        BYTE* a = rows + static_cast<size_t>(top) * stride;
        BYTE* b = rows + static_cast<size_t>(bottom) * stride;
        memcpy(spare.data(), a, stride);
        memcpy(a, b, stride);
        memcpy(b, spare.data(), stride);
    }
}

// Pixel indices past the colour table the file holds mean damaged data.
bool IndicesInTable(const BYTE* rows, LONG width, LONG height, WORD bits, DWORD stride, DWORD tableCount)
{
    if (tableCount >= (1u << bits)) return true;
    for (LONG y = 0; y < height; ++y) {
        const BYTE* row = rows + static_cast<size_t>(y) * stride;
        for (LONG x = 0; x < width; ++x)
            if (DibIndexAt(row, x, bits) >= tableCount) return false;
    }
    return true;
}

// Converts bit-field (or plain 16-bit) rows into 24- or 32-bit rows.
void ConvertBitfieldRows(const BYTE* src, DWORD srcStride, BYTE* dst, DWORD dstStride, LONG width, LONG height,
                         WORD bits, const Channel (&ch)[4], bool alpha)
{
    const int outBytes = alpha ? 4 : 3;
    for (LONG y = 0; y < height; ++y) {
        const CByteCursor s(src + static_cast<size_t>(y) * srcStride, srcStride);
        BYTE* d = dst + static_cast<size_t>(y) * dstStride;
        for (LONG x = 0; x < width; ++x, d += outBytes) {
            DWORD v = bits == 16 ? s.U16At(2 * static_cast<size_t>(x)) : s.U32At(4 * static_cast<size_t>(x));
            d[0] = ch[2].Get(v), d[1] = ch[1].Get(v), d[2] = ch[0].Get(v);
            if (alpha) d[3] = ch[3].Get(v);
        }
    }
}

HGLOBAL ReadDib(BmpSource& src)
{
    BmpHeader h;
    if (!ReadHeader(src, h)) return nullptr;
    const ULONGLONG fileSize = src.Size();

    // Colour table: the file's count (biClrUsed, else 2^bits), which must lie inside the file;
    // at most 2^bits entries are used, and no more than fit before the pixel data.
    const DWORD tableStart = 14 + h.headerSize + h.maskBytes;
    const DWORD entrySize = h.core ? 3 : 4;
    const DWORD maxColors = h.bits <= 8 ? (1u << h.bits) : 0;
    const ULONGLONG declared = (!h.core && h.clrUsed) ? h.clrUsed : maxColors;
    if (tableStart + declared * entrySize > fileSize) return nullptr;
    if (h.offBits && h.offBits < tableStart) return nullptr;
    ULONGLONG tableCount = declared < maxColors ? declared : maxColors;
    if (h.offBits && tableCount > (h.offBits - tableStart) / entrySize) tableCount = (h.offBits - tableStart) / entrySize;
    if (maxColors && !tableCount) return nullptr;
    const ULONGLONG pixelStart = h.offBits ? h.offBits : tableStart + declared * entrySize;

    Channel ch[4];
    bool convert = h.bits == 16 || h.bitfields;
    if (h.bits == 16 && !h.bitfields) h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F, h.masks[3] = 0;
    if (convert && !SetChannels(h, ch)) return nullptr;
    if (h.bits == 32 && h.bitfields && h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 && h.masks[2] == 0xFF &&
        h.masks[3] == 0xFF000000)
        convert = false;  // the packed bitmap's own layout
    const WORD outBits = !convert ? h.bits : (h.masks[3] ? 32 : 24);

    const DWORD srcStride = DibStride(h.width, h.bits);
    const ULONGLONG srcBytes = static_cast<ULONGLONG>(srcStride) * h.height;
    if (srcBytes > kMaxDibPixelBytes || static_cast<ULONGLONG>(DibStride(h.width, outBits)) * h.height > kMaxDibPixelBytes)
        return nullptr;
    // the pixel data (all rows, or the compressed stream) must be in the file before allocating
    if (pixelStart > fileSize) return nullptr;
    const ULONGLONG dataBytes =
        h.compression == BI_RLE8 ? (h.sizeImage ? h.sizeImage : fileSize - pixelStart) : srcBytes;
    if (dataBytes > fileSize - pixelStart) return nullptr;
    if (h.compression != BI_RLE8 && h.sizeImage > fileSize - pixelStart) return nullptr;
    // a few coded bytes cannot stand for a picture of hundreds of megabytes
    if (h.compression == BI_RLE8 && srcBytes > dataBytes * kRle8PixelsPerByte &&
        srcBytes - dataBytes * kRle8PixelsPerByte > kRle8MaxSkippedBytes)
        return nullptr;

    // rows read straight from the file overwrite every pixel byte; decoded ones start from zero
    HGLOBAL dib = CreateDibBlock(h.width, h.height, outBits, h.compression == BI_RLE8 || convert);
    if (!dib) return nullptr;
    bool ok = false;
    {
        DibLock lock(dib);
        if (lock) {
            BITMAPINFOHEADER* info = lock.Info();
            info->biSizeImage = DibStride(h.width, outBits) * h.height;
            info->biXPelsPerMeter = h.xPels;
            info->biYPelsPerMeter = h.yPels;
            ok = true;
            if (maxColors) {
                RGBQUAD* table = reinterpret_cast<RGBQUAD*>(info + 1);
                memset(table, 0, maxColors * sizeof(RGBQUAD));
                std::vector<BYTE> raw(static_cast<size_t>(tableCount) * entrySize);
                ok = src.ReadAt(tableStart, raw.data(), raw.size());
                for (ULONGLONG i = 0; ok && i < tableCount; ++i)
                    table[i] = {raw[i * entrySize], raw[i * entrySize + 1], raw[i * entrySize + 2], 0};
            }
            BYTE* pixels = lock.Pixels();
            if (ok && h.compression == BI_RLE8) {
                std::vector<BYTE> data(static_cast<size_t>(dataBytes));
                ok = src.ReadAt(pixelStart, data.data(), data.size()) &&
                     DecodeRle8(data.data(), data.size(), pixels, h.width, h.height, srcStride);
            } else if (ok && convert) {
                std::vector<BYTE> data(static_cast<size_t>(srcBytes));
                ok = src.ReadAt(pixelStart, data.data(), data.size());
                if (ok)
                    ConvertBitfieldRows(data.data(), srcStride, pixels, DibStride(h.width, outBits), h.width, h.height,
                                        h.bits, ch, outBits == 32);
            } else if (ok) {
                ok = src.ReadAt(pixelStart, pixels, static_cast<size_t>(srcBytes));
            }
            if (ok && maxColors)
                ok = IndicesInTable(pixels, h.width, h.height, h.bits, srcStride, static_cast<DWORD>(tableCount));
            if (ok && h.topDown) ReverseRows(pixels, DibStride(h.width, outBits), h.height);
        }
    }
    if (!ok) {
        GlobalFree(dib);
        return nullptr;
    }
    return dib;
}

bool AllAlphaZero(HGLOBAL dib)
{
    DibLock lock(dib);
    if (!lock || !lock.IsValidInfo() || lock.Info()->biBitCount != 32) return false;
    const BITMAPINFOHEADER* info = lock.Info();
    const DWORD* px = reinterpret_cast<const DWORD*>(lock.Pixels());
    size_t count = static_cast<size_t>(info->biWidth) * info->biHeight;  // 32-bit rows have no padding
    for (size_t i = 0; i < count; ++i)
        if (px[i] & 0xFF000000u) return false;
    return true;
}

}  // namespace

HGLOBAL ReadDibFromFile(HANDLE file)
{
    if (!file || file == INVALID_HANDLE_VALUE) return nullptr;
    FileSource src(file);
    return ReadDib(src);
}

HGLOBAL ReadDibFromMemory(const void* data, size_t size)
{
    MemorySource src(static_cast<const BYTE*>(data), size);
    return ReadDib(src);
}

HGLOBAL OpaqueIfAlphaAllZero(HGLOBAL dib)
{
    if (!dib || !AllAlphaZero(dib)) return dib;
    HGLOBAL opaque = ConvertDibTo24BitsAnyDepth(dib);
    if (!opaque) return dib;
    GlobalFree(dib);
    return opaque;
}

HGLOBAL ReadBmpFile(LPCWSTR path)
{
    if (!path) return nullptr;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    HGLOBAL dib = ReadDibFromFile(file);
    CloseHandle(file);
    // A 32-bit file whose alpha bytes are all 0 carries no transparency: it is read as 24 bits.
    return OpaqueIfAlphaAllZero(dib);
}
