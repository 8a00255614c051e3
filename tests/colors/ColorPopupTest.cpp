// The palette pop-up of the colour button: its palettes, keyboard, placement on the screen and
// look.
#include "tests/colors/ColorButtonTestSpy.h"
#include "common/DrawPrimitives.h"

namespace {

const int kPopupButtonId = 22601;

// Puts a colour button on a host window in the light scheme and opens its pop-up on request. The
// members are built in the order host, button, and the button is destroyed first, while its parent
// object still exists.
struct PopupOnHost {
    PopupOnHost(int x, int y, int width = 260, int height = 200) : host(x, y, width, height)
    {
        SetLightThemeColors();
        g_darkMode = FALSE;
        EXPECT_TRUE(button.SubclassWindow(MakeColorButtonWindow(host, 20, 20, 30, 12, kPopupButtonId)));
    }
    ~PopupOnHost()
    {
        // A pop-up that is still open is closed by Escape while the button is alive, because
        // members are destroyed only after this body has run. m_popup is null when there is
        // nothing to close.
        if (button.m_popup) button.m_popup->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    }
    CQvColorPopup* Open()
    {
        // The click goes through the button, as it would for a user, so the result is null if no
        // pop-up appeared. Callers must check it first.
        ClickColorButton(button, true);
        PumpMessages();
        return button.m_popup;
    }
    ColorSpyHost host;
    CQvColorButton button;
};

// Turns a selection into text, so that a failed comparison names the cell. For the two special
// rows the column is ignored, which means the tests do not depend on what it holds there.
std::string Cell(int row, int column)
{
    if (row == CQvColorPopup::kMoreButton) return "more";
    if (row == CQvColorPopup::kNone) return "none";
    return std::to_string(row) + "," + std::to_string(column);
}

}  // namespace

// The palettes share one index, row * 8 + column, so index 16 is the first cell of the third row.
// The hues are 9 degrees apart: index 20 is 180 and index 39 is 351.
TEST(ColorPopup, PalettesHoldTheNamedColoursAndFortyHues)
{
    struct Case {
        BOOL hue;
        int index;
        COLORREF color;
        const char16_t* name;
    } cases[] = {
        {FALSE, 0, RGB(0, 0, 0), u"Black"},
        {FALSE, 1, RGB(0xA5, 0x2A, 0x2A), u"Brown"},
        {FALSE, 16, RGB(255, 0, 0), u"Red"},
        {FALSE, 35, RGB(0x98, 0xFB, 0x98), u"Pale green "},
        {FALSE, 39, RGB(255, 255, 255), u"White"},
        {TRUE, 0, RGB(234, 71, 71), u"HUE = 0\u00B0"},
        {TRUE, 20, RGB(71, 234, 234), u"HUE = 180\u00B0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(CQvColorPopup::CellColor(c.hue, c.index), c.color);
        // Names are compared whole, including the trailing space of "Pale green ".
        EXPECT_EQ(u16(CQvColorPopup::CellName(c.hue, c.index).GetString()), u16(c.name));
    }
    EXPECT_EQ(u16(CQvColorPopup::CellName(TRUE, 39).GetString()), u16(u"HUE = 351\u00B0"));
}

TEST(ColorPopup, ArrowKeysWrapWithinRowsAndReachMoreColors)
{
    PopupOnHost t(40, 40);
    CQvColorPopup* popup = t.Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->m_rows, 5);
    const int none = CQvColorPopup::kNone, more = CQvColorPopup::kMoreButton;
    // Left and right wrap within a row, while up and down leave the grid at its edges for the More
    // button. No selection and the More button lead to the same cells. Coming from either, up
    // lands in column 0, so the column that was left is not remembered.
    struct Case {
        int row, column;
        UINT key;
        int toRow, toColumn;
    } cases[] = {
        {none, none, VK_LEFT, 4, 7},  {more, more, VK_LEFT, 4, 7},  {0, 0, VK_LEFT, 0, 7},  {3, 5, VK_LEFT, 3, 4},
        {none, none, VK_RIGHT, 0, 0}, {more, more, VK_RIGHT, 0, 0}, {2, 7, VK_RIGHT, 2, 0}, {2, 3, VK_RIGHT, 2, 4},
        {none, none, VK_UP, 4, 0},    {more, more, VK_UP, 4, 0},    {0, 3, VK_UP, more, more}, {3, 6, VK_UP, 2, 6},
        {none, none, VK_DOWN, 0, 0},  {more, more, VK_DOWN, 0, 0},  {4, 5, VK_DOWN, more, more}, {1, 1, VK_DOWN, 2, 1},
    };
    for (const Case& c : cases) {
        // The selection is set directly, which makes the rows independent of each other and of
        // their order.
        popup->m_selRow = c.row;
        popup->m_selCol = c.column;
        popup->SendMessage(WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(Cell(popup->m_selRow, popup->m_selCol), Cell(c.toRow, c.toColumn))
            << "key " << c.key << " from " << Cell(c.row, c.column);
    }
    // another key changes nothing
    popup->SendMessage(WM_KEYDOWN, 'A', 0);
    // 2,1 is where the last table row ended. The unknown key must neither move the selection nor
    // close the pop-up.
    EXPECT_EQ(Cell(popup->m_selRow, popup->m_selCol), "2,1");
    EXPECT_TRUE(::IsWindow(popup->m_hWnd));
}

TEST(ColorPopup, OpensBelowTheButtonAndStaysOnTheScreen)
{
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        const char* name;
        int x, y;   // the host's position; the button sits at 20,20 in it
    } cases[] = {
        {"free space", 40, 40},
        {"near the bottom", 60, screenHeight - 60},
        {"near the right edge", screenWidth - 70, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupOnHost t(c.x, c.y, 70, 50);
        CQvColorPopup* popup = t.Open();
        ASSERT_NE(popup, nullptr);
        CRect button, window;
        t.button.GetWindowRect(&button);
        popup->GetWindowRect(&window);
        // m_windowRect is kept in screen coordinates, so it can be compared with GetWindowRect
        // directly.
        EXPECT_EQ(window, popup->m_windowRect);
        EXPECT_GE(window.left, 0);
        EXPECT_LE(window.right, screenWidth);
        if (c.y > screenHeight / 2) {
            EXPECT_EQ(window.bottom, button.top);   // above the button
        } else {
            EXPECT_EQ(window.top, button.bottom);
        }
        // The button's left edge is expected at c.x + 20. If the pop-up's width does not fit from
        // there, it must end exactly at the screen's edge; otherwise it lines up with the button.
        if (c.x + 20 + window.Width() > screenWidth) {
            EXPECT_EQ(window.right, screenWidth);   // shifted left
        } else {
            EXPECT_EQ(window.left, button.left);
        }
    }
}

TEST(ColorPopup, LayoutPutsMoreColorsAboveFortyCells)
{
    PopupOnHost t(40, 40);
    CQvColorPopup* popup = t.Open();
    ASSERT_NE(popup, nullptr);
    const int m = popup->m_margin, s = popup->m_cellSize;
    CRect client;
    popup->GetClientRect(&client);
    EXPECT_TRUE(popup->m_hasMore);
    EXPECT_EQ(popup->m_moreLabel, CString(u"More Colors..."));
    EXPECT_EQ(popup->m_moreRect.top, m + 1);
    EXPECT_EQ(popup->m_moreRect.right, client.right - m - 1);
    const CRect first = popup->CellRect(0, 0), last = popup->CellRect(4, 7);
    EXPECT_GT(first.top, popup->m_moreRect.bottom);
    // Cells repeat every m_cellSize pixels but are two pixels narrower, which leaves a one-pixel
    // border on each side. The selection frame is drawn there.
    EXPECT_EQ(first.Width(), s - 2);
    EXPECT_EQ(last.left - first.left, 7 * s);
    EXPECT_EQ(last.top - first.top, 4 * s);
    EXPECT_LE(last.bottom, client.bottom);
    // One tool tip for each of the 5 * 8 cells; the More button has none.
    EXPECT_EQ(popup->m_toolTip.GetToolCount(), 40);

    // without a label there is no button and the cells start at the top
    auto* bare = new CQvColorPopup(100, 100, RGB(1, 2, 3), &t.button, nullptr);
    ASSERT_NE(bare->m_hWnd, nullptr);
    EXPECT_FALSE(bare->m_hasMore);
    EXPECT_EQ(bare->CellRect(0, 0).top, m + 2);
    bare->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);   // closes and deletes itself
}

TEST(ColorPopup, PaintsCellsSelectionAndMoreColors)
{
    PopupOnHost t(40, 40, 220, 200);
    CQvColorPopup* popup = t.Open();
    ASSERT_NE(popup, nullptr);
    popup->SendMessage(WM_MOUSEMOVE, 0, CellPoint(*popup, 2, 0));   // "Red" selected
    PumpMessages();
    SaveWindowScreenshot(t.host, "color_popup_open");

    int width = 0, height = 0;
    ::RedrawWindow(popup->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    std::vector<DWORD> px(0);
    // the pop-up as shown on the screen
    {
        CRect w;
        popup->GetWindowRect(&w);
        width = w.Width();
        height = w.Height();
        // The negative height makes the bitmap top-down, so row y starts at y * width. With a
        // positive height the rows would be stored from the bottom up.
        BITMAPINFO bi = Dib32Info(width, -height);
        void* bits = nullptr;
        HDC windowDc = ::GetWindowDC(popup->m_hWnd);
        HDC memory = ::CreateCompatibleDC(windowDc);
        HBITMAP bitmap = ::CreateDIBSection(windowDc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
        ::GdiFlush();
        const DWORD* p = static_cast<const DWORD*>(bits);
        // The pixels are copied out before the bitmap is deleted, because bits points into memory
        // that goes with it.
        px.assign(p, p + static_cast<size_t>(width) * height);
        // The top byte of a 32-bit DIB pixel carries no colour, so it is cleared before whole
        // values are compared.
        for (DWORD& v : px) v &= 0x00FFFFFF;
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(popup->m_hWnd, windowDc);
    }
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * width + x]; };
    // A COLORREF has red in the lowest byte and a DIB pixel has it in the third, so theme colours
    // must be swapped before comparing.
    auto rgb = [](COLORREF c) -> DWORD { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    const CRect red = popup->CellRect(2, 0), blue = popup->CellRect(1, 5);
    EXPECT_EQ(at(red.CenterPoint().x, red.CenterPoint().y), 0xFF0000u);
    EXPECT_EQ(at(blue.CenterPoint().x, blue.CenterPoint().y), 0x0000FFu);
    // The pixel just left of the cell belongs to the gap between cells. It takes the text colour
    // around the selected cell and stays in the dialog colour around others, as the next check
    // shows.
    EXPECT_EQ(at(red.left - 1, red.CenterPoint().y), rgb(ThemeColors.clrText));       // selection frame
    EXPECT_EQ(at(blue.left - 1, blue.CenterPoint().y), rgb(ThemeColors.clrDialogBack));
    EXPECT_EQ(at(red.left + popup->m_margin, red.CenterPoint().y), rgb(ThemeColors.clrHeaderBack));   // outline
    EXPECT_EQ(at(0, height / 2), rgb(ThemeColors.clrBorder));                          // side frame
    EXPECT_EQ(at(width / 2, 0), rgb(ThemeColors.clrDialogBack));                       // no top line
    EXPECT_EQ(at(popup->m_moreRect.left + 3, popup->m_moreRect.top + 3), rgb(ThemeColors.clrHeaderBack));
}
