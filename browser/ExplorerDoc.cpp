/*
 * Gives a document that stands for a path and holds nothing to save: opening it just records the
 * path and reports success, SetPathName also sets the title and the recent address, and Save and
 * Save As stay disabled.
 */
#include "browser/ExplorerDoc.h"
#include <commdlg.h>
#include "fx/CmdUI.h"
#include "fx/CommandIds.h"
#include "shell/OpenDocument.h"

IMPLEMENT_DYNCREATE(CExplorerDoc, CDocument)

BEGIN_MESSAGE_MAP(CExplorerDoc, CDocument)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, CExplorerDoc::OnUpdateNothingToSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, CExplorerDoc::OnUpdateNothingToSave)
END_MESSAGE_MAP()

void CExplorerDoc::OnUpdateNothingToSave(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

BOOL CExplorerDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}

BOOL CExplorerDoc::OnOpenDocument(LPCWSTR lpszPathName)
{
    m_strPathName = lpszPathName ? lpszPathName : u"";
    return TRUE;
}

void CExplorerDoc::SetPathName(LPCWSTR lpszPathName, BOOL bAddToMRU)
{
    // A null path becomes an empty one, which changes neither title nor recent addresses.
    m_strPathName = lpszPathName ? lpszPathName : u"";
    if (!m_strPathName.IsEmpty()) {
        WCHAR title[257] = {};
        // GetFileTitleW returns 0 on success; otherwise the old title stays.
        if (::GetFileTitleW(m_strPathName, title, 257) == 0 && title[0]) SetTitle(title);
    }
    if (bAddToMRU && !m_strPathName.IsEmpty()) AddRecentAddress(m_strPathName);
}
