/*
 * Turns a raw pixel file into a packed bitmap and decodes a small number drawn into a picture's
 * corner. ReadTransferFile checks the 16 byte header before it allocates anything, then copies row
 * by row, turning the order of rows and colours round. ReadTransferMarker works on a bitmap in
 * memory and compares exact grey values, so a picture whose colours were changed by scaling or
 * lossy saving may no longer match.
 */
#include "shell/TransferFileRead.h"

#include "image/PackedDib.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Keeps the bitmap's pixels within 4096 * 4096 * 4 bytes, which is 64 MB.
constexpr uint32_t kMaxTransferSide = 4096;

// Closes the file on every return path. Copying is ruled out because two owners would close the
// same handle twice.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : m_h(h) {}
    ~FileHandle() { if (m_h != INVALID_HANDLE_VALUE) CloseHandle(m_h); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return m_h; }
    bool valid() const { return m_h != INVALID_HANDLE_VALUE; }
private:
    HANDLE m_h;
};

// Reads exactly `size` bytes; false on a short read.
bool ReadExactly(HANDLE file, void* buffer, DWORD size)
{
    DWORD done = 0;
    return ReadFile(file, buffer, size, &done, nullptr) && done == size;
}

uint32_t LittleEndian32(const BYTE* p)
{
    // The bytes 00 01 00 00 give 256. The casts come before the shifts, since a top byte of 128 or
    // more would overflow a signed int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// True when the pixel at (x, y), counted from the top-left, has red, green and blue all `value`.
bool PixelIs(HGLOBAL image, int x, int y, BYTE value)
{
    BYTE r, g, b, a;
    if (!GetDibPixel(image, x, y, &r, &g, &b, &a)) return false;
    return r == value && g == value && b == value;
}

} // namespace

HGLOBAL ReadTransferFile(LPCWSTR path)
{
    FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return nullptr;

    BYTE header[16];
    if (!ReadExactly(file.get(), header, sizeof header)) return nullptr;
    if (std::memcmp(header, "ZVPS", 4) != 0) return nullptr;
    const uint32_t width = LittleEndian32(header + 4);
    const uint32_t height = LittleEndian32(header + 8);
    const uint32_t bytesPerPixel = LittleEndian32(header + 12);
    // The sides are unsigned, so FF FF FF FF reads as 4294967295 and fails the upper limit.
    if (width < 1 || width > kMaxTransferSide || height < 1 || height > kMaxTransferSide) return nullptr;
    if (bytesPerPixel < 3) return nullptr;

    HGLOBAL dib = CreateDib(int(width), int(height), 32);
    if (!dib) return nullptr;

    // A row longer than what is left of the file cannot be read whole: reading stops there, as
    // at any short read, without allocating a buffer for it.
    LARGE_INTEGER size{};
    const uint64_t remaining = GetFileSizeEx(file.get(), &size) && size.QuadPart > 16
                                   ? uint64_t(size.QuadPart) - 16 : 0;
    // Computed in 64 bits, because bytesPerPixel has no upper limit and the product could overflow
    // 32 bits.
    const uint64_t rowBytes = uint64_t(width) * bytesPerPixel;
    if (rowBytes <= remaining) {
        auto* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
        if (!info) { GlobalFree(dib); return nullptr; }
        BYTE* pixels = DibPixels(info);
        const DWORD stride = DibStride(LONG(width), 32);
        std::vector<BYTE> row(static_cast<size_t>(rowBytes));
        for (uint32_t r = 0; r < height; ++r) {
            if (!ReadExactly(file.get(), row.data(), DWORD(rowBytes))) break;
            // The bitmap stores its bottom row first: with height 10, file row 0 goes to bitmap
            // row 9.
            BYTE* out = pixels + size_t(height - 1 - r) * stride;
            const BYTE* in = row.data();
            for (uint32_t x = 0; x < width; ++x, in += bytesPerPixel, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                // Files without an alpha byte become fully opaque.
                out[3] = bytesPerPixel >= 4 ? in[3] : 255;
            }
        }
        GlobalUnlock(dib);
    }
    return dib;
}

int ReadTransferMarker(HGLOBAL image)
{
    if (!image) return -1;
    static const POINT kFrame[] = {{2, 2}, {36, 2}, {2, 13}, {36, 13}};
    static const POINT kInside[] = {{3, 3}, {35, 3}, {3, 12}, {35, 12}};
    for (const POINT& p : kFrame)
        if (!PixelIs(image, p.x, p.y, 204)) return -1;
    for (const POINT& p : kInside)
        if (!PixelIs(image, p.x, p.y, 255)) return -1;

    int marker = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Bit 0 sits at x = 5 and bit 2 at x = 13, so those two set cells give 1 + 4 = 5. The last
        // cell is at x = 33.
        const int x = 5 + 4 * bit;
        if (!PixelIs(image, x - 1, 4, 128)) return -1;
        if (PixelIs(image, x, 4, 128)) marker |= 1 << bit;
        else if (!PixelIs(image, x, 4, 255)) return -1;
    }
    return marker >= 1 && marker <= 255 ? marker : -1;
}
