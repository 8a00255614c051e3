// The batch commands of the browser view: each gathers the selected files of the list (checking
// the enable rule once more, as a key can arrive while the update handler's answer is stale) and
// hands them to its batch routine. The commands never refresh the list: the new files appear
// through the folder watch.
#include "browser/ExplorerView.h"
#include "batch/BatchCommands.h"

BOOL CExplorerView::GetBatchSelection(CStringArray& files)
{
    files.RemoveAll();
    if (!m_list.m_hWnd) return FALSE;
    BatchSelectionCounts counts;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED)) {
        const CExplorerElement* e = m_list.GetElement(i);
        if (!e || (e->m_nFlags & ELEMENT_PARENT)) {
            ++counts.others;
        } else if (e->m_nFlags & ELEMENT_FOLDER) {
            ++counts.folders;
        } else if (e->m_nFlags & ELEMENT_FILE) {
            ++counts.files;
            files.Add(e->m_strPath);
        } else {
            ++counts.others;
        }
    }
    if (IsBatchCommandEnabled(m_bListActive, counts)) return TRUE;
    files.RemoveAll();
    return FALSE;
}

void CExplorerView::OnBatchCreateWindowsIcons()
{
    CStringArray files;
    if (GetBatchSelection(files)) BatchCreateIconsFromSelection(files, FALSE, this);
}

void CExplorerView::OnBatchCreateMacIcons()
{
    CStringArray files;
    if (GetBatchSelection(files)) BatchCreateIconsFromSelection(files, TRUE, this);
}

void CExplorerView::OnBatchCreateIconsQuick()
{
    // the shown folder's size sub-folders; no selection is used
    if (!IsQuickBatchCommandEnabled(m_bListActive) || m_strShownFolder.IsEmpty() || m_strShownFolder == u"@") return;
    BatchCreateIconsFromSizeFolders(m_strShownFolder);
}

void CExplorerView::OnUpdateBatchCreateIconsQuick(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsQuickBatchCommandEnabled(m_bListActive));
}

void CExplorerView::OnBatchConvertMacToWindows()
{
    CStringArray files;
    if (GetBatchSelection(files)) BatchConvertMacToWindows(files, this);
}

void CExplorerView::OnBatchConvertWindowsToMac()
{
    CStringArray files;
    if (GetBatchSelection(files)) BatchConvertWindowsToMac(files, this);
}

void CExplorerView::OnBatchNormalizeIcons()
{
    CStringArray files;
    if (GetBatchSelection(files)) BatchNormalizeIcons(files, this);
}

void CExplorerView::OnRewriteIconsInOrder()
{
    CStringArray files;
    if (GetBatchSelection(files)) BatchRewriteIconsInOrder(files);
}

void CExplorerView::OnBatchCreateImagesFromIcons()
{
    CStringArray files;
    if (GetBatchSelection(files)) BatchImagesFromIcons(files, this);
}

void CExplorerView::OnBatchMakeHotDisabled()
{
    CStringArray files;
    if (GetBatchSelection(files)) BatchMakeHotDisabled(files, this);
}

void CExplorerView::OnBatchWriteSizeFolderBitmaps()
{
    CStringArray files;
    if (GetBatchSelection(files)) BatchWriteSizeFolderBitmaps(files);
}

void CExplorerView::OnBatchMergeImages()
{
    CStringArray files;
    if (GetBatchSelection(files)) BatchMergeImages(files, this);
}
