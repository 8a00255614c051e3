// The Librarian's item commands that open items and show their properties.
#include "librarian/LibraryBar.h"
#include "browser/FileCommands.h"
#include "browser/ItemPropertySheet.h"
#include "common/FileKinds.h"
#include "common/TextFormats.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconGroup.h"
#include "librarian/LibrarianItemHooks.h"
#include "librarian/LibrarianItemShared.h"
#include "resources/libitems_ids.h"

namespace {

// Kinds opened as documents by Open Item Full Screen; every other kind goes full screen.
BOOL OpensAsDocument(int kind)
{
    switch (kind) {
    case FILEKIND_ANI:
    case FILEKIND_CUR:
    case FILEKIND_ICO:
    case FILEKIND_ICL:
    case FILEKIND_CUL:
    case FILEKIND_EXE:
    case FILEKIND_DLL:
    case FILEKIND_DRV:
    case FILEKIND_CPL:
    case FILEKIND_SCR:
    case FILEKIND_ICNS:
    case FILEKIND_RSRC:
    case FILEKIND_MACBINARY:
        return TRUE;
    default:
        return FALSE;
    }
}

// The selected file items of the list with their indexes, in list order.
std::vector<int> SelectedFileIndexes(const CExplorerListCtrl& list)
{
    std::vector<int> indexes;
    if (!list.m_hWnd) return indexes;
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) {
        const CExplorerElement* e = list.GetElement(i);
        // The file flag alone is not enough: an element also flagged as folder or parent is left
        // out. Callers can therefore use GetElement on these indexes without a null test while the
        // list is unchanged.
        if (e && (e->m_nFlags & ELEMENT_FILE) && !(e->m_nFlags & (ELEMENT_FOLDER | ELEMENT_PARENT))) indexes.push_back(i);
    }
    return indexes;
}

}  // namespace

// Library mode opens one icon. In folder mode the focused item decides first: a parent or folder
// entry navigates, and otherwise all selected files are opened as documents.
void CLibraryBar::OnOpenItem()
{
    if (m_libraryMode != 0) {
        if (!IsIconListEnabled()) return;
        const std::vector<int> selected = m_iconList.GetSelectedIndexes();
        // Only the first selected icon is opened, even when several are selected.
        const CIconGroup* icon = selected.empty() ? nullptr : m_iconList.GetGroup(selected.front());
        if (!icon) return;
        // The icon is identified by the text of its tree node and its serial number, not by its
        // place in the list, which changes when icons are added or deleted.
        const CString source = m_tree.GetItemText(m_tree.GetSelectedItem());
        g_librarianItemHooks.openIconItem(source, icon->m_nSerial, this, icon->m_nKind == 1);
        return;
    }
    if (m_fileList.m_bTrashList || m_focusSide == 0 || !m_fileList.m_hWnd) return;
    const int focused = m_fileList.GetNextItem(-1, LVNI_FOCUSED);
    // The focus counts here, not the selection: with the focus on a folder and three files
    // selected, the folder is entered and no file opens.
    if (const CExplorerElement* e = focused >= 0 ? m_fileList.GetElement(focused) : nullptr) {
        if (e->m_nFlags & ELEMENT_PARENT) {
            OnParentFolder();
            return;
        }
        if (e->m_nFlags & ELEMENT_FOLDER) {
            SelectChildFolder(focused);
            return;
        }
    }
    // the paths first: opening a document may change the list
    CStringArray paths;
    for (int i : SelectedFileIndexes(m_fileList)) paths.Add(m_fileList.GetElement(i)->m_strPath);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) g_librarianItemHooks.openDocument(paths.GetAt(i));
}

void CLibraryBar::OnOpenItemFullScreen()
{
    if (m_libraryMode != 0 || m_focusSide == 0 || !m_fileList.m_hWnd) return;
    // Only the first selected item is shown or opened. If that is a folder or the parent entry,
    // nothing happens, even if files follow it.
    const int first = m_fileList.GetNextItem(-1, LVNI_SELECTED);
    const CExplorerElement* e = first >= 0 ? m_fileList.GetElement(first) : nullptr;
    if (!e || !(e->m_nFlags & ELEMENT_FILE) || (e->m_nFlags & (ELEMENT_FOLDER | ELEMENT_PARENT))) return;
    if (OpensAsDocument(GetFileKind(e->m_strPath))) g_librarianItemHooks.openDocument(e->m_strPath);
    else g_librarianItemHooks.showFullScreen(m_fileList.m_hWnd, first);
}

void CLibraryBar::OnAutoFullScreen() { AppSettings.librarianAutoFullScreen = AppSettings.librarianAutoFullScreen ? 0 : 1; }

void CLibraryBar::OnIconListDblClk()
{
    // GetKeyState sets the high bit while a key is down, so the value is negative when Shift was
    // held at the double-click.
    if (::GetKeyState(VK_SHIFT) < 0) RunOwnCommand(33012, nullptr);
    else OnOpenItem();
}

// ------------------------------------------------------------------------------ properties

namespace {

// The location shown for a file: its folder, without the Librarian root in front.
CString LocationText(const CString& folder)
{
    const CString root = g_librarianRoot;
    // Case is ignored because Windows paths may differ in it. A folder equal to the root gives an
    // empty location.
    if (!root.IsEmpty() && folder.GetLength() >= root.GetLength() && folder.Left(root.GetLength()).CompareNoCase(root) == 0)
        return folder.Mid(root.GetLength());
    return folder;
}

// Fills the sheet before it is shown. The item is not const because LoadPreview may have to fill
// in its picture data first.
void FillOneItemSheet(CItemPropertySheet& sheet, CExplorerElement& item)
{
    CItemPropImage& page = sheet.m_pageImage;
    const int slash = item.m_strPath.ReverseFind(u'\\');
    // For "D:\Icons\a.ico" the last backslash is at 8, which gives the name "a.ico" and the folder
    // "D:\Icons". A path without a backslash is all name and has no location.
    page.m_strFileName = slash >= 0 ? item.m_strPath.Mid(slash + 1) : item.m_strPath;
    page.m_strLocation = LocationText(slash >= 0 ? item.m_strPath.Left(slash) : CString());
    GetFileSizeAndDateText(item.m_strPath, page.m_strFileSize, page.m_strModified);
    // A depth of 0 means that the picture has not been read yet. This must come before the size,
    // depth and preview are used below.
    if (item.m_nImageBpp == 0) item.LoadPreview(FALSE);
    // Only kind class 4 gets dimensions, colours, format and memory use; for other files these
    // fields stay as the sheet created them.
    if (GetFileKindClass(item.m_strName) == 4) {
        CString format;
        format.LoadString(IDS_LIBITEMS_PIXELS);
        page.m_strDimensions.Format(format, item.m_nImageWidth, item.m_nImageHeight);
        page.m_strColorInfo = GetColorDepthName(item.m_nImageBpp, FALSE);
        page.m_strFormat = GetFileKindName(item.m_strPath);
        page.m_strMemoryUsed = FormatImageByteSize(item.m_nImageWidth, item.m_nImageHeight, item.m_nImageBpp);
    }
    // item sheet preview: a copy of the item's picture
    if (item.m_pPreview) page.m_dibPreview = *item.m_pPreview;
    sheet.m_pageIdentite.m_strEditAuthor = item.m_strAuthor;
    sheet.m_pageIdentite.m_strEditKeywords = item.m_strKeywords;
    sheet.m_pageCommentaire.m_strEditDescription = item.m_strDescription;
}

}  // namespace

// Goes to the folder's properties when the focus is on the tree. In the list, files take
// precedence: folders selected along with them are ignored, and only a selection without files
// reaches the shell's dialog.
void CLibraryBar::OnItemProperties()
{
    SetFocus();
    if (m_focusSide == 0) {
        OnFolderProperties();
        return;
    }
    if (m_libraryMode != 0 || !m_fileList.m_hWnd) return;
    const std::vector<int> files = SelectedFileIndexes(m_fileList);
    if (files.empty()) {
        // folders only: the shell's property dialog of them
        CStringArray paths;
        for (const FileItemRef& item : GetSelectedFileItems(m_fileList.m_hWnd))
            if (!(item.flags & ELEMENT_PARENT)) paths.Add(item.path);
        // Happens when nothing or just the parent entry is selected.
        if (paths.GetSize() == 0) return;
        FileOperationScope busy;
        g_librarianItemHooks.shellProperties(m_hWnd, paths);
        return;
    }

    if (files.size() == 1) {
        CExplorerElement* item = m_fileList.GetElement(files.front());
        CItemPropertySheet sheet(0);
        FillOneItemSheet(sheet, *item);
        const INT_PTR answer = g_librarianItemHooks.runSheet(sheet);
        m_fileList.SetFocus();
        // Nothing is written to the item before this point, so Cancel leaves both the element and
        // its stored information as they were.
        if (answer != IDOK) return;
        item->m_strAuthor = sheet.m_pageIdentite.m_strEditAuthor;
        item->m_strKeywords = sheet.m_pageIdentite.m_strEditKeywords;
        item->m_strDescription = sheet.m_pageCommentaire.m_strEditDescription;
        item->SaveItemInfo();
        return;
    }

    // several files: the values they share, and their count and total size
    const CExplorerElement* first = m_fileList.GetElement(files.front());
    CString author = first->m_strAuthor, keywords = first->m_strKeywords, description = first->m_strDescription;
    DWORD total = 0;
    for (int i : files) {
        const CExplorerElement* e = m_fileList.GetElement(i);
        // Authors "A", "A", "B" end up empty. Once emptied, a value cannot come back, because the
        // author is only ever cleared in this loop.
        if (e->m_strAuthor != author) author.Empty();
        if (e->m_strKeywords != keywords) keywords.Empty();
        if (e->m_strDescription != description) description.Empty();
        total += e->m_dwSize;
    }
    // The argument picks the form of the sheet: 0 above for one file with its picture page, 1 here
    // for several with the count and total size.
    CItemPropertySheet sheet(1);
    CString count;
    count.LoadString(IDS_LIBITEMS_ITEM_COUNT);
    sheet.m_pageSelection.m_strItemCount.Format(count, static_cast<int>(files.size()));
    sheet.m_pageSelection.m_strTotalSize = FormatByteSizeDetailed(total);
    sheet.m_pageIdentite.m_strEditAuthor = author;
    sheet.m_pageIdentite.m_strEditKeywords = keywords;
    sheet.m_pageCommentaire.m_strEditDescription = description;
    const INT_PTR answer = g_librarianItemHooks.runSheet(sheet);
    m_fileList.SetFocus();
    if (answer != IDOK) return;
    // The comparison is with the shared value that was shown. A field left empty because the files
    // differ counts as unchanged, so their different values survive, while clearing a value they
    // all share clears it in every file.
    const BOOL newAuthor = sheet.m_pageIdentite.m_strEditAuthor != author;
    const BOOL newKeywords = sheet.m_pageIdentite.m_strEditKeywords != keywords;
    const BOOL newDescription = sheet.m_pageCommentaire.m_strEditDescription != description;
    if (!newAuthor && !newKeywords && !newDescription) return;
    // only what was changed is written; every file keeps its other values
    for (int i : files) {
        CExplorerElement* e = m_fileList.GetElement(i);
        if (newAuthor) e->m_strAuthor = sheet.m_pageIdentite.m_strEditAuthor;
        if (newKeywords) e->m_strKeywords = sheet.m_pageIdentite.m_strEditKeywords;
        if (newDescription) e->m_strDescription = sheet.m_pageCommentaire.m_strEditDescription;
        // Each file stores its own information, so one call is needed per element, after its
        // changed fields are set.
        e->SaveItemInfo();
    }
}
