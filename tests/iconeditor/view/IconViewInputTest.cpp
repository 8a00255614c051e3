// The icon editor view driven through its window: tool dispatch with a scripted tool, handle
// drags, lifting, stamping and moving floating selections, context menus, leaving the view, the
// key table and the tool, brush, zoom and option commands.
#include "tests/iconeditor/view/IconCommandTestSupport.h"
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "fx/CmdUI.h"
#include "iconmodel/IconObjectOps.h"
#include "image/Surface32.h"
#include "common/TextFormats.h"
#include <algorithm>
#include "resources/iconview_ids.h"
#include <string>

using namespace iconviewtest;
using iconcmdtest::RunCommand;

namespace {

// A tool that records what the view asks of it.
class CScriptedTool : public CDrawTool {
public:
    explicit CScriptedTool(int number) : CDrawTool(number) {}
    void OnButtonDown(int x, int y) override
    {
        m_ptStart = m_ptEnd = POINT{x, y};
        log.push_back("down " + std::to_string(x) + "," + std::to_string(y) + (m_bLeftButton ? "" : " right"));
    }
    void OnMouseMove(int x, int y) override
    {
        m_ptEnd = POINT{x, y};
        log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnButtonUp() override { log.push_back("up"); }
    void ShowHoverPreview(CIconView* view) override
    {
        log.push_back("hover");
        CDrawTool::ShowHoverPreview(view);
    }
    std::vector<std::string> log;
};

// The twelve tools replaced by scripted ones with the table's flags for the test's life.
struct ScriptedTools {
    CScriptedTool* tools[kDrawToolCount] = {};
    ScriptedTools()
    {
        for (int i = 0; i < kDrawToolCount; ++i) {
            tools[i] = new CScriptedTool(i);
            tools[i]->m_bModifiesImage = i >= kToolColorReplacer;
            tools[i]->m_bHoverPreview = i >= kToolColorReplacer;
            tools[i]->m_bShowsSize = i == kToolSelection || i >= kToolRectangle;
            g_drawTools[i] = tools[i];
        }
    }
    ~ScriptedTools()
    {
        for (int i = 0; i < kDrawToolCount; ++i) {
            g_drawTools[i] = nullptr;
            delete tools[i];
        }
    }
};

// The keyboard state of Ctrl, Shift and Alt for the keys the test sends.
void SetModifiers(bool ctrl, bool shift)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
}

// A view at zoom 8 (no automatic zoom) of a 32 x 32 format whose pixel (x, y) is red x * 6.
CIconView* OpenZoomed(IconViewFixture& fx, int depth = 32)
{
    CIconView* view = fx.Open(kIcon, {MakeFormat(depth, 32, 32, [](int x, int) { return 0xFF000000u | static_cast<uint32_t>(x * 6) << 16; })});
    if (!view) return nullptr;
    view->m_bAutoZoom = 0;
    view->m_nZoom = 8;
    view->CenterImage();
    view->SetScrollSizesForZoom();
    view->ScrollToPosition(CPoint(0, 0));
    return view;
}

// The client point of the middle of image pixel (x, y).
LPARAM At(CIconView* view, int x, int y)
{
    return MAKELPARAM(view->m_ptOffset.x + x * view->m_nZoom + view->m_nZoom / 2, view->m_ptOffset.y + y * view->m_nZoom + view->m_nZoom / 2);
}
LPARAM Point(int x, int y)
{
    return MAKELPARAM(x, y);
}

uint32_t FormatPixel(CIconObject* f, int x, int y)
{
    HGLOBAL dib = f->ToDib32();
    const uint32_t p = Dib32Pixel(dib, x, y);
    GlobalFree(dib);
    return p;
}

SIZE BitmapSize(CBitmap* b)
{
    BITMAP bm = {};
    GetObjectW(static_cast<HBITMAP>(b->GetSafeHandle()), sizeof bm, &bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// Selects a rectangle of the format (inclusive) without lifting it.
void Select(CIconObject* f, RECT r)
{
    f->m_rcSelection = r;
    f->m_bSelection = 1;
}

}  // namespace

TEST(IconViewInput, ToolDispatchPressMoveReleaseAndTheRightButton)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    ScriptedTools tools;
    CIconView* view = OpenZoomed(fx);
    ASSERT_TRUE(view);
    fx.frame->SetStatusLayout20();
    view->m_nCurrentTool = kToolPencil;
    CIconObject* f = view->GetCurrentFormat();
    const int undo = f->m_nUndoPos;
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(view, 3, 2));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(view, 3, 2) + 2);   // the same pixel
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(view, 5, 2));
    view->SendMessage(WM_LBUTTONUP, 0, At(view, 5, 2));
    EXPECT_EQ(tools.tools[kToolPencil]->log, (std::vector<std::string>{"down 3,2", "move 5,2", "up"}));
    EXPECT_EQ(f->m_nUndoPos, undo + 1);
    EXPECT_TRUE(view->GetDocument()->IsModified());
    EXPECT_FALSE(view->m_bTracking);
    EXPECT_FALSE(tools.tools[kToolPencil]->m_colorBrush.GetSafeHandle());

    // a press outside the image starts nothing; the right button paints with the secondary colour
    tools.tools[kToolPencil]->log.clear();
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(view->m_ptOffset.x - 2, view->m_ptOffset.y + 5));
    view->SendMessage(WM_LBUTTONUP, 0, Point(view->m_ptOffset.x - 2, view->m_ptOffset.y + 5));
    EXPECT_TRUE(tools.tools[kToolPencil]->log.empty());
    view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(view, 1, 1));
    EXPECT_EQ(view->m_bSecondary, 1);
    view->SendMessage(WM_RBUTTONUP, 0, At(view, 1, 1));
    EXPECT_EQ(tools.tools[kToolPencil]->log, (std::vector<std::string>{"down 1,1 right", "up"}));

    // a tool that shows its size starts at 1 x 1
    view->m_nCurrentTool = kToolRectangle;
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(view, 2, 3));
    EXPECT_EQ(Text(fx.Pane(5)), "@1  1x1");
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(view, 5, 1));
    EXPECT_EQ(Text(fx.Pane(5)), "@1  4x3");
    EXPECT_EQ(Text(fx.Pane(4)), "@0  5,3");
    view->SendMessage(WM_LBUTTONUP, 0, At(view, 5, 1));
}

TEST(IconViewInput, HandleDragsResampleFromThePressCopies)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    ScriptedTools tools;
    CIconView* view = OpenZoomed(fx);
    ASSERT_TRUE(view);
    CIconObject* f = view->GetCurrentFormat();
    auto press = [&](int handle) {
        const CRect z = view->GetZoomedSelectionRect();
        const POINT points[9] = {{}, {z.left, z.top}, {}, {}, {}, {z.right, z.bottom}};
        const POINT p = points[handle];
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(p.x, p.y));
        return p;
    };

    // handle 5 of a 10 x 10 selection: 3 screen pixels change nothing, 16 give 12 x 12
    Select(f, RECT{4, 4, 13, 13});
    POINT p = press(5);
    ASSERT_TRUE(g_handleDrag.active);
    ASSERT_TRUE(f->m_pFloatColor);   // the press lifted it
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Point(p.x + 3, p.y + 3));
    EXPECT_EQ(CRect(f->m_rcSelection), CRect(4, 4, 13, 13));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Point(p.x + 16, p.y + 16));
    EXPECT_EQ(CRect(f->m_rcSelection), CRect(4, 4, 15, 15));
    EXPECT_EQ(BitmapSize(f->m_pFloatColor).cx, 12);
    EXPECT_EQ(BitmapSize(f->m_pFloatMask).cy, 12);
    // resampled from the 10 x 10 taken at the press: the red ramp's ends stay at the ends
    Surface32 s;
    ASSERT_TRUE(ReadBitmapPixels32(static_cast<HBITMAP>(f->m_pFloatColor->GetSafeHandle()), s));
    EXPECT_NEAR(s.At(0, 6)[2], 4 * 6, 6);
    EXPECT_NEAR(s.At(11, 6)[2], 13 * 6, 6);
    view->SendMessage(WM_LBUTTONUP, 0, Point(p.x + 16, p.y + 16));
    EXPECT_FALSE(g_handleDrag.active);
    EXPECT_TRUE(view->GetDocument()->IsModified());

    // handle 1 dragged past the opposite corner stops at 2 x 2
    p = press(1);
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Point(p.x + 400, p.y + 400));
    EXPECT_EQ(CRect(f->m_rcSelection), CRect(14, 14, 15, 15));
    view->SendMessage(WM_LBUTTONUP, 0, Point(p.x + 400, p.y + 400));

    // Shift on a corner keeps the ratio of the start: 10 x 5 dragged 10 right and 1 down
    view->DropFloatingSelection();
    Select(f, RECT{2, 2, 11, 6});
    p = press(5);
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, Point(p.x + 80, p.y + 8));
    EXPECT_EQ(CRect(f->m_rcSelection), CRect(2, 2, 21, 11));
    view->SendMessage(WM_LBUTTONUP, 0, Point(p.x + 80, p.y + 8));
}

TEST(IconViewInput, LiftStampAndMoveFloatingSelections)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    ScriptedTools tools;
    SetModifiers(false, false);
    CIconView* view = OpenZoomed(fx);
    ASSERT_TRUE(view);
    CIconObject* f = view->GetCurrentFormat();
    view->m_nCurrentTool = kToolSelection;

    // the first press lifts a selection even outside it
    Select(f, RECT{4, 4, 7, 7});
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(view, 20, 20));
    view->SendMessage(WM_LBUTTONUP, 0, At(view, 20, 20));
    ASSERT_TRUE(f->m_pFloatColor);
    EXPECT_EQ(FormatPixel(f, 4, 4) >> 24, 0u);   // lifted out of the picture

    // Right moves one pixel; Ctrl+Right leaves a copy; Alt+Right always does
    SetModifiers(false, false);
    view->OnEditorKeyDown(VK_RIGHT);
    EXPECT_EQ(CRect(f->m_rcSelection), CRect(5, 4, 8, 7));
    EXPECT_EQ(FormatPixel(f, 5, 4) >> 24, 0u);
    SetModifiers(true, false);
    view->OnEditorKeyDown(VK_RIGHT);
    SetModifiers(false, false);
    EXPECT_EQ(CRect(f->m_rcSelection), CRect(6, 4, 9, 7));
    EXPECT_EQ(FormatPixel(f, 5, 4), 0xFF000000u | (4 * 6) << 16);   // the copy, stamped at 5..8
    EXPECT_EQ(FormatPixel(f, 6, 4), 0xFF000000u | (5 * 6) << 16);
    MSG alt = {view->m_hWnd, WM_SYSKEYDOWN, VK_RIGHT, 0x20000001};
    EXPECT_TRUE(view->PreTranslateMessage(&alt));
    EXPECT_EQ(CRect(f->m_rcSelection), CRect(7, 4, 10, 7));
    EXPECT_EQ(FormatPixel(f, 6, 4), 0xFF000000u | (4 * 6) << 16);   // stamped at 6..9

    // Ctrl+click inside the floating selection stamps it where it is
    EXPECT_NE(FormatPixel(f, 10, 5), 0xFF000000u | (7 * 6) << 16);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(view, 8, 5));
    view->SendMessage(WM_LBUTTONUP, 0, At(view, 8, 5));
    EXPECT_EQ(FormatPixel(f, 10, 5), 0xFF000000u | (7 * 6) << 16);
    EXPECT_TRUE(f->m_pFloatColor);   // still floating

    // End and Home put it behind the picture and back in front
    view->OnEditorKeyDown(VK_END);
    EXPECT_EQ(f->m_bPasteBehind, 1);
    view->OnEditorKeyDown(VK_HOME);
    EXPECT_EQ(f->m_bPasteBehind, 0);
}

namespace {

// Takes a screenshot of the context menu once it shows, then closes it.
struct MenuWatch {
    static inline bool s_seen = false;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND menuWindow = FindWindowW(u"#32768", nullptr);
        if (menuWindow && IsWindowVisible(menuWindow) && !s_seen) {
            s_seen = true;
            RECT r;
            GetWindowRect(menuWindow, &r);
            const RECT shot = {std::max<LONG>(0, r.left - 300), std::max<LONG>(0, r.top - 200), r.right + 20, r.bottom + 20};
            SaveScreenScreenshot(shot, "iconview_context_menu");
        }
        if (s_seen) EndMenu();
    }
};

}  // namespace

TEST(IconViewInput, ContextMenusOfTheThreeKinds)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    // the items' commands, the proposed-format item left out
    auto items = [](HMENU popup) {
        std::vector<UINT> ids;
        for (int i = 0; i < GetMenuItemCount(popup); ++i)
            if (GetMenuItemID(popup, i) != static_cast<UINT>(ID_CREATE_PROPOSED_FORMAT)) ids.push_back(GetMenuItemID(popup, i));
        return ids;
    };
    auto contains = [](const std::vector<UINT>& ids, UINT id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };

    CIconView* icon = fx.Open(kIcon, {MakeSolidFormat(32, 32, 0xFFFF0000)});
    ASSERT_TRUE(icon);
    HMENU menu = nullptr;
    HMENU popup = icon->BuildContextMenu(menu);
    ASSERT_TRUE(popup);
    const std::vector<UINT> iconItems = items(popup);
    EXPECT_TRUE(contains(iconItems, ID_PNG_COMPRESSED_FORMAT));
    int size = 0, depth = 0;
    ASSERT_TRUE(icon->GetDocument()->FindMissingMenuFormat(size, depth));
    EXPECT_EQ(GetMenuItemID(popup, 1), static_cast<UINT>(ID_CREATE_PROPOSED_FORMAT));
    WCHAR text[128] = {};
    GetMenuStringW(popup, 1, text, 128, MF_BYPOSITION);
    CString expected;
    expected.Format(u"Create %dx%d %s Image Format", size, size, GetColorDepthShortName(depth, FALSE));
    EXPECT_EQ(Text(CString(text)), Text(expected));
    DestroyMenu(menu);

    // a Mac project loses the PNG item and the separator after it
    CIconView* mac = fx.Open(kMacIcon, {MakeSolidFormat(32, 32, 0xFFFF0000)});
    ASSERT_TRUE(mac);
    popup = mac->BuildContextMenu(menu);
    ASSERT_TRUE(popup);
    const std::vector<UINT> macItems = items(popup);
    EXPECT_FALSE(contains(macItems, ID_PNG_COMPRESSED_FORMAT));
    EXPECT_EQ(macItems.size() + 2, iconItems.size());
    DestroyMenu(menu);

    // image projects and strips have menus of their own
    CIconView* image = fx.Open(kImageProject, {MakeSolidFormat(32, 32, 0xFFFF0000)});
    ASSERT_TRUE(image);
    popup = image->BuildContextMenu(menu);
    ASSERT_TRUE(popup);
    EXPECT_FALSE(contains(items(popup), ID_CREATE_PROPOSED_FORMAT));
    EXPECT_NE(items(popup), iconItems);
    DestroyMenu(menu);
    CIconView* strip = fx.Open(kStrip, {MakeSolidFormat(32, 16, 0xFFFF0000)});
    ASSERT_TRUE(strip);
    popup = strip->BuildContextMenu(menu);
    EXPECT_TRUE(popup);
    if (menu) DestroyMenu(menu);

    // a right click with Ctrl inside the image opens the menu instead of painting
    ScriptedTools tools;
    icon->GetParentFrame()->ActivateFrame();
    fx.frame->MDIActivate(icon->GetParentFrame());
    icon->m_nCurrentTool = kToolPencil;
    MenuWatch::s_seen = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, MenuWatch::Tick);
    icon->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, At(icon, 2, 2));
    KillTimer(nullptr, timer);
    EXPECT_TRUE(MenuWatch::s_seen);
    EXPECT_TRUE(tools.tools[kToolPencil]->log.empty());
}

TEST(IconViewInput, LeavingTheViewErasesTheHoverPreview)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    ScriptedTools tools;
    CIconView* view = OpenZoomed(fx);
    ASSERT_TRUE(view);
    fx.frame->SetStatusLayout20();
    view->m_nCurrentTool = kToolPencil;
    view->SendMessage(WM_MOUSEMOVE, 0, At(view, 6, 7));
    EXPECT_EQ(Text(fx.Pane(4)), "@0  6,7");
    EXPECT_EQ(tools.tools[kToolPencil]->log, (std::vector<std::string>{"hover"}));
    EXPECT_EQ(GetCapture(), view->m_hWnd);
    EXPECT_EQ(CRect(view->m_rcHoverPreview), CRect(6, 7, 7, 8));
    // the pointer leaves the window
    RECT client;
    view->GetClientRect(&client);
    view->SendMessage(WM_MOUSEMOVE, 0, Point(client.right + 40, client.bottom + 40));
    EXPECT_EQ(Text(fx.Pane(4)), "@0 ");
    EXPECT_TRUE(view->m_rcHoverPreview.IsRectEmpty());
    EXPECT_NE(GetCapture(), view->m_hWnd);
    EXPECT_EQ(view->m_ptCurrentPixel, CPoint(-1, -1));
}

namespace {

// Commands sent to a window while the spy exists.
struct CommandSpy {
    static inline HWND s_window = nullptr;
    static inline std::vector<UINT> s_sent;
    HHOOK hook;
    explicit CommandSpy(HWND window)
    {
        s_window = window;
        s_sent.clear();
        hook = SetWindowsHookExW(WH_CALLWNDPROC, Proc, nullptr, GetCurrentThreadId());
    }
    ~CommandSpy() { UnhookWindowsHookEx(hook); }
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code >= 0 && m->message == WM_COMMAND && m->hwnd == s_window) s_sent.push_back(LOWORD(m->wParam));
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
};

std::vector<UINT> TakePostedCommands(HWND window)
{
    std::vector<UINT> posted;
    MSG msg;
    while (PeekMessageW(&msg, window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) posted.push_back(LOWORD(msg.wParam));
    return posted;
}

}  // namespace

TEST(IconViewKeys, KeyTableWithASpyOnPostedAndSentCommands)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = OpenZoomed(fx);
    ASSERT_TRUE(view);
    struct Case {
        UINT key;
        bool ctrl, shift;
        UINT posted, sent;   // 0: none
    } const cases[] = {
        {'3', false, false, ID_TOOL_3DFRAME, 0},
        {'A', false, false, ID_TOOL_SELECTION, 0},
        {'A', true, false, 0, ID_EDIT_SELECT_ALL_ICON},
        {'C', false, false, 0, ID_TOOL_COLOR_PICKER},
        {'D', true, false, ID_REMOVE_IMAGE_FORMAT, 0},
        {'D', false, false, ID_DROP_SHADOW, 0},
        {'I', false, false, 0, ID_INVERT_COLORS},
        {'J', false, false, 0, ID_TOOL_BRUSH},
        {'K', false, false, 0, ID_PNG_COMPRESSED_FORMAT},
        {'N', false, false, 0, ID_TOOL_FILLED_RECTANGLE},
        {'O', false, false, ID_OPACITY, 0},
        {'O', true, false, 0, 0},
        {'O', false, true, 0, 0},
        {'T', true, false, ID_ADD_TEXT, 0},
        {'T', false, false, ID_PRESERVE_TRANSPARENCY, 0},
        {'U', true, false, ID_CAPTURE_ICON, 0},
        {'Z', false, false, ID_ROTATE_90_CCW, 0},
        {VK_MULTIPLY, false, false, ID_ZOOM_FIT, 0},
        {VK_ADD, false, false, ID_ZOOM_IN, 0},
        {VK_SUBTRACT, false, false, ID_ZOOM_OUT, 0},
        {VK_INSERT, false, false, ID_NEW_IMAGE_FORMAT, 0},
        {VK_DELETE, false, false, 0, ID_EDIT_ERASE},
        {VK_F2, false, false, 0, 0},
    };
    TakePostedCommands(view->m_hWnd);
    for (const Case& c : cases) {
        CommandSpy spy(view->m_hWnd);
        SetModifiers(c.ctrl, c.shift);
        view->SendMessage(WM_KEYDOWN, c.key, 1);
        SetModifiers(false, false);
        const std::vector<UINT> posted = TakePostedCommands(view->m_hWnd);
        EXPECT_EQ(posted, c.posted ? std::vector<UINT>{c.posted} : std::vector<UINT>{}) << "key " << c.key << (c.ctrl ? " ctrl" : "");
        EXPECT_EQ(CommandSpy::s_sent, c.sent ? std::vector<UINT>{c.sent} : std::vector<UINT>{}) << "key " << c.key;
    }
    // Esc asks nothing of the main window
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(TakePostedCommands(fx.frame->m_hWnd).empty());
    // Alt+Backspace and Alt+Enter
    MSG back = {view->m_hWnd, WM_SYSKEYDOWN, VK_BACK, 0x20000001}, enter = {view->m_hWnd, WM_SYSKEYDOWN, VK_RETURN, 0x20000001};
    EXPECT_TRUE(view->PreTranslateMessage(&back));
    EXPECT_TRUE(view->PreTranslateMessage(&enter));
    EXPECT_EQ(TakePostedCommands(view->m_hWnd), (std::vector<UINT>{ID_EDIT_UNDO, ID_VIEW_PROPERTIES}));
}

namespace {

// The enabled and checked state a view gives a command.
struct CommandState {
    BOOL enabled = TRUE;
    int checked = 0;
};
class CStateCmdUI : public CCmdUI {
public:
    CommandState state;
    void Enable(BOOL bOn = TRUE) override { state.enabled = bOn; }
    void SetCheck(int nCheck = 1) override { state.checked = nCheck; }
};
CommandState StateOf(CIconView* view, UINT id)
{
    CStateCmdUI ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.state;
}
}  // namespace

TEST(IconViewCommands, ToolsBrushesFillsZoomAndOptions)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    g_defaultTool = 0;
    g_defaultBrush = 0;
    AppSettings.showGrid = 1;
    CIconView* view = OpenZoomed(fx);
    ASSERT_TRUE(view);
    // the picker twice keeps the tool before it
    RunCommand(view, ID_TOOL_PENCIL);
    RunCommand(view, ID_TOOL_COLOR_PICKER);
    RunCommand(view, ID_TOOL_COLOR_PICKER);
    EXPECT_EQ(view->m_nCurrentTool, kToolColorPicker);
    EXPECT_EQ(view->m_nPreviousTool, kToolPencil);
    EXPECT_EQ(g_defaultTool, kToolPencil);
    EXPECT_EQ(StateOf(view, ID_TOOL_COLOR_PICKER).checked, 1);
    EXPECT_EQ(StateOf(view, ID_TOOL_PENCIL).checked, 0);

    // a new view starts with the last tool and brush, solid fill and the last grid state
    RunCommand(view, ID_TOOL_RECTANGLE);
    RunCommand(view, ID_BRUSH_CIRCLE_MEDIUM);
    RunCommand(view, ID_FILL_VERTICAL);
    RunCommand(view, ID_FILL_REFLECTED);
    RunCommand(view, ID_VIEW_ICON_GRID);
    EXPECT_EQ(view->m_nGradientMode, 1);
    EXPECT_EQ(StateOf(view, ID_FILL_VERTICAL).checked, 1);
    EXPECT_EQ(StateOf(view, ID_FILL_REFLECTED).checked, 1);
    RunCommand(view, ID_TOOL_COLOR_PICKER);
    CIconView* second = OpenZoomed(fx);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->m_nCurrentTool, kToolRectangle);
    EXPECT_EQ(second->m_nBrushShape, 5);
    EXPECT_EQ(second->m_nGradientMode, 0);
    EXPECT_EQ(second->m_bReflected, 0);
    EXPECT_EQ(second->m_bShowGrid, 0);

    // a tool chosen while a selection floats drops it with one undo step; a brush does not
    CIconObject* f = second->GetCurrentFormat();
    Select(f, RECT{1, 1, 4, 4});
    second->MoveSelection(1, 0, FALSE);
    ASSERT_TRUE(f->m_pFloatColor);
    const int undo = f->m_nUndoPos;
    RunCommand(second, ID_BRUSH_SQUARE_LARGE);
    RunCommand(second, ID_FILL_RADIAL);
    EXPECT_TRUE(f->m_pFloatColor);
    EXPECT_EQ(f->m_nUndoPos, undo);
    RunCommand(second, ID_TOOL_LINE);
    EXPECT_FALSE(f->m_pFloatColor);
    EXPECT_FALSE(f->m_bSelection);
    EXPECT_EQ(f->m_nUndoPos, undo + 1);

    // zoom: In at 30 and Out at 1 are disabled (a disabled command does not run); both turn
    // automatic zoom off
    second->m_nZoom = 30;
    EXPECT_FALSE(StateOf(second, ID_ZOOM_IN).enabled);
    EXPECT_TRUE(StateOf(second, ID_ZOOM_OUT).enabled);
    second->m_nZoom = 1;
    EXPECT_FALSE(StateOf(second, ID_ZOOM_OUT).enabled);
    EXPECT_TRUE(StateOf(second, ID_ZOOM_IN).enabled);
    second->m_nZoom = 10;
    second->m_bAutoZoom = 1;
    RunCommand(second, ID_ZOOM_IN);
    EXPECT_EQ(second->m_nZoom, 11);
    EXPECT_EQ(second->m_bAutoZoom, 0);
    second->m_bAutoZoom = 1;
    RunCommand(second, ID_ZOOM_OUT);
    EXPECT_EQ(second->m_nZoom, 10);
    EXPECT_EQ(second->m_bAutoZoom, 0);

    // Fit To Window: 15 for 32 x 32 in 700 x 500, 1 for 256 x 256
    CIconView* fit = fx.Open(kIcon, {MakeSolidFormat(32, 32, 0xFF00FF00), MakeSolidFormat(32, 256, 0xFF00FF00)}, 700, 500);
    ASSERT_TRUE(fit);
    CRect client;
    fit->GetClientRect(&client);
    fit->m_bAutoZoom = 0;
    fit->m_nZoom = 3;
    RunCommand(fit, ID_ZOOM_FIT);
    EXPECT_EQ(fit->m_bAutoZoom, 1);
    EXPECT_EQ(fit->m_nZoom, FitIconZoom(client.Width(), client.Height(), 32));
    EXPECT_EQ(FitIconZoom(700, 500, 32), 15);
    EXPECT_EQ(StateOf(fit, ID_ZOOM_FIT).checked, 1);
    RunCommand(fit, ID_ZOOM_FIT);
    EXPECT_EQ(fit->m_bAutoZoom, 0);
    EXPECT_EQ(fit->m_nZoom, FitIconZoom(client.Width(), client.Height(), 32));
    fit->SwitchToFormat(1);
    fit->m_nZoom = 3;
    RunCommand(fit, ID_ZOOM_FIT);
    EXPECT_EQ(fit->m_nZoom, 1);

    // Smooth Edges: disabled without alpha, its state kept for the next 32-bit format
    CIconView* smooth = fx.Open(kIcon, {MakeSolidFormat(4, 16, 0xFFFF0000), MakeSolidFormat(32, 16, 0xFFFF0000)});
    ASSERT_TRUE(smooth);
    smooth->SwitchToFormat(0);
    ASSERT_EQ(smooth->GetCurrentFormat()->m_nBitCount, 4);
    smooth->m_bSmoothEdges = 1;
    EXPECT_FALSE(StateOf(smooth, ID_SMOOTH_EDGES).enabled);
    RunCommand(smooth, ID_SMOOTH_EDGES);
    EXPECT_EQ(smooth->m_bSmoothEdges, 1);
    smooth->SwitchToFormat(1);
    EXPECT_TRUE(StateOf(smooth, ID_SMOOTH_EDGES).enabled);
    EXPECT_EQ(StateOf(smooth, ID_SMOOTH_EDGES).checked, 1);
    RunCommand(smooth, ID_SMOOTH_EDGES);
    EXPECT_EQ(smooth->m_bSmoothEdges, 0);

    // Preserve Transparency is program-wide
    const int transparent = AppSettings.transparentCopy;
    RunCommand(smooth, ID_PRESERVE_TRANSPARENCY);
    EXPECT_EQ(AppSettings.transparentCopy, !transparent);
    EXPECT_EQ(StateOf(view, ID_PRESERVE_TRANSPARENCY).checked, !transparent);
}

TEST(IconViewScreens, FloatingSelectionWithItsHandles)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    CIconView* view = fx.Open(kIcon, {MakeFormat(32, 32, 32, [](int x, int y) {
                                   return (x / 4 + y / 4) % 2 ? 0xFF3060C0u : 0xFFF0C040u;
                               })},
                              420, 320);
    ASSERT_TRUE(view);
    CIconObject* f = view->GetCurrentFormat();
    Select(f, RECT{6, 6, 17, 15});
    view->MoveSelection(5, 4, FALSE);
    view->SetFocus();
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages(30);
    RECT screen;
    view->GetWindowRect(&screen);
    EXPECT_TRUE(SaveScreenScreenshot(screen, "iconview_floating_selection"));
}

TEST(IconViewInput, AKeyReleasesTheHoverCaptureSoThatItsDialogGetsTheMouse)
{
    IconViewFixture fx;
    ASSERT_TRUE(fx.frame);
    ScriptedTools tools;
    CIconView* view = OpenZoomed(fx);
    ASSERT_TRUE(view);
    view->SendMessage(WM_MOUSEMOVE, 0, At(view, 6, 7));
    ASSERT_EQ(GetCapture(), view->m_hWnd);
    ASSERT_TRUE(g_iconViewHovering);
    // a key typed meanwhile goes through the application's message loop, which sees every key
    // message before the window it is for
    view->PostMessage(WM_KEYDOWN, 'B', 0x00300001);
    MSG pending;
    for (int i = 0; i < 100 && ::PeekMessageW(&pending, view->m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE); ++i)
        fx.app.PumpMessage();
    EXPECT_NE(GetCapture(), view->m_hWnd);
    EXPECT_FALSE(g_iconViewHovering);
    // the next move inside the image takes the capture again
    view->SendMessage(WM_MOUSEMOVE, 0, At(view, 7, 7));
    EXPECT_EQ(GetCapture(), view->m_hWnd);
}
