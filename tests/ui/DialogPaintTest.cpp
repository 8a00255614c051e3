// How a dialog paints: body, band and footer areas with their lines, the decoration band, a
// background picture, the colours handed to children, the hand cursor and clickable regions.
#include "tests/ui/DialogTestSupport.h"
#include "common/DarkMode.h"
#include "common/DisplayScale.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "ui/DialogPaint.h"

namespace {

class DialogPaintTest : public testing::Test {
protected:
    // Opening and painting a dialog uses the global colours and fonts, so the look has to be
    // prepared before a test opens one. The two colour tests, which do without this fixture, call
    // the function themselves.
    void SetUp() override { PrepareDialogLook(); }
};

// The font picks the role of a static: the four heading fonts take a shade of the link colour and
// keep it when disabled, while g_uiFont15 and g_uiFont10 change to the disabled colour. Statics in
// these fonts get the hollow brush, the others the dialog brush. A disabled edit gives up the
// field colours for those of the dialog, and a button keeps the normal text colour even when
// disabled.
TEST(DialogPaintColors, ChildColoursByKindFontAndState)
{
    PrepareDialogLook();
    const ThemeColorSet& c = ThemeColors;
    const HBRUSH hollow = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    struct Case {
        UINT type;
        HFONT font;
        BOOL enabled;
        COLORREF back, text;
        HBRUSH brush;
    } cases[] = {
        {CTLCOLOR_STATIC, g_uiFont03, TRUE, c.clrDialogBack, ShadeColor(c.clrLink, 3), hollow},
        {CTLCOLOR_STATIC, g_uiFont01, FALSE, c.clrDialogBack, ShadeColor(c.clrLink, 3), hollow},
        {CTLCOLOR_STATIC, g_uiFont02, TRUE, c.clrDialogBack, ShadeColor(c.clrLink, 3), hollow},
        {CTLCOLOR_STATIC, g_uiFont04, TRUE, c.clrDialogBack, ShadeColor(c.clrLink, 3), hollow},
        {CTLCOLOR_STATIC, g_uiFont15, TRUE, c.clrDialogBack, c.clrLink, hollow},
        {CTLCOLOR_STATIC, g_uiFont15, FALSE, c.clrDialogBack, c.clrDisabledText, hollow},
        {CTLCOLOR_STATIC, g_uiFont10, TRUE, c.clrDialogBack, c.clrTitleText, hollow},
        {CTLCOLOR_STATIC, g_uiFont10, FALSE, c.clrDialogBack, c.clrDisabledText, hollow},
        {CTLCOLOR_STATIC, g_uiFont09, TRUE, c.clrDialogBack, c.clrText, GetQvDialogBrush()},
        {CTLCOLOR_STATIC, nullptr, FALSE, c.clrDialogBack, c.clrDisabledText, GetQvDialogBrush()},
        {CTLCOLOR_EDIT, g_uiFont09, TRUE, c.clrWindowBack, c.clrText, GetQvFieldBrush()},
        {CTLCOLOR_LISTBOX, nullptr, TRUE, c.clrWindowBack, c.clrText, GetQvFieldBrush()},
        {CTLCOLOR_EDIT, g_uiFont09, FALSE, c.clrDialogBack, c.clrDisabledText, GetQvDialogBrush()},
        {CTLCOLOR_BTN, g_uiFont10, FALSE, c.clrDialogBack, c.clrText, GetQvDialogBrush()},
        {CTLCOLOR_DLG, nullptr, TRUE, c.clrDialogBack, c.clrText, GetQvDialogBrush()},
        {CTLCOLOR_SCROLLBAR, nullptr, TRUE, c.clrDialogBack, c.clrText, GetQvDialogBrush()},
    };
    int row = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(row++);
        const QvCtlColors colors = ChooseQvCtlColors(k.type, k.font, k.enabled);
        EXPECT_EQ(colors.back, k.back);
        EXPECT_EQ(colors.text, k.text);
        EXPECT_EQ(colors.brush, k.brush);
    }
    // headings use the link colour itself in the dark look
    g_darkMode = TRUE;
    // Setting the flag alone leaves ThemeColors as it was, so the difference from the first row
    // comes from the flag and not from another palette. It goes back to FALSE because later tests
    // share it.
    EXPECT_EQ(ChooseQvCtlColors(CTLCOLOR_STATIC, g_uiFont03, TRUE).text, c.clrLink);
    g_darkMode = FALSE;
}

TEST(DialogPaintColors, BrushesFollowTheLookChosenDuringTheRun)
{
    PrepareDialogLook();
    // GetObject reports the colour a brush was made with, so the test checks what a handle paints,
    // not which handle it is.
    auto colourOf = [](HBRUSH brush) {
        LOGBRUSH lb = {};
        GetObjectW(brush, sizeof lb, &lb);
        return lb.lbColor;
    };
    // Going back to light in the third round catches a brush that is made anew once but then kept
    // for the rest of the run.
    for (bool dark : {false, true, false}) {
        if (dark)
            SetDarkThemeColors();
        else
            SetLightThemeColors();
        EXPECT_EQ(colourOf(GetQvDialogBrush()), ThemeColors.clrDialogBack) << dark;
        EXPECT_EQ(colourOf(GetQvFieldBrush()), ThemeColors.clrWindowBack) << dark;
        EXPECT_EQ(colourOf(ChooseQvCtlColors(CTLCOLOR_STATIC, g_uiFont09, TRUE).brush), ThemeColors.clrDialogBack) << dark;
    }
    SetLightThemeColors();
}

TEST_F(DialogPaintTest, DisabledBoldStaticAnswersTheDisabledColour)
{
    CTestQvDialog dlg(IDD_DLGTEST_CONTROLS);
    ASSERT_TRUE(dlg.Open());
    // the standard static without an id, in the bold font through its "@"
    HWND bold = nullptr;
    // A control without its own id can't be fetched by GetDlgItem, so the children are walked. The
    // missing id may show up as 65535 or as -1, and both are accepted; the font then singles out
    // the bold static.
    for (HWND ch = GetWindow(dlg, GW_CHILD); ch; ch = GetWindow(ch, GW_HWNDNEXT))
        if (GetDlgCtrlID(ch) == 65535 || GetDlgCtrlID(ch) == -1)
            if (reinterpret_cast<HFONT>(SendMessageW(ch, WM_GETFONT, 0, 0)) == g_uiFont10) bold = ch;
    ASSERT_NE(bold, nullptr);
    EnableWindow(bold, FALSE);
    // A memory DC without a bitmap is enough, since the test reads back only the text colour the
    // handler set in it and draws nothing.
    HDC dc = CreateCompatibleDC(nullptr);
    SendMessageW(dlg, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(bold));
    EXPECT_EQ(GetTextColor(dc), ThemeColors.clrDisabledText);
    // Asking again after enabling shows that the state is looked up anew, not remembered from the
    // first request.
    EnableWindow(bold, TRUE);
    SendMessageW(dlg, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(bold));
    EXPECT_EQ(GetTextColor(dc), ThemeColors.clrTitleText);
    DeleteDC(dc);
    dlg.DestroyWindow();
}

TEST_F(DialogPaintTest, BandLineSeparatesBodyAndBand)
{
    CTestQvDialog dlg(IDD_DLGTEST_BAND);
    ASSERT_TRUE(dlg.Open());
    ClientPixels px;
    ASSERT_TRUE(CaptureClient(dlg, px));
    const int band = dlg.m_bandLine;
    ASSERT_GT(band, 0);
    const int x = px.width - 2;   // the right edge: no control there
    // The separator lies four rows below the stored line. With m_bandLine at 100, row 103 is still
    // body, row 104 the separator and row 105 already band.
    EXPECT_EQ(px.At(x, band + 3), Rgb(ThemeColors.clrDialogBack));
    EXPECT_EQ(px.At(x, band + 4), Rgb(ThemeColors.clrSeparator));
    EXPECT_EQ(px.At(x, band + 5), Rgb(ThemeColors.clrHeaderBack));
    // decoration 2 with a band line: the band's top line is the dialog colour darkened by 3
    const int h = ScaleByDpi(44);
    // The decoration band fills the bottom 44 pixels, scaled. In a client 300 pixels high at 96
    // dpi its top line is row 256, and two rows further down the band colour has begun.
    EXPECT_EQ(px.At(x, px.height - h), Rgb(ShadeColor(ThemeColors.clrDialogBack, 3)));
    EXPECT_EQ(px.At(x, px.height - h + 2), Rgb(ThemeColors.clrHeaderBack));
    EXPECT_EQ(px.At(x, px.height - 1), Rgb(ThemeColors.clrHeaderBack));
    // decoration 2 draws no maker logo
    EXPECT_TRUE(dlg.m_makerLogo.IsEmpty());
    SaveDialogScreenshot(dlg, "dialog_band_light");
    dlg.DestroyWindow();
}

TEST_F(DialogPaintTest, FooterWithMakerLogoAndDecorationOne)
{
    CTestQvDialog dlg(IDD_DLGTEST_LOGO);
    ASSERT_TRUE(dlg.Open());
    ClientPixels px;
    ASSERT_TRUE(CaptureClient(dlg, px));
    const int footer = dlg.m_footerLine;
    const int x = px.width - 2;
    EXPECT_EQ(px.At(x, footer + 3), Rgb(ThemeColors.clrDialogBack));
    EXPECT_EQ(px.At(x, footer + 4), Rgb(ThemeColors.clrSeparator));
    EXPECT_EQ(px.At(x, footer + 5), Rgb(ThemeColors.clrHeaderBack));
    // A second separator follows 44 scaled pixels below the first, so at 96 dpi a footer line at
    // 200 gives separators in rows 204 and 248.
    EXPECT_EQ(px.At(x, footer + 4 + ScaleByDpi(44)), Rgb(ThemeColors.clrSeparator));
    // decoration 1 without a band line: line darkened by 2
    const int h = ScaleByDpi(44);
    EXPECT_EQ(px.At(x, px.height - h), Rgb(ShadeColor(ThemeColors.clrDialogBack, 2)));
    // the maker logo sits in the decoration band 15 pixels from the left: something other than
    // the band colour shows there
    const int logoTop = px.height - h + 2 + ScaleByDpi(7);
    bool logoPixels = false;
    // One pixel that differs is enough. The bound on px.height keeps the search inside the
    // captured picture should the logo be taller than the space left.
    for (int y = logoTop; y < logoTop + dlg.m_makerLogo.GetHeight() && y < px.height; ++y)
        for (int lx = ScaleByDpi(15); lx < ScaleByDpi(15) + dlg.m_makerLogo.GetWidth(); ++lx)
            if (px.At(lx, y) != Rgb(ThemeColors.clrHeaderBack)) logoPixels = true;
    EXPECT_TRUE(logoPixels);
    for (int lx = 0; lx < ScaleByDpi(15); ++lx) EXPECT_EQ(px.At(lx, logoTop + 5), Rgb(ThemeColors.clrHeaderBack));
    // the header title starts 100 dialog units from the left when a logo is shown
    RECT units = {100, 10, 300, 20};
    MapDialogRect(dlg, &units);
    const int titleY = ScaleByDpi(16);
    bool titleInk = false;
    for (int y = titleY; y < titleY + 20; ++y)
        for (int tx = units.left; tx < units.left + 40; ++tx)
            if (px.At(tx, y) != Rgb(ThemeColors.clrDialogBack)) titleInk = true;
    EXPECT_TRUE(titleInk);
    // A column three pixels left of the title's start has to stay empty; together with the ink
    // found to its right this pins down where the title begins.
    for (int y = titleY; y < titleY + 20; ++y) EXPECT_EQ(px.At(units.left - 3, y), Rgb(ThemeColors.clrDialogBack));
    SaveDialogScreenshot(dlg, "dialog_logo_light");
    dlg.DestroyWindow();
}

TEST_F(DialogPaintTest, BackgroundPictureWithTheRestOfTheClientFilled)
{
    CTestQvDialog dlg(IDD_DLGTEST_PICTURE);
    ASSERT_TRUE(dlg.Open());
    ASSERT_FALSE(dlg.m_backgroundImage.IsEmpty());
    // The picture held here may have been resampled, so its size can differ from m_imageWidth and
    // m_imageHeight, which keep the size it had before.
    const int w = dlg.m_backgroundImage.GetWidth(), h = dlg.m_backgroundImage.GetHeight();
    EXPECT_EQ(dlg.m_imageWidth, 160);
    EXPECT_EQ(dlg.m_imageHeight, 80);
    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_EQ(dlg.m_clientWidth, client.right);
    ClientPixels px;
    ASSERT_TRUE(CaptureClient(dlg, px));
    ASSERT_LT(w, px.width);   // the picture is smaller than the dialog at 96 dpi
    // inside the picture: its blue; outside: the body colour, not unpainted black
    const DWORD inside = px.At(w - 5, 3);
    EXPECT_NE(inside, Rgb(ThemeColors.clrDialogBack));
    EXPECT_GT(inside & 0xFF, (inside >> 16) & 0xFF);
    EXPECT_EQ(px.At(px.width - 2, 3), Rgb(ThemeColors.clrDialogBack));
    EXPECT_EQ(px.At(3, px.height - 2), Rgb(ThemeColors.clrDialogBack));
    (void)h;
    SaveDialogScreenshot(dlg, "dialog_picture_light");
    dlg.DestroyWindow();
}

TEST_F(DialogPaintTest, BackgroundPictureIsResampledOnScaledDisplays)
{
    const double scale = g_dpiScale;
    g_dpiScale = 1.5;
    CTestQvDialog dlg(IDD_DLGTEST_PICTURE);
    const BOOL opened = dlg.Open();
    // The global scale is restored before the first assertion, because a failed ASSERT returns at
    // once and would leave 1.5 in force for later tests.
    g_dpiScale = scale;
    ASSERT_TRUE(opened);
    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_EQ(dlg.m_backgroundImage.GetWidth(), client.right);
    EXPECT_EQ(dlg.m_backgroundImage.GetHeight(), client.bottom);
    // The picture now fills the client, yet the stored width stays 160, which the mapping of
    // clickable regions needs.
    EXPECT_EQ(dlg.m_imageWidth, 160);
    dlg.DestroyWindow();
}

TEST(DialogPictures, FailedResamplingKeepsThePicture)
{
    HGLOBAL dib = CreateDib(8, 8, 24);
    ASSERT_NE(dib, nullptr);
    // a size no bitmap may have: resampling fails and the picture itself comes back
    HGLOBAL result = ResampleDialogPicture(dib, 70000, 8);
    EXPECT_EQ(result, dib);
    {
        DibLock lock(result);
        ASSERT_TRUE(lock);
        EXPECT_EQ(DibWidth(lock.Header()), 8);
    }
    HGLOBAL scaled = ResampleDialogPicture(result, 16, 12);
    ASSERT_NE(scaled, nullptr);
    {
        DibLock lock(scaled);
        ASSERT_TRUE(lock);
        EXPECT_EQ(DibWidth(lock.Header()), 16);
        EXPECT_EQ(DibHeight(lock.Header()), 12);
    }
    GlobalFree(scaled);
}

TEST_F(DialogPaintTest, HandCursorOverCaptionButtonsAndRegions)
{
    CTestQvDialog dlg(IDD_DLGTEST_PICTURE);
    ASSERT_TRUE(dlg.Open());
    HCURSOR hand = GetQvHandCursor();
    for (int hit : {HTCLOSE, HTSYSMENU, HTHELP, HTMINBUTTON, HTMAXBUTTON}) {
        // Clearing the cursor first makes sure the hand found afterwards was set by this message
        // and not left by the round before.
        SetCursor(nullptr);
        EXPECT_TRUE(SendMessageW(dlg, WM_SETCURSOR, reinterpret_cast<WPARAM>(dlg.m_hWnd), MAKELPARAM(hit, WM_MOUSEMOVE)));
        EXPECT_EQ(GetCursor(), hand);
    }
    // a region in picture pixels, mapped through client / image
    dlg.m_regionCount = 1;
    dlg.m_regionRects[0] = {10, 10, 40, 30};
    dlg.m_regionCommands[0] = 20950;
    // With a client twice the picture's size in both directions, the region from 10,10 to 40,30
    // covers client points from 20,20 up to but not including 80,60. So 79,59 hits and 80,40
    // misses.
    dlg.m_clientWidth = 320;
    dlg.m_imageWidth = 160;
    dlg.m_clientHeight = 160;
    dlg.m_imageHeight = 80;
    EXPECT_EQ(dlg.HitTestRegion(20, 20), 0);
    EXPECT_EQ(dlg.HitTestRegion(79, 59), 0);
    EXPECT_EQ(dlg.HitTestRegion(80, 40), -1);
    EXPECT_EQ(dlg.HitTestRegion(19, 40), -1);
    // The count decides which entries are live: the rectangle is still in the array, but with a
    // count of 0 nothing is hit.
    dlg.m_regionCount = 0;
    EXPECT_EQ(dlg.HitTestRegion(20, 20), -1);
    dlg.m_regionCount = 1;
    SendMessageW(dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, dlg, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 20950u);
    // This point maps to 75,75 in the picture, outside the region. The command from the first
    // click was already taken off the queue, so one found here would be new.
    SendMessageW(dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 150));
    EXPECT_FALSE(PeekMessageW(&msg, dlg, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    dlg.DestroyWindow();
}

}  // namespace
