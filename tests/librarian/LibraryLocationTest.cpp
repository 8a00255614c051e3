// The Librarian bar following its tree: a selection loads once it has rested, the top node and
// the trash, the history, the watch of the shown folder, and the writing back of a shown library
// (questions, linked editors, libraries open in a window, new, unreadable and locked libraries).
#include "tests/support/PumpUntil.h"
#include "tests/librarian/LibrarianLocationSupport.h"
#include "globals/AppGlobals.h"
#include "iconeditor/IconDoc.h"
#include "iconlib/IconLibHooks.h"

using libtest::Count;
using libtest::LibrarianRoot;
using libtest::ListResources;
using namespace libloc;

namespace {

// Runs a command of Wine's command processor in a process of its own until the path it makes
// exists.
testing::AssertionResult RunOtherProcess(const CString& command, const CString& makes)
{
    // Success is judged by the path appearing, because GetFileAttributesW reports
    // INVALID_FILE_ATTRIBUTES until then. A path that already exists would end the wait at once,
    // so callers pass one that is not there yet.
    return RunCommandInOtherProcess(command.GetString(),
                                    [&] { return GetFileAttributesW(makes) != INVALID_FILE_ATTRIBUTES; });
}

// Looks only at direct children already inserted in the control, and the label must match in case
// too. A node whose children are not filled in yet gives false.
bool HasChild(CLibTreeCtrl& tree, HTREEITEM parent, LPCWSTR label)
{
    for (HTREEITEM c = tree.GetChildItem(parent); c; c = tree.GetNextSiblingItem(c))
        if (tree.GetItemText(c) == label) return true;
    return false;
}

// Depth-first search over the given item, its later siblings and what lies below them, so starting
// at the root item covers the tree. A null start ends the recursion and yields null. Paths are
// compared without regard to case.
HTREEITEM FindNode(CLibTreeCtrl& tree, HTREEITEM from, const CString& path)
{
    for (HTREEITEM c = from; c; c = tree.GetNextSiblingItem(c)) {
        if (tree.GetItemPath(c).CompareNoCase(path) == 0) return c;
        if (HTREEITEM below = FindNode(tree, tree.GetChildItem(c), path)) return below;
    }
    return nullptr;
}

// Deletes the icon list's items at the indexes (from the last) and marks the library modified,
// as the Librarian's commands do.
void DeleteIcons(CLibraryBar& bar, std::vector<int> indexes)
{
    // Deleting from the end keeps the remaining indexes valid. With {0, 2} on a, b, c it removes c
    // and then a; forwards, index 2 would be past the end once a was gone. The indexes must
    // therefore be given in ascending order.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) bar.m_iconList.DeleteString(*it);
    bar.m_libraryModified = true;
}

}  // namespace

TEST(LibrarianLocation, ASelectionLoadsOnceItHasRestedForTwoHundredMilliseconds)
{
    LibrarianRoot lib(u"loc_rest");
    lib.Folder(u"Quelvar Icons");
    lib.Folder(u"A");
    lib.File(u"A\\one.png");
    lib.Folder(u"B");
    lib.File(u"B\\two.png");
    lib.File(u"B\\three.png");
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Select(lib.Path(u"A"));
    // A tick of no length lets the bar notice the selection without using up any of the wait. The
    // current folder changes at once, while the mode stays at -1 because nothing has been loaded.
    w.Tick(0);
    EXPECT_EQ(b.m_currentFolder, lib.Path(u"A"));
    EXPECT_EQ(b.m_libraryMode, -1);
    w.Tick(199);
    EXPECT_EQ(b.m_libraryMode, -1) << "loaded before the selection rested";
    // a new selection before the time restarts the wait
    w.Select(lib.Path(u"B"));
    // With A still counting, 199 + 1 would reach 200 and load here. Instead this tick only notices
    // B, and its own millisecond does not count: the next 199 are still short, and one more
    // completes the 200.
    w.Tick(1);
    EXPECT_EQ(b.m_libraryMode, -1);
    w.Tick(199);
    EXPECT_EQ(b.m_libraryMode, -1);
    w.Tick(1);
    // In these tests mode 0 is a folder listing, 1 a shown library, and -1 the state before the
    // first load.
    EXPECT_EQ(b.m_libraryMode, 0);
    EXPECT_EQ(b.m_changeTime, 0u);
    EXPECT_TRUE(b.m_fileList.IsWindowVisible());
    EXPECT_EQ(w.ListNames().size(), 3u);   // the parent entry and the two files
    EXPECT_TRUE(w.Listed(u"two.png"));
    EXPECT_EQ(b.m_locationName, CString(u"B"));
    // the first item is selected and focused
    EXPECT_EQ(b.m_fileList.GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(b.m_fileList.GetNextItem(-1, LVNI_FOCUSED), 0);
    // the marker 1 of a command loads at the next tick
    w.Select(lib.Path(u"A"));
    // Set after the selection, so that a tick of 1 ms is enough where a plain selection needs 200.
    b.m_changeTime = 1;
    w.Tick(1);
    EXPECT_TRUE(w.Listed(u"one.png"));
    EXPECT_EQ(b.m_changeTime, 0u);
    // so does the same location again
    lib.File(u"A\\late.png");
    // late.png was made after A was listed, so it can only appear if the pane really reads the
    // folder again instead of stopping because the location is unchanged.
    b.m_changeTime = 1;
    w.Tick(1);
    EXPECT_TRUE(w.Listed(u"late.png"));
}

TEST(LibrarianLocation, TheTopNodeEmptiesThePaneAndTheTrashHasItsOwnColumns)
{
    LibrarianRoot lib(u"loc_top");
    lib.Folder(u"Quelvar Icons");
    lib.File(u"Quelvar Icons\\x.png");
    lib.Folder(u"Deleted Items");
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Show(lib.Path(u"Quelvar Icons"));
    ASSERT_TRUE(w.Listed(u"x.png"));
    EXPECT_EQ(w.ColumnText(2), u"Modified");
    EXPECT_EQ(w.ColumnText(3), u"Properties");
    // Taken once a real folder has been shown, so the later comparison proves that the top node
    // adds no history entry of its own.
    const auto history = w.History();
    w.Show(u"");
    EXPECT_EQ(b.m_fileList.GetItemCount(), 0);
    EXPECT_EQ(b.m_libraryMode, 0);
    EXPECT_EQ(w.History(), history);

    w.Show(lib.Path(u"Deleted Items"));
    // The flag and the two headings change together, and they have to change back on leaving,
    // which the return to an ordinary folder checks.
    EXPECT_EQ(b.m_fileList.m_bTrashList, 1);
    EXPECT_EQ(w.ColumnText(2), u"Deleted");
    EXPECT_EQ(w.ColumnText(3), u"From Folder");
    w.Show(lib.Path(u"Quelvar Icons"));
    EXPECT_EQ(b.m_fileList.m_bTrashList, 0);
    EXPECT_EQ(w.ColumnText(2), u"Modified");
    EXPECT_EQ(w.ColumnText(3), u"Properties");
}

TEST(LibrarianLocation, GoingToTheParentSelectsTheFolderLeft)
{
    LibrarianRoot lib(u"loc_parent");
    lib.Folder(u"Icons");
    // This file and the Animals folder give the list other items to choose from, so finding Zebras
    // selected cannot be chance.
    lib.File(u"Icons\\aaa.png");
    lib.Folder(u"Icons\\Animals");
    lib.Folder(u"Icons\\Zebras");
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Show(lib.Path(u"Icons\\Zebras"));
    // what Parent Folder does: the name to select, the parent node, the marker
    b.m_selectAfterLoad = u"zebras";
    w.Select(lib.Path(u"Icons"));
    b.m_changeTime = 1;
    w.Tick(1);
    // A load normally selects the first item. Here the remembered name decides, and since "zebras"
    // finds "Zebras", the match ignores case.
    const int selected = b.m_fileList.GetNextItem(-1, LVNI_SELECTED);
    ASSERT_GE(selected, 0);
    EXPECT_EQ(b.m_fileList.GetElement(selected)->m_strName, CString(u"Zebras"));
    // Searching on from the selected item finds no second one, so exactly one item is selected.
    EXPECT_EQ(b.m_fileList.GetNextItem(selected, LVNI_SELECTED), -1);
    EXPECT_EQ(b.m_fileList.GetNextItem(-1, LVNI_FOCUSED), selected);
    // The name serves one load only. If it stayed set, it would still be waiting when some later
    // folder was loaded.
    EXPECT_TRUE(b.m_selectAfterLoad.IsEmpty());
}

TEST(LibrarianLocation, History)
{
    LibrarianRoot lib(u"loc_history");
    for (LPCWSTR f : {u"A", u"B", u"C", u"D"}) lib.Folder(f);
    // steps: a folder name shows it, "<" is Back, ">" is Forward
    const struct {
        std::vector<LPCWSTR> steps;
        // Oldest entry first. Showing the current folder again adds nothing, but A, B, A keeps
        // both visits to A.
        std::vector<LPCWSTR> history;
        // Zero-based index into the history. For A, B, C, Back, Back it goes 2, 1, 0; showing D
        // from there drops B and C, leaving A, D at position 1. Back and Forward at either end
        // change nothing, as in the last case.
        int position;
    } cases[] = {
        {{u"A", u"A"}, {u"A"}, 0},
        {{u"A", u"B", u"A"}, {u"A", u"B", u"A"}, 2},
        {{u"A", u"B", u"C", u"<", u"<"}, {u"A", u"B", u"C"}, 0},
        {{u"A", u"B", u"C", u"<", u"<", u">"}, {u"A", u"B", u"C"}, 1},
        {{u"A", u"B", u"C", u"<", u"<", u"D"}, {u"A", u"D"}, 1},
        {{u"A", u"<", u">"}, {u"A"}, 0},
    };
    for (const auto& c : cases) {
        // A new bar for each case keeps the entries of one case out of the next.
        LocationBar w;
        ASSERT_TRUE(w.Make());
        CLibraryBar& b = *w.bar;
        std::string trace;
        for (LPCWSTR step : c.steps) {
            // The steps taken so far go into the failure messages, which would otherwise not tell
            // which case went wrong.
            trace += Narrow(step) + " ";
            if (step[0] == u'<' || step[0] == u'>') {
                // Back and Forward must load at the next tick of 1 ms, without the resting time a
                // selection in the tree has.
                b.SendMessage(WM_COMMAND, step[0] == u'<' ? 32812 : 32926);
                w.Tick(1);
            } else {
                w.Show(lib.Path(step));
            }
        }
        std::vector<std::u16string> expected;
        // The cases hold bare folder names while the history holds full paths, so each name is
        // joined to the library's root.
        for (LPCWSTR h : c.history) expected.push_back(lib.Path(h).GetString());
        EXPECT_EQ(w.History(), expected) << trace;
        EXPECT_EQ(b.m_historyPos, c.position) << trace;
        // the tree and the pane show the history's current entry
        EXPECT_EQ(b.m_tree.GetSelectedPath(), CString(expected[c.position].c_str())) << trace;
        EXPECT_EQ(b.m_currentFolder, CString(expected[c.position].c_str())) << trace;
    }
}

TEST(LibrarianLocation, TheWatchListsWhatAnotherProcessCreatesAndRefreshesTheTreeForFolders)
{
    LibrarianRoot lib(u"loc_watch");
    lib.Folder(u"Icons");
    lib.File(u"Icons\\old.png");
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Show(lib.Path(u"Icons"));
    // The watch has to be running before the other process creates anything, or the waits below
    // would merely run out.
    ASSERT_TRUE(b.m_watchThread);
    ASSERT_TRUE(w.Listed(u"old.png"));
    // the real clock from here: ticks every 50 ms as the main window's timer gives them
    auto tickUntil = [&](auto done, int maxTicks) {
        // The condition is tested before each tick, so a result of 0 means it already held.
        // Running out of ticks is no failure in itself; callers check the condition again
        // afterwards.
        int ticks = 0;
        while (!done() && ticks < maxTicks) {
            PumpMessages(1);
            Sleep(50);
            // Pumping again after the sleep delivers a notice that arrived meanwhile, so the tick
            // that follows can already count it.
            PumpMessages(1);
            w.Tick(50);
            ++ticks;
        }
        return ticks;
    };
    ASSERT_TRUE(RunOtherProcess(u"echo x> \"" + lib.Path(u"Icons\\fresh.png") + u"\"", lib.Path(u"Icons\\fresh.png")));
    // the thread's notice arrives, then the change is applied at most ten ticks later
    tickUntil([&] { return b.m_folderChanged; }, 100);
    // Counting starts only when the change has been noticed, so the other process's start-up time
    // is left out. Ten ticks of 50 ms make 500 ms; the limit of 40 lets a late listing show its
    // real count in the failure.
    const int ticks = tickUntil([&] { return w.Listed(u"fresh.png"); }, 40);
    EXPECT_TRUE(w.Listed(u"fresh.png"));
    EXPECT_LE(ticks, 10);

    // nothing is applied while a file operation runs, all of it at the first tick after
    g_fileOpInProgress = TRUE;
    ASSERT_TRUE(RunOtherProcess(u"echo x> \"" + lib.Path(u"Icons\\during.png") + u"\"", lib.Path(u"Icons\\during.png")));
    // The notice still arrives during a file operation; only applying it is held back.
    tickUntil([&] { return b.m_folderChanged; }, 100);
    // The condition is never true, so all 25 ticks pass. That is well over the ten a change needs
    // otherwise, which gives the absence of the file its meaning.
    tickUntil([] { return false; }, 25);
    EXPECT_FALSE(w.Listed(u"during.png"));
    g_fileOpInProgress = FALSE;
    w.Tick(50);
    EXPECT_TRUE(w.Listed(u"during.png"));

    // a new sub-folder also refreshes the tree
    HTREEITEM icons = FindNode(b.m_tree, b.m_tree.m_rootItem, lib.Path(u"Icons"));
    ASSERT_TRUE(icons);
    // Checked beforehand, so that finding Birds later can be put down to the refresh.
    EXPECT_FALSE(HasChild(b.m_tree, icons, u"Birds"));
    ASSERT_TRUE(RunOtherProcess(u"mkdir \"" + lib.Path(u"Icons\\Birds") + u"\"", lib.Path(u"Icons\\Birds")));
    tickUntil([&] { return w.Listed(u"Birds"); }, 100);
    EXPECT_TRUE(w.Listed(u"Birds"));
    // The wait stops at the very tick that lists the folder. The tree's refresh is then still only
    // requested and is carried out by the next tick, so this check must come before it.
    EXPECT_TRUE(b.m_refreshRequested);
    w.Tick(50);
    EXPECT_FALSE(b.m_refreshRequested);
    // The node is looked up again because a refresh may replace items, and a handle from before it
    // must not be relied on.
    icons = FindNode(b.m_tree, b.m_tree.m_rootItem, lib.Path(u"Icons"));
    ASSERT_TRUE(icons);
    // HasChild sees inserted items only, so the node is expanded before its children are searched.
    b.m_tree.ExpandNode(icons, TVE_EXPAND);
    EXPECT_TRUE(HasChild(b.m_tree, icons, u"Birds"));
    EXPECT_EQ(b.m_tree.GetSelectedPath(), lib.Path(u"Icons"));

    // a shown library is not watched
    WriteLibrary(lib.Path(u"Stars.icl"), {u"a"});
    // The library was written after the tree had been filled, so the tree is refreshed before the
    // library is selected in it.
    b.OnRefresh();
    w.Show(lib.Path(u"Stars.icl"));
    EXPECT_EQ(b.m_libraryMode, 1);
    EXPECT_EQ(b.m_watchThread, nullptr);
}

TEST(LibrarianLocation, LeavingAModifiedLibraryAsksOrWritesAsTheSettingSays)
{
    LibrarianRoot lib(u"loc_leave");
    lib.Folder(u"A");
    const CString stars = lib.Path(u"Stars.icl");
    WriteLibrary(stars, {u"a", u"b", u"c"});
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Show(stars);
    ASSERT_EQ(b.m_libraryMode, 1);
    EXPECT_TRUE(b.m_iconList.IsWindowVisible());
    EXPECT_TRUE(b.m_iconList.IsWindowEnabled());
    EXPECT_EQ(IconNames(b.m_iconList), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    EXPECT_EQ(b.m_libraryPath, stars);
    EXPECT_EQ(b.m_locationName, CString(u"Stars.icl"));
    // Removes b from the list only; the file keeps a, b, c until the library is written back.
    DeleteIcons(b, {1});
    {
        // Cancel: the bar stays on the library, the tree goes back to it
        DialogScript script({Press(IDCANCEL)});
        w.Show(lib.Path(u"A"));
        // One step done proves that the question was really asked. The script has to exist before
        // the selection changes, since the question comes up inside Show.
        EXPECT_EQ(script.StepsDone(), 1u);
    }
    EXPECT_EQ(b.m_libraryMode, 1);
    EXPECT_TRUE(b.m_libraryModified);
    EXPECT_EQ(b.m_tree.GetSelectedPath(), stars);
    EXPECT_EQ(b.m_currentFolder, stars);
    EXPECT_EQ(LibraryNames(stars), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    {
        DialogScript script({Press(IDYES)});
        w.Show(lib.Path(u"A"));
        EXPECT_EQ(script.StepsDone(), 1u);
    }
    EXPECT_EQ(b.m_libraryMode, 0);
    EXPECT_FALSE(b.m_libraryModified);
    EXPECT_EQ(LibraryNames(stars), (std::vector<std::u16string>{u"a", u"c"}));
    // the written file is a library as other tools read it
    const std::string resources = ListResources(stars);
    // Type 14 is a Windows icon group and type 3 a single icon image. The two icons left, a and c,
    // make two groups with one image each.
    EXPECT_EQ(Count(resources, "--type=14"), 2u) << resources;
    // The space at the end keeps longer type numbers that begin with 3 from being counted.
    EXPECT_EQ(Count(resources, "--type=3 "), 2u) << resources;

    // No: nothing is written
    w.Show(stars);
    // Removes a from the list. Because No discards this, the next visit reads a and c from the
    // file again, and the same deletion there leaves c.
    DeleteIcons(b, {0});
    {
        DialogScript script({Press(IDNO)});
        w.Show(lib.Path(u"A"));
        EXPECT_EQ(script.StepsDone(), 1u);
    }
    EXPECT_EQ(b.m_libraryMode, 0);
    EXPECT_EQ(LibraryNames(stars), (std::vector<std::u16string>{u"a", u"c"}));

    // the setting off: written without a question
    AppSettings.librarianConfirmSave = 0;
    w.Show(stars);
    DeleteIcons(b, {0});
    {
        DialogScript script({});
        w.Show(lib.Path(u"A"));
        // No dialog at all was seen, as opposed to one that was seen and answered.
        EXPECT_TRUE(script.m_seen.empty());
    }
    EXPECT_EQ(LibraryNames(stars), (std::vector<std::u16string>{u"c"}));

    // every icon deleted: an empty library, written without a question even with the setting on
    AppSettings.librarianConfirmSave = 1;
    w.Show(stars);
    DeleteIcons(b, {0});
    {
        DialogScript script({});
        w.Show(lib.Path(u"A"));
        EXPECT_TRUE(script.m_seen.empty());
    }
    EXPECT_EQ(b.m_libraryMode, 0);
    EXPECT_TRUE(LibraryNames(stars).empty());
    // Matches a resource of any type, so the written file holds none.
    EXPECT_EQ(Count(ListResources(stars), "--type="), 0u);
    w.Show(stars);
    EXPECT_EQ(b.m_libraryMode, 1);
    EXPECT_TRUE(b.m_iconList.IsWindowEnabled()) << "an empty library is a readable one";
    EXPECT_TRUE(g_boxes.empty());
}

TEST(LibrarianLocation, SaveNowAndDestroyWriteWithoutAsking)
{
    LibrarianRoot lib(u"loc_savenow");
    const CString stars = lib.Path(u"Stars.icl");
    WriteLibrary(stars, {u"a", u"b"});
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Show(stars);
    CTestCmdUI state;
    state.m_nID = 32920;
    // With a state object the command is only asked whether it is available; the WM_COMMAND
    // further down carries it out.
    b.RunOwnCommand(32920, &state);
    EXPECT_FALSE(state.m_bEnabled) << "nothing to save";
    DeleteIcons(b, {0});
    {
        DialogScript script({});
        b.SendMessage(WM_COMMAND, 32920);
        EXPECT_TRUE(script.m_seen.empty());
    }
    EXPECT_FALSE(b.m_libraryModified);
    EXPECT_EQ(LibraryNames(stars), (std::vector<std::u16string>{u"b"}));
    // the bar's end writes the last changes
    b.m_iconList.DeleteString(0);
    // The flag is set by hand beside the deletion, as in DeleteIcons, because the bar goes by it
    // when deciding whether there is anything to write.
    b.m_libraryModified = true;
    {
        DialogScript script({});
        // What is written is the list's content at this moment, which is now empty. The bar's
        // window is gone afterwards, so only the file is checked.
        b.DestroyWindow();
        EXPECT_TRUE(script.m_seen.empty());
    }
    EXPECT_TRUE(LibraryNames(stars).empty());
}

TEST(LibrarianLocation, ALibraryOpenInAWindowDisablesTheIconList)
{
    LibrarianRoot lib(u"loc_window");
    lib.Folder(u"A");
    const CString stars = lib.Path(u"Stars.icl");
    WriteLibrary(stars, {u"a"});
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    // The window opens the library under a lower-case path. Windows file names ignore case, so
    // both spellings must count as the same library.
    CString otherCase = stars;
    otherCase.MakeLower();
    ASSERT_TRUE(w.OpenInWindow(otherCase));
    EXPECT_TRUE(b.IsLibraryOpenInWindow(stars));
    EXPECT_TRUE(b.IsLibraryOpenInWindow(otherCase));
    EXPECT_FALSE(b.IsLibraryOpenInWindow(lib.Path(u"Other.icl")));
    w.Show(stars);
    EXPECT_EQ(b.m_libraryMode, 1);
    EXPECT_FALSE(b.m_iconList.IsWindowEnabled());
    EXPECT_TRUE(b.IsLibraryOpenInWindow());
    // An empty path, like no argument, asks about the library the bar is showing.
    EXPECT_TRUE(b.IsLibraryOpenInWindow(CString()));
    w.app.app.CloseAllDocuments(FALSE);
    // The window's closing may need messages to be handled, so the state is polled while pumping
    // instead of being read once.
    EXPECT_TRUE(PumpFor("the library's window to close", [&] { return !b.IsLibraryOpenInWindow(); }));
    // Leaving and coming back loads the library anew, and it is after this load that the list is
    // expected to be enabled.
    w.Show(lib.Path(u"A"));
    w.Show(stars);
    EXPECT_TRUE(b.m_iconList.IsWindowEnabled());
}

TEST(LibrarianLocation, ALibraryJustNamedInTheTreeIsWrittenAtItsFirstLoad)
{
    LibrarianRoot lib(u"loc_new");
    const CString moons = lib.Path(u"Moons.icl");
    lib.Folder(u"A");
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    // Expanded first, so that the new node joins children that are already filled in.
    b.m_tree.ExpandNode(b.m_tree.m_rootItem, TVE_EXPAND);
    // what naming a new library leaves: a node in the expanded folder and the path to write
    HTREEITEM node = b.m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, u"Moons.icl", 0, 0, 0, 0, 0, b.m_tree.m_rootItem, TVI_LAST);
    // Must be set before the load, which finds no file on disk yet and writes an empty library
    // there.
    b.m_newLibraryPath = moons;
    b.m_tree.SelectItem(node);
    {
        DialogScript script({});
        w.Tick(0);
        // The zero tick notices the selection, and 250 ms then exceeds the 200 it has to rest.
        w.Tick(250);
        EXPECT_TRUE(script.m_seen.empty());
    }
    EXPECT_EQ(b.m_libraryMode, 1);
    EXPECT_TRUE(b.m_newLibraryPath.IsEmpty());
    EXPECT_FALSE(b.m_libraryModified);
    ASSERT_TRUE(FileExists(moons.GetString()));
    EXPECT_TRUE(LibraryNames(moons).empty());
    EXPECT_TRUE(b.m_iconList.IsWindowEnabled());
    EXPECT_TRUE(g_boxes.empty());
}

TEST(LibrarianLocation, AnUnreadableLibraryIsShownDisabledAndNeverWritten)
{
    LibrarianRoot lib(u"loc_broken");
    lib.Folder(u"A");
    const CString broken = lib.Path(u"Broken.icl");
    WriteLibrary(broken, {u"a", u"b"});
    std::vector<BYTE> bytes = Bytes_(broken);
    ASSERT_GT(bytes.size(), 1000u);
    // Half the file still begins like a library but lacks its end, while the text file never was
    // one. The two cover different ways of being unreadable.
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(WriteFileBytes(broken.GetString(), bytes.data(), bytes.size()));
    const CString text = lib.Path(u"Text.icl");
    lib.File(u"Text.icl", "not a library at all");
    for (const CString& path : {broken, text}) {
        const std::vector<BYTE> before = Bytes_(path);
        LocationBar w;
        ASSERT_TRUE(w.Make());
        CLibraryBar& b = *w.bar;
        w.Show(path);
        EXPECT_EQ(b.m_libraryMode, 1);
        EXPECT_FALSE(b.m_iconList.IsWindowEnabled());
        ASSERT_EQ(g_boxes.size(), 1u);
        // The wording is compared in full, so changing the message in the program means changing
        // it here.
        EXPECT_EQ(g_boxes[0], u"The specified file does not contains icons or is invalid");
        // whatever marks it modified, leaving, Save Now and the end write nothing
        b.m_libraryModified = true;
        // With the question switched off, a write would go ahead unasked, so unchanged bytes show
        // that the bar itself held it back.
        AppSettings.librarianConfirmSave = 0;
        w.Show(lib.Path(u"A"));
        EXPECT_EQ(b.m_libraryMode, 0);
        w.Show(path);
        b.m_libraryModified = true;
        b.SendMessage(WM_COMMAND, 32920);
        b.DestroyWindow();
        EXPECT_EQ(Bytes_(path), before) << Narrow(path.GetString());
        // One message for each of the two loads; leaving, Save Now and the destruction add none.
        EXPECT_EQ(g_boxes.size(), 2u);
    }
}

TEST(LibrarianLocation, AFailedWriteKeepsTheChangesAndAsksNextTime)
{
    LibrarianRoot lib(u"loc_failed");
    lib.Folder(u"A");
    const CString stars = lib.Path(u"Stars.icl");
    WriteLibrary(stars, {u"a", u"b"});
    AppSettings.librarianConfirmSave = 0;
    LocationBar w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    AppSettings.librarianConfirmSave = 0;
    w.Show(stars);
    DeleteIcons(b, {0});
    // another program holds the file: the write fails
    HANDLE held = CreateFileW(stars, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // A share mode of 0 refuses every other opening of the file until the handle is closed, even
    // from this same process.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    w.Show(lib.Path(u"A"));
    // Released before the checks, because LibraryNames has to read the file below and a failed
    // assertion would leave the test with the file still held.
    CloseHandle(held);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find(u"Unable to save changes"), std::u16string::npos);
    EXPECT_EQ(b.m_libraryMode, 1);
    EXPECT_TRUE(b.m_libraryModified);
    // The list keeps the deletion while the file still has both icons, so the change can be tried
    // again.
    EXPECT_EQ(IconNames(b.m_iconList), std::vector<std::u16string>{u"b"});
    EXPECT_EQ(b.m_tree.GetSelectedPath(), stars);
    EXPECT_EQ(LibraryNames(stars), (std::vector<std::u16string>{u"a", u"b"}));
    // the next attempt asks even with the setting off; No leaves without writing
    {
        DialogScript script({Press(IDNO)});
        w.Show(lib.Path(u"A"));
        EXPECT_EQ(script.StepsDone(), 1u);
    }
    EXPECT_EQ(b.m_libraryMode, 0);
    EXPECT_EQ(LibraryNames(stars), (std::vector<std::u16string>{u"a", u"b"}));
}

namespace {

class CLinkedView : public CView {
    // The document template creates views and frames through their runtime classes, which needs
    // the dynamic creation macros on both.
    DECLARE_DYNCREATE(CLinkedView)
public:
    // CView leaves OnDraw pure virtual, so even a view that shows nothing needs a body for it.
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CLinkedView, CView)

class CLinkedFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CLinkedFrame)
};
IMPLEMENT_DYNCREATE(CLinkedFrame, CMDIChildWnd)

struct Commit {
    BOOL save;
    // Read from the file at the moment of the commit, not from the bar's list.
    size_t iconsOnDisk;
};
// The replacement commit action captures nothing, so it takes the library's path from a global and
// leaves its records in one.
std::vector<Commit> g_commits;
CString g_commitLibrary;

}  // namespace

TEST(LibrarianLocation, ModifiedLinkedEditorsAreAskedAboutOnceAndCommittedFirst)
{
    LibrarianRoot lib(u"loc_linked");
    lib.Folder(u"A");
    const CString stars = lib.Path(u"Stars.icl");
    WriteLibrary(stars, {u"a", u"b"});
    LocationBar w;
    auto* editors = new CMultiDocTemplate(101, RUNTIME_CLASS(CIconDoc), RUNTIME_CLASS(CLinkedFrame), RUNTIME_CLASS(CLinkedView));
    // The application takes over the template and deletes it at its end, so the test must not.
    w.app.app.AddDocTemplate(editors);
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Show(stars);
    // The action table is global and outlives this test, so the original entry is kept and put
    // back at the end.
    const auto savedCommit = g_iconLibActions.commitEditor;
    g_commits.clear();
    g_commitLibrary = stars;
    // an editor commits its icon into the list (the library is then modified) and closes
    g_iconLibActions.commitEditor = [](CView* view, BOOL save) {
        g_commits.push_back({save, LibraryNames(g_commitLibrary).size()});
        // Only a saving commit changes the library. This is what brings up the library's own
        // question after the one about the editors.
        if (save && g_libraryBar) g_libraryBar->m_libraryModified = true;
        // Cleared before the close, since MFC would otherwise ask about saving a modified document
        // when its last frame closes.
        view->GetDocument()->SetModifiedFlag(FALSE);
        view->GetParentFrame()->SendMessage(WM_CLOSE);
    };
    auto openEditors = [&](int modified) {
        for (int i = 0; i < 2; ++i) {
            auto* editor = static_cast<CIconDoc*>(editors->CreateNewDocument());
            CFrameWnd* frame = editors->CreateNewFrame(editor, nullptr);
            ASSERT_TRUE(frame);
            editors->InitialUpdateFrame(frame, editor, TRUE);
            // The source window ties the editor to the bar, and the index (1 and 2 here) names the
            // icon it came from.
            editor->m_sourceWindow = &b;
            editor->m_sourceIndex = i + 1;
            // The first so many editors are marked as changed: 2 marks both, 0 neither.
            editor->SetModifiedFlag(i < modified);
        }
        PumpMessages(10);
    };
    auto editorCount = [&] {
        int n = 0;
        POSITION pos = editors->GetFirstDocPosition();
        while (pos) {
            editors->GetNextDoc(pos);
            ++n;
        }
        return n;
    };
    openEditors(2);
    ASSERT_EQ(editorCount(), 2);
    {
        // Cancel: everything stays
        DialogScript script({Press(IDCANCEL)});
        w.Show(lib.Path(u"A"));
        EXPECT_EQ(script.StepsDone(), 1u);
    }
    EXPECT_EQ(editorCount(), 2);
    EXPECT_TRUE(g_commits.empty());
    EXPECT_EQ(b.m_libraryMode, 1);
    {
        // Yes: one question (then the library's own), the editors commit before the library is written
        DialogScript script({Press(IDYES), Press(IDYES)});
        w.Show(lib.Path(u"A"));
        EXPECT_EQ(script.StepsDone(), 2u);
    }
    ASSERT_EQ(g_commits.size(), 2u);
    for (const Commit& c : g_commits) {
        EXPECT_TRUE(c.save);
        EXPECT_EQ(c.iconsOnDisk, 2u);
    }
    EXPECT_EQ(editorCount(), 0);
    EXPECT_EQ(b.m_libraryMode, 0);
    // editors without changes are closed without a question (here as the icon lists ask for it)
    w.Show(stars);
    // Emptied so that the count below covers the second pair of editors only.
    g_commits.clear();
    openEditors(0);
    {
        DialogScript script({});
        ASSERT_TRUE(g_librarianIconLink);
        EXPECT_TRUE(g_librarianIconLink->CommitLinkedEditors());
        EXPECT_TRUE(script.m_seen.empty());
    }
    ASSERT_EQ(g_commits.size(), 2u);
    // An unchanged editor still goes through the commit action, but with save off, so it closes
    // without marking the library modified.
    EXPECT_FALSE(g_commits[0].save);
    EXPECT_EQ(editorCount(), 0);
    g_iconLibActions.commitEditor = savedCommit;
}
