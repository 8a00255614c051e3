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
// Places and shows the main window from the profile.
void RestoreMainWindowPlacement(CWinApp& app, HWND mainWindow);
