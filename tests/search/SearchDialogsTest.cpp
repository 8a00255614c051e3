// The computer and Librarian option dialogs through their commands: the proposed look-in
// folder, the refusals that show the dialog again, the Librarian's look-in name and Browse, the
// hidden Librarian bar, and a computer search run from OK to its found paths.
#include "tests/search/SearchTestSupport.h"
#include "tests/support/DialogFields.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/SearchState.h"
#include "resources/searches_ids.h"
#include "search/SearchCommands.h"
#include "search/SearchDialogs.h"
#include "shell/MainFrameLinks.h"
#include <algorithm>
#include <map>

namespace {

// Copies the search globals and settings through member initializers and writes them back on
// destruction, also after a failed ASSERT. The tree folder and the result list are emptied instead
// of restored, so the next test does not inherit paths found here.
struct SavedSearchState {
    ComputerSearchCriteria computer = g_computerSearch;
    LibrarianSearchCriteria librarian = g_librarianSearch;
    CString librarianRoot = g_librarianFolder;
    AppSettingsValues settings = AppSettings;
    ~SavedSearchState()
    {
        g_computerSearch = computer;
        g_librarianSearch = librarian;
        g_librarianFolder = librarianRoot;
        AppSettings = settings;
        g_treeMenuFolder.Empty();
        g_searchResults.RemoveAll();
    }
};

// Holds both directions of a fake Browse: the root and preselected folder that the dialog passed
// in, and the answer to hand back. An empty answer stands for a cancelled browse.
struct BrowseCall {
    std::string root, preselect;
    int calls = 0;
    CString answer;
};
BrowseCall g_browse;
// Takes the place of the real folder picker, so no window opens. The result follows from the
// answer: a non-empty folder gives TRUE, an empty one FALSE.
BOOL FakeBrowse(HWND, const CString& root, const CString&, const CString& preselect, BOOL, CString& folder)
{
    ++g_browse.calls;
    g_browse.root = Narrow(root.GetString());
    g_browse.preselect = Narrow(preselect.GetString());
    folder = g_browse.answer;
    return !folder.IsEmpty();
}

// One byte is enough because the searches here go by name and folder. A failed ASSERT inside this
// helper ends the helper alone; the calling test carries on.
void MakeDialogTestFile(const u16& path)
{
    const char bytes[] = "x";
    ASSERT_TRUE(WriteFileBytes(path, bytes, 1));
}

// A Librarian bar that only tells whether it is shown.
class FakeLibrarianBar : public ILibrarianLink {
public:
    BOOL visible = FALSE;
    // Counts each ShowBar call, whether it shows or hides, so a repeated request can be told from
    // a single one even though visible would look the same.
    int shows = 0;
    BOOL IsBarVisible() const override { return visible; }
    void ShowBar(BOOL show) override
    {
        visible = show;
        ++shows;
    }
    BOOL IsIconListMode() const override { return FALSE; }
    BOOL IsIconListUsable() const override { return FALSE; }
    HWND GetTreeWindow() const override { return nullptr; }
    HWND GetFileListWindow() const override { return nullptr; }
    HWND GetIconListWindow() const override { return nullptr; }
    int GetFileListCount() const override { return 0; }
    int GetViewMode() const override { return 0; }
    void ApplyViewMode(int) override {}
    int GetDisplayColors() const override { return 0; }
    int GetDisplaySize() const override { return 0; }
    void SetIconDisplay(int, int) override {}
    int GetHistoryPosition() const override { return 0; }
    int GetHistoryLength() const override { return 0; }
    void RunCommand(UINT) override {}
    void UpdateCommand(UINT, CCmdUI*) override {}
};

}  // namespace

// Opens the dialog twice with the same steps. The first opening takes the tree folder and empties
// it, so the second falls back to the stored look-in folder.
TEST(ComputerSearchDialog, TheTreeFolderIsProposedOnceThenTheStoredOne)
{
    SavedSearchState saved;
    g_computerSearch.lookIn = u"C:\\stored";
    g_treeMenuFolder = u"C:\\from tree";
    std::vector<u16> shown;
    // Builds a fresh script for each opening. Each one lives in its own block below, so the first
    // is gone before the second is set up.
    auto readAndCancel = [&] {
        return DialogScript({[&](HWND d) { shown.push_back(DialogItemText(d, IDC_SEARCH_LOOK_IN)); }, PressButton(IDCANCEL)});
    };
    SearchProgress progress;
    {
        DialogScript script = readAndCancel();
        RunFindInComputer(progress, nullptr);
    }
    {
        DialogScript script = readAndCancel();
        RunFindInComputer(progress, nullptr);
    }
    // Guards the indexing below: if a dialog never opened, its step added nothing and the test
    // stops here.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(Narrow(shown[0]), "C:\\from tree");
    EXPECT_EQ(Narrow(shown[1]), "C:\\stored");
    EXPECT_TRUE(g_treeMenuFolder.IsEmpty());
    EXPECT_EQ(Narrow(g_computerSearch.lookIn.GetString()), "C:\\stored");   // Cancel stores nothing
}

TEST(ComputerSearchDialog, AnEmptyLookInWarnsAndShowsTheDialogAgainWithTheValues)
{
    SavedSearchState saved;
    BoxAnswers boxes;
    u16 patternAgain, lookInAgain;
    // Each flag starts at the opposite of its expected value, so a step that never ran would fail
    // the checks instead of passing unnoticed.
    bool dateEnabledAgain = false, sizeEnabledAgain = true;
    // The blank look-in trims to nothing and OK is refused. The pattern comes back as "star"
    // without its spaces, which shows that the second dialog is filled from the stored, trimmed
    // values and not from the raw text.
    DialogScript script({[](HWND d) {
                             ::SetDlgItemTextW(d, IDC_SEARCH_PATTERN, u"  star  ");
                             ::SetDlgItemTextW(d, IDC_SEARCH_LOOK_IN, u"   ");
                             ::CheckDlgButton(d, IDC_SEARCH_USE_DATE, BST_CHECKED);
                             ::CheckDlgButton(d, IDC_SEARCH_USE_SIZE, BST_UNCHECKED);
                         },
                         PressButton(IDOK),
                         [&](HWND d) {
                             patternAgain = DialogItemText(d, IDC_SEARCH_PATTERN);
                             lookInAgain = DialogItemText(d, IDC_SEARCH_LOOK_IN);
                             dateEnabledAgain = ::IsWindowEnabled(::GetDlgItem(d, IDC_SEARCH_DATE_FROM));
                             sizeEnabledAgain = ::IsWindowEnabled(::GetDlgItem(d, IDC_SEARCH_SIZE_KB));
                         },
                         PressButton(IDCANCEL)});
    SearchProgress progress;
    RunFindInComputer(progress, nullptr);
    EXPECT_EQ(BoxAnswers::Count("You must specify a valid folder to perform the search task."), 1);
    EXPECT_EQ(Narrow(patternAgain), "star");
    EXPECT_EQ(Narrow(lookInAgain), "");
    EXPECT_TRUE(dateEnabledAgain);
    EXPECT_FALSE(sizeEnabledAgain);
}

TEST(ComputerSearchDialog, TheDateAndSizeBoxesEnableTheirControls)
{
    CDialSearchComputer dialog;
    dialog.m_useDate = 0;
    dialog.m_useSize = 1;
    bool before[2] = {}, after[2] = {};
    // CheckDlgButton changes the mark without sending a click notification, so the test sends one
    // itself. It does so for the date box alone, yet the size control must change too: one
    // notification has to refresh both groups from their boxes.
    DialogScript script({[&](HWND d) {
                             before[0] = ::IsWindowEnabled(::GetDlgItem(d, IDC_SEARCH_DATE_TO));
                             before[1] = ::IsWindowEnabled(::GetDlgItem(d, IDC_SEARCH_SIZE_MODE));
                             ::CheckDlgButton(d, IDC_SEARCH_USE_DATE, BST_CHECKED);
                             ::CheckDlgButton(d, IDC_SEARCH_USE_SIZE, BST_UNCHECKED);
                             ::SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_SEARCH_USE_DATE, BN_CLICKED), 0);
                             after[0] = ::IsWindowEnabled(::GetDlgItem(d, IDC_SEARCH_DATE_TO));
                             after[1] = ::IsWindowEnabled(::GetDlgItem(d, IDC_SEARCH_SIZE_MODE));
                         },
                         PressButton(IDCANCEL)});
    dialog.DoModal();
    EXPECT_FALSE(before[0]);
    EXPECT_TRUE(before[1]);
    EXPECT_TRUE(after[0]);
    EXPECT_FALSE(after[1]);
}

// Relies on the default criteria to accept .ico and .cur files, to pass over notes.txt and to go
// below the look-in folder.
TEST(ComputerSearchDialog, OkRunsTheSearchAndLeavesTheFoundPaths)
{
    SavedSearchState saved;
    // The results of CreateDirectoryW are ignored on purpose: a folder left by an earlier run
    // serves just as well, and the files are written again.
    const u16 root = TestTempDir() + u"\\computersearch";
    ::CreateDirectoryW(root.c_str(), nullptr);
    ::CreateDirectoryW((root + u"\\sub").c_str(), nullptr);
    MakeDialogTestFile(root + u"\\a.ico");
    MakeDialogTestFile(root + u"\\sub\\b.cur");
    MakeDialogTestFile(root + u"\\notes.txt");
    g_computerSearch = ComputerSearchCriteria();
    DialogScript script({SetItemText(IDC_SEARCH_LOOK_IN, root.c_str()), PressButton(IDOK)});
    SearchProgress progress;
    // The results are read as soon as this returns, so the search must have finished by then. Done
    // and Cancelled tell a completed run from one that was stopped.
    RunFindInComputer(progress, nullptr);
    EXPECT_EQ(progress.Done(), 1);
    EXPECT_EQ(progress.Cancelled(), 0);
    std::vector<std::string> found;
    for (INT_PTR i = 0; i < g_searchResults.GetCount(); ++i) found.push_back(Narrow(g_searchResults.GetAt(i).GetString()));
    // Sorting frees the test from the order in which the search visits folders. In sorted order
    // \a.ico comes before \sub\b.cur.
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], Narrow(root + u"\\a.ico"));
    EXPECT_EQ(found[1], Narrow(root + u"\\sub\\b.cur"));
}

// The first OK stores the fields before it refuses them, so type 3 and the trimmed, empty author
// are still in g_librarianSearch after the final Cancel. The stored folder has lost its trailing
// backslash, and the field shows just its last part, "Librarian".
TEST(LibrarianSearchDialog, ATypeAloneIsNoCriterionAndTheDialogComesBack)
{
    SavedSearchState saved;
    BoxAnswers boxes;
    g_librarianFolder = u"C:\\Users\\me\\Librarian\\";
    g_librarianSearch = LibrarianSearchCriteria();
    int shows = 0;
    u16 lookInName;
    // The step before OK and the step after it both count, so two means that the refusal brought
    // the dialog back exactly as the script expects.
    DialogScript script({[&](HWND d) {
                             ++shows;
                             lookInName = DialogItemText(d, IDC_SEARCH_LOOK_IN);
                             ::SendMessageW(::GetDlgItem(d, IDC_SEARCH_TYPE), CB_SETCURSEL, 3, 0);
                             ::SetDlgItemTextW(d, IDC_SEARCH_AUTHOR, u"   ");
                         },
                         PressButton(IDOK), [&](HWND) { ++shows; }, PressButton(IDCANCEL)});
    SearchProgress progress;
    RunFindInLibrarian(progress, nullptr);
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(BoxAnswers::Count("You must specify at least one search criterion."), 1);
    EXPECT_EQ(Narrow(lookInName), "Librarian");
    EXPECT_EQ(g_librarianSearch.fileType, 3);
    EXPECT_TRUE(g_librarianSearch.author.IsEmpty());
    EXPECT_EQ(Narrow(g_librarianSearch.lookIn.GetString()), "C:\\Users\\me\\Librarian");
}

TEST(LibrarianSearchDialog, BrowseIsRootedAtTheLibrarianAndShowsOnlyTheFolderName)
{
    SavedSearchState saved;
    g_librarianFolder = u"C:\\Lib\\";
    // The record is global, so it is reset first; otherwise calls could include those of an
    // earlier test.
    g_browse = BrowseCall();
    g_browse.answer = u"C:\\Lib\\Icons\\Arrows\\";
    SearchFolderBrowser previous = SetSearchFolderBrowser(FakeBrowse);
    CDialSearchLibrarian dialog;
    dialog.m_lookIn = u"C:\\Lib\\Icons\\";
    u16 before, after;
    bool editDisabled = false;
    // SendMessageW returns after the Browse handler has finished, so the field can be read on the
    // next line. The handler passes the root as stored, with its backslash, but the preselected
    // folder without one.
    DialogScript script({[&](HWND d) {
                             before = DialogItemText(d, IDC_SEARCH_LOOK_IN);
                             editDisabled = !::IsWindowEnabled(::GetDlgItem(d, IDC_SEARCH_LOOK_IN));
                             ::SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_SEARCH_BROWSE, BN_CLICKED), 0);
                             after = DialogItemText(d, IDC_SEARCH_LOOK_IN);
                         },
                         PressButton(IDCANCEL)});
    dialog.DoModal();
    // Restored by hand, not by a destructor, so only EXPECT checks belong between the two
    // SetSearchFolderBrowser calls: an ASSERT that returned early would leave FakeBrowse in place
    // for later tests.
    SetSearchFolderBrowser(previous);
    EXPECT_EQ(Narrow(before), "Icons");
    EXPECT_TRUE(editDisabled);
    EXPECT_EQ(g_browse.calls, 1);
    EXPECT_EQ(g_browse.root, "C:\\Lib\\");
    EXPECT_EQ(g_browse.preselect, "C:\\Lib\\Icons");
    EXPECT_EQ(Narrow(after), "Arrows");
    // The picked folder goes into the member at once, as a full path without the trailing
    // backslash, so it is there although the dialog was closed with Cancel. The field shows only
    // "Arrows".
    EXPECT_EQ(Narrow(dialog.m_lookIn.GetString()), "C:\\Lib\\Icons\\Arrows");
}

// The first call must both show the bar and set the visible setting to 1. The second finds it
// shown and makes no further ShowBar call, so the count stays at 1.
TEST(LibrarianSearchDialog, FindInTheLibrarianShowsAHiddenBarFirst)
{
    SavedSearchState saved;
    AppSettings.reorganiseAuto = 0;
    AppSettings.librarianVisible = 0;
    FakeLibrarianBar bar;
    ILibrarianLink* previous = g_librarianLink;
    g_librarianLink = &bar;
    ShowLibrarianForSearch();
    EXPECT_TRUE(bar.visible);
    EXPECT_EQ(AppSettings.librarianVisible, 1);
    ShowLibrarianForSearch();   // already shown: nothing more
    EXPECT_EQ(bar.shows, 1);
    // The bar is a local object, so the global link must be put back before the test returns or it
    // would point at a destroyed object.
    g_librarianLink = previous;
}

// Each option dialog in each scheme: its body in the scheme's dialog colour (the colour most of
// it shows) and the value it was given in its field; the screenshots are for looking at.
TEST(SearchDialogsLook, OptionDialogsInBothSchemes)
{
    PrepareDialogFonts();
    SavedSearchState saved;
    // What one dialog showed: its most frequent pixel colour and the text of one field. The step
    // fills it through a reference, so it has to outlive the script.
    struct Seen {
        DWORD body = 0;
        u16 field;
    };
    // Returns a step that runs later, inside the dialog. The name is captured by value because the
    // string built in the call is gone by then; seen is captured by reference so that the result
    // reaches the caller.
    auto look = [](const std::string& name, int fieldId, Seen& seen) -> DialogScript::Step {
        return [name, fieldId, &seen](HWND d) {
            EXPECT_TRUE(SaveShownDialog(d, name.c_str()));
            RECT rc;
            ::GetWindowRect(d, &rc);
            std::vector<DWORD> px;
            // Tallies the pixels by colour. The mask drops the top byte, which is no part of the
            // colour, so the keys can be compared with the theme colour below.
            std::map<DWORD, int> counts;
            if (CaptureScreenPixels(rc, px))
                for (DWORD p : px) ++counts[p & 0xFFFFFF];
            int most = 0;
            // The strict comparison keeps the first colour on a tie, which in a map is the lowest
            // value. If the capture failed, the map is empty and body stays 0.
            for (const auto& c : counts)
                if (c.second > most) most = c.second, seen.body = c.first;
            seen.field = DialogItemText(d, fieldId);
        };
    };
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The flag and the colour table are separate state, so both are switched before any dialog
        // of this pass is created.
        g_darkMode = dark;
        if (dark)
            SetDarkThemeColors();
        else
            SetLightThemeColors();
        const std::string suffix = dark ? "_dark" : "_light";
        Seen computer, librarian, internet;
        {
            CDialSearchComputer dialog;
            dialog.m_lookIn = u"C:\\Pictures";
            DialogScript script({look("dialog_search_computer" + suffix, IDC_SEARCH_LOOK_IN, computer), PressButton(IDCANCEL)});
            dialog.DoModal();
        }
        {
            CDialSearchLibrarian dialog;
            dialog.m_lookIn = u"C:\\Lib\\Icons";
            dialog.m_author = u"Ann";
            DialogScript script({look("dialog_search_librarian" + suffix, IDC_SEARCH_LOOK_IN, librarian), PressButton(IDCANCEL)});
            dialog.DoModal();
        }
        {
            CDialSearchInternet dialog;
            dialog.m_query = u"toolbar icon";
            DialogScript script({look("dialog_search_internet" + suffix, IDC_SEARCH_PATTERN, internet), PressButton(IDCANCEL)});
            dialog.DoModal();
        }
        // Read inside the loop because the table changes with the scheme; a value taken before the
        // loop would match at most one of the two passes.
        const DWORD body = Rgb(ThemeColors.clrDialogBack);
        EXPECT_EQ(computer.body, body);
        EXPECT_EQ(librarian.body, body);
        EXPECT_EQ(internet.body, body);
        EXPECT_EQ(Narrow(computer.field), "C:\\Pictures");
        EXPECT_EQ(Narrow(librarian.field), "Icons");
        EXPECT_EQ(Narrow(internet.field), "toolbar icon");
    }
    // The loop ends on the dark scheme, so the light one is set again for the tests that follow.
    g_darkMode = FALSE;
    SetLightThemeColors();
}

// The include-subfolders box decides whether the search goes below the look-in folder, and the
// next opening of the dialog shows the choice made last, which a second search obeys again.
TEST(ComputerSearchDialog, IncludeSubfoldersIsKeptForTheNextSearchAndObeyed)
{
    SavedSearchState saved;
    const u16 root = TestTempDir() + u"\\subfoldersearch";
    ::CreateDirectoryW(root.c_str(), nullptr);
    ::CreateDirectoryW((root + u"\\sub").c_str(), nullptr);
    MakeDialogTestFile(root + u"\\a.ico");
    MakeDialogTestFile(root + u"\\sub\\b.cur");
    // Both lists are written in sorted order, because found() sorts its paths before they are
    // compared.
    const std::vector<std::string> flat = {Narrow(root + u"\\a.ico")};
    const std::vector<std::string> deep = {Narrow(root + u"\\a.ico"), Narrow(root + u"\\sub\\b.cur")};
    auto found = [] {
        std::vector<std::string> paths;
        for (INT_PTR i = 0; i < g_searchResults.GetCount(); ++i) paths.push_back(Narrow(g_searchResults.GetAt(i).GetString()));
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    for (const int include : {0, 1}) {
        g_computerSearch = ComputerSearchCriteria();
        // Starts from the opposite of the wanted choice. With include 0 the box opens checked and
        // the script clears it, so a dialog that ignored the box would search below the folder and
        // return b.cur as well.
        g_computerSearch.includeSubfolders = !include;
        {
            DialogScript script({SetItemText(IDC_SEARCH_LOOK_IN, root.c_str()),
                                 [include](HWND dialog) {
                                     ::CheckDlgButton(dialog, IDC_SEARCH_SUBFOLDERS, include ? BST_CHECKED : BST_UNCHECKED);
                                 },
                                 PressButton(IDOK)});
            SearchProgress progress;
            RunFindInComputer(progress, nullptr);
            EXPECT_EQ(progress.Done(), 1);
        }
        // The list must hold this search's paths alone. If a search added to the earlier ones, the
        // second pass would find a.ico more than once and differ from deep.
        EXPECT_EQ(found(), include ? deep : flat) << include;
        // 99 is none of the button states, so a step that never ran cannot pass for a checked or
        // cleared box.
        UINT shown = 99;
        {
            // This opening presses OK without touching a field, so both the look-in folder and the
            // subfolders choice must come from what the first search stored.
            DialogScript script({[&shown](HWND dialog) { shown = ::IsDlgButtonChecked(dialog, IDC_SEARCH_SUBFOLDERS); },
                                 PressButton(IDOK)});
            SearchProgress progress;
            RunFindInComputer(progress, nullptr);
        }
        EXPECT_EQ(shown, include ? static_cast<UINT>(BST_CHECKED) : static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(found(), include ? deep : flat) << "second search, " << include;
    }
}

// Every field of the computer and Librarian search dialogs, changed and confirmed, is kept for
// the run's next search and shown again by the next opening of the dialog. The Librarian's
// look-in folder is not among them: it is the folder selected in the Librarian each time.
TEST(SearchDialogs, EveryKeptFieldOfEachDialogComesBackAsConfirmed)
{
    SavedSearchState saved;
    BoxAnswers boxes;
    const u16 root = TestTempDir() + u"\\keptfields";
    ::CreateDirectoryW(root.c_str(), nullptr);
    // root carries no trailing backslash, so one is added here to give the Librarian folder the
    // form used in the tests above.
    g_librarianFolder = (root + u"\\").c_str();
    // Both sets of criteria go back to their defaults, so nothing a previous test confirmed can
    // pass for a kept value.
    g_computerSearch = ComputerSearchCriteria();
    g_librarianSearch = LibrarianSearchCriteria();
    // One dialog to check: a label for failure messages, the fields to change, and the command
    // that opens it. Both commands have the same signature, so one loop can drive either dialog.
    struct Case {
        const char* what;
        std::vector<DialogField> fields;
        void (*run)(SearchProgress&, CWnd*);
    };
    // Text and date rows name the value to enter, while check and combo rows carry none. The
    // look-in value must be an existing folder because OK runs a real search on it; it points into
    // root, which therefore has to outlive this table.
    const Case cases[] = {
        {"computer",
         {{"name pattern", FieldKind::Text, IDC_SEARCH_PATTERN, u"*star*"},
          {"file type", FieldKind::Combo, IDC_SEARCH_TYPE},
          {"look in", FieldKind::Text, IDC_SEARCH_LOOK_IN, root.c_str()},
          {"subfolders", FieldKind::Check, IDC_SEARCH_SUBFOLDERS},
          {"date", FieldKind::Check, IDC_SEARCH_USE_DATE},
          {"from", FieldKind::Date, IDC_SEARCH_DATE_FROM, u"2019-02-03"},
          {"to", FieldKind::Date, IDC_SEARCH_DATE_TO, u"2024-11-30"},
          {"size", FieldKind::Check, IDC_SEARCH_USE_SIZE},
          {"size comparison", FieldKind::Combo, IDC_SEARCH_SIZE_MODE},
          {"size in KB", FieldKind::Text, IDC_SEARCH_SIZE_KB, u"345"}},
         RunFindInComputer},
        {"Librarian",
         {{"name", FieldKind::Text, IDC_SEARCH_PATTERN, u"arrow"},
          {"author", FieldKind::Text, IDC_SEARCH_AUTHOR, u"Ann Lee"},
          {"keyword", FieldKind::Text, IDC_SEARCH_KEYWORD, u"web"},
          {"description", FieldKind::Text, IDC_SEARCH_DESCRIPTION, u"blue round"},
          {"file type", FieldKind::Combo, IDC_SEARCH_TYPE},
          {"subfolders", FieldKind::Check, IDC_SEARCH_SUBFOLDERS}},
         RunFindInLibrarian},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Values read at three moments: before the change, as confirmed with OK, and at the next
        // opening. Comparing all three tells a kept change from a field that was never altered.
        std::vector<std::string> before, confirmed, shown;
        {
            // the changes pump messages: no other step may run meanwhile
            DialogScript script({[&](HWND d) { ChangeEveryField(d, c.fields, before, confirmed); }, PressButton(IDOK)}, true);
            SearchProgress progress;
            c.run(progress, nullptr);
            EXPECT_EQ(progress.Done(), 1);
        }
        {
            // The second opening just reads the fields and cancels, so what it shows comes from
            // the stored criteria and no second search is run.
            DialogScript script({[&](HWND d) { shown = FieldValues(d, c.fields); }, PressButton(IDCANCEL)});
            SearchProgress progress;
            c.run(progress, nullptr);
        }
        ExpectFieldsKept(c.fields, before, confirmed, shown);
    }
    // BoxAnswers has been collecting since the start of the test, so an empty list means that
    // neither dialog refused the entered values with a message.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{});
}
