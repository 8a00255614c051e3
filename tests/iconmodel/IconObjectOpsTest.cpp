// Pixel operations of image formats: loading pictures, exporting, composing, palettes, pastes.
#include "tests/support/TestSupport.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectOps.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "globals/AppSettings.h"
#include "tests/iconmodel/IconObjectFixtures.h"
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A w x h 32-bit picture from a function of (x, y from the top) giving 0xAARRGGBB.
template <class F>
HGLOBAL MakePicture(int w, int h, F pixel)
{
    // The handle comes from the global heap and passes to the caller, who frees it with GlobalFree
    // when the test is done with it.
    HGLOBAL dib = CreateDib(w, h, 32);
    DibLock lock(dib);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = pixel(x, y);
            // Rows are stored bottom-up, so y counted from the top lands in row h - 1 - y. In a 4
            // x 4 picture, pixel (0, 0) goes to byte (3 * 4 + 0) * 4 = 48. At 32 bits a row needs
            // no padding, and the little-endian copy leaves the bytes in the order blue, green,
            // red, alpha.
            memcpy(lock.Pixels() + (static_cast<size_t>(h - 1 - y) * w + x) * 4, &v, 4);
        }
    return dib;
}

// Quadrants: opaque red, opaque white / fully transparent, blue at alpha 200.
HGLOBAL QuadrantPicture(int size)
{
    return MakePicture(size, size, [size](int x, int y) -> uint32_t {
        // For size 32 both halves start at 16, so (3, 3) is red, (20, 3) white, (3, 20)
        // transparent and (20, 20) blue. The tests pick their sample points well inside a
        // quadrant, which keeps them clear of blending at the borders when the picture is scaled.
        const bool right = x >= size / 2, bottom = y >= size / 2;
        if (!bottom) return right ? 0xFFFFFFFFu : 0xFFFF0000u;
        return right ? 0xC80000FFu : 0x00000000u;
    });
}

uint32_t DibAt(HGLOBAL dib, int x, int y)
{
    BYTE r, g, b, a;
    // A failed read gives a marker value that none of the expected colours equals, so the
    // comparison fails visibly instead of using uninitialised bytes.
    if (!GetDibPixel(dib, x, y, &r, &g, &b, &a)) return 0xDEADBEEFu;
    // Alpha is widened to unsigned before the shift, because a value such as 200 moved up by 24
    // bits does not fit a signed int.
    return static_cast<uint32_t>(a) << 24 | r << 16 | g << 8 | b;
}

}  // namespace

TEST(IconObjectOps, SetFromDibAtEveryDepth)
{
    HGLOBAL picture = QuadrantPicture(32);
    struct Case {
        int depth;
        uint32_t red, white, blue;   // colours of the three opaque quadrants
        bool blueOpaque;             // alpha 200 stays visible
    };
    // Blue at alpha 200 over white keeps 255 * 55 / 255 = 55 = 0x37 of the white in red and green,
    // hence 0x3737FF. For the 1-bit case the channel sums are 255 for red, 55 + 55 + 255 = 365 for
    // the blended blue and 765 for white, so only white lies above 384.
    const Case cases[] = {
        {32, 0xFF0000, 0xFFFFFF, 0x0000FF, true},
        {24, 0xFF0000, 0xFFFFFF, 0x3737FF, true},   // composed over white
        {8, 0xFF0000, 0xFFFFFF, 0x3737FF, true},    // an optimal palette keeps the three colours
        {4, 0xFF0000, 0xFFFFFF, 0x0000FF, true},    // the nearest of the 16 colours
        {1, 0x000000, 0xFFFFFF, 0x000000, true},    // threshold at 384
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        CIconObject f(c.depth, 32, 32, c.depth, c.depth == 32, FALSE);
        // A selection is planted first, so that the checks after the load prove it was reset: left
        // must be back at -1, the value that means no selection.
        f.m_rcSelection = {1, 1, 2, 2};
        f.SetFromDib(picture, 0, 0, -1);
        EXPECT_EQ(f.m_rcSelection.left, -1);
        EXPECT_EQ(f.m_bSelection, 0);
        EXPECT_EQ(PixelAt(f.m_bmColor, 3, 3), c.red);
        EXPECT_EQ(PixelAt(f.m_bmColor, 20, 3), c.white);
        EXPECT_EQ(PixelAt(f.m_bmColor, 20, 20), c.blue);
        if (c.depth == 32) {
            // In an alpha format the mask bitmap holds the alpha as a grey: 255 gives 0xFFFFFF,
            // 200 gives 0xC8C8C8 and 0 gives black.
            EXPECT_EQ(PixelAt(f.m_bmMask, 3, 3), 0xFFFFFFu);
            EXPECT_EQ(PixelAt(f.m_bmMask, 20, 20), 0xC8C8C8u);
            EXPECT_EQ(PixelAt(f.m_bmMask, 3, 20), 0u);
        } else {
            // Without alpha the mask has one bit per pixel and the opposite sense: black is opaque
            // and white lets the background through. Code that handles both kinds must look at the
            // alpha flag before it reads the mask.
            EXPECT_TRUE(iconfmt::IsMonoBitmap(f.m_bmMask));
            EXPECT_EQ(PixelAt(f.m_bmMask, 3, 3), 0u);
            EXPECT_EQ(PixelAt(f.m_bmMask, 20, 20), 0u);
            // the transparent quadrant: white mask over a black colour
            EXPECT_EQ(PixelAt(f.m_bmMask, 3, 20), 0xFFFFFFu);
            EXPECT_EQ(PixelAt(f.m_bmColor, 3, 20), 0u);
        }
    }
    // a picture of another size is scaled to the format
    CIconObject little(32, 16, 16, 32, TRUE, FALSE);
    // Shrinking from 32 to 16 moves the quadrant border from 16 to 8, so (2, 2) still falls in the
    // red part and (2, 12) in the transparent one.
    little.SetFromDib(picture, 0, 0, -1);
    EXPECT_EQ(PixelAt(little.m_bmColor, 2, 2), 0xFF0000u);
    EXPECT_EQ(PixelAt(little.m_bmMask, 2, 12), 0u);
    GlobalFree(picture);
}

TEST(IconObjectOps, ExportToDibGivesTheWholeOrTheSelection)
{
    HGLOBAL picture = QuadrantPicture(8);
    CIconObject f(32, 8, 8, 32, TRUE, FALSE);
    f.SetFromDib(picture, 0, 0, -1);
    GlobalFree(picture);
    CDIB whole;
    // The second argument chooses the extent: 1 asks for the whole picture, 0 for the selection.
    f.ExportToDib(whole, 1);
    ASSERT_EQ(whole.GetWidth(), 8);
    EXPECT_EQ(DibAt(whole.m_hDib, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(DibAt(whole.m_hDib, 7, 7), 0xC80000FFu);
    // Only the alpha is compared here, since the colour beneath a fully transparent pixel does not
    // matter.
    EXPECT_EQ(DibAt(whole.m_hDib, 0, 7) >> 24, 0u);
    // a marked selection: the rectangle cut out
    f.m_bSelection = 1;
    // Both corners belong to the selection: 3 to 5 is three columns and 3 to 4 is two rows. Pixel
    // (0, 0) of the cut-out is (3, 3) of the picture, still red as the halves start at 4, and (2,
    // 1) is (5, 4), in the blue quadrant.
    f.m_rcSelection = {3, 3, 5, 4};
    CDIB part;
    f.ExportToDib(part, 0);
    ASSERT_EQ(part.GetWidth(), 3);
    ASSERT_EQ(part.GetHeight(), 2);
    EXPECT_EQ(DibAt(part.m_hDib, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(DibAt(part.m_hDib, 2, 1), 0xC80000FFu);
    // a floating selection: exported alone, or dropped into a copy for the whole picture
    CBitmap* color = nullptr;
    CBitmap* mask = nullptr;
    f.LiftSelection(&color, &mask, 1, 0, 0, 1, 1);
    ASSERT_NE(color, nullptr);
    // The lifted bitmaps are handed to the format here, which is why this test does not delete
    // them itself.
    f.m_pFloatColor = color;
    f.m_pFloatMask = mask;
    // The rectangle is 2 x 2, the size of the lifted piece, but moved to the top right corner,
    // where the picture is white. A red pixel at (7, 0) can therefore only come from the floating
    // piece.
    f.m_rcSelection = {6, 0, 7, 1};
    f.m_bSelectionInPlace = 0;
    CDIB floating;
    f.ExportToDib(floating, 0);
    ASSERT_EQ(floating.GetWidth(), 2);
    EXPECT_EQ(DibAt(floating.m_hDib, 1, 1), 0xFFFF0000u);
    CDIB merged;
    f.ExportToDib(merged, 1);
    ASSERT_EQ(merged.GetWidth(), 8);
    EXPECT_EQ(DibAt(merged.m_hDib, 7, 0), 0xFFFF0000u);   // red dropped over white
    // The merge for the export must work on copies: the format keeps its white pixel, and the
    // selection is still floating afterwards.
    EXPECT_EQ(PixelAt(f.m_bmColor, 7, 0), 0xFFFFFFu);      // the format itself unchanged
    EXPECT_NE(f.m_pFloatColor, nullptr);
}

TEST(IconObjectOps, LiftAndEraseLeaveTransparentPixels)
{
    // A new format starts out transparent, so each pixel is first made opaque with mask 0.
    // Otherwise the erased pixels could not be told from the others.
    CIconObject f(24, 4, 4, 24, FALSE, FALSE);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) SetFormatPixel(f, x, y, 0x112233, 0);
    CBitmap* color = nullptr;
    CBitmap* mask = nullptr;
    f.LiftSelection(&color, &mask, 0, 1, 1, 2, 2);
    ASSERT_NE(color, nullptr);
    EXPECT_TRUE(iconfmt::IsMonoBitmap(*mask));
    // The lifted bitmap has its own origin, so its (1, 1) is pixel (2, 2) of the format.
    EXPECT_EQ(PixelAt(*color, 1, 1), 0x112233u);
    // With 0 as the third argument, lifting also clears the area it came from: black colour under
    // a white mask, which is how a format without alpha stores a transparent pixel. Black under
    // mask 0 would be opaque black.
    EXPECT_EQ(PixelAt(f.m_bmColor, 1, 1), 0u);
    EXPECT_EQ(PixelAt(f.m_bmMask, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(f.m_bmMask, 0, 0), 0u);
    // The bitmaps were never stored in the format, so they still belong to the caller and must be
    // deleted here.
    delete color;
    delete mask;
    // As the corners are inclusive, this is one column of four pixels, not an empty rectangle. The
    // pixel at (0, 3) is its last one, and (3, 3) lies outside.
    f.m_rcSelection = {0, 0, 0, 3};
    f.EraseSelection();
    EXPECT_EQ(PixelAt(f.m_bmMask, 0, 3), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(f.m_bmMask, 3, 3), 0u);
}

TEST(IconObjectOps, MergeImageRules)
{
    // source: red, transparent, inverse, green; destination: blue, transparent, blue, transparent
    auto make = [](uint32_t a, uint32_t am, uint32_t b, uint32_t bm, uint32_t c, uint32_t cm, uint32_t d, uint32_t dm) {
        // One row of four pixels covers the states of a format without alpha: mask 0 is an opaque
        // colour, a white mask over black is transparent, and a white mask over white inverts what
        // lies behind.
        auto f = std::make_unique<CIconObject>(24, 4, 1, 24, FALSE, FALSE);
        SetFormatPixel(*f, 0, 0, a, am);
        SetFormatPixel(*f, 1, 0, b, bm);
        SetFormatPixel(*f, 2, 0, c, cm);
        SetFormatPixel(*f, 3, 0, d, dm);
        return f;
    };
    auto src = make(0xFF0000, 0, 0, 0xFF, 0xFFFFFF, 0xFF, 0x00FF00, 0);
    struct Case {
        int transparent, behind;
        DWORD key;
        uint32_t expected[4];
        uint32_t expectedMask[4];
    };
    // In the second row red replaces blue at x = 0; x = 1 and x = 2 are skipped because the source
    // is transparent or inverse there, and x = 3 because green is the key, so the destination
    // stays. In the third row blue stays at 0 and 2, both are transparent at 1, and green fills
    // the hole at 3.
    const Case cases[] = {
        // plain copy
        {0, 0, DRAWCOLOR_TRANSPARENT, {0xFF0000, 0, 0xFFFFFF, 0x00FF00}, {0, 0xFFFFFF, 0xFFFFFF, 0}},
        // transparent: only real colours other than the key (green)
        {1, 0, RGB(0, 255, 0), {0xFF0000, 0, 0x0000FF, 0}, {0, 0xFFFFFF, 0, 0xFFFFFF}},
        // behind: the source shows where the destination is transparent
        {0, 1, DRAWCOLOR_TRANSPARENT, {0x0000FF, 0, 0x0000FF, 0x00FF00}, {0, 0xFFFFFF, 0, 0}},
    };
    for (const Case& c : cases) {
        // The merge writes into its destination, so each case needs a fresh one; the source is
        // shared.
        auto dst = make(0x0000FF, 0, 0, 0xFF, 0x0000FF, 0, 0, 0xFF);
        dst->MergeImage(&dst->m_bmColor, &dst->m_bmMask, &src->m_bmColor, &src->m_bmMask, c.transparent, c.key, 0,
                        c.behind, nullptr, 0, 0, 3, 0);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(PixelAt(dst->m_bmColor, x, 0), c.expected[x]) << c.transparent << c.behind << " x " << x;
            EXPECT_EQ(PixelAt(dst->m_bmMask, x, 0), c.expectedMask[x]) << c.transparent << c.behind << " x " << x;
        }
    }
    // an indexed format compares with the key's palette entry
    CIconObject indexed(8, 2, 1, 8, FALSE, FALSE);
    CIconObject source(8, 2, 1, 8, FALSE, FALSE);
    PALETTEENTRY e = {};
    indexed.m_palette.GetPaletteEntries(40, 1, &e);
    // RGB puts its first argument in the low byte, while SetFormatPixel expects blue there, so red
    // and blue are passed swapped.
    SetFormatPixel(source, 0, 0, RGB(e.peBlue, e.peGreen, e.peRed) , 0);   // 0x00RRGGBB order
    SetFormatPixel(source, 1, 0, 0x123456, 0);
    // The high byte 0x01 marks the key as a palette index, as PALETTEINDEX does, so it stands for
    // entry 40 and not for a colour with red 40.
    indexed.MergeImage(&indexed.m_bmColor, &indexed.m_bmMask, &source.m_bmColor, &source.m_bmMask, 1, 0x01000000 | 40,
                       0, 0, nullptr, 0, 0, 1, 0);
    EXPECT_EQ(PixelAt(indexed.m_bmMask, 0, 0), 0xFFFFFFu);   // skipped: still transparent
    EXPECT_EQ(PixelAt(indexed.m_bmColor, 1, 0), 0x123456u);
}

TEST(IconObjectOps, ApplyPalette)
{
    CIconObject f(8, 4, 1, 8, FALSE, FALSE);
    // The colour is close to pure red but not equal to it, so that both the move to the new
    // palette and the later undo can be seen.
    SetFormatPixel(f, 0, 0, 0xFE0101, 0);
    SetFormatPixel(f, 1, 0, 0xFFFFFF, 0xFF);   // inverse
    PALETTEENTRY same[256];
    f.m_palette.GetPaletteEntries(0, 256, same);
    // Applying the palette already in use, a null one, or one to a 24-bit format is refused with
    // FALSE. The first refusal must also leave the undo history empty, or Undo would have a step
    // that does nothing.
    EXPECT_FALSE(f.ApplyPalette(same));
    EXPECT_EQ(f.m_nUndoLast, 0);
    EXPECT_FALSE(f.ApplyPalette(nullptr));
    CIconObject rgb(24, 4, 1, 24, FALSE, FALSE);
    EXPECT_FALSE(rgb.ApplyPalette(same));

    // a palette of black and pure red
    PALETTEENTRY reds[256] = {};
    // Entries 0 to 127 stay black from the zero initialisation and the upper half becomes red, so
    // 0xFE0101 has only two colours to go to and red is nearest. Entry 200, read back later, lies
    // in the red half.
    for (int i = 128; i < 256; ++i) reds[i] = {255, 0, 0, 0};
    EXPECT_TRUE(f.ApplyPalette(reds));
    EXPECT_EQ(f.m_nUndoLast, 1);
    EXPECT_EQ(PixelAt(f.m_bmColor, 0, 0), 0xFF0000u);
    EXPECT_EQ(PixelAt(f.m_bmColor, 1, 0), 0xFFFFFFu);   // still inverse
    EXPECT_EQ(PixelAt(f.m_bmMask, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(f.m_bmColor, 2, 0), 0u);          // still transparent
    PALETTEENTRY now = {};
    f.m_palette.GetPaletteEntries(200, 1, &now);
    EXPECT_EQ(now.peRed, 255);
    f.Undo();
    EXPECT_EQ(PixelAt(f.m_bmColor, 0, 0), 0xFE0101u);
}

TEST(IconObjectOps, TransparencyCommands)
{
    CIconObject f(24, 3, 1, 24, FALSE, FALSE);
    SetFormatPixel(f, 0, 0, 0x00FF00, 0);
    SetFormatPixel(f, 1, 0, 0xFFFFFF, 0xFF);   // inverse
    // pixel 2 stays transparent
    f.FillTransparency(RGB(0, 0, 255));
    // Only the transparent pixel takes the fill colour and becomes opaque. The inverse pixel also
    // has a white mask, so the mask alone cannot decide: its white colour is what sets it apart.
    EXPECT_EQ(PixelAt(f.m_bmColor, 2, 0), 0x0000FFu);
    EXPECT_EQ(PixelAt(f.m_bmMask, 2, 0), 0u);
    EXPECT_EQ(PixelAt(f.m_bmMask, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(f.m_bmColor, 1, 0), 0xFFFFFFu);
    f.SetBackgroundColor(RGB(0, 255, 0));
    // The opposite command: a pixel of the given colour becomes transparent, its colour cleared to
    // black and its mask set to white.
    EXPECT_EQ(PixelAt(f.m_bmColor, 0, 0), 0u);
    EXPECT_EQ(PixelAt(f.m_bmMask, 0, 0), 0xFFFFFFu);

    CIconObject a(32, 2, 1, 32, TRUE, FALSE);
    SetFormatPixel(a, 0, 0, 0xFF0000, 0x80);
    a.FillTransparency(RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(a.m_bmMask, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(a.m_bmMask, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(a.m_bmColor, 1, 0), 0x0000FFu);
    const uint32_t blend = PixelAt(a.m_bmColor, 0, 0);
    // Alpha 0x80 is 128 of 255, so red keeps about 128 and the blue behind adds 255 * 127 / 255 =
    // 127. The tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(static_cast<int>(blend >> 16), 128, 2);
    EXPECT_NEAR(static_cast<int>(blend & 0xFF), 127, 2);
}

TEST(IconObjectOps, Pastes)
{
    CIconObject f(32, 32, 32, 32, TRUE, FALSE);
    HGLOBAL rgb = CreateDib(8, 8, 24);
    f.PasteDib(0, rgb, 0, nullptr, 0);
    EXPECT_EQ(f.m_bSelection, 0);   // only 32-bit pictures
    EXPECT_EQ(f.m_pFloatColor, nullptr);
    // The same 24-bit picture that PasteDib turned down is accepted here, even with no mask
    // picture given.
    f.PasteDibWithMask(0, rgb, nullptr, 0, 0);
    EXPECT_EQ(f.m_bSelection, 1);
    ASSERT_NE(f.m_pFloatColor, nullptr);
    GlobalFree(rgb);

    HGLOBAL wide = MakePicture(64, 32, [](int, int) { return 0xFF00FF00u; });
    // Placement 1 fits the picture into the image and keeps its proportions: 64 x 32 is halved to
    // 32 x 16, so the inclusive corner is (31, 15).
    f.PasteDib(1, wide, 0, nullptr, 0);
    EXPECT_EQ(f.m_rcSelection.right, 31);
    EXPECT_EQ(f.m_rcSelection.bottom, 15);
    EXPECT_EQ(f.m_bSelectionInPlace, 0);
    ASSERT_NE(f.m_pFloatColor, nullptr);
    int w = 0, h = 0;
    ASSERT_TRUE(iconfmt::BitmapSize(*f.m_pFloatColor, w, h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(PixelAt(*f.m_pFloatColor, 5, 5), 0x00FF00u);
    // placement 0 crops to the picture and the image
    f.PasteDib(0, wide, 0, nullptr, 0);
    // Cropping cuts the width from 64 to 32 and leaves the height of 32 alone, where fitting gave
    // a height of 16.
    ASSERT_TRUE(iconfmt::BitmapSize(*f.m_pFloatColor, w, h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    // an 8-bit format takes an optimal palette shared with the picture
    CIconObject indexed(8, 16, 16, 8, FALSE, FALSE);
    indexed.PasteDib(0, wide, 0, nullptr, 0);
    ASSERT_NE(indexed.m_pFloatColor, nullptr);
    EXPECT_EQ(PixelAt(*indexed.m_pFloatColor, 1, 1), 0x00FF00u);
    GlobalFree(wide);

    // a mask picture becomes the floating shape
    HGLOBAL picture = MakePicture(4, 4, [](int, int) { return 0xFFFF0000u; });
    HGLOBAL maskPicture = MakePicture(4, 4, [](int x, int) { return x < 2 ? 0xFF000000u : 0x00000000u; });
    f.PasteDibWithMask(0, picture, maskPicture, 0, 0);
    ASSERT_NE(f.m_pFloatShape, nullptr);
    EXPECT_EQ(f.m_pFloatShape->m_nMarker, 1);
    // Both halves of the mask picture are black and differ just in alpha, so the values 255 and 0
    // show that the shape is taken from the alpha, not from the colour.
    EXPECT_EQ(f.m_pFloatShape->m_pBits[0], 255);
    EXPECT_EQ(f.m_pFloatShape->m_pBits[3], 0);
    GlobalFree(picture);
    GlobalFree(maskPicture);
}

TEST(IconObjectOps, ConvertFromAndPreviewCopies)
{
    HGLOBAL picture = QuadrantPicture(16);
    CIconObject source(32, 16, 16, 32, TRUE, FALSE);
    source.SetFromDib(picture, 0, 0, -1);
    GlobalFree(picture);
    CIconObject target(24, 8, 8, 24, FALSE, FALSE);
    target.ConvertFrom(source, 0, 0);
    // At 8 x 8 the quadrants meet at 4: (1, 1) is red, and (1, 6) is transparent, which the 24-bit
    // target expresses as a white mask.
    EXPECT_EQ(PixelAt(target.m_bmColor, 1, 1), 0xFF0000u);
    EXPECT_EQ(PixelAt(target.m_bmMask, 1, 6), 0xFFFFFFu);

    // The state has to be saved before the fill, since the restore can only bring back what was
    // copied here. After the restore with argument 1 the saved copies are gone too.
    target.SavePreviewState();
    target.FillTransparency(RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(target.m_bmColor, 1, 6), 0x0000FFu);
    target.RestorePreviewState(1);
    EXPECT_EQ(PixelAt(target.m_bmColor, 1, 6), 0u);
    EXPECT_EQ(target.m_pPreviewColor, nullptr);

    CDIB face, mask;
    CIconObject big(32, 48, 48, 32, TRUE, FALSE);
    big.CopyFaceAndMask(face, mask);
    // The 48 x 48 format yields no face and leaves the output empty, so callers must test for
    // that; the 16 x 16 one is copied.
    EXPECT_TRUE(face.IsEmpty());
    source.CopyFaceAndMask(face, mask);
    ASSERT_FALSE(face.IsEmpty());
    EXPECT_EQ(mask.GetBitCount(), 1);
    EXPECT_EQ(DibAt(face.m_hDib, 1, 1), 0xFFFF0000u);
}

TEST(IconObjectOps, LoadDibIntoBitmapsFailsCleanly)
{
    CIconObject f(32, 8, 8, 32, TRUE, FALSE);
    CBitmap color, mask;
    EXPECT_FALSE(f.LoadDibIntoBitmaps(nullptr, color, mask, 8, 8, 1, 0, 0, 1, 0, nullptr, 0, 0, -1));
    // Sixteen zero bytes are shorter than the 40 of a BITMAPINFOHEADER, so the block cannot hold
    // even a header. The failed call must leave the colour bitmap unattached.
    HGLOBAL junk = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    EXPECT_FALSE(f.LoadDibIntoBitmaps(junk, color, mask, 8, 8, 1, 0, 0, 1, 0, nullptr, 0, 0, -1));
    EXPECT_EQ(color.GetSafeHandle(), nullptr);
    HGLOBAL picture = QuadrantPicture(8);
    // Here the picture is valid and the target width of 0 is what makes the load fail.
    EXPECT_FALSE(f.LoadDibIntoBitmaps(picture, color, mask, 0, 8, 1, 0, 0, 1, 0, nullptr, 0, 0, -1));
    GlobalFree(picture);
    GlobalFree(junk);
}

TEST(IconObjectOps, ExportOntoABackgroundKeepsTheDepth)
{
    CIconObject f(4, 3, 1, 4, FALSE, FALSE);
    SetFormatPixel(f, 0, 0, 0xFF0000, 0);      // opaque red
    SetFormatPixel(f, 1, 0, 0xFFFFFF, 0xFF);   // inverse
    // pixel 2 stays transparent
    CDIB flat;
    f.ExportToDibOnBackground(flat, RGB(0, 0, 128));
    ASSERT_FALSE(flat.IsEmpty());
    EXPECT_EQ(flat.GetBitCount(), 4);
    EXPECT_EQ(DibAt(flat.m_hDib, 0, 0) & 0xFFFFFF, 0xFF0000u);
    // The inverse of 0x000080 is 0xFFFF7F, which a table of 16 colours need not contain, so the
    // test only asks for a colour other than the background.
    EXPECT_NE(DibAt(flat.m_hDib, 1, 0) & 0xFFFFFF, 0x000080u);   // the background inverted
    EXPECT_EQ(DibAt(flat.m_hDib, 2, 0) & 0xFFFFFF, 0x000080u);
    // a marked selection is cut out
    f.m_bSelection = 1;
    f.m_rcSelection = {2, 0, 2, 0};
    CDIB part;
    f.ExportToDibOnBackground(part, RGB(0, 0, 128));
    EXPECT_EQ(part.GetWidth(), 1);

    CIconObject alpha(32, 2, 1, 32, TRUE, FALSE);
    SetFormatPixel(alpha, 0, 0, 0x00FF00, 0x40);
    CDIB keep;
    alpha.ExportToDibOnBackground(keep, RGB(0, 0, 128));
    EXPECT_EQ(keep.GetBitCount(), 32);
    // An alpha format is not flattened: the background is ignored, and the pixel keeps its green
    // together with alpha 0x40.
    EXPECT_EQ(DibAt(keep.m_hDib, 0, 0), 0x4000FF00u);
}

TEST(IconObjectOps, SetFromDibPlacedTakesOneCell)
{
    // three cells side by side: red, green, blue
    HGLOBAL strip = MakePicture(12, 4, [](int x, int) { return x < 4 ? 0xFFFF0000u : x < 8 ? 0xFF00FF00u : 0xFF0000FFu; });
    CIconObject f(32, 4, 4, 32, TRUE, FALSE);
    // The strip is split into 3 columns and 1 row, each cell 12 / 3 = 4 pixels wide. Cell 1 covers
    // x = 4 to 7, the green one.
    f.SetFromDibPlaced(strip, 3, 1, 1, 0, -1, nullptr);
    EXPECT_EQ(PixelAt(f.m_bmColor, 2, 2), 0x00FF00u);
    EXPECT_EQ(PixelAt(f.m_bmMask, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(f.m_rcSelection.left, -1);
    f.SetFromDibPlaced(strip, 3, 1, 7, 0, -1, nullptr);   // no such cell: nothing changes
    EXPECT_EQ(PixelAt(f.m_bmColor, 2, 2), 0x00FF00u);
    GlobalFree(strip);
}

TEST(IconObjectOps, SharpeningOnlyWhileMakingAnIconFromAnImage)
{
    // a soft edge shrunk from 64 to 32 pixels: the filter changes pixels only when enabled
    HGLOBAL picture = MakePicture(64, 64, [](int x, int) {
        // The largest value is 63 * 4 = 252, so v fits a byte and can be shifted into the three
        // channels without spilling over.
        const uint32_t v = static_cast<uint32_t>(x * 4);
        return 0xFF000000u | v << 16 | v << 8 | v;
    });
    auto load = [&](BOOL making, int enabled) {
        // The flag and the settings are global, so they are saved here and put back after the
        // load; otherwise later tests would run with the filter switched on.
        const BOOL savedMaking = g_makingIconFromImage;
        const int savedEnabled = AppSettings.applyFilterToCreateIconFromImage;
        const int savedValue = AppSettings.applyFilterToCreateIconFromImageValue;
        g_makingIconFromImage = making;
        AppSettings.applyFilterToCreateIconFromImage = enabled;
        AppSettings.applyFilterToCreateIconFromImageValue = 20;
        auto f = std::make_unique<CIconObject>(32, 32, 32, 32, TRUE, FALSE);
        f->SetFromDib(picture, 0, 0, -1);
        g_makingIconFromImage = savedMaking;
        AppSettings.applyFilterToCreateIconFromImage = savedEnabled;
        AppSettings.applyFilterToCreateIconFromImageValue = savedValue;
        std::vector<uint32_t> row;
        // The picture varies only from left to right, so one row from the middle is enough to see
        // the filter.
        for (int x = 0; x < 32; ++x) row.push_back(PixelAt(f->m_bmColor, x, 16));
        return row;
    };
    // The baseline has the setting on but no icon being made. The next load has the reverse, and
    // both give the same pixels; only with the two conditions together does the row change.
    const std::vector<uint32_t> plain = load(FALSE, 1);
    EXPECT_EQ(load(TRUE, 0), plain);
    EXPECT_NE(load(TRUE, 1), plain);
    GlobalFree(picture);
}
