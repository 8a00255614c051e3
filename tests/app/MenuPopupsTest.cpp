// The main window's menus as they open: the refilled pop-ups, the items' icons and the
// owner-drawn items' size and painting.
#include "tests/app/AppTestSupport.h"
#include "browser/ExplorerDoc.h"
#include "browser/ExplorerView.h"
#include "common/DarkMode.h"
#include "common/DrawPrimitives.h"
#include "fx/DocTemplate.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconmodel/templates/ZvTemplate.h"
#include "shell/HostPrograms.h"
#include "shell/frame/CommandImages.h"
#include "shell/frame/DocumentFrames.h"
#include "shell/frame/MenuPopups.h"
#include "tests/support/ThemeLook.h"
#include "resources/mainwin_ids.h"
#include <algorithm>
#include <cstdlib>

namespace {

std::vector<u16> ItemTexts(HMENU menu)
{
    std::vector<u16> texts;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        WCHAR text[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        texts.push_back(::GetMenuItemID(menu, i) == 0 ? u"-" : text);
    }
    return texts;
}

HMENU FavoritesPopup()
{
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenuW(popup, MF_STRING, kAddToFavoritesCommand, u"&Add to Favorites...");
    ::AppendMenuW(popup, MF_STRING, 32893, u"&Modify Favorites...");
    ::AppendMenuW(popup, MF_STRING, 50007, u"left from the last opening");
    return popup;
}

// Paints one owner-drawn item into a white 32-bit bitmap and returns its pixels.
std::vector<DWORD> PaintItem(UINT id, LPCWSTR text, UINT state, int width = 400, int height = 26)
{
    BITMAPINFO info = Dib32Info(width, -height);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = id;
    draw.itemState = state;
    draw.hDC = dc;
    draw.rcItem = {0, 0, width, height};
    draw.itemData = reinterpret_cast<ULONG_PTR>(text);
    EXPECT_TRUE(DrawOwnerDrawnMenuItem(&draw));
    ::GdiFlush();
    std::vector<DWORD> pixels(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + width * height);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
    return pixels;
}

int InkColumns(const std::vector<DWORD>& pixels, int width, int fromX, int toX)
{
    const DWORD back = pixels[0];
    int columns = 0;
    for (int x = fromX; x < toX; ++x)
        for (size_t y = 0; y < pixels.size() / width; ++y)
            if (pixels[y * width + x] != back) {
                ++columns;
                break;
            }
    return columns;
}

// The screen's pixels in the rectangle, 0x00RRGGBB, top-down.
std::vector<DWORD> ScreenPixels(const RECT& rc)
{
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    BITMAPINFO info = Dib32Info(width, -height);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return {};
    HDC mem = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    HDC screen = ::GetDC(nullptr);
    ::BitBlt(mem, 0, 0, width, height, screen, rc.left, rc.top, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    ::GdiFlush();
    std::vector<DWORD> pixels(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + width * height);
    for (DWORD& p : pixels) p &= 0xFFFFFF;
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(bitmap);
    return pixels;
}

// The command image's cell of the set drawn over a plain background by the toolbars' own
// blending (straight alpha) at the opacity, as an open menu should show the item's icon.
std::vector<DWORD> CellOver(int cell, COLORREF background, int& width, int& height, HGLOBAL set = MenuItemImageGrid(),
                            int opacity = 255)
{
    width = g_frameBarButtonSize;
    height = g_frameBarImageSize;
    BITMAPINFO bi = Dib32Info(width, -height);
    void* bits = nullptr;
    HBITMAP target = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, target);
    HBRUSH brush = ::CreateSolidBrush(background);
    RECT all{0, 0, width, height};
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    DrawCommandImageCell(dc, set, cell, 0, 0, opacity);
    ::GdiFlush();
    std::vector<DWORD> pixels(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + width * height);
    for (DWORD& p : pixels) p &= 0xFFFFFF;
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(target);
    return pixels;
}

bool Near(DWORD a, DWORD b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3) return false;
    return true;
}

// Where the picture `expected` (cw x ch) lies in the left half of an item's pixels: its left
// column, or -1 when it is not there.
int FindPicture(const std::vector<DWORD>& item, int itemWidth, int itemHeight, const std::vector<DWORD>& expected, int cw, int ch)
{
    for (int ox = 0; ox + cw <= itemWidth / 2; ++ox)
        for (int oy = 0; oy + ch <= itemHeight; ++oy) {
            bool same = true;
            for (int y = 0; y < ch && same; ++y)
                for (int x = 0; x < cw && same; ++x)
                    same = Near(item[static_cast<size_t>(oy + y) * itemWidth + ox + x], expected[static_cast<size_t>(y) * cw + x]);
            if (same) return ox;
        }
    return -1;
}

// The light or dark look with the toolbar pictures made for it and no menu bitmaps yet.
void UseLook(bool dark)
{
    ChooseLook(dark);
    FreeMenuItemBitmaps();
}

// What an open pop-up showed, read from the screen while it was open.
struct OpenMenuProbe {
    HMENU menu = nullptr;
    const char* screenshot = nullptr;
    RECT frame{};
    RECT item{};                   // the first item, screen coordinates
    std::vector<DWORD> itemPixels;
    std::vector<RECT> itemRects;   // every item, screen coordinates
    std::vector<std::vector<DWORD>> allItemPixels;
    BOOL highlightFirst = FALSE;   // the Down key highlights the first item before the reading
    BOOL seen = FALSE;
    int ticks = 0;

    // Opens the pop-up near the frame's corner, owned by the frame, and reads it while it is open.
    void Track(HWND owner)
    {
        ::GetWindowRect(owner, &frame);
        s_current = this;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 150, Tick);
        ::SetForegroundWindow(owner);
        ::TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN, frame.left + 60, frame.top + 80, owner, nullptr);
        ::KillTimer(nullptr, timer);
        s_current = nullptr;
    }

    static inline OpenMenuProbe* s_current = nullptr;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        OpenMenuProbe* self = s_current;
        HWND window = ::FindWindowW(u"#32768", nullptr);
        if (!self || !window || !::IsWindowVisible(window)) return;
        if (self->highlightFirst && self->ticks++ == 0) {
            ::PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
            return;
        }
        if (!self->seen) {
            self->seen = TRUE;
            ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            for (int i = 0; i < ::GetMenuItemCount(self->menu); ++i) {
                RECT rc{};
                ::GetMenuItemRect(nullptr, self->menu, static_cast<UINT>(i), &rc);
                self->itemRects.push_back(rc);
                self->allItemPixels.push_back(ScreenPixels(rc));
            }
            self->item = self->itemRects[0];
            self->itemPixels = self->allItemPixels[0];
            RECT shot;
            ::GetWindowRect(window, &shot);
            ::UnionRect(&shot, &shot, &self->frame);
            SaveScreenScreenshot(shot, self->screenshot);
        }
        ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    }
};

}  // namespace

TEST(MenuPopups, AnOpenMenuBlendsItsIconsOverTheMenuBackground)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        UseLook(dark);
        {
            MainWindowFixture w;
            ASSERT_TRUE(w.Make());
            ASSERT_NE(g_barImageNormal, nullptr);
            HMENU popup = ::CreatePopupMenu();
            HMENU sub = ::CreatePopupMenu();
            ::AppendMenuW(sub, MF_STRING, 32835, u"&Copy\tCtrl+C");
            ::AppendMenuW(popup, MF_STRING, 57601, u"&Open...\tCtrl+O");
            ::AppendMenuW(popup, MF_STRING | MF_CHECKED, 33254, u"&Librarian\tEsc");
            ::AppendMenuW(popup, MF_STRING | MF_GRAYED, 32913, u"&Print...\tCtrl+P");
            ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"&More");
            OpenMenuProbe probe;
            probe.menu = popup;
            probe.screenshot = dark ? "menu_icons_open_dark" : "menu_icons_open_light";
            probe.Track(w.frame->m_hWnd);
            ASSERT_TRUE(probe.seen);
            EXPECT_EQ(MenuItemIconImage(popup, 0), FindCommandImageCell(57601));
            ::DestroyMenu(popup);
            // pop-ups that cannot turn dark keep the light pictures, which stay legible on them
            EXPECT_EQ(MenuItemImageGrid() == g_barImageNormal, !dark || g_darkModeSupported);

            // The first item, not highlighted: its right end shows the menu's background. The
            // icon's room at its left shows the cell exactly as the toolbars blend it over that
            // background (a picture drawn without its transparency sits on a black square, one
            // blended twice has dark edges).
            const int itemWidth = probe.item.right - probe.item.left, itemHeight = probe.item.bottom - probe.item.top;
            ASSERT_EQ(probe.itemPixels.size(), static_cast<size_t>(itemWidth) * itemHeight);
            const DWORD background = probe.itemPixels[static_cast<size_t>(itemHeight / 2) * itemWidth + itemWidth - 3];
            const COLORREF back = RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF);
            int cellWidth = 0, cellHeight = 0;
            const std::vector<DWORD> expected = CellOver(FindCommandImageCell(57601), back, cellWidth, cellHeight);
            const int ink = static_cast<int>(expected.size()) - static_cast<int>(std::count(expected.begin(), expected.end(), background));
            EXPECT_GT(ink, 20);
            EXPECT_GE(FindPicture(probe.itemPixels, itemWidth, itemHeight, expected, cellWidth, cellHeight), 0)
                << "the icon is not shown as blended over the menu's background";
        }
        FreeMenuItemBitmaps();
    }
    UseLook(false);
}

// An open pop-up with its first item highlighted, a checked item and a disabled one: the
// highlighted item's picture comes from the boosted set, the disabled one's from the greyed set at
// half opacity (no saturated colour left), and the checked item shows the check picture as its
// only mark, with nothing of the menu's own tick beside it.
TEST(MenuPopups, PicturesFollowTheItemStateAndACheckedItemShowsOneMark)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        UseLook(dark);
        {
            MainWindowFixture w;
            ASSERT_TRUE(w.Make());
            HMENU popup = ::CreatePopupMenu();
            ::AppendMenuW(popup, MF_STRING, 57601, u"&Open...\tCtrl+O");
            // the frame's command update keeps the bar's item checked while the bar is shown
            ::AppendMenuW(popup, MF_STRING | MF_CHECKED, ID_VIEW_DRAW_TOOLS, u"&Draw Tools");
            ::AppendMenuW(popup, MF_STRING | MF_GRAYED, 32913, u"&Print...\tCtrl+P");
            ::AppendMenuW(popup, MF_STRING | MF_GRAYED, 57644, u"&Redo\tCtrl+Y");
            OpenMenuProbe probe;
            probe.menu = popup;
            probe.highlightFirst = TRUE;
            probe.screenshot = dark ? "menu_item_states_dark" : "menu_item_states_light";
            probe.Track(w.frame->m_hWnd);
            ASSERT_TRUE(probe.seen);
            ASSERT_EQ(probe.allItemPixels.size(), 4u);
            EXPECT_EQ(MenuItemIconImage(popup, 1), kMenuCheckImage);
            ::DestroyMenu(popup);

            struct Case {
                int item;
                int cell;
                int state;
                int opacity;
            };
            const Case cases[] = {
                {0, FindCommandImageCell(57601), kMenuImageBoosted, 255},
                {1, kMenuCheckImage, kMenuImagePlain, 255},
                {2, FindCommandImageCell(32913), kMenuImageGreyed, 128},
                {3, FindCommandImageCell(57644), kMenuImageGreyed, 128},
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(c.item);
                const RECT& rc = probe.itemRects[static_cast<size_t>(c.item)];
                const std::vector<DWORD>& pixels = probe.allItemPixels[static_cast<size_t>(c.item)];
                const int itemWidth = rc.right - rc.left, itemHeight = rc.bottom - rc.top;
                ASSERT_EQ(pixels.size(), static_cast<size_t>(itemWidth) * itemHeight);
                ASSERT_GE(c.cell, 0);
                const DWORD background = pixels[static_cast<size_t>(itemHeight / 2) * itemWidth + itemWidth - 3];
                const COLORREF back = RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF);
                int cw = 0, ch = 0;
                const std::vector<DWORD> expected = CellOver(c.cell, back, cw, ch, MenuItemImageGrid(c.state), c.opacity);
                const int at = FindPicture(pixels, itemWidth, itemHeight, expected, cw, ch);
                EXPECT_GE(at, 0) << "the picture is not the one of the item's state";
                if (at < 0) continue;
                if (c.state == kMenuImageGreyed) {
                    int saturated = 0;
                    for (int y = 0; y < itemHeight; ++y)
                        for (int x = at; x < at + cw; ++x) {
                            const DWORD p = pixels[static_cast<size_t>(y) * itemWidth + x];
                            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                            if ((std::max)({r, g, b}) - (std::min)({r, g, b}) > 24) ++saturated;
                        }
                    EXPECT_EQ(saturated, 0) << "a disabled item's picture keeps its colours";
                }
                // nothing but the background left of the picture: no second mark
                int ink = 0;
                for (int y = 0; y < itemHeight; ++y)
                    for (int x = 0; x < at; ++x)
                        if (!Near(pixels[static_cast<size_t>(y) * itemWidth + x], background)) ++ink;
                EXPECT_EQ(ink, 0) << "something is drawn left of the item's picture";
            }
        }
        FreeMenuItemBitmaps();
    }
    UseLook(false);
}

TEST(MenuPopups, FavoritesTemplatesAndOpenWithAreRefilledOnEveryOpening)
{
    const CSettingsList savedFavorites = AppSettings.favoriteList;
    CStringArray savedTemplates, savedEditors;
    savedTemplates.Copy(g_templateNames);
    savedEditors.Copy(g_externalEditorNames);

    // an empty list leaves the two fixed items and no separator
    AppSettings.favoriteList.RemoveAll();
    HMENU favorites = FavoritesPopup();
    PrepareMenuPopup(favorites, TRUE);
    EXPECT_EQ(ItemTexts(favorites), (std::vector<u16>{u"&Add to Favorites...", u"&Modify Favorites..."}));
    AppSettings.favoriteList.Add(u"Blue set|C:\\icons\\blue.ico");
    AppSettings.favoriteList.Add(u"Odd|name|D:\\x");
    PrepareMenuPopup(favorites, TRUE);
    EXPECT_EQ(ItemTexts(favorites),
              (std::vector<u16>{u"&Add to Favorites...", u"&Modify Favorites...", u"-", u"Blue set", u"Odd|name"}));
    EXPECT_EQ(::GetMenuItemID(favorites, 4), 50001u);
    ::DestroyMenu(favorites);

    // no external editor: one disabled "(empty)" in both "Open With" pop-ups
    g_externalEditorNames.RemoveAll();
    for (UINT first : {kFirstOpenWithCommand, kFirstOpenWithCommand2}) {
        HMENU openWith = ::CreatePopupMenu();
        ::AppendMenuW(openWith, MF_STRING, first, u"Paint...");
        ::AppendMenuW(openWith, MF_STRING, first + 1, u"Draw...");
        PrepareMenuPopup(openWith, TRUE);
        EXPECT_EQ(ItemTexts(openWith), std::vector<u16>{u"(empty)"}) << first;
        EXPECT_EQ(::GetMenuItemID(openWith, 0), first);
        EXPECT_TRUE(::GetMenuState(openWith, 0, MF_BYPOSITION) & MF_GRAYED);
        g_externalEditorNames.Add(u"Raster Editor");
        g_externalEditorNames.Add(u"Vector Tool");
        PrepareMenuPopup(openWith, TRUE);
        EXPECT_EQ(ItemTexts(openWith), (std::vector<u16>{u"Raster Editor...\tCtrl+Enter", u"Vector Tool..."}));
        EXPECT_EQ(::GetMenuItemID(openWith, 1), first + 1);
        g_externalEditorNames.RemoveAll();
        ::DestroyMenu(openWith);
    }

    HMENU templates = ::CreatePopupMenu();
    ::AppendMenuW(templates, MF_STRING, kFirstTemplateCommand, u"old");
    g_templateNames.RemoveAll();
    g_templateNames.Add(u"Glossy");
    PrepareMenuPopup(templates, TRUE);
    EXPECT_EQ(ItemTexts(templates), std::vector<u16>{u"Glossy"});
    g_templateNames.RemoveAll();
    PrepareMenuPopup(templates, TRUE);
    EXPECT_EQ(ItemTexts(templates), std::vector<u16>{u"(empty)"});
    ::DestroyMenu(templates);

    AppSettings.favoriteList = savedFavorites;
    g_templateNames.Copy(savedTemplates);
    g_externalEditorNames.Copy(savedEditors);
}

TEST(MenuPopups, TheMainWindowRefillsAPopupAsItOpens)
{
    MainWindowFixture w;
    ASSERT_TRUE(w.Make());
    const CSettingsList saved = AppSettings.favoriteList;
    AppSettings.favoriteList.RemoveAll();
    AppSettings.favoriteList.Add(u"Home|C:\\home");
    HMENU favorites = FavoritesPopup();
    w.frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(favorites), MAKELPARAM(0, FALSE));
    EXPECT_EQ(ItemTexts(favorites), (std::vector<u16>{u"&Add to Favorites...", u"&Modify Favorites...", u"-", u"Home"}));
    ::DestroyMenu(favorites);
    AppSettings.favoriteList = saved;

    // with no external editor the Librarian's "Open Item With" holds the greyed "(empty)", which
    // asks its owner for its picture as every item does
    LoadToolbarButtonImages(FALSE);
    CStringArray savedEditors;
    savedEditors.Copy(g_externalEditorNames);
    g_externalEditorNames.RemoveAll();
    HMENU openWith = ::CreatePopupMenu();
    ::AppendMenuW(openWith, MF_STRING, kFirstOpenWithCommand2, u"old");
    w.frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(openWith), MAKELPARAM(0, FALSE));
    EXPECT_EQ(ItemTexts(openWith), std::vector<u16>{u"(empty)"});
    EXPECT_TRUE(::GetMenuState(openWith, 0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_GE(MenuItemIconImage(openWith, 0), 0);
    ::DestroyMenu(openWith);
    g_externalEditorNames.Copy(savedEditors);
    FreeMenuItemBitmaps();
}

TEST(MenuPopups, ItemIconsComeFromTheCommandImagesOncePerImage)
{
    LoadToolbarButtonImages(FALSE);
    ASSERT_NE(g_barImageNormal, nullptr);
    FreeMenuItemBitmaps();
    HMENU popup = ::CreatePopupMenu();
    HMENU sub = ::CreatePopupMenu();
    ::AppendMenuW(sub, MF_STRING, 57601, u"&Open...");
    ::AppendMenuW(popup, MF_STRING | MF_CHECKED, 57601, u"checked");
    ::AppendMenuW(popup, MF_STRING, 57601, u"&Open...");
    ::AppendMenuW(popup, MF_STRING, 61234, u"no image");
    ::AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"More");
    ApplyMenuIcons(popup);
    const int openCell = FindCommandImageCell(57601);
    ASSERT_GE(openCell, 0);
    // every item asks its owner for the picture of its image
    EXPECT_EQ(MenuItemIconImage(popup, 0), kMenuCheckImage);
    EXPECT_EQ(MenuItemIconImage(popup, 1), openCell);
    EXPECT_EQ(MenuItemIconImage(popup, 2), kMenuNoIconImage);
    EXPECT_EQ(MenuItemIconImage(popup, 3), kMenuNoIconImage);
    EXPECT_EQ(MenuItemIconImage(sub, 0), openCell);
    EXPECT_NE(GetMenuItemBitmap(openCell), GetMenuItemBitmap(kMenuNoIconImage));
    // opening the pop-up again makes no new bitmaps
    const int made = MenuItemBitmapCount();
    EXPECT_EQ(made, 3);
    ApplyMenuIcons(popup);
    EXPECT_EQ(MenuItemBitmapCount(), made);
    // the bitmap holds the cell's picture with its transparency
    BITMAP info{};
    ASSERT_TRUE(::GetObjectW(GetMenuItemBitmap(openCell), sizeof(info), &info));
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmWidth, g_frameBarButtonSize + 2 * 2);
    // the owner measures the picture at the bitmap's size; other items' messages are not its
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = 57601;
    MENUITEMINFOW data{};
    data.cbSize = sizeof(data);
    data.fMask = MIIM_DATA;
    ASSERT_TRUE(::GetMenuItemInfoW(popup, 1, TRUE, &data));
    measure.itemData = data.dwItemData;
    EXPECT_TRUE(MeasureMenuItemIcon(&measure));
    EXPECT_EQ(measure.itemWidth, static_cast<UINT>(info.bmWidth));
    EXPECT_EQ(measure.itemHeight, static_cast<UINT>(info.bmHeight));
    measure.itemData = reinterpret_cast<ULONG_PTR>(u"*text of an owner-drawn item");
    EXPECT_FALSE(MeasureMenuItemIcon(&measure));
    // an item whose data another part uses gets the bitmap itself; an owner-drawn item keeps
    // its text and draws its own icon
    HMENU others = ::CreatePopupMenu();
    ::AppendMenuW(others, MF_STRING, 57601, u"&Open...");
    ::AppendMenuW(others, MF_OWNERDRAW, 57601, reinterpret_cast<LPCWSTR>(u"*Open"));
    data.dwItemData = 0x1234;
    ::SetMenuItemInfoW(others, 0, TRUE, &data);
    ApplyMenuIcons(others);
    MENUITEMINFOW got{};
    got.cbSize = sizeof(got);
    got.fMask = MIIM_DATA | MIIM_BITMAP;
    ASSERT_TRUE(::GetMenuItemInfoW(others, 0, TRUE, &got));
    EXPECT_EQ(got.dwItemData, 0x1234u);
    EXPECT_EQ(got.hbmpItem, GetMenuItemBitmap(openCell));
    ASSERT_TRUE(::GetMenuItemInfoW(others, 1, TRUE, &got));
    EXPECT_EQ(got.dwItemData, reinterpret_cast<ULONG_PTR>(u"*Open"));
    EXPECT_EQ(got.hbmpItem, nullptr);
    ::DestroyMenu(others);
    ::DestroyMenu(popup);
    FreeMenuItemBitmaps();
    EXPECT_EQ(MenuItemBitmapCount(), 0);
}

TEST(MenuPopups, ItemWidthFollowsTheTextWithinBounds)
{
    const double saved = g_dpiScale;
    const struct {
        double scale;
        int text;
        int width;
    } cases[] = {{1.0, 460, 500}, {1.0, 20, 100}, {1.0, 100, 148}, {1.0, -1, 200}, {1.5, 460, 750}, {1.5, 20, 150}};
    for (const auto& c : cases) {
        g_dpiScale = c.scale;
        EXPECT_EQ(MenuItemWidthForText(c.text), c.width) << c.text << " at " << c.scale;
    }
    g_dpiScale = saved;
    MEASUREITEMSTRUCT separator{};
    separator.CtlType = ODT_MENU;
    MeasureOwnerDrawnMenuItem(&separator);
    EXPECT_EQ(separator.itemHeight, 12u);
}

TEST(MenuPopups, ItemTextMarkersAcceleratorAndNote)
{
    const struct {
        LPCWSTR text;
        LPCWSTR main, accelerator, note;
        BOOL bold;
    } cases[] = {
        {u"*name\tCtrl+X|note", u"name", u"Ctrl+X", u"note", TRUE},
        {u"Plain|note\tF5", u"Plain", u"F5", u"note", FALSE},
        {u"[NEW]*Fresh", u"Fresh", u"", u"", TRUE},
        {u"[NEW]Fresh", u"Fresh", u"", u"", FALSE},
        {u"A\tB\tC", u"A\tB", u"C", u"", FALSE},
        {u"", u"", u"", u"", FALSE},
    };
    for (const auto& c : cases) {
        const MenuItemText parts = ParseMenuItemText(c.text);
        EXPECT_EQ(u16(parts.main.GetString()), u16(c.main)) << u16(c.text).size();
        EXPECT_EQ(u16(parts.accelerator.GetString()), u16(c.accelerator));
        EXPECT_EQ(u16(parts.note.GetString()), u16(c.note));
        EXPECT_EQ(parts.bold, c.bold);
    }
}

TEST(MenuPopups, OwnerDrawnItemsShowCheckMarkOrIconAndTheRightHandTexts)
{
    LoadToolbarButtonImages(FALSE);
    ASSERT_NE(g_barImageNormal, nullptr);
    ASSERT_NE(GetMenuCheckStrip(), nullptr);
    const int width = 400;
    // a checked item shows the check mark and not its command's icon
    EXPECT_EQ(PaintItem(57601, u"Open", ODS_CHECKED), PaintItem(61234, u"Open", ODS_CHECKED));
    EXPECT_NE(PaintItem(57601, u"Open", 0), PaintItem(61234, u"Open", 0));
    EXPECT_NE(PaintItem(61234, u"Open", ODS_CHECKED), PaintItem(61234, u"Open", 0));
    // the accelerator and the note stand at the right
    EXPECT_GT(InkColumns(PaintItem(61234, u"*name\tCtrl+X|note", 0), width, width / 2, width), 10);
    EXPECT_EQ(InkColumns(PaintItem(61234, u"*name", 0), width, width / 2, width), 0);
    // an item whose text begins with "@" is left to the default drawing
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = 1;
    draw.itemData = reinterpret_cast<ULONG_PTR>(u"@system");
    EXPECT_FALSE(DrawOwnerDrawnMenuItem(&draw));
}

// The File Browser menu's View sub-menu, opened from the menu bar through the main window, marks
// the browser's current display mode with the check picture (and no other mode): as the browser
// opens with a stored mode that names none of the four (it shows large icons), and after every
// change of mode.
TEST(MenuPopups, TheFileBrowserViewSubMenuMarksTheBrowsersDisplayMode)
{
    LoadToolbarButtonImages(FALSE);
    MainWindowFixture w;
    const AppSettingsValues saved = AppSettings;
    AppSettings.reorganiseAuto = 0;
    AppSettings.explorerAutoPreview = 0;
    AppSettings.explorerThumbnailSize = 7;
    auto* browser = new CMultiDocTemplate(IDR_TEMPLATE_BROWSER, RUNTIME_CLASS(CExplorerDoc), RUNTIME_CLASS(CExplorerMDI),
                                          RUNTIME_CLASS(CExplorerView));
    w.app.AddDocTemplate(browser);
    ASSERT_TRUE(w.Make());
    ASSERT_NE(browser->OpenDocumentFile(TestTempDir().c_str()), nullptr);
    PumpMessages(50);

    // the File Browser pop-up of the browser's menu and its View sub-menu
    HMENU bar = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_TEMPLATE_BROWSER));
    ASSERT_NE(bar, nullptr);
    HMENU fileBrowser = nullptr, view = nullptr;
    int fileBrowserIndex = -1, viewIndex = -1;
    for (int i = 0; i < ::GetMenuItemCount(bar) && !view; ++i) {
        HMENU popup = ::GetSubMenu(bar, i);
        for (int j = 0; popup && j < ::GetMenuItemCount(popup); ++j)
            if (HMENU sub = ::GetSubMenu(popup, j); sub && ::GetMenuItemID(sub, 0) == 33264) {
                fileBrowser = popup, fileBrowserIndex = i, view = sub, viewIndex = j;
                break;
            }
    }
    ASSERT_NE(view, nullptr);
    const UINT modes[] = {33264, 33268, 33266, 33262};   // large icons, small icons, list, details
    // 0: as opened
    for (UINT command : {0u, 33262u, 33268u, 33264u}) {
        const UINT mode = command ? command : 33264u;
        if (command) w.frame->SendMessage(WM_COMMAND, command);
        PumpMessages(20);
        w.frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(fileBrowser), MAKELPARAM(fileBrowserIndex, FALSE));
        w.frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), MAKELPARAM(viewIndex, FALSE));
        for (int k = 0; k < 4; ++k) {
            const bool current = modes[k] == mode;
            EXPECT_EQ((::GetMenuState(view, k, MF_BYPOSITION) & MF_CHECKED) != 0, current) << mode << " " << modes[k];
            EXPECT_EQ(MenuItemIconImage(view, k) == kMenuCheckImage, current) << mode << " " << modes[k];
        }
    }
    ::DestroyMenu(bar);
    w.app.CloseAllDocuments(FALSE);
    PumpMessages(10);
    AppSettings = saved;
}
