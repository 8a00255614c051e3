// The colour bar's small dialogs shown for real: what they start with, what they give back, and
// screenshots of each.
#include "tests/colors/ColorBarTestSupport.h"
#include "colors/ColorBarDialogs.h"
#include "resources/colorinput_ids.h"
#include "colors/ColorBarInput.h"
#include <functional>

namespace {

// The step waits here because a timer callback gets no user data. It has to be set before the
// modal loop starts, and OnTimer empties it, so one setting serves one dialog.
std::function<void(HWND)> g_step;
// SetTimer chooses the id when there is no window, so the returned value is kept for KillTimer.
UINT_PTR g_timer = 0;

// Walks the top-level windows of this thread and gives the first visible one of class #32770, the
// system's dialog class. The result is null until a dialog is on the screen, which OnTimer takes
// as a reason to wait.
HWND ShownDialog()
{
    struct Search {
        HWND found = nullptr;
        static BOOL CALLBACK Visit(HWND window, LPARAM lp)
        {
            WCHAR name[16] = {};
            GetClassNameW(window, name, 16);
            if (u16(name) == u"#32770" && IsWindowVisible(window)) {
                reinterpret_cast<Search*>(lp)->found = window;
                // FALSE ends the enumeration, so the first match stands.
                return FALSE;
            }
            return TRUE;
        }
    } search;
    EnumThreadWindows(GetCurrentThreadId(), Search::Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Called from the dialog's own modal loop about every 50 ms. While no dialog is visible it returns
// with the timer still running, which makes it a poll. Once there is one, the timer must be killed
// before the step runs: Shoot pumps messages, and another tick would enter here again.
void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = ShownDialog();
    if (!dialog) return;
    KillTimer(nullptr, g_timer);
    // A moved-from std::function has no specified content, so the global is cleared explicitly
    // before the step is called from the local.
    auto step = std::move(g_step);
    g_step = nullptr;
    if (step) step(dialog);
    // whatever the step left open is cancelled, so that a failing test cannot hang
    if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

// DoModal blocks, so step and timer are set up first and the loop inside DoModal delivers the
// tick. The result is whatever id the dialog ended with. The step is held in a global, so two
// calls cannot overlap.
INT_PTR RunModal(CDialog& dialog, std::function<void(HWND)> step)
{
    g_step = std::move(step);
    g_timer = SetTimer(nullptr, 0, 50, OnTimer);
    return dialog.DoModal();
}

// Gives at most 511 characters, the buffer less its terminator, and an empty text when the control
// is missing.
u16 TextOf(HWND dialog, int id)
{
    WCHAR text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

// The dialog as the screen shows it, children included.
void Shoot(HWND dialog, const char* name)
{
    // The picture is taken from the screen, so a window lying over the dialog would be in it;
    // topmost without moving or sizing prevents that.
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Leaves time for the drawing to reach the screen. Messages are dispatched meanwhile, so code
    // that runs from the queue can run inside this call.
    PumpMessages(150);
    RECT rc;
    GetWindowRect(dialog, &rc);
    EXPECT_TRUE(SaveScreenScreenshot(rc, name));
}

// Sent rather than posted: the handler has finished when this returns, so a step can look at the
// dialog's reaction on its next line.
void Click(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id)); }

}  // namespace

TEST(ColorBarDialogs, SwatchNameAndHtmlValueGiveBackTheirTextCut)
{
    TestProfileApp profile{u"ColorBarDialogs"};
    const struct {
        const char16_t* typed;
        const char16_t* expected;
        int button;
    } names[] = {
        {u"Sky", u"Sky", IDOK},
        {u"ignored", u"Old", IDCANCEL},
    };
    // Both rounds start from "Old". OK must hand back the typed "Sky", while Cancel must leave the
    // member as it was although "ignored" was put into the field.
    for (const auto& c : names) {
        CDialSwatchName dlg;
        dlg.m_strName = u"Old";
        u16 shown;
        const INT_PTR result = RunModal(dlg, [&](HWND d) {
            shown = TextOf(d, IDC_COLOR_SWATCH_NAME);
            if (c.button == IDOK) Shoot(d, "colorbar_1381_swatch_name");
            SetDlgItemTextW(d, IDC_COLOR_SWATCH_NAME, c.typed);
            Click(d, c.button);
        });
        EXPECT_EQ(result, c.button);
        EXPECT_EQ(shown, u"Old");
        EXPECT_EQ(dlg.m_strName, CString(c.expected));
    }
    // a name longer than 80 characters is cut
    CDialSwatchName longName;
    RunModal(longName, [](HWND d) {
        // Setting text from code is not held back by an edit control's typing limit, so all 100
        // characters reach the field and the cut to 80 must happen when the dialog takes the text
        // over.
        SetDlgItemTextW(d, IDC_COLOR_SWATCH_NAME, u16(100, u'x').c_str());
        Click(d, IDOK);
    });
    EXPECT_EQ(longName.m_strName.GetLength(), 80);

    CDialHtmlValue html;
    html.m_strValue = u"FF8000";
    u16 shown;
    EXPECT_EQ(RunModal(html, [&](HWND d) {
                  shown = TextOf(d, IDC_COLOR_HTML_VALUE);
                  Shoot(d, "colorbar_1277_html_value");
                  // The text must come back with its # and in lower case: the dialog hands it over
                  // uninterpreted, and turning it into a colour is left to the code that asked.
                  SetDlgItemTextW(d, IDC_COLOR_HTML_VALUE, u"#00ff00");
                  Click(d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(shown, u"FF8000");
    EXPECT_EQ(html.m_strValue, CString(u"#00ff00"));
}

TEST(ColorBarDialogs, SliderValueTakesIntegersOnly)
{
    TestProfileApp profile{u"ColorBarDialogs"};
    const struct {
        const char16_t* typed;
        INT_PTR result;
        int value;
    } cases[] = {
        {u"256", IDOK, 256},   // the range is the caller's to check
        {u"-3", IDOK, -3},
        {u"abc", IDCANCEL, 17},   // refused: the dialog stays until cancelled
    };
    for (const auto& c : cases) {
        CDialSliderValue dlg;
        dlg.m_strLabel = u"Opacity (0-255):";
        // 17 differs from the typed numbers, so the refused "abc" can be told from an accepted
        // value: the member must still hold 17.
        dlg.m_nValue = 17;
        u16 label, value;
        bool stillOpen = false;
        const INT_PTR result = RunModal(dlg, [&](HWND d) {
            label = TextOf(d, IDC_COLOR_SLIDER_LABEL);
            value = TextOf(d, IDC_COLOR_SLIDER_VALUE);
            if (c.result == IDOK && c.value == 256) Shoot(d, "colorbar_1374_slider_value");
            SetDlgItemTextW(d, IDC_COLOR_SLIDER_VALUE, c.typed);
            Click(d, IDOK);
            // EndDialog hides a dialog at once, but the window is destroyed only after the modal
            // loop unwinds. Visibility is therefore the test for an accepted OK; IsWindow would
            // still be true. For "abc" the dialog stays visible, and the cancel posted by OnTimer
            // after the step ends it, which gives the IDCANCEL in the table.
            stillOpen = IsWindowVisible(d) != FALSE;
        });
        EXPECT_EQ(result, c.result) << Narrow(c.typed);
        EXPECT_EQ(dlg.m_nValue, c.value);
        EXPECT_EQ(label, u"Opacity (0-255):");
        EXPECT_EQ(value, u"17");
        EXPECT_EQ(stillOpen, c.result == IDCANCEL);
    }
}

TEST(ColorBarDialogs, ReplaceQuestionAnswersReplaceAppendOrCancel)
{
    TestProfileApp profile{u"ColorBarDialogs"};
    const int buttons[] = {IDYES, IDC_COLOR_REPLACE_APPEND, IDCANCEL};
    // The id of the button is itself the answer, for the append button too, so callers compare the
    // result of DoModal with these three ids.
    for (int button : buttons) {
        CDialAskReplaceSwatches dlg;
        dlg.m_strText = u"Z:\\tmp\\colours\\my swatches.qvco";
        u16 shown;
        const INT_PTR result = RunModal(dlg, [&](HWND d) {
            shown = TextOf(d, IDC_COLOR_REPLACE_TEXT);
            if (button == IDYES) Shoot(d, "colorbar_1227_ask_replace");
            Click(d, button);
        });
        EXPECT_EQ(result, button);
        EXPECT_EQ(shown, u"Z:\\tmp\\colours\\my swatches.qvco");
    }
}

namespace {

// CheckRadioButton clears the whole id range before it checks one button, so this depends on the
// two place buttons having the first and last id of their group.
void CheckRadio(HWND dialog, int id)
{
    CheckRadioButton(dialog, IDC_COLOR_INSERT_HERE, IDC_COLOR_APPEND_AT_END, id);
}

// FromHandlePermanent finds only controls that have a C++ object attached, which the dialog must
// have done for its colour buttons. The fallback has a high byte of 0xFF, so it cannot equal an
// RGB value and a missing button fails the comparison.
COLORREF ButtonColor(HWND dialog, int id)
{
    CWnd* button = CWnd::FromHandlePermanent(GetDlgItem(dialog, id));
    auto* color = dynamic_cast<CQvColorButton*>(button);
    return color ? color->m_color : 0xFFFFFFFF;
}

// Sets the member directly, so no colour picker opens and nothing is redrawn. A control that is
// not a colour button is left alone, and the test then fails on the colour given back.
void SetButtonColor(HWND dialog, int id, COLORREF value)
{
    if (auto* color = dynamic_cast<CQvColorButton*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, id))))
        color->m_color = value;
}

}  // namespace

TEST(ColorBarDialogs, AddSwatchStartsWithItsValuesAndGivesBackTheChoices)
{
    TestProfileApp profile{u"ColorBarDialogs"};
    const struct {
        int radio;
        int expectedPlace;
    } cases[] = {{IDC_COLOR_INSERT_HERE, kSwatchInsertHere}, {IDC_COLOR_APPEND_AT_END, kSwatchAppendAtEnd}};
    for (const auto& c : cases) {
        CDialAddSwatch dlg;
        dlg.m_color = RGB(10, 20, 30);
        dlg.m_strName = u"Teal";
        // Both rounds start with append, so the first shows that the place can be changed and the
        // second that it is kept.
        dlg.m_nPlace = kSwatchAppendAtEnd;
        u16 shownName;
        COLORREF shownColor = 0;
        bool appendChecked = false;
        const INT_PTR result = RunModal(dlg, [&](HWND d) {
            shownName = TextOf(d, IDC_COLOR_SWATCH_NAME);
            shownColor = ButtonColor(d, IDC_COLOR_SWATCH_COLOR);
            appendChecked = IsDlgButtonChecked(d, IDC_COLOR_APPEND_AT_END) == BST_CHECKED;
            if (c.radio == IDC_COLOR_INSERT_HERE) Shoot(d, "colorbar_1204_add_swatch");
            SetDlgItemTextW(d, IDC_COLOR_SWATCH_NAME, u"Sea");
            SetButtonColor(d, IDC_COLOR_SWATCH_COLOR, RGB(1, 2, 3));
            CheckRadio(d, c.radio);
            Click(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(shownName, u"Teal");
        EXPECT_EQ(shownColor, RGB(10, 20, 30));
        EXPECT_TRUE(appendChecked);
        EXPECT_EQ(dlg.m_strName, CString(u"Sea"));
        EXPECT_EQ(dlg.m_color, RGB(1, 2, 3));
        EXPECT_EQ(dlg.m_nPlace, c.expectedPlace);
    }
    // the name takes at most 80 characters
    CDialAddSwatch longName;
    RunModal(longName, [](HWND d) {
        SetDlgItemTextW(d, IDC_COLOR_SWATCH_NAME, u16(100, u'x').c_str());
        Click(d, IDOK);
    });
    EXPECT_EQ(longName.m_strName.GetLength(), 80);
}

TEST(ColorBarDialogs, GradientDialogsShowTheirEndsAndGiveBackTheChoices)
{
    TestProfileApp profile{u"ColorBarDialogs"};
    CDialAddGradient swatches;
    swatches.m_nCount = 16;
    swatches.m_from = RGB(255, 0, 0);
    swatches.m_to = RGB(0, 0, 255);
    // Starts with the opposite of what the step chooses, so the place given back cannot be the
    // starting one. The from colour is left untouched by the step and must return unchanged.
    swatches.m_nPlace = kSwatchInsertHere;
    u16 count;
    COLORREF from = 0, to = 0;
    bool insertChecked = false;
    EXPECT_EQ(RunModal(swatches, [&](HWND d) {
                  count = TextOf(d, IDC_COLOR_GRADIENT_COUNT);
                  from = ButtonColor(d, IDC_COLOR_FROM);
                  to = ButtonColor(d, IDC_COLOR_TO);
                  insertChecked = IsDlgButtonChecked(d, IDC_COLOR_INSERT_HERE) == BST_CHECKED;
                  Shoot(d, "colorbar_1203_add_gradient");
                  SetDlgItemTextW(d, IDC_COLOR_GRADIENT_COUNT, u"3");
                  SetButtonColor(d, IDC_COLOR_TO, RGB(0, 255, 0));
                  CheckRadio(d, IDC_COLOR_APPEND_AT_END);
                  Click(d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(count, u"16");
    EXPECT_EQ(from, RGB(255, 0, 0));
    EXPECT_EQ(to, RGB(0, 0, 255));
    EXPECT_TRUE(insertChecked);
    EXPECT_EQ(swatches.m_nCount, 3);
    EXPECT_EQ(swatches.m_from, RGB(255, 0, 0));
    EXPECT_EQ(swatches.m_to, RGB(0, 255, 0));
    EXPECT_EQ(swatches.m_nPlace, kSwatchAppendAtEnd);

    CDialPaletteGradient palette;
    palette.m_nFromIndex = 10;
    palette.m_nToIndex = 12;
    palette.m_from = RGB(0, 0, 0);
    palette.m_to = RGB(255, 255, 255);
    u16 fromIndex, toIndex;
    EXPECT_EQ(RunModal(palette, [&](HWND d) {
                  fromIndex = TextOf(d, IDC_COLOR_FROM_INDEX);
                  toIndex = TextOf(d, IDC_COLOR_TO_INDEX);
                  from = ButtonColor(d, IDC_COLOR_FROM);
                  Shoot(d, "colorbar_1321_palette_gradient");
                  SetButtonColor(d, IDC_COLOR_FROM, RGB(9, 9, 9));
                  Click(d, IDOK);
              }),
              IDOK);
    // The members count from 0 and the labels from 1: index 10 is shown as #11 and index 12 as
    // #13.
    EXPECT_EQ(fromIndex, u"(Index #11)");
    EXPECT_EQ(toIndex, u"(Index #13)");
    EXPECT_EQ(from, RGB(0, 0, 0));
    EXPECT_EQ(palette.m_from, RGB(9, 9, 9));
    EXPECT_EQ(palette.m_to, RGB(255, 255, 255));
}

// The bar's new-swatch and gradient commands open these dialogs and act on what they give back.
TEST(ColorBarDialogs, TheBarsCommandsActOnTheirDialogs)
{
    ColorBarEnv env(u"dialogs-commands");
    // Without hooks the commands open their real dialogs, which the timer then answers.
    SetColorBarInputHooks(nullptr);
    CToolBarColors bar;
    bar.m_swatches.RemoveAllSwatches();
    for (int i = 0; i < 4; ++i) bar.m_swatches.AddSwatch(new CSwatch(10 * i, 0, 0, u"old"));
    // Side 0 is the foreground, so the new swatch dialog starts from item 2 and inserting puts the
    // swatch before it.
    bar.m_nSelColor = 0;
    bar.m_nFgItem = 2;
    bar.m_nBkItem = 3;
    // the dialog is answered from the queue while the command runs it
    auto whileShown = [](std::function<void(HWND)> step, std::function<void()> command) {
        // Same set-up as in RunModal, except that DoModal is called somewhere inside the command.
        g_step = std::move(step);
        g_timer = SetTimer(nullptr, 0, 50, OnTimer);
        command();
    };

    u16 startName;
    whileShown(
        [&](HWND d) {
            startName = TextOf(d, IDC_COLOR_SWATCH_NAME);
            SetDlgItemTextW(d, IDC_COLOR_SWATCH_NAME, u"Added");
            SetButtonColor(d, IDC_COLOR_SWATCH_COLOR, RGB(7, 8, 9));
            CheckRadio(d, IDC_COLOR_INSERT_HERE);
            Click(d, IDOK);
        },
        [&] { bar.OnNewSwatch(); });
    EXPECT_EQ(startName, u"old");
    ASSERT_EQ(bar.m_swatches.GetSize(), 5);
    EXPECT_EQ(bar.m_swatches.GetSwatch(2)->GetColor(), RGB(7, 8, 9));
    EXPECT_EQ(CString(bar.m_swatches.GetSwatch(2)->name), CString(u"Added"));
    // The index stays 2 but now names the added swatch; the old one moved to 3, and the drawing
    // colour follows the new one.
    EXPECT_EQ(bar.m_nFgItem, 2);
    EXPECT_EQ(bar.m_fgDraw, static_cast<DWORD>(RGB(7, 8, 9)));

    whileShown(
        [&](HWND d) {
            SetDlgItemTextW(d, IDC_COLOR_GRADIENT_COUNT, u"3");
            SetButtonColor(d, IDC_COLOR_FROM, RGB(0, 0, 0));
            SetButtonColor(d, IDC_COLOR_TO, RGB(254, 254, 254));
            CheckRadio(d, IDC_COLOR_APPEND_AT_END);
            Click(d, IDOK);
        },
        [&] { bar.OnCreateSwatchGradient(); });
    ASSERT_EQ(bar.m_swatches.GetSize(), 8);
    EXPECT_EQ(bar.m_swatches.GetSwatch(5)->GetColor(), RGB(0, 0, 0));
    // Three colours from 0 to 254 give a step of 127, so the middle one is exact. They are
    // appended behind the five swatches, at 5, 6 and 7.
    EXPECT_EQ(bar.m_swatches.GetSwatch(6)->GetColor(), RGB(127, 127, 127));
    EXPECT_EQ(bar.m_swatches.GetSwatch(7)->GetColor(), RGB(254, 254, 254));

    // a cancelled dialog changes nothing
    whileShown([](HWND d) { Click(d, IDCANCEL); }, [&] { bar.OnNewSwatch(); });
    EXPECT_EQ(bar.m_swatches.GetSize(), 8);

    bar.SetColorMode(8, MakeTestPalette({{10, RGB(0, 0, 0)}, {12, RGB(200, 100, 0)}}));
    // The foreground has the higher index here, yet the dialog must show the lower one as its
    // start: 10, labelled #11.
    bar.m_nFgItem = 12;
    bar.m_nBkItem = 10;
    u16 fromIndex;
    whileShown(
        [&](HWND d) {
            fromIndex = TextOf(d, IDC_COLOR_FROM_INDEX);
            Click(d, IDOK);
        },
        [&] { bar.OnCreatePaletteGradient(); });
    EXPECT_EQ(fromIndex, u"(Index #11)");
    const PALETTEENTRY e = bar.m_palette[11];
    // Entry 11 is the only one between 10 and 12 and lies halfway from (0, 0, 0) to (200, 100, 0),
    // which is (100, 50, 0).
    EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), RGB(100, 50, 0));
}
