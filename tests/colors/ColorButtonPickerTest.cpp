// The colour button and its pop-up running the full colour picker: what the picker is opened
// with, and what the parent hears when it is confirmed or cancelled.
#include "tests/colors/ColorButtonTestSpy.h"
#include "tests/colors/ColorPickerTestSupport.h"
#include <sstream>

namespace {

// Checks the colour button together with the modal colour picker, reached from the pop-up's More
// Colors button or from the swatch. The picker holds up the click that opens it, so a timer set
// beforehand calls AnswerPicker from inside the picker's message loop; it notes what the picker
// was opened with and closes it as g_pickerAnswer says. The host window records what the button
// and the picker report, and DescribeReports turns that record into one line of text to compare
// with each case.
const int kPickerButtonId = 22701;

// What the running picker was opened with, and how the test answers it.
struct PickerAnswer {
    // Stays false if the timer never found a picker, so the test can tell that from a picker
    // opened with colour 0.
    bool seen = false;
    COLORREF initial = 0, old = 0;
    HWND owner = nullptr;
    bool confirm = false;
    bool setColor = false;
    COLORREF color = 0;   // chosen in the field before confirming, when setColor
};
// A global, because a timer callback gets no pointer of the caller's own.
PickerAnswer g_pickerAnswer;

BOOL CALLBACK FindPicker(HWND window, LPARAM found)
{
    // Gives only objects already attached to a window and makes no temporary one, so foreign
    // windows come back null and are passed over.
    CWnd* object = CWnd::FromHandlePermanent(window);
    if (object && object->IsKindOf(RUNTIME_CLASS(CGTColorDialogDlg)) && ::IsWindowVisible(window)) {
        *reinterpret_cast<CGTColorDialogDlg**>(found) = static_cast<CGTColorDialogDlg*>(object);
        // FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

void CALLBACK AnswerPicker(HWND, UINT, UINT_PTR timer, DWORD)
{
    CGTColorDialogDlg* picker = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindPicker, reinterpret_cast<LPARAM>(&picker));
    // The picker may not be visible yet. The timer is left running, so the next tick looks again.
    if (!picker) return;
    ::KillTimer(nullptr, timer);
    g_pickerAnswer.seen = true;
    g_pickerAnswer.initial = picker->m_initialColor;
    g_pickerAnswer.old = picker->m_oldColor;
    g_pickerAnswer.owner = picker->m_ownerWindow;
    if (g_pickerAnswer.setColor) picker->m_selector.SetColor(g_pickerAnswer.color);
    // Posted, so this callback has returned before the picker acts on the button and closes.
    picker->PostMessage(WM_COMMAND, g_pickerAnswer.confirm ? IDOK : IDCANCEL, 0);
}

// The protocol without the picker's own live previews (posted with each colour it shows).
std::string DescribeReports(const std::vector<ColorSpyHost::Message>& messages, std::vector<WPARAM>& livePreviews)
{
    std::ostringstream out;
    for (const auto& m : messages) {
        // Posted previews are the picker's own and go into the separate list. A preview that was
        // sent, such as the -1 after a cancel, stays in the text.
        if (m.message == WM_QV_COLORPICKERPREVIEW && m.posted) {
            livePreviews.push_back(m.wParam);
            continue;
        }
        if (out.tellp() > 0) out << ", ";
        switch (m.message) {
        case WM_QV_COLORCHANGED: out << "changed"; break;
        case WM_QV_COLORPOPUPOPENED: out << "opened"; break;
        case WM_QV_COLORPOPUPCLOSED: out << "closed"; break;
        case WM_QV_COLORSELECTED: out << "selected"; break;
        case WM_QV_COLORCANCELLED: out << "cancelled"; break;
        case WM_QV_VALUECOMMITTED: out << "committed"; break;
        case WM_QV_COLORPICKERPREVIEW: out << "preview"; break;
        default: out << "?"; break;
        }
        // The -1 is written out by hand, since in hex it would be a row of f's whose length
        // depends on the size of WPARAM. Other values print as blue, green, red: RGB(200, 100, 50)
        // becomes 3264c8.
        if (m.message == WM_QV_COLORPICKERPREVIEW && m.wParam == static_cast<WPARAM>(-1)) out << " -1";
        else if (m.message != WM_QV_VALUECOMMITTED) out << " " << std::hex << m.wParam << std::dec;
        out << (m.posted ? " posted" : " sent");
    }
    return out.str();
}

}  // namespace

TEST(ColorButtonPicker, MoreColorsAndTheSwatchRunThePickerWithTheButtonsColour)
{
    PickerProfile profile;
    PrepareDialogLook();
    struct Case {
        const char* name;
        bool viaPopup;
        BOOL huePalette;
        bool confirm, setColor;
        COLORREF color;
        const char* expected;
        COLORREF result;
    };
    // Three different bytes, so swapped channels would show: this colour prints as 563412.
    const COLORREF start = RGB(0x12, 0x34, 0x56);
    // Only the pop-up route reports "opened", and a cancel there ends in "cancelled", where the
    // swatch sends just the -1 preview. Confirming the unchanged colour reports nothing at all.
    const Case cases[] = {
        {"More Colors, cancelled", true, FALSE, false, false, 0,
         "opened 563412 sent, preview -1 sent, closed 563412 sent, cancelled 563412 sent", start},
        {"More Colors, a new colour", true, FALSE, true, true, RGB(200, 100, 50),
         "opened 563412 sent, closed 3264c8 sent, selected 3264c8 sent, changed 3264c8 sent, committed posted",
         RGB(200, 100, 50)},
        // the hue palette keeps the picked hue at its own saturation and lightness
        {"More Colors, hue palette", true, TRUE, true, true, RGB(0, 0, 200),
         "opened 563412 sent, closed ea4747 sent, selected ea4747 sent, changed ea4747 sent, committed posted",
         RGB(71, 71, 234)},
        {"swatch, cancelled", false, FALSE, false, false, 0, "preview -1 sent", start},
        {"swatch, the same colour", false, FALSE, true, false, 0, "", start},
        {"swatch, a new colour", false, FALSE, true, true, RGB(200, 100, 50),
         "closed 3264c8 sent, selected 3264c8 sent, changed 3264c8 sent, committed posted", RGB(200, 100, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorSpyHost host;
        CQvColorButton button;
        ASSERT_TRUE(button.SubclassWindow(MakeColorButtonWindow(host, 20, 20, 30, 12, kPickerButtonId)));
        button.m_color = start;
        button.m_huePalette = c.huePalette;
        // Starts from a fresh answer, or a seen left by the case before would hide a picker that
        // never opened.
        g_pickerAnswer = PickerAnswer();
        g_pickerAnswer.confirm = c.confirm;
        g_pickerAnswer.setColor = c.setColor;
        g_pickerAnswer.color = c.color;
        // Has to be set before the click, which doesn't return until the picker is answered.
        ASSERT_NE(::SetTimer(nullptr, 0, 30, AnswerPicker), 0u);
        if (c.viaPopup) {
            ClickColorButton(button, true);
            ASSERT_NE(button.m_popup, nullptr);
            CQvColorPopup& popup = *button.m_popup;
            // Puts the selection on row 3; four steps up then lead over rows 2, 1 and 0 to the
            // More Colors button.
            popup.SendMessage(WM_MOUSEMOVE, 0, CellPoint(popup, 3, 3));
            popup.SendMessage(WM_KEYDOWN, VK_UP, 0);
            popup.SendMessage(WM_KEYDOWN, VK_UP, 0);
            popup.SendMessage(WM_KEYDOWN, VK_UP, 0);
            popup.SendMessage(WM_KEYDOWN, VK_UP, 0);
            ASSERT_EQ(popup.m_selRow, CQvColorPopup::kMoreButton);
            popup.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
            // The pop-up is gone by the time the key press returns, so popup must not be used
            // after this.
            EXPECT_EQ(button.m_popup, nullptr);
        } else {
            ClickColorButton(button, false);
        }
        // Lets messages still in the queue, such as the posted commit, reach the host before its
        // record is read.
        PumpMessages();
        ASSERT_TRUE(g_pickerAnswer.seen);
        EXPECT_EQ(g_pickerAnswer.initial, start);
        EXPECT_EQ(g_pickerAnswer.old, start);
        // The picker belongs to the host window, not to the pop-up, which closes along the way.
        EXPECT_EQ(g_pickerAnswer.owner, host.m_hWnd);
        std::vector<WPARAM> live;
        EXPECT_EQ(DescribeReports(host.Protocol(), live), c.expected);
        // the picker previews the colour it opened with first
        ASSERT_FALSE(live.empty());
        EXPECT_EQ(live.front(), static_cast<WPARAM>(start));
        EXPECT_EQ(button.m_color, c.result);
    }
}
