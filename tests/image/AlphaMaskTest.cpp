// Alpha, masks and conversions: 32-bit conversions with colour keys, icon bitmap pairs split and
// merged, and the 32-bit DIB-section operations.
#include "tests/image/BmpTestUtil.h"
#include "image/AlphaMask.h"
#include "image/Surface32.h"
#include "image/DibAccess.h"

using namespace bmptest;

namespace {

// Builds small bitmaps with known pixels, runs the conversions, splits, merges and section copies
// on them, and compares the results with literal values. Packed bitmaps are read back through
// PixelAt, where y 0 is the top row although rows are stored bottom first. GDI bitmaps are read
// through PixelsOf as top-down 0x00RRGGBB values, or with the fourth byte included when its last
// argument is true. HeaderOf leaves its block locked, so each call to it is followed by a
// GlobalUnlock once the tested function has returned. GDI bitmaps are deleted by hand.
struct Rgba {
    BYTE r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
// Lets a failed comparison print the pixel. The casts to int matter because a BYTE would be
// streamed as a character.
std::ostream& operator<<(std::ostream& os, const Rgba& p)
{
    return os << "(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << " a" << int(p.a) << ")";
}

Rgba PixelAt(HGLOBAL dib, int x, int y)
{
    // Zeroed first, so a channel that GetDibPixel leaves unwritten reads as 0. For bitmaps without
    // an alpha channel the tests expect a to come back as 255.
    Rgba p = {};
    GetDibPixel(dib, x, y, &p.r, &p.g, &p.b, &p.a);
    return p;
}

// A one-row packed bitmap of the given pixels (24 or 32 bits).
HGLOBAL RowDib(const std::vector<Rgba>& pixels, int bits)
{
    // With a height of 1 neither the bottom-up row order nor the padding between rows matters, so
    // the loop can write straight through the pixel bytes.
    HGLOBAL dib = CreateDib(int(pixels.size()), 1, bits);
    DibLock lock(dib);
    BYTE* p = lock.Pixels();
    for (const Rgba& px : pixels) {
        *p++ = px.b, *p++ = px.g, *p++ = px.r;
        // At 24 bits the a of the given pixels is dropped, so those callers may put anything
        // there.
        if (bits == 32) *p++ = px.a;
    }
    return dib;
}

// Locks the block and hands out a pointer into it, which stays good until the caller's
// GlobalUnlock.
const BITMAPINFOHEADER* HeaderOf(HGLOBAL dib) { return static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib)); }

// Red is in the high byte here, as in a 32-bit pixel read as a DWORD, while a COLORREF has it in
// the low byte: Rgb(1, 2, 3) is 0x010203 but RGB(1, 2, 3) is 0x030201. The two must not be mixed.
DWORD Rgb(int r, int g, int b) { return DWORD(r) << 16 | g << 8 | b; }

}  // namespace

TEST(AlphaConvert, To32BitsFromEveryPaletteDepth)
{
    for (int bits : {1, 4, 8, 24}) {
        // Nine pixels do not fill their bytes evenly: a row takes two bytes at 1 bit, five at 4
        // bits, and 27 padded to 28 at 24 bits, so a wrong stride or bit position shows up.
        DibHolder src(MakePatternDib(9, 3, bits));
        DibHolder out(ConvertDibTo32Bits(src.h));
        ASSERT_TRUE(out) << bits;
        EXPECT_EQ(out.Header().biBitCount, 32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x) {
                Rgba want = PixelAt(src.h, x, y), got = PixelAt(out.h, x, y);
                // The comparison includes a, so the converted pixel must also carry the alpha that
                // GetDibPixel reports for a source without one.
                ASSERT_EQ(got, want) << bits << " bits at " << x << "," << y;
            }
    }
    DibHolder d32(CreateDib(2, 2, 32)), d16(CreateDib(2, 2, 16));
    // A bitmap that is already 32-bit gets null rather than a copy, and so does a 16-bit one;
    // callers must check the depth or the result.
    EXPECT_TRUE(ConvertDibTo32Bits(d32.h) == nullptr);
    EXPECT_TRUE(ConvertDibTo32Bits(d16.h) == nullptr);
}

TEST(AlphaConvert, ColourKeyModes)
{
    // White matches the key, the second pixel misses it by one in red, and the third is far away.
    // The shared alpha of 40 shows whether a result took its alpha from the source.
    DibHolder d32(RowDib({{255, 255, 255, 40}, {254, 255, 255, 40}, {1, 2, 3, 40}}, 32));
    DibHolder keep(ConvertDibTo32BitsWithTransparency(d32.h, kTransparencyKeep, RGB(255, 255, 255)));
    // In keep mode the key has no effect: this pixel equals it and still holds its 40.
    EXPECT_EQ(PixelAt(keep.h, 0, 0).a, 40);
    DibHolder keyed(ConvertDibTo32BitsWithTransparency(d32.h, kTransparencyColorKey, RGB(255, 255, 255)));
    ASSERT_TRUE(keyed);
    // The match has to be exact, and a matched pixel keeps its colour and loses just its alpha.
    EXPECT_EQ(PixelAt(keyed.h, 0, 0), (Rgba{255, 255, 255, 0}));
    EXPECT_EQ(PixelAt(keyed.h, 1, 0), (Rgba{254, 255, 255, 255}));  // the source alpha is not used
    EXPECT_EQ(PixelAt(keyed.h, 2, 0).a, 255);
    DibHolder noKey(ConvertDibTo32BitsWithTransparency(d32.h, kTransparencyColorKey, kNoColor));
    // Without a key nothing matches, so even the white pixel becomes opaque, and its 40 is dropped
    // as in the keyed case.
    EXPECT_EQ(PixelAt(noKey.h, 0, 0).a, 255);
    DibHolder d8(MakePatternDib(3, 1, 8));
    DibHolder opaque(ConvertDibTo32BitsWithTransparency(d8.h, kTransparencyKeep, 0));
    // An 8-bit source has no alpha to keep, so the result is opaque.
    EXPECT_EQ(PixelAt(opaque.h, 1, 0).a, 255);
}

TEST(AlphaConvert, SoftColourKey)
{
    // Each row gives a source pixel, the key and the exact result. The source alpha scales the
    // computed one: {10, 10, 250} yields 2 at alpha 255, and at alpha 100 it yields 0, as 2 * 100
    // / 255 is 0.78 and is cut down. Colour may change along with alpha, so all four channels are
    // compared.
    struct Case { Rgba in; COLORREF key; Rgba out; } cases[] = {
        // a coloured key: the key itself vanishes, near hues turn into light, faint grey
        {{0, 0, 255, 255}, RGB(0, 0, 255), {212, 212, 212, 0}},
        {{10, 10, 250, 255}, RGB(0, 0, 255), {213, 213, 213, 2}},
        {{10, 10, 250, 100}, RGB(0, 0, 255), {213, 213, 213, 0}},
        {{0, 60, 255, 255}, RGB(0, 0, 255), {212, 212, 212, 84}},
        {{128, 128, 128, 255}, RGB(0, 0, 255), {128, 128, 128, 255}},  // grey against a colour: unchanged
        {{255, 0, 0, 255}, RGB(0, 0, 255), {255, 0, 0, 243}},         // a far hue: nearly opaque
        // a grey key: lightness decides for greys and nearly grey colours
        {{128, 128, 128, 255}, RGB(255, 255, 255), {128, 128, 128, 222}},
        {{255, 255, 255, 255}, RGB(255, 255, 255), {255, 255, 255, 0}},
        {{100, 110, 100, 255}, RGB(255, 255, 255), {100, 110, 100, 211}},
        {{200, 30, 30, 255}, RGB(255, 255, 255), {200, 30, 30, 255}},  // saturated: unchanged
    };
    for (const Case& c : cases) {
        DibHolder src(RowDib({c.in}, 32));
        DibHolder out(ConvertDibTo32BitsWithTransparency(src.h, kTransparencySoftKey, c.key));
        ASSERT_TRUE(out);
        // The key prints as a hexadecimal COLORREF, so pure blue reads as ff0000.
        EXPECT_EQ(PixelAt(out.h, 0, 0), c.out) << c.in << " key " << std::hex << c.key;
    }
}

TEST(AlphaConvert, TransparentIndexAndFlattening)
{
    DibHolder d8(MakePatternDib(5, 2, 8));
    BYTE index;
    {
        DibLock lock(d8.h);
        // Pixels() begins with the bottom row, so byte 2 is column 2 of the lower of two rows,
        // which is why the checks below use y 1. Taking the index from the bitmap ensures that at
        // least one pixel matches.
        index = lock.Pixels()[2];
    }
    DibHolder out(ConvertDib8To32WithTransparentIndex(d8.h, index));
    ASSERT_TRUE(out);
    Rgba src = PixelAt(d8.h, 2, 1), got = PixelAt(out.h, 2, 1);
    EXPECT_EQ(got, (Rgba{src.r, src.g, src.b, 0}));  // the colour is kept under alpha 0
    // The left neighbour holds another index in the pattern and must stay opaque.
    EXPECT_EQ(PixelAt(out.h, 1, 1).a, 255);
    DibHolder d24(CreateDib(2, 2, 24));
    // A palette index means nothing at 24 bits, so that source is refused.
    EXPECT_TRUE(ConvertDib8To32WithTransparentIndex(d24.h, 0) == nullptr);

    DibHolder d32(RowDib({{10, 20, 30, 0}, {200, 100, 0, 128}, {7, 8, 9, 255}}, 32));
    DibHolder onRed(ConvertDibTo24BitsOnColor(d32.h, RGB(255, 0, 0)));
    ASSERT_TRUE(onRed);
    EXPECT_EQ(onRed.Header().biBitCount, 24);
    EXPECT_EQ(PixelAt(onRed.h, 0, 0), (Rgba{255, 0, 0, 255}));
    // Worked for red: (128 * 200 + 127 * 255) / 255 = 57985 / 255 = 227.4, cut to 227. Green is
    // 12800 / 255 = 50.2, cut to 50.
    EXPECT_EQ(PixelAt(onRed.h, 1, 0), (Rgba{227, 50, 0, 255}));  // (128·c + 127·bg) / 255
    EXPECT_EQ(PixelAt(onRed.h, 2, 0), (Rgba{7, 8, 9, 255}));
    DibHolder own(ConvertDibTo24BitsOnColor(d32.h, kNoColor));
    // With no background colour nothing is blended: the stored colour comes out even where alpha
    // was 0.
    EXPECT_EQ(PixelAt(own.h, 0, 0), (Rgba{10, 20, 30, 255}));
    DibHolder pal(ConvertDibTo24BitsOnColor(d8.h, RGB(255, 0, 0)));
    // The 8-bit source has no alpha, so the red background must not show through.
    EXPECT_EQ(PixelAt(pal.h, 3, 0), PixelAt(d8.h, 3, 0));
}

TEST(AlphaPairs, SplitByColourKey)
{
    DibHolder d24(RowDib({{10, 20, 30, 0}, {11, 21, 31, 0}, {13, 20, 30, 0}}, 24));
    // The second and third pixels differ from the key by (1, 1, 1) and (3, 0, 0). Both sum to 3
    // and both switch between tolerance 5 and 6, so the largest single difference is not what is
    // compared. The last row shows that without a key even a tolerance of 1000 matches nothing.
    struct Case { COLORREF key; int tolerance; bool transparent[3]; } cases[] = {
        {RGB(10, 20, 30), 0, {true, false, false}},
        {RGB(10, 20, 30), 6, {true, true, true}},
        {RGB(10, 20, 30), 5, {true, false, false}},
        {kNoColor, 1000, {false, false, false}},
    };
    for (const Case& c : cases) {
        HBITMAP color = nullptr, mask = nullptr;
        ASSERT_TRUE(SplitDibToColorAndMask(HeaderOf(d24.h), &color, &mask, c.key, c.tolerance));
        // Done inside the loop because HeaderOf locks the block again on each pass.
        GlobalUnlock(d24.h);
        int w, h;
        std::vector<DWORD> cp = PixelsOf(color, w, h), mp = PixelsOf(mask, w, h);
        for (int x = 0; x < 3; ++x) {
            // White in the mask means transparent. The colour bitmap must be black there, since
            // icons are drawn by ANDing the mask and then XORing the colour; black leaves the
            // screen as it was.
            EXPECT_EQ(mp[x], c.transparent[x] ? 0xFFFFFFu : 0u) << c.tolerance << " " << x;
            Rgba s = PixelAt(d24.h, x, 0);
            EXPECT_EQ(cp[x], c.transparent[x] ? 0u : Rgb(s.r, s.g, s.b)) << c.tolerance << " " << x;
        }
        DeleteObject(color);
        DeleteObject(mask);
    }
    HBITMAP color = nullptr, mask = nullptr;
    DibHolder d32(CreateDib(2, 2, 32));
    EXPECT_FALSE(SplitDibToColorAndMask(HeaderOf(d32.h), &color, &mask, 0, 0));
    GlobalUnlock(d32.h);
    // A refused 32-bit source leaves the output handle null, so there is nothing to delete.
    EXPECT_TRUE(color == nullptr);
}

TEST(AlphaPairs, SplitByAlphaOverWhite)
{
    DibHolder d32(RowDib({{0, 0, 0, 128}, {50, 60, 70, 127}, {100, 200, 0, 255}, {0, 0, 0, 0}}, 32));
    HBITMAP color = nullptr, mask = nullptr;
    ASSERT_TRUE(SplitDib32ToColorAndMask(HeaderOf(d32.h), &color, &mask));
    GlobalUnlock(d32.h);
    int w, h;
    std::vector<DWORD> cp = PixelsOf(color, w, h), mp = PixelsOf(mask, w, h);
    // The cut lies between alpha 127 and 128. At 128 the pixel counts as opaque and is blended
    // over white, so black becomes 127 * 255 / 255 = 127; at 127 it is transparent and turns
    // black.
    EXPECT_EQ(cp, (std::vector<DWORD>{Rgb(127, 127, 127), 0, Rgb(100, 200, 0), 0}));
    EXPECT_EQ(mp, (std::vector<DWORD>{0, 0xFFFFFF, 0, 0xFFFFFF}));
    DeleteObject(color);
    DeleteObject(mask);
}

TEST(AlphaPairs, IconBitmapsAndMaskAsAlpha)
{
    // an icon image record: 2 x 4 in the header, the colour rows are the first two stored rows
    DibHolder rec(CreateDib(2, 4, 32));
    {
        DibLock lock(rec.h);
        // Pixels are blue, green, red, alpha, so the first one is red 3, green 2, blue 1 with
        // alpha 200, at the bottom left.
        const BYTE px[] = {1, 2, 3, 200, 4, 5, 6, 0, 7, 8, 9, 255, 10, 11, 12, 50};
        memcpy(lock.Pixels(), px, sizeof(px));
        // Fills the two upper stored rows, the mask half of the record, with a value that would
        // stand out if it were read as colour.
        memset(lock.Pixels() + 16, 0xEE, 16);
    }
    HBITMAP color = nullptr, alpha = nullptr;
    // With FALSE the header's height of 4 is taken as colour plus mask and halved; with TRUE,
    // further down, all four rows are used.
    ASSERT_TRUE(CreateIconBitmapsFromDib(HeaderOf(rec.h), &color, &alpha, FALSE));
    GlobalUnlock(rec.h);
    int w, h;
    std::vector<DWORD> cp = PixelsOf(color, w, h), ap = PixelsOf(alpha, w, h);
    ASSERT_EQ(h, 2);
    // top-down: the top row is stored row 1
    EXPECT_EQ(cp, (std::vector<DWORD>{Rgb(9, 8, 7), Rgb(12, 11, 10), Rgb(3, 2, 1), Rgb(6, 5, 4)}));
    // Alpha is returned as a grey picture, with the same value in red, green and blue.
    EXPECT_EQ(ap, (std::vector<DWORD>{Rgb(255, 255, 255), Rgb(50, 50, 50), Rgb(200, 200, 200), 0}));
    DeleteObject(color);
    DeleteObject(alpha);
    ASSERT_TRUE(CreateIconBitmapsFromDib(HeaderOf(rec.h), &color, &alpha, TRUE));
    GlobalUnlock(rec.h);
    // Called just to refresh w and h; the pixels are not needed.
    PixelsOf(color, w, h);
    EXPECT_EQ(h, 4);
    DeleteObject(color);
    DeleteObject(alpha);

    HBITMAP grey = nullptr;
    ASSERT_TRUE(ApplyMaskAsAlpha(HeaderOf(rec.h), &grey));
    GlobalUnlock(rec.h);
    std::vector<DWORD> gp = PixelsOf(grey, w, h);
    // Index 6 is row 3, column 0 of a picture two pixels wide, so the grey picture has the full
    // header height of 4.
    EXPECT_EQ(gp[6], Rgb(2, 2, 2));  // (1 + 2 + 3) / 3, bottom-left
    DeleteObject(grey);
    DibHolder d24(CreateDib(2, 2, 24));
    EXPECT_FALSE(ApplyMaskAsAlpha(HeaderOf(d24.h), &grey));
    GlobalUnlock(d24.h);

    // "Copy Mask": the grey picture of an alpha bitmap, as an opaque packed bitmap
    HBITMAP alphaBitmap = MakeSection(2, 1, [](int x, int) { return x ? Rgb(30, 60, 90) : Rgb(255, 255, 255); });
    DibHolder picture(CopyAlphaAsMask(alphaBitmap));
    ASSERT_TRUE(picture);
    // The grey is the mean of the channels, (30 + 60 + 90) / 3 = 60, and the picture is opaque.
    EXPECT_EQ(PixelAt(picture.h, 1, 0), (Rgba{60, 60, 60, 255}));
    EXPECT_EQ(PixelAt(picture.h, 0, 0), (Rgba{255, 255, 255, 255}));
    DeleteObject(alphaBitmap);
}

TEST(AlphaPairs, MergesIntoCallersBuffer)
{
    // Red depends on x and green on y, so a swapped row or column changes the value.
    HBITMAP color = MakeSection(3, 2, [](int x, int y) { return Rgb(10 * x + 1, 20 * y + 2, 3); });
    HBITMAP mask = MakeSection(3, 2, [](int x, int y) { return x == 1 && y == 0 ? 0xFFFFFFu : 0u; });
    // The value sits in the blue byte alone, which is the byte the merges take alpha from.
    HBITMAP alpha = MakeSection(3, 2, [](int x, int y) { return x == 2 ? 0u : Rgb(0, 0, 100 + x + y); });
    // Sized for the largest form: 40 header bytes, 24 of pixels and 8 of mask rows, 72 in all. The
    // 0xCC filling exposes bytes a merge should have written but did not.
    std::vector<BYTE> buffer(MergedDib32Size(3, 2, TRUE), 0xCC);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(buffer.data());
    // Turns a row counted from the top into the stored bottom-up order: pixel(2, 0) is DWORD (1 -
    // 0) * 3 + 2 = 5 after the header.
    auto pixel = [&](int x, int top) { return reinterpret_cast<DWORD*>(h + 1)[(1 - top) * 3 + x]; };

    ASSERT_TRUE(MergeColorAndMaskToDib32(color, mask, buffer.data(), MergedDib32Size(3, 2, FALSE)));
    EXPECT_EQ(h->biSize, 40u);
    EXPECT_EQ(h->biHeight, 2);
    EXPECT_EQ(h->biBitCount, 32);
    EXPECT_EQ(h->biSizeImage, 0u);
    // Under a white mask pixel the whole DWORD is cleared, colour included.
    EXPECT_EQ(pixel(1, 0), 0u);
    EXPECT_EQ(pixel(2, 1), 0xFF000000u | Rgb(21, 22, 3));

    ASSERT_TRUE(MergeColorAndAlphaToDib32(color, alpha, buffer.data(), buffer.size()));
    EXPECT_EQ(pixel(2, 0), Rgb(21, 2, 3));  // the colour stays under alpha 0
    // The alpha at (1, 1) is 100 + 1 + 1 = 102. The unsigned 101u keeps the shift by 24 from
    // overflowing a signed int.
    EXPECT_EQ(pixel(1, 1), (101u + 1) << 24 | Rgb(11, 22, 3));
    Surface32 merged;   // the same pixels in memory, without the header
    ASSERT_TRUE(ReadColorAndAlpha32(color, alpha, merged));
    ASSERT_EQ(merged.pixels.size(), 3u * 2 * 4);
    EXPECT_EQ(memcmp(merged.pixels.data(), h + 1, merged.pixels.size()), 0);

    ASSERT_TRUE(MergeIconBitmapsToDib32(color, alpha, buffer.data(), buffer.size()));
    EXPECT_EQ(h->biHeight, 4);
    // The doubled height stands for colour rows plus mask rows: 24 bytes of pixels and two 1-bit
    // rows padded to 4 bytes.
    EXPECT_EQ(h->biSizeImage, 3u * 4 * 2 + 4 * 2);
    // Unlike the plain alpha merge above, the icon form clears the colour under alpha 0.
    EXPECT_EQ(pixel(2, 0), 0u);
    EXPECT_EQ(pixel(0, 1), 101u << 24 | Rgb(1, 22, 3));
    const BYTE* andRows = buffer.data() + 40 + 24;
    // The leftmost pixel is the top bit, so the third one is 0x20.
    EXPECT_EQ(andRows[0], 0x20);  // bottom row: the third pixel is transparent
    EXPECT_EQ(andRows[4], 0x20);
    EXPECT_EQ(andRows[1] | andRows[2] | andRows[3], 0);

    HBITMAP other = MakeSection(3, 2, [](int x, int y) { return x == 0 && y == 0 ? 0u : Rgb(10 * x + 1, 20 * y + 2, 3); });
    ASSERT_TRUE(MergeMetafileLayersToDib32(color, other, buffer.data(), buffer.size()));
    // Where the two layers differ, at (0, 0), the result is white with alpha 0; where they agree
    // the pixel is opaque.
    EXPECT_EQ(pixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(pixel(1, 0), 0xFF000000u | Rgb(11, 2, 3));

    // too small a buffer, or bitmaps of different sizes, are refused
    EXPECT_FALSE(MergeIconBitmapsToDib32(color, alpha, buffer.data(), buffer.size() - 1));
    HBITMAP smaller = MakeSection(2, 2, [](int, int) { return 0u; });
    EXPECT_FALSE(MergeColorAndMaskToDib32(color, smaller, buffer.data(), buffer.size()));
    EXPECT_FALSE(ReadColorAndAlpha32(color, smaller, merged));
    for (HBITMAP b : {color, mask, alpha, other, smaller}) DeleteObject(b);
}

TEST(AlphaPairs, ClearUnderMasks)
{
    HBITMAP color = MakeSection(2, 1, [](int, int) { return 0x7F000000u | Rgb(1, 2, 3); });
    // At x 0 the mask is 0xFFFF00, whose first byte is 0 though the other two are 255, so that
    // pixel must survive.
    HBITMAP mask = MakeSection(2, 1, [](int x, int) { return x ? 0x0000FFu : 0xFFFF00u; });  // first byte 255 at x 1
    ASSERT_TRUE(ClearColorUnderMask(color, mask));
    int w, h;
    std::vector<DWORD> px = PixelsOf(color, w, h, true);
    EXPECT_EQ(px[0], 0x7F000000u | Rgb(1, 2, 3));
    EXPECT_EQ(px[1] & 0xFFFFFF, 0u);
    EXPECT_EQ(px[1] >> 24, 0x7Fu);  // the fourth byte is kept
    ASSERT_TRUE(ClearPixelsUnderOpaqueMask(color, mask));
    px = PixelsOf(color, w, h, true);
    // This variant clears the fourth byte as well.
    EXPECT_EQ(px[1], 0u);
    DeleteObject(color);
    DeleteObject(mask);
}

TEST(AlphaSections, CopyIntoSectionsAndBack)
{
    HBITMAP source = MakeSection(4, 3, [](int x, int y) { return Rgb(x * 50, y * 80, 7); });
    HBITMAP section = GetBitmapAsDibSection(source);
    ASSERT_TRUE(section != nullptr);
    DIBSECTION ds = {};
    // GetObject fills a whole DIBSECTION just for DIB sections; for other bitmaps it returns the
    // smaller size of a BITMAP, so the size proves the kind.
    ASSERT_EQ(GetObjectW(section, sizeof(ds), &ds), int(sizeof(ds)));
    EXPECT_EQ(ds.dsBmih.biBitCount, 32);
    EXPECT_GT(ds.dsBmih.biHeight, 0);
    int w, h, w2, h2;
    EXPECT_EQ(PixelsOf(section, w, h), PixelsOf(source, w2, h2));

    HBITMAP target = MakeSection(4, 3, [](int, int) { return 0u; });
    EXPECT_TRUE(StoreBitmapBits(target, section));
    EXPECT_EQ(PixelsOf(target, w, h), PixelsOf(source, w2, h2));

    // colour plus alpha bitmap into a section, and back apart
    HBITMAP alpha = MakeSection(4, 3, [](int x, int) { return Rgb(x * 60, 0, 0) | x * 60; });
    HBITMAP merged = MergeColorWithAlphaBitmap(source, alpha);
    ASSERT_TRUE(merged != nullptr);
    std::vector<DWORD> mp = PixelsOf(merged, w, h, true);
    // Element 2 * 4 + 3 is row 2, column 3: colour (150, 160, 7) and alpha 3 * 60 = 180.
    EXPECT_EQ(mp[2 * 4 + 3], 180u << 24 | Rgb(150, 160, 7));
    HBITMAP colorOut = MakeSection(4, 3, [](int, int) { return 0u; });
    HBITMAP alphaOut = MakeSection(4, 3, [](int, int) { return 0u; });
    ASSERT_TRUE(SplitBitmapColorAndAlpha(merged, colorOut, alphaOut));
    std::vector<DWORD> cp = PixelsOf(colorOut, w, h, true), ap = PixelsOf(alphaOut, w, h, true);
    // Both halves come back with their fourth byte at 255, whatever the alpha was.
    EXPECT_EQ(cp[2 * 4 + 3], 0xFF000000u | Rgb(150, 160, 7));
    EXPECT_EQ(ap[2 * 4 + 3], 0xFF000000u | Rgb(180, 180, 180));
    EXPECT_FALSE(SplitBitmapColorAndAlpha(CreateBitmap(4, 3, 1, 1, nullptr), colorOut, alphaOut));

    // new colours under the section's own alpha
    HBITMAP recolour = MakeSection(4, 3, [](int, int) { return Rgb(9, 9, 9); });
    ASSERT_TRUE(CopyBitmapColorsKeepAlpha(recolour, merged));
    mp = PixelsOf(merged, w, h, true);
    EXPECT_EQ(mp[2 * 4 + 3], 180u << 24 | Rgb(9, 9, 9));
    HBITMAP wrongSize = MakeSection(3, 3, [](int, int) { return 0u; });
    EXPECT_FALSE(CopyBitmapColorsKeepAlpha(wrongSize, merged));
    // A refused call must leave the target as it was.
    EXPECT_EQ(PixelsOf(merged, w, h, true), mp);
    for (HBITMAP b : {source, section, target, alpha, merged, colorOut, alphaOut, recolour, wrongSize}) DeleteObject(b);
}

TEST(AlphaSections, CopyRectangleWithClipping)
{
    // The fourth byte is x + 1, so no source pixel equals the zero that fills the target, and the
    // value tells which column and row it came from.
    auto sourcePixel = [](int x, int y) { return DWORD(0x01000000 * (x + 1)) | Rgb(x, y, 0); };
    HBITMAP source = MakeSection(5, 4, sourcePixel);
    // firstX and firstY name the source pixel that lands on the first target pixel written. In the
    // third case y -1 skips source row 0, and of the nine rows asked for just the remaining three
    // exist.
    struct Case { int x, y, w, h; int firstX, firstY; int copiedW, copiedH; } cases[] = {
        {-2, 0, 5, 4, 2, 0, 3, 4},  // from the source's third column into target column 0
        {4, 3, 5, 4, 0, 0, 2, 2},   // clipped by the target's edges
        {1, -1, 2, 9, 0, 1, 2, 3},  // clipped by the requested size and the source
    };
    for (const Case& c : cases) {
        HBITMAP target = MakeSection(6, 5, [](int, int) { return 0u; });
        ASSERT_TRUE(CopyDibSectionRect(target, c.x, c.y, c.w, c.h, source));
        int w, h;
        std::vector<DWORD> px = PixelsOf(target, w, h, true);
        // The copy starts at the target's edge when the requested position is negative.
        const int dx = c.x < 0 ? 0 : c.x, dy = c.y < 0 ? 0 : c.y;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                bool inside = x >= dx && x < dx + c.copiedW && y >= dy && y < dy + c.copiedH;
                DWORD want = inside ? sourcePixel(c.firstX + x - dx, c.firstY + y - dy) : 0u;
                ASSERT_EQ(px[y * 6 + x], want) << c.x << "," << c.y << " at " << x << "," << y;
            }
        DeleteObject(target);
    }
    HBITMAP target = MakeSection(6, 5, [](int, int) { return 0u; });
    EXPECT_TRUE(CopyDibSectionRect(target, 6, 0, 3, 3, source));   // wholly right: nothing
    // The rectangle ends at -5 + 5 = 0, just outside the target. An empty overlap counts as
    // success.
    EXPECT_TRUE(CopyDibSectionRect(target, -5, 0, 5, 3, source));  // wholly left: nothing
    int w, h;
    for (DWORD v : PixelsOf(target, w, h, true)) ASSERT_EQ(v, 0u);
    HBITMAP ddb = CreateBitmap(3, 3, 1, 1, nullptr);
    // A bitmap that is not a DIB section is refused as a target.
    EXPECT_FALSE(CopyDibSectionRect(ddb, 0, 0, 3, 3, source));
    for (HBITMAP b : {source, target, ddb}) DeleteObject(b);
}
