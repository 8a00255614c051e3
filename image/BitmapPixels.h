// 32-bit working copies of bitmap handles: the pixels of any bitmap read as B, G, R, fourth byte
// (bottom row first, like a packed bitmap), written back, or turned into a new bitmap.
#pragma once
#include <windows.h>
#include <vector>

struct Pixels32 {
    int width = 0, height = 0;
    std::vector<DWORD> px;  // bottom row first; 0xAARRGGBB read as little-endian B, G, R, A
    DWORD* Row(int fromBottom) { return px.data() + static_cast<size_t>(fromBottom) * width; }
    const DWORD* Row(int fromBottom) const { return px.data() + static_cast<size_t>(fromBottom) * width; }
};

// Reads a bitmap through GetDIBits at 32 bits; false when the system refuses.
bool ReadBitmapPixels32(HBITMAP bitmap, Pixels32& out);
// Writes pixels of the bitmap's own size back into it through SetDIBits.
bool WriteBitmapPixels32(HBITMAP bitmap, const Pixels32& in);
// A new 32-bit bottom-up DIB section; bits receives its pixel memory.
HBITMAP CreateDibSection32(int width, int height, void** bits);
// A new device bitmap in the screen's format holding the pixels.
HBITMAP ScreenBitmapFromPixels32(const Pixels32& in);
// The pixel memory of a one-plane 32-bit DIB section, null for any other bitmap. The rows are
// taken as bottom-up, as in every section the program makes (the system does not tell).
DWORD* DibSection32Bits(HBITMAP section, int& width, int& height);
