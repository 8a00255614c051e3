// The colour picker's arithmetic and windows: HSB conversions, the field's and the slider's
// gradients and input, the well, and the recent colours.
#include "tests/colors/ColorPickerTestSupport.h"
#include "ui/ColorPickerMath.h"

namespace {

// 0x00RRGGBB of a DIB pixel as a COLORREF.
COLORREF FromPixel(DWORD p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

// The colour at a client point of a picker window.
COLORREF PixelAt(HWND window, int x, int y)
{
    ClientPixels pixels;
    // A failed capture and a point outside the client area both give CLR_INVALID. That is
    // 0xFFFFFFFF, so the exact comparisons cannot confuse it with white, which is 0x00FFFFFF.
    if (!CaptureClient(window, pixels) || x < 0 || y < 0 || x >= pixels.width || y >= pixels.height) return CLR_INVALID;
    return FromPixel(pixels.At(x, y));
}

// Each channel within tolerance of the expected one.
::testing::AssertionResult Near(COLORREF actual, COLORREF expected, int tolerance)
{
    // CLR_INVALID is ruled out first, because its three low bytes would read as 255, 255, 255 and
    // pass as white. GetRValue and its siblings return bytes that promote to int, so the
    // differences keep their sign until std::abs.
    if (actual != CLR_INVALID && std::abs(GetRValue(actual) - GetRValue(expected)) <= tolerance &&
        std::abs(GetGValue(actual) - GetGValue(expected)) <= tolerance &&
        std::abs(GetBValue(actual) - GetBValue(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    char text[80];
    // A COLORREF holds red in its lowest byte, so the printed digits run blue, green, red:
    // RGB(255, 0, 0) appears as 0000FF. A failed capture appears as FFFFFFFF.
    snprintf(text, sizeof text, "got %06lX, expected %06lX", static_cast<unsigned long>(actual),
             static_cast<unsigned long>(expected));
    return ::testing::AssertionFailure() << text;
}

}  // namespace

// Hue is in degrees, the other components run from 0 to 1. The table drives RgbToHsb. The way back
// is checked with single calls, first through HsbToRgb with its result code, then through
// HsbToColor, which returns a COLORREF directly.
TEST(ColorPickerMath, HsbConversions)
{
    struct Case {
        double r, g, b;
        int result;
        double h, s, v;
    } cases[] = {
        {1, 0, 0, 0, 0, 1, 1},
        {0, 0, 1, 0, 240, 1, 1},
        {0, 1, 0, 0, 120, 1, 1},
        {1, 0, 1, 0, 300, 1, 1},
        {0.5, 0.5, 0.5, 0, 0, 0, 0.5},
        {0, 0, 0, 0, 0, 0, 0},
        {1.2, 0, 0, -1, -7, -7, -7},
        {0, -0.1, 0, -1, -7, -7, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        // The start value -7 is no valid hue, saturation or brightness. Rows with result -1 expect
        // it unchanged, so refused input must leave the outputs alone, while the other rows show
        // that all three were written.
        double h = -7, s = -7, v = -7;
        EXPECT_EQ(RgbToHsb(c.r, c.g, c.b, h, s, v), c.result);
        EXPECT_DOUBLE_EQ(h, c.h);
        EXPECT_DOUBLE_EQ(s, c.s);
        EXPECT_DOUBLE_EQ(v, c.v);
    }
    double r = -1, g = -1, b = -1;
    EXPECT_EQ(HsbToRgb(360, 1, 1, r, g, b), 0);   // 360 is red again
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    // Saturation and brightness outside 0 to 1 are refused, not clamped. The same holds for a hue
    // above 360, although 360 itself is accepted.
    for (double bad : {-0.1, 1.1}) {
        EXPECT_EQ(HsbToRgb(0, bad, 1, r, g, b), -1);
        EXPECT_EQ(HsbToRgb(0, 1, bad, r, g, b), -1);
    }
    EXPECT_EQ(HsbToRgb(360.5, 1, 1, r, g, b), -1);
    // HsbToColor has no result code, so input that HsbToRgb refuses comes back as black.
    EXPECT_EQ(HsbToColor(0, -0.1, 1), RGB(0, 0, 0));
    EXPECT_EQ(HsbToColor(0, 1, 0.5), RGB(127, 0, 0));   // 127.5 rounds down
    EXPECT_EQ(HsbToColor(0, 0, 0.7), RGB(178, 178, 178));   // 178.5 rounds down
    // Brightness 0.8 gives the largest channel, 0.8 * 255 = 204, and half saturation the smallest,
    // 102. Hue 200 lies a third of the way from cyan to blue, so green has fallen a third of the
    // way from 204 to 102, which is 170.
    EXPECT_EQ(HsbToColor(200, 0.5, 0.8), RGB(102, 170, 204));
}

TEST(ColorPickerMath, ComponentsOfTheModels)
{
    // z is the component the slider holds, x and y are the field's. Models 0 to 2 give z to red,
    // green or blue, models 3 to 5 to hue, saturation or brightness. Hue counts tenths of a degree
    // and the other two count thousandths, so pure green is 1200, 1000, 1000.
    struct Case {
        int model;
        COLORREF color;
        int z, x, y;
    } cases[] = {
        {0, RGB(10, 20, 30), 10, 30, 20},
        {1, RGB(10, 20, 30), 20, 30, 10},
        {2, RGB(10, 20, 30), 30, 10, 20},
        {3, RGB(0, 255, 0), 1200, 1000, 1000},
        {4, RGB(0, 255, 0), 1000, 1200, 1000},
        {5, RGB(0, 255, 0), 1000, 1200, 1000},
        {5, RGB(0, 0, 0), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        int z = -1, x = -1, y = -1;
        ComponentsOfColor(c.model, c.color, z, x, y);
        EXPECT_EQ(z, c.z);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        // The components must lead back to exactly the colour they came from. The table's colours
        // survive this without rounding loss, so the comparison needs no tolerance.
        EXPECT_EQ(ColorOfComponents(c.model, z, x, y), c.color);
    }
}

TEST(ColorPickerMath, HtmlAndCmykTexts)
{
    // Digits fill the colour from the left and absent ones count as zero, so "80" is red 0x80
    // alone. Spaces between digits are skipped, and a seventh digit is ignored.
    struct Html {
        const char16_t* text;
        COLORREF color;
    } html[] = {
        {u"80", RGB(128, 0, 0)}, {u"#80", RGB(128, 0, 0)}, {u"FF", RGB(255, 0, 0)},   {u"", RGB(0, 0, 0)},
        {u"#", RGB(0, 0, 0)},    {u"ghij", RGB(0, 0, 0)},  {u"1234567", RGB(0x12, 0x34, 0x56)},
        {u"a b c d e f", RGB(0xAB, 0xCD, 0xEF)},
    };
    for (const Html& c : html) EXPECT_EQ(ColorFromHtmlText(c.text), c.color) << Narrow(c.text);
    EXPECT_EQ(ColorFromHtmlText(nullptr), RGB(0, 0, 0));

    struct Cmyk {
        COLORREF color;
        int c, m, y, k;
    } cmyk[] = {
        {RGB(255, 0, 0), 0, 100, 100, 0},
        {RGB(0, 0, 0), 0, 0, 0, 100},
        {RGB(255, 255, 255), 0, 0, 0, 0},
        {RGB(153, 102, 51), 0, 33, 66, 40},
    };
    // For 153, 102, 51 the largest channel is 0.6 of 255, so black is 40. Magenta is (153 - 102) /
    // 153, a third, cut to 33, and yellow is two thirds, cut to 66 and not rounded up. Black has
    // no largest channel to divide by and gives 0, 0, 0, 100.
    for (const Cmyk& c : cmyk) {
        int cy, ma, ye, bl;
        CmykFromColor(c.color, cy, ma, ye, bl);
        EXPECT_EQ(cy, c.c);
        EXPECT_EQ(ma, c.m);
        EXPECT_EQ(ye, c.y);
        EXPECT_EQ(bl, c.k);
    }
    EXPECT_EQ(ColorFromCmyk(0, 100, 100, 0), RGB(255, 0, 0));
    EXPECT_EQ(ColorFromCmyk(0, 0, 0, 100), RGB(0, 0, 0));
    // Black scales what each ink leaves. Red is 255 * 0.5 * 0.5 = 63.75, cut to 63; green and blue
    // are 255 * 0.5 = 127.5, cut to 127.
    EXPECT_EQ(ColorFromCmyk(50, 0, 0, 50), RGB(63, 127, 127));
    EXPECT_EQ(ColorFromCmyk(-20, 300, 0, 0), RGB(255, 0, 255));   // clamped to 0-100
}

TEST(ColorPickerMath, RampsReachTheirColours)
{
    // a hue ramp of 60 pixels: every segment of ten ends on its pure colour
    std::vector<DWORD> row(60);
    HueRamp(row.data(), 60, 1, 1);
    const COLORREF ends[6] = {RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 255, 255),
                              RGB(0, 0, 255), RGB(255, 0, 255), RGB(255, 0, 0)};
    EXPECT_EQ(FromPixel(row[0]), RGB(255, 0, 0));
    // Segment k covers pixels 10k to 10k + 9, so pixel 9 is yellow, pixel 19 green and pixel 59
    // red again. The tolerance allows for rounding within the segment.
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(Near(FromPixel(row[k * 10 + 9]), ends[k], 1)) << k;
    // half saturation, half brightness: channels between 63 and 127
    HueRamp(row.data(), 60, 0.5, 0.5);
    EXPECT_EQ(FromPixel(row[0]), RGB(127, 63, 63));
    // Pixel 29 closes the third segment, which is cyan. At half strength its red falls to 63 while
    // green and blue stay at 127.
    EXPECT_TRUE(Near(FromPixel(row[29]), RGB(63, 127, 127), 1));

    // saturation from grey, one step short of the full colour
    std::vector<DWORD> ramp(100);
    SaturationRamp(ramp.data(), 100, 240, 1);
    EXPECT_EQ(FromPixel(ramp[0]), RGB(255, 255, 255));
    // Pixel i of 100 has saturation i / 100, so the last one stops at 0.99. Red and green still
    // hold 255 * 0.01, about 3. The brightness ramp stops short in the same way, at 0.99 * 255,
    // about 252.
    EXPECT_TRUE(Near(FromPixel(ramp[99]), RGB(3, 3, 255), 1));
    BrightnessRamp(ramp.data(), 100, 120, 1);
    EXPECT_EQ(FromPixel(ramp[0]), RGB(0, 0, 0));
    EXPECT_TRUE(Near(FromPixel(ramp[99]), RGB(0, 252, 0), 1));
    // Green and blue are equal at both ends here, so only red may change. Unlike the two ramps
    // above, this one gets to within one level of its end colour.
    LinearRamp(ramp.data(), 100, RGB(0, 10, 20), RGB(255, 10, 20));
    EXPECT_TRUE(Near(FromPixel(ramp[99]), RGB(255, 10, 20), 1));

    // rows with segments of one pixel or none stay within the row and divide by nothing
    for (int count : {1, 2, 5, 7, 11}) {
        // The extra last element is a guard that must keep its pattern. The same pattern in the
        // other elements exceeds 0xFFFFFF, so the check in the inner loop also catches a pixel
        // that HueRamp did not write. Counts below six leave some of the six hue segments without
        // a pixel.
        std::vector<DWORD> tiny(count + 1, 0xDEADBEEF);
        HueRamp(tiny.data(), count, 1, 1);
        EXPECT_EQ(tiny[count], 0xDEADBEEFu) << count;
        for (int i = 0; i < count; ++i) EXPECT_LE(tiny[i], 0xFFFFFFu) << count;
    }
}

// The picker starts in the model passed to OpenPicker. The test then clicks the model buttons as a
// user would and samples the corners of the field after each change. It depends on the order of
// its steps: the green set for the hue model stays the current colour for the saturation and
// brightness models.
TEST(ColorPickerWindows, FieldGradientsOfTheModels)
{
    PickerProfile profile;
    OpenPicker dlg(RGB(100, 0, 0), 0);
    ASSERT_TRUE(dlg.Open());
    HWND field = dlg.m_selector.m_hWnd;
    const RECT f = dlg.m_selector.m_fieldRect;
    ASSERT_GT(f.right - f.left, 100);
    // The right and bottom edges of a RECT lie outside it, so the last column and row that belong
    // to the field are one less.
    const int l = f.left, r = f.right - 1, t = f.top, b = f.bottom - 1;
    // red 100 fixed: blue grows to the right, green upward
    EXPECT_TRUE(Near(PixelAt(field, l, b), RGB(100, 0, 0), 1));
    EXPECT_TRUE(Near(PixelAt(field, l, t), RGB(100, 255, 0), 1));
    EXPECT_TRUE(Near(PixelAt(field, r, b), RGB(100, 0, 255), 1));
    EXPECT_TRUE(Near(PixelAt(field, r, t), RGB(100, 255, 255), 1));
    EXPECT_TRUE(Near(PixelAt(field, (l + r) / 2, (t + b) / 2), RGB(100, 128, 128), 2));
    // the frame in the window frame colour around the client area
    EXPECT_EQ(PixelAt(field, 0, 0), RGB(255, 255, 255));

    // hue 120 fixed: saturation to the right, brightness upward
    dlg.SendDlgItemMessage(IDC_CP_MODEL_HUE, BM_CLICK);
    // Pure green puts the slider component at hue 120. It also has full saturation and brightness,
    // which the next two models take over as their fixed value without another SetColor.
    dlg.m_selector.SetColor(RGB(0, 255, 0));
    PumpMessages();
    EXPECT_TRUE(Near(PixelAt(field, l, b), RGB(0, 0, 0), 1));
    EXPECT_TRUE(Near(PixelAt(field, r, b), RGB(0, 0, 0), 1));
    EXPECT_TRUE(Near(PixelAt(field, l, t), RGB(255, 255, 255), 1));
    // The saturation ramp ends one step short of full. With more than 100 columns, as asserted
    // above, the remaining red and blue are at most 255 / 101, about 2.5, hence the tolerance of
    // 3.
    EXPECT_TRUE(Near(PixelAt(field, r, t), RGB(0, 255, 0), 3));

    // saturation 100 fixed: hue to the right, brightness upward
    dlg.SendDlgItemMessage(IDC_CP_MODEL_SATURATION, BM_CLICK);
    PumpMessages();
    const int w = f.right - f.left;
    EXPECT_TRUE(Near(PixelAt(field, l, t), RGB(255, 0, 0), 1));
    // The hue row has six equal segments. Column w / 6 - 1 ends the first one, at yellow, and
    // column w / 2 - 1 ends the third, at cyan.
    EXPECT_TRUE(Near(PixelAt(field, l + w / 6 - 1, t), RGB(255, 255, 0), 2));
    EXPECT_TRUE(Near(PixelAt(field, l + w / 2 - 1, t), RGB(0, 255, 255), 2));
    EXPECT_TRUE(Near(PixelAt(field, r, t), RGB(255, 0, 0), 2));
    EXPECT_TRUE(Near(PixelAt(field, l + w / 2, b), RGB(0, 0, 0), 1));

    // brightness 100 fixed: hue to the right, saturation upward (grey white at the bottom)
    dlg.SendDlgItemMessage(IDC_CP_MODEL_BRIGHTNESS, BM_CLICK);
    PumpMessages();
    // At the bottom the saturation is zero, so the hue of the column no longer matters and full
    // brightness gives white.
    EXPECT_TRUE(Near(PixelAt(field, l + w / 2, b), RGB(255, 255, 255), 1));
    EXPECT_TRUE(Near(PixelAt(field, l + w / 3 - 1, t), RGB(0, 255, 0), 2));
}

TEST(ColorPickerWindows, SliderGradientAndArrows)
{
    PickerProfile profile;
    OpenPicker dlg(RGB(255, 0, 0), 3);
    ASSERT_TRUE(dlg.Open());
    GTColorSliderWnd& slider = dlg.m_slider;
    const RECT g = slider.m_gradientRect;
    const int cx = (g.left + g.right) / 2, rows = g.bottom - g.top;
    ASSERT_GT(rows, 100);
    // hue from red at the bottom round to red at the top, cyan halfway
    EXPECT_TRUE(Near(PixelAt(slider.m_hWnd, cx, g.bottom - 1), RGB(255, 0, 0), 1));
    EXPECT_TRUE(Near(PixelAt(slider.m_hWnd, cx, g.bottom - rows / 2), RGB(0, 255, 255), 2));
    EXPECT_TRUE(Near(PixelAt(slider.m_hWnd, cx, g.top), RGB(255, 0, 0), 2));
    // the value 0 sits at the bottom: both arrows there, filled with a light grey
    const COLORREF fill = RGB((0xF3 * 4 + 1275) / 9, (0xF3 * 4 + 1275) / 9, (0xF3 * 4 + 1275) / 9);
    EXPECT_EQ(PixelAt(slider.m_hWnd, slider.m_trackRect.left - 5, g.bottom - 1), fill);
    // The right edge is already the first column outside the track, so right + 4 is the fifth
    // column out, just as left - 5 is on the other side.
    EXPECT_EQ(PixelAt(slider.m_hWnd, slider.m_trackRect.right + 4, g.bottom - 1), fill);
    EXPECT_EQ(PixelAt(slider.m_hWnd, slider.m_trackRect.left - 5, g.top + 5), ThemeColors.clrDialogBack);

    // red in model 0: the slider shows red rising with the field's green and blue
    dlg.SendDlgItemMessage(IDC_CP_MODEL_RED, BM_CLICK);
    // Only green and blue shape the slider's gradient in this model. The red of 40 moves the
    // arrows but does not show in the gradient, whose ends are red 0 and red 255.
    dlg.m_selector.SetColor(RGB(40, 80, 160));
    PumpMessages();
    EXPECT_EQ(slider.m_first, 80);
    EXPECT_EQ(slider.m_second, 160);
    EXPECT_TRUE(Near(PixelAt(slider.m_hWnd, cx, g.bottom - 1), RGB(0, 80, 160), 1));
    EXPECT_TRUE(Near(PixelAt(slider.m_hWnd, cx, g.top), RGB(255, 80, 160), 1));
}

TEST(ColorPickerWindows, FieldAndSliderInput)
{
    PickerProfile profile;
    OpenPicker dlg(RGB(0, 0, 0), 0);
    ASSERT_TRUE(dlg.Open());
    GTColorSelectorWnd& field = dlg.m_selector;
    // The rows form one sequence: each key starts from where the previous one left the field. x
    // grows to the right and y upward. Home, Page Up, Page Down and End jump to the top left, top
    // right, bottom right and bottom left corner, and an arrow key at an edge stays there.
    struct Key {
        UINT key;
        int x, y;
    } keys[] = {
        {VK_HOME, 0, 255}, {VK_RIGHT, 1, 255}, {VK_UP, 1, 255}, {VK_DOWN, 1, 254},
        {VK_PRIOR, 255, 255}, {VK_RIGHT, 255, 255}, {VK_NEXT, 255, 0}, {VK_END, 0, 0}, {VK_LEFT, 0, 0},
    };
    for (const Key& k : keys) {
        field.SendMessage(WM_KEYDOWN, k.key, 0);
        EXPECT_EQ(field.m_x, k.x) << k.key;
        EXPECT_EQ(field.m_y, k.y) << k.key;
    }
    // pressing Home: blue 0, green 255
    field.SendMessage(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(dlg.m_well.m_newColor, RGB(0, 255, 0));

    // dragging clamps to the field; releasing keeps the last point
    const RECT f = field.m_fieldRect;
    field.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(f.left, f.bottom - 1));
    EXPECT_TRUE(field.m_dragging);
    EXPECT_EQ(field.m_x, 0);
    // This point lies right of the field and above it, on the frame row. Both coordinates are
    // clamped, which gives the top right corner: blue and green 255 with red still 0, so the text
    // reads 00ffff.
    field.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(f.right + 40, 0));
    field.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(f.right + 40, 0));
    EXPECT_FALSE(field.m_dragging);
    EXPECT_EQ(field.m_x, 255);
    EXPECT_EQ(field.m_y, 255);
    EXPECT_EQ(dlg.Text(IDC_CP_HTML), u"00ffff");
    // the middle button drags as well, and its release ends the drag
    field.SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(f.left, f.bottom - 1));
    field.SendMessage(WM_MBUTTONUP, 0, MAKELPARAM(f.left, f.bottom - 1));
    EXPECT_FALSE(field.m_dragging);
    EXPECT_EQ(::GetCapture(), nullptr);
    // With the drag over and the capture released, a move across the field must change nothing.
    // The values are those of the middle click, where the lowest pixel row gives y = 1 and not 0.
    field.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(f.right - 1, f.top));
    EXPECT_EQ(field.m_x, 0);
    EXPECT_EQ(field.m_y, 1);
    // Page Up returns the field to green and blue 255, which the expected text ffffff further down
    // relies on.
    field.SendMessage(WM_KEYDOWN, VK_PRIOR, 0);

    // the slider moves the field's red; its position counts from the top
    GTColorSliderWnd& slider = dlg.m_slider;
    // The value is 255 minus the position, so red 0 sits at 255. Page Up then adds 10 and the up
    // arrow 1, giving 10 and 11, and Home goes to the top, which is 255.
    EXPECT_EQ(slider.m_pos, 255);
    slider.SendMessage(WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(field.m_z, 10);
    slider.SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(field.m_z, 11);
    slider.SendMessage(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(field.m_z, 255);
    EXPECT_EQ(dlg.Text(IDC_CP_HTML), u"ffffff");
    const RECT g = slider.m_gradientRect;
    // The click lands two pixels below the gradient and is clamped to its lowest value, red 0.
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((g.left + g.right) / 2, g.bottom + 2));
    slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM((g.left + g.right) / 2, g.bottom + 2));
    EXPECT_EQ(field.m_z, 0);
    EXPECT_EQ(dlg.Text(IDC_CP_RED), u"0");

    // a double-click on the field confirms the dialog
    field.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(f.left + 5, f.top + 5));
    PumpMessages();
    EXPECT_FALSE(dlg.IsWindowVisible());
    // Confirming the dialog puts the chosen colour on the stored recent list, which had to be
    // empty before for the count to be one.
    EXPECT_EQ(profile.StoredRecent().size(), 1u);
}

TEST(ColorPickerWindows, WellShowsNewOverOldAndGivesTheOldBack)
{
    PickerProfile profile;
    OpenPicker dlg(RGB(0, 128, 255), 0);
    ASSERT_TRUE(dlg.Open());
    dlg.m_selector.SetColor(RGB(200, 50, 0));
    PumpMessages();
    GTColorWellWnd& well = dlg.m_well;
    RECT client;
    well.GetClientRect(&client);
    // A quarter and three quarters of the height are the middles of the two halves, well away from
    // the frame and the dividing line.
    EXPECT_EQ(PixelAt(well.m_hWnd, client.right / 2, client.bottom / 4), RGB(200, 50, 0));
    EXPECT_EQ(PixelAt(well.m_hWnd, client.right / 2, client.bottom * 3 / 4), RGB(0, 128, 255));
    EXPECT_EQ(PixelAt(well.m_hWnd, 1, client.bottom / 2), RGB(255, 255, 255));   // the white frame
    // the upper half gives nothing, the lower half the old colour
    well.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right / 2, 3));
    EXPECT_EQ(dlg.m_selector.GetColor(), RGB(200, 50, 0));
    well.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right / 2, client.bottom - 4));
    EXPECT_EQ(dlg.m_selector.GetColor(), RGB(0, 128, 255));
    // The text box shows that taking back the old colour reaches the dialog's controls as well as
    // the field.
    EXPECT_EQ(dlg.Text(IDC_CP_BLUE), u"255");
}

TEST(ColorPickerWindows, RecentColoursMoveToTheFront)
{
    PickerProfile profile;
    // The colours differ from each other, because the red channel is the index. Even the last one
    // of a full list, 47, 94, 141, stays within a byte.
    auto list = [](int n) {
        std::vector<COLORREF> colors;
        for (int i = 0; i < n; ++i) colors.push_back(RGB(i, 2 * i, 3 * i));
        return colors;
    };
    struct Case {
        const char* name;
        int count;
        COLORREF added;
        std::vector<COLORREF> expected;
    };
    std::vector<COLORREF> tenMoved = list(10);
    // Rotating the first three entries by two brings the third to the front and moves the two
    // before it back by one: 0, 1, 2 becomes 2, 0, 1. Entries after them keep their places.
    std::rotate(tenMoved.begin(), tenMoved.begin() + 2, tenMoved.begin() + 3);
    std::vector<COLORREF> fullMoved = list(48);
    std::rotate(fullMoved.begin(), fullMoved.begin() + 5, fullMoved.begin() + 6);
    // A full list holds 48, so a new colour pushes out the last one. What remains is the first 47
    // with the new colour before them.
    std::vector<COLORREF> fullNew = list(47);
    fullNew.insert(fullNew.begin(), RGB(255, 255, 255));
    std::vector<COLORREF> lastMoved = list(48);
    std::rotate(lastMoved.begin(), lastMoved.begin() + 47, lastMoved.end());
    const Case cases[] = {
        {"empty list", 0, RGB(9, 9, 9), {RGB(9, 9, 9)}},
        {"third of ten", 10, RGB(2, 4, 6), tenMoved},
        {"already first", 3, RGB(0, 0, 0), list(3)},
        // a full list moves a listed colour too instead of listing it twice
        {"sixth of a full list", 48, RGB(5, 10, 15), fullMoved},
        {"last of a full list", 48, RGB(47, 94, 141), lastMoved},
        {"new colour in a full list", 48, RGB(255, 255, 255), fullNew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GTColorRecentWnd recent;
        const std::vector<COLORREF> start = list(c.count);
        std::copy(start.begin(), start.end(), recent.m_colors);
        recent.m_count = c.count;
        recent.AddColor(c.added);
        ASSERT_EQ(recent.m_count, static_cast<int>(c.expected.size()));
        EXPECT_EQ(std::vector<COLORREF>(recent.m_colors, recent.m_colors + recent.m_count), c.expected);
        // AddColor stores the list itself, without a dialog being closed. The profile is shared by
        // all cases, so the case with three colours also shows that a shorter list replaces the
        // ten stored before it.
        EXPECT_EQ(profile.StoredRecent(), c.expected);
    }
}

TEST(ColorPickerWindows, RecentRowDrawsItsSwatches)
{
    PickerProfile profile;
    std::vector<COLORREF> colors;
    for (int i = 0; i < 30; ++i) colors.push_back(RGB(8 * i, 255 - 8 * i, 100));
    // The list must be in the profile before the dialog opens, since the row takes its colours
    // from there.
    profile.StoreRecent(colors, 30);
    OpenPicker dlg(RGB(0, 0, 0), 0);
    ASSERT_TRUE(dlg.Open());
    GTColorRecentWnd& recent = dlg.m_recent;
    ASSERT_EQ(recent.m_count, 30);
    auto centre = [&](int i) {
        const RECT r = recent.SwatchRect(i);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    // 24 in the first row, 6 in the second
    EXPECT_EQ(recent.SwatchRect(23).top, recent.SwatchRect(0).top);
    EXPECT_GT(recent.SwatchRect(24).top, recent.SwatchRect(23).top);
    EXPECT_EQ(recent.SwatchRect(24).left, recent.SwatchRect(0).left);
    for (int i : {0, 23, 24, 29}) {
        const POINT p = centre(i);
        EXPECT_EQ(PixelAt(recent.m_hWnd, p.x, p.y), colors[i]) << i;
        // The left column of the swatch rectangle belongs to its white frame, so the colour itself
        // starts further in.
        EXPECT_EQ(PixelAt(recent.m_hWnd, recent.SwatchRect(i).left, p.y), RGB(255, 255, 255)) << i;
    }
    // no swatch after the last colour: the panel shows through
    const POINT empty = centre(30);
    EXPECT_EQ(PixelAt(recent.m_hWnd, empty.x, empty.y), RGB(110, 110, 110));
    EXPECT_EQ(recent.HitTest(empty), -1);
    // a click takes the swatch's colour
    const POINT p = centre(24);
    recent.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(dlg.m_selector.GetColor(), colors[24]);
}

TEST(ColorPickerWindows, EmptyRecentRowInTheDarkScheme)
{
    PickerProfile profile;
    OpenPicker dlg(RGB(0, 0, 0), 0);
    // The colours are switched after the picker object exists and before its window is opened, so
    // every control is created and painted in the dark scheme.
    SetDarkThemeColors();
    g_darkMode = TRUE;
    ASSERT_TRUE(dlg.Open());
    GTColorRecentWnd& recent = dlg.m_recent;
    const RECT first = recent.SwatchRect(0);
    // the panel: the dialog colour at eight ninths
    EXPECT_EQ(PixelAt(recent.m_hWnd, first.left + 2, first.top + 2), RGB(0x2C * 8 / 9, 0x2C * 8 / 9, 0x2C * 8 / 9));
    EXPECT_EQ(PixelAt(recent.m_hWnd, 0, 0), ThemeColors.clrDialogBack);
    // the field's frame turns grey
    EXPECT_EQ(PixelAt(dlg.m_selector.m_hWnd, 0, 0), RGB(0xB4, 0xB4, 0xB4));
    // The theme colours and g_darkMode are global. Without this, tests that run later in the same
    // process would start in the dark scheme.
    SetLightThemeColors();
    g_darkMode = FALSE;
}
