// The picture button: where the picture goes (fitted, whole-number zoom, middle at full size) and
// what DrawItem paints.
#include "tests/support/TestSupport.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "globals/AppGlobals.h"
#include "imagedialogs/DibButton.h"

namespace {

// A w x h 24-bit picture: the left half in one colour, the right half in another (0x00BBGGRR).
HGLOBAL TwoHalves(int w, int h, COLORREF left, COLORREF right)
{
    HGLOBAL dib = CreateDibBlock(w, h, 24, true);
    DibLock lock(dib);
    // DIB rows are padded to a multiple of 4 bytes, so a row must be found by its stride and not
    // by w * 3. For w = 5 the pixels take 15 bytes, the row 16.
    const DWORD stride = DibStride(w, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division puts the seam at column w / 2, and an odd width gives the extra
            // column to the right: for w = 5 columns 0 and 1 are left, 2 to 4 right.
            const COLORREF c = x < w / 2 ? left : right;
            BYTE* p = lock.Pixels() + y * stride + x * 3;
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    return dib;
}

// DrawItem of the button into a white-less 32-bit surface; pixels as 0x00BBGGRR.
struct Painted {
    int width, height;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Calls DrawItem directly with a hand-filled DRAWITEMSTRUCT, so no window is needed. Only the
// control type, state, DC and rectangle are set; the other members stay zero.
Painted PaintButton(CDibButton& button, int width, int height, UINT state)
{
    Painted out{width, height, {}};
    BITMAPINFO bi = {};
    // The negative height makes the rows run top-down, and 32-bit rows have no padding;
    // Painted::At relies on both when it indexes y * width + x.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The surface starts black, so a white pixel found later must have been painted by DrawItem.
    memset(bits, 0, static_cast<size_t>(width) * height * 4);
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.itemState = state;
    item.hDC = dc;
    item.rcItem = {0, 0, width, height};
    button.DrawItem(&item);
    // GDI may batch its drawing; without the flush the bits read below could be from before the
    // last calls. They also belong to the bitmap and must be copied out before DeleteObject.
    GdiFlush();
    const DWORD* p = static_cast<const DWORD*>(bits);
    for (int i = 0; i < width * height; ++i) out.pixels.push_back(RGB(p[i] >> 16 & 0xFF, p[i] >> 8 & 0xFF, p[i] & 0xFF));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return out;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(DibButtonLayoutTest, PlacesThePictureByZoomMode)
{
    struct Case {
        const char* what;
        RECT item;
        int w, h;
        BOOL zoom;
        DibButtonLayout::Mode mode;
        int factor;
        RECT dest, source;
    };
    // The expected rectangles include a 5-pixel margin on every side. 110 leaves 100, 100 / 16
    // gives 6 times, the picture is 96 wide and starts at 5 + (100 - 96) / 2 = 7. With two
    // different axes the smaller factor wins: 100 / 10 = 10 but 50 / 10 = 5. In middle mode the
    // source starts at (400 - 200) / 2 = 100.
    const Case cases[] = {
        {"16x16 in a 100x100 area: 6 times, centred", {0, 0, 110, 110}, 16, 16, TRUE, DibButtonLayout::kZoomed, 6,
         {7, 7, 103, 103}, {}},
        {"one axis decides the factor", {0, 0, 110, 60}, 10, 10, TRUE, DibButtonLayout::kZoomed, 5, {30, 5, 80, 55}, {}},
        {"400x300 in 200x150: the middle at full size", {0, 0, 210, 160}, 400, 300, TRUE, DibButtonLayout::kMiddle, 0,
         {5, 5, 205, 155}, {100, 75, 300, 225}},
        {"only too wide: the full height stays inside the image", {0, 0, 210, 160}, 400, 50, TRUE,
         DibButtonLayout::kMiddle, 0, {5, 5, 205, 155}, {100, 0, 300, 50}},
        {"without integer zoom the picture is fitted into the area", {0, 0, 110, 110}, 16, 16, FALSE,
         DibButtonLayout::kFitted, 0, {5, 5, 105, 105}, {}},
        {"a button smaller than its margins shows nothing", {0, 0, 8, 8}, 16, 16, TRUE, DibButtonLayout::kNothing, 0,
         {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DibButtonLayout layout = ComputeDibButtonLayout(c.item, c.w, c.h, c.zoom);
        EXPECT_EQ(layout.mode, c.mode);
        // With nothing to show only the mode is compared; the zeros of that table row are fillers.
        // The source rectangle is likewise compared in middle mode only.
        if (c.mode == DibButtonLayout::kNothing) continue;
        EXPECT_EQ(layout.zoom, c.factor);
        EXPECT_TRUE(SameRect(layout.dest, c.dest));
        if (c.mode == DibButtonLayout::kMiddle) {
            EXPECT_TRUE(SameRect(layout.source, c.source));
        }
    }
}

TEST(DibButtonDrawTest, ZoomsSmallPicturesAndFramesByState)
{
    // Must run before painting, because the frame is compared with ThemeColors.clrAccent.
    SetLightThemeColors();
    CDibButton button;
    button.m_image.SetDib(TwoHalves(16, 16, RGB(255, 0, 0), RGB(255, 0, 0)));
    button.m_bIntegerZoom = 1;
    const Painted p = PaintButton(button, 110, 110, 0);
    EXPECT_EQ(p.At(0, 50), ThemeColors.clrAccent);   // frame
    EXPECT_EQ(p.At(6, 50), RGB(255, 255, 255));      // white margin
    EXPECT_EQ(p.At(7, 7), RGB(255, 0, 0));           // 96 x 96 picture from (7, 7)
    EXPECT_EQ(p.At(102, 102), RGB(255, 0, 0));
    EXPECT_EQ(p.At(103, 50), RGB(255, 255, 255));
    EXPECT_EQ(p.At(50, 103), RGB(255, 255, 255));

    const Painted disabled = PaintButton(button, 110, 110, ODS_DISABLED);
    EXPECT_EQ(disabled.At(0, 50), RGB(0xCC, 0xCC, 0xCC));

    // Without a picture the button must still fill its face: the centre turns from the black start
    // to white.
    CDibButton empty;
    const Painted blank = PaintButton(empty, 40, 40, 0);
    EXPECT_EQ(blank.At(20, 20), RGB(255, 255, 255));
}

TEST(DibButtonDrawTest, ShowsTheMiddleOfLargePicturesAtFullSize)
{
    CDibButton button;
    button.m_image.SetDib(TwoHalves(400, 300, RGB(0, 0, 255), RGB(0, 160, 0)));
    button.m_bIntegerZoom = 1;
    const Painted p = PaintButton(button, 210, 160, 0);
    // image columns 100..299 fill the area from x = 5: the halves meet at x = 105
    EXPECT_EQ(p.At(10, 80), RGB(0, 0, 255));
    // Two pixels on either side of the seam at x = 105, so a picture shifted by more than that, or
    // scaled instead of cropped, shows the wrong colour here.
    EXPECT_EQ(p.At(103, 80), RGB(0, 0, 255));
    EXPECT_EQ(p.At(107, 80), RGB(0, 160, 0));
    EXPECT_EQ(p.At(200, 150), RGB(0, 160, 0));
}
