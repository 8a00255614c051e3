// The colour picker dialog: number fields kept in step with the field, typing into them, the
// models, the recent colours in the settings, the live preview and the modal result.
#include "tests/support/PumpUntil.h"
#include "tests/colors/ColorPickerTestSupport.h"

namespace {

// Opens the colour picker on a temporary profile, types into its fields or operates its controls,
// and checks that the fields, selector, slider and colour well agree. Most tests use OpenPicker,
// whose constructor sets the start colour and the static s_lastModel before the window exists; the
// modal test runs the dialog class itself and steers it from a timer. PickerProfile is declared
// first in each test, so it outlives the dialogs that read and write the recent colours. These
// eleven texts are the expected contents of the edit fields.
struct FieldTexts {
    const char16_t *h, *s, *b, *red, *green, *blue, *c, *m, *y, *k, *html;
};

// Compares all eleven fields without stopping at the first difference, so one run shows which ones
// were left behind.
void ExpectFields(OpenPicker& dlg, const FieldTexts& t)
{
    EXPECT_EQ(dlg.Text(IDC_CP_HUE), t.h);
    EXPECT_EQ(dlg.Text(IDC_CP_SATURATION), t.s);
    EXPECT_EQ(dlg.Text(IDC_CP_BRIGHTNESS), t.b);
    EXPECT_EQ(dlg.Text(IDC_CP_RED), t.red);
    EXPECT_EQ(dlg.Text(IDC_CP_GREEN), t.green);
    EXPECT_EQ(dlg.Text(IDC_CP_BLUE), t.blue);
    EXPECT_EQ(dlg.Text(IDC_CP_CYAN), t.c);
    EXPECT_EQ(dlg.Text(IDC_CP_MAGENTA), t.m);
    EXPECT_EQ(dlg.Text(IDC_CP_YELLOW), t.y);
    EXPECT_EQ(dlg.Text(IDC_CP_BLACK), t.k);
    EXPECT_EQ(dlg.Text(IDC_CP_HTML), t.html);
}

// A timer callback receives no pointer of its own, so the modal test leaves its dialog here before
// it starts the timer.
CGTColorDialogDlg* s_running;

// Once the modal loop shows the picker: a colour through the HTML field, then OK.
void CALLBACK ChooseAndConfirm(HWND, UINT, UINT_PTR id, DWORD)
{
    // The timer may fire before the dialog is created or shown. It is left running in that case
    // and tries again at the next tick.
    if (!s_running->m_hWnd || !s_running->IsWindowVisible()) return;
    // Stopped before anything else, so that the choice is made once.
    KillTimer(nullptr, id);
    s_running->SetDlgItemText(IDC_CP_HTML, u"336699");
    // Posted, so the callback has returned before the modal loop handles OK and ends the dialog.
    s_running->PostMessage(WM_COMMAND, IDOK, 0);
}

}  // namespace

TEST(ColorPickerDialog, OpensWithTheInitialColourInEveryField)
{
    PickerProfile profile;
    // Percentages are cut, not rounded. For RGB(153, 102, 51) saturation is 102/153 = 66.7, shown
    // as 66; magenta is 51/153 = 33.3, shown as 33; black is 1 - 153/255 = 40. Pure black has no
    // hue or saturation to derive, so those fields show 0 and the black field 100.
    struct Case {
        COLORREF color;
        int model;
        FieldTexts texts;
        int focus;
    } cases[] = {
        {RGB(255, 0, 0), 3, {u"0", u"100", u"100", u"255", u"0", u"0", u"0", u"100", u"100", u"0", u"ff0000"}, IDC_CP_HUE},
        {RGB(0, 0, 0), 3, {u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"100", u"000000"}, IDC_CP_HUE},
        // black in an RGB model too: the fields are filled although no component changes
        {RGB(0, 0, 0), 0, {u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"100", u"000000"}, IDC_CP_RED},
        {RGB(153, 102, 51), 5, {u"30", u"66", u"60", u"153", u"102", u"51", u"0", u"33", u"66", u"40", u"996633"},
         IDC_CP_BRIGHTNESS},
    };
    // the first picker loads the shared colour-field cursor when start-up has not
    g_colorFieldCursor = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        OpenPicker dlg(c.color, c.model);
        ASSERT_TRUE(dlg.Open());
        EXPECT_NE(g_colorFieldCursor, nullptr);
        EXPECT_EQ(dlg.m_selector.m_cursor, g_colorFieldCursor);
        ExpectFields(dlg, c.texts);
        // Old and new colour start out equal; later choices move the new one.
        EXPECT_EQ(dlg.m_well.m_newColor, c.color);
        EXPECT_EQ(dlg.m_well.m_oldColor, c.color);
        EXPECT_EQ(dlg.m_selector.m_model, c.model);
        EXPECT_EQ(dlg.m_slider.m_mode, c.model | 0x80);
        // Ordered by model number, so the index of a radio button is the model it selects: 0 for
        // red up to 5 for brightness.
        static const int radios[6] = {IDC_CP_MODEL_RED, IDC_CP_MODEL_GREEN, IDC_CP_MODEL_BLUE,
                                      IDC_CP_MODEL_HUE, IDC_CP_MODEL_SATURATION, IDC_CP_MODEL_BRIGHTNESS};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(dlg.IsDlgButtonChecked(radios[i]), i == c.model ? 1u : 0u);
        // a window of another test process may have taken the activation: the dialog gets it back
        // and its own focus control with it
        if (::GetForegroundWindow() != dlg.m_hWnd) ::SetForegroundWindow(dlg.m_hWnd);
        EXPECT_TRUE(PumpFor("the dialog's own focus control to have the focus",
                            [&] { return ::GetFocus() == ::GetDlgItem(dlg.m_hWnd, c.focus); }));
        // the picker's windows stand in for their placeholders
        EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, IDC_CP_FIELD), dlg.m_selector.m_hWnd);
        EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, IDC_CP_RECENT), dlg.m_recent.m_hWnd);
    }
}

// Each case starts from a fresh picker on pure red with the hue model, so what is not typed stays
// at hue 0 and full saturation and brightness.
TEST(ColorPickerDialog, TypedFieldsSetTheColour)
{
    PickerProfile profile;
    // HTML text fills red, green and blue in turn and missing pairs count as 0, so "80" gives
    // RGB(128, 0, 0); a fourth pair is ignored. Text without a number counts as 0, which for
    // saturation gives white. Hue 400 becomes 359, one degree short of red: blue is 255/60 = 4.25,
    // cut to 4. Brightness 50 gives 127.5, cut to 127.
    struct Case {
        int id;
        const char16_t* text;
        COLORREF expected;
    } cases[] = {
        {IDC_CP_HTML, u"80", RGB(128, 0, 0)},
        {IDC_CP_HTML, u"#80", RGB(128, 0, 0)},
        {IDC_CP_HTML, u"FF", RGB(255, 0, 0)},
        {IDC_CP_HTML, u"", RGB(0, 0, 0)},
        {IDC_CP_HTML, u"#xyz", RGB(0, 0, 0)},
        {IDC_CP_HTML, u"12-34-56-78", RGB(0x12, 0x34, 0x56)},
        // hue out of range is clamped (the colour of hue 359 and of hue 0)
        {IDC_CP_HUE, u"400", RGB(255, 0, 4)},
        {IDC_CP_HUE, u"359", RGB(255, 0, 4)},
        {IDC_CP_HUE, u"120", RGB(0, 255, 0)},
        {IDC_CP_SATURATION, u"abc", RGB(255, 255, 255)},
        {IDC_CP_BRIGHTNESS, u"50", RGB(127, 0, 0)},
        {IDC_CP_GREEN, u"300", RGB(255, 255, 0)},
        {IDC_CP_BLACK, u"100", RGB(0, 0, 0)},
        {IDC_CP_MAGENTA, u"50", RGB(255, 127, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        OpenPicker dlg(RGB(255, 0, 0), 3);
        ASSERT_TRUE(dlg.Open());
        // The characters arrive one by one, so "400" passes through 4 and 40 on its way; the
        // colour after the last one is what counts.
        dlg.Type(c.id, c.text);
        EXPECT_EQ(dlg.m_well.m_newColor, c.expected);
        EXPECT_EQ(dlg.m_selector.GetColor(), c.expected);
    }
}

TEST(ColorPickerDialog, TypingKeepsTheTypedFieldAndRewritesTheOthers)
{
    PickerProfile profile;
    OpenPicker dlg(RGB(255, 0, 0), 3);
    ASSERT_TRUE(dlg.Open());
    // "007" would read back as "7" if the red field were rewritten after each character
    dlg.Type(IDC_CP_RED, u"007");
    EXPECT_EQ(dlg.m_selector.GetColor(), RGB(7, 0, 0));
    // Red 7 of 255 is 2.7 percent brightness, shown as 2, and 97.3 percent black, shown as 97.
    // Both are cut, so they need not add up to 100.
    ExpectFields(dlg, {u"0", u"100", u"2", u"007", u"0", u"0", u"0", u"100", u"100", u"97", u"070000"});
    // the hue keeps its out-of-range text while the others follow the clamped colour
    dlg.Type(IDC_CP_HUE, u"400");
    EXPECT_EQ(dlg.Text(IDC_CP_HUE), u"400");
    CString html;
    // The colour is read back and formatted instead of written out, so this checks that field and
    // selector agree, whatever the hue was limited to.
    const COLORREF now = dlg.m_selector.GetColor();
    html.Format(u"%02x%02x%02x", GetRValue(now), GetGValue(now), GetBValue(now));
    EXPECT_EQ(dlg.Text(IDC_CP_HTML), u16(html.GetString()));
    // a change that comes from the slider rewrites every field, the focused one included
    ::SetFocus(::GetDlgItem(dlg.m_hWnd, IDC_CP_HTML));
    dlg.m_selector.SetColor(RGB(0, 0, 255));
    EXPECT_EQ(dlg.Text(IDC_CP_HTML), u"0000ff");
    EXPECT_EQ(dlg.Text(IDC_CP_HUE), u"240");
}

TEST(ColorPickerDialog, ModelButtonsKeepTheColourAndOkRemembersTheModel)
{
    PickerProfile profile;
    {
        OpenPicker dlg(RGB(153, 102, 51), 3);
        ASSERT_TRUE(dlg.Open());
        // The slider runs to 255 for a colour component and to 1000 for saturation. Passing
        // through the saturation model must not shift the colour by rounding, so the exact RGB
        // value is checked after every switch.
        const struct {
            int radio, model, zMax;
        } steps[] = {{IDC_CP_MODEL_RED, 0, 255}, {IDC_CP_MODEL_SATURATION, 4, 1000}, {IDC_CP_MODEL_BLUE, 2, 255}};
        for (const auto& step : steps) {
            dlg.SendDlgItemMessage(step.radio, BM_CLICK);
            PumpMessages();
            EXPECT_EQ(dlg.m_selector.m_model, step.model);
            EXPECT_EQ(dlg.m_slider.m_max, step.zMax);
            EXPECT_EQ(dlg.m_selector.GetColor(), RGB(153, 102, 51));
            EXPECT_EQ(dlg.Text(IDC_CP_HTML), u"996633");
        }
        // The last step chose the blue model, so the slider axis now holds the blue part of
        // RGB(153, 102, 51).
        EXPECT_EQ(dlg.m_selector.m_z, 51);   // blue
        EXPECT_EQ(dlg.m_slider.GetValue(), 51);
        dlg.OnCancel();
        // Still the value set by OpenPicker's constructor: Cancel drops the three model switches
        // and stores no recent colour. This has to be checked before the second block, where OK
        // writes to the same profile.
        EXPECT_EQ(CGTColorDialogDlg::s_lastModel, 3);
        EXPECT_TRUE(profile.StoredRecent().empty());
    }
    {
        OpenPicker dlg(RGB(153, 102, 51), 3);
        ASSERT_TRUE(dlg.Open());
        dlg.SendDlgItemMessage(IDC_CP_MODEL_GREEN, BM_CLICK);
        PumpMessages();
        dlg.OnOK();
        EXPECT_EQ(CGTColorDialogDlg::s_lastModel, 1);
        EXPECT_EQ(dlg.m_resultColor, RGB(153, 102, 51));
        EXPECT_EQ(profile.StoredRecent(), std::vector<COLORREF>{RGB(153, 102, 51)});
    }
}

// StoreRecent writes all 60 colours whatever count it is given, so the stored count alone decides
// how many are read: 48, 60, 5 and -3 give 48, 48, 5 and 0.
TEST(ColorPickerDialog, ReadsAtMostFortyEightRecentColours)
{
    PickerProfile profile;
    std::vector<COLORREF> stored;
    for (int i = 0; i < 60; ++i) stored.push_back(RGB(i, 255 - i, i * 2));
    for (int count : {48, 60, 5, -3}) {
        SCOPED_TRACE(count);
        profile.StoreRecent(stored, count);
        OpenPicker dlg(RGB(0, 0, 0));
        ASSERT_TRUE(dlg.Open());
        const int expected = std::clamp(count, 0, 48);
        // Stops here on a wrong count, since the loop below indexes m_colors up to the expected
        // one.
        ASSERT_EQ(dlg.m_recent.m_count, expected);
        for (int i = 0; i < expected; ++i) EXPECT_EQ(dlg.m_recent.m_colors[i], stored[i]);
    }
}

TEST(ColorPickerDialog, PostsEveryColourToTheOwnerWindow)
{
    PickerProfile profile;
    HWND owner = CreateWindowExW(0, u"STATIC", u"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    std::vector<WPARAM> previews;
    auto take = [&] {
        MSG msg;
        // Takes the previews straight from the owner's queue. They are never dispatched, so a
        // plain STATIC window can play the owner.
        while (PeekMessageW(&msg, owner, WM_QV_COLORPICKERPREVIEW, WM_QV_COLORPICKERPREVIEW, PM_REMOVE)) {
            EXPECT_EQ(msg.lParam, 0);
            previews.push_back(msg.wParam);
        }
    };
    {
        OpenPicker dlg(RGB(0, 0, 0), 0);
        dlg.m_ownerWindow = owner;
        // Create is called directly because Open() pumps messages, which would dispatch the first
        // preview to the owner before take() could collect it. The owner is set beforehand, as the
        // first preview is posted during opening.
        ASSERT_TRUE(dlg.Create(IDD_COLOR_PICKER));
        take();
        // the first one at opening, black included
        EXPECT_EQ(previews, std::vector<WPARAM>{RGB(0, 0, 0)});
        previews.clear();
        // In the red model the field spans blue and green while red stays fixed, so the Home key
        // that follows turns RGB(10, 20, 30) into RGB(10, 255, 0).
        dlg.m_selector.SetColor(RGB(10, 20, 30));
        ::SendMessageW(dlg.m_selector.m_hWnd, WM_KEYDOWN, VK_HOME, 0);   // x 0, y 255: blue 0, green 255
        take();
        EXPECT_EQ(previews, (std::vector<WPARAM>{RGB(10, 20, 30), RGB(10, 255, 0)}));
    }
    // The dialog's block has ended, so the owner outlives the picker that posts to it.
    DestroyWindow(owner);
}

TEST(ColorPickerDialog, ModalRunReturnsTheWellColour)
{
    PickerProfile profile;
    PrepareDialogLook();
    // The model is static and keeps what an earlier test left, so it is set here as OpenPicker
    // would do.
    CGTColorDialogDlg::s_lastModel = 3;
    CGTColorDialogDlg dlg;
    dlg.m_initialColor = dlg.m_oldColor = RGB(0, 128, 255);
    s_running = &dlg;
    // Without a window, SetTimer picks the id itself and passes it to the callback, which uses it
    // to stop the timer. The ticks are dispatched by the loop inside DoModal, so the timer must be
    // set before that call blocks.
    ASSERT_NE(SetTimer(nullptr, 0, 50, ChooseAndConfirm), 0u);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_resultColor, RGB(0x33, 0x66, 0x99));
    // OK stores the chosen colour, not the one the dialog opened with.
    EXPECT_EQ(profile.StoredRecent(), std::vector<COLORREF>{RGB(0x33, 0x66, 0x99)});
}

TEST(ColorPickerDialog, Screenshot)
{
    PickerProfile profile;
    // The count is passed separately and has to match the length of the list for all five colours
    // to appear.
    profile.StoreRecent({RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(255, 200, 0), RGB(128, 0, 128)}, 5);
    OpenPicker dlg(RGB(40, 120, 220), 3);
    ASSERT_TRUE(dlg.Open());
    EXPECT_TRUE(SaveDialogScreenshot(dlg.m_hWnd, "color_picker"));
}
