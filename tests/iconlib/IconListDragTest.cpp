// The icon list's left button and icon drags: clicks on a multiple selection, Ctrl-clicks, the
// start of a drag, the Librarian's caret item, move or copy by source and target, Esc, autoscroll,
// and the export of dragged icons into a folder as icon files or one library.
#include "tests/iconlib/LibraryViewSupport.h"
#include "browser/DropTable.h"
#include "browser/FileListCtrl.h"
#include "browser/ListDrag.h"
#include "common/PathUtils.h"
#include "common/UserMessages.h"
#include "globals/IconDragState.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconListDrag.h"
#include "resources/iconexport_ids.h"
#include "resources/shelldialogs_ids.h"
#include "tests/fx_windows/FxWinTestSupport.h"
#include "tests/ui/DialogTestSupport.h"
#include "tests/support/KeyInput.h"
#include <spawn.h>
#include <sys/wait.h>

// Drives icon lists and file lists in shown windows with sent mouse messages, then checks
// selection, cursor, list contents or written files. A drag goes through Down, MoveTo and Up, or
// ends early by a cancel, and IconDragState is read between the steps because it holds the phase,
// the carried indexes and the highlighted target. Each test declares its DragScope before its
// windows, so the global record and hooks are put back after those windows are gone. Drops meant
// for the Librarian reach a fake link or a replaced action, and exports answer their modal dialogs
// from a script before icoutils lists what was written.
extern char** environ;

namespace {

// A shown window owning an icon list as the given kind of owner.
class CDragOwner : public CWnd, public IIconListOwner {
public:
    CDragOwner(int kind, int x, int y) : m_kind(kind)
    {
        // The size matters to the callers' positions: an owner at x 40 ends at 370, left of one at
        // x 400, and one at y 40 ends at 300, above a browser host at y 360. Overlapping windows
        // would put the cursor over the wrong target.
        CreateEx(0, AfxRegisterWndClass(0), u"icon drag owner", WS_POPUP | WS_VISIBLE | WS_BORDER, x, y, 330, 260, nullptr, nullptr);
        RECT r = {0, 0, 330, 260};
        m_list.Create(WS_CHILD | WS_VISIBLE | WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | LBS_EXTENDEDSEL | LBS_NOTIFY |
                          LBS_NOINTEGRALHEIGHT,
                      r, this, 101);
        // Item height and column width come from the list's own tile size, so the rectangles that
        // Center reads match the tiles the list lays out.
        const SIZE tile = CIconListBox::ItemSize(nullptr, 1, TRUE, SIZE{0, 0});
        m_list.SendMessage(LB_SETITEMHEIGHT, 0, tile.cy);
        m_list.SendMessage(LB_SETCOLUMNWIDTH, tile.cx);
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        PumpMessages();
    }
    ~CDragOwner() override
    {
        // The window goes while m_list is still a live member, because members are destroyed only
        // after this body. The child list's window is thus destroyed with its C++ object still
        // there.
        if (m_hWnd) DestroyWindow();
        PumpMessages();
    }
    int GetIconListOwnerKind() const override { return m_kind; }
    int m_kind;
    CIconListBox m_list;
};

void AddIcons(CIconListBox& list, std::initializer_list<const char16_t*> names)
{
    OwnedIcons icons;
    for (const char16_t* n : names) icons.icons.Add(MakeIcon(n, 0, {{MakePatternRecord(16, 16, 32), false}, {MakePatternRecord(32, 32, 32), false}}));
    for (int i = 0; i < icons.Size(); ++i) list.AddGroup(icons[i]);
    // Index -1 addresses all items, so a test starts with nothing selected whatever adding the
    // icons did to the selection.
    list.SendMessage(LB_SETSEL, FALSE, -1);
}

POINT Center(CIconListBox& list, int item)
{
    RECT r;
    list.GetItemRect(item, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Mouse messages as the system sends them to the list (client points; flags MK_*).
void Down(CIconListBox& list, POINT p, UINT flags = 0)
{
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, MAKELPARAM(p.x, p.y));
}
void Up(CIconListBox& list, POINT p, UINT flags = 0)
{
    // MK_LBUTTON is left out here, unlike in Down and MoveTo, because the button is already up
    // when the system sends this message.
    list.SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(p.x, p.y));
}
// Moves the cursor over the screen point and sends the move to the list; the cursor shown.
HCURSOR MoveTo(CIconListBox& list, POINT screen, UINT flags = 0)
{
    // The real cursor moves as well as the message, since targets in other windows are found by
    // screen position. The client point may lie outside the list or be negative, as it is for a
    // window that holds the capture.
    SetCursorPos(screen.x, screen.y);
    POINT client = screen;
    list.ScreenToClient(&client);
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON | flags, MAKELPARAM(client.x, client.y));
    // SendMessage returns only after the list has handled the move, so this is the cursor chosen
    // for that very point.
    return GetCursor();
}
POINT Screen(CWnd& window, POINT client)
{
    window.ClientToScreen(&client);
    return client;
}

HCURSOR Cursor(UINT id)
{
    // Id 0 stands for the system's no-entry cursor, any other id for a cursor of the program's own
    // resources. Loading the same cursor again yields the same shared handle, so tests may compare
    // handles directly.
    return id ? LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id)) : LoadCursorW(nullptr, MAKEINTRESOURCEW(32648));
}

u16 FreshTestFolder(const char16_t* stem)
{
    static int counter = 0;
    // One counter serves all stems, and its letter runs from a to z and then starts again. Names
    // with the same stem therefore stay distinct only within 26 calls in a process.
    const u16 path = TestTempDir() + u"\\" + stem + u16(1, static_cast<char16_t>(u'a' + counter++ % 26));
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

struct DragScope {
    // These initializers run before the constructor's body, so savedHooks holds the hooks as they
    // were before InstallIconListDropHooks replaced them.
    IconDragRecord saved = IconDragState;
    IconLibActions savedActions = g_iconLibActions;
    ListDropHooks savedHooks = g_listDropHooks;
    DragScope() { InstallIconListDropHooks(); }
    ~DragScope()
    {
        // A failed ASSERT leaves a test in the middle of a drag, so the capture may still be held
        // when the scope ends.
        if (GetCapture()) ReleaseCapture();
        IconDragState = saved;
        // The saved record copied only the pointer, not the array behind it. Clearing it keeps a
        // later test from reading an array that a drag may have released since.
        IconDragState.indexes = nullptr;
        g_iconLibActions = savedActions;
        g_listDropHooks = savedHooks;
        // The link points to a fake on the test's stack that is declared after the scope, so it no
        // longer exists here.
        g_librarianIconLink = nullptr;
    }
};

// The Librarian as the icon drag sees it.
class CFakeLibrarian : public ILibrarianIconLink {
public:
    // The answers are fixed or come from the public fields below, which a test sets before it
    // starts the drag. The setters ignore their arguments, so a test can't read back through this
    // fake what the program told the Librarian.
    CWnd* GetBarWindow() override { return bar; }
    int GetSelectedNodeKind() override { return 4; }
    BOOL IsLibraryOpenInWindow() override { return openInWindow; }
    BOOL IsLibraryMode() override { return libraryMode; }
    CIconListBox* GetIconList() override { return list; }
    CString GetLibraryPath() override { return path; }
    void SetCurrentFolder(const CString&) override {}
    void SetLibraryModified(BOOL) override {}
    BOOL CommitLinkedEditors() override { return TRUE; }
    void OnIconListFocus() override {}
    CWnd* bar = nullptr;
    CIconListBox* list = nullptr;
    // The defaults describe a Librarian that shows a library not open elsewhere. Setting
    // openInWindow makes its list refuse drops, and clearing libraryMode makes an add go to the
    // folder of bar instead.
    BOOL openInWindow = FALSE, libraryMode = TRUE;
    CString path;
};

TEST(IconListDrag, APressOnAMultipleSelectionClicksOrDragsIt)
{
    DragScope scope;
    CDragOwner owner(IIconListOwner::kProgramView, 40, 40);
    CIconListBox& list = owner.m_list;
    AddIcons(list, {u"a", u"b", u"c", u"d"});
    // released without moving: the pressed item alone stays selected
    SelectOnly(list, {0, 1, 2});
    Down(list, Center(list, 1));
    // The press must leave all three selected, because it can't be known yet whether a drag of the
    // whole selection follows. Only the release without a move reduces it to item 1.
    EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{0, 1, 2}));
    Up(list, Center(list, 1));
    EXPECT_EQ(list.GetSelectedIndexes(), std::vector<int>{1});
    // pressed and dragged: the whole selection is carried
    SelectOnly(list, {0, 1, 2});
    const POINT p = Center(list, 1);
    Down(list, p);
    MoveTo(list, Screen(list, POINT{p.x + 8, p.y}));
    EXPECT_EQ(IconDragState.phase, 2);
    EXPECT_EQ(GetCapture(), list.m_hWnd);
    // An ASSERT, because the next line reads three entries from the raw array.
    ASSERT_EQ(IconDragState.count, 3);
    EXPECT_EQ((std::vector<int>(IconDragState.indexes, IconDragState.indexes + 3)), (std::vector<int>{0, 1, 2}));
    Up(list, POINT{p.x + 8, p.y});
    EXPECT_EQ(IconDragState.phase, 0);
    EXPECT_NE(GetCapture(), list.m_hWnd);
    // A drag, unlike a click, keeps the selection: the release does not reduce it to the pressed
    // item.
    EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{0, 1, 2}));
}

TEST(IconListDrag, CtrlClickSelectsAtThePressAndDeselectsAtTheRelease)
{
    DragScope scope;
    CDragOwner owner(IIconListOwner::kProgramView, 40, 40);
    CIconListBox& list = owner.m_list;
    AddIcons(list, {u"a", u"b", u"c", u"d"});
    // An unselected item joins at the press and the release leaves it: {0} with item 3 gives {0,
    // 3} both times. A selected item stays through the press, so that it could still be dragged,
    // and leaves at the release: {0, 2} with item 0 becomes {2}.
    struct Case {
        std::vector<int> before;
        int clicked;
        std::vector<int> atPress, atRelease;
    } cases[] = {
        {{0}, 3, {0, 3}, {0, 3}},
        {{0, 2}, 0, {0, 2}, {2}},
        {{2}, 2, {2}, {2}},   // the only selected item stays
    };
    for (const Case& c : cases) {
        SelectOnly(list, c.before);
        Down(list, Center(list, c.clicked), MK_CONTROL);
        EXPECT_EQ(list.GetSelectedIndexes(), c.atPress) << c.clicked;
        Up(list, Center(list, c.clicked), MK_CONTROL);
        EXPECT_EQ(list.GetSelectedIndexes(), c.atRelease) << c.clicked;
    }
}

TEST(IconListDrag, TheDragStartsOutsideTheFivePixelBox)
{
    DragScope scope;
    CDragOwner owner(IIconListOwner::kProgramView, 40, 40);
    CIconListBox& list = owner.m_list;
    AddIcons(list, {u"a", u"b"});
    // The box includes its left and top edges but not its right and bottom ones: -5 stays inside,
    // while 5 and -6 are out. It is a rectangle and not a distance, since (4, 4) is about 5.7
    // pixels away and still starts nothing.
    struct Case {
        int dx, dy;
        bool starts;
    } cases[] = {{-5, 0, false}, {5, 0, true}, {0, -5, false}, {0, 5, true}, {4, 4, false}, {-6, 0, true}};
    for (const Case& c : cases) {
        SelectOnly(list, {0});
        const POINT p = Center(list, 0);
        Down(list, p);
        MoveTo(list, Screen(list, POINT{p.x + c.dx, p.y + c.dy}));
        EXPECT_EQ(IconDragState.phase == 2, c.starts) << c.dx << "," << c.dy;
        Up(list, POINT{p.x + c.dx, p.y + c.dy});
        // The release must reset the phase whether or not a drag had started, or the next case
        // would begin inside the old one.
        EXPECT_EQ(IconDragState.phase, 0);
    }
}

TEST(IconListDrag, LibrarianListRefusesItsCaretItemAndAnOpenLibrary)
{
    DragScope scope;
    CDragOwner librarian(IIconListOwner::kLibrarian, 40, 40);
    CDragOwner library(IIconListOwner::kLibraryView, 400, 40);
    AddIcons(librarian.m_list, {u"a", u"b", u"c", u"d"});
    AddIcons(library.m_list, {u"x"});
    CFakeLibrarian fake;
    fake.list = &librarian.m_list;
    g_librarianIconLink = &fake;
    // The action's lambda captures nothing, and static locals are what it can still write to. They
    // keep their values between runs of the test, so the counter is set to zero below.
    static int s_added;
    static int s_kind, s_copy, s_index;
    s_added = 0;
    g_iconLibActions.addToLibrarian = [] {
        ++s_added;
        // The record is copied during the call, because later steps of the test change it again.
        s_kind = IconDragState.kind;
        s_copy = IconDragState.copy;
        s_index = IconDragState.librarianIndex;
    };
    CIconListBox& list = librarian.m_list;
    // a press on an unselected item and a drag at once: that item is the caret
    const POINT p = Center(list, 1);
    Down(list, p);
    // Six pixels are enough to start the drag, but the cursor is still over item 1, the caret, so
    // the drop is refused. Over item 3 the same drag becomes a move.
    EXPECT_EQ(MoveTo(list, Screen(list, POINT{p.x + 6, p.y})), Cursor(0));
    EXPECT_EQ(MoveTo(list, Screen(list, Center(list, 3))), Cursor(5195));
    // The highlighted item is the insertion index: 3 here arrives as s_index 3 in the action, and
    // -1 after the release means that none is marked.
    EXPECT_EQ(IconDragState.librarianHighlight, 3);
    Up(list, Center(list, 3));
    EXPECT_EQ(IconDragState.librarianHighlight, -1);
    ASSERT_EQ(s_added, 1);
    EXPECT_EQ(s_kind, kDragLibrarianList);
    EXPECT_EQ(s_copy, FALSE);
    EXPECT_EQ(s_index, 3);
    // while the Librarian's library is open in a window nothing takes its icons
    fake.openInWindow = TRUE;
    Down(list, Center(list, 1));
    EXPECT_EQ(MoveTo(list, Screen(list, Center(list, 3))), Cursor(0));
    EXPECT_EQ(MoveTo(list, Screen(library.m_list, Center(library.m_list, 0))), Cursor(0));
    Up(list, Center(list, 3));
    // The count is still 1 from the first drag, so the refused release never reached the action.
    EXPECT_EQ(s_added, 1);
}

// A browser window with its file list, for drops of icons.
class CBrowserHost : public CWnd, public IFileListOwner {
public:
    CBrowserHost(int x, const u16& folder) : m_folder((folder + u"\\").c_str())
    {
        CreateEx(0, AfxRegisterWndClass(0), u"browser", WS_POPUP | WS_VISIBLE | WS_BORDER, x, 360, 300, 200, nullptr, nullptr);
        RECT r = {0, 0, 300, 200};
        // The view mode is set before Create, so it is already in place while the list's window is
        // being made.
        m_list.m_nViewMode = 2;
        m_list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST, r, this, 100);
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        PumpMessages();
    }
    ~CBrowserHost() override
    {
        if (m_hWnd) DestroyWindow();
    }
    int GetFileListOwnerKind() const override { return kBrowser; }
    // The folder ends in a backslash, which the constructor adds, while callers pass the path
    // without one.
    CString GetFileListOwnerFolder() const override { return m_folder; }
    CString m_folder;
    CExplorerListCtrl m_list;
};

// A library window on a new file of the icons a, b and c; its view.
CFileIclView* OpenAbcLibrary(LibraryFixture& f, const char16_t* name)
{
    const u16 path = TestTempDir() + u"\\" + name;
    WriteLibrary(path, {u"a", u"b", u"c"});
    CFileIclView* view = f.ViewOf(f.Open(&path));
    PumpMessages();
    return view;
}

TEST(IconListDrag, MoveOrCopyBySourceAndTarget)
{
    DragScope scope;
    PromptAnswers answers;
    LibraryFixture f;
    CFileIclView* view = OpenAbcLibrary(f, u"dragmove.icl");
    ASSERT_TRUE(view);
    CIconListBox& list = view->GetList();
    CDragOwner program(IIconListOwner::kProgramView, 700, 40);
    AddIcons(program.m_list, {u"p"});
    CBrowserHost browser(700, FreshTestFolder(u"browse"));
    struct Case {
        CIconListBox* source;
        CWnd* over;
        bool ctrl;
        UINT cursor;
    } cases[] = {
        {&list, &list, false, 5195},                  // inside a library view: a move
        {&program.m_list, &list, false, 5196},        // from a program view: a copy
        {&list, &browser.m_list, false, 5196},        // onto a file list: a copy
    };
    for (const Case& c : cases) {
        SelectOnly(*c.source, {0});
        const POINT p = Center(*c.source, 0);
        Down(*c.source, p);
        POINT at = {60, 20};
        if (c.over == &list) at = Center(list, 2);
        EXPECT_EQ(MoveTo(*c.source, Screen(*c.over, at)), Cursor(c.cursor)) << c.cursor;
        // The drag is cancelled before the button comes up, so that these rounds only check the
        // cursor. A real drop here would change the list, and the checks below count on a, b, c.
        c.source->SendMessage(WM_CANCELMODE);
        ReleaseCapture();
        Up(*c.source, p);
    }
    // a move inside the library view: a goes before c
    SelectOnly(list, {0});
    Down(list, Center(list, 0));
    MoveTo(list, Screen(list, Center(list, 2)));
    EXPECT_EQ(IconDragState.highlightedViewList, &list);
    EXPECT_EQ(IconDragState.highlightedViewIndex, 2);
    Up(list, Center(list, 2));
    // The index refers to the list before the move: a goes before item 2, which is c. Once a has
    // left its old place it stands at index 1.
    EXPECT_EQ(ListNames(list), (std::vector<u16>{u"b", u"a", u"c"}));
    // a program's icon dropped on the library is copied
    SelectOnly(program.m_list, {0});
    Down(program.m_list, Center(program.m_list, 0));
    MoveTo(program.m_list, Screen(list, Center(list, 1)));
    // The release carries a point inside the program's own list, yet the icon lands in the
    // library. The target follows the cursor's last position and not the coordinates of this
    // message.
    Up(program.m_list, Center(program.m_list, 0));
    EXPECT_EQ(ListNames(list), (std::vector<u16>{u"b", u"p", u"a", u"c"}));
    EXPECT_EQ(program.m_list.GetCount(), 1);
}

// Esc pressed during a move inside a library view, wherever the keyboard focus is: the drag ends
// at once without its drop, and the button's release then changes nothing.
TEST(IconListDrag, EscEndsTheDragWithoutADrop)
{
    DragScope scope;
    PromptAnswers answers;
    LibraryFixture f;
    CFileIclView* view = OpenAbcLibrary(f, u"dragesc.icl");
    ASSERT_TRUE(view);
    CIconListBox& list = view->GetList();
    SelectOnly(list, {0});
    Down(list, Center(list, 0));
    MoveTo(list, Screen(list, Center(list, 2)));
    ASSERT_EQ(IconDragState.phase, 2);
    ASSERT_EQ(GetCapture(), list.m_hWnd);
    ASSERT_EQ(IconDragState.highlightedViewList, &list);

    // the key as the program's message loop sees it, typed while the main window has the focus
    ::PostMessageW(f.pMain->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    // The key was posted and not sent, because a sent message goes straight to the window
    // procedure and would bypass the message loop that has to catch Esc.
    keyinput::PumpThrough(f.app, 2);
    EXPECT_EQ(IconDragState.phase, 0);
    EXPECT_NE(GetCapture(), list.m_hWnd);
    EXPECT_EQ(IconDragState.highlightedViewList, nullptr);
    Up(list, Center(list, 2));
    // A drop would have given b, a, c. The unchanged order and the unmodified document show that
    // the late release did nothing.
    EXPECT_EQ(ListNames(list), (std::vector<u16>{u"a", u"b", u"c"}));
    EXPECT_FALSE(view->GetDocument()->IsModified());
}

TEST(IconListDrag, AnIconListScrollsEverySecondTickAfterElevenTicksNearItsEdge)
{
    DragScope scope;
    CDragOwner source(IIconListOwner::kProgramView, 40, 40);
    AddIcons(source.m_list, {u"a"});
    CDragOwner target(IIconListOwner::kLibraryView, 400, 40);
    AddIcons(target.m_list, {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12", u"13", u"14",
                             u"15", u"16", u"17", u"18", u"19", u"20", u"21", u"22", u"23", u"24", u"25", u"26"});
    target.m_list.SetTopIndex(0);
    SelectOnly(source.m_list, {0});
    const POINT p = Center(source.m_list, 0);
    Down(source.m_list, p);
    RECT client;
    target.m_list.GetClientRect(&client);
    const POINT nearRight = Screen(target.m_list, POINT{client.right - 4, client.bottom / 2});
    MoveTo(source.m_list, nearRight);
    auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // The cursor is put back before every tick, because the rest near the edge counts only
            // while it stays there. Ticks are sent by hand, so the result doesn't depend on the
            // clock.
            SetCursorPos(nearRight.x, nearRight.y);
            source.m_list.SendMessage(WM_TIMER, kDragTimerId, 0);
        }
        return target.m_list.GetTopIndex();
    };
    // the first tick notes the window, eleven more rest there without a scroll
    EXPECT_EQ(ticks(12), 0);
    // Tick 13 scrolls first, tick 14 rests and tick 15 scrolls again, which is the
    // every-second-tick rhythm.
    const int first = ticks(1);
    EXPECT_GT(first, 0);
    EXPECT_EQ(ticks(1), first);
    EXPECT_GT(ticks(1), first);
    Up(source.m_list, p);
}

// What icoutils' icotool lists for an icon file.
std::string ListIcoImages(const u16& path)
{
    const std::string out = UnixPath(TestTempDir()) + "/icotool.txt";
    // The shell is needed for the redirection, and the single quotes keep names such as "Arrow
    // (2).ico" in one piece. Error text goes into the same file, so a failing tool shows up as a
    // listing without the expected sizes.
    std::string command = "/usr/bin/icotool -l '" + UnixPath(path) + "' > " + out + " 2>&1";
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), &command[0], nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0) return "";
    int status = 0;
    // The output file is complete only once the shell has ended, so the wait must come before the
    // read.
    waitpid(pid, &status, 0);
    std::vector<BYTE> bytes;
    ReadFileBytes(TestTempDir() + u"\\icotool.txt", bytes);
    return std::string(bytes.begin(), bytes.end());
}

// The icon groups that wrestool lists.
int GroupIconCount(const std::string& listing)
{
    int n = 0;
    // Type 14 is the group icon resource, one for each icon whatever its number of images, so
    // images are not counted here.
    for (size_t at = listing.find("--type=14"); at != std::string::npos; at = listing.find("--type=14", at + 1)) ++n;
    return n;
}

std::vector<u16> FilesIn(const u16& folder)
{
    CStringArray names;
    ListFileNames(folder.c_str(), u"*", names);
    std::vector<u16> out;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) out.push_back(names[i].GetString());
    // Sorting makes the result comparable with the expected lists, which must be in character
    // order: "Arrow (2).ico" comes before "Arrow.ico" because a blank sorts before a dot.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<UINT> s_asked;
int s_answer = IDYES;
int AnswerMessage(const UserMessage& m)
{
    // A message without a string id is recorded as 1, so an unexpected question still makes the
    // comparison of s_asked fail.
    s_asked.push_back(m.stringId ? m.stringId : 1);
    return s_answer;
}

// One step of the export dialog: the choice and the name typed, then OK (or Cancel).
struct ExportStep {
    // 0 chooses separate icon files, any other value one library.
    int choice;
    const char16_t* name;
    bool ok = true;
    const char* screenshot = nullptr;
};
void RunExportDialog(const ExportStep& step)
{
    HWND dialog = FindModalDialog();
    // With no dialog up the step does nothing, and the missing question or file then fails the
    // case.
    if (!dialog) return;
    if (step.screenshot) SaveDialogScreenshot(dialog, step.screenshot);
    SendDlgItemMessageW(dialog, step.choice == 0 ? IDC_EXTRACT_SEPARATE : IDC_EXTRACT_GROUPED, BM_CLICK, 0, 0);
    SetDlgItemTextW(dialog, IDC_LIBNAME_NAME, step.name);
    SendMessageW(dialog, WM_COMMAND, step.ok ? IDOK : IDCANCEL, 0);
}

TEST(IconListDrag, DropFilesWritesIconFilesOrOneLibraryIntoTheListsFolder)
{
    DragScope scope;
    PromptAnswers answers;
    LibraryFixture f;
    const u16 path = TestTempDir() + u"\\export.icl";
    // Two equal names and one with characters that file names can't hold: the separate export must
    // number the second Arrow and put an underscore for each forbidden character.
    WriteLibrary(path, {u"Arrow", u"Arrow", u"Bad:Name?"});
    CFileIclView* view = f.ViewOf(f.Open(&path));
    ASSERT_TRUE(view);
    CIconListBox& list = view->GetList();
    UserMessageSink old = SetUserMessageSink(AnswerMessage);
    // In the "No" case Pack is refused, the dialog returns for the second step and Other is
    // written, so one question and two files are expected. The cases with blanks, a reserved name
    // or Cancel expect neither a file nor a question.
    struct Case {
        const char* what;
        std::vector<ExportStep> steps;
        std::vector<u16> files;
        std::vector<UINT> asked;
        int answer = IDYES;
        bool existing = false;
    } cases[] = {
        {"separate files", {{0, u"", true, "export_icons_1213"}}, {u"Arrow (2).ico", u"Arrow.ico", u"Bad_Name_.ico"}, {}},
        {"one library", {{1, u"Pack"}}, {u"Pack.icl"}, {}},
        {"typed with its extension", {{1, u"Pack.icl"}}, {u"Pack.icl"}, {}},
        {"blanks only", {{1, u"   "}}, {}, {}},
        {"a reserved name", {{1, u"con"}}, {}, {}},
        {"cancelled", {{1, u"Pack", false}}, {}, {}},
        {"existing: No asks again", {{1, u"Pack"}, {1, u"Other"}}, {u"Other.icl", u"Pack.icl"}, {IDS_REPLACE_LIBRARIAN_FILE}, IDNO, true},
        {"existing: Yes replaces", {{1, u"Pack"}}, {u"Pack.icl"}, {IDS_REPLACE_LIBRARIAN_FILE}, IDYES, true},
    };
    for (const Case& c : cases) {
        const u16 folder = FreshTestFolder(u"dropfiles");
        CBrowserHost browser(700, folder);
        if (c.existing) WriteLibrary(folder + u"\\Pack.icl", {u"old"});
        s_asked.clear();
        s_answer = c.answer;
        SelectOnly(list, {0, 1, 2});
        // DropFiles is called without a mouse drag, so the target list that a drag would have
        // noted is set by hand. It must be set in each round, because browser lives for one round
        // only.
        IconDragState.fileList = &browser.m_list;
        // each dialog gets a tick to come up before its step
        std::vector<std::function<void()>> steps;
        for (const ExportStep& s : c.steps) {
            steps.push_back([] {});
            steps.push_back([s] { RunExportDialog(s); });
        }
        {
            ModalScript script(steps, CancelModalDialog);
            list.DropFiles(FALSE);
        }
        EXPECT_EQ(FilesIn(folder), c.files) << c.what;
        EXPECT_EQ(s_asked, c.asked) << c.what;
        for (const u16& name : FilesIn(folder)) {
            const u16 file = folder + u"\\" + name;
            // The length is tested first, since size() - 4 would wrap around for a shorter name.
            if (name.size() > 4 && name.substr(name.size() - 4) == u".ico") {
                EXPECT_NE(ListIcoImages(file).find("--width=32"), std::string::npos) << Narrow(name);
            } else if (!(c.existing && name == u"Pack.icl" && c.answer == IDNO)) {
                // Three groups also prove that "Yes" replaces the old one-icon library and doesn't
                // add to it. After "No", Pack.icl is skipped because it still holds only its old
                // icon.
                EXPECT_EQ(GroupIconCount(ListResources(file)), 3) << Narrow(name);
            }
        }
    }
    SetUserMessageSink(old);
}

}  // namespace

namespace {

// The Librarian bar's window as the export sees it: the folder it shows.
class CFakeBar : public CWnd, public IFileListOwner {
public:
    int GetFileListOwnerKind() const override { return kLibrarian; }
    CString GetFileListOwnerFolder() const override { return m_folder; }
    CString m_folder;
};

TEST(IconListDrag, AddToTheLibrarianWithAFolderShownWritesThroughTheExport)
{
    DragScope scope;
    PromptAnswers answers;
    LibraryFixture f;
    const u16 path = TestTempDir() + u"\\toLibrarian.icl";
    WriteLibrary(path, {u"One", u"Two"});
    CFileIclView* view = f.ViewOf(f.Open(&path));
    ASSERT_TRUE(view);
    const u16 folder = FreshTestFolder(u"librarianfolder");
    // The bar gets no window of its own; it only has to answer for its kind and folder.
    CFakeBar bar;
    bar.m_folder = (folder + u"\\").c_str();
    CFakeLibrarian fake;
    fake.bar = &bar;
    // Out of library mode the Librarian shows a folder, so the add goes through the export dialog
    // and not into an icon list.
    fake.libraryMode = FALSE;
    g_librarianIconLink = &fake;
    SelectOnly(view->GetList(), {0, 1});
    {
        // one library by default for several icons; the name starts as the library's own
        ModalScript script({[] {},
                            [] {
                                HWND dialog = FindModalDialog();
                                if (!dialog) return;
                                SaveDialogScreenshot(dialog, "add_icons_to_librarian_1205");
                                WCHAR name[64] = {};
                                GetDlgItemTextW(dialog, IDC_LIBNAME_NAME, name, 64);
                                EXPECT_EQ(u16(name), u"toLibrarian");
                                EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_EXTRACT_GROUPED, BM_GETCHECK, 0, 0), BST_CHECKED);
                                // OK is pressed with nothing changed, so the file checked below
                                // comes from the proposed name and choice alone.
                                SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                            }},
                           CancelModalDialog);
        view->OnAddToLibrarian();
    }
    EXPECT_EQ(FilesIn(folder), std::vector<u16>{u"toLibrarian.icl"});
    EXPECT_EQ(GroupIconCount(ListResources(folder + u"\\toLibrarian.icl")), 2);
}

}  // namespace

namespace {

// Writes a one-icon ICO file (one 32 x 32 image) read back through the library.
void WriteIco(const u16& path)
{
    OwnedIcons icons;
    icons.icons.Add(MakeIcon(u"f", 0, {{MakePatternRecord(32, 32, 32), false}}));
    icons[0]->SaveAsIco(path.c_str());
}

TEST(IconListDrag, FilesFromAFileListGoIntoALibraryViewOrTheLibrarian)
{
    DragScope scope;
    PromptAnswers answers;
    LibraryFixture f;
    const u16 path = TestTempDir() + u"\\takesfiles.icl";
    WriteLibrary(path, {u"a", u"b"});
    CFileIclView* view = f.ViewOf(f.Open(&path));
    ASSERT_TRUE(view);
    CIconListBox& list = view->GetList();
    CDragOwner librarian(IIconListOwner::kLibrarian, 700, 40);
    AddIcons(librarian.m_list, {u"x", u"y"});
    CFakeLibrarian fake;
    fake.list = &librarian.m_list;
    g_librarianIconLink = &fake;
    static int s_added, s_kind, s_index;
    static CWnd* s_fileList;
    s_added = 0;
    g_iconLibActions.addToLibrarian = [] {
        ++s_added;
        s_kind = IconDragState.kind;
        s_index = IconDragState.librarianIndex;
        s_fileList = IconDragState.fileList;
    };
    const u16 folder = FreshTestFolder(u"iconfiles");
    WriteIco(folder + u"\\new.ico");
    CBrowserHost browser(700, folder);
    browser.m_list.ListFolder(browser.m_folder, FALSE);
    // The drag below selects item 0, so the folder must show exactly the one icon file.
    ASSERT_EQ(browser.m_list.GetItemCount(), 1);
    auto drag = [&](CIconListBox& onto, int item) {
        browser.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        NMLISTVIEW nm = {};
        nm.hdr.hwndFrom = browser.m_list.m_hWnd;
        // This is the control id that CBrowserHost gives its list, and the notification goes to
        // the parent, as the system sends it. A file list's drag thus starts from LVN_BEGINDRAG
        // and not from a button press.
        nm.hdr.idFrom = 100;
        nm.hdr.code = LVN_BEGINDRAG;
        browser.SendMessage(WM_NOTIFY, 100, reinterpret_cast<LPARAM>(&nm));
        const POINT at = Screen(onto, Center(onto, item));
        SetCursorPos(at.x, at.y);
        POINT client = at;
        browser.m_list.ScreenToClient(&client);
        // Move and release go to the file list even when the cursor is over another window,
        // because the source handles the whole drag. The point is therefore converted to the
        // source's client area.
        browser.m_list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
        // The cursor is read before the release, while it still shows what the drop would do.
        const HCURSOR shown = GetCursor();
        browser.m_list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
        return shown;
    };
    // into the library view at the icon under the cursor: a copy of the file's icon
    EXPECT_EQ(drag(list, 1), Cursor(5196));
    // Two icons plus the file's one; the file itself must still exist, which makes it a copy.
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(FileExists((folder + u"\\new.ico").c_str()));
    // into the Librarian's icon list: its Add, with the source list and the index
    EXPECT_EQ(drag(librarian.m_list, 1), Cursor(5196));
    ASSERT_EQ(s_added, 1);
    EXPECT_EQ(s_kind, kDragFilesIntoLibrarian);
    EXPECT_EQ(s_index, 1);
    EXPECT_EQ(s_fileList, &browser.m_list);
    // The source list must leave its dragging state after the drop, or its next mouse move would
    // still count as a drag.
    EXPECT_FALSE(browser.m_list.m_bDragging);
}

}  // namespace
