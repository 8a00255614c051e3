// The Librarian's panes of the main window's status bar (its two layouts: 3 with the preview
// percentage while automatic previews are built, 4 without).
#include "librarian/LibraryBar.h"
#include <vector>
#include "common/TextFormats.h"
#include "fx/Resource.h"
#include "iconmodel/IconGroup.h"
#include "resources/browserview_ids.h"
#include "resources/iconlib_ids.h"
#include "resources/librarian_ids.h"

// Builds the texts of the Librarian's status bar panes and writes them to the main window's bar.
// UpdateStatusBar goes on only if the main window and its bar exist and the layout is 3 or 4; it
// then asks StatusPaneTexts for the texts and sets them from pane 1 on. StatusPaneTexts reads the
// controls afresh at every call, the icon list in library mode and the file list otherwise, and
// keeps nothing between calls.
std::vector<CString> CLibraryBar::StatusPaneTexts(int layout) const
{
    // panes 1, 2, 3 and, in layout 3, 4
    std::vector<CString> panes;
    panes.push_back(CString(u" ") + AfxLoadText(IDS_LIBRARIAN_ROOT_LABEL));
    CString text;
    if (m_libraryMode == 1) {
        const int count = m_iconList.m_hWnd ? m_iconList.GetCount() : 0;
        if (count == 0) text = AfxLoadText(IDS_NO_ICON);
        else text.Format(AfxLoadText(IDS_TOTAL_ICONS), count);
        panes.push_back(text);
        const std::vector<int> selected = m_iconList.m_hWnd ? m_iconList.GetSelectedIndexes() : std::vector<int>();
        if (selected.empty()) {
            text = AfxLoadText(IDS_NO_ICON_SELECTED);
        } else if (selected.size() == 1) {
            const CIconGroup* icon = m_iconList.GetGroup(selected[0]);
            const CString name = icon ? icon->GetName() : u"";
            const CString formats = icon ? icon->GetFormatCountText(0) : u"";
            text.Format(AfxLoadText(IDS_SELECTION_ONE), name.GetString(), formats.GetString());
        } else {
            text.Format(AfxLoadText(IDS_SELECTION_MANY), static_cast<int>(selected.size()));
        }
        panes.push_back(text);
        return panes;
    }
    // over the file items: their sizes, the selected ones' sizes, their number, the loaded previews
    int selectedItems = 0, files = 0, loaded = 0;
    DWORD total = 0, selectedSize = 0;
    const int count = m_fileList.m_hWnd ? m_fileList.GetItemCount() : 0;
    for (int i = 0; i < count; ++i) {
        const BOOL selected = (m_fileList.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        // Selected rows are counted before the file test below, so a selected folder adds to the
        // number of items but not to the sizes.
        if (selected) ++selectedItems;
        const CExplorerElement* e = m_fileList.GetElement(i);
        if (!e || !(e->m_nFlags & ELEMENT_FILE)) continue;
        ++files;
        total += e->m_dwSize;
        if (selected) selectedSize += e->m_dwSize;
        if (e->m_bPreviewLoaded) ++loaded;
    }
    text.Format(AfxLoadText(IDS_STATUS_TOTAL_ITEMS), count, FormatByteSizeShort(total).GetString());
    panes.push_back(text);
    text.Format(AfxLoadText(IDS_STATUS_SELECTED_ITEMS), selectedItems, FormatByteSizeShort(selectedSize).GetString());
    panes.push_back(text);
    if (layout == 3) {
        // The share is rounded down: 3 loaded previews of 8 files give 300 / 8 = 37, shown as %37.
        // With no files it is 0, which avoids a division by zero.
        text.Format(u"%%%d", files ? loaded * 100 / files : 0);
        panes.push_back(text);
    }
    return panes;
}

void CLibraryBar::UpdateStatusBar()
{
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!main || !main->m_wndStatusBar.m_hWnd) return;
    const int layout = main->m_nStatusLayout;
    if (layout != 3 && layout != 4) return;
    const std::vector<CString> panes = StatusPaneTexts(layout);
    // The vector starts at 0 and the panes at 1, so pane 0 keeps its text.
    for (size_t i = 0; i < panes.size(); ++i) main->m_wndStatusBar.SetPaneText(static_cast<int>(i) + 1, panes[i]);
}
