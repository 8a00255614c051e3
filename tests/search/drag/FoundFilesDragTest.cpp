// Drags from the found-files window's list onto the lists and folder trees of other windows:
// what the drop does with the found files on disk.
#include "tests/search/FoundFilesTestSupport.h"
#include "browser/DropTable.h"
#include "browser/ListDrag.h"
#include "common/UserMessages.h"
#include "globals/IconDragState.h"
#include <map>

using namespace foundtest;

namespace {

// A folder tree answering the drop-target question as a browser's or the Librarian's tree.
class CKindTree : public CTreeCtrl {
public:
    LRESULT m_answer = kTreeOfBrowser;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_QV_QUERYTREEKIND) return m_answer;
        return CTreeCtrl::WindowProc(message, wParam, lParam);
    }
};

// A window beside the main window owning a list of a folder (top) and a folder tree (bottom), as
// a file browser or the Librarian bar would.
class CTargetHost : public CWnd, public IFileListOwner, public IListDropHost {
public:
    explicit CTargetHost(int kind) : m_kind(kind) {}
    int GetFileListOwnerKind() const override { return m_kind; }
    CString GetFileListOwnerFolder() const override { return m_folder; }
    CString GetTreeItemPath(HTREEITEM node) override { return m_paths[node]; }
    int GetTreeItemKind(HTREEITEM node) override { return m_kinds[node]; }
    int GetSelectedNodeKind() override { return 4; }

    int m_kind;
    CString m_folder;
    CExplorerListCtrl m_list;
    CKindTree m_tree;
    std::map<HTREEITEM, CString> m_paths;
    std::map<HTREEITEM, int> m_kinds;
};

struct Target {
    CTargetHost host;
    Target(int kind, const u16& folder) : host(kind)
    {
        host.CreateEx(0, AfxRegisterWndClass(0), u"target", WS_POPUP | WS_VISIBLE | WS_BORDER, 860, 30, 360, 460, nullptr,
                      nullptr);
        host.m_list.m_nViewMode = 2;
        host.m_list.m_bLibrarianList = kind == IFileListOwner::kLibrarian;
        RECT top = {0, 0, 360, 220}, bottom = {0, 230, 360, 460};
        host.m_list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST, top, &host, 100);
        host.m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES, bottom, &host, 101);
        host.m_tree.m_answer = kind == IFileListOwner::kLibrarian ? kTreeOfLibrarian : kTreeOfBrowser;
        host.m_folder = (folder + u"\\").c_str();
        host.m_list.ListFolder(host.m_folder, FALSE);
        ::SetWindowPos(host.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        PumpMessages();
    }
    ~Target()
    {
        if (host.m_hWnd) host.DestroyWindow();
        PumpMessages();
    }
    HTREEITEM AddNode(const char16_t* text, const u16& path, int kind)
    {
        HTREEITEM node = host.m_tree.InsertItem(text);
        host.m_paths[node] = path.c_str();
        host.m_kinds[node] = kind;
        return node;
    }
    POINT ListSpace()
    {
        POINT p = {300, 200};
        host.m_list.ClientToScreen(&p);
        return p;
    }
    POINT NodeCenter(HTREEITEM node)
    {
        RECT r = {};
        *reinterpret_cast<HTREEITEM*>(&r) = node;
        host.m_tree.SendMessage(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        host.m_tree.ClientToScreen(&p);
        return p;
    }
};

// Starts a drag of the found-files list's selection as the list view does.
void BeginDrag(CSearchView* view)
{
    NMLISTVIEW nm = {};
    nm.hdr.hwndFrom = view->GetList().m_hWnd;
    nm.hdr.idFrom = kFoundFilesListId;
    nm.hdr.code = LVN_BEGINDRAG;
    view->SendMessage(WM_NOTIFY, kFoundFilesListId, reinterpret_cast<LPARAM>(&nm));
}

// Moves the cursor to the point and releases the button there.
void DropAt(CExplorerListCtrl& source, POINT screen)
{
    ::SetCursorPos(screen.x, screen.y);
    POINT client = screen;
    source.ScreenToClient(&client);
    source.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    source.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    PumpMessages();
}

int CountFiles(const u16& folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW((folder + u"\\*.ico").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do ++n;
    while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return n;
}

}  // namespace

TEST(FoundFilesDrag, DropsCopyOntoBrowserListsAndTreesAndNeverIntoTheLibrarian)
{
    struct Case {
        const char* what;
        int targetKind;
        int over;        // 0 the list, 1 a folder node
        int copied;      // files that arrive in the destination
    } cases[] = {
        {"onto a browser list: copied, renamed beside the same name", IFileListOwner::kBrowser, 0, 1},
        {"onto a browser tree's folder: copied", IFileListOwner::kBrowser, 1, 1},
        {"onto the Librarian list: refused", IFileListOwner::kLibrarian, 0, 0},
        {"onto the Librarian tree's folder: refused", IFileListOwner::kLibrarian, 1, 0},
    };
    IconDragRecord saved = IconDragState;
    int round = 0;
    for (const Case& c : cases) {
        FoundFilesFixture f;
        AppSettings.explorerAddDir = 1;
        const std::u16string n = std::u16string(u"r") + char16_t(u'0' + round++);
        const u16 found = FixtureFolder((n + u"found").c_str());
        const u16 shown = FixtureFolder((n + u"shown").c_str());
        const u16 node = FixtureFolder((n + u"node").c_str());
        MakeFile(found + u"\\a.ico", 10);
        MakeFile(shown + u"\\a.ico", 30);   // the same name where the list shows
        CSearchView* view = f.Open(TRUE, {found + u"\\a.ico"});
        ASSERT_TRUE(view);
        ASSERT_EQ(view->GetList().GetItemCount(), 1);
        SelectAll(view);
        Target target(c.targetKind, shown);
        HTREEITEM folderNode = target.AddNode(u"Folder", node, 4);
        const u16 destination = c.over == 0 ? shown : node;
        const int before = CountFiles(destination);
        BeginDrag(view);
        ASSERT_TRUE(view->GetList().m_bDragging) << c.what;
        DropAt(view->GetList(), c.over == 0 ? target.ListSpace() : target.NodeCenter(folderNode));
        EXPECT_FALSE(view->GetList().m_bDragging);
        EXPECT_EQ(CountFiles(destination) - before, c.copied) << c.what;
        // the found file is copied, never moved; one of the same name is never overwritten
        EXPECT_TRUE(FileExists(found + u"\\a.ico")) << c.what;
        std::vector<BYTE> bytes;
        ASSERT_TRUE(ReadFileBytes(shown + u"\\a.ico", bytes));
        EXPECT_EQ(bytes.size(), 30u) << c.what;
        EXPECT_FALSE(g_fileOpInProgress);
    }
    IconDragState = saved;
    if (::GetCapture()) ::ReleaseCapture();
}
