// The Librarian bar: construction, creation of its children, layout, panes, focus, commands of
// its own and destruction.
#include "librarian/LibraryBar.h"
#include <algorithm>
#include "common/DarkMode.h"
#include "common/DisplayScale.h"
#include "fx/CmdUI.h"
#include "fx/FrameWnd.h"
#include "fx/MDIFrameWnd.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/StartupState.h"
#include "iconlib/IconLibHooks.h"
#include "iconmodel/IconGroup.h"
#include "resources/librarian_ids.h"
#include "shell/OpenOptions.h"

// Runs a docking pane that holds a folder tree and, in the other pane, a file list and an icon
// list that share one rectangle, with m_libraryMode deciding which of the two is shown. Create
// makes the window, and the children are built inside that call by OnCreate, which ends by
// selecting the start path in the tree. Size and move messages end in RecalcLayout, which gets its
// rectangles from the layout helpers and places the children. Commands and button states both pass
// through RunOwnCommand, and ids it does not claim go on to the main window. AppSettings carries
// sizes, separators, display options and the last path, while g_libraryBar points to the bar from
// the end of OnCreate until it is destroyed.
IMPLEMENT_DYNCREATE(CLibraryBar, CControlBar)

BEGIN_MESSAGE_MAP(CLibraryBar, CControlBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_USER, OnRealizePalette)
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_MESSAGE(WM_QV_FOLDERCHANGED, OnFolderChanged)
    ON_MESSAGE(WM_QV_LIBRARIANSTATUS, OnDeferredStatusUpdate)
END_MESSAGE_MAP()

CLibraryBar* g_libraryBar = nullptr;

namespace {

// Tries one face and, if GDI cannot create the font, a second one; when both fail the font object
// stays empty. The height is in 96-DPI pixels and is scaled here.
void MakeCaptionFont(CFont& font, int height, int escapement)
{
    LOGFONTW lf = {};
    // A negative lfHeight asks for the character height, while the positive one of the second
    // attempt asks for the cell height, which includes the internal leading.
    lf.lfHeight = -ScaleByDpi(height);
    lf.lfWeight = FW_NORMAL;
    // Both angles are in tenths of a degree, counterclockwise, so 900 makes the text run from
    // bottom to top. They are kept equal because GDI's compatible graphics mode requires it.
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, u"Segoe UI", LF_FACESIZE);
    // GDI replaces a face that is not installed with a similar one instead of failing, so the
    // second attempt runs only when the creation itself fails.
    if (font.CreateFontIndirect(&lf)) return;
    lf.lfHeight = ScaleByDpi(height);
    lstrcpynW(lf.lfFaceName, u"Arial", LF_FACESIZE);
    font.CreateFontIndirect(&lf);
}

}  // namespace

// Each step may override the one before: the last path, then a replacement for a path in the
// trash, then a default for an empty path, then the command line's folder. With root "C:\Lib", the
// last path "c:\lib\deleted items\Old" gives "C:\Lib\Media Files", because letter case is ignored.
CString LibrarianStartPath(const CString& root, const CString& lastPath, const CString& commandLineFolder)
{
    CString path = lastPath;
    const CString trash = root + u"\\Deleted Items";
    // the bar never starts in the trash
    if (path.GetLength() >= trash.GetLength() && path.Left(trash.GetLength()).CompareNoCase(trash) == 0)
        path = root + u"\\Media Files";
    if (path.IsEmpty()) path = root + u"\\Quelvar Icons";
    // The folder is appended to the root, so it has to be relative to the root and have no leading
    // backslash. It wins even over a usable last path.
    if (!commandLineFolder.IsEmpty()) path = root + u"\\" + commandLineFolder;
    return path;
}

// The stop event starts unsignalled and is manual-reset: once set, it stays set until it is reset
// explicitly.
CLibraryBar::CLibraryBar() : m_watchStop(FALSE, TRUE)
{
    MakeCaptionFont(m_captionFont, 16, 0);
    MakeCaptionFont(m_captionFontVertical, 17, 900);
    HDC screen = ::GetDC(nullptr);
    // Attach hands the palette to m_palette, which then owns it. If none could be made,
    // RealizeBarPalette finds no handle and does nothing.
    if (HPALETTE palette = ::CreateHalftonePalette(screen)) m_palette.Attach(palette);
    ::ReleaseDC(nullptr, screen);
    // a placeholder that equals no path: the first idle update loads the tree's selection
    m_currentFolder = u"@";
    // the Librarian's print options start afresh with the bar
    g_librarianPrintSelectedOnly = FALSE;
    g_librarianPrintItemSize = 1;
    // The hook reads the global when it is called, so later changes of the option take effect. A
    // hook that is already installed is kept.
    if (!g_iconLibActions.printSelectedOnly) g_iconLibActions.printSelectedOnly = [] { return g_librarianPrintSelectedOnly; };
    // the watch thread waits on the bar's own stop event
    HANDLE stop = nullptr;
    // The duplicate is a separate handle to the same event object, so setting m_watchStop signals
    // it too, yet it does not depend on m_watchStop's own handle staying open.
    if (m_watchStop.m_hObject && ::DuplicateHandle(::GetCurrentProcess(), m_watchStop.m_hObject, ::GetCurrentProcess(), &stop, 0,
                                                   FALSE, DUPLICATE_SAME_ACCESS)) {
        // The handle already in the shared block is closed before it is replaced, or it would
        // leak.
        if (m_watchShared->stopEvent) ::CloseHandle(m_watchShared->stopEvent);
        m_watchShared->stopEvent = stop;
    }
}

CLibraryBar::~CLibraryBar()
{
    // OnDestroy stops the watch as well; this call covers a bar whose window was never created or
    // never got that far. StopFolderWatch therefore has to accept being called twice.
    StopFolderWatch();
    if (m_listBrush) ::DeleteObject(m_listBrush);
    // The comparison keeps one bar's end from clearing the pointer to another bar.
    if (g_libraryBar == this) g_libraryBar = nullptr;
}

// CreateEx runs OnCreate before it returns, so the children exist afterwards, and a -1 from
// OnCreate makes this return FALSE. The window starts with an empty rectangle; its real size comes
// from the docking layout.
BOOL CLibraryBar::Create(CWnd* pParent)
{
    if (!pParent || !pParent->m_hWnd) return FALSE;
    // CBRS_LEFT includes the left alignment bit, which GetDock reads to tell the side.
    SetBarStyle(CBRS_LEFT | CBRS_SIZE_DYNAMIC);
    LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
    if (!CreateEx(0, cls, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pParent, kLibBarId))
        return FALSE;
    // CalcDynamicLayout works from these member copies; it writes only the floating sizes back to
    // the settings.
    m_dockWidth = AppSettings.libBarSizeH;
    m_dockHeight = AppSettings.libBarSizeV;
    m_floatWidth = AppSettings.libBarFloatSizeH;
    m_floatHeight = AppSettings.libBarFloatSizeV;
    return TRUE;
}

// Both toolbars are made here, each as the child of its own host window. FALSE at any step makes
// OnCreate give up the whole bar.
BOOL CLibraryBar::CreateToolbar(CWnd& host, CDlgToolBar& bar, UINT resource)
{
    // Both toolbars can use the same child id because each has a different parent.
    if (!bar.Create(&host, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED, AFX_IDW_TOOLBAR))
        return FALSE;
    bar.SetBarStyle(bar.GetBarStyle() & ~CBRS_BORDER_ANY);
    if (!bar.LoadToolBar(resource)) return FALSE;
    // A provisional place; RecalcLayout moves the toolbar once the bar has a size.
    bar.SetWindowPos(nullptr, ScaleByDpi(6), ScaleByDpi(3), ScaleByDpi(250), ScaleByDpi(23), SWP_NOZORDER | SWP_NOACTIVATE);
    SizeToolbar(bar);
    return TRUE;
}

// Must run after each LoadToolBar, which takes the sizes from the resource. At 96 DPI the button
// is 5 + 2 = 7 pixels larger than its image both ways, which meets the minimum MFC toolbars need
// (7 in width, 6 in height).
void CLibraryBar::SizeToolbar(CDlgToolBar& bar)
{
    const int w = g_frameBarButtonSize, h = g_frameBarImageSize;
    bar.SetSizes(CSize(w + ScaleByDpi(5), h + ScaleByDpi(5)), CSize(w - 2, h - 2));
}

// The order matters: the list options are set before the list window is made, since its style
// depends on them, and the start path is selected when the children exist. Returning -1 makes
// Windows destroy the bar with whatever children were already created.
int CLibraryBar::OnCreate(LPCREATESTRUCTW lpcs)
{
    (void)lpcs;
    if (Default() == -1) return -1;

    // 1. the file list's display options from the settings
    m_fileList.m_nSortBy = AppSettings.librarianSortBy;
    m_fileList.m_nSortOrder = AppSettings.librarianSortOrder;
    // Clamped because the value indexes kViewBits below; a stored 7 becomes 3, the report view.
    m_fileList.m_nViewMode = std::clamp(AppSettings.librarianThumbnailSize, 0, 3);
    m_fileList.m_bShowFolders = AppSettings.librarianAddDir != 0;
    m_fileList.m_bShowGrid = AppSettings.librarianShowGrid != 0;
    m_fileList.m_bAutoPreview = AppSettings.librarianAutoPreview != 0;
    m_fileList.m_bShowToolTips = AppSettings.librarianShowToolTips != 0;
    m_fileList.m_bLibrarianList = 1;
    m_fileList.m_bShowImageFiles = 1;
    m_fileList.m_bShowProgramFiles = 1;
    m_fileList.m_bRemoveNoIconFiles = 0;

    // 2. the file list
    static const DWORD kViewBits[4] = {LVS_ICON, LVS_ICON, LVS_LIST, LVS_REPORT};
    // WS_VISIBLE is left out on purpose: the list stays hidden until ShowListPane chooses a pane.
    const DWORD listStyle = WS_CHILD | kViewBits[m_fileList.m_nViewMode] | LVS_EDITLABELS | LVS_AUTOARRANGE | LVS_SHOWSELALWAYS;
    if (!m_fileList.Create(listStyle, CRect(0, 0, 10, 10), this, kLibFileListId)) return -1;
    DWORD ex = LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB | LVS_EX_INFOTIP;
    // In dark mode the lines are left off, but m_bShowGrid keeps the user's choice. OnShowGrid
    // applies the same rule.
    if (m_fileList.m_bShowGrid && !g_darkMode) ex |= LVS_EX_GRIDLINES;
    m_fileList.SetExtendedStyle(m_fileList.GetExtendedStyle() | ex);
    // Modes 0 and 1 share LVS_ICON, so the image list and the spacing are what tell them apart.
    // The list and report modes need neither here.
    if (m_fileList.m_nViewMode == 0) {
        m_fileList.SetImageList(&m_fileList.m_imlThumbs, LVSIL_NORMAL);
        m_fileList.SetIconSpacing(ScaleByDpi(82), ScaleByDpi(124));
        m_fileList.Arrange(LVA_DEFAULT);
    } else if (m_fileList.m_nViewMode == 1) {
        m_fileList.SetImageList(&m_fileList.m_imlLarge, LVSIL_NORMAL);
        m_fileList.SetIconSpacing(ScaleByDpi(68), ScaleByDpi(70));
        m_fileList.Arrange(LVA_ALIGNTOP);
    }
    struct Column {
        UINT text;
        int format, width;
    };
    static const Column kColumns[4] = {{IDS_LIBRARIAN_COLUMN_NAME, LVCFMT_LEFT, 110},
                                       {IDS_LIBRARIAN_COLUMN_SIZE, LVCFMT_RIGHT, 55},
                                       {IDS_LIBRARIAN_COLUMN_MODIFIED, LVCFMT_LEFT, 125},
                                       {IDS_LIBRARIAN_COLUMN_PROPERTIES, LVCFMT_LEFT, 300}};
    // The columns are inserted in every view mode, though only the report view shows them, so a
    // later switch to that view finds them ready. The widths are in 96-DPI pixels.
    for (int i = 0; i < 4; ++i) {
        CString text;
        text.LoadString(kColumns[i].text);
        m_fileList.InsertColumn(i, text, kColumns[i].format, ScaleByDpi(kColumns[i].width));
    }

    // 3. the tree, then the icon list
    const DWORD treeStyle = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_EDITLABELS | TVS_SHOWSELALWAYS | TVS_TRACKSELECT |
                            TVS_FULLROWSELECT;
    // The tree control ignores TVS_FULLROWSELECT when TVS_HASLINES is set, so adding lines to this
    // style would lose the full-row highlight.
    if (!m_tree.Create(treeStyle, CRect(0, 0, 10, 10), this, kLibTreeId)) return -1;
    m_iconList.m_displaySize = std::clamp(AppSettings.librarianDisplaySize, 0, 3);
    m_iconList.m_colorFilter = std::clamp(AppSettings.librarianDisplayColor, 0, 3);
    m_iconList.m_showInfo = AppSettings.librarianShowInfo != 0;
    const DWORD common = WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
    // Size 3 is a single column with rows of varying height, scrolled vertically; sizes 0 to 2
    // fill columns of equal tiles, scrolled horizontally. A list box cannot combine
    // LBS_OWNERDRAWVARIABLE with LBS_MULTICOLUMN, nor change these styles once it exists, which is
    // why RebuildIconList makes a new window.
    const DWORD iconStyle = m_iconList.m_displaySize == 3 ? common | LBS_OWNERDRAWVARIABLE | WS_VSCROLL
                                                          : common | LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | WS_HSCROLL;
    if (!m_iconList.Create(iconStyle, CRect(0, 0, 10, 10), this, kLibIconListId)) return -1;
    if (m_iconList.m_displaySize != 3) {
        // With fixed-height items the height given for item 0 holds for the whole list, so one
        // tile size is enough. It depends on the info option as well as on the display size.
        const SIZE tile = CIconListBox::ItemSize(nullptr, m_iconList.m_displaySize, m_iconList.m_showInfo, SIZE{0, 0});
        m_iconList.SendMessage(LB_SETITEMHEIGHT, 0, tile.cy);
        m_iconList.SendMessage(LB_SETCOLUMNWIDTH, tile.cx);
    }
    // neither pane is chosen before the first load
    m_iconList.ShowWindow(SW_HIDE);

    // 4. the toolbars in their host windows
    LPCWSTR hostClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
    // The rectangle is a placeholder until RecalcLayout.
    if (!m_toolbarWnd1.CreateEx(0, hostClass, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 100), this, kLibToolbarHost1Id))
        return -1;
    if (!CreateToolbar(m_toolbarWnd1, m_toolbar1, kLibToolbarTree)) return -1;
    if (!m_toolbarWnd2.CreateEx(0, hostClass, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 100), this, kLibToolbarHost2Id))
        return -1;
    if (!CreateToolbar(m_toolbarWnd2, m_toolbar2, kLibToolbarFolder)) return -1;

    // 5. and 6. the start path, selected in the tree
    const CString root = m_tree.m_rootPath;
    const CString start = LibrarianStartPath(root, AppSettings.librarianLastPath, g_librarianModeFolder);
    m_tree.SetItemHeight(static_cast<SHORT>(ScaleByDpi(22)));
    ApplyDarkThemeToWindow(&m_fileList);
    // The header is a window of its own inside the list and needs the theme separately.
    if (HWND header = reinterpret_cast<HWND>(m_fileList.SendMessage(LVM_GETHEADER))) {
        CWnd headerWnd;
        headerWnd.Attach(header);
        ApplyDarkThemeToWindow(&headerWnd);
        // Without Detach, the destructor of the temporary CWnd would destroy the list's header
        // window.
        headerWnd.Detach();
    }
    m_tree.SelectPath(start, TRUE);
    // Set last, so each early return of -1 leaves the global untouched and code that finds this
    // bar through it meets a bar with all its children.
    g_libraryBar = this;
    return 0;
}

// A parent gets WM_DESTROY before its children are destroyed, so the icon list and the tree can
// still be read here. A disabled icon list is not written back: OpenSelectedLibrary disables it
// when the library moves to a window of its own, whose contents must not be overwritten by the
// bar's.
void CLibraryBar::OnDestroy()
{
    // written back without the question; a failure is only reported
    if (m_libraryMode == 1 && m_iconList.m_hWnd && m_iconList.IsWindowEnabled()) WriteBackLibrary(TRUE, TRUE);
    StopFolderWatch();
    if (m_tree.m_hWnd) AppSettings.librarianLastPath = m_tree.GetSelectedPath();
    Default();
    if (g_libraryBar == this) g_libraryBar = nullptr;
}

// ------------------------------------------------------------------------------ sizes and layout

int CLibraryBar::GetDock() const
{
    // Asked before the alignment bits, because those describe only a docked side.
    if (IsFloating()) return kLibBarFloating;
    if (m_dwStyle & CBRS_ALIGN_TOP) return kLibBarTop;
    if (m_dwStyle & CBRS_ALIGN_BOTTOM) return kLibBarBottom;
    if (m_dwStyle & CBRS_ALIGN_RIGHT) return kLibBarRight;
    if (m_dwStyle & CBRS_ALIGN_LEFT) return kLibBarLeft;
    return kLibBarFloating;
}

LibBarFrameInfo CLibraryBar::FrameInfo() const
{
    LibBarFrameInfo info;
    CWnd* main = AfxGetMainWnd();
    // Falls back to the parent frame for the time when the application has no main window yet.
    // With neither, the caller gets a default LibBarFrameInfo.
    if (!main || !main->m_hWnd) main = GetParentFrame();
    if (!main || !main->m_hWnd) return info;
    CRect rc;
    main->GetClientRect(&rc);
    info.mainClientWidth = rc.Width();
    info.mainClientHeight = rc.Height();
    // Only an MDI main window has a document area; for other frames the two document fields keep
    // their defaults.
    if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(main)) {
        if (mdi->m_hWndMDIClient) {
            CRect client;
            ::GetClientRect(mdi->m_hWndMDIClient, &client);
            info.hasDocumentArea = TRUE;
            info.documentAreaHeight = client.Height();
        }
    }
    return info;
}

int CLibraryBar::MainClientSize(BOOL horizontal) const
{
    const LibBarFrameInfo info = FrameInfo();
    return horizontal ? info.mainClientWidth : info.mainClientHeight;
}

// LibBarDynamicSize works on a local copy of the four sizes and may change the floating ones,
// which are then copied back. The docked sizes are input only.
CSize CLibraryBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    LibBarSizes sizes;
    sizes.dockWidth = m_dockWidth;
    sizes.dockHeight = m_dockHeight;
    sizes.floatWidth = m_floatWidth;
    sizes.floatHeight = m_floatHeight;
    int changed = 0;
    LibBarFrameInfo frame = FrameInfo();
    // docked along the top or the bottom, the bar spans the width the side dock bars (the
    // editors' bars on the right) leave of the main window
    if (nMode & LM_HORZDOCK) {
        if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) {
            for (UINT side : {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
                CControlBar* dock = main->GetControlBar(side);
                // A hidden dock bar takes no room. With a main client width of 1200 and a visible
                // right dock bar 300 wide, 900 is left for this bar.
                if (!dock || !dock->m_hWnd || !dock->IsWindowVisible()) continue;
                CRect area;
                dock->GetWindowRect(&area);
                frame.mainClientWidth -= area.Width();
            }
        }
    }
    const CSize size = LibBarDynamicSize(nLength, nMode, sizes, frame, &changed);
    m_floatWidth = sizes.floatWidth;
    m_floatHeight = sizes.floatHeight;
    // changed stays 0 when neither size was altered, so a plain size question writes nothing to
    // the settings; 1 means the width and 2 the height.
    if (changed == 1) AppSettings.libBarFloatSizeH = m_floatWidth;
    if (changed == 2) AppSettings.libBarFloatSizeV = m_floatHeight;
    return size;
}

CSize CLibraryBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) { return CControlBar::CalcFixedLayout(bStretch, bHorz); }

CRect CLibraryBar::InnerRect() const
{
    CRect client;
    GetClientRect(&client);
    return ComputeLibBarFrame(client, GetDock(), m_sideBySide).inner;
}

// Each arrangement has its own stored position, so switching between side by side and stacked does
// not disturb the other one.
int CLibraryBar::CurrentSeparator() const
{
    return m_sideBySide ? AppSettings.librarianSeparatorV : AppSettings.librarianSeparatorH;
}

// Takes the largest right edge rather than the last button's, which is also right when buttons
// wrap into rows: edges of 23, 46 and 30 give 46. A button whose rectangle cannot be read, such as
// a hidden one, is skipped.
int CLibraryBar::TreeToolbarWidth() const
{
    if (!m_toolbar1.m_hWnd) return 0;
    const int count = static_cast<int>(m_toolbar1.SendMessage(TB_BUTTONCOUNT, 0, 0));
    int width = 0;
    for (int i = 0; i < count; ++i) {
        RECT item{};
        if (m_toolbar1.SendMessage(TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item))) width = std::max(width, static_cast<int>(item.right));
    }
    return width;
}

LibBarPanes CLibraryBar::CurrentPanes() const
{
    return ComputeLibBarPanes(InnerRect(), m_sideBySide, CurrentSeparator(), TreeToolbarWidth());
}

CRect CLibraryBar::TreeRect() const
{
    CRect rc;
    if (!m_tree.m_hWnd) return rc;
    m_tree.GetWindowRect(&rc);
    ScreenToClient(&rc);
    return rc;
}

// Can be called at any time: without a window, a tree or any client area it does nothing. Both
// lists get the same rectangle, so either can be shown without a further move.
void CLibraryBar::RecalcLayout()
{
    if (!m_hWnd || !m_tree.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // The bar is created empty; a separator worked out for no room must not replace the stored
    // one.
    if (client.IsRectEmpty()) return;
    // The separator that comes back may differ from the stored one, and it is stored next so that
    // the setting matches what is on screen.
    const LibBarPanes panes = CurrentPanes();
    (m_sideBySide ? AppSettings.librarianSeparatorV : AppSettings.librarianSeparatorH) = panes.separator;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    m_tree.SetWindowPos(nullptr, panes.tree.left, panes.tree.top, panes.tree.Width(), panes.tree.Height(), flags);
    m_toolbarWnd1.SetWindowPos(nullptr, panes.host1.left, panes.host1.top, panes.host1.Width(), panes.host1.Height(), flags);
    m_toolbar1.SetWindowPos(nullptr, panes.toolbar1.left, panes.toolbar1.top, panes.toolbar1.Width(), panes.toolbar1.Height(), flags);
    m_toolbar1.SendMessage(TB_AUTOSIZE);
    for (CWnd* list : {static_cast<CWnd*>(&m_fileList), static_cast<CWnd*>(&m_iconList)})
        list->SetWindowPos(nullptr, panes.list.left, panes.list.top, panes.list.Width(), panes.list.Height(), flags);
    m_toolbarWnd2.SetWindowPos(nullptr, panes.host2.left, panes.host2.top, panes.host2.Width(), panes.host2.Height(), flags);
    m_toolbar2.SetWindowPos(nullptr, panes.toolbar2.left, panes.toolbar2.top, panes.toolbar2.Width(), panes.toolbar2.Height(), flags);
    m_toolbar2.SendMessage(TB_AUTOSIZE);
}

void CLibraryBar::OnSize(UINT nType, int cx, int cy)
{
    (void)nType;
    // Has to be set before RecalcLayout, since the choice of separator and the panes' arrangement
    // both depend on it.
    m_sideBySide = LibBarSideBySide(cx, cy);
    RecalcLayout();
    Invalidate();
}

void CLibraryBar::OnMove(int x, int y)
{
    (void)x;
    (void)y;
    // The inner rectangle depends on the dock side, which may change with a move even when the
    // size does not.
    RecalcLayout();
    Invalidate();
}

void CLibraryBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // the toolbars take their states from the main window's handlers
    for (CDlgToolBar* bar : {&m_toolbar1, &m_toolbar2})
        if (bar->m_hWnd) bar->OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

// ------------------------------------------------------------------------------ panes

void CLibraryBar::ShowListPane()
{
    // m_libraryMode must already hold the new mode. Any value but 0 shows the icon list with the
    // library toolbar.
    if (!m_hWnd) return;
    m_toolbar2.LoadToolBar(m_libraryMode == 0 ? kLibToolbarFolder : kLibToolbarLibrary);
    SizeToolbar(m_toolbar2);
    m_fileList.ShowWindow(m_libraryMode == 0 ? SW_SHOW : SW_HIDE);
    m_iconList.ShowWindow(m_libraryMode == 0 ? SW_HIDE : SW_SHOW);
    RecalcLayout();
    // the new buttons, made enabled, take their commands' states (with the new list shown)
    // before they are painted
    SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    m_toolbar2.Invalidate();
}

// Replaces the list box window, because the display size decides creation styles that cannot be
// changed later. The groups and the selection are saved first, then put into the new window; in
// folder mode nothing happens.
void CLibraryBar::RebuildIconList()
{
    if (m_libraryMode != 1 || !m_iconList.m_hWnd) return;
    // the groups move over to the new list; the old one must not free them
    std::vector<CIconGroup*> groups;
    for (int i = 0; i < m_iconList.GetCount(); ++i) groups.push_back(m_iconList.GetGroup(i));
    const std::vector<int> selected = m_iconList.GetSelectedIndexes();
    // Stays set across both calls, since a list box reports its items as deleted when it is reset
    // as well as when it is destroyed.
    m_iconList.m_keepItems = TRUE;
    m_iconList.ResetContent();
    m_iconList.DestroyWindow();
    m_iconList.m_keepItems = FALSE;
    m_iconList.m_displaySize = std::clamp(AppSettings.librarianDisplaySize, 0, 3);
    m_iconList.m_colorFilter = std::clamp(AppSettings.librarianDisplayColor, 0, 3);
    m_iconList.m_showInfo = AppSettings.librarianShowInfo != 0;
    const DWORD common = WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
    const DWORD style = m_iconList.m_displaySize == 3 ? common | LBS_OWNERDRAWVARIABLE | WS_VSCROLL
                                                      : common | LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | WS_HSCROLL;
    // With no list left to own the groups, they are freed here.
    if (!m_iconList.Create(style, CRect(0, 0, 10, 10), this, kLibIconListId)) {
        for (CIconGroup* group : groups) delete group;
        return;
    }
    if (m_iconList.m_displaySize != 3) {
        const SIZE tile = CIconListBox::ItemSize(nullptr, m_iconList.m_displaySize, m_iconList.m_showInfo, SIZE{0, 0});
        m_iconList.SendMessage(LB_SETITEMHEIGHT, 0, tile.cy);
        m_iconList.SendMessage(LB_SETCOLUMNWIDTH, tile.cx);
    }
    RecalcLayout();
    for (CIconGroup* group : groups) {
        if (!group) continue;
        group->FreeImageCaches();
        // The style has neither LBS_HASSTRINGS nor LBS_SORT, so the list box stores the pointer
        // itself instead of a text and keeps the order of insertion. The saved selection indexes
        // rely on that order.
        m_iconList.AddString(reinterpret_cast<LPCWSTR>(group));
    }
    for (int index : selected) m_iconList.SetSel(index, TRUE);
    // A new window starts enabled, so the block on a library that is open in its own window has to
    // be put back.
    m_iconList.EnableWindow(!IsLibraryOpenInWindow());
    m_iconList.Invalidate();
    m_iconList.SetFocus();
}

void CLibraryBar::ClearSelection()
{
    if (m_libraryMode == 1) {
        if (m_iconList.m_hWnd) m_iconList.SelectAllItems(FALSE);
        return;
    }
    if (!m_fileList.m_hWnd) return;
    m_fileList.SetRedraw(FALSE);
    // Item -1 applies the change to the whole list in one call; drawing is off around it so that
    // the list is painted once.
    m_fileList.SetItemState(-1, 0, LVIS_SELECTED);
    m_fileList.SetRedraw(TRUE);
    m_fileList.Invalidate();
}

// The folder is found by comparing its name with the texts of the selected node's children,
// ignoring letter case. If none matches, the tree's selection stays where it is.
void CLibraryBar::SelectChildFolder(int item)
{
    CExplorerElement* element = m_fileList.m_hWnd ? m_fileList.GetElement(item) : nullptr;
    HTREEITEM node = m_tree.m_hWnd ? m_tree.GetSelectedItem() : nullptr;
    if (!element || !node) return;
    if (!(m_tree.GetItemState(node, TVIS_EXPANDED) & TVIS_EXPANDED)) {
        // read the children anew
        m_tree.ExpandNode(node, TVE_COLLAPSE);
    }
    m_tree.ExpandNode(node, TVE_EXPAND);
    const CString name = element->m_strName;
    for (HTREEITEM child = m_tree.GetChildItem(node); child; child = m_tree.GetNextSiblingItem(child)) {
        if (m_tree.GetItemText(child).CompareNoCase(name) == 0) {
            m_tree.SelectItem(child);
            break;
        }
    }
    m_changeTime = 1;
}

void CLibraryBar::OpenSelectedLibrary()
{
    if (!m_tree.m_hWnd) return;
    HTREEITEM node = m_tree.GetSelectedItem();
    // The short circuit matters: only a library node may trigger the write-back. It must succeed
    // before the document is opened, as the window reads the library from disk; a cancel or a
    // failed write ends the command.
    if (m_tree.GetItemKind(node) != kLibNodeLibrary || !SaveLibraryChanges(TRUE)) return;
    // Set before the call because OpenDocumentFile opens the document before it returns.
    g_openFromLibrarian = TRUE;
    CWinApp* app = AfxGetApp();
    CDocument* document = app ? app->OpenDocumentFile(m_tree.GetItemPath(node)) : nullptr;
    // the library is now edited in a library window
    if (document && m_iconList.m_hWnd) m_iconList.EnableWindow(FALSE);
}

// ------------------------------------------------------------------------------ focus and colours

void CLibraryBar::OnSetFocus(CWnd* pOldWnd)
{
    (void)pOldWnd;
    // The bar passes the focus on to the pane used last. Side 1 is the list side, which
    // OnFileListFocus sets; any other value means the tree.
    if (m_focusSide == 1) {
        CWnd& list = m_libraryMode == 1 ? static_cast<CWnd&>(m_iconList) : static_cast<CWnd&>(m_fileList);
        if (list.m_hWnd) list.SetFocus();
    } else if (m_tree.m_hWnd) {
        m_tree.SetFocus();
    }
}

void CLibraryBar::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    (void)pWndOther;
    (void)bMinimized;
    if (nState == WA_INACTIVE) return;
    OnSetFocus(nullptr);
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        if (frame->m_wndStatusBar.m_hWnd) frame->m_wndStatusBar.SetPaneText(1, u"");
    // Passing the bar's own handle makes the palette be selected as a foreground one.
    RealizeBarPalette(m_hWnd);
}

HBRUSH CLibraryBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_LISTBOX) return CControlBar::OnCtlColor(pDC, pWnd, nCtlColor);
    // Created at the first request and then kept, because Windows does not free a brush returned
    // for a colour message; the destructor deletes it. The brush fills the empty area, while the
    // colours set below are for the text.
    if (!m_listBrush) m_listBrush = ::CreateSolidBrush(ThemeColors.clrWindowBack);
    pDC->SetBkColor(ThemeColors.clrWindowBack);
    pDC->SetTextColor(ThemeColors.clrText);
    return m_listBrush;
}

void CLibraryBar::RealizeBarPalette(HWND target)
{
    if (!m_palette.GetSafeHandle()) return;
    CWnd* main = AfxGetMainWnd();
    HWND mainWnd = main ? main->m_hWnd : m_hWnd;
    HDC dc = ::GetDC(mainWnd);
    if (!dc) return;
    // The last argument forces background mapping unless the target is the bar itself, so the bar
    // claims palette entries only on its own behalf.
    HPALETTE old = ::SelectPalette(dc, static_cast<HPALETTE>(m_palette.GetSafeHandle()), target != m_hWnd);
    // The result is the number of entries that were mapped anew; when it is not zero, colours
    // already painted may be off and the bar repaints.
    const UINT changed = ::RealizePalette(dc);
    ::SelectPalette(dc, old, TRUE);
    ::ReleaseDC(mainWnd, dc);
    if (changed) Invalidate();
}

LRESULT CLibraryBar::OnRealizePalette(WPARAM wParam, LPARAM)
{
    auto target = reinterpret_cast<HWND>(wParam);
    // The handle arrives as a plain number in the message, so it is checked in case that window
    // has gone in the meantime.
    if (target && ::IsWindow(target)) RealizeBarPalette(target);
    return 0;
}

// ------------------------------------------------------------------------------ commands

void CLibraryBar::OnShowFolders()
{
    m_fileList.m_bShowFolders = !m_fileList.m_bShowFolders;
    AppSettings.librarianAddDir = m_fileList.m_bShowFolders ? 1 : 0;
    m_changeTime = 1;
}

void CLibraryBar::OnUpdateShowFolders(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_fileList.m_bShowFolders != 0); }

void CLibraryBar::OnShowGrid()
{
    // Grid lines exist only in the report view, mode 3; OnUpdateShowGrid disables the command in
    // the other modes to match.
    if (m_fileList.m_nViewMode != 3) return;
    m_fileList.m_bShowGrid = !m_fileList.m_bShowGrid;
    AppSettings.librarianShowGrid = m_fileList.m_bShowGrid ? 1 : 0;
    if (!m_fileList.m_hWnd) return;
    DWORD ex = m_fileList.GetExtendedStyle() & ~LVS_EX_GRIDLINES;
    if (m_fileList.m_bShowGrid && !g_darkMode) ex |= LVS_EX_GRIDLINES;
    m_fileList.SetExtendedStyle(ex);
}

void CLibraryBar::OnUpdateShowGrid(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_fileList.m_nViewMode == 3);
    pCmdUI->SetCheck(m_fileList.m_bShowGrid != 0);
}

// One switch serves both uses: with a pCmdUI it only sets the state of the command's button or
// menu item, with null it runs the command. TRUE means that the id belongs to the bar, not that
// the command succeeded.
BOOL CLibraryBar::RunOwnCommand(UINT id, CCmdUI* pCmdUI)
{
    switch (id) {
    case ID_LIBRARIAN_REFRESH:
        if (pCmdUI) pCmdUI->Enable(TRUE);
        else OnRefresh();
        return TRUE;
    case ID_LIBRARIAN_SAVE_NOW:
        if (pCmdUI) OnUpdateSaveNow(pCmdUI);
        else OnSaveNow();
        return TRUE;
    case ID_LIBRARIAN_SHOW_FOLDERS:
        if (pCmdUI) OnUpdateShowFolders(pCmdUI);
        else OnShowFolders();
        return TRUE;
    case ID_LIBRARIAN_SHOW_GRID:
        if (pCmdUI) OnUpdateShowGrid(pCmdUI);
        else OnShowGrid();
        return TRUE;
    default:
        // The groups are tried in this order and the first to claim the id ends the search.
        return RunViewCommand(id, pCmdUI) || RunItemCommand(id, pCmdUI) || RunLibraryCommand(id, pCmdUI);
    }
}

BOOL CLibraryBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // item commands: a double click in the icon list opens the icon
    if (LOWORD(wParam) == kLibIconListId && HIWORD(wParam) == LBN_DBLCLK) {
        OnIconListDblClk();
        return TRUE;
    }
    // A high word of 0 with no control handle marks a menu choice or a command sent by code.
    // Control notifications carry the control's handle in lParam and go to the base class.
    if (HIWORD(wParam) == 0 && !lParam) {
        if (RunOwnCommand(LOWORD(wParam), nullptr)) return TRUE;
        // the commands the bar's keys post that are not its own are the main window's
        CWnd* main = AfxGetMainWnd();
        // The test against this keeps the bar from sending the command to itself without end. Once
        // passed on, the command counts as handled, whatever the main window does with it.
        if (main && main->m_hWnd && main != this) {
            main->SendMessage(WM_COMMAND, wParam, 0);
            return TRUE;
        }
    }
    return CControlBar::OnCommand(wParam, lParam);
}

// ------------------------------------------------------------------------------ idle

BOOL CLibraryBar::HasFocusInLists(HWND focus) const
{
    if (!focus) return FALSE;
    // IsChild also covers the edit box that a list or the tree opens as its child while a label is
    // being edited.
    for (HWND window : {m_fileList.m_hWnd, m_iconList.m_hWnd, m_tree.m_hWnd})
        if (window && (focus == window || ::IsChild(window, focus))) return TRUE;
    return FALSE;
}

BOOL CLibraryBar::ArePreviewsPending() const
{
    return m_libraryMode == 0 && (m_fileList.m_bAutoPreview || m_fileList.m_bPreviewSelection) &&
           !m_fileList.m_bPreviewsComplete;
}

void LibrarianGoToFolder(const CString& relativePath)
{
    CLibraryBar* bar = g_libraryBar;
    if (!bar || !bar->m_hWnd) return;
    // Sent rather than posted, so the refresh command has run before the path is selected. It
    // reaches OnRefresh through OnCommand and RunOwnCommand.
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(ID_LIBRARIAN_REFRESH, 0), 0);
    CString root = g_librarianRoot;
    // Drops one final backslash so that the join below has exactly one: "C:\Lib\" and "Media" give
    // "C:\Lib\Media".
    if (root.Right(1) == u"\\") root = root.Left(root.GetLength() - 1);
    AppSettings.librarianLastPath = root + u"\\" + relativePath;
    bar->m_tree.SelectPath(AppSettings.librarianLastPath, TRUE);
    bar->m_tree.SetFocus();
}
