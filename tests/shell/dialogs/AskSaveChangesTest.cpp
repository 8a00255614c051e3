// The save-changes question as the user sees it: the document's name and the three answers.
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/AskSaveChangesDialog.h"

// DoModal does not return until the dialog ends, so the script plays the user: its second step
// reads the name and then clicks, in that order because the click ends the dialog. The ID of the
// pressed button must come back as the result.
TEST(AskSaveChanges, ShowsTheNameAndEndsWithTheAnswerPressed)
{
    PrepareDialogLook();
    const u16 name = u"C:\\Users\\Somebody\\Documents\\A rather long folder name\\Icons\\Application.ico";
    struct Case { int button; INT_PTR result; } cases[] = {{IDYES, IDYES}, {IDNO, IDNO}, {IDCANCEL, IDCANCEL}};
    for (const Case& c : cases) {
        CDialAskSaveChanges dialog;
        dialog.m_documentName = name.c_str();
        u16 shown;
        ModalScript script(
            {
                [] {},
                [&] {
                    HWND d = FindModalDialog();
                    if (c.button == IDYES) SaveDialogScreenshot(d, "ask_save_changes_1523");
                    WCHAR text[512] = {};
                    GetDlgItemTextW(d, IDC_ASKSAVE_NAME, text, 512);
                    shown = text;
                    SendDlgItemMessageW(d, c.button, BM_CLICK, 0, 0);
                },
            },
            CancelModalDialog);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.button;
        // The control must hold the full path; a name shortened in the text itself would fail
        // here.
        EXPECT_EQ(shown, name);
    }
}

TEST(AskSaveChanges, EscapeCancels)
{
    PrepareDialogLook();
    // No button is clicked: Escape alone has to end the dialog with IDCANCEL.
    CDialAskSaveChanges dialog;
    dialog.m_documentName = u"Untitled";
    ModalScript script({[] {}, [] { PressKey(FindModalDialog(), VK_ESCAPE); }}, CancelModalDialog);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}
