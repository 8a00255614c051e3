// The Librarian's commands on a shown library and on the images of its folders: the icon
// list's display toggles, the exports of the selected icons (library, ICO, Mac), opening an icon
// as a new project, new projects from an image file, adding an image to the active icon
// project, a new library from the selected files, the external image editors, the icon
// snapshot and the installable package of the shown library.
// the icon model's colour constants come before the shell's fallbacks of them
#include "iconmodel/IconObject.h"
#include "fx/Resource.h"
#include "librarian/LibraryBar.h"
#include "librarian/LibrarianAdd.h"
#include <algorithm>
#include <vector>
#include "browser/FileCommands.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/SafeFileName.h"
#include "fx/CmdUI.h"
#include "fx/MDIFrameWnd.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/IconDragState.h"
#include "iconeditor/IconView.h"
#include "iconlib/IconExportCmds.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/SnapshotLibrary.h"
#include "iconmodel/IconFromImage.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "packagebuilder/PackageFromList.h"
#include "resources/common_ids.h"
#include "resources/iconeditor_ids.h"
#include "resources/filecmds_ids.h"
#include "resources/iconlib_ids.h"
#include "resources/libadd_ids.h"
#include "shell/HostPrograms.h"
#include "shell/NewDocumentCommands.h"
#include "shell/NewDocumentRequest.h"
#include "ui/MessageBox.h"
#include "fx/CommandIds.h"
#include "resources/librarian_ids.h"

namespace {

// The display toggles: the field each sets and its value.
struct DisplayToggle {
    UINT id;
    int field;   // 0 display size, 1 preferred depth, 2 icon information
    // Stored as it stands for fields 0 and 1. Field 2 is flipped on every use, so the value in its
    // table row is not read.
    int value;
};
const DisplayToggle kDisplayToggles[] = {
    {ID_LIBRARIAN_SIZE_16, 0, 0}, {ID_LIBRARIAN_SIZE_32, 0, 1}, {ID_LIBRARIAN_SIZE_48, 0, 2},
    {ID_LIBRARIAN_MONOCHROME, 1, 0}, {ID_LIBRARIAN_16_COLORS, 1, 1}, {ID_LIBRARIAN_256_COLORS, 1, 2}, {ID_LIBRARIAN_TRUE_COLORS, 1, 3},
    {ID_LIBRARIAN_ICON_INFORMATION, 2, 1},
};
const DisplayToggle* FindDisplayToggle(UINT id)
{
    for (const DisplayToggle& t : kDisplayToggles)
        if (t.id == id) return &t;
    // Null tells RunLibraryCommand that the id is no display toggle and has to be tried against
    // the other commands.
    return nullptr;
}

BOOL IconListUsable(const CLibraryBar& bar)
{
    // The common precondition of the commands on a shown library: library mode, a created list
    // window, and that window enabled. The handlers test it again themselves, so they don't depend
    // on the menu state being up to date.
    return bar.m_libraryMode == 1 && bar.m_iconList.m_hWnd && bar.m_iconList.IsWindowEnabled();
}

int SelectedIconCount(const CLibraryBar& bar)
{
    return bar.m_iconList.m_hWnd ? static_cast<int>(bar.m_iconList.GetSelectedIndexes().size()) : 0;
}

// Only files are selected (no folder, no parent entry).
BOOL FileSelection(const CLibraryBar& bar)
{
    // Reads the counters kept by the selection notifications instead of walking the list, so the
    // answer is as fresh as the last notification or recount. One selected folder among ten files
    // is enough to make it false.
    return bar.m_selFileCount > 0 && bar.m_selFolderCount == 0 && bar.m_selParentCount == 0;
}

// Folder mode, the list side active and only files selected: the rule of the item commands on
// selected files (Open Item Full Screen's).
BOOL FolderFileCommandEnabled(CLibraryBar& bar)
{
    return bar.IsItemCommandEnabled(33037);
}

// The first selected item of the file list; null when none.
const CExplorerElement* FirstSelectedElement(CLibraryBar& bar)
{
    if (!bar.m_fileList.m_hWnd) return nullptr;
    const int item = bar.m_fileList.GetNextItem(-1, LVNI_SELECTED);
    return item >= 0 ? bar.m_fileList.GetElement(item) : nullptr;
}

// The path of the first selected item when it is a file; empty otherwise.
CString FirstSelectedFile(CLibraryBar& bar)
{
    const CExplorerElement* e = FirstSelectedElement(bar);
    return e && (e->m_nFlags & ELEMENT_FILE) && !(e->m_nFlags & (ELEMENT_FOLDER | ELEMENT_PARENT)) ? e->m_strPath : CString();
}

// The view of the active document window when it is an icon editor.
CIconView* ActiveIconView()
{
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    // Null covers three cases alike: the main window is no MDI frame, no document window is
    // active, or the active one shows another kind of view.
    return child ? dynamic_cast<CIconView*>(child->GetActiveView()) : nullptr;
}

CString CurrentDirectory()
{
    const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
    if (length == 0) return CString();
    CString folder;
    // The first call returns the size with the terminator, a successful second one the length
    // without it: C:\Icons gives 9, then 8. If the directory became longer in between, the result
    // is at least the old size and the buffer is not valid text, so the function returns an empty
    // string, as it does when the call fails with 0.
    const DWORD got = ::GetCurrentDirectoryW(length, folder.GetBuffer(static_cast<int>(length)));
    folder.ReleaseBuffer(got < length ? static_cast<int>(got) : 0);
    return folder;
}

// ------------------------------------------------------------------------------ ICO and Mac exports

// The file name of an exported icon: its name, "Untitled" when it has none.
CString ExportName(CIconListBox& list, int index)
{
    const CIconGroup* icon = list.GetGroup(index);
    // The fallback name goes through MakeSafeFileName too, so a translated resource text is
    // treated like an icon's own name.
    return MakeSafeFileName(icon && !icon->m_strName.IsEmpty() ? icon->m_strName : AfxLoadText(IDS_UNTITLED_FILE, u"Untitled"));
}

// The library views' ICO or Mac export, on the selection of the Librarian's icon list.
void ExportSelectedIcons(CLibraryBar& bar, BOOL mac)
{
    if (!IconListUsable(bar) || bar.m_iconList.GetCount() == 0) return;
    CIconListBox& list = bar.m_iconList;
    // The export is shared with the library views; only the naming rule is supplied here, as a
    // callback from list index to file name.
    ExportSelectedListIcons(list, &bar, mac, [&list](int index) { return ExportName(list, index); });
}

}  // namespace

// ------------------------------------------------------------------------------ Add Image helpers

int PickImageForFormat(const CIconGroup& sorted, int width, int height)
{
    // The match is on the width, searched from the end, so the last of several equal widths wins.
    // With widths 16, 32, 32, 48 a request for 32 gives index 2, while 64 finds nothing and gives
    // the last index, 3. A width or height of 0 means no format is known and also gives the last
    // image. Only an empty group yields -1, which callers must test before using the index.
    const int count = sorted.GetImageCount();
    if (count == 0) return -1;
    if (width != 0 && height != 0)
        for (int i = count - 1; i >= 0; --i)
            if (sorted.GetImage(i) && sorted.GetImage(i)->m_nWidth == width) return i;
    return count - 1;
}

// ------------------------------------------------------------------------------ dispatch

BOOL CLibraryBar::RunLibraryCommand(UINT id, CCmdUI* pCmdUI)
{
    // One dispatcher serves both purposes: with a pCmdUI it only sets the state of the menu item
    // or button, without one it runs the command. TRUE means that the id belongs here, even if the
    // handler then found nothing to do. A new command needs both branches, or a mere state query
    // would execute it.
    if (FindDisplayToggle(id)) {
        if (pCmdUI) OnUpdateLibrarianDisplay(pCmdUI);
        else OnLibrarianDisplay(id);
        return TRUE;
    }
    // The ids of the range are consecutive, and the offset from the first is the index of the
    // editor: the first id is editor 0, the third is editor 2. OnOpenItemWith repeats the same
    // subtraction.
    if (id >= ID_LIBRARIAN_OPEN_WITH_FIRST && id <= ID_LIBRARIAN_OPEN_WITH_LAST) {
        if (pCmdUI) pCmdUI->Enable(ExternalEditorListed(static_cast<int>(id - ID_LIBRARIAN_OPEN_WITH_FIRST)) && FolderFileCommandEnabled(*this));
        else OnOpenItemWith(id);
        return TRUE;
    }
    switch (id) {
    case ID_LIBRARIAN_SAVE_AS_LIBRARY:
        if (pCmdUI) OnUpdateSaveAsIclOrDll(pCmdUI);
        else OnSaveAsIclOrDll();
        return TRUE;
    case ID_LIBRARIAN_SAVE_AS_ICO:
    case ID_LIBRARIAN_SAVE_AS_MAC_ICON:
        if (pCmdUI) OnUpdateSaveAsIconFile(pCmdUI);
        else if (id == ID_LIBRARIAN_SAVE_AS_ICO) OnSaveAsIco();
        else OnSaveAsMacIcon();
        return TRUE;
    case ID_LIBRARIAN_OPEN_AS_NEW_ICON:
        if (pCmdUI) OnUpdateIconSelectionCommand(pCmdUI);
        else OnOpenAsNewIcon();
        return TRUE;
    // These four work on selected image files in folder mode and share one enabling rule; the edit
    // command also needs editor 0 to be listed.
    case ID_LIBRARIAN_NEW_WINDOWS_ICON:
    case ID_LIBRARIAN_NEW_MAC_ICON:
    case ID_LIBRARIAN_NEW_LIBRARY_FROM_SELECTION:
    case ID_LIBRARIAN_EDIT_WITH_PHOTOSHOP:
        // the toolbar's edit command opens the file with the first external editor
        if (pCmdUI) pCmdUI->Enable(FolderFileCommandEnabled(*this) && (id != ID_LIBRARIAN_EDIT_WITH_PHOTOSHOP || ExternalEditorListed(0)));
        else if (id == ID_LIBRARIAN_NEW_WINDOWS_ICON) OnNewWindowsIconFromImage();
        else if (id == ID_LIBRARIAN_NEW_MAC_ICON) OnNewMacIconFromImage();
        else if (id == ID_LIBRARIAN_NEW_LIBRARY_FROM_SELECTION) OnNewLibraryFromSelection();
        else OnEditWithPhotoshop();
        return TRUE;
    case ID_LIBRARIAN_ADD_IMAGE_TO_PROJECT:
        if (pCmdUI) OnUpdateAddImageToIconProject(pCmdUI);
        else OnAddImageToIconProject();
        return TRUE;
    case ID_LIBRARIAN_COMPILE:
        // the library the Librarian shows, its tree item's text proposing the package's title
        if (pCmdUI) pCmdUI->Enable(IconListUsable(*this) && SelectedIconCount(*this) > 0);
        else if (IconListUsable(*this) && m_iconList.GetCount() > 0)
            CompileIconListPackage(m_iconList, m_tree.m_hWnd ? m_tree.GetItemText(m_tree.GetSelectedItem()).GetString() : u"", this);
        return TRUE;
    case ID_LIBRARIAN_SNAPSHOT:
        if (pCmdUI) {
            // An icon list needs only to have icons, not a selection. In folder mode the list side
            // must be active and the selection must consist of files alone.
            pCmdUI->Enable(m_libraryMode == 1 ? m_iconList.m_hWnd && m_iconList.GetCount() > 0
                                              : m_libraryMode == 0 && m_focusSide == 1 && FileSelection(*this));
        } else {
            // The request holds pointers to the bar's own snapshot text and icon list, not copies,
            // so it must not outlive this bar.
            LibrarianSnapshotRequest request;
            request.libraryMode = m_libraryMode == 1;
            request.snapshotText = &m_snapshotText;
            if (m_libraryMode == 1) {
                request.iconList = &m_iconList;
                CString label = m_tree.m_hWnd ? m_tree.GetItemText(m_tree.GetSelectedItem()) : CString();
                request.sourceName = StripExtension(GetFileNamePart(label));
            } else if (m_libraryMode == 0) {
                CString folder = m_currentFolder;
                folder.TrimRight(u"\\");
                request.sourceName = GetFileNamePart(folder);
                if (m_fileList.m_hWnd)
                    for (int i = m_fileList.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_fileList.GetNextItem(i, LVNI_SELECTED))
                        if (const CExplorerElement* e = m_fileList.GetElement(i))
                            request.files.push_back({e->m_strPath, e->m_strName, e->m_nFlags});
            } else {
                // In any other library mode the command still counts as handled, but no snapshot
                // is made.
                return TRUE;
            }
            CreateLibrarianSnapshot(request);
        }
        return TRUE;
    default:
        // Leaves the id to the caller, as none of the commands here claimed it.
        return FALSE;
    }
}

// ------------------------------------------------------------------------------ display toggles

void CLibraryBar::OnLibrarianDisplay(UINT id)
{
    // Each change goes both to the live list, which is then rebuilt from it, and to AppSettings,
    // so the two stay in step. A handler that set only one of them would let the list and the
    // stored choice drift apart.
    const DisplayToggle* toggle = FindDisplayToggle(id);
    if (!toggle || !IconListUsable(*this)) return;
    switch (toggle->field) {
    case 0:
        m_iconList.m_displaySize = toggle->value;
        AppSettings.librarianDisplaySize = toggle->value;
        break;
    case 1:
        m_iconList.m_colorFilter = toggle->value;
        AppSettings.librarianDisplayColor = toggle->value;
        break;
    default:
        // The one real toggle: it inverts the current state, whereas the size and depth commands
        // select a fixed value and may be repeated without effect on it.
        m_iconList.m_showInfo = !m_iconList.m_showInfo;
        AppSettings.librarianShowInfo = m_iconList.m_showInfo ? 1 : 0;
        break;
    }
    RebuildIconList();
}

// Within a field the items behave like radio buttons, because each compares its own table value
// with the list's current one: with m_displaySize at 1 only the 32 item is checked. When the list
// is not usable, the item is disabled and its check is cleared as well.
void CLibraryBar::OnUpdateLibrarianDisplay(CCmdUI* pCmdUI)
{
    const DisplayToggle* toggle = FindDisplayToggle(pCmdUI->m_nID);
    const BOOL usable = toggle && IconListUsable(*this);
    pCmdUI->Enable(usable);
    int checked = 0;
    if (usable) {
        switch (toggle->field) {
        case 0: checked = m_iconList.m_displaySize == toggle->value; break;
        case 1: checked = m_iconList.m_colorFilter == toggle->value; break;
        default: checked = m_iconList.m_showInfo ? 1 : 0; break;
        }
    }
    pCmdUI->SetCheck(checked);
}

// ------------------------------------------------------------------------------ exports

void CLibraryBar::OnSaveAsIclOrDll()
{
    if (!IconListUsable(*this)) return;
    // The selection is taken before the dialog runs, and these same indexes are written
    // afterwards.
    const std::vector<int> selected = m_iconList.GetSelectedIndexes();
    const int n = static_cast<int>(selected.size());
    if (n < 1) return;
    // the dialog opens in the export folder; the current folder is given back afterwards
    const CString remembered = CurrentDirectory();
    // The current directory belongs to the whole process, which is why it was remembered above and
    // must be put back on the Cancel path too.
    if (!AppSettings.currentExportDirectory.IsEmpty()) ::SetCurrentDirectoryW(AppSettings.currentExportDirectory);
    // The prompt is a replaceable function pointer. An unset one is filled in on first use, and if
    // it is still null the command ends as if cancelled.
    if (!g_iconLibPrompts.promptExportName) ResetIconLibPrompts();
    CString path = AfxLoadText(IDS_UNTITLED_FILE, u"Untitled");
    const BOOL chosen = g_iconLibPrompts.promptExportName && g_iconLibPrompts.promptExportName(path, n);
    // the folder the user ended in is the next export folder, even after Cancel
    const CString now = chosen ? GetFolderPart(path) : CurrentDirectory();
    if (!now.IsEmpty()) AppSettings.currentExportDirectory = now.GetLength() == 2 && now[1] == u':' ? now + u"\\" : now;
    // Comes before the test of chosen, so that both outcomes leave the directory as it was.
    if (!remembered.IsEmpty()) ::SetCurrentDirectoryW(remembered);
    if (m_iconList.m_hWnd) m_iconList.SetFocus();
    if (!chosen) return;
    WriteLibraryFile(path, selected.data(), n);
}

void CLibraryBar::OnUpdateSaveAsIclOrDll(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IconListUsable(*this) && SelectedIconCount(*this) >= 1);
}

void CLibraryBar::OnSaveAsIco()
{
    ExportSelectedIcons(*this, FALSE);
}

void CLibraryBar::OnSaveAsMacIcon()
{
    ExportSelectedIcons(*this, TRUE);
}

// Serves the ICO and the Mac command alike, since both run through ExportSelectedIcons and differ
// only in its flag.
void CLibraryBar::OnUpdateSaveAsIconFile(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IconListUsable(*this) && m_iconList.GetCount() > 0 && SelectedIconCount(*this) >= 1);
}

// ------------------------------------------------------------------------------ new projects

void CLibraryBar::OnOpenAsNewIcon()
{
    // Only the first selected icon is opened, however many are selected. The item names it by the
    // icon's serial, not by its position in the list, and passes the bar along as the source.
    if (!IconListUsable(*this)) return;
    const std::vector<int> selected = m_iconList.GetSelectedIndexes();
    const CIconGroup* icon = selected.empty() ? nullptr : m_iconList.GetGroup(selected[0]);
    if (!icon) return;
    IconItem item;
    item.path = m_tree.m_hWnd ? m_tree.GetItemText(m_tree.GetSelectedItem()) : CString();
    item.index = icon->m_nSerial;
    item.source = this;
    // The kind of the icon decides which opener gets the item; kind 1 goes to the Mac one.
    if (icon->m_nKind == 1) OpenMacIconItemAsNew(item);
    else OpenIconItemAsNew(item);
}

void CLibraryBar::OnUpdateIconSelectionCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IconListUsable(*this) && SelectedIconCount(*this) >= 1);
}

namespace {

// Puts the first selected file's image into the new-document request and asks for File New.
void NewIconProjectFromImage(CLibraryBar& bar, int mac)
{
    if (bar.m_libraryMode != 0 || !FileSelection(bar)) return;
    const CString path = FirstSelectedFile(bar);
    if (path.IsEmpty()) return;
    CDIB image;
    // Until the image has loaded the shared request is untouched, so an unreadable file leaves no
    // half-filled request behind.
    if (!LoadImageFileForIcon(path, image, 0) || image.IsEmpty()) return;
    NewDocumentRequest.presetImage = image;
    NewDocumentRequest.fromImageKind = mac;
    // The command is posted, so File New runs only after this function has returned. The image and
    // the kind therefore travel in the global request, which must be filled before the post.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_FILE_NEW, 0);
}

}  // namespace

void CLibraryBar::OnNewWindowsIconFromImage()
{
    NewIconProjectFromImage(*this, 0);
}

void CLibraryBar::OnNewMacIconFromImage()
{
    NewIconProjectFromImage(*this, 1);
}

// Takes one image from the selected icon or file, depending on the mode, and inserts it as a
// selection into the active icon editor. The editor's current format guides the choice; without
// one, width and height stay 0 and PickImageForFormat falls back to the last image.
void CLibraryBar::OnAddImageToIconProject()
{
    CIconView* view = ActiveIconView();
    if (!view) return;
    const CIconObject* format = view->GetCurrentFormat();
    const int width = format ? format->m_nWidth : 0;
    const int height = format ? format->m_nHeight : 0;
    CDIB image;
    CDIB companion;
    if (m_libraryMode == 1) {
        if (!m_iconList.m_hWnd || m_iconList.GetCount() == 0) return;
        const std::vector<int> selected = m_iconList.GetSelectedIndexes();
        const CIconGroup* icon = selected.empty() ? nullptr : m_iconList.GetGroup(selected[0]);
        if (!icon) return;
        // Sorting is done on a local group, so the order in the list's own group is not disturbed.
        // PickImageForFormat searches from the end and relies on this order.
        CIconGroup sorted(icon);
        sorted.SortImages(TRUE);
        const int pick = PickImageForFormat(sorted, width, height);
        const CQvIcon* chosen = pick >= 0 ? sorted.GetImage(pick) : nullptr;
        if (!chosen) return;
        // The chosen image belongs to the local sorted group, so the export into the outer image
        // must be finished before this block ends.
        CIconObject editable(*chosen, FALSE);
        editable.ExportToDib(image, 1);
    } else if (m_libraryMode == 0) {
        if (!FileSelection(*this)) return;
        const CString path = FirstSelectedFile(*this);
        // Only this branch can fill the companion; for a library icon it stays empty and is passed
        // on as null.
        if (path.IsEmpty() || !LoadImageWithCompanion(path, width, image, companion)) return;
    } else {
        return;
    }
    if (image.IsEmpty() || !::IsWindow(view->m_hWnd)) return;
    view->InsertDibAsSelection(image.m_hDib, companion.IsEmpty() ? nullptr : companion.m_hDib);
    view->SetFocus();
}

void CLibraryBar::OnUpdateAddImageToIconProject(CCmdUI* pCmdUI)
{
    BOOL enable = FALSE;
    // Requires the list side to be active, a condition the handler itself does not test.
    if (m_focusSide == 1 && ActiveIconView()) {
        if (m_libraryMode == 1) enable = m_iconList.m_hWnd && m_iconList.GetCount() > 0 && SelectedIconCount(*this) >= 1;
        else if (m_libraryMode == 0) enable = FileSelection(*this);
    }
    pCmdUI->Enable(enable);
}

// Collects the paths of the usable selected files in a global list, then starts the ordinary
// new-library command, which takes no arguments. Files of other classes are passed over silently:
// with three files selected and one of them unsuitable, two are added and the command runs. The
// message appears only when not a single file qualified.
void CLibraryBar::OnNewLibraryFromSelection()
{
    if (m_libraryMode != 0 || !FileSelection(*this) || !m_fileList.m_hWnd) return;
    int count = 0;
    for (int i = m_fileList.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_fileList.GetNextItem(i, LVNI_SELECTED)) {
        const CExplorerElement* e = m_fileList.GetElement(i);
        if (!e || !(e->m_nFlags & ELEMENT_FILE) || (e->m_nFlags & (ELEMENT_FOLDER | ELEMENT_PARENT))) continue;
        switch (GetFileKindClass(e->m_strPath)) {
        case 2: case 3: case 5: case 6: case 7: case 8: case 10:
            g_newLibrarySources.Add(e->m_strPath);
            ++count;
            break;
        default:
            break;
        }
    }
    if (count > 0) OnFileNewIconLibrary();
    else ShowMessageDialogId(IDS_NO_ICON_IN_SELECTION, kMessageKindInformation);
}

// ------------------------------------------------------------------------------ external editors

void CLibraryBar::OnOpenItemWith(UINT id)
{
    // Only the first selected file is handed over, even if several are selected.
    if (m_libraryMode != 0 || !FileSelection(*this)) return;
    const CExplorerElement* e = FirstSelectedElement(*this);
    // Both sides are cast to signed before subtracting, so an id below the range gives a negative
    // index, which the next test rejects, instead of wrapping to a huge unsigned one. With two
    // editor paths, indexes 0 and 1 pass and 2 is refused.
    const int editor = static_cast<int>(id) - static_cast<int>(ID_LIBRARIAN_OPEN_WITH_FIRST);
    if (!e || editor < 0 || editor >= g_externalEditorPaths.GetSize()) return;
    FileItemRef item;
    item.path = e->m_strPath;
    item.flags = e->m_nFlags;
    OpenWithExternalEditor(item, editor);
}

void CLibraryBar::OnEditWithPhotoshop()
{
    // Going through the first id of the range means editor 0, with the same checks of mode,
    // selection and index as the menu commands.
    OnOpenItemWith(ID_LIBRARIAN_OPEN_WITH_FIRST);
}
