// The about box, the revert question and the paste options, as the user sees them.
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "tests/support/DialogItems.h"
#include "resources/splash_ids.h"
#include "shell/dialogs/AboutDialog.h"
#include "shell/dialogs/PasteOptionsDialog.h"
#include "shell/dialogs/RevertDialog.h"

namespace {

// MainProc adds each command id it receives. The list is cleared before each case, so it holds
// only what that run of the about box caused.
std::vector<UINT> g_commands;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COMMAND) g_commands.push_back(LOWORD(wp));
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND MakeMainWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = u"AboutTestMain";
    RegisterClassW(&wc);
    // The window is created without WS_VISIBLE and stays hidden, but it can still own the about
    // box and receive its commands.
    return CreateWindowExW(0, wc.lpszClassName, u"Main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, wc.hInstance,
                           nullptr);
}

}  // namespace

TEST(SplashDialogs, AboutBoxShowsTheBuildAndCheckForUpdateAsksTheMainWindow)
{
    PrepareDialogLook();
    HWND main = MakeMainWindow();
    ASSERT_TRUE(main);
    // The update button must close the box with its own id and cause exactly one command in the
    // main window. OK must cause none, which the empty list checks.
    struct Case {
        int button;
        INT_PTR result;
        std::vector<UINT> posted;
    } cases[] = {{IDC_ABOUT_CHECK_UPDATE, IDC_ABOUT_CHECK_UPDATE, {ID_HELP_CHECK_UPDATES}}, {IDOK, IDOK, {}}};
    for (const Case& c : cases) {
        g_commands.clear();
        u16 version;
        // Both start as TRUE because they are expected to be hidden, so a script step that never
        // ran would fail the checks.
        BOOL linkShown = TRUE, markerShown = TRUE;
        int focusId = 0;
        ModalScript script(
            {
                [] {},
                [&] {
                    HWND d = FindModalDialog();
                    if (c.button == IDOK) SaveDialogScreenshot(d, "about_1200");
                    version = TextOf(d, IDC_ABOUT_VERSION);
                    focusId = GetDlgCtrlID(GetFocus());
                    linkShown = IsWindowVisible(GetDlgItem(d, IDC_ABOUT_LINK_64BIT));
                    markerShown = IsWindowVisible(GetDlgItem(d, IDC_ABOUT_MARKER_64BIT));
                    // a maker link without an address does nothing
                    SendMessageW(d, WM_COMMAND, IDC_ABOUT_LINK_SITE, 0);
                    SendDlgItemMessageW(d, c.button, BM_CLICK, 0, 0);
                },
            },
            CancelModalDialog);
        // FromHandle only wraps the existing window and does not own it, so the test destroys the
        // window itself at the end.
        EXPECT_EQ(RunAboutBox(CWnd::FromHandle(main)), c.result);
        // A command posted to the main window reaches MainProc only when messages are dispatched,
        // so the queue has to run before g_commands is compared. For OK this also gives an
        // unwanted command the chance to appear.
        PumpMessages(20);
        EXPECT_EQ(version, u"Version 6.9.5 (64-Bit) - Professional Edition");
        EXPECT_EQ(focusId, IDOK) << "the keyboard starts on the default button";
        EXPECT_FALSE(linkShown);
        EXPECT_FALSE(markerShown);
        EXPECT_EQ(g_commands, c.posted) << c.button;
    }
    DestroyWindow(main);
    // The bitness mark goes in front of every " - " and not just the first one. Two separators
    // therefore give two marks, and the last part gets none.
    EXPECT_EQ(u16(AboutVersionLine(u"Version 1 - A - B").GetString()), u"Version 1 (64-Bit) - A (64-Bit) - B");
}

TEST(SplashDialogs, RevertQuestionShowsTheFileAndAnswersYesOrNo)
{
    PrepareDialogLook();
    for (int button : {IDYES, IDNO}) {
        CDialAskRevert dialog;
        dialog.m_path = u"C:\\Pictures\\holiday\\beach.png";
        // the lines as the revert command makes them, at their longest
        dialog.m_fileSize = u"Size: 1,023.99 MB (1,073,731,583 bytes)";
        dialog.m_dateTime = u"Date Modified: 12/31/2026  23:59:58";
        u16 path, size, date;
        std::vector<int> overflow;   // width the text needs past its control, per line
        ModalScript script(
            {
                [] {},
                [&] {
                    HWND d = FindModalDialog();
                    if (button == IDYES) SaveDialogScreenshot(d, "ask_revert_1528");
                    path = TextOf(d, IDC_REVERT_PATH);
                    size = TextOf(d, IDC_REVERT_SIZE);
                    date = TextOf(d, IDC_REVERT_DATE);
                    for (int id : {IDC_REVERT_SIZE, IDC_REVERT_DATE}) {
                        HWND line = GetDlgItem(d, id);
                        const u16 text = TextOf(d, id);
                        HDC dc = GetDC(line);
                        // A device context from GetDC starts with the system font, so the
                        // control's own font is selected first; otherwise the width measured would
                        // not be that of the text on screen. The old font goes back before the
                        // context is released.
                        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(line, WM_GETFONT, 0, 0)));
                        SIZE need{};
                        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &need);
                        SelectObject(dc, old);
                        ReleaseDC(line, dc);
                        RECT box{};
                        GetClientRect(line, &box);
                        // A client rectangle starts at 0, so its right edge is the width. Text 200
                        // wide in a control of 220 gives -20 and fits; a positive number is the
                        // part that would be cut off.
                        overflow.push_back(static_cast<int>(need.cx) - box.right);
                    }
                    SendDlgItemMessageW(d, button, BM_CLICK, 0, 0);
                },
            },
            CancelModalDialog);
        EXPECT_EQ(dialog.DoModal(), button);
        EXPECT_EQ(path, u"C:\\Pictures\\holiday\\beach.png");
        EXPECT_EQ(size, u"Size: 1,023.99 MB (1,073,731,583 bytes)");
        EXPECT_EQ(date, u"Date Modified: 12/31/2026  23:59:58");
        // neither line is cut
        ASSERT_EQ(overflow.size(), 2u);
        EXPECT_LE(overflow[0], 0);
        EXPECT_LE(overflow[1], 0);
    }
    // DoModal hands back the id of the button, so these two values fix the numbers a caller gets
    // for Yes and No.
    EXPECT_EQ(IDYES, 6);
    EXPECT_EQ(IDNO, 7);
}

TEST(SplashDialogs, PasteOptionsOfferWhatTheProjectAllows)
{
    PrepareDialogLook();
    // The two inputs act on different controls: a selection enables both selection modes, and a
    // format without a palette disables dithering. The four cases cover every combination of the
    // two, each with another starting mode, and the focus must land on the button of that mode.
    struct Case {
        BOOL selection, noPalette;
        int mode;
        int focused;
        BOOL selectionModes, dithering;
    } cases[] = {
        {FALSE, FALSE, 1, IDC_PASTE_MODE_FIT_EDITOR, FALSE, TRUE},
        {TRUE, TRUE, 2, IDC_PASTE_MODE_SELECTION, TRUE, FALSE},
        {TRUE, FALSE, 7, IDC_PASTE_MODE_FIT_SELECTION, TRUE, TRUE},
        {FALSE, TRUE, 0, IDC_PASTE_MODE_EDITOR, FALSE, FALSE},
    };
    // The screenshot has one fixed name, so only the first case takes it.
    bool first = true;
    for (const Case& c : cases) {
        CDialPaste dialog;
        dialog.m_selectionExists = c.selection;
        dialog.m_formatWithoutPalette = c.noPalette;
        dialog.m_mode = c.mode;
        int focused = 0;
        BOOL enabled[5] = {};
        ModalScript script(
            {
                [] {},
                [&] {
                    HWND d = FindModalDialog();
                    if (first) SaveDialogScreenshot(d, "paste_options_1323");
                    focused = GetDlgCtrlID(GetFocus());
                    const int ids[5] = {IDC_PASTE_MODE_EDITOR, IDC_PASTE_MODE_FIT_EDITOR, IDC_PASTE_MODE_SELECTION,
                                        IDC_PASTE_MODE_FIT_SELECTION, IDC_PASTE_DITHER};
                    // The states are read before the clicks, so they show what the dialog made of
                    // its members on opening.
                    for (int i = 0; i < 5; ++i) enabled[i] = IsWindowEnabled(GetDlgItem(d, ids[i]));
                    // the user takes "fit the editor area", asks not to be asked again and leaves
                    SendDlgItemMessageW(d, IDC_PASTE_MODE_FIT_EDITOR, BM_CLICK, 0, 0);
                    SendDlgItemMessageW(d, IDC_PASTE_NO_PROMPT, BM_CLICK, 0, 0);
                    PostMessageW(d, WM_COMMAND, IDOK, 0);
                },
            },
            CancelModalDialog);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        first = false;
        EXPECT_EQ(focused, c.focused) << c.mode;
        // The two editor modes need no selection, so they must be enabled in all four cases.
        EXPECT_TRUE(enabled[0] && enabled[1]);
        EXPECT_EQ(enabled[2], c.selectionModes);
        EXPECT_EQ(enabled[3], c.selectionModes);
        EXPECT_EQ(enabled[4], c.dithering);
        EXPECT_EQ(dialog.m_mode, 1);
        EXPECT_TRUE(dialog.m_doNotPrompt);
    }
}
