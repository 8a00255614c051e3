// The main window's menus as they open: the pop-ups refilled from the lists of the run
// (favourites, project templates, external editors), the items' icons from the command image
// grid, and the owner-drawn menu items measured and painted in the theme's colours and fonts.
#pragma once
#include <windows.h>
#include "fx/FxString.h"
#include "shell/frame/CommandImages.h"

constexpr UINT kFirstFavoriteCommand = 50000;      // favourite k is 50000 + k
constexpr UINT kFirstTemplateCommand = 50200;      // project template k is 50200 + k
constexpr UINT kFirstOpenWithCommand = 50500;      // external editor k of the first "Open With"
constexpr UINT kFirstOpenWithCommand2 = 50550;     // ... of the second one
constexpr UINT kAddToFavoritesCommand = 32892;     // "&Add to Favorites..."
constexpr int kMenuCheckImage = 228;               // the grid cell of a checked item
constexpr int kMenuNoIconImage = 229;              // the grid cell of an item without an icon

// Appends a separator and one item per favourite (command 50000 + its position, text its name)
// when the favourites list is not empty.
void AppendFavoriteItems(HMENU menu);
// Keeps the first two items ("&Add to Favorites...", "&Modify Favorites...") and appends the
// favourites.
void RefillFavoritesPopup(HMENU popup);
// One item per project template name, or the disabled "(empty)".
void RefillTemplatesPopup(HMENU popup);
// One item per external editor ("name..."; the first with "\tCtrl+Enter") from firstId on, or
// the disabled "(empty)".
void RefillOpenWithPopup(HMENU popup, UINT firstId);
// Refills the pop-up by the id of its first item; FALSE when it is none of the refilled ones.
// leftEmpty, when given, tells whether the list gave no item and the pop-up holds the greyed
// "(empty)" alone (which shares the id of the list's first entry, so that an update handler of
// that command may enable it again).
BOOL RefillMenuPopup(HMENU popup, BOOL* leftEmpty = nullptr);
// Gives the pop-up's items their icons and the open pop-up window the theme.
void DecorateMenuPopup(HMENU popup);
// Refills the pop-up, then (not for the system menu) decorates it.
void PrepareMenuPopup(HMENU popup, BOOL sysMenu);

// Gives every item of the pop-up, and of its sub-menus, the picture of its image: the check mark
// for a checked item, the command's image, else the plain one. Nothing without the image grid.
// A pop-up whose checked items all have the check picture draws no tick of its own beside it.
// The menu asks its owner window for the picture (WM_MEASUREITEM and WM_DRAWITEM, answered by
// MeasureMenuItemIcon and DrawMenuItemIcon), which blends the image's bitmap over the menu; an
// item whose data another part uses gets the bitmap itself. Owner-drawn items are left alone.
void ApplyMenuIcons(HMENU menu);
// The image whose picture the item at the position asks for, or -1.
int MenuItemIconImage(HMENU menu, int position);
// The owner window's side of those pictures: TRUE when the message was about one (its size, or
// the picture blended into the item's rectangle); FALSE leaves it to the owner-drawn items.
BOOL MeasureMenuItemIcon(MEASUREITEMSTRUCT* pMeasure);
BOOL DrawMenuItemIcon(const DRAWITEMSTRUCT* pDraw);
// The menu bitmap of a grid cell in a picture state (MenuImageState): a pre-multiplied 32-bit
// bitmap of the menu-icon size plus a margin, made on first use and kept until
// FreeMenuItemBitmaps; null without the image grid.
HBITMAP GetMenuItemBitmap(int image, int state = kMenuImagePlain);
// Bitmaps made so far.
int MenuItemBitmapCount();
void FreeMenuItemBitmaps();

// The parts of an owner-drawn item's text: a leading "[NEW]*", "[NEW]" or "*" marker (the
// starred ones bold), the accelerator after the last tab and the note after the last "|".
struct MenuItemText {
    CString main;
    CString accelerator;
    CString note;
    BOOL bold = FALSE;
};
MenuItemText ParseMenuItemText(LPCWSTR text);
// The width of an item whose text measures textWidth pixels (negative: no text or no display
// context): text + 48, within 100 to 500 (200 without text), times the display scale above 1.
int MenuItemWidthForText(int textWidth);
// The text of an owner-drawn item: its data, a string or a string-table id below 65536.
CString MenuItemDataText(ULONG_PTR data);
void MeasureOwnerDrawnMenuItem(MEASUREITEMSTRUCT* pMeasure);
// Paints the item; FALSE for an item left to the default handling (text beginning with "@").
BOOL DrawOwnerDrawnMenuItem(const DRAWITEMSTRUCT* pDraw);
// The check-mark strip (three cells: normal, disabled, highlighted), loaded on first use.
HGLOBAL GetMenuCheckStrip();
void FreeMenuCheckStrip();
