// The application object and main window of the start-up and main-window tests: an application
// whose profile is a key of this test process and which records what it is asked to open, and a
// main window with an injected clock and worker threads.
#pragma once
#include "tests/support/TestSupport.h"
#include "app/ProgramHooks.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcoFile.h"
#include "globals/AppGlobals.h"
#include "shell/App.h"
#include "shell/MainFrame.h"
#include "resources/mainwin_ids.h"
#include <functional>
#include <vector>

// The program's application object, not prepared, whose profile is a key of this test process.
class CProfileQvApp : public CQvApp {
public:
    CProfileQvApp() : CQvApp(FALSE)
    {
        m_company.Format(u"OrvantaAppTest%lu", GetCurrentProcessId());
        SetRegistryKey(m_company);
    }
    ~CProfileQvApp() override { RegDeleteTreeW(HKEY_CURRENT_USER, (CString(u"Software\\") + m_company).GetString()); }
    CString m_company;
};

// Writes an icon library of count copies of the corpus's hopper icon, named "icon0", "icon1"
// and so on, at the path; returns the path.
inline u16 WriteHopperLibrary(const u16& path, int count)
{
    CObArray read, icons;
    LoadIconFileGroups(CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico").c_str(), read);
    if (read.GetSize() > 0)
        for (int i = 0; i < count; ++i) {
            auto* copy = new CIconGroup(static_cast<CIconGroup*>(read[0]));
            copy->m_strName.Format(u"icon%d", i);
            icons.Add(copy);
        }
    WriteIconLibraryFile(path.c_str(), icons, TRUE);
    for (INT_PTR i = 0; i < read.GetSize(); ++i) delete static_cast<CIconGroup*>(read[i]);
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons[i]);
    return path;
}

// The program's hooks installed and its main window built as its start does them, the main window
// placed at the rectangle and shown; null when it could not be built. The Librarian's folder,
// which the program's settings give it at start, is a folder of the test. The hooks stay
// installed for the rest of the test program.
inline CMainFrame* BuildProgramAsAtStart(CProfileQvApp& app, const RECT& placed)
{
    const u16 librarian = TestTempDir() + u"\\Librarian";
    ::CreateDirectoryW(librarian.c_str(), nullptr);
    g_librarianRoot = (librarian + u"\\").c_str();
    InstallProgramHooks();
    RegisterMainWindowClass();
    // the program's recent-file list, whose entries the File menus show
    if (CRecentFileList2* list = CreateProgramRecentList()) app.m_recentFiles.AddList(list);
    CMainFrame* frame = app.BuildProgramWindows();
    if (!frame) return nullptr;
    frame->SetWindowPos(nullptr, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                        SWP_NOZORDER | SWP_NOACTIVATE);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    return frame;
}

class CTestQvApp : public CProfileQvApp {
public:
    CDocument* OpenDocumentFile(LPCWSTR path) override
    {
        m_opened.push_back(path ? path : u"");
        return m_open ? m_open(path) : nullptr;
    }
    std::function<CDocument*(LPCWSTR)> m_open;   // opens the file when set
    void OpenStartupDocuments() override { ++m_startupDocuments; }
    std::vector<u16> m_opened;
    int m_startupDocuments = 0;
};

class CTestMainFrame : public CMainFrame {
public:
    time_t m_now = 1000;
    std::vector<UINT> m_trimStarts, m_updateStarts;
    IMainFrameView* m_idleView = nullptr;   // the view kind of every view when set
    ILibrarianBarIdle* m_librarian = nullptr;
    // Answers of the favourite dialogs, in turn (result, name); a missing answer cancels.
    std::vector<std::pair<int, CString>> m_favoriteAnswers;
    std::vector<CString> m_favoriteDialogNames;   // the name each dialog was shown with
    BOOL m_noteTick = FALSE;                      // the notes' "Do not prompt" box
    std::vector<UINT> m_notesShown;
    int m_programInfoAnswer = IDOK;
    std::vector<int> m_programInfoShown;

protected:
    int RunFavoriteDialog(CQvDialog&, CString& name) override
    {
        m_favoriteDialogNames.push_back(name);
        if (m_favoriteAnswers.empty()) return IDCANCEL;
        auto answer = m_favoriteAnswers.front();
        m_favoriteAnswers.erase(m_favoriteAnswers.begin());
        name = answer.second;
        return answer.first;
    }
    BOOL RunNoteDialog(UINT id) override
    {
        m_notesShown.push_back(id);
        return m_noteTick;
    }
    int RunProgramInfoDialog(int kind) override
    {
        m_programInfoShown.push_back(kind);
        return kind == 1 ? m_programInfoAnswer : m_noteTick;
    }
    time_t Now() const override { return m_now; }
    BOOL StartTrimThread() override
    {
        m_trimStarts.push_back(m_nTick);
        return TRUE;
    }
    BOOL StartUpdateCheckThread() override
    {
        m_updateStarts.push_back(m_nTick);
        return TRUE;
    }
    ILibrarianBarIdle* GetLibrarianIdle() const override { return m_librarian; }
};

// The application and its main window (menu 1, the bars), shown; the main window is taken
// down without ending the test program's message loop.
struct MainWindowFixture {
    CTestQvApp app;
    CTestMainFrame* frame = new CTestMainFrame;
    BOOL Make()
    {
        RegisterMainWindowClass();
        if (!frame->LoadFrame(IDR_MAINFRAME_MENU, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;
        app.m_pMainWnd = frame;
        frame->SetWindowPos(nullptr, 20, 20, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        PumpMessages(30);
        return TRUE;
    }
    ~MainWindowFixture()
    {
        app.m_pMainWnd = nullptr;
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        PumpMessages(10);
    }
};
