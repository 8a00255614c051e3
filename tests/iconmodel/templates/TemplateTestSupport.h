// Pictures and text files made for the template and macro tests.
#pragma once
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "tests/support/TestSupport.h"
#include <cstdlib>
#include <functional>
#include <string>

// A 32-bit bottom-up packed bitmap whose pixel (x, y from the top) is pixel(x, y) as 0xAARRGGBB.
inline HGLOBAL MakeDib32(int width, int height, const std::function<DWORD(int, int)>& pixel)
{
    HGLOBAL dib = CreateDib(width, height, 32);
    DibLock lock(dib);
    BYTE* rows = lock.Pixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const DWORD v = pixel(x, y);
            BYTE* p = rows + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
            p[0] = static_cast<BYTE>(v);
            p[1] = static_cast<BYTE>(v >> 8);
            p[2] = static_cast<BYTE>(v >> 16);
            p[3] = static_cast<BYTE>(v >> 24);
        }
    return dib;
}

// Pixel (x, y from the top) as 0xAARRGGBB; 0xDEADBEEF when it cannot be read.
inline DWORD PixelAt(HGLOBAL dib, int x, int y)
{
    BYTE r, g, b, a;
    if (!GetDibPixel(dib, x, y, &r, &g, &b, &a)) return 0xDEADBEEF;
    return (DWORD(a) << 24) | (DWORD(r) << 16) | (DWORD(g) << 8) | b;
}

inline SIZE DibSize(HGLOBAL dib)
{
    DibLock lock(dib);
    return SIZE{lock.Info()->biWidth, std::abs(lock.Info()->biHeight)};
}

// A folder of its own under the test's temporary folder (created fresh).
inline u16 FreshFolder(const u16& name)
{
    u16 path = TestTempDir() + u"\\" + name;
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

inline void WriteText(const u16& path, const std::string& utf8)
{
    ASSERT_TRUE(WriteFileBytes(path, utf8.data(), utf8.size()));
}
