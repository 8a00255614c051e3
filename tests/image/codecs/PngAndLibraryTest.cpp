// The program's own PNG reader and writer, and the image-library bridge.
#include "tests/support/TestSupport.h"
#include "image/DibAccess.h"
#include "image/codecs/ImageLibrary.h"
#include "image/codecs/PngFile.h"
#include "globals/AppGlobals.h"
#include <cstring>
#include <psapi.h>

namespace {

// Owns one global memory handle and frees it at the end of the scope, so a failed ASSERT, which
// returns early, doesn't leak it. Null is allowed and tests as false. Give each handle to one
// holder, and declare a DibLock after the holder so that it is destroyed before the memory is
// freed.
struct DibHolder {
    HGLOBAL h;
    explicit DibHolder(HGLOBAL d) : h(d) {}
    ~DibHolder()
    {
        if (h) GlobalFree(h);
    }
    explicit operator bool() const { return h != nullptr; }
};

u16 Data(const char16_t* name) { return TestDataPath(u16(u"codecs\\") + name); }

// Yields 0 when the bitmap can't be locked, which matches none of the expected depths, so the test
// fails with a message instead of reading through a null pointer.
int Bits(HGLOBAL dib)
{
    DibLock l(dib);
    return l ? l.Info()->biBitCount : 0;
}

// Colour of pixel (x, y from the top) as 0xAARRGGBB.
DWORD Pixel(HGLOBAL dib, int x, int y)
{
    // The channels start at zero, so one that GetDibPixel doesn't write counts as 0.
    BYTE r = 0, g = 0, b = 0, a = 0;
    GetDibPixel(dib, x, y, &r, &g, &b, &a);
    // Alpha is widened before the shift: a BYTE would be promoted to int, and 0x80 shifted by 24
    // doesn't fit one. Alpha 0x80 with full green gives 0x8000FF00.
    return static_cast<DWORD>(a) << 24 | r << 16 | g << 8 | b;
}

// A packed bitmap of the given depth whose pixels and table follow a simple pattern.
HGLOBAL MakePattern(int w, int h, int bits)
{
    // The caller owns the returned handle; the tests hand it straight to a DibHolder.
    HGLOBAL dib = CreateDib(w, h, bits);
    DibLock l(dib);
    BITMAPINFOHEADER* hd = l.Info();
    if (bits <= 8) {
        RGBQUAD* t = reinterpret_cast<RGBQUAD*>(DibColorTable(hd));
        // RGBQUAD is ordered blue, green, red, so entry 1 is blue 7, green 254, red 3. The
        // products wrap at 256, but green falls by one per entry, which keeps all the colours
        // different. The loop relies on CreateDib having set biClrUsed.
        for (DWORD i = 0; i < hd->biClrUsed; ++i) t[i] = {BYTE(i * 7), BYTE(255 - i), BYTE(i * 3), 0};
    }
    BYTE* px = l.Pixels();
    // Rows are padded to 4 bytes: 13 pixels at 24 bits are 39 bytes in a row of 40. The loops
    // below fill the padding as well, and at 32 bits the alpha bytes too, so a round trip also
    // tests alpha.
    DWORD stride = DibStride(w, static_cast<WORD>(bits));
    for (int y = 0; y < h; ++y)
        for (DWORD x = 0; x < stride; ++x) px[y * stride + x] = static_cast<BYTE>(x * 31 + y * 17);
    return dib;
}

// Compares colours, not bytes, so padding and the order of the colour table don't matter. Size and
// depth are compared first, which keeps the coordinates valid for both bitmaps. Both handles must
// be valid and both heights positive, so callers assert the handles beforehand.
bool SamePixels(HGLOBAL a, HGLOBAL b)
{
    DibLock la(a), lb(b);
    BITMAPINFOHEADER *ha = la.Info(), *hb = lb.Info();
    if (ha->biWidth != hb->biWidth || ha->biHeight != hb->biHeight || ha->biBitCount != hb->biBitCount) return false;
    for (int y = 0; y < ha->biHeight; ++y)
        for (int x = 0; x < ha->biWidth; ++x)
            if (Pixel(a, x, y) != Pixel(b, x, y)) return false;
    return true;
}

// Returns the horizontal pixels per metre from the file's pHYs chunk, or 0 when the file can't be
// read or has no such chunk.
DWORD ReadPhysX(const u16& path)
{
    std::vector<BYTE> b;
    if (!ReadFileBytes(path, b)) return 0;
    // Starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the data and a
    // 4-byte checksum, so the step is 12 plus the length: from IHDR with 13 bytes at 8 to the next
    // chunk at 33. The bound i + 12 also covers the four data bytes read below.
    for (size_t i = 8; i + 12 <= b.size(); i += 12 + (b[i] << 24 | b[i + 1] << 16 | b[i + 2] << 8 | b[i + 3])) {
        if (memcmp(&b[i + 4], "pHYs", 4) == 0)
            return b[i + 8] << 24 | b[i + 9] << 16 | b[i + 10] << 8 | b[i + 11];
    }
    return 0;
}

}  // namespace

TEST(PngCodec, WriterAndReaderRoundTripEveryDepth)
{
    for (int bits : {1, 4, 8, 24, 32}) {
        // 13 pixels don't fill whole bytes at 1 or 4 bits, so the last byte of each row is partly
        // unused and packing errors at the row end would show.
        DibHolder src(MakePattern(13, 5, bits));
        // The name uses the last digit of the depth, so 24 writes over the file of 4. That is
        // harmless because each round reads its file back before the next one writes.
        u16 path = TestTempDir() + u"\\round" + static_cast<char16_t>(u'0' + bits % 10) + u".png";
        ASSERT_EQ(WritePngFile(src.h, 0, path.c_str()), 0) << bits;
        DibHolder back(ReadPngFile(path.c_str()));
        ASSERT_TRUE(back) << bits;
        EXPECT_EQ(Bits(back.h), bits == 1 ? 1 : bits);
        if (bits != 1) {
            EXPECT_TRUE(SamePixels(src.h, back.h)) << bits;   // a 1-bit table reads as black and white
        }
        // The writer was given 0 dpi and stores the value for 96: 96 / 0.0254 = 3779.5, cut to
        // 3779.
        EXPECT_EQ(ReadPhysX(path), 3779u) << "96 dpi through libpng";
    }
}

TEST(PngCodec, TwoWritersStoreResolutionDifferently)
{
    DibHolder src(MakePattern(4, 4, 24));
    u16 own = TestTempDir() + u"\\own.png", lib = TestTempDir() + u"\\lib.png";
    ASSERT_EQ(WritePngFile(src.h, 96, own.c_str()), 0);
    ASSERT_EQ(SaveDibAsPng(src.h, 96, lib.c_str()), 0);
    // The program's writer truncates and the library's rounds. 3779.5 becomes 3779 or 3780, and 72
    // dpi (2834.6) becomes 2834 or 2835. 300 dpi is 11811.02, where the two methods would agree.
    EXPECT_EQ(ReadPhysX(own), 3779u);
    EXPECT_EQ(ReadPhysX(lib), 3780u);
    EXPECT_EQ(PngDotsPerMeter(72), 2834u);
    EXPECT_EQ(LibraryDotsPerMeter(72), 2835u);
    EXPECT_EQ(PngDotsPerMeter(300), 11811u);
}

TEST(PngCodec, KindsOfPngBecomeTheRightPackedBitmaps)
{
    // A file appears once for each pixel checked and is decoded afresh every time. Coordinates
    // count from the top, and the top byte of argb is alpha.
    struct Case {
        const char16_t* file;
        int bits;
        int x, y;
        DWORD argb;   // expected pixel
    } cases[] = {
        {u"rgb16.png", 24, 0, 0, 0xFFFF0000},
        {u"rgb16.png", 24, 2, 0, 0xFF0000FF},
        {u"grey16.png", 8, 1, 0, 0xFFFFFFFF},
        {u"pal8.png", 8, 1, 0, 0xFF00FF00},
        {u"pal8_trns.png", 32, 0, 0, 0x00FF0000},   // entry 0 fully transparent
        {u"pal8_trns.png", 32, 1, 0, 0x8000FF00},   // entry 1 half transparent
        {u"pal8_trns.png", 32, 2, 0, 0xFF0000FF},   // past the tRNS entries: opaque
        {u"pal2.png", 8, 2, 0, 0xFF0000FF},         // one index a byte
        {u"greyalpha.png", 32, 0, 0, 0xFFC8C8C8},   // grey with alpha becomes 32 bits
        {u"greyalpha.png", 32, 1, 0, 0x00646464},
        {u"gamma045.png", 8, 0, 0, 0xFF808080},     // the screen's own gamma: unchanged
    };
    for (const auto& c : cases) {
        DibHolder d(ReadPngFile(Data(c.file).c_str()));
        ASSERT_TRUE(d) << Narrow(c.file);
        EXPECT_EQ(Bits(d.h), c.bits) << Narrow(c.file);
        EXPECT_EQ(Pixel(d.h, c.x, c.y), c.argb) << Narrow(c.file) << " at " << c.x;
    }
    // a linear file is brightened towards the 2.2 screen
    DibHolder lin(ReadPngFile(Data(u"gamma10.png").c_str()));
    ASSERT_TRUE(lin);
    // A lower bound, not an exact value, so small differences in gamma rounding don't matter. A
    // linear 0x80 would come out near 0xBA on a 2.2 screen. The low byte is blue, which in a grey
    // picture equals the other channels.
    EXPECT_GT(Pixel(lin.h, 0, 0) & 0xFF, 0xB0u);
}

TEST(PngCodec, InterlacedReadsLikeItsTwin)
{
    DibHolder plain(ReadPngFile(Data(u"grad.png").c_str()));
    DibHolder adam7(ReadPngFile(Data(u"grad_adam7.png").c_str()));
    // Both handles are asserted first because SamePixels reads the headers without checking them.
    ASSERT_TRUE(plain);
    ASSERT_TRUE(adam7);
    EXPECT_TRUE(SamePixels(plain.h, adam7.h));
}

TEST(PngCodec, DecodingIntoRowsGivesTheBitmapsRowsOrLeavesThemUntouched)
{
    // every fixture: a picture the bitmap reader makes at 32 bits decodes into the caller's rows
    // (bottom row first, stride apart, the bytes between rows untouched) exactly as it does there;
    // any other kind is refused before rows are asked for
    for (const char16_t* name : {u"grad_rgba.png", u"grad_rgba_adam7.png", u"greyalpha.png", u"pal8_trns.png",
                                 u"grad.png", u"grad_adam7.png", u"rgb16.png", u"pal8.png", u"grey16.png"}) {
        std::vector<BYTE> png;
        ASSERT_TRUE(ReadFileBytes(Data(name), png)) << Narrow(name);
        DibHolder dib(ReadPngMemory(png.data(), png.size(), 64));
        ASSERT_TRUE(dib) << Narrow(name);
        DibLock l(dib.h);
        const int w = l.Info()->biWidth, h = l.Info()->biHeight;
        // Leaves 8 spare bytes after each row's pixels. They start as zero, so a decoder that
        // writes past the row or ignores the stride is caught by the comparison below.
        const DWORD stride = w * 4 + 8;
        std::vector<BYTE> rows(stride * h, 0);
        int asked = 0;
        // The callback counts how often rows are requested, which proves that an unsuitable
        // picture is turned away before the caller has to supply memory.
        const PngIntoRows got = ReadPngMemoryIntoRows32(png.data(), png.size(), w, h, stride, [&] {
            ++asked;
            return rows.data();
        });
        if (l.Info()->biBitCount != 32) {
            EXPECT_EQ(got, PngIntoRows::Other) << Narrow(name);
            EXPECT_EQ(asked, 0) << Narrow(name);
            continue;
        }
        ASSERT_EQ(got, PngIntoRows::Decoded) << Narrow(name);
        for (int y = 0; y < h; ++y) {
            // Rows at 32 bits need no padding, so the bitmap's row y starts at y * w * 4 while the
            // caller's starts at y * stride.
            EXPECT_EQ(memcmp(&rows[y * stride], l.Pixels() + y * w * 4, w * 4), 0) << Narrow(name) << " row " << y;
            EXPECT_EQ(std::vector<BYTE>(&rows[y * stride + w * 4], &rows[(y + 1) * stride]), std::vector<BYTE>(8, 0))
                << Narrow(name) << " row " << y;
        }
    }

    std::vector<BYTE> png;
    ASSERT_TRUE(ReadFileBytes(Data(u"grad_rgba_adam7.png"), png));
    // Exactly enough for the 9x9 fixture with rows packed tightly, 324 bytes. The 18x18 request
    // would need 1296, so it relies on being refused before anything is written.
    std::vector<BYTE> rows(9 * 9 * 4);
    const auto into = [&](size_t size, int w, int h, bool give) {
        return ReadPngMemoryIntoRows32(png.data(), size, w, h, w * 4, [&] { return give ? rows.data() : nullptr; });
    };
    EXPECT_EQ(into(png.size(), 8, 9, true), PngIntoRows::Other) << "another width";
    EXPECT_EQ(into(png.size(), 18, 18, true), PngIntoRows::Other) << "another size";
    EXPECT_EQ(into(png.size(), 4, 4, true), PngIntoRows::Failed) << "a side above the picture's";
    // The last 30 bytes are the 12-byte IEND chunk and 18 bytes in front of it, so the stream ends
    // early although the header is intact.
    EXPECT_EQ(into(png.size() - 30, 9, 9, true), PngIntoRows::Failed) << "cut data";
    EXPECT_EQ(into(png.size(), 9, 9, false), PngIntoRows::Failed) << "no rows given";
    // Decoding succeeds last, with the same data and buffer, which shows that the results above
    // come from the changed arguments.
    EXPECT_EQ(into(png.size(), 9, 9, true), PngIntoRows::Decoded);
}

TEST(PngCodec, DamagedFilesFailAndFailedWritesKeepTheOldFile)
{
    std::vector<BYTE> good;
    ASSERT_TRUE(ReadFileBytes(Data(u"grad.png"), good));
    u16 cut = TestTempDir() + u"\\cut.png";
    ASSERT_TRUE(WriteFileBytes(cut, good.data(), good.size() - 30));
    EXPECT_EQ(ReadPngFile(cut.c_str()), nullptr);
    EXPECT_EQ(ReadPngFile((TestTempDir() + u"\\missing.png").c_str()), nullptr);

    // a 16-bit packed bitmap is refused and the existing file stays as it was
    u16 target = TestTempDir() + u"\\keep.png";
    ASSERT_TRUE(WriteFileBytes(target, "old", 3));
    DibHolder d16(CreateDib(4, 4, 16));
    EXPECT_EQ(WritePngFile(d16.h, 0, target.c_str()), 1);
    std::vector<BYTE> after;
    ASSERT_TRUE(ReadFileBytes(target, after));
    // Three bytes is shorter than the PNG signature alone, so this size means that the writer
    // didn't replace or truncate the file.
    EXPECT_EQ(after.size(), 3u);
}

TEST(ImageLibrary, LoadsJpegTiffAndPngThroughHandles)
{
    DibHolder src(MakePattern(40, 30, 24));
    u16 jpg = TestTempDir() + u"\\a.jpg";
    ASSERT_EQ(SaveDibAsJpeg(src.h, 90, jpg.c_str()), 0);
    struct Case {
        u16 path;
        int w, h;
    } cases[] = {{jpg, 40, 30}, {Data(u"small.tif"), 5, 4}, {Data(u"rgb16.png"), 3, 2}};
    // Compares sizes alone, since JPEG is lossy and its pixels wouldn't match the pattern exactly.
    for (const auto& c : cases) {
        DibHolder d(LoadImageFileToDib(c.path.c_str()));
        ASSERT_TRUE(d) << Narrow(c.path);
        DibLock l(d.h);
        EXPECT_EQ(l.Info()->biWidth, c.w);
        EXPECT_EQ(l.Info()->biHeight, c.h);
    }
    DibHolder tif(LoadImageFileToDib(Data(u"small.tif").c_str()));
    // The mask drops alpha, leaving red 10, green 200 and blue 30. Different values in the three
    // channels would expose swapped red and blue.
    EXPECT_EQ(Pixel(tif.h, 1, 1) & 0xFFFFFF, 0x0AC81Eu);
    // a 16-bit PNG becomes a plain 24-bit bitmap of the samples' high bytes
    DibHolder rgb16(LoadImageFileToDib(Data(u"rgb16.png").c_str()));
    DibLock l(rgb16.h);
    EXPECT_EQ(l.Info()->biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(l.Info()->biBitCount, 24);
    EXPECT_EQ(LoadImageFileToDib((TestTempDir() + u"\\none.png").c_str()), nullptr);
}

TEST(ImageLibrary, JpegQualityFlags)
{
    // The conversion isn't the identity: 80 becomes 96 and 85 becomes 97, while 0, 99 and 100 stay
    // as they are. The table pins these values, so a change in the conversion shows here first.
    const int table[][2] = {{50, 75}, {80, 96}, {85, 97}, {99, 99}, {100, 100}, {0, 0}};
    for (const auto& row : table) EXPECT_EQ(JpegQualityToLibraryFlags(row[0]), row[1]) << row[0];
}

TEST(ImageLibrary, ThumbnailLoadReducesLargeJpeg)
{
    DibHolder big(MakePattern(1600, 1200, 24));
    u16 jpg = TestTempDir() + u"\\big.jpg";
    ASSERT_EQ(SaveDibAsJpeg(big.h, 80, jpg.c_str()), 0);
    // The flag is global, so it is set for one load and cleared before any assertion. A failed
    // ASSERT returns at once and would otherwise leave later tests loading reduced pictures.
    g_thumbnailLoad = TRUE;
    DibHolder thumb(LoadJpegFileToDib(jpg.c_str()));
    g_thumbnailLoad = FALSE;
    DibHolder full(LoadJpegFileToDib(jpg.c_str()));
    ASSERT_TRUE(thumb);
    ASSERT_TRUE(full);
    DibLock lt(thumb.h), lf(full.h);
    EXPECT_EQ(lf.Info()->biWidth, 1600);
    EXPECT_LT(lt.Info()->biWidth, 1600);
    // The reduced picture must stay usable as a thumbnail source: 800 or 400 pixels, a half or a
    // quarter of 1600, would pass, but an eighth, 200, would not.
    EXPECT_GE(lt.Info()->biWidth, 320);
}

TEST(ImageLibrary, Jpeg2000LosslessAndLossy)
{
    DibHolder src(MakePattern(32, 32, 24));
    u16 lossless = TestTempDir() + u"\\a.jp2", lossy = TestTempDir() + u"\\b.jp2";
    // A rate of 0.0 stands for lossless, which is why the pixels are compared exactly below. The
    // lossy file is judged by its smaller size alone.
    ASSERT_EQ(SaveDibAsJp2(src.h, 0.0, lossless.c_str()), 0);
    ASSERT_EQ(SaveDibAsJp2(src.h, 40.0, lossy.c_str()), 0);
    DibHolder back(LoadJpegFileToDib(lossless.c_str()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(SamePixels(src.h, back.h));
    std::vector<BYTE> a, b;
    ReadFileBytes(lossless, a);
    ReadFileBytes(lossy, b);
    EXPECT_LT(b.size(), a.size());
}

namespace {

// The bitwise CRC-32 that PNG uses. The value is inverted on entry and exit, so the result of one
// call can be passed as crc to continue over more data.
uint32_t Crc32(const BYTE* p, size_t n, uint32_t crc = 0)
{
    crc = ~crc;
    while (n--) {
        crc ^= *p++;
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch. The shift binds tighter than the exclusive or.
        for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PutBE(std::vector<BYTE>& out, uint32_t v)
{
    // The counter is signed so that it can reach -8 and end the loop; an unsigned one would wrap
    // and never stop.
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<BYTE>(v >> s));
}

void Chunk(std::vector<BYTE>& out, const char* kind, const std::vector<BYTE>& data)
{
    PutBE(out, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so the start is noted after
    // the length is written. An empty IEND is thus 12 bytes. kind must have at least four
    // characters.
    const size_t start = out.size();
    out.insert(out.end(), kind, kind + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBE(out, Crc32(&out[start], out.size() - start));
}

// An 8-bit PNG (grey or grey with alpha) of width x height whose every sample is `value`, the
// image data in stored deflate blocks; extra chunks go between the header and the data. With
// rowsPresent the data holds only that many rows (a header that claims more than the file has).
std::vector<BYTE> GreyPng(uint32_t width, uint32_t height, int colorType, BYTE value,
                          const std::vector<std::pair<const char*, std::vector<BYTE>>>& extra = {},
                          uint32_t rowsPresent = UINT32_MAX)
{
    // Every row begins with a filter byte, then come one sample per pixel, or two with alpha: a
    // grey row of 2 pixels takes 3 bytes. Filter 0, pushed below, means that the samples are
    // stored as they are.
    const size_t rowBytes = 1 + size_t(width) * (colorType == 4 ? 2 : 1);
    std::vector<BYTE> raw;
    for (uint32_t y = 0; y < (std::min)(height, rowsPresent); ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rowBytes - 1, value);
    }
    // The two-byte zlib header; read as one number, 0x7801 is a multiple of 31, as zlib demands.
    std::vector<BYTE> z = {0x78, 0x01};
    for (size_t pos = 0; pos < raw.size();) {
        // A stored block has a 16-bit length, so longer data is split. A grey row 65535 pixels
        // wide is 65536 bytes with its filter byte and becomes blocks of 65535 and 1. The last
        // block alone carries the final flag.
        const size_t n = (std::min)(raw.size() - pos, size_t(65535));
        z.push_back(pos + n == raw.size() ? 1 : 0);
        // The length is little-endian and followed by its complement: 3 gives 03 00 FC FF.
        z.push_back(BYTE(n)), z.push_back(BYTE(n >> 8)), z.push_back(BYTE(~n)), z.push_back(BYTE(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    }
    uint32_t a = 1, b = 0;
    // Adler-32 over the uncompressed rows, ending the zlib stream. For the bytes 0, 200, 200, a
    // runs 1, 201, 401 and b runs 1, 202, 603, stored big-endian as 02 5B 01 91.
    for (BYTE c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    PutBE(z, b << 16 | a);

    std::vector<BYTE> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<BYTE> ihdr;
    PutBE(ihdr, width);
    PutBE(ihdr, height);
    ihdr.insert(ihdr.end(), {8, static_cast<BYTE>(colorType), 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    for (const auto& [kind, data] : extra) Chunk(png, kind, data);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

}  // namespace

TEST(PngCodec, GreyWithTransparencyChunkBecomes32Bits)
{
    // grey 200 is the transparent value: those pixels get alpha 0, the others stay opaque
    std::vector<BYTE> png = GreyPng(2, 1, 0, 200, {{"sRGB", {0}}, {"tRNS", {0, 200}}});
    const u16 path = TestTempDir() + u"\\greytrns.png";
    ASSERT_TRUE(WriteFileBytes(path, png.data(), png.size()));
    DibHolder d(ReadPngFile(path.c_str()));
    ASSERT_TRUE(d);
    EXPECT_EQ(Bits(d.h), 32);
    EXPECT_EQ(Pixel(d.h, 0, 0), 0x00C8C8C8u);

    // No pixel matches the transparent value this time, yet the result still has 32 bits: the
    // depth follows from the presence of the chunk, not from the pixels.
    png = GreyPng(2, 1, 0, 100, {{"sRGB", {0}}, {"tRNS", {0, 200}}});
    ASSERT_TRUE(WriteFileBytes(path, png.data(), png.size()));
    DibHolder opaque(ReadPngFile(path.c_str()));
    ASSERT_TRUE(opaque);
    EXPECT_EQ(Bits(opaque.h), 32);
    EXPECT_EQ(Pixel(opaque.h, 1, 0), 0xFF646464u);
}

TEST(PngCodec, SidesAboveTheLimitAreRefusedByBothReaders)
{
    // a one-row image just inside the limit loads through the program's reader and the image
    // library; one pixel wider is refused by both before any pixel is decoded
    struct Case {
        uint32_t width;
        bool loads;
    } cases[] = {{65535, true}, {65536, false}};
    for (const Case& c : cases) {
        const std::vector<BYTE> png = GreyPng(c.width, 1, 0, 7);
        const u16 path = TestTempDir() + u"\\wide.png";
        ASSERT_TRUE(WriteFileBytes(path, png.data(), png.size()));
        DibHolder own(ReadPngFile(path.c_str()));
        DibHolder lib(LoadImageFileToDib(path.c_str()));
        // The casts are needed because DibHolder converts to bool explicitly, which EXPECT_EQ
        // wouldn't do by itself.
        EXPECT_EQ(static_cast<bool>(own), c.loads) << c.width;
        EXPECT_EQ(static_cast<bool>(lib), c.loads) << c.width;
    }
}

TEST(ImageLibrary, DeclaredSizeAboveThePixelLimitIsRefusedBeforeAllocating)
{
    // A 20000 x 20000 grey-with-alpha header (1.6 GB of 32-bit rows in the library) over one
    // row of data: refused from the header, so the process does not grow by the declared size.
    const std::vector<BYTE> png = GreyPng(20000, 20000, 4, 0x80, {}, 1);
    const u16 path = TestTempDir() + u"\\tall.png";
    ASSERT_TRUE(WriteFileBytes(path, png.data(), png.size()));

    // The first field of the structure is its own size, which the call expects to be set; the rest
    // starts at zero.
    PROCESS_MEMORY_COUNTERS before = {sizeof before}, after = {sizeof after};
    ASSERT_TRUE(K32GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before));
    EXPECT_EQ(LoadImageFileToDib(path.c_str()), nullptr);
    EXPECT_EQ(ReadPngFile(path.c_str()), nullptr);
    ASSERT_TRUE(K32GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after));
    // The peak never falls, so a large buffer that was filled and freed before the second reading
    // would still show. The allowance is 256 MB, far below the 1.6 GB that the header declares,
    // and it covers both readers together.
    EXPECT_LT(after.PeakWorkingSetSize, before.PeakWorkingSetSize + (256u << 20));
}
