// The installer's reader of the icon-library payload appended to its own program file: the
// package texts, the icon files and a small preview of each icon.
#pragma once
#include <windows.h>

struct PreviewImage {
    int width = 0;
    int height = 0;          // half the stored bitmap height
    int bitCount = 0;
    HBITMAP bitmap = nullptr;  // device-compatible, drawn over the window background
    PreviewImage* next = nullptr;
};

struct IconItem {
    WCHAR* name = nullptr;   // as stored, NUL-terminated
    DWORD imageCount = 0;    // the count stored in the payload
    int mac = 0;             // the data is "icns" + preview ICO + ICNS file
    BYTE* data = nullptr;
    DWORD dataSize = 0;
    PreviewImage* previews = nullptr;
    IconItem* next = nullptr;
};

struct InstallPackage {
    WCHAR* title = nullptr;
    DWORD reserved = 0;
    BYTE reserved8[8] = {};
    WCHAR* copyright = nullptr;
    WCHAR* author = nullptr;
    WCHAR* web = nullptr;
    WCHAR* comment = nullptr;
    WCHAR* readme = nullptr;
    WCHAR* licence = nullptr;
    DWORD fileListSize = 0;  // F, shown as F / 1024 kilobytes
    IconItem* items = nullptr;
    int itemCount = 0;
};

extern InstallPackage g_package;

// Language codes of the installer; the user's code is one of english, french, german, dutch,
// russian, chinese and serbian.
enum InstallLanguage {
    LANG_CODE_ENGLISH = 1, LANG_CODE_FRENCH = 2, LANG_CODE_GERMAN = 5, LANG_CODE_DUTCH = 7,
    LANG_CODE_RUSSIAN = 12, LANG_CODE_CHINESE = 14, LANG_CODE_SERBIAN = 23,
};
int UserLanguageCode();
void SetUserLanguageCodeForTesting(int code);   // 0 goes back to the system's language

// Reads the payload appended to the program's own file; 1 on success, else 0.
int LoadInstallPayload(HINSTANCE instance);
// The same for any package file.
int LoadInstallPayloadFromFile(LPCWSTR path);
// Inflates a payload block (u32 U, then a zlib stream); null when it does not inflate.
// The caller frees the result with HeapFree(GetProcessHeap(), 0, p).
BYTE* InflatePayload(const BYTE* block, DWORD length, DWORD* bodySize);
// Reads the icon list (u32 N, N records) from size bytes; items without a usable preview are
// dropped. The list is never read past size.
IconItem* ReadPayloadFileList(const BYTE* list, DWORD size);
// Keeps the common text and the blocks of the user's language ("#ifenglish" ... "#endif").
void FilterLanguageBlocks(WCHAR* text);
void FreeInstallState();
