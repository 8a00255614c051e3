// CQvApp: construction, start-up, the message filter and exit of the application.
#include "shell/App.h"
#include "shell/NewDocumentCommands.h"
#include "common/DarkMode.h"
#include "common/PathUtils.h"
#include "common/ProductInfo.h"
#include "common/SystemInfo.h"
#include "common/TempFiles.h"
#include "fx/CommandIds.h"
#include "fx/Document.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "shell/HoverCapture.h"
#include "globals/AppSettings.h"
#include "globals/StartupState.h"
#include "image/Palette.h"
#include "iconmodel/templates/ZvTemplate.h"
#include "native/NativeFreeImage.h"
#include "resources/mainwin_ids.h"
#include "shell/AppHooks.h"
#include "shell/FileAssociations.h"
#include "shell/FileTypePictures.h"
#include "shell/LanguageModules.h"
#include "shell/NewDocumentRequest.h"
#include "shell/MainFrame.h"
#include "shell/Splash.h"
#include "shell/SettingsStore.h"
#include "shell/dialogs/AboutDialog.h"
#include "shell/frame/MenuPopups.h"
#include "shell/WindowPlacement.h"
#include <shlobj.h>
#include <shlwapi.h>
#include <cstdlib>

ShellHooks g_shellHooks;

BOOL g_iconViewHovering = FALSE;

namespace {

CQvApp* g_qvApp = nullptr;

typedef LONG(WINAPI* RtlGetVersionFn)(OSVERSIONINFOW*);

// The Windows version as the system reports it; zeroed when ntdll does not answer.
OSVERSIONINFOW ReadWindowsVersion()
{
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    HMODULE ntdll = GetModuleHandleW(u"ntdll.dll");
    auto fn = ntdll ? reinterpret_cast<RtlGetVersionFn>(GetProcAddress(ntdll, "RtlGetVersion")) : nullptr;
    if (!fn || fn(&info) != 0) {
        info = OSVERSIONINFOW{};
        info.dwOSVersionInfoSize = sizeof info;
    }
    return info;
}

typedef HRESULT(CALLBACK* DllGetVersionFn)(DLLVERSIONINFO*);

int MeasureComctl32Version()
{
    HMODULE module = LoadLibraryW(u"comctl32.dll");
    if (!module) return 0;
    int version = 0;
    if (auto fn = reinterpret_cast<DllGetVersionFn>(GetProcAddress(module, "DllGetVersion"))) {
        DLLVERSIONINFO info = {};
        info.cbSize = 20;
        if (SUCCEEDED(fn(&info))) version = static_cast<int>(info.dwMajorVersion * 100 + info.dwMinorVersion);
    }
    FreeLibrary(module);
    return version;
}

CString SpecialFolderWithBackslash(int csidl)
{
    WCHAR path[MAX_PATH] = {};
    LPITEMIDLIST list = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) && list) {
        SHGetPathFromIDListW(list, path);
        CoTaskMemFree(list);
    }
    CString folder(path);
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
    return folder;
}

}  // namespace

HIMAGELIST BuildFileKindList(int size)
{
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 10, 5);
    if (!list) return nullptr;
    for (UINT id : kFileKindIconIds) {
        HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_GROUP_ICON);
        // the pictures' own bytes where they are plain 32-bit ones: 22 icons made, added and
        // destroyed took 100-200 ms of start-up; other pictures go through the icon loader
        if (AddIconResourceBits(list, module, id, size)) continue;
        auto icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
        if (!icon && AddIconResourceBits(list, AfxGetInstanceHandle(), IDI_ORVANTA_APP, size)) continue;
        if (!icon) icon = static_cast<HICON>(LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDI_ORVANTA_APP),
                                                        IMAGE_ICON, size, size, 0));
        if (icon) {
            ImageList_AddIcon(list, icon);
            DestroyIcon(icon);
        }
    }
    return list;
}

void DarkModeFromOption()
{
    // The program paints its own windows in the dark colours on every Windows version; the
    // system's dark parts (frames, scroll bars) come with InitDarkModeSupport where Windows has
    // them. "Follow Windows" is dark only where Windows says programs should be. A dark choice
    // is kept as it was chosen: it is never stored back as light.
    switch (AppSettings.darkModeOption) {
    case 0:
        InitDarkModeSupport();
        g_darkMode = g_systemPrefersDark ? TRUE : FALSE;
        break;
    case 1:
        g_darkMode = FALSE;
        break;
    case 2:
        InitDarkModeSupport();
        g_darkMode = TRUE;
        break;
    default:
        break;
    }
    if (g_darkMode) {
        InstallDarkScrollBarThemeHook();
        SetDarkThemeColors();
    }
}

CQvApp* GetQvApp()
{
    return g_qvApp;
}

BEGIN_MESSAGE_MAP(CQvApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_COMMAND(ID_FILE_DOWNLOAD, OnFileDownload)
    ON_UPDATE_COMMAND_UI(ID_FILE_DOWNLOAD, OnUpdateFileDownload)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    // File > Exit closes the main window as its close button does (unsaved documents are asked)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CQvApp::CQvApp(BOOL bPrepare) : CWinApp(u"Orvanta"), m_recentFiles(this)
{
    g_qvApp = this;
    if (!bPrepare) return;
    SetLightThemeColors();
    const OSVERSIONINFOW version = ReadWindowsVersion();
    g_windowsVistaOrLater = IsWindowsVersionAtLeast(0);
    g_windows10OrLater = version.dwMajorVersion >= 10;
    g_windows64 = Is64BitWindows();
    g_comctl32Version = MeasureComctl32Version();
    if (g_workFolder.IsEmpty() && !InitWorkFolder()) {
        g_workFolder = u"C:\\Temp\\";
        CreateDirectoryW(u"C:\\Temp", nullptr);
    }
    // the temporary files of an earlier run are swept away only once this instance goes on
    // (InitInstance): a second start that hands its command line over must not delete the files
    // that the running instance is using
    g_progressEnabled = TRUE;
    MeasureDisplayMetrics();
    CreateInterfaceFonts();
}

CQvApp::~CQvApp()
{
    if (g_qvApp == this) g_qvApp = nullptr;
}

void CQvApp::OnFileNew()
{
    CWinApp::OnFileNew();
}

void CQvApp::OnAppAbout()
{
    RunAboutBox(m_pMainWnd);
}

void CQvApp::OnFileOpen()
{
    CWinApp::OnFileOpen();
}

void CQvApp::OnFilePrintSetup()
{
    CWinApp::OnFilePrintSetup();
}

void CQvApp::OnFileDownload()
{
    if (g_shellHooks.downloadDocument) g_shellHooks.downloadDocument();
}

void CQvApp::OnUpdateFileDownload(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(g_shellHooks.downloadDocument != nullptr);
}

BOOL CQvApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nID >= ID_PROGRAM_RECENT_FIRST && nID <= ID_PROGRAM_RECENT_LAST && m_recentFiles.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // the File commands that make, open and close documents
    static CNewDocumentCommands documentCommands;
    if (documentCommands.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CQvApp::AddToRecentFileList(LPCWSTR lpszPathName)
{
    AddToRecentFiles(*this, m_recentFiles, lpszPathName);
}

CDocument* CQvApp::OpenDocumentFile(LPCWSTR lpszFileName)
{
    if (g_shellHooks.openDocumentFile) return g_shellHooks.openDocumentFile(lpszFileName);
    return CWinApp::OpenDocumentFile(lpszFileName);
}

BOOL CQvApp::InitInstance()
{
    native::FiInitialise();
    g_askNewDocumentOptions = TRUE;

    // one instance at a time: a running one takes the command line
    if (HandOverToRunningInstance(m_lpCmdLine ? m_lpCmdLine : u"")) return FALSE;
    // this instance goes on: the temporary files of an earlier run go
    CleanTempFiles();

    InitProgramFolder();
    if (!RegisterMainWindowClass()) return FALSE;
    m_bClassRegistered = TRUE;
    m_bComInitialized = SUCCEEDED(CoInitialize(nullptr));

    g_appDataFolder = SpecialFolderWithBackslash(CSIDL_APPDATA) + u"Quelvar\\Orvanta\\";
    // the profile: HKEY_CURRENT_USER\Software\Quelvar\Orvanta (the application's name)
    SetRegistryKey(u"Quelvar");

    AppSettings.appLanguage = static_cast<int>(GetProfileInt(u"prefs", u"AppLanguage", 0));
    LoadLanguageDll(AppSettings.appLanguage, GetUserDefaultUILanguage());
    AppSettings.darkModeOption = static_cast<int>(GetProfileInt(u"prefs", u"DarkModeOption", 0));
    DarkModeFromOption();
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);

    if (g_imageList16) ImageList_Destroy(g_imageList16);
    if (g_imageList32) ImageList_Destroy(g_imageList32);
    g_imageList16 = BuildFileKindList(16);
    // the 32-pixel pictures show nowhere at start-up: a later tick of the main window makes them
    // (BuildLargeFileKindPictures), off the way to the first painted and idle window
    g_imageList32 = nullptr;
    CreateFixedColorPalette(&m_palette);
    RegisterClipboardFormats();

    LoadStdProfileSettings(10);
    if (CRecentFileList2* list = CreateProgramRecentList()) m_recentFiles.AddList(list);
    LoadSettings(*this);
    // what the Librarian bar loads first is made on a second thread while the windows are built
    // (once the settings say where the Librarian's folder is)
    StartPreparation();

    ShowStartupSplash();

    const CString commandLine = m_lpCmdLine ? CString(m_lpCmdLine) : CString();
    StartupCommand command;
    if (!commandLine.IsEmpty()) command = ParseStartupCommand(commandLine);
    if (command.kind == kStartupLibrarian)
        g_librarianModeFolder = IsSafeLibrarianFolder(command.argument) ? command.argument : CString();

    CMainFrame* pMainFrame = BuildProgramWindows();
    if (!pMainFrame) return FALSE;
    srand(GetTickCount());
    ScanTemplates(g_appDataFolder);
    if (g_shellHooks.listExternalEditors) g_shellHooks.listExternalEditors();

    ShowProgramWindows(pMainFrame);

    if (g_languageDllOutdated) {
        CloseStartupSplash();
        ReportOutdatedLanguageModule(*this, pMainFrame);
    }
    CheckAssociationsAtStart();
    if (AppSettings.reorganiseAuto) g_arrangePending = TRUE;

    OpenCommandLine(commandLine);
    g_startupDone = TRUE;
    return TRUE;
}

void CQvApp::ShowStartupSplash()
{
    g_splashVisible = FALSE;
    if (!AppSettings.showSplashScreen || !g_shellHooks.showSplash) return;
    g_progressEnabled = FALSE;
    // on screen only when a splash window was really made
    g_splashVisible = g_shellHooks.showSplash();
    g_progressEnabled = TRUE;
}

namespace {

// Closes the splash and repaints the main window's views where the splash covered them (all of
// them when its place is not known).
void CloseSplashOver(CWnd* mainWnd)
{
    RECT covered = {};
    const BOOL known = g_logoWnd.GetSafeHwnd() && ::GetWindowRect(g_logoWnd.m_hWnd, &covered);
    if (g_shellHooks.closeSplash) g_shellHooks.closeSplash();
    if (auto* pMain = dynamic_cast<CMainFrame*>(mainWnd)) pMain->RepaintAllViews(known ? &covered : nullptr);
}

}  // namespace

void CQvApp::CloseStartupSplash()
{
    if (!g_splashVisible) return;
    g_splashVisible = FALSE;
    CloseSplashOver(AfxGetMainWnd());
}

void CQvApp::CheckAssociationsAtStart()
{
    // the splash stays above every window: it goes before the question shows
    CheckFileAssociations(CloseStartupSplash);
}

void CQvApp::ShowProgramWindows(CMainFrame* pMainFrame)
{
    RestoreMainWindowPlacement(*this, pMainFrame->m_hWnd);
    // the bars take their commands' states before their first paint: made with every button
    // enabled, they were otherwise painted so and painted again greyed by the first idle pass
    UpdateCommandUI();
    pMainFrame->UpdateWindow();
}

CMainFrame* CQvApp::BuildProgramWindows()
{
    if (g_shellHooks.registerDocTemplates) g_shellHooks.registerDocTemplates(*this);
    auto* pMainFrame = new CMainFrame;
    pMainFrame->m_createPlacement = ReadMainWindowPlacement(*this);
    pMainFrame->m_bCreateAtPlacement = TRUE;
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME_MENU, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr)) return nullptr;
    m_pMainWnd = pMainFrame;
    // the menu bar shows the frame's menu: the frame is shown without its own from the first
    pMainFrame->m_wndCoolBar.m_wndMenuBar.RemoveFrameMenu();

    if (g_shellHooks.buildStartupIcons) g_shellHooks.buildStartupIcons();

    g_mainWindowReady = TRUE;
    pMainFrame->UpdateIdleUI();
    pMainFrame->m_nTimerId = pMainFrame->SetTimer(1, 50, nullptr);
    if (g_shellHooks.buildDrawingTools) g_shellHooks.buildDrawingTools();

    pMainFrame->DragAcceptFiles(TRUE);
    pMainFrame->RefreshRecentLists();
    return pMainFrame;
}

void CQvApp::OpenCommandLine(const CString& commandLine)
{
    StartupCommand command;
    if (!commandLine.IsEmpty()) command = ParseStartupCommand(commandLine);
    if (command.kind == kStartupLibrarian)
        g_librarianModeFolder = IsSafeLibrarianFolder(command.argument) ? command.argument : CString();
    if (commandLine.IsEmpty()) {
        OpenStartupDocuments();
    } else if (command.kind == kStartupOpen) {
        for (const CString& document : CommandLineDocuments(commandLine)) OpenDocumentFile(document);
    } else if (command.kind == kStartupDeletePatch) {
        if (!command.argument.IsEmpty() && GetFileAttributesW(command.argument) != INVALID_FILE_ATTRIBUTES)
            DeletePatchFile(command.argument);
        OpenStartupDocuments();
    }

    if (g_shellHooks.showWhatsNew) g_shellHooks.showWhatsNew();

    // librarian mode: the folder's read-me once start-up is through
    if (command.kind == kStartupLibrarian && !g_librarianModeFolder.IsEmpty()) {
        const CString readme = LibrarianReadmePath(g_librarianModeFolder);
        if (GetFileAttributesW(readme) != INVALID_FILE_ATTRIBUTES) OpenDocumentFile(readme);
    }
}

void CQvApp::OpenStartupDocuments()
{
    CWnd* pMain = m_pMainWnd;
    if (AppSettings.newFileBrowserAtStartup && pMain) pMain->SendMessage(WM_COMMAND, ID_NEW_FILE_BROWSER);
    if (AppSettings.newIcoDocAtStartup && pMain) {
        g_askNewDocumentOptions = FALSE;
        pMain->SendMessage(WM_COMMAND, ID_FILE_NEW);
        g_askNewDocumentOptions = TRUE;
    }
}

BOOL CQvApp::PreTranslateMessage(MSG* pMsg)
{
    if (g_splashVisible) {
        switch (pMsg->message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_COMMAND:
        case WM_MENUSELECT:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            g_splashVisible = FALSE;
            CloseSplashOver(m_pMainWnd);
            break;
        default:
            break;
        }
    }
    if (g_iconViewHovering) {
        switch (pMsg->message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
            ::ReleaseCapture();
            g_iconViewHovering = FALSE;
            break;
        default:
            break;
        }
    }
    return CWinApp::PreTranslateMessage(pMsg);
}

namespace {

DWORD WINAPI RunPreparation(LPVOID)
{
    g_shellHooks.prepareLibrarianBar();
    return 0;
}

}  // namespace

void CQvApp::StartPreparation()
{
    if (!g_shellHooks.prepareLibrarianBar || m_hPreparation) return;
    m_hPreparation = ::CreateThread(nullptr, 0, RunPreparation, nullptr, 0, nullptr);
}

void CQvApp::EndPreparation()
{
    if (!m_hPreparation) return;
    ::WaitForSingleObject(m_hPreparation, INFINITE);
    ::CloseHandle(m_hPreparation);
    m_hPreparation = nullptr;
}

int CQvApp::ExitInstance()
{
    EndPreparation();
    if (m_bClassRegistered) UnregisterClassW(kMainWindowClass, AfxGetInstanceHandle());
    m_bClassRegistered = FALSE;
    if (m_bComInitialized) CoUninitialize();
    m_bComInitialized = FALSE;
    SaveSettings(*this);
    native::FiDeInitialise();
    if (g_shellHooks.deleteDrawingTools) g_shellHooks.deleteDrawingTools();
    FreeMenuItemBitmaps();
    FreeMenuCheckStrip();
    FreeLanguageDll();
    CleanTempFiles();
    for (INT_PTR i = g_pendingDeletes.GetSize() - 1; i >= 0; --i) {
        const CString path = g_pendingDeletes[i];
        DeleteFileW(path);
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(path, &data);
        const BOOL gone = find == INVALID_HANDLE_VALUE || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        if (find != INVALID_HANDLE_VALUE) FindClose(find);
        if (gone) g_pendingDeletes.RemoveAt(i);
    }
    return CWinApp::ExitInstance();
}

// ------------------------------------------------------------------------------------------ helpers

void BuildLargeFileKindPictures()
{
    if (!g_imageList32) g_imageList32 = BuildFileKindList(32);
}

BOOL RegisterMainWindowClass()
{
    WNDCLASSW wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = LoadIconW(AfxFindResourceHandle(MAKEINTRESOURCEW(IDI_ORVANTA_APP), RT_GROUP_ICON),
                         MAKEINTRESOURCEW(IDI_ORVANTA_APP));
    if (!wc.hIcon) wc.hIcon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDI_ORVANTA_APP));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kMainWindowClass;
    return RegisterClassW(&wc) != 0;
}

BOOL HandOverToRunningInstance(LPCWSTR commandLine)
{
    HWND running = FindWindowW(kMainWindowClass, nullptr);
    if (!running) return FALSE;
    HWND popup = GetLastActivePopup(running);
    if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
    SetForegroundWindow(popup ? popup : running);
    for (LPCWSTR p = commandLine ? commandLine : u""; *p; ++p)
        PostMessageW(running, WM_QV_COMMANDLINE_CHAR, static_cast<WPARAM>(*p), 0);
    PostMessageW(running, WM_QV_COMMANDLINE_CHAR, 0, 0);
    return TRUE;
}

StartupCommand ParseStartupCommand(const CString& commandLine)
{
    StartupCommand command;
    static const WCHAR kDelPatch[] = u"/delpatch:";
    static const WCHAR kLibrarian[] = u"/librarian:";
    int at = commandLine.Find(kDelPatch);
    if (at >= 0) {
        command.kind = kStartupDeletePatch;
        command.argument = commandLine.Mid(at + 10);
    } else if ((at = commandLine.Find(kLibrarian)) >= 0) {
        command.kind = kStartupLibrarian;
        command.argument = commandLine.Mid(at + 11);
    } else {
        return command;
    }
    command.argument.Remove(u'"');
    command.argument.Trim();
    return command;
}

namespace {
BOOL NamesExistingItem(CString path)
{
    path.Remove(u'"');
    path.Trim();
    return !path.IsEmpty() && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}
}  // namespace

std::vector<CString> CommandLineDocuments(const CString& commandLine)
{
    const std::vector<CString> whole{commandLine};
    if (NamesExistingItem(commandLine)) return whole;
    // arguments: runs of characters between blanks, a blank inside double quotes belonging to
    // its argument; the quotes themselves are dropped
    std::vector<CString> arguments;
    CString argument;
    BOOL quoted = FALSE, inArgument = FALSE;
    for (int i = 0; i < commandLine.GetLength(); ++i) {
        const WCHAR c = commandLine[i];
        if (c == u'"') {
            quoted = !quoted;
            inArgument = TRUE;
        } else if ((c == u' ' || c == u'\t') && !quoted) {
            if (inArgument && !argument.IsEmpty()) arguments.push_back(argument);
            argument.Empty();
            inArgument = FALSE;
        } else {
            argument += c;
            inArgument = TRUE;
        }
    }
    if (!argument.IsEmpty()) arguments.push_back(argument);
    if (arguments.size() < 2) return whole;
    for (const CString& a : arguments)
        if (NamesExistingItem(a)) return arguments;
    return whole;
}

BOOL IsPathInsideFolder(const CString& path, const CString& folder)
{
    if (path.IsEmpty() || folder.IsEmpty()) return FALSE;
    WCHAR fullPath[MAX_PATH] = {}, fullFolder[MAX_PATH] = {};
    DWORD n = GetFullPathNameW(path, MAX_PATH, fullPath, nullptr);
    DWORD m = GetFullPathNameW(folder, MAX_PATH, fullFolder, nullptr);
    if (n == 0 || n >= MAX_PATH || m == 0 || m >= MAX_PATH) return FALSE;
    CString p(fullPath), f(fullFolder);
    p.Replace(u'/', u'\\');
    f.Replace(u'/', u'\\');
    if (f[f.GetLength() - 1] != u'\\') f += u'\\';
    return p.GetLength() > f.GetLength() && p.Left(f.GetLength()).CompareNoCase(f) == 0;
}

BOOL DeletePatchFile(const CString& path, int attempts, DWORD pauseMs)
{
    if (!IsPathInsideFolder(path, g_workFolder)) return FALSE;
    for (int i = 0; i < attempts; ++i) {
        if (DeleteFileW(path)) return TRUE;
        if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return TRUE;
        if (i + 1 < attempts) Sleep(pauseMs);
    }
    return FALSE;
}

BOOL IsSafeLibrarianFolder(const CString& folder)
{
    if (folder.IsEmpty()) return TRUE;
    if (folder.Find(u':') >= 0 || folder[0] == u'\\' || folder[0] == u'/') return FALSE;
    CString rest = folder;
    rest.Replace(u'/', u'\\');
    int start = 0;
    while (start <= rest.GetLength()) {
        int end = rest.Find(u'\\', start);
        if (end < 0) end = rest.GetLength();
        CString part = rest.Mid(start, end - start);
        part.Trim();
        if (part == u"..") return FALSE;
        start = end + 1;
    }
    return TRUE;
}

CString LibrarianReadmePath(const CString& folder)
{
    CString path = g_librarianRoot + folder;
    if (path.IsEmpty() || path[path.GetLength() - 1] != u'\\') path += u'\\';
    return path + u"_Readme.html";
}
