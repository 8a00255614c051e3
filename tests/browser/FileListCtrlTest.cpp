// The file list control: column texts and sort order of the three list kinds, column clicks on
// the header, ownership of the elements, the owner's questions, the drag cursor, and the
// thumbnails of a fixture folder in the four display modes, and the pictures every list gets.
#include "tests/browser/FileListTestSupport.h"
#include "browser/FileListPictures.h"
#include "common/DrawPrimitives.h"
#include "common/FileKinds.h"
#include "common/TextFormats.h"
#include "globals/AppGlobals.h"
#include "globals/IconDragState.h"
#include "image/Dib.h"
#include "image/PackedDib.h"
#include "image/codecs/PngFile.h"

using namespace filelisttest;

namespace {

// The settings are global and tests change them, so each test starts from the same values: sorted
// by column 0, ascending, folders listed, no automatic previews.
struct CtrlTest : ::testing::Test {
    ListEnvironment env;
    void SetUp() override
    {
        AppSettings.explorerAutoPreview = 0;
        AppSettings.explorerSortBy = 0;
        AppSettings.explorerSortOrder = 0;
        AppSettings.explorerAddDir = 1;
    }
};

// An element made as a listing makes it, without a file.
CExplorerElement* Element(const char16_t* folder, const char16_t* name, int flags, uint32_t size = 0, uint32_t date = 0,
                          uint32_t time = 0)
{
    // The caller owns the result until it hands it to a list with InsertElement; tests that don't
    // insert it hold it in a unique_ptr.
    CExplorerElement* e = new CExplorerElement;
    e->m_nFlags = flags;
    e->m_strFolder = folder;
    e->m_strName = name;
    e->m_strPath = CString(folder) + name;
    const int dot = e->m_strName.ReverseFind(u'.');
    // Folders and the parent entry keep an empty extension here. For a file the part after the
    // last dot is taken and then lowered, so "icon.ICO" gives "ico".
    if (dot >= 0 && flags == ELEMENT_FILE) e->m_strExt = e->m_strName.Mid(dot + 1);
    e->m_strExt.MakeLower();
    e->m_dwSize = size;
    e->m_dwDosDate = date;
    e->m_dwDosTime = time;
    e->m_dwDateKey = CExplorerElement::MakeDateKey(date, time);
    // Folders get no type text of their own; the column test shows that the list supplies "Folder"
    // and "Parent Folder" itself.
    e->m_strType = flags == ELEMENT_FILE ? GetFileKindName(name) : CString();
    return e;
}

// Asks for all seven columns whatever the kind of list, so that a column the kind does not have is
// checked to be empty.
std::vector<CString> Columns(CExplorerListCtrl& list, const CExplorerElement* e)
{
    std::vector<CString> texts;
    for (int c = 0; c < 7; ++c) {
        CString t;
        list.GetColumnText(t, e, c);
        texts.push_back(t);
    }
    return texts;
}

TEST_F(CtrlTest, ColumnTextsOfTheThreeListKinds)
{
    const CString root = g_librarianRoot;  // ends with a backslash
    // Packed DOS date and time: years from 1980 in the top 7 bits, then month and day, so 46, 3,
    // 14 is 14 March 2026. The time is 9:26, with the two-second units left at 0.
    const uint32_t date = (46u << 9) | (3u << 5) | 14u, time = (9u << 11) | (26u << 5);
    const CString when = FormatDosDateTime(static_cast<WORD>(date), static_cast<WORD>(time));

    std::unique_ptr<CExplorerElement> file(Element(root + u"Arrows\\", u"Blue.ico", ELEMENT_FILE, 1536, date, time));
    file->m_bPreviewLoaded = 1;
    file->m_nImageCount = 6;
    std::unique_ptr<CExplorerElement> folder(Element(u"C:\\Icons\\", u"Old", ELEMENT_FOLDER, 0, date, time));
    std::unique_ptr<CExplorerElement> parent(Element(u"", u"Parent Folder", ELEMENT_PARENT));
    std::unique_ptr<CExplorerElement> png(Element(u"C:\\P\\", u"p.png", ELEMENT_FILE, 10));
    png->m_bPreviewLoaded = 1;
    png->m_nImageWidth = 640;
    png->m_nImageHeight = 480;
    png->m_nImageBpp = 32;
    std::unique_ptr<CExplorerElement> badPng(Element(u"C:\\P\\", u"bad.png", ELEMENT_FILE, 10));
    badPng->m_bPreviewLoaded = 1;
    badPng->m_bPreviewFailed = 1;
    std::unique_ptr<CExplorerElement> dll(Element(u"C:\\P\\", u"x.dll", ELEMENT_FILE, 10));
    dll->m_bPreviewLoaded = 1;
    dll->m_nImageCount = 3;
    // An item in the trash has a made-up name on disk. The list is expected to show the original
    // name and folder instead, and the deletion date in place of the file date.
    std::unique_ptr<CExplorerElement> trashed(Element(root + u"Deleted Items\\", u"file00000001.del", ELEMENT_FILE, 2048));
    trashed->m_strOrigName = u"Red.ico";
    trashed->m_strOrigFolder = root + u"Arrows";
    trashed->m_dwDeletedDate = date;
    trashed->m_dwDeletedTime = time;
    // No deletion date is set, and the date column must then be empty instead of showing a zero
    // date.
    std::unique_ptr<CExplorerElement> trashedNoDate(Element(root + u"Deleted Items\\", u"file00000002.del", ELEMENT_FOLDER));
    trashedNoDate->m_strOrigName = u"Old Set";
    trashedNoDate->m_strOrigFolder = root + u"Sets";

    // The flags on the list choose its columns. The trash is a Librarian list with one more flag,
    // so both have to be set.
    Host browser(IFileListOwner::kBrowser);
    Host search(IFileListOwner::kFoundFiles);
    search.list.m_bSearchList = 1;
    Host librarian(IFileListOwner::kLibrarian);
    librarian.list.m_bLibrarianList = 1;
    Host trash(IFileListOwner::kLibrarian);
    trash.list.m_bLibrarianList = 1;
    trash.list.m_bTrashList = 1;

    const CString size = FormatByteSizeShort(1536);
    // Browser and search lists show name, extension, size, date, format, type; the search list
    // adds the folder in column 6. Librarian lists drop extension and type, so size moves to
    // column 1. In the trash column 3 is the original folder. Folders under the library root are
    // shown relative to it: "Arrows\" for the ico, but "C:\P\" in full for the png.
    struct Case {
        CExplorerListCtrl* list;
        const CExplorerElement* e;
        std::vector<CString> texts;
    } cases[] = {
        {&browser.list, file.get(), {u"Blue.ico", u"ico", size, when, u"6 Formats", file->m_strType, u""}},
        {&browser.list, folder.get(), {u"Old", u"", u"", when, u"", u"Folder", u""}},
        {&browser.list, parent.get(), {u"Parent Folder", u"", u"", u"", u"", u"Parent Folder", u""}},
        {&browser.list, png.get(), {u"p.png", u"png", FormatByteSizeShort(10), u"", u"640x480 - 32 BPP (" + CString(GetColorDepthName(32, FALSE)) + u")", png->m_strType, u""}},
        {&browser.list, badPng.get(), {u"bad.png", u"png", FormatByteSizeShort(10), u"", u"Load error", badPng->m_strType, u""}},
        {&browser.list, dll.get(), {u"x.dll", u"dll", FormatByteSizeShort(10), u"", u"3 Icons", dll->m_strType, u""}},
        {&search.list, file.get(), {u"Blue.ico", u"ico", size, when, u"6 Formats", file->m_strType, u"Arrows\\"}},
        {&search.list, png.get(), {u"p.png", u"png", FormatByteSizeShort(10), u"", u"640x480 - 32 BPP (" + CString(GetColorDepthName(32, FALSE)) + u")", png->m_strType, u"C:\\P\\"}},
        {&search.list, folder.get(), {u"Old", u"", u"", when, u"", u"Folder", u""}},
        {&librarian.list, file.get(), {u"Blue.ico", size, when, u"6 Formats", u"", u"", u""}},
        {&librarian.list, folder.get(), {u"Old", u"", when, u"", u"", u"", u""}},
        {&trash.list, trashed.get(), {u"Red.ico", FormatByteSizeShort(2048), when, u"Arrows", u"", u"", u""}},
        {&trash.list, trashedNoDate.get(), {u"Old Set", u"", u"", u"Sets", u"", u"", u""}},
    };
    int row = 0;
    for (const Case& c : cases) {
        const std::vector<CString> texts = Columns(*c.list, c.e);
        // The row in the message is the index into the table above, since several cases share an
        // element.
        for (int col = 0; col < 7; ++col)
            EXPECT_EQ(u16(texts[col].GetString()), u16(c.texts[col].GetString())) << "row " << row << " column " << col;
        ++row;
    }
}

// Fills a list with elements (owned by it).
void Fill(CExplorerListCtrl& list, std::initializer_list<CExplorerElement*> elements)
{
    // FALSE inserts the pointer itself, so the list takes the element over. A failed ASSERT leaves
    // only this helper; the calling test carries on.
    for (CExplorerElement* e : elements) ASSERT_TRUE(list.InsertElement(e, FALSE, 0));
}

TEST_F(CtrlTest, SortOrderOfTheThreeListKinds)
{
    // Dates: a older than b older than c.
    const uint32_t d1 = (40u << 9) | (1u << 5) | 1u, d2 = (41u << 9) | (1u << 5) | 1u, d3 = (42u << 9) | (1u << 5) | 1u;
    // Builds new elements on each call, because every list frees its own. The insertion order
    // matches none of the expected ones, so an unsorted list can't pass. c.bmp lies in a subfolder
    // to give the folder column something to tell apart.
    auto mixed = [&](CExplorerListCtrl& list) {
        Fill(list, {Element(u"C:\\L\\", u"b.png", ELEMENT_FILE, 300, d1), Element(u"C:\\L\\", u"Zed", ELEMENT_FOLDER, 0, d3),
                    Element(u"C:\\L\\", u"a.ico", ELEMENT_FILE, 100, d3), Element(u"C:\\", u"Parent Folder", ELEMENT_PARENT),
                    Element(u"C:\\L\\", u"alpha", ELEMENT_FOLDER, 0, d1), Element(u"C:\\L\\x\\", u"c.bmp", ELEMENT_FILE, 200, d2)});
    };
    // The parent entry comes first and folders follow by name in every case, even descending: only
    // files are reversed. Sizes are a 100, c 200, b 300, so browser column 2 descending gives b,
    // c, a. The same column number is the date in a Librarian list, where a is newest and
    // descending gives a, c, b.
    struct Case {
        int kind;  // 0 browser, 1 search, 2 librarian
        int sortBy, order;
        std::vector<u16> names;
    } cases[] = {
        {0, 0, 0, {u"Parent Folder", u"alpha", u"Zed", u"a.ico", u"b.png", u"c.bmp"}},
        {0, 0, 1, {u"Parent Folder", u"alpha", u"Zed", u"c.bmp", u"b.png", u"a.ico"}},
        {0, 1, 0, {u"Parent Folder", u"alpha", u"Zed", u"c.bmp", u"a.ico", u"b.png"}},
        {0, 2, 1, {u"Parent Folder", u"alpha", u"Zed", u"b.png", u"c.bmp", u"a.ico"}},
        {0, 3, 0, {u"Parent Folder", u"alpha", u"Zed", u"b.png", u"c.bmp", u"a.ico"}},
        {1, 2, 0, {u"Parent Folder", u"alpha", u"Zed", u"a.ico", u"c.bmp", u"b.png"}},
        {1, 6, 1, {u"Parent Folder", u"alpha", u"Zed", u"c.bmp", u"b.png", u"a.ico"}},
        {2, 1, 0, {u"Parent Folder", u"alpha", u"Zed", u"a.ico", u"c.bmp", u"b.png"}},
        {2, 2, 1, {u"Parent Folder", u"alpha", u"Zed", u"a.ico", u"c.bmp", u"b.png"}},
        {2, 4, 0, {u"Parent Folder", u"alpha", u"Zed", u"c.bmp", u"a.ico", u"b.png"}},
    };
    for (const Case& c : cases) {
        Host host(IFileListOwner::kBrowser);
        // The owner kind stays kBrowser for all cases; these two flags alone decide how the column
        // number is read.
        host.list.m_bSearchList = c.kind == 1;
        host.list.m_bLibrarianList = c.kind == 2;
        mixed(host.list);
        host.list.m_nSortBy = c.sortBy;
        host.list.m_nSortOrder = c.order;
        host.list.SortByCurrentColumn();
        EXPECT_EQ(host.Names(), c.names) << "kind " << c.kind << " by " << c.sortBy << " order " << c.order;
    }

    // In the trash, folders and files mix by the sort key (deletion date here).
    Host trash(IFileListOwner::kLibrarian);
    trash.list.m_bLibrarianList = 1;
    trash.list.m_bTrashList = 1;
    // The folder's deletion date lies between those of the two files. Sorted ascending it must
    // land in the middle, f3, f1, f2, which would fail if folders were still grouped first.
    CExplorerElement* f = Element(u"T\\", u"f1.del", ELEMENT_FOLDER);
    f->m_dwDeletedDate = d2;
    CExplorerElement* a = Element(u"T\\", u"f2.del", ELEMENT_FILE);
    a->m_dwDeletedDate = d3;
    CExplorerElement* b = Element(u"T\\", u"f3.del", ELEMENT_FILE);
    b->m_dwDeletedDate = d1;
    Fill(trash.list, {f, a, b});
    trash.list.m_nSortBy = 2;
    trash.list.m_nSortOrder = 0;
    trash.list.SortByCurrentColumn();
    EXPECT_EQ(trash.Names(), (std::vector<u16>{u"f3.del", u"f1.del", u"f2.del"}));
}

TEST_F(CtrlTest, SortElementOrderIsTheStableOrderOfTheComparison)
{
    // names alike but for case (their order must stay), prefixes, characters between 'Z' and
    // 'a', letters beyond ASCII (the Kelvin sign folds to 'k'), folders and a parent entry
    const struct {
        const char16_t* name;
        int flags;
    } entries[] = {
        {u"Icon.ico", ELEMENT_FILE},   {u"b.png", ELEMENT_FILE},      {u"icon.ICO", ELEMENT_FILE},
        {u"_x.cur", ELEMENT_FILE},     {u"Zed", ELEMENT_FOLDER},      {u"a", ELEMENT_FILE},
        {u"a.ico", ELEMENT_FILE},      {u"ab", ELEMENT_FILE},         {u"\u00c4rger.png", ELEMENT_FILE},
        {u"\u00e4rger.png", ELEMENT_FILE}, {u"\u212a.ico", ELEMENT_FILE}, {u"k.ico", ELEMENT_FILE},
        {u"ICON.ico", ELEMENT_FILE},   {u"zed", ELEMENT_FOLDER},      {u"Up", ELEMENT_PARENT},
        {u"_folder", ELEMENT_FOLDER},  {u"Z.ICO", ELEMENT_FILE},      {u"z.exe", ELEMENT_FILE},
    };
    std::vector<std::unique_ptr<CExplorerElement>> elements;
    for (const auto& entry : entries) elements.emplace_back(Element(u"C:\\F\\", entry.name, entry.flags));
    // Gives b.png the type text of Icon.ico, so that sorting by type meets two equal types whose
    // names and extensions differ.
    elements[1]->m_strType = elements[0]->m_strType;   // equal types of other names
    // The sort kind keeps only a pointer to this string, so it has to outlive the sorts below.
    CString root(u"C:\\");
    for (int kind = 0; kind < 4; ++kind) {   // browser, found files, Librarian, trash
        CExplorerListCtrl::SortKind sortKind;
        sortKind.search = kind == 1;
        sortKind.librarian = kind >= 2;
        sortKind.trash = kind == 3;
        sortKind.librarianRoot = &root;
        // All seven column numbers are tried for each kind, also those a kind has no column for: 4
        // kinds, 7 columns and 2 orders make 56 comparisons.
        for (int sortBy = 0; sortBy <= 6; ++sortBy)
            for (int order = 0; order <= 1; ++order) {
                std::vector<size_t> expected(elements.size());
                for (size_t i = 0; i < expected.size(); ++i) expected[i] = i;
                // The reference result. Indices are sorted instead of elements, starting from 0,
                // 1, 2 and so on, and a comparison of 0 leaves two of them in that order.
                // SortElementOrder may work in another way, but it must give the same indices.
                std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) {
                    return CExplorerListCtrl::CompareElements(elements[a].get(), elements[b].get(), sortBy, order,
                                                              sortKind) < 0;
                });
                std::vector<size_t> got;
                CExplorerListCtrl::SortElementOrder(elements, got, sortBy, order, sortKind);
                EXPECT_EQ(got, expected) << "kind " << kind << " by " << sortBy << " order " << order;
            }
    }
}

// Clicks the header of the list on a column with the left button.
void ClickColumn(CExplorerListCtrl& list, int column)
{
    // The header is a child window of the list control. The mouse messages go straight to it, so
    // the coordinates are the header's own and need no conversion.
    HWND header = reinterpret_cast<HWND>(list.SendMessage(LVM_GETHEADER));
    ASSERT_NE(header, nullptr);
    RECT r;
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&r)));
    // The middle of the column, well away from the dividers, where a press would start a resize
    // instead of a click.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(header, WM_MOUSEMOVE, 0, at);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header, WM_LBUTTONUP, 0, at);
    // Handles whatever the click has posted before the caller looks at the order.
    PumpMessages();
}

TEST_F(CtrlTest, ColumnClicksOnTheHeader)
{
    for (bool librarianList : {false, true}) {
        Host host(librarianList ? IFileListOwner::kLibrarian : IFileListOwner::kBrowser);
        host.list.m_bLibrarianList = librarianList;
        // Librarian lists have no extension column, so their size column stands one place further
        // left.
        const int sizeColumn = librarianList ? 1 : 2;
        Fill(host.list, {Element(u"C:\\", u"Parent Folder", ELEMENT_PARENT), Element(u"C:\\L\\", u"m.ico", ELEMENT_FILE, 200),
                         Element(u"C:\\L\\", u"Bee", ELEMENT_FOLDER), Element(u"C:\\L\\", u"s.ico", ELEMENT_FILE, 100),
                         Element(u"C:\\L\\", u"alpha", ELEMENT_FOLDER), Element(u"C:\\L\\", u"l.ico", ELEMENT_FILE, 300)});
        // The list starts out sorted by column 0, so this click picks a new column and sorts
        // ascending: 100, 200, 300.
        ClickColumn(host.list, sizeColumn);
        EXPECT_EQ(host.Names(), (std::vector<u16>{u"Parent Folder", u"alpha", u"Bee", u"s.ico", u"m.ico", u"l.ico"}));
        // A second click on the same column turns the order round: 300, 200, 100. The folders stay
        // in front, by name.
        ClickColumn(host.list, sizeColumn);
        EXPECT_EQ(host.Names(), (std::vector<u16>{u"Parent Folder", u"alpha", u"Bee", u"l.ico", u"m.ico", u"s.ico"}));
        const int bySize = librarianList ? AppSettings.librarianSortBy : AppSettings.explorerSortBy;
        const int order = librarianList ? AppSettings.librarianSortOrder : AppSettings.explorerSortOrder;
        EXPECT_EQ(bySize, sizeColumn);
        EXPECT_EQ(order, 1);
        // Going to another column starts ascending again. By name the files happen to stand as
        // they did by falling size (l, m, s), so it is the check of m_nSortOrder that tells the
        // two states apart.
        ClickColumn(host.list, 0);
        EXPECT_EQ(host.Names(), (std::vector<u16>{u"Parent Folder", u"alpha", u"Bee", u"l.ico", u"m.ico", u"s.ico"}));
        EXPECT_EQ(host.list.m_nSortOrder, 0);
        EXPECT_EQ(librarianList ? AppSettings.librarianSortBy : AppSettings.explorerSortBy, 0);
        // The other kind's settings are untouched.
        EXPECT_EQ(librarianList ? AppSettings.explorerSortBy : AppSettings.librarianSortBy, 0);
    }
}

TEST_F(CtrlTest, SettingsCopiedByTheConstructor)
{
    // The columns run from 0 to 6, so 7 names none and the constructor is expected to fall back to
    // 0. The other settings are taken over as they are.
    AppSettings.explorerSortBy = 7;
    AppSettings.explorerSortOrder = 1;
    AppSettings.explorerThumbnailSize = 2;
    AppSettings.explorerAddDir = 0;
    AppSettings.explorerRemoveNoIconFiles = 1;
    // No window is created: the values must be in place after construction alone.
    CExplorerListCtrl list;
    EXPECT_EQ(list.m_nSortBy, 0);
    EXPECT_EQ(list.m_nSortOrder, 1);
    EXPECT_EQ(list.m_nViewMode, 2);
    EXPECT_EQ(list.m_bShowFolders, 0);
    EXPECT_EQ(list.m_bRemoveNoIconFiles, 1);
    EXPECT_EQ(list.m_bOwnsItems, 1);
    // No column has the number -1, so the first click can't be taken for a second one on the same
    // column.
    EXPECT_EQ(list.m_nLastSortColumn, -1);
    EXPECT_EQ(list.m_parentEntry.m_nFlags, ELEMENT_PARENT);
    EXPECT_EQ(u16(list.m_parentEntry.m_strName.GetString()), u"Parent Folder");
}

TEST_F(CtrlTest, OwnedElementsAreFreedOnceAndRebuildFreesNone)
{
    Host host(IFileListOwner::kBrowser);
    std::vector<CExplorerElement*> made;
    for (int i = 0; i < 6; ++i) made.push_back(Element(u"C:\\", (u"f" + std::u16string(1, u'0' + i) + u".ico").c_str(), ELEMENT_FILE));
    for (CExplorerElement* e : made) ASSERT_TRUE(host.list.InsertElement(e, FALSE, 0));
    // One item is selected and another is selected and focused, so the check after the rebuild can
    // tell whether each state returns to its own item.
    host.list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    host.list.SetItemState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

    ApplyViewMode(host.list, 1);   // rebuilds the items
    // Changing the view removes and inserts the items again. The elements must survive that, since
    // the new items hold the same pointers; freeing them on the way would leave the list with dead
    // ones.
    EXPECT_TRUE(host.list.m_freed.empty());
    ASSERT_EQ(host.list.GetItemCount(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(host.list.GetElement(i), made[i]);
    EXPECT_EQ(host.list.GetItemState(2, LVIS_SELECTED | LVIS_FOCUSED), (UINT)LVIS_SELECTED);
    EXPECT_EQ(host.list.GetItemState(4, LVIS_SELECTED | LVIS_FOCUSED), (UINT)(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(host.list.GetItemState(0, LVIS_SELECTED | LVIS_FOCUSED), 0u);

    host.list.DeleteItem(1);
    EXPECT_EQ(host.list.m_freed.count(made[1]), 1u);
    host.list.DeleteAllItems();
    // Five more after the single deletion. The map is keyed by element, so its size is the number
    // of different elements freed.
    EXPECT_EQ(host.list.m_freed.size(), 6u);

    // Destroying the window frees what is left, once.
    host.list.m_freed.clear();
    for (int i = 0; i < 3; ++i) made[i] = Element(u"C:\\", u"again.ico", ELEMENT_FILE);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.list.InsertElement(made[i], FALSE, 0));
    host.list.DestroyWindow();
    // Indexing a map adds a missing key with 0, so an element that was not freed fails here just
    // as one freed twice does.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(host.list.m_freed[made[i]], 1);
    for (const auto& f : host.list.m_freed) EXPECT_EQ(f.second, 1);

    // A list that does not own its items frees none; a copy insertion leaves the caller's.
    Host keeper(IFileListOwner::kBrowser);
    // Must be off before the insertion below: that element lives on the stack and must not be
    // deleted by the list.
    keeper.list.m_bOwnsItems = 0;
    CExplorerElement mine;
    mine.m_nFlags = ELEMENT_FILE;
    mine.m_strName = u"mine.ico";
    ASSERT_TRUE(keeper.list.InsertElement(&mine, FALSE, 0));
    keeper.list.DeleteAllItems();
    EXPECT_TRUE(keeper.list.m_freed.empty());
    keeper.list.m_bOwnsItems = 1;
    // TRUE makes the list insert a copy, which it may then free although the original is a local
    // variable. The last argument is the item's first state.
    ASSERT_TRUE(keeper.list.InsertElement(&mine, TRUE, LVIS_SELECTED));
    EXPECT_NE(keeper.list.GetElement(0), &mine);
    EXPECT_EQ(keeper.list.GetItemState(0, LVIS_SELECTED), (UINT)LVIS_SELECTED);
}

TEST_F(CtrlTest, OwnerQuestions)
{
    Host browser(IFileListOwner::kBrowser);
    Host librarian(IFileListOwner::kLibrarian);
    Host found(IFileListOwner::kFoundFiles);
    // Other windows learn the kind of a list from this answer. Found-files lists have no code of
    // their own and answer 0, the same as a window that doesn't know the message.
    EXPECT_EQ(browser.list.SendMessage(WM_QV_QUERYLISTKIND), (LRESULT)0x0BFBFBFB);
    EXPECT_EQ(librarian.list.SendMessage(WM_QV_QUERYLISTKIND), (LRESULT)0x0BFBFBFF);
    EXPECT_EQ(found.list.SendMessage(WM_QV_QUERYLISTKIND), (LRESULT)0);

    WCHAR buffer[kBrowserFolderChars];
    // Filled with a non-zero pattern so that a missing terminator would show in the comparison.
    memset(buffer, 0x55, sizeof(buffer));
    browser.owner.m_folder = u"C:\\Icons\\Old";
    EXPECT_EQ(browser.list.SendMessage(WM_QV_GETBROWSERFOLDER, 0, reinterpret_cast<LPARAM>(buffer)), 1);
    EXPECT_EQ(u16(buffer), u"C:\\Icons\\Old");
    EXPECT_EQ(u16(browser.list.GetOwnerFolder().GetString()), u"C:\\Icons\\Old");

    // A folder that does not fit is not cut (the cut text could name another folder).
    const u16 fits(259, u'a');
    browser.owner.m_folder = fits.c_str();
    EXPECT_EQ(browser.list.SendMessage(WM_QV_GETBROWSERFOLDER, 0, reinterpret_cast<LPARAM>(buffer)), 1);
    EXPECT_EQ(u16(buffer), fits);
    // Cleared first, so that a zero at the start afterwards shows that no part of the long name
    // was left behind.
    memset(buffer, 0, sizeof(buffer));
    browser.owner.m_folder = u16(260, u'b').c_str();
    EXPECT_EQ(browser.list.SendMessage(WM_QV_GETBROWSERFOLDER, 0, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(buffer[0], 0);
    // This owner has a folder too, but only the browser answers the question: the list returns 0.
    librarian.owner.m_folder = u"C:\\Lib";
    EXPECT_EQ(librarian.list.SendMessage(WM_QV_GETBROWSERFOLDER, 0, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(found.list.GetOwnerFolder().GetLength(), 0);

    // The focus flag of the owner.
    browser.list.SetFocus();
    PumpMessages();
    // At least one and not exactly one, because the window may be given the focus more than once
    // while messages are pumped.
    EXPECT_GE(browser.owner.m_focusCount, 1);
}

TEST_F(CtrlTest, DragCursorFollowsTheCtrlKey)
{
    Host host(IFileListOwner::kBrowser);
    // The drag state is one global record shared by all lists, so it is saved here and put back at
    // the end.
    IconDragRecord saved = IconDragState;
    const HCURSOR no = LoadCursorW(nullptr, MAKEINTRESOURCEW(32648));
    // LoadCursorW gives shared cursors, so loading the same resource again returns the same handle
    // and handles can be compared directly.
    auto cursorOf = [](UINT id) { return LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)); };
    // Sends the key to the list as Windows would: the release carries the two top bits that mark a
    // key which was down and is now let go. The result is the cursor then set for this thread.
    auto key = [&](UINT message) {
        host.list.SendMessage(message, VK_CONTROL, message == WM_KEYUP ? 0xC0000001 : 1);
        return GetCursor();
    };
    // The list reacts to the key only while it is marked as dragging; the last step of this test
    // clears the mark again.
    host.list.m_bDragging = 1;
    IconDragState.sourceList = &host.list;
    IconDragState.dropAllowed = TRUE;
    // The cursors differ for one item and for several, and for copying (Ctrl down) and moving
    // (Ctrl up).
    struct Case {
        int count;
        UINT down, up;
    } cases[] = {{1, 5196, 5195}, {3, 5197, 5198}};
    for (const Case& c : cases) {
        IconDragState.count = c.count;
        // Put back to moving for each case, so the change to copying is seen to come from the key
        // press.
        IconDragState.copy = kFileDragMove;
        EXPECT_EQ(key(WM_KEYDOWN), cursorOf(c.down)) << c.count;
        EXPECT_EQ(IconDragState.copy, kFileDragCopyCtrl);
        EXPECT_EQ(key(WM_KEYUP), cursorOf(c.up)) << c.count;
        EXPECT_EQ(IconDragState.copy, kFileDragMove);
    }
    // No drop possible: the "no" cursor, the copy mode stays.
    IconDragState.dropAllowed = FALSE;
    EXPECT_EQ(key(WM_KEYDOWN), no);
    EXPECT_EQ(IconDragState.copy, kFileDragMove);
    // A copy fixed by the target: nothing changes.
    IconDragState.dropAllowed = TRUE;
    IconDragState.copy = kFileDragCopyForced;
    // Sets a known cursor first; otherwise a handler that wrongly changed it might go unnoticed.
    SetCursor(no);
    EXPECT_EQ(key(WM_KEYUP), no);
    EXPECT_EQ(IconDragState.copy, kFileDragCopyForced);
    // Without a running drag the key changes nothing.
    host.list.m_bDragging = 0;
    IconDragState.copy = kFileDragMove;
    key(WM_KEYDOWN);
    EXPECT_EQ(IconDragState.copy, kFileDragMove);
    IconDragState = saved;
}

TEST_F(CtrlTest, ThumbnailLookTable)
{
    // Fills an element as a finished preview would. A failed one has a width of 0.
    auto loaded = [](CExplorerElement& e, int images, int icons, bool failed) {
        e.m_bPreviewLoaded = 1;
        e.m_bPreviewFailed = failed;
        e.m_nImageCount = images;
        e.m_nIconCount = icons;
        e.m_nImageWidth = failed ? 0 : 48;
        e.m_nImageHeight = 48;
        e.m_nImageBpp = 24;
    };
    CExplorerElement ico, icns, exe, png, icl, bigPng, macro, iclOk;
    loaded(ico, 6, 1, false);
    loaded(icns, 9, 3, false);
    loaded(exe, 0, 0, true);
    loaded(png, 0, 0, true);
    loaded(icl, 0, 0, true);
    loaded(bigPng, 1, 0, false);
    bigPng.m_nImageWidth = 640;
    bigPng.m_nImageHeight = 480;
    bigPng.m_nImageBpp = 32;
    // Loaded and not failed, yet without a preview: the table expects the error frame but no
    // status text for it.
    macro.m_bPreviewLoaded = 1;
    macro.m_bHasPreview = 0;
    loaded(iclOk, 7, 1, false);
    // The number in the status text depends on the kind: the ico counts its images (6), the icns
    // its icons (3, though it has 9 images), and a plain picture gives width, height and depth.
    // One icon is written "1 icon", in the singular. An overlay is expected only for ico and icns,
    // and follows the overlay setting: 1, 2, or 0 for none, where the cell is -1.
    struct Case {
        const char* what;
        CExplorerElement* e;
        int kind, overlayType;
        int frame;
        const char16_t* status;
        int mark, overlay, overlayCell, inlay;
    } cases[] = {
        {"ico small overlay", &ico, 8, 1, kThumbPreviewIcon, u"6 Formats", 0, 1, 0, 4},
        {"ico large overlay", &ico, 8, 2, kThumbPreviewIcon, u"6 Formats", 0, 2, 0, 4},
        {"icns of three icons", &icns, 32, 2, kThumbPreviewLibrary, u"3 Icons", 0, 2, 1, 5},
        {"failed exe", &exe, 26, 2, kThumbError, u"No icon", 2, 0, -1, 15},
        {"failed png", &png, 15, 2, kThumbError, u"Error", 1, 0, -1, 2},
        {"failed icl", &icl, 22, 2, kThumbError, u"No icon", 0, 0, -1, 12},
        {"640x480 png", &bigPng, 15, 2, kThumbPreview, u"640x480x32", 0, 0, -1, 2},
        {"batch macro", &macro, 102, 2, kThumbError, u"", 0, 0, -1, 17},
        {"icon library", &iclOk, 22, 1, kThumbPreviewLibrary, u"1 icon", 0, 0, -1, 12},
        {"no overlay setting", &ico, 8, 0, kThumbPreviewIcon, u"6 Formats", 0, 0, -1, 4},
    };
    // Works on plain values without a window or drawing, so each decision about a thumbnail can be
    // checked by itself.
    for (const Case& c : cases) {
        const ThumbnailLook look = DescribeThumbnail(c.e, c.kind, c.overlayType);
        EXPECT_EQ(look.frame, c.frame) << c.what;
        EXPECT_EQ(u16(look.statusText.GetString()), u16(c.status)) << c.what;
        EXPECT_EQ(look.mark, c.mark) << c.what;
        EXPECT_EQ(look.overlay, c.overlay) << c.what;
        EXPECT_EQ(look.overlayCell, c.overlayCell) << c.what;
        EXPECT_EQ(look.inlayCell, c.inlay) << c.what;
    }
    EXPECT_EQ(u16(DescribeThumbnail(&macro, 102, 2).batchText.GetString()), u"Batch File");
    EXPECT_EQ(DescribeThumbnail(&macro, 102, 2).badgeCell, 53);
    EXPECT_EQ(DescribeThumbnail(&ico, 8, 2).badgeCell, 6);
}

// The 32-bit pixels of an image-list image, top-down, as 0x00RRGGBB.
std::vector<DWORD> ImagePixels(HIMAGELIST list, int index, int& width, int& height)
{
    IMAGEINFO info = {};
    ImageList_GetImageInfo(list, index, &info);
    width = info.rcImage.right - info.rcImage.left;
    height = info.rcImage.bottom - info.rcImage.top;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    // The negative height asks for rows from the top down, so index y * width + x finds a pixel
    // without turning the picture over.
    BITMAPINFO bi = Dib32Info(width, -height);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made for the screen DC. A bitmap made for a fresh memory DC would be monochrome, since that
    // DC starts out with a 1 by 1 monochrome bitmap.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Parts of the image that are not drawn then read as 0, black.
    PatBlt(dc, 0, 0, width, height, BLACKNESS);
    ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL);
    // GetDIBits requires that the bitmap is not selected into a DC.
    SelectObject(dc, old);
    GetDIBits(dc, bitmap, 0, height, pixels.data(), &bi, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    // Clears the top byte, which is not part of the colour, so pixels can be compared with values
    // such as 0xFF0000.
    for (DWORD& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// A 32-bit PNG of one colour.
bool WriteSolidPng32(const u16& path, int width, int height, COLORREF color)
{
    HGLOBAL bits = CreateDib(width, height, 32);
    if (!bits) return false;
    {
        // The inner block ends the lock before the handle is passed on for writing.
        DibLock lock(bits);
        DWORD* p = reinterpret_cast<DWORD*>(lock.Pixels());
        // A COLORREF has red in its lowest byte, a 32-bit DIB pixel has blue there, so the
        // channels are put together anew. RGB(255, 0, 0) is 0x000000FF and becomes 0xFFFF0000,
        // fully opaque.
        const DWORD argb = 0xFF000000 | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
        // Rows of 32-bit pixels need no padding, so the picture can be filled as one run.
        for (int i = 0; i < width * height; ++i) p[i] = argb;
    }
    const bool written = WritePngFile(bits, 96, path.c_str()) == 0;
    GlobalFree(bits);
    return written;
}

TEST_F(CtrlTest, ThumbnailOfALargePngIsCentredInItsBox)
{
    const u16 path = env.Item(u"wide.png");
    ASSERT_TRUE(WriteSolidPng32(path, 640, 480, RGB(255, 0, 0)));
    Host host(IFileListOwner::kBrowser);
    host.list.m_bAutoPreview = 1;
    host.list.ListFolder(env.items.c_str(), FALSE);
    ApplyViewMode(host.list, 0);
    // Brings the previews to completion here, so the checks below don't depend on timing.
    BuildAllPreviews(host.list);
    CExplorerElement* e = host.list.GetElement(0);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->m_pPreview);
    EXPECT_EQ(e->m_nImageWidth, 640);
    EXPECT_EQ(e->m_nImageHeight, 480);
    EXPECT_EQ(e->m_nImageBpp, 32);
    // 640x480 keeps its shape at a width of 63: 63 * 480 / 640 is 47.25, cut to 47.
    EXPECT_EQ(e->m_nPreviewWidth, 63);
    EXPECT_EQ(e->m_nPreviewHeight, 47);

    // The item's image is composed into the shared slot when the list asks for it.
    NMLVDISPINFOW info = {};
    info.hdr.hwndFrom = host.list.m_hWnd;
    info.hdr.code = LVN_GETDISPINFOW;
    info.item.mask = LVIF_IMAGE;
    info.item.iItem = 0;
    info.item.lParam = reinterpret_cast<LPARAM>(e);
    host.owner.SendMessage(WM_NOTIFY, 100, reinterpret_cast<LPARAM>(&info));
    // Items have no image of their own. The picture is drawn into one slot when asked for, so it
    // has to be read before another item asks.
    EXPECT_EQ(info.item.iImage, kThumbItemSlot);
    int width = 0, height = 0;
    const std::vector<DWORD> pixels = ImagePixels(host.list.m_imlThumbs.GetSafeHandle(), kThumbItemSlot, width, height);
    ASSERT_EQ(width, 77);
    ASSERT_EQ(height, 88);
    // The bounds start inside out: the first red pixel sets all four, and if there is none the
    // width check fails.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<size_t>(y) * width + x] == 0xFF0000) {
                left = (std::min)(left, x);
                top = (std::min)(top, y);
                right = (std::max)(right, x);
                bottom = (std::max)(bottom, y);
            }
    // The cell is 77 wide and the picture 63, which leaves 14 pixels, 7 on either side.
    EXPECT_EQ(left, 7);
    EXPECT_EQ(top, 20);
    EXPECT_EQ(right - left + 1, 63);
    EXPECT_EQ(bottom - top + 1, 47);
}

// The fixture folder of the screenshots.
void MakeFixtureFolder(const ListEnvironment& env)
{
    // Six sizes, which the list counts as six formats.
    WriteBytes(env.Item(u"six.ico"), IcoBytes({16, 20, 24, 32, 40, 48}));
    Bytes icns;
    ReadFileBytes(CorpusPath(u"icns\\python-pillow_Pillow__pillow2.icns"), icns);
    Bytes three;
    // The same icns bytes three times in a row in one file; the listing is expected to count them
    // as three icons.
    for (int i = 0; i < 3; ++i) three.insert(three.end(), icns.begin(), icns.end());
    WriteBytes(env.Item(u"three.icns"), three);
    // Three files whose content does not fit their extension, one each for a program, a picture
    // and an icon library, since failures of these kinds get different thumbnails.
    WriteText(env.Item(u"broken.exe"), "MZ but nothing else");
    WriteText(env.Item(u"broken.png"), "not a png");
    WriteText(env.Item(u"broken.icl"), "not a library");
    WriteSolidPng32(env.Item(u"photo.png"), 640, 480, RGB(40, 120, 200));
    WriteText(env.Item(u"steps.zvxml"), "<batch/>");
    CreateDirectoryW(env.Item(u"Folder").c_str(), nullptr);
}

TEST_F(CtrlTest, FixtureFolderInTheFourModesLightAndDark)
{
    MakeFixtureFolder(env);
    AppSettings.iconOverlayType = 1;
    for (bool dark : {false, true}) {
        if (dark) SetDarkThemeColors();
        else SetLightThemeColors();
        const BOOL savedDark = g_darkMode;
        // Set before the list is made, because a list takes its pictures for the current look when
        // it is created.
        g_darkMode = dark;
        {
            // The inner block destroys the window while the look it was made for is still set.
            Host host(IFileListOwner::kBrowser, 720, 420);
            // every list's item texts stand on the look's window colour, not Wine's white
            EXPECT_EQ(static_cast<COLORREF>(host.list.SendMessage(LVM_GETTEXTBKCOLOR)), ThemeColors.clrWindowBack);
            EXPECT_EQ(static_cast<COLORREF>(host.list.SendMessage(LVM_GETTEXTCOLOR)), ThemeColors.clrText);
            host.owner.m_folder = env.items.c_str();
            host.list.m_bAutoPreview = 1;
            host.list.ListFolder(env.items.c_str(), TRUE);
            host.list.SortByCurrentColumn();
            BuildAllPreviews(host.list);
            // Borrowed pointers: the list owns the elements. They stay valid through the mode
            // changes below, as a rebuild frees none.
            std::map<u16, const CExplorerElement*> byName;
            for (int i = 0; i < host.list.GetItemCount(); ++i) byName[host.list.GetElement(i)->m_strName.GetString()] = host.list.GetElement(i);
            // Indexing the map with an absent name would add a null pointer, so presence is
            // checked before the first use.
            ASSERT_TRUE(byName.count(u"six.ico"));
            EXPECT_EQ(byName[u"six.ico"]->m_nImageCount, 6);
            EXPECT_TRUE(byName[u"broken.exe"]->m_bPreviewFailed);
            EXPECT_TRUE(byName[u"broken.png"]->m_bPreviewFailed);
            EXPECT_TRUE(byName[u"broken.icl"]->m_bPreviewFailed);
            EXPECT_EQ(byName[u"three.icns"]->m_nIconCount, 3);
            for (int mode = 0; mode < 4; ++mode) {
                ApplyViewMode(host.list, mode);
                // Forces the painting to happen now; the picture below is copied from the screen
                // and would otherwise show the previous mode.
                host.list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                PumpMessages();
                // For example "filelist_mode0_light", so each mode and look writes a picture of
                // its own.
                const std::string name = std::string("filelist_mode") + char('0' + mode) + (dark ? "_dark" : "_light");
                RECT r;
                GetWindowRect(host.owner.m_hWnd, &r);
                EXPECT_TRUE(SaveScreenScreenshot(r, name.c_str()));
            }
            // Small-icon and list modes show the icon group's nearest image in slot 21.
            for (int mode : {1, 2}) {
                ApplyViewMode(host.list, mode);
                int item = -1;
                // The index is looked up by name after the mode change, as the checks should not
                // rest on where the sort has put the item.
                for (int i = 0; i < host.list.GetItemCount(); ++i)
                    if (host.list.GetElement(i)->m_strName == u"six.ico") item = i;
                NMLVDISPINFOW info = {};
                info.hdr.hwndFrom = host.list.m_hWnd;
                info.hdr.code = LVN_GETDISPINFOW;
                info.item.mask = LVIF_IMAGE;
                info.item.iItem = item;
                host.owner.SendMessage(WM_NOTIFY, 100, reinterpret_cast<LPARAM>(&info));
                // Also a shared slot, the last of the list's 22 small pictures (0 to 21), filled
                // for the item that was asked about.
                EXPECT_EQ(info.item.iImage, kKindImageItemSlot) << mode;
            }
        }
        g_darkMode = savedDark;
    }
    SetLightThemeColors();
}

TEST_F(CtrlTest, BusyAnimationOverAPumpedListing)
{
    // The two letters keep the 60 names apart: entry 0 is "eaa.ico", entry 59 is "ech.ico" (59 = 2
    // * 26 + 7).
    for (int i = 0; i < 60; ++i)
        WriteText(env.Item((u"e" + std::u16string(1, u'a' + i / 26) + std::u16string(1, u'a' + i % 26) + u".ico").c_str()), "x");
    Host host(IFileListOwner::kBrowser, 480, 360);
    bool shot = false;
    // The timer can fire during the listing only because the listing pumps messages. The callback
    // takes one picture, and only while the animation is showing. No check depends on it, since a
    // fast listing may end before it does.
    host.owner.m_onTimer = [&] {
        if (shot || !host.list.m_bBusyShown) return;
        shot = true;
        RECT r;
        GetWindowRect(host.owner.m_hWnd, &r);
        SaveScreenScreenshot(r, "filelist_busy");
    };
    host.owner.SetTimer(1, 1, nullptr);
    // A slow listing: each entry waits a little in the pump.
    host.list.m_bAutoPreview = 1;
    host.list.ListFolder(env.items.c_str(), FALSE);
    // The callback refers to local variables, so the timer is stopped as soon as the listing is
    // over.
    host.owner.KillTimer(1);
    EXPECT_EQ(host.list.GetItemCount(), 60);
    // The animation must be gone when the listing returns, and pumping in between must not have
    // lost or doubled any of the 60 entries.
    EXPECT_FALSE(host.list.m_bBusyShown);
}

}  // namespace

namespace {

// The pixels of a 32-bit picture, top row first.
std::vector<uint32_t> PixelsOf(HBITMAP bitmap)
{
    BITMAP bm = {};
    // A missing bitmap gives an empty result. Two missing ones would compare as equal, so callers
    // that compare bitmaps check the handles first.
    if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm)) return {};
    BITMAPINFO bi = Dib32Info(bm.bmWidth, -bm.bmHeight);
    std::vector<uint32_t> pixels(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, bm.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return pixels;
}

// Every image of the list drawn on grey, in index order.
std::vector<std::vector<uint32_t>> ImagesOf(CImageList& list)
{
    std::vector<std::vector<uint32_t>> images;
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list.GetSafeHandle(), &cx, &cy);
    for (int i = 0; i < list.GetImageCount(); ++i) {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP target = CreateCompatibleBitmap(screen, cx, cy);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, target);
        RECT all = {0, 0, cx, cy};
        // Grey differs from both black and white, so transparent places can be told from drawn
        // pixels of either colour.
        HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
        FillRect(dc, &all, grey);
        DeleteObject(grey);
        ImageList_Draw(list.GetSafeHandle(), i, dc, 0, 0, ILD_NORMAL);
        // Taken out of the DC before PixelsOf reads it, as GetDIBits requires.
        SelectObject(dc, old);
        DeleteDC(dc);
        images.push_back(PixelsOf(target));
        DeleteObject(target);
    }
    return images;
}

// The thread entry for making the shared pictures away from the thread that makes the windows.
DWORD WINAPI PrepareSetOnThread(LPVOID)
{
    PrepareListPictureSet();
    return 0;
}

// Every list of a run shows the kind icons, frames and bitmaps a list loads for itself, in the
// light and the dark look, and each has image slots of its own: also when the shared set was
// made on another thread, as start-up has it made.
TEST_F(CtrlTest, EveryListShowsThePicturesItWouldLoadItself)
{
    // Both looks, each without and with the set made beforehand. Without it, the first list has to
    // get the set made on its own.
    for (const auto& [dark, prepared] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        const BOOL savedDark = g_darkMode;
        g_darkMode = dark;
        if (prepared) {
            HANDLE thread = CreateThread(nullptr, 0, PrepareSetOnThread, nullptr, 0, nullptr);
            ASSERT_NE(thread, nullptr);
            // The set has to be complete before the first list is created, otherwise that list
            // would not be testing the prepared one.
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
        {
            Host first(IFileListOwner::kBrowser, 300, 200), second(IFileListOwner::kFoundFiles, 300, 200);
            // what the list loads without the shared set
            CImageList smallKinds, largeKinds, thumbs;
            smallKinds.Create(16, 16, ILC_MASK | ILC_COLOR32, 10, 5);
            largeKinds.Create(32, 32, ILC_MASK | ILC_COLOR32, 10, 5);
            thumbs.Create(ThumbnailSize().cx, ThumbnailSize().cy, ILC_COLOR32, 7, 10);
            AddKindIcons(smallKinds, 16);
            AddKindIcons(largeKinds, 32);
            AddThumbnailFrames(thumbs);
            // This list has its bitmaps loaded again for itself, which gives the originals that
            // the shared ones are compared with.
            Host loaded(IFileListOwner::kBrowser, 300, 200);
            LoadListBitmaps(loaded.list);
            // Checks the reference itself: if loading had failed, two empty lists would compare as
            // equal.
            ASSERT_EQ(smallKinds.GetImageCount(), 22);
            ASSERT_EQ(thumbs.GetImageCount(), 7);
            for (Host* host : {&first, &second}) {
                CExplorerListCtrl& list = host->list;
                EXPECT_TRUE(ImagesOf(list.m_imlSmall) == ImagesOf(smallKinds)) << dark << prepared;
                EXPECT_TRUE(ImagesOf(list.m_imlLarge) == ImagesOf(largeKinds)) << dark << prepared;
                EXPECT_TRUE(ImagesOf(list.m_imlThumbs) == ImagesOf(thumbs)) << dark << prepared;
                const std::pair<CBitmap*, CBitmap*> bitmaps[] = {
                    {&list.m_bmpTypes, &loaded.list.m_bmpTypes}, {&list.m_bmpFrame, &loaded.list.m_bmpFrame},
                    {&list.m_bmpInlay, &loaded.list.m_bmpInlay}, {&list.m_bmpError, &loaded.list.m_bmpError},
                    {&list.m_bmpNoIcon, &loaded.list.m_bmpNoIcon}};
                for (const auto& b : bitmaps) {
                    // The handles must differ, or a bitmap would be compared with itself and the
                    // test would prove nothing.
                    ASSERT_TRUE(b.first->m_hObject && b.first->m_hObject != b.second->m_hObject);
                    EXPECT_TRUE(PixelsOf(static_cast<HBITMAP>(b.first->m_hObject)) ==
                                PixelsOf(static_cast<HBITMAP>(b.second->m_hObject)))
                        << dark << prepared;
                }
            }
            // a picture drawn into one list's slot leaves the other list's slot as it was
            const std::vector<std::vector<uint32_t>> before = ImagesOf(second.list.m_imlSmall);
            // ImageList_GetIcon makes a new icon that the caller has to destroy. The image list
            // copies it on replacing, so it can be destroyed straight afterwards.
            HICON folderIcon = ImageList_GetIcon(first.list.m_imlSmall.GetSafeHandle(), kKindImageFolder, ILD_NORMAL);
            ImageList_ReplaceIcon(first.list.m_imlSmall.GetSafeHandle(), kKindImageItemSlot, folderIcon);
            DestroyIcon(folderIcon);
            // First shows that the drawing really reached this list; only then does the unchanged
            // second list mean that the slots are separate.
            EXPECT_TRUE(ImagesOf(first.list.m_imlSmall)[kKindImageItemSlot] == ImagesOf(smallKinds)[kKindImageFolder]);
            EXPECT_TRUE(ImagesOf(second.list.m_imlSmall) == before);
        }
        g_darkMode = savedDark;
    }
}

// The small kind pictures of a list come from the program's own list while that holds exactly the
// program's kind pictures; a program list that has grown (a registered type's picture added) or
// none at all leaves the list to load its own. Either way a list shows the same pictures.
TEST_F(CtrlTest, ListsShowTheirOwnKindPicturesWhateverTheProgramListHolds)
{
    CImageList own;
    own.Create(16, 16, ILC_MASK | ILC_COLOR32, 10, 5);
    AddKindIcons(own, 16);
    ASSERT_EQ(own.GetImageCount(), 22);
    // Taken once and used for both looks and all three states of the program's list.
    const std::vector<std::vector<uint32_t>> expected = ImagesOf(own);
    const HIMAGELIST savedList = g_imageList16;
    const BOOL savedDark = g_darkMode;
    for (int extra : {-1, 0, 1}) {   // no program list, the program's pictures, one more
        CImageList program;
        if (extra >= 0) {
            // A duplicate, so adding a picture leaves the reference alone. Attach hands it to the
            // local object, which destroys it at the end of the round.
            program.Attach(ImageList_Duplicate(own.GetSafeHandle()));
            if (extra > 0) {
                HICON icon = ImageList_GetIcon(own.GetSafeHandle(), 3, ILD_NORMAL);
                // Index -1 appends, which makes 23 pictures where the program's own set has 22.
                ImageList_ReplaceIcon(program.GetSafeHandle(), -1, icon);
                DestroyIcon(icon);
            }
        }
        // With nothing attached the handle is null, which stands for a program that has no list
        // yet.
        g_imageList16 = program.GetSafeHandle();
        // each look rebuilds the shared pictures
        for (bool dark : {false, true}) {
            g_darkMode = dark;
            Host host(IFileListOwner::kBrowser, 300, 200);
            EXPECT_TRUE(ImagesOf(host.list.m_imlSmall) == expected) << extra << dark;
        }
        // Put back before the local list goes out of scope, so the global does not keep a handle
        // to a destroyed list.
        g_imageList16 = savedList;
    }
    g_darkMode = savedDark;
}

}  // namespace
