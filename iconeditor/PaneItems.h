// Drawing of one item of the owner-drawn lists in the side panes of an icon-editor frame: an
// image format (the format list, and the source list of the new-format dialog), one image of a
// toolbar strip, and one layer. Each routine composes the item in an off-screen bitmap kept for
// the run and copies it to the list in one block, so that items never flicker.
//
// Focus state as the lists pass it: 1 the list has the keyboard focus, 0 it has not, 2 the list
// is disabled (an item then never looks selected and the whole item is dimmed).
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CIconObject;
class CQveLayer;

// style bit 0: a caption band of 15 (scaled) pixels below the item height; style 2 or more:
// the selected item is framed in the accent colour. maxImageSize: larger images are reduced to
// a square of this side; smaller ones are drawn at their own size, centred.
void DrawIconFormatListItem(CIconObject* format, HDC dc, int x, int y, BOOL selected, int focusState, int style,
                            int maxImageSize, int itemWidth, int itemHeight);
// largerSide picks the item size: up to 32 53 x 66, up to 48 63 x 75, above 76 x 86 (scaled).
void DrawTbfImageListItem(CIconObject* image, HDC dc, int x, int y, BOOL selected, int focusState, int largerSide,
                          LPCWSTR caption, HFONT font);
// A fixed layout (not scaled): visibility and selection glyphs, the thumbnail in a 48 x 32 box
// over a checkerboard, and the name.
void DrawLayerListItem(CQveLayer* layer, HDC dc, int x, int y, BOOL selected, int focusState, int itemWidth,
                       int itemHeight);

// The caption a format item shows in a band of that width with the font selected into dc: the
// long caption ("48x48 - 256 colors") when it fits, else the short one, so that a list narrowed
// by its scroll bar never cuts the size off.
CString FormatListCaption(HDC dc, const CIconObject& format, int bandWidth);

// The item size of a strip image whose larger side is that (scaled), and its image box.
SIZE GetTbfImageItemSize(int largerSide, int* box);
// The selection fill of format and strip items for a focus state (1 with the focus, else the
// weaker form) in the current theme.
COLORREF GetPaneItemSelectionFill(int focusState);
