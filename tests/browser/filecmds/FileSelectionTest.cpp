// Selecting by pattern, select all, invert and unselect over a list of files, folders and the
// parent entry; the pattern histories; the File Selection menu's side.
#include "tests/browser/filecmds/FileCmdsTestSupport.h"
#include "tests/support/TestProfile.h"
#include "tests/shell/DialogScript.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/shelldialogs_ids.h"

using namespace filecmdstest;

namespace {

// ".." (parent entry), a.PNG, b.png, the folder c.png, d.txt, README
struct MixedList : ElementList {
    // The order matters, as tests write selections as six digits in item order: 011000 is a.PNG
    // and b.png, and 100100 is the parent entry with the folder.
    MixedList()
    {
        Add(u"C:\\A", u"..", ELEMENT_PARENT);
        Add(u"C:\\A", u"a.PNG", ELEMENT_FILE);
        Add(u"C:\\A", u"b.png", ELEMENT_FILE);
        Add(u"C:\\A", u"c.png", ELEMENT_FOLDER);
        Add(u"C:\\A", u"d.txt", ELEMENT_FILE);
        Add(u"C:\\A", u"README", ELEMENT_FILE);
    }
};

}  // namespace

TEST(FileSelection, PatternsSelectMatchingFilesOnly)
{
    struct Case {
        const char16_t* pattern;
        BOOL replace;
        const char* before;
        const char* after;
        // The index of the first item the pattern matched, or -1 for none. An item that was
        // selected before does not count, as the last case shows: it keeps 010000 and still gives
        // -1.
        int first;
    } cases[] = {
        {u"*.png", TRUE, "000000", "011000", 1},    // the folder c.png is never selected, case is ignored
        {u"*.png", FALSE, "000011", "011011", 1},   // without replace earlier selections stay
        {u"*.png", TRUE, "100111", "011000", 1},    // replace unselects the parent entry and folders too
        {u"*.*", TRUE, "000000", "011011", 1},      // every file, with or without a dot
        {u"*.", TRUE, "000000", "000001", 5},       // only names without a dot
        {u"*.gif", TRUE, "010000", "000000", -1},   // nothing matched
        {u"*.gif", FALSE, "010000", "010000", -1},
    };
    for (const Case& c : cases) {
        // Each case gets a new list, so no selection carries over from the case before.
        MixedList list;
        list.SetStates(c.before);
        EXPECT_EQ(SelectItemsByPattern(list.Window(), c.pattern, c.replace), c.first) << Narrow(c.pattern);
        EXPECT_EQ(list.States(), c.after) << Narrow(c.pattern) << " from " << c.before;
    }
}

TEST(FileSelection, UnselectByPatternCountsWhatItUnselected)
{
    MixedList list;
    list.SetStates("111111");
    // The count is of files only. The folder c.png has a matching name, yet it is neither counted
    // nor unselected.
    EXPECT_EQ(UnselectItemsByPattern(list.Window(), u"*.PNG"), 2);
    EXPECT_EQ(list.States(), "100111");   // folders and the parent entry are not files
    EXPECT_EQ(UnselectItemsByPattern(list.Window(), u"*.gif"), 0);
}

TEST(FileSelection, SelectAllInvertAndUnselectAll)
{
    // SelectAllFiles clears folders and the parent entry, while SelectAllNonFolders leaves folders
    // as they were and selects the parent entry as well: 000100 becomes 111111.
    // FinishSelectionCommand is what takes the parent entry out again.
    struct Case {
        const char* name;
        void (*run)(HWND);
        const char* before;
        const char* after;
    } cases[] = {
        {"select all files", SelectAllFiles, "100100", "011011"},
        {"select all but folders", SelectAllNonFolders, "000100", "111111"},
        {"select all but folders keeps folders unselected", SelectAllNonFolders, "000000", "111011"},
        {"invert", InvertItemSelection, "101000", "010111"},
        {"invert never selects the parent", InvertItemSelection, "000000", "011111"},
        {"finish unselects the parent", FinishSelectionCommand, "111111", "011111"},
    };
    for (const Case& c : cases) {
        MixedList list;
        list.SetStates(c.before);
        c.run(list.Window());
        EXPECT_EQ(list.States(), c.after) << c.name;
    }
    MixedList list;
    // The result tells whether there was anything to unselect, so a list with no selection gives
    // FALSE.
    EXPECT_FALSE(UnselectAllItems(list.Window()));
    list.SetStates("010100");
    EXPECT_TRUE(UnselectAllItems(list.Window()));
    EXPECT_EQ(list.States(), "000000");
}

TEST(FileSelection, PatternHistoryKeepsLowerCaseEntriesOnceMostRecentFirst)
{
    CStringArray history;
    history.Add(u"*.*");
    const auto joined = [&] {
        std::string all;
        for (INT_PTR i = 0; i < history.GetSize(); ++i) all += history[i].ToUtf8() + "|";
        return all;
    };
    CString pattern = u"*.PNG";
    // The caller's string is changed to lower case in place, so the pattern used afterwards is the
    // one that was stored.
    RememberPattern(history, pattern);
    EXPECT_EQ(pattern, CString(u"*.png"));
    EXPECT_EQ(joined(), "*.png|*.*|");
    pattern = u"*.ico";
    RememberPattern(history, pattern);
    // Differs from a stored entry only in case, so that entry moves to the front and no second one
    // is added: *.ico, *.png, *.* becomes *.png, *.ico, *.*.
    pattern = u"*.Png";
    RememberPattern(history, pattern);
    EXPECT_EQ(joined(), "*.png|*.ico|*.*|");
    pattern = u"*.png";
    // Remembering the entry that is already first leaves the list as it is.
    RememberPattern(history, pattern);
    EXPECT_EQ(joined(), "*.png|*.ico|*.*|");
}

TEST(FileSelection, SavedHistoryStartsWithEverythingAfterLoading)
{
    TestProfileApp profile(u"FileSelectionHistory");
    AppSettingsValues values;
    values.selectFilterList.RemoveAll();
    values.selectFilterList.Add(u"*.png");
    values.selectFilterList.Add(u"*.*");
    values.selectFilterList.Add(u"a?.ico");
    SaveSettingsTable(profile.app, values);
    AppSettingsValues loaded;
    LoadSettingsTable(profile.app, loaded, FALSE);
    // The pattern *.* was saved in second place and comes back first, with the other two in their
    // saved order. The size is still 3, so it was moved and not added again.
    ASSERT_EQ(loaded.selectFilterList.GetSize(), 3);
    EXPECT_EQ(loaded.selectFilterList[0], CString(u"*.*"));
    EXPECT_EQ(loaded.selectFilterList[1], CString(u"*.png"));
    EXPECT_EQ(loaded.selectFilterList[2], CString(u"a?.ico"));
}

TEST(FileSelection, TheSelectionMenuOpensLeftOfACursorInTheRightHalf)
{
    EXPECT_EQ(FileSelectionMenuAlignment(100, 1024), static_cast<UINT>(TPM_LEFTALIGN));
    // The middle of a width of 1024 is 512. A cursor at 511 still counts as left, and 512 is the
    // first position that gets the right-aligned menu.
    EXPECT_EQ(FileSelectionMenuAlignment(511, 1024), static_cast<UINT>(TPM_LEFTALIGN));
    EXPECT_EQ(FileSelectionMenuAlignment(512, 1024), static_cast<UINT>(TPM_RIGHTALIGN));
    EXPECT_EQ(FileSelectionMenuAlignment(1000, 1024), static_cast<UINT>(TPM_RIGHTALIGN));
}

TEST(FileSelection, SelectedItemsAndTheFilesOnlyRule)
{
    MixedList list;
    list.SetStates("010010");
    // The items come in list order and carry the full path, not just the name shown in the list.
    const FileItemList items = GetSelectedFileItems(list.Window());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].path, CString(u"C:\\A\\a.PNG"));
    EXPECT_EQ(items[1].path, CString(u"C:\\A\\d.txt"));
    EXPECT_TRUE(IsFilesOnlySelection(items));
    list.SetStates("110000");
    EXPECT_FALSE(IsFilesOnlySelection(GetSelectedFileItems(list.Window())));
    list.SetStates("011100");
    EXPECT_FALSE(IsFilesOnlySelection(GetSelectedFileItems(list.Window())));
    // An empty selection does not count as files only, so a caller that tests this rule needs no
    // separate check for having at least one item.
    EXPECT_FALSE(IsFilesOnlySelection({}));
}

namespace {

void TypePattern(HWND dialog, LPCWSTR pattern) { SetDlgItemTextW(dialog, IDC_SELECT_PATTERN, pattern); }

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

TEST(FileSelection, TheDialogsStartFromTheHistoryAndUpdateIt)
{
    TestProfileApp profile(u"FileSelectionDialogs");
    // The dialogs work on the global settings, so a full copy is kept and put back at the end.
    const AppSettingsValues saved = AppSettings;
    MeasureDisplayMetrics();
    CreateInterfaceFonts();
    AppSettings.selectFilterList.RemoveAll();
    AppSettings.selectFilterList.Add(u"*.*");
    AppSettings.selectFilterList.Add(u"*.png");
    AppSettings.unselectFilterList.RemoveAll();
    AppSettings.unselectFilterList.Add(u"*.*");
    MixedList list;
    // d.txt is selected beforehand so that the replace option has something to clear: with the box
    // ticked the result is 011000 and not 011010.
    list.SetStates("000010");
    u16 shownPattern;
    bool replaceChecked = false;
    {
        // The script acts on the dialog while RunSelectByPattern is waiting for it to close. It
        // captures by reference, so what it read from the controls can be checked after the dialog
        // is gone.
        DialogScript script({[&](HWND d) {
            WCHAR text[64] = {};
            GetDlgItemTextW(d, IDC_SELECT_PATTERN, text, 64);
            shownPattern = text;
            replaceChecked = Checked(d, IDC_SELECT_REPLACE);
            SaveShownDialog(d, "dialog_1368_select_files");
            TypePattern(d, u"*.PNG");
            // OK is posted and not sent, so the dialog handles it only after the script has
            // returned.
            PostMessageW(d, WM_COMMAND, IDOK, 0);
        }});
        EXPECT_TRUE(RunSelectByPattern(nullptr, list.Window()));
    }
    // The dialog opens with the first entry of the history as its pattern.
    EXPECT_EQ(Narrow(shownPattern), "*.*");
    EXPECT_TRUE(replaceChecked);
    EXPECT_EQ(list.States(), "011000");
    // The typed *.PNG matches the stored *.png once in lower case, so that entry moves to the
    // front and the size stays 2.
    ASSERT_EQ(AppSettings.selectFilterList.GetSize(), 2);
    EXPECT_EQ(AppSettings.selectFilterList[0], CString(u"*.png"));
    EXPECT_EQ(AppSettings.selectFilterList[1], CString(u"*.*"));

    {
        // The recorder answers the box by itself, so the message about no match cannot hold up the
        // test.
        MessageRecorder boxes;
        DialogScript script({[&](HWND d) {
            SaveShownDialog(d, "dialog_1382_unselect_files");
            TypePattern(d, u"*.gif");
            PostMessageW(d, WM_COMMAND, IDOK, 0);
        }});
        // Finding no match is not a failure: the result is TRUE because the dialog was confirmed.
        // The selection stays as it was, and the pattern is still remembered as the first entry.
        EXPECT_TRUE(RunUnselectByPattern(nullptr, list.Window()));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], u"No Match Found.");
    }
    EXPECT_EQ(list.States(), "011000");
    EXPECT_EQ(AppSettings.unselectFilterList[0], CString(u"*.gif"));

    list.SetStates("000000");
    EXPECT_FALSE(RunUnselectByPattern(nullptr, list.Window()));   // nothing selected: no dialog

    // Set to 0 so that the box must start unticked, which makes the 1 checked at the end the work
    // of this dialog.
    AppSettings.renameAddZeros = 0;
    CString base;
    BOOL zeros = TRUE;
    {
        DialogScript script({[&](HWND d) {
            WCHAR text[64] = {};
            GetDlgItemTextW(d, IDC_RENAME_NAME, text, 64);
            // The two variables of the first dialog are used again, now for the proposed name and
            // the state of the zeros box.
            shownPattern = text;
            replaceChecked = Checked(d, IDC_RENAME_ZEROS);
            SaveShownDialog(d, "dialog_1356_rename_files");
            CheckDlgButton(d, IDC_RENAME_ZEROS, BST_CHECKED);
            PostMessageW(d, WM_COMMAND, IDOK, 0);
        }});
        EXPECT_TRUE(AskNumberedRenameBase(nullptr, base, zeros));
    }
    EXPECT_EQ(Narrow(shownPattern), "Icon");
    EXPECT_FALSE(replaceChecked);
    // The script left the name alone, so the proposed Icon comes back as the base.
    EXPECT_EQ(base, CString(u"Icon"));
    EXPECT_TRUE(zeros);
    EXPECT_EQ(AppSettings.renameAddZeros, 1);
    AppSettings = saved;
}
