/*
 * Fills the icon list of a library window and writes it back as a library file. On the first
 * update the view picks one source: the Librarian's list for a print copy, the queued files of a
 * new library, the blocks of a Mac icon file, or the document's own file. The globals that decide
 * this must therefore be set before that update. Imports run file by file through LoadLibraryFile,
 * while saving and exporting both end in WriteLibraryFile, which collects icons from the list
 * without changing it.
 */
#include "iconlib/IconLibView.h"
#include "common/StatusProgress.h"
#include "common/TextFormats.h"
#include "fx/MDIFrameWnd.h"
#include "fx/WaitCursor.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/IconDragState.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcoFile.h"
#include "resources/iconlib_ids.h"
#include "shell/OpenOptions.h"
#include "shell/ViewFramePlacement.h"
#include "ui/MessageBox.h"
#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CFileIclView, CView)

CFileIclView::CFileIclView()
{
    // Read at construction because OnInitialUpdate already needs it to decide which of the
    // Librarian's icons to copy.
    if (g_librarianPrintRequest && g_iconLibActions.printSelectedOnly) m_printSelected = g_iconLibActions.printSelectedOnly();
}

CFileIclView::~CFileIclView() = default;

// The cast is unchecked, so this view must be attached to a CFileIclDoc and nothing else. Without
// a document the result is null, which callers test for.
CFileIclDoc* CFileIclView::GetDocument() const { return static_cast<CFileIclDoc*>(m_pDocument); }

// Nothing to paint: the list box covers the client area and draws itself.
void CFileIclView::OnDraw(CDC*) {}

// ------------------------------------------------------------------------------------ the list

int CFileIclView::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1) return -1;
    return CreateListFromSettings();
}

CIconListView::ListSettings CFileIclView::GetListSettings() const
{
    // Addresses rather than values, so the shared list code works on the settings of library
    // windows in place.
    return {&AppSettings.iclDisplaySize, &AppSettings.iclDisplayColor, &AppSettings.iclShowInfo, &AppSettings.showIclToolBar};
}

CPalette* CFileIclView::GetPalette() const
{
    CFileIclDoc* doc = GetDocument();
    return doc ? &doc->m_palette : nullptr;
}

// ------------------------------------------------------------------------------------ reading

void CFileIclView::PlaceOwnFrame() { ArrangeViewFrame(this); }

void CFileIclView::OnInitialUpdate()
{
    CFileIclDoc* doc = GetDocument();
    if (g_librarianPrintRequest) {
        // a hidden copy of the Librarian's icons, printed and closed
        if (CFrameWnd* frame = GetParentFrame())
            frame->SetWindowPos(nullptr, -1000, -1000, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
        CIconListBox* source = g_librarianIconLink ? g_librarianIconLink->GetIconList() : nullptr;
        if (source && source->m_hWnd) {
            const std::vector<int> selected = source->GetSelectedIndexes();
            // With icons 2 and 5 selected, printing the selection gives a count of 2 and copies
            // those two; otherwise i runs over the whole source list. If the Librarian has no list
            // window, nothing is copied.
            const int count = m_printSelected ? static_cast<int>(static_cast<INT_PTR>(selected.size())) : source->GetCount();
            int position = -1;
            for (int i = 0; i < count; ++i) {
                const int index = m_printSelected ? static_cast<int>(selected[i]) : i;
                if (CIconGroup* icon = source->GetGroup(index)) m_list.AddGroup(icon, &position);
            }
            // The copied icons are themselves the selection, so they are selected here too;
            // OnPrintCommand later collects the selected indexes of this list.
            if (m_printSelected && m_list.GetCount() > 0 && m_list.GetSelCount() <= 1) m_list.SelectAllItems(TRUE);
        }
        CView::OnInitialUpdate();
        // Posted rather than sent, so the command is handled after this update has returned.
        PostMessage(WM_COMMAND, 32900);
        return;
    }
    if (AppSettings.reorganiseAuto) {
        m_arranging = TRUE;
        ArrangeViewFrame(this);
        m_arranging = FALSE;
    }
    if (g_newLibrarySources.GetSize() == 0) {
        const CString path = doc ? doc->GetPathName() : CString();
        if (!path.IsEmpty()) {
            CObArray icons;
            // A list with fewer than two blocks is read below as an ordinary library file.
            if (g_macBlockList && g_macBlockList->GetSize() >= 2) {
                // a Mac icon file of several icons: its blocks, as Mac icons named after the file
                if (doc) doc->m_bMacOrigin = TRUE;
                LoadIconFileGroups(path, icons, g_macBlockList);
                const CString title = LibraryFileTitle(path);
                for (INT_PTR i = 0; i < icons.GetSize(); ++i) {
                    auto* icon = static_cast<CIconGroup*>(icons[i]);
                    // OpenSelected tests this kind and then opens the icon as a Mac icon, even
                    // after a save has cleared m_bMacOrigin.
                    icon->m_nKind = 1;
                    // The number is the position in the file, not a count of unnamed icons: a
                    // nameless third icon of "Tools" becomes "Tools 3" even when the first two
                    // have names.
                    if (icon->m_strName.IsEmpty()) icon->m_strName.Format(u"%s %d", title.GetString(), static_cast<int>(i) + 1);
                }
            } else {
                ReadLibraryFileIcons(path, icons);
            }
            m_list.SetGroups(icons);
        }
        // Reading the document's own file is not a change, so the flag is cleared after the list
        // is filled. The import branch below does not clear it.
        if (doc) doc->SetModifiedFlag(FALSE);
    } else {
        CStringArray files;
        files.Copy(g_newLibrarySources);
        // The queue is copied and emptied before the import starts, so that another library window
        // opened later does not take in the same files again.
        g_newLibrarySources.RemoveAll();
        ImportFiles(files);
    }
    CView::OnInitialUpdate();
}

// Adds the icons of one file and returns the reader's count. Both pointers may be null;
// ImportFiles passes the same pair for each file, so the position and the one-time deselection
// carry over from file to file.
int CFileIclView::LoadLibraryFile(const CString& path, int* firstIndex, BOOL* deselectOnce)
{
    CObArray icons;
    const int read = ReadLibraryFileIcons(path, icons);
    // -1 asks for the end of the list: with 12 icons present it becomes 12 before the first one is
    // added.
    if (firstIndex && *firstIndex == -1) *firstIndex = m_list.GetCount();
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) {
        auto* icon = static_cast<CIconGroup*>(icons[i]);
        // Waits for the first icon that is really read, so a file without icons leaves the
        // selection and the caret alone.
        if (deselectOnce && *deselectOnce) {
            m_list.SendMessage(LB_SETSEL, FALSE, -1);
            *deselectOnce = FALSE;
            if (firstIndex) m_list.SetCaretIndex(*firstIndex);
        }
        m_list.AddGroup(icon, firstIndex);
        ShowModifiedState();
        // The object read from the file is deleted once it has been added, so this loop keeps
        // ownership throughout. The array then holds dead pointers, which is why it is emptied
        // without touching them.
        delete icon;
    }
    icons.RemoveAll();
    return read;
}

void CFileIclView::ImportFiles(const CStringArray& files, int* firstIndex, BOOL* deselectOnce)
{
    // Cleared before the first file and looked at after the last, so that several files without
    // icons lead to a single message.
    g_noIconFound = FALSE;
    const int n = static_cast<int>(files.GetSize());
    {
        StatusProgressScope progress(g_progressEnabled, IDS_IMPORTING);
        CWaitCursor wait;
        m_list.SendMessage(WM_SETREDRAW, FALSE);
        const BOOL readerProgress = g_progressEnabled;
        // Switched off while the files are read, so that the reader does not report progress of
        // its own over the count of files shown here. The old value is put back afterwards.
        g_progressEnabled = FALSE;
        for (int i = 0; i < n; ++i) {
            progress.Step(static_cast<ULONGLONG>(i) + 1, static_cast<ULONGLONG>(n));
            LoadLibraryFile(files[i], firstIndex, deselectOnce);
        }
        g_progressEnabled = readerProgress;
        m_list.SendMessage(WM_SETREDRAW, TRUE);
        m_list.Invalidate();
    }
    // Stands outside the block above, so the progress display and the wait cursor are gone and the
    // list redraws again before the message box opens.
    if (g_noIconFound) AppMessageBox(n == 1 ? IDS_NO_ICONS_IN_FILE : IDS_SOME_FILES_WITHOUT_ICONS, MB_ICONERROR);
    g_noIconFound = FALSE;
}

BOOL CFileIclView::WriteLibraryFile(const CString& path, const int* indexes, int count)
{
    // Holds borrowed pointers; the icons still belong to the list and must not be deleted here. An
    // index without an icon is skipped.
    CObArray icons;
    if (!indexes) {
        const int n = m_list.GetCount();
        for (int i = 0; i < n; ++i)
            if (CIconGroup* icon = m_list.GetGroup(i)) icons.Add(icon);
    } else {
        for (int i = 0; i < count; ++i)
            if (CIconGroup* icon = m_list.GetGroup(indexes[i])) icons.Add(icon);
    }
    CWaitCursor wait;
    return WriteIconLibraryDll(path, &icons, TRUE);
}

