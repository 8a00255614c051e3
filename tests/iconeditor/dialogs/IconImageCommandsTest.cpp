// The in-place image commands on small formats painted in the test: what each filter makes of a
// flat picture, which part of the picture (whole, rectangle, floating selection) and which
// bitmaps (colours, alpha) a command changes, the depths it refuses, and the rotations' sizes,
// placements and corners.
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "globals/AppSettings.h"
#include "iconeditor/dialogs/IconImageCommands.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectGdi.h"
#include "image/Convolve.h"
#include "image/PackedDib.h"
#include "image/Surface32.h"
#include "native/NativeFreeImage.h"
#include <cstring>
#include <memory>
#include <vector>

using namespace iconfmt;

namespace {

// Plain ints, so that -1 can mark a pixel that could not be read.
struct Shade {
    int r, g, b;
};

// A format of the depth whose colours are filled with one grey (or colour) and whose mask is
// fully opaque (alpha formats: alpha 255 or the given value).
std::unique_ptr<CIconObject> FlatFormat(int depth, int width, int height, Shade color, int alpha = 255)
{
    auto format = std::make_unique<CIconObject>(depth, width, height, 0, depth == 32, FALSE);
    Surface32 colors, mask;
    colors.Allocate(width, height);
    mask.Allocate(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* c = colors.At(x, y);
            c[0] = static_cast<BYTE>(color.b), c[1] = static_cast<BYTE>(color.g), c[2] = static_cast<BYTE>(color.r);
            BYTE* m = mask.At(x, y);
            const BYTE v = depth == 32 ? static_cast<BYTE>(alpha) : 0;   // AND mask: black is opaque
            m[0] = m[1] = m[2] = v;
        }
    WritePixels(format->m_bmColor, colors);
    WritePixels(format->m_bmMask, mask);
    return format;
}

// One pixel of a bitmap, y from the top: blue, green, red as read back.
Shade PixelAt(HBITMAP bitmap, int x, int y)
{
    Surface32 s;
    // A failed read or a point outside gives -1 in each channel, which no real pixel has, so an
    // expectation fails instead of passing by chance.
    if (!ReadPixels(bitmap, s) || x < 0 || y < 0 || x >= s.width || y >= s.height) return {-1, -1, -1};
    // Rows are stored bottom up: in a picture 8 high, y 0 from the top is row 7.
    const BYTE* p = s.At(x, s.height - 1 - y);
    return {p[2], p[1], p[0]};
}

// The point must lie inside the bitmap. The function returns void because the ASSERT macros need
// it, and a failed ASSERT leaves this helper but not the test that called it.
void SetPixelAt(HBITMAP bitmap, int x, int y, Shade color)
{
    Surface32 s;
    ASSERT_TRUE(ReadPixels(bitmap, s));
    BYTE* p = s.At(x, s.height - 1 - y);
    p[0] = static_cast<BYTE>(color.b), p[1] = static_cast<BYTE>(color.g), p[2] = static_cast<BYTE>(color.r);
    ASSERT_TRUE(WritePixels(bitmap, s));
}

int Grey(HBITMAP bitmap, int x, int y) { return PixelAt(bitmap, x, y).r; }

void MakeFloating(CIconObject& format, RECT rect, Shade color)
{
    // Both corners of the selection are inside it, hence the + 1: {1, 1, 4, 4} is 4 x 4 pixels.
    const int w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
    auto floating = FlatFormat(format.m_nBitCount, w, h, color);
    format.m_pFloatColor = new CBitmap;
    format.m_pFloatColor->Attach(floating->m_bmColor.Detach());
    format.m_pFloatMask = new CBitmap;
    format.m_pFloatMask->Attach(floating->m_bmMask.Detach());
    format.m_rcSelection = rect;
    format.m_bSelection = 1;
}

constexpr IconFilterKeys kNoKeys{};

// Pixels of every value with flat patches, different for each seed.
void PaintNoise(HBITMAP bitmap, unsigned seed)
{
    Surface32 s;
    ASSERT_TRUE(ReadPixels(bitmap, s));
    for (size_t i = 0; i < s.pixels.size(); ++i) {
        // Dividing by 4 and then by 3 gives one number to twelve bytes, so runs of three pixels
        // share one grey. The multiplication wraps modulo 2^32, and the next line folds the high
        // bits into the low ones, which the % tests below depend on.
        unsigned v = static_cast<unsigned>(i / 4 / 3 + seed) * 2654435761u;
        v ^= v >> 15;
        // Numbers divisible by 3 become 255 and, of the rest, those divisible by 5 become 0. That
        // puts many pixels at both ends of the range, where a sharpening kernel has to clamp.
        s.pixels[i] = v % 3 == 0 ? 255 : v % 5 == 0 ? 0 : static_cast<BYTE>(v >> 7);
    }
    ASSERT_TRUE(WritePixels(bitmap, s));
}

// A free-angle turn of an alpha format's bitmap as the image library makes it whole: the picture
// (fourth bytes opaque) turned on the background, its packed rows in a bitmap of the screen's
// format sharpened with the Details kernel, then cut to the centred part of the source's size
// unless keepAll.
std::vector<BYTE> LibraryTurn(HBITMAP source, int degrees, uint32_t background, bool keepAll, int& width, int& height)
{
    Surface32 s;
    if (!ReadPixels(source, s)) return {};
    for (size_t i = 3; i < s.pixels.size(); i += 4) s.pixels[i] = 255;
    // A packed bitmap is a 40-byte BITMAPINFOHEADER followed by the rows. Size, width and height
    // fill the first 12 bytes, planes and bit count go to offsets 12 and 14, and the rest stays
    // zero, which means uncompressed. A 2 x 3 picture takes 40 + 24 = 64 bytes.
    std::vector<uint8_t> packed(40 + s.pixels.size());
    const int32_t header[] = {40, s.width, s.height};
    const uint16_t planes = 1, bits = 32;
    memcpy(packed.data(), header, sizeof(header));
    memcpy(packed.data() + 12, &planes, 2);
    memcpy(packed.data() + 14, &bits, 2);
    memcpy(packed.data() + 40, s.pixels.data(), s.pixels.size());
    native::FiBitmap* image = native::FiFromPackedBytes(packed.data(), packed.size());
    native::FiBitmap* turned = native::FiRotate(image, degrees, background);
    native::FiUnload(image);
    Surface32 t;
    if (!turned || !native::FiToPackedBytes(turned, packed) ||
        !t.Allocate(native::FiWidth(turned), native::FiHeight(turned)))
        return {};
    native::FiUnload(turned);
    memcpy(t.pixels.data(), packed.data() + 40, t.pixels.size());
    HBITMAP whole = MakeScreenBitmapFromSurface(t);
    ConvolveBitmap(whole, *GetFilterKernel(7), 0);
    // The turn can be smaller than the source in one direction: 100 x 9 turned by 89 degrees is
    // far narrower than 100, so left becomes negative and the cut reaches beyond the turned
    // picture.
    const int left = (t.width - s.width) / 2, top = (t.height - s.height) / 2;
    // Here right and bottom lie one past the last pixel, unlike those of m_rcSelection.
    RECT centred = {left, top, left + s.width, top + s.height};
    HBITMAP kept = keepAll ? whole : CopyBitmapRect(whole, &centred, RGB(0, 0, 0));
    if (kept != whole) DeleteObject(whole);
    Surface32 result;
    ReadPixels(kept, result);
    DeleteObject(kept);
    width = result.width, height = result.height;
    return result.pixels;
}

void ExpectPixels(HBITMAP bitmap, const std::vector<BYTE>& expected, int width, int height)
{
    Surface32 s;
    ASSERT_TRUE(ReadPixels(bitmap, s));
    ASSERT_EQ(s.width, width);
    ASSERT_EQ(s.height, height);
    ASSERT_EQ(s.pixels.size(), expected.size());
    // The first three differences are printed, so that a wholly wrong picture does not flood the
    // log; one is enough to fail the test. The reported y is counted from the top, against the
    // order of the stored rows.
    size_t wrong = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        if (s.pixels[i] != expected[i] && ++wrong < 4)
            ADD_FAILURE() << "pixel " << i / 4 % width << "," << height - 1 - static_cast<int>(i / 4 / width) << " byte "
                          << i % 4 << ": " << int{s.pixels[i]} << " instead of " << int{expected[i]};
}

}  // namespace

// The picture has no detail, so each filter must give one value everywhere. The corner points
// matter because a kernel reaches outside the picture there: if missing neighbours counted as
// black, the corners would differ from the middle.
TEST(IconImageCommands, FiltersOnAFlatGreyPictureGiveTheirKnownValuesUpToTheEdges)
{
    struct Case {
        int filter;
        int expected;
    } const cases[] = {{1, 100}, {3, 100}, {5, 100}, {8, 0}, {11, 255}, {12, 128}};
    for (const Case& c : cases) {
        auto format = FlatFormat(24, 8, 8, {100, 100, 100});
        ASSERT_EQ(ApplyIconFilter(*format, c.filter, kNoKeys), kIconCommandDone);
        for (POINT p : {POINT{0, 0}, POINT{7, 7}, POINT{3, 4}})
            EXPECT_EQ(Grey(format->m_bmColor, p.x, p.y), c.expected) << "filter " << c.filter << " at " << p.x << "," << p.y;
        EXPECT_TRUE(format->CanUndo());
    }
}

TEST(IconImageCommands, AFilterChangesOnlyItsTarget)
{
    // whole picture
    auto whole = FlatFormat(32, 8, 8, {100, 100, 100});
    ASSERT_EQ(ApplyIconFilter(*whole, 8, kNoKeys), kIconCommandDone);
    EXPECT_EQ(Grey(whole->m_bmColor, 0, 0), 0);
    EXPECT_EQ(Grey(whole->m_bmColor, 7, 7), 0);

    // a selected rectangle: inside changes, outside stays
    auto rect = FlatFormat(32, 8, 8, {100, 100, 100});
    // Both corners are inside, so the rectangle covers x 2 to 4 and y 2 to 5. The points below are
    // two opposite corners and the nearest neighbours to the right, left and below.
    rect->m_rcSelection = {2, 2, 4, 5};
    rect->m_bSelection = 1;
    ASSERT_EQ(ApplyIconFilter(*rect, 8, kNoKeys), kIconCommandDone);
    EXPECT_EQ(Grey(rect->m_bmColor, 2, 2), 0);
    EXPECT_EQ(Grey(rect->m_bmColor, 4, 5), 0);
    EXPECT_EQ(Grey(rect->m_bmColor, 5, 5), 100);
    EXPECT_EQ(Grey(rect->m_bmColor, 1, 2), 100);
    EXPECT_EQ(Grey(rect->m_bmColor, 3, 6), 100);
    EXPECT_EQ(Grey(rect->m_bmMask, 3, 3), 0);     // the alpha of the rectangle was filtered too
    EXPECT_EQ(Grey(rect->m_bmMask, 6, 6), 255);

    // a floating selection: the floating bitmaps change, the picture under them does not
    auto floating = FlatFormat(32, 8, 8, {100, 100, 100});
    // The floating bitmaps have their own coordinates starting at (0, 0), while (2, 2) of the
    // picture lies under the selection. Finding 100 there shows that the filter did not reach the
    // picture.
    MakeFloating(*floating, {1, 1, 4, 4}, {100, 100, 100});
    ASSERT_EQ(ApplyIconFilter(*floating, 8, kNoKeys), kIconCommandDone);
    EXPECT_EQ(Grey(*floating->m_pFloatColor, 0, 0), 0);
    EXPECT_EQ(Grey(floating->m_bmColor, 2, 2), 100);
}

TEST(IconImageCommands, KeysChooseColoursOrAlphaAndContourAndEmbossNeverTouchTheAlpha)
{
    struct Case {
        int filter;
        IconFilterKeys keys;
        int color, alpha;
    } const cases[] = {
        {8, {false, false}, 0, 0},       // Find Edges on both
        {8, {false, true}, 100, 0},      // Ctrl: the alpha only
        {8, {true, false}, 0, 200},      // Shift: the colours only
        {8, {true, true}, 100, 0},       // Ctrl wins over Shift
        {11, {false, false}, 255, 200},  // Contour: colours only
        {11, {false, true}, 255, 200},
        {12, {false, false}, 128, 200},  // Emboss: colours only
    };
    for (const Case& c : cases) {
        // Colour 100 and alpha 200 differ from each other and from the filters' results 0, 255 and
        // 128, so each value tells whether its bitmap was filtered.
        auto format = FlatFormat(32, 6, 6, {100, 100, 100}, 200);
        ASSERT_EQ(ApplyIconFilter(*format, c.filter, c.keys), kIconCommandDone);
        EXPECT_EQ(Grey(format->m_bmColor, 2, 2), c.color) << c.filter << " shift " << c.keys.shift << " ctrl " << c.keys.control;
        EXPECT_EQ(Grey(format->m_bmMask, 2, 2), c.alpha) << c.filter << " shift " << c.keys.shift << " ctrl " << c.keys.control;
    }
}

// In a format without alpha, a white mask over black colour is transparent, while a white mask
// over white inverts the screen behind it. Hence the colour under transparent pixels has to stay
// black whatever a command does to the rest.
TEST(IconImageCommands, TransparentPixelsOfA24BitFormatStayBlack)
{
    auto format = FlatFormat(24, 8, 8, {100, 100, 100});
    // the right half transparent: white mask over black colour
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x) {
            SetPixelAt(format->m_bmColor, x, y, {0, 0, 0});
            SetPixelAt(format->m_bmMask, x, y, {255, 255, 255});
        }
    for (int filter : {11, 1}) {
        ASSERT_EQ(ApplyIconFilter(*format, filter, kNoKeys), kIconCommandDone);
        EXPECT_EQ(Grey(format->m_bmColor, 6, 3), 0) << filter;
        EXPECT_EQ(Grey(format->m_bmMask, 6, 3), 255) << filter;
    }
    EXPECT_EQ(Grey(format->m_bmColor, 1, 3), 255);   // Contour, then Smooth of a flat 255
    // the tones lighten black, but not under transparent pixels
    ASSERT_EQ(ApplyIconTone(*format, kToneDisabled), kIconCommandDone);
    EXPECT_EQ(Grey(format->m_bmColor, 6, 3), 0);
    // inverting would turn them white, that is into inverse pixels
    ASSERT_EQ(InvertIconColors(*format), kIconCommandDone);
    EXPECT_EQ(Grey(format->m_bmColor, 6, 3), 0);
    // This opaque pixel was 255 before, so 0 proves that the inversion did take place where the
    // mask allows it.
    EXPECT_EQ(Grey(format->m_bmColor, 1, 3), 0);
}

// A white opaque square of 4 x 4 stands on transparent black. (7, 7) inside it must lose alpha,
// (4, 7), two pixels to its left, must gain some, and (0, 0), six pixels away in both directions,
// lies beyond the radius of 3.
TEST(IconImageCommands, TheGaussianBlurOfAnAlphaFormatBlursColoursAndAlphaTogether)
{
    auto format = FlatFormat(32, 16, 16, {0, 0, 0}, 0);
    for (int y = 6; y < 10; ++y)
        for (int x = 6; x < 10; ++x) {
            SetPixelAt(format->m_bmColor, x, y, {255, 255, 255});
            SetPixelAt(format->m_bmMask, x, y, {255, 255, 255});
        }
    ASSERT_EQ(ApplyIconGaussianBlur(*format, 3), kIconCommandDone);
    EXPECT_LT(Grey(format->m_bmMask, 7, 7), 255);
    EXPECT_GT(Grey(format->m_bmMask, 4, 7), 0);
    EXPECT_EQ(Grey(format->m_bmMask, 0, 0), 0);
    EXPECT_GT(Grey(format->m_bmColor, 7, 7), 0);
}

TEST(IconImageCommands, AnIndexedFormatIsRefusedWithTheMessageAndUnchanged)
{
    auto format = FlatFormat(8, 8, 8, {0, 0, 0});
    SetPixelAt(format->m_bmColor, 3, 3, {255, 255, 255});
    MessageBoxAnswers boxes(1);
    // The Run function reports the refusal in a message box. The count of boxes is checked before
    // the Apply functions are called, which are tested by their return value alone.
    EXPECT_EQ(RunIconFilterCommand(*format, 8), kIconCommandWrongDepth);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], u"This features is available for RGB (24 Bpp) or RGB/A (32 Bpp) images only.");
    EXPECT_EQ(boxes.Kinds()[0], 2);   // information
    EXPECT_FALSE(format->CanUndo());
    EXPECT_EQ(Grey(format->m_bmColor, 3, 3), 255);
    EXPECT_EQ(ApplyIconTone(*format, kToneGrayscale), kIconCommandWrongDepth);
    EXPECT_EQ(ApplyIconGaussianBlur(*format, 4), kIconCommandWrongDepth);
}

TEST(IconImageCommands, LastFilterWaitsForAFilterAndRepeatsTheBlurWithTheRememberedRadius)
{
    // The last filter is a global that other tests set too, so it is put back here; -1 means that
    // there is nothing to repeat.
    g_lastFilter = -1;
    EXPECT_FALSE(CanRepeatIconFilter());
    ResetSettingsToDefaults(AppSettings);
    EXPECT_EQ(AppSettings.gaussianBlurRadius, 8);

    // A single white pixel on black spreads out differently for each radius, which lets the grey
    // values tell 2 from 8.
    auto make = [] {
        auto f = FlatFormat(24, 24, 24, {0, 0, 0});
        SetPixelAt(f->m_bmColor, 12, 12, {255, 255, 255});
        return f;
    };
    auto blurred = make();
    ASSERT_EQ(ApplyIconGaussianBlur(*blurred, 2), kIconCommandDone);
    EXPECT_TRUE(CanRepeatIconFilter());
    EXPECT_EQ(g_lastFilter, 13);
    auto repeated = make();
    ASSERT_EQ(RepeatLastIconFilter(*repeated), kIconCommandDone);
    auto withEight = make();
    ASSERT_EQ(ApplyIconGaussianBlur(*withEight, 8), kIconCommandDone);
    // the repeat used 8, not the 2 of the last run
    EXPECT_EQ(Grey(repeated->m_bmColor, 12, 12), Grey(withEight->m_bmColor, 12, 12));
    EXPECT_EQ(Grey(repeated->m_bmColor, 17, 12), Grey(withEight->m_bmColor, 17, 12));
    EXPECT_NE(Grey(repeated->m_bmColor, 12, 12), Grey(blurred->m_bmColor, 12, 12));

    auto smoothed = FlatFormat(24, 4, 4, {100, 100, 100});
    ASSERT_EQ(ApplyIconFilter(*smoothed, 1, kNoKeys), kIconCommandDone);
    EXPECT_EQ(g_lastFilter, 1);
}

// The selection is 10 x 4 and becomes 4 x 10 around the same centre: left is (10 - 4) / 2 = 3 and
// top is (4 - 10) / 2 = -3, with right 3 + 4 - 1 = 6 and bottom -3 + 10 - 1 = 6. A floating
// selection may therefore reach above the picture.
TEST(IconImageCommands, RotatingASelectedRectangleLeavesItFloatingAndCentred)
{
    auto format = FlatFormat(32, 16, 16, {50, 60, 70});
    format->m_rcSelection = {0, 0, 9, 3};
    format->m_bSelection = 1;
    ASSERT_EQ(RotateIconImage(*format, 90), kIconCommandDone);
    ASSERT_NE(format->m_pFloatColor, nullptr);
    ASSERT_NE(format->m_pFloatMask, nullptr);
    int w = 0, h = 0;
    ASSERT_TRUE(BitmapSize(*format->m_pFloatColor, w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(format->m_rcSelection.left, 3);
    EXPECT_EQ(format->m_rcSelection.top, -3);
    EXPECT_EQ(format->m_rcSelection.right, 6);
    EXPECT_EQ(format->m_rcSelection.bottom, 6);
    EXPECT_TRUE(format->CanUndo());
}

TEST(IconImageCommands, RotatingAWholeNonSquarePictureKeepsItsSizeAndTheCentredPart)
{
    auto format = FlatFormat(32, 32, 16, {0, 0, 0});
    SetPixelAt(format->m_bmColor, 16, 8, {255, 0, 0});
    ASSERT_EQ(RotateIconImage(*format, 90), kIconCommandDone);
    int w = 0, h = 0;
    ASSERT_TRUE(BitmapSize(format->m_bmColor, w, h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
    // counter-clockwise: (16, 8) of 32 x 16 goes to (8, 15) of 16 x 32, that is (16, 7) of the
    // centred 32 x 16 part
    EXPECT_EQ(PixelAt(format->m_bmColor, 16, 7).r, 255);
    // left and right of the turned picture nothing is covered: transparent
    EXPECT_EQ(Grey(format->m_bmMask, 2, 8), 0);
    // The turned picture is 16 wide and centred in 32, so it covers columns 8 to 23.
    EXPECT_EQ(Grey(format->m_bmMask, 29, 8), 0);
    EXPECT_EQ(Grey(format->m_bmMask, 16, 8), 255);
}

TEST(IconImageCommands, FreeAnglesLeaveTransparentCorners)
{
    struct Case {
        int depth;
        int cornerMask;   // what the mask says at a corner: alpha 0, or a white AND mask
        int centreMask;
    } const cases[] = {{32, 0, 255}, {24, 255, 0}};
    for (const Case& c : cases) {
        auto format = FlatFormat(c.depth, 16, 16, {255, 255, 255});
        ASSERT_EQ(RotateIconImage(*format, 30), kIconCommandDone) << c.depth;
        int w = 0, h = 0;
        ASSERT_TRUE(BitmapSize(format->m_bmColor, w, h));
        EXPECT_EQ(w, 16);
        EXPECT_EQ(h, 16);
        EXPECT_EQ(Grey(format->m_bmMask, 0, 0), c.cornerMask) << c.depth;
        EXPECT_EQ(Grey(format->m_bmMask, 15, 15), c.cornerMask) << c.depth;
        EXPECT_EQ(Grey(format->m_bmMask, 8, 8), c.centreMask) << c.depth;
        if (c.depth == 24) {
            // The picture is white, so 0 shows that the corner's colour was blackened along with
            // its mask turning white; white under a white mask would be an inverse pixel.
            EXPECT_EQ(Grey(format->m_bmColor, 0, 0), 0);
        }
    }
}

TEST(IconImageCommands, FreeAnglesOfAnAlphaFormatGiveTheLibraryTurnSharpenedAndCut)
{
    // whole formats keep the centred part of their size, floating selections the whole turn
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {2, 3}, {16, 16}, {33, 20}, {7, 40}, {64, 64}, {100, 9}};
    // Many of the angles sit just beside a multiple of 45 or 90 degrees, on either side of it.
    // Multiples of 90 themselves are absent, as the expected picture is that of a free angle. -30
    // must give the same turn as 330.
    const int angles[] = {1, 30, 44, 45, 46, 89, 91, 134, 135, 136, 179, 181, 224, 226, 269, 271, 314, 316, 330, 359, -30};
    unsigned seed = 1;
    for (const auto& size : sizes)
        for (int angle : angles)
            for (bool floating : {false, true}) {
                SCOPED_TRACE(testing::Message() << size.w << " x " << size.h << " by " << angle << (floating ? " floating" : ""));
                // The floating case gets a picture 6 pixels larger each way, so the selection lies
                // 3 pixels inside it on each side.
                auto format = FlatFormat(32, floating ? size.w + 6 : size.w, floating ? size.h + 6 : size.h, {0, 0, 0});
                if (floating) MakeFloating(*format, {3, 3, 3 + size.w - 1, 3 + size.h - 1}, {0, 0, 0});
                HBITMAP color = floating ? static_cast<HBITMAP>(*format->m_pFloatColor) : static_cast<HBITMAP>(format->m_bmColor);
                HBITMAP mask = floating ? static_cast<HBITMAP>(*format->m_pFloatMask) : static_cast<HBITMAP>(format->m_bmMask);
                // Both bitmaps must be painted before LibraryTurn reads them, and LibraryTurn must
                // run before the rotation changes them, or the expectation would start from
                // another picture. The rising seed gives colours and mask different noise.
                PaintNoise(color, seed++);
                PaintNoise(mask, seed++);
                // % keeps the sign in C++: -30 % 360 is -30 and adding 360 gives 330, while 30
                // becomes 390 and the second % brings it back to 30.
                const int degrees = ((angle % 360) + 360) % 360;
                int cw = 0, ch = 0, mw = 0, mh = 0;
                const std::vector<BYTE> colors = LibraryTurn(color, degrees, 0xFFFFFFFFu, floating, cw, ch);
                const std::vector<BYTE> alpha = LibraryTurn(mask, degrees, 0xFF000000u, floating, mw, mh);
                ASSERT_FALSE(colors.empty());
                ASSERT_EQ(RotateIconImage(*format, angle), kIconCommandDone);
                ExpectPixels(floating ? static_cast<HBITMAP>(*format->m_pFloatColor) : static_cast<HBITMAP>(format->m_bmColor), colors,
                             cw, ch);
                ExpectPixels(floating ? static_cast<HBITMAP>(*format->m_pFloatMask) : static_cast<HBITMAP>(format->m_bmMask), alpha,
                             mw, mh);
            }
}

// The steps build on each other: the red pixel goes from (0, 0) to (3, 0) by the left-right flip
// and to (3, 1) by the top-bottom flip, then loses its red in the inversion, which also turns the
// black pixels white.
TEST(IconImageCommands, FlipsInvertAndTonesWorkOnTheTarget)
{
    auto format = FlatFormat(24, 4, 2, {0, 0, 0});
    SetPixelAt(format->m_bmColor, 0, 0, {255, 0, 0});
    ASSERT_EQ(FlipIconImage(*format, FALSE), kIconCommandDone);
    EXPECT_EQ(PixelAt(format->m_bmColor, 3, 0).r, 255);
    ASSERT_EQ(FlipIconImage(*format, TRUE), kIconCommandDone);
    EXPECT_EQ(PixelAt(format->m_bmColor, 3, 1).r, 255);
    ASSERT_EQ(InvertIconColors(*format), kIconCommandDone);
    EXPECT_EQ(PixelAt(format->m_bmColor, 3, 1).r, 0);
    EXPECT_EQ(PixelAt(format->m_bmColor, 0, 0).g, 255);

    struct ToneCase {
        int command;
        Shade in;
        int out;   // every channel
    } const tones[] = {
        {kToneGrayscale, {100, 150, 200}, 140},   // (299 × 100 + 587 × 150 + 114 × 200) / 1000
        {kToneHot, {40, 40, 40}, 0},
        {kToneHot, {240, 240, 240}, 255},
        {kToneDisabled, {100, 150, 200}, 197},
    };
    for (const ToneCase& t : tones) {
        auto f = FlatFormat(32, 2, 2, t.in);
        ASSERT_EQ(ApplyIconTone(*f, t.command), kIconCommandDone);
        const Shade p = PixelAt(f->m_bmColor, 1, 1);
        // One step of rounding either way is allowed: the weighted sum for grey is 140.75, so 140
        // and 141 both pass. The three channels must still be equal.
        EXPECT_NEAR(p.r, t.out, 1) << t.command;
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.g, p.b);
        EXPECT_EQ(Grey(f->m_bmMask, 1, 1), 255);   // the alpha is untouched
    }
}

namespace {

// A stand-in for the view's fills: records what it was given and returns bitmaps of the picture
// reduced by the factor.
struct FillRecord {
    int calls = 0;
    int factor = 0;
    int width = 0, height = 0;
};

// context comes back as the FillRecord that the test passed to AddTextToIcon. The new bitmaps go
// to the caller through color and mask, and success needs both.
BOOL RecordingFill(HBITMAP picture, int factor, const CIconObject& format, void* context, HBITMAP* color, HBITMAP* mask)
{
    auto* record = static_cast<FillRecord*>(context);
    ++record->calls;
    record->factor = factor;
    BitmapSize(picture, record->width, record->height);
    const int w = record->width / factor, h = record->height / factor;
    HDC screen = GetDC(nullptr);
    *color = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    *mask = NewMaskBitmap(w, h, format.m_bAlpha);
    return *color && *mask;
}

IconTextRequest TextRequest(const char16_t* text, int size, BOOL smooth)
{
    IconTextRequest r;
    r.text = text;
    r.face = u"MS Sans Serif";
    r.size = size;
    r.smoothEdges = smooth;
    return r;
}

}  // namespace

TEST(IconImageCommands, AddTextWithSmoothEdgesDrawsThreeTimesLargerAndFloatsAtTheTopLeft)
{
    auto format = FlatFormat(32, 32, 32, {0, 0, 0});
    // The selection is opaque white from 4 to 7. Once it is dropped the picture itself is white at
    // (5, 5), which the test looks for after the text was added.
    MakeFloating(*format, {4, 4, 7, 7}, {255, 255, 255});   // dropped before the text comes
    FillRecord record;
    ASSERT_EQ(AddTextToIcon(*format, TextRequest(u"Ab", 8, TRUE), RecordingFill, &record), kIconCommandDone);
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.factor, 3);
    // Whole multiples of 3 let the reduction divide without a remainder, so no column or row of
    // the text is lost.
    EXPECT_EQ(record.width % 3, 0);
    EXPECT_EQ(record.height % 3, 0);
    int plainWidth = 0, plainHeight = 0, plainFactor = 0;
    ASSERT_TRUE(MeasureIconText(TextRequest(u"Ab", 8, FALSE), TRUE, &plainWidth, &plainHeight, &plainFactor));
    EXPECT_EQ(plainFactor, 1);
    EXPECT_GT(record.height, 2 * plainHeight);   // the font itself is three times as large
    EXPECT_EQ(format->m_rcSelection.left, 0);
    EXPECT_EQ(format->m_rcSelection.top, 0);
    EXPECT_EQ(format->m_rcSelection.right, record.width / 3 - 1);
    EXPECT_EQ(format->m_rcSelection.bottom, record.height / 3 - 1);
    EXPECT_EQ(Grey(format->m_bmColor, 5, 5), 255);   // the old floating selection was dropped
    EXPECT_TRUE(format->CanUndo());

    // formats without alpha draw at their own size
    auto plain = FlatFormat(24, 32, 32, {0, 0, 0});
    FillRecord plainRecord;
    // Smooth edges are asked for, but without alpha there is no place for half-transparent pixels,
    // so the factor must stay 1.
    ASSERT_EQ(AddTextToIcon(*plain, TextRequest(u"Ab", 8, TRUE), RecordingFill, &plainRecord), kIconCommandDone);
    EXPECT_EQ(plainRecord.factor, 1);
}

TEST(IconImageCommands, AddTextRefusesAnEmptyOrHugeTextAndChangesNothing)
{
    // Two hundred wide letters at size 512, enlarged further for smooth edges, ask for an enormous
    // bitmap. The request has to be refused before the fill is called.
    u16 longText(200, u'W');
    struct Case {
        IconTextRequest request;
    } const cases[] = {
        {TextRequest(u"", 8, FALSE)},
        {[] {
             auto r = TextRequest(u"x", 8, FALSE);
             r.face.Empty();
             return r;
         }()},
        {TextRequest(longText.c_str(), 512, TRUE)},
    };
    for (const Case& c : cases) {
        auto format = FlatFormat(32, 16, 16, {10, 10, 10});
        FillRecord record;
        const DWORD start = GetTickCount();
        EXPECT_EQ(AddTextToIcon(*format, c.request, RecordingFill, &record), kIconCommandRefused);
        EXPECT_LT(GetTickCount() - start, 30000u);   // ends; a busy machine stretches the clock
        EXPECT_EQ(record.calls, 0);
        EXPECT_FALSE(format->CanUndo());
        EXPECT_EQ(format->m_pFloatColor, nullptr);
        // -1 as the left of the selection means that none was made.
        EXPECT_EQ(format->m_rcSelection.left, -1);
    }
}
