#include "browser/ExplorerDoc.h"
#include <commdlg.h>
#include "shell/OpenDocument.h"

IMPLEMENT_DYNCREATE(CExplorerDoc, CDocument)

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
    m_strPathName = lpszPathName ? lpszPathName : u"";
    if (!m_strPathName.IsEmpty()) {
        WCHAR title[257] = {};
        if (::GetFileTitleW(m_strPathName, title, 257) == 0 && title[0]) SetTitle(title);
    }
    if (bAddToMRU && !m_strPathName.IsEmpty()) AddRecentAddress(m_strPathName);
}
