// Helpers shared by the test programs: paths of fixtures and outputs, files, screenshots.
#pragma once
#include "tests/support/gtest_winelib.h"
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

using u16 = std::u16string;

// Windows path (Z:\...) of a Linux path.
u16 WinPathFromUnix(const char* unixPath);
// Files written by others, never changed by a test: tests/data/corpus/<rel> (rel uses backslashes).
u16 CorpusPath(const u16& rel);
// The project's own fixtures: tests/data/<rel>.
u16 TestDataPath(const u16& rel);
// The build folder, and a folder for this test program's output (screenshots, written files).
u16 BuildPath(const u16& rel);
// Whether 32-bit programs can start here: scripts/test.sh sets ORV_WINE32 to 0 where the kernel
// runs none (see scripts/wineprefix.sh); a test program started by hand assumes they can.
bool Runs32BitPrograms();
// The build of a helper program built for both architectures that can run here: the 32-bit one
// (like the installer) where 32-bit programs run, else the 64-bit one. name: "package_dump.exe".
u16 RunnablePePath(const u16& name);
// Skips the current test where 32-bit programs cannot start.
#define ORV_SKIP_WITHOUT_32BIT_PROGRAMS()                                                   \
    do {                                                                                   \
        if (!Runs32BitPrograms()) GTEST_SKIP() << "this machine's kernel does not run 32-bit programs"; \
    } while (0)
u16 TestOutputDir();
// A fresh, empty folder of this process for temporary files (removed at exit).
u16 TestTempDir();
// A file of that folder.
inline u16 Temp(const char16_t* name) { return TestTempDir() + u"\\" + name; }
// Removes that folder (the test entry point calls it once all tests have run).
void CleanUpTestTempDir();

bool ReadFileBytes(const u16& path, std::vector<BYTE>& out);
bool WriteFileBytes(const u16& path, const void* data, size_t n);
bool FileExists(const u16& path);
// Writes the bytes as a file of the temporary folder; its path.
inline u16 WriteTemp(const char16_t* name, const std::vector<BYTE>& bytes)
{
    u16 path = Temp(name);
    EXPECT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    return path;
}
std::string Narrow(const u16& s);   // UTF-8, for messages

// Captures the window (PrintWindow into a 32-bit DIB) into BuildPath("screenshots\<name>.png").
bool SaveWindowScreenshot(HWND hwnd, const char* name);
// Captures a rectangle of the screen as it shows (every window over it, top-level ones
// included) into BuildPath("screenshots\<name>.png").
bool SaveScreenScreenshot(const RECT& rcScreen, const char* name);
// Writes 0x00RRGGBB pixels, top-down, as BuildPath("screenshots\<name>.png").
bool SavePixelsPng(int width, int height, const std::vector<DWORD>& pixels, const char* name);
// 0x00RRGGBB of a COLORREF (0x00BBGGRR), as the captures below report pixels.
inline DWORD Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
// Reads back the window's pixels as 0x00RRGGBB values, top-down.
bool CaptureWindowPixels(HWND hwnd, int& width, int& height, std::vector<DWORD>& pixels);
// Reads back what the screen shows in the rectangle, as 0x00RRGGBB values, top-down.
bool CaptureScreenPixels(const RECT& rcScreen, std::vector<DWORD>& pixels);
// What the window paints of its client area on its own (its background erased, then
// WM_PRINTCLIENT) into a bitmap of the client's size, as 0x00RRGGBB values, top-down.
bool CaptureClientPaint(HWND hwnd, int& width, int& height, std::vector<DWORD>& pixels);
// Runs the message loop until the queue is empty (or for at most ms milliseconds).
void PumpMessages(DWORD ms = 0);

// Runs "cmd.exe /c command" in a process of its own, waiting for it with wait (by default for up
// to a minute), until done() holds, at most three times: under heavy load a Wine process can fail
// to start and end at once. The failure names the command and each try's exit code.
testing::AssertionResult RunCommandInOtherProcess(const u16& command, const std::function<bool()>& done,
                                                  const std::function<void(HANDLE process)>& wait = nullptr);
