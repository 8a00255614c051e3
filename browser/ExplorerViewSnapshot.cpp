// CExplorerView: the icon snapshot command of the selected icon and image files.
#include "browser/ExplorerView.h"
#include "browser/SnapshotCommand.h"
#include <vector>

void CExplorerView::OnCreateIconSnapshot()
{
    RecountSelection();
    if (m_nSelectedFiles <= 0 || m_nSelectedFolders > 0 || m_nSelectedParents > 0) return;
    std::vector<SnapshotFileItem> items;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        if (const CExplorerElement* e = m_list.GetElement(i)) items.push_back({e->m_strPath, e->m_strName, e->m_nFlags});
    // the sheet title starts as the shown folder's name and returns to it in another folder
    const CString folderName = m_strCurrentName;
    SnapshotCommandContext context;
    context.form = kBrowserSheetForm;
    context.guidesWithCtrl = TRUE;
    context.offerTitle = [&](int kind) { return OfferBrowserSheetTitle(m_strSnapshotTitle, folderName, kind); };
    context.storeTitle = [&](int, const CString& title) { m_strSnapshotTitle = title; };
    RunIconSnapshotCommand(CollectSnapshotFiles(items, TRUE), context);
}
