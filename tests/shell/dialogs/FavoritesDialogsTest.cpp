// Favourites: renaming with sorting and the kept position, taken and case-only names, deleting,
// the split of an entry, and the deleted-items notice until its box is ticked.
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "tests/support/DialogItems.h"
#include "globals/AppSettings.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/FavoritesDialogs.h"
#include <memory>

namespace {

// Clicks a button without waiting for what it opens (a nested dialog runs its own loop).
void PostClick(HWND dialog, int id)
{
    // This is the notification a button sends to its dialog when clicked. Posted straight to the
    // dialog, it arrives even if the button is disabled.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

struct ListState {
    std::vector<u16> items;
    // -1 is also what LB_GETCURSEL returns when no item is selected.
    LRESULT selected = -1;
};
ListState ReadList(HWND d)
{
    ListState s;
    HWND list = GetDlgItem(d, IDC_FAVORITES_LIST);
    const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // LB_GETTEXT is given no buffer size, so the entries used in these tests must stay below
        // 256 characters.
        WCHAR text[256] = {};
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        s.items.push_back(text);
    }
    s.selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    return s;
}

// Copies the array into a vector, so that a test can compare all entries, order included, in one
// expectation.
std::vector<u16> Entries(const CStringArray& a)
{
    std::vector<u16> out;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) out.push_back(u16(a[i].GetString()));
    return out;
}

// Renames the selected favourite to newName in a Modify dialog over the working copy.
struct RenameRun {
    // The list as it stands after the rename dialog has closed, while the Modify dialog is still
    // open.
    ListState after;
    u16 renameText;
    INT_PTR result = 0;
};
// The script passes through two nested dialogs. Its first acting step selects the entry and posts
// the Rename click; the next one finds the rename dialog on top, keeps its text and enters the new
// name; the last is back in the Modify dialog and reads the list before OK closes it. The clicks
// are posted because a sent Rename click would not return until the nested dialog had ended, and
// the step would be stuck in it.
RenameRun RenameSelected(CDialModifyFavorites& dialog, const char16_t* newName, int select = 0)
{
    RenameRun run;
    ModalScript script(
        {
            [] {},
            [&] {
                HWND d = FindModalDialog();
                SendDlgItemMessageW(d, IDC_FAVORITES_LIST, LB_SETCURSEL, select, 0);
                PostClick(d, IDC_FAVORITES_RENAME);
            },
            [] {},
            [&] {
                HWND r = FindModalDialog();
                run.renameText = TextOf(r, IDC_RENAMEFAV_TEXT);
                SaveDialogScreenshot(r, "rename_favorite_1351");
                SetDlgItemTextW(r, IDC_RENAMEFAV_NAME, newName);
                PostClick(r, IDOK);
            },
            [] {},
            [&] {
                HWND d = FindModalDialog();
                run.after = ReadList(d);
                SaveDialogScreenshot(d, "modify_favorites_1303");
                PostClick(d, IDOK);
            },
        },
        CancelModalDialog);
    run.result = dialog.DoModal();
    return run;
}

}  // namespace

TEST(Favorites, SplitAtTheLastBar)
{
    // Only the last bar separates: "x|y|p" gives the name "x|y" and the path "p". Without a bar
    // both parts are empty, while a bar at the start empties just the name.
    struct Case { const char16_t* entry; const char16_t* name; const char16_t* path; } cases[] = {
        {u"x|y|p", u"x|y", u"p"}, {u"Icons|C:\\Icons", u"Icons", u"C:\\Icons"}, {u"no bar", u"", u""}, {u"|C:\\", u"", u"C:\\"},
    };
    for (const Case& c : cases) {
        // Both start as "?" so that the "no bar" case proves they are emptied and not merely left
        // alone.
        CString name = u"?", path = u"?";
        SplitFavoriteText(c.entry, name, path);
        EXPECT_EQ(name, CString(c.name)) << Narrow(c.entry);
        EXPECT_EQ(path, CString(c.path)) << Narrow(c.entry);
    }
}

TEST(Favorites, RenameSortsAndKeepsThePosition)
{
    PrepareDialogLook();
    MessageBoxAnswers answers(2);
    // Names in this global list count as taken, so leftovers could bring up a question the test
    // does not expect.
    AppSettings.favoriteList.RemoveAll();
    CDialModifyFavorites dialog;
    // Added out of order on purpose. The list opens in this order, so position 0 is "b", as the
    // path in the rename text confirms. Renaming it to "c" sorts the list to "a", "c", and the
    // selection stays at position 0, which is now "a": the position is kept, not the entry.
    dialog.m_favorites.Add(u"b|C:\\Folder B");
    dialog.m_favorites.Add(u"a|C:\\Folder A");
    const RenameRun run = RenameSelected(dialog, u"c");
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.after.items, (std::vector<u16>{u"a", u"c"}));
    EXPECT_EQ(run.after.selected, 0);
    EXPECT_EQ(Entries(dialog.m_favorites), (std::vector<u16>{u"a|C:\\Folder A", u"c|C:\\Folder B"}));
    // The rename text shows the path in lower case, although the entry itself keeps its spelling.
    EXPECT_NE(run.renameText.find(u"'c:\\folder b'"), u16::npos) << Narrow(run.renameText);
    EXPECT_TRUE(answers.Texts().empty());
}

TEST(Favorites, TakenNamesAskCaseOnlyDifferencesDoNot)
{
    PrepareDialogLook();
    AppSettings.favoriteList.RemoveAll();
    AppSettings.favoriteList.Add(u"Icons|C:\\Icons");
    AppSettings.favoriteList.Add(u"Work|C:\\Work");
    {
        // Each block has its own answers object, so the texts counted in one block do not include
        // those of the other.
        MessageBoxAnswers answers(1);
        CDialModifyFavorites dialog;
        dialog.m_favorites.Add(u"Work|C:\\Work");
        // "Icons" is taken in the global list, but the comparison minds case, so "icons" is
        // accepted without a question.
        const RenameRun run = RenameSelected(dialog, u"icons");
        EXPECT_TRUE(answers.Texts().empty());
        EXPECT_EQ(Entries(dialog.m_favorites), (std::vector<u16>{u"icons|C:\\Work"}));
    }
    {
        // a taken name asks whether to give another one; No leaves the entry as it was
        MessageBoxAnswers answers(2);
        CDialModifyFavorites dialog;
        dialog.m_favorites.Add(u"Work|C:\\Work");
        ModalScript script(
            {
                [] {},
                [&] { PostClick(FindModalDialog(), IDC_FAVORITES_RENAME); },
                [] {},
                [&] {
                    HWND r = FindModalDialog();
                    SetDlgItemTextW(r, IDC_RENAMEFAV_NAME, u"Icons");
                    PostClick(r, IDOK);
                },
                [] {},
                [&] { PostClick(FindModalDialog(), IDOK); },
            },
            CancelModalDialog);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        ASSERT_EQ(answers.Texts().size(), 1u);
        EXPECT_NE(answers.Texts()[0].find(u"An entry named 'Icons' already exists"), u16::npos) << Narrow(answers.Texts()[0]);
        EXPECT_EQ(Entries(dialog.m_favorites), (std::vector<u16>{u"Work|C:\\Work"}));
    }
    // The list is shared by the whole test program, so the entries are taken out again.
    AppSettings.favoriteList.RemoveAll();
}

TEST(Favorites, DeletingTheLastSelectsTheNewLast)
{
    PrepareDialogLook();
    MessageBoxAnswers answers(1);
    CDialModifyFavorites dialog;
    dialog.m_favorites.Add(u"a|C:\\A");
    dialog.m_favorites.Add(u"b|C:\\B");
    dialog.m_favorites.Add(u"c|C:\\C");
    ListState after;
    BOOL renameEnabledWhenEmpty = TRUE;
    // The clicks can be sent here, since the question each one raises is answered by the answers
    // object. Deleting "c" at position 2 leaves "a" and "b" with position 1 selected. The next two
    // clicks rely on the dialog selecting a remaining entry by itself.
    ModalScript script(
        {
            [] {},
            [&] {
                HWND d = FindModalDialog();
                SendDlgItemMessageW(d, IDC_FAVORITES_LIST, LB_SETCURSEL, 2, 0);
                SendDlgItemMessageW(d, IDC_FAVORITES_DELETE, BM_CLICK, 0, 0);
                after = ReadList(d);
                SendDlgItemMessageW(d, IDC_FAVORITES_DELETE, BM_CLICK, 0, 0);
                SendDlgItemMessageW(d, IDC_FAVORITES_DELETE, BM_CLICK, 0, 0);
                renameEnabledWhenEmpty = IsWindowEnabled(GetDlgItem(d, IDC_FAVORITES_RENAME));
                // nothing left: the buttons do nothing
                SendDlgItemMessageW(d, IDC_FAVORITES_DELETE, BM_CLICK, 0, 0);
                PostClick(d, IDCANCEL);
            },
        },
        CancelModalDialog);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(after.items, (std::vector<u16>{u"a", u"b"}));
    EXPECT_EQ(after.selected, 1);
    // Four clicks but three questions: the one on the empty list asks nothing.
    ASSERT_EQ(answers.Texts().size(), 3u);
    EXPECT_EQ(answers.Texts()[0],
              u"Do you really want to delete the shortcut named 'c' to the file/folder 'C:\\C' (the file/folder will not be removed)?");
    EXPECT_FALSE(renameEnabledWhenEmpty);
    // Deletions change the working copy at once, and Cancel does not bring the entries back; only
    // the result tells that the user cancelled.
    EXPECT_EQ(dialog.m_favorites.GetSize(), 0);
}

TEST(Favorites, DeletedItemsNoticeReturnsUntilItsBoxIsTicked)
{
    PrepareDialogLook();
    AppSettings.librarianAskDeletion = 1;
    int shown = 0;
    // The first round shows the notice and leaves the setting at 1, the second shows it and ticks
    // the box, which sets it to 0, and the third shows nothing. That makes two showings in three
    // rounds.
    for (bool tick : {false, true, false}) {
        ModalScript script(
            {
                [] {},
                [&] {
                    HWND d = FindModalDialog();
                    // In the third round there is no dialog to find.
                    if (!d) return;
                    ++shown;
                    if (tick) {
                        SaveDialogScreenshot(d, "deleted_items_1284");
                        SendDlgItemMessageW(d, IDC_INFO_NOPROMPT, BM_CLICK, 0, 0);
                    }
                    PostClick(d, IDOK);
                },
            },
            CancelModalDialog);
        ShowDeletedItemsNotice();
        // Without a dialog no modal loop runs, so messages are pumped here while the script object
        // still exists.
        PumpMessages(50);
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(AppSettings.librarianAskDeletion, 0);
}

TEST(Favorites, InformationNotesExchangeTheirBox)
{
    PrepareDialogLook();
    // The functions create each note only when its turn comes; the unique_ptr in the loop then
    // owns it.
    struct Case { const char* shot; std::function<CDialInfoSuppress*()> make; } cases[] = {
        {"info_capture_icon_1371", [] { return new CDialShowCaptureIconInfo; }},
        {"info_import_image_1372", [] { return new CDialShowImportImageInfo; }},
        {"info_new_from_image_1373", [] { return new CDialShowNewFromImageInfo; }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CDialInfoSuppress> note(c.make());
        ModalScript script(
            {[] {},
             [&] {
                 HWND d = FindModalDialog();
                 SaveDialogScreenshot(d, c.shot);
                 SendDlgItemMessageW(d, IDC_INFO_NOPROMPT, BM_CLICK, 0, 0);
                 PostClick(d, IDOK);
             }},
            CancelModalDialog);
        EXPECT_EQ(note->DoModal(), IDOK);
        // The member is read after DoModal has returned, so this checks that OK carried the state
        // of the box over to it.
        EXPECT_TRUE(note->m_doNotPrompt) << c.shot;
    }
}
