// Reading a colour file into memory for the readers of colors/Swatches.h.
#pragma once
#include <windows.h>
#include <vector>

// The largest colour file worth reading: a swatch file of 65535 records with the longest names.
constexpr DWORD kMaxColorFileBytes = 24u << 20;

// The file's bytes (shared for reading), at most kMaxColorFileBytes of them: a longer file is
// read up to that size, which holds everything a colour file can carry. FALSE when the file
// cannot be opened or read.
BOOL ReadColorFileBytes(LPCWSTR path, std::vector<BYTE>& bytes);
