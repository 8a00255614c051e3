// Flattening 32-bit images over a colour and converting them to indexed images with a
// transparent entry.
#include "tests/support/TestSupport.h"
#include "tests/image/QuantTestDibs.h"
#include "image/IndexedConvert.h"
#include "image/Quantize.h"

TEST(QuantIndexed, Dib32ToIndexedWithAndWithoutTransparentPixels)
{
    const COLORREF magenta = RGB(255, 0, 255);
    // No alpha-0 pixel: no transparent entry, even below the threshold.
    OwnedDib opaque(MakeTrueColorDib(2, 1, 32, {{255, 0, 0, 255}, {0, 0, 255, 100}}));
    OwnedDib a(ConvertDib32ToIndexed(opaque, 4, PALETTE_OPTIMAL, FALSE, RGB(255, 255, 255), 128, magenta));
    ASSERT_TRUE(a.h != nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_NE(TableRgb(a, i), 0xFF00FFu);
    EXPECT_EQ(TableRgb(a, IndexAt(a, 0, 0)), 0xFF0000u);

    // One alpha-0 pixel: entry count - 1 is magenta and takes every pixel below the threshold.
    OwnedDib holes(MakeTrueColorDib(3, 2, 32, {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 255, 0, 200},
                                               {0, 255, 0, 50}, {255, 0, 0, 255}, {0, 0, 255, 255}}));
    OwnedDib b(ConvertDib32ToIndexed(holes, 16, PALETTE_OPTIMAL, TRUE, RGB(255, 255, 255), 64, magenta));
    ASSERT_TRUE(b.h != nullptr);
    EXPECT_EQ(TableRgb(b, 15), 0xFF00FFu);
    EXPECT_EQ(IndexAt(b, 1, 0), 15);
    EXPECT_EQ(IndexAt(b, 0, 1), 15);
    EXPECT_NE(IndexAt(b, 2, 0), 15);
    EXPECT_EQ(TableRgb(b, IndexAt(b, 0, 0)), 0xFF0000u);

    // A built-in palette keeps its own 256 entries whatever count is asked: the transparent
    // entry is 255 (the reserved blue), never a colour that opaque pixels use.
    OwnedDib c(ConvertDib32ToIndexed(holes, 16, PALETTE_WEBSAFE, FALSE, RGB(255, 255, 255), 64, magenta));
    ASSERT_TRUE(c.h != nullptr);
    EXPECT_EQ(TableRgb(c, 255), 0xFF00FFu);
    EXPECT_EQ(IndexAt(c, 1, 0), 255);
    EXPECT_EQ(TableRgb(c, 15), Rgb24(255, 153, 102));
    EXPECT_EQ(TableRgb(c, IndexAt(c, 2, 1)), 0x0000FFu);

    EXPECT_TRUE(ConvertDib32ToIndexed(holes, 16, 7, FALSE, 0, 64, magenta) == nullptr);
}

TEST(QuantIndexed, FlattenOverColourWithThreshold)
{
    OwnedDib dib(MakeTrueColorDib(2, 2, 32, {{255, 0, 0, 255}, {0, 0, 255, 0}, {0, 255, 0, 20}, {10, 20, 30, 21}}));
    OwnedDib flat(FlattenDib32OnColor(dib, RGB(255, 255, 255), 21, RGB(1, 2, 3)));
    ASSERT_TRUE(flat.h != nullptr);
    EXPECT_EQ(PixelRgb(flat, 0, 0), 0xFF0000u);
    EXPECT_EQ(PixelRgb(flat, 1, 0), Rgb24(1, 2, 3));
    EXPECT_EQ(PixelRgb(flat, 0, 1), Rgb24(1, 2, 3));
    // alpha 21 over white: (21 x c + 234 x 255) / 255
    EXPECT_EQ(PixelRgb(flat, 1, 1), Rgb24(234, 235, 236));
    OwnedDib rgb(MakeFilledDib(1, 1, 24, {0, 0, 0, 255}));
    EXPECT_TRUE(FlattenDib32OnColor(rgb, 0, 1, 0) == nullptr);
}
