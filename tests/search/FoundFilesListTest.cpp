// The found-files list keeps its elements itself and gives the control only their count: every
// column sorts its items, the selection and the focus stay with their items across a sort, a
// removal and items added afterwards, the texts and icons drawn after scrolling are those of the
// items shown, typing a name finds its item, and a large fill is one step.
#include "tests/app/AppTestSupport.h"
#include "browser/FileListPictures.h"
#include "common/TextFormats.h"
#include "globals/AppSettings.h"
#include "globals/SearchState.h"
#include "resources/browserview_ids.h"
#include "search/SearchView.h"
#include "tests/search/FoundFilesTestSupport.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/SentMessages.h"
#include <algorithm>

using namespace foundtest;

namespace {

struct FoundFile {
    const char16_t* path;
    ULONGLONG size;
    int day;   // of January 2020
    bool folder = false;
};

SearchFoundEntry EntryOf(const FoundFile& file)
{
    SearchFoundEntry entry;
    entry.attributes = file.folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    entry.size = file.size;
    SYSTEMTIME st = {2020, 1, 0, static_cast<WORD>(file.day), 12, 0, 0, 0};
    FILETIME local = {};
    ::SystemTimeToFileTime(&st, &local);
    ::LocalFileTimeToFileTime(&local, &entry.lastWrite);
    return entry;
}

// A computer-results window listing the files (no disk holds them: the search's entries make
// the items), in details mode, sorted by name.
CSearchView* OpenFound(FoundFilesFixture& f, const std::vector<FoundFile>& files)
{
    AppSettings.explorerSortBy = 0;
    AppSettings.explorerSortOrder = 0;
    AppSettings.explorerAutoPreview = 0;
    CSearchView* view = f.Open(TRUE, {}, false);
    if (!view) return nullptr;
    g_searchResults.RemoveAll();
    for (const FoundFile& file : files) g_searchResults.Add(file.path, EntryOf(file));
    for (int i = 0; i < kFoundFilesFillPass; ++i) view->OnMainIdle();
    return view;
}

std::string NameOf(CExplorerListCtrl& list, int item)
{
    const CExplorerElement* e = list.GetElement(item);
    return e ? Narrow(e->m_strName.GetString()) : "<none>";
}

std::string Names(CExplorerListCtrl& list)
{
    std::string names;
    for (int i = 0; i < list.GetItemCount(); ++i) names += (i ? " " : "") + NameOf(list, i);
    return names;
}

// The names of the items in the state, in item order (the control's own answer).
std::string NamesIn(CExplorerListCtrl& list, UINT flag)
{
    std::string names;
    for (int i = list.GetNextItem(-1, flag); i >= 0; i = list.GetNextItem(i, flag)) {
        names += (names.empty() ? "" : " ") + NameOf(list, i);
        if (flag == LVNI_FOCUSED) break;
    }
    return names;
}

int ItemNamed(CExplorerListCtrl& list, const char* name)
{
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (NameOf(list, i) == name) return i;
    return -1;
}

void Select(CExplorerListCtrl& list, std::initializer_list<const char*> names, const char* focused)
{
    list.SetItemState(-1, 0, LVIS_SELECTED);
    for (const char* name : names) list.SetItemState(ItemNamed(list, name), LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(ItemNamed(list, focused), LVIS_FOCUSED, LVIS_FOCUSED);
}

// A click on the header of the column, as the list gets it.
void ClickColumn(CSearchView* view, int column)
{
    NMLISTVIEW nm = {};
    nm.hdr.hwndFrom = view->GetList().m_hWnd;
    nm.hdr.idFrom = kFoundFilesListId;
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = column;
    view->SendMessage(WM_NOTIFY, kFoundFilesListId, reinterpret_cast<LPARAM>(&nm));
}

int CALLBACK ByNameDescending(LPARAM a, LPARAM b, LPARAM)
{
    return -reinterpret_cast<CExplorerElement*>(a)->m_strName.Compare(reinterpret_cast<CExplorerElement*>(b)->m_strName);
}

// Three files whose keys are in a different order in each column: name a b c; extension
// c.bmp b.ico a.png; size b c a; date c a b; location (folder) c b a.
const std::vector<FoundFile> kThree = {
    {u"Z:\\nowhere-orvanta\\f3\\a.png", 300, 10},
    {u"Z:\\nowhere-orvanta\\f2\\b.ico", 100, 20},
    {u"Z:\\nowhere-orvanta\\f1\\c.bmp", 200, 5},
};

}  // namespace

TEST(FoundFilesList, EachColumnSortsItsItemsBothWaysAndTheSelectionStaysWithThem)
{
    FoundFilesFixture f;
    CSearchView* view = OpenFound(f, kThree);
    ASSERT_TRUE(view);
    CExplorerListCtrl& list = view->GetList();
    ASSERT_TRUE(list.HasVirtualItems());
    ASSERT_EQ(Names(list), "a.png b.ico c.bmp");
    Select(list, {"a.png", "c.bmp"}, "c.bmp");

    struct Case {
        int column;
        const char* ascending;
        const char* descending;
    };
    const Case cases[] = {
        {1, "c.bmp b.ico a.png", "a.png b.ico c.bmp"},   // Ext
        {2, "b.ico c.bmp a.png", "a.png c.bmp b.ico"},   // Size
        {3, "c.bmp a.png b.ico", "b.ico a.png c.bmp"},   // Modified
        {6, "c.bmp b.ico a.png", "a.png b.ico c.bmp"},   // Location
        {0, "a.png b.ico c.bmp", "c.bmp b.ico a.png"},   // Name
    };
    for (const Case& c : cases) {
        // a new column sorts ascending, a second click on it descending
        ClickColumn(view, c.column);
        EXPECT_EQ(Names(list), c.ascending) << "column " << c.column;
        ClickColumn(view, c.column);
        EXPECT_EQ(Names(list), c.descending) << "column " << c.column;
        EXPECT_EQ(NamesIn(list, LVNI_FOCUSED), "c.bmp") << "column " << c.column;
        EXPECT_EQ(list.GetSelectedCount(), 2u);
        const std::string selected = NamesIn(list, LVNI_SELECTED);
        EXPECT_TRUE(selected == "a.png c.bmp" || selected == "c.bmp a.png") << selected;
        EXPECT_EQ(view->GetSelectedFileCount(), 2) << "column " << c.column;
    }
    // the type columns sort by the type texts the list shows
    for (int column : {4, 5}) {
        ClickColumn(view, column);
        std::vector<CString> types;
        for (int i = 0; i < list.GetItemCount(); ++i) types.push_back(list.GetElement(i)->m_strType);
        for (size_t i = 1; i < types.size(); ++i)
            EXPECT_LE(types[i - 1].CompareNoCase(types[i]), 0) << "column " << column;
    }
    // every item selected stays so
    list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    ClickColumn(view, 2);
    EXPECT_EQ(list.GetSelectedCount(), 3u);
    // a caller's own comparison sorts the elements as well
    list.SortItems(ByNameDescending, 0);
    EXPECT_EQ(Names(list), "c.bmp b.ico a.png");
}

TEST(FoundFilesList, TheSelectionStaysWithItsItemsWhenItemsAreTakenOffOrAdded)
{
    FoundFilesFixture f;
    CSearchView* view = OpenFound(f, {{u"Z:\\nowhere-orvanta\\a.ico", 1, 1},
                                      {u"Z:\\nowhere-orvanta\\b.ico", 2, 2},
                                      {u"Z:\\nowhere-orvanta\\c.ico", 3, 3},
                                      {u"Z:\\nowhere-orvanta\\d.ico", 4, 4}});
    ASSERT_TRUE(view);
    CExplorerListCtrl& list = view->GetList();
    ASSERT_EQ(Names(list), "a.ico b.ico c.ico d.ico");
    Select(list, {"a.ico", "c.ico", "d.ico"}, "d.ico");

    // an item taken off (as Hide Program Files Without Icons does)
    ASSERT_TRUE(list.DeleteItem(ItemNamed(list, "a.ico")));
    EXPECT_EQ(Names(list), "b.ico c.ico d.ico");
    EXPECT_EQ(NamesIn(list, LVNI_SELECTED), "c.ico d.ico");
    EXPECT_EQ(NamesIn(list, LVNI_FOCUSED), "d.ico");

    // an item added at the top and one at the end
    auto element = [](const char16_t* name) {
        auto* e = new CExplorerElement;
        e->m_strName = name;
        e->m_strPath = CString(u"Z:\\nowhere-orvanta\\") + name;
        e->m_nFlags = ELEMENT_FILE;
        return e;
    };
    LVITEMW top = {};
    top.mask = LVIF_PARAM | LVIF_TEXT | LVIF_IMAGE;
    top.iItem = 0;
    top.pszText = LPSTR_TEXTCALLBACKW;
    top.iImage = I_IMAGECALLBACK;
    top.lParam = reinterpret_cast<LPARAM>(element(u"0.ico"));
    ASSERT_EQ(list.InsertItem(&top), 0);
    ASSERT_TRUE(list.InsertElement(element(u"e.ico"), FALSE, LVIS_SELECTED));
    EXPECT_EQ(Names(list), "0.ico b.ico c.ico d.ico e.ico");
    EXPECT_EQ(NamesIn(list, LVNI_SELECTED), "c.ico d.ico e.ico");
    EXPECT_EQ(NamesIn(list, LVNI_FOCUSED), "d.ico");
    EXPECT_EQ(view->GetSelectedFileCount(), 3);
    // the item data as any caller reads it
    EXPECT_EQ(Narrow(reinterpret_cast<CExplorerElement*>(list.GetItemData(0))->m_strName.GetString()), "0.ico");
    EXPECT_EQ(list.GetItemData(5), 0u);   // past the last item: nothing
}

TEST(FoundFilesList, TextsAndIconsAfterScrollingAreThoseOfTheItemsShown)
{
    FoundFilesFixture f;
    // kinds in turn, so that a wrong item shows a wrong icon as well as a wrong name
    const char16_t* const kinds[] = {u"ico", u"cur", u"bmp"};
    std::vector<CString> paths(600);
    std::vector<FoundFile> files;
    for (int i = 0; i < 600; ++i) {
        paths[i].Format(u"Z:\\nowhere-orvanta\\item%04d.%s", i, kinds[i % 3]);
        files.push_back({paths[i].GetString(), 10, 1});
    }
    CSearchView* view = OpenFound(f, files);
    ASSERT_TRUE(view);
    CExplorerListCtrl& list = view->GetList();
    ASSERT_EQ(list.GetItemCount(), 600);
    for (int target : {599, 300, 0}) {
        list.EnsureVisible(target, FALSE);
        list.UpdateWindow();
        const int top = list.GetTopIndex();
        EXPECT_LE(top, target);
        EXPECT_GT(top + list.GetCountPerPage(), target);
        for (int i = top; i < top + list.GetCountPerPage() && i < list.GetItemCount(); ++i) {
            char want[32];
            snprintf(want, sizeof want, "item%04d", i);
            EXPECT_EQ(Narrow(list.GetItemText(i, 0).GetString()), std::string(want) + "." + Narrow(kinds[i % 3])) << i;
            LVITEMW item = {};
            item.mask = LVIF_IMAGE;
            item.iItem = i;
            ASSERT_TRUE(list.GetItem(&item));
            EXPECT_EQ(item.iImage, KindIconOfName(list.GetElement(i)->m_strName, nullptr)) << i;
        }
    }
    // large thumbnails: the items shown after scrolling to the end, and a screenshot of them
    view->SendMessage(WM_COMMAND, 33264);
    list.EnsureVisible(599, FALSE);
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) frame->MDIMaximize();
    PumpMessages(50);
    RECT visible;
    ASSERT_TRUE(list.GetItemRect(599, &visible, LVIR_BOUNDS));
    RECT client;
    list.GetClientRect(&client);
    EXPECT_LT(visible.top, client.bottom);
    EXPECT_GT(visible.bottom, client.top);
    RECT r;
    f.main.frame->GetWindowRect(&r);
    EXPECT_TRUE(SaveScreenScreenshot(r, "found_files_thumbnails_scrolled"));
}

TEST(FoundFilesList, TypingTheStartOfANameFindsItsItem)
{
    FoundFilesFixture f;
    CSearchView* view = OpenFound(f, {{u"Z:\\nowhere-orvanta\\apple.ico", 1, 1},
                                      {u"Z:\\nowhere-orvanta\\Banana.ico", 1, 1},
                                      {u"Z:\\nowhere-orvanta\\berry.ico", 1, 1},
                                      {u"Z:\\nowhere-orvanta\\cherry.ico", 1, 1}});
    ASSERT_TRUE(view);
    CExplorerListCtrl& list = view->GetList();
    ASSERT_EQ(Names(list), "apple.ico Banana.ico berry.ico cherry.ico");
    list.SetFocus();
    const struct {
        const char* typed;
        const char* found;
    } cases[] = {{"c", "cherry.ico"}, {"b", "Banana.ico"}, {"be", "berry.ico"}, {"A", "apple.ico"}};
    for (const auto& c : cases) {
        // the control's search starts anew after a pause
        ::Sleep(600);
        for (const char* k = c.typed; *k; ++k) list.SendMessage(WM_CHAR, static_cast<WPARAM>(*k), 1);
        EXPECT_EQ(NamesIn(list, LVNI_FOCUSED), c.found) << c.typed;
        EXPECT_EQ(NamesIn(list, LVNI_SELECTED), c.found) << c.typed;
    }
    // the search the list answers for the control: from a start, wrapping or not
    EXPECT_EQ(list.FindItemByNamePrefix(u"CH", 0, FALSE), 3);
    EXPECT_EQ(list.FindItemByNamePrefix(u"a", 1, FALSE), -1);
    EXPECT_EQ(list.FindItemByNamePrefix(u"a", 1, TRUE), 0);
    EXPECT_EQ(list.FindItemByNamePrefix(u"z", 0, TRUE), -1);
}

TEST(FoundFilesList, ManyResultsAreListedInOneStep)
{
    // The control is told the count once: a fill of many results sends a few messages (those of
    // the busy animation and of the fill's looks for messages), not several per item as a list
    // of real items does.
    const int kItems = 5000;
    FoundFilesFixture f;
    AppSettings.explorerAutoPreview = 0;
    CSearchView* view = f.Open(TRUE, {}, false);
    ASSERT_TRUE(view);
    g_searchResults.RemoveAll();
    SearchFoundEntry entry;
    entry.attributes = FILE_ATTRIBUTE_NORMAL;
    for (int i = 0; i < kItems; ++i) {
        CString path;
        path.Format(u"Z:\\nowhere-orvanta\\set%02d\\icon%04d.ico", i % 10, i);
        g_searchResults.Add(path, entry);
    }
    SentMessages sent;
    for (int i = 0; i < kFoundFilesFillPass; ++i) view->OnMainIdle();
    EXPECT_EQ(view->GetList().GetItemCount(), kItems);
    EXPECT_LE(sent.Count(), kItems / 4);
    EXPECT_EQ(NameOf(view->GetList(), 0), "icon0000.ico");
    EXPECT_EQ(NameOf(view->GetList(), kItems - 1), "icon4999.ico");
    // the list is shown with a scroll bar for its items, and its painting afterwards leaves
    // nothing to paint
    CExplorerListCtrl& list = view->GetList();
    EXPECT_TRUE(list.IsWindowVisible());
    EXPECT_TRUE(list.GetStyle() & WS_VSCROLL);
    SCROLLINFO bar = {sizeof bar, SIF_RANGE | SIF_PAGE};
    ASSERT_TRUE(::GetScrollInfo(list.m_hWnd, SB_VERT, &bar));
    EXPECT_GT(bar.nMax - bar.nMin + 1, static_cast<int>(bar.nPage));
    EXPECT_TRUE(PumpFor("the filled list to paint", [&] { return !::GetUpdateRect(list.m_hWnd, nullptr, FALSE); }));
}

TEST(FoundFilesList, TheSelectedFilesAndTheStatusOfAllNoneOrSomeItemsAreCountedRight)
{
    // Every item or none selected: the files are counted from the list's own elements (a
    // status shown every half second asked the control about each of 20,000 items); a mixed
    // selection is walked. A folder among the results is an item but no file.
    const int kFiles = 300;
    std::vector<std::u16string> paths;
    for (int i = 0; i < kFiles; ++i) {
        CString path;
        path.Format(u"Z:\\nowhere-orvanta\\many\\icon%04d.ico", i);
        paths.push_back(path.GetString());
    }
    std::vector<FoundFile> files;
    for (int i = 0; i < kFiles; ++i) files.push_back({paths[static_cast<size_t>(i)].c_str(), 10, 1 + i % 28});
    files.push_back({u"Z:\\nowhere-orvanta\\many\\a folder", 0, 1, true});
    FoundFilesFixture f;
    CSearchView* view = OpenFound(f, files);
    ASSERT_TRUE(view);
    CExplorerListCtrl& list = view->GetList();
    ASSERT_EQ(list.GetItemCount(), kFiles + 1);
    CMainFrame& main = *f.main.frame;
    main.SetStatusLayout2();
    auto selectionPane = [&] { return Narrow(main.m_wndStatusBar.GetPaneText(3).GetString()); };
    auto selectionText = [](int items, DWORD size) {
        return "Selection: " + std::to_string(items) + " Items (" + Narrow(FormatByteSizeShort(size).GetString()) + ")";
    };

    const struct {
        const char* what;
        UINT command;
        int files, items;
        DWORD size;
    } cases[] = {
        {"Select All", ID_EXPLORER_SELECT_ALL, kFiles, kFiles + 1, 10 * kFiles},
        {"Unselect All", ID_EXPLORER_UNSELECT_ALL, 0, 0, 0},
    };
    for (const auto& c : cases) {
        view->SendMessage(WM_COMMAND, c.command);
        EXPECT_EQ(view->GetSelectedFileCount(), c.files) << c.what;
        SentMessages sent;
        view->RecountSelectedFiles();
        view->UpdateStatusBar();
        EXPECT_LE(sent.Count(), kFiles / 4) << c.what << ": asked the control about every item";
        EXPECT_EQ(view->GetSelectedFileCount(), c.files) << c.what;
        EXPECT_EQ(selectionPane(), selectionText(c.items, c.size)) << c.what;
    }

    // some items, the folder among them, then sorted by size descending: the counts follow
    // the selected elements to their new places
    Select(list, {"icon0007.ico", "icon0123.ico", "a folder"}, "icon0007.ico");
    view->RecountSelectedFiles();
    ClickColumn(view, 2);
    ClickColumn(view, 2);
    EXPECT_EQ(NamesIn(list, LVNI_SELECTED).size(), std::string("a folder icon0007.ico icon0123.ico").size());
    view->RecountSelectedFiles();
    view->UpdateStatusBar();
    EXPECT_EQ(view->GetSelectedFileCount(), 2);
    EXPECT_EQ(selectionPane(), selectionText(3, 20));
}
