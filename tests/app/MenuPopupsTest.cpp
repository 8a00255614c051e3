// The main window's menus as they open: the refilled pop-ups, the items' icons and the
// owner-drawn items' size and painting.
#include "tests/app/AppTestSupport.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconmodel/templates/ZvTemplate.h"
#include "shell/HostPrograms.h"
#include "shell/frame/CommandImages.h"
#include "shell/frame/MenuPopups.h"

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
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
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

}  // namespace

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
    auto bitmapOf = [](HMENU menu, int position) {
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_BITMAP;
        ::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item);
        return item.hbmpItem;
    };
    const int openCell = FindCommandImageCell(57601);
    ASSERT_GE(openCell, 0);
    EXPECT_EQ(bitmapOf(popup, 0), GetMenuItemBitmap(kMenuCheckImage));
    EXPECT_EQ(bitmapOf(popup, 1), GetMenuItemBitmap(openCell));
    EXPECT_EQ(bitmapOf(popup, 2), GetMenuItemBitmap(kMenuNoIconImage));
    EXPECT_EQ(bitmapOf(popup, 3), GetMenuItemBitmap(kMenuNoIconImage));
    EXPECT_EQ(bitmapOf(sub, 0), GetMenuItemBitmap(openCell));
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
