// Skinned group boxes, check boxes, statics, progress bars and links: what they paint and what
// they tell their parent.
#include "tests/ui/SkinTestHost.h"
#include "ui/QvButton.h"
#include "ui/QvStatic.h"
#include "ui/SkinShared.h"
#include <memory>

namespace {

// Counts exact matches in an area whose right and bottom edges are excluded, as with any RECT.
// Pixels blended by text smoothing match neither the text nor the background colour, so the tests
// ask whether a text colour occurs at all rather than for an exact count.
int CountColor(const SkinPixels& px, const RECT& area, DWORD rgb)
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) n += px.At(x, y) == rgb;
    return n;
}

// Records the messages a standard control receives (the inner progress bar of CQvProgress).
struct ControlSpy {
    // Static because a window procedure is called without an object. A second spy would overwrite
    // the log and the saved procedure of the first, so one control at a time can be watched.
    static inline std::vector<SkinHost::Message> log;
    static inline WNDPROC previous = nullptr;
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        // Logged before the call is passed on, so the log keeps the order of arrival even when the
        // control sends itself further messages while handling this one.
        log.push_back({m, w, l});
        return ::CallWindowProcW(previous, h, m, w, l);
    }
    // Watching starts with an empty log, so messages from the control's creation are not counted.
    // The old procedure is not put back: Proc needs nothing but the statics, so messages that
    // arrive after the spy object is gone still reach the control.
    explicit ControlSpy(HWND window)
    {
        log.clear();
        previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlSpy::Proc)));
    }
    static std::vector<WPARAM> Params(UINT message)
    {
        std::vector<WPARAM> out;
        for (auto& m : log)
            if (m.message == message) out.push_back(m.wParam);
        return out;
    }
};

}  // namespace

TEST(SkinButtons, GroupBoxBelow20PixelsIsASeparatorLineFrom20AFrame)
{
    SetLightThemeColors();
    SkinHost host;
    // Heights 19 and 20 lie on the two sides of the switch from line to frame; the third case adds
    // a caption to a frame.
    struct Case {
        int height;
        LPCWSTR text;
        const char* shot;
    } cases[] = {{19, u"", "skin_groupbox_19"}, {20, u"", "skin_groupbox_20"}, {60, u"Options", "skin_groupbox_caption"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        const int left = 20, top = 30, right = 220;
        HWND h = MakeChild(host, u"BUTTON", c.text, BS_GROUPBOX, left, top, right - left, c.height, 100);
        CQvRectButton box;
        ASSERT_TRUE(box.SubclassWindow(h));
        SkinPixels px(host);
        SaveWindowScreenshot(host, c.shot);
        const DWORD back = Rgb(ThemeColors.clrDialogBack);
        if (c.height < 20) {
            // The line lies 4 pixels below the top, not at the middle of the 19 pixel height.
            EXPECT_EQ(px.At(100, top + 4), Rgb(ThemeColors.clrSeparator));
            EXPECT_EQ(px.At(left, top + 10), back);          // no left edge
            EXPECT_EQ(px.At(100, top + c.height - 1), back);  // no bottom edge
        } else if (c.text[0] == 0) {
            const DWORD frame = Rgb(ThemeColors.clrBorder);
            EXPECT_EQ(px.At(100, top), frame);
            EXPECT_EQ(px.At(left, top + 10), frame);
            EXPECT_EQ(px.At(right - 1, top + 10), frame);
            EXPECT_EQ(px.At(100, top + c.height - 1), frame);
            // The row where the lower box has its separator must be plain here, so the frame
            // replaces the line instead of being added to it.
            EXPECT_EQ(px.At(100, top + 4), back);
        } else {
            // the frame starts 8 pixels lower; the caption's patch hides it near the text
            const DWORD frame = Rgb(ThemeColors.clrBorder);
            EXPECT_EQ(px.At(200, top + 8), frame);
            EXPECT_EQ(px.At(left, top + 30), frame);
            // This point is on the frame's top row, like the one at x = 200, but under the
            // caption's patch, so it shows the background.
            EXPECT_EQ(px.At(left + 11, top + 8), back);
            EXPECT_GT(CountColor(px, RECT{left + 10, top, left + 80, top + 16}, Rgb(ThemeColors.clrText)), 0);
        }
        // The next case puts its box at the same place, so this one must be gone before the host
        // is captured again.
        box.DestroyWindow();
    }
}

TEST(SkinButtons, CheckBoxCaptionIsDrawnInTheThemeTextColours)
{
    SetLightThemeColors();
    SkinHost host;
    HWND on = MakeChild(host, u"BUTTON", u"Keep aspect", BS_AUTOCHECKBOX, 20, 20, 160, 20, 101);
    HWND off = MakeChild(host, u"BUTTON", u"Keep aspect", BS_AUTORADIOBUTTON | WS_DISABLED, 20, 60, 160, 20, 102);
    CQvCheckButton check;
    CQvRadioButton radio;
    ASSERT_TRUE(check.SubclassWindow(on));
    ASSERT_TRUE(radio.SubclassWindow(off));
    SkinPixels px(host);
    SaveWindowScreenshot(host, "skin_checkbox");
    // The caption areas start 20 pixels in from the controls' left edge, beyond the 16 pixel glyph
    // column measured below, so a glyph drawn in a text colour cannot pass for the caption.
    const RECT enabledCaption{40, 20, 180, 40}, disabledCaption{40, 60, 180, 80};
    EXPECT_GT(CountColor(px, enabledCaption, Rgb(ThemeColors.clrText)), 0);
    EXPECT_EQ(CountColor(px, enabledCaption, Rgb(ThemeColors.clrDisabledText)), 0);
    EXPECT_GT(CountColor(px, disabledCaption, Rgb(ThemeColors.clrDisabledText)), 0);
    EXPECT_EQ(CountColor(px, disabledCaption, Rgb(ThemeColors.clrText)), 0);
    EXPECT_EQ(px.At(175, 22), Rgb(ThemeColors.clrDialogBack));
    // the box and the circle are there too
    for (int top : {20, 60}) {
        const RECT glyph{20, top, 36, top + 20};
        const int area = 16 * 20;
        // Of the 320 pixels fewer than 300 may be background, so more than 20 must be drawn. The
        // shape and colours of the glyph are not checked.
        EXPECT_LT(CountColor(px, glyph, Rgb(ThemeColors.clrDialogBack)), area - 20) << top;
    }
}

TEST(SkinButtons, StaticTextColoursAndBackgrounds)
{
    SetLightThemeColors();
    SkinHost host;
    // Three inputs, then the two colours expected from them. The band changes the background
    // alone, and in the last row the disabled colour wins over the custom one. The theme colours
    // are copied when the table is built, so the light theme has to be set before it.
    struct Case {
        BOOL belowBand, enabled, custom;
        COLORREF back, text;
    } cases[] = {
        {FALSE, TRUE, FALSE, ThemeColors.clrDialogBack, ThemeColors.clrText},
        {TRUE, TRUE, FALSE, ThemeColors.clrHeaderBack, ThemeColors.clrText},
        {FALSE, FALSE, FALSE, ThemeColors.clrDialogBack, ThemeColors.clrDisabledText},
        {FALSE, TRUE, TRUE, ThemeColors.clrDialogBack, RGB(200, 0, 0)},
        {FALSE, FALSE, TRUE, ThemeColors.clrDialogBack, ThemeColors.clrDisabledText},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        HWND h = MakeChild(host, u"STATIC", u"WWWW MMMM", c.enabled ? 0 : WS_DISABLED, 10, 10, 200, 30, 103);
        CQvStatic text;
        ASSERT_TRUE(text.SubclassWindow(h));
        text.m_belowBand = c.belowBand;
        text.m_customColor = c.custom;
        // Set in the rows without a custom colour too: they still expect a theme colour, so the
        // flag decides and not the stored value.
        text.m_textColor = RGB(200, 0, 0);
        SkinPixels px(host);
        EXPECT_EQ(px.At(200, 36), Rgb(c.back));
        EXPECT_GT(CountColor(px, RECT{10, 10, 210, 40}, Rgb(c.text)), 0);
        text.DestroyWindow();
    }
}

TEST(SkinButtons, ProgressTellsItsBarOnlyWhenTheBarLengthChanges)
{
    SkinHost host;
    HWND h = MakeChild(host, u"STATIC", u"QVPROGRESS", 0, 10, 10, 114, 18, 104);
    CQvProgress progress;
    ASSERT_TRUE(progress.SubclassWindow(h));
    // The inner bar exists from here on, so the spy can be attached only after this call.
    progress.CreateBar();
    ASSERT_NE(progress.m_bar, nullptr);
    EXPECT_EQ(progress.m_bar->GetDlgCtrlID(), 1001);
    ControlSpy spy(progress.m_bar->m_hWnd);

    progress.SetRange(1000);
    for (int pos = 1; pos <= 1000; ++pos) progress.SetPos(pos);
    std::vector<WPARAM> told = ControlSpy::Params(PBM_SETPOS);
    // A full bar is 100 steps long, so with a range of 1000 the length grows once in 10 positions.
    // It is rounded down: position 9 still gives 0 and position 10 gives 1, which makes 10 the
    // first value told and 1000 the last.
    ASSERT_EQ(told.size(), 100u);
    // The bar is told the position itself, not the length calculated from it.
    for (size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i], (i + 1) * 10);
    EXPECT_EQ(progress.m_bar->GetPos(), 1000);
    SaveWindowScreenshot(host, "skin_progress_full");

    // back to the start, then a maximum of 0: no bar and no division by zero
    progress.SetPos(0);
    EXPECT_EQ(progress.m_barLength, 0);
    progress.SetRange(0);
    progress.SetPos(5);
    EXPECT_EQ(progress.m_barLength, 0);

    // a total beyond 16 bits still reaches the bar whole
    progress.SetRange(200000);
    progress.SetPos(100000);
    // 100000 of 200000 is half of the 100 steps. Cut to 16 bits the position would be 34464, which
    // the next check would show.
    EXPECT_EQ(progress.m_barLength, 50);
    EXPECT_EQ(progress.m_bar->GetPos(), 100000);

    progress.DisableBar();
    EXPECT_FALSE(progress.IsWindowEnabled());
    progress.EnableBar();
    EXPECT_TRUE(progress.IsWindowEnabled());
}

TEST(SkinButtons, HoveredLinkIsSevenNinthsOfTheLinkColour)
{
    // Per channel the result is (7 * c + 2 * 255) / 9, rounded down once at the end. For 0xB5 =
    // 181 that is 1777 / 9 = 197 = 0xC5, and for 0 it is 510 / 9 = 56. Rounding the two parts
    // separately would turn white into 254.
    EXPECT_EQ(LightenLinkColor(0xB56E28), 0xC58E57u);
    EXPECT_EQ(LightenLinkColor(0x000000), RGB(56, 56, 56));
    EXPECT_EQ(LightenLinkColor(0xFFFFFF), 0xFFFFFFu);
}

TEST(SkinButtons, CommandLinkSendsItsIdOnEveryClick)
{
    SkinHost host;
    HWND h = MakeChild(host, u"STATIC", u"Reset all", 0, 10, 10, 120, 20, 105);
    CQvUrl link(u"@", u"URL");
    ASSERT_TRUE(link.SubclassWindow(h));
    EXPECT_FALSE(link.m_help);
    // A plain static control answers HTTRANSPARENT, which hands the mouse to the window below it;
    // the link must answer HTCLIENT to get clicks.
    EXPECT_EQ(link.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(60, 60)), HTCLIENT);
    link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    link.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // Windows reports the second press of a quick pair as a double click instead of a button-down,
    // so a link that ignored this message would lose that click.
    link.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_EQ(host.Count(WM_COMMAND), 2);
    for (auto& m : host.log) {
        if (m.message != WM_COMMAND) continue;
        EXPECT_EQ(m.wParam, 105u);
        // A zero lParam makes the command look like one from a menu; a control's notification
        // would carry its window handle here.
        EXPECT_EQ(m.lParam, 0);
    }
}

TEST(SkinButtons, LinkHoverHoldsTheCaptureAndLightensTheText)
{
    SetLightThemeColors();
    SkinHost host;
    HWND h = MakeChild(host, u"STATIC", u"WWWW MMMM", 0, 10, 10, 150, 20, 106);
    CQvUrl link(u"@", u"URL");
    ASSERT_TRUE(link.SubclassWindow(h));
    const RECT area{10, 10, 160, 30};
    SkinPixels idle(host);
    EXPECT_GT(CountColor(idle, area, Rgb(ThemeColors.clrLink)), 0);

    link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(link.m_hover);
    // Without the capture, mouse moves outside the link would go to other windows and it could not
    // notice that the mouse has left.
    EXPECT_EQ(::GetCapture(), link.m_hWnd);
    SkinPixels hovered(host);
    EXPECT_GT(CountColor(hovered, area, Rgb(LightenLinkColor(ThemeColors.clrLink))), 0);
    EXPECT_EQ(CountColor(hovered, area, Rgb(ThemeColors.clrLink)), 0);

    // The coordinates are relative to the link, which is 150 pixels wide, so x = 500 is well to
    // its right.
    link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(500, 5));   // outside
    EXPECT_FALSE(link.m_hover);
    EXPECT_NE(::GetCapture(), link.m_hWnd);
}

TEST(SkinButtons, LinkWithoutAddressTakesItsOwnText)
{
    SkinHost host;
    HWND h = MakeChild(host, u"STATIC", u"Welcome.htm", 0, 10, 10, 120, 20, 107);
    // a help link: without an application object no help page is opened
    CQvUrl link(u"", u"HELP");
    ASSERT_TRUE(link.SubclassWindow(h));
    EXPECT_TRUE(link.m_help);
    link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(link.m_address, CString(u"Welcome.htm"));
    // Unlike the "@" link, a help link sends its parent no command when pressed.
    EXPECT_EQ(host.Count(WM_COMMAND), 0);

    // The kind is compared by its first four letters and with case: "HELPX" counts as help, "Help"
    // and "HEL" do not.
    struct Kind {
        LPCWSTR kind;
        BOOL help;
    } kinds[] = {{u"HELP", TRUE}, {u"HELPX", TRUE}, {u"Help", FALSE}, {u"URL", FALSE}, {u"HEL", FALSE}};
    for (const Kind& k : kinds) EXPECT_EQ(CQvUrl(u"x", k.kind).m_help, k.help) << Narrow(k.kind);
}

TEST(SkinButtons, PathStaticStaysOnOneLineWithAnEllipsis)
{
    SetLightThemeColors();
    SkinHost host;
    const LPCWSTR path = u"Z:\\icons in progress\\a folder with a long name\\another one\\picture.ico";
    // The second round shows that this path really needs more than one line at this width; without
    // it, the empty lower area in the first round would prove nothing.
    for (BOOL ellipsis : {TRUE, FALSE}) {
        HWND h = MakeChild(host, u"STATIC", path, 0, 10, 10, 160, 60, 108);
        CQvStatic text;
        ASSERT_TRUE(text.SubclassWindow(h));
        text.m_pathEllipsis = ellipsis;
        SkinPixels px(host);
        const int firstLine = CountColor(px, RECT{10, 10, 170, 24}, Rgb(ThemeColors.clrText));
        const int below = CountColor(px, RECT{10, 26, 170, 70}, Rgb(ThemeColors.clrText));
        EXPECT_GT(firstLine, 0) << ellipsis;
        if (ellipsis) {
            EXPECT_EQ(below, 0);
        } else {
            EXPECT_GT(below, 0);   // word breaks wrap the same text
        }
        text.DestroyWindow();
    }
}

TEST(SkinButtons, LinksShowTheHandCursor)
{
    SkinHost host;
    HWND h = MakeChild(host, u"STATIC", u"More", 0, 10, 10, 120, 20, 109);
    CQvUrl link(u"https://example.invalid/", u"URL");
    ASSERT_TRUE(link.SubclassWindow(h));
    // Returning TRUE ends the handling of the message, so neither the parent nor the default
    // procedure replaces the cursor again.
    EXPECT_TRUE(link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    // Checked after the message and before the comparison, because two null cursors would also
    // compare equal.
    ASSERT_NE(g_handCursor, nullptr);   // cursor resource 5199
    EXPECT_EQ(::GetCursor(), g_handCursor);
    EXPECT_EQ(EnsureHandCursor(), g_handCursor);   // loaded once, kept
}
