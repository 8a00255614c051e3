// CMainFrame: creation of the main window and its bars, the MDI client hook, the geometry the
// views place their frames by, the second instance's command line, closing and destruction.
#include "shell/NewDocumentCommands.h"
#include "common/DisplayScale.h"
#include "shell/MainFrame.h"
#include "shell/WindowPlacement.h"
#include "shell/MainRoutes.h"
#include "shell/frame/MenuPopups.h"
#include "shell/frame/ToolBarEx.h"
#include "globals/FullScreenHost.h"
#include "common/DarkMode.h"
#include "fx/CmdUI.h"
#include "fx/CommandIds.h"
#include "fx/Document.h"
#include "fx/View.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/StartupState.h"
#include "common/ProductInfo.h"
#include "resources/mainwin_ids.h"
#include "resources/download_ids.h"
#include "resources/prefs_ids.h"
#include "resources/mainbar_ids.h"
#include "resources/mainwincmd_ids.h"
#include "shell/MainFrameLinks.h"
#include "shell/OpenDocument.h"
#include "shell/App.h"
#include "shell/AppHooks.h"
#include "shell/CacheTrim.h"
#include "shell/FileTypePictures.h"
#include "shell/dialogs/Preferences.h"
#include "common/PathUtils.h"
#include "shell/Welcome.h"
#include "shell/SearchDone.h"
#include "resources/searches_ids.h"
#include <algorithm>
#include <vector>

// Set by the constructor and cleared by the destructor. MdiClientWndProc is a plain function
// without an object and reaches the frame through it, so it has to allow for null.
CMainFrame* g_mainFrame = nullptr;
time_t g_startTime = 0;

namespace {

// The client's procedure from before the hook. SubclassMdiClient stores it, MdiClientWndProc
// passes messages on to it and OnDestroy puts it back. There is a single slot, so one client can
// be hooked at a time.
WNDPROC g_savedMdiClientProc = nullptr;

void FrameWindowEdge(HWND hWnd)
{
    RECT rc;
    GetWindowRect(hWnd, &rc);
    HDC dc = GetWindowDC(hWnd);
    if (!dc) return;
    // A window DC has its origin at the window's own corner, so the screen rectangle is moved to
    // 0, 0 and only its width and height are kept.
    RECT r = {0, 0, rc.right - rc.left, rc.bottom - rc.top};
    HBRUSH brush = CreateSolidBrush(ThemeColors.clrSeparator);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(hWnd, dc);
}

}  // namespace

// Hooked in front of the MDI client's own procedure. A case that ends in break still reaches the
// saved procedure at the bottom; a case that returns has answered the message itself, and the
// client does not see it afterwards.
LRESULT CALLBACK MdiClientWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CMainFrame* pMain = g_mainFrame;
    switch (message) {
    case WM_SIZE:
        if (pMain) PlaceWelcomeWindow(hWnd, pMain->m_hWndWelcome);
        break;
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(hWnd, &rc);
        HBRUSH brush = CreateSolidBrush(g_darkMode ? ThemeColors.clrWindowBack : RGB(110, 110, 110));
        FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
        DeleteObject(brush);
        // Nonzero tells Windows that the background is done; passing the message on would let the
        // client paint its own colour over it.
        return 1;
    }
    case WM_NCCALCSIZE:
        if (wParam) {
            // The rectangle comes in as the window and goes out as the client area. A window 800
            // wide and 600 high gets a client area from -1 to 801 across and from 1 to 599 down.
            // That leaves one row at the top and one at the bottom for the line drawn on
            // WM_NCPAINT, and none at the sides.
            auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            params->rgrc[0].top += 1;
            params->rgrc[0].bottom -= 1;
            params->rgrc[0].left -= 1;
            params->rgrc[0].right += 1;
            return 0;
        }
        break;
    case WM_NCPAINT:
        // The saved procedure is left out, so that it does not draw the client's standard edge
        // over this line.
        FrameWindowEdge(hWnd);
        return 0;
    case WM_MDIACTIVATE:
    case WM_MDIDESTROY:
        // a document window activated or closed otherwise than by the cycle ends its memory
        g_windowCycleReturn = nullptr;
        break;
    case WM_MDICREATE: {
        g_windowCycleReturn = nullptr;
        // The window must be created first, because its handle is the key in m_creationIndex.
        // Numbers only go up, so a lower number means an older window; when Windows reuses a
        // handle, the new number replaces the old one.
        LRESULT created = CallWindowProcW(g_savedMdiClientProc, hWnd, message, wParam, lParam);
        if (created && pMain) pMain->m_creationIndex[reinterpret_cast<HWND>(created)] = pMain->m_nNextCreationIndex++;
        return created;
    }
    default:
        break;
    }
    // The saved pointer is still null while the hook is being set, and a message arriving in that
    // moment gets the default handling.
    return g_savedMdiClientProc ? CallWindowProcW(g_savedMdiClientProc, hWnd, message, wParam, lParam)
                                : DefWindowProcW(hWnd, message, wParam, lParam);
}

// In the map below, ON_COMMAND_RANGE with the same id at both ends serves to hand the id to a
// handler shared by several commands. ON_COMMAND_EX hands it over as well, and its handler can
// return FALSE to let the command travel on.
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_MESSAGE(WM_QV_COMMANDLINE_CHAR, OnCommandLineChar)
    ON_MESSAGE(WM_QV_LIBRARIANSEARCHDONE, OnLibrarianSearchDone)
    ON_MESSAGE(WM_QV_COMPUTERSEARCHDONE, OnComputerSearchDone)
    ON_MESSAGE(WM_QV_FULLSCREEN_CLOSED, OnFullScreenClosed)
    ON_MESSAGE(WM_QV_FULLSCREEN_STEP, OnFullScreenStep)
    ON_MESSAGE(WM_QV_PROGRAM_INFO, OnProgramInfo)
    ON_MESSAGE(WM_APPCOMMAND, OnAppCommand)
    ON_UPDATE_COMMAND_UI(ID_STATUS_PANE, OnUpdateStatusPane)
    ON_COMMAND(ID_VIEW_WELCOME, OnViewWelcome)
    ON_UPDATE_COMMAND_UI(ID_VIEW_WELCOME, OnUpdateViewWelcome)
    ON_COMMAND_RANGE(ID_VIEW_MAIN_TOOLBAR, ID_VIEW_MAIN_TOOLBAR, OnCoolBarBand)
    ON_COMMAND_RANGE(ID_VIEW_STANDARD_BUTTONS, ID_VIEW_STANDARD_BUTTONS, OnCoolBarBand)
    ON_COMMAND_RANGE(ID_VIEW_RECENTS_BAR, ID_VIEW_RECENTS_BAR, OnCoolBarBand)
    ON_COMMAND_RANGE(ID_VIEW_RECENTS_BAR_MENU, ID_VIEW_RECENTS_BAR_MENU, OnCoolBarBand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_MAIN_TOOLBAR, OnUpdateCoolBarBand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STANDARD_BUTTONS, OnUpdateCoolBarBand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_RECENTS_BAR, OnUpdateCoolBarBand)
    ON_UPDATE_COMMAND_UI(ID_VIEW_RECENTS_BAR_MENU, OnUpdateCoolBarBand)
    ON_COMMAND_RANGE(ID_TOOLBAR_NO_LABELS, ID_TOOLBAR_SELECTIVE_LABELS, OnToolbarLabels)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TOOLBAR_NO_LABELS, ID_TOOLBAR_SELECTIVE_LABELS, OnUpdateToolbarLabels)
    ON_COMMAND_RANGE(ID_TOOLBAR_CUSTOMIZE, ID_TOOLBAR_CUSTOMIZE, OnCustomizeToolbar)
    ON_COMMAND_RANGE(ID_CUSTOMIZE_MAIN_TOOLBAR, ID_CUSTOMIZE_MAIN_TOOLBAR, OnCustomizeToolbar)
    ON_UPDATE_COMMAND_UI(ID_TOOLBAR_CUSTOMIZE, OnUpdateCustomizeToolbar)
    ON_UPDATE_COMMAND_UI(ID_CUSTOMIZE_MAIN_TOOLBAR, OnUpdateCustomizeToolbar)
    ON_COMMAND_EX(ID_VIEW_DRAW_TOOLS, OnBarToggle)
    ON_COMMAND_EX(ID_VIEW_PREVIEW, OnBarToggle)
    ON_COMMAND_EX(ID_VIEW_COLORS, OnBarToggle)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarToggle)
    ON_COMMAND(ID_DOCKED_BAR_HIDE, OnHideDockedBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_DRAW_TOOLS, OnUpdateBarToggle)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PREVIEW, OnUpdateBarToggle)
    ON_UPDATE_COMMAND_UI(ID_VIEW_COLORS, OnUpdateBarToggle)
    ON_COMMAND(ID_NEW_VERSION_NOTICE, OnNewVersionNotice)
    ON_COMMAND(ID_INSTALL_PHOTOSHOP_PLUGIN, OnInstallPhotoshopPlugin)
    ON_COMMAND(ID_INSTALL_ILLUSTRATOR_PLUGIN, OnInstallIllustratorPlugin)
    ON_UPDATE_COMMAND_UI(ID_INSTALL_PHOTOSHOP_PLUGIN, OnUpdateInstallPlugin)
    ON_UPDATE_COMMAND_UI(ID_INSTALL_ILLUSTRATOR_PLUGIN, OnUpdateInstallPlugin)
    ON_COMMAND(ID_HELP_CHECK_UPDATES, OnCheckForUpdates)
    ON_UPDATE_COMMAND_UI(ID_HELP_CHECK_UPDATES, OnUpdateHookedCommand)
    ON_COMMAND(ID_TOOLS_PREFERENCES, OnPreferences)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_PREFERENCES, OnUpdateHookedCommand)
    ON_COMMAND(ID_VIEW_PREVIEW_FLOATING, OnPreviewFloatingOnly)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PREVIEW_FLOATING, OnUpdatePreviewFloatingOnly)
    ON_COMMAND(ID_VIEW_PREVIEW_128, OnPreview128)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PREVIEW_128, OnUpdatePreview128)
    ON_COMMAND(ID_VIEW_PREVIEW_256, OnPreview256)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PREVIEW_256, OnUpdatePreview256)
    // searches: the find commands
    ON_COMMAND_EX(ID_FIND_IN_COMPUTER, OnSearchCommand)
    ON_COMMAND_EX(ID_FIND_ON_INTERNET, OnSearchCommand)
    ON_COMMAND_EX(ID_FIND_IN_LIBRARIAN, OnSearchCommand)
    ON_COMMAND_EX(ID_FIND_MEDIA_FILES, OnSearchCommand)
    ON_COMMAND_EX(ID_FIND_IN_LIBRARIAN_DIALOG, OnSearchCommand)
    ON_UPDATE_COMMAND_UI(ID_FIND_IN_COMPUTER, OnUpdateSearchCommand)
    ON_UPDATE_COMMAND_UI(ID_FIND_ON_INTERNET, OnUpdateSearchCommand)
    ON_UPDATE_COMMAND_UI(ID_FIND_IN_LIBRARIAN, OnUpdateSearchCommand)
    ON_UPDATE_COMMAND_UI(ID_FIND_MEDIA_FILES, OnUpdateSearchCommand)
    ON_UPDATE_COMMAND_UI(ID_FIND_IN_LIBRARIAN_DIALOG, OnUpdateSearchCommand)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    g_mainFrame = this;
}

CMainFrame::~CMainFrame()
{
    // The colour bar and the Librarian were made by hooks, so they are given back through a hook
    // and not deleted here.
    if (g_shellHooks.deleteBar) {
        if (m_pColorBar) g_shellHooks.deleteBar(m_pColorBar);
        if (m_pLibrarianBar) g_shellHooks.deleteBar(m_pLibrarianBar);
    }
    m_pColorBar = m_pLibrarianBar = nullptr;
    // Tested first, so that a sink or main window registered in the meantime is not cleared by
    // mistake.
    if (GetStatusProgressSink() == this) SetStatusProgressSink(nullptr);
    if (g_mainFrame == this) g_mainFrame = nullptr;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTW& cs)
{
    cs.lpszClass = kMainWindowClass;
    if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
    // Comes after the base class call, so that the saved placement has the last word over position
    // and size. The rectangle holds edges, whereas cs wants a width and a height, hence the
    // subtractions.
    if (m_bCreateAtPlacement) {
        const RECT r = MainWindowCreationRect(m_createPlacement, static_cast<DWORD>(cs.style), cs.dwExStyle);
        cs.x = r.left;
        cs.y = r.top;
        cs.cx = r.right - r.left;
        cs.cy = r.bottom - r.top;
        // made maximised (still hidden): showing it with the placement then changes no size
        if (m_createPlacement.showCmd == SW_SHOWMAXIMIZED) cs.style |= WS_MAXIMIZE;
    }
    return TRUE;
}

// Commands without an entry in the route table take the framework's usual path; the others go by
// the kind of their route. The method is called for two purposes: with pHandlerInfo null the
// command or its update is to be carried out, otherwise the caller merely asks whether a handler
// exists. The asking branches must therefore run nothing; they fill in pTarget or pass the
// question on.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const MainRoute* route = FindMainRoute(nID);
    if (!route) return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    switch (route->kind) {
    case MainRouteKind::kColorBar:
        // The colour bar has the first try, and whatever it declines takes the normal route.
        // GetBar is null until CreateBars has connected a bar.
        if (m_colorCommands.GetBar() && m_colorCommands.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
        return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    case MainRouteKind::kPreviewBar:
        // The window test keeps commands away from the preview bar before it is created and after
        // it is destroyed.
        if (m_wndPreviewBar.m_hWnd && m_wndPreviewBar.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
        return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    case MainRouteKind::kApplication:
        // the framework's routing ends at the application
        return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    case MainRouteKind::kViewThenOwn:
        // The framework's routing, and with it the active view, comes first; the route's own
        // functions serve as the fallback.
        if (CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
        if (!pHandlerInfo) {
            if (nCode == CN_COMMAND && route->run) route->run(*this, nID);
            else if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) && route->update)
                route->update(*this, nID, static_cast<CCmdUI*>(pExtra));
            // A command or update counts as handled even if the route has no function for it, so
            // it is not offered to anyone else.
            return nCode == CN_COMMAND || nCode == static_cast<int>(CN_UPDATE_COMMAND_UI);
        }
        if (nCode != CN_COMMAND) return FALSE;
        pHandlerInfo->pTarget = this;
        return TRUE;
    case MainRouteKind::kFocus:
        if (!pHandlerInfo) return RouteMainCommand(nID, nCode, pExtra);
        // asked whether a handler exists: the window the focus gives the command to answers
        return nCode == CN_COMMAND && FocusRouteHandled(*route, pHandlerInfo);
    default:
        if (!pHandlerInfo) return RouteMainCommand(nID, nCode, pExtra);
        // asked whether a handler exists: the main window carries these out itself
        if (nCode != CN_COMMAND) return FALSE;
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
}

void CMainFrame::RecalcLayout(BOOL bNotify)
{
    CMDIFrameWnd::RecalcLayout(bNotify);
}

int CMainFrame::OnCreate(LPCREATESTRUCTW lpcs)
{
    lpcs->cx = 960;
    lpcs->cy = 720;
    // The order matters: the base call creates the MDI client that SubclassMdiClient looks for,
    // and the dark theme is applied once the bars and the client exist. Returning -1 makes the
    // window's creation fail.
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    g_startTime = Now();
    if (!CreateBars()) return -1;
    SubclassMdiClient();
    ApplyDarkThemeToWindow(this);
    return 0;
}

// Creates the bars, docks them in a default arrangement and then lets the saved state rearrange
// them. A missing hook just leaves its bar out, whereas a hook that returns null, like any bar
// that cannot be created, makes the whole method fail and with it the main window.
BOOL CMainFrame::CreateBars()
{
    // the cool bar: the menu bar, the main toolbar and the recently-used bar
    if (!m_wndCoolBar.Create(this,
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | RBS_BANDBORDERS |
                                 RBS_VARHEIGHT | RBS_TOOLTIPS | CCS_NODIVIDER | CCS_NOPARENTALIGN,
                             CBRS_ALIGN_TOP, 0xE80E))
        return FALSE;

    // drawing tools
    const DWORD toolStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_SIZE_FIXED;
    if (!m_wndDrawTools.CreateBar(this, toolStyle)) return FALSE;
    const int w = g_frameBarButtonSize, h = g_frameBarImageSize;
    // The first size is the button, the second the picture in it, and the button must be the
    // larger to leave room for its border. With a base width of 24 and unscaled margins, the
    // button is 30 wide and the picture 22.
    m_wndDrawTools.SetSizes(CSize(w + ScaleByDpi(6), h + ScaleByDpi(5)), CSize(w - ScaleByDpi(2), h - ScaleByDpi(2)));
    CString title;
    title.LoadString(IDS_BAR_DRAW_TITLE);
    m_wndDrawTools.SetWindowText(title);
    m_wndDrawTools.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);

    // 1:1 preview
    if (!m_wndPreviewBar.Create(this)) return FALSE;
    title.LoadString(IDS_BAR_PREVIEW_TITLE);
    m_wndPreviewBar.SetWindowText(title);
    // Docking styles of 0 allow no edge at all, so the bar can only float.
    m_wndPreviewBar.EnableDocking(m_wndPreviewBar.m_bFloatingOnly ? 0 : (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT));

    // colours
    if (g_shellHooks.createColorBar) {
        m_pColorBar = g_shellHooks.createColorBar(this);
        if (!m_pColorBar) return FALSE;
        title.LoadString(IDS_BAR_COLORS_TITLE);
        m_pColorBar->SetWindowText(title);
        m_pColorBar->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
        // From here on OnCmdMsg can pass the colour commands to the bar.
        if (g_shellHooks.colorBarCommandSink) m_colorCommands.SetBar(g_shellHooks.colorBarCommandSink(m_pColorBar));
    }

    // status bar
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_STATUS_BAR))
        return FALSE;

    // librarian
    if (g_shellHooks.createLibrarianBar) {
        m_pLibrarianBar = g_shellHooks.createLibrarianBar(this);
        if (!m_pLibrarianBar) return FALSE;
        title.LoadString(IDS_BAR_LIBRARIAN_TITLE);
        m_pLibrarianBar->SetWindowText(title);
        m_pLibrarianBar->EnableDocking(CBRS_ALIGN_ANY);
        // The setting gives the first state; LoadBarState further down can still change it.
        m_pLibrarianBar->ShowWindow(AppSettings.librarianVisible ? SW_SHOW : SW_HIDE);
    }

    m_wndStatusBar.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(g_uiFont09), TRUE);

    // progress is drawn from now on; the status bar starts with one owner-drawn pane
    m_nProgressCells = 0;
    m_bProgressActive = FALSE;
    m_bProgressAvailable = TRUE;
    SetStatusLayout0();
    // Registered after the counters and the pane layout are set, because progress reports can
    // reach this window from here on.
    SetStatusProgressSink(this);

    // EnableDocking creates the frame's dock bars. The next two calls work on those, and both must
    // be done before the first bar is docked.
    EnableDocking(CBRS_ALIGN_ANY);
    ReplaceFrameDockBars(this);
    PlaceSideDockBarsFirst();

    if (m_pLibrarianBar) DockControlBar(m_pLibrarianBar);
    DockControlBar(&m_wndDrawTools, AFX_IDW_DOCKBAR_RIGHT);
    LayOutDrawToolsRows();

    CRect rc;
    CControlBar* pAbove = &m_wndDrawTools;
    if (m_pColorBar) {
        // A bar that has just been docked has its real rectangle only after a layout, so the
        // layout runs before the rectangle is read.
        RecalcLayout();
        pAbove->GetWindowRect(&rc);
        // Aims the next bar at the spot just under this one. If the bar above spans 100 to 400,
        // the rectangle moves down by 290 to 390, so it starts 10 pixels inside the lower edge.
        rc.OffsetRect(0, rc.Height() - 10);
        DockControlBar(m_pColorBar, AFX_IDW_DOCKBAR_RIGHT, &rc);
        pAbove = m_pColorBar;
    }
    RecalcLayout();
    pAbove->GetWindowRect(&rc);
    rc.OffsetRect(0, rc.Height() - 10);
    if (!m_wndPreviewBar.m_bFloatingOnly) {
        DockControlBar(&m_wndPreviewBar, AFX_IDW_DOCKBAR_RIGHT, &rc);
    } else {
        // A bar that may not dock uses the same spot as the corner of its floating window.
        FloatControlBar(&m_wndPreviewBar, CPoint(rc.left, rc.top));
    }
    RecalcLayout();
    // Needs the bars to exist already, since it only moves, shows or hides them. The name must
    // match the one in OnClose. With nothing saved, the arrangement made above stands.
    LoadBarState(u"General695");
    // the main toolbar's rows at the width the frame gives it, before anything is painted: laid
    // out later, they would change the cool bar's height and move every bar under it after the
    // first paint
    if (m_wndCoolBar.m_pToolbarHost) m_wndCoolBar.m_pToolbarHost->LayOutPendingRows();
    return TRUE;
}

void CMainFrame::PlaceSideDockBarsFirst()
{
    // The frame lays its bars out in their window order, each taking its whole edge of what is
    // left. The left and right dock bars come before the top and bottom ones, so that they run
    // the whole height between the cool bar and the status bar and a Librarian docked at the top
    // takes only the width between them: the colour panel under the drawing tools keeps its
    // height on a small screen.
    HWND after = nullptr;
    for (UINT id : {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM}) {
        CControlBar* pDock = GetControlBar(id);
        if (!pDock || !pDock->m_hWnd) continue;
        // The first dock bar found stays where it is and becomes the anchor; each later one goes
        // directly behind the one before it. A dock bar that does not exist is skipped without
        // breaking the chain.
        if (after)
            ::SetWindowPos(pDock->m_hWnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        after = pDock->m_hWnd;
    }
}

void CMainFrame::LayOutDrawToolsRows()
{
    // Breaks the tools into rows of up to six, with j as the number of buttons already in the
    // current row. In a group of eight, the sixth button (j = 5) wraps and the other two form a
    // second row, which the separator closes. Rows start afresh after a separator, so groups do
    // not share one.
    const int count = m_wndDrawTools.GetCount();
    int j = 0;
    for (int i = 0; i < count; ++i) {
        UINT nID = 0, nStyle = 0;
        int iImage = 0;
        m_wndDrawTools.GetButtonInfo(i, nID, nStyle, iImage);
        BOOL wrap;
        if (nID == 0) {
            wrap = TRUE;
            // For a separator, the last argument is its width and not a picture index.
            m_wndDrawTools.SetButtonInfo(i, 0, TBBS_SEPARATOR | TBBS_WRAPPED, 15);
        } else {
            BOOL nextIsSeparator = FALSE;
            if (i + 1 < count) {
                UINT nextID = 0, nextStyle = 0;
                int nextImage = 0;
                m_wndDrawTools.GetButtonInfo(i + 1, nextID, nextStyle, nextImage);
                nextIsSeparator = nextID == 0;
            }
            // A sixth button that is followed by a separator does not wrap, because the separator
            // ends the row itself. The last button of the bar has nothing to wrap for.
            wrap = i + 1 < count && !nextIsSeparator && j >= 5;
            UINT style = m_wndDrawTools.GetButtonStyle(i);
            // Only the wrap bit changes. Clearing it matters as much as setting it, since the bar
            // may still carry breaks from an earlier layout.
            m_wndDrawTools.SetButtonStyle(i, wrap ? (style | TBBS_WRAPPED) : (style & ~TBBS_WRAPPED));
        }
        j = wrap ? 0 : j + 1;
    }
    m_wndDrawTools.Invalidate();
    RecalcLayout();
}

void CMainFrame::SubclassMdiClient()
{
    // Hooking twice would store MdiClientWndProc as its own predecessor, and the first message
    // passed on would then recurse without end. GetArrangeArea relies on this test when it calls
    // the method again.
    if (m_hWndMdiClientHooked) return;
    HWND client = nullptr;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[32] = {};
        GetClassNameW(child, name, 32);
        if (lstrcmpiW(name, u"MDIClient") == 0) {
            client = child;
            break;
        }
    }
    if (!client) return;
    m_hWndMdiClientHooked = client;
    // The window is already laid out with its old border. SWP_FRAMECHANGED in the next call makes
    // Windows send WM_NCCALCSIZE again, now to the new procedure, so the one-pixel edge takes
    // effect at once.
    g_savedMdiClientProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MdiClientWndProc)));
    ::SetWindowPos(client, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    if (g_shellHooks.createWelcomeWindow) {
        // Made as a child of the client, and after the hook, so that later size changes of the
        // client also place it. It starts hidden.
        m_hWndWelcome = g_shellHooks.createWelcomeWindow(client);
        PlaceWelcomeWindow(client, m_hWndWelcome);
        if (m_hWndWelcome) ::ShowWindow(m_hWndWelcome, SW_HIDE);
    }
}

void CMainFrame::RepaintAllViews(const RECT* screenArea)
{
    // Walks two levels down, to the windows inside the frame's direct children, which include the
    // document windows in the MDI client. RDW_ALLCHILDREN takes care of whatever lies deeper. The
    // area is given in screen coordinates, and null means everything.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        for (HWND grand = ::GetWindow(child, GW_CHILD); grand; grand = ::GetWindow(grand, GW_HWNDNEXT)) {
            if (!screenArea) {
                ::RedrawWindow(grand, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
                continue;
            }
            RECT window = {}, part = {};
            // Windows that do not touch the area are passed over, so a small change does not
            // repaint every document.
            if (!::GetWindowRect(grand, &window) || !::IntersectRect(&part, &window, screenArea)) continue;
            // the part in the window's client coordinates
            ::MapWindowPoints(nullptr, grand, reinterpret_cast<POINT*>(&part), 2);
            ::RedrawWindow(grand, &part, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
}

void CMainFrame::RefreshRecentLists()
{
    if (g_recentCombo && ::IsWindow(g_recentCombo)) FillRecentCombo();
    RebuildWelcomeRecentButtons();
}

void CMainFrame::FillRecentCombo()
{
    ::SendMessageW(g_recentCombo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    if (g_recentComboEdit) ::SetWindowTextW(g_recentComboEdit, u"");
    ::SendMessageW(g_recentCombo, CB_RESETCONTENT, 0, 0);
    // Entries are appended in list order, iItem -1 meaning the end, so that a combo index equals
    // the index in g_recentAddresses. UpdateAddressCombo depends on this when it selects an entry.
    for (int i = 0; i < g_recentAddresses.GetSize(); ++i) {
        const CString entry = g_recentAddresses[i];
        // drive A: is never probed
        const BOOL noProbe = (entry.GetLength() >= 2 && (entry[0] == u'A' || entry[0] == u'a') && entry[1] == u':') ||
                             entry.Left(2) == u"\\\\";
        int image;
        if (noProbe || !FolderExists(entry)) {
            const int slash = entry.ReverseFind(u'\\');
            // The last part of the path decides. "C:\Old\Icons" has no dot after its last
            // backslash and gets picture 1, while "C:\Old\a.ico" is judged by its file kind.
            // Without a backslash, slash is -1 and Mid(0) looks at the whole entry.
            image = entry.Mid(slash + 1).Find(u'.') < 0 ? 1 : GetFileKindIcon(entry, nullptr);
        } else {
            image = 16;
        }
        COMBOBOXEXITEMW item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
        item.iItem = -1;
        item.pszText = const_cast<LPWSTR>(entry.GetString());
        item.iImage = item.iSelectedImage = image;
        ::SendMessageW(g_recentCombo, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Emptying the combo also removed the temporary entry. If the flag stayed set, the call below
    // would delete the first real entry in its place.
    g_recentComboTemporaryItem = FALSE;
    // Forced, because the address may be the same as before while the combo has just lost its
    // selection.
    UpdateAddressCombo(TRUE);
}

void CMainFrame::UpdateAddressCombo(BOOL bForce)
{
    if (!g_recentCombo || !::IsWindow(g_recentCombo)) return;
    // the address of the active document: where it was downloaded from, else its path (a file
    // browser's path is the folder its view shows)
    CString address;
    BOOL browser = FALSE;
    // With no document window active, address stays empty and the code below clears the combo's
    // selection and text.
    if (CMDIChildWnd* pChild = MDIGetActive())
        if (CDocument* pDoc = pChild->GetActiveDocument()) {
            address = GetFrameAddress(pChild->m_hWnd);
            if (address.IsEmpty()) address = pDoc->GetPathName();
            IMainFrameView* pIdle = GetIdleView(pChild->GetActiveView());
            browser = pIdle && pIdle->GetMainViewKind() == IMainFrameView::kBrowser;
        }
    // Spares the combo any work while the address stays the same.
    if (!bForce && address == m_strShownAddress) return;
    // The temporary entry sits at index 0 and shifts the others down by one. It has to go before
    // the search, so that a position in g_recentAddresses is again the position in the combo.
    if (g_recentComboTemporaryItem) {
        ::SendMessageW(g_recentCombo, CBEM_DELETEITEM, 0, 0);
        g_recentComboTemporaryItem = FALSE;
    }
    m_strShownAddress = address;
    int found = -1;
    if (!address.IsEmpty())
        for (int i = 0; i < g_recentAddresses.GetSize(); ++i)
            if (g_recentAddresses[i] == address) {
                found = i;
                break;
            }
    // The address "@" gets no temporary entry and is treated as not found.
    if (found < 0 && browser && !address.IsEmpty() && address.CompareNoCase(u"@") != 0) {
        // a browser's folder that is not in the list stands at the top while it is shown
        COMBOBOXEXITEMW item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
        item.iItem = 0;
        item.pszText = const_cast<LPWSTR>(address.GetString());
        item.iImage = item.iSelectedImage = kTemporaryAddressPicture;
        // The insertion returns the new entry's index, or -1 when it fails. On failure the flag
        // stays clear, and the code below leaves the combo without a selection.
        if (::SendMessageW(g_recentCombo, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) == 0) {
            g_recentComboTemporaryItem = TRUE;
            ::SendMessageW(g_recentCombo, CB_SETCURSEL, 0, 0);
            return;
        }
    }
    ::SendMessageW(g_recentCombo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    // An index of -1 removes the selection; the edit field is emptied separately so that no
    // earlier address stays visible.
    if (found < 0 && g_recentComboEdit) ::SetWindowTextW(g_recentComboEdit, u"");
}

// ------------------------------------------------------------------------------------------ geometry

int CMainFrame::CountOpenChildren(int* pMinimized)
{
    // Set before the early return, so that the caller gets a valid count even when no document
    // window is open.
    if (pMinimized) *pMinimized = 0;
    int open = 0;
    CMDIChildWnd* pActive = MDIGetActive();
    if (!pActive) return 0;
    // The active document window is the topmost of its siblings, so going on from it with
    // GW_HWNDNEXT reaches the others. Windows that are no frames, or have no active view, are not
    // counted.
    for (HWND child = pActive->m_hWnd; child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(child));
        if (!pFrame || !pFrame->GetActiveView()) continue;
        if (::IsIconic(child)) {
            if (pMinimized) ++*pMinimized;
        } else {
            ++open;
        }
    }
    return open;
}

int CMainFrame::GetCreationIndex(HWND hWndChild) const
{
    // -1 stands for a window whose creation did not pass through the hooked client.
    auto it = m_creationIndex.find(hWndChild);
    return it == m_creationIndex.end() ? -1 : it->second;
}

int CMainFrame::GetChildRank(CView* pView)
{
    if (!pView) return 0;
    CFrameWnd* pViewFrame = pView->GetParentFrame();
    BOOL maximized = FALSE;
    CMDIChildWnd* pActive = MDIGetActive(&maximized);
    // A maximised window fills the area and needs no place among the others, so its rank is 0, as
    // it is for a missing view or frame.
    if (!pActive || !pViewFrame || maximized) return 0;
    std::vector<HWND> children;
    for (HWND child = pActive->m_hWnd; child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(child));
        if (pFrame && pFrame->GetActiveView()) children.push_back(child);
    }
    for (HWND child : children)
        if (::IsZoomed(child)) return 0;
    // Open and minimised windows are ranked apart. With open windows numbered 3, 5 and 8 and a
    // minimised one numbered 4, the window numbered 8 gets rank 2.
    const BOOL iconic = ::IsIconic(pViewFrame->m_hWnd);
    const int own = GetCreationIndex(pViewFrame->m_hWnd);
    int rank = 0;
    for (HWND child : children) {
        // The comparisons with 0 bring both answers to the same form, because Windows promises
        // just a nonzero value for yes.
        if (child == pViewFrame->m_hWnd || (::IsIconic(child) != 0) != (iconic != 0)) continue;
        if (GetCreationIndex(child) < own) ++rank;
    }
    return rank;
}

void CMainFrame::GetArrangeArea(CRect& rect)
{
    // Makes sure the client has its narrow border before its area is measured; once hooked, the
    // call returns at once.
    SubclassMdiClient();
    static int s_captionHeight = -1;
    // Read once and kept for the run, with 36 as the upper limit.
    if (s_captionHeight < 0) s_captionHeight = std::min(GetSystemMetrics(SM_CYCAPTION), 36);
    HWND client = m_hWndMdiClientHooked ? m_hWndMdiClientHooked : m_hWndMDIClient;
    // rect is left as the caller set it when there is no client window.
    if (!client || !::IsWindow(client)) return;
    CRect rc;
    ::GetClientRect(client, &rc);
    int minimized = 0;
    CountOpenChildren(&minimized);
    // Keeps a strip free at the bottom for minimised windows, 160 pixels for each. A client 1000
    // wide has 6 columns, so 8 minimised windows need (8 + 5) / 6 = 2 rows; with a caption height
    // of 22, 52 pixels go. None minimised gives 0 rows, and the minimum of one column prevents a
    // division by zero.
    const int columns = std::max(1, rc.Width() / 160);
    const int rows = (minimized + columns - 1) / columns;
    rc.bottom -= rows * (s_captionHeight + 4);
    rect = rc;
}

// ------------------------------------------------------------------------------------------ messages

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    lpMMI->ptMinTrackSize.x = 200;
    lpMMI->ptMinTrackSize.y = 100;
    Default();
    // The default handling may have written smaller values, so the lower limit of 200 by 100 is
    // applied again after it.
    lpMMI->ptMinTrackSize.x = std::max<LONG>(lpMMI->ptMinTrackSize.x, 200);
    lpMMI->ptMinTrackSize.y = std::max<LONG>(lpMMI->ptMinTrackSize.y, 100);
}

void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    CMDIFrameWnd::OnSize(nType, cx, cy);
    // A minimised window has no useful area, and arranging the documents in it would spoil their
    // sizes.
    if (nType == SIZE_MINIMIZED) return;
    RecalcLayout(TRUE);
    // the documents' area changed with the window: each document window takes its place in it
    // again at once, so that none keeps a size the smaller window no longer shows
    if (AppSettings.reorganiseAuto) OnReorganizeDesktopNow();
}

void CMainFrame::OnSysColorChange()
{
    Default();
    m_wndDrawTools.SendMessage(WM_QV_THEMECHANGED);
    // The first TRUE reaches windows at every depth, the second limits the message to those with a
    // permanent object. The null window in the call after it makes Windows repaint every window on
    // the screen.
    SendMessageToDescendants(WM_QV_THEMECHANGED, 0, 0, TRUE, TRUE);
    ::InvalidateRect(nullptr, nullptr, FALSE);
    RecalcLayout(TRUE);
}

LRESULT CMainFrame::OnCommandLineChar(WPARAM wParam, LPARAM)
{
    const WCHAR unit = static_cast<WCHAR>(wParam);
    if (unit != 0) {
        // The text arrives one character unit per message and ends with a zero. Past 32767 units
        // nothing more is stored, but the rest is still taken in up to that zero, so that the next
        // text starts clean.
        if (m_commandLine.size() < 32767)
            m_commandLine.push_back(unit);
        else
            m_bCommandLineOverflow = TRUE;
        return 0;
    }
    // The members are copied and reset before the text is acted on, because opening a document can
    // let further messages in, and their characters must start a new text.
    const BOOL overflow = m_bCommandLineOverflow;
    CString text(m_commandLine.c_str());
    m_commandLine.clear();
    m_bCommandLineOverflow = FALSE;
    // a text longer than any command line is dropped whole, never opened cut
    if (!overflow) OnCommandLineText(text);
    return 0;
}

void CMainFrame::OnCommandLineText(CString text)
{
    text.Trim();
    if (text.IsEmpty()) return;
    CWinApp* app = AfxGetApp();
    if (text.Left(11) == u"/librarian:") {
        // The prefix has 11 characters, so /librarian:"C:\Icons" leaves the quoted folder, and the
        // quotes are then removed.
        CString folder = text.Mid(11);
        folder.Remove(u'"');
        folder.Trim();
        // A refused folder ends the whole command: the Librarian is not shown and no file is
        // opened.
        if (!IsSafeLibrarianFolder(folder)) return;
        // Sent as the command a menu would send, so that the Librarian is shown in the usual way
        // before it is told which folder to go to.
        if (m_pLibrarianBar && !m_pLibrarianBar->IsWindowVisible()) SendMessage(WM_COMMAND, ID_VIEW_LIBRARIAN);
        if (m_pLibrarianBar && g_shellHooks.librarianGoToFolder) g_shellHooks.librarianGoToFolder(folder);
        const CString readme = LibrarianReadmePath(folder);
        if (GetFileAttributesW(readme) != INVALID_FILE_ATTRIBUTES && app) app->OpenDocumentFile(readme);
        return;
    }
    if (app)
        for (const CString& document : CommandLineDocuments(text)) app->OpenDocumentFile(document);
}

void CMainFrame::OnClose()
{
    // Saved before the base class acts, because that can destroy the window together with the bars
    // whose state is wanted.
    SaveBarState(u"General695");
    CMDIFrameWnd::OnClose();
}

void CMainFrame::OnDestroy()
{
    // the document windows still open go while the main window is whole
    DestroyMDIChildren();
    // The client gets its own procedure back, so that its remaining messages no longer pass
    // through the hook. The document windows are already gone, so their closing still went through
    // it.
    if (m_hWndMdiClientHooked && g_savedMdiClientProc)
        SetWindowLongPtrW(m_hWndMdiClientHooked, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_savedMdiClientProc));
    // a running trim ends before the placement is saved
    if (g_cacheTrimRunning.load()) StopCacheTrim();
    WINDOWPLACEMENT wp = {};
    // GetWindowPlacement needs the structure's length filled in beforehand.
    wp.length = sizeof wp;
    if (::GetWindowPlacement(m_hWnd, &wp)) {
        int maximized = 0;
        if (wp.showCmd == SW_SHOWMAXIMIZED) maximized = 1;
        else if (wp.showCmd == SW_SHOWMINIMIZED) maximized = wp.flags ? 1 : 0;
        CString pos;
        // The normal position is stored even if the window is maximised, so the restored size
        // survives the session. Edges 100, 50, 1060 and 770 give "0100 0050 1060 0770".
        pos.Format(u"%04d %04d %04d %04d", static_cast<int>(wp.rcNormalPosition.left),
                   static_cast<int>(wp.rcNormalPosition.top), static_cast<int>(wp.rcNormalPosition.right),
                   static_cast<int>(wp.rcNormalPosition.bottom));
        if (CWinApp* app = AfxGetApp()) {
            app->WriteProfileString(u"mainwin", u"Pos", pos);
            app->WriteProfileInt(u"mainwin", u"Maximized", maximized);
        }
    }
    if (m_nTimerId) KillTimer(m_nTimerId);
    m_nTimerId = 0;
    // Detached before the base class finishes, so that a late progress report is not drawn in a
    // status bar that is going away.
    if (GetStatusProgressSink() == this) SetStatusProgressSink(nullptr);
    m_bProgressAvailable = FALSE;
    CMDIFrameWnd::OnDestroy();
}

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    // a refilled pop-up gets its items before the update handlers set their states; its
    // "(empty)" stays greyed whatever the handler of its id says
    BOOL leftEmpty = FALSE;
    // The window's system menu is left out here and below, since it belongs to Windows.
    if (pPopupMenu && !bSysMenu) RefillMenuPopup(pPopupMenu->m_hMenu, &leftEmpty);
    CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    if (pPopupMenu && !bSysMenu) {
        // Addressed by position because the update handlers, which work by id, have just run and
        // may have enabled it.
        if (leftEmpty) ::EnableMenuItem(pPopupMenu->m_hMenu, 0, MF_BYPOSITION | MF_GRAYED);
        DecorateMenuPopup(pPopupMenu->m_hMenu);
    }
}

void CMainFrame::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_MENU) {
        // Menu items end here whether or not the first function knows them. In OnDrawItem, by
        // contrast, an item that neither function draws goes on to the base class.
        if (!MeasureMenuItemIcon(lpMeasureItemStruct)) MeasureOwnerDrawnMenuItem(lpMeasureItemStruct);
        return;
    }
    CMDIFrameWnd::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CMainFrame::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType == ODT_MENU &&
        (DrawMenuItemIcon(lpDrawItemStruct) || DrawOwnerDrawnMenuItem(lpDrawItemStruct)))
        return;
    CMDIFrameWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    // releasing Ctrl ends a cycle through the document windows
    if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_CONTROL) OnCtrlReleased();
    // the menu bar's keys and clicks come first
    if (m_wndCoolBar.m_wndMenuBar.m_hWnd && m_wndCoolBar.m_wndMenuBar.TranslateFrameMessage(pMsg)) return TRUE;
    // Reached only when the menu bar has not used up the message; the framework's own key handling
    // then applies.
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CMainFrame::OnBarToggle(UINT nID)
{
    // the status bar: the framework's toggle, then the document windows are laid out again
    if (nID == ID_VIEW_STATUS_BAR) {
        // FALSE lets the command travel on to another handler, and then no new arrangement is
        // requested.
        if (!CFrameWnd::OnBarCheck(nID)) return FALSE;
        g_arrangePending = TRUE;
        return TRUE;
    }
    CControlBar* pBar = nullptr;
    if (nID == ID_VIEW_DRAW_TOOLS) pBar = &m_wndDrawTools;
    else if (nID == ID_VIEW_PREVIEW) pBar = &m_wndPreviewBar;
    else if (nID == ID_VIEW_COLORS) pBar = m_pColorBar;
    // The colour bar is null when no hook supplied one. The command is then reported as not
    // handled.
    if (!pBar || !pBar->m_hWnd) return FALSE;
    // The final FALSE asks for the change at once and not at the next idle moment, so that the
    // arrangement below sees the new layout.
    ShowControlBar(pBar, !pBar->IsWindowVisible(), FALSE);
    g_arrangePending = TRUE;
    if (AppSettings.reorganiseAuto) OnReorganizeDesktopNow();
    return TRUE;
}

void CMainFrame::OnHideDockedBar()
{
    // the bar whose "Hide" menu was opened, when it is still one of this window's bars
    CWnd* window = CWnd::FromHandlePermanent(CToolBarEx::s_hideMenuBar);
    // Cleared before any test, so that the note serves one command and a later one cannot act on
    // an old handle.
    CToolBarEx::s_hideMenuBar = nullptr;
    auto* bar = dynamic_cast<CControlBar*>(window);
    // A window destroyed since then gives a null pointer, and a bar that docks in another frame
    // fails the m_pDockSite test; both cases do nothing.
    if (!bar || bar->m_pDockSite != this || !bar->m_hWnd) return;
    ShowControlBar(bar, FALSE, FALSE);
    g_arrangePending = TRUE;
}

void CMainFrame::OnUpdateBarToggle(CCmdUI* pCmdUI)
{
    CControlBar* pBar = nullptr;
    if (pCmdUI->m_nID == ID_VIEW_DRAW_TOOLS) pBar = &m_wndDrawTools;
    else if (pCmdUI->m_nID == ID_VIEW_PREVIEW) pBar = &m_wndPreviewBar;
    else if (pCmdUI->m_nID == ID_VIEW_COLORS) pBar = m_pColorBar;
    // A bar that was not created shows a greyed, unchecked item; otherwise the check mark follows
    // what is on the screen.
    pCmdUI->Enable(pBar && pBar->m_hWnd);
    pCmdUI->SetCheck(pBar && pBar->m_hWnd && pBar->IsWindowVisible());
}

void CMainFrame::OnViewWelcome()
{
    const BOOL wasOn = AppSettings.showStartupWindow != 0;
    AppSettings.showStartupWindow = wasOn ? 0 : 1;
    // Turning the setting off hides the window at once. Turning it on changes just the setting
    // here.
    if (wasOn && m_hWndWelcome) ::ShowWindow(m_hWndWelcome, SW_HIDE);
}

void CMainFrame::OnUpdateViewWelcome(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(AppSettings.showStartupWindow != 0);
}

void CMainFrame::OnUpdateStatusPane(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

void CMainFrame::FloatPreviewBar()
{
    CRect rc;
    GetWindowRect(&rc);
    // Places the bar near the lower right corner of the main window. With that corner at 1200, 900
    // and a box of 128 by 128, the point is 1037, 697.
    const CPoint pt(rc.right - m_wndPreviewBar.m_nBoxWidth - 35, rc.bottom - m_wndPreviewBar.m_nBoxHeight - 75);
    FloatControlBar(&m_wndPreviewBar, pt);
}

void CMainFrame::OnPreviewFloatingOnly()
{
    CToolBarApercu& bar = m_wndPreviewBar;
    bar.m_bFloatingOnly = !bar.m_bFloatingOnly;
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(u"specs", u"PreviewWindowIsFloatingOnly", bar.m_bFloatingOnly);
    if (bar.m_bFloatingOnly) {
        // Taking the docking styles away does not move a bar that is docked already, so it has to
        // be floated explicitly.
        bar.EnableDocking(0);
        if (!bar.IsFloating()) FloatPreviewBar();
    } else {
        // Docking is allowed again, but the bar stays where it floats until the user docks it.
        bar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    }
    bar.Invalidate();
}

void CMainFrame::OnUpdatePreviewFloatingOnly(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndPreviewBar.m_bFloatingOnly);
}

void CMainFrame::OnPreview128()
{
    CToolBarApercu& bar = m_wndPreviewBar;
    if (!bar.m_b256) return;
    bar.SetBoxMode(FALSE);
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(u"specs", u"PreviewWindowIs256x256", 0);
    // A floating bar is floated once more at the corner it already has, so that the frame around
    // it takes the new box size. A docked bar needs a new layout of the main window.
    if (bar.IsFloating()) {
        CRect rc;
        ::GetWindowRect(::GetParent(bar.m_hWnd), &rc);
        FloatControlBar(&bar, rc.TopLeft());
    } else {
        RecalcLayout();
    }
    bar.Invalidate();
}

void CMainFrame::OnUpdatePreview128(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(!m_wndPreviewBar.m_b256);
}

void CMainFrame::OnPreview256()
{
    CToolBarApercu& bar = m_wndPreviewBar;
    if (bar.m_b256) return;
    bar.SetBoxMode(TRUE);
    CWinApp* app = AfxGetApp();
    if (app) app->WriteProfileInt(u"specs", u"PreviewWindowIs256x256", 1);
    if (bar.IsFloating()) {
        CRect rc;
        ::GetWindowRect(::GetParent(bar.m_hWnd), &rc);
        FloatControlBar(&bar, rc.TopLeft());
    } else {
        // too large to dock: the bar floats from now on
        bar.m_bFloatingOnly = TRUE;
        // Stored together with the size, so that the next start does not try to dock the large
        // box. OnPreview128 leaves this flag alone; docking comes back through
        // OnPreviewFloatingOnly.
        if (app) app->WriteProfileInt(u"specs", u"PreviewWindowIsFloatingOnly", 1);
        bar.EnableDocking(0);
        FloatPreviewBar();
    }
    bar.Invalidate();
}

void CMainFrame::OnUpdatePreview256(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndPreviewBar.m_b256);
}

void CMainFrame::OnNewVersionNotice()
{
    ShowNewVersionNotice();
}

void CMainFrame::OnCheckForUpdates()
{
    if (g_shellHooks.runUpdate) g_shellHooks.runUpdate(1);
}

void CMainFrame::OnUpdateHookedCommand(CCmdUI* pCmdUI)
{
    // a command whose piece is not part of the program yet stays greyed
    BOOL available = FALSE;
    if (pCmdUI->m_nID == ID_HELP_CHECK_UPDATES) available = g_shellHooks.runUpdate != nullptr;
    else if (pCmdUI->m_nID == ID_TOOLS_PREFERENCES) available = TRUE;   // the sheet is part of the shell
    // An id that neither test knows ends up greyed, so a further command sharing this handler
    // needs its own case.
    pCmdUI->Enable(available);
}

// ---- searches: the find commands run in the searches' module when it is part of the program
BOOL CMainFrame::OnSearchCommand(UINT nID)
{
    // Without the hook the command is reported as not handled, in step with OnUpdateSearchCommand,
    // which greys it in that case.
    if (!g_shellHooks.runSearchCommand) return FALSE;
    g_shellHooks.runSearchCommand(nID);
    return TRUE;
}

void CMainFrame::OnUpdateSearchCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(g_shellHooks.runSearchCommand != nullptr);
}
