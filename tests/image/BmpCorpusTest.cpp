// Real BMP files written by other programs: every file the reader accepts must give the right
// size and pixels, every other one must fail cleanly. The pixels are checked against the system's
// own BMP decoding (the files' headers and bits drawn with SetDIBitsToDevice), which shares no
// code with the reader.
#include "tests/image/BmpTestUtil.h"
#include <set>

using namespace bmptest;

namespace {

u16 CorpusBmp(const char16_t* name) { return CorpusPath(u16(u"bmp\\python-pillow_Pillow__") + name); }

// The file drawn by the system onto a 32-bit surface first filled with `fill` (pixels that RLE
// data skips keep it), as top-down 0x00RRGGBB values.
bool SystemDecode(const Bytes& file, int width, int height, COLORREF fill, std::vector<DWORD>& out)
{
    BITMAPINFO target = {};
    target.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32};
    void* bits = nullptr;
    HBITMAP surface = CreateDIBSection(nullptr, &target, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!surface) return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, surface);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // OS/2 2.x headers (16 and 64 bytes) are given to the system as the 40-byte header they begin
    // with, followed by the file's colour table
    unsigned headerSize = Get32(file, 14);
    Bytes converted;
    if (headerSize == 16 || headerSize == 64) {
        converted.assign(40, 0);
        memcpy(converted.data(), file.data() + 14, headerSize < 40 ? headerSize : 40);
        Put32(converted, 0, 40);
        converted.insert(converted.end(), file.begin() + 14 + headerSize, file.begin() + Get32(file, 10));
    }
    const BITMAPINFO* info =
        reinterpret_cast<const BITMAPINFO*>(converted.empty() ? file.data() + 14 : converted.data());
    int lines = SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, file.data() + Get32(file, 10), info,
                                  DIB_RGB_COLORS);
    GdiFlush();
    out.assign(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + size_t(width) * height);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(surface);
    for (DWORD& v : out) v &= 0xFFFFFF;
    return lines > 0;
}

struct Accepted {
    const char16_t* name;
    int width, height, bits;  // bits of the packed bitmap ReadBmpFile returns
    int tolerance;            // per channel, against the system's decoding
    const char16_t* sameAs;   // compared with this file's pixels instead (the system lacks the form)
};

// Files the reader takes. Tolerances: channels of fewer than 8 bits are widened to the full
// range here and by bit replication in the system, which may differ by one or two; the system
// widens 1- and 2-bit channels by shifting alone, so the 2-3-1 file is checked by its levels (-1).
const Accepted kAccepted[] = {
    {u"bmp__g__pal1.bmp", 127, 64, 1, 0},       {u"bmp__g__pal1bg.bmp", 127, 64, 1, 0},
    {u"bmp__g__pal1wb.bmp", 127, 64, 1, 0},     {u"bmp__q__pal1p1.bmp", 127, 64, 1, 0},
    {u"eps__1.bmp", 100, 67, 1, 0},             {u"bmp__g__pal4.bmp", 127, 64, 4, 0},
    {u"bmp__g__pal8.bmp", 127, 64, 8, 0},       {u"bmp__g__pal8-0.bmp", 127, 64, 8, 0},
    {u"bmp__g__pal8nonsquare.bmp", 127, 32, 8, 0}, {u"bmp__g__pal8os2.bmp", 127, 64, 8, 0},
    {u"bmp__q__pal8os2sp.bmp", 127, 64, 8, 0},  {u"bmp__q__pal8os2v2.bmp", 127, 64, 8, 0},
    {u"bmp__q__pal8os2v2-16.bmp", 127, 64, 8, 0}, {u"bmp__g__pal8v4.bmp", 127, 64, 8, 0},
    {u"bmp__g__pal8v5.bmp", 127, 64, 8, 0},     {u"bmp__g__pal8w124.bmp", 124, 61, 8, 0},
    {u"bmp__g__pal8w125.bmp", 125, 62, 8, 0},   {u"bmp__g__pal8w126.bmp", 126, 63, 8, 0},
    {u"bmp__q__pal8offs.bmp", 127, 64, 8, 0},   {u"bmp__q__pal8oversizepal.bmp", 127, 64, 8, 0},
    {u"bmp__g__pal8rle.bmp", 127, 64, 8, 0},    {u"bmp__q__pal8rletrns.bmp", 127, 64, 8, 0},
    {u"bmp__g__pal8topdown.bmp", 127, 64, 8, 0, u"bmp__g__pal8.bmp"},   // rows stored top row first
    {u"hopper_rle8.bmp", 128, 128, 8, 0},       {u"hopper_rle8_grayscale.bmp", 256, 10, 8, 0},
    {u"hopper_rle8_row_overflow.bmp", 128, 128, 8, 0},
    {u"bmp__g__rgb16.bmp", 127, 64, 24, 2},     {u"bmp__g__rgb16-565.bmp", 127, 64, 24, 2},
    {u"bmp__g__rgb16-565pal.bmp", 127, 64, 24, 2}, {u"bmp__q__rgb16-231.bmp", 127, 64, 24, -1},
    {u"bmp__q__rgba16-4444.bmp", 127, 64, 32, 2},
    {u"bmp__g__rgb24.bmp", 127, 64, 24, 0},     {u"bmp__g__rgb24pal.bmp", 127, 64, 24, 0},
    {u"bmp__q__rgb24largepal.bmp", 127, 64, 24, 0}, {u"bmp__q__rgb24prof.bmp", 127, 64, 24, 0},
    {u"bmp__q__rgb24lprof.bmp", 127, 64, 24, 0}, {u"hopper.bmp", 128, 128, 24, 0},
    {u"hopper_emboss.bmp", 128, 128, 24, 0},    {u"hopper_emboss_more.bmp", 128, 128, 24, 0},
    {u"bmp__g__rgb32.bmp", 127, 64, 24, 0},     {u"bmp__g__rgb32bf.bmp", 127, 64, 24, 0},
    {u"bmp__q__rgb32h52.bmp", 127, 64, 24, 0},  {u"bmp__q__rgb32bf-xbgr.bmp", 127, 64, 24, 0},
    {u"bmp__q__rgb32-111110.bmp", 127, 64, 24, 1}, {u"bmp__q__rgb32fakealpha.bmp", 127, 64, 32, 0},
    {u"bmp__q__rgba32.bmp", 127, 64, 32, 0},    {u"bmp__q__rgba32abf.bmp", 127, 64, 32, 0, u"bmp__q__rgba32.bmp"},
    {u"bmp__q__rgba32h56.bmp", 127, 64, 32, 0}, {u"rgb32bf-abgr.bmp", 127, 64, 24, 0},
    {u"rgb32bf-rgba.bmp", 127, 64, 32, 0},
    // damaged only in fields the reader does not use: the file size, or an absurd resolution
    // (read as unknown)
    {u"bmp__b__badfilesize.bmp", 127, 64, 1, 0}, {u"bmp__b__baddens1.bmp", 127, 64, 1, 0},
    {u"bmp__b__baddens2.bmp", 127, 64, 1, 0},
};

// Files the reader refuses, and why.
const char16_t* const kRefused[] = {
    u"bmp__b__badbitcount.bmp",    // 30000 bits per pixel
    u"bmp__b__badbitssize.bmp",    // image size past the end of the file
    u"bmp__b__badheadersize.bmp",  // header size 66
    u"bmp__b__badpalettesize.bmp", // colour count past the end of the file
    u"bmp__b__badplanes.bmp",      // planes not 1
    u"bmp__b__badrle.bmp",         // RLE deltas that leave the image
    u"bmp__b__badwidth.bmp",       // negative width
    u"bmp__b__pal8badindex.bmp",   // pixel indices past the colour table
    u"bmp__b__reallybig.bmp",      // 3000000 x 2000000
    u"bmp__b__rletopdown.bmp",     // top-down RLE
    u"bmp__b__shortfile.bmp",      // pixel data cut short
    u"bmp__g__pal4rle.bmp",        // RLE4
    u"bmp__q__pal4rletrns.bmp",    // RLE4
    u"bmp__q__pal2.bmp",           // 2 bits per pixel
    u"bmp__q__rgb24jpeg.bmp",      // embedded JPEG
    u"bmp__q__rgb24png.bmp",       // embedded PNG
    u"l2rgb_read.bmp",             // 3158064 pixels wide
    u"mmap_error.bmp",             // pixel data one byte short
};

}  // namespace

TEST(BmpCorpus, AcceptedFilesHaveTheRightSizeAndPixels)
{
    for (const Accepted& c : kAccepted) {
        SCOPED_TRACE(Narrow(c.name));
        DibHolder dib(ReadBmpFile(CorpusBmp(c.name).c_str()));
        ASSERT_TRUE(dib);
        BITMAPINFOHEADER h = dib.Header();
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, c.height);
        EXPECT_EQ(h.biBitCount, c.bits);
        EXPECT_EQ(h.biCompression, unsigned(BI_RGB));
        EXPECT_EQ(h.biClrUsed, c.bits <= 8 ? 1u << c.bits : 0u);

        if (c.sameAs) {
            DibHolder twin(ReadBmpFile(CorpusBmp(c.sameAs).c_str()));
            EXPECT_TRUE(SamePixels(dib.h, twin.h));
            continue;
        }
        if (c.tolerance < 0) {  // 2-3-1 bit fields: every channel on one of its levels, all levels seen
            std::set<int> red, green, blue;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    BYTE r, g, b, a;
                    GetDibPixel(dib.h, x, y, &r, &g, &b, &a);
                    red.insert(r), green.insert(g), blue.insert(b);
                }
            EXPECT_EQ(red, (std::set<int>{0, 85, 170, 255}));
            EXPECT_EQ(green, (std::set<int>{0, 36, 73, 109, 146, 182, 219, 255}));
            EXPECT_EQ(blue, (std::set<int>{0, 255}));
            continue;
        }
        Bytes file;
        ASSERT_TRUE(ReadFileBytes(CorpusBmp(c.name), file));
        COLORREF fill = RGB(1, 2, 3);
        if (c.bits == 8) {  // pixels that RLE data skips are index 0 in the packed bitmap
            auto* p = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib.h));
            RGBQUAD q0 = reinterpret_cast<RGBQUAD*>(p + 1)[0];
            GlobalUnlock(dib.h);
            fill = RGB(q0.rgbRed, q0.rgbGreen, q0.rgbBlue);
        }
        std::vector<DWORD> expected;
        ASSERT_TRUE(SystemDecode(file, c.width, c.height, fill, expected));
        int worst = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                BYTE r, g, b, a;
                GetDibPixel(dib.h, x, y, &r, &g, &b, &a);
                DWORD e = expected[size_t(y) * c.width + x];
                int d = (std::max)({abs(r - int(e >> 16 & 0xFF)), abs(g - int(e >> 8 & 0xFF)), abs(b - int(e & 0xFF))});
                worst = (std::max)(worst, d);
            }
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST(BmpCorpus, AlphaOfFilesWithAnAlphaChannel)
{
    DibHolder rgba(ReadBmpFile(CorpusBmp(u"bmp__q__rgba32.bmp").c_str()));
    ASSERT_TRUE(rgba);
    int transparent = 0, partial = 0;
    for (const char16_t* name : {u"bmp__q__rgba32abf.bmp", u"bmp__q__rgba32h56.bmp", u"bmp__q__rgba16-4444.bmp"}) {
        SCOPED_TRACE(Narrow(name));
        DibHolder other(ReadBmpFile(CorpusBmp(name).c_str()));
        ASSERT_TRUE(other);
        int tolerance = u16(name).find(u"4444") != u16::npos ? 8 : 0;  // 4-bit channels
        EXPECT_TRUE(SamePixels(rgba.h, other.h, tolerance));
    }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 127; ++x) {
            BYTE r, g, b, a;
            GetDibPixel(rgba.h, x, y, &r, &g, &b, &a);
            transparent += a == 0;
            partial += a > 0 && a < 255;
        }
    EXPECT_GT(transparent, 0);
    EXPECT_GT(partial, 0);

    // 32-bit BI_RGB keeps its fourth bytes as alpha when any is non-zero
    Bytes file;
    ASSERT_TRUE(ReadFileBytes(CorpusBmp(u"bmp__q__rgb32fakealpha.bmp"), file));
    DibHolder fake(ReadBmpFile(CorpusBmp(u"bmp__q__rgb32fakealpha.bmp").c_str()));
    ASSERT_TRUE(fake);
    BYTE r, g, b, a;
    GetDibPixel(fake.h, 5, 63, &r, &g, &b, &a);  // bottom row, stored first
    EXPECT_EQ(a, file[Get32(file, 10) + 5 * 4 + 3]);
}

TEST(BmpCorpus, RefusedAndDamagedFilesFailCleanly)
{
    for (const char16_t* name : kRefused) {
        EXPECT_TRUE(ReadBmpFile(CorpusBmp(name).c_str()) == nullptr) << Narrow(name);
        // and from memory
        Bytes file;
        ASSERT_TRUE(ReadFileBytes(CorpusBmp(name), file));
        EXPECT_TRUE(ReadBytes(file) == nullptr) << Narrow(name);
    }
}

TEST(BmpCorpus, TruncatedCopiesOfGoodFilesFail)
{
    for (const char16_t* name : {u"bmp__g__pal8rle.bmp", u"bmp__g__rgb16-565.bmp", u"bmp__q__pal8os2v2-16.bmp",
                                 u"bmp__g__pal8os2.bmp", u"bmp__q__rgba32.bmp"}) {
        Bytes file;
        ASSERT_TRUE(ReadFileBytes(CorpusBmp(name), file));
        for (size_t n = 0; n < file.size(); n += (n < 200 ? 1 : 97)) {
            Bytes cut(file.begin(), file.begin() + n);
            HGLOBAL dib = ReadBytes(cut);
            EXPECT_TRUE(dib == nullptr) << Narrow(name) << " cut at " << n;
            if (dib) GlobalFree(dib);
        }
    }
}
