// The main window's size and position, restored at start-up from the profile's "mainwin"
// section ("Pos": "%04d %04d %04d %04d" left, top, right, bottom of the normal rectangle;
// "Maximized", default 1).
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CWinApp;

// The placement for a stored "Pos" text and "Maximized" flag on a screen of that size: the
// numbers are read at characters 0, 5, 10 and 15; right and bottom are at least 5; left and
// top at most 5 pixels short of the screen's width and height; a maximised window's restore
// height is at least 460. An empty "Pos" gives (5, 5) to the screen's size.
WINDOWPLACEMENT MainWindowPlacementFrom(const CString& pos, int maximized, int screenWidth, int screenHeight,
                                        int borderX, int borderY);
// The main window's placement as the profile stores it, for this screen.
WINDOWPLACEMENT ReadMainWindowPlacement(CWinApp& app);
// Where a window of that style is made (hidden) so that showing it with the placement moves or
// sizes nothing: the normal rectangle, or for a maximised placement the rectangle maximising
// gives it on the normal rectangle's monitor (its work area, the sizing frame outside it).
RECT MainWindowCreationRect(const WINDOWPLACEMENT& wp, DWORD style, DWORD exStyle);
// Places and shows the main window from the profile.
void RestoreMainWindowPlacement(CWinApp& app, HWND mainWindow);
