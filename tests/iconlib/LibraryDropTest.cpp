// Drops onto a library view, the hand-overs to the Librarian (with a fake Librarian), Escape in
// the view, and the hidden copy that prints the Librarian's icons.
#include "tests/support/PumpUntil.h"
#include "tests/iconlib/LibraryViewSupport.h"
#include "globals/IconDragState.h"
#include "iconlib/IconLibHooks.h"

namespace {

// A window owning an icon list as a program view or as the Librarian.
class CFakeOwner : public CWnd, public IIconListOwner {
public:
    explicit CFakeOwner(int kind) : m_kind(kind)
    {
        // Created without WS_VISIBLE, so the owner never shows on screen, yet it gives the list a
        // real parent window.
        CreateEx(0, AfxRegisterWndClass(0), u"owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, nullptr);
        RECT r = {0, 0, 300, 300};
        m_list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | LBS_EXTENDEDSEL | LBS_NOTIFY, r, this, 101);
        // A fixed-height owner-drawn list has one height for all its items, so index 0 sets it for
        // the whole list.
        m_list.SendMessage(LB_SETITEMHEIGHT, 0, 40);
    }
    ~CFakeOwner() override
    {
        // Destroying the window here, while m_list is still a live member, takes the child list
        // window down before its C++ object goes.
        if (m_hWnd) DestroyWindow();
    }
    int GetIconListOwnerKind() const override { return m_kind; }
    int m_kind;
    CIconListBox m_list;
};

// The Librarian as the library view sees it.
class CFakeLibrarian : public ILibrarianIconLink {
public:
    CWnd* GetBarWindow() override { return nullptr; }
    int GetSelectedNodeKind() override { return nodeKind; }
    BOOL IsLibraryOpenInWindow() override { return openInWindow; }
    BOOL IsLibraryMode() override { return libraryMode; }
    CIconListBox* GetIconList() override { return list; }
    CString GetLibraryPath() override { return path; }
    void SetCurrentFolder(const CString& folder) override { currentFolder = folder; }
    void SetLibraryModified(BOOL modified) override { libraryModified = modified; }
    BOOL CommitLinkedEditors() override { return TRUE; }
    void OnIconListFocus() override {}
    // Kind 4 lets a hand-over through; the selection test switches to 1 and 3 to see it refused.
    int nodeKind = 4;
    BOOL openInWindow = FALSE, libraryMode = TRUE, libraryModified = FALSE;
    // Borrowed from a CFakeOwner, never deleted here.
    CIconListBox* list = nullptr;
    CString path, currentFolder;
};

// Puts the fake behind the global link for one test. Leaving the scope clears the link to null
// instead of restoring an earlier value, so scopes must not be nested.
struct LibrarianScope {
    CFakeLibrarian fake;
    LibrarianScope() { g_librarianIconLink = &fake; }
    ~LibrarianScope()
    {
        g_librarianIconLink = nullptr;
        // Hooks set by one test would otherwise still run in the next one.
        g_iconLibActions = IconLibActions();
    }
};

// Appends one Windows icon per name, in order, each with a single 16 x 16 image. An empty name
// gives an unnamed icon.
void AddIcons(CIconListBox& list, std::initializer_list<const char16_t*> names)
{
    OwnedIcons icons;
    for (const char16_t* n : names) icons.icons.Add(MakeIcon(n, 0, {{MakePatternRecord(16, 16, 4), false}}));
    for (int i = 0; i < icons.Size(); ++i) list.AddGroup(icons[i]);
}

// Fills the global drag record as a finished drag would leave it; the caller then runs the drop
// itself with DropDraggedIcons. A viewIndex of -1 means the end of the list.
void Drag(CIconListBox* source, std::vector<int> indexes, int viewIndex, BOOL copy, const char16_t* baseName = u"")
{
    // The record keeps only a raw pointer to the indexes, so they must outlive this call. The next
    // call overwrites them, so only the latest drag is valid.
    static std::vector<int> s_indexes;
    s_indexes = indexes;
    // Two zero entries follow the real ones, but count comes from the argument: {1, 2} is stored
    // as 1, 2, 0, 0 with a count of 2.
    s_indexes.resize(indexes.size() + 2);
    // Starting from a fresh record keeps fields that are not set below from carrying over from an
    // earlier drag.
    IconDragState = IconDragRecord();
    IconDragState.kind = kDragLibraryView;
    IconDragState.sourceList = source;
    IconDragState.indexes = s_indexes.data();
    IconDragState.count = static_cast<int>(indexes.size());
    IconDragState.viewIndex = viewIndex;
    IconDragState.copy = copy;
    IconDragState.baseName = baseName;
}

}  // namespace

TEST(LibraryDrop, DraggedIconsAreMovedOrCopiedToTheDropIndex)
{
    PromptAnswers answers;
    LibraryFixture f;
    const u16 path = Temp(u"drop.icl");
    WriteLibrary(path, {u"a", u"b", u"c", u"d"});
    CFileIclDoc* doc = f.Open(&path);
    CFileIclView* view = f.ViewOf(doc);
    CIconListBox& list = view->GetList();
    // a move inside the list: b and c go before a
    Drag(&list, {1, 2}, 0, FALSE);
    view->DropDraggedIcons();
    EXPECT_EQ(ListNames(list), (std::vector<u16>{u"b", u"c", u"a", u"d"}));
    // The selection follows the icons to their new places, 0 and 1, instead of staying at 1 and 2.
    EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(doc->IsModified());
    // moved further down: the drop index counts the items before it that leave ("before a")
    Drag(&list, {0}, 2, FALSE);
    // The list is b, c, a, d and b is dropped at 2, before a. Taking b out leaves c, a, d, so the
    // index becomes 2 - 1 = 1 and b lands between c and a.
    view->DropDraggedIcons();
    EXPECT_EQ(ListNames(list), (std::vector<u16>{u"c", u"b", u"a", u"d"}));
    EXPECT_EQ(list.GetSelectedIndexes(), std::vector<int>{1});
    // a copy to the end (-1)
    Drag(&list, {3}, -1, TRUE);
    // Nothing leaves the list in a copy, so it grows to five items and the new d is the one
    // selected, at index 4.
    view->DropDraggedIcons();
    EXPECT_EQ(ListNames(list), (std::vector<u16>{u"c", u"b", u"a", u"d", u"d"}));
    EXPECT_EQ(list.GetSelectedIndexes(), std::vector<int>{4});
    // from another library: moved out of it, which is marked modified
    const u16 otherPath = Temp(u"drop-other.icl");
    WriteLibrary(otherPath, {u"x", u"y"});
    CFileIclDoc* other = f.Open(&otherPath);
    // The icon comes from another list, so the drop index needs no correction: x goes in at
    // exactly 1.
    Drag(&f.ViewOf(other)->GetList(), {0}, 1, FALSE);
    view->DropDraggedIcons();
    EXPECT_EQ(ListNames(f.ViewOf(other)->GetList()), std::vector<u16>{u"y"});
    EXPECT_TRUE(other->IsModified());
    EXPECT_EQ(ListNames(list)[1], u"x");
}

TEST(LibraryDrop, UnnamedProgramIconsTakeTheDragsBaseName)
{
    LibraryFixture f;
    CFileIclDoc* doc = f.Open(nullptr);
    CFileIclView* view = f.ViewOf(doc);
    CFakeOwner program(IIconListOwner::kProgramView);
    AddIcons(program.m_list, {u"", u"named", u""});
    const struct {
        // A single unnamed icon takes the bare base name. With several, a number is added, and a
        // named icon keeps its name but still uses up its number: the third icon becomes "Setup
        // 3", not "Setup 2".
        std::vector<int> dragged;
        std::vector<u16> names;
    } cases[] = {
        {{0}, {u"Setup"}},
        {{0, 1, 2}, {u"Setup 1", u"named", u"Setup 3"}},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the names compared are those of this drop alone.
        view->GetList().ResetContent();
        // The copy flag is FALSE, so the three icons still in the source afterwards are due to the
        // kind of its owner.
        Drag(&program.m_list, c.dragged, -1, FALSE, u"Setup");
        view->DropDraggedIcons();
        EXPECT_EQ(ListNames(view->GetList()), c.names);
        EXPECT_EQ(program.m_list.GetCount(), 3);   // a program's icons are always copied
    }
}

TEST(LibraryDrop, DroppedFilesGoInAtTheDropIndexSelected)
{
    // Declared before the fixture and so destroyed after it: the link and the hooks stay in place
    // while the fixture closes its windows.
    LibrarianScope librarian;
    LibraryFixture f;
    const u16 path = Temp(u"files-target.icl"), dropped = Temp(u"dropped.icl");
    WriteLibrary(path, {u"a", u"b"});
    WriteLibrary(dropped, {u"x", u"y"});
    CFileIclDoc* doc = f.Open(&path);
    CFileIclView* view = f.ViewOf(doc);
    static u16 s_file;
    // Assigned apart from the declaration, because a static's initializer would run only the first
    // time. The hook below captures nothing and reads the name from here.
    s_file = dropped;
    g_iconLibActions.takeDraggedFiles = [](CWnd*, CStringArray& files) { files.Add(CString(s_file.c_str())); };
    IconDragState = IconDragRecord();
    IconDragState.kind = kDragFilesIntoLibraryView;
    // A file drop takes its position from librarianIndex, not from viewIndex as an icon drag does.
    IconDragState.librarianIndex = 1;
    view->DropDraggedIcons();
    // Every icon of the dropped library goes in, in file order, between a at 0 and b, which moves
    // from 1 to 3.
    EXPECT_EQ(ListNames(view->GetList()), (std::vector<u16>{u"a", u"x", u"y", u"b"}));
    EXPECT_EQ(view->GetList().GetSelectedIndexes(), (std::vector<int>{1, 2}));
    // The drop clears the record, so the same files cannot be dropped a second time by a later
    // call.
    EXPECT_EQ(IconDragState.kind, kDragNone);
    EXPECT_EQ(IconDragState.librarianIndex, -1);
    EXPECT_TRUE(doc->IsModified());
}

TEST(LibraryDrop, AddToTheLibrarianHandsOverTheSelection)
{
    LibrarianScope librarian;
    LibraryFixture f;
    const u16 path = Temp(u"to-librarian.icl");
    WriteLibrary(path, {u"a", u"b", u"c"});
    CFileIclDoc* doc = f.Open(&path);
    CFileIclView* view = f.ViewOf(doc);
    SelectOnly(view->GetList(), {0, 2});
    CFakeOwner shown(IIconListOwner::kLibrarian);
    AddIcons(shown.m_list, {u"l1", u"l2"});
    // The caret decides where the icons go: its index, 1, is what the hook must find in
    // librarianIndex.
    shown.m_list.SetCaretIndex(1);
    librarian.fake.list = &shown.m_list;
    static std::vector<int> s_handed;
    static int s_index, s_kind, s_copy, s_folderWrites;
    // Statics keep their values when the test is repeated in one process, so the results start
    // clean.
    s_handed.clear();
    s_folderWrites = 0;
    // The record must be read inside the hook: once the command returns, its index array is gone
    // and the pointer is null.
    g_iconLibActions.addToLibrarian = [] {
        s_handed.assign(IconDragState.indexes, IconDragState.indexes + IconDragState.count);
        s_index = IconDragState.librarianIndex;
        s_kind = IconDragState.kind;
        s_copy = IconDragState.copy;
    };
    // Counts only the calls meant for the Librarian's folder.
    g_iconLibActions.dropFiles = [](CIconListBox*, BOOL toLibrarian) {
        if (toLibrarian) ++s_folderWrites;
    };
    // the Librarian shows a library: a copy drag onto its icon list
    view->SendMessage(WM_COMMAND, 32770);
    EXPECT_EQ(s_handed, (std::vector<int>{0, 2}));
    EXPECT_EQ(s_index, 1);
    EXPECT_EQ(s_kind, kDragLibrarianList);
    EXPECT_EQ(s_copy, TRUE);
    EXPECT_EQ(IconDragState.indexes, nullptr);
    EXPECT_EQ(IconDragState.librarianIndex, -1);
    // the Librarian shows a folder: the icons are written into it
    librarian.fake.libraryMode = FALSE;
    view->SendMessage(WM_COMMAND, 32770);
    EXPECT_EQ(s_folderWrites, 1);
    // the trash, the top node, or the library open in a window: nothing
    for (int node : {1, 3}) {
        // libraryMode is still FALSE, so a hand-over that got through would raise s_folderWrites
        // above 1.
        librarian.fake.nodeKind = node;
        view->SendMessage(WM_COMMAND, 32770);
    }
    // Back to the kind that worked before, so that only openInWindow can hold the command back.
    librarian.fake.nodeKind = 4;
    librarian.fake.openInWindow = TRUE;
    view->SendMessage(WM_COMMAND, 32770);
    EXPECT_EQ(s_folderWrites, 1);
}

TEST(LibraryDrop, EscapeInTheViewLeavesTheLibrarianAlone)
{
    LibraryFixture f;
    CFileIclDoc* doc = f.Open(nullptr);
    // Drops what was recorded while the library opened, leaving only what the two key presses
    // cause.
    f.pMain->m_commands.clear();
    f.ViewOf(doc)->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    f.ViewOf(doc)->GetList().SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    // A command posted by the key handlers would arrive only once messages are pumped.
    PumpMessages(10);
    EXPECT_TRUE(f.pMain->m_commands.empty());
}

TEST(LibraryDrop, AHiddenCopyPrintsTheLibrariansIcons)
{
    for (bool selectedOnly : {false, true}) {
        LibrarianScope librarian;
        LibraryFixture f;
        CFakeOwner shown(IIconListOwner::kLibrarian);
        AddIcons(shown.m_list, {u"l1", u"l2", u"l3"});
        SelectOnly(shown.m_list, {0, 2});
        librarian.fake.list = &shown.m_list;
        librarian.fake.path = Temp(u"librarian.icl").c_str();
        static bool s_selectedOnly;
        static std::vector<u16> s_printed;
        s_selectedOnly = selectedOnly;
        s_printed.clear();
        g_iconLibActions.printSelectedOnly = []() -> BOOL { return s_selectedOnly; };
        // Takes the names from the view's list at the moment of printing, because the copy closes
        // soon afterwards.
        g_iconLibActions.print = [](CView* view, BOOL) {
            s_printed = ListNames(static_cast<CFileIclView*>(view)->GetList());
        };
        // Must be set before the document is opened: it turns an otherwise ordinary new library
        // into the hidden copy.
        g_librarianPrintRequest = TRUE;
        CFileIclDoc* doc = dynamic_cast<CFileIclDoc*>(f.pTemplate->OpenDocumentFile(nullptr));
        ASSERT_TRUE(doc);
        CFileIclView* view = f.ViewOf(doc);
        RECT frame;
        view->GetParentFrame()->GetWindowRect(&frame);
        POINT corner = {frame.left, frame.top};
        ::ScreenToClient(f.pMain->m_hWndMDIClient, &corner);
        // The frame sits far outside the MDI client area, so the copy is open but out of sight.
        EXPECT_EQ(corner.x, -1000);
        EXPECT_EQ(corner.y, -1000);
        EXPECT_EQ(u16(doc->GetPathName().GetString()), Temp(u"librarian.icl"));
        // the posted print command, then the close
        EXPECT_TRUE(PumpFor("the hidden copy to print and close", [&] {
            return !g_librarianPrintRequest && f.pTemplate->GetFirstDocPosition() == nullptr;
        }));
        // The copy has closed by now, so doc and view must not be used any more; only the names
        // saved by the hook remain.
        const std::vector<u16> expected = selectedOnly ? std::vector<u16>{u"l1", u"l3"} : std::vector<u16>{u"l1", u"l2", u"l3"};
        EXPECT_EQ(s_printed, expected);
        EXPECT_FALSE(g_librarianPrintRequest);
        EXPECT_EQ(f.pTemplate->GetFirstDocPosition(), nullptr);   // closed
        // Cleared even if the checks above failed, or the next library opened would be taken for a
        // print copy.
        g_librarianPrintRequest = FALSE;
    }
}
