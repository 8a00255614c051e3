// The overwrite questions of icon files as the user sees them: the file's path, size and date,
// and the three answers.
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "iconeditor/AskOverwriteIcon.h"
#include "resources/iconeditor_ids.h"
#include <memory>

TEST(AskOverwriteIcon, ShowsTheFileAndEndsWithTheAnswer)
{
    PrepareDialogLook();
    const u16 path = TestTempDir() + u"\\Application.ico";
    // The file must exist, since the size and date shown are read from the disk.
    ASSERT_TRUE(WriteFileBytes(path, "0123456789", 10));
    struct Case {
        bool mac;
        // VK_ESCAPE is 27 and the Yes and No ids are 6 and 7, so one field can hold either kind
        // without a clash.
        int key;   // a button, or Escape
        INT_PTR result;
        const char* screenshot;
    } cases[] = {
        {false, IDYES, IDYES, "ask_overwrite_icon_1219"},
        {true, IDNO, IDNO, "ask_overwrite_icon_mac_1522"},
        {false, VK_ESCAPE, IDCANCEL, nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CDialAskOverwriteIconProject> dialog(c.mac ? new CDialAskOverwriteIconProjectMac
                                                                   : new CDialAskOverwriteIconProject);
        // The texts go into the dialog's members before DoModal, so that they are there when its
        // controls are set up.
        FillOverwriteTexts(path.c_str(), dialog->m_path, dialog->m_sizeText, dialog->m_dateText);
        u16 shownPath, shownSize, shownDate;
        ModalScript script(
            {
                [] {},
                [&] {
                    // The controls are gone once DoModal returns, so their texts are read while
                    // the dialog is open, before the closing key or click.
                    HWND d = FindModalDialog();
                    if (c.screenshot) SaveDialogScreenshot(d, c.screenshot);
                    WCHAR text[512] = {};
                    GetDlgItemTextW(d, IDC_OVERWRITE_PATH, text, 512);
                    shownPath = text;
                    GetDlgItemTextW(d, IDC_OVERWRITE_SIZE, text, 512);
                    shownSize = text;
                    GetDlgItemTextW(d, IDC_OVERWRITE_DATE, text, 512);
                    shownDate = text;
                    if (c.key == VK_ESCAPE)
                        PressKey(d, VK_ESCAPE);
                    else
                        SendDlgItemMessageW(d, c.key, BM_CLICK, 0, 0);
                },
            },
            CancelModalDialog);
        EXPECT_EQ(dialog->DoModal(), c.result);
        EXPECT_EQ(shownPath, path);
        // rfind with start 0 can match at the beginning only, so this tests for a prefix. "Size: "
        // has six characters; a longer text shows that something follows it.
        EXPECT_EQ(shownSize.rfind(u"Size: ", 0), 0u) << Narrow(shownSize);
        EXPECT_GT(shownSize.size(), 6u);
        EXPECT_EQ(shownDate.rfind(u"Date Modified: ", 0), 0u) << Narrow(shownDate);
    }
}
