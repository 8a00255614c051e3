/*
 * Keeps recent-file lists that each own a range of command ids, and connects them to menus and
 * file opening. A path goes to the manager, which hands it to the first list that accepts it; a
 * command or menu update finds its list by the id. The manager owns its lists and saves them when
 * it is destroyed.
 */
#include "shell/RecentFiles.h"
#include "fx/CmdUI.h"
#include "fx/Controls.h"
#include "fx/WinApp.h"

CRecentFileList2::CRecentFileList2(UINT firstCommand, AcceptsFunc accepts, UINT nStart, LPCWSTR section,
                                   LPCWSTR entryFormat, int size, int maxDisplayLength)
    : CRecentFileList(nStart, section, entryFormat, size, maxDisplayLength), m_nFirstCommand(firstCommand),
      m_pfnAccepts(accepts)
{
    m_nFirstCommandID = firstCommand;
}

void CRecentFileList2::UpdateMenu(CCmdUI* pCmdUI)
{
    // Without a pop-up the base class can work on the record directly.
    if (!pCmdUI || !pCmdUI->m_pSubMenu) {
        CRecentFileList::UpdateMenu(pCmdUI);
        return;
    }
    CMenu* menu = pCmdUI->m_pMenu;
    CMenu* sub = pCmdUI->m_pSubMenu;
    const UINT index = pCmdUI->m_nIndex, indexMax = pCmdUI->m_nIndexMax;
    // Redirects the record into the pop-up, starting at its first item, for the base class to
    // fill. The saved values go back afterwards because the caller is still walking the parent
    // menu.
    pCmdUI->m_pMenu = sub;
    pCmdUI->m_pSubMenu = nullptr;
    pCmdUI->m_nIndex = 0;
    pCmdUI->m_nIndexMax = sub->GetMenuItemCount();
    CRecentFileList::UpdateMenu(pCmdUI);
    pCmdUI->m_pMenu = menu;
    pCmdUI->m_pSubMenu = sub;
    pCmdUI->m_nIndex = index;
    pCmdUI->m_nIndexMax = indexMax;
}

BOOL CRecentFileList2::AcceptsFile(LPCWSTR path) { return m_pfnAccepts && m_pfnAccepts(this, path); }

BOOL CRecentFileList2::HoldsCommand(UINT id) const
{
    // Counts the capacity, not the entries in use: with 33900 and 20 places, 33919 belongs to the
    // list and 33920 does not.
    return id >= m_nFirstCommand && id < m_nFirstCommand + static_cast<UINT>(m_nSize > 0 ? m_nSize : 0);
}

CMruFileManager::~CMruFileManager()
{
    for (CRecentFileList2* list : m_lists) {
        list->WriteList();
        delete list;
    }
}

BOOL CMruFileManager::AddToRecentFileList(LPCWSTR path)
{
    if (!path || !*path) return FALSE;
    WCHAR full[MAX_PATH] = {};
    const DWORD n = GetFullPathNameW(path, MAX_PATH, full, nullptr);
    // The call returns 0 on failure and the needed size when the buffer is too short; in both
    // cases the path is offered as it was given.
    const LPCWSTR name = n > 0 && n < MAX_PATH ? full : path;
    for (CRecentFileList2* list : m_lists) {
        if (list->AcceptsFile(name)) {
            list->Add(name);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CMruFileManager::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    for (CRecentFileList2* list : m_lists) {
        if (!list->HoldsCommand(nID)) continue;
        if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
            auto* cmdUI = static_cast<CCmdUI*>(pExtra);
            if (!cmdUI) return FALSE;
            cmdUI->Enable(list->GetSize() > 0);
            list->UpdateMenu(cmdUI);
            return TRUE;
        }
        if (nCode != CN_COMMAND) return FALSE;
        // With handler information the framework only asks whether the command is handled, so
        // nothing may be opened.
        if (pHandlerInfo) return TRUE;
        const int index = static_cast<int>(nID - list->m_nFirstCommand);
        // Copied before opening, because a successful opening may reorder the list.
        const CString path = (*list)[index];
        if (path.IsEmpty()) return TRUE;
        // an entry that no longer opens leaves the list
        if (!m_app || !m_app->OpenDocumentFile(path)) list->Remove(index);
        return TRUE;
    }
    return FALSE;
}

CRecentFileList2* CreateProgramRecentList()
{
    auto* list = new CRecentFileList2(ID_PROGRAM_RECENT_FIRST, [](CRecentFileList2*, LPCWSTR) -> BOOL { return TRUE; }, 0,
                                      u"Quelvar Recent Files", u"File%d", 20, 30);
    list->ReadList();
    return list;
}

void AddToRecentFiles(CWinApp& app, CMruFileManager& manager, LPCWSTR path)
{
    // The qualified call bypasses virtual dispatch, so an application override that calls this
    // function is not entered again.
    if (!manager.AddToRecentFileList(path)) app.CWinApp::AddToRecentFileList(path);
}
