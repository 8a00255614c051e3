// CRecentFileList: the list, its profile section and its menu items.
#include "fx/RecentFileList.h"
#include "fx/CmdUI.h"
#include "fx/Controls.h"
#include "fx/WinApp.h"
#include <algorithm>

namespace {

// The full form of a path (its folder resolved against the current one); the path itself when
// it cannot be resolved.
CString FullPathOf(LPCWSTR lpszPath)
{
    DWORD n = ::GetFullPathNameW(lpszPath, 0, nullptr, nullptr);
    if (n == 0 || n > 32768) return CString(lpszPath);
    CString full;
    DWORD got = ::GetFullPathNameW(lpszPath, n, full.GetBuffer(static_cast<int>(n)), nullptr);
    full.ReleaseBuffer(got < n ? static_cast<int>(got) : 0);
    return full.IsEmpty() ? CString(lpszPath) : full;
}

// The length of a path's root: "C:\" or "C:", "\\server\share\", a leading "\"; 0 for a
// relative path.
int RootLength(const CString& path)
{
    int len = path.GetLength();
    if (len >= 2 && path[0] == u'\\' && path[1] == u'\\') {
        int server = path.Find(u'\\', 2);
        if (server < 0) return len;
        int share = path.Find(u'\\', server + 1);
        return share < 0 ? len : share + 1;
    }
    if (len >= 2 && path[1] == u':') return (len >= 3 && path[2] == u'\\') ? 3 : 2;
    if (len >= 1 && path[0] == u'\\') return 1;
    return 0;
}

}  // namespace

CRecentFileList::CRecentFileList(UINT nStart, LPCWSTR lpszSection, LPCWSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nSize(std::max(0, nSize)),
      m_arrNames(static_cast<size_t>(std::max(0, nSize))),
      m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat),
      m_nStart(nStart),
      m_nMaxDisplayLength(nMaxDispLen)
{
}

CString& CRecentFileList::operator[](int nIndex)
{
    static CString s_none;
    if (nIndex < 0 || nIndex >= m_nSize) {
        s_none.Empty();
        return s_none;
    }
    return m_arrNames[static_cast<size_t>(nIndex)];
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize) return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    m_arrNames.emplace_back();
}

void CRecentFileList::Add(LPCWSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName || m_nSize == 0) return;
    CString path = FullPathOf(lpszPathName);
    // the same file already listed moves to the top; else the last entry makes room
    int nFound = m_nSize - 1;
    for (int i = 0; i < m_nSize; i++) {
        if (!m_arrNames[i].IsEmpty() && m_arrNames[i].CompareNoCase(path) == 0) {
            nFound = i;
            break;
        }
    }
    m_arrNames.erase(m_arrNames.begin() + nFound);
    m_arrNames.insert(m_arrNames.begin(), path);
}

CString CRecentFileList::MenuText(int n, const CString& strName)
{
    CString text;
    if (n < 10)
        text.Format(u"&%d ", n);
    else if (n == 10)
        text = u"1&0 ";
    else
        text.Format(u"%d ", n);
    CString name(strName);
    name.Replace(u"&", u"&&");   // an ampersand of the name is shown, not taken as a mnemonic
    return text + name;
}

CString CRecentFileList::AbbreviateName(const CString& strPath, int nMaxLength, BOOL bAtLeastName)
{
    int len = strPath.GetLength();
    if (nMaxLength <= 0 || len <= nMaxLength) return strPath;
    int nameStart = strPath.ReverseFind(u'\\') + 1;
    CString name = strPath.Mid(nameStart);
    if (name.GetLength() > nMaxLength) return bAtLeastName ? name : name.Left(nMaxLength);
    int rootLen = std::min(RootLength(strPath), nameStart);
    CString prefix = strPath.Left(rootLen) + u"...\\";
    if (prefix.GetLength() + name.GetLength() > nMaxLength) return name;
    // as many of the last folders as fit between the root and the name
    CString tail = name;
    int pos = nameStart - 1;   // the backslash before the part already kept
    while (pos > 0) {
        int prev = strPath.Left(pos).ReverseFind(u'\\');
        if (prev < 0 || prev < rootLen - 1) break;
        CString candidate = strPath.Mid(prev + 1, pos - prev) + tail;
        if (prefix.GetLength() + candidate.GetLength() > nMaxLength) break;
        tail = candidate;
        pos = prev;
    }
    return prefix + tail;
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCWSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const
{
    strName.Empty();
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty()) return FALSE;
    const CString& path = m_arrNames[nIndex];
    CString name = path;
    if (lpszCurDir && nCurDir > 0 && path.GetLength() > nCurDir &&
        path.Left(nCurDir).CompareNoCase(CString(lpszCurDir, nCurDir)) == 0 && path.Find(u'\\', nCurDir) < 0)
        name = path.Mid(nCurDir);   // a file of the current folder: its name is enough
    strName = AbbreviateName(name, m_nMaxDisplayLength, bAtLeastName);
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI ? pCmdUI->m_pMenu : nullptr;
    // the item opening a pop-up is not ours to replace; the pop-up's own update does it
    if (!pMenu || !pMenu->m_hMenu || pCmdUI->m_pSubMenu) return;
    UINT nIndex = pCmdUI->m_nIndex;
    if (m_strOriginal.IsEmpty()) pMenu->GetMenuString(nIndex, m_strOriginal, MF_BYPOSITION);

    // take out every item of the list's range, wherever it is; the new items go where the
    // updated item was
    UINT nFirst = m_nFirstCommandID, nLast = m_nFirstCommandID + static_cast<UINT>(std::max(1, m_nSize));
    UINT nPos = nIndex;
    for (int i = static_cast<int>(pMenu->GetMenuItemCount()) - 1; i >= 0; i--) {
        UINT nID = pMenu->GetMenuItemID(i);
        if (nID >= nFirst && nID < nLast) {
            pMenu->RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
            if (static_cast<UINT>(i) < nIndex) nPos--;
        }
    }
    nPos = std::min(nPos, static_cast<UINT>(pMenu->GetMenuItemCount()));

    WCHAR curDir[MAX_PATH + 1] = {};
    int nCurDir = static_cast<int>(::GetCurrentDirectoryW(MAX_PATH, curDir));
    if (nCurDir <= 0 || nCurDir >= MAX_PATH) {
        nCurDir = 0;
    } else if (curDir[nCurDir - 1] != u'\\') {
        curDir[nCurDir++] = u'\\';
        curDir[nCurDir] = 0;
    }

    UINT nAdded = 0;
    for (int i = 0; i < m_nSize; i++) {
        CString name;
        if (!GetDisplayName(name, i, curDir, nCurDir)) break;
        pMenu->InsertMenu(nPos + nAdded, MF_BYPOSITION | MF_STRING, nFirst + static_cast<UINT>(i),
                          MenuText(static_cast<int>(m_nStart) + i + 1, name));
        nAdded++;
    }
    if (nAdded == 0) {
        // nothing listed: the placeholder comes back, disabled
        pMenu->InsertMenu(nPos, MF_BYPOSITION | MF_STRING | MF_GRAYED, nFirst, m_strOriginal);
        pCmdUI->m_nIndex = nPos;
        pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
        pCmdUI->Enable(FALSE);
        return;
    }
    // the menu's update goes on after the last item put in
    pCmdUI->m_nIndex = nPos + nAdded - 1;
    pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return;
    int n = 0;
    for (int i = 0; i < m_nSize; i++) {
        CString entry;
        entry.Format(m_strEntryFormat.GetString(), i + 1);
        CString value = pApp->GetProfileString(m_strSectionName, entry, u"");
        if (!value.IsEmpty()) m_arrNames[n++] = value;
    }
    for (int i = n; i < m_nSize; i++) m_arrNames[i].Empty();
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return;
    // entries beyond the list (left by a longer list or removed entries) go with the section
    pApp->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < m_nSize; i++) {
        if (m_arrNames[i].IsEmpty()) continue;
        CString entry;
        entry.Format(m_strEntryFormat.GetString(), i + 1);
        pApp->WriteProfileString(m_strSectionName, entry, m_arrNames[i]);
    }
}
