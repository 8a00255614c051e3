// Skinned edits, lists, sliders and spin controls, and the angle picker: the value-committed
// notice, the edit's own frame, slider backgrounds and the picker's angles.
#include "tests/ui/SkinTestHost.h"
#include "ui/QvEdit.h"
#include "ui/SelectAngle.h"

namespace {

// SendInput changes the key state that GetKeyState reports, which a WM_KEYDOWN merely sent to a
// window does not. That state outlives the test, so each press needs its release.
void PressShift(bool down)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = VK_SHIFT;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof(in));
}

}  // namespace

TEST(SkinInput, LeavingAFieldPostsOneValueCommittedTypingNone)
{
    SkinHost host;
    // Gives the focus somewhere to go inside the same host, so leaving a control is a plain change
    // of focus.
    HWND other = MakeChild(host, u"BUTTON", u"OK", BS_PUSHBUTTON | WS_TABSTOP, 200, 10, 80, 24, 1);
    struct Case {
        const char* name;
        LPCWSTR cls;
        DWORD style;
        CWnd* object;
    };
    CQvEdit edit;
    CQvComboBox combo;
    CQvListBox list;
    Case cases[] = {{"edit", u"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, &edit},
                    {"combo", u"COMBOBOX", CBS_DROPDOWNLIST | WS_TABSTOP, &combo},
                    {"list", u"LISTBOX", LBS_NOTIFY | WS_TABSTOP, &list}};
    int id = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = MakeChild(host, c.cls, u"", c.style, 10, 10, 150, 80, id++);
        ASSERT_TRUE(c.object->SubclassWindow(h));
        ::SetFocus(h);
        PumpMessages();
        // Taking the focus may already have sent commands to the host; the counts below start from
        // an empty log.
        host.Clear();
        for (WCHAR ch : {u'1', u'2', u'5'}) c.object->SendMessage(WM_CHAR, ch, 1);
        // A posted notice reaches the log only when the queue is pumped. Without this the zero
        // below would prove nothing.
        PumpMessages();
        EXPECT_EQ(host.Count(WM_QV_VALUECOMMITTED), 0);
        ::SetFocus(other);
        PumpMessages();
        ASSERT_EQ(host.Count(WM_QV_VALUECOMMITTED), 1);
        for (auto& m : host.log)
            if (m.message == WM_QV_VALUECOMMITTED) {
                EXPECT_TRUE(m.wParam == 0 && m.lParam == 0);
            }
        // The next control takes the same place on the host, so this one goes first.
        c.object->DestroyWindow();
    }
}

TEST(SkinInput, EditDrawsItsOwnFrameEnabledAndDisabled)
{
    SetLightThemeColors();
    SkinHost host;
    HWND h = MakeChild(host, u"EDIT", u"42", ES_AUTOHSCROLL, 20, 20, 120, 24, 300);
    CQvEdit edit;
    ASSERT_TRUE(edit.SubclassWindow(h));
    // The window existed before CQvEdit took it over, so its client area still has the stock size.
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, now to the subclassed control.
    edit.m_enabled = TRUE;
    ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    CRect client;
    edit.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 120 - 6);   // a 3-pixel frame on every side
    EXPECT_EQ(client.Height(), 24 - 6);

    // A disabled window or a cleared flag is each enough for the disabled colours; the enabled
    // ones need both to be set.
    struct Case {
        BOOL windowEnabled, flag;
        COLORREF outline, inside;
        const char* shot;
    } cases[] = {
        {TRUE, TRUE, ThemeColors.clrBorder, ThemeColors.clrWindowBack, "skin_edit_enabled"},
        {FALSE, TRUE, ThemeColors.clrEdgeLight, ThemeColors.clrDialogBack, "skin_edit_disabled"},
        {TRUE, FALSE, ThemeColors.clrEdgeLight, ThemeColors.clrDialogBack, "skin_edit_flag_off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        edit.EnableWindow(c.windowEnabled);
        edit.m_enabled = c.flag;
        // Repaints the host with its children before reading, so it has to come after both the
        // window state and the flag are set.
        SkinPixels px(host);
        SaveWindowScreenshot(host, c.shot);
        // The host has no border, so its window and client coordinates agree: the edit covers x 20
        // to 139 and y 20 to 43. Row 20 is the outline, rows 21 and 22 the inner part of the
        // frame. On the right, column 139 is the outline and 137 the innermost frame column.
        EXPECT_EQ(px.At(20 + 60, 20), Rgb(c.outline));
        EXPECT_EQ(px.At(20, 20 + 12), Rgb(c.outline));
        EXPECT_EQ(px.At(20 + 60, 21), Rgb(c.inside));
        EXPECT_EQ(px.At(20 + 60, 22), Rgb(c.inside));
        EXPECT_EQ(px.At(20 + 119, 20 + 12), Rgb(c.outline));
        EXPECT_EQ(px.At(20 + 117, 20 + 12), Rgb(c.inside));
    }
}

TEST(SkinInput, EverySpinStepPostsValueCommittedAlsoAtTheRangeEnd)
{
    SkinHost host;
    HWND h = MakeChild(host, UPDOWN_CLASSW, u"", 0, 10, 10, 18, 40, 400);
    CQvSpinCtrl spin;
    ASSERT_TRUE(spin.SubclassWindow(h));
    spin.SetRange32(0, 2);
    spin.SetPos32(0);
    host.Clear();
    for (int click = 0; click < 4; ++click) {   // 1, 2, then twice against the top
        // Point (9, 5) lies in the upper half of the 18 by 40 control, on the up arrow. The
        // release follows at once, before auto-repeat can add steps of its own.
        spin.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 5));
        spin.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(9, 5));
    }
    PumpMessages();
    // Notices follow the clicks, not the changes of position: the two clicks that leave it at 2
    // count as well.
    EXPECT_EQ(host.Count(WM_QV_VALUECOMMITTED), 4);
    EXPECT_EQ(spin.GetPos32(), 2);
}

TEST(SkinInput, SliderPaintsOnTheToolbarOrDialogColour)
{
    SetLightThemeColors();
    SkinHost host;
    HWND toolbar = MakeChild(host, TOOLBARCLASSNAMEW, u"", CCS_NORESIZE | CCS_NODIVIDER, 0, 0, 320, 60, 500);
    // The parent decides the background: a slider in the toolbar takes the control colour, one
    // directly on the host the dialog colour.
    HWND inToolbar = MakeChild(toolbar, TRACKBAR_CLASSW, u"", TBS_HORZ, 10, 10, 150, 30, 501);
    HWND inDialog = MakeChild(host, TRACKBAR_CLASSW, u"", TBS_HORZ, 10, 100, 150, 30, 502);
    CWnd toolbarObject;   // a framework window reflects the slider's notifications
    ASSERT_TRUE(toolbarObject.SubclassWindow(toolbar));
    CQvSliderCtrl a, b;
    ASSERT_TRUE(a.SubclassWindow(inToolbar));
    ASSERT_TRUE(b.SubclassWindow(inDialog));
    EXPECT_EQ(a.BackColor(), ThemeColors.clrControlBack);
    EXPECT_EQ(b.BackColor(), ThemeColors.clrDialogBack);
    // the dark set tells the two apart on the screen
    SetDarkThemeColors();
    SkinPixels px(host);
    SaveWindowScreenshot(host, "skin_sliders_dark");
    // Point (1, 28) of a 150 by 30 slider is close to its lower left corner, where the background
    // shows.
    EXPECT_EQ(px.At(10 + 1, 10 + 28), Rgb(ThemeColors.clrControlBack));
    EXPECT_EQ(px.At(10 + 1, 100 + 28), Rgb(ThemeColors.clrDialogBack));
    // ThemeColors is global, so the light set is put back for the tests that follow.
    SetLightThemeColors();
}

TEST(SkinInput, AnglePickerArithmetic)
{
    struct Case {
        int x, y;
        bool shift;
        int angle;
    } cases[] = {
        {23, 0, false, 90},    {0, 23, false, 180},  {46, 23, false, 0},  {23, 46, false, -90},
        {23, 23, false, 0},    // the centre
        {46, 0, false, 45},    {0, 46, false, -135}, {0, 22, false, 177},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSelectAngle::AngleFromPoint(c.x, c.y, 47, 47, c.shift), c.angle) << c.x << "," << c.y;

    // snapping to the nearest multiple of 15 (the points give 37, 38 and -173 degrees unsnapped)
    struct Snap {
        int x, y, raw, snapped;
    } snaps[] = {{41, 9, 37, 30}, {28, 19, 38, 45}, {4, 25, -173, 180}, {0, 26, -172, -165}, {0, 23, 180, 180}};
    // Snapping starts from the cut whole degree. Point (41, 9) lies at 37.9 degrees, which is
    // nearer to 45, but 37 / 15 = 2.47 gives 30, while 38 / 15 = 2.53 gives 45. -173 goes to -180,
    // which is reported as 180; -172 goes to -165.
    for (const Snap& s : snaps) {
        EXPECT_EQ(CSelectAngle::AngleFromPoint(s.x, s.y, 47, 47, false), s.raw) << s.x << "," << s.y;
        EXPECT_EQ(CSelectAngle::AngleFromPoint(s.x, s.y, 47, 47, true), s.snapped) << s.x << "," << s.y;
    }
}

TEST(SkinInput, AnglePickerDragSendsChangingThenChanged)
{
    SetLightThemeColors();
    SkinHost host;
    HWND h = MakeChild(host, u"BUTTON", u"", BS_OWNERDRAW, 20, 20, 47, 47, 600);
    CSelectAngle picker;
    ASSERT_NE(picker.m_dial.GetSafeHandle(), nullptr);   // the dial picture is a resource
    ASSERT_TRUE(picker.SubclassWindow(h));
    picker.m_angle = 45;
    picker.Invalidate();

    // The press already sets the angle, 90 at the top middle, and captures the mouse, so moves
    // outside the picker still reach it.
    picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(23, 0));
    EXPECT_TRUE(picker.m_dragging);
    EXPECT_EQ(::GetCapture(), h);
    picker.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, 23));
    // Shift snaps at once, while still dragging (the key messages are sent here; the queued
    // ones of the input arrive after the drag and change nothing)
    picker.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(41, 9));
    // The real key goes down first, so Shift is held while the sent WM_KEYDOWN is handled. Key
    // messages carry no point: 30, and 37 after the release, follow from the last move to (41, 9).
    PressShift(true);
    picker.SendMessage(WM_KEYDOWN, VK_SHIFT, 0);
    PressShift(false);
    picker.SendMessage(WM_KEYUP, VK_SHIFT, 0);
    // The release takes the final angle from its own point and sends one changed notice, with no
    // changing notice before it.
    picker.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(23, 46));
    EXPECT_FALSE(picker.m_dragging);
    EXPECT_NE(::GetCapture(), h);
    picker.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(46, 23));   // not dragging: nothing

    std::vector<std::pair<UINT, LPARAM>> seen;
    // The log is read without pumping, so the notices must have been sent directly. The host also
    // logs commands and other private messages, hence the filter.
    for (auto& m : host.log) {
        if (m.message != WM_QV_ANGLECHANGING && m.message != WM_QV_ANGLECHANGED) continue;
        EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(h));
        seen.push_back({m.message, m.lParam});
    }
    const std::vector<std::pair<UINT, LPARAM>> expected = {
        {WM_QV_ANGLECHANGING, 90}, {WM_QV_ANGLECHANGING, 180}, {WM_QV_ANGLECHANGING, 37},
        {WM_QV_ANGLECHANGING, 30}, {WM_QV_ANGLECHANGING, 37},  {WM_QV_ANGLECHANGED, -90}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(picker.m_angle, -90);

    // the needle points down from the centre
    SkinPixels px(host);
    SaveWindowScreenshot(host, "skin_angle_picker");
    EXPECT_EQ(px.At(20 + 23, 20 + 23 + 15), 0u);
}

TEST(SkinInput, FolderAnimationErasesWhiteInBothLooks)
{
    SkinHost host;
    HWND h = MakeChild(host, ANIMATE_CLASSW, u"", ACS_TRANSPARENT, 10, 10, 60, 40, 700);
    CAnimLookInFolder anim;
    ASSERT_TRUE(anim.SubclassWindow(h));
    for (bool dark : {false, true}) {
        dark ? SetDarkThemeColors() : SetLightThemeColors();
        SkinPixels px(host);
        // No clip is opened, so this point, (20, 20) inside the control, shows the plain erased
        // background. It has to stay white even with the dark colour set in force.
        EXPECT_EQ(px.At(30, 30), 0xFFFFFFu);
    }
    SetLightThemeColors();
}
