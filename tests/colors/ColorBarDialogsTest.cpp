// The colour bar's small dialogs shown for real: what they start with, what they give back, and
// screenshots of each.
#include "tests/colors/ColorBarTestSupport.h"
#include "colors/ColorBarDialogs.h"
#include "resources/colorinput_ids.h"
#include <functional>

namespace {

std::function<void(HWND)> g_step;
UINT_PTR g_timer = 0;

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
                return FALSE;
            }
            return TRUE;
        }
    } search;
    EnumThreadWindows(GetCurrentThreadId(), Search::Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = ShownDialog();
    if (!dialog) return;
    KillTimer(nullptr, g_timer);
    auto step = std::move(g_step);
    g_step = nullptr;
    if (step) step(dialog);
    // whatever the step left open is cancelled, so that a failing test cannot hang
    if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

INT_PTR RunModal(CDialog& dialog, std::function<void(HWND)> step)
{
    g_step = std::move(step);
    g_timer = SetTimer(nullptr, 0, 50, OnTimer);
    return dialog.DoModal();
}

u16 TextOf(HWND dialog, int id)
{
    WCHAR text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

// The dialog as the screen shows it, children included.
void Shoot(HWND dialog, const char* name)
{
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages(150);
    RECT rc;
    GetWindowRect(dialog, &rc);
    EXPECT_TRUE(SaveScreenScreenshot(rc, name));
}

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
        dlg.m_nValue = 17;
        u16 label, value;
        bool stillOpen = false;
        const INT_PTR result = RunModal(dlg, [&](HWND d) {
            label = TextOf(d, IDC_COLOR_SLIDER_LABEL);
            value = TextOf(d, IDC_COLOR_SLIDER_VALUE);
            if (c.result == IDOK && c.value == 256) Shoot(d, "colorbar_1374_slider_value");
            SetDlgItemTextW(d, IDC_COLOR_SLIDER_VALUE, c.typed);
            Click(d, IDOK);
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
