// The Librarian's commands on the tree's selected node, run on the real bar: new folders and
// libraries, folder and trash icons, deleting a folder or the shown library to the trash, going
// up, the folder properties and the drop-down menus.
#include "tests/librarian/items/LibItemsTestSupport.h"
#include "shell/dialogs/ChangeIconDialog.h"
#include "shell/dialogs/IconDialogs.h"
#include "common/SystemInfo.h"
#include "librarian/LibrarianTrashDialogs.h"
#include "iconlib/IconLibraryFile.h"

using namespace libitems;

namespace {

int ChildCount(CLibTreeCtrl& tree, HTREEITEM node)
{
    int n = 0;
    for (HTREEITEM c = tree.GetChildItem(node); c; c = tree.GetNextSiblingItem(c)) ++n;
    return n;
}

HTREEITEM ChildNamed(CLibTreeCtrl& tree, HTREEITEM node, LPCWSTR label)
{
    for (HTREEITEM c = tree.GetChildItem(node); c; c = tree.GetNextSiblingItem(c))
        if (tree.GetItemText(c).CompareNoCase(label) == 0) return c;
    return nullptr;
}

// Ends a running label edit as cancelled (the tree removes the provisional node).
void CancelEdit(CLibTreeCtrl& tree)
{
    tree.SendMessage(TVM_ENDEDITLABELNOW, TRUE);
    PumpMessages(20);
}

std::string ReadText(const CString& path)
{
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path.GetString(), bytes)) return std::string();
    return std::string(bytes.begin(), bytes.end());
}

CString SystemShell32()
{
    WCHAR system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    return CString(system) + u"\\shell32.dll";
}

}  // namespace

TEST(LibrarianFolderCommands, NewFolderAndLibraryPutAProvisionalNodeInTheRightPlace)
{
    BarWindow w(u"items_newfolder");
    w.lib.Folder(u"Icons");
    w.lib.Folder(u"Icons\\Animals");
    w.lib.Folder(u"Empty");
    w.lib.File(u"Stars.icl");
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = w.B();
    CLibTreeCtrl& t = b.m_tree;
    b.m_libraryMode = 0;

    // the trash and the top node: nothing, and the command is disabled there
    for (HTREEITEM node : {t.m_trashItem, t.m_topItem}) {
        t.SelectItem(node);
        const int before = ChildCount(t, node);
        EXPECT_FALSE(w.Enabled(33022));
        w.Run(33022);
        EXPECT_EQ(t.GetSelectedItem(), node);
        EXPECT_EQ(ChildCount(t, node), before);
        EXPECT_FALSE(t.m_namingNewFolder);
    }

    // the root: the node comes first under the root, labelled and being named
    t.SelectItem(t.m_rootItem);
    EXPECT_TRUE(w.Enabled(33022));
    w.Run(33022);
    HTREEITEM made = t.GetSelectedItem();
    EXPECT_EQ(t.GetParentItem(made), t.m_rootItem);
    EXPECT_EQ(t.GetChildItem(t.m_rootItem), made);
    EXPECT_EQ(t.GetItemText(made), CString(u"New folder"));
    EXPECT_TRUE(t.m_namingNewFolder);
    EXPECT_FALSE(t.m_namingNewLibrary);
    EXPECT_TRUE(t.GetEditControl() != nullptr);
    CancelEdit(t);
    EXPECT_FALSE(ChildNamed(t, t.m_rootItem, u"New folder"));

    // a folder without sub-folders: the node shows at once, the folder is not read again
    w.SelectNode(u"Empty");
    HTREEITEM empty = t.GetSelectedItem();
    w.Run(33022);
    made = t.GetSelectedItem();
    EXPECT_EQ(t.GetParentItem(made), empty);
    EXPECT_TRUE(t.GetItemState(empty, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(ChildCount(t, empty), 1);
    CancelEdit(t);

    // a folder with sub-folders: they are read first, the new node comes first among them
    w.SelectNode(u"Icons");
    HTREEITEM icons = t.GetSelectedItem();
    w.Run(33023);
    made = t.GetSelectedItem();
    EXPECT_EQ(t.GetParentItem(made), icons);
    EXPECT_EQ(t.GetChildItem(icons), made);
    EXPECT_TRUE(ChildNamed(t, icons, u"Animals"));
    EXPECT_EQ(t.GetItemText(made), CString(u"New Library"));
    EXPECT_TRUE(t.m_namingNewLibrary);
    EXPECT_FALSE(t.m_namingNewFolder);
    CancelEdit(t);

    // a library shown: the node goes into the library's folder, right above the library
    w.ShowLibrary(u"Stars.icl", {u"A"});
    HTREEITEM stars = t.GetSelectedItem();
    ASSERT_EQ(t.GetItemKind(stars), kLibNodeLibrary);
    w.Run(33022);
    made = t.GetSelectedItem();
    EXPECT_EQ(t.GetParentItem(made), t.m_rootItem);
    EXPECT_EQ(t.GetNextSiblingItem(made), stars);
    CancelEdit(t);
}

TEST(LibrarianFolderCommands, FolderIconsAreReadAndWrittenThroughDesktopIni)
{
    BarWindow w(u"items_foldericon");
    w.lib.Folder(u"Plain");
    w.lib.Folder(u"Dressed");
    w.lib.File(u"Stars.icl");
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = w.B();
    b.m_libraryMode = 0;

    // no desktop.ini: the system's folder icon
    CString file;
    int index = -1;
    CLibraryBar::ReadFolderIcon(w.lib.Path(u"Plain"), file, index);
    EXPECT_EQ(file.CompareNoCase(SystemShell32()), 0) << Narrow(file.GetString());
    EXPECT_EQ(index, 3);

    // written (trimmed) and read back
    CLibraryBar::WriteFolderIcon(w.lib.Path(u"Dressed"), u"  C:\\Icons\\set.dll ", 5);
    CLibraryBar::ReadFolderIcon(w.lib.Path(u"Dressed"), file, index);
    EXPECT_EQ(file, CString(u"C:\\Icons\\set.dll"));
    EXPECT_EQ(index, 5);

    // Change Icon offers the current icon; an empty file removes an existing desktop.ini
    CString offered;
    int offeredIndex = -1;
    w.Log().dialog = [&](CDialog& d) -> INT_PTR {
        auto* change = dynamic_cast<CDialChangeIcon*>(&d);
        if (!change) return IDCANCEL;
        offered = change->m_path;
        offeredIndex = change->m_iconIndex;
        change->m_path = u"  ";
        return IDOK;
    };
    w.SelectNode(u"Dressed");
    EXPECT_TRUE(w.Enabled(32819));
    w.Run(32819);
    EXPECT_EQ(offered, CString(u"C:\\Icons\\set.dll"));
    EXPECT_EQ(offeredIndex, 5);
    EXPECT_FALSE(w.Exists(u"Dressed\\desktop.ini"));

    // on a folder without desktop.ini the shell's folder icon is offered, and an empty file
    // writes one with an empty "IconFile"
    w.SelectNode(u"Plain");
    w.Run(32819);
    EXPECT_EQ(offered.CompareNoCase(SystemShell32()), 0);
    EXPECT_EQ(offeredIndex, 3);
    ASSERT_TRUE(w.Exists(u"Plain\\desktop.ini"));
    const std::string ini = ReadText(w.lib.Path(u"Plain\\desktop.ini"));
    EXPECT_NE(ini.find("IconFile="), std::string::npos) << ini;

    // a library node in folder mode has no folder: the command is disabled and does nothing
    w.SelectNode(u"Stars.icl");
    EXPECT_FALSE(w.Enabled(32819));
    const int runs = w.Log().dialogsRun;
    w.Run(32819);
    EXPECT_EQ(w.Log().dialogsRun, runs);
    EXPECT_EQ(GetFileAttributesW(w.lib.Path(u"Stars.icl")) & FILE_ATTRIBUTE_READONLY, 0u);
    // and neither the root nor a library shown
    w.SelectNode(u"");
    EXPECT_FALSE(w.Enabled(32819));
}

TEST(LibrarianFolderCommands, TheTrashShowsTheFullIconWhileItHoldsItems)
{
    BarWindow w(u"items_trashicon");
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = w.B();
    b.m_libraryMode = 0;
    AppSettings.fullTrashDirIconFileName = u"C:\\full.dll";
    AppSettings.fullTrashDirIconIndex = 7;
    AppSettings.emptyTrashDirIconFileName = u"C:\\empty.dll";
    AppSettings.emptyTrashDirIconIndex = 4;
    const CString trash = w.lib.Path(u"Deleted Items");
    CString file;
    int index = 0;

    w.lib.File(u"Deleted Items\\file00000001.del");
    w.lib.File(u"Deleted Items\\file00000001_del.ii");
    CLibraryBar::UpdateTrashIcon();
    CLibraryBar::ReadFolderIcon(trash, file, index);
    EXPECT_EQ(file, CString(u"C:\\full.dll"));
    EXPECT_EQ(index, 7);

    // Empty Trash (asked first) keeps the folder and gives it the empty icon
    w.Log().dialog = [](CDialog&) -> INT_PTR { return IDOK; };
    w.B().m_tree.SelectItem(b.m_tree.m_trashItem);
    w.Run(33247);
    w.Pump();
    EXPECT_EQ(w.Log().dialogsRun, 1);
    EXPECT_TRUE(GetFileAttributesW(trash) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(w.Exists(u"Deleted Items\\file00000001.del"));
    CLibraryBar::ReadFolderIcon(trash, file, index);
    EXPECT_EQ(file, CString(u"C:\\empty.dll"));
    EXPECT_EQ(index, 4);

    // Change Icon on the trash: the full icon chosen goes into the settings
    b.m_tree.SelectItem(b.m_tree.m_trashItem);
    w.Log().dialog = [](CDialog& d) -> INT_PTR {
        if (dynamic_cast<CDialChangeTrashIcon*>(&d)) return 11;
        auto* change = dynamic_cast<CDialChangeIcon*>(&d);
        if (!change) return IDCANCEL;
        EXPECT_EQ(change->m_path, CString(u"C:\\full.dll"));
        change->m_path = u"C:\\newfull.dll";
        change->m_iconIndex = 9;
        return IDOK;
    };
    EXPECT_TRUE(w.Enabled(32819));
    w.Run(32819);
    EXPECT_EQ(AppSettings.fullTrashDirIconFileName, CString(u"C:\\newfull.dll"));
    EXPECT_EQ(AppSettings.fullTrashDirIconIndex, 9);
    EXPECT_EQ(AppSettings.emptyTrashDirIconFileName, CString(u"C:\\empty.dll"));
}

TEST(LibrarianFolderCommands, DeleteFolderMovesItWholeToTheTrash)
{
    BarWindow w(u"items_delfolder");
    w.lib.Folder(u"Icons");
    w.lib.Folder(u"Icons\\Animals");
    w.lib.Folder(u"Icons\\Animals\\Cats");
    w.lib.File(u"Icons\\Animals\\Cats\\tom.png");
    w.lib.Folder(u"Other");
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = w.B();
    CLibTreeCtrl& t = b.m_tree;
    b.m_libraryMode = 0;

    // the root: disabled, nothing happens
    w.SelectNode(u"");
    EXPECT_FALSE(w.Enabled(32839));
    w.Run(32839);
    EXPECT_TRUE(w.Exists(u"Icons"));

    w.SelectNode(u"Icons");
    EXPECT_TRUE(w.Enabled(32839));
    w.Run(32839);
    w.Pump();
    // one entry for the whole folder, with its former place in its information file
    EXPECT_FALSE(w.Exists(u"Icons"));
    EXPECT_EQ(w.Names(u"Deleted Items"),
              (std::vector<std::u16string>{u"desktop.ini", u"file00000001.del", u"file00000001_del.ii"}));
    EXPECT_TRUE(w.Exists(u"Deleted Items\\file00000001.del\\Animals\\Cats\\tom.png"));
    EXPECT_EQ(w.Log().notices, 1);
    EXPECT_TRUE(w.Log().boxes.empty());
    EXPECT_FALSE(ChildNamed(t, t.m_rootItem, u"Icons"));

    // a folder that cannot go to the trash stays and is named; no notice
    LibrarianRoot::RemoveTree(w.lib.Path(u"Deleted Items"));
    w.SelectNode(u"Other");
    w.Run(32839);
    w.Pump();
    EXPECT_TRUE(w.Exists(u"Other"));
    EXPECT_EQ(w.Log().notices, 1);
    ASSERT_EQ(w.Log().boxes.size(), 1u);
    EXPECT_NE(w.Log().boxes[0].find(w.lib.Path(u"Other").GetString()), std::u16string::npos) << Narrow(w.Log().boxes[0]);
    EXPECT_TRUE(ChildNamed(t, t.m_rootItem, u"Other"));
}

TEST(LibrarianFolderCommands, DeleteOnTheTrashNodeEmptiesItAfterAskingEvenWhenEmpty)
{
    BarWindow w(u"items_deltrash");
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = w.B();
    b.m_libraryMode = 0;
    b.m_tree.SelectItem(b.m_tree.m_trashItem);
    bool askedPurgeAll = false;
    w.Log().dialog = [&](CDialog& d) -> INT_PTR {
        askedPurgeAll = dynamic_cast<CDialAskToPurgeAll*>(&d) != nullptr;
        return IDCANCEL;
    };
    EXPECT_TRUE(w.Enabled(32839));
    w.Run(32839);
    EXPECT_TRUE(askedPurgeAll);
    EXPECT_TRUE(w.Exists(u"Deleted Items"));
}

TEST(LibrarianFolderCommands, DeletingTheShownLibraryMovesItToTheTrash)
{
    BarWindow w(u"items_dellib");
    w.lib.File(u"Stars.icl");
    w.lib.File(u"Moons.icl");
    ASSERT_TRUE(w.Make());
    w.ShowLibrary(u"Stars.icl", {u"A"});
    EXPECT_TRUE(w.Enabled(32839));
    w.Run(32839);
    w.Pump();
    EXPECT_FALSE(w.Exists(u"Stars.icl"));
    EXPECT_TRUE(w.Exists(u"Deleted Items\\file00000001.del"));
    EXPECT_FALSE(w.B().m_libraryModified);
    // while a library window shows it, the bar leaves it alone
    w.ShowLibrary(u"Moons.icl", {u"A"});
    w.B().m_iconList.EnableWindow(FALSE);
    EXPECT_FALSE(w.Enabled(32839));
    w.Run(32839);
    EXPECT_TRUE(w.Exists(u"Moons.icl"));
}

TEST(LibrarianFolderCommands, ParentFolderGoesUpOneLevelBelowTheRootOnly)
{
    BarWindow w(u"items_parent");
    w.lib.Folder(u"Icons");
    w.lib.Folder(u"Icons\\Animals");
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = w.B();
    CLibTreeCtrl& t = b.m_tree;
    w.ShowFolder(u"Icons\\Animals");
    b.m_changeTime = 0;
    EXPECT_TRUE(w.Enabled(33244));
    w.Run(33244);
    EXPECT_EQ(t.GetSelectedPath(), w.lib.Path(u"Icons"));
    EXPECT_EQ(b.m_selectAfterLoad, CString(u"Animals"));
    EXPECT_EQ(b.m_changeTime, 1u);

    // a first-level folder: the root
    w.ShowFolder(u"Icons");
    w.Run(33244);
    EXPECT_EQ(t.GetSelectedItem(), t.m_rootItem);

    // the root, the trash and the top node: nothing
    for (HTREEITEM node : {t.m_rootItem, t.m_trashItem, t.m_topItem}) {
        t.SelectItem(node);
        b.m_changeTime = 0;
        EXPECT_FALSE(w.Enabled(33244));
        w.Run(33244);
        EXPECT_EQ(t.GetSelectedItem(), node);
        EXPECT_EQ(b.m_changeTime, 0u);
    }
}

TEST(LibrarianFolderCommands, FolderPropertiesAskTheShellForTheShownFolder)
{
    BarWindow w(u"items_folderprops");
    w.lib.Folder(u"Icons");
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = w.B();
    w.ShowFolder(u"Icons");
    w.Run(33110);
    EXPECT_EQ(b.m_focusSide, 0);
    ASSERT_EQ(w.Log().folderProperties.size(), 1u);
    EXPECT_EQ(w.Log().folderProperties[0], std::u16string(w.lib.Path(u"Icons").GetString()));
    // Properties with the tree side active does the same
    w.Run(32980);
    EXPECT_EQ(w.Log().folderProperties.size(), 2u);
    b.m_currentFolder.Empty();
    EXPECT_FALSE(w.Enabled(33110));
    w.Run(33110);
    EXPECT_EQ(w.Log().folderProperties.size(), 2u);
}

TEST(LibrarianFolderCommands, DropDownMenusOpenRightAlignedFromTheScreensMiddle)
{
    BarWindow w(u"items_menus");
    w.lib.Folder(u"Icons");
    w.lib.File(u"Stars.icl");
    ASSERT_TRUE(w.Make());
    const int middle = GetSystemMetrics(SM_CXSCREEN) / 2;
    w.ShowFolder(u"Icons");
    const struct {
        int x;
        UINT command;
        UINT align;
        int menuX;
    } cases[] = {
        {middle - 10, 32869, TPM_LEFTALIGN, middle - 11},
        {middle, 32869, TPM_RIGHTALIGN, middle + 1},
        {middle + 40, 33158, TPM_RIGHTALIGN, middle + 41},
    };
    for (const auto& c : cases) {
        SetCursorPos(c.x, 200);
        POINT at = {};
        GetCursorPos(&at);
        if (at.x != c.x) GTEST_SKIP() << "the display does not move the cursor";
        w.Log().popups.clear();
        w.Log().popupPoints.clear();
        w.Run(c.command);
        ASSERT_EQ(w.Log().popups.size(), 1u) << c.x;
        EXPECT_EQ(w.Log().popups[0].second & (TPM_LEFTALIGN | TPM_CENTERALIGN | TPM_RIGHTALIGN), c.align) << c.x;
        EXPECT_TRUE(w.Log().popups[0].second & TPM_RIGHTBUTTON);
        EXPECT_EQ(w.Log().popupPoints[0].x, c.menuX);
        EXPECT_EQ(w.Log().popupPoints[0].y, 199);
    }
    // the display options: the file-list options in folder mode, the icon-list ones in
    // library mode; the selection commands
    w.Log().popups.clear();
    w.Run(32869);
    w.Run(33158);
    w.ShowLibrary(u"Stars.icl", {u"A"});
    w.Run(32869);
    ASSERT_EQ(w.Log().popups.size(), 3u);
    EXPECT_EQ(w.Log().popups[0].first, 33265u);
    EXPECT_EQ(w.Log().popups[1].first, 33148u);
    HMENU menu = nullptr;
    HMENU iconOptions = LoadContextMenu(menu, 27);
    ASSERT_TRUE(iconOptions);
    EXPECT_EQ(w.Log().popups[2].first, GetMenuItemID(iconOptions, 0));
    DestroyMenu(menu);
}

TEST(LibrarianFolderCommands, DeletingAModifiedShownLibraryWritesItBackFirst)
{
    BarWindow w(u"items_dellib_modified");
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = w.B();
    // a library of one icon, shown by the bar's own loading
    {
        CObArray icons;
        ReadLibraryFileIcons(CorpusPath(u"ico/python-pillow_Pillow__hopper.ico").c_str(), icons);
        ASSERT_EQ(WriteIconLibraryFile(w.lib.Path(u"Stars.icl"), icons, TRUE), kLibraryWritten);
        for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
    }
    b.OnRefresh();
    w.SelectNode(u"Stars.icl");
    b.m_currentFolder = w.lib.Path(u"Stars.icl");
    ASSERT_TRUE(b.LoadLocation(b.m_currentFolder));
    ASSERT_EQ(b.m_libraryMode, 1);
    ASSERT_EQ(b.m_iconList.GetCount(), 1);
    // an icon added and not yet written
    int at = -1;
    BOOL first = TRUE;
    ASSERT_EQ(b.AddIconsFromFile(CorpusPath(u"ico/python-pillow_Pillow__hopper.ico").c_str(), at, first, u"More"), 1);
    ASSERT_TRUE(b.m_libraryModified);
    AppSettings.librarianConfirmSave = 0;
    w.Run(32839);
    w.Pump();
    EXPECT_FALSE(w.Exists(u"Stars.icl"));
    // the trash holds the library with its latest icons, and nothing wrote it back after
    const CString copy = w.lib.Path(u"check.icl");
    ASSERT_TRUE(CopyFileW(w.lib.Path(u"Deleted Items\\file00000001.del"), copy, FALSE));
    CObArray trashed;
    EXPECT_EQ(ReadLibraryFileIcons(copy, trashed), 2);
    for (INT_PTR i = 0; i < trashed.GetSize(); ++i) delete static_cast<CIconGroup*>(trashed.GetAt(i));
    w.Pump();
    EXPECT_FALSE(w.Exists(u"Stars.icl"));
}
