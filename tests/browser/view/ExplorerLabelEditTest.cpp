// In-place renames of the browser: files through the list's edit control, folders and new
// folders through the tree's, and the names the name check refuses.
#include "tests/support/PumpUntil.h"
#include "tests/browser/view/BrowserViewSupport.h"
#include "common/PathUtils.h"
#include "resources/browserview_ids.h"
#include "ui/MessageBox.h"

using namespace browserviewtest;

namespace {

using ExplorerLabels = BrowserFixture;

// Opens the list's edit on the item and gives the selection the edit shows once it is up.
HWND BeginListEdit(CExplorerView* view, int item, DWORD* selection = nullptr)
{
    view->m_list.SetFocus();
    HWND edit = reinterpret_cast<HWND>(view->m_list.SendMessage(LVM_EDITLABELW, item));
    PumpMessages(5);
    if (edit && selection) *selection = static_cast<DWORD>(::SendMessageW(edit, EM_GETSEL, 0, 0));
    return edit;
}

// Types the text into the open edit and ends it with Enter, as the user does.
void FinishListEdit(HWND edit, const char16_t* text)
{
    ::SetWindowTextW(edit, text);
    ::SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    ::SendMessageW(edit, WM_KEYUP, VK_RETURN, 0);
    PumpMessages(5);
}

void FinishTreeEdit(CExplorerView* view, const char16_t* text, bool cancel = false)
{
    HWND edit = TreeView_GetEditControl(view->m_tree.m_hWnd);
    ASSERT_NE(edit, nullptr);
    if (text) ::SetWindowTextW(edit, text);
    view->m_tree.SendMessage(TVM_ENDEDITLABELNOW, cancel ? TRUE : FALSE);
    PumpMessages(5);
}

}  // namespace

TEST_F(ExplorerLabels, AListRenameMovesTheFileOrRefusesTheName)
{
    const u16 root = MakeFolderTree(u"lrename", {u"a.png", u"b.ico", u"notes.d\\", u"taken\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    ASSERT_TRUE(view->m_watcher.IsWatching());

    // the edit selects the name without its extension
    DWORD selection = 0;
    HWND edit = BeginListEdit(view, FindItem(view, u"a.png"), &selection);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), 1);
    FinishListEdit(edit, u"moved.png");
    EXPECT_TRUE(FileExists((root + u"\\moved.png").c_str()));
    EXPECT_FALSE(FileExists((root + u"\\a.png").c_str()));
    const int moved = FindItem(view, u"moved.png");
    ASSERT_GE(moved, 0);
    EXPECT_EQ(view->m_list.GetElement(moved)->m_strPath, CString((root + u"\\moved.png").c_str()));
    EXPECT_TRUE(view->m_list.GetElement(moved)->m_strEditOldName.IsEmpty());
    // the watcher sees one changed entry, not a deleted one and a new one
    CStringArray lines;
    for (int i = 0; i < 60 && lines.GetSize() == 0; ++i) {
        Sleep(25);
        PumpMessages(2);
        view->m_watcher.TakeChanges(lines);
    }
    ASSERT_EQ(lines.GetSize(), 1);
    EXPECT_EQ(lines[0], CString(u"Mmoved.png"));

    // a case-only change is no collision
    edit = BeginListEdit(view, FindItem(view, u"b.ico"));
    ASSERT_NE(edit, nullptr);
    FinishListEdit(edit, u"B.ico");
    ASSERT_GE(FindItem(view, u"B.ico"), 0);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((root + u"\\b.ico").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    FindClose(find);
    EXPECT_EQ(u16(data.cFileName), u"B.ico");

    // a folder: the whole text is selected, dot or not
    edit = BeginListEdit(view, FindItem(view, u"notes.d"), &selection);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), 7);
    ::SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    PumpMessages(5);

    // refused names: taken by a folder, or not one plain name; nothing moves
    struct Case {
        const char16_t* typed;
        const char16_t* existsAfter;
    };
    const Case refused[] = {{u"taken", u"taken"}, {u"x\\y.png", nullptr}, {u"a:b", nullptr}, {u"..", nullptr}, {u"*.png", nullptr}};
    for (const Case& c : refused) {
        SCOPED_TRACE(Narrow(c.typed));
        BoxTexts boxes;
        edit = BeginListEdit(view, FindItem(view, u"moved.png"));
        ASSERT_NE(edit, nullptr);
        FinishListEdit(edit, c.typed);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0],
                  u"A file or folder already exists with this name. Cannot rename the selected item. Please choose a different name.");
        EXPECT_TRUE(FileExists((root + u"\\moved.png").c_str()));
        EXPECT_GE(FindItem(view, u"moved.png"), 0);
    }
    EXPECT_FALSE(FileExists(u"x\\y.png"));

    // a move the file system refuses: 55915, the name stays
    {
        BoxTexts boxes;
        const CString held = (root + u"\\moved.png").c_str();
        edit = BeginListEdit(view, FindItem(view, u"moved.png"));
        ASSERT_NE(edit, nullptr);
        // a name longer than any file system takes
        FinishListEdit(edit, (u16(300, u'n') + u".png").c_str());
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0].rfind(u"Unknown error while renaming to 'nnn", 0), 0u);
        EXPECT_GE(FindItem(view, u"moved.png"), 0);
        EXPECT_TRUE(FileExists(held));
    }
}

TEST_F(ExplorerLabels, TreeRenamesAndNewFoldersUpdateTheKeysOrLeaveNothingBehind)
{
    const u16 root = MakeFolderTree(u"trename", {u"a.png", u"sub\\", u"sub\\inner\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    const CString rootKey = g_lastBrowserKey;
    ASSERT_FALSE(rootKey.IsEmpty());
    view->m_bListActive = FALSE;
    view->m_tree.SetFocus();

    // New Folder: the typed name is created in the shown folder, the keys follow it
    view->SendMessage(WM_COMMAND, ID_EXPLORER_NEW_FOLDER);
    ASSERT_TRUE(view->m_bNewFolderEdit);
    FinishTreeEdit(view, u"made");
    EXPECT_TRUE(FolderExists((root + u"\\made").c_str()));
    EXPECT_EQ(g_lastBrowserKey, rootKey + u"\\made");
    EXPECT_EQ(view->m_strCurrentKey, g_lastBrowserKey);
    EXPECT_EQ(view->m_strPendingFolder, CString((root + u"\\made").c_str()));
    EXPECT_EQ(view->GetDocument()->GetTitle(), CString(u"File Browser - made"));
    // the posted Refresh reads the tree again and selects the new folder
    EXPECT_TRUE(PumpFor("the tree to select the new folder", [&] { return TreeSelection(view) == u"made"; }));
    ListNow(view);

    // a cancelled new folder and a refused name leave no item and no folder
    for (const char16_t* typed : {static_cast<const char16_t*>(nullptr), u"x/y", u"..", u""}) {
        SCOPED_TRACE(typed ? Narrow(typed) : "cancelled");
        HTREEITEM parent = view->m_tree.GetSelectedItem();
        view->SendMessage(WM_COMMAND, ID_EXPLORER_NEW_FOLDER);
        ASSERT_TRUE(view->m_bNewFolderEdit);
        FinishTreeEdit(view, typed, typed == nullptr);
        EXPECT_TRUE(PumpFor("the new folder's edit to end", [&] { return !view->m_bNewFolderEdit; }));
        EXPECT_EQ(view->m_tree.GetSelectedItem(), parent);
        for (HTREEITEM c = view->m_tree.GetChildItem(parent); c; c = view->m_tree.GetNextSiblingItem(c))
            EXPECT_NE(view->m_tree.GetItemText(c), CString(u"New folder"));
        EXPECT_FALSE(FolderExists((root + u"\\made\\New folder").c_str()));
        EXPECT_FALSE(FolderExists((root + u"\\made\\x").c_str()));
    }

    // renaming the shown folder moves it and replaces the last part of the keys
    HTREEITEM made = view->m_tree.GetSelectedItem();
    view->m_tree.SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(made));
    FinishTreeEdit(view, u"renamed");
    EXPECT_TRUE(FolderExists((root + u"\\renamed").c_str()));
    EXPECT_FALSE(FolderExists((root + u"\\made").c_str()));
    EXPECT_EQ(g_lastBrowserKey, rootKey + u"\\renamed");
    EXPECT_EQ(g_lastBrowserFolder, CString((root + u"\\renamed").c_str()));
    EXPECT_TRUE(PumpFor("the tree to select the renamed folder", [&] { return TreeSelection(view) == u"renamed"; }));
    ListNow(view);
    EXPECT_EQ(view->m_strShownFolder, CString((root + u"\\renamed").c_str()));

    // a refused or failed rename keeps the label and the folder
    for (const char16_t* typed : {u"x/y", u"sub"}) {
        SCOPED_TRACE(Narrow(typed));
        HTREEITEM item = view->m_tree.GetSelectedItem();
        view->m_tree.SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item));
        FinishTreeEdit(view, typed);
        EXPECT_EQ(view->m_tree.GetItemText(item), CString(u"renamed"));
        EXPECT_TRUE(FolderExists((root + u"\\renamed").c_str()));
        EXPECT_EQ(g_lastBrowserKey, rootKey + u"\\renamed");
    }

    // top-level items take no edit
    HTREEITEM top = view->m_tree.GetRootItem();
    EXPECT_EQ(view->m_tree.SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(top)), 0);
}
