// The shared button images of the program's own toolbars and menus: one grid of 32-bit alpha
// pictures (10 columns, 23 rows of cells g_frameBarButtonSize wide and g_frameBarImageSize high)
// and the table saying which cell shows which command, with the normal, greyed and hot sets
// derived from the grid, and the button faces drawn under them.
#pragma once
#include <windows.h>

struct CommandImageEntry {
    int cell;
    UINT command;
};
// Every command once; searched in order.
extern const CommandImageEntry CommandImageTable[];
extern const int CommandImageTableSize;
// The cell showing the command, or -1.
int FindCommandImageCell(UINT command);

// Packed 32-bit bitmaps of the whole grid, built by LoadToolbarButtonImages (null before, or
// when the picture resource cannot be loaded).
extern HGLOBAL g_barImageNormal, g_barImageDisabled, g_barImageHot;
// Builds the three sets from "SMALL_TOOLBAR_FLAT" (with the display-scale suffix), reprocessed
// for the dark look in dark mode. With reload FALSE nothing happens when they exist.
void LoadToolbarButtonImages(BOOL reload);
// Frees the three sets.
void FreeToolbarButtonImages();
// The states a menu item's picture is drawn in: plain, greyed (a disabled item, blended at half
// opacity) and level-boosted (the highlighted item).
enum MenuImageState { kMenuImagePlain = 0, kMenuImageGreyed = 1, kMenuImageBoosted = 2 };
// The set that the menus' item pictures come from, in the state asked for: the normal, greyed
// or hot set, or in dark mode the light pictures (and their greyed and boosted copies) while the
// pop-ups themselves cannot turn dark.
HGLOBAL MenuItemImageGrid(int state = kMenuImagePlain);
// Blends cell `cell` of the set at (x, y) at the cell size, scaled by opacity (255 = the pixels'
// own alpha); FALSE without the set or the cell.
BOOL DrawCommandImageCell(HDC dc, HGLOBAL set, int cell, int x, int y, int opacity = 255);

enum ToolbarFaceKind { kFaceHot = 0, kFaceChecked = 1, kFaceNormal = 2 };
// The frame of hot and checked buttons: each channel c of the border colour as (8c + 255) / 9.
COLORREF ToolbarButtonFrameColor();
// The fill of checked buttons: each channel c of the window colour as 8c / 9.
COLORREF ToolbarCheckedFillColor();
// A button's face in the current theme colours: hot (bar highlight, framed), checked (checked
// fill, framed) or normal (bar face, no frame).
void DrawToolbarButtonFace(HDC dc, const RECT& rc, int kind);
