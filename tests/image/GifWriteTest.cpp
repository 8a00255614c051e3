// The GIF writer: the bytes of the screen descriptor, colour map and control block it writes
// for each kind of source, the pixels read back through our decoder, and the replacement of an
// existing (also read-only) file only when the new one is complete.
#include "tests/image/PixelGrid.h"
#include "image/Palette.h"
#include "image/codecs/GifFile.h"
#include <functional>

namespace {

using Bytes = std::vector<BYTE>;

u16 TempGif(const char16_t* name) { return TestTempDir() + u"\\" + name; }

// An indexed packed bitmap: table entry i is colors(i), pixel (x, y) from the top is index(x, y).
HGLOBAL MakeIndexed(int w, int h, int bits, const std::function<RGBQUAD(int)>& colors,
                    const std::function<int(int, int)>& index)
{
    // The 4-bit and 1-bit branches below OR each pixel into its byte, so they count on CreateDib
    // handing out zeroed pixels.
    HGLOBAL dib = CreateDib(w, h, bits);
    BITMAPINFOHEADER* hdr = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(hdr + 1);
    for (int i = 0; i < (1 << bits); ++i) table[i] = colors(i);
    // The pixels start behind the full table of 1 << bits entries, so the loop above has to fill
    // every one of them, including those that no pixel uses.
    BYTE* pixels = reinterpret_cast<BYTE*>(table + (1 << bits));
    const DWORD stride = DibStride(w, static_cast<WORD>(bits));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stored bottom-up: with h = 6, y = 0 lands in stored row 5, so index() can
            // think in top-down coordinates.
            BYTE* row = pixels + static_cast<size_t>(h - 1 - y) * stride;
            const int v = index(x, y);
            if (bits == 8) row[x] = static_cast<BYTE>(v);
            else if (bits == 4) row[x / 2] |= static_cast<BYTE>(x % 2 ? v : v << 4);
            else row[x / 8] |= static_cast<BYTE>(v << (7 - x % 8));
        }
    GlobalUnlock(dib);
    return dib;
}

// RGBQUAD lists blue, green, red, so Entry(5) is blue 15, green 5, red 250. Blue wraps from i = 86
// on (258 becomes 2), but green equals i and keeps all 256 entries distinct.
RGBQUAD Entry(int i) { return {static_cast<BYTE>(i * 3), static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 0}; }

// What the file says about itself.
struct Written {
    Bytes bytes;
    // These defaults survive when Inspect gives up on a file that is too short, so a background of
    // -1 means the header was never read.
    int mapEntries = 0, resolution = 0, background = -1;
    int transparent = -1;   // from the control block, -1 without one
    int delay = -1;
    RGBQUAD MapColor(int i) const
    {
        // The map follows the 6 signature bytes and the 7-byte screen descriptor, hence 13. The
        // file stores red first and RGBQUAD blue first, so the bytes are swapped. There is no
        // range check: i must stay below mapEntries.
        const BYTE* c = bytes.data() + 13 + i * 3;
        return {c[2], c[1], c[0], 0};
    }
};

Written Inspect(const u16& path)
{
    Written w;
    EXPECT_TRUE(ReadFileBytes(path, w.bytes));
    // A failed EXPECT does not stop the function, so this return is what keeps the fixed offsets
    // below inside the buffer.
    if (w.bytes.size() < 13) return w;
    EXPECT_EQ(0, memcmp(w.bytes.data(), "GIF89a", 6));
    const BYTE packed = w.bytes[10];
    EXPECT_TRUE(packed & 0x80);
    // The low three bits hold the map size as an exponent less one: 0 gives 2 entries, 3 gives 16,
    // 7 gives 256. No other sizes can be expressed.
    w.mapEntries = 2 << (packed & 7);
    w.resolution = ((packed >> 4) & 7) + 1;
    w.background = w.bytes[11];
    // For 256 entries this is 13 + 768 = 781, the first byte behind the colour map.
    const size_t after = 13 + static_cast<size_t>(w.mapEntries) * 3;
    // The control block is looked for only directly behind the map. If another block came first,
    // delay and transparent would stay at -1.
    if (w.bytes.size() > after + 8 && w.bytes[after] == 0x21 && w.bytes[after + 1] == 0xF9) {
        EXPECT_EQ(4, w.bytes[after + 2]);
        // Only the transparency flag may be set, so a control block without a transparent index
        // fails here.
        EXPECT_EQ(0x01, w.bytes[after + 3]);
        // Low byte first, in hundredths of a second: the 10 expected by the alpha test is a tenth
        // of a second.
        w.delay = w.bytes[after + 4] | w.bytes[after + 5] << 8;
        w.transparent = w.bytes[after + 6];
    }
    EXPECT_EQ(0x3B, w.bytes.back());
    return w;
}

// rgbReserved is left out of the comparison, since a GIF map has no fourth byte to fill it from.
bool Same(RGBQUAD a, RGBQUAD b) { return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue; }

// Indices of the first frame read back, top row first.
Bytes ReadIndices(const u16& path, int* transparent = nullptr)
{
    DibPtr dib(ReadGifFile(path.c_str(), transparent));
    Bytes out;
    // An unreadable file gives an empty result, which the callers notice through their check of
    // the pixel count.
    if (!dib) return out;
    HGLOBAL d = static_cast<HGLOBAL>(dib.get());
    const BITMAPINFOHEADER* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(d));
    // The offset assumes that the decoder returns an 8-bit bitmap with a full table of 256
    // entries, even when the map in the file is smaller.
    const BYTE* pixels = reinterpret_cast<const BYTE*>(h) + h->biSize + 256 * 4;
    for (int y = 0; y < h->biHeight; ++y)
        for (int x = 0; x < h->biWidth; ++x)
            out.push_back(pixels[static_cast<size_t>(h->biHeight - 1 - y) * DibStride(h->biWidth, 8) + x]);
    GlobalUnlock(d);
    return out;
}

}  // namespace

TEST(GifWrite, AlphaBecomesTheLastIndexPaintedGreen)
{
    // left half opaque red and blue, right half transparent (alpha 0) or nearly (100 < threshold)
    DibPtr dib(MakeDib32(8, 4, [](int x, int y) {
        // Odd rows have alpha 0 and even rows alpha 100. Both are below the threshold of 128
        // passed to the writer, so both must end up transparent.
        if (x >= 4) return Argb(y % 2 ? 0 : 100, 9, 9, 9);
        return (x + y) % 2 ? Argb(255, 255, 0, 0) : Argb(255, 0, 0, 255);
    }));
    const u16 path = TempGif(u"alpha.gif");
    // SaveDibAsGif returns 0 for success and 1 for failure, the reverse of the BOOL results
    // elsewhere in these tests.
    ASSERT_EQ(0, SaveDibAsGif(static_cast<HGLOBAL>(dib.get()), 256, path.c_str(), nullptr, RGB(255, 255, 255), 128,
                              FALSE, FALSE, GIF_PALETTE_ADAPTIVE, -1));
    const Written w = Inspect(path);
    EXPECT_EQ(256, w.mapEntries);
    EXPECT_EQ(8, w.resolution);
    EXPECT_EQ(255, w.background);
    EXPECT_EQ(255, w.transparent);
    EXPECT_EQ(10, w.delay);
    EXPECT_TRUE(Same(RGBQUAD{0, 255, 0, 0}, w.MapColor(255)));

    int transparent = -1;
    const Bytes indices = ReadIndices(path, &transparent);
    // This has to be fatal, because the loop below indexes 8 x 4 pixels without further checks.
    ASSERT_EQ(32u, indices.size());
    EXPECT_EQ(255, transparent);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const int i = indices[y * 8 + x];
            if (x >= 4) {
                EXPECT_EQ(255, i);
                continue;
            }
            // The colour is looked up through the map instead of comparing index numbers, because
            // the order of an adaptive palette is not part of what is tested. In RGBQUAD order {0,
            // 0, 255, 0} is red.
            const RGBQUAD want = (x + y) % 2 ? RGBQUAD{0, 0, 255, 0} : RGBQUAD{255, 0, 0, 0};
            EXPECT_TRUE(Same(want, w.MapColor(i))) << x << "," << y;
        }
}

TEST(GifWrite, IndexedSourcesKeepTheirPaletteAndIndices)
{
    // A count of 0 leaves the map size to the writer. The last case shows that a 4-bit source with
    // a transparent index then gets 256 entries, while the palette test below expects 16 for 4
    // bits without one.
    struct Case {
        const char* what;
        int bits, colorCount, transparentIndex;
        int mapEntries, transparent;
    } cases[] = {
        {"8 bits, automatic count", 8, 0, -1, 256, -1},
        {"8 bits, 256 colours", 8, 256, -1, 256, -1},
        {"4 bits, 16 colours", 4, 16, -1, 16, -1},
        {"1 bit, 2 colours", 1, 2, -1, 2, -1},
        {"8 bits with its transparent index, 16 colours", 8, 16, 5, 16, 5},
        {"4 bits with its transparent index, automatic count", 4, 0, 3, 256, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int colors = 1 << c.bits;
        const int used = colors < 16 ? colors : 16;   // keep indices inside the smallest map
        // The factors make neighbouring pixels and rows differ. With 16 indices, pixel (12, 5) is
        // (36 + 25) % 16 = 13.
        auto index = [used](int x, int y) { return (x * 3 + y * 5) % used; };
        // The odd width of 13 leaves the last byte of a 4-bit or 1-bit row partly used, and makes
        // every source row need padding.
        DibPtr dib(MakeIndexed(13, 6, c.bits, Entry, index));
        const u16 path = TempGif(u"indexed.gif");
        ASSERT_EQ(0, SaveDibAsGif(static_cast<HGLOBAL>(dib.get()), c.colorCount, path.c_str(), nullptr, 0, 128, FALSE,
                                  FALSE, GIF_PALETTE_ADAPTIVE, c.transparentIndex));
        const Written w = Inspect(path);
        EXPECT_EQ(c.mapEntries, w.mapEntries);
        EXPECT_EQ(c.transparent, w.transparent);
        // Without a transparent index the background is 255, even when the map has only 2 or 16
        // entries.
        EXPECT_EQ(c.transparent >= 0 ? c.transparent : 255, w.background);
        // The expected resolution is the number of entries capped at 8, not a bit depth: 2 entries
        // give 2, 16 and 256 give 8.
        EXPECT_EQ(c.mapEntries < 8 ? c.mapEntries : 8, w.resolution);
        // Map entries beyond the source table must be black: in the last case these are 16 to 255.
        for (int i = 0; i < c.mapEntries; ++i)
            ASSERT_TRUE(Same(i < colors ? Entry(i) : RGBQUAD{0, 0, 0, 0}, w.MapColor(i))) << i;
        const Bytes indices = ReadIndices(path);
        ASSERT_EQ(78u, indices.size());
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 13; ++x) ASSERT_EQ(index(x, y), indices[y * 13 + x]) << x << "," << y;
    }
}

TEST(GifWrite, FixedPalettesAndReductionsWriteTheirCount)
{
    DibPtr four(MakeIndexed(10, 10, 4, [](int i) { return g_standard16Colors[i]; }, [](int x, int y) { return (x + y) % 16; }));
    // Steps of 25 reach 225 without wrapping, so all 100 pixels have different colours and the
    // adaptive case has to reduce them.
    DibPtr rgb(MakeDib(10, 10, 24, [](int x, int y) { return Argb(255, x * 25, y * 25, 128); }));
    struct Case {
        const char* what;
        HGLOBAL dib;
        // A fixed palette gives 256 entries even when 16 are asked for. An adaptive one follows
        // the count, or the source's 16 entries when the count is 0.
        int colorCount, paletteType, mapEntries;
    } cases[] = {
        {"web safe, 4 bits", static_cast<HGLOBAL>(four.get()), 0, GIF_PALETTE_WEBSAFE, 256},
        {"Windows, 4 bits", static_cast<HGLOBAL>(four.get()), 0, GIF_PALETTE_WINDOWS, 256},
        {"Mac OS, 4 bits", static_cast<HGLOBAL>(four.get()), 0, GIF_PALETTE_MAC, 256},
        {"web safe, 24 bits asking 16", static_cast<HGLOBAL>(rgb.get()), 16, GIF_PALETTE_WEBSAFE, 256},
        {"adaptive, 4 bits, automatic", static_cast<HGLOBAL>(four.get()), 0, GIF_PALETTE_ADAPTIVE, 16},
        {"adaptive, 4 bits to 8 colours", static_cast<HGLOBAL>(four.get()), 8, GIF_PALETTE_ADAPTIVE, 8},
        {"adaptive, 24 bits to 32 colours", static_cast<HGLOBAL>(rgb.get()), 32, GIF_PALETTE_ADAPTIVE, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const u16 path = TempGif(u"fixed.gif");
        ASSERT_EQ(0, SaveDibAsGif(c.dib, c.colorCount, path.c_str(), nullptr, 0, 128, TRUE, TRUE, c.paletteType, -1));
        const Written w = Inspect(path);
        EXPECT_EQ(c.mapEntries, w.mapEntries);
        EXPECT_EQ(-1, w.transparent);
        EXPECT_EQ(255, w.background);
        // Only the pixel count is compared, 10 x 10, because a fixed or reduced palette may change
        // the indices.
        EXPECT_EQ(100u, ReadIndices(path).size());
    }
}

TEST(GifWrite, MaskMarksTransparentPixels)
{
    DibPtr rgb(MakeDib(6, 3, 24, [](int x, int) { return x < 3 ? Argb(255, 200, 10, 10) : Argb(255, 10, 10, 200); }));
    // mask: light (blue 128 and up) opaque; the middle row is dark
    DibPtr mask(MakeDib(6, 3, 32, [](int, int y) { return y == 1 ? Argb(255, 255, 255, 127) : Argb(0, 0, 0, 128); }));
    const u16 path = TempGif(u"mask.gif");
    // The two mask values sit on either side of the limit: blue 127 is transparent, 128 opaque.
    // The dark row has full red, green and alpha, so a writer that looked at those channels would
    // fail.
    ASSERT_EQ(0, SaveDibAsGif(static_cast<HGLOBAL>(rgb.get()), 16, path.c_str(), static_cast<HGLOBAL>(mask.get()), 0,
                              128, FALSE, FALSE, GIF_PALETTE_ADAPTIVE, -1));
    const Written w = Inspect(path);
    EXPECT_EQ(16, w.mapEntries);
    // The transparent entry is taken out of the 16 that were asked for, which leaves 0 to 14 for
    // the picture.
    EXPECT_EQ(15, w.transparent);
    EXPECT_TRUE(Same(RGBQUAD{0, 255, 0, 0}, w.MapColor(15)));
    const Bytes indices = ReadIndices(path);
    ASSERT_EQ(18u, indices.size());
    for (int x = 0; x < 6; ++x) {
        // Row 1 starts at index 6 and is the dark mask row. Rows 0 and 2 have the same source
        // colours, so their indices must agree.
        EXPECT_EQ(15, indices[6 + x]);
        EXPECT_NE(15, indices[x]);
        EXPECT_EQ(indices[x], indices[12 + x]);
    }
    // opaque wins over the mask
    ASSERT_EQ(0, SaveDibAsGif(static_cast<HGLOBAL>(rgb.get()), 16, path.c_str(), static_cast<HGLOBAL>(mask.get()), 0,
                              128, TRUE, FALSE, GIF_PALETTE_ADAPTIVE, -1));
    EXPECT_EQ(-1, Inspect(path).transparent);
}

TEST(GifWrite, FailuresLeaveTheOldFileAndReadOnlyFilesAreReplaced)
{
    DibPtr rgb(MakeDib(4, 4, 24, [](int x, int y) { return Argb(255, x * 60, y * 60, 0); }));
    HGLOBAL dib = static_cast<HGLOBAL>(rgb.get());
    const u16 path = TempGif(u"keep.gif");
    const char old[] = "the previous file";
    ASSERT_TRUE(WriteFileBytes(path, old, sizeof old));
    Bytes before;
    // The old content is read back instead of compared with the literal, so the later checks are
    // byte for byte against what was on disk.
    ASSERT_TRUE(ReadFileBytes(path, before));

    DibPtr sixteen(CreateDib(4, 4, 16));
    struct Case {
        const char* what;
        HGLOBAL dib;
        int colorCount;
    } failures[] = {
        {"100 colours", dib, 100},
        {"1 colour", dib, 1},
        {"16-bit source", static_cast<HGLOBAL>(sixteen.get()), 0},
        {"no image", nullptr, 0},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.what);
        // Each refusal must come back as 1 with the old file untouched, whether the colour count,
        // the depth or the missing image is at fault.
        EXPECT_EQ(1, SaveDibAsGif(c.dib, c.colorCount, path.c_str(), nullptr, 0, 128, FALSE, FALSE, 0, -1));
        Bytes after;
        ASSERT_TRUE(ReadFileBytes(path, after));
        EXPECT_EQ(before, after);
    }
    EXPECT_EQ(1, SaveDibAsGif(dib, 16, (TestTempDir() + u"\\no such folder\\x.gif").c_str(), nullptr, 0, 128, FALSE,
                              FALSE, 0, -1));

    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(0, SaveDibAsGif(dib, 16, path.c_str(), nullptr, 0, 128, FALSE, FALSE, 0, -1));
    // Sixteen decoded pixels prove that the read-only text file was really replaced by a GIF.
    EXPECT_EQ(16u, ReadIndices(path).size());
    // The attribute is cleared whether or not the replacement kept it, so that the file does not
    // block a later write or delete.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    // no temporary file is left beside the target
    WIN32_FIND_DATAW fd;
    // With no match FindFirstFileW returns INVALID_HANDLE_VALUE. The pattern covers the whole test
    // folder, so a .tmp file left there by another test would fail this too.
    HANDLE find = FindFirstFileW((TestTempDir() + u"\\*.tmp").c_str(), &fd);
    EXPECT_EQ(INVALID_HANDLE_VALUE, find);
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

TEST(GifWrite, WriteGifFileRefusesBadArguments)
{
    const BYTE pixels[4] = {0, 1, 1, 0};
    const GifColor map[3] = {{0, 0, 0}, {255, 255, 255}, {1, 2, 3}};
    const u16 path = TempGif(u"direct.gif");
    // Three colours are refused although the map has three: the header can only express powers of
    // two.
    EXPECT_FALSE(WriteGifFile(path.c_str(), pixels, map, 3, 2, 2, -1));
    EXPECT_FALSE(WriteGifFile(path.c_str(), pixels, map, 2, 0, 2, -1));
    // A refusal must come before the file is created. The check relies on no direct.gif being left
    // from an earlier run.
    EXPECT_FALSE(FileExists(path));
    ASSERT_TRUE(WriteGifFile(path.c_str(), pixels, map, 2, 2, 2, 1));
    const Written w = Inspect(path);
    EXPECT_EQ(2, w.mapEntries);
    EXPECT_EQ(2, w.resolution);
    EXPECT_EQ(1, w.background);
    EXPECT_EQ(1, w.transparent);
    EXPECT_EQ((Bytes{0, 1, 1, 0}), ReadIndices(path));
}
