// The browser-view tests: the application and its main window with template 110, a browser
// opened on a folder or without one, an injected clock, and the calls the view makes to the
// open routine and the full-screen window recorded.
#pragma once
#include "tests/app/AppTestSupport.h"
#include "browser/ExplorerDoc.h"
#include "browser/ExplorerView.h"
#include "fx/CmdUI.h"
#include "ui/MessageBox.h"
#include "fx/DocTemplate.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "shell/frame/DocumentFrames.h"
#include <string>
#include <vector>

namespace browserviewtest {

struct Recorded {
    static inline DWORD now = 100000;
    static inline std::vector<u16> opened;
    static inline std::vector<std::pair<HWND, int>> fullScreen;
};

inline DWORD TestClock() { return Recorded::now; }
inline CDocument* RecordOpen(LPCWSTR path)
{
    Recorded::opened.push_back(path);
    return nullptr;
}
inline void RecordFullScreen(HWND list, int index) { Recorded::fullScreen.push_back({list, index}); }

// A fresh folder of the test with sub-folders and files named by relative paths ("a\b\",
// "a\x.png": a trailing backslash makes a folder).
u16 MakeFolderTree(const char16_t* stem, std::initializer_list<const char16_t*> entries);

struct BrowserFixture : ::testing::Test {
    MainWindowFixture w;
    CMultiDocTemplate* pTemplate = nullptr;
    AppSettingsValues savedSettings = AppSettings;
    CString savedKey = g_lastBrowserKey, savedFolder = g_lastBrowserFolder;
    void (*savedTrack)(HMENU, UINT, POINT, HWND) = CExplorerView::s_trackPopupMenu;

    void SetUp() override;
    void TearDown() override;
    // Opens a browser (on the folder when given) and gives its view.
    CExplorerView* Open(const u16* folder = nullptr);
    // Runs idle passes at the injected clock, advancing it by step ms after each.
    void Idle(CExplorerView* view, int passes = 1, DWORD step = 0);
    // Passes the idle step until the pending folder is listed.
    void ListNow(CExplorerView* view);
    // The texts of the list's items in order.
    std::vector<u16> ListNames(CExplorerView* view);
    // The selected tree item's text, or "<none>".
    u16 TreeSelection(CExplorerView* view);
};

// Whether the view's update handler enables the command.
inline bool Enabled(CExplorerView* view, UINT id)
{
    CTestCmdUI state;
    state.m_nID = id;
    state.DoUpdate(view, FALSE);
    return state.m_bEnabled;
}

// The list index of the item of that name, or -1.
inline int FindItem(CExplorerView* view, const char16_t* name)
{
    for (int i = 0; i < view->m_list.GetItemCount(); ++i)
        if (view->m_list.GetElement(i)->m_strName == name) return i;
    return -1;
}

// Selects exactly the named items, with the list as the active side.
inline void SelectOnly(CExplorerView* view, std::initializer_list<const char16_t*> names)
{
    view->m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (const char16_t* n : names) view->m_list.SetItemState(FindItem(view, n), LVIS_SELECTED, LVIS_SELECTED);
    view->m_bListActive = TRUE;
    view->RecountSelection();
}

// The names of the selected items in list order.
inline std::vector<u16> SelectedNames(CExplorerView* view)
{
    std::vector<u16> names;
    for (int i = view->m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = view->m_list.GetNextItem(i, LVNI_SELECTED))
        names.push_back(view->m_list.GetElement(i)->m_strName.GetString());
    return names;
}

// Texts of the message boxes shown while it lives (every box answered with OK).
struct BoxTexts {
    static inline std::vector<u16>* s_texts = nullptr;
    std::vector<u16> texts;
    MessageBoxTestHook previous;
    BoxTexts() : previous(SetMessageBoxTestHook(Record)) { s_texts = &texts; }
    ~BoxTexts()
    {
        SetMessageBoxTestHook(previous);
        s_texts = nullptr;
    }
    static int Record(LPCWSTR text, int)
    {
        if (s_texts) s_texts->push_back(text ? text : u"");
        return 1;
    }
};

}  // namespace browserviewtest
