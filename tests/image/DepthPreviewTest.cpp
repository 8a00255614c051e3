// Black-and-white conversions and the preview scalers to 24 and 8 bits.
#include "tests/support/TestSupport.h"
#include "tests/image/QuantTestDibs.h"
#include "image/DepthConvert.h"
#include "image/PreviewScale.h"

namespace {

// A 16-bit (declared 15 or 16) bitmap of one row holding the given words.
HGLOBAL MakeWordDib(WORD declaredBits, const std::vector<WORD>& words)
{
    HGLOBAL dib = CreateDib(static_cast<int>(words.size()), 1, 16);
    DibLock lock(dib);
    // The bitmap is created as 16-bit and only then relabelled, so a declared depth of 15 keeps
    // the same two-byte pixels and row layout. Only the header tells the two kinds apart.
    lock.Info()->biBitCount = declaredBits;
    BYTE* row = lock.Pixels();
    for (size_t i = 0; i < words.size(); ++i) {
        // Pixels are stored low byte first: 0xF800 becomes the bytes 00 F8.
        row[i * 2] = LOBYTE(words[i]);
        row[i * 2 + 1] = HIBYTE(words[i]);
    }
    return dib;
}

// An indexed bitmap of one row with its own colour table.
HGLOBAL MakeIndexedDib(int bits, const std::vector<RGBQUAD>& table, const std::vector<int>& indices)
{
    HGLOBAL dib = CreateDib(static_cast<int>(indices.size()), 1, bits);
    DibLock lock(dib);
    RGBQUAD* t = reinterpret_cast<RGBQUAD*>(DibColorTable(lock.Header()));
    // The table may hold fewer entries than the depth allows but not more, since the copy does not
    // check: two at 1 bit, 16 at 4 bits. RGBQUAD lists blue first, so {0, 0, 255, 0} is red,
    // unlike Px, which starts with red.
    for (size_t i = 0; i < table.size(); ++i) t[i] = table[i];
    BYTE* row = lock.Pixels();
    for (size_t x = 0; x < indices.size(); ++x) {
        int v = indices[x];
        // Below 8 bits the leftmost pixel takes the highest bits: the 4-bit indices 1, 0, 1 become
        // 0x10 0x10, and the 1-bit row 1, 0, 1, 1, 0, 0, 0, 0, 1 becomes 0xB0 0x80. The values are
        // ORed in, so the pixels must start at zero, and a 4-bit index must not exceed 15.
        if (bits == 8) row[x] = static_cast<BYTE>(v);
        else if (bits == 4) row[x / 2] |= static_cast<BYTE>(x % 2 ? v : v << 4);
        else if (v) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
    return dib;
}

// Counts pixels whose index is atLeast or higher, so a test can count a whole range of table
// entries, such as the white upper half. It needs a positive biHeight; a negative one would count
// nothing.
int CountIndex(HGLOBAL dib, int atLeast)
{
    DibLock lock(dib);
    int n = 0;
    for (LONG y = 0; y < lock.Info()->biHeight; ++y)
        for (LONG x = 0; x < lock.Info()->biWidth; ++x)
            if (IndexAt(dib, x, y) >= atLeast) ++n;
    return n;
}

}  // namespace

TEST(DepthMono, ThresholdAndDitherChooseWhiteAsDescribed)
{
    // Threshold: red + green + blue >= 384 is white.
    OwnedDib mixed(MakeTrueColorDib(4, 1, 24, {{128, 128, 128, 255}, {127, 128, 128, 255}, {255, 0, 0, 255}, {0, 200, 200, 255}}));
    OwnedDib threshold(ThresholdDibToMonochrome(mixed));
    ASSERT_TRUE(threshold.h != nullptr);
    // The channel sums are 384, 383, 255 and 400: the first two lie on either side of the limit,
    // and pure red stays black here although dithering makes it white.
    EXPECT_EQ(IndexAt(threshold, 0, 0), 255);
    EXPECT_EQ(IndexAt(threshold, 1, 0), 0);
    EXPECT_EQ(IndexAt(threshold, 2, 0), 0);
    EXPECT_EQ(IndexAt(threshold, 3, 0), 255);
    // The table is black below 128 and white from there on; the ends of both halves are sampled.
    // The dither checks below therefore accept an index of 128 or more as white instead of
    // insisting on 255.
    for (int i : {0, 127}) EXPECT_EQ(TableRgb(threshold, i), 0u);
    for (int i : {128, 255}) EXPECT_EQ(TableRgb(threshold, i), 0xFFFFFFu);

    // Dithering decides by the red channel with its diffused error: pure red is white, pure
    // green and pure blue are black.
    struct Case {
        Px color;
        bool white;
    } cases[] = {{{255, 0, 0, 255}, true}, {{0, 255, 0, 255}, false}, {{0, 0, 255, 255}, false},
                 {{255, 255, 255, 255}, true}, {{0, 0, 0, 255}, false}};
    for (const Case& c : cases) {
        OwnedDib one(MakeFilledDib(4, 4, 24, c.color));
        OwnedDib out(DitherDibToMonochrome(one));
        ASSERT_TRUE(out.h != nullptr);
        EXPECT_EQ(CountIndex(out, 128), c.white ? 16 : 0) << c.color.r << "," << c.color.g << "," << c.color.b;
    }
    // A mid grey becomes a pattern of about half white.
    OwnedDib grey(MakeFilledDib(16, 16, 24, {128, 128, 128, 255}));
    OwnedDib dithered(DitherDibToMonochrome(grey));
    ASSERT_TRUE(dithered.h != nullptr);
    // Half of the 256 pixels is 128; the pattern may be off by 8 either way.
    EXPECT_GE(CountIndex(dithered, 128), 120);
    EXPECT_LE(CountIndex(dithered, 128), 136);
}

TEST(DepthMono, IndexedSourcesAndRefusedDepths)
{
    std::vector<RGBQUAD> table = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    OwnedDib oneBit(MakeIndexedDib(1, table, {1, 0, 1, 1, 0, 0, 0, 0, 1}));
    OwnedDib out(ThresholdDibToMonochrome(oneBit));
    ASSERT_TRUE(out.h != nullptr);
    // Nine pixels make the row run into a second byte, so the last value shows that reading goes
    // on past the first eight.
    const int expected[9] = {255, 0, 255, 255, 0, 0, 0, 0, 255};
    for (int x = 0; x < 9; ++x) EXPECT_EQ(IndexAt(out, x, 0), expected[x]) << x;

    OwnedDib fourBit(MakeIndexedDib(4, {{0, 0, 0, 0}, {0, 0, 255, 0}}, {1, 0, 1}));
    OwnedDib dithered(DitherDibToMonochrome(fourBit));
    ASSERT_TRUE(dithered.h != nullptr);
    EXPECT_GE(IndexAt(dithered, 0, 0), 128);  // table entry 1 is pure red

    OwnedDib rgba(MakeFilledDib(2, 2, 32, {255, 255, 255, 255}));
    // Both conversions refuse 32-bit input by its depth, even for plain opaque white, and return
    // null.
    EXPECT_TRUE(DitherDibToMonochrome(rgba) == nullptr);
    EXPECT_TRUE(ThresholdDibToMonochrome(rgba) == nullptr);
    EXPECT_TRUE(ThresholdDibToMonochrome(nullptr) == nullptr);
}

TEST(PreviewScale24, SixteenBitPixelsFollowTheirDeclaredDepth)
{
    struct Case {
        WORD bits;
        WORD word;
        DWORD rgb;
    } cases[] = {{16, 0xF800, Rgb24(248, 0, 0)}, {15, 0x7C00, Rgb24(248, 0, 0)}, {16, 0x7C00, Rgb24(120, 128, 0)},
                 {16, 0x07E0, Rgb24(0, 252, 0)}, {15, 0x03E0, Rgb24(0, 248, 0)}, {16, 0x001F, Rgb24(0, 0, 248)},
                 {16, 0xFFFF, Rgb24(248, 252, 248)}};
    // The same word reads differently by depth. 0x7C00 is red 31 at 15 bits, 31 × 8 = 248, but at
    // 16 bits it splits into red 15 and green 32, giving 120 and 32 × 4 = 128. The low bits stay
    // zero, so full white is 248, 252, 248 and not 255.
    for (const Case& c : cases) {
        OwnedDib dib(MakeWordDib(c.bits, {c.word}));
        OwnedDib out(ScaleDibTo24Bits(dib, 1, 1));
        ASSERT_TRUE(out.h != nullptr);
        EXPECT_EQ(PixelRgb(out, 0, 0), c.rgb) << c.bits << " bits, 0x" << std::hex << c.word;
    }
}

TEST(PreviewScale24, ColumnsAreBoxAveragedAndRowsSampled)
{
    // A row of 10 greys 0, 10, ..., 90 to 5 pixels: pairs 0-1, 2-3, 4-5, 6-7, then pixel 8 alone.
    std::vector<Px> row;
    for (int i = 0; i < 10; ++i) row.push_back({i * 10, i * 10, i * 10, 255});
    OwnedDib dib(MakeTrueColorDib(10, 1, 24, row));
    OwnedDib half(ScaleDibTo24Bits(dib, 5, 1));
    ASSERT_TRUE(half.h != nullptr);
    // The last value is 80 because pixel 9 is left out; averaging it in would give 85.
    const int expected[5] = {5, 25, 45, 65, 80};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelRgb(half, x, 0), Rgb24(expected[x], expected[x], expected[x])) << x;

    // Rows are point-sampled: 4 rows to 2 takes stored rows 0 and 2 (the bottom-most of each pair).
    OwnedDib tall(MakeTrueColorDib(1, 4, 32, {{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}, {40, 0, 0, 0}}));
    OwnedDib shorter(ScaleDibTo24Bits(tall, 1, 2));
    ASSERT_TRUE(shorter.h != nullptr);
    // Stored rows run from the bottom up, so stored row 2 is the second from the top (20) and
    // stored row 0 the last (40).
    EXPECT_EQ(PixelRgb(shorter, 0, 0), Rgb24(20, 0, 0));
    EXPECT_EQ(PixelRgb(shorter, 0, 1), Rgb24(40, 0, 0));  // alpha is dropped

    // Enlarging repeats pixels; indexed sources go through their table.
    OwnedDib indexed(MakeIndexedDib(8, {{0, 0, 255, 0}, {255, 0, 0, 0}}, {0, 1}));
    OwnedDib wide(ScaleDibTo24Bits(indexed, 5, 2));
    ASSERT_TRUE(wide.h != nullptr);
    // Column x takes source column x × 2 / 5 rounded down: 0, 0, 0, 1, 1.
    const DWORD wideRow[5] = {0xFF0000, 0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelRgb(wide, x, y), wideRow[x]) << x << "," << y;

    // The source is a valid bitmap in the first three calls, so the requested size alone makes
    // them fail.
    EXPECT_TRUE(ScaleDibTo24Bits(dib, 0, 5) == nullptr);
    EXPECT_TRUE(ScaleDibTo24Bits(dib, 5, -1) == nullptr);
    EXPECT_TRUE(ScaleDibTo24Bits(dib, 70000, 1) == nullptr);
    EXPECT_TRUE(ScaleDibTo24Bits(nullptr, 5, 5) == nullptr);
}

TEST(PreviewScale8, FixedAndEightColourPalettes)
{
    struct Case {
        int mode;
        Px color;
        int index;
    } cases[] = {
        {SCALE8_FIXED_PALETTE, {255, 0, 0, 255}, 0xC0},  {SCALE8_FIXED_PALETTE, {0, 255, 0, 255}, 0x38},
        {SCALE8_FIXED_PALETTE, {0, 0, 255, 255}, 0x06},  {SCALE8_FIXED_PALETTE, {255, 255, 255, 255}, 0xFE},
        {SCALE8_FIXED_PALETTE, {85, 73, 170, 255}, 0x54}, {SCALE8_EIGHT_COLORS, {255, 0, 0, 255}, 0x80},
        {SCALE8_EIGHT_COLORS, {0, 255, 255, 255}, 0x60}, {SCALE8_EIGHT_COLORS, {255, 255, 255, 255}, 0xE0},
    };
    // In the fixed palette red has bits 7-6, green bits 5-3 and blue bits 2-1. For 85, 73, 170 the
    // levels are 1 of 3, 2 of 7 and 2 of 3, so 0x40 + 0x10 + 0x04 = 0x54. The colours are exact
    // palette entries, so all nine pixels must agree.
    for (const Case& c : cases) {
        OwnedDib dib(MakeFilledDib(6, 6, 24, c.color));
        OwnedDib out(ScaleDibTo8Bits(dib, 3, 3, nullptr, c.mode));
        ASSERT_TRUE(out.h != nullptr);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(IndexAt(out, x, y), c.index) << c.mode << " at " << x << "," << y;
    }
    // The tables: mode 2 the fixed palette, mode 4 the cube corners by bits 7, 6 and 5.
    OwnedDib dib(MakeFilledDib(2, 2, 24, {0, 0, 0, 255}));
    OwnedDib fixed(ScaleDibTo8Bits(dib, 2, 2, nullptr, SCALE8_FIXED_PALETTE));
    OwnedDib eight(ScaleDibTo8Bits(dib, 2, 2, nullptr, SCALE8_EIGHT_COLORS));
    ASSERT_TRUE(fixed.h && eight.h);
    EXPECT_EQ(TableRgb(fixed, 0x54), Rgb24(85, 73, 170));
    // Bit 0 carries no colour, so an odd index repeats the entry before it.
    EXPECT_EQ(TableRgb(fixed, 0x55), Rgb24(85, 73, 170));
    // 0xA0 sets bits 7 and 5, red and blue; 0x1F sets none of the three corner bits and is black.
    EXPECT_EQ(TableRgb(eight, 0xA0), Rgb24(255, 0, 255));
    EXPECT_EQ(TableRgb(eight, 0x1F), 0u);
}

TEST(PreviewScale8, DiffusesErrorAndRefusesOtherInput)
{
    // Grey 128 on the eight corners: about half white, half black.
    OwnedDib grey(MakeFilledDib(32, 32, 24, {128, 128, 128, 255}));
    OwnedDib out(ScaleDibTo8Bits(grey, 16, 16, nullptr, SCALE8_EIGHT_COLORS));
    ASSERT_TRUE(out.h != nullptr);
    int white = CountIndex(out, 0xE0), black = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) black += IndexAt(out, x, y) == 0;
    // Grey has equal channels, so they must switch together: if white and black fill all 256
    // pixels, no coloured corner was chosen.
    EXPECT_EQ(white + black, 256);
    EXPECT_GE(white, 120);
    EXPECT_LE(white, 136);

    // Span ends and starts are rounded: 3 columns to 2 average columns 0-1 (red and black give
    // 127: black) and take column 2 alone (blue, not the black column 1).
    OwnedDib three(MakeTrueColorDib(3, 1, 24, {{255, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 255, 255}}));
    OwnedDib two(ScaleDibTo8Bits(three, 2, 1, nullptr, SCALE8_EIGHT_COLORS));
    ASSERT_TRUE(two.h != nullptr);
    EXPECT_EQ(IndexAt(two, 0, 0), 0);
    // Only the blue bit may be set: the red left over from the first pixel's 127 must not turn
    // this one magenta (0xA0).
    EXPECT_EQ(IndexAt(two, 1, 0), 0x20);

    OwnedDib rgba(MakeFilledDib(2, 2, 32, {0, 0, 0, 255}));
    // Unlike the 24-bit scaler, this one refuses 32-bit sources.
    EXPECT_TRUE(ScaleDibTo8Bits(rgba, 2, 2, nullptr, SCALE8_FIXED_PALETTE) == nullptr);
    EXPECT_TRUE(ScaleDibTo8Bits(grey, 2, 2, nullptr, 3) == nullptr);
    EXPECT_TRUE(ScaleDibTo8Bits(grey, 0, 2, nullptr, SCALE8_FIXED_PALETTE) == nullptr);
}
