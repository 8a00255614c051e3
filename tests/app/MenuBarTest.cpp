// The main window's menu bar: its titles come from the frame's menu (which leaves the window),
// the keyboard moves through them like a menu bar, pop-ups open, close and hand over to their
// neighbours, a maximized document window puts its controls into the bar, and the Window menu
// lists the document windows.
#include "tests/support/PumpUntil.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/PlaceholderDocs.h"
#include "globals/AppGlobals.h"
#include "shell/frame/CoolBarMain.h"
#include "common/DisplayScale.h"
#include "resources/mainbar_ids.h"
#include <functional>
#include <map>

namespace {

CMenuBar& Bar(MainWindowFixture& w) { return w.frame->m_wndCoolBar.m_wndMenuBar; }

int Hot(CMenuBar& bar) { return static_cast<int>(::SendMessageW(bar.m_hWnd, TB_GETHOTITEM, 0, 0)); }

// Hands a key message to the bar as the frame's loop would; TRUE when the bar ate it.
BOOL Key(CMenuBar& bar, UINT message, WPARAM key, bool alt = false)
{
    MSG msg = {};
    msg.hwnd = ::GetParent(bar.m_hWnd);
    msg.message = message;
    msg.wParam = key;
    msg.lParam = 1 | (alt ? (1 << 29) : 0) | (message == WM_KEYUP || message == WM_SYSKEYUP ? 0xC0000000 : 0);
    return bar.TranslateFrameMessage(&msg);
}

// Runs steps one after the other on a timer while a pop-up loop runs (each step sees the open
// menu); what is left open when the steps are done is closed.
class PopupSteps {
public:
    explicit PopupSteps(std::vector<std::function<void()>> steps) : m_steps(std::move(steps))
    {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 120, Tick);
    }
    ~PopupSteps()
    {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    size_t Done() const { return m_next; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        PopupSteps* self = s_current;
        if (!self) return;
        if (self->m_next < self->m_steps.size()) {
            self->m_steps[self->m_next++]();
        } else if (HWND menu = ::FindWindowW(u"#32768", nullptr)) {
            if (::IsWindowVisible(menu)) ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        }
    }
    std::vector<std::function<void()>> m_steps;
    size_t m_next = 0;
    UINT_PTR m_timer = 0;
    static inline PopupSteps* s_current = nullptr;
};

// A key as the user types it inside an open pop-up.
void MenuKey(WPARAM key)
{
    HWND menu = ::FindWindowW(u"#32768", nullptr);
    ::PostMessageW(menu ? menu : ::GetFocus(), WM_KEYDOWN, key, 1);
}

}  // namespace

TEST(MenuBar, ShowsTheFramesMenuAsTitlesAndTakesTheMenuOffTheWindow)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    CMenuBar& bar = Bar(w);
    ASSERT_NE(bar.m_hWnd, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(bar.m_hWnd), ID_COOLBAR_MENUBAR);
    EXPECT_EQ(::GetMenu(w.frame->m_hWnd), nullptr);
    // band 0 of the cool bar holds the bar
    REBARBANDINFOW band = {};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_ID | RBBIM_CHILD;
    ASSERT_TRUE(::SendMessageW(g_mainRebar, RB_GETBANDINFOW, 0, reinterpret_cast<LPARAM>(&band)));
    EXPECT_EQ(band.wID, static_cast<UINT>(ID_COOLBAR_BAND_MENUBAR));
    EXPECT_EQ(band.hwndChild, bar.m_hWnd);
    // one button per title, command id its position, the titles as the menu has them
    HMENU menu = bar.m_hMenu;
    ASSERT_NE(menu, nullptr);
    const int titles = ::GetMenuItemCount(menu);
    ASSERT_EQ(bar.TitleCount(), titles);
    for (int p = 0; p < titles; ++p) {
        TBBUTTON button = {};
        ASSERT_TRUE(::SendMessageW(bar.m_hWnd, TB_GETBUTTON, p, reinterpret_cast<LPARAM>(&button)));
        EXPECT_EQ(button.idCommand, p);
        WCHAR shown[64] = {}, item[64] = {};
        ::SendMessageW(bar.m_hWnd, TB_GETBUTTONTEXTW, p, reinterpret_cast<LPARAM>(shown));
        ::GetMenuStringW(menu, p, item, 64, MF_BYPOSITION);
        EXPECT_EQ(u16(shown), u16(item));
    }
    // a second menu with the same titles adds nothing to the string pool
    const size_t pooled = bar.m_arrTitles.size();
    HMENU copy = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME_MENU));
    HMENU previous = bar.LoadMenu(copy, nullptr);
    EXPECT_EQ(previous, menu);
    EXPECT_EQ(bar.m_arrTitles.size(), pooled);
    bar.LoadMenu(menu, previous ? CMDIFrameWnd::GetWindowMenuPopup(menu) : nullptr);
    ::DestroyMenu(copy);
    RECT rebar;
    ::GetWindowRect(g_mainRebar, &rebar);
    SaveScreenScreenshot(rebar, "menubar_light");
}

TEST(MenuBar, AltAndF10SelectTitlesAndArrowsWrap)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    CMenuBar& bar = Bar(w);
    const int titles = bar.TitleCount();
    ASSERT_GT(titles, 1);
    // Alt pressed and released highlights the first title; again removes it
    EXPECT_TRUE(Key(bar, WM_SYSKEYDOWN, VK_MENU, true));
    EXPECT_TRUE(Key(bar, WM_SYSKEYUP, VK_MENU));
    EXPECT_EQ(bar.m_nState, 1);
    EXPECT_EQ(Hot(bar), 0);
    // Left on the first wraps to the last, Right back to the first
    EXPECT_TRUE(Key(bar, WM_KEYDOWN, VK_LEFT));
    EXPECT_EQ(Hot(bar), titles - 1);
    EXPECT_TRUE(Key(bar, WM_KEYDOWN, VK_RIGHT));
    EXPECT_EQ(Hot(bar), 0);
    // a letter that is no title's mnemonic is eaten (with a beep)
    EXPECT_TRUE(Key(bar, WM_KEYDOWN, 'Q'));
    EXPECT_EQ(bar.m_nState, 1);
    EXPECT_TRUE(Key(bar, WM_SYSKEYDOWN, VK_MENU, true));
    EXPECT_TRUE(Key(bar, WM_SYSKEYUP, VK_MENU));
    EXPECT_EQ(bar.m_nState, 0);
    EXPECT_EQ(Hot(bar), -1);
    // F10 alone does the same; with Shift it is an ordinary key
    EXPECT_TRUE(Key(bar, WM_SYSKEYDOWN, VK_F10));
    EXPECT_TRUE(Key(bar, WM_SYSKEYUP, VK_F10));
    EXPECT_EQ(bar.m_nState, 1);
    EXPECT_TRUE(Key(bar, WM_KEYDOWN, VK_ESCAPE));
    EXPECT_EQ(bar.m_nState, 0);
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    BYTE shifted[256];
    memcpy(shifted, keys, sizeof shifted);
    shifted[VK_SHIFT] = 0x80;
    ::SetKeyboardState(shifted);
    EXPECT_FALSE(Key(bar, WM_SYSKEYDOWN, VK_F10));
    EXPECT_FALSE(Key(bar, WM_SYSKEYUP, VK_F10));
    ::SetKeyboardState(keys);
    EXPECT_EQ(bar.m_nState, 0);
    // with Alt held, a letter that is no mnemonic goes on to the frame (its accelerators)
    EXPECT_FALSE(Key(bar, WM_SYSKEYDOWN, 'Q', true));
    // any other key, or a click elsewhere, leaves keyboard selection
    Key(bar, WM_SYSKEYDOWN, VK_MENU, true);
    Key(bar, WM_SYSKEYUP, VK_MENU);
    ASSERT_EQ(bar.m_nState, 1);
    MSG click = {};
    click.hwnd = w.frame->m_hWndMDIClient;
    click.message = WM_LBUTTONDOWN;
    EXPECT_FALSE(bar.TranslateFrameMessage(&click));
    EXPECT_EQ(bar.m_nState, 0);
}

TEST(MenuBar, PopupsOpenCloseAndHandOverToTheirNeighbours)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    CMenuBar& bar = Bar(w);
    ASSERT_GT(bar.TitleCount(), 1);
    std::vector<int> open;
    std::vector<int> states;
    bool pressed = false;
    {
        PopupSteps steps({[&] {
                              open.push_back(bar.m_nPopupButton);
                              states.push_back(bar.m_nState);
                              pressed = (::SendMessageW(bar.m_hWnd, TB_GETSTATE, 0, 0) & TBSTATE_PRESSED) != 0;
                              RECT rc;
                              w.frame->GetWindowRect(&rc);
                              SaveScreenScreenshot(rc, "menubar_open_menu");
                              MenuKey(VK_RIGHT);   // the first item has a sub-menu: it opens
                          },
                          [&] {
                              open.push_back(bar.m_nPopupButton);
                              MenuKey(VK_LEFT);   // inside the sub-menu: only the sub-menu closes
                          },
                          [&] {
                              open.push_back(bar.m_nPopupButton);
                              MenuKey(VK_DOWN);   // onto an item without a sub-menu
                          },
                          [&] { MenuKey(VK_RIGHT); },   // the next title's pop-up
                          [&] {
                              open.push_back(bar.m_nPopupButton);
                              MenuKey(VK_LEFT);
                          },
                          [&] {
                              open.push_back(bar.m_nPopupButton);
                              MenuKey(VK_ESCAPE);
                          }});
        // the File title's mnemonic with Alt opens its pop-up
        EXPECT_TRUE(Key(bar, WM_SYSKEYDOWN, 'F', true));
        EXPECT_EQ(steps.Done(), 6u);
    }
    EXPECT_EQ(open, (std::vector<int>{0, 0, 0, 1, 0}));
    EXPECT_EQ(states[0], 2);
    EXPECT_TRUE(pressed);
    // Escape in the pop-up returns to keyboard selection on its title; a second one leaves
    EXPECT_EQ(bar.m_nState, 1);
    EXPECT_EQ(Hot(bar), 0);
    EXPECT_FALSE(::SendMessageW(bar.m_hWnd, TB_GETSTATE, 0, 0) & TBSTATE_PRESSED);
    EXPECT_TRUE(Key(bar, WM_KEYDOWN, VK_ESCAPE));
    EXPECT_EQ(bar.m_nState, 0);
    EXPECT_EQ(Hot(bar), -1);
}

TEST(MenuBar, AMaximizedDocumentWindowPutsItsControlsIntoTheBarAndTheWindowMenuListsTheWindows)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    CMenuBar& bar = Bar(w);
    auto* pTemplate = new CMultiDocTemplate(IDR_TEMPLATE_ICO, RUNTIME_CLASS(CPlaceholderDoc), RUNTIME_CLASS(CMDIChildWnd),
                                            RUNTIME_CLASS(CPlaceholderView));
    w.app.AddDocTemplate(pTemplate);
    std::vector<CMDIChildWnd*> children;
    for (int i = 0; i < 3; ++i) {
        pTemplate->OpenDocumentFile(nullptr);
        PumpMessages(5);
        children.push_back(w.frame->MDIGetActive());
        ASSERT_NE(children.back(), nullptr);
    }
    EXPECT_FALSE(bar.m_bMDIMaximized);
    RECT normal;
    bar.GetClientRect(&normal);
    w.frame->MDIMaximize(children.back());
    EXPECT_TRUE(PumpFor("the menu bar to show a maximised window's buttons", [&] { return bar.m_bMDIMaximized != FALSE; }));
    RECT squeezed;
    bar.GetClientRect(&squeezed);
    EXPECT_LT(squeezed.right - squeezed.left, normal.right - normal.left);
    // the icon at the left, minimize, restore and close from left to right at the right
    RECT window;
    bar.GetWindowRect(&window);
    const int width = window.right - window.left;
    EXPECT_LT(bar.m_mdiMenuMgr.m_rects[0].right, bar.m_mdiMenuMgr.m_rects[1].left);
    EXPECT_LT(bar.m_mdiMenuMgr.m_rects[1].right, bar.m_mdiMenuMgr.m_rects[2].left);
    EXPECT_LT(bar.m_mdiMenuMgr.m_rects[2].right, bar.m_mdiMenuMgr.m_rects[3].left);
    EXPECT_LE(bar.m_mdiMenuMgr.m_rects[3].right, width);
    EXPECT_EQ(bar.m_mdiMenuMgr.HitTest({bar.m_mdiMenuMgr.m_rects[3].left + 2, bar.m_mdiMenuMgr.m_rects[3].top + 2}), 3);
    RECT rebar;
    ::GetWindowRect(g_mainRebar, &rebar);
    SaveScreenScreenshot(rebar, "menubar_maximized_child");
    // the restore button gives the window back its frame, and the bar its room, untouched
    const RECT restore = bar.m_mdiMenuMgr.m_rects[2];
    POINT inClient = {restore.left + 3, restore.top + 3};
    POINT origin = {0, 0};
    bar.ClientToScreen(&origin);
    inClient.x -= origin.x - window.left;
    inClient.y -= origin.y - window.top;
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inClient.x, inClient.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(inClient.x, inClient.y));
    BOOL maximized = TRUE;
    EXPECT_TRUE(PumpFor("the restore button to restore the window", [&] {
        w.frame->MDIGetActive(&maximized);
        return !maximized;
    }));
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    w.frame->MDIGetActive(&maximized);
    EXPECT_FALSE(maximized);
    EXPECT_FALSE(bar.m_bMDIMaximized);
    // the Window menu: every document window with its number, the active one checked
    ASSERT_NE(bar.m_hWindowMenu, nullptr);
    for (int round = 0; round < 2; ++round) {   // a second pass replaces the list, not adds to it
        bar.m_mdiMenuMgr.UpdateWindowMenu();
        int listed = 0, checked = 0;
        for (int i = 0; i < ::GetMenuItemCount(bar.m_hWindowMenu); ++i) {
            const UINT id = ::GetMenuItemID(bar.m_hWindowMenu, i);
            if (id == static_cast<UINT>(-1) || id <= 65279) continue;
            WCHAR text[128] = {};
            ::GetMenuStringW(bar.m_hWindowMenu, i, text, 128, MF_BYPOSITION);
            ++listed;
            CString prefix;
            prefix.Format(u"&%d  ", listed);
            EXPECT_EQ(u16(text).rfind(u16(prefix.GetString()), 0), 0u) << Narrow(text);
            if (::GetMenuState(bar.m_hWindowMenu, i, MF_BYPOSITION) & MF_CHECKED) {
                ++checked;
                EXPECT_EQ(id, static_cast<UINT>(::GetDlgCtrlID(w.frame->MDIGetActive()->m_hWnd)));
            }
        }
        EXPECT_EQ(listed, 3);
        EXPECT_EQ(checked, 1);
    }
    for (CMDIChildWnd* child : children) child->GetActiveDocument()->SetModifiedFlag(FALSE);
}

TEST(MenuBar, TitlesStandApartOnTheScreen)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    CMenuBar& bar = Bar(w);
    SetCursorPos(0, 0);   // no title is hot
    HMENU frameMenu = bar.m_hMenu;
    // the frame's own menu and a document's menu with more titles
    for (UINT id : {static_cast<UINT>(IDR_MAINFRAME_MENU), static_cast<UINT>(IDR_TEMPLATE_ICO)}) {
        HMENU menu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
        ASSERT_NE(menu, nullptr);
        bar.LoadMenu(menu, nullptr);
        w.frame->RecalcLayout();
        PumpMessages(50);
        RECT shown;
        bar.GetClientRect(&shown);
        ::MapWindowPoints(bar.m_hWnd, nullptr, reinterpret_cast<POINT*>(&shown), 2);
        std::vector<DWORD> px;
        ASSERT_TRUE(CaptureScreenPixels(shown, px));
        const int width = shown.right - shown.left, height = shown.bottom - shown.top;
        // columns holding ink: pixels far from the bar's background
        const COLORREF back = ThemeColors.clrCoolBarBack;
        std::vector<bool> ink(width, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const DWORD p = px[static_cast<size_t>(y) * width + x];
                const int d = abs(static_cast<int>((p >> 16) & 0xFF) - GetRValue(back)) +
                              abs(static_cast<int>((p >> 8) & 0xFF) - GetGValue(back)) + abs(static_cast<int>(p & 0xFF) - GetBValue(back));
                if (d > 150) ink[x] = true;
            }
        // words: runs of ink columns; gaps inside a word are narrower than a few pixels
        std::vector<std::pair<int, int>> words;
        for (int x = 0; x < width; ++x) {
            if (!ink[x]) continue;
            if (!words.empty() && x - words.back().second <= 4)
                words.back().second = x;
            else
                words.push_back({x, x});
        }
        ASSERT_EQ(static_cast<int>(words.size()), bar.TitleCount()) << "menu " << id << ": titles run together";
        for (size_t i = 1; i < words.size(); ++i)
            EXPECT_GE(words[i].first - words[i - 1].second, 12) << "menu " << id << ", gap before title " << i;
        char name[48];
        snprintf(name, sizeof name, "menubar_titles_%u", id);
        SaveScreenScreenshot(shown, name);
        bar.LoadMenu(frameMenu, CMDIFrameWnd::GetWindowMenuPopup(frameMenu));
        ::DestroyMenu(menu);
    }
}

namespace {

int Luminance(DWORD p)
{
    return (299 * static_cast<int>((p >> 16) & 0xFF) + 587 * static_cast<int>((p >> 8) & 0xFF) + 114 * static_cast<int>(p & 0xFF)) / 1000;
}

// The colour most pixels of a row have (its background).
DWORD MostCommon(const std::vector<DWORD>& px)
{
    std::map<DWORD, int> counts;
    for (DWORD p : px) ++counts[p & 0xFFFFFF];
    DWORD best = 0;
    int most = -1;
    for (const auto& c : counts)
        if (c.second > most) best = c.first, most = c.second;
    return best;
}

// How far the text of a row stands out of its background: the largest difference in brightness
// between a pixel of the row's text part (right of the icon) and the background.
int TextContrast(const std::vector<DWORD>& px, int width, int textLeft)
{
    const int back = Luminance(MostCommon(px));
    int contrast = 0;
    for (size_t i = 0; i < px.size(); ++i)
        if (static_cast<int>(i % width) >= textLeft) contrast = (std::max)(contrast, abs(Luminance(px[i]) - back));
    return contrast;
}

}  // namespace

// A disabled item under the highlight of an open pop-up reads as well as anywhere else: it keeps
// the look of a plain disabled item, while an enabled item is still highlighted.
TEST(MenuBar, AHighlightedDisabledItemStaysReadable)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    CMenuBar& bar = Bar(w);
    SetCursorPos(0, 0);
    HMENU frameMenu = bar.m_hMenu;
    HMENU menu = ::CreateMenu(), popup = ::CreatePopupMenu();
    // a command nobody handles (disabled by the update of the items) and one the program handles
    ::AppendMenuW(popup, MF_STRING | MF_GRAYED, 40001, u"Contents and Index of Everything\tF1");
    ::AppendMenuW(popup, MF_STRING, ID_APP_ABOUT, u"About Everything of the Program...");
    ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"&Help");
    bar.LoadMenu(menu, nullptr);
    w.frame->RecalcLayout();
    PumpMessages(30);

    struct Row {
        std::vector<DWORD> px;
        int width = 0;
        UINT state = 0;
    };
    auto capture = [popup](int position) {
        Row row;
        RECT rc;
        if (!::GetMenuItemRect(nullptr, popup, position, &rc)) return row;
        row.width = rc.right - rc.left;
        CaptureScreenPixels(rc, row.px);
        row.state = ::GetMenuState(popup, position, MF_BYPOSITION);
        return row;
    };
    Row disabledHighlighted, disabledPlain, enabledHighlighted;
    {
        // the pop-up opens with its first item, the disabled one, as the current item
        PopupSteps steps({[&] { disabledHighlighted = capture(0); },
                          [&] {
                              RECT rc;
                              HWND window = ::FindWindowW(u"#32768", nullptr);
                              ::GetWindowRect(window, &rc);
                              SaveScreenScreenshot(rc, "menu_highlighted_disabled_item");
                              MenuKey(VK_DOWN);
                          },
                          [&] {
                              disabledPlain = capture(0);
                              enabledHighlighted = capture(1);
                              MenuKey(VK_ESCAPE);
                          }});
        bar.TrackPopup(0);
        EXPECT_EQ(steps.Done(), 3u);
    }
    bar.LoadMenu(frameMenu, CMDIFrameWnd::GetWindowMenuPopup(frameMenu));
    ::DestroyMenu(menu);

    ASSERT_FALSE(disabledHighlighted.px.empty());
    ASSERT_EQ(disabledHighlighted.px.size(), disabledPlain.px.size());
    ASSERT_FALSE(enabledHighlighted.px.empty());
    EXPECT_TRUE(disabledHighlighted.state & MF_GRAYED);
    EXPECT_FALSE(enabledHighlighted.state & MF_GRAYED);
    // the text starts right of the icon's column
    const int textLeft = (std::min)(disabledHighlighted.width / 3, ScaleByDpi(40));
    // the highlighted disabled item: text clearly apart from its background, drawn as when the
    // highlight is elsewhere
    EXPECT_GE(TextContrast(disabledHighlighted.px, disabledHighlighted.width, textLeft), 80);
    size_t differing = 0;
    for (size_t i = 0; i < disabledPlain.px.size(); ++i)
        differing += (disabledPlain.px[i] & 0xFFFFFF) != (disabledHighlighted.px[i] & 0xFFFFFF);
    EXPECT_EQ(differing, 0u) << "the highlighted disabled item looks otherwise than the plain one";
    // an enabled item keeps its highlight, and is readable on it
    EXPECT_NE(MostCommon(enabledHighlighted.px), MostCommon(disabledPlain.px));
    EXPECT_GE(TextContrast(enabledHighlighted.px, enabledHighlighted.width, textLeft), 80);
}

// A pop-up taller than the screen opens below its title and scrolls there: pushed up over the
// bar, the release of the click that opened it would land on one of its items.
TEST(MenuBar, ATallPopupOpensBelowItsTitleAndScrolls)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    CMenuBar& bar = Bar(w);
    SetCursorPos(0, 0);
    HMENU frameMenu = bar.m_hMenu;
    HMENU menu = ::CreateMenu(), popup = ::CreatePopupMenu();
    for (UINT i = 0; i < 90; ++i) ::AppendMenuW(popup, MF_STRING, 40100 + i, u"An item of a long menu");
    ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"&Image");
    bar.LoadMenu(menu, nullptr);
    w.frame->RecalcLayout();
    PumpMessages(30);
    RECT title = {};
    ::SendMessageW(bar.m_hWnd, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&title));
    ::MapWindowPoints(bar.m_hWnd, nullptr, reinterpret_cast<POINT*>(&title), 2);
    RECT shown = {};
    {
        PopupSteps steps({[&] {
            HWND window = ::FindWindowW(u"#32768", nullptr);
            if (window) ::GetWindowRect(window, &shown);
            SaveScreenScreenshot(shown, "menu_tall_popup");
            MenuKey(VK_ESCAPE);
        }});
        bar.TrackPopup(0);
        EXPECT_EQ(steps.Done(), 1u);
    }
    bar.LoadMenu(frameMenu, CMDIFrameWnd::GetWindowMenuPopup(frameMenu));
    ::DestroyMenu(menu);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(::GetMonitorInfoW(::MonitorFromRect(&title, MONITOR_DEFAULTTONEAREST), &monitor));
    ASSERT_GT(shown.bottom, shown.top);
    EXPECT_GE(shown.top, title.bottom) << "the pop-up covers its title";
    EXPECT_LE(shown.bottom, monitor.rcWork.bottom);
    // it uses the room there rather than a short window
    EXPECT_GT(shown.bottom - shown.top, (monitor.rcWork.bottom - title.bottom) / 2);
}
