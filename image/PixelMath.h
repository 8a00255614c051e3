// Small pixel arithmetic shared by the image operations.
#pragma once
#include <windows.h>
#include <algorithm>

// A 32-bit pixel as the DWORD of a row: blue in the low byte, alpha in the high byte.
inline DWORD Bgra(BYTE b, BYTE g, BYTE r, BYTE a) { return b | (g << 8) | (r << 16) | (static_cast<DWORD>(a) << 24); }
// The value limited to 0..1.
inline double Clamp01(double v) { return std::min(std::max(v, 0.0), 1.0); }
// The value limited to 0..255.
inline int Clamp255(long long v) { return static_cast<int>(std::min<long long>(std::max<long long>(v, 0), 255)); }
