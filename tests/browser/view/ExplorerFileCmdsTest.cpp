// The browser's file commands as its menus and keys send them: selection by pattern and the
// selection commands, numbered renaming with the watch stopped, Delete in both panes, the
// file-list clipboard between two browsers, Copy Pathname, Open With, Add to the Librarian, new
// projects and the local toolbar.
#include "tests/browser/view/BrowserViewSupport.h"
#include "tests/shell/DialogScript.h"
#include "browser/FileClipboard.h"
#include "common/PathUtils.h"
#include "fx/CmdUI.h"
#include "globals/IconDragState.h"
#include "resources/browserfiles_ids.h"
#include "resources/browserview_ids.h"
#include "resources/shelldialogs_ids.h"
#include "shell/HostPrograms.h"
#include "ui/MessageBox.h"

using namespace browserviewtest;

namespace {

using ExplorerFileCmds = BrowserFixture;

// Sends a command to the view as its menus do, and lets posted work run.
void Command(CExplorerView* view, UINT id)
{
    view->SendMessage(WM_COMMAND, id);
    PumpMessages(5);
}

// The shell's delete as the view calls it.
struct DeleteCalls {
    static inline std::vector<std::vector<u16>> lists;
    static inline std::vector<u16> folders;
    static inline bool removeFolders = false;
    static BOOL Paths(HWND, const CStringArray& paths)
    {
        std::vector<u16> list;
        for (int i = 0; i < paths.GetSize(); ++i) list.push_back(paths[i].GetString());
        lists.push_back(list);
        return TRUE;
    }
    static BOOL Folder(HWND, LPCWSTR folder)
    {
        folders.push_back(folder);
        if (removeFolders) RemoveDirectoryW(folder);
        return TRUE;
    }
};

CString ClipboardText()
{
    CString text;
    if (!OpenClipboard(nullptr)) return text;
    if (HGLOBAL block = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* data = static_cast<const WCHAR*>(GlobalLock(block))) {
            text = data;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

struct LibrarianFake : ILibrarianBrowserLink {
    int kind = 4;
    CString folder;
    BOOL iconList = FALSE;
    std::vector<std::pair<CWnd*, int>> added;
    LibrarianFake() { g_librarianBrowserLink = this; }
    ~LibrarianFake() { g_librarianBrowserLink = nullptr; }
    int GetCurrentNodeKind() override { return kind; }
    CString GetCurrentFolder() override { return folder; }
    BOOL IsBarVisible() override { return TRUE; }
    void ShowBar() override {}
    BOOL IsIconListMode() override { return iconList; }
    int GetIconListCaret() override { return 3; }
    void AddToLibrarian(CWnd* source, int index) override { added.push_back({source, index}); }
};

std::vector<std::pair<CString, CString>> s_editorStarts;
INT_PTR RecordEditorStart(LPCWSTR program, LPCWSTR parameters)
{
    s_editorStarts.push_back({program, parameters});
    return 42;
}

}  // namespace

TEST_F(ExplorerFileCmds, SelectionCommandsActOnTheListAndRecountIt)
{
    const u16 root = MakeFolderTree(u"select", {u"a.PNG", u"b.png", u"x.ico", u"c.png\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    ASSERT_EQ(view->m_list.GetElement(0)->m_nFlags & ELEMENT_PARENT, ELEMENT_PARENT);
    EXPECT_TRUE(Enabled(view, ID_EXPLORER_SELECT_SOME));

    // Select... with "*.png": the files only, the folder called c.png stays out
    SelectOnly(view, {u"x.ico"});
    {
        DialogScript script({[](HWND d) {
            SetDlgItemTextW(d, IDC_SELECT_PATTERN, u"*.png");
            PostMessageW(d, WM_COMMAND, IDOK, 0);
        }});
        Command(view, ID_EXPLORER_SELECT_SOME);
    }
    EXPECT_EQ(SelectedNames(view), (std::vector<u16>{u"a.PNG", u"b.png"}));
    EXPECT_EQ(view->m_nSelectedFiles, 2);
    EXPECT_EQ(::GetFocus(), view->m_list.m_hWnd);

    struct Case {
        const char* name;
        UINT id;
        std::initializer_list<const char16_t*> before;
        std::vector<u16> after;
    };
    const Case cases[] = {
        {"select all files unselects folders", ID_VIEW_SELECT_ALL, {u"c.png", u"Parent Folder"}, {u"a.PNG", u"b.png", u"x.ico"}},
        {"Ctrl+A leaves folders alone, never the parent entry", ID_EXPLORER_SELECT_ALL, {u"c.png"},
         {u"c.png", u"a.PNG", u"b.png", u"x.ico"}},
        {"invert never selects the parent entry", ID_EXPLORER_INVERT_SELECTION, {u"a.PNG"}, {u"c.png", u"b.png", u"x.ico"}},
        {"unselect all", ID_EXPLORER_UNSELECT_ALL, {u"a.PNG", u"c.png"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectOnly(view, c.before);
        Command(view, c.id);
        EXPECT_EQ(SelectedNames(view), c.after);
        int files = 0;
        for (const u16& n : c.after) files += n != u"c.png";
        EXPECT_EQ(view->m_nSelectedFiles, files);
    }
}

TEST_F(ExplorerFileCmds, SeveralItemsAreNumberedWithTheWatchStoppedAndFilesWithFoldersAreRefused)
{
    const u16 root = MakeFolderTree(u"number", {u"a.png", u"b.PNG", u"c.ico", u"Icon01.png", u"sub\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    ASSERT_TRUE(view->m_watcher.IsWatching());

    {
        BoxTexts boxes;
        SelectOnly(view, {u"a.png", u"sub"});
        Command(view, ID_VIEW_RENAME);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], u"Unable to rename files and folders during the same operation.");
        EXPECT_TRUE(FileExists((root + u"\\a.png").c_str()));
    }

    AppSettings.renameAddZeros = 1;
    SelectOnly(view, {u"a.png", u"b.PNG", u"c.ico"});
    {
        DialogScript script({[](HWND d) { PostMessageW(d, WM_COMMAND, IDOK, 0); }});   // "Icon", zeros
        Command(view, ID_VIEW_RENAME);
        EXPECT_EQ(script.StepsDone(), 1u);
    }
    for (const char16_t* name : {u"Icon02.png", u"Icon03.png", u"Icon04.ico", u"Icon01.png"})
        EXPECT_TRUE(FileExists((root + u"\\" + name).c_str())) << Narrow(name);
    for (const char16_t* name : {u"a.png", u"b.PNG", u"c.ico"}) EXPECT_FALSE(FileExists((root + u"\\" + name).c_str()));
    EXPECT_GE(FindItem(view, u"Icon02.png"), 0);
    EXPECT_GE(FindItem(view, u"Icon04.ico"), 0);
    EXPECT_EQ(view->m_list.GetElement(FindItem(view, u"Icon03.png"))->m_strPath, CString((root + u"\\Icon03.png").c_str()));
    EXPECT_EQ(SelectedNames(view).size(), 3u);   // the selection came back
    EXPECT_EQ(::GetFocus(), view->m_list.m_hWnd);

    // the watch runs again and reports none of the renames
    EXPECT_TRUE(view->m_watcher.IsWatching());
    for (int i = 0; i < 20; ++i) {
        PumpMessages(2);
        Sleep(25);
    }
    CStringArray lines;
    view->m_watcher.TakeChanges(lines);
    EXPECT_EQ(lines.GetSize(), 0);
}

TEST_F(ExplorerFileCmds, DeleteGoesToTheShellAndAFolderAmongTheItemsRefreshesTheTree)
{
    const u16 root = MakeFolderTree(u"delete", {u"a.png", u"sub\\", u"sub\\gone\\", u"sub\\stay\\"});
    auto savedPaths = CExplorerView::s_shellDeletePaths;
    auto savedFolder = CExplorerView::s_shellDeleteFolder;
    CExplorerView::s_shellDeletePaths = DeleteCalls::Paths;
    CExplorerView::s_shellDeleteFolder = DeleteCalls::Folder;
    DeleteCalls::lists.clear();
    DeleteCalls::folders.clear();
    DeleteCalls::removeFolders = true;
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);

    // the list: the selected items but the parent entry; a folder among them refreshes
    SelectOnly(view, {u"Parent Folder", u"a.png"});
    EXPECT_TRUE(Enabled(view, ID_VIEW_DELETE));
    Command(view, ID_VIEW_DELETE);
    ASSERT_EQ(DeleteCalls::lists.size(), 1u);
    EXPECT_EQ(DeleteCalls::lists[0], std::vector<u16>{root + u"\\a.png"});
    EXPECT_NE(view->m_strShownFolder, CString(u"@"));   // files only: no refresh
    SelectOnly(view, {u"a.png", u"sub"});
    Command(view, ID_VIEW_DELETE);
    ASSERT_EQ(DeleteCalls::lists.size(), 2u);
    EXPECT_EQ(DeleteCalls::lists[1].size(), 2u);
    EXPECT_EQ(view->m_strShownFolder, CString(u"@"));   // Refresh ran
    ListNow(view);

    // the tree: the shown folder goes, its item with it, a neighbour is selected
    view->OpenSubFolder(u"sub");
    ListNow(view);
    HTREEITEM subItem = view->m_tree.GetSelectedItem();
    ASSERT_EQ(TreeSelection(view), u"sub");
    view->m_tree.Expand(subItem, TVE_EXPAND);
    HTREEITEM gone = view->m_tree.GetChildItem(subItem);
    ASSERT_NE(gone, nullptr);
    view->m_tree.SelectItem(gone);
    Recorded::now += 1000;
    ListNow(view);
    ASSERT_EQ(TreeSelection(view), u"gone");
    view->m_bListActive = FALSE;
    Command(view, ID_VIEW_DELETE);
    ASSERT_EQ(DeleteCalls::folders.size(), 1u);
    EXPECT_EQ(DeleteCalls::folders[0], root + u"\\sub\\gone");
    EXPECT_EQ(TreeSelection(view), u"stay");

    // a drive's root is never handed to the shell
    view->m_strShownFolder = u"C:\\";
    Command(view, ID_VIEW_DELETE);
    view->m_strShownFolder = u"C:";
    Command(view, ID_VIEW_DELETE);
    EXPECT_EQ(DeleteCalls::folders.size(), 1u);
    EXPECT_TRUE(FolderExists(u"C:\\"));

    CExplorerView::s_shellDeletePaths = savedPaths;
    CExplorerView::s_shellDeleteFolder = savedFolder;
}

TEST_F(ExplorerFileCmds, CutCopyAndPasteBetweenTwoBrowsers)
{
    const u16 from = MakeFolderTree(u"clipfrom", {u"x.png", u"y.ico", u"sub\\"});
    const u16 to = MakeFolderTree(u"clipto", {});
    CExplorerView* source = Open(&from);
    ASSERT_NE(source, nullptr);
    ListNow(source);
    CExplorerView* target = Open(&to);
    ASSERT_NE(target, nullptr);
    ListNow(target);

    // a folder in the selection: nothing goes on the clipboard
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    SelectOnly(source, {u"x.png", u"sub"});
    Command(source, ID_VIEW_COPY);
    EXPECT_FALSE(ClipboardHasFileList());
    target->m_bListActive = TRUE;
    EXPECT_FALSE(Enabled(target, ID_VIEW_PASTE));

    // copy, then paste into the same folder twice: new names, the originals stay
    SelectOnly(source, {u"x.png", u"y.ico"});
    Command(source, ID_VIEW_COPY);
    EXPECT_TRUE(ClipboardHasFileList());
    EXPECT_TRUE(Enabled(target, ID_VIEW_PASTE));
    Command(source, ID_VIEW_PASTE);
    EXPECT_TRUE(FileExists((from + u"\\x.png").c_str()));
    EXPECT_TRUE(ClipboardHasFileList());   // a copied list stays
    int files = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((from + u"\\*.png").c_str(), &data);
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileW(find, &data)) ++files;
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    EXPECT_EQ(files, 2);

    // cut and paste into the other browser's folder: moved, and the clipboard is emptied
    SelectOnly(source, {u"y.ico"});
    Command(source, ID_VIEW_CUT);
    Command(target, ID_VIEW_PASTE);
    EXPECT_TRUE(FileExists((to + u"\\y.ico").c_str()));
    EXPECT_FALSE(FileExists((from + u"\\y.ico").c_str()));
    EXPECT_FALSE(ClipboardHasFileList());
    EXPECT_FALSE(Enabled(target, ID_VIEW_PASTE));
    EXPECT_FALSE(g_fileOpInProgress);
}

TEST_F(ExplorerFileCmds, PathnamesEditorsTheLibrarianNewProjectsAndTheLocalToolbar)
{
    const u16 root = MakeFolderTree(u"others", {u"a.png", u"b.ico", u"p.exe", u"sub\\"});
    const u16 library = MakeFolderTree(u"libfolder", {});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);

    // Copy Pathname: one line per file, each ended when there are several
    SelectOnly(view, {u"a.png", u"b.ico"});
    Command(view, ID_EXPLORER_COPY_PATHNAME);
    EXPECT_EQ(ClipboardText(), CString((root + u"\\a.png\r\n" + root + u"\\b.ico\r\n").c_str()));
    SelectOnly(view, {u"a.png"});
    Command(view, ID_EXPLORER_COPY_PATHNAME);
    EXPECT_EQ(ClipboardText(), CString((root + u"\\a.png").c_str()));

    // the editor commands with an image selected: each greyed while its editor is not listed
    // (with none, the menu's greyed "(empty)" item carries the first editor's command)
    SelectOnly(view, {u"a.png"});
    struct EditorCase {
        int listed;
        UINT id;
        bool enabled;
    };
    for (const EditorCase& c : {EditorCase{0, ID_EXPLORER_FIRST_EDITOR, false}, EditorCase{0, ID_EXPLORER_EDIT_EXTERNAL, false},
                                EditorCase{1, ID_EXPLORER_FIRST_EDITOR, true}, EditorCase{1, ID_EXPLORER_EDIT_EXTERNAL, true},
                                EditorCase{1, ID_EXPLORER_FIRST_EDITOR + 1, false}}) {
        g_externalEditorPaths.RemoveAll();
        for (int i = 0; i < c.listed; ++i) g_externalEditorPaths.Add(u"C:\\Tools\\paint.exe");
        EXPECT_EQ(Enabled(view, c.id), c.enabled) << c.id << " with " << c.listed << " editors listed";
    }

    // Open With: the first selected image goes to the editor, an icon file is refused
    const ShellOpenFunc previousOpen = SetShellOpenForTests(RecordEditorStart);
    g_externalEditorPaths.RemoveAll();
    g_externalEditorPaths.Add(u"C:\\Tools\\paint.exe");
    s_editorStarts.clear();
    {
        BoxTexts boxes;
        Command(view, ID_EXPLORER_FIRST_EDITOR);
        ASSERT_EQ(s_editorStarts.size(), 1u);
        EXPECT_EQ(s_editorStarts[0].second, CString((u"\"" + root + u"\\a.png\"").c_str()));
        SelectOnly(view, {u"b.ico"});
        Command(view, ID_EXPLORER_FIRST_EDITOR);
        EXPECT_EQ(s_editorStarts.size(), 1u);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find(u"is not as image"), u16::npos);
    }
    g_externalEditorPaths.RemoveAll();
    SetShellOpenForTests(previousOpen);

    // Add to the Librarian: nothing with the trash current; a folder gets copies, program
    // files refused; a library open there gets the list's selection at its caret
    {
        LibrarianFake librarian;
        librarian.folder = library.c_str();
        librarian.kind = 3;
        SelectOnly(view, {u"a.png"});
        EXPECT_FALSE(Enabled(view, ID_ADD_TO_LIBRARIAN));
        librarian.kind = 4;
        EXPECT_TRUE(Enabled(view, ID_ADD_TO_LIBRARIAN));
        BoxTexts boxes;
        SelectOnly(view, {u"a.png", u"p.exe"});
        Command(view, ID_ADD_TO_LIBRARIAN);
        EXPECT_TRUE(FileExists((library + u"\\a.png").c_str()));
        EXPECT_FALSE(FileExists((library + u"\\p.exe").c_str()));
        EXPECT_EQ(boxes.texts.size(), 1u);
        librarian.iconList = TRUE;
        Command(view, ID_ADD_TO_LIBRARIAN);
        ASSERT_EQ(librarian.added.size(), 1u);
        EXPECT_EQ(librarian.added[0].first, &view->m_list);
        EXPECT_EQ(librarian.added[0].second, 3);
    }

    // a new library from a selection without icon files
    {
        BoxTexts boxes;
        g_newLibrarySources.RemoveAll();
        SelectOnly(view, {u"a.png"});
        Command(view, ID_EXPLORER_NEW_LIBRARY);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], u"No Macintosh or Windows Icon found in selection.");
        EXPECT_EQ(g_newLibrarySources.GetSize(), 0);
    }

    // the local toolbar: hidden and shown again, the setting follows
    auto* frame = dynamic_cast<CQuelvarMDI*>(view->GetParentFrame());
    ASSERT_TRUE(frame && frame->m_pToolBar && frame->m_pToolBar->m_hWnd);
    const BOOL shown = frame->m_pToolBar->IsWindowVisible();
    Command(view, ID_LOCAL_TOOLBAR);
    EXPECT_NE(frame->m_pToolBar->IsWindowVisible(), shown);
    EXPECT_EQ(AppSettings.showExplorerToolBar, shown ? 0 : 1);
    Command(view, ID_LOCAL_TOOLBAR_HIDE);
    EXPECT_EQ(frame->m_pToolBar->IsWindowVisible(), shown);
    EXPECT_EQ(AppSettings.showExplorerToolBar, shown ? 1 : 0);
}
