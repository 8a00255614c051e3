// Shared pieces of the found-files window tests: an application with its main window and
// template 111, a window of either kind listing given paths, fixture files and command states.
#pragma once
#include "tests/app/AppTestSupport.h"
#include "fx/CmdUI.h"
#include "fx/DocTemplate.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/SearchState.h"
#include "search/SearchView.h"

namespace foundtest {

// Makes one folder level under the temp folder, so a nested name needs its parent made first. The
// result of CreateDirectoryW is ignored: a folder that already exists is reused along with its
// files.
inline u16 FixtureFolder(const char16_t* name)
{
    const u16 folder = TestTempDir() + u"\\" + name;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// ASSERT_TRUE returns only from this helper, so after a failed write the calling test runs on with
// the failure recorded.
inline void MakeFile(const u16& path, size_t size = 10)
{
    std::vector<BYTE> bytes(size, 0x20);
    ASSERT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
}

struct FoundFilesFixture {
    MainWindowFixture main;
    CMultiDocTemplate* pTemplate = nullptr;
    // Copied before the constructor body changes the settings. Settings a test changes after
    // making the fixture are therefore undone by the destructor too.
    AppSettingsValues savedSettings = AppSettings;
    CString savedRoot = g_librarianFolder;

    FoundFilesFixture()
    {
        AppSettings.reorganiseAuto = 0;
        AppSettings.explorerThumbnailSize = 3;
        main.Make();
        pTemplate = new CMultiDocTemplate(111, RUNTIME_CLASS(CSearchDoc), RUNTIME_CLASS(CSearchMDI), RUNTIME_CLASS(CSearchView));
        main.app.AddDocTemplate(pTemplate);
    }
    ~FoundFilesFixture()
    {
        // The documents close and their messages are pumped while the test's settings still hold;
        // only then are the saved values put back.
        main.app.CloseAllDocuments(FALSE);
        PumpMessages(10);
        AppSettings = savedSettings;
        g_librarianFolder = savedRoot;
        g_searchResults.RemoveAll();
        g_computerResults = 0;
    }
    // A window of the kind listing the paths (filled by ten idle passes).
    CSearchView* Open(BOOL computer, const std::vector<u16>& paths, bool fill = true)
    {
        g_searchResults.RemoveAll();
        for (const u16& p : paths) g_searchResults.Add(p.c_str());
        // Set only around the opening, so a window has to take its kind while it is being created.
        g_computerResults = computer;
        CDocument* doc = pTemplate->OpenDocumentFile(nullptr);
        g_computerResults = 0;
        if (!doc) return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        auto* view = dynamic_cast<CSearchView*>(doc->GetNextView(pos));
        PumpMessages(20);
        if (view && fill)
            for (int i = 0; i < kFoundFilesFillPass; ++i) view->OnMainIdle();
        return view;
    }
};

inline bool Enabled(CSearchView* view, UINT id)
{
    CTestCmdUI probe;
    probe.m_nID = id;
    // Starts as disabled, so a true result can come only from the update.
    probe.m_bEnabled = FALSE;
    probe.DoUpdate(view, TRUE);
    return probe.m_bEnabled != FALSE;
}

inline void SelectAll(CSearchView* view)
{
    view->GetList().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    view->RecountSelectedFiles();
}

}  // namespace foundtest
