// The colour button's conversation with its parent (what is sent, what is posted, in which
// order), its size and its look.
#include "tests/colors/ColorButtonTestSpy.h"
#include "common/DrawPrimitives.h"
#include "tests/colors/ColorButtonTestIds.h"
#include "tests/ui/DialogTestSupport.h"
#include <sstream>

namespace {

// Drives a colour button through real window messages and checks what its parent hears, how the
// button sizes itself and which pixels it draws. ClickColorButton opens the pop-up, the tests then
// send it mouse moves, clicks and keys, and ColorSpyHost logs what reaches the parent. Describe
// turns that log into one string, so a single comparison covers content, order and sent or posted.
// Posted messages enter the log when the queue is pumped, so PumpMessages has to run before the
// log is read. The theme colours and g_darkMode are globals shared by the tests, and ButtonOnHost
// resets them to light.
const int kButtonId = 22501;

const char* MessageName(UINT message)
{
    switch (message) {
    case WM_QV_COLORCHANGED: return "changed";
    case WM_QV_COLORPOPUPOPENED: return "opened";
    case WM_QV_COLORPOPUPCLOSED: return "closed";
    case WM_QV_COLORSELECTED: return "selected";
    case WM_QV_COLORCANCELLED: return "cancelled";
    case WM_QV_VALUECOMMITTED: return "committed";
    case WM_QV_COLORPICKERPREVIEW: return "preview";
    // Protocol() filters by a range of message numbers, so a message inside it without a name here
    // shows up as "?" and fails the comparison instead of vanishing.
    default: return "?";
    }
}

// "opened 1e140a sent, committed posted, ...": the colour and the control id are shown where
// the message carries them.
std::string Describe(const std::vector<ColorSpyHost::Message>& messages)
{
    std::ostringstream out;
    for (const auto& m : messages) {
        // Nothing has been written before the first message, so the separator goes between entries
        // and not in front.
        if (out.tellp() > 0) out << ", ";
        out << MessageName(m.message);
        // The commit's wParam is left out. A COLORREF keeps red in its low byte, so RGB(0x0A,
        // 0x14, 0x1E) prints as 1e140a and RGB(255, 0, 0) as ff. The stream returns to decimal for
        // the id that may follow.
        if (m.message != WM_QV_VALUECOMMITTED) out << " " << std::hex << m.wParam << std::dec;
        // Zero and the expected id are not printed. A report carrying a different id adds " id n",
        // which none of the expected strings contain, so the test fails.
        if (m.lParam != 0 && m.lParam != kButtonId) out << " id " << m.lParam;
        out << (m.posted ? " posted" : " sent");
    }
    return out.str();
}

// Members are destroyed in reverse order, so the button object goes before its host. The host
// registers itself in one static pointer that its hook reads, so two of these must not be alive
// together; the tests create one per loop pass.
struct ButtonOnHost {
    explicit ButtonOnHost(int x = 40, int y = 40) : host(x, y)
    {
        SetLightThemeColors();
        g_darkMode = FALSE;
        EXPECT_TRUE(button.SubclassWindow(MakeColorButtonWindow(host, 20, 20, 30, 12, kButtonId)));
    }
    ColorSpyHost host;
    CQvColorButton button;
};

}  // namespace

TEST(ColorButton, EscapeRestoresTheOldColourWithoutCommitting)
{
    for (BOOL tracking : {FALSE, TRUE}) {
        SCOPED_TRACE(tracking ? "tracking" : "not tracking");
        ButtonOnHost t;
        t.button.m_tracking = tracking;
        t.button.m_color = RGB(0x0A, 0x14, 0x1E);
        ClickColorButton(t.button, true);
        ASSERT_NE(t.button.m_popup, nullptr);
        // The handle is copied while the pop-up is open, because m_popup is null once it has
        // closed and IsWindow still needs something to ask about.
        const HWND popup = t.button.m_popup->m_hWnd;
        EXPECT_EQ(::GetCapture(), popup);
        // hovering the cell "Dark yellow" previews it only on a tracking button
        t.button.m_popup->SendMessage(WM_MOUSEMOVE, 0, CellPoint(*t.button.m_popup, 1, 2));
        EXPECT_EQ(t.button.m_color, tracking ? RGB(0x8B, 0x8B, 0) : RGB(0x0A, 0x14, 0x1E));
        // Delivers the commit posted by the hover before Escape is sent. Left in the queue, it
        // would be logged after the messages that the closing sends directly, and the expected
        // order would not hold.
        PumpMessages();

        ::SendMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
        PumpMessages();
        EXPECT_FALSE(::IsWindow(popup));
        EXPECT_EQ(t.button.m_popup, nullptr);
        EXPECT_NE(::GetCapture(), popup);
        EXPECT_EQ(t.button.m_color, RGB(0x0A, 0x14, 0x1E));
        // The restored colour brings no second commit: the tracking run shows just the one from
        // the hover, and "closed" already carries the old colour.
        EXPECT_EQ(Describe(t.host.Protocol()),
                  tracking ? "opened 1e140a sent, committed posted, closed 1e140a sent, cancelled 1e140a sent"
                           : "opened 1e140a sent, closed 1e140a sent, cancelled 1e140a sent");
    }
}

// The button is not tracking here, so hovering reports nothing and the strings show the final
// choice alone. Cell 2,0 is the red the button already has, so "selected" comes without "changed";
// cell 4,7 is white and brings both, followed by the commit.
TEST(ColorButton, FinalChoicesReportChangeOnlyForANewColour)
{
    struct Case {
        const char* name;
        COLORREF start;
        int row, column;   // the cell hovered first
        UINT key;          // 0: a click at the given point instead
        POINT click;       // client point of the pop-up; -1,-1: the hovered cell
        const char* expected;
        COLORREF result;
    };
    const Case cases[] = {
        {"the same colour by a click", RGB(255, 0, 0), 2, 0, 0, {-1, -1},
         "opened ff sent, closed ff sent, selected ff sent", RGB(255, 0, 0)},
        {"another colour by Enter", RGB(255, 0, 0), 4, 7, VK_RETURN, {0, 0},
         "opened ff sent, closed ffffff sent, selected ffffff sent, changed ffffff sent, committed posted",
         RGB(255, 255, 255)},
        {"a click outside", RGB(1, 2, 3), 4, 7, 0, {-30, 5},
         "opened 30201 sent, closed 30201 sent, cancelled 30201 sent", RGB(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonOnHost t;
        t.button.m_color = c.start;
        ClickColorButton(t.button, true);
        ASSERT_NE(t.button.m_popup, nullptr);
        CQvColorPopup& popup = *t.button.m_popup;
        const HWND window = popup.m_hWnd;
        // The outside click is preceded by a hover over the white cell too, which shows that a
        // highlighted cell is not taken when the click lands elsewhere.
        popup.SendMessage(WM_MOUSEMOVE, 0, CellPoint(popup, c.row, c.column));
        if (c.key) {
            popup.SendMessage(WM_KEYDOWN, c.key, 0);
        } else {
            // An x of -1 stands for the hovered cell, so it cannot be used as a real coordinate in
            // the table. MAKELPARAM keeps 16 bits of each value: -30 becomes 0xFFE2, which reads
            // as -30 again when taken as a signed word.
            const LPARAM at = c.click.x == -1 ? CellPoint(popup, c.row, c.column) : MAKELPARAM(c.click.x, c.click.y);
            popup.SendMessage(WM_LBUTTONUP, 0, at);
        }
        PumpMessages();
        EXPECT_FALSE(::IsWindow(window));
        EXPECT_EQ(Describe(t.host.Protocol()), c.expected);
        EXPECT_EQ(t.button.m_color, c.result);
    }
}

// Five mouse moves change the selection three times: to black, to the brown cell and to the "More
// Colors..." button. The two moves that stay inside the same item must not post again, hence three
// commits in the log.
TEST(ColorButton, TrackingPostsOneCommitPerSelectionChange)
{
    ButtonOnHost t;
    t.button.m_tracking = TRUE;
    t.button.m_color = RGB(9, 9, 9);
    ClickColorButton(t.button, true);
    ASSERT_NE(t.button.m_popup, nullptr);
    CQvColorPopup& popup = *t.button.m_popup;
    const HWND window = popup.m_hWnd;

    struct Step {
        LPARAM point;
        COLORREF shown;   // the button's colour afterwards
    };
    const CRect more = popup.m_moreRect;
    // Adding 1 to a packed point moves x by one pixel, since x is the low word.
    const Step steps[] = {
        {CellPoint(popup, 0, 0), RGB(0, 0, 0)},
        {CellPoint(popup, 0, 0) + 1, RGB(0, 0, 0)},   // still the same cell: no new preview
        {CellPoint(popup, 0, 1), RGB(0xA5, 0x2A, 0x2A)},
        // "More Colors..." previews the colour the pop-up opened with
        {MAKELPARAM(more.CenterPoint().x + popup.m_margin, more.CenterPoint().y + popup.m_margin), RGB(9, 9, 9)},
        {MAKELPARAM(more.CenterPoint().x + popup.m_margin + 3, more.CenterPoint().y + popup.m_margin), RGB(9, 9, 9)},
    };
    for (const Step& s : steps) {
        popup.SendMessage(WM_MOUSEMOVE, 0, s.point);
        EXPECT_EQ(t.button.m_color, s.shown);
    }
    EXPECT_EQ(popup.m_selRow, CQvColorPopup::kMoreButton);
    PumpMessages();
    // All three commits waited in the queue until the pump above, and none was merged with
    // another. No "closed" appears yet because the pop-up is still open.
    EXPECT_EQ(Describe(t.host.Protocol()), "opened 90909 sent, committed posted, committed posted, committed posted");
    ::SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
}

// The expected height is thumb + 4 and the least width 2 * thumb + 4, where thumb is the larger
// scroll thumb metric, at least 10, plus 1. With metrics of 17, thumb is 18: the 10 by 60 button
// becomes 40 by 22, and the 120 by 5 one keeps its width and becomes 120 by 22.
TEST(ColorButton, SizeFollowsTheScrollThumbAndKeepsAWiderWidth)
{
    auto atLeast10 = [](int v) { return v < 10 ? 10 : v; };
    const int cx = atLeast10(::GetSystemMetrics(SM_CXHTHUMB)), cy = atLeast10(::GetSystemMetrics(SM_CYVTHUMB));
    const int thumb = (cx > cy ? cx : cy) + 1;
    ColorSpyHost host;
    struct Case {
        int width, height, expectedWidth;
    } cases[] = {{10, 60, 2 * thumb + 4}, {120, 5, 120}};
    int id = kButtonId;
    for (const Case& c : cases) {
        CQvColorButton button;
        ASSERT_TRUE(button.SubclassWindow(MakeColorButtonWindow(host, 15, 25, c.width, c.height, id++)));
        // The window was created as BS_PUSHBUTTON, so the owner-drawn type must come from the
        // subclassing.
        EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
        CRect r;
        button.GetWindowRect(&r);
        host.ScreenToClient(&r);
        EXPECT_EQ(r, CRect(15, 25, 15 + c.expectedWidth, 25 + thumb + 4));
        button.DestroyWindow();
    }

    // made at run time through its class, as dialogs that create controls do
    auto* made = static_cast<CQvColorButton*>(RUNTIME_CLASS(CQvColorButton)->CreateObject());
    ASSERT_NE(made, nullptr);
    // A 3 by 3 rectangle is below both limits, so Create has to apply the same size rule as
    // SubclassWindow.
    ASSERT_TRUE(made->Create(u"", WS_CHILD | WS_VISIBLE, CRect(5, 5, 8, 8), &host, id));
    CRect r;
    made->GetWindowRect(&r);
    EXPECT_EQ(r.Height(), thumb + 4);
    EXPECT_EQ(r.Width(), 2 * thumb + 4);
    EXPECT_EQ(made->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    made->DestroyWindow();
    // The object came from CreateObject and belongs to the test; destroying the window does not
    // free it.
    delete made;
}

TEST(ColorButton, DrawsSwatchFrameAndChevronAndNoSwatchWhenDisabled)
{
    // The frame is a shade of the border colour: darker in the light theme (0x96 to 0x74), lighter
    // in the dark one (0x64 to 0x86).
    EXPECT_EQ(CQvColorButton::EnabledFrameColor(RGB(0x96, 0x96, 0x96), FALSE), RGB(0x74, 0x74, 0x74));
    EXPECT_EQ(CQvColorButton::EnabledFrameColor(RGB(0x64, 0x32, 0), TRUE), RGB(0x86, 0x5F, 0x38));

    for (BOOL dark : {FALSE, TRUE}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ButtonOnHost t;
        // Must follow the construction of t, whose constructor switches back to the light theme.
        // Host and button are invalidated below so that they repaint in the chosen colours.
        if (dark) SetDarkThemeColors();
        g_darkMode = dark;
        t.host.Invalidate();
        t.button.m_color = RGB(0x20, 0x80, 0xF0);
        t.button.Invalidate();
        PumpMessages();
        CRect r;
        t.button.GetWindowRect(&r);
        t.host.ScreenToClient(&r);
        int width = 0, height = 0;
        std::vector<DWORD> px;
        // Looks up a pixel relative to the button's corner in the row-by-row capture of the host.
        // Width and px are held by reference, so the same lambda reads the second capture below.
        // The host is a plain WS_POPUP without a frame, so client coordinates serve as window
        // coordinates.
        auto at = [&](int x, int y) { return px[static_cast<size_t>(r.top + y) * width + r.left + x]; };
        // A COLORREF has red in the low byte and a captured pixel has blue there, so the ends are
        // swapped: RGB(0x20, 0x80, 0xF0) is 0xF08020 as a COLORREF and 0x2080F0 as a pixel.
        auto rgb = [](COLORREF c) -> DWORD { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
        ASSERT_TRUE(CaptureWindowPixels(t.host, width, height, px));
        SaveWindowScreenshot(t.host, dark ? "color_button_dark" : "color_button");
        EXPECT_EQ(at(0, 0), rgb(CQvColorButton::EnabledFrameColor(ThemeColors.clrBorder, dark)));
        EXPECT_EQ(at(1, 1), dark ? 0x333333u : 0xF5F5F5u);
        EXPECT_EQ(at(6, r.Height() / 2), 0x2080F0u);                     // the swatch
        EXPECT_EQ(at(r.Width() - 15, 9), rgb(ThemeColors.clrText));      // the chevron's first point
        EXPECT_EQ(at(r.Width() - 11, 14), rgb(ThemeColors.clrText));     // its lowest point, second stroke

        t.button.EnableWindow(FALSE);
        PumpMessages();
        ASSERT_TRUE(CaptureWindowPixels(t.host, width, height, px));
        if (!dark) SaveWindowScreenshot(t.host, "color_button_disabled");
        EXPECT_EQ(at(0, 0), rgb(ThemeColors.clrEdgeLight));
        // The point that showed the swatch now shows the dialog background, although m_color is
        // unchanged.
        EXPECT_EQ(at(6, r.Height() / 2), rgb(ThemeColors.clrDialogBack));
        EXPECT_EQ(at(r.Width() - 15, 9), rgb(ThemeColors.clrDisabledText));
    }
    // The last pass leaves the dark theme in the globals, which later tests in this process would
    // inherit.
    SetLightThemeColors();
    g_darkMode = FALSE;
}

namespace {

// A dialog of the program's kind holding a colour button, recording the button's reports.
class ColorButtonDialog : public CQvDialog {
public:
    ColorButtonDialog() : CQvDialog(IDD_COLORBUTTON_TEST) {}
    CQvColorButton m_color;
    std::vector<UINT> reports;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CQvDialog::DoDataExchange(pDX);
        // Attaches m_color to the button created from the template, which is what makes it a
        // colour button.
        DDX_Control(pDX, IDC_COLORBUTTON_TEST_COLOR, m_color);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // lParam carries the control id, so reports from other controls are ignored. The message
        // still goes on to the base class, and recording does not alter its handling.
        if (message >= WM_QV_COLORCHANGED && message <= WM_QV_COLORCANCELLED && lParam == IDC_COLORBUTTON_TEST_COLOR)
            reports.push_back(message);
        return CQvDialog::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

TEST(ColorButton, TemplateButtonOfADialogBecomesTheColourButton)
{
    PrepareDialogLook();
    ColorButtonDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_COLORBUTTON_TEST));
    dialog.ShowWindow(SW_SHOW);
    PumpMessages();
    const HWND button = ::GetDlgItem(dialog.m_hWnd, IDC_COLORBUTTON_TEST_COLOR);
    // the dialog framework leaves the owner-drawn button to the dialog's own member
    EXPECT_EQ(CWnd::FromHandlePermanent(button), &dialog.m_color);
    EXPECT_EQ(dialog.GetSkinnedKind(button), kSkinStandard);
    CRect r;
    ::GetWindowRect(button, &r);
    // The size rule again, with thumb taken back out of the height: a height of 22 needs a width
    // of at least 40. The template may make it wider.
    EXPECT_GE(r.Width(), 2 * (r.Height() - 4) + 4);

    // Differs from the black chosen below, so that "changed" is due.
    dialog.m_color.m_color = RGB(0, 200, 0);
    ClickColorButton(dialog.m_color, true);
    ASSERT_NE(dialog.m_color.m_popup, nullptr);
    dialog.m_color.m_popup->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);   // "Black"
    dialog.m_color.m_popup->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    PumpMessages();
    EXPECT_EQ(dialog.m_color.m_color, RGB(0, 0, 0));
    EXPECT_EQ(dialog.reports, (std::vector<UINT>{WM_QV_COLORPOPUPOPENED, WM_QV_COLORPOPUPCLOSED, WM_QV_COLORSELECTED,
                                                 WM_QV_COLORCHANGED}));
    dialog.DestroyWindow();
}
