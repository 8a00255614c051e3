// Helpers of the installer wizard's test program: packages built byte by byte, a driver that
// works the wizard's pages from a timer while their modal loops run, folders, Unix tools and
// screenshots.
#pragma once
#include <windows.h>
#include <zlib.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "installer/InstallerWizard.h"

using Bytes = std::vector<unsigned char>;

inline void PutU32(Bytes& b, DWORD v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
inline void PutText(Bytes& b, const WString& t)
{
    PutU32(b, static_cast<DWORD>(t.size() * 2 + 2));
    for (WCHAR c : t) {
        b.push_back(static_cast<unsigned char>(c));
        b.push_back(static_cast<unsigned char>(c >> 8));
    }
    b.push_back(0);
    b.push_back(0);
}

// An ICO file with one square image of the given side and depth (8 or 32 bits), all one colour.
inline Bytes MakeIco(int side, int bits, DWORD bgra)
{
    const int colours = bits == 8 ? 256 : 0;
    const DWORD stride = ((side * bits + 31) / 32) * 4, maskStride = ((side + 31) / 32) * 4;
    const DWORD imgSize = 40 + colours * 4 + stride * side + maskStride * side;
    Bytes b = {0, 0, 1, 0, 1, 0};
    b.insert(b.end(), {static_cast<unsigned char>(side), static_cast<unsigned char>(side), 0, 0, 1, 0,
                       static_cast<unsigned char>(bits), 0});
    PutU32(b, imgSize);
    PutU32(b, 22);
    PutU32(b, 40);
    PutU32(b, side);
    PutU32(b, side * 2);
    b.insert(b.end(), {1, 0, static_cast<unsigned char>(bits), 0});
    for (int i = 0; i < 6; ++i) PutU32(b, 0);
    for (int i = 0; i < colours; ++i) PutU32(b, i == 1 ? (bgra & 0xFFFFFF) : 0);
    for (int y = 0; y < side; ++y)
        for (DWORD x = 0; x < stride; ++x)
            b.push_back(bits == 32 ? static_cast<unsigned char>(bgra >> (8 * (x % 4))) : 1);
    for (int y = 0; y < side; ++y)
        for (DWORD x = 0; x < maskStride; ++x) b.push_back(0);
    return b;
}

// A Mac item: "icns", the preview ICO's length and the ICO, then a small ICNS file (one 32 x 32
// one-bit icon with its mask).
inline Bytes MakeMacItem(const Bytes& previewIco, Bytes* icnsOut)
{
    Bytes icns = {'i', 'c', 'n', 's', 0, 0, 0, 0, 'I', 'C', 'N', '#', 0, 0, 1, 8};
    for (int i = 0; i < 128; ++i) icns.push_back(i % 2 ? 0x0F : 0xF0);   // the icon
    for (int i = 0; i < 128; ++i) icns.push_back(0xFF);                  // the mask
    const DWORD total = static_cast<DWORD>(icns.size());
    icns[4] = static_cast<unsigned char>(total >> 24);
    icns[5] = static_cast<unsigned char>(total >> 16);
    icns[6] = static_cast<unsigned char>(total >> 8);
    icns[7] = static_cast<unsigned char>(total);
    Bytes mac = {'i', 'c', 'n', 's'};
    PutU32(mac, static_cast<DWORD>(previewIco.size()));
    mac.insert(mac.end(), previewIco.begin(), previewIco.end());
    mac.insert(mac.end(), icns.begin(), icns.end());
    if (icnsOut) *icnsOut = icns;
    return mac;
}

struct PackageItem {
    WString name;
    DWORD images;
    Bytes data;
};

struct PackageTexts {
    WString title = L"Test Icons";
    WString copyright = L"(c) Test Maker";
    WString author = L"Test Maker";
    WString web;
    WString comment = L"A few icons for testing.";
    WString readme;
    WString licence;
};

inline Bytes MakeBody(const PackageTexts& t, const std::vector<PackageItem>& items)
{
    Bytes header;
    PutText(header, t.title);
    PutU32(header, 1);
    for (int i = 0; i < 8; ++i) header.push_back(0);
    for (const WString* s : {&t.copyright, &t.author, &t.web, &t.comment, &t.readme, &t.licence}) PutText(header, *s);
    Bytes list;
    PutU32(list, static_cast<DWORD>(items.size()));
    for (const PackageItem& it : items) {
        PutText(list, it.name);
        PutU32(list, it.images);
        PutU32(list, static_cast<DWORD>(it.data.size()));
        list.insert(list.end(), it.data.begin(), it.data.end());
    }
    Bytes body;
    PutU32(body, static_cast<DWORD>(header.size()));
    PutU32(body, static_cast<DWORD>(list.size()));
    body.insert(body.end(), header.begin(), header.end());
    body.insert(body.end(), list.begin(), list.end());
    return body;
}

// The installer's bytes, then L, U, the zlib stream and S.
inline Bytes AppendPayload(Bytes program, const Bytes& body)
{
    const DWORD start = static_cast<DWORD>(program.size());
    uLongf zlen = compressBound(static_cast<uLong>(body.size()));
    Bytes z(zlen);
    compress(z.data(), &zlen, body.data(), static_cast<uLong>(body.size()));
    z.resize(zlen);
    PutU32(program, static_cast<DWORD>(4 + z.size()));
    PutU32(program, static_cast<DWORD>(body.size()));
    program.insert(program.end(), z.begin(), z.end());
    PutU32(program, start);
    return program;
}

inline bool WriteBytes(const WString& path, const Bytes& b)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    bool ok = WriteFile(f, b.data(), static_cast<DWORD>(b.size()), &put, nullptr) && put == b.size();
    CloseHandle(f);
    return ok;
}

inline bool ReadBytes(const WString& path, Bytes* out)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD size = GetFileSize(f, nullptr), got = 0;
    out->assign(size, 0);
    bool ok = size == 0 || (ReadFile(f, out->data(), size, &got, nullptr) && got == size);
    CloseHandle(f);
    return ok;
}

// The names in a folder (files and folders, without "." and "..").
inline std::vector<WString> ListFolder(const WString& folder)
{
    std::vector<WString> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        WString n = fd.cFileName;
        if (n != L"." && n != L"..") names.push_back(n);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return names;
}

inline void DeleteTree(const WString& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return;
    if (a & FILE_ATTRIBUTE_DIRECTORY) {
        for (const WString& n : ListFolder(path)) DeleteTree(path + L"\\" + n);
        RemoveDirectoryW(path.c_str());
    } else {
        DeleteFileW(path.c_str());
    }
}

inline bool FolderExists(const WString& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

inline std::string Narrow(const WString& s)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    if (n) WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// The Unix path of a Windows path, through Wine's own conversion.
inline std::string UnixPath(const WString& path)
{
    typedef char*(CDECL * ToUnix)(LPCWSTR);
    static ToUnix toUnix = reinterpret_cast<ToUnix>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name"));
    if (!toUnix) return std::string();
    char* p = toUnix(path.c_str());
    std::string out = p ? p : "";
    if (p) HeapFree(GetProcessHeap(), 0, p);
    return out;
}

// Runs a Unix command through /bin/sh and returns what it printed; the output is written to a
// file that appears only when the command has ended.
inline std::string RunUnixCommand(const std::string& command, const WString& workFolder)
{
    static int serial = 0;
    WCHAR tag[32];
    wsprintfW(tag, L"\\unix%d", ++serial);
    const WString out = workFolder + tag + L".out", part = workFolder + tag + L".part";
    const std::string script = command + " > '" + UnixPath(part) + "' 2>&1; mv '" + UnixPath(part) + "' '" + UnixPath(out) + "'";
    WString line = L"Z:\\bin\\sh -c \"";
    for (char c : script) {
        if (c == '"') line += L"\\\"";
        else line += static_cast<WCHAR>(static_cast<unsigned char>(c));
    }
    line += L"\"";
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi;
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return "<not started>";
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    Bytes b;
    for (int i = 0; i < 300 && !ReadBytes(out, &b); ++i) Sleep(50);
    DeleteFileW(out.c_str());
    return std::string(b.begin(), b.end());
}

// ---- screenshots ----

inline void PutBE32(Bytes& b, DWORD v)
{
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline void PutChunk(Bytes& png, const char* type, const Bytes& data)
{
    PutBE32(png, static_cast<DWORD>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    PutBE32(png, crc32(0, typed.data(), static_cast<uInt>(typed.size())));
}

// Captures a window as the screen shows it (its frame and controls included) as a PNG file.
inline bool SaveWindowPng(HWND hwnd, const WString& path)
{
    RECT rc;
    if (!GetWindowRect(hwnd, &rc)) return false;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return false;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp) return false;
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    BOOL ok = BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    GdiFlush();
    Bytes raw;
    const DWORD* px = static_cast<const DWORD*>(bits);
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < w; ++x) {
            DWORD v = px[y * w + x];
            raw.insert(raw.end(), {static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                                   static_cast<unsigned char>(v)});
        }
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
    if (!ok) return false;
    uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
    Bytes z(zlen);
    compress2(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size()), 9);
    z.resize(zlen);
    Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    Bytes ihdr;
    PutBE32(ihdr, w);
    PutBE32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", Bytes());
    return WriteBytes(path, png);
}

// ---- the page driver ----

// One page of a script: the page command expected next and what to do there. act is called on
// every timer tick with a growing phase number until it returns true.
struct PageStep {
    int page;
    std::function<bool(HWND page, int phase)> act;
    bool optional = false;   // a page that may end before the driver sees it
};

struct WizardRun {
    std::vector<int> trace;        // the pages in the order they were shown
    std::vector<std::string> faults;
    int exitCode = -1;
};

// Presses a button the way a click does, without waiting for what it starts.
inline void Press(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

inline WString ItemText(HWND dialog, int id)
{
    WCHAR buf[1024] = {};
    GetDlgItemTextW(dialog, id, buf, 1024);
    return buf;
}

// A visible dialog of this thread other than the current page (the about box, the folder browser).
inline HWND FindOtherDialog(HWND page)
{
    struct Find {
        HWND page, found;
        static BOOL CALLBACK Visit(HWND hwnd, LPARAM lp)
        {
            auto* f = reinterpret_cast<Find*>(lp);
            WCHAR cls[16] = {};
            GetClassNameW(hwnd, cls, 16);
            if (hwnd != f->page && IsWindowVisible(hwnd) && lstrcmpW(cls, L"#32770") == 0) {
                f->found = hwnd;
                return FALSE;
            }
            return TRUE;
        }
    } f = {page, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), Find::Visit, reinterpret_cast<LPARAM>(&f));
    return f.found;
}
