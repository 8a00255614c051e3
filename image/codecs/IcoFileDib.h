// Icon, cursor and animated-cursor files seen as pictures: the system's icon loader draws the
// file's first frame, which the image loader then holds as a packed bitmap.
#pragma once
#include <windows.h>

// The icon, cursor or animated cursor of the file drawn by the system at 32 x 32 on white, as
// a new packed bitmap; null when the system cannot load the file.
HGLOBAL LoadIcoFileAsDib(LPCWSTR path);
