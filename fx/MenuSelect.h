// The menus of the framework's windows as they run.
#pragma once
#include <windows.h>

// A pop-up menu paints its highlighted item's text in the highlight-text colour, but a disabled
// item's in the grey-text colour, which cannot be read on the highlight. Called with the
// WM_MENUSELECT that follows a new current item (the menu has painted it by then): a disabled
// item that an open pop-up highlights loses the highlight and is painted again as the plain
// disabled item it is; the menu keeps it as its current item, so the keys move on from it.
// TRUE when an item was changed.
BOOL FxUnhighlightDisabledMenuItem(WPARAM wParam, LPARAM lParam);

