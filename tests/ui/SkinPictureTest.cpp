// Interface pictures of dialog templates and the flyover buttons: which resource a picture text
// loads, the frame shown, the dark variants, animation and the flyover button's badge, click
// and tooltip.
#include "tests/ui/SkinTestHost.h"
#include "image/Adjust.h"
#include "image/PackedDib.h"
#include "image/codecs/ResourceImages.h"
#include "ui/QvPicture.h"

namespace {

// Unlike MakeChild, this leaves WS_VISIBLE to the caller: style 0 gives the hidden control that
// the animation test needs.
HWND MakeStatic(HWND parent, int x, int y, int w, int h, int id, DWORD style = WS_VISIBLE)
{
    return ::CreateWindowExW(0, u"STATIC", u"", WS_CHILD | style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// The picture control a dialog makes of a template text, created, loaded and at its start frame.
struct PictureFromText {
    // The order matters: the window is attached before LoadPicture, which can resize it and start
    // its timer, and the start frame from the text is set once the picture is loaded.
    PictureFromText(HWND parent, LPCWSTR text, int x, int y, int w, int h, DWORD style = WS_VISIBLE)
    {
        PictureSpec spec = ParsePictureText(text);
        picture = new CQvPicture(spec.name, spec.frames, spec.interval, spec.fit);
        HWND hwnd = MakeStatic(parent, x, y, w, h, 800, style);
        picture->SubclassWindow(hwnd);
        picture->LoadPicture();
        picture->m_currentFrame = spec.start;
    }
    // The picture does not delete itself with its window, as the flyover button does, so the
    // window goes first and the object after it. Declare the host before this struct, so that the
    // parent is still alive here.
    ~PictureFromText()
    {
        picture->DestroyWindow();
        delete picture;
    }
    CQvPicture* picture;
};

// Pixel (x, y from the top) of a 32-bit packed bitmap as 0x00RRGGBB, with its alpha.
DWORD DibPixel(HGLOBAL dib, int x, int y, BYTE* alpha)
{
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    // Rows are stored bottom-up: in a picture 32 rows high, y = 5 is stored row 26. Rows of 32-bit
    // pixels need no padding, so a row is width * 4 bytes.
    const BYTE* row = DibPixels(h) + static_cast<size_t>(h->biHeight - 1 - y) * h->biWidth * 4;
    const BYTE* p = row + x * 4;
    // The bytes are stored as blue, green, red, alpha; this order matches what SkinPixels::At
    // returns, so the two compare directly.
    DWORD rgb = (p[2] << 16) | (p[1] << 8) | p[0];
    if (alpha) *alpha = p[3];
    GlobalUnlock(dib);
    return rgb;
}

}  // namespace

TEST(SkinPicture, TemplateTextFields)
{
    // After IMAGE come the name, fit, frames, interval and start, separated by bars. A numeric
    // field that is absent, empty or not a number counts as 0, and a number ends at its first
    // other character: "2z" gives 2.
    struct Case {
        LPCWSTR text, name;
        int fit, frames, interval, start;
    } cases[] = {
        {u"IMAGE|help|0|1", u"help", 0, 1, 0, 0},
        {u"IMAGE|symbols|0|6|0|3", u"symbols", 0, 6, 0, 3},
        {u"IMAGE|waiting_circle|1|12|100", u"waiting_circle", 1, 12, 100, 0},
        {u"IMAGE|facebook_|1", u"facebook_", 1, 0, 0, 0},
        {u"IMAGE|x||7|abc|2z", u"x", 0, 7, 0, 2},
        {u"IMAGE|", u"", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PictureSpec s = ParsePictureText(c.text);
        EXPECT_EQ(s.name, CString(c.name)) << Narrow(c.text);
        EXPECT_EQ(s.fit, c.fit) << Narrow(c.text);
        EXPECT_EQ(s.frames, c.frames) << Narrow(c.text);
        EXPECT_EQ(s.interval, c.interval) << Narrow(c.text);
        EXPECT_EQ(s.start, c.start) << Narrow(c.text);
    }
}

// The last character of the name decides. "+" loads the "_dark" resource in the dark look, "_"
// loads the same resource unadjusted in both looks, and a name without either is adjusted in the
// dark look. One character is taken off, so "a+_" gives "a+" and not "a_dark".
TEST(SkinPicture, DarkLookSuffixRules)
{
    struct Case {
        LPCWSTR name;
        BOOL dark;
        LPCWSTR loads;
        BOOL adjusted;
    } cases[] = {
        {u"twitter+", TRUE, u"twitter_dark", FALSE}, {u"twitter+", FALSE, u"twitter", FALSE},
        {u"facebook_", TRUE, u"facebook", FALSE},    {u"facebook_", FALSE, u"facebook", FALSE},
        {u"help", TRUE, u"help", TRUE},              {u"help", FALSE, u"help", FALSE},
        {u"a+_", TRUE, u"a+", FALSE},                {u"", TRUE, u"", TRUE},
    };
    for (const Case& c : cases) {
        // -1 is neither TRUE nor FALSE, so the check fails unless the function writes its result
        // for this case.
        BOOL adjusted = -1;
        EXPECT_EQ(PictureResourceName(c.name, c.dark, &adjusted), CString(c.loads)) << Narrow(c.name) << c.dark;
        EXPECT_EQ(adjusted, c.adjusted) << Narrow(c.name) << c.dark;
    }
}

TEST(SkinPicture, StripShowsOnlyTheStartFrameOneFrameWide)
{
    SetLightThemeColors();
    SkinHost host;
    PictureFromText p(host, u"IMAGE|symbols|0|6|0|3", 20, 10, 100, 100);
    CQvPicture& pic = *p.picture;
    ASSERT_TRUE(pic.m_alpha);
    // Six frames of 32 pixels lie side by side, so frame 3 begins at column 3 * 32 = 96 of the
    // strip.
    EXPECT_EQ(pic.m_frameWidth, 32);
    CRect r;
    pic.GetWindowRect(&r);
    host.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(20, 11, 52, 43));   // one frame wide, top made odd

    HGLOBAL strip = LoadPngResourceToDib(u"SYMBOLS");
    ASSERT_NE(strip, nullptr);
    SkinPixels px(host);
    SaveWindowScreenshot(host, "skin_picture_symbols_frame3");
    int opaque = 0;
    // Every third pixel in both directions gives 11 * 11 = 121 sample points.
    for (int y = 0; y < 32; y += 3) {
        for (int x = 0; x < 32; x += 3) {
            BYTE alpha = 0;
            DWORD want = DibPixel(strip, 96 + x, y, &alpha);
            // Translucent pixels are mixed with the background, so only fully opaque ones can be
            // compared exactly.
            if (alpha != 255) continue;
            ++opaque;
            EXPECT_EQ(px.At(20 + x, 11 + y), want) << x << "," << y;
        }
    }
    // Without this, a strip with no opaque pixels at the sample points would pass with nothing
    // compared.
    EXPECT_GT(opaque, 20);
    // switching the frame shows another symbol
    BYTE alpha = 0;
    DWORD first = DibPixel(strip, 16, 5, &alpha);
    ASSERT_EQ(alpha, 255);
    pic.m_currentFrame = 0;
    pic.CaptureParentBackground();
    SkinPixels again(host);
    EXPECT_EQ(again.At(20 + 16, 11 + 5), first);
    // The loaded bitmap belongs to the caller, so it is freed here, after the last comparison that
    // reads it.
    GlobalFree(strip);
}

TEST(SkinPicture, DarkModeLoadsTheDarkVariantOrDarkensThePicture)
{
    SkinHost host;
    // The look is held in two globals, this flag and the colour set. Both are set before a picture
    // is loaded, and both are put back at the end for later tests.
    g_darkMode = TRUE;
    SetDarkThemeColors();
    struct Case {
        LPCWSTR text, resource;
        bool adjusted;
    } cases[] = {{u"IMAGE|twitter+|1", u"TWITTER_DARK", false},
                 {u"IMAGE|facebook_|1", u"FACEBOOK", false},
                 {u"IMAGE|help|0|1", u"HELP", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        PictureFromText p(host, c.text, 20, 21, 10, 10);
        ASSERT_NE(p.picture->m_alphaPicture, nullptr);
        HGLOBAL want = LoadPngResourceToDib(c.resource);
        ASSERT_NE(want, nullptr);
        if (c.adjusted) {
            // The bytes are compared exactly, so the expected picture needs the same two steps in
            // the same order: brightness lowered by 10 first, lightness inverted after it.
            AdjustDibBrightnessContrast(want, -10, 0, -1, -1, -1, -1);
            InvertDibLightness(want, -1, -1, -1, -1);
        }
        auto* a = static_cast<BYTE*>(GlobalLock(p.picture->m_alphaPicture));
        auto* b = static_cast<BYTE*>(GlobalLock(want));
        // A 40-byte header and 24 * 24 * 4 = 2304 bytes of pixels make 2344, as far as memcmp
        // reads below. GlobalSize may report a rounded-up size, hence the >=.
        EXPECT_EQ(GlobalSize(p.picture->m_alphaPicture) >= 40 + 24 * 24 * 4, true);
        EXPECT_EQ(memcmp(a + 40, b + 40, 24 * 24 * 4), 0);
        GlobalUnlock(want);
        GlobalUnlock(p.picture->m_alphaPicture);
        GlobalFree(want);
    }
    PictureFromText shown(host, u"IMAGE|help|0|1", 60, 21, 10, 10);
    SaveWindowScreenshot(host, "skin_picture_help_dark");
    g_darkMode = FALSE;
    SetLightThemeColors();
}

TEST(SkinPicture, AnimationAdvancesOnlyAfterThePictureWasPainted)
{
    SetLightThemeColors();
    SkinHost host;
    PictureFromText p(host, u"IMAGE|waiting_circle|0|12|100", 20, 20, 40, 40, 0);   // hidden
    CQvPicture& pic = *p.picture;
    EXPECT_EQ(pic.m_frameWidth, 32);
    EXPECT_NE(pic.m_timer, 0u);
    // Ticks are sent by hand and the queue is not pumped, so the running 100 ms timer adds none of
    // its own. A hidden window has not been painted, so this tick must leave the frame at 0.
    pic.SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(pic.m_currentFrame, 0);
    EXPECT_FALSE(pic.m_painted);

    pic.ShowWindow(SW_SHOW);
    // UpdateWindow sends WM_PAINT at once, without the queue, so m_painted can be checked on the
    // next line.
    pic.UpdateWindow();
    ASSERT_TRUE(pic.m_painted);
    // Twelve ticks go through frames 1 to 11 and back to 0, since 12 % 12 = 0.
    for (int tick = 1; tick <= 12; ++tick) {
        pic.SendMessage(WM_TIMER, 1, 0);
        EXPECT_EQ(pic.m_currentFrame, tick % 12);
    }
    // an animation runs over a backdrop of the body colour
    ASSERT_NE(pic.m_backdrop.GetSafeHandle(), nullptr);
    SaveWindowScreenshot(host, "skin_picture_waiting");
}

TEST(SkinPicture, UnknownPictureLeavesTheControlEmptyAndUnsized)
{
    SkinHost host;
    // Four frames at interval 50 would otherwise animate. With nothing loaded, no timer starts,
    // and the control keeps its 40 by 30 size and its even top of 20.
    PictureFromText p(host, u"IMAGE|no_such_picture|0|4|50", 20, 20, 40, 30);
    CRect r;
    p.picture->GetWindowRect(&r);
    host.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(20, 20, 60, 50));
    EXPECT_EQ(p.picture->m_timer, 0u);
    EXPECT_EQ(p.picture->m_alphaPicture, nullptr);
    p.picture->UpdateWindow();   // painting an empty picture is harmless
}

// A label too long for its button is cut at its end; a path keeps its file name.
TEST(SkinPicture, FlyoverLabelThatDoesNotFitShowsItsEllipsisWhereItWasCut)
{
    const struct {
        LPCWSTR label, shownStart, shownEnd;
        int width;
    } cases[] = {
        {u"Macintosh Icon from Several Images...", u"Macintosh", u"...", 120},
        {u"C:\\Icons\\A Folder With A Rather Long Name\\Deeper Still\\file.ico", u"C:\\", u"\\file.ico", 160},
    };
    // Measuring text needs a device context with a font but no window. A stock font need not be
    // deleted.
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    for (const auto& c : cases) {
        // DT_MODIFYSTRING writes the shortened text back and may add up to four characters, so at
        // most 119 characters are copied into the 128.
        WCHAR shown[128] = {};
        lstrcpynW(shown, c.label, 120);
        RECT r = {0, 0, c.width, 20};
        ::DrawTextW(dc, shown, -1, &r, FlyoverLabelFlags(c.label) | DT_MODIFYSTRING);
        const u16 text(shown), start(c.shownStart), end(c.shownEnd);
        // Checked first, since a label that fits would be returned whole and would show nothing
        // about where it is cut.
        EXPECT_NE(text, u16(c.label)) << "the label should not fit";
        EXPECT_EQ(text.substr(0, start.size()), start) << Narrow(text);
        EXPECT_TRUE(text.size() >= end.size() && text.substr(text.size() - end.size()) == end) << Narrow(text);
    }
    ::DeleteDC(dc);
}

TEST(SkinPicture, FlyoverLabelNewBecomesABadge)
{
    SetLightThemeColors();
    // The text is split at the first bar, so "Run a job|more" stays whole as the tooltip. Both
    // NEWs leave "NEW tools NEW", while the spaces beside them stay in the label.
    struct Case {
        LPCWSTR text, label, tooltip;
        BOOL badge;
    } cases[] = {
        {u"Open icon NEW|Opens an icon file", u"Open icon ", u"Opens an icon file", TRUE},
        {u"Batch|Run a job|more", u"Batch", u"Run a job|more", FALSE},
        {u"NEW tools NEW", u" tools ", u"", TRUE},
    };
    for (const Case& c : cases) {
        // This object gets no window, so it has to be deleted by hand.
        CQvFlyoverButton* b = new CQvFlyoverButton(c.text, 0, nullptr, -1);
        EXPECT_EQ(b->m_label, CString(c.label));
        EXPECT_EQ(b->m_tooltip, CString(c.tooltip));
        EXPECT_EQ(b->m_badge, c.badge);
        delete b;
    }

    SkinHost host;
    auto* button = new CQvFlyoverButton(u"Open NEW|Opens a file", ThemeColors.clrDialogBack, nullptr, -1);
    ASSERT_TRUE(button->Create(u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 230, 40), &host, 900));
    SkinPixels idle(host);
    SaveWindowScreenshot(host, "skin_flyover_badge");
    int badge = 0;
    // Row 25 is about the middle of the button, which covers rows 10 to 39. The badge's own colour
    // is counted along the full width, so the test does not depend on where the label ends.
    for (int x = 10; x < 230; ++x) badge += idle.At(x, 25) == 0xE44B3Bu;
    EXPECT_GT(badge, 8);

    // The point is in the button's coordinates, while the pixel read below is in the host's: (12,
    // 12) there is (2, 2) in the button.
    button->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
    EXPECT_TRUE(button->m_hover);
    SkinPixels hovered(host);
    EXPECT_EQ(hovered.At(12, 12), Rgb(ThemeColors.clrAccent));

    // The click is reported on the press, without waiting for the release, and the hover ends with
    // it. The log is read without pumping, so the message must arrive directly; its wParam is the
    // control's id.
    button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    EXPECT_FALSE(button->m_hover);
    ASSERT_EQ(host.Count(WM_QV_FLYOVERCLICK), 1);
    EXPECT_EQ(host.log.back().wParam, 900u);
    EXPECT_EQ(host.log.back().lParam, 0);
    button->DestroyWindow();   // deletes the object
}

namespace {

// A window procedure gets no object pointer, so the count and the replaced procedure are static.
// Messages are passed on after counting, so the tooltip goes on working.
struct TooltipSpy {
    static inline int relayed = 0;
    static inline WNDPROC previous = nullptr;
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == TTM_RELAYEVENT) ++relayed;
        // The value SetWindowLongPtrW returned may be a handle and not an address, so it must be
        // called through CallWindowProcW.
        return ::CallWindowProcW(previous, h, m, w, l);
    }
};

}  // namespace

TEST(SkinPicture, FlyoverMakesItsTooltipAtTheFirstMouseMoveOnlyWithATooltipText)
{
    SkinHost host;
    struct Case {
        LPCWSTR text;
        int tools;
    } cases[] = {{u"Open|Opens a file", 1}, {u"Open", 0}};
    for (const Case& c : cases) {
        auto* button = new CQvFlyoverButton(c.text, ThemeColors.clrDialogBack, nullptr, -1);
        ASSERT_TRUE(button->Create(u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 40), &host, 901));
        // no tooltip window before the mouse comes over the button
        EXPECT_EQ(button->m_tooltipCtrl.GetSafeHwnd(), nullptr) << Narrow(c.text);
        // a width set before then is the tool's area once the window is made
        button->SetWidth(250);
        // PreTranslateMessage is called directly, in place of a message loop. A move addressed to
        // the host must not create the button's tooltip window.
        MSG other{host.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {15, 15}};
        button->PreTranslateMessage(&other);
        EXPECT_EQ(button->m_tooltipCtrl.GetSafeHwnd(), nullptr) << Narrow(c.text);
        MSG msg{button->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {15, 15}};
        button->PreTranslateMessage(&msg);
        if (c.tools == 0) {
            // nothing to show: no tooltip window is made, and a mouse move goes nowhere
            EXPECT_EQ(button->m_tooltipCtrl.GetSafeHwnd(), nullptr) << Narrow(c.text);
            button->DestroyWindow();
            continue;
        }
        ASSERT_NE(button->m_tooltipCtrl.GetSafeHwnd(), nullptr);
        EXPECT_EQ(button->m_tooltipCtrl.GetToolCount(), c.tools);
        // The first member is the structure's size, which the control checks; the others start at
        // zero. The tool is then found by its window and id together.
        TTTOOLINFOW info = {sizeof info};
        info.hwnd = button->m_hWnd;
        info.uId = 1;
        ASSERT_TRUE(button->m_tooltipCtrl.SendMessage(TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)));
        // The 250 comes from SetWidth; the button itself was created 200 - 10 = 190 pixels wide.
        EXPECT_EQ(info.rect.right - info.rect.left, 250);
        // later moves go on to the same window
        const HWND made = button->m_tooltipCtrl.m_hWnd;
        // The counter is static and would carry an earlier count over, so it is reset before the
        // spy is installed.
        TooltipSpy::relayed = 0;
        TooltipSpy::previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(made, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TooltipSpy::Proc)));
        // The same move again must relay one event and must not make a second window.
        button->PreTranslateMessage(&msg);
        EXPECT_EQ(TooltipSpy::relayed, 1);
        EXPECT_EQ(button->m_tooltipCtrl.m_hWnd, made);
        button->DestroyWindow();
    }
}
