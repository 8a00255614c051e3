// The draw colours of the editors: 0x00BBGGRR for a colour, 0x01000000 + index for a palette
// entry, and the two special colours of formats without alpha.
#pragma once
#include <windows.h>

constexpr DWORD DRAWCOLOR_TRANSPARENT = 0xF1000000;
constexpr DWORD DRAWCOLOR_INVERSE = 0xF2000000;
