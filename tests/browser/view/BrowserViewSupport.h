// The browser-view tests: the application and its main window with template 110, a browser
// opened on a folder or without one, an injected clock, and the calls the view makes to the
// open routine and the full-screen window recorded.
#pragma once
#include "tests/app/AppTestSupport.h"
#include "browser/ExplorerDoc.h"
#include "browser/ExplorerView.h"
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

}  // namespace browserviewtest
