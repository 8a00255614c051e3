// The program's message boxes: how flags choose the box, the symbol and the answer; the title
// split; the real dialogs' set-up, layout, symbol and keyboard answers; their screenshots.
#include "tests/ui/MessageBoxTestSupport.h"
#include "resources/messages_ids.h"
#include "image/codecs/SvgRender.h"
#include "ui/MessageBoxDialogs.h"
#include "common/UserMessages.h"
#include "resources/fxwin_ids.h"

namespace {

constexpr UINT kMissingString = 21499;   // no text has this id

TEST(AppMessageBoxFlags, ButtonSetSymbolAndAnswer)
{
    struct Case {
        UINT flags;
        int kind;        // what the box is asked as
        int onYes;       // the answer when the box is answered 1 (Yes / OK)
        int otherwise;   // the answer when it is answered 2 (No, Esc, the close box)
    } cases[] = {
        {0, kMessageKindInformation, IDOK, IDOK},
        {MB_ICONERROR, kMessageKindError, IDOK, IDOK},
        {MB_ICONQUESTION, kMessageKindInformation, IDOK, IDOK},
        {MB_ICONWARNING, kMessageKindWarning, IDOK, IDOK},
        {MB_ICONINFORMATION, kMessageKindInformation, IDOK, IDOK},
        {MB_OK | MB_ICONSTOP, kMessageKindError, IDOK, IDOK},
        // the Yes/No box always shows the question symbol
        {MB_YESNO | MB_ICONERROR, kMessageKindQuestion, IDYES, IDNO},
        {MB_YESNO | MB_ICONQUESTION, kMessageKindQuestion, IDYES, IDNO},
        {MB_YESNO | MB_ICONWARNING, kMessageKindQuestion, IDYES, IDNO},
        {MB_YESNO, kMessageKindQuestion, IDYES, IDNO},
        // sets with a way back ask too and never answer the go-ahead by default
        {MB_OKCANCEL | MB_ICONWARNING, kMessageKindQuestion, IDOK, IDCANCEL},
        {MB_YESNOCANCEL, kMessageKindQuestion, IDYES, IDCANCEL},
        {MB_RETRYCANCEL, kMessageKindQuestion, IDRETRY, IDCANCEL},
        {MB_ABORTRETRYIGNORE, kMessageKindQuestion, IDRETRY, IDABORT},
        {MB_CANCELTRYCONTINUE, kMessageKindQuestion, IDTRYAGAIN, IDCANCEL},
    };
    // One recorder serves every row and its lists keep growing, which is why the checks look at
    // the last entry.
    MessageBoxAnswers answers(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Each row is asked twice, once per answer. MB_RETRYCANCEL, for example, turns 1 into
        // IDRETRY and 2 into IDCANCEL, while the plain OK rows give IDOK both times.
        MessageBoxAnswers::SetAnswer(1);
        EXPECT_EQ(AppMessageBoxText(u"Proceed?", c.flags), c.onYes);
        // This has to be an ASSERT: calling back() on an empty vector is undefined.
        ASSERT_FALSE(answers.Kinds().empty());
        EXPECT_EQ(answers.Kinds().back(), c.kind);
        EXPECT_EQ(answers.Texts().back(), u"Proceed?");
        MessageBoxAnswers::SetAnswer(2);
        EXPECT_EQ(AppMessageBoxText(u"Proceed?", c.flags), c.otherwise);
    }
}

TEST(AppMessageBoxFlags, KindsAnswerOneExceptAQuestionSaidNo)
{
    MessageBoxAnswers answers(2);
    const int kinds[] = {0, 2, 3, 7, -1};
    // The hook says 2 all through this loop, so getting 1 shows that its answer is ignored for
    // these kinds.
    for (int kind : kinds) EXPECT_EQ(ShowMessageDialog(u"x", kind), 1) << kind;
    EXPECT_EQ(ShowMessageDialog(u"x", kMessageKindQuestion), 2);
    MessageBoxAnswers::SetAnswer(1);
    EXPECT_EQ(ShowMessageDialog(u"x", kMessageKindQuestion), 1);
    // an answer other than 1 or 2 is "not Yes"
    MessageBoxAnswers::SetAnswer(6);
    EXPECT_EQ(ShowMessageDialog(u"x", kMessageKindQuestion), 2);
}

TEST(AppMessageBoxFlags, StringIdsShowTheirText)
{
    MessageBoxAnswers answers(1);
    EXPECT_EQ(AppMessageBox(IDS_SEE_COMPILE_MESSAGES, MB_YESNO | MB_ICONQUESTION), IDYES);
    // ShowMessageDialogId returns the bare 1 or 2, whereas AppMessageBox above translates it to
    // the Windows id that fits the flags.
    EXPECT_EQ(ShowMessageDialogId(IDS_SEE_COMPILE_MESSAGES, kMessageKindWarning), 1);
    // a number without text still shows the box, empty
    EXPECT_EQ(AppMessageBox(kMissingString, MB_ICONERROR), IDOK);
    // Texts and kinds are recorded in pairs, so this one size check guards the indexing of both
    // lists.
    ASSERT_EQ(answers.Texts().size(), 3u);
    EXPECT_EQ(answers.Texts()[0], u"Do you want to see the messages?");
    EXPECT_EQ(answers.Kinds()[1], kMessageKindWarning);
    EXPECT_EQ(answers.Texts()[2], u"");
    EXPECT_EQ(answers.Kinds()[2], kMessageKindError);
}

TEST(AppMessageBoxFlags, FrameworkMessagesUseTheProgramsBox)
{
    MessageBoxAnswers answers(2);
    // The old handler must be fetched before RouteFrameworkMessageBoxes installs the program's
    // own, or there would be nothing right to put back.
    const AFX_MESSAGEBOX_HANDLER old = AfxSetMessageBoxHandler(nullptr);
    RouteFrameworkMessageBoxes();
    // The recorder answers 2 to both boxes: a box with only OK still gives IDOK, and the Yes/No
    // box gives IDNO.
    EXPECT_EQ(AfxMessageBox(u"Please enter an integer.", MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(AfxMessageBox(u"Replace it?", MB_YESNO), IDNO);
    // Restored ahead of the ASSERT, which leaves the test on failure and would otherwise skip
    // this.
    AfxSetMessageBoxHandler(old);
    ASSERT_EQ(answers.Kinds().size(), 2u);
    EXPECT_EQ(answers.Kinds()[0], kMessageKindWarning);
    EXPECT_EQ(answers.Texts()[0], u"Please enter an integer.");
    EXPECT_EQ(answers.Kinds()[1], kMessageKindQuestion);
}

TEST(AppMessageBoxFlags, ReportedMessagesUseTheProgramsBox)
{
    MessageBoxAnswers answers(2);
    // Same pattern as with the framework handler: take the old sink first, route, and restore
    // before the first ASSERT can leave the test.
    const UserMessageSink old = SetUserMessageSink(nullptr);
    RouteUserMessages();
    // The two strings fill the message's places in order, giving "between 1 and 9" below.
    EXPECT_EQ(ReportUserMessage(AFX_IDP_PARSE_INT_RANGE, MB_OK | MB_ICONERROR, {u"1", u"9"}), IDOK);
    EXPECT_EQ(ReportUserMessageText(u"Replace it?", MB_YESNO), IDNO);
    SetUserMessageSink(old);
    ASSERT_EQ(answers.Kinds().size(), 2u);
    EXPECT_EQ(answers.Kinds()[0], kMessageKindError);
    EXPECT_EQ(answers.Texts()[0], u"Please enter an integer between 1 and 9.");
    EXPECT_EQ(answers.Kinds()[1], kMessageKindQuestion);
    EXPECT_EQ(answers.Texts()[1], u"Replace it?");
}

TEST(MessageTitle, SplitAtTheFirstBar)
{
    struct Case {
        const char16_t* text;
        const char16_t* title;
        const char16_t* message;
    } cases[] = {
        {u"GIF Transparency Warning|This operation will result in GIF transparency loss. Do you want to continue?",
         u"GIF Transparency Warning", u"This operation will result in GIF transparency loss. Do you want to continue?"},
        {u"No title here", u"", u"No title here"},
        {u"|Untitled body", u"", u"Untitled body"},
        {u"a|b|c", u"a", u"b|c"},
        {u"Trailing|", u"Trailing", u""},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        // The title starts with old text so that the rows without a title prove it is emptied, not
        // just left untouched. Only the first bar splits: "a|b|c" gives "a" and "b|c".
        CString title(u"stale"), message;
        SplitMessageTitle(c.text, title, message);
        EXPECT_EQ(u16(title), c.title);
        EXPECT_EQ(u16(message), c.message);
    }
}

// ----------------------------------------------------------------------------- the real dialogs

class MessageBoxDialog : public testing::Test {
protected:
    // With no hook set, AppMessageBoxText opens the real dialog, which the tests then drive
    // through Run.
    void SetUp() override
    {
        PrepareDialogLook();
        m_oldHook = SetMessageBoxTestHook(nullptr);
    }
    void TearDown() override { SetMessageBoxTestHook(m_oldHook); }

    // What a box looked like while it was up.
    struct Seen {
        // Stays false when the script never reached the box. The button list is then empty too, so
        // tests assert this before they index it.
        bool shown = false;
        u16 caption, title, message;
        int symbolCell = -1;
        int textHeight = 0;
        int bandLine = 0;
        RECT window = {}, client = {};
        std::vector<RECT> buttons;   // ids 1 and 2, client coordinates (empty rect when missing)
        ClientPixels pixels;
    };

    // Shows the text with the flags, records the box, optionally saves a screenshot, then
    // finishes it with `finish`; returns the box's answer.
    int Run(LPCWSTR text, UINT flags, Seen& seen, std::function<void(HWND)> finish, const char* screenshot = nullptr)
    {
        // Must be built before the AppMessageBoxText call at the end, which blocks until the box
        // closes. The steps run inside that call and fill `seen` by reference.
        ModalScript script(
            {
                [] {},   // the box is shown once its loop was first idle
                [&] {
                    HWND dialog = FindModalDialog();
                    // The lookup yields null unless the window belongs to one of the program's own
                    // dialog objects; the step then gives up, `shown` stays false, and
                    // CancelModalDialog is there to close whatever is up.
                    auto* box = dynamic_cast<CMessageDialogBase*>(CWnd::FromHandlePermanent(dialog));
                    if (!box) return;
                    seen.shown = true;
                    WCHAR caption[128] = {};
                    GetWindowTextW(dialog, caption, 128);
                    seen.caption = caption;
                    seen.title = u16(box->m_title);
                    seen.message = u16(box->m_message);
                    seen.symbolCell = box->m_symbolCell;
                    seen.textHeight = box->m_textHeight;
                    seen.bandLine = box->m_bandLine;
                    // The window rectangle is in screen coordinates and serves to measure growth
                    // and centring; the client rectangle is the base for the button and band
                    // positions.
                    GetWindowRect(dialog, &seen.window);
                    GetClientRect(dialog, &seen.client);
                    // The Yes/No box uses these same two ids for its buttons, so index 0 is OK or
                    // Yes and index 1 is No. The Windows answers IDYES and IDNO appear only in the
                    // value AppMessageBoxText returns.
                    for (int id : {IDOK, IDCANCEL}) seen.buttons.push_back(ClientRectOfChild(dialog, id));
                    // Everything is read before `finish`, since that may end the dialog.
                    CaptureShownClient(dialog, seen.pixels);
                    if (screenshot) SaveDialogScreenshot(dialog, screenshot);
                    finish(dialog);
                },
            },
            CancelModalDialog);
        return AppMessageBoxText(text, flags);
    }

    // The colour at the left of the symbol's middle, inside the drawn shape of every cell.
    static DWORD SymbolColor(const ClientPixels& pixels)
    {
        // The strip is shared and kept for the whole run, so it is locked and unlocked here but
        // not freed.
        HGLOBAL strip = GetMessageSymbolStrip();
        const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(strip));
        // The four cells lie side by side, hence a quarter of the width. Both sizes are copied out
        // while the memory is locked, as the header pointer must not be used after the unlock.
        const int cellWidth = header->biWidth / 4, height = header->biHeight;
        GlobalUnlock(strip);
        // The offsets are given in units of a symbol 37 high, so the sample point follows the
        // scale. For a strip of 190 by 63 pixels the cell is 47 wide and the unit about 1.70,
        // giving x = 20 + 23 - 13 = 30 and y = 20 + 31 + 8 = 59.
        const double unit = height / 37.0;
        const int x = 20 + cellWidth / 2 - static_cast<int>(8 * unit);
        const int y = 20 + height / 2 + static_cast<int>(5 * unit);
        return pixels.At(x, y);
    }

    MessageBoxTestHook m_oldHook = nullptr;
};

// Colours are 0x00RRGGBB. Red must lead both others by more than 60: 0xE04030 passes with 224
// against 64 and 48.
bool Reddish(DWORD c) { return ((c >> 16) & 0xFF) > (c & 0xFF) + 60 && ((c >> 16) & 0xFF) > ((c >> 8) & 0xFF) + 60; }
// Compares blue with red alone; green plays no part.
bool Bluish(DWORD c) { return (c & 0xFF) > ((c >> 16) & 0xFF) + 60; }
// Green must lead blue as well, which keeps pure reds out: 0xE02020 fails because 32 is not above
// 32 + 40, while 0xE0B020 passes.
bool Amber(DWORD c) { return ((c >> 16) & 0xFF) > (c & 0xFF) + 60 && ((c >> 8) & 0xFF) > (c & 0xFF) + 40; }

// Every way out of an OK box gives IDOK, Esc and the close box included; on Yes/No those two mean
// No. The close command is posted so that the script step returns before the box handles it.
TEST_F(MessageBoxDialog, KeysAndCloseBoxAnswer)
{
    struct Case {
        const char* name;
        UINT flags;
        std::function<void(HWND)> finish;
        int expected;
    } cases[] = {
        {"Esc on Yes/No", MB_YESNO, [](HWND d) { PressKey(d, VK_ESCAPE); }, IDNO},
        {"Enter on Yes/No", MB_YESNO, [](HWND d) { PressKey(d, VK_RETURN); }, IDYES},
        {"No button", MB_YESNO | MB_ICONWARNING, [](HWND d) { SendDlgItemMessageW(d, IDCANCEL, BM_CLICK, 0, 0); }, IDNO},
        {"close box on Yes/No", MB_YESNO, [](HWND d) { PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDNO},
        {"Esc on OK", MB_ICONERROR, [](HWND d) { PressKey(d, VK_ESCAPE); }, IDOK},
        {"close box on OK", MB_ICONWARNING, [](HWND d) { PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDOK},
        {"OK button", 0, [](HWND d) { SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0); }, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        EXPECT_EQ(Run(u"Answer me", c.flags, seen, c.finish), c.expected);
        EXPECT_TRUE(seen.shown);
    }
}

TEST_F(MessageBoxDialog, AHookMayLetTheRealBoxShow)
{
    // An answer of -1 from the hook means "not answered": the real box opens after all, yet the
    // hook has already recorded the request, hence the one text below. The recorder is destroyed
    // before TearDown, so hooks are restored in reverse order.
    MessageBoxAnswers answers(-1);
    Seen seen;
    EXPECT_EQ(Run(u"Shown after all?", MB_YESNO, seen, [](HWND d) { PressKey(d, VK_RETURN); }), IDYES);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(answers.Texts().size(), 1u);
}

TEST_F(MessageBoxDialog, OkBoxSetUpLayoutAndSymbol)
{
    Seen seen;
    Run(u"Unable to save|The file could not be written. Check that the disk is not full.", MB_ICONERROR, seen,
        [](HWND d) { PressKey(d, VK_RETURN); }, "messagebox_ok");
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.caption, u"Quelvar Orvanta");
    EXPECT_EQ(seen.title, u"Unable to save");
    EXPECT_EQ(seen.message, u"The file could not be written. Check that the disk is not full.");
    EXPECT_EQ(seen.symbolCell, kSymbolCellError);
    // the button keeps its place across, sits 24 high at an odd top in the band
    const RECT& ok = seen.buttons[0];
    EXPECT_EQ(ok.bottom - ok.top, 24);
    // Halving and doubling drops an odd pixel, so the top is odd for any client height. A height
    // of 150 gives 2 * 58 - 1 = 115, and 151 gives 115 too.
    EXPECT_EQ(ok.top, 2 * ((seen.client.bottom - 34) / 2) - 1);
    EXPECT_EQ(ok.top % 2, 1);
    // An OK box has no second button, and a missing button is recorded as an empty rectangle.
    EXPECT_TRUE(IsRectEmpty(&seen.buttons[1]));
    EXPECT_EQ(seen.bandLine, seen.client.bottom - 50);
    // the band colour below the line, the body colour above it
    EXPECT_EQ(seen.pixels.At(5, seen.client.bottom - 5), Rgb(ThemeColors.clrHeaderBack));
    // Both samples sit five pixels in from a corner, clear of symbol, text and buttons. The
    // expected colours come from the theme in use, not from fixed values.
    EXPECT_EQ(seen.pixels.At(seen.client.right - 5, 5), Rgb(ThemeColors.clrDialogBack));
    EXPECT_TRUE(Reddish(SymbolColor(seen.pixels))) << std::hex << SymbolColor(seen.pixels);
}

TEST_F(MessageBoxDialog, YesNoBoxShowsTheQuestionSymbolWhateverTheIcon)
{
    Seen seen;
    // The warning icon is asked for on purpose: an amber symbol would fail the Bluish check below,
    // since its red outweighs its blue.
    Run(u"GIF Transparency Warning|This operation will result in GIF transparency loss. Do you want to continue?",
        MB_YESNO | MB_ICONWARNING, seen, [](HWND d) { PressKey(d, VK_ESCAPE); }, "messagebox_yesno");
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.caption, u"Quelvar Orvanta");
    EXPECT_EQ(seen.title, u"GIF Transparency Warning");
    EXPECT_EQ(seen.symbolCell, kSymbolCellQuestion);
    EXPECT_TRUE(Bluish(SymbolColor(seen.pixels))) << std::hex << SymbolColor(seen.pixels);
    // both buttons share the band's top and height, in their template order
    EXPECT_EQ(seen.buttons[0].top, seen.buttons[1].top);
    EXPECT_EQ(seen.buttons[1].bottom - seen.buttons[1].top, 24);
    // Strictly less, so the two buttons may not even touch.
    EXPECT_LT(seen.buttons[0].right, seen.buttons[1].left);
}

TEST_F(MessageBoxDialog, EachOkSymbolComesFromItsCell)
{
    struct Case {
        UINT flags;
        int cell;
        bool (*looks)(DWORD);
    } cases[] = {
        {MB_ICONWARNING, kSymbolCellWarning, Amber},
        {MB_ICONINFORMATION, kSymbolCellInformation, Bluish},
    };
    // Information and question symbols both count as Bluish, so the cell number is what tells them
    // apart; the colour only shows that something fitting was drawn.
    for (const Case& c : cases) {
        Seen seen;
        Run(u"A notice", c.flags, seen, [](HWND d) { PressKey(d, VK_ESCAPE); });
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.symbolCell, c.cell);
        EXPECT_TRUE(c.looks(SymbolColor(seen.pixels))) << std::hex << SymbolColor(seen.pixels);
    }
}

TEST_F(MessageBoxDialog, LongTextGrowsTheBoxDownwards)
{
    CString lines;
    // Each line ends in its own break, so the text is tall however wide the box wraps it.
    for (int i = 1; i <= 12; ++i) {
        CString line;
        line.Format(u"Line %d of a message that goes on.\n", i);
        lines += line;
    }
    auto close = [](HWND d) { PressKey(d, VK_ESCAPE); };
    Seen shortBox, longBox, titledBox, untitledBar, longQuestion, shortQuestion;
    Run(u"One line.", 0, shortBox, close);
    Run(lines, 0, longBox, close);
    Run(CString(u"A title|") + lines, 0, titledBox, close);
    Run(u"|One line.", 0, untitledBar, close);
    Run(u"One line?", MB_YESNO, shortQuestion, close);
    Run(lines, MB_YESNO, longQuestion, close);

    // a short text adds 30 to the template's height: that gives the template's height
    const int templateHeight = shortBox.window.bottom - shortBox.window.top - 30;
    // An OK box without a title grows by the text height plus 5, but by no less than 30. Below 25
    // the minimum applies, so this check is what makes the subtraction of 30 above valid.
    EXPECT_LT(shortBox.textHeight, 25);
    EXPECT_GT(longBox.textHeight, 100);
    // A text 200 high would make the box 205 taller than the template.
    EXPECT_EQ(longBox.window.bottom - longBox.window.top, templateHeight + longBox.textHeight + 5);
    EXPECT_EQ(titledBox.window.bottom - titledBox.window.top, templateHeight + longBox.textHeight + 20);
    // The title is not part of the measured text height; its room is the extra 15 in the titled
    // box's growth, 20 instead of 5.
    EXPECT_EQ(titledBox.textHeight, longBox.textHeight);
    // grown, the box is centred where the short one is (on the window that opened it)
    EXPECT_NEAR((longBox.window.top + longBox.window.bottom) / 2, (shortBox.window.top + shortBox.window.bottom) / 2, 1);
    // Only the height follows the text, so the left edge stays put.
    EXPECT_EQ(longBox.window.left, shortBox.window.left);
    // the band and the button follow the bottom
    EXPECT_EQ(longBox.buttons[0].top, 2 * ((longBox.client.bottom - 34) / 2) - 1);

    // a text that starts with "|" is untitled
    EXPECT_EQ(untitledBar.title, u"");
    EXPECT_EQ(untitledBar.message, u"One line.");
    // The leading bar leaves no trace in the layout: the box grows by the same minimum as the
    // plain short one.
    EXPECT_EQ(untitledBar.window.bottom - untitledBar.window.top, templateHeight + 30);

    // the question box: at least 20 more, else 10 less than the OK box's growth
    EXPECT_EQ(shortQuestion.window.bottom - shortQuestion.window.top, templateHeight + 20);
    // With a text 200 high the question box grows by 195 where the OK box grows by 205.
    EXPECT_EQ(longQuestion.window.bottom - longQuestion.window.top, templateHeight - 10 + longBox.textHeight + 5);
}

TEST_F(MessageBoxDialog, LengthsFollowALargeDisplayScale)
{
    auto close = [](HWND d) { PressKey(d, VK_ESCAPE); };
    Seen normal, large;
    Run(u"One line.", 0, normal, close);
    // The scale is a global that other tests read, so it is put back straight after the second box
    // and before the ASSERT that could leave the test early.
    const double saved = g_dpiScale;
    g_dpiScale = 1.5;
    Run(u"One line.", 0, large, close);
    g_dpiScale = saved;
    ASSERT_TRUE(large.shown);
    // 30 becomes 45; the button is 36 high, its top 51 above the bottom; the band 75
    EXPECT_EQ((large.window.bottom - large.window.top) - (normal.window.bottom - normal.window.top), 15);
    EXPECT_EQ(large.buttons[0].bottom - large.buttons[0].top, 36);
    // The lengths are 1.5 times 24, 34 and 50. In a client area 180 high the top would be 2 * 64 -
    // 1 = 127, the button would end at 163 and the band line would lie at 105.
    EXPECT_EQ(large.buttons[0].top, 2 * ((large.client.bottom - 51) / 2) - 1);
    EXPECT_EQ(large.bandLine, large.client.bottom - 75);
}

TEST_F(MessageBoxDialog, SymbolStripHasFourCellsAtTheBoxScale)
{
    HGLOBAL strip = GetMessageSymbolStrip();
    ASSERT_TRUE(strip != nullptr);
    // Because callers share this one handle, freeing it here would break every box shown later.
    EXPECT_EQ(GetMessageSymbolStrip(), strip);   // made once, kept for the run
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(strip));
    EXPECT_EQ(header->biBitCount, 32);
    // At a scale of 1 this is 190.4 by 62.9, so the tolerance of one pixel lets the size be
    // rounded either way.
    EXPECT_NEAR(header->biWidth, 112 * 1.7 * g_dpiScale, 1.0);
    EXPECT_NEAR(header->biHeight, 37 * 1.7 * g_dpiScale, 1.0);
    GlobalUnlock(strip);
    // the dark variant is drawn to the same size
    HGLOBAL dark = LoadSvgResourceToDib(u"symbols_notes_dark", 1.7);
    ASSERT_TRUE(dark != nullptr);
    const auto* darkHeader = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dark));
    EXPECT_NEAR(darkHeader->biWidth, 112 * 1.7, 1.0);
    EXPECT_NEAR(darkHeader->biHeight, 37 * 1.7, 1.0);
    GlobalUnlock(dark);
    // Unlike the shared strip, this bitmap was loaded for the test alone, so it is freed here,
    // after its last unlock.
    GlobalFree(dark);
}

}  // namespace
