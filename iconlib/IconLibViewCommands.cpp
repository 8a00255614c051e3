// The commands of the icon-library view and the drops onto its list.
#include "iconlib/IconLibView.h"
#include "common/PathUtils.h"
#include "fx/CmdUI.h"
#include "fx/FrameWnd.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/IconDragState.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/SnapshotLibrary.h"
#include "iconmodel/IconGroup.h"
#include "packagebuilder/PackageFromList.h"
#include "resources/common_ids.h"
#include "resources/browserview_ids.h"
#include "resources/iconlib_ids.h"
#include "shell/NewDocumentCommands.h"
#include "shell/frame/DocumentFrames.h"
#include "ui/MessageBox.h"
#include <algorithm>
#include <vector>

// The two update handlers are not declared in this class but inherited. Sorting is tied to the one
// for icons, and OnSortByName checks the selection itself.
BEGIN_MESSAGE_MAP(CFileIclView, CIconListView)
    ON_WM_CREATE()
    ON_COMMAND(ID_ICONLIST_ADD_ICONS, OnAddIcons)
    ON_COMMAND(ID_VIEW_DELETE, OnDeleteIcons)
    ON_COMMAND(ID_ICONLIST_REMOVE_ICONS, OnDeleteIcons)
    ON_COMMAND(ID_VIEW_RENAME, OnRenameIcons)
    ON_COMMAND(ID_EXPLORER_SORT_NAME, OnSortByName)
    ON_COMMAND(ID_ICONLIST_COMPILE, OnCompileInstallPackage)
    ON_COMMAND(ID_CREATE_SNAPSHOT, OnCreateIconSnapshot)
    ON_UPDATE_COMMAND_UI(ID_VIEW_DELETE, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_REMOVE_ICONS, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_VIEW_RENAME, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_EXPLORER_SORT_NAME, OnUpdateNeedsIcons)
    ON_UPDATE_COMMAND_UI(ID_ICONLIST_COMPILE, OnUpdateNeedsIcons)
    ON_UPDATE_COMMAND_UI(ID_CREATE_SNAPSHOT, OnUpdateNeedsIcons)
END_MESSAGE_MAP()

// ------------------------------------------------------------------------------------ open

void CFileIclView::OpenSelected(BOOL asNew)
{
    int first = -1;
    // Asks for one index, so with several icons selected the first one is opened. The list box
    // returns a negative value on error, which the same test catches.
    if (m_list.GetSelItems(1, &first) < 1 || first < 0) return;
    CIconGroup* icon = m_list.GetGroup(first);
    CFileIclDoc* doc = GetDocument();
    if (!icon || !doc) return;
    IconItem item;
    item.path = doc->GetTitle();
    // The serial number and not the list position: positions change with sorting and deleting,
    // while the serial lets a linked editor find its icon again.
    item.index = icon->m_nSerial;
    item.source = this;
    // Either mark is enough. An icon of kind 1 in an ordinary library still opens as a Mac icon.
    const BOOL mac = doc->m_bMacOrigin || icon->m_nKind == 1;
    if (asNew) {
        if (mac)
            OpenMacIconItemAsNew(item);
        else
            OpenIconItemAsNew(item);
    } else {
        if (mac)
            OpenMacIconItem(item);
        else
            OpenIconItem(item);
    }
}

// ------------------------------------------------------------------------------------ add, delete

void CFileIclView::OnAddIcons()
{
    CStringArray files;
    if (!g_iconLibPrompts.promptOpenFiles || !g_iconLibPrompts.promptOpenFiles(files) || files.GetSize() == 0) return;
    // Called without a position or a deselect flag, so LoadLibraryFile leaves the selection and
    // the caret alone.
    ImportFiles(files);
}

void CFileIclView::OnDeleteIcons()
{
    const std::vector<int> selected = m_list.GetSelectedIndexes();
    if (static_cast<INT_PTR>(selected.size()) == 0) return;
    if (!g_iconLibPrompts.askDeleteIcons || g_iconLibPrompts.askDeleteIcons() != IDOK) return;
    // Linked editors are settled after the user has agreed to delete but before an icon leaves the
    // list; a Cancel there keeps the icons.
    if (!CommitLinkedEditors(this)) return;
    const int first = static_cast<int>(selected[0]);
    m_list.SendMessage(WM_SETREDRAW, FALSE);
    // Runs from the last index to the first. For 2, 5 and 7 it deletes 7, then 5, then 2; the
    // other way round, removing 2 would shift the icon at 5 to 4.
    for (INT_PTR i = static_cast<INT_PTR>(selected.size()) - 1; i >= 0; --i) m_list.DeleteString(selected[i]);
    m_list.SendMessage(WM_SETREDRAW, TRUE);
    m_list.SendMessage(LB_SETSEL, FALSE, -1);
    const int count = m_list.GetCount();
    if (count > 0) {
        // Selects the icon that moved into the first gap, or the last one left. Deleting 8 and 9
        // of ten icons leaves eight, so min(8, 7) selects index 7.
        const int index = std::min(first, count - 1);
        m_list.SetSel(index, TRUE);
        m_list.SetCaretIndex(index);
        m_list.SetTopIndex(index);
    }
    m_list.Invalidate();
    MarkModified();
}

// ------------------------------------------------------------------------------------ rename

CString CFileIclView::NumberedName(const CString& base, int k, int count, BOOL zeros)
{
    // the base is text: a "%" in it is kept as it stands, not read as a directive
    CString number;
    if (zeros) {
        // The width follows the total so that the names of one run line up, with at least two
        // digits: 5 icons get 01 to 05, and number 7 of 120 becomes 007. It is a minimum width, so
        // a longer number is not cut.
        const int width = count < 100 ? 2 : count < 1000 ? 3 : count < 10000 ? 4 : 5;
        number.Format(u"%0*d", width, k);
    } else {
        number.Format(u"%d", k);
    }
    return base + number;
}

void CFileIclView::OnRenameIcons()
{
    // One selected icon gets the typed name as it is; several get a common base with numbers in
    // list order.
    const std::vector<int> selected = m_list.GetSelectedIndexes();
    if (static_cast<INT_PTR>(selected.size()) == 0) return;
    if (static_cast<INT_PTR>(selected.size()) == 1) {
        CIconGroup* icon = m_list.GetGroup(static_cast<int>(selected[0]));
        if (!icon) return;
        CString name = icon->m_strName;
        if (!g_iconLibPrompts.renameIcon || g_iconLibPrompts.renameIcon(name) != IDOK) return;
        icon->m_strName = name;
    } else {
        // Static, so the last base name is offered again until the program ends, in every library
        // window. An empty one falls back to the resource text and then to "Icon".
        static CString s_base;
        if (s_base.IsEmpty()) {
            if (!s_base.LoadString(IDS_RENAME_BASE) || s_base.IsEmpty()) s_base = u"Icon";
        }
        // The dialog works on copies; a cancel returns before the remembered base or the setting
        // is changed.
        CString base = s_base;
        BOOL zeros = AppSettings.renameAddZeros != 0;
        if (!g_iconLibPrompts.renameIcons || g_iconLibPrompts.renameIcons(base, zeros) != IDOK) return;
        AppSettings.renameAddZeros = zeros ? 1 : 0;
        // Blanks are cut on the left only. One at the end stays and separates the number: "Tool "
        // gives "Tool 1".
        base.TrimLeft();
        s_base = base;
        const int count = static_cast<int>(static_cast<INT_PTR>(selected.size()));
        for (int k = 1; k <= count; ++k) {
            CIconGroup* icon = m_list.GetGroup(static_cast<int>(selected[k - 1]));
            if (!icon) continue;
            // An empty base clears the names instead of leaving bare numbers.
            icon->m_strName = base.IsEmpty() ? CString() : NumberedName(base, k, count, zeros);
        }
    }
    MarkModified();
    for (INT_PTR i = 0; i < static_cast<INT_PTR>(selected.size()); ++i) {
        RECT r;
        // Repaints just the renamed items, without erasing their background first.
        if (m_list.GetItemRect(static_cast<int>(selected[i]), &r) != LB_ERR) m_list.InvalidateRect(&r, FALSE);
    }
}

// ------------------------------------------------------------------------------------ sort, select

void CFileIclView::OnSortByName()
{
    // Sorting a single icon would do nothing, so the user is offered the whole list. The selection
    // is read after this point, because Yes changes it.
    if (m_list.GetSelCount() == 1) {
        if (AppMessageBox(IDS_SORT_ALL_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        m_list.SelectAllItems(TRUE);
    }
    const std::vector<int> selected = m_list.GetSelectedIndexes();
    if (static_cast<INT_PTR>(selected.size()) == 0) return;
    // The same icons are put back in the new order (serial numbers kept), so that linked
    // editors still find theirs.
    std::vector<CIconGroup*> icons;
    for (INT_PTR i = 0; i < static_cast<INT_PTR>(selected.size()); ++i)
        if (CIconGroup* icon = m_list.GetGroup(static_cast<int>(selected[i]))) icons.push_back(icon);
    // The sorted icons return as one block starting at the first selected index. Selected icons 1,
    // 4 and 6 of seven come back at 1, 2 and 3, and the others that stood at 2, 3 and 5 move to 4,
    // 5 and 6.
    const int first = static_cast<int>(selected[0]);
    m_list.SendMessage(WM_SETREDRAW, FALSE);
    // Must be set during the removal, because the pointers collected in icons are inserted again
    // below and have to stay valid. It is reset at once so that later deletions work normally.
    m_list.m_keepItems = TRUE;
    for (INT_PTR i = static_cast<INT_PTR>(selected.size()) - 1; i >= 0; --i) m_list.DeleteString(selected[i]);
    m_list.m_keepItems = FALSE;
    // bubble sort: empty names after named ones, names by UTF-16 code units (case counts)
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < icons.size(); ++i) {
            const CString& a = icons[i]->m_strName;
            const CString& b = icons[i + 1]->m_strName;
            // Equal names, and two empty ones, do not swap; this keeps their order and lets the
            // loop end. "b", "", "a" becomes "b", "a", "" in the first pass and "a", "b", "" in
            // the second. "Z" comes before "a".
            const bool swap = (a.IsEmpty() && !b.IsEmpty()) || (!a.IsEmpty() && !b.IsEmpty() && a.Compare(b) > 0);
            if (swap) {
                std::swap(icons[i], icons[i + 1]);
                swapped = true;
            }
        }
    }
    int position = first;
    for (CIconGroup* icon : icons) {
        const int index = static_cast<int>(m_list.SendMessage(LB_INSERTSTRING, position, reinterpret_cast<LPARAM>(icon)));
        // A failed insert returns a negative value. The icon is then in no list, so it is deleted
        // here and the position stays for the next one.
        if (index < 0) {
            delete icon;
            continue;
        }
        m_list.SetSel(index, TRUE);
        position = index + 1;
    }
    m_list.SetCaretIndex(first);
    m_list.SendMessage(WM_SETREDRAW, TRUE);
    m_list.Invalidate();
    MarkModified();
}

void CFileIclView::OnPrintCommand()
{
    // Kept in a local because the global is cleared at the end, once the request is served.
    const BOOL printMode = g_librarianPrintRequest;
    if (printMode) {
        m_printSelected = g_iconLibActions.printSelectedOnly ? g_iconLibActions.printSelectedOnly() : FALSE;
        m_printIndexes = m_list.GetSelectedIndexes();
    }
    if (g_iconLibActions.print) g_iconLibActions.print(this, FALSE);
    if (printMode) {
        // Posted, so the frame closes after this handler has returned and not while the view is
        // still running it.
        if (CFrameWnd* frame = GetParentFrame()) frame->PostMessage(WM_CLOSE);
        g_librarianPrintRequest = FALSE;
    }
}

void CFileIclView::OnPrintPreviewCommand()
{
    if (g_iconLibActions.print) g_iconLibActions.print(this, TRUE);
}

void CFileIclView::OnCompileInstallPackage()
{
    CDocument* doc = GetDocument();
    // Without a document the path is passed as an empty text.
    CompileIconListPackage(m_list, doc ? doc->GetPathName().GetString() : u"", this);
}

// icon snapshots of the selected icons
void CFileIclView::OnCreateIconSnapshot()
{
    if (g_iconLibActions.snapshot) g_iconLibActions.snapshot(this);
}

// ------------------------------------------------------------------------------------ drops

void CFileIclView::DropDraggedIcons()
{
    // A reference, so changes to drag below alter the shared record itself. Icons from another
    // list and files from a file list are handled in two separate branches.
    IconDragRecord& drag = IconDragState;
    if (drag.kind == kDragLibraryView) {
        auto* source = dynamic_cast<CIconListBox*>(drag.sourceList);
        if (!source || !source->m_hWnd || !drag.indexes || drag.count <= 0) return;
        const int sourceKind = source->OwnerKind();
        const BOOL fromProgram = sourceKind == IIconListOwner::kProgramView;
        // Icons taken from a program are always copied; from other lists they are moved unless the
        // record asks for a copy.
        const BOOL move = !drag.copy && !fromProgram;
        // The editors linked to the icons' source are committed before the icons leave it;
        // Cancel moves nothing.
        if (move) {
            if (sourceKind == IIconListOwner::kLibraryView) {
                if (!CommitLinkedEditors(dynamic_cast<CFileIclView*>(source->GetParent()))) return;
            } else if (sourceKind == IIconListOwner::kLibrarian && g_librarianIconLink) {
                if (!g_librarianIconLink->CommitLinkedEditors()) return;
            }
        }
        // The new icons are made before the source is touched, since a move deletes the originals
        // there.
        std::vector<CIconGroup*> copies;
        for (int i = 0; i < drag.count; ++i) {
            CIconGroup* icon = source->GetGroup(drag.indexes[i]);
            if (!icon) continue;
            auto* copy = new CIconGroup(icon);
            // Nameless icons of a program are named after it: a single one gets the base name,
            // while the third of several from "Setup" becomes "Setup 3".
            if (fromProgram && copy->m_strName.IsEmpty() && !drag.baseName.IsEmpty()) {
                if (drag.count == 1)
                    copy->m_strName = drag.baseName;
                else
                    copy->m_strName.Format(u"%s %d", drag.baseName.GetString(), i + 1);
            }
            copies.push_back(copy);
        }
        int dropIndex = drag.viewIndex;
        if (move) {
            source->SendMessage(WM_SETREDRAW, FALSE);
            // Backwards, so the indexes still to be deleted stay valid. Moving items 1 and 4 of
            // this list to drop index 3 takes one off for item 1 only, so they go in at 2.
            for (int i = drag.count - 1; i >= 0; --i) {
                // a move inside this list shifts the drop index with the items taken out before it
                if (source == &m_list && dropIndex != -1 && drag.indexes[i] < dropIndex) --dropIndex;
                source->DeleteString(drag.indexes[i]);
            }
            source->SendMessage(WM_SETREDRAW, TRUE);
            source->Invalidate();
            // A move also changes the list it takes from, so the source is marked as modified as
            // well as the target.
            if (sourceKind == IIconListOwner::kLibraryView) {
                if (auto* view = dynamic_cast<CFileIclView*>(source->GetParent())) view->MarkModified();
            } else if (g_librarianIconLink) {
                g_librarianIconLink->SetLibraryModified(TRUE);
            }
        }
        const int count = m_list.GetCount();
        // Checked against the count after the removal; -1 or a position past the end appends.
        if (dropIndex == -1 || dropIndex > count) dropIndex = count;
        m_list.SendMessage(WM_SETREDRAW, FALSE);
        m_list.SendMessage(LB_SETSEL, FALSE, -1);
        // Inserting in reverse at one fixed index keeps the order: A, B and C dropped at 2 go in
        // as C, B, A and end up at 2, 3 and 4.
        for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
            const int index = static_cast<int>(m_list.SendMessage(LB_INSERTSTRING, dropIndex, reinterpret_cast<LPARAM>(*it)));
            if (index < 0) {
                // A copy that the list refused has no other owner, so it is deleted here.
                delete *it;
                continue;
            }
            m_list.SetSel(index, TRUE);
        }
        m_list.SendMessage(WM_SETREDRAW, TRUE);
        m_list.Invalidate();
        MarkModified();
        return;
    }
    if (drag.kind == kDragFilesIntoLibraryView) {
        // Cleared before the import, which can open a message box, so that the record no longer
        // announces a drop while messages are being handled.
        drag.kind = kDragNone;
        CStringArray files;
        if (g_iconLibActions.takeDraggedFiles) g_iconLibActions.takeDraggedFiles(drag.fileList, files);
        if (files.GetSize() == 0) return;
        m_list.SendMessage(LB_SETSEL, FALSE, -1);
        // Here this field is the insert position in this list; LoadLibraryFile turns -1 into the
        // end.
        int first = drag.librarianIndex;
        // The selection is already cleared above; the flag also puts the caret on the first new
        // position once an icon is read.
        BOOL deselectOnce = TRUE;
        ImportFiles(files, &first, &deselectOnce);
        m_list.SetFocus();
        MarkModified();
        drag.fileList = nullptr;
        drag.librarianIndex = -1;
    }
}

