// Compositing of 32-bit images and alpha-blended drawing onto device contexts.
#include "tests/image/PixelGrid.h"
#include "image/Composite.h"
#include "image/Mask.h"
#include <vector>

namespace {

// Runs the compositing functions on small images of known colours and compares the results with
// hand-worked numbers or a reference formula. Targets are packed 32-bit bitmaps with alpha in the
// fourth byte, device contexts (alone, or as a colour and an alpha picture side by side) and plain
// pixel memory. Table-driven tests build fresh images per case, so one case can't hide the result
// of another. An alpha picture holds alpha as equal red, green and blue with the fourth byte 0,
// which is what this helper makes.
DWORD ClearGrey(int a) { return Argb(0, a, a, a); }

}  // namespace

TEST(ApplyAlphaMaskDib32Test, WhiteMaskKeepsOpaquePixelsOpaque)
{
    // Expected values drop the fraction: mask 128 with alpha 100 is 12800 / 255 = 50.2, so 50.
    struct Case {
        int mask, alpha, expected;   // expected = mask × alpha / 255
    } cases[] = {{255, 255, 255}, {255, 200, 200}, {128, 255, 128}, {0, 255, 0}, {128, 100, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " alpha " << c.alpha);
        DibPtr image(MakeDibFilled(2, 2, 32, Argb(c.alpha, 10, 20, 30)));
        // The mask value sits in blue alone. Red and green are 0 and alpha is 255, so reading the
        // mask from another channel would fail the table.
        DibPtr mask(MakeDibFilled(2, 2, 32, Argb(255, 0, 0, c.mask)));
        DibPtr out(ApplyAlphaMaskDib32(image.get(), mask.get()));
        ASSERT_TRUE(out);
        // The colour must come through unscaled; the mask acts on alpha only.
        EXPECT_EQ(DibPixelAt(out.get(), 1, 0), Argb(c.expected, 10, 20, 30));
    }
    // A mask of another width or of 24 bits yields a null result, not a partly masked image.
    DibPtr image(MakeDibFilled(2, 2, 32, 0));
    DibPtr wider(MakeDibFilled(3, 2, 32, 0));
    DibPtr rgb(MakeDibFilled(2, 2, 24, 0));
    EXPECT_EQ(ApplyAlphaMaskDib32(image.get(), wider.get()), nullptr);
    EXPECT_EQ(ApplyAlphaMaskDib32(image.get(), rgb.get()), nullptr);
}

TEST(BlendDibOverAtTest, ComposesBySourceAndTargetAlpha)
{
    // Colours are straight, not premultiplied. Half over half: alpha is 128 + 128 × 127 / 255 =
    // 191.75, stored as 192; red is 255 × 128 / 191.75 = 170 and blue takes the remaining 85.
    // Where both alphas are 0 the colour becomes white, whereas a transparent source over a
    // visible target leaves the target's colour and alpha as they were.
    struct Case {
        const char* name;
        DWORD source, target, expected;
    } cases[] = {
        {"half red over opaque blue", Argb(128, 255, 0, 0), Argb(255, 0, 0, 255), Argb(255, 128, 0, 127)},
        {"over a transparent target", Argb(77, 1, 2, 3), Argb(0, 200, 200, 200), Argb(77, 1, 2, 3)},
        {"both transparent", Argb(0, 1, 2, 3), Argb(0, 4, 5, 6), Argb(0, 255, 255, 255)},
        {"transparent source", Argb(0, 1, 2, 3), Argb(90, 4, 5, 6), Argb(90, 4, 5, 6)},
        {"half over half", Argb(128, 255, 0, 0), Argb(128, 0, 0, 255), Argb(192, 170, 0, 85)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibPtr target(MakeDibFilled(1, 1, 32, c.target));
        DibPtr source(MakeDibFilled(1, 1, 32, c.source));
        EXPECT_TRUE(BlendDibOverAt(target.get(), source.get(), 0, 0));
        EXPECT_EQ(DibPixelAt(target.get(), 0, 0), c.expected);
    }
}

TEST(BlendDibOverAtTest, OffsetsAreClippedToTheTarget)
{
    const DWORD back = Argb(255, 0, 0, 0);
    // Red encodes the source column (100, 101, 102), so a wrong horizontal clip shows up as a
    // wrong value and not just as a wrong area.
    DibPtr source(MakeDib32(3, 2, [](int x, int) { return Argb(255, 100 + x, 0, 0); }));
    // FALSE means that source and target don't overlap and nothing was written; a partial overlap
    // is drawn and returns TRUE.
    struct Case {
        int x, y;
        BOOL result;
        int changedLeft, changedRight, changedTop, changedBottom;   // exclusive right and bottom
    } cases[] = {
        {4, 0, FALSE, 0, 0, 0, 0},     // x = target width
        {-4, 0, FALSE, 0, 0, 0, 0},    // x = -target width
        {0, 3, FALSE, 0, 0, 0, 0},     // y = target height
        {-2, 0, TRUE, 0, 1, 0, 2},     // x = -source width + 1: only the last source column
        {3, 2, TRUE, 3, 4, 2, 3},      // bottom-right corner
        {1, -1, TRUE, 1, 4, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        DibPtr target(MakeDibFilled(4, 3, 32, back));
        EXPECT_EQ(BlendDibOverAt(target.get(), source.get(), c.x, c.y), c.result);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // The rectangle is half-open, so the all-zero bounds of the FALSE cases are empty
                // and the whole target must keep its background.
                const bool changed = x >= c.changedLeft && x < c.changedRight && y >= c.changedTop && y < c.changedBottom;
                // x - c.x is the source column that lands on target column x. At offset -2, target
                // column 0 shows source column 2, red 102.
                EXPECT_EQ(DibPixelAt(target.get(), x, y), changed ? Argb(255, 100 + x - c.x, 0, 0) : back) << x << "," << y;
            }
    }
    // A 24-bit target is refused even though the offsets would fit.
    DibPtr rgb(MakeDibFilled(4, 3, 24, 0));
    EXPECT_FALSE(BlendDibOverAt(rgb.get(), source.get(), 0, 0));
}

TEST(MultiplyDibAlphaAtTest, ScalesTargetAlphaBySourceAlpha)
{
    // Alpha is target × source / 255 without the fraction: 200 × 128 / 255 = 100.4 gives 100.
    struct Case {
        int source, target, expected;
    } cases[] = {{255, 180, 180}, {0, 180, 0}, {128, 200, 100}};
    for (const Case& c : cases) {
        DibPtr target(MakeDibFilled(2, 2, 32, Argb(c.target, 9, 9, 9)));
        // The one-pixel source placed at (1, 1) must change that pixel alone. Its colour differs
        // from the target's, so copying colour along with alpha would be noticed.
        DibPtr source(MakeDibFilled(1, 1, 32, Argb(c.source, 1, 1, 1)));
        EXPECT_TRUE(MultiplyDibAlphaAt(target.get(), source.get(), 1, 1));
        EXPECT_EQ(DibPixelAt(target.get(), 1, 1), Argb(c.expected, 9, 9, 9));
        EXPECT_EQ(DibPixelAt(target.get(), 0, 0), Argb(c.target, 9, 9, 9));
    }
}

TEST(CopyDib32AtTest, CopiesTopAlignedRowsFromColumnX)
{
    // Red and green hold the source column and row, which lets the check below tell a shifted copy
    // from a correct one.
    DibPtr source(MakeDib32(3, 2, [](int x, int y) { return Argb(255, x, y, 50); }));
    struct Case {
        int x;
        int first, last;   // target columns written, inclusive
    } cases[] = {{0, 0, 2}, {2, 2, 3}, {-2, 0, 0}, {4, -1, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        DibPtr target(MakeDibFilled(4, 3, 32, 0));
        // Unlike BlendDibOverAt, a copy that falls wholly outside the target still returns TRUE.
        EXPECT_TRUE(CopyDib32At(target.get(), source.get(), c.x));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // The source has two rows and is aligned to the top, so the target's third row
                // must stay 0.
                const bool written = y < 2 && x >= c.first && x <= c.last;
                EXPECT_EQ(DibPixelAt(target.get(), x, y), written ? Argb(255, x - c.x, y, 50) : 0u) << x << "," << y;
            }
    }
}

TEST(DrawIconImageCompositeTest, MergesByTheEditorsRules)
{
    const DWORD red = Argb(0, 255, 0, 0), blue = Argb(0, 0, 0, 255), other = Argb(0, 10, 20, 30);
    const DWORD white = Argb(0, 255, 255, 255);
    // With alphaMode or a selection, erasing scales the back alpha by 255 minus the front alpha:
    // 200 × 15 / 255 = 11 for front 240. The colour is kept at front 240 but turns white at 241. A
    // selection scales the front alpha first, so 255 at selection 128 erases like 128 and leaves
    // 200 × 127 / 255 = 99. Without either, erase has no effect and the source replaces both
    // colour and alpha.
    struct Case {
        const char* name;
        DWORD srcColor;
        int srcAlpha;
        DWORD dstColor;
        int dstAlpha;
        BOOL alphaMode, erase, behind;
        int selection;   // -1 none
        DWORD color;     // expected destination colour (RGB)
        int alpha;       // expected destination alpha
    } cases[] = {
        {"erase, front 255", red, 255, other, 200, TRUE, TRUE, FALSE, -1, white, 0},
        {"erase, front 240", red, 240, other, 200, TRUE, TRUE, FALSE, -1, other, 11},
        {"erase, front 241", red, 241, other, 200, TRUE, TRUE, FALSE, -1, white, 10},
        {"erase by a half selection", red, 255, other, 200, FALSE, TRUE, FALSE, 128, other, 99},
        {"alpha, half red over blue", red, 128, blue, 255, TRUE, FALSE, FALSE, -1, Argb(0, 128, 0, 127), 255},
        {"alpha, selection 0 keeps the back", red, 200, blue, 90, TRUE, FALSE, FALSE, 0, blue, 90},
        {"alpha, transparent back", red, 100, blue, 0, TRUE, FALSE, FALSE, 128, red, 50},
        {"alpha, both transparent", red, 0, blue, 0, TRUE, FALSE, FALSE, -1, white, 0},
        {"soft selection", red, 255, blue, 255, FALSE, FALSE, FALSE, 128, Argb(0, 128, 0, 127), 255},
        {"soft selection, clear front", red, 0, blue, 255, FALSE, FALSE, FALSE, 128, blue, 127},
        {"no flags: the source replaces", red, 10, blue, 255, FALSE, FALSE, FALSE, -1, red, 10},
        {"erase alone does nothing more", red, 10, blue, 255, FALSE, TRUE, FALSE, -1, red, 10},
        {"behind: destination in front", blue, 255, red, 128, FALSE, FALSE, TRUE, 0, Argb(0, 128, 0, 127), 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectionDc srcC(3, 3, c.srcColor), srcA(3, 3, ClearGrey(c.srcAlpha));
        // The destination starts with values that no case expects, 1 for colour and 33 for alpha,
        // so a write outside the area can be recognised below.
        SectionDc dstC(5, 5, Argb(0, 1, 1, 1)), dstA(5, 5, ClearGrey(33));
        // The merged area is the 3 × 3 block at (1, 2); its centre pixel is checked.
        HBRUSH colorBrush = CreateSolidBrush(RGB(RedOf(c.dstColor), GreenOf(c.dstColor), BlueOf(c.dstColor)));
        // Alpha is painted as a grey, matching the layout of the alpha pictures.
        HBRUSH alphaBrush = CreateSolidBrush(RGB(c.dstAlpha, c.dstAlpha, c.dstAlpha));
        RECT area = {1, 2, 4, 5};
        FillRect(dstC.Dc(), &area, colorBrush);
        FillRect(dstA.Dc(), &area, alphaBrush);
        DeleteObject(colorBrush);
        DeleteObject(alphaBrush);
        BYTE mask[9];
        // The buffer is filled even when there is no selection, but then a null pointer is passed.
        // A null mask and a mask of zeros differ: in alpha mode zeros keep the back, while null
        // lets the front act in full.
        memset(mask, c.selection < 0 ? 0 : c.selection, sizeof(mask));
        EXPECT_TRUE(DrawIconImageCompositeBytes(dstC.Dc(), dstA.Dc(), 1, 2, 3, 3, srcC.Dc(), srcA.Dc(), c.alphaMode,
                                                c.erase, c.behind, c.selection < 0 ? nullptr : mask, 3, 3));
        EXPECT_EQ(Rgb24(dstC.At(2, 3)), Rgb24(c.color));
        // Blue and red are both read to make sure that the alpha picture stays grey.
        EXPECT_EQ(BlueOf(dstA.At(2, 3)), c.alpha);
        EXPECT_EQ(RedOf(dstA.At(2, 3)), c.alpha);
        // Outside the area nothing changes.
        EXPECT_EQ(Rgb24(dstC.At(0, 0)), 0x010101u);
        // (4, 4) lies one column to the right of the area in its last row, where a width one too
        // large would show.
        EXPECT_EQ(BlueOf(dstA.At(4, 4)), 33);
    }
}

TEST(DrawIconImageCompositeTest, WhereBothShowTheMergeIsTheBlendAndOverAClearBackTheFront)
{
    // the merge takes short cuts (an opaque front, a clear back): every pair of alphas gives
    // what the blend gives, and a front over a clear back stays as it is
    const BYTE colours[][3] = {{0, 0, 0}, {255, 255, 255}, {1, 128, 254}, {200, 3, 77}};
    // Pairing colour n with colour 3 - n puts black over (200, 3, 77), white over (1, 128, 254),
    // and the reverse of both.
    for (int pair = 0; pair < 4; ++pair) {
        const BYTE* front = colours[pair];
        const BYTE* back = colours[3 - pair];
        for (int fa = 1; fa < 256; ++fa) {
            BYTE blended[3], merged[3];
            // Back alpha starts at 1 because 0 has a rule of its own, checked after this loop.
            for (int ba = 1; ba < 256; ++ba) {
                const int alpha = ComposeIconPixel(front, fa, back, ba, FALSE, merged);
                // ComposeOverStraight has to stand left of the ||, since it fills the blended
                // array that memcmp then reads.
                if (alpha != ComposeOverStraight(blended, front, fa, back, ba) || memcmp(merged, blended, 3) != 0)
                    FAIL() << "front alpha " << fa << " over back alpha " << ba << ", colours " << pair;
            }
            // Over a clear back the front keeps its alpha and its exact colour bytes, with no
            // rounding from a blend.
            ASSERT_EQ(ComposeIconPixel(front, fa, back, 0, FALSE, merged), fa);
            ASSERT_EQ(memcmp(merged, front, 3), 0) << "front alpha " << fa;
        }
    }
}

TEST(DrawIconImageCompositeTest, MaskRowsPairWithTheBottomRowsAndMissingBytesAreUnselected)
{
    SectionDc srcC(2, 2, Argb(0, 255, 0, 0)), srcA(2, 2, ClearGrey(255));
    SectionDc dstC(2, 2, Argb(0, 0, 0, 255)), dstA(2, 2, ClearGrey(255));
    // The surfaces are two rows high but the mask has one, so the top row has no bytes to read and
    // must count as unselected rather than selected.
    const BYTE mask[2] = {255, 0};   // one row: the bottom row, left pixel selected
    EXPECT_TRUE(DrawIconImageCompositeBytes(dstC.Dc(), dstA.Dc(), 0, 0, 2, 2, srcC.Dc(), srcA.Dc(), TRUE, FALSE,
                                            FALSE, mask, 2, 1));
    EXPECT_EQ(Rgb24(dstC.At(0, 1)), 0xFF0000u);   // bottom-left: selected
    EXPECT_EQ(Rgb24(dstC.At(1, 1)), 0x0000FFu);   // bottom-right: byte 0
    EXPECT_EQ(Rgb24(dstC.At(0, 0)), 0x0000FFu);   // top row: no mask byte
}

TEST(DrawIconImageCompositeTest, TakesTheSelectionFromASelectionMask)
{
    // A half selection of the floating red over opaque blue in alpha mode: red at alpha 128 over blue.
    CMask selection;
    // Stops here if Create fails, because the next lines write through m_pBits.
    ASSERT_TRUE(selection.Create(2, 2));
    memset(selection.m_pBits, 128, 4);
    // Mask bytes run from the bottom row upwards and left to right, so index 1 is the right pixel
    // of the bottom row.
    selection.m_pBits[1] = 0;   // bottom-right pixel unselected
    SectionDc srcC(2, 2, Argb(0, 255, 0, 0)), srcA(2, 2, ClearGrey(255));
    SectionDc dstC(2, 2, Argb(0, 0, 0, 255)), dstA(2, 2, ClearGrey(255));
    EXPECT_TRUE(DrawIconImageComposite(dstC.Dc(), dstA.Dc(), 0, 0, 2, 2, srcC.Dc(), srcA.Dc(), TRUE, FALSE, FALSE,
                                       &selection));
    // Front alpha 255 at selection 128 acts as 128: red 255 × 128 / 255 = 128, blue 255 × 127 /
    // 255 = 127.
    EXPECT_EQ(Rgb24(dstC.At(0, 0)), Rgb24(Argb(0, 128, 0, 127)));
    EXPECT_EQ(Rgb24(dstC.At(1, 1)), 0x0000FFu);
    // An empty mask is no selection: the floating pair replaces the area.
    CMask empty;
    // The same destination is used again. Its bottom-right pixel is still blue from the merge
    // above, so turning red proves that the empty mask doesn't protect it.
    EXPECT_TRUE(DrawIconImageComposite(dstC.Dc(), dstA.Dc(), 0, 0, 2, 2, srcC.Dc(), srcA.Dc(), FALSE, FALSE, FALSE,
                                       &empty));
    EXPECT_EQ(Rgb24(dstC.At(1, 1)), 0xFF0000u);
}

TEST(AlphaBlendDibTest, BlendsByAlphaAndOpacity)
{
    DibPtr image(MakeDib32(2, 2, [](int x, int) { return Argb(x == 0 ? 255 : 128, 255, 0, 0); }));
    // Opacity multiplies pixel alpha before the blend. At opacity 128 the right column has 128 ×
    // 128 / 255 = 64, which gives red 64 and blue 255 - 64 = 191.
    struct Case {
        int opacity;
        DWORD left, right;   // expected at the image's left (alpha 255) and right (alpha 128) column
    } cases[] = {
        {255, Argb(0, 255, 0, 0), Argb(0, 128, 0, 127)},
        {0, Argb(0, 0, 0, 255), Argb(0, 0, 0, 255)},
        {128, Argb(0, 128, 0, 127), Argb(0, 64, 0, 191)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        SectionDc dc(4, 4, Argb(0, 0, 0, 255));
        // Width and height 0 stand for the whole image: the 2 × 2 picture covers (1, 1) to (2, 2),
        // and (3, 3) keeps the background.
        EXPECT_TRUE(AlphaBlendDib(dc.Dc(), 1, 1, 0, 0, image.get(), 0, 0, 0, 0, c.opacity));
        EXPECT_EQ(Rgb24(dc.At(1, 1)), Rgb24(c.left));
        EXPECT_EQ(Rgb24(dc.At(2, 2)), Rgb24(c.right));
        EXPECT_EQ(Rgb24(dc.At(3, 3)), 0x0000FFu);
    }
}

TEST(AlphaBlendDibTest, ReadsFromTheSourceOffsetAndLeavesPixelsPastTheImage)
{
    // A 3 × 2 image: stored row 0 (bottom) green, stored row 1 (top) red, all opaque.
    DibPtr image(MakeDib32(3, 2, [](int x, int y) { return y == 0 ? Argb(255, 255, 0, x) : Argb(255, 0, 255, x); }));
    SectionDc dc(4, 4, Argb(0, 0, 0, 200));
    // From column 1, stored row 1, 3 × 2: only (1..2, row 1) lies inside the image.
    EXPECT_TRUE(AlphaBlendDib(dc.Dc(), 0, 0, 3, 2, image.get(), 1, 1, 0, 0, 255));
    EXPECT_EQ(Rgb24(dc.At(0, 1)), Rgb24(Argb(0, 255, 0, 1)));   // surface bottom row = image stored row 1
    EXPECT_EQ(Rgb24(dc.At(1, 1)), Rgb24(Argb(0, 255, 0, 2)));
    EXPECT_EQ(Rgb24(dc.At(2, 1)), 0x0000C8u);                   // column 3 is past the image
    EXPECT_EQ(Rgb24(dc.At(0, 0)), 0x0000C8u);                   // stored row 2 is past the image
    DibPtr rgb(MakeDibFilled(2, 2, 24, 0));
    EXPECT_FALSE(AlphaBlendDib(dc.Dc(), 0, 0, 0, 0, rgb.get(), 0, 0, 0, 0, 255));
}

TEST(AlphaBlendDibTest, StretchedTakesTheNearestSourcePixel)
{
    // 4 × 2 image; the source rectangle (1, 0, 2, 1) is its top row's middle two pixels.
    DibPtr image(MakeDib32(4, 2, [](int x, int y) { return Argb(255, 10 * x, 100 * y, 0); }));
    SectionDc dc(4, 2, Argb(0, 0, 0, 0));
    // Here source row 0 is the top row, while AlphaBlendDib above counts source rows from the
    // bottom. Taking the wrong row would bring in green 100.
    EXPECT_TRUE(AlphaBlendDibStretched(dc.Dc(), 0, 0, 4, 2, image.get(), 1, 0, 2, 1));
    // Two source columns spread over four: target x reads column 1 + x × 2 / 4, that is 1, 1, 2,
    // 2, with no mixing of neighbours.
    const int expected[4] = {10, 10, 20, 20};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) EXPECT_EQ(Rgb24(dc.At(x, y)), Rgb24(Argb(0, expected[x], 0, 0))) << x << "," << y;
}

TEST(DrawDib32Test, CopiesTheBottomLeftPartUnblended)
{
    // Alpha is 0 throughout, so a blending draw would leave the background; the pixels must arrive
    // regardless.
    DibPtr image(MakeDib32(3, 3, [](int x, int y) { return Argb(0, 10 * x, 10 * y, 1); }));
    SectionDc dc(4, 4, Argb(0, 0, 0, 99));
    // A 2 × 2 part of the 3 × 3 image is taken from its bottom-left corner, leaving out image row
    // 0 and column 2.
    EXPECT_TRUE(DrawDib32(dc.Dc(), 1, 1, 2, 2, image.get(), 0, 0, 0, 0));
    EXPECT_EQ(Rgb24(dc.At(1, 1)), Rgb24(Argb(0, 0, 10, 1)));    // image (0, 1)
    EXPECT_EQ(Rgb24(dc.At(2, 2)), Rgb24(Argb(0, 10, 20, 1)));   // image (1, 2)
    EXPECT_EQ(Rgb24(dc.At(3, 3)), 0x000063u);
    EXPECT_EQ(Rgb24(dc.At(0, 0)), 0x000063u);
}

TEST(AlphaBlendBitmapTest, BlendsBySourceAlphaAndByAGreyAlphaPicture)
{
    // The right pixel is straight red 255 at alpha 128. If it were taken as premultiplied, red
    // would stay 255 instead of becoming 128.
    SectionDc source(2, 1, [](int x, int) { return x == 0 ? Argb(255, 255, 0, 0) : Argb(128, 255, 0, 0); });
    SectionDc dc(2, 1, Argb(0, 0, 0, 255));
    EXPECT_TRUE(AlphaBlendBitmap(dc.Dc(), 0, 0, 2, 1, source.Dc(), 0, 0, 2, 1));
    EXPECT_EQ(Rgb24(dc.At(0, 0)), 0xFF0000u);
    EXPECT_EQ(Rgb24(dc.At(1, 0)), Rgb24(Argb(0, 128, 0, 127)));

    // The colour picture's own fourth byte is 0, so the blend can only come from the grey picture.
    // The single pixel is stretched over all four.
    SectionDc color(1, 1, Argb(0, 255, 0, 0)), alpha(1, 1, ClearGrey(128));
    SectionDc dc2(2, 2, Argb(0, 0, 0, 255));
    EXPECT_TRUE(AlphaBlendBitmapStretched(dc2.Dc(), 0, 0, 2, 2, color.Dc(), alpha.Dc(), 0, 0, 1, 1));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(Rgb24(dc2.At(x, y)), Rgb24(Argb(0, 128, 0, 127)));
}

TEST(AlphaBlendBitmapTest, AGreyAlphaPictureBlendsEveryValueOfEveryPixelAlike)
{
    // every pair of values with every alpha somewhere, on rows whose length is no multiple of four
    const int w = 37, h = 60;
    // Repeatable pseudo-random bytes: the unsigned product wraps around and its top 8 bits give 0
    // to 255. A different salt gives each channel its own sequence.
    auto value = [](int x, int y, int salt) { return static_cast<int>((static_cast<unsigned>(x * 131 + y * 7919 + salt) * 2654435761u) >> 24); };
    auto back = [&](int x, int y) { return Argb(value(x, y, 1), value(x, y, 2), value(x, y, 3), value(x, y, 4)); };
    // The front's fourth byte is filled with arbitrary values that must not influence the result,
    // since alpha comes from the other picture.
    auto front = [&](int x, int y) { return Argb(value(x, y, 5), value(x, y, 6), value(x, y, 7), value(x, y, 8)); };
    // Diagonals of alpha 0 and 255 run between mixed values, so fully clear, opaque and partial
    // pixels sit side by side within a row.
    auto alphaOf = [&](int x, int y) { return (x + y) % 7 == 0 ? 0 : (x + y) % 7 == 1 ? 255 : value(x, y, 9); };
    SectionDc color(w, h, front), alpha(w, h, [&](int x, int y) { return ClearGrey(alphaOf(x, y)); });
    SectionDc dc(w, h, back);
    ASSERT_TRUE(AlphaBlendBitmapStretched(dc.Dc(), 0, 0, w, h, color.Dc(), alpha.Dc(), 0, 0, w, h));
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const DWORD b = back(x, y), f = front(x, y);
            const int a = alphaOf(x, y);
            // One division after the sum, dropping the fraction: d 200, p 50, a 100 gives (31000 +
            // 5000) / 255 = 141. Dividing the two products separately could come out one lower.
            auto mix = [a](int d, int p) { return (d * (255 - a) + p * a) / 255; };
            // The destination's fourth byte must survive; the comparison below covers all 32 bits.
            const DWORD expected = Argb(AlphaOf(b), mix(RedOf(b), RedOf(f)), mix(GreenOf(b), GreenOf(f)), mix(BlueOf(b), BlueOf(f)));
            // wrong goes up only on a mismatch. All mismatches are counted, but just the first
            // three are printed.
            if (dc.At(x, y) != expected && ++wrong <= 3)
                ADD_FAILURE() << x << "," << y << std::hex << ": " << dc.At(x, y) << " instead of " << expected;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(AlphaBlendBitmapTest, BlendsIntoPixelsInMemoryTheAreaAloneEitherWayUp)
{
    // a 5 x 4 area blended at (2, 1) of 9 x 7 pixels in memory, stored top-down and bottom-up:
    // the blend of every pixel lands where its row and column say, nothing outside it changes
    const int W = 9, H = 7, ax = 2, ay = 1, aw = 5, ah = 4;
    auto value = [](int x, int y, int salt) { return static_cast<int>((static_cast<unsigned>(x * 131 + y * 7919 + salt) * 2654435761u) >> 24); };
    auto back = [&](int x, int y) { return Argb(value(x, y, 4), value(x, y, 1), value(x, y, 2), value(x, y, 3)); };
    auto front = [&](int x, int y) { return Argb(0, value(x, y, 5), value(x, y, 6), value(x, y, 7)); };
    auto alphaOf = [&](int x, int y) { return (x + y) % 3 == 0 ? 255 : value(x, y, 9); };
    SectionDc color(aw, ah, front), alpha(aw, ah, [&](int x, int y) { return ClearGrey(alphaOf(x, y)); });
    for (const bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
        std::vector<DWORD> pixels(W * H);
        // Maps a position counted from the top to its place in memory, so the rest of the test is
        // the same for both storage orders.
        auto stored = [&](int x, int y) -> DWORD& { return pixels[(bottomUp ? H - 1 - y : y) * W + x]; };
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) stored(x, y) = back(x, y);
        // The stride is the byte step to the next row down, hence negative when stored bottom-up.
        // There the area starts at index 5 × 9 + 2 = 47 and its fourth row at 47 - 27 = 20.
        const ptrdiff_t stride = (bottomUp ? -W : W) * 4;
        EXPECT_TRUE(AlphaBlendBitmapStretchedInto(reinterpret_cast<BYTE*>(&stored(ax, ay)), stride, aw, ah, color.Dc(),
                                                  alpha.Dc(), 0, 0, aw, ah));
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Outside the area the expected value stays the original pixel, so stray writes
                // are caught by the same comparison.
                DWORD expected = back(x, y);
                if (x >= ax && x < ax + aw && y >= ay && y < ay + ah) {
                    const DWORD f = front(x - ax, y - ay);
                    const int a = alphaOf(x - ax, y - ay);
                    auto mix = [a](int d, int p) { return (d * (255 - a) + p * a) / 255; };
                    expected = Argb(AlphaOf(expected), mix(RedOf(expected), RedOf(f)), mix(GreenOf(expected), GreenOf(f)),
                                    mix(BlueOf(expected), BlueOf(f)));
                }
                if (stored(x, y) != expected && ++wrong <= 3)
                    ADD_FAILURE() << x << "," << y << std::hex << ": " << stored(x, y) << " instead of " << expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PrepareDibForDisplayTest, ComposesOverWhite)
{
    DibPtr image(MakeDib32(2, 1, [](int x, int) { return x == 0 ? Argb(128, 255, 0, 0) : Argb(0, 0, 0, 0); }));
    // The composed picture comes back as a separate bitmap, so it has its own holder beside the
    // input's.
    DibPtr shown(PrepareDibForDisplay(image.get()));
    ASSERT_TRUE(shown);
    EXPECT_EQ(DibW(shown.get()), 2);
    // Half red over white: red stays 255, green and blue are 255 × 127 / 255 = 127.
    EXPECT_EQ(Rgb24(DibPixelAt(shown.get(), 0, 0)), Rgb24(Argb(0, 255, 127, 127)));
    // The clear pixel is stored as black, yet must appear as pure white.
    EXPECT_EQ(Rgb24(DibPixelAt(shown.get(), 1, 0)), 0xFFFFFFu);
    DibPtr rgb(MakeDibFilled(2, 2, 24, 0));
    EXPECT_EQ(PrepareDibForDisplay(rgb.get()), nullptr);
}
