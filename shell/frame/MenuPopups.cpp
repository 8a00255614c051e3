// The main window's menus as they open: refilled pop-ups, item icons and owner-drawn items.
#include "shell/frame/MenuPopups.h"
#include <algorithm>
#include <map>
#include "common/DarkMode.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconmodel/templates/ZvTemplate.h"
#include "image/Composite.h"
#include "image/codecs/ResourceImages.h"
#include "image/PackedDib.h"
#include "shell/HostPrograms.h"
#include "shell/dialogs/FavoritesDialogs.h"
#include "shell/frame/CommandImages.h"

namespace {

// Bitmaps already built, keyed by state and image together. The map owns the handles:
// GetMenuItemBitmap lends them out and FreeMenuItemBitmaps alone deletes them.
std::map<int, HBITMAP> g_menuBitmaps;
HGLOBAL g_checkStrip = nullptr;
// Records that loading was attempted, so a failed load is not repeated for each item drawn.
// FreeMenuCheckStrip clears it to allow a new attempt.
BOOL g_checkStripTried = FALSE;

// Runs from the last item down, because each deletion moves the items behind it up by one
// position. A menu with no more than `first` items is left as it is.
void DeleteItemsFrom(HMENU menu, int first)
{
    for (int i = ::GetMenuItemCount(menu) - 1; i >= first; --i) ::DeleteMenu(menu, i, MF_BYPOSITION);
}

void AppendEmptyItem(HMENU menu, UINT id)
{
    ::AppendMenuW(menu, MF_STRING | MF_GRAYED, id, u"(empty)");
}

// The greyed, plain or hot set of the grid for an owner-drawn item's state (the owner-drawn
// items paint their own background in the bars' theme, so they take the bars' sets).
HGLOBAL GridForState(BOOL disabled, BOOL highlighted)
{
    if (disabled) return g_barImageDisabled;
    return highlighted ? g_barImageHot : g_barImageNormal;
}

// The item data of an item whose icon the menu asks the owner to draw: the address of the
// image's entry here, so that the measuring and drawing messages know the image and can tell
// such an item from an owner-drawn one (whose data is its text).
constexpr int kMenuImageCount = kMenuNoIconImage + 1;
// The bytes' contents are not used, only their addresses. With one byte per image, the distance
// from the first entry is the image number, which MenuIconImageOfData uses to reverse MenuIconTag.
BYTE g_menuIconTags[kMenuImageCount];

ULONG_PTR MenuIconTag(int image)
{
    return reinterpret_cast<ULONG_PTR>(&g_menuIconTags[image]);
}

// Copies cell `cell` of the command-image grid (a bottom-up 32-bit packed bitmap of straight
// alpha) into a top-down 32-bit buffer `width` pixels wide at (x, y), pre-multiplied.
BOOL CopyCellPremultiplied(HGLOBAL grid, int cell, BYTE* target, int width, int x, int y)
{
    const int cw = g_frameBarButtonSize, ch = g_frameBarImageSize;
    const int columns = 10, rows = 23;
    // A cell number outside the 10 by 23 grid is refused, so 229 is the last one accepted. On
    // FALSE nothing has been written to the target.
    if (!grid || cell < 0 || cell >= columns * rows || cw <= 0 || ch <= 0) return FALSE;
    const void* header = ::GlobalLock(grid);
    if (!header) return FALSE;
    BOOL copied = FALSE;
    const LONG gridWidth = DibWidth(header), gridHeight = DibHeight(header);
    const int column = cell % columns, row = cell / columns;
    // The cell must lie wholly inside a 32-bit grid with a positive, meaning bottom-up, height.
    // Cell 37 is column 7, row 3, so the grid must be at least 8 cells wide and 4 high.
    if (DibBitCount(header) == 32 && gridHeight > 0 && (column + 1) * cw <= gridWidth && (row + 1) * ch <= gridHeight) {
        const BYTE* pixels = DibPixels(header);
        const DWORD stride = DibStride(gridWidth, 32);
        // The source row is counted from the picture's bottom. In a grid 100 pixels high with
        // cells 16 high, the top line of row 1 is stored row 100 - 1 - 16 - 0 = 83.
        for (int r = 0; r < ch; ++r) {
            // stored rows run bottom-up
            const BYTE* from = pixels + static_cast<size_t>(gridHeight - 1 - row * ch - r) * stride + static_cast<size_t>(column) * cw * 4;
            BYTE* to = target + (static_cast<size_t>(y + r) * width + x) * 4;
            for (int c = 0; c < cw; ++c, from += 4, to += 4) {
                const int a = from[3];
                // Scales each colour by its alpha, as AlphaBlend expects of a source with
                // per-pixel alpha: a value of 200 at alpha 128 becomes 200 * 128 / 255 = 100.
                for (int k = 0; k < 3; ++k) to[k] = static_cast<BYTE>(from[k] * a / 255);
                to[3] = static_cast<BYTE>(a);
            }
        }
        copied = TRUE;
    }
    ::GlobalUnlock(grid);
    return copied;
}

}  // namespace

// ------------------------------------------------------------------------------- refilled pop-ups

void AppendFavoriteItems(HMENU menu)
{
    const CSettingsList& favorites = AppSettings.favoriteList;
    // Leaves before the separator is added, so an empty list does not end the menu with a stray
    // line.
    if (favorites.GetSize() == 0) return;
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // The command is the first id plus the entry's index in the list, so the id alone identifies
    // the favourite. The cap keeps the ids within 200 consecutive values.
    for (INT_PTR i = 0; i < favorites.GetSize() && i < 200; ++i) {
        CString name, path;
        SplitFavoriteText(favorites[i], name, path);
        ::AppendMenuW(menu, MF_STRING, kFirstFavoriteCommand + static_cast<UINT>(i), name);
    }
}

void RefillFavoritesPopup(HMENU popup)
{
    // Keeps the first two items. The add command must stay first because RefillMenuPopup
    // recognises the pop-up by it. The separator and favourites of the previous opening go, so
    // they do not pile up.
    DeleteItemsFrom(popup, 2);
    AppendFavoriteItems(popup);
}

void RefillTemplatesPopup(HMENU popup)
{
    DeleteItemsFrom(popup, 0);
    for (INT_PTR i = 0; i < g_templateNames.GetSize() && i < 300; ++i)
        ::AppendMenuW(popup, MF_STRING, kFirstTemplateCommand + static_cast<UINT>(i), g_templateNames[i]);
    // The placeholder carries the first template id although it stands for no template. Without
    // that id at position 0, RefillMenuPopup would not recognise the pop-up the next time it
    // opens.
    if (::GetMenuItemCount(popup) == 0) AppendEmptyItem(popup, kFirstTemplateCommand);
}

// Serves two pop-ups that show the same editors under different id ranges. The caller passes the
// id found at position 0, and the refilled list or its placeholder starts with that id again, so
// the pop-up stays recognisable.
void RefillOpenWithPopup(HMENU popup, UINT firstId)
{
    DeleteItemsFrom(popup, 0);
    for (INT_PTR i = 0; i < g_externalEditorNames.GetSize() && i < 50; ++i) {
        CString text = g_externalEditorNames[i] + u"...";
        if (i == 0) text += u"\tCtrl+Enter";
        ::AppendMenuW(popup, MF_STRING, firstId + static_cast<UINT>(i), text);
    }
    if (::GetMenuItemCount(popup) == 0) AppendEmptyItem(popup, firstId);
}

// Identifies a pop-up solely by the command id of its first item. An unknown pop-up, or one that
// is empty or starts with a submenu, is left untouched and gives FALSE. The favourites branch
// returns early with leftEmpty still FALSE, since its own fixed items remain even when the list is
// empty.
BOOL RefillMenuPopup(HMENU popup, BOOL* leftEmpty)
{
    if (leftEmpty) *leftEmpty = FALSE;
    if (!popup) return FALSE;
    const UINT first = ::GetMenuItemID(popup, 0);
    switch (first) {
    case kAddToFavoritesCommand: RefillFavoritesPopup(popup); return TRUE;
    case kFirstTemplateCommand: RefillTemplatesPopup(popup); break;
    case kFirstOpenWithCommand:
    case kFirstOpenWithCommand2: RefillOpenWithPopup(popup, first); break;
    default: return FALSE;
    }
    // the list gave no item: the pop-up holds the greyed "(empty)" alone
    if (leftEmpty) *leftEmpty = ::GetMenuItemCount(popup) == 1 && (::GetMenuState(popup, 0, MF_BYPOSITION) & MF_GRAYED);
    return TRUE;
}

// Sets the icons before looking for the menu's window, so that the forced repaint at the end
// already shows them. When no menu window exists yet, the icons are still applied and only the
// theming is skipped.
void DecorateMenuPopup(HMENU popup)
{
    if (!popup) return;
    ApplyMenuIcons(popup);
    if (HWND window = ::FindWindowW(u"#32768", nullptr)) {
        if (g_darkMode) {
            ::SetWindowTheme(window, u"DarkMode", nullptr);
            ApplyDarkThemeToHwnd(window);
        } else {
            ::SetWindowTheme(window, nullptr, nullptr);
        }
        ::InvalidateRect(window, nullptr, TRUE);
        ::UpdateWindow(window);
    }
}

void PrepareMenuPopup(HMENU popup, BOOL sysMenu)
{
    if (!popup) return;
    // Refilling comes before decorating, because items appended here have no icons until
    // ApplyMenuIcons has gone over them. A system menu keeps its own look.
    RefillMenuPopup(popup);
    if (sysMenu) return;
    DecorateMenuPopup(popup);
}

// ------------------------------------------------------------------------------------ item icons

HBITMAP GetMenuItemBitmap(int image, int state)
{
    if (state < kMenuImagePlain || state > kMenuImageBoosted) return nullptr;
    // Each state takes a block of kMenuImageCount keys, so `image` must stay below that count. If
    // the count were 10, image 3 in state 1 would have key 13, which no image of state 0 can
    // reach.
    const int key = state * kMenuImageCount + image;
    auto found = g_menuBitmaps.find(key);
    if (found != g_menuBitmaps.end()) return found->second;
    // Failures are not cached, here or below, so a call made after the bar images are loaded can
    // still succeed.
    if (!g_barImageNormal) return nullptr;
    // The margin is added on both sides: with m = 2, a cell of 22 by 20 gives a bitmap of 26 by
    // 24, and the cell is copied to (2, 2). The negative height makes the bitmap top-down, as
    // CopyCellPremultiplied writes it.
    const int m = ScaleByDpi(2);
    const int width = g_frameBarButtonSize + 2 * m, height = g_frameBarImageSize + 2 * m;
    BITMAPINFO info = Dib32Info(width, -height);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    std::fill_n(static_cast<DWORD*>(bits), static_cast<size_t>(width) * height, 0u);
    // The cell's pixels, pre-multiplied by their alpha with the alpha kept, as a 32-bit menu
    // bitmap (or AlphaBlend with the source's alpha) wants them; the margin stays transparent.
    if (!CopyCellPremultiplied(MenuItemImageGrid(state), image, static_cast<BYTE*>(bits), width, m, m)) {
        ::DeleteObject(bitmap);
        return nullptr;
    }
    g_menuBitmaps[key] = bitmap;
    return bitmap;
}

int MenuItemBitmapCount()
{
    return static_cast<int>(g_menuBitmaps.size());
}

// Items that ApplyMenuIcons gave a bitmap handle directly still refer to the deleted bitmap, so
// such menus need their icons applied again before they are shown. Items drawn through the owner
// only carry a tag and fetch a new bitmap when measured or drawn.
void FreeMenuItemBitmaps()
{
    for (auto& entry : g_menuBitmaps) ::DeleteObject(entry.second);
    g_menuBitmaps.clear();
}

// Gives -1 for data outside the tag array, such as a text pointer or a string id, so data set by
// others is not mistaken for an icon tag.
int MenuIconImageOfData(ULONG_PTR data)
{
    const auto first = reinterpret_cast<ULONG_PTR>(&g_menuIconTags[0]);
    if (data < first || data >= first + kMenuImageCount) return -1;
    return static_cast<int>(data - first);
}

int MenuItemIconImage(HMENU menu, int position)
{
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_BITMAP | MIIM_DATA;
    if (!::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item)) return -1;
    if (item.hbmpItem != HBMMENU_CALLBACK) return -1;
    return MenuIconImageOfData(item.dwItemData);
}

// Can be run again on the same menu and its submenus: items tagged by an earlier pass are
// recognised and their image is chosen anew, so a changed check mark is picked up.
void ApplyMenuIcons(HMENU menu)
{
    if (!menu || !g_barImageNormal) return;
    // A checked item shows the check picture in place of its icon; the menu's own tick beside
    // it would be a second mark. Every checked item has its picture: the menu draws no ticks.
    BOOL everyCheckPictured = TRUE;
    for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i) {
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_DATA;
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item)) continue;
        if (item.hSubMenu) ApplyMenuIcons(item.hSubMenu);
        // an owner-drawn item paints its own icon and keeps its text as its data
        if (item.fType & MFT_OWNERDRAW) continue;
        // Separators, submenu titles and commands without a picture take this image too, unless
        // they are checked.
        int image = kMenuNoIconImage;
        if (item.fState & MFS_CHECKED) {
            image = kMenuCheckImage;
        } else if (!item.hSubMenu && !(item.fType & MFT_SEPARATOR)) {
            const int cell = FindCommandImageCell(item.wID);
            if (cell >= 0 && cell < kMenuImageCount) image = cell;
        }
        // Fetched even for items that will only carry a tag, because it shows whether a picture
        // can be made at all. If a checked item has none, the menu's own ticks stay on; otherwise
        // that item would show no mark.
        HBITMAP bitmap = GetMenuItemBitmap(image);
        if (!bitmap) {
            if (item.fState & MFS_CHECKED) everyCheckPictured = FALSE;
            continue;
        }
        MENUITEMINFOW set{};
        set.cbSize = sizeof(set);
        set.fMask = MIIM_BITMAP;
        if (item.dwItemData == 0 || MenuIconImageOfData(item.dwItemData) >= 0) {
            // The menu asks the owner to measure and draw the picture: menus that draw a 32-bit
            // item bitmap without its transparency would show the cell on a black square.
            set.fMask |= MIIM_DATA;
            set.hbmpItem = HBMMENU_CALLBACK;
            set.dwItemData = MenuIconTag(image);
        } else {
            // the item's data belongs to someone else: the bitmap itself
            set.hbmpItem = bitmap;
        }
        ::SetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &set);
    }
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_STYLE;
    if (::GetMenuInfo(menu, &info)) {
        const DWORD style = everyCheckPictured ? (info.dwStyle | MNS_NOCHECK) : (info.dwStyle & ~MNS_NOCHECK);
        if (style != info.dwStyle) {
            info.dwStyle = style;
            ::SetMenuInfo(menu, &info);
        }
    }
}

// FALSE means the item is not one of the tagged icon items, so the caller can treat it as an
// owner-drawn text item. A tagged item gives TRUE even without a bitmap, with a size of zero. The
// size includes the transparent margin.
BOOL MeasureMenuItemIcon(MEASUREITEMSTRUCT* pMeasure)
{
    if (!pMeasure || pMeasure->CtlType != ODT_MENU) return FALSE;
    const int image = MenuIconImageOfData(pMeasure->itemData);
    if (image < 0) return FALSE;
    BITMAP info{};
    HBITMAP bitmap = GetMenuItemBitmap(image);
    if (bitmap && ::GetObjectW(bitmap, sizeof(info), &info)) {
        pMeasure->itemWidth = static_cast<UINT>(info.bmWidth);
        pMeasure->itemHeight = static_cast<UINT>(info.bmHeight);
    } else {
        pMeasure->itemWidth = pMeasure->itemHeight = 0;
    }
    return TRUE;
}

BOOL DrawMenuItemIcon(const DRAWITEMSTRUCT* pDraw)
{
    if (!pDraw || pDraw->CtlType != ODT_MENU) return FALSE;
    const int image = MenuIconImageOfData(pDraw->itemData);
    if (image < 0) return FALSE;
    // a disabled item's picture comes greyed and half transparent, the highlighted item's boosted
    const BOOL disabled = (pDraw->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    // Disabled is tested first, so a greyed item under the cursor keeps its greyed picture.
    const int state = disabled ? kMenuImageGreyed : (pDraw->itemState & ODS_SELECTED) ? kMenuImageBoosted : kMenuImagePlain;
    HBITMAP bitmap = GetMenuItemBitmap(image, state);
    BITMAP info{};
    // The item is still claimed as handled when there is nothing to draw, because its data is a
    // tag and must not be read as text.
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info)) return TRUE;
    const RECT& rc = pDraw->rcItem;
    // centred in the room the menu gives the picture
    const int x = rc.left + ((rc.right - rc.left) - info.bmWidth) / 2;
    const int y = rc.top + ((rc.bottom - rc.top) - info.bmHeight) / 2;
    HDC source = ::CreateCompatibleDC(pDraw->hDC);
    if (!source) return TRUE;
    HGDIOBJ old = ::SelectObject(source, bitmap);
    // the bitmap is pre-multiplied: each pixel over the menu's background by its own alpha
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(disabled ? 128 : 255), AC_SRC_ALPHA};
    ::AlphaBlend(pDraw->hDC, x, y, info.bmWidth, info.bmHeight, source, 0, 0, info.bmWidth, info.bmHeight, blend);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    return TRUE;
}

// -------------------------------------------------------------------------------- owner drawing

MenuItemText ParseMenuItemText(LPCWSTR text)
{
    // Takes the prefix, then the accelerator, then the note. "*Open|new\tCtrl+O" turns bold,
    // splits at the last tab into "Open|new" and "Ctrl+O", finds no bar in the accelerator, and so
    // ends with main "Open" and note "new". A bar in the accelerator part wins, and one in the
    // main text then stays there.
    MenuItemText parts;
    CString all(text ? text : u"");
    if (all.GetLength() > 255) all = all.Left(255);
    // The longer prefix is tested first; "[NEW]" would match it as well and leave the asterisk in
    // the visible text.
    if (all.Left(6) == u"[NEW]*") {
        all = all.Mid(6);
        parts.bold = TRUE;
    } else if (all.Left(5) == u"[NEW]") {
        all = all.Mid(5);
    } else if (all.Left(1) == u"*") {
        all = all.Mid(1);
        parts.bold = TRUE;
    }
    const int tab = all.ReverseFind(u'\t');
    if (tab >= 0) {
        parts.accelerator = all.Mid(tab + 1);
        all = all.Left(tab);
    }
    // the note follows a "|", after the accelerator or before its tab
    const int accelBar = parts.accelerator.ReverseFind(u'|');
    if (accelBar >= 0) {
        parts.note = parts.accelerator.Mid(accelBar + 1);
        parts.accelerator = parts.accelerator.Left(accelBar);
    } else {
        const int bar = all.ReverseFind(u'|');
        if (bar >= 0) {
            parts.note = all.Mid(bar + 1);
            all = all.Left(bar);
        }
    }
    parts.main = all;
    return parts;
}

int MenuItemWidthForText(int textWidth)
{
    // A negative width means the text could not be measured and gives 200. Otherwise 48 is added
    // and the result limited: 30 becomes 100, 200 becomes 248 and 600 becomes 500. Scaling follows
    // the limits, so at a scale of 1.5 the 248 becomes 372.
    int width = textWidth < 0 ? 200 : std::clamp(textWidth + 48, 100, 500);
    if (g_dpiScale > 1.0) width = static_cast<int>(width * g_dpiScale);
    return width;
}

CString MenuItemDataText(ULONG_PTR data)
{
    CString text;
    if (data == 0) return text;
    // Values below 65536 are string resource ids, since no valid pointer lies there on Windows.
    // Anything larger is taken as a pointer to null-terminated text, which must stay valid as long
    // as the item can be measured or drawn.
    if (data < 65536) {
        text.LoadString(static_cast<UINT>(data));
        return text;
    }
    return CString(reinterpret_cast<LPCWSTR>(data));
}

void MeasureOwnerDrawnMenuItem(MEASUREITEMSTRUCT* pMeasure)
{
    // Id 0 marks a separator, here and in DrawOwnerDrawnMenuItem. Its width of 50 is for 96 dpi
    // and becomes 75 at 144.
    if (pMeasure->itemID == 0) {
        pMeasure->itemWidth = static_cast<UINT>(50 * (g_dpiX > 0 ? g_dpiX : 96) / 96);
        pMeasure->itemHeight = static_cast<UINT>(ScaleByDpi(12));
        return;
    }
    const CString text = MenuItemDataText(pMeasure->itemData);
    // Stays -1 when there is no text or no measurement, which MenuItemWidthForText turns into its
    // default width. The raw text is measured, with any prefix, tab and bar included.
    int textWidth = -1;
    if (!text.IsEmpty()) {
        if (HDC dc = ::GetDC(nullptr)) {
            HGDIOBJ old = ::SelectObject(dc, g_uiFont17 ? g_uiFont17 : ::GetStockObject(DEFAULT_GUI_FONT));
            SIZE size{};
            if (::GetTextExtentPoint32W(dc, text, text.GetLength(), &size)) textWidth = size.cx;
            ::SelectObject(dc, old);
            ::ReleaseDC(nullptr, dc);
        }
    }
    pMeasure->itemWidth = static_cast<UINT>(MenuItemWidthForText(textWidth));
    pMeasure->itemHeight = static_cast<UINT>(ScaleByDpi(26));
}

// The theme in force at the first call decides which strip is kept. After a theme change,
// FreeMenuCheckStrip has to run before the other one can be loaded.
HGLOBAL GetMenuCheckStrip()
{
    if (!g_checkStripTried) {
        g_checkStripTried = TRUE;
        g_checkStrip = LoadPngResourceToDib(AddDpiSuffix(g_darkMode ? u"CHECKMENU_DARK" : u"CHECKMENU"));
    }
    return g_checkStrip;
}

void FreeMenuCheckStrip()
{
    if (g_checkStrip) ::GlobalFree(g_checkStrip);
    g_checkStrip = nullptr;
    g_checkStripTried = FALSE;
}

// Measures with the font currently selected into the DC, so the caller must select it first. The
// scaled 6 pixels of slack match what the caller takes off when it moves on to the note.
static void DrawRightAligned(HDC dc, const CString& text, int right, const RECT& rcText)
{
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
    RECT rc = rcText;
    rc.right = right;
    rc.left = right - size.cx - ScaleByDpi(6);
    ::DrawTextW(dc, text, text.GetLength(), &rc, DT_RIGHT);
}

BOOL DrawOwnerDrawnMenuItem(const DRAWITEMSTRUCT* pDraw)
{
    const CString text = MenuItemDataText(pDraw->itemData);
    // Text starting with "@" is left to the caller. The test comes before SaveDC and the fill, so
    // the DC is still untouched on FALSE.
    if (text.Left(1) == u"@") return FALSE;
    HDC dc = pDraw->hDC;
    const RECT& rc = pDraw->rcItem;
    // The fonts, text colour and background mode set below are undone by the RestoreDC at each
    // later exit, so the drawing code does not select the old fonts back itself.
    const int saved = ::SaveDC(dc);
    HBRUSH back = ::CreateSolidBrush(ThemeColors.clrCoolBarBack);
    ::FillRect(dc, &rc, back);
    ::DeleteObject(back);

    if (pDraw->itemID == 0) {
        const COLORREF c = ThemeColors.clrCoolBarBack;
        // Moves each colour component two ninths of the way to white in dark mode and to black
        // otherwise, so the line stands out from the background: 45 becomes (315 + 510) / 9 = 91
        // in dark mode, and 180 becomes 140 in light mode.
        auto shade = [](int v) { return g_darkMode ? (7 * v + 510) / 9 : v * 7 / 9; };
        HBRUSH line = ::CreateSolidBrush(RGB(shade(GetRValue(c)), shade(GetGValue(c)), shade(GetBValue(c))));
        const int y = rc.top + (rc.bottom - rc.top) / 2 + 1;
        RECT rcLine{rc.left, y, rc.right, y + 1};
        ::FillRect(dc, &rcLine, line);
        ::DeleteObject(line);
        ::RestoreDC(dc, saved);
        return TRUE;
    }

    HGLOBAL checks = GetMenuCheckStrip();
    const BOOL disabled = (pDraw->itemState & ODS_GRAYED) != 0;
    // A disabled item gets no selection bar, and the icon and text colours chosen below follow the
    // same rule.
    const BOOL highlighted = (pDraw->itemState & ODS_SELECTED) && !disabled;
    const BOOL checked = (pDraw->itemState & ODS_CHECKED) != 0;
    const int five = ScaleByDpi(5);
    const int icon = g_uiIconSize;
    if (highlighted) {
        HBRUSH brush = ::CreateSolidBrush(ThemeColors.clrSelection);
        HPEN pen = ::CreatePen(PS_SOLID, 1, ThemeColors.clrSelection);
        HGDIOBJ oldBrush = ::SelectObject(dc, brush), oldPen = ::SelectObject(dc, pen);
        const int dx = ScaleByDpi(2), dy = (std::max)(1, static_cast<int>(g_dpiScale));
        const int corner = ScaleByDpi(7);
        ::RoundRect(dc, rc.left + dx, rc.top + dy, rc.right - dx, rc.bottom - dy, corner, corner);
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldPen);
        ::DeleteObject(brush);
        ::DeleteObject(pen);
    }
    if (checked && checks) {
        // The strip holds square cells side by side: normal, disabled, highlighted.
        const int cell = highlighted ? 2 : disabled ? 1 : 0;
        AlphaBlendDib(dc, rc.left + five, rc.top + five, icon, icon, checks, cell * icon, 0, icon, icon, 255);
    }
    if (!checked && g_barImageNormal) {
        const int cell = FindCommandImageCell(pDraw->itemID);
        HGLOBAL grid = GridForState(disabled, highlighted);
        if (cell >= 0 && grid) {
            DrawCommandImageCell(dc, grid, cell, rc.left + five, rc.top + five, disabled ? 128 : 255);
        }
    }
    if (!text.IsEmpty()) {
        const MenuItemText parts = ParseMenuItemText(text);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, disabled ? ThemeColors.clrDisabledText
                                    : highlighted ? ThemeColors.clrTitleText : ThemeColors.clrText);
        HFONT normal = g_uiFont17 ? g_uiFont17 : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        HFONT bold = g_uiFont18 ? g_uiFont18 : normal;
        RECT rcText{rc.left + ScaleByDpi(33), rc.top + five, rc.right - five, rc.bottom - ScaleByDpi(2)};
        ::SelectObject(dc, parts.bold ? bold : normal);
        ::DrawTextW(dc, parts.main, parts.main.GetLength(), &rcText, 0);
        ::SelectObject(dc, bold);
        // Works from the right edge inwards. At 96 dpi with rcText.right at 295, the accelerator
        // ends at 292; if it is 40 wide, the edge moves to 292 - 46 = 246 and the note ends at
        // 243. Without an accelerator the note ends at 289. Both use the bold font selected above,
        // even when the main text is not bold.
        int right = rcText.right - ScaleByDpi(3);
        if (!parts.accelerator.IsEmpty()) {
            DrawRightAligned(dc, parts.accelerator, right, rcText);
            SIZE size{};
            ::GetTextExtentPoint32W(dc, parts.accelerator, parts.accelerator.GetLength(), &size);
            right -= size.cx + ScaleByDpi(6);
        }
        if (!parts.note.IsEmpty()) DrawRightAligned(dc, parts.note, right - ScaleByDpi(3), rcText);
    }
    ::RestoreDC(dc, saved);
    return TRUE;
}
