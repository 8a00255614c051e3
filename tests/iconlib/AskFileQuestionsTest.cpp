// The questions about one file as the user sees them: the heading, the file's path, size and
// date lines, and the answer each button or Escape gives.
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "iconlib/AskLibraryQuestions.h"
#include "iconlib/AskOverwriteInstall.h"
#include "resources/iconlib_ids.h"
#include <functional>
#include <memory>

namespace {

// The zeroed buffer makes a missing or empty control read as an empty string; texts over 511
// characters are cut.
u16 ItemText(HWND dialog, int id)
{
    WCHAR text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

// Whether any static of the dialog shows the text.
bool ShowsText(HWND dialog, const u16& wanted)
{
    // Walks the direct children only, which is where a dialog's statics live.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR text[512] = {};
        GetWindowTextW(child, text, 512);
        if (u16(text) == wanted) return true;
    }
    return false;
}

// One question to run: name labels its screenshot and failures, and make builds a new dialog for
// each of the three answers.
struct QuestionCase {
    const char* name;
    std::function<CDialAskFileQuestion*()> make;
    const char16_t* heading;
};

}  // namespace

TEST(AskFileQuestions, ShowTheFileAndEndWithTheAnswer)
{
    PrepareDialogLook();
    const u16 path = TestTempDir() + u"\\Setup.exe";
    ASSERT_TRUE(WriteFileBytes(path, "0123456789", 10));
    const QuestionCase questions[] = {
        {"ask_overwrite_install_1221", [] { return new CDialAskOverwriteInstall; }, u"Overwrite this Program file?"},
        {"ask_overwrite_library_1222", [] { return new CDialAskOverwriteLibrary; }, u"Overwrite this Library file?"},
        {"ask_save_all_icons_1228", [] { return new CDialAskSaveAllIcons; },
         u"Save the changes you made in the documents associated with this library?"},
    };
    struct Answer {
        int key;  // a button, or Escape
        INT_PTR result;
    } answers[] = {{IDYES, IDYES}, {IDNO, IDNO}, {VK_ESCAPE, IDCANCEL}};
    for (const QuestionCase& q : questions) {
        for (const Answer& a : answers) {
            std::unique_ptr<CDialAskFileQuestion> dialog(q.make());
            // The file is set before DoModal, so its path, size and date are known when the dialog
            // appears.
            dialog->SetFile(path.c_str());
            u16 shownPath, shownSize, shownDate;
            bool heading = false;
            // DoModal blocks until the dialog ends, so the script is set up first. It copies the
            // texts into locals, which are checked once the window is gone.
            ModalScript script(
                {
                    [] {},
                    [&] {
                        HWND d = FindModalDialog();
                        if (a.key == IDYES) SaveDialogScreenshot(d, q.name);
                        shownPath = ItemText(d, IDC_ASKFILE_PATH);
                        shownSize = ItemText(d, IDC_ASKFILE_SIZE);
                        shownDate = ItemText(d, IDC_ASKFILE_DATE);
                        heading = ShowsText(d, q.heading);
                        // Escape is a key, not a control id, so it cannot go through the button
                        // click below.
                        if (a.key == VK_ESCAPE)
                            PressKey(d, VK_ESCAPE);
                        else
                            SendDlgItemMessageW(d, a.key, BM_CLICK, 0, 0);
                    },
                },
                CancelModalDialog);
            EXPECT_EQ(dialog->DoModal(), a.result) << q.name;
            EXPECT_TRUE(heading) << q.name;
            EXPECT_EQ(shownPath, path);
            // rfind from position 0 can only match at the start, which makes this a prefix test.
            // "Size: " has 6 characters and "Date Modified: " has 15, so the size checks demand a
            // value after each prefix.
            EXPECT_EQ(shownSize.rfind(u"Size: ", 0), 0u) << Narrow(shownSize);
            EXPECT_GT(shownSize.size(), 6u);
            EXPECT_EQ(shownDate.rfind(u"Date Modified: ", 0), 0u) << Narrow(shownDate);
            EXPECT_GT(shownDate.size(), 15u);
        }
    }
}

// SetFile alone fills the three members, so no dialog is shown here.
TEST(AskFileQuestions, AMissingFileShowsOnlyItsPath)
{
    CDialAskOverwriteInstall dialog;
    const u16 path = TestTempDir() + u"\\missing.exe";
    dialog.SetFile(path.c_str());
    EXPECT_EQ(u16(dialog.m_path), path);
    EXPECT_TRUE(dialog.m_sizeText.IsEmpty());
    EXPECT_TRUE(dialog.m_dateText.IsEmpty());
}
