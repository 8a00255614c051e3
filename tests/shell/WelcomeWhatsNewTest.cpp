// The what's-new page: which page it looks for, and start-up showing it once.
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "globals/AppGlobals.h"
#include "resources/splash_ids.h"
#include "shell/WelcomeWhatsNew.h"

namespace {

// The name goes between two backslashes, so callers can append a bare file name to the result. A
// folder that already exists is reused with whatever it holds, because the result of
// CreateDirectoryW is ignored; that is why the tests pass a different name for each folder.
u16 FreshFolder(const char16_t* name)
{
    const u16 folder = TestTempDir() + u"\\" + name + u"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// A failed write leaves only this helper, not the test that called it; the test goes on with the
// failure recorded. 13 is the length of the text without its terminator.
void Touch(const u16& path) { ASSERT_TRUE(WriteFileBytes(path, "<html></html>", 13)) << Narrow(path); }

}  // namespace

TEST(WhatsNew, LanguagePageFirstThenTheGeneralOne)
{
    // Language 5 goes with the "Ger" pages. In dark mode the second row prefers the general dark
    // page to the light German one, and the last row finds nothing although two light pages exist:
    // dark mode does not fall back to light pages. In light mode a dark page is passed over, as in
    // the third row.
    struct Case {
        int language;
        BOOL dark;
        std::vector<const char16_t*> files;
        const char16_t* expected;   // empty: none
    } cases[] = {
        {5, TRUE, {u"qvwn-Ger-dark.htm", u"qvwn-dark.htm", u"qvwn-Ger.htm"}, u"qvwn-Ger-dark.htm"},
        {5, TRUE, {u"qvwn-dark.htm", u"qvwn-Ger.htm", u"qvwn.htm"}, u"qvwn-dark.htm"},
        {5, FALSE, {u"qvwn-Ger-dark.htm", u"qvwn.htm"}, u"qvwn.htm"},
        {2, FALSE, {u"qvwn-Fra.htm", u"qvwn.htm"}, u"qvwn-Fra.htm"},
        {1, FALSE, {u"qvwn-Ger.htm", u"qvwn.htm"}, u"qvwn.htm"},
        {6, FALSE, {u"qvwn.htm"}, u"qvwn.htm"},   // no page of its own
        {5, TRUE, {u"qvwn-Ger.htm", u"qvwn.htm"}, u""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Gives "pagesa", "pagesb" and so on, so that the files of one case cannot satisfy a later
        // one.
        const u16 folder = FreshFolder((u"pages" + u16(1, static_cast<char16_t>(u'a' + n++))).c_str());
        for (const char16_t* f : c.files) Touch(folder + f);
        const CString found = FindWhatsNewPage(folder.c_str(), c.language, c.dark);
        // With no page expected the result must be empty, not the bare folder path.
        const u16 expected = *c.expected ? folder + c.expected : u16();
        EXPECT_EQ(u16(found.GetString()), expected) << c.language << " " << c.dark;
    }
    EXPECT_EQ(u16(WhatsNewPageName(28).GetString()), u"qvwn-Ara");
    EXPECT_EQ(u16(WhatsNewPageName(0).GetString()), u"qvwn");
}

TEST(WhatsNew, StartUpShowsItOnceAndDeletesThePages)
{
    PrepareDialogLook();
    const u16 empty = FreshFolder(u"nopage");
    Touch(empty + u"qvwn-Ger.htm");
    EXPECT_FALSE(ShowWhatsNewOnce(empty.c_str()));   // no "qvwn.htm": nothing shown, nothing deleted
    EXPECT_TRUE(FileExists(empty + u"qvwn-Ger.htm"));

    const u16 folder = FreshFolder(u"update");
    for (const char16_t* f : {u"qvwn.htm", u"qvwn-Ger.htm", u"qvwn-dark.htm"}) Touch(folder + f);
    ASSERT_TRUE(WriteFileBytes(folder + u"notes.txt", "x", 1));
    bool stillOpenAfterPrint = false;
    u16 caption;
    ModalScript script(
        {
            [] {},
            [&] {
                HWND d = FindModalDialog();
                SaveDialogScreenshot(d, "whats_new_1393");
                WCHAR text[64] = {};
                GetWindowTextW(d, text, 64);
                caption = text;
                // without a page loaded "Print..." does nothing
                SendMessageW(d, WM_COMMAND, IDC_WHATSNEW_PRINT, 0);
                stillOpenAfterPrint = IsWindow(d) && IsWindowVisible(d);
                // Posted rather than sent, so that this step returns before the dialog acts on the
                // cancel.
                PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
            },
        },
        CancelModalDialog);
    // Cancelling still counts as shown: the call returns true and the three pages are gone, while
    // notes.txt beside them stays.
    EXPECT_TRUE(ShowWhatsNewOnce(folder.c_str()));
    EXPECT_TRUE(stillOpenAfterPrint);
    EXPECT_EQ(caption, u"What's New?");
    for (const char16_t* f : {u"qvwn.htm", u"qvwn-Ger.htm", u"qvwn-dark.htm"}) EXPECT_FALSE(FileExists(folder + f)) << Narrow(f);
    EXPECT_TRUE(FileExists(folder + u"notes.txt"));
}

TEST(WhatsNew, PrintWithoutADocumentDoesNothing)
{
    // DoModal is not called, so PrintPage runs on an object that has neither a window nor a page.
    CDialWhatsNew dialog;
    EXPECT_FALSE(dialog.PrintPage());
}
