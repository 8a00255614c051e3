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

