// Offering the compile message log: asked only when there is something, emptied whatever the
// answer, and listed in full in its dialog.
#include "tests/ui/MessageBoxTestSupport.h"
#include "common/CompileLog.h"
#include "resources/compilelog_ids.h"
#include "resources/messages_ids.h"
#include "ui/CompileMessages.h"

namespace {

// Exercises OfferCompileMessages against a log filled by the tests themselves, with
// MessageBoxAnswers standing in for the user and recording each question. The log is a global
// shared by the whole program, so it is cleared before and after every test; otherwise leftover
// lines would make an offer ask where none is expected. The long-log test also drives the dialog
// that follows a Yes, through a ModalScript.
class CompileMessagesOffer : public testing::Test {
protected:
    void SetUp() override
    {
        PrepareDialogLook();
        ClearCompileMessages();
    }
    void TearDown() override { ClearCompileMessages(); }
};

TEST_F(CompileMessagesOffer, EmptyLogAsksNothing)
{
    MessageBoxAnswers answers(1);
    OfferCompileMessages();
    OfferCompileMessages(IDS_COMPILE_COMPILING);
    EXPECT_TRUE(answers.Texts().empty());
}

TEST_F(CompileMessagesOffer, NoEmptiesTheLogSoASecondOfferAsksNothing)
{
    MessageBoxAnswers answers(2);
    AddCompileErrorFormat(u"%s not found", u"a.ico");
    OfferCompileMessages();
    // Stops the test here if no question was recorded, since the next lines index the first entry.
    ASSERT_EQ(answers.Texts().size(), 1u);
    EXPECT_EQ(answers.Texts()[0], u"Do you want to see the messages?");
    EXPECT_EQ(answers.Kinds()[0], kMessageKindQuestion);
    EXPECT_EQ(g_compileLog.GetSize(), 0);
    OfferCompileMessages();
    EXPECT_EQ(answers.Texts().size(), 1u);

    // a caller's own question
    AddCompileMessage(u"done");
    OfferCompileMessages(IDS_COMPILE_COMPILING);
    ASSERT_EQ(answers.Texts().size(), 2u);
    // The placeholder is still there: the caller's string is shown as it is stored, without
    // formatting.
    EXPECT_EQ(answers.Texts()[1], u"Compiling \"%s\"...");
    EXPECT_EQ(g_compileLog.GetSize(), 0);
}

TEST_F(CompileMessagesOffer, YesListsEveryLineOfALongLogInOrder)
{
    // several thousand lines, far more than 65535 characters
    AddCompileErrorFormat(u"%s not found", u"a.ico");
    for (int i = 1; i <= 3000; ++i) {
        CString line;
        line.Format(u"Compiling item number %04d of the library...", i);
        AddCompileMessage(line);
    }
    u16 text, caption;
    DWORD selectionStart = 0, selectionEnd = 0;
    int lineCount = 0;
    LOGFONTW font = {};
    // The script has to exist before the offer, which does not return until the dialog closes. Its
    // step copies what it reads into the locals above, and the checks run afterwards.
    ModalScript script(
        {
            [] {},
            [&] {
                HWND dialog = FindModalDialog();
                HWND edit = GetDlgItem(dialog, IDC_VIEWMESSAGES_TEXT);
                const int length = GetWindowTextLengthW(edit);
                // One element more than the length, for the terminating null that the assign below
                // leaves out.
                std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1);
                GetWindowTextW(edit, buffer.data(), length + 1);
                text.assign(buffer.data(), static_cast<size_t>(length));
                lineCount = static_cast<int>(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
                GetObjectW(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), sizeof font, &font);
                WCHAR title[64] = {};
                GetWindowTextW(dialog, title, 64);
                caption = title;
                // Positions are fetched through the pointers because the message's return value
                // holds only 16 bits for each, too few for this text.
                SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart), reinterpret_cast<LPARAM>(&selectionEnd));
                SaveDialogScreenshot(dialog, "compile_messages");
                // Comes last in the step: closing the dialog takes the edit control with it.
                PressKey(dialog, VK_ESCAPE);
            },
        },
        CancelModalDialog);
    MessageBoxAnswers answers(1);
    OfferCompileMessages();
    EXPECT_EQ(answers.Texts().size(), 1u);
    EXPECT_EQ(g_compileLog.GetSize(), 0);
    EXPECT_EQ(caption, u"Error/Warning Messages");
    // 3000 lines of 44 characters plus a line break, and 26 for the error line, make 138026.
    EXPECT_GT(text.size(), 65535u);
    // the caret after the last line, nothing selected
    EXPECT_EQ(selectionStart, text.size());
    EXPECT_EQ(selectionEnd, text.size());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind(u"[ERROR]: a.ico not found\r\nCompiling item number 0001 of the library...\r\n", 0), 0u);
    const u16 end = u"Compiling item number 3000 of the library...\r\n";
    // Without this, a shorter text would wrap the unsigned subtraction below.
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    EXPECT_EQ(lineCount, 3002);   // every line and the empty one after the last line break
    EXPECT_EQ(u16(font.lfFaceName), u"Courier New");
}

}  // namespace
