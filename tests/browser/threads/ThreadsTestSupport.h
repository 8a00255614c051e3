// Shared by the worker-thread tests: fresh folders, files with a chosen size and last-write
// time, and waits that pump the test thread's messages with a generous bound.
#pragma once
#include "tests/support/TestSupport.h"
#include "tests/support/PumpUntil.h"
#include "fx/Collections.h"
#include "fx/FxString.h"
#include <algorithm>
#include <string>
#include <vector>

namespace threads_test {

inline u16 NewFolder(const char16_t* stem)
{
    static int counter = 0;
    u16 path = TestTempDir() + u"\\" + stem + u"_" + std::u16string(1, u'a' + (counter / 26) % 26) +
               std::u16string(1, u'a' + counter % 26);
    ++counter;
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

inline bool MakeFolder(const u16& path)
{
    return CreateDirectoryW(path.c_str(), nullptr) != 0;
}

inline bool WriteText(const u16& path, const std::string& text)
{
    return WriteFileBytes(path, text.data(), text.size());
}

// A file of size bytes (zeros).
inline bool WriteSized(const u16& path, size_t size)
{
    std::vector<BYTE> bytes(size, 0);
    return WriteFileBytes(path, bytes.data(), bytes.size());
}

// The FILETIME of a moment given in seconds since 1970 (UTC).
inline FILETIME FileTimeOfUnix(int64_t seconds)
{
    const ULONGLONG ticks = static_cast<ULONGLONG>(seconds + 11644473600LL) * 10000000ULL;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return ft;
}

inline bool SetLastWrite(const u16& path, int64_t unixSeconds)
{
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;   // folders too
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const FILETIME ft = FileTimeOfUnix(unixSeconds);
    const BOOL ok = SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
    return ok != 0;
}

inline std::vector<u16> ToVector(const CStringArray& list)
{
    std::vector<u16> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) out.push_back(list[i].Str());
    return out;
}

inline std::vector<u16> Sorted(std::vector<u16> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

inline std::string Join(const std::vector<u16>& v)
{
    std::string s;
    for (const u16& x : v) s += (s.empty() ? "" : " | ") + Narrow(x);
    return s;
}

// Waits for the handle, pumping the thread's messages meanwhile; false after timeoutMs.
inline bool WaitPumping(HANDLE h, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return false;
        const DWORD r = MsgWaitForMultipleObjects(h ? 1 : 0, h ? &h : nullptr, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
        if (h && r == WAIT_OBJECT_0) return true;
        PumpMessages();
    }
}

using ::PumpUntil;

}  // namespace threads_test
