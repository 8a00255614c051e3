// Getting a writer's output as bytes: the package builder runs the icon writers, which write
// files, and keeps what they wrote.
#pragma once
#include <windows.h>
#include <cstdlib>
#include <vector>
#include "common/PathUtils.h"
#include "common/TempFiles.h"
#include "fx/FxString.h"

// Runs write(path) on a fresh temporary file with the extension, reads the file back whole and
// deletes it. False when no name is free, the write fails or the file reads back empty.
template <class Write>
bool ThroughTempFile(LPCWSTR extension, std::vector<BYTE>& out, Write write)
{
    const CString path = MakeTempFileName(extension);
    if (path.IsEmpty()) return false;
    const bool written = write(path);
    DWORD size = 0;
    BYTE* bytes = written ? ReadWholeFile(path, &size) : nullptr;
    DeleteFileW(path);
    if (!bytes) return false;
    out.assign(bytes, bytes + size);
    free(bytes);
    return size > 0;
}
