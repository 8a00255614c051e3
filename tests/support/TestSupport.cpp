/*
 * Gives the tests their paths, file access, window and screen pictures, child processes and
 * message pumping. Paths start from the build's Unix folders and are turned into Windows ones; the
 * temporary folder is made on first request and kept in one shared holder until it is cleaned up.
 * Each capture draws through one helper into a memory bitmap and comes out as 0x00RRGGBB pixels,
 * top row first, which the PNG writer takes as they are.
 */
#include "tests/support/TestSupport.h"
#include "common/DrawPrimitives.h"
#include "native/NativePng.h"
#include <shellapi.h>
#include <cstdio>

// Wine maps drive Z: to the Unix root, so /home/a becomes Z:\home\a. The path must be absolute,
// since nothing is put between the drive and its first character.
u16 WinPathFromUnix(const char* unixPath)
{
    u16 out = u"Z:";
    int n = MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, nullptr, 0);
    // With length -1 the count includes the terminating null, which the string holds beyond its
    // own size; hence n - 1 here and the full n in the second call.
    u16 w(n > 0 ? n - 1 : 0, u'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, &w[0], n);
    for (auto& c : w)
        if (c == u'/') c = u'\\';
    return out + w;
}

u16 CorpusPath(const u16& rel) { return WinPathFromUnix(ORV_CORPUS_DIR_U8) + u"\\" + rel; }
u16 TestDataPath(const u16& rel) { return WinPathFromUnix(ORV_SOURCE_DIR_U8) + u"\\tests\\data\\" + rel; }
u16 BuildPath(const u16& rel) { return WinPathFromUnix(ORV_BINARY_DIR_U8) + u"\\" + rel; }

bool Runs32BitPrograms()
{
    WCHAR value[8] = {};
    const DWORD n = GetEnvironmentVariableW(u"ORV_WINE32", value, 8);
    // Only the exact value "0" turns 32-bit programs off. An unset variable gives n = 0 and "00"
    // gives n = 2, and both leave them on.
    return !(n == 1 && value[0] == u'0');
}

u16 RunnablePePath(const u16& name)
{
    return BuildPath((Runs32BitPrograms() ? u"pe-i686\\" : u"pe-x86_64\\") + name);
}

u16 TestOutputDir()
{
    u16 d = BuildPath(u"test-output");
    CreateDirectoryW(d.c_str(), nullptr);
    return d;
}

namespace {

// Removes a folder and everything below it with plain file calls (the shell's file operation
// was seen to hang in a loaded Wine session).
void RemoveTree(const u16& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + u"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            u16 name = fd.cFileName;
            // Following these two entries would recurse into the same folder without end or climb
            // into its parent.
            if (name == u"." || name == u"..") continue;
            u16 path = dir + u"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                // DeleteFileW refuses a read-only file, so the attributes are cleared first.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(h, &fd));
        // The search handle is closed before the folder is removed, because an open one can keep
        // the folder in place.
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

// Owns the temporary folder. Clearing the path makes a second Remove do nothing, so an explicit
// clean-up and the destructor can both run. The test programs' entry point ends with
// TerminateProcess, which skips destructors, and therefore cleans up explicitly.
struct TempDirHolder {
    u16 path;
    void Remove()
    {
        if (path.empty()) return;
        RemoveTree(path);
        path.clear();
    }
    ~TempDirHolder() { Remove(); }
};
TempDirHolder g_temp;

}  // namespace

u16 TestTempDir()
{
    if (g_temp.path.empty()) {
        u16 base = BuildPath(u"test-tmp");
        CreateDirectoryW(base.c_str(), nullptr);
        // test programs of other lanes (Wine servers of their own) can have the same process id:
        // the folder is this program's only when this program created it
        for (DWORD n = 0;; ++n) {
            WCHAR name[64];
            wsprintfW(name, u"\\p%lu-%lu-%lu", GetCurrentProcessId(), GetTickCount(), n);
            g_temp.path = base + name;
            // Only a name already taken leads to another try, with the next n. Any other error
            // would most likely repeat for every name, so it ends the loop as well.
            if (CreateDirectoryW(g_temp.path.c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS) break;
        }
    }
    return g_temp.path;
}

void CleanUpTestTempDir() { g_temp.Remove(); }

bool ReadFileBytes(const u16& path, std::vector<BYTE>& out)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    // The bound keeps the size within the DWORD that one ReadFile call takes.
    bool ok = GetFileSizeEx(f, &size) && size.QuadPart < 0x7FFFFFFF;
    if (ok) {
        out.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        // An empty file succeeds without a read; a short read counts as failure.
        ok = out.empty() || (ReadFile(f, out.data(), static_cast<DWORD>(out.size()), &got, nullptr) && got == out.size());
    }
    CloseHandle(f);
    return ok;
}

bool WriteFileBytes(const u16& path, const void* data, size_t n)
{
    // Replaces an existing file, and shares it with nobody while it is being written.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    bool ok = n == 0 || (WriteFile(f, data, static_cast<DWORD>(n), &put, nullptr) && put == n);
    CloseHandle(f);
    return ok;
}

// True for folders too, since only the presence of attributes is asked.
bool FileExists(const u16& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Narrow(const u16& s)
{
    // The length is passed explicitly, so n counts no terminator; an empty string gives n = 0 and
    // skips the second call.
    int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    if (n) WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), &out[0], n, nullptr, nullptr);
    return out;
}

namespace {

// Draws into a top-down 32-bit memory bitmap of w x h pixels and reads it back as 0x00RRGGBB.
template <typename Draw>
bool DrawToPixels(int w, int h, Draw draw, std::vector<DWORD>& pixels)
{
    if (w <= 0 || h <= 0) return false;
    // The negative height makes the bitmap top-down, so pixel (x, y) lies at index y * w + x.
    BITMAPINFO bi = Dib32Info(w, -h);
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!bmp) return false;
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bmp);
    const BOOL ok = draw(mem);
    // GDI may batch drawing calls; they must be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    if (ok) {
        const DWORD* p = static_cast<const DWORD*>(bits);
        pixels.assign(p, p + static_cast<size_t>(w) * h);
        // GDI does not keep the top byte meaningful, so it is cleared to let tests compare whole
        // values.
        for (auto& v : pixels) v &= 0x00FFFFFF;
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
    return ok != FALSE;
}

}  // namespace

// Takes the whole window, frame and caption included, and asks the window to draw itself, so
// windows lying over it do not show.
bool CaptureWindowPixels(HWND hwnd, int& width, int& height, std::vector<DWORD>& pixels)
{
    RECT rc;
    if (!GetWindowRect(hwnd, &rc)) return false;
    width = rc.right - rc.left;
    height = rc.bottom - rc.top;
    return DrawToPixels(width, height, [hwnd](HDC mem) { return PrintWindow(hwnd, mem, 0); }, pixels);
}

// Writes 0x00RRGGBB pixels, top-down, as a PNG file of the screenshots folder.
bool SavePixelsPng(int w, int h, const std::vector<DWORD>& px, const char* name)
{
    native::RgbaImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        // Pixel 0x00112233 becomes the bytes 11 22 33 FF; the alpha is fixed at opaque because the
        // captures carry none.
        img.rgba[i * 4 + 0] = static_cast<uint8_t>(px[i] >> 16);
        img.rgba[i * 4 + 1] = static_cast<uint8_t>(px[i] >> 8);
        img.rgba[i * 4 + 2] = static_cast<uint8_t>(px[i]);
        img.rgba[i * 4 + 3] = 255;
    }
    std::vector<uint8_t> png;
    if (!native::PngEncodeRgbaToMemory(img, png)) return false;
    u16 dir = BuildPath(u"screenshots");
    CreateDirectoryW(dir.c_str(), nullptr);
    int n = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
    u16 wname(n > 0 ? n - 1 : 0, u'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, name, -1, &wname[0], n);
    return WriteFileBytes(dir + u"\\" + wname + u".png", png.data(), png.size());
}


bool SaveWindowScreenshot(HWND hwnd, const char* name)
{
    int w = 0, h = 0;
    std::vector<DWORD> px;
    if (!CaptureWindowPixels(hwnd, w, h, px)) return false;
    return SavePixelsPng(w, h, px, name);
}

bool CaptureScreenPixels(const RECT& rcScreen, std::vector<DWORD>& pixels)
{
    const int w = rcScreen.right - rcScreen.left, h = rcScreen.bottom - rcScreen.top;
    // Screen capture: what windows drew since the thread last waited may not be on the screen
    // yet (Wine copies window contents to the display when the thread waits); a wait of no time
    // puts it there.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
    return DrawToPixels(w, h, [&rcScreen, w, h](HDC mem) {
        HDC screen = GetDC(nullptr);
        const BOOL copied = BitBlt(mem, 0, 0, w, h, screen, rcScreen.left, rcScreen.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
        return copied;
    }, pixels);
}

// Unlike the whole-window capture, this sends the paint messages itself and covers the client area
// only. The client rectangle starts at (0, 0), so right and bottom are its size.
bool CaptureClientPaint(HWND hwnd, int& width, int& height, std::vector<DWORD>& pixels)
{
    RECT rc;
    if (!GetClientRect(hwnd, &rc)) return false;
    width = rc.right;
    height = rc.bottom;
    return DrawToPixels(width, height, [hwnd](HDC mem) {
        // The background has to come first, or it would cover what the window prints.
        SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), 0);
        SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_ERASEBKGND);
        return TRUE;
    }, pixels);
}

bool SaveScreenScreenshot(const RECT& rcScreen, const char* name)
{
    std::vector<DWORD> px;
    return CaptureScreenPixels(rcScreen, px) &&
           SavePixelsPng(rcScreen.right - rcScreen.left, rcScreen.bottom - rcScreen.top, px, name);
}

// Success is judged by done() alone, not by the exit code, which only serves the failure text. The
// command runs up to three times, so it must bear repeating. A caller's wait replaces the
// 60-second one, for instance to pump messages while the process runs.
testing::AssertionResult RunCommandInOtherProcess(const u16& command, const std::function<bool()>& done,
                                                  const std::function<void(HANDLE process)>& wait)
{
    std::string codes;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Built anew for each attempt, because CreateProcessW may write into the command line it
        // is given.
        u16 line = u"cmd.exe /c " + command;
        STARTUPINFOW si = {sizeof si};
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_HIDE;
        PROCESS_INFORMATION pi = {};
        // This value stays when the process could not be started; 0xFFFFFFFE below means that its
        // exit code could not be read.
        DWORD code = 0xFFFFFFFF;
        if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
            if (wait) wait(pi.hProcess);
            else WaitForSingleObject(pi.hProcess, 60000);
            if (!GetExitCodeProcess(pi.hProcess, &code)) code = 0xFFFFFFFE;
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
        if (done()) return testing::AssertionSuccess();
        char text[16];
        snprintf(text, sizeof text, " %08lx", static_cast<unsigned long>(code));
        codes += text;
        Sleep(200);
    }
    return testing::AssertionFailure() << "cmd.exe /c " << Narrow(command) << " did not do it; exit codes" << codes;
}

// With ms = 0 the queue is emptied once and the call returns; otherwise it is emptied again about
// every 5 ms until the time is up. The unsigned difference of tick counts stays right when the
// counter wraps.
void PumpMessages(DWORD ms)
{
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (ms) Sleep(5);
    } while (ms && GetTickCount() - start < ms);
}
