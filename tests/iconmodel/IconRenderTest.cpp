// Drawing image formats and choosing a format for a size.
#include "tests/support/TestSupport.h"
#include "fx/Gdi.h"
#include "iconmodel/IconObject.h"
#include "image/PackedDib.h"
#include "tests/iconmodel/IconObjectFixtures.h"
#include <memory>
#include <vector>

namespace {

// Checks which icon format is picked for a wanted size and what drawing a format leaves behind, in
// a new packed bitmap, on a device context as tiles, or in a 32-bit section with alpha. The
// drawing tests set single pixels with SetFormatPixel, draw, and read chosen pixels back. DibPixel
// reads packed bitmaps as 0xRRGGBB without the alpha, and PixelAt serves screen bitmaps. A target
// bitmap is selected into the memory DC only while something draws on it, and is taken out before
// it is read or deleted.
uint32_t DibPixel(HGLOBAL dib, int x, int y)
{
    BYTE r = 0, g = 0, b = 0, a = 0;
    GetDibPixel(dib, x, y, &r, &g, &b, &a);
    return r << 16 | g << 8 | b;
}

}  // namespace

TEST(IconRender, FindBestIconObjectForSize)
{
    struct Spec {
        int size, depth;
    };
    auto makeList = [](std::initializer_list<Spec> specs, CObArray& list, std::vector<std::unique_ptr<CIconObject>>& owned) {
        for (const Spec& s : specs) {
            // The array holds plain pointers, so owned must outlive it. When the vector grows it
            // moves the unique_ptrs, not the objects, and the stored pointers stay good.
            owned.push_back(std::make_unique<CIconObject>(s.depth, s.size, s.size, s.depth, s.depth == 32, FALSE));
            list.Add(owned.back().get());
        }
    };
    std::vector<std::unique_ptr<CIconObject>> owned;
    CObArray formats;
    // Indexes 1 and 2 have the same size, so depth decides and size 32 must give 2. Size 44 is 4
    // away from 48 but 12 away from 32, hence 3.
    makeList({{16, 8}, {32, 4}, {32, 32}, {48, 32}}, formats, owned);
    struct Case {
        int size, index;
    };
    // 40 ties 32 x 32 x 32 with 48 x 48 x 32 at distance 8: not deeper, so the earlier stays
    for (const Case& c : {Case{32, 2}, Case{40, 2}, Case{16, 0}, Case{1, 0}, Case{44, 3}, Case{1000, 3}})
        EXPECT_EQ(FindBestIconObjectForSize(formats, c.size), c.index) << c.size;

    CObArray one, none;
    makeList({{16, 1}}, one, owned);
    EXPECT_EQ(FindBestIconObjectForSize(one, 256), 0);
    EXPECT_EQ(FindBestIconObjectForSize(none, 32), -1);
}

TEST(IconRender, RenderForDisplayDrawsOnWhite)
{
    CIconObject f(1, 4, 2, 1, FALSE, FALSE);
    // row 0: opaque black, opaque white, transparent, inverse
    SetFormatPixel(f, 0, 0, 0x000000, 0);
    SetFormatPixel(f, 1, 0, 0xFFFFFF, 0);
    SetFormatPixel(f, 2, 0, 0x000000, 0xFF);
    // With the mask set, the colour is XORed onto the background: 0xFF ^ 0xFF = 0 in each channel
    // over white.
    SetFormatPixel(f, 3, 0, 0xFFFFFF, 0xFF);
    HGLOBAL dib = f.RenderForDisplay();
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(DibPixel(dib, 0, 0), 0x000000u);
    EXPECT_EQ(DibPixel(dib, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(DibPixel(dib, 2, 0), 0xFFFFFFu);   // the white background
    EXPECT_EQ(DibPixel(dib, 3, 0), 0x000000u);   // white inverted
    GlobalFree(dib);

    CIconObject alpha(32, 2, 1, 32, TRUE, FALSE);
    // In a format with alpha the last argument is opacity, so 0xFF is opaque here while it meant
    // transparent in the mask format above.
    SetFormatPixel(alpha, 0, 0, 0x0000FF, 0xFF);
    SetFormatPixel(alpha, 1, 0, 0x000000, 0x80);
    dib = alpha.RenderForDisplay();
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(DibPixel(dib, 0, 0), 0x0000FFu);
    const uint32_t half = DibPixel(dib, 1, 0);
    // Black at alpha 0x80 over white leaves 255 - 128 = 127; the tolerance leaves room for
    // rounding.
    EXPECT_NEAR(static_cast<int>(half & 0xFF), 127, 3);
    GlobalFree(dib);
}

TEST(IconRender, TilesShowTheBackgroundThroughTransparentPixels)
{
    CIconObject f(32, 3, 1, 32, TRUE, FALSE);
    SetFormatPixel(f, 0, 0, 0xFF0000, 0xFF);   // opaque red
    SetFormatPixel(f, 1, 0, 0xFF0000, 0x00);   // transparent
    SetFormatPixel(f, 2, 0, 0xFF0000, 0x80);   // half
    HBITMAP target = iconfmt::NewScreenBitmap(10, 4);
    ASSERT_TRUE(iconfmt::FillBitmap(target, RGB(0, 0, 255)));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    HGDIOBJ old = SelectObject(dc, target);
    f.DrawTile(&dc, 2, 1);
    // The first tile covers x 2 to 4 in row 1, this one x 5 to 7 in rows 2 and 3, so they do not
    // overlap. Reading row 3 below shows that the single source row was stretched.
    f.DrawTileScaled(&dc, 5, 2, 3, 2);
    SelectObject(dc, old);
    EXPECT_EQ(PixelAt(target, 2, 1), 0xFF0000u);
    EXPECT_EQ(PixelAt(target, 3, 1), 0x0000FFu);
    const uint32_t half = PixelAt(target, 4, 1);
    EXPECT_NEAR(static_cast<int>(half >> 16), 128, 3);
    EXPECT_NEAR(static_cast<int>(half & 0xFF), 127, 3);
    EXPECT_EQ(PixelAt(target, 5, 3), 0xFF0000u);
    EXPECT_EQ(PixelAt(target, 6, 3), 0x0000FFu);
    EXPECT_EQ(PixelAt(target, 0, 0), 0x0000FFu);

    // a format without alpha: mask then colour
    CIconObject g(24, 2, 1, 24, FALSE, FALSE);
    SetFormatPixel(g, 0, 0, 0x00FF00, 0);
    SelectObject(dc, target);
    g.DrawTile(&dc, 0, 3);
    SelectObject(dc, old);
    EXPECT_EQ(PixelAt(target, 0, 3), 0x00FF00u);
    EXPECT_EQ(PixelAt(target, 1, 3), 0x0000FFu);
    DeleteObject(target);
}

TEST(IconRender, DrawAlphaAtCopiesThePictureWithAlpha)
{
    CIconObject f(4, 2, 2, 4, FALSE, FALSE);
    SetFormatPixel(f, 1, 1, 0x808000, 0);
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    HGDIOBJ old = SelectObject(dc, section);
    // Drawn at (1, 1), the format's pixel (1, 1) lands on (2, 2) of the section.
    f.DrawAlphaAt(&dc, 1, 1);
    SelectObject(dc, old);
    GdiFlush();
    const DWORD* px = static_cast<const DWORD*>(bits);
    // pixel (2, 2) from the top is stored row 1
    EXPECT_EQ(px[1 * 4 + 2], 0xFF808000u);
    // Stored row 2 is row 1 from the top, so this is the format's untouched pixel (0, 0), which
    // must arrive with alpha 0.
    EXPECT_EQ(px[2 * 4 + 1] >> 24, 0u);
    DeleteObject(section);
}
