// Esc during a mouse drag: the application sends this message to the window of the thread that
// holds the mouse capture when Esc is pressed, whichever window has the keyboard focus. A window
// that runs a drag with the capture ends it without its drop and answers TRUE; the key then goes
// no further. Other windows leave it to the default handling, which answers 0.
#pragma once
#include <windows.h>

#define WM_CANCELDRAG 0x037D
