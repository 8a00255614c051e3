// Start-up: the hand-over to a running instance, the command-line switches and what start-up
// opens for them, the document templates in the program's order and the clipboard formats.
#include "tests/support/PumpUntil.h"
#include "tests/app/AppTestSupport.h"
#include "app/DocTemplates.h"
#include "common/ProductInfo.h"
#include "common/TempFiles.h"
#include "fx/DocTemplate.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include "globals/StartupState.h"
#include "iconlib/FileExeDoc.h"
#include "globals/AppSettings.h"
#include "shell/AppHooks.h"
#include "shell/FileAssociations.h"

namespace {

std::vector<WPARAM> g_received;
WNDPROC g_defaultProc = nullptr;

LRESULT CALLBACK RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QV_COMMANDLINE_CHAR) {
        g_received.push_back(wParam);
        return 0;
    }
    return CallWindowProcW(g_defaultProc, hWnd, message, wParam, lParam);
}

// Test programs run side by side share one Wine desktop, and many of them open the program's
// main window: the hand-over would find theirs. Waits (up to a minute) until no main window of
// another process is open, so that the one a test makes, or none, is what the hand-over finds.
bool NoOtherInstanceOpen()
{
    for (int waited = 0; waited < 60000; waited += 20) {
        HWND other = nullptr;
        for (HWND w = FindWindowExW(nullptr, nullptr, kMainWindowClass, nullptr); w;
             w = FindWindowExW(nullptr, w, kMainWindowClass, nullptr)) {
            DWORD process = 0;
            GetWindowThreadProcessId(w, &process);
            if (process != GetCurrentProcessId()) other = w;
        }
        if (!other) return true;
        Sleep(20);
    }
    return false;
}

// A window standing for the running instance: the main window's class, recording the units.
struct RunningInstance {
    HWND hWnd = nullptr;
    RunningInstance()
    {
        EXPECT_TRUE(NoOtherInstanceOpen());
        RegisterMainWindowClass();
        hWnd = CreateWindowExW(0, kMainWindowClass, u"running", WS_OVERLAPPEDWINDOW, 30, 30, 300, 200, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        g_defaultProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingProc)));
        g_received.clear();
    }
    ~RunningInstance() { DestroyWindow(hWnd); }
};

BOOL CALLBACK CountWindow(HWND, LPARAM p)
{
    ++*reinterpret_cast<int*>(p);
    return TRUE;
}

int TopLevelWindowsOfThread()
{
    int n = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&n));
    return n;
}

DWORD WINAPI ReleaseLater(LPVOID handle)
{
    Sleep(150);
    CloseHandle(static_cast<HANDLE>(handle));
    return 0;
}

u16 MakeFile(const u16& path)
{
    WriteFileBytes(path, "x", 1);
    return path;
}

}  // namespace

TEST(Startup, SecondStartHandsItsCommandLineOverAndEnds)
{
    RunningInstance running;
    ShowWindow(running.hWnd, SW_SHOWNORMAL);
    const u16 line = u"\"C:\\a\\b.ico\"";   // 12 units, quotes included
    ASSERT_EQ(line.size(), 12u);
    CTestQvApp app;
    app.m_lpCmdLine = const_cast<LPWSTR>(line.c_str());
    const int windowsBefore = TopLevelWindowsOfThread();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(TopLevelWindowsOfThread(), windowsBefore);
    std::vector<WPARAM> expected(line.begin(), line.end());
    expected.push_back(0);
    EXPECT_TRUE(PumpFor("the command line to reach the running window",
                        [&] { return g_received.size() >= expected.size(); }));
    EXPECT_EQ(g_received, expected);
}

// A second start (a double-click on a file while the program runs) hands its command line over
// without touching the work folder's temporary files: the running instance may be writing them.
// The application object is prepared as the program's is, on the program's own work folder.
TEST(Startup, ASecondStartLeavesTheRunningInstancesTemporaryFiles)
{
    const CString savedWork = g_workFolder;
    ASSERT_TRUE(InitWorkFolder());
    const CString inUse = MakeTempFileName(u"tmp");
    ASSERT_FALSE(inUse.IsEmpty());
    ASSERT_TRUE(WriteFileBytes(inUse.Str(), "x", 1));
    {
        RunningInstance running;
        CQvApp second;
        const u16 line = u"\"C:\\a\\b.ico\"";
        second.m_lpCmdLine = const_cast<LPWSTR>(line.c_str());
        EXPECT_FALSE(second.InitInstance());
        PumpMessages(20);
        EXPECT_TRUE(FileExists(inUse.Str()));
    }
    DeleteFileW(inUse);
    g_workFolder = savedWork;
}

// The splash counts as shown only when a splash window was made, and it goes before the
// file-type question of start-up, which it would cover.
TEST(Startup, SplashShowsOnlyWhenMadeAndGoesBeforeTheAssociationQuestion)
{
    const ShellHooks savedHooks = g_shellHooks;
    const AppSettingsValues savedSettings = AppSettings;
    static BOOL s_made;
    static int s_closed;
    g_shellHooks.showSplash = [] { return s_made; };
    g_shellHooks.closeSplash = [] { ++s_closed; };
    const struct {
        int setting;
        BOOL made, visible;
    } cases[] = {{1, TRUE, TRUE}, {1, FALSE, FALSE}, {0, TRUE, FALSE}};
    for (const auto& c : cases) {
        AppSettings.showSplashScreen = c.setting;
        s_made = c.made;
        CQvApp::ShowStartupSplash();
        EXPECT_EQ(static_cast<BOOL>(g_splashVisible), c.visible) << c.setting << c.made;
    }

    // the service finds an extension that is not the program's: the warning is shown
    struct NotOursService : CAssociationService {
        HRESULT QueryAppIsDefault(LPCWSTR, LPCWSTR, BOOL* isDefault) override
        {
            *isDefault = FALSE;
            return S_OK;
        }
        HRESULT SetAppAsDefault(LPCWSTR, LPCWSTR) override { return S_OK; }
    };
    const auto savedFactory = SetAssociationServiceFactory([]() -> CAssociationService* { return new NotOursService; });
    static BOOL s_splashAtQuestion;
    static int s_closedAtQuestion, s_questions;
    s_questions = 0;
    const auto savedDialog = SetWarnTypesDialogHook([](CDialWarnTypes&) -> INT_PTR {
        ++s_questions;
        s_splashAtQuestion = g_splashVisible;
        s_closedAtQuestion = s_closed;
        return IDCANCEL;
    });
    AppSettings.typesAutoCorrect = 0;
    AppSettings.showWarnTypes = 1;
    AppSettings.typesTypeICO = 1;
    g_splashVisible = TRUE;
    s_closed = 0;
    CQvApp::CheckAssociationsAtStart();
    EXPECT_EQ(s_questions, 1);
    EXPECT_FALSE(s_splashAtQuestion);
    EXPECT_EQ(s_closedAtQuestion, 1);
    EXPECT_FALSE(g_splashVisible);

    SetWarnTypesDialogHook(savedDialog);
    SetAssociationServiceFactory(savedFactory);
    g_splashVisible = FALSE;
    g_shellHooks = savedHooks;
    AppSettings = savedSettings;
}

// The eight cursors the program's windows share (file and icon drags, the hand over links, the
// colour bar and the colour picker) come from the program's resources.
TEST(Startup, DarkChoiceHoldsOnEveryWindowsVersion)
{
    // the program paints its own windows dark on any version; "light" and "dark" are kept as
    // they were chosen whatever the version Windows reports
    const BOOL windows10 = g_windows10OrLater;
    struct Case {
        int option;
        BOOL windows10;
        BOOL dark;
    } cases[] = {{2, FALSE, TRUE}, {2, TRUE, TRUE}, {1, FALSE, FALSE}, {1, TRUE, FALSE}};
    for (const Case& c : cases) {
        g_windows10OrLater = c.windows10;
        AppSettings.darkModeOption = c.option;
        g_darkMode = !c.dark;
        DarkModeFromOption();
        EXPECT_EQ(g_darkMode, c.dark) << c.option << c.windows10;
        EXPECT_EQ(AppSettings.darkModeOption, c.option) << c.option << c.windows10;
        EXPECT_EQ(ThemeColors.clrText, c.dark ? 0xE6E6E6u : 0x282828u) << c.option << c.windows10;
        SetLightThemeColors();
    }
    g_windows10OrLater = windows10;
    g_darkMode = FALSE;
    AppSettings.darkModeOption = 0;
}

TEST(Startup, TheSharedCursorsLoadFromTheResources)
{
    for (UINT id : {5195u, 5196u, 5197u, 5198u, 5199u, 5200u, 5222u, 1442u}) {
        HCURSOR cursor = LoadCursorW(AfxFindResourceHandle(MAKEINTRESOURCEW(id), RT_GROUP_CURSOR), MAKEINTRESOURCEW(id));
        EXPECT_NE(cursor, nullptr) << id;
        if (cursor) DestroyCursor(cursor);
    }
}

TEST(Startup, SecondStartWithoutArgumentsPostsOneZeroAndRestoresTheFirst)
{
    RunningInstance running;
    ShowWindow(running.hWnd, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(running.hWnd));
    EXPECT_TRUE(HandOverToRunningInstance(u""));
    EXPECT_TRUE(PumpFor("the running instance to receive the empty hand-over and come back",
                        [&] { return !g_received.empty() && !IsIconic(running.hWnd); }));
    EXPECT_EQ(g_received, std::vector<WPARAM>{0});
    EXPECT_FALSE(IsIconic(running.hWnd));
}

TEST(Startup, NoRunningInstanceNoHandOver)
{
    ASSERT_TRUE(NoOtherInstanceOpen());
    EXPECT_FALSE(HandOverToRunningInstance(u"x.ico"));
}

TEST(Startup, CommandLineSwitches)
{
    const struct {
        LPCWSTR line;
        int kind;
        LPCWSTR argument;
    } cases[] = {
        {u"/delpatch:C:\\work\\qvup0001.exe", kStartupDeletePatch, u"C:\\work\\qvup0001.exe"},
        {u"\"C:\\dir /delpatch:x\\f.ico\"", kStartupDeletePatch, u"x\\f.ico"},   // anywhere, even in a path
        {u"/librarian:\"My Icons\\Set\"", kStartupLibrarian, u"My Icons\\Set"},
        {u"/librarian:a /delpatch:b", kStartupDeletePatch, u"b"},                // delpatch is looked for first
        {u"/Librarian:Icons", kStartupOpen, u""},                                // case-sensitive
        {u"C:\\icons\\a.ico", kStartupOpen, u""},
    };
    for (const auto& c : cases) {
        const StartupCommand command = ParseStartupCommand(c.line);
        EXPECT_EQ(command.kind, c.kind) << Narrow(c.line);
        EXPECT_EQ(u16(command.argument.GetString()), u16(c.argument)) << Narrow(c.line);
    }
}

TEST(Startup, LibrarianFoldersStayBelowTheRoot)
{
    const struct {
        LPCWSTR folder;
        bool safe;
    } cases[] = {
        {u"Icons", true},        {u"My Icons\\Set 2", true}, {u"", true},
        {u"..", false},          {u"a\\..\\..\\b", false},   {u"a/../b", false},
        {u"C:\\Windows", false}, {u"\\\\server\\x", false},  {u"\\Windows", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeLibrarianFolder(c.folder) != 0, c.safe) << Narrow(c.folder);
}

TEST(Startup, DelPatchDeletesOnlyFilesOfTheWorkFolderThenOpensTheStartupDocuments)
{
    const CString savedWork = g_workFolder;
    const u16 work = TestTempDir() + u"\\delpatchwork\\";
    CreateDirectoryW(work.c_str(), nullptr);
    g_workFolder = work.c_str();
    const u16 inside = MakeFile(work + u"qvupdate.exe");
    const u16 outside = MakeFile(TestTempDir() + u"\\keep.txt");
    const u16 sneaky = work + u"..\\keep.txt";
    {
        CTestQvApp app;
        app.OpenCommandLine((u"/delpatch:" + inside).c_str());
        EXPECT_FALSE(FileExists(inside));
        EXPECT_EQ(app.m_startupDocuments, 1);
        EXPECT_TRUE(app.m_opened.empty());
    }
    for (const u16& path : {outside, sneaky}) {
        CTestQvApp app;
        app.OpenCommandLine((u"/delpatch:" + path).c_str());
        EXPECT_TRUE(FileExists(outside)) << Narrow(path);
        EXPECT_EQ(app.m_startupDocuments, 1);
    }
    g_workFolder = savedWork;
}

TEST(Startup, LockedPatchFileIsRetriedUntilReleased)
{
    const CString savedWork = g_workFolder;
    const u16 work = TestTempDir() + u"\\lockwork\\";
    CreateDirectoryW(work.c_str(), nullptr);
    g_workFolder = work.c_str();
    const u16 path = MakeFile(work + u"locked.exe");
    HANDLE lock = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    // the file stays locked through all attempts: it is left in place
    EXPECT_FALSE(DeletePatchFile(path.c_str(), 3, 10));
    EXPECT_TRUE(FileExists(path));
    // released while the attempts go on: deleted
    HANDLE releaser = CreateThread(nullptr, 0, ReleaseLater, lock, 0, nullptr);
    EXPECT_TRUE(DeletePatchFile(path.c_str()));
    EXPECT_FALSE(FileExists(path));
    WaitForSingleObject(releaser, 5000);
    CloseHandle(releaser);
    g_workFolder = savedWork;
}

TEST(Startup, LibrarianModeOpensTheReadMeAndNoStartupDocument)
{
    const CString savedRoot = g_librarianRoot;
    const u16 root = TestTempDir() + u"\\libroot\\";
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW((root + u"My Set").c_str(), nullptr);
    const u16 readme = MakeFile(root + u"My Set\\_Readme.html");
    g_librarianRoot = root.c_str();
    {
        CTestQvApp app;
        app.OpenCommandLine(u"/librarian:\"My Set\"");
        EXPECT_EQ(app.m_startupDocuments, 0);
        EXPECT_EQ(app.m_opened, std::vector<u16>{readme});
        EXPECT_EQ(u16(g_librarianModeFolder.GetString()), u"My Set");
    }
    {
        // a folder leading out of the root is not followed
        CTestQvApp app;
        app.OpenCommandLine(u"/librarian:..\\libroot\\My Set");
        EXPECT_EQ(app.m_startupDocuments, 0);
        EXPECT_TRUE(app.m_opened.empty());
    }
    {
        CTestQvApp app;
        app.OpenCommandLine(u"C:\\icons\\a.ico");
        EXPECT_EQ(app.m_opened, std::vector<u16>{u"C:\\icons\\a.ico"});
        EXPECT_EQ(app.m_startupDocuments, 0);
    }
    {
        CTestQvApp app;
        app.OpenCommandLine(u"");
        EXPECT_EQ(app.m_startupDocuments, 1);
    }
    g_librarianModeFolder.Empty();
    g_librarianRoot = savedRoot;
}

// A command line naming several files, quoted or not (as a shell or Wine's launcher passes
// them), opens each; a line that names one file or folder, even one with blanks and no quotes,
// or that names nothing that exists, is opened whole as before.
TEST(Startup, SeveralFilesOnTheCommandLineOpenEach)
{
    const u16 dir = TestTempDir() + u"\\cmdline";
    CreateDirectoryW(dir.c_str(), nullptr);
    CreateDirectoryW((dir + u"\\my icons").c_str(), nullptr);
    const u16 a = MakeFile(dir + u"\\a.ico"), b = MakeFile(dir + u"\\b.ico"), c = MakeFile(dir + u"\\c.ico");
    const u16 spaced = MakeFile(dir + u"\\my icons\\d e.ico");
    const u16 missing = dir + u"\\missing.ico";
    const struct {
        const char* name;
        u16 line;
        std::vector<u16> opened;
    } cases[] = {
        {"three bare paths", a + u" " + b + u" " + c, {a, b, c}},
        {"quoted paths, blanks inside", u"\"" + spaced + u"\"  \"" + a + u"\"", {spaced, a}},
        {"a quoted path beside a bare one", a + u" \"" + spaced + u"\"", {a, spaced}},
        {"one path with blanks, unquoted", spaced, {spaced}},
        {"one quoted path, as given", u"\"" + spaced + u"\"", {u"\"" + spaced + u"\""}},
        {"a missing file beside an existing one", a + u" " + missing, {a, missing}},
        {"a missing path with blanks stays whole", dir + u"\\no such\\x.ico", {dir + u"\\no such\\x.ico"}},
        {"a folder and a file", dir + u" " + b, {dir, b}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CTestQvApp app;
        app.OpenCommandLine(k.line.c_str());
        EXPECT_EQ(app.m_opened, k.opened);
        EXPECT_EQ(app.m_startupDocuments, 0);
    }
}

TEST(Startup, TenTemplatesInTheProgramsOrderWithTheirStrings)
{
    CTestQvApp app;
    RegisterDocTemplates(app);
    const struct {
        UINT id;
        LPCWSTR docName;
        LPCWSTR fileNewName;
    } expected[] = {
        {101, u"ICO File", u"ICO File"},
        {113, u"ICNS File", u"ICNS File"},
        {104, u"Library ", u"Icon Library"},
        {110, u"Browse Explorer", u"Browse Explorer"},
        {111, u"Found Media Files ", u"Document Recherche"},
        {105, u"EXE File ", u"EXE File"},
        {109, u"", u""},
        {114, u"IMG File ", u"IMG File"},
        {121, u"Toolbar Image Strip File", u"Toolbar Image Strip File"},
        {122, u"Toolbar Image Strip File", u"Vector Image"},
    };
    ASSERT_EQ(app.GetDocTemplateCount(), 10);
    POSITION pos = app.GetFirstDocTemplatePosition();
    for (const auto& e : expected) {
        CDocTemplate* pTemplate = app.GetNextDocTemplate(pos);
        ASSERT_NE(pTemplate, nullptr);
        EXPECT_EQ(pTemplate->GetResourceID(), e.id);
        CString name, fileNew;
        pTemplate->GetDocString(name, CDocTemplate::docName);
        pTemplate->GetDocString(fileNew, CDocTemplate::fileNewName);
        EXPECT_EQ(u16(name.GetString()), u16(e.docName)) << e.id;
        EXPECT_EQ(u16(fileNew.GetString()), u16(e.fileNewName)) << e.id;
        EXPECT_NE(pTemplate->m_hMenuShared, nullptr) << "menu of template " << e.id;
    }
    // the program-file template makes the program-file document
    pos = app.GetFirstDocTemplatePosition();
    CDocTemplate* pTemplate = nullptr;
    for (int i = 0; i < 6; ++i) pTemplate = app.GetNextDocTemplate(pos);
    EXPECT_EQ(pTemplate->m_pDocClass, RUNTIME_CLASS(CFileExeDoc));
}

TEST(Startup, FiveClipboardFormatsInOrder)
{
    RegisterClipboardFormats();
    const UINT ids[] = {g_cfFileList, g_cfIconEdit, g_cfDib32, g_cfPalette, g_cfIconFormat};
    const LPCWSTR names[] = {u"Quelvar KV57 File List", u"Quelvar IconEdit Data", u"Quelvar DIB32 Data",
                             u"Quelvar PAL Data", u"Quelvar IconFormat Data"};
    for (int i = 0; i < 5; ++i) {
        WCHAR name[64] = {};
        ASSERT_NE(ids[i], 0u);
        GetClipboardFormatNameW(ids[i], name, 64);
        EXPECT_EQ(u16(name), u16(names[i]));
        EXPECT_EQ(u16(g_clipboardFormatNames[i]), u16(names[i]));
    }
}
