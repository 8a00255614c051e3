// The Librarian's view commands: sorting the file list and a library's icons by name, the view
// modes, selecting by pattern, Select All, Invert Selection, and printing on the trash.
#include "tests/librarian/LibrarianLocationSupport.h"
#include "globals/IconDragState.h"
#include "resources/shelldialogs_ids.h"
#include <algorithm>

using libtest::LibrarianRoot;
using namespace libloc;

namespace {

// Answers the message boxes with No (the texts are kept).
int AnswerNo(LPCWSTR text, int)
{
    // The answer is the button value the caller gets back. The sort test below relies on 2 being
    // taken as No.
    g_boxes.push_back(text);
    return 2;
}

// Leaves exactly the given indexes selected; an empty vector leaves nothing selected.
void SelectIcons(CIconListBox& list, const std::vector<int>& indexes)
{
    list.SelectAllItems(FALSE);
    for (int i : indexes) list.SetSel(i, TRUE);
}

// Walks the selection from before the first item, so the names come in list order. A selected row
// without an element shows up as "?" rather than being dropped, and the comparison then fails
// visibly.
std::vector<std::u16string> SelectedNames(CLibraryBar& b)
{
    std::vector<std::u16string> names;
    for (int i = b.m_fileList.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = b.m_fileList.GetNextItem(i, LVNI_SELECTED))
        names.push_back(b.m_fileList.GetElement(i) ? b.m_fileList.GetElement(i)->m_strName.GetString() : u"?");
    return names;
}

void SelectNames(CLibraryBar& b, const std::vector<LPCWSTR>& names)
{
    // Item index -1 addresses every item, so the old selection is gone before the names are looked
    // up. A name that is not in the list is passed over silently.
    b.m_fileList.SetItemState(-1, 0, LVIS_SELECTED);
    for (int i = 0; i < b.m_fileList.GetItemCount(); ++i)
        for (LPCWSTR n : names)
            if (b.m_fileList.GetElement(i) && b.m_fileList.GetElement(i)->m_strName == n)
                b.m_fileList.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
}

// Types a pattern into the select dialog, sets its replace option and presses OK.
DialogScript::Step EnterPattern(LPCWSTR pattern, bool replace)
{
    // The step runs only when the dialog is up and holds just the pointer to the pattern, so the
    // text must outlive this call. The callers pass literals.
    return [pattern, replace](HWND dialog) {
        ::SetDlgItemTextW(dialog, IDC_SELECT_PATTERN, pattern);
        if (HWND check = ::GetDlgItem(dialog, IDC_SELECT_REPLACE)) ::SendMessageW(check, BM_SETCHECK, replace ? BST_CHECKED : BST_UNCHECKED, 0);
        ::SendDlgItemMessageW(dialog, IDOK, BM_CLICK, 0, 0);
    };
}

// The select dialog's pattern history in stored order, the front entry first.
std::vector<std::u16string> Patterns()
{
    std::vector<std::u16string> p;
    for (INT_PTR i = 0; i < AppSettings.selectFilterList.GetSize(); ++i) p.push_back(AppSettings.selectFilterList[i].GetString());
    return p;
}

}  // namespace

TEST(LibrarianViewCommands, SortingALibrarysSelectedIconsByName)
{
    LibrarianRoot lib(u"view_sortlib");
    const CString stars = lib.Path(u"Stars.icl");
    WriteLibrary(stars, {u"i0", u"i1", u"zeta", u"i3", u"i4", u"alpha", u"i6", u"Mid", u"i8"});
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Show(stars);
    ASSERT_EQ(b.m_iconList.GetCount(), 9);
    // Taken from "alpha" at index 5 before the sort. The same serial must turn up at index 3
    // afterwards, which shows that the icon itself moved and not just its name.
    const int serial = b.m_iconList.GetGroup(5)->m_nSerial;
    SelectIcons(b.m_iconList, {2, 5, 7});
    b.SendMessage(WM_COMMAND, 33200);
    // The sorted icons gather at the first selected place: 2, 5 and 7 become 2, 3 and 4, and the
    // unselected i3, i4 and i6 close up behind them in their old order. "Mid" precedes "alpha"
    // because capitals sort first.
    EXPECT_EQ(IconNames(b.m_iconList),
              (std::vector<std::u16string>{u"i0", u"i1", u"Mid", u"alpha", u"zeta", u"i3", u"i4", u"i6", u"i8"}));
    EXPECT_EQ(b.m_iconList.GetSelectedIndexes(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(b.m_iconList.GetCaretIndex(), 2);
    // the icons moved: an editor opened on one still finds it
    EXPECT_EQ(b.m_iconList.GetGroup(3)->m_nSerial, serial);
    EXPECT_TRUE(b.m_libraryModified);
    b.m_libraryModified = false;

    // upper case before lower case, an unnamed icon last, equal names keep their order
    WriteLibrary(stars, {u"b", u"", u"B", u"a"});
    // The library is left for the root and then shown again, so that the list holds the four icons
    // just written instead of the nine sorted ones.
    w.Show(lib.root);
    w.Show(stars);
    SelectIcons(b.m_iconList, {0, 1, 2, 3});
    b.SendMessage(WM_COMMAND, 33200);
    EXPECT_EQ(IconNames(b.m_iconList), (std::vector<std::u16string>{u"B", u"a", u"b", u""}));

    // one icon selected: the question; No leaves everything
    b.m_libraryModified = false;
    SelectIcons(b.m_iconList, {2});
    MessageBoxTestHook old = SetMessageBoxTestHook(AnswerNo);
    g_boxes.clear();
    b.SendMessage(WM_COMMAND, 33200);
    // The former hook goes back before the first ASSERT, since a failed ASSERT returns at once and
    // would leave AnswerNo installed for later tests.
    SetMessageBoxTestHook(old);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], u"There is only one icon selected.\nDo you want to apply the sort on all icons?");
    EXPECT_EQ(IconNames(b.m_iconList), (std::vector<std::u16string>{u"B", u"a", u"b", u""}));
    EXPECT_FALSE(b.m_libraryModified);
    // Yes sorts them all
    g_boxes.clear();
    b.SendMessage(WM_COMMAND, 33200);
    EXPECT_EQ(g_boxes.size(), 1u);
    // The names were already in order, so they could not tell whether a sort ran. The proof is the
    // selection, which grows from icon 2 alone to all four.
    EXPECT_EQ(b.m_iconList.GetSelectedIndexes(), (std::vector<int>{0, 1, 2, 3}));
    b.m_libraryModified = false;
}

TEST(LibrarianViewCommands, SortKeysAndViewModes)
{
    // The file sizes run against the names: a.png has 3 bytes, b.png 2 and c.png 1. Sorting by
    // name and by size in the same direction therefore gives opposite lists.
    LibrarianRoot lib(u"view_modes");
    lib.Folder(u"A");
    lib.File(u"A\\b.png", "12");
    lib.File(u"A\\c.png", "1");
    lib.File(u"A\\a.png", "123");
    LocationBar w;
    AppSettings.librarianSortBy = 0;
    AppSettings.librarianSortOrder = 0;
    AppSettings.librarianThumbnailSize = 3;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Show(lib.Path(u"A"));
    // Reads the list anew at each call and keeps its order, so the result shows what the last
    // command did to the rows.
    auto files = [&] {
        std::vector<std::u16string> names;
        for (const auto& n : w.ListNames())
            if (n != u"Parent Folder" && n.find(u".png") != std::u16string::npos) names.push_back(n);
        return names;
    };
    EXPECT_EQ(files(), (std::vector<std::u16string>{u"a.png", u"b.png", u"c.png"}));
    b.SendMessage(WM_COMMAND, 33202);   // size
    EXPECT_EQ(files(), (std::vector<std::u16string>{u"c.png", u"b.png", u"a.png"}));
    EXPECT_EQ(AppSettings.librarianSortBy, 1);
    b.SendMessage(WM_COMMAND, 33204);   // descending
    EXPECT_EQ(files(), (std::vector<std::u16string>{u"a.png", u"b.png", u"c.png"}));
    EXPECT_EQ(AppSettings.librarianSortOrder, 1);
    // Changing the key leaves the direction alone: by name and still descending gives c, b, a.
    b.SendMessage(WM_COMMAND, 33200);   // name, still descending
    EXPECT_EQ(files(), (std::vector<std::u16string>{u"c.png", u"b.png", u"a.png"}));
    b.SendMessage(WM_COMMAND, 33206);
    EXPECT_EQ(files(), (std::vector<std::u16string>{u"a.png", u"b.png", u"c.png"}));

    // Small Icons keeps the order the list has; the other modes sort
    b.m_fileList.m_nSortOrder = 1;
    // The sort order was just turned in the field only, so the rows still stand as a, b, c. A sort
    // in this command would show at once as c, b, a.
    b.SendMessage(WM_COMMAND, 33269);
    EXPECT_EQ(b.m_fileList.m_nViewMode, 1);
    EXPECT_EQ(AppSettings.librarianThumbnailSize, 1);
    EXPECT_EQ(b.m_fileList.GetStyle() & LVS_TYPEMASK, static_cast<DWORD>(LVS_ICON));
    EXPECT_EQ(files(), (std::vector<std::u16string>{u"a.png", u"b.png", u"c.png"}));
    // The list mode does sort, and so the turned order finally appears.
    b.SendMessage(WM_COMMAND, 33267);
    EXPECT_EQ(b.m_fileList.GetStyle() & LVS_TYPEMASK, static_cast<DWORD>(LVS_LIST));
    EXPECT_EQ(files(), (std::vector<std::u16string>{u"c.png", u"b.png", u"a.png"}));

    // in library mode the file list's commands are disabled and do nothing
    WriteLibrary(lib.Path(u"Stars.icl"), {u"a"});
    b.OnRefresh();
    w.Show(lib.Path(u"Stars.icl"));
    for (UINT id : {33196u, 33198u, 33202u, 33204u, 33206u, 33265u, 33269u, 33267u, 33263u, 33097u, 32808u, 33148u, 33239u, 33242u, 33156u}) {
        // A fresh state for each id, so that one command's answer cannot pass for the next one's.
        CTestCmdUI state;
        state.m_nID = id;
        ASSERT_TRUE(b.RunOwnCommand(id, &state)) << id;
        EXPECT_FALSE(state.m_bEnabled) << id;
    }
    // Sent directly, the message gets past any greyed menu item, so the handler itself must
    // refuse. The mode stays at 2, as the list command left it.
    b.SendMessage(WM_COMMAND, 33265);
    EXPECT_EQ(b.m_fileList.m_nViewMode, 2);
}

TEST(LibrarianViewCommands, SelectingByPatternAllAndInverted)
{
    LibrarianRoot lib(u"view_select");
    lib.Folder(u"A");
    lib.File(u"A\\one.png");
    lib.File(u"A\\two.png");
    lib.File(u"A\\three.ico");
    // A folder whose name matches *.png, to tell a match on the name alone from one that also
    // looks at the kind of entry.
    lib.Folder(u"A\\folder.png");
    LocationBar w;
    AppSettings.selectFilterList.RemoveAll();
    for (LPCWSTR p : {u"*.*", u"*.bmp", u"*.ico"}) AppSettings.selectFilterList.Add(p);
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Show(lib.Path(u"A"));

    // *.png without Replace adds the PNG files to the selection, never the folder
    SelectNames(b, {u"three.ico"});
    {
        DialogScript script({EnterPattern(u"*.png", false)});
        b.SendMessage(WM_COMMAND, 33148);
        EXPECT_EQ(script.StepsDone(), 1u);
    }
    // Works on its own copy, so the checks below do not depend on the order of the rows.
    auto sorted = [](std::vector<std::u16string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(SelectedNames(b)), (std::vector<std::u16string>{u"one.png", u"three.ico", u"two.png"}));
    // A pattern not yet in the history is put at the front and the three older ones move back by
    // one.
    EXPECT_EQ(Patterns(), (std::vector<std::u16string>{u"*.png", u"*.*", u"*.bmp", u"*.ico"}));
    // the first pattern again: the history stays; with Replace only the matches stay selected
    {
        DialogScript script({EnterPattern(u"*.png", true)});
        b.SendMessage(WM_COMMAND, 33148);
    }
    EXPECT_EQ(sorted(SelectedNames(b)), (std::vector<std::u16string>{u"one.png", u"two.png"}));
    EXPECT_EQ(Patterns(), (std::vector<std::u16string>{u"*.png", u"*.*", u"*.bmp", u"*.ico"}));
    // the third entry again goes to the front
    {
        // *.bmp stands third in the history and matches no file here. It moves to the front
        // without leaving a second copy behind.
        DialogScript script({EnterPattern(u"*.bmp", true)});
        b.SendMessage(WM_COMMAND, 33148);
    }
    EXPECT_EQ(Patterns(), (std::vector<std::u16string>{u"*.bmp", u"*.png", u"*.*", u"*.ico"}));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], u"No Match Found.");
    // Replace clears the old selection even when nothing matches.
    EXPECT_TRUE(SelectedNames(b).empty());

    // Invert selects folders too, never the parent entry
    SelectNames(b, {u"one.png"});
    b.m_fileList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    b.SendMessage(WM_COMMAND, 33156);
    EXPECT_EQ(sorted(SelectedNames(b)), (std::vector<std::u16string>{u"folder.png", u"three.ico", u"two.png"}));
    // Makes sure that row 0 really is the parent entry; otherwise the next check would say nothing
    // about it.
    EXPECT_EQ(b.m_fileList.GetElement(0)->m_nFlags & ELEMENT_PARENT, ELEMENT_PARENT);
    EXPECT_FALSE(b.m_fileList.GetItemState(0, LVIS_SELECTED));
    // Select All takes the files alone; Unselect All nothing
    b.SendMessage(WM_COMMAND, 33151);
    // folder.png was selected by the inversion and is gone now, so Select All replaces the
    // selection instead of adding to it.
    EXPECT_EQ(sorted(SelectedNames(b)), (std::vector<std::u16string>{u"one.png", u"three.ico", u"two.png"}));
    b.SendMessage(WM_COMMAND, 33242);
    EXPECT_TRUE(SelectedNames(b).empty());
}

TEST(LibrarianViewCommands, SelectAllInALibrarySelectsEveryIcon)
{
    LibrarianRoot lib(u"view_selectlib");
    const CString stars = lib.Path(u"Stars.icl");
    WriteLibrary(stars, {u"a", u"b", u"c", u"d"});
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Show(stars);
    // Starts with no icon, one icon and several icons selected, since the outcome must not depend
    // on what was selected before.
    for (const std::vector<int>& before : {std::vector<int>{}, std::vector<int>{1}, std::vector<int>{1, 2}}) {
        SelectIcons(b.m_iconList, before);
        b.SendMessage(WM_COMMAND, 33153);
        EXPECT_EQ(b.m_iconList.GetSelectedIndexes(), (std::vector<int>{0, 1, 2, 3})) << before.size();
        EXPECT_EQ(::GetFocus(), b.m_iconList.m_hWnd);
    }
}

TEST(LibrarianViewCommands, PrintOnTheTrashDoesNothing)
{
    LibrarianRoot lib(u"view_printtrash");
    lib.Folder(u"Deleted Items");
    lib.File(u"Deleted Items\\file00000001.del");
    lib.Folder(u"A");
    lib.File(u"A\\a.png");
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Show(lib.Path(u"Deleted Items"));
    CTestCmdUI state;
    state.m_nID = 32912;
    b.RunOwnCommand(32912, &state);
    EXPECT_FALSE(state.m_bEnabled);
    {
        // A script without steps: any dialog that opened would be noted in m_seen.
        DialogScript script({});
        b.SendMessage(WM_COMMAND, 32912);
        EXPECT_TRUE(script.m_seen.empty());
    }
    // elsewhere the command asks for the print options (cancelled here)
    w.Show(lib.Path(u"A"));
    // Set to disabled by hand, so that TRUE afterwards can only come from the command's own
    // update.
    state.m_bEnabled = FALSE;
    b.RunOwnCommand(32912, &state);
    EXPECT_TRUE(state.m_bEnabled);
    {
        DialogScript script({Press(IDCANCEL)});
        b.SendMessage(WM_COMMAND, 32912);
        EXPECT_EQ(script.StepsDone(), 1u);
    }
    // Cancelling the options must leave no print request behind.
    EXPECT_FALSE(g_librarianPrintRequest);
}
