// The Librarian bar in a main window under Xvfb: creation and children, the start path, the
// toolbars (commands reaching the main window, tooltips), the bar's own commands, the splitter,
// edge and close-button mouse handling with their stored settings, the floating size, the
// naming of new nodes and dropped files in its tree, and screenshots of its looks.
#include "tests/support/PumpUntil.h"
#include "tests/librarian/LibrarianLocationSupport.h"
#include "tests/librarian/LibrarianTestSupport.h"
#include "tests/librarian/DockedBarSupport.h"
#include <algorithm>
#include <memory>
#include <vector>
#include "fx/FrameWnd.h"
#include "librarian/LibraryBar.h"
#include "shell/MainFrameLinks.h"
#include "ui/MessageBox.h"
#include <shlobj.h>

using libtest::LibrarianRoot;

namespace {

// The main window: records every command that reaches it.
class CLibMainFrame : public CFrameWnd {
public:
    std::vector<UINT> commands;
    static inline UINT greyed = 0;   // the one command its handler greys, if any

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        (void)lParam;
        return TRUE;
    }
    afx_msg void OnUpdateAny(CCmdUI* pCmdUI) { pCmdUI->Enable(pCmdUI->m_nID != greyed); }
    DECLARE_MESSAGE_MAP()
};

// the commands of the bar's buttons and menus are all enabled
constexpr UINT kFirstProgramCommand = 32768;
constexpr UINT kLastProgramCommand = 34000;

BEGIN_MESSAGE_MAP(CLibMainFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI_RANGE(kFirstProgramCommand, kLastProgramCommand, OnUpdateAny)
END_MESSAGE_MAP()

// Saves and restores the settings the bar changes.
struct SettingsScope {
    AppSettingsValues saved = AppSettings;
    BOOL dark = g_darkMode;
    ~SettingsScope()
    {
        AppSettings = saved;
        g_darkMode = dark;
        SetLightThemeColors();
    }
};

struct BarWindow {
    TestProfileApp app{u"LibBar"};
    SettingsScope settings;
    CLibMainFrame* frame = new CLibMainFrame;
    std::unique_ptr<CLibraryBar> bar = std::make_unique<CLibraryBar>();

    BOOL Make(int width = 900, int height = 640)
    {
        if (!frame->Create(nullptr, u"Orvanta", WS_OVERLAPPEDWINDOW, CRect(0, 0, width, height))) return FALSE;
        return libtest::DockLibraryBar(app.app, *frame, *bar, 50);
    }
    ~BarWindow() { libtest::CloseLibraryBar(app.app, frame, bar); }
    // Sends a mouse message at a client point of the bar.
    void Mouse(UINT message, POINT p)
    {
        POINT screen = p;
        bar->ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        bar->SendMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(p.x, p.y));
    }
    CRect Tree() const
    {
        CRect rc;
        bar->m_tree.GetWindowRect(&rc);
        bar->ScreenToClient(&rc);
        return rc;
    }
    void Resize(int width, int height)
    {
        bar->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages(10);
    }
    DWORD Pixel(POINT p)
    {
        bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpMessages(10);
        int w = 0, h = 0;
        std::vector<DWORD> px;
        if (!CaptureWindowPixels(bar->m_hWnd, w, h, px) || p.x >= w || p.y >= h) return 0xFFFFFFFF;
        return px[static_cast<size_t>(p.y) * w + p.x] & 0xFFFFFF;
    }
};

DWORD Px(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

std::vector<UINT> ButtonIds(CDlgToolBar& bar)
{
    std::vector<UINT> ids;
    for (int i = 0; i < bar.GetButtonCount(); ++i) ids.push_back(bar.GetItemID(i));
    return ids;
}

// The buttons' styles as the update handlers set them (enabled, checked), separators left out.
std::vector<UINT> ButtonStyles(CDlgToolBar& bar)
{
    std::vector<UINT> styles;
    for (int i = 0; i < bar.GetButtonCount(); ++i)
        if (bar.GetItemID(i)) styles.push_back(bar.GetButtonStyle(i) & (TBBS_DISABLED | TBBS_CHECKED));
    return styles;
}

}  // namespace

TEST(LibraryBar, CreatesItsChildrenAndTakesItsSizesFromTheSettings)
{
    LibrarianRoot lib(u"bar_create");
    lib.Folder(u"Quelvar Icons");
    BarWindow w;
    AppSettings.libBarSizeH = 270;
    AppSettings.libBarSizeV = 280;
    AppSettings.libBarFloatSizeH = 560;
    AppSettings.libBarFloatSizeV = 290;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    EXPECT_EQ(GetDlgCtrlID(b.m_hWnd), 59407);
    EXPECT_TRUE(b.GetBarStyle() & CBRS_SIZE_DYNAMIC);
    EXPECT_EQ(b.m_dockWidth, 270);
    EXPECT_EQ(b.m_dockHeight, 280);
    EXPECT_EQ(b.m_floatWidth, 560);
    EXPECT_EQ(b.m_floatHeight, 290);
    const struct {
        CWnd* wnd;
        int id;
    } children[] = {{&b.m_fileList, 101}, {&b.m_tree, 102}, {&b.m_toolbarWnd1, 103}, {&b.m_toolbarWnd2, 104},
                    {&b.m_iconList, 105}};
    for (const auto& c : children) {
        ASSERT_TRUE(c.wnd->m_hWnd) << c.id;
        EXPECT_EQ(GetDlgCtrlID(c.wnd->m_hWnd), c.id);
        EXPECT_EQ(GetParent(c.wnd->m_hWnd), b.m_hWnd);
    }
    EXPECT_EQ(ButtonIds(b.m_toolbar1), (std::vector<UINT>{33244, 0, 33022, 33023, 33123, 0, 32839, 0, 33110, 32924}));
    EXPECT_EQ(ButtonIds(b.m_toolbar2),
              (std::vector<UINT>{33360, 0, 32834, 33066, 0, 33340, 33338, 33341, 0, 32869, 33158, 0, 32842}));
    // the right pane stays empty before the first load: the bar shows no location yet
    EXPECT_EQ(b.m_libraryMode, -1);
    EXPECT_EQ(b.m_currentFolder, CString(u"@"));
    EXPECT_EQ(b.m_tree.GetSelectedPath(), lib.Path(u"Quelvar Icons"));
    // a library mode switch swaps the second toolbar (the window on screen: hidden bars take no
    // command states)
    w.frame->ShowWindow(SW_SHOWNOACTIVATE);
    b.m_libraryMode = 1;
    b.ShowListPane();
    EXPECT_EQ(ButtonIds(b.m_toolbar2),
              (std::vector<UINT>{32920, 33340, 0, 32825, 0, 32975, 32887, 33137, 0, 32869, 33200, 0, 32842}));
    EXPECT_TRUE(b.m_iconList.IsWindowVisible());
    EXPECT_FALSE(b.m_fileList.IsWindowVisible());
    // each switch's new buttons come in their commands' states (here one greyed), so that the
    // next idle pass changes none of them
    CLibMainFrame::greyed = 32842;
    for (int mode : {0, 1}) {
        b.m_libraryMode = mode;
        b.ShowListPane();
        const std::vector<UINT> switched = ButtonStyles(b.m_toolbar2);
        EXPECT_EQ(std::count(switched.begin(), switched.end(), static_cast<UINT>(TBBS_DISABLED)), 1) << "mode " << mode;
        b.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        EXPECT_EQ(ButtonStyles(b.m_toolbar2), switched) << "mode " << mode;
    }
    CLibMainFrame::greyed = 0;
}

TEST(LibraryBar, AFailedChildGivesNoBar)
{
    LibrarianRoot lib(u"bar_fail");
    TestProfileApp app{u"LibBarFail"};
    CLibMainFrame* frame = new CLibMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, u"Orvanta", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    auto bar = std::make_unique<CLibraryBar>();
    // the second toolbar's host already has a window: making it fails
    ASSERT_TRUE(bar->m_toolbarWnd2.CreateEx(0, u"STATIC", u"", WS_CHILD, CRect(0, 0, 5, 5), frame, 999));
    EXPECT_FALSE(bar->Create(frame));
    EXPECT_EQ(bar->m_hWnd, nullptr);
    EXPECT_EQ(g_libraryBar, nullptr);
    bar->m_toolbarWnd2.DestroyWindow();
    bar.reset();
    frame->DestroyWindow();
}

TEST(LibraryBar, StartPath)
{
    const CString r = u"C:\\Lib";
    const struct {
        LPCWSTR last, commandLine, expected;
    } cases[] = {
        {u"", u"", u"C:\\Lib\\Quelvar Icons"},
        {u"C:\\Lib\\Icons\\Animals", u"", u"C:\\Lib\\Icons\\Animals"},
        {u"C:\\Lib\\Deleted Items", u"", u"C:\\Lib\\Media Files"},
        {u"c:\\lib\\deleted items\\x", u"", u"C:\\Lib\\Media Files"},
        {u"C:\\Lib\\Icons", u"Objects\\Flags", u"C:\\Lib\\Objects\\Flags"},
    };
    for (const auto& c : cases) EXPECT_EQ(LibrarianStartPath(r, c.last, c.commandLine), CString(c.expected)) << Narrow(c.last);
}

TEST(LibraryBar, PanesSideBySideWhenAsWideAsHigh)
{
    LibrarianRoot lib(u"bar_orient");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    w.Resize(400, 400);
    EXPECT_TRUE(w.bar->IsSideBySide());
    CRect tree = w.Tree(), list;
    w.bar->m_fileList.GetWindowRect(&list);
    w.bar->ScreenToClient(&list);
    EXPECT_LT(tree.right, list.left);
    w.Resize(399, 400);
    EXPECT_FALSE(w.bar->IsSideBySide());
    tree = w.Tree();
    w.bar->m_fileList.GetWindowRect(&list);
    w.bar->ScreenToClient(&list);
    EXPECT_LT(tree.bottom, list.top);
}

TEST(LibraryBar, ToolbarButtonsReachTheMainWindowAndShowTheirTooltips)
{
    LibrarianRoot lib(u"bar_buttons");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    b.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    b.m_toolbar1.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    b.m_toolbar2.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    PumpMessages(10);
    const struct {
        CDlgToolBar* bar;
        UINT button, received;
    } clicks[] = {{&b.m_toolbar1, 33244, 33244}, {&b.m_toolbar1, 32924, 33144}, {&b.m_toolbar1, 32839, 32839},
                  {&b.m_toolbar2, 33360, 33360}, {&b.m_toolbar2, 32842, 32842}};
    for (const auto& c : clicks) {
        w.frame->commands.clear();
        CRect rc;
        c.bar->GetItemRect(c.bar->CommandToIndex(c.button), &rc);
        const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        c.bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        c.bar->SendMessage(WM_LBUTTONUP, 0, at);
        EXPECT_TRUE(PumpFor("the button's command to reach the main window", [&] { return !w.frame->commands.empty(); }));
        EXPECT_EQ(w.frame->commands, (std::vector<UINT>{c.received})) << c.button;
    }
    EXPECT_EQ(CWndLibbarTB1::ToolTipTextFor(33244), CString(u"Parent folder"));
    EXPECT_EQ(CWndLibbarTB1::ToolTipTextFor(32924), CString(u"Find in the Librarian (Ctrl+F)"));
    EXPECT_EQ(CWndLibbarTB1::ToolTipTextFor(33360), CString(u"Download Content Packs (Internet)"));
    // the tooltip notification of a button
    NMTTDISPINFOW info = {};
    info.hdr.hwndFrom = b.m_toolbar1.m_hWnd;
    info.hdr.idFrom = 33123;
    info.hdr.code = TTN_NEEDTEXTW;
    b.m_toolbarWnd1.SendMessage(WM_NOTIFY, 33123, reinterpret_cast<LPARAM>(&info));
    ASSERT_TRUE(info.lpszText);
    EXPECT_EQ(CString(info.lpszText), CString(u"Rename Folder"));
}

TEST(LibraryBar, ShowFoldersAndShowGrid)
{
    LibrarianRoot lib(u"bar_commands");
    BarWindow w;
    AppSettings.librarianAddDir = 1;
    AppSettings.librarianThumbnailSize = 3;
    AppSettings.librarianShowGrid = 1;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    b.m_changeTime = 0;
    b.SendMessage(WM_COMMAND, 33181);
    EXPECT_EQ(AppSettings.librarianAddDir, 0);
    EXPECT_EQ(b.m_fileList.m_bShowFolders, 0);
    EXPECT_EQ(b.m_changeTime, 1u);
    b.SendMessage(WM_COMMAND, 33181);
    EXPECT_EQ(AppSettings.librarianAddDir, 1);
    // details view: the grid follows the option
    EXPECT_TRUE(b.m_fileList.GetExtendedStyle() & LVS_EX_GRIDLINES);
    b.SendMessage(WM_COMMAND, 33183);
    EXPECT_EQ(AppSettings.librarianShowGrid, 0);
    EXPECT_FALSE(b.m_fileList.GetExtendedStyle() & LVS_EX_GRIDLINES);
    // never grid lines in the dark look
    g_darkMode = TRUE;
    b.SendMessage(WM_COMMAND, 33183);
    EXPECT_EQ(AppSettings.librarianShowGrid, 1);
    EXPECT_FALSE(b.m_fileList.GetExtendedStyle() & LVS_EX_GRIDLINES);
    g_darkMode = FALSE;
    // other views: no change
    b.m_fileList.m_nViewMode = 0;
    b.SendMessage(WM_COMMAND, 33183);
    EXPECT_EQ(AppSettings.librarianShowGrid, 1);
}

TEST(LibraryBar, SplitterAndEdgeDragsStoreLimitedPositions)
{
    LibrarianRoot lib(u"bar_drag");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    // stacked: the splitter cannot go above 65 from the top
    w.Resize(300, 560);
    ASSERT_FALSE(b.IsSideBySide());
    CRect tree = w.Tree();
    POINT grip = {(tree.left + tree.right) / 2, tree.bottom + 5};
    w.Mouse(WM_LBUTTONDOWN, grip);
    EXPECT_EQ(b.m_dragMode, 1);
    w.Mouse(WM_MOUSEMOVE, {grip.x, -200});
    w.Mouse(WM_LBUTTONUP, {grip.x, -200});
    EXPECT_EQ(AppSettings.librarianSeparatorH, 65);
    EXPECT_EQ(b.m_dragMode, 0);
    // side by side: not left of 50, and the layout after the drag keeps the separator where the
    // tree side's toolbar still fits whole (Find, its last button, ends at its host's edge)
    w.Resize(560, 300);
    ASSERT_TRUE(b.IsSideBySide());
    tree = w.Tree();
    grip = {AppSettings.librarianSeparatorV, (tree.top + tree.bottom) / 2};
    w.Mouse(WM_LBUTTONDOWN, grip);
    EXPECT_EQ(b.m_dragMode, 2);
    w.Mouse(WM_MOUSEMOVE, {-300, grip.y});
    w.Mouse(WM_LBUTTONUP, {-300, grip.y});
    EXPECT_GT(AppSettings.librarianSeparatorV, 50);
    EXPECT_LT(AppSettings.librarianSeparatorV, grip.x);
    {
        CRect host;
        b.m_toolbarWnd1.GetWindowRect(&host);
        const int count = static_cast<int>(b.m_toolbar1.SendMessage(TB_BUTTONCOUNT, 0, 0));
        RECT find{};
        ASSERT_TRUE(b.m_toolbar1.SendMessage(TB_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&find)));
        ::MapWindowPoints(b.m_toolbar1.m_hWnd, nullptr, reinterpret_cast<POINT*>(&find), 2);
        EXPECT_EQ(find.right, host.right);
    }

    // the docked width stays between 10 and the main window's client width - 10
    w.frame->RecalcLayout();
    PumpMessages(10);
    CRect client, main;
    b.GetClientRect(&client);
    w.frame->GetClientRect(&main);
    const POINT edge = {client.right - 6, client.bottom / 2};
    for (const auto& target : {std::pair<int, int>{5000, main.Width() - 10}, std::pair<int, int>{-5000, 10}}) {
        w.Mouse(WM_LBUTTONDOWN, edge);
        ASSERT_EQ(b.m_dragMode, 3);
        w.Mouse(WM_MOUSEMOVE, {edge.x + target.first, edge.y});
        w.Mouse(WM_LBUTTONUP, {edge.x + target.first, edge.y});
        EXPECT_EQ(AppSettings.libBarSizeH, target.second);
        EXPECT_EQ(b.m_dockWidth, target.second);
        b.m_dockWidth = 260;
        w.frame->RecalcLayout();
        PumpMessages(10);
        b.GetClientRect(&client);
    }
}

TEST(LibraryBar, CloseButtonLooksAndSendsTheCloseCommand)
{
    LibrarianRoot lib(u"bar_close");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.Resize(300, 560);
    const CRect button = LibBarCloseButtonRect(w.Tree(), FALSE);
    const CPoint draw = LibBarCloseButtonDrawPoint(w.Tree(), FALSE);
    // a pixel of the cross's first diagonal in the normal look, and one pixel down-right of it
    const POINT onCross = {draw.x + 2 + 4, draw.y + 1 + 4};
    EXPECT_EQ(w.Pixel(onCross), Px(ThemeColors.clrText));
    const POINT inside = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    w.Mouse(WM_MOUSEMOVE, inside);
    EXPECT_EQ(b.m_dragMode, 6);
    // hot: the strong colour in place
    EXPECT_EQ(w.Pixel(onCross), Px(ThemeColors.clrTitleText));
    const POINT shifted = {onCross.x + 5, onCross.y + 5};   // past the end of the first diagonal: pressed only
    EXPECT_EQ(w.Pixel(shifted), Px(ThemeColors.clrControlBack));
    SaveWindowScreenshot(b.m_hWnd, "librarian_close_hot");
    w.Mouse(WM_LBUTTONDOWN, inside);
    EXPECT_EQ(b.m_dragMode, 5);
    // pressed: the strong colour, moved one pixel right and down
    EXPECT_EQ(w.Pixel(shifted), Px(ThemeColors.clrTitleText));
    SaveWindowScreenshot(b.m_hWnd, "librarian_close_pressed");
    w.frame->commands.clear();
    w.Mouse(WM_LBUTTONUP, inside);
    EXPECT_EQ(b.m_dragMode, 0);
    EXPECT_EQ(w.frame->commands, (std::vector<UINT>{32817}));
    // released away from the button: nothing is sent
    w.Mouse(WM_LBUTTONDOWN, inside);
    w.frame->commands.clear();
    w.Mouse(WM_LBUTTONUP, {inside.x + 200, inside.y + 200});
    EXPECT_TRUE(w.frame->commands.empty());
}

TEST(LibraryBar, FloatingResizesStoreTheFloatingSize)
{
    LibrarianRoot lib(u"bar_float");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    EXPECT_EQ(w.bar->CalcDynamicLayout(-1, LM_MRUWIDTH), CSize(w.bar->m_floatWidth, w.bar->m_floatHeight));
    w.bar->CalcDynamicLayout(410, LM_LENGTHY | LM_COMMIT);
    EXPECT_EQ(AppSettings.libBarFloatSizeV, 410);
    w.bar->CalcDynamicLayout(620, LM_HORZ | LM_COMMIT);
    EXPECT_EQ(AppSettings.libBarFloatSizeH, 620);
    EXPECT_EQ(w.bar->CalcDynamicLayout(-1, LM_MRUWIDTH), CSize(620, 410));
}

TEST(LibraryBar, GoToFolderSelectsTheFolderBelowTheRoot)
{
    LibrarianRoot lib(u"bar_goto");
    lib.Folder(u"Objects");
    lib.Folder(u"Objects\\Flags");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    LibrarianGoToFolder(u"Objects\\Flags");
    EXPECT_EQ(w.bar->m_tree.GetSelectedPath(), lib.Path(u"Objects\\Flags"));
    EXPECT_EQ(AppSettings.librarianLastPath, lib.Path(u"Objects\\Flags"));
}

namespace {

// Message boxes answered without showing them; the texts shown are kept.
std::vector<std::u16string> g_shownTexts;
int RecordShownBox(LPCWSTR text, int)
{
    g_shownTexts.push_back(text);
    return 1;
}

// The file list's window procedure is replaced to see what reaches it.
WNDPROC g_listProc = nullptr;
int g_listDrops = 0;
LRESULT CALLBACK RecordingListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DROPFILES) {
        ++g_listDrops;
        DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    return CallWindowProcW(g_listProc, hwnd, message, wParam, lParam);
}

// A drop of one file as the shell makes it.
HDROP MakeDrop(const CString& path)
{
    const size_t chars = static_cast<size_t>(path.GetLength()) + 2;
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(WCHAR));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    memcpy(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES), path.GetString(), path.GetLength() * sizeof(WCHAR));
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

// A node inserted under the root, its label edited as New Folder and New Icon Library do.
HTREEITEM NewNode(CLibTreeCtrl& tree, LPCWSTR label)
{
    return tree.InsertItem(TVIF_TEXT | TVIF_PARAM, label, 0, 0, 0, 0, 0, tree.m_rootItem, TVI_LAST);
}

bool Edit(CLibTreeCtrl& tree, HTREEITEM item, LPCWSTR text)
{
    tree.SelectItem(item);
    auto edit = reinterpret_cast<HWND>(tree.SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item)));
    if (!edit) return false;
    if (text) SetWindowTextW(edit, text);
    tree.SendMessage(TVM_ENDEDITLABELNOW, text ? FALSE : TRUE);
    PumpMessages(20);
    return true;
}

bool HasChild(CLibTreeCtrl& tree, HTREEITEM parent, LPCWSTR label)
{
    for (HTREEITEM c = tree.GetChildItem(parent); c; c = tree.GetNextSiblingItem(c))
        if (tree.GetItemText(c) == label) return true;
    return false;
}

}  // namespace

TEST(LibraryBar, NamingNewFoldersAndLibrariesInItsTree)
{
    LibrarianRoot lib(u"bar_naming");
    lib.File(u"Stars.icl");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    CLibTreeCtrl& t = w.bar->m_tree;
    g_shownTexts.clear();
    MessageBoxTestHook old = SetMessageBoxTestHook(RecordShownBox);

    // a new folder is made under the node's parent; an ending ".icl" goes
    t.m_namingNewFolder = true;
    ASSERT_TRUE(Edit(t, NewNode(t, u"New folder"), u"  Fresh.icl "));
    EXPECT_TRUE(GetFileAttributesW(lib.Path(u"Fresh")) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(HasChild(t, t.m_rootItem, u"Fresh"));
    EXPECT_FALSE(t.m_namingNewFolder);

    // a new library is only named: it comes into being when the bar loads it
    t.m_namingNewLibrary = true;
    ASSERT_TRUE(Edit(t, NewNode(t, u"New Library"), u"moons"));
    EXPECT_EQ(w.bar->m_newLibraryPath, lib.Path(u"Moons.icl"));
    EXPECT_TRUE(HasChild(t, t.m_rootItem, u"Moons.icl"));

    // the name of an existing library: the message, and the node goes
    t.m_namingNewLibrary = true;
    ASSERT_TRUE(Edit(t, NewNode(t, u"New Library"), u"stars"));
    ASSERT_EQ(g_shownTexts.size(), 1u);
    EXPECT_NE(g_shownTexts[0].find(u"already exists"), std::u16string::npos);
    EXPECT_NE(g_shownTexts[0].find(lib.Path(u"Stars.icl").GetString()), std::u16string::npos);
    EXPECT_FALSE(HasChild(t, t.m_rootItem, u"New Library"));
    EXPECT_FALSE(t.m_namingNewLibrary);

    // a cancelled naming removes the node
    t.m_namingNewFolder = true;
    ASSERT_TRUE(Edit(t, NewNode(t, u"New folder"), nullptr));
    EXPECT_FALSE(HasChild(t, t.m_rootItem, u"New folder"));
    SetMessageBoxTestHook(old);
}

TEST(LibraryBar, FilesDroppedOnTheTreeGoToTheFileList)
{
    LibrarianRoot lib(u"bar_drop");
    lib.Folder(u"Icons");
    lib.File(u"dropped.png");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    g_listDrops = 0;
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(b.m_fileList.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingListProc)));
    const struct {
        HTREEITEM selected;
        int drops;
    } cases[] = {{b.m_tree.m_trashItem, 0}, {b.m_tree.m_topItem, 0}, {b.m_tree.m_rootItem, 1}};
    for (const auto& c : cases) {
        b.m_tree.SelectItem(c.selected);
        g_listDrops = 0;
        b.m_tree.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(lib.Path(u"dropped.png"))));
        EXPECT_EQ(g_listDrops, c.drops) << Narrow(b.m_tree.GetItemText(c.selected).GetString());
    }
    SetWindowLongPtrW(b.m_fileList.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProc));
}

TEST(LibraryBar, Screenshots)
{
    LibrarianRoot lib(u"bar_shots");
    lib.Folder(u"Quelvar Icons");
    lib.Folder(u"Icons");
    lib.Folder(u"Icons\\Animals");
    lib.File(u"Flowers.icl");
    BarWindow w;
    AppSettings.libBarSizeH = 620;
    ASSERT_TRUE(w.Make(1000, 600));
    CLibraryBar& b = *w.bar;
    auto shoot = [&](const char* name) {
        w.frame->RecalcLayout();
        w.frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpMessages(50);
        EXPECT_TRUE(SaveWindowScreenshot(w.frame->m_hWnd, name)) << name;
    };
    // as wide as the window allows: side by side
    shoot("librarian_docked_side_by_side");
    EXPECT_TRUE(b.IsSideBySide());
    EXPECT_EQ(w.Pixel({2, 2}), Px(ThemeColors.clrControlBack));
    // narrow: stacked
    b.m_dockWidth = 280;
    shoot("librarian_docked_stacked");
    EXPECT_FALSE(b.IsSideBySide());
    // dark
    g_darkMode = TRUE;
    SetDarkThemeColors();
    shoot("librarian_docked_stacked_dark");
    EXPECT_EQ(w.Pixel({2, 2}), Px(ThemeColors.clrControlBack));
    g_darkMode = FALSE;
    SetLightThemeColors();
    // floating: no caption of its own, the floating size
    w.frame->FloatControlBar(&b, CPoint(200, 150));
    EXPECT_TRUE(PumpFor("the Librarian bar to float", [&] { return b.IsFloating() != FALSE; }));
    CRect client;
    b.GetClientRect(&client);
    EXPECT_EQ(client.Width(), b.m_floatWidth);
    EXPECT_EQ(client.Height(), b.m_floatHeight);
    HWND mini = GetParent(b.m_hWnd);
    RedrawWindow(mini, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages(50);
    EXPECT_TRUE(SaveWindowScreenshot(mini, "librarian_floating"));
}

TEST(LibraryBar, ResizingItsFloatingFrameStoresTheFloatingSize)
{
    LibrarianRoot lib(u"bar_floatsize");
    BarWindow w;
    ASSERT_TRUE(w.Make());
    CLibraryBar& b = *w.bar;
    w.frame->FloatControlBar(&b, CPoint(100, 100));
    ASSERT_TRUE(PumpFor("the Librarian bar to float", [&] { return b.IsFloating() != FALSE; }));
    HWND mini = GetParent(b.m_hWnd);
    EXPECT_TRUE(GetWindowLongW(mini, GWL_STYLE) & WS_THICKFRAME);
    RECT frame;
    GetWindowRect(mini, &frame);
    // the bottom edge dragged 40 pixels down, then the right edge 60 pixels to the right
    const struct {
        UINT side;
        int dx, dy;
    } drags[] = {{WMSZ_BOTTOM, 0, 40}, {WMSZ_RIGHT, 60, 0}};
    for (const auto& d : drags) {
        const int oldW = b.m_floatWidth, oldH = b.m_floatHeight;
        RECT r = frame;
        r.right += d.dx;
        r.bottom += d.dy;
        SendMessageW(mini, WM_SIZING, d.side, reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(b.m_floatWidth, oldW + d.dx);
        EXPECT_EQ(b.m_floatHeight, oldH + d.dy);
        EXPECT_EQ(AppSettings.libBarFloatSizeH, b.m_floatWidth);
        EXPECT_EQ(AppSettings.libBarFloatSizeV, b.m_floatHeight);
        frame = r;
    }
}

// The main window's Librarian view modes reach the bar through its link: the same change as the
// bar's own view commands (list style, image list and large-icons mark, and a new sort in every
// mode but Small Icons).
TEST(LibraryBar, TheMainWindowsViewModesChangeTheFileListAsTheBarsCommandsDo)
{
    LibrarianRoot lib(u"bar_link_views");
    lib.Folder(u"A");
    lib.File(u"A\\b.png", "12");
    lib.File(u"A\\c.png", "1");
    lib.File(u"A\\a.png", "123");
    libloc::LocationBar w;
    AppSettings.librarianSortBy = 0;
    AppSettings.librarianSortOrder = 0;
    AppSettings.librarianThumbnailSize = 3;
    ASSERT_TRUE(w.Make());
    ASSERT_NE(g_librarianLink, nullptr);
    CLibraryBar& b = *w.bar;
    CExplorerListCtrl& list = b.m_fileList;
    w.Show(lib.Path(u"A"));
    auto files = [&] {
        std::vector<std::u16string> names;
        for (const auto& n : w.ListNames())
            if (n.find(u".png") != std::u16string::npos) names.push_back(n);
        return names;
    };
    ASSERT_EQ(files(), (std::vector<std::u16string>{u"a.png", u"b.png", u"c.png"}));
    // the order turned behind the list's back: only a new sort shows it
    list.m_nSortOrder = 1;
    const std::vector<std::u16string> kept = {u"a.png", u"b.png", u"c.png"};
    const std::vector<std::u16string> sorted = {u"c.png", u"b.png", u"a.png"};
    const struct {
        int mode;
        DWORD style;
        int thumbMark;
        const CImageList* images;
        const std::vector<std::u16string>* order;
    } cases[] = {
        {1, LVS_ICON, 0, &list.m_imlLarge, &kept},
        {0, LVS_ICON, 1, &list.m_imlThumbs, &sorted},
        {2, LVS_LIST, 0, &list.m_imlLarge, &sorted},
        {3, LVS_REPORT, 0, &list.m_imlLarge, &sorted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        g_librarianLink->ApplyViewMode(c.mode);
        EXPECT_EQ(g_librarianLink->GetViewMode(), c.mode);
        EXPECT_EQ(AppSettings.librarianThumbnailSize, c.mode);
        EXPECT_EQ(list.GetStyle() & LVS_TYPEMASK, c.style);
        EXPECT_EQ(list.m_bThumbImageList, c.thumbMark);
        EXPECT_EQ(ListView_GetImageList(list.m_hWnd, LVSIL_NORMAL), c.images->m_hImageList);
        EXPECT_EQ(files(), *c.order);
    }
}
