// The Librarian's trash on the real bar: Empty Trash, Restore with the replace questions, and
// the three questions' looks.
#include "tests/librarian/items/LibItemsTestSupport.h"
#include "tests/support/DialogItems.h"
#include "common/ReplaceQuestion.h"
#include "librarian/LibrarianTrashDialogs.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/ReplaceDialogs.h"

using namespace libitems;

namespace {

// Accepts whatever dialog comes up, for tests where the question itself is not the point.
INT_PTR Yes(CDialog&) { return IDOK; }

// A replace question that remembers "Yes to all" as the program's does, answering from a script.
std::vector<int> g_replaceScript;
// Counts the questions really put; those settled by a remembered "Yes to all" are not included.
int g_replaceAsked = 0;
int ScriptedReplace(LPCWSTR, LPCWSTR)
{
    // The remembered answer is checked first, so it neither counts as a question nor uses up a
    // line of the script.
    if (g_replaceAnswer == IDC_REPLACE_YESTOALL) return 1;
    ++g_replaceAsked;
    // A script that has run out answers No, so an unplanned question leaves the existing file
    // alone.
    const int answer = g_replaceScript.empty() ? IDNO : g_replaceScript.front();
    if (!g_replaceScript.empty()) g_replaceScript.erase(g_replaceScript.begin());
    g_replaceAnswer = answer;
    // Cancel also has to be reported through the shared flag, because the return value alone would
    // look like a plain No.
    if (answer == IDCANCEL) SetReplaceCancelled(TRUE);
    return answer == IDYES || answer == IDC_REPLACE_YESTOALL;
}

// Installs the scripted question for files and folders while it lives. The setters return the
// former handlers, which are put back at the end of the scope, also when a failed assertion leaves
// the test early. The remembered answer is cleared as well, so it cannot leak into the next test.
struct ReplaceScope {
    AskReplaceHandler file = SetAskReplaceFileHandler(ScriptedReplace);
    AskReplaceHandler folder = SetAskReplaceFolderHandler(ScriptedReplace);
    ~ReplaceScope()
    {
        SetAskReplaceFileHandler(file);
        SetAskReplaceFolderHandler(folder);
        g_replaceAnswer = 0;
    }
};

}  // namespace

TEST(LibrarianTrash, EmptyTrashFreesTheNumbersAndRestoreBringsFoldersBackWhole)
{
    BarWindow w(u"trash_cycle");
    w.lib.Folder(u"Icons");
    w.lib.Folder(u"Icons\\Animals");
    w.lib.Folder(u"Icons\\Animals\\Cats");
    w.lib.File(u"Icons\\Animals\\Cats\\tom.png", "tom");
    w.lib.File(u"Icons\\a.png");
    w.lib.File(u"Icons\\b.png");
    ASSERT_TRUE(w.Make());
    w.Log().dialog = Yes;
    // A recognisable icon for the empty trash, looked up at the end of the test.
    AppSettings.emptyTrashDirIconFileName = u"C:\\e.dll";
    AppSettings.emptyTrashDirIconIndex = 4;

    // two files to the trash, then emptied: the next entry is number 1 again
    w.ShowFolder(u"Icons");
    w.Select({u"a.png", u"b.png"});
    w.Run(32842);
    EXPECT_TRUE(w.Exists(u"Deleted Items\\file00000002.del"));
    w.ShowFolder(u"Deleted Items");
    EXPECT_TRUE(w.Enabled(33247));
    w.Run(33247);
    w.Pump();
    EXPECT_EQ(w.Names(u"Deleted Items"), (std::vector<std::u16string>{u"desktop.ini"}));

    // a folder with sub-folders is one entry, restored whole into a former folder that was
    // deleted meanwhile
    w.ShowFolder(u"Icons");
    w.Select({u"Animals"});
    w.Run(32842);
    // The number is 1 again after the emptying, and the whole tree takes one entry and one
    // information file.
    EXPECT_EQ(w.Names(u"Deleted Items"),
              (std::vector<std::u16string>{u"desktop.ini", u"file00000001.del", u"file00000001_del.ii"}));
    // The folder the entry came from is removed, so Restore has to create it again before it can
    // put Animals back.
    LibrarianRoot::RemoveTree(w.lib.Path(u"Icons"));
    w.ShowFolder(u"Deleted Items");
    w.SelectAll();
    EXPECT_TRUE(w.Enabled(33114));
    w.Run(33114);
    w.Pump();
    EXPECT_TRUE(w.Exists(u"Icons\\Animals\\Cats\\tom.png"));
    EXPECT_EQ(w.Names(u"Deleted Items"), (std::vector<std::u16string>{u"desktop.ini"}));
    // the trash shows its empty icon again
    CString file;
    int index = 0;
    CLibraryBar::ReadFolderIcon(w.lib.Path(u"Deleted Items"), file, index);
    EXPECT_EQ(file, CString(u"C:\\e.dll"));
    EXPECT_EQ(index, 4);
}

TEST(LibrarianTrash, YesToAllHoldsForOneRestoreAndNoLeavesTheEntry)
{
    BarWindow w(u"trash_replace");
    w.lib.Folder(u"F");
    for (LPCWSTR name : {u"F\\a.png", u"F\\b.png", u"F\\c.png"}) w.lib.File(name, "old");
    ASSERT_TRUE(w.Make());
    ReplaceScope replace;
    w.Log().dialog = Yes;
    w.ShowFolder(u"F");
    w.SelectAll();
    w.Run(32842);
    // New files take the old names. The different contents tell later whether the restored file or
    // the existing one won.
    for (LPCWSTR name : {u"F\\a.png", u"F\\b.png", u"F\\c.png"}) w.lib.File(name, "new");

    // a and b: the first question answered "Yes to all" replaces both
    g_replaceAsked = 0;
    g_replaceScript = {IDC_REPLACE_YESTOALL};
    w.ShowFolder(u"Deleted Items");
    w.Select({u"file00000001.del", u"file00000002.del"});
    w.Run(33114);
    // Two files were in the way, but the first answer settled both.
    EXPECT_EQ(g_replaceAsked, 1);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(w.lib.Path(u"F\\b.png").GetString(), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
    // The program clears the remembered answer once the command is done; otherwise the next
    // Restore would replace without asking.
    EXPECT_EQ(g_replaceAnswer, 0);

    // c: asked again in the next Restore; No leaves the entry in the trash
    g_replaceScript = {IDNO};
    w.ShowFolder(u"Deleted Items");
    w.SelectAll();
    w.Run(33114);
    // The count runs on from the first Restore, so 2 means exactly one new question.
    EXPECT_EQ(g_replaceAsked, 2);
    EXPECT_TRUE(w.Exists(u"Deleted Items\\file00000003.del"));
    ASSERT_TRUE(ReadFileBytes(w.lib.Path(u"F\\c.png").GetString(), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");

    // No to the question before Restore: nothing happens
    w.Log().dialog = [](CDialog& d) -> INT_PTR { return dynamic_cast<CDialAskToUndelete*>(&d) ? IDCANCEL : IDOK; };
    w.ShowFolder(u"Deleted Items");
    w.SelectAll();
    w.Run(33114);
    EXPECT_EQ(g_replaceAsked, 2);
}

TEST(LibrarianTrash, TheCommandsAreEnabledOnlyOnTheTrash)
{
    BarWindow w(u"trash_enabled");
    w.lib.Folder(u"F");
    w.lib.File(u"F\\a.png");
    ASSERT_TRUE(w.Make());
    w.ShowFolder(u"F");
    w.SelectAll();
    for (UINT id : {33247u, 33248u, 33114u}) EXPECT_FALSE(w.Enabled(id)) << id;
    w.Log().dialog = Yes;
    w.Run(32842);
    w.ShowFolder(u"Deleted Items");
    EXPECT_TRUE(w.Enabled(33247));
    // With nothing selected, 33247 is on because it works on the whole trash, while 33248 needs a
    // selected entry.
    EXPECT_FALSE(w.Enabled(33248));
    w.SelectAll();
    for (UINT id : {33247u, 33248u, 33114u}) EXPECT_TRUE(w.Enabled(id)) << id;
    // Delete permanently removes the entry with its information file
    w.Run(33248);
    EXPECT_EQ(w.Names(u"Deleted Items"), (std::vector<std::u16string>{u"desktop.ini"}));
}

TEST(LibrarianTrash, Screenshots)
{
    TestProfileApp app{u"TrashShots"};
    const struct {
        // The dialogs are made by functions, so each one is created only when its turn comes,
        // after the application object above exists.
        std::function<CDialog*()> make;
        const char* name;
        const char16_t* caption;
    } cases[] = {
        {[] { return new CDialAskToPurgeAll; }, "librarian_ask_purge_all", u"Empty folder 'Deleted Items'"},
        {[] { return new CDialAskToPurgeFiles; }, "librarian_ask_purge_files", u"Delete items"},
        {[] { return new CDialAskToUndelete; }, "librarian_ask_undelete", u"Restore deleted items"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CDialog> dialog(c.make());
        u16 caption;
        // The function runs while the dialog is open, and RunModal then returns the dialog's
        // result.
        const INT_PTR result = RunModal(*dialog, [&](HWND d) {
            ASSERT_TRUE(d);
            WCHAR text[128] = {};
            GetWindowTextW(d, text, 128);
            // The caption is copied out because the window no longer exists when it is compared.
            caption = text;
            PumpMessages(100);
            EXPECT_TRUE(SaveDialogScreenshot(d, c.name));
            // Pressing OK ends the modal loop; without it the test would wait in the open dialog.
            Press(d, IDOK);
        });
        EXPECT_EQ(result, IDOK) << c.name;
        EXPECT_EQ(caption, c.caption) << c.name;
    }
}
