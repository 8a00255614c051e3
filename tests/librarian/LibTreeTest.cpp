// The Librarian's folder tree on its own (no bar as parent): building, lazy reading, kinds and
// paths, path selection, renames by label editing and folder drags (Esc ending one).
#include "tests/librarian/LibrarianTestSupport.h"
#include <map>
#include <memory>
#include <set>
#include "fx/FrameWnd.h"
#include "librarian/LibTreeCtrl.h"
#include "tests/support/KeyInput.h"

using libtest::LibrarianRoot;
using libtest::NameOnDisk;

namespace {

// The tree with its beeps and questions recorded.
class CTestTree : public CLibTreeCtrl {
public:
    int beeps = 0;
    int asks = 0;
    int askAnswer = IDNO;
    int deleteFolderRuns = 0;
    void Beep(UINT) override { ++beeps; }
    int AskOverwriteLibrary(const CString&) override
    {
        ++asks;
        return askAnswer;
    }
    void RunDeleteFolder() override { ++deleteFolderRuns; }
};

struct TreeWindow {
    TestProfileApp app{u"LibTree"};
    CFrameWnd* frame = new CFrameWnd;
    std::unique_ptr<CTestTree> tree = std::make_unique<CTestTree>();
    BOOL Make()
    {
        if (!frame->Create(nullptr, u"Tree", WS_OVERLAPPEDWINDOW, CRect(10, 10, 330, 470))) return FALSE;
        const DWORD style = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_EDITLABELS | TVS_SHOWSELALWAYS | TVS_TRACKSELECT |
                            TVS_FULLROWSELECT;
        if (!tree->Create(style, CRect(0, 0, 300, 420), frame, 102)) return FALSE;
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        PumpMessages(20);
        return TRUE;
    }
    ~TreeWindow()
    {
        if (tree->m_hWnd) tree->DestroyWindow();
        tree.reset();
        if (frame->m_hWnd) frame->DestroyWindow();
    }
    HTREEITEM Child(HTREEITEM parent, LPCWSTR label) const
    {
        for (HTREEITEM c = tree->GetChildItem(parent); c; c = tree->GetNextSiblingItem(c))
            if (tree->GetItemText(c) == label) return c;
        return nullptr;
    }
    std::set<std::u16string> Labels(HTREEITEM parent) const
    {
        std::set<std::u16string> labels;
        for (HTREEITEM c = tree->GetChildItem(parent); c; c = tree->GetNextSiblingItem(c))
            labels.insert(tree->GetItemText(c).GetString());
        return labels;
    }
    // Edits the node's label as the user does: text null cancels the edit.
    bool EditLabel(HTREEITEM item, LPCWSTR text)
    {
        tree->SelectItem(item);
        auto edit = reinterpret_cast<HWND>(tree->SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item)));
        if (!edit) return false;
        if (text) SetWindowTextW(edit, text);
        tree->SendMessage(TVM_ENDEDITLABELNOW, text ? FALSE : TRUE);
        PumpMessages(10);
        return true;
    }
};

// Runs the start-up preparation of the Librarian's folders on a thread of its own, as the program
// does, and waits for it.
void PrepareOnAnotherThread()
{
    struct Run {
        static DWORD WINAPI Prepare(void*)
        {
            const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            PrepareLibrarianFolders();
            if (SUCCEEDED(com)) CoUninitialize();
            return 0;
        }
    };
    HANDLE thread = CreateThread(nullptr, 0, Run::Prepare, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

CString ReadIni(const CString& folder, LPCWSTR key)
{
    WCHAR buffer[300] = {};
    GetPrivateProfileStringW(u".ShellClassInfo", key, u"", buffer, 300, folder + u"\\desktop.ini");
    return buffer;
}

}  // namespace

TEST(LibTree, BuildsTheTopNodeRootAndTrashWithFoldersAndLibrariesOnly)
{
    LibrarianRoot lib(u"build");
    lib.Folder(u"Icons");
    lib.Folder(u"Icons\\Sub");
    lib.Folder(u"Zeta");
    lib.Folder(u"Deleted Items");
    lib.Folder(u"Deleted Items\\file00000001.del");
    lib.File(u"a.icl");
    lib.File(u"B.ICL");
    lib.File(u"c.txt");
    TreeWindow w;
    ASSERT_TRUE(w.Make());
    CTestTree& t = *w.tree;
    ASSERT_TRUE(t.m_topItem && t.m_rootItem && t.m_trashItem);
    EXPECT_EQ(t.GetRootItem(), t.m_topItem);
    EXPECT_TRUE(t.GetItemState(t.m_topItem, TVIS_BOLD) & TVIS_BOLD);
    EXPECT_EQ(t.GetItemText(t.m_topItem), CString(u"Quelvar Orvanta"));
    EXPECT_EQ(t.GetItemText(t.m_rootItem), CString(u"Librarian"));
    EXPECT_EQ(t.GetItemText(t.m_trashItem), CString(u"Deleted Items"));
    // root and trash hang under the top node, in that order
    EXPECT_EQ(t.GetChildItem(t.m_topItem), t.m_rootItem);
    EXPECT_EQ(t.GetNextSiblingItem(t.m_rootItem), t.m_trashItem);
    // the root lists folders and libraries, never the trash folder or other files
    EXPECT_EQ(w.Labels(t.m_rootItem), (std::set<std::u16string>{u"Icons", u"Zeta", u"a.icl", u"B.ICL"}));
    const struct {
        HTREEITEM item;
        int kind;
    } kinds[] = {{t.m_topItem, 1}, {t.m_rootItem, 2}, {t.m_trashItem, 3}, {w.Child(t.m_rootItem, u"Icons"), 4},
                 {w.Child(t.m_rootItem, u"a.icl"), 5}, {w.Child(t.m_rootItem, u"B.ICL"), 5}};
    for (const auto& k : kinds) EXPECT_EQ(t.GetItemKind(k.item), k.kind) << k.kind;
    // a folder with contents shows its button through a placeholder; an empty one has none
    EXPECT_NE(t.GetChildItem(w.Child(t.m_rootItem, u"Icons")), nullptr);
    EXPECT_EQ(t.GetChildItem(w.Child(t.m_rootItem, u"Zeta")), nullptr);
    // the trash never shows children
    t.ExpandNode(t.m_trashItem, TVE_EXPAND);
    EXPECT_EQ(t.GetChildItem(t.m_trashItem), nullptr);
    EXPECT_EQ(t.GetItemPath(t.m_trashItem), lib.Path(u"Deleted Items"));
    EXPECT_EQ(t.GetItemPath(t.m_topItem), CString());
}

// The first building takes what a preparation on another thread asked of the system (icons and
// whether a folder holds items) and gives the tree it would have built asking itself; a folder made
// after the preparation still shows, and a preparation after a building is never taken.
TEST(LibTree, PreparedFolderAnswersGiveTheTreeAskedDirectly)
{
    LibrarianRoot lib(u"prepared");
    lib.Folder(u"Icons");
    lib.Folder(u"Icons\\Sub");
    lib.Folder(u"Empty");
    lib.Folder(u"Custom");
    lib.Folder(u"Deleted Items");
    lib.File(u"a.icl");
    WCHAR system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    WriteLibrarianFolderIcon(lib.Path(u"Custom"), CString(system) + u"\\shell32.dll", 3);
    // what a building shows: each node's label, picture and whether it has a child
    auto shown = [](TreeWindow& w) {
        std::map<std::u16string, std::pair<int, bool>> nodes;
        CTestTree& t = *w.tree;
        for (HTREEITEM item : {t.m_topItem, t.m_rootItem, t.m_trashItem}) {
            int image = -1, selected = -1;
            t.GetItemImage(item, image, selected);
            nodes[u"/" + std::u16string(t.GetItemText(item).GetString())] = {image, t.GetChildItem(item) != nullptr};
        }
        for (HTREEITEM c = t.GetChildItem(t.m_rootItem); c; c = t.GetNextSiblingItem(c)) {
            int image = -1, selected = -1;
            t.GetItemImage(c, image, selected);
            nodes[t.GetItemText(c).GetString()] = {image, t.GetChildItem(c) != nullptr};
        }
        return nodes;
    };
    RearmLibrarianFolderPreparation();
    PrepareOnAnotherThread();
    lib.Folder(u"Later");
    lib.Folder(u"Later\\Inside");
    RemoveDirectoryW(lib.Path(u"Empty"));
    TreeWindow prepared;
    ASSERT_TRUE(prepared.Make());
    const auto fromPrepared = shown(prepared);
    // a preparation made after that building is not taken by the next one
    lib.Folder(u"Empty");
    lib.Folder(u"Empty\\Now");
    PrepareOnAnotherThread();
    RemoveDirectoryW(lib.Path(u"Empty\\Now"));
    TreeWindow asked;
    ASSERT_TRUE(asked.Make());
    const auto fromSystem = shown(asked);
    EXPECT_EQ(fromSystem.count(u"Later"), 1u);
    EXPECT_TRUE(fromSystem.at(u"Later").second);
    EXPECT_FALSE(fromSystem.at(u"Empty").second);
    EXPECT_NE(fromSystem.at(u"Custom").first, fromSystem.at(u"Icons").first);
    auto expected = fromSystem;
    expected.erase(u"Empty");   // gone when the first tree was built
    EXPECT_EQ(fromPrepared, expected);
    RearmLibrarianFolderPreparation();
}

TEST(LibTree, DefaultFoldersGetTheirIconsAndTheFlagClears)
{
    LibrarianRoot lib(u"defaults");
    AppSettings.rebuildNewLibrarianFolders = 1;
    TreeWindow w;
    ASSERT_TRUE(w.Make());
    EXPECT_EQ(AppSettings.rebuildNewLibrarianFolders, 0);
    const struct {
        LPCWSTR folder;
        LPCWSTR index;
    } cases[] = {{u"", u"0"}, {u"Quelvar Icons", u"15"}, {u"Icons", u"6"}, {u"Objects", u"14"}, {u"Media Files", u"12"},
                 {u"Media Files\\Images", u"8"}};
    for (const auto& c : cases) {
        const CString folder = *c.folder ? lib.Path(c.folder) : lib.root;
        const CString file = ReadIni(folder, u"IconFile");
        EXPECT_EQ(file.Right(12).MakeLower(), CString(u"qvlibico.dll")) << Narrow(c.folder);
        EXPECT_EQ(ReadIni(folder, u"IconIndex"), CString(c.index)) << Narrow(c.folder);
    }
    EXPECT_TRUE(GetFileAttributesW(lib.Path(u"Deleted Items")) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(w.Labels(w.tree->m_rootItem),
              (std::set<std::u16string>{u"Quelvar Icons", u"Icons", u"Objects", u"Media Files"}));
}

TEST(LibTree, ExpansionReadsTheFolderAnewAndAnEmptyFolderLosesItsButton)
{
    LibrarianRoot lib(u"expand");
    lib.Folder(u"Shrinks");
    lib.Folder(u"Shrinks\\Gone");
    TreeWindow w;
    ASSERT_TRUE(w.Make());
    CTestTree& t = *w.tree;
    HTREEITEM node = w.Child(t.m_rootItem, u"Shrinks");
    ASSERT_NE(t.GetChildItem(node), nullptr);   // the placeholder
    RemoveDirectoryW(lib.Path(u"Shrinks\\Gone"));
    t.ExpandNode(node, TVE_EXPAND);
    EXPECT_EQ(t.GetChildItem(node), nullptr);
    EXPECT_FALSE(t.GetItemState(node, TVIS_EXPANDED) & TVIS_EXPANDED);
    // a sub-folder appears: selecting the node brings the button back
    lib.Folder(u"Shrinks\\New");
    t.SelectItem(node);
    EXPECT_NE(t.GetChildItem(node), nullptr);
    t.ExpandNode(node, TVE_EXPAND);
    EXPECT_EQ(w.Labels(node), (std::set<std::u16string>{u"New"}));
    // collapsing keeps at most a placeholder
    t.ExpandNode(node, TVE_COLLAPSE);
    ASSERT_NE(t.GetChildItem(node), nullptr);
    EXPECT_EQ(Narrow(t.GetItemText(t.GetChildItem(node)).GetString()), "");
    EXPECT_EQ(t.GetNextSiblingItem(t.GetChildItem(node)), nullptr);
}

TEST(LibTree, PathsAndPathSelection)
{
    LibrarianRoot lib(u"paths");
    lib.Folder(u"Icons");
    lib.Folder(u"Icons\\Animals");
    lib.Folder(u"Icons\\Animals\\Cats");
    TreeWindow w;
    ASSERT_TRUE(w.Make());
    CTestTree& t = *w.tree;
    const struct {
        CString path;
        CString selected;   // the selected node's label
    } cases[] = {
        {lib.Path(u"Icons\\Animals"), u"Animals"},
        {lib.Path(u"icons\\ANIMALS\\cats"), u"Cats"},       // letter case ignored
        {lib.Path(u"Icons\\Missing\\Deeper"), u"Librarian"},   // the node selected last stays selected
        {CString(u"C:\\Elsewhere\\Icons"), u"Librarian"},   // outside the root: the root
        {lib.root, u"Librarian"},
    };
    for (const auto& c : cases) {
        t.SelectPath(c.path, FALSE);
        EXPECT_EQ(Narrow(t.GetItemText(t.GetSelectedItem()).GetString()), Narrow(c.selected.GetString()))
            << Narrow(c.path.GetString());
    }
    t.SelectPath(lib.Path(u"Icons\\Animals"), TRUE);
    HTREEITEM animals = t.GetSelectedItem();
    EXPECT_EQ(t.GetItemPath(animals), lib.root + u"\\Icons\\Animals");
    EXPECT_EQ(t.GetSelectedPath(), lib.Path(u"Icons\\Animals"));
    EXPECT_TRUE(t.GetItemState(animals, TVIS_EXPANDED) & TVIS_EXPANDED);
}

TEST(LibTree, RenamingLibrariesAndFoldersByLabelEditing)
{
    LibrarianRoot lib(u"rename");
    lib.File(u"flowers.icl", "flower bytes");
    lib.Folder(u"Icons");
    lib.Folder(u"misc");
    TreeWindow w;
    ASSERT_TRUE(w.Make());
    CTestTree& t = *w.tree;
    const HTREEITEM root = t.m_rootItem;

    // a library takes ".icl" and an upper-case first letter
    ASSERT_TRUE(w.EditLabel(w.Child(root, u"flowers.icl"), u"roses"));
    EXPECT_EQ(NameOnDisk(lib.Path(u"roses.icl")), CString(u"Roses.icl"));
    EXPECT_NE(w.Child(root, u"Roses.icl"), nullptr);
    EXPECT_EQ(NameOnDisk(lib.Path(u"flowers.icl")), CString());

    // a folder loses an ending ".icl"
    ASSERT_TRUE(w.EditLabel(w.Child(root, u"Icons"), u"Pics.icl"));
    EXPECT_EQ(NameOnDisk(lib.Path(u"Pics")), CString(u"Pics"));
    EXPECT_NE(w.Child(root, u"Pics"), nullptr);
    EXPECT_EQ(t.beeps, 0);

    // refused texts beep and change nothing; the same text and a cancelled edit do nothing
    const struct {
        LPCWSTR text;
        int beeps;
    } refused[] = {{u"", 1}, {u"a/b", 1}, {u"a:b", 1}, {u"..", 1}, {u"...", 1}, {u"what?", 1}, {u"Pics", 0}, {nullptr, 0}};
    for (const auto& r : refused) {
        t.beeps = 0;
        ASSERT_TRUE(w.EditLabel(w.Child(root, u"Pics"), r.text));
        EXPECT_EQ(t.beeps, r.beeps) << (r.text ? Narrow(r.text) : std::string("(cancelled)"));
        EXPECT_NE(w.Child(root, u"Pics"), nullptr);
        EXPECT_EQ(NameOnDisk(lib.Path(u"Pics")), CString(u"Pics"));
    }

    // a folder name differing in letter case only renames it
    ASSERT_TRUE(w.EditLabel(w.Child(root, u"misc"), u"Misc"));
    EXPECT_EQ(NameOnDisk(lib.Path(u"misc")), CString(u"Misc"));
    EXPECT_NE(w.Child(root, u"Misc"), nullptr);
}

TEST(LibTree, ACaseOnlyLibraryRenameAsksAndKeepsTheFile)
{
    LibrarianRoot lib(u"casename");
    lib.File(u"flowers.icl", "flower bytes");
    TreeWindow w;
    ASSERT_TRUE(w.Make());
    CTestTree& t = *w.tree;
    // No: nothing changes
    t.askAnswer = IDNO;
    ASSERT_TRUE(w.EditLabel(w.Child(t.m_rootItem, u"flowers.icl"), u"Flowers"));
    EXPECT_EQ(t.asks, 1);
    EXPECT_EQ(NameOnDisk(lib.Path(u"flowers.icl")), CString(u"flowers.icl"));
    EXPECT_NE(w.Child(t.m_rootItem, u"flowers.icl"), nullptr);
    // Yes: only the letter case changes and the file keeps its bytes
    t.askAnswer = IDYES;
    ASSERT_TRUE(w.EditLabel(w.Child(t.m_rootItem, u"flowers.icl"), u"Flowers"));
    EXPECT_EQ(t.asks, 2);
    EXPECT_EQ(NameOnDisk(lib.Path(u"flowers.icl")), CString(u"Flowers.icl"));
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(lib.Path(u"Flowers.icl").GetString(), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "flower bytes");
    EXPECT_NE(w.Child(t.m_rootItem, u"Flowers.icl"), nullptr);
}

TEST(LibTree, FolderDragsMoveOnlyIntoValidTargets)
{
    LibrarianRoot lib(u"drag");
    lib.Folder(u"A");
    lib.Folder(u"A\\Inner");
    lib.Folder(u"A\\Inner\\Deep");
    lib.Folder(u"B");
    lib.File(u"lib.icl");
    TreeWindow w;
    ASSERT_TRUE(w.Make());
    CTestTree& t = *w.tree;
    const HTREEITEM root = t.m_rootItem;
    auto a = [&] { return w.Child(root, u"A"); };
    t.Expand(a(), TVE_EXPAND);
    const HTREEITEM inner = w.Child(a(), u"Inner");
    const struct {
        HTREEITEM target;
        const char* what;
    } beeping[] = {{nullptr, "no target"}, {a(), "itself"}, {inner, "a sub-folder"}, {root, "its parent"},
                   {t.m_topItem, "the top node"}, {w.Child(root, u"lib.icl"), "a library"}};
    for (const auto& b : beeping) {
        t.beeps = 0;
        t.m_dragItem = a();
        t.DropDraggedFolder(b.target);
        EXPECT_EQ(t.beeps, 1) << b.what;
        EXPECT_TRUE(GetFileAttributesW(lib.Path(u"A")) & FILE_ATTRIBUTE_DIRECTORY) << b.what;
    }
    // onto the trash: the Delete Folder command runs on the dragged folder
    t.m_dragItem = a();
    t.DropDraggedFolder(t.m_trashItem);
    EXPECT_EQ(t.deleteFolderRuns, 1);
    EXPECT_EQ(t.GetSelectedItem(), a());
    // a valid move re-creates the subtree under the target
    t.beeps = 0;
    t.m_dragItem = a();
    t.DropDraggedFolder(w.Child(root, u"B"));
    EXPECT_EQ(t.beeps, 0);
    EXPECT_TRUE(GetFileAttributesW(lib.Path(u"B\\A\\Inner\\Deep")) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(w.Child(root, u"A"), nullptr);
    const HTREEITEM moved = w.Child(w.Child(root, u"B"), u"A");
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(w.Child(moved, u"Inner"), nullptr);
    EXPECT_EQ(t.GetItemPath(w.Child(moved, u"Inner")), lib.Path(u"B\\A\\Inner"));
}

// Esc during a folder drag, as the program's message loop sees it: the drag ends without a drop
// and the button's release then moves nothing.
TEST(LibTree, EscEndsAFolderDragWithoutADrop)
{
    LibrarianRoot lib(u"dragesc");
    lib.Folder(u"A");
    lib.Folder(u"B");
    TreeWindow w;
    ASSERT_TRUE(w.Make());
    CTestTree& t = *w.tree;
    const HTREEITEM a = w.Child(t.m_rootItem, u"A"), b = w.Child(t.m_rootItem, u"B");
    ASSERT_TRUE(a && b);
    // the Librarian's tree always shows its current folder selected
    t.SelectItem(t.m_rootItem);
    // the tree's begin-drag notice, as the control sends it to its parent
    NMTREEVIEWW nm = {};
    nm.hdr.hwndFrom = t.m_hWnd;
    nm.hdr.idFrom = 102;
    nm.hdr.code = TVN_BEGINDRAGW;
    nm.itemNew.hItem = a;
    w.frame->SendMessage(WM_NOTIFY, 102, reinterpret_cast<LPARAM>(&nm));
    ASSERT_TRUE(t.m_dragging);
    ASSERT_EQ(::GetCapture(), t.m_hWnd);
    CRect onB;
    t.GetItemRect(b, &onB, TRUE);
    const LPARAM at = MAKELPARAM(onB.CenterPoint().x, onB.CenterPoint().y);
    t.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at);
    EXPECT_EQ(t.m_dropTarget, b);

    ::PostMessageW(w.frame->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    keyinput::PumpThrough(w.app.app, 2);
    EXPECT_FALSE(t.m_dragging);
    EXPECT_NE(::GetCapture(), t.m_hWnd);
    EXPECT_EQ(t.SendMessage(TVM_GETNEXTITEM, TVGN_DROPHILITE, 0), 0);
    t.SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(w.Child(t.m_rootItem, u"A"), a);
    EXPECT_TRUE(GetFileAttributesW(lib.Path(u"A")) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(lib.Path(u"B\\A")), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(t.beeps, 0);
}

TEST(LibTree, AnswersTheDropTargetQuestion)
{
    LibrarianRoot lib(u"kind");
    TreeWindow w;
    ASSERT_TRUE(w.Make());
    EXPECT_EQ(w.tree->SendMessage(WM_QV_QUERYTREEKIND), 0x0AFAFAFF);
}
