// The icon-library installer: reads the package appended to its own file. Without a readable
// package it says so and ends.
#include <windows.h>
#include "installer/PayloadReader.h"
#include "installer/IclSetupIds.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    const int ok = LoadInstallPayload(instance);
    if (!ok) {
        WCHAR title[128] = {}, text[256] = {};
        LoadStringW(instance, IDS_INSTALL_TITLE, title, 128);
        LoadStringW(instance, IDS_INSTALL_READ_ERROR, text, 256);
        MessageBoxW(nullptr, text, title, MB_OK | MB_ICONERROR);
    }
    FreeInstallState();
    return ok ? 0 : 1;
}
