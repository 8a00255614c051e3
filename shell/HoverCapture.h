// The mouse capture an icon view holds while the pointer hovers over its image (for the tool's
// hover preview). The application releases it on every key message and clears the flag, so
// that a dialog a key opens gets the mouse at once instead of after the next mouse move.
#pragma once
#include <windows.h>

extern BOOL g_iconViewHovering;
