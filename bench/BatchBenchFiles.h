// What the batch benchmarks share: the process's peak memory and a folder of generated 256 x 256
// 32-bit PNG pictures (a round shape on a pattern that differs per file).
#pragma once
#include "common/PathUtils.h"
#include "fx/Collections.h"
#include "image/Dib.h"
#include "image/PackedDib.h"
#include <windows.h>
#include <psapi.h>
#include <cstdio>

// The process's peak working set in KiB.
inline long PeakKib()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

inline HGLOBAL MakeBenchPicture(int seed)
{
    HGLOBAL dib = CreateDib(256, 256, 32);
    if (!dib) return nullptr;
    BYTE* p = DibPixels(GlobalLock(dib));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x, p += 4) {
            const int dx = x - 128, dy = y - 128;
            p[0] = static_cast<BYTE>(x + seed);
            p[1] = static_cast<BYTE>(y * 3);
            p[2] = static_cast<BYTE>((x ^ y) + seed);
            p[3] = dx * dx + dy * dy < 120 * 120 ? 255 : 0;
        }
    GlobalUnlock(dib);
    return dib;
}

// Writes files pictures p0000.png ... into folder, a new folder of the temporary folder named
// after tag and the process; FALSE (with a line) when one cannot be written.
inline BOOL WriteBenchPictures(const char16_t* tag, int files, CString& folder, CStringArray& pictures)
{
    WCHAR temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder.Format(u"%s%s_%lu", temp, tag, GetCurrentProcessId());
    CreateFolderPath(folder);
    for (int i = 0; i < files; ++i) {
        CString name;
        name.Format(u"%s\\p%04d.png", folder.GetString(), i);
        CDIB dib;
        dib.SetDib(MakeBenchPicture(i));
        if (!dib.Save(name)) {
            printf("cannot write %d\n", i);
            return FALSE;
        }
        pictures.Add(name);
    }
    return TRUE;
}
