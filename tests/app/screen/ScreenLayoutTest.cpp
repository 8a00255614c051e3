// The main window on the screen sizes it meets, built as the program's start builds it: the bars on
// the right (drawing tools, colour panel) keep their height with the Librarian docked at the top,
// and at 1024 x 768, 1366 x 768 and 1920 x 1080, the Librarian docked or hidden, every bar lies
// whole in its place, every button of the Librarian's toolbars included (pictures of what the
// test's screen shows in the screenshots folder).
#include "tests/support/PumpUntil.h"
#include "tests/app/AppTestSupport.h"
#include "tests/shell/DialogScript.h"
#include "app/DocTemplates.h"
#include "globals/AppSettings.h"
#include "globals/SearchState.h"
#include "shell/NewDocumentCommands.h"
#include "librarian/LibraryBar.h"
#include "shell/frame/CoolBarMain.h"
#include "shell/frame/MainToolBar.h"
#include "shell/frame/PreviewBar.h"
#include "resources/mainwin_ids.h"
#include "resources/commands_ids.h"
#include "resources/shelldialogs_ids.h"
#include "ui/MessageBox.h"
#include <algorithm>
#include <iterator>

namespace {

struct ScreenProgram {
    CProfileQvApp app;
    CMainFrame* frame = nullptr;
    static ScreenProgram& Get()
    {
        static ScreenProgram* program = [] {
            auto* p = new ScreenProgram;
            AppSettings.librarianVisible = TRUE;
            p->frame = BuildProgramAsAtStart(p->app, {0, 0, 1024, 768});
            PumpMessages(300);
            return p;
        }();
        return *program;
    }
};

// The test's screen is smaller than the largest size the cases try: the window's largest size
// is lifted for them, as a larger screen gives it.
LRESULT CALLBACK LargerScreen(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
    if (message == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMaxTrackSize.x = (std::max)(info->ptMaxTrackSize.x, static_cast<LONG>(2000));
        info->ptMaxTrackSize.y = (std::max)(info->ptMaxTrackSize.y, static_cast<LONG>(1200));
    }
    return result;
}

int TemplateNumber(UINT id)
{
    for (int n = 1; n <= 10; ++n)
        if (kDocTemplateIds[n - 1] == id) return n;
    return 0;
}

void CloseScreenDocuments(CMainFrame* frame)
{
    while (CMDIChildWnd* child = frame->MDIGetActive()) {
        if (CDocument* doc = child->GetActiveDocument()) doc->SetModifiedFlag(FALSE);
        child->SendMessage(WM_CLOSE);
        PumpMessages(20);
        if (frame->MDIGetActive() == child) break;
    }
}

BOOL CALLBACK CollectToolbar(HWND child, LPARAM lp)
{
    WCHAR name[32] = {};
    ::GetClassNameW(child, name, 32);
    if (lstrcmpiW(name, TOOLBARCLASSNAMEW) == 0 && ::IsWindowVisible(child)) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(child);
    return TRUE;
}

// Every visible toolbar inside the window whose buttons are not whole in the toolbar's parent
// (a bar cut off at its right or bottom edge), as "toolbar id: button command" texts.
std::vector<std::string> CutToolbarButtons(HWND window)
{
    std::vector<HWND> toolbars;
    ::EnumChildWindows(window, CollectToolbar, reinterpret_cast<LPARAM>(&toolbars));
    std::vector<std::string> cut;
    for (HWND toolbar : toolbars) {
        CRect parent;
        ::GetClientRect(::GetParent(toolbar), &parent);
        ::MapWindowPoints(::GetParent(toolbar), nullptr, reinterpret_cast<POINT*>(&parent), 2);
        const int count = static_cast<int>(::SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TBBUTTON button{};
            if (!::SendMessageW(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button))) continue;
            if ((button.fsStyle & BTNS_SEP) || (button.fsState & TBSTATE_HIDDEN)) continue;
            RECT item{};
            if (!::SendMessageW(toolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item))) continue;
            ::MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&item), 2);
            if (item.right > parent.right || item.bottom > parent.bottom || item.left < parent.left || item.top < parent.top)
                cut.push_back(std::to_string(::GetDlgCtrlID(toolbar)) + ": " + std::to_string(button.idCommand));
        }
    }
    return cut;
}

// The 1:1 preview bar under the colour panel lies whole above the status bar, in its dock, with
// a box of at least half its full height, and it draws its whole box (frame lines included).
void ExpectPreviewBarWhole(CMainFrame* frame)
{
    CToolBarApercu& preview = frame->m_wndPreviewBar;
    ASSERT_TRUE(preview.IsWindowVisible());
    CRect bar, colors, status, dock, button;
    preview.GetWindowRect(&bar);
    frame->m_pColorBar->GetWindowRect(&colors);
    frame->m_wndStatusBar.GetWindowRect(&status);
    ::GetWindowRect(::GetParent(preview.m_hWnd), &dock);
    ::GetWindowRect(::GetDlgItem(preview.m_hWnd, IDC_PREVIEW_BUTTON), &button);
    SCOPED_TRACE(testing::Message() << "preview bar " << bar.top << " to " << bar.bottom << ", status bar from " << status.top);
    EXPECT_GE(bar.top, colors.bottom - 2);
    EXPECT_LE(bar.bottom, status.top);
    EXPECT_LE(bar.bottom, dock.bottom);
    EXPECT_GE(bar.Height(), preview.m_sizeDefault.cy / 2);
    EXPECT_LE(bar.Height(), preview.m_sizeDefault.cy);
    EXPECT_LE(button.bottom, bar.bottom);
    EXPECT_GT(button.Height(), 40);
}

// The sizes a document window is checked at, from the largest screen down.
const CSize kDocumentScreenSizes[] = {{1920, 1080}, {1366, 768}, {1024, 768}};

// Gives the main window the size and docks or hides the Librarian (View > Librarian), as a user
// does, and waits for the bar to be shown or hidden.
void LayOutMainWindow(CMainFrame* frame, CSize size, BOOL docked)
{
    CControlBar* librarian = frame->m_pLibrarianBar;
    frame->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!!librarian->IsWindowVisible() != !!docked) frame->SendMessage(WM_COMMAND, ID_VIEW_LIBRARIAN);
    frame->RecalcLayout();
    ASSERT_TRUE(PumpFor("the Librarian bar to be shown or hidden", [&] { return !!librarian->IsWindowVisible() == !!docked; }));
}

}  // namespace

TEST(ScreenLayout, ColourPanelWholeAt1024x768WithTheLibrarianDocked)
{
    ScreenProgram& p = ScreenProgram::Get();
    ASSERT_NE(p.frame, nullptr);
    ASSERT_NE(p.frame->m_pColorBar, nullptr);
    ASSERT_NE(p.frame->m_pLibrarianBar, nullptr);
    p.frame->SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE);
    p.frame->RecalcLayout();
    ASSERT_TRUE(PumpFor("the Librarian bar to show", [&] { return ::IsWindowVisible(p.frame->m_pLibrarianBar->m_hWnd) != FALSE; }));
    // the Librarian is docked along the top of the document area
    CRect librarian, colors, tools, status;
    p.frame->m_pLibrarianBar->GetWindowRect(&librarian);
    p.frame->m_pColorBar->GetWindowRect(&colors);
    p.frame->m_wndDrawTools.GetWindowRect(&tools);
    p.frame->m_wndStatusBar.GetWindowRect(&status);
    EXPECT_GT(librarian.Width(), librarian.Height());
    // the colour panel, under the drawing tools, ends above the status bar: nothing of its
    // sliders, colour boxes or read-out is cut off
    EXPECT_GE(colors.top, tools.bottom - 2);
    EXPECT_LE(colors.bottom, status.top);
    // and the dock it sits in holds it whole
    CRect dock;
    ::GetWindowRect(::GetParent(p.frame->m_pColorBar->m_hWnd), &dock);
    EXPECT_LE(colors.bottom, dock.bottom);
    // the Librarian leaves the right-hand bars their column: its dock ends where they begin,
    // and the bar spans its dock (and the few pixels past it that hide its border)
    CRect topDock;
    ::GetWindowRect(::GetParent(p.frame->m_pLibrarianBar->m_hWnd), &topDock);
    EXPECT_LE(topDock.right, colors.left);
    EXPECT_LE(librarian.right, topDock.right + 4);
    EXPECT_GE(librarian.right, topDock.right);
    p.frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages(50);
    CRect whole;
    p.frame->GetWindowRect(&whole);
    SaveScreenScreenshot(whole, "screen_1024x768_librarian_docked");
}

TEST(ScreenLayout, EveryBarWholeAtEachScreenSizeWithTheLibrarianDockedAndHidden)
{
    ScreenProgram& p = ScreenProgram::Get();
    ASSERT_NE(p.frame, nullptr);
    auto* librarian = dynamic_cast<CLibraryBar*>(p.frame->m_pLibrarianBar);
    ASSERT_NE(librarian, nullptr);
    ASSERT_NE(g_mainToolbar, nullptr);
    ASSERT_NE(g_recentCombo, nullptr);
    const struct {
        int width, height;
        BOOL docked;
    } cases[] = {{1024, 768, TRUE}, {1024, 768, FALSE}, {1366, 768, TRUE},
                 {1366, 768, FALSE}, {1920, 1080, TRUE}, {1920, 1080, FALSE}};
    ASSERT_TRUE(::SetWindowSubclass(p.frame->m_hWnd, LargerScreen, 1, 0));
    for (const auto& c : cases) {
        const std::string name = "screen_" + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                 (c.docked ? "_librarian_docked" : "_librarian_hidden");
        SCOPED_TRACE(name);
        LayOutMainWindow(p.frame, CSize(c.width, c.height), c.docked);
        CRect placed;
        p.frame->GetWindowRect(&placed);
        ASSERT_EQ(placed.Size(), CSize(c.width, c.height));

        CRect client, cool, status, colors, tools, mdi;
        p.frame->GetClientRect(&client);
        p.frame->ClientToScreen(&client);
        p.frame->m_wndCoolBar.GetWindowRect(&cool);
        p.frame->m_wndStatusBar.GetWindowRect(&status);
        p.frame->m_pColorBar->GetWindowRect(&colors);
        p.frame->m_wndDrawTools.GetWindowRect(&tools);
        ::GetWindowRect(p.frame->m_hWndMDIClient, &mdi);

        // the main toolbar's buttons lie in its rows, and its band and the Recently Used bar in
        // the cool bar, inside the window
        CRect toolbar, recent;
        ::GetClientRect(g_mainToolbar, &toolbar);
        const int buttons = static_cast<int>(::SendMessageW(g_mainToolbar, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < buttons; ++i) {
            RECT item{};
            if (!::SendMessageW(g_mainToolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item))) continue;
            if (item.right == item.left) continue;   // a separator left out where a row ends
            EXPECT_LE(item.right, toolbar.right) << "button " << i;
            EXPECT_LE(item.bottom, toolbar.bottom) << "button " << i;
        }
        ::GetWindowRect(g_recentCombo, &recent);
        EXPECT_TRUE(::IsWindowVisible(g_recentCombo));
        EXPECT_GE(recent.top, cool.top);
        EXPECT_LE(recent.bottom, cool.bottom);
        EXPECT_LE(recent.right, client.right);
        EXPECT_LE(cool.right, client.right);

        // the drawing tools and the colour panel, one under the other, end above the status bar
        EXPECT_GE(colors.top, tools.bottom - 2);
        EXPECT_LE(colors.bottom, status.top);
        EXPECT_LE(colors.right, client.right);

        // under them the 1:1 preview, whole (shortened where the column is short)
        ExpectPreviewBarWhole(p.frame);

        // the documents' area lies between the cool bar, the right-hand bars and the status bar
        EXPECT_GE(mdi.top, cool.bottom);
        EXPECT_LE(mdi.right, colors.left);
        EXPECT_LE(mdi.bottom, status.top);
        EXPECT_GT(mdi.Height(), 100);

        if (c.docked) {
            // the Librarian under the cool bar, over the documents' area, left of the right-hand
            // bars; every button of its two toolbars (the tree side's ends with Find) whole in
            // its host
            CRect bar;
            librarian->GetWindowRect(&bar);
            EXPECT_GE(bar.top, cool.bottom);
            EXPECT_LE(bar.bottom, mdi.top);
            EXPECT_LE(bar.right, colors.left + 4);
            const struct {
                const char* side;
                CWnd& host;
                CToolBarEx& toolbar;
            } sides[] = {{"tree side", librarian->m_toolbarWnd1, librarian->m_toolbar1},
                         {"list side", librarian->m_toolbarWnd2, librarian->m_toolbar2}};
            for (const auto& side : sides) {
                CRect host;
                side.host.GetWindowRect(&host);
                const int count = static_cast<int>(side.toolbar.SendMessage(TB_BUTTONCOUNT, 0, 0));
                ASSERT_GT(count, 0) << side.side;
                for (int i = 0; i < count; ++i) {
                    TBBUTTON button{};
                    ASSERT_TRUE(side.toolbar.SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)));
                    if (button.fsStyle & BTNS_SEP) continue;
                    RECT item{};
                    ASSERT_TRUE(side.toolbar.SendMessage(TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item)));
                    ::MapWindowPoints(side.toolbar.m_hWnd, nullptr, reinterpret_cast<POINT*>(&item), 2);
                    EXPECT_FALSE(::IsRectEmpty(&item)) << side.side << " button " << button.idCommand;
                    EXPECT_GE(item.left, host.left) << side.side << " button " << button.idCommand;
                    EXPECT_LE(item.right, host.right) << side.side << " button " << button.idCommand;
                    EXPECT_GE(item.top, host.top) << side.side << " button " << button.idCommand;
                    EXPECT_LE(item.bottom, host.bottom) << side.side << " button " << button.idCommand;
                }
            }
        }
        p.frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpMessages(50);
        // the picture holds what the test's screen shows of the window
        CRect whole, screen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        p.frame->GetWindowRect(&whole);
        whole.IntersectRect(&whole, &screen);
        SaveScreenScreenshot(whole, name.c_str());
    }
    ::RemoveWindowSubclass(p.frame->m_hWnd, LargerScreen, 1);
    // as the other case expects it
    if (!librarian->IsWindowVisible()) p.frame->SendMessage(WM_COMMAND, ID_VIEW_LIBRARIAN);
}

// The program's message boxes open centred on the main window, wherever it lies on the screen
// and however many lines the message takes, and lie whole on the screen.
TEST(ScreenLayout, MessageBoxesOpenCentredOnTheMainWindow)
{
    ScreenProgram& p = ScreenProgram::Get();
    ASSERT_NE(p.frame, nullptr);
    const CRect screen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    const WCHAR* longText = u"Title of the notice|"
                            u"A message long enough to take several lines of the box: it is made of words, "
                            u"so that the box breaks it where a word ends and grows downwards for the lines "
                            u"it needs. Another sentence follows, and another one after it, so that the box "
                            u"is clearly higher than its template.";
    const struct {
        const char* name;
        CRect owner;
        UINT flags;
        const WCHAR* text;
    } cases[] = {
        {"1024x768", CRect(0, 0, 1024, 768), MB_OK | MB_ICONERROR, u"The file could not be read."},
        {"whole_screen", screen, MB_YESNO | MB_ICONQUESTION, u"Go on?"},
        {"whole_screen_long", screen, MB_OK | MB_ICONWARNING, longText},
        {"off_centre", CRect(screen.right - 820, screen.bottom - 620, screen.right - 20, screen.bottom - 20),
         MB_OKCANCEL | MB_ICONQUESTION, longText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.frame->SetWindowPos(nullptr, c.owner.left, c.owner.top, c.owner.Width(), c.owner.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages(100);
        CRect owner;
        p.frame->GetWindowRect(&owner);
        CRect box;
        DialogScript script({[&](HWND dialog) {
                                 ::GetWindowRect(dialog, &box);
                                 SaveShownDialog(dialog, (std::string("screen_message_box_") + c.name).c_str());
                                 SaveScreenScreenshot(owner & screen, (std::string("screen_message_box_") + c.name + "_owner").c_str());
                             },
                             PressButton(IDCANCEL)},
                            true);
        AppMessageBoxText(c.text, c.flags);
        ASSERT_EQ(script.StepsDone(), 2u);
        ASSERT_FALSE(box.IsRectEmpty());
        SCOPED_TRACE(testing::Message() << "box at " << box.left << "," << box.top << ", " << box.Width() << " x " << box.Height());
        EXPECT_NEAR(box.CenterPoint().x, owner.CenterPoint().x, 3);
        EXPECT_NEAR(box.CenterPoint().y, owner.CenterPoint().y, 3);
        EXPECT_TRUE((box & screen) == box);
    }
    p.frame->SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// Opens the file (the found-files window: one listing the file; a cursor file through its
// question, as a read-only picture) in the program's main window at 1024 x 768, maximises its
// window when asked, and lays the main window out at 1920 x 1080, 1366 x 768 and 1024 x 768, the
// Librarian docked and hidden: the document window, the only one, fills the documents' area
// again at each size (a maximised one stays maximised), its view has room inside it beside the
// window's side bars, the 1:1 preview is whole, and no button
// of the document window's toolbars, of the main toolbar or of the Librarian's is cut off
// (pictures of each in the screenshots folder).
enum class Opening { kFile, kFoundFiles, kCursor };

// The system draws its own caption when a window's title is set; a document window paints its
// own over it, whoever sets the title: its caption band shows one of its own greys (active or
// not, light or dark) right after a new title, without any other repaint.
void ExpectOwnCaptionAfterANewTitle(CMDIChildWnd* child)
{
    WCHAR title[1024] = {};
    ::GetWindowTextW(child->m_hWnd, title, 1024);
    ::SetWindowTextW(child->m_hWnd, u"A new title");
    ::SetWindowTextW(child->m_hWnd, title);
    CRect frame;
    child->GetWindowRect(&frame);
    const RECT spot = {frame.CenterPoint().x, frame.top + 4, frame.CenterPoint().x + 1, frame.top + 5};
    std::vector<DWORD> px;
    ASSERT_TRUE(CaptureScreenPixels(spot, px));
    ASSERT_EQ(px.size(), 1u);
    const DWORD own[] = {0xD7D7D7, 0xEBEBEB, 0x464646, 0x373737};
    EXPECT_NE(std::find(std::begin(own), std::end(own), px[0] & 0xFFFFFF), std::end(own))
        << "caption band shows " << std::hex << px[0];
}

void CheckDocumentAtEachScreenSize(const char* kind, const std::u16string& path, Opening opening = Opening::kFile,
                                   BOOL maximised = FALSE)
{
    ScreenProgram& p = ScreenProgram::Get();
    ASSERT_NE(p.frame, nullptr);
    auto* librarian = p.frame->m_pLibrarianBar;
    ASSERT_NE(librarian, nullptr);
    // the document window opens in a main window of the first size
    p.frame->SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages(50);
    CDocument* doc = nullptr;
    if (opening == Opening::kFoundFiles) {
        g_searchResults.RemoveAll();
        g_searchResults.Add(path.c_str());
        doc = OpenDocumentWithTemplate(TemplateNumber(IDR_TEMPLATE_FOUND), nullptr);
    } else if (opening == Opening::kCursor) {
        // a cursor file asks how to open it (unless told not to ask): as a read-only picture
        DialogScript script({[](HWND dialog) { ::CheckRadioButton(dialog, IDC_CURSOR_EXTERNAL, IDC_CURSOR_IMAGE, IDC_CURSOR_IMAGE); },
                             PressButton(IDOK)});
        doc = p.app.OpenDocumentFile(path.c_str());
        EXPECT_EQ(script.StepsDone(), 2u);
        ASSERT_FALSE(script.m_seen.empty());
        EXPECT_EQ(script.m_seen[0], u"Support for Cursor Files");
    } else {
        doc = p.app.OpenDocumentFile(path.c_str());
    }
    ASSERT_NE(doc, nullptr);
    PumpMessages(300);
    CMDIChildWnd* child = p.frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    if (maximised) {
        p.frame->MDIMaximize(child);
        PumpMessages(100);
        ASSERT_TRUE(child->IsZoomed());
    }
    ASSERT_TRUE(::SetWindowSubclass(p.frame->m_hWnd, LargerScreen, 1, 0));
    ASSERT_TRUE(::SetWindowSubclass(child->m_hWnd, LargerScreen, 1, 0));
    const CRect screen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    for (const CSize size : kDocumentScreenSizes)
        for (const BOOL docked : {TRUE, FALSE}) {
            const std::string name = std::string("screen_") + kind + "_" + std::to_string(size.cx) + "x" +
                                     std::to_string(size.cy) + (docked ? "_librarian_docked" : "_librarian_hidden");
            SCOPED_TRACE(name);
            LayOutMainWindow(p.frame, size, docked);
            // the main window reorganises its documents as it changes size: the only document
            // window fills the documents' area; a maximised one stays so, its inside covering it
            CRect area, frame;
            p.frame->GetArrangeArea(area);
            ::MapWindowPoints(p.frame->m_hWndMDIClient, nullptr, reinterpret_cast<POINT*>(&area), 2);
            if (maximised) {
                EXPECT_TRUE(child->IsZoomed());
                child->GetClientRect(&frame);
                child->ClientToScreen(&frame);
                EXPECT_TRUE((frame & area) == area) << "the window's inside does not cover the documents' area";
            } else {
                child->GetWindowRect(&frame);
                EXPECT_NEAR(frame.left, area.left, 2);
                EXPECT_NEAR(frame.top, area.top, 2);
                EXPECT_NEAR(frame.right, area.right, 2);
                EXPECT_NEAR(frame.bottom, area.bottom, 2);
            }
            // the document's view has room of its own inside the window, beside the window's
            // side bars (the frames list of an animated cursor keeps to its side)
            CView* view = child->GetActiveView();
            ASSERT_NE(view, nullptr);
            CRect viewRect, inside;
            view->GetWindowRect(&viewRect);
            child->GetClientRect(&inside);
            child->ClientToScreen(&inside);
            EXPECT_GE(viewRect.Width(), 100) << "view " << viewRect.Width() << " x " << viewRect.Height();
            EXPECT_GE(viewRect.Height(), 100) << "view " << viewRect.Width() << " x " << viewRect.Height();
            EXPECT_TRUE((viewRect & inside) == viewRect) << "the view runs out of its window";
            ExpectPreviewBarWhole(p.frame);
            for (HWND window : {child->m_hWnd, p.frame->m_wndCoolBar.m_hWnd, librarian->m_hWnd}) {
                if (!::IsWindowVisible(window)) continue;
                const std::vector<std::string> cut = CutToolbarButtons(window);
                EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
            }
            p.frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            CRect whole;
            p.frame->GetWindowRect(&whole);
            whole.IntersectRect(&whole, &screen);
            SaveScreenScreenshot(whole, name.c_str());
            if (!maximised) ExpectOwnCaptionAfterANewTitle(child);
        }
    ::RemoveWindowSubclass(p.frame->m_hWnd, LargerScreen, 1);
    ::RemoveWindowSubclass(child->m_hWnd, LargerScreen, 1);
    if (maximised) p.frame->MDIRestore(child);
    CloseScreenDocuments(p.frame);
    p.frame->SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!librarian->IsWindowVisible()) p.frame->SendMessage(WM_COMMAND, ID_VIEW_LIBRARIAN);
}

}  // namespace

TEST(ScreenDocuments, WindowsIconWholeAtEachScreenSize)
{
    CheckDocumentAtEachScreenSize("ico", CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico"));
}
TEST(ScreenDocuments, MacIconWholeAtEachScreenSize)
{
    CheckDocumentAtEachScreenSize("icns", CorpusPath(u"icns\\python-pillow_Pillow__pillow2.icns"));
}
TEST(ScreenDocuments, CursorWholeAtEachScreenSize)
{
    CheckDocumentAtEachScreenSize("cur", CorpusPath(u"cur\\python-pillow_Pillow__deerstalker.cur"), Opening::kCursor);
}
TEST(ScreenDocuments, AnimatedCursorWholeAtEachScreenSize)
{
    CheckDocumentAtEachScreenSize("ani", CorpusPath(u"ani\\libsdl-org_SDL_image__rgbrgb.ani"), Opening::kCursor);
}
TEST(ScreenDocuments, ProgramWholeAtEachScreenSize)
{
    // a copy: the window may write the program's icons back
    const std::u16string program = TestTempDir() + u"\\screen.exe";
    ASSERT_TRUE(::CopyFileW(BuildPath(u"pe-i686\\orviconprogram.exe").c_str(), program.c_str(), FALSE));
    CheckDocumentAtEachScreenSize("program", program);
}
TEST(ScreenDocuments, PngPictureWholeAtEachScreenSize)
{
    CheckDocumentAtEachScreenSize("png", TestDataPath(u"pe\\icon48.png"));
}
TEST(ScreenDocuments, BitmapWholeAtEachScreenSize)
{
    CheckDocumentAtEachScreenSize("bmp", CorpusPath(u"bmp\\python-pillow_Pillow__bmp__g__pal8.bmp"));
}
TEST(ScreenDocuments, VectorPictureWholeAtEachScreenSize)
{
    CheckDocumentAtEachScreenSize("svg", TestDataPath(u"svg\\strip.svg"));
}
TEST(ScreenDocuments, FileBrowserWholeAtEachScreenSize)
{
    CheckDocumentAtEachScreenSize("browser", TestDataPath(u"iconlib"));
}
TEST(ScreenDocuments, FoundFilesWholeAtEachScreenSize)
{
    // a copy: the window keeps its items' information beside them
    const std::u16string found = TestTempDir() + u"\\found.ico";
    ASSERT_TRUE(::CopyFileW(CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico").c_str(), found.c_str(), FALSE));
    CheckDocumentAtEachScreenSize("found", found, Opening::kFoundFiles);
}
TEST(ScreenDocuments, IconLibraryWholeAtEachScreenSize)
{
    CheckDocumentAtEachScreenSize("library", WriteHopperLibrary(TestTempDir() + u"\\screen.icl", 3));
}

// A maximised document window stays maximised as the main window changes size and the Librarian
// is shown and hidden.
TEST(ScreenDocuments, MaximisedWindowStaysMaximisedAtEachScreenSize)
{
    CheckDocumentAtEachScreenSize("ico_maximised", CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico"), Opening::kFile, TRUE);
}
