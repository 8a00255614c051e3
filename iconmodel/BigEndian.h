// Big-endian fields (Apple files, PNG chunks): read from memory or through the framework's file
// class, and put into memory.
#pragma once
#include <windows.h>

class CFile;

// Four bytes at p, the first the most significant.
inline DWORD GetU32BE(const BYTE* p)
{
    return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) | p[3];
}

// Puts v at p as four bytes, the most significant first.
inline void PutU32BE(BYTE* p, DWORD v)
{
    p[0] = static_cast<BYTE>(v >> 24);
    p[1] = static_cast<BYTE>(v >> 16);
    p[2] = static_cast<BYTE>(v >> 8);
    p[3] = static_cast<BYTE>(v);
}

// Four bytes, the first the most significant; bytes missing at the end of the file count as 0.
// File exceptions pass to the caller.
DWORD ReadUInt32BE(CFile& file);
