// Recent-file lists with command ranges of their own: a manager offers every opened file to
// its lists in order (the first that accepts it takes it) and routes the lists' commands and
// menu updates; the application offers a path to the manager first and to the framework's
// standard list only when no list took it.
#pragma once
#include "resources/mainwin_ids.h"
#include <windows.h>
#include "fx/MsgMap.h"
#include "fx/RecentFileList.h"
#include <vector>

class CWinApp;

class CRecentFileList2 : public CRecentFileList {
public:
    typedef BOOL (*AcceptsFunc)(CRecentFileList2* list, LPCWSTR path);
    CRecentFileList2(UINT firstCommand, AcceptsFunc accepts, UINT nStart, LPCWSTR section, LPCWSTR entryFormat,
                     int size, int maxDisplayLength = AFX_ABBREV_FILENAME_LEN);

    // Also updates the list when its item is the first one of a pop-up: the pop-up is filled,
    // and the update record's menu and positions are put back afterwards.
    void UpdateMenu(CCmdUI* pCmdUI) override;
    // TRUE when the acceptance test takes the path.
    virtual BOOL AcceptsFile(LPCWSTR path);
    // The command range [m_nFirstCommand, m_nFirstCommand + capacity) holds the id.
    BOOL HoldsCommand(UINT id) const;

    UINT m_nFirstCommand;
    AcceptsFunc m_pfnAccepts;
};

class CMruFileManager : public CCmdTarget {
public:
    explicit CMruFileManager(CWinApp* app) : m_app(app) {}
    // Every list writes itself to the profile and is deleted, in list order.
    ~CMruFileManager() override;
    CMruFileManager(const CMruFileManager&) = delete;
    CMruFileManager& operator=(const CMruFileManager&) = delete;

    // Takes ownership of the list.
    void AddList(CRecentFileList2* list) { m_lists.push_back(list); }
    // Offers the full form of the path to the lists in order; TRUE when one took it.
    BOOL AddToRecentFileList(LPCWSTR path);
    // A command of a list's range opens its entry (one that fails to open leaves the list);
    // an update of such an item is enabled and fills the menu. FALSE for other ids.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    std::vector<CRecentFileList2*> m_lists;

private:
    CWinApp* m_app;
};

// The program's list: 20 entries "File1".."File20" of section "Quelvar Recent Files",
// commands 33900 to 33919, every path accepted; read from the profile.
CRecentFileList2* CreateProgramRecentList();
// The application's recent-file step: the manager's lists first, else the standard list.
void AddToRecentFiles(CWinApp& app, CMruFileManager& manager, LPCWSTR path);
