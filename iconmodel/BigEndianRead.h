// Big-endian fields of files read through the framework's file class.
#pragma once
#include <windows.h>

class CFile;

// Four bytes, the first the most significant; bytes missing at the end of the file count as 0.
// File exceptions pass to the caller.
DWORD ReadUInt32BE(CFile& file);
