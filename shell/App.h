// CQvApp: the application object. Its constructor prepares what needs no window (theme colours,
// display metrics, fonts, the work folder); InitInstance hands the command line to a running
// instance or starts the program (settings, language, templates, main window, start-up
// documents); ExitInstance saves the settings and releases what start-up made.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "fx/Gdi.h"
#include "fx/WinApp.h"
#include "shell/RecentFiles.h"

// One character of a second instance's command line, posted to the main window.
#define WM_QV_COMMANDLINE_CHAR (WM_USER + 2)

// Sets g_darkMode from "DarkModeOption" (0 follow Windows, 1 light, 2 dark; another value keeps
// the present state) and, when dark, the dark theme colours and the system's dark scroll bars
// where Windows has them. The option itself is never changed.
void DarkModeFromOption();

class CQvApp : public CWinApp {
public:
    // bPrepare FALSE leaves the work folder, display metrics and fonts as they are (tests).
    explicit CQvApp(BOOL bPrepare = TRUE);
    ~CQvApp() override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    int ExitInstance() override;
    CDocument* OpenDocumentFile(LPCWSTR lpszFileName) override;
    void AddToRecentFileList(LPCWSTR lpszPathName) override;

    // What the command line asks at start-up: "/delpatch:" deletes the updater's file and opens
    // the start-up documents, "/librarian:" notes the folder (librarian mode: no start-up
    // documents, the folder's "_Readme.html" after start-up), anything else is opened; an
    // empty line opens the start-up documents.
    void OpenCommandLine(const CString& commandLine);
    // The splash of start-up, when "ShowSplashScreen" asks for it; g_splashVisible tells
    // whether a splash window shows.
    static void ShowStartupSplash();
    // Destroys the splash when it shows and repaints the main window's views (before a start-up
    // question, which the always-on-top splash would cover).
    static void CloseStartupSplash();
    // The file-type association check of start-up (the splash goes before its question).
    static void CheckAssociationsAtStart();
    // The start-up's windows: the document templates, the main window (the program's main
    // window from then on), the welcome window's icons and the drawing tools; null when the main
    // window could not be made.
    class CMainFrame* BuildProgramWindows();
    // Shows the main window where it was last placed and paints it, every bar already in its
    // commands' states.
    void ShowProgramWindows(class CMainFrame* pMainFrame);
    // Opens "NewFileBrowserAtStartup" and "NewIcoDocAtStartup" documents.
    virtual void OpenStartupDocuments();

    CMruFileManager m_recentFiles;
    CPalette m_palette;   // the fixed 256-colour palette

protected:
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg void OnFileDownload();
    afx_msg void OnUpdateFileDownload(CCmdUI* pCmdUI);
    afx_msg void OnAppAbout();   // the about box; "Check for Update..." runs the update check
    DECLARE_MESSAGE_MAP()

private:
    // Starts the second thread of start-up, which makes what the Librarian bar loads first while
    // the other windows are built; EndPreparation waits for it (at exit).
    void StartPreparation();
    void EndPreparation();

    BOOL m_bClassRegistered = FALSE;
    BOOL m_bComInitialized = FALSE;
    HANDLE m_hPreparation = nullptr;
};

// The application object, or null outside the program.
CQvApp* GetQvApp();

// The file-kind pictures at size pixels (16 or 32) in the order the program counts them; a
// missing picture is the program's icon.
HIMAGELIST BuildFileKindList(int size);

// Makes g_imageList32, the file-kind pictures at 32 pixels, when it is not made yet (start-up
// leaves it to the main window's tick kLargeKindPicturesTick, a second after start-up).
void BuildLargeFileKindPictures();
constexpr UINT kLargeKindPicturesTick = 20;

// Registers the main window's class ("QVOrvantaClass"); FALSE on failure.
BOOL RegisterMainWindowClass();

// ---- single instance
// When a window of the main window's class exists: brings its last active pop-up forward
// (restoring the window when minimised), posts the command line to it one UTF-16 unit per
// WM_QV_COMMANDLINE_CHAR and a final 0, and returns TRUE. FALSE when no instance runs.
BOOL HandOverToRunningInstance(LPCWSTR commandLine);

// ---- command-line switches
enum StartupSwitchKind { kStartupOpen = 0, kStartupDeletePatch = 1, kStartupLibrarian = 2 };
struct StartupCommand {
    int kind = kStartupOpen;
    CString argument;   // the path to delete, or the librarian folder (quotes removed)
};
// "/delpatch:" and then "/librarian:" anywhere in the command line (case-sensitive), each
// followed by its argument to the end of the line; anything else opens the whole line.
StartupCommand ParseStartupCommand(const CString& commandLine);
// The documents a command line without a switch names, each to be opened in turn. The whole line
// as it stands (the open routine removes its quotes) when, quotes removed, it names an existing
// file or folder or holds one argument; otherwise, when its arguments (separated by blanks
// outside double quotes) are two or more and at least one of them names an existing file or
// folder, each argument without its quotes: a start with several files (as a shell passes them,
// quoted or not) opens each. Any other line stays whole, so that a missing path with blanks
// still gets its one "not found" question.
std::vector<CString> CommandLineDocuments(const CString& commandLine);

// TRUE when path names a file below folder (which ends with a backslash) once both are made
// full paths: ".." steps and other drives cannot lead out of it.
BOOL IsPathInsideFolder(const CString& path, const CString& folder);
// Deletes an updater's file of the work folder, retrying a locked one (attempts, pause in ms).
// FALSE, with nothing deleted, for a path outside the work folder.
BOOL DeletePatchFile(const CString& path, int attempts = 10, DWORD pauseMs = 100);
// TRUE for a folder text that stays below the librarian root: relative (no drive, no leading
// backslash) and without ".." components.
BOOL IsSafeLibrarianFolder(const CString& folder);
// librarian root + folder + "\" (when missing) + "_Readme.html".
CString LibrarianReadmePath(const CString& folder);
