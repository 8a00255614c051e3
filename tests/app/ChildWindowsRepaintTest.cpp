// Document windows of different kinds paint themselves whole whenever they come to the front:
// after every switch (activation, the Window menu's list, the next window, restoring and
// maximizing) what the screen shows of the active document window is exactly what each of its
// windows paints on its own into a bitmap, so that no pixel of the window shown before stays
// and no list is left blank.
// the icon model's colour constants come before the shell's fallbacks of them
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconView.h"
#include "iconeditor/SidePanes.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ScreenComparison.h"
#include "browser/ExplorerDoc.h"
#include "browser/ExplorerView.h"
#include "fx/DocTemplate.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/StartupState.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibView.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcoFile.h"
#include "shell/frame/DocumentFrames.h"
#include <functional>

namespace {

DWORD g_now = 100000;
DWORD TestClock() { return g_now; }

// A folder of the test holding a few icon files (copies of one corpus icon) and a sub-folder.
u16 MakeBrowsedFolder()
{
    const u16 root = TestTempDir() + u"\\browsed";
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW((root + u"\\sub").c_str(), nullptr);
    std::vector<BYTE> icon;
    ReadFileBytes(CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico"), icon);
    for (const char16_t* name : {u"one.ico", u"two.ico", u"three.ico", u"four.ico"})
        WriteFileBytes(root + u"\\" + name, icon.data(), icon.size());
    return root;
}

// A library of eight copies of the corpus icon.
u16 MakeLibrary() { return WriteHopperLibrary(TestTempDir() + u"\\painted.icl", 8); }

struct RepaintFixture : MainWindowFixture {
    AppSettingsValues savedSettings = AppSettings;
    DWORD (*savedClock)() = CExplorerView::s_clock;
    CMultiDocTemplate* browser = nullptr;
    CMultiDocTemplate* icons = nullptr;
    CMultiDocTemplate* libraries = nullptr;

    BOOL MakeAll()
    {
        AppSettings.reorganiseAuto = 0;
        AppSettings.explorerAutoPreview = 0;
        CExplorerView::s_clock = TestClock;
        icons = new CMultiDocTemplate(IDR_TEMPLATE_ICO, RUNTIME_CLASS(CIconDoc), RUNTIME_CLASS(CIconDocMDI),
                                      RUNTIME_CLASS(CIconView));
        libraries = new CMultiDocTemplate(IDR_TEMPLATE_ICL, RUNTIME_CLASS(CFileIclDoc), RUNTIME_CLASS(CFileIclMDI),
                                          RUNTIME_CLASS(CFileIclView));
        browser = new CMultiDocTemplate(IDR_TEMPLATE_BROWSER, RUNTIME_CLASS(CExplorerDoc), RUNTIME_CLASS(CExplorerMDI),
                                        RUNTIME_CLASS(CExplorerView));
        app.AddDocTemplate(icons);
        app.AddDocTemplate(libraries);
        app.AddDocTemplate(browser);
        if (!Make()) return FALSE;
        ::SetWindowPos(frame->m_hWnd, HWND_TOP, 0, 0, 1000, 740, SWP_NOACTIVATE);
        PumpMessages(30);
        return TRUE;
    }
    ~RepaintFixture()
    {
        POSITION pos = app.GetFirstDocTemplatePosition();
        while (pos) {
            CDocTemplate* t = app.GetNextDocTemplate(pos);
            POSITION d = t->GetFirstDocPosition();
            while (d) t->GetNextDoc(d)->SetModifiedFlag(FALSE);
        }
        app.CloseAllDocuments(FALSE);
        PumpMessages(10);
        CExplorerView::s_clock = savedClock;
        AppSettings = savedSettings;
    }
    static HWND FrameOf(CDocument* doc)
    {
        if (!doc) return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        CView* view = doc->GetNextView(pos);
        CFrameWnd* child = view ? view->GetParentFrame() : nullptr;
        return child ? child->m_hWnd : nullptr;
    }
};

}  // namespace

TEST(ChildWindows, EveryKindPaintsWholeAfterEverySwitch)
{
    RepaintFixture w;
    ASSERT_TRUE(w.MakeAll());
    SetCursorPos(0, 0);   // no item is hot under the pointer

    const u16 folder = MakeBrowsedFolder();
    CDocument* browserDoc = w.browser->OpenDocumentFile(folder.c_str());
    ASSERT_NE(browserDoc, nullptr);
    HWND browserFrame = RepaintFixture::FrameOf(browserDoc);
    POSITION pos = browserDoc->GetFirstViewPosition();
    auto* browserView = dynamic_cast<CExplorerView*>(browserDoc->GetNextView(pos));
    ASSERT_NE(browserView, nullptr);
    for (int i = 0; i < 4; ++i) {
        browserView->OnIdleUpdate();
        g_now += 1000;
        PumpMessages(20);
    }
    ASSERT_GT(browserView->m_list.GetItemCount(), 0);
    browserView->m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ::SendMessageW(w.frame->m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(browserFrame), 0);
    PumpMessages(30);

    const u16 iconCopy = TestTempDir() + u"\\edited.ico";
    CopyFileW(CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico").c_str(), iconCopy.c_str(), FALSE);
    HWND iconFrame = RepaintFixture::FrameOf(w.icons->OpenDocumentFile(iconCopy.c_str()));
    ASSERT_NE(iconFrame, nullptr);
    PumpMessages(30);
    const u16 library = MakeLibrary();
    HWND libraryFrame = RepaintFixture::FrameOf(w.libraries->OpenDocumentFile(library.c_str()));
    ASSERT_NE(libraryFrame, nullptr);
    PumpMessages(30);

    HWND client = w.frame->m_hWndMDIClient;
    auto activate = [client](HWND child) {
        ::SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    };
    auto windowMenu = [&w](HWND child) {
        // the Window menu's entry of the child
        w.frame->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(child), 0), 0);
    };
    auto next = [client](HWND) { ::SendMessageW(client, WM_MDINEXT, 0, 0); };
    auto restore = [client](HWND child) {
        ::SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
        ::SendMessageW(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
    };
    auto maximize = [client](HWND child) {
        ::SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
        ::SendMessageW(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
    };
    const struct Step {
        const char* how;
        std::function<void(HWND)> act;
        HWND target;   // null: whichever window the step brings to the front
    } steps[] = {
        {"window menu to the browser", windowMenu, browserFrame},
        {"window menu to the icon editor", windowMenu, iconFrame},
        {"activation of the library", activate, libraryFrame},
        {"activation of the browser", activate, browserFrame},
        {"next window", next, nullptr},
        {"next window again", next, nullptr},
        {"restoring the browser", restore, browserFrame},
        {"activation of the icon editor, restored", activate, iconFrame},
        {"window menu to the library, restored", windowMenu, libraryFrame},
        {"maximizing the browser", maximize, browserFrame},
        {"window menu to the library", windowMenu, libraryFrame},
        {"window menu to the browser", windowMenu, browserFrame},
    };
    int stepNumber = 0;
    for (const Step& step : steps) {
        ++stepNumber;
        step.act(step.target);
        PumpMessages(50);
        HWND active = reinterpret_cast<HWND>(::SendMessageW(client, WM_MDIGETACTIVE, 0, 0));
        if (step.target) {
            ASSERT_EQ(active, step.target) << step.how;
        }
        char name[64];
        snprintf(name, sizeof name, "repaint_step%d", stepNumber);
        ExpectPaintedWhole(SettledComparison(active), step.how, name);
    }
    // the main window with the browser in front after a switch
    RECT shown;
    w.frame->GetWindowRect(&shown);
    SaveScreenScreenshot(shown, "main_window_browser_after_switch");
}

// The first key of the run (here Ctrl+S) closes the splash and has every view repainted, and the
// save follows. Neither leaves the icon editor's format list, its bars or its view painted over.
TEST(ChildWindows, FirstKeyAndSaveLeaveTheIconWindowPainted)
{
    RepaintFixture w;
    ASSERT_TRUE(w.MakeAll());
    SetCursorPos(0, 0);
    // the icon frame with its format list, as the program has it
    const FrameSideBarFactory savedBars[] = {g_frameSideBarFactories[kFrameIconDoc],
                                             g_frameSideBarFactories[kFrameImageDoc],
                                             g_frameSideBarFactories[kFrameTbfDoc]};
    InstallIconViewSideBars();
    struct RestoreBars {
        const FrameSideBarFactory* saved;
        ~RestoreBars()
        {
            g_frameSideBarFactories[kFrameIconDoc] = saved[0];
            g_frameSideBarFactories[kFrameImageDoc] = saved[1];
            g_frameSideBarFactories[kFrameTbfDoc] = saved[2];
        }
    } restoreBars{savedBars};
    // the key goes through the application's message filter as the message loop passes it
    auto firstKey = [&w](HWND target) {
        const BOOL splashWas = g_splashVisible;
        g_splashVisible = TRUE;
        MSG key = {target, WM_KEYDOWN, 'S', 0x1F0001, GetTickCount(), {0, 0}};
        w.app.PreTranslateMessage(&key);
        g_splashVisible = splashWas;
        PumpMessages(50);
    };

    const u16 opened = TestTempDir() + u"\\firstsave.ico";
    CopyFileW(CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico").c_str(), opened.c_str(), FALSE);
    CDocument* doc = w.icons->OpenDocumentFile(opened.c_str());
    ASSERT_NE(doc, nullptr);
    HWND iconFrame = RepaintFixture::FrameOf(doc);
    PumpMessages(50);
    ExpectPaintedWhole(SettledComparison(iconFrame), "before the first key", "firstkey_icon_before");
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    ASSERT_NE(view, nullptr);
    firstKey(view->m_hWnd);
    ExpectPaintedWhole(SettledComparison(iconFrame), "after the first key", "firstkey_icon");

    // the document saved under its own name, as Ctrl+S does
    doc->SetModifiedFlag(TRUE);
    ASSERT_TRUE(doc->DoSave(opened.c_str(), TRUE));
    PumpMessages(50);
    ExpectPaintedWhole(SettledComparison(iconFrame), "after the save", "firstsave_icon");
}

// The comparison itself: a window that is not the document window's own lying over it (another
// test program's on the shared display, a pop-up above the main window) fails nothing, while a
// pixel that one of the document window's own windows left stale on the screen still does.
TEST(ChildWindows, ComparisonIgnoresForeignWindowsButNotStalePixels)
{
    RepaintFixture w;
    ASSERT_TRUE(w.MakeAll());
    SetCursorPos(0, 0);
    HWND libraryFrame = RepaintFixture::FrameOf(w.libraries->OpenDocumentFile(MakeLibrary().c_str()));
    ASSERT_NE(libraryFrame, nullptr);
    ::SendMessageW(w.frame->m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(libraryFrame), 0);
    PumpMessages(50);
    auto totals = [](const std::vector<Difference>& all, int& differing, int& compared) {
        differing = compared = 0;
        for (const Difference& d : all) {
            differing += d.differing;
            compared += d.compared;
        }
    };
    int differing = 0, uncovered = 0;
    totals(SettledComparison(libraryFrame), differing, uncovered);
    ASSERT_EQ(differing, 0);

    // the innermost window in the middle of the document window, and its client area on screen
    RECT frameRect;
    GetWindowRect(libraryFrame, &frameRect);
    const POINT middle = {(frameRect.left + frameRect.right) / 2, (frameRect.top + frameRect.bottom) / 2};
    HWND inner = WindowFromPoint(middle);
    ASSERT_TRUE(inner == libraryFrame || IsChild(libraryFrame, inner));
    RECT innerRect;
    GetClientRect(inner, &innerRect);
    MapWindowPoints(inner, nullptr, reinterpret_cast<POINT*>(&innerRect), 2);
    ASSERT_GT(innerRect.right - innerRect.left, 80);
    ASSERT_GT(innerRect.bottom - innerRect.top, 80);

    struct Case {
        const char* what;
        bool foreignWindow, stalePixels;
        bool fails;
    } const cases[] = {
        {"a pop-up above the main window", true, false, false},
        {"pixels left stale on the screen", false, true, true},
        {"both", true, true, true},
    };
    for (const Case& c : cases) {
        HWND popup = nullptr;
        if (c.foreignWindow) {
            // black, over the upper left of the inner window
            popup = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, u"Static", u"",
                                    WS_POPUP | SS_BLACKRECT, innerRect.left, innerRect.top, 40, 40, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
            ASSERT_NE(popup, nullptr);
            ShowWindow(popup, SW_SHOWNOACTIVATE);
            PumpMessages(30);
        }
        if (c.stalePixels) {
            // drawn straight on the screen over the lower right of the inner window, nothing
            // invalidated: what the window paints of itself no longer matches the screen
            HDC dc = GetDC(inner);
            RECT mark;
            GetClientRect(inner, &mark);
            mark.left = mark.right - 30;
            mark.top = mark.bottom - 30;
            HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
            FillRect(dc, &mark, magenta);
            DeleteObject(magenta);
            ReleaseDC(inner, dc);
        }
        int compared = 0;
        totals(SettledComparison(libraryFrame), differing, compared);
        if (c.fails) {
            EXPECT_GT(differing, 0) << c.what;
        } else {
            EXPECT_EQ(differing, 0) << c.what;
        }
        if (c.foreignWindow) {
            EXPECT_LE(compared, uncovered - 40 * 40 / 2) << c.what << ": the pop-up's pixels are not compared";
        }
        if (popup) DestroyWindow(popup);
        RedrawWindow(libraryFrame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpMessages(30);
    }
}
