// The file and folder replace confirmations: the answers, the remembered to-all answer of a
// batch, the cancel state and the newer-file comparison at DOS precision.
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "tests/support/DialogItems.h"
#include "common/ReplaceQuestion.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/ReplaceDialogs.h"

namespace {

// A small file whose last-write time is base + offset seconds.
u16 MakeFile(const u16& name, const FILETIME& base, int offsetSeconds)
{
    const u16 path = TestTempDir() + u"\\" + name;
    EXPECT_TRUE(WriteFileBytes(path, "data", 4));
    // FILETIME holds the time in two 32-bit halves. The union joins them into one 64-bit number,
    // so a carry out of the low half is not lost in the addition.
    ULARGE_INTEGER t;
    t.LowPart = base.dwLowDateTime;
    t.HighPart = base.dwHighDateTime;
    // FILETIME counts steps of 100 nanoseconds, so one second is 10,000,000 of them and an offset
    // of 2 adds 20,000,000.
    t.QuadPart += static_cast<ULONGLONG>(offsetSeconds) * 10000000ULL;
    FILETIME ft = {t.LowPart, t.HighPart};
    // The right to write attributes is all SetFileTime needs. The handle has to be closed again
    // before the path is handed on, because a share mode of 0 keeps other openers out.
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
    return path;
}

// An even second (the start of a two-second DOS slot) in the past.
FILETIME EvenSecond()
{
    // The third field is the day of the week, which SystemTimeToFileTime ignores, so 0 does no
    // harm there. The seconds field is 30, which is what makes the slot start here.
    SYSTEMTIME st = {2024, 3, 0, 12, 10, 20, 30, 0};
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

// Runs one file confirmation, pressing the button (0: expect no dialog at all).
struct Asked {
    int result = -1;
    bool shown = false;
    u16 question, existing;
};
// The script has to exist before the question is asked, because AskReplaceFile does not return
// until its dialog is closed. The second step reads the texts and presses the button from inside
// that call.
Asked AskFile(const u16& newPath, const u16& existingPath, int button, const char* screenshot = nullptr)
{
    Asked a;
    ModalScript script(
        {
            [] {},
            [&] {
                HWND d = FindModalDialog();
                // When a remembered answer settles the question no dialog is found, so shown stays
                // false, the texts stay empty and the button is never pressed.
                if (!d) return;
                a.shown = true;
                if (screenshot) SaveDialogScreenshot(d, screenshot);
                a.question = TextOf(d, IDC_REPLACE_QUESTION);
                a.existing = TextOf(d, IDC_REPLACE_EXISTING);
                SendDlgItemMessageW(d, button, BM_CLICK, 0, 0);
            },
        },
        CancelModalDialog);
    a.result = AskReplaceFile(newPath.c_str(), existingPath.c_str());
    return a;
}

}  // namespace

// The handlers and g_replaceAnswer are global, so they are set up before each test and cleared
// after it; an answer left behind could settle the first question of the next test. The three
// files lie 0, 1 and 2 seconds after the same even second.
class ReplaceDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareDialogLook();
        InstallReplaceDialogs();
        g_replaceAnswer = 0;
        base = EvenSecond();
        existing = MakeFile(u"existing.png", base, 0);
        sameSlot = MakeFile(u"sameslot.png", base, 1);
        later = MakeFile(u"later.png", base, 2);
    }
    void TearDown() override
    {
        SetAskReplaceFileHandler(nullptr);
        SetAskReplaceFolderHandler(nullptr);
        g_replaceAnswer = 0;
    }
    FILETIME base;
    u16 existing, sameSlot, later;
};

TEST_F(ReplaceDialogs, EachButtonGivesItsAnswer)
{
    // No and Cancel both return FALSE, so a caller can tell them apart only through
    // IsReplaceCancelled.
    struct Case { int button; int result; BOOL cancelled; const char* shot; } cases[] = {
        {IDYES, TRUE, FALSE, "replace_file_1360"},
        {IDNO, FALSE, FALSE, nullptr},
        {IDCANCEL, FALSE, TRUE, nullptr},
    };
    for (const Case& c : cases) {
        g_replaceAnswer = 0;
        const Asked a = AskFile(later, existing, c.button, c.shot);
        EXPECT_TRUE(a.shown) << c.button;
        EXPECT_EQ(a.result, c.result) << c.button;
        EXPECT_EQ(IsReplaceCancelled(), c.cancelled) << c.button;
        EXPECT_EQ(g_replaceAnswer, c.button);
        EXPECT_NE(a.question.find(u"already contains a file named 'existing.png'"), u16::npos) << Narrow(a.question);
        EXPECT_NE(a.question.find(TestTempDir()), u16::npos) << Narrow(a.question);
        EXPECT_NE(a.existing.find(u"modified on "), u16::npos) << Narrow(a.existing);
        // A "%s" left in the text would mean that the date was never filled into the format.
        EXPECT_EQ(a.existing.find(u"%s"), u16::npos) << Narrow(a.existing);
    }
}

TEST_F(ReplaceDialogs, CancelDoesNotSuppressTheNextQuestion)
{
    EXPECT_FALSE(AskFile(later, existing, IDCANCEL).result);
    EXPECT_TRUE(IsReplaceCancelled());
    // The answer is deliberately not reset between the two calls. The stored cancel must not count
    // as a to-all answer, and the new Yes has to replace it and end the cancelled state.
    const Asked next = AskFile(later, existing, IDYES);
    EXPECT_TRUE(next.shown);
    EXPECT_TRUE(next.result);
    EXPECT_FALSE(IsReplaceCancelled());
}

TEST_F(ReplaceDialogs, ToAllAnswersHoldUntilTheCallerClearsThem)
{
    struct Case { int button; int answer; } cases[] = {{IDC_REPLACE_YESTOALL, TRUE}, {IDC_REPLACE_NOTOALL, FALSE}};
    for (const Case& c : cases) {
        CReplaceAnswerScope batch;
        EXPECT_EQ(AskFile(later, existing, c.button).result, c.answer);
        // the next question of the batch is answered without a dialog
        const Asked again = AskFile(later, existing, IDCANCEL);
        EXPECT_FALSE(again.shown);
        EXPECT_EQ(again.result, c.answer);
        EXPECT_FALSE(IsReplaceCancelled());
        g_replaceAnswer = 0;
        const Asked cleared = AskFile(later, existing, IDNO);
        EXPECT_TRUE(cleared.shown) << c.button;
        EXPECT_FALSE(cleared.result);
        // Puts a to-all answer back so that the scope has one to clear when this round ends. If
        // Yes to all survived, the first question of the next round would return TRUE where No to
        // all expects FALSE.
        g_replaceAnswer = c.button;
    }
    // the scope ends the batch: the next question is asked again
    EXPECT_EQ(g_replaceAnswer, 0);
}

TEST_F(ReplaceDialogs, IfNewerComparesAtTwoSecondPrecision)
{
    // DOS times store the seconds halved. Seconds 30 and 31 both become 15, so the file one second
    // later is not newer; second 32 becomes 16, so the file two seconds later is.
    struct Case { u16* newPath; int result; } cases[] = {{&sameSlot, FALSE}, {&later, TRUE}};
    for (const Case& c : cases) {
        g_replaceAnswer = 0;
        EXPECT_EQ(AskFile(*c.newPath, existing, IDC_REPLACE_IFNEWER).result, c.result) << Narrow(*c.newPath);
        EXPECT_FALSE(IsReplaceCancelled());
    }
    EXPECT_FALSE(IsFileNewer(existing.c_str(), later.c_str()));
    // a file that cannot be found is never newer, nor older
    const u16 missing = TestTempDir() + u"\\missing.png";
    EXPECT_FALSE(IsFileNewer(missing.c_str(), existing.c_str()));
    EXPECT_FALSE(IsFileNewer(later.c_str(), missing.c_str()));
}

TEST_F(ReplaceDialogs, FolderQuestionNamesTheSubfolder)
{
    const u16 folderA = TestTempDir() + u"\\old folder";
    const u16 folderB = TestTempDir() + u"\\new folder";
    CreateDirectoryW(folderA.c_str(), nullptr);
    CreateDirectoryW(folderB.c_str(), nullptr);
    u16 question, date;
    ModalScript script(
        {
            [] {},
            [&] {
                HWND d = FindModalDialog();
                SaveDialogScreenshot(d, "replace_folder_1361");
                question = TextOf(d, IDC_REPLACEDIR_QUESTION);
                date = TextOf(d, IDC_REPLACEDIR_EXISTING);
                SendDlgItemMessageW(d, IDC_REPLACE_YESTOALL, BM_CLICK, 0, 0);
            },
        },
        CancelModalDialog);
    // The new folder comes first and the existing one second, and the question has to name the
    // second, "old folder".
    EXPECT_TRUE(AskReplaceFolder(folderB.c_str(), folderA.c_str()));
    EXPECT_NE(question.find(u"already contains a subfolder named 'old folder'"), u16::npos) << Narrow(question);
    EXPECT_EQ(date.find(u"%s"), u16::npos);
    EXPECT_EQ(g_replaceAnswer, IDC_REPLACE_YESTOALL);
    // the to-all answer is shared with the file question
    EXPECT_TRUE(AskFile(later, existing, IDNO).result);
}
