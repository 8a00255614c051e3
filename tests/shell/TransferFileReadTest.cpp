// Reading the plug-ins' transfer file and the template marker drawn into a transferred picture.
#include "tests/support/TestSupport.h"
#include "image/PackedDib.h"
#include "shell/TransferFileRead.h"

#include <cstring>

namespace {

std::vector<BYTE> TransferBytes(const char* magic, uint32_t w, uint32_t h, uint32_t bpp,
                                const std::vector<BYTE>& pixels)
{
    std::vector<BYTE> out(magic, magic + 4);
    for (uint32_t v : {w, h, bpp})
        for (int i = 0; i < 4; ++i) out.push_back(BYTE(v >> (8 * i)));
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

HGLOBAL ReadBytes(const std::vector<BYTE>& bytes)
{
    const u16 path = TestTempDir() + u"\\transfer.zvp";
    EXPECT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    return ReadTransferFile(path.c_str());
}

struct Rgba { BYTE r, g, b, a; };

Rgba PixelAt(HGLOBAL dib, int x, int y)
{
    Rgba p{};
    EXPECT_TRUE(GetDibPixel(dib, x, y, &p.r, &p.g, &p.b, &p.a));
    return p;
}

void ExpectPixel(HGLOBAL dib, int x, int y, Rgba want)
{
    const Rgba got = PixelAt(dib, x, y);
    EXPECT_EQ(got.r, want.r) << x << "," << y;
    EXPECT_EQ(got.g, want.g) << x << "," << y;
    EXPECT_EQ(got.b, want.b) << x << "," << y;
    EXPECT_EQ(got.a, want.a) << x << "," << y;
}

// A 32-bit picture whose top-left corner carries the template frame and `marker`'s bits.
HGLOBAL MarkedPicture(int marker, int width = 40, int height = 16)
{
    HGLOBAL dib = CreateDib(width, height, 32);
    auto* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    BYTE* pixels = DibPixels(info);
    const DWORD stride = DibStride(width, 32);
    auto set = [&](int x, int y, BYTE v) {
        if (x >= width || y >= height) return;
        BYTE* p = pixels + size_t(height - 1 - y) * stride + size_t(x) * 4;
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
    };
    for (int y = 2; y <= 13; ++y)
        for (int x = 2; x <= 36; ++x)
            set(x, y, (x == 2 || x == 36 || y == 2 || y == 13) ? 204 : 255);
    for (int bit = 0; bit < 8; ++bit) {
        const int x = 5 + 4 * bit;
        set(x - 1, 4, 128);
        set(x, 4, (marker >> bit) & 1 ? 128 : 255);
    }
    GlobalUnlock(dib);
    return dib;
}

} // namespace

TEST(TransferFileRead, RowsTopFirstBecomeBottomUpPixels)
{
    // 2 × 2, 4 bytes per pixel: row 0 red and green (half transparent), row 1 blue and white.
    HGLOBAL dib = ReadBytes(TransferBytes("ZVPS", 2, 2, 4,
        {255, 0, 0, 255,   0, 255, 0, 128,
         0, 0, 255, 255,   255, 255, 255, 0}));
    ASSERT_NE(dib, nullptr);
    auto* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    EXPECT_EQ(info->biBitCount, 32);
    EXPECT_EQ(info->biHeight, 2);   // bottom-up
    GlobalUnlock(dib);
    ExpectPixel(dib, 0, 0, {255, 0, 0, 255});
    ExpectPixel(dib, 1, 0, {0, 255, 0, 128});
    ExpectPixel(dib, 0, 1, {0, 0, 255, 255});
    ExpectPixel(dib, 1, 1, {255, 255, 255, 0});
    GlobalFree(dib);
}

TEST(TransferFileRead, PixelSizesOtherThanFour)
{
    // Three bytes are opaque; more than four take the first four as R, G, B, A.
    HGLOBAL three = ReadBytes(TransferBytes("ZVPS", 1, 1, 3, {10, 20, 30}));
    ASSERT_NE(three, nullptr);
    ExpectPixel(three, 0, 0, {10, 20, 30, 255});
    GlobalFree(three);

    HGLOBAL six = ReadBytes(TransferBytes("ZVPS", 2, 1, 6, {1, 2, 3, 4, 99, 99, 5, 6, 7, 8, 99, 99}));
    ASSERT_NE(six, nullptr);
    ExpectPixel(six, 0, 0, {1, 2, 3, 4});
    ExpectPixel(six, 1, 0, {5, 6, 7, 8});
    GlobalFree(six);
}

TEST(TransferFileRead, RefusedFiles)
{
    const std::vector<BYTE> pixel(4, 0);
    struct Case { const char* what; std::vector<BYTE> bytes; } cases[] = {
        {"wrong magic", TransferBytes("ZVPX", 1, 1, 4, pixel)},
        {"width 4097", TransferBytes("ZVPS", 4097, 1, 4, pixel)},
        {"height 0", TransferBytes("ZVPS", 1, 0, 4, pixel)},
        {"2 bytes per pixel", TransferBytes("ZVPS", 1, 1, 2, pixel)},
        {"short header", {'Z', 'V', 'P', 'S', 1, 0, 0, 0, 1, 0}},
        {"empty file", {}},
    };
    for (const Case& c : cases) {
        HGLOBAL dib = ReadBytes(c.bytes);
        EXPECT_EQ(dib, nullptr) << c.what;
        if (dib) GlobalFree(dib);
    }
    EXPECT_EQ(ReadTransferFile((TestTempDir() + u"\\missing.zvp").c_str()), nullptr);
}

TEST(TransferFileRead, ShortFileKeepsTheRowsItHas)
{
    // Three rows announced, one and a half present: the first row is read, the others stay blank.
    HGLOBAL dib = ReadBytes(TransferBytes("ZVPS", 2, 3, 4, {9, 8, 7, 255, 6, 5, 4, 255, 1, 1, 1, 1}));
    ASSERT_NE(dib, nullptr);
    ExpectPixel(dib, 0, 0, {9, 8, 7, 255});
    ExpectPixel(dib, 1, 0, {6, 5, 4, 255});
    ExpectPixel(dib, 0, 1, {0, 0, 0, 0});
    ExpectPixel(dib, 1, 2, {0, 0, 0, 0});
    GlobalFree(dib);

    // A pixel size far beyond the file gives the blank picture without a huge row buffer.
    HGLOBAL wide = ReadBytes(TransferBytes("ZVPS", 4096, 4096, 0x7FFFFFFF, {1, 2, 3, 4}));
    ASSERT_NE(wide, nullptr);
    ExpectPixel(wide, 0, 0, {0, 0, 0, 0});
    GlobalFree(wide);
}

TEST(TransferFileRead, TemplateMarker)
{
    struct Case { int marker; int width; int height; int expected; } cases[] = {
        {5, 40, 16, 5},
        {255, 37, 14, 255},     // the frame exactly fills the picture
        {1, 40, 16, 1},
        {0, 40, 16, -1},        // no bit set
        {5, 36, 16, -1},        // the right edge of the frame lies outside the picture
        {5, 40, 13, -1},        // so does the bottom edge
    };
    for (const Case& c : cases) {
        HGLOBAL dib = MarkedPicture(c.marker, c.width, c.height);
        EXPECT_EQ(ReadTransferMarker(dib), c.expected) << c.marker << " " << c.width << "x" << c.height;
        GlobalFree(dib);
    }

    // A broken frame pixel, a broken separator and a cell that is neither 128 nor 255.
    struct Damage { int x, y; BYTE value; } damages[] = {{2, 2, 200}, {35, 12, 254}, {8, 4, 255}, {9, 4, 100}};
    for (const Damage& d : damages) {
        HGLOBAL dib = MarkedPicture(5);
        auto* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
        BYTE* p = DibPixels(info) + size_t(15 - d.y) * DibStride(40, 32) + size_t(d.x) * 4;
        p[0] = p[1] = p[2] = d.value;
        GlobalUnlock(dib);
        EXPECT_EQ(ReadTransferMarker(dib), -1) << d.x << "," << d.y;
        GlobalFree(dib);
    }
    EXPECT_EQ(ReadTransferMarker(nullptr), -1);
}
