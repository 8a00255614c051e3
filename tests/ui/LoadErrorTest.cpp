// The "Load Error" dialog behind AskLocateMissingFile: the path in its field, " Retry " and
// " Cancel ", and "Browse.." through the file prompt.
#include "tests/ui/MessageBoxTestSupport.h"
#include "resources/messages_ids.h"
#include "ui/LoadErrorDialog.h"

namespace {

// The buffer starts zeroed and holds MAX_PATH characters with the terminator, so a longer path
// would be read back cut short.
u16 FieldText(HWND dialog)
{
    WCHAR text[MAX_PATH] = {};
    GetDlgItemTextW(dialog, IDC_LOADERROR_PATH, text, MAX_PATH);
    return text;
}

class LoadErrorDialog : public testing::Test {
protected:
    // Clearing both hooks makes the tests meet the real dialog; each setter hands back the
    // previous hook, which TearDown puts back even after a failed assertion, so a test may set its
    // own and leave it.
    void SetUp() override
    {
        PrepareDialogLook();
        m_oldLocate = SetLocateFileTestHook(nullptr);
        m_oldPrompt = SetLoadErrorBrowsePrompt(nullptr);
    }
    void TearDown() override
    {
        SetLocateFileTestHook(m_oldLocate);
        SetLoadErrorBrowsePrompt(m_oldPrompt);
    }
    LocateFileTestHook m_oldLocate = nullptr;
    LoadErrorBrowsePrompt m_oldPrompt = nullptr;
};

TEST_F(LoadErrorDialog, RetryTakesTheEditedPathCancelKeepsTheOld)
{
    struct Case {
        const char* name;
        int button;
        BOOL result;
        const char16_t* pathAfter;
    } cases[] = {
        {"Retry", IDOK, TRUE, u"Z:\\moved\\sunset.ico"},
        {"Cancel", IDCANCEL, FALSE, u"Z:\\pictures\\sunset.ico"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        u16 shownPath, caption;
        // The script has to exist before AskLocateMissingFile is called, because that call does
        // not return until the dialog has ended; the steps write to locals by reference and the
        // checks follow afterwards.
        ModalScript script(
            {
                [] {},
                [&] {
                    HWND dialog = FindModalDialog();
                    shownPath = FieldText(dialog);
                    WCHAR text[64] = {};
                    GetWindowTextW(dialog, text, 64);
                    caption = text;
                    // The field is edited in both cases, so the Cancel row proves that an edit is
                    // dropped and not merely that nothing was typed.
                    SetDlgItemTextW(dialog, IDC_LOADERROR_PATH, u"Z:\\moved\\sunset.ico");
                    SendDlgItemMessageW(dialog, c.button, BM_CLICK, 0, 0);
                },
            },
            CancelModalDialog);
        CString path(u"Z:\\pictures\\sunset.ico");
        EXPECT_EQ(AskLocateMissingFile(path), c.result);
        EXPECT_EQ(shownPath, u"Z:\\pictures\\sunset.ico");
        EXPECT_EQ(caption, u"Load Error");
        EXPECT_EQ(u16(path), c.pathAfter);
    }
}

// The prompt the tests put in place of the open-file dialog.
BOOL s_promptAnswer = FALSE;
u16 s_promptStart;
// Records the path it was handed before changing it, and leaves it alone when the answer is FALSE.
// The pick has capitals so that lower-casing shows.
BOOL FakePrompt(HWND, CString& path)
{
    s_promptStart = u16(path);
    if (s_promptAnswer) path = u"Z:\\Found\\Sunset.ICO";
    return s_promptAnswer;
}

TEST_F(LoadErrorDialog, BrowseLowerCasesThePickAndMakesRetryTheDefault)
{
    SetLoadErrorBrowsePrompt(FakePrompt);
    u16 afterCancel, afterPick;
    DWORD defaultId = 0;
    ModalScript script(
        {
            [] {},
            [&] {
                HWND dialog = FindModalDialog();
                SaveDialogScreenshot(dialog, "load_error");
                // a cancelled browse changes nothing
                s_promptAnswer = FALSE;
                // The click is sent, not posted, so the browse has finished by the time the field
                // is read.
                SendDlgItemMessageW(dialog, IDC_LOADERROR_BROWSE, BM_CLICK, 0, 0);
                afterCancel = FieldText(dialog);
                s_promptAnswer = TRUE;
                SendDlgItemMessageW(dialog, IDC_LOADERROR_BROWSE, BM_CLICK, 0, 0);
                afterPick = FieldText(dialog);
                // DM_GETDEFID returns the button's id in the low word and a flag in the high word.
                defaultId = LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0));
                // Enter goes through the default button, so a TRUE result confirms the id read
                // above.
                PressKey(dialog, VK_RETURN);
            },
        },
        CancelModalDialog);
    CString path(u"Z:\\Pictures\\Gone.ico");
    EXPECT_TRUE(AskLocateMissingFile(path));
    EXPECT_EQ(s_promptStart, u"Z:\\Pictures\\Gone.ico");   // the prompt starts at the field's text
    // The capitals survive here, so lower-casing applies to a pick and not to the path the dialog
    // opened with.
    EXPECT_EQ(afterCancel, u"Z:\\Pictures\\Gone.ico");
    EXPECT_EQ(afterPick, u"z:\\found\\sunset.ico");
    EXPECT_EQ(defaultId, static_cast<DWORD>(IDOK));
    EXPECT_EQ(u16(path), u"z:\\found\\sunset.ico");
}

BOOL AnswerLocate(CString& path)
{
    path = u"Z:\\elsewhere.ico";
    return TRUE;
}

// No script runs here, so the call can return only because the hook answers in place of the
// dialog.
TEST_F(LoadErrorDialog, TestHookAnswersWithoutADialog)
{
    SetLocateFileTestHook(AnswerLocate);
    CString path(u"Z:\\gone.ico");
    EXPECT_TRUE(AskLocateMissingFile(path));
    EXPECT_EQ(u16(path), u"Z:\\elsewhere.ico");
}

}  // namespace
