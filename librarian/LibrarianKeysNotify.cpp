// The Librarian bar's reactions to its children's notifications: the colours of the tree and
// the file list, renaming list items in place, the list's information tips, selection changes
// and double clicks.
#include "librarian/LibraryBar.h"
#include <algorithm>
#include <vector>
#include "browser/ItemInfo.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/TextFormats.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/filecmds_ids.h"
#include "resources/libview_ids.h"
#include "ui/MessageBox.h"
#include "resources/librarian_ids.h"

// The custom-draw item type of a group header; the platform's headers may lack it.
#ifndef LVCDI_GROUP
#define LVCDI_GROUP 0x00000001
#endif

namespace {

void SystemBeep(UINT type) { ::MessageBeep(type); }

// Watches the list's edit box for Escape: the list reports an empty, an unchanged and a
// cancelled edit alike (without text).
LRESULT CALLBACK WatchLabelEdit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data)
{
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) reinterpret_cast<CLibraryBar*>(data)->m_labelEditCancelled = true;
    if (message == WM_NCDESTROY) ::RemoveWindowSubclass(hwnd, WatchLabelEdit, id);
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

// Removes the first entry of the name (exact comparison) from the snapshot.
void RemoveFromSnapshot(FolderSnapshot& snapshot, const CString& name)
{
    FolderSnapshotEntry** link = &snapshot.m_head;
    while (*link) {
        FolderSnapshotEntry* entry = *link;
        if (entry->name && name == entry->name) {
            *link = entry->next;
            delete[] entry->name;
            delete entry;
            return;
        }
        link = &entry->next;
    }
}

}  // namespace

void (*CLibraryBar::s_beep)(UINT type) = SystemBeep;

LRESULT CLibraryBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_NOTIFY || !lParam) return CControlBar::WindowProc(message, wParam, lParam);
    try {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->idFrom == kLibTreeId && header->hwndFrom == m_tree.m_hWnd) {
            if (header->code == NM_CUSTOMDRAW) return OnTreeCustomDraw(reinterpret_cast<NMTVCUSTOMDRAW*>(lParam));
        } else if (header->idFrom == kLibFileListId && header->hwndFrom == m_fileList.m_hWnd) {
            switch (header->code) {
            case NM_CUSTOMDRAW:
                return OnListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
            case LVN_BEGINLABELEDITW:
                return OnListBeginLabelEdit(reinterpret_cast<NMLVDISPINFOW*>(lParam));
            case LVN_ENDLABELEDITW:
                OnListEndLabelEdit(reinterpret_cast<NMLVDISPINFOW*>(lParam));
                return FALSE;
            case LVN_GETINFOTIPW:
                OnListInfoTip(reinterpret_cast<NMLVGETINFOTIPW*>(lParam));
                return 0;
            case LVN_ITEMCHANGED:
                NoteListItemChanged(*reinterpret_cast<NMLISTVIEW*>(lParam));
                // the list's own handling (previews of the selection) goes on
                break;
            case LVN_ODSTATECHANGED:
                RecountSelection();
                ScheduleStatusUpdate();
                break;
            case LVN_DELETEALLITEMS:
                // the list lets go of its selection before it says so
                m_selFileCount = m_selFolderCount = m_selParentCount = 0;
                ScheduleStatusUpdate();
                break;
            case NM_DBLCLK:
                OnListDoubleClick();
                return 0;
            default:
                break;
            }
        }
        return CControlBar::WindowProc(message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT CLibraryBar::OnTreeCustomDraw(NMTVCUSTOMDRAW* cd)
{
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (cd->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    if (cd->nmcd.uItemState & (CDIS_SELECTED | CDIS_FOCUS)) {
        cd->clrText = ThemeColors.clrTitleText;
        cd->clrTextBk = ThemeColors.clrSelection;
    } else {
        cd->clrText = ThemeColors.clrText;
        cd->clrTextBk = ThemeColors.clrWindowBack;
    }
    return CDRF_NEWFONT;
}

LRESULT CLibraryBar::OnListCustomDraw(NMLVCUSTOMDRAW* cd)
{
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        // group headers are never painted
        if (cd->dwItemType == LVCDI_GROUP) return CDRF_SKIPDEFAULT;
        return CDRF_NOTIFYITEMDRAW;
    }
    if (cd->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    cd->clrText = ThemeColors.clrText;
    cd->clrTextBk = ThemeColors.clrWindowBack;
    return CDRF_NEWFONT;
}

// ------------------------------------------------------------------------------ renames

BOOL CLibraryBar::OnListBeginLabelEdit(NMLVDISPINFOW* info)
{
    CExplorerElement* e = m_fileList.GetElement(info->item.iItem);
    // nothing is renamed in the trash, and the parent entry never
    if (m_fileList.m_bTrashList || !e || (e->m_nFlags & ELEMENT_PARENT)) return TRUE;
    e->m_strEditOldName = e->m_strName;
    m_labelEditCancelled = false;
    HWND edit = reinterpret_cast<HWND>(m_fileList.SendMessage(LVM_GETEDITCONTROL));
    if (edit) ::SetWindowSubclass(edit, WatchLabelEdit, 1, reinterpret_cast<DWORD_PTR>(this));
    // a file's name is offered without its last extension, a folder's whole; the list selects
    // all of it when the notification returns, so the selection is posted
    const int dot = e->m_strName.ReverseFind(u'.');
    if (edit && (e->m_nFlags & ELEMENT_FILE) && dot > 0) ::PostMessageW(edit, EM_SETSEL, 0, dot);
    return FALSE;
}

void CLibraryBar::OnListEndLabelEdit(NMLVDISPINFOW* info)
{
    CExplorerElement* e = m_fileList.GetElement(info->item.iItem);
    const CString kept = e ? e->m_strEditOldName : CString();
    if (e) e->m_strEditOldName.Empty();
    CString text;
    if (info->item.pszText) {
        text = info->item.pszText;
    } else {
        // no text: a cancelled edit changes nothing; an empty or unchanged one is in the box
        HWND edit = reinterpret_cast<HWND>(m_fileList.SendMessage(LVM_GETEDITCONTROL));
        if (m_labelEditCancelled || !edit) return;
        const int length = ::GetWindowTextLengthW(edit);
        std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1, 0);
        ::GetWindowTextW(edit, buffer.data(), length + 1);
        text = buffer.data();
    }
    if (text.IsEmpty() || kept.IsEmpty() || !e) {
        s_beep(MB_OK);
        return;
    }
    if (text == kept) return;
    CString path = m_currentFolder;
    if (path.IsEmpty() || path[path.GetLength() - 1] != u'\\') path += u'\\';
    path += text;
    // a name the name check refuses would make a path of something else
    if (!IsAcceptableFileName(text)) {
        AppMessageBox(IDS_LIBVIEW_NAME_EXISTS, MB_ICONERROR);
        return;
    }
    // a change of letter case alone renames the item itself
    if (text.CompareNoCase(kept) != 0 && (FileExists(path) || FolderExists(path))) {
        AppMessageBox(IDS_LIBVIEW_NAME_EXISTS, MB_ICONERROR);
        return;
    }
    {
        // the watch thread reports no change for the rename
        CSingleLock lock(&m_watchLock, TRUE);
        RemoveFromSnapshot(m_snapshot, kept);
        FolderSnapshotInsert(m_snapshot, text, 0);
    }
    const CString oldPath = e->m_strPath;
    if (!MoveLibrarianEntry(oldPath, path, FALSE)) {
        CString message;
        message.Format(AfxLoadText(IDS_RENAME_FAILED_ABORTING), text.GetString());
        AppMessageBoxText(message, MB_ICONERROR);
        return;
    }
    // the item information goes along; a failure there is ignored
    ::MoveFileW(MakeItemInfoPath(oldPath), MakeItemInfoPath(path));
    e->m_strName = text;
    e->m_strPath = path;
    m_fileList.SetRedraw(FALSE);
    SortFileList();
    m_fileList.SetRedraw(TRUE);
    m_fileList.Invalidate();
}

// ------------------------------------------------------------------------------ tips

CString CLibraryBar::BuildInfoTip(const CExplorerElement& e, BOOL trash, const CString& root)
{
    CString tip;
    if (trash) {
        // the folder the item came from, relative to the root
        CString from = e.m_strOrigFolder;
        if (from.GetLength() >= root.GetLength() && from.Left(root.GetLength()).CompareNoCase(root) == 0)
            from = from.Mid(root.GetLength());
        const CString deleted = FormatDosDateTime(static_cast<WORD>(e.m_dwDeletedDate), static_cast<WORD>(e.m_dwDeletedTime));
        if (e.m_nFlags & ELEMENT_FILE) {
            const CString size = FormatByteCount(e.m_dwSize);
            if (e.m_nImageWidth != 0)
                tip.Format(AfxLoadText(IDS_LIBVIEW_TRASH_TIP_IMAGE), e.m_strOrigName.GetString(), e.m_strType.GetString(), e.m_nImageWidth,
                           e.m_nImageHeight, GetColorDepthName(e.m_nImageBpp, FALSE), deleted.GetString(), from.GetString(),
                           size.GetString());
            else
                tip.Format(AfxLoadText(IDS_LIBVIEW_TRASH_TIP_FILE), e.m_strOrigName.GetString(), e.m_strType.GetString(),
                           deleted.GetString(), from.GetString(), size.GetString());
        } else if (e.m_nFlags & ELEMENT_FOLDER) {
            tip.Format(AfxLoadText(IDS_LIBVIEW_TRASH_TIP_FOLDER), e.m_strName.GetString(), deleted.GetString(), from.GetString());
        } else {
            tip = e.m_strOrigName;
        }
    } else {
        const CString date = FormatDosDateTime(static_cast<WORD>(e.m_dwDosDate), static_cast<WORD>(e.m_dwDosTime));
        if (e.m_nFlags & ELEMENT_FILE) {
            const CString size = FormatByteCount(e.m_dwSize);
            if (e.m_nImageWidth == 0) {
                tip.Format(u"%s\n%s\n%s\n%s", e.m_strName.GetString(), e.m_strType.GetString(), date.GetString(), size.GetString());
            } else {
                const int kind = GetFileKind(e.m_strPath.IsEmpty() ? e.m_strName : e.m_strPath);
                if (kind == 4 || kind == 8 || kind == 32 || kind == 33 || kind == 35 || kind == 2) {
                    const CString count = kind == 2 ? FormatFrameCount(e.m_nImageCount) : FormatFormatCount(e.m_nImageCount);
                    tip.Format(u"%s\n%s\n%s\n%s\n%s", e.m_strName.GetString(), e.m_strType.GetString(), count.GetString(),
                               date.GetString(), size.GetString());
                } else {
                    tip.Format(u"%s\n%s\n%d x %d - %s\n%s\n%s", e.m_strName.GetString(), e.m_strType.GetString(), e.m_nImageWidth,
                               e.m_nImageHeight, GetColorDepthName(e.m_nImageBpp, FALSE), date.GetString(), size.GetString());
                }
            }
        } else if (e.m_nFlags & ELEMENT_FOLDER) {
            tip.Format(u"%s\n%s", e.m_strName.GetString(), date.GetString());
        } else {
            tip = e.m_strName;
        }
    }
    if (!e.m_strDescription.IsEmpty()) tip += u"\n" + e.m_strDescription;
    return tip;
}

void CLibraryBar::OnListInfoTip(NMLVGETINFOTIPW* tip)
{
    if (!m_fileList.m_bShowToolTips || !tip->pszText || tip->cchTextMax <= 0) return;
    const CExplorerElement* e = m_fileList.GetElement(tip->iItem);
    if (!e) return;
    CString root = g_librarianRoot;
    if (root.Right(1) == u"\\") root = root.Left(root.GetLength() - 1);
    const CString text = BuildInfoTip(*e, m_fileList.m_bTrashList, root);
    const int n = (std::min)(text.GetLength(), tip->cchTextMax - 1);
    memcpy(tip->pszText, text.GetString(), static_cast<size_t>(n) * sizeof(WCHAR));
    tip->pszText[n] = 0;
}

// ------------------------------------------------------------------------------ selection

void CLibraryBar::RecountSelection()
{
    m_selFileCount = m_selFolderCount = m_selParentCount = 0;
    if (!m_fileList.m_hWnd) return;
    for (int i = m_fileList.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_fileList.GetNextItem(i, LVNI_SELECTED)) {
        const CExplorerElement* e = m_fileList.GetElement(i);
        if (!e) continue;
        if (e->m_nFlags & ELEMENT_PARENT)
            ++m_selParentCount;
        else if (e->m_nFlags & ELEMENT_FOLDER)
            ++m_selFolderCount;
        else if (e->m_nFlags & ELEMENT_FILE)
            ++m_selFileCount;
    }
}

void CLibraryBar::NoteListItemChanged(const NMLISTVIEW& change)
{
    // A change of many items (Select All, a new listing) sends one notification per item: the
    // counts follow each item's own change, and the status bar, which walks the whole list, is
    // written once after the last of them.
    if (change.iItem < 0) {
        RecountSelection();
    } else if ((change.uChanged & LVIF_STATE) && ((change.uOldState ^ change.uNewState) & LVIS_SELECTED)) {
        const CExplorerElement* e = m_fileList.GetElement(change.iItem);
        int32_t* count = nullptr;
        if (e && (e->m_nFlags & ELEMENT_PARENT)) count = &m_selParentCount;
        else if (e && (e->m_nFlags & ELEMENT_FOLDER)) count = &m_selFolderCount;
        else if (e && (e->m_nFlags & ELEMENT_FILE)) count = &m_selFileCount;
        if (count) *count = (change.uNewState & LVIS_SELECTED) ? *count + 1 : (*count > 0 ? *count - 1 : 0);
    }
    ScheduleStatusUpdate();
}

void CLibraryBar::ScheduleStatusUpdate()
{
    if (m_statusUpdatePosted || !m_hWnd) return;
    m_statusUpdatePosted = ::PostMessageW(m_hWnd, WM_QV_LIBRARIANSTATUS, 0, 0) != FALSE;
    // without a message queue the update runs at once
    if (!m_statusUpdatePosted) UpdateStatusBar();
}

LRESULT CLibraryBar::OnDeferredStatusUpdate(WPARAM, LPARAM)
{
    m_statusUpdatePosted = false;
    // a full count once per batch of changes, which also sets right whatever a change the
    // list did not report left behind
    RecountSelection();
    UpdateStatusBar();
    return 0;
}

void CLibraryBar::OnListDoubleClick()
{
    if (m_fileList.m_bTrashList) {
        PostBarCommand(ID_LIBRARIAN_RESTORE);
        return;
    }
    const int first = m_fileList.GetNextItem(-1, LVNI_SELECTED);
    const CExplorerElement* e = first >= 0 ? m_fileList.GetElement(first) : nullptr;
    // a folder opens even when files open full screen
    const BOOL file = e && (e->m_nFlags & ELEMENT_FILE);
    PostBarCommand(file && AppSettings.librarianAutoFullScreen ? ID_LIBRARIAN_OPEN_FULL_SCREEN : ID_LIBRARIAN_OPEN_ITEM);
}

void CLibraryBar::PostBarCommand(UINT id)
{
    if (m_hWnd) PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void CLibraryBar::PostMainCommand(UINT id)
{
    CWnd* main = AfxGetMainWnd();
    if (main && main->m_hWnd) main->PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
}
