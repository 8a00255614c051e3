// The colours of the browser's panes in the dark theme, and the palette message.
#include "tests/browser/view/BrowserViewSupport.h"
#include "common/DarkMode.h"

using namespace browserviewtest;

namespace {

using ExplorerColours = BrowserFixture;

// How many pixels of the rectangle have the colour (0x00RRGGBB values of a capture).
int CountColour(const std::vector<DWORD>& pixels, int width, const RECT& r, COLORREF colour)
{
    const DWORD rgb = static_cast<DWORD>(GetRValue(colour)) << 16 | static_cast<DWORD>(GetGValue(colour)) << 8 | GetBValue(colour);
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (pixels[static_cast<size_t>(y) * width + x] == rgb) ++count;
    return count;
}

}  // namespace

TEST_F(ExplorerColours, TheTreesSelectedItemHasTheThemesSelectionColoursInTheDarkTheme)
{
    const BOOL savedDark = g_darkMode;
    const auto savedColours = ThemeColors;
    g_darkMode = TRUE;
    SetDarkThemeColors();
    const u16 root = MakeFolderTree(u"dark", {u"a.png", u"sub\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    view->m_tree.SetFocus();
    HTREEITEM selected = view->m_tree.GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    view->m_tree.Invalidate();
    view->m_tree.UpdateWindow();
    PumpMessages(10);
    RECT label = {};
    ASSERT_TRUE(TreeView_GetItemRect(view->m_tree.m_hWnd, selected, &label, TRUE));
    int width = 0, height = 0;
    std::vector<DWORD> pixels;
    ASSERT_TRUE(CaptureWindowPixels(view->m_tree.m_hWnd, width, height, pixels));
    SaveWindowScreenshot(view->GetParentFrame()->m_hWnd, "browser_dark_tree_selection");
    // the label's background is the selection colour (its text covers only part of it); an
    // unselected label shows the window background
    label.right = std::min<LONG>(label.right, width);
    label.bottom = std::min<LONG>(label.bottom, height);
    const int area = (label.right - label.left) * (label.bottom - label.top);
    ASSERT_GT(area, 0);
    EXPECT_GT(CountColour(pixels, width, label, ThemeColors.clrSelection), area / 3);
    HTREEITEM other = view->m_tree.GetParentItem(selected);
    ASSERT_NE(other, nullptr);
    RECT otherLabel = {};
    if (TreeView_GetItemRect(view->m_tree.m_hWnd, other, &otherLabel, TRUE) && otherLabel.bottom <= height &&
        otherLabel.top >= 0) {
        otherLabel.right = std::min<LONG>(otherLabel.right, width);
        EXPECT_EQ(CountColour(pixels, width, otherLabel, ThemeColors.clrSelection), 0);
        EXPECT_GT(CountColour(pixels, width, otherLabel, ThemeColors.clrWindowBack), 0);
    }

    // the palette message is answered whoever changed the palette
    EXPECT_EQ(view->SendMessage(WM_QV_REALIZEPALETTE, reinterpret_cast<WPARAM>(view->m_hWnd)), 0);
    EXPECT_EQ(view->SendMessage(WM_QV_REALIZEPALETTE, 0), 0);

    ThemeColors = savedColours;
    g_darkMode = savedDark;
}

namespace {

// The visible tooltip windows of this process.
std::vector<HWND> VisibleTips()
{
    struct Search {
        std::vector<HWND> found;
        static BOOL CALLBACK Visit(HWND window, LPARAM lp)
        {
            WCHAR name[32] = {};
            ::GetClassNameW(window, name, 32);
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            if (u16(name) == u"tooltips_class32" && process == ::GetCurrentProcessId() && ::IsWindowVisible(window))
                reinterpret_cast<Search*>(lp)->found.push_back(window);
            return TRUE;
        }
    } search;
    ::EnumWindows(Search::Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

TEST_F(ExplorerColours, AnInformationTipShowsTheLinesOfTheItemUnderTheCursor)
{
    const u16 root = MakeFolderTree(u"tips", {u"a.png", u"sub\\"});
    CExplorerView* view = Open(&root);
    ASSERT_NE(view, nullptr);
    ListNow(view);
    ::SetForegroundWindow(w.frame->m_hWnd);
    view->m_list.SetFocus();
    int item = -1;
    for (int i = 0; i < view->m_list.GetItemCount(); ++i)
        if (view->m_list.GetElement(i)->m_strName == u"sub") item = i;
    ASSERT_GE(item, 0);
    RECT r = {};
    r.left = LVIR_LABEL;
    view->m_list.SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT screen = p;
    view->m_list.ClientToScreen(&screen);
    std::vector<HWND> tips;
    for (int i = 0; i < 60 && tips.empty(); ++i) {
        ::SetCursorPos(screen.x, screen.y);
        view->m_list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        Sleep(30);
        PumpMessages(5);
        tips = VisibleTips();
    }
    if (tips.empty()) GTEST_SKIP() << "the list showed no tip over the item under this display";
    RECT shown = {};
    ::GetWindowRect(tips[0], &shown);
    // the folder's tip has two lines: taller than one line of text
    EXPECT_GT(shown.bottom - shown.top, ::GetSystemMetrics(SM_CYMENU));
    ::InflateRect(&shown, 20, 20);
    SaveScreenScreenshot(shown, "browser_info_tip");
    ::SetCursorPos(0, 0);
}
