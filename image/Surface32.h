// Working surfaces of the pixel operations: 32-bit pictures (blue, green, red, alpha per pixel,
// rows bottom-up without padding) in plain memory or in a DIB section, and the copies between
// them, packed bitmaps, bitmap handles and device contexts.
#pragma once
#include <windows.h>
#include <cstdint>
#include <vector>

// A 32-bit picture in memory. Stored row 0 is the bottom row, as in a packed bitmap.
struct Surface32 {
    int width = 0;
    int height = 0;
    std::vector<BYTE> pixels;

    // Sizes the surface and zeroes it; false for a negative or too large size or no memory.
    bool Allocate(int w, int h);
    BYTE* Row(int storedRow) { return pixels.data() + static_cast<size_t>(storedRow) * width * 4; }
    const BYTE* Row(int storedRow) const { return pixels.data() + static_cast<size_t>(storedRow) * width * 4; }
    BYTE* At(int x, int storedRow) { return Row(storedRow) + static_cast<size_t>(x) * 4; }
    const BYTE* At(int x, int storedRow) const { return Row(storedRow) + static_cast<size_t>(x) * 4; }
};

class DibLock;

// The pixel rows of a locked 32-bit packed bitmap (bottom-up, stride width × 4).
struct Dib32Rows {
    BYTE* pixels = nullptr;
    int width = 0;
    int height = 0;
    // False unless the lock holds a valid 32-bit info header whose rows lie inside the block.
    bool Attach(const DibLock& lock);
    BYTE* At(int x, int storedRow) const { return pixels + (static_cast<size_t>(storedRow) * width + x) * 4; }
    // Image row y (from the top).
    BYTE* Top(int x, int y) const { return At(x, height - 1 - y); }
};

// A packed bitmap's pixels at 24 or 32 bits: 24-bit pixels get alpha 255. bits receives the
// source's bit count. False for other depths, a damaged block or no memory.
bool ReadDibPixels32(HGLOBAL dib, Surface32& surface, int* bits = nullptr);
// A new packed bitmap of the surface at 24 bits (the fourth bytes dropped) or 32 bits.
HGLOBAL MakeDibFromSurface(const Surface32& surface, int bits);

// The pixels of any bitmap handle (device-dependent bitmap or DIB section) at 32 bits.
bool ReadBitmapPixels32(HBITMAP bitmap, Surface32& surface);
// Stores the surface's pixels into a bitmap of the same size (colours matched to its format).
bool WriteBitmapPixels32(HBITMAP bitmap, const Surface32& surface);
// Width, height, planes and bits per pixel of a bitmap handle; false when it is no bitmap.
bool GetBitmapFormat(HBITMAP bitmap, BITMAP& format);
// A new bitmap with the given planes and bits per pixel filled from the surface; null on failure.
HBITMAP MakeBitmapFromSurface(const Surface32& surface, int planes, int bitsPerPixel);
// A new bitmap compatible with the screen filled from the surface; null on failure.
HBITMAP MakeScreenBitmapFromSurface(const Surface32& surface);

// A 32-bit bottom-up DIB section with a memory device context it is selected into.
class DibSection32 {
public:
    DibSection32() = default;
    ~DibSection32();
    DibSection32(const DibSection32&) = delete;
    DibSection32& operator=(const DibSection32&) = delete;

    // Creates the section and its DC; false when either cannot be made.
    bool Create(int width, int height);
    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    BYTE* Bits() const { return m_bits; }
    BYTE* At(int x, int storedRow) const { return m_bits + (static_cast<size_t>(storedRow) * m_width + x) * 4; }
    // Copies the DC's area at (x, y) of the section's size into the section.
    bool CopyFrom(HDC dc, int x, int y);
    // Copies the section to the DC at (x, y).
    bool CopyTo(HDC dc, int x, int y) const;

private:
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    HDC m_dc = nullptr;
    BYTE* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// The wait cursor around a long operation, through the program-wide saved-cursor slot: shown
// only when the slot is empty, the previous cursor put back when the operation ends.
class WaitCursorScope {
public:
    WaitCursorScope();
    ~WaitCursorScope();
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};
