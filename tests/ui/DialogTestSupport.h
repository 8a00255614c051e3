// Helpers of the dialog-framework tests: the shared fonts and the light colours in force, a
// dialog class that opens the factory to the tests, and rectangles of children in client pixels.
#pragma once
#include "tests/support/TestSupport.h"
#include "globals/AppGlobals.h"
#include "ui/QvDialog.h"
#include "tests/ui/DialogTestIds.h"
#include "native/NativePng.h"

class CTestQvDialog : public CQvDialog {
public:
    explicit CTestQvDialog(UINT templateId) : CQvDialog(templateId) {}
    using CQvDialog::CreateSkinnedControl;
    // a modeless window shown without activation trouble; FALSE when it could not be made
    BOOL Open()
    {
        if (!Create(m_nIDHelp)) return FALSE;
        ShowWindow(SW_SHOW);
        UpdateWindow();
        return TRUE;
    }
};

// The program's start-up state the dialogs read: fonts, display metrics, the light look.
inline void PrepareDialogLook()
{
    MeasureDisplayMetrics();
    CreateInterfaceFonts();
    SetLightThemeColors();
    g_darkMode = FALSE;
}

inline RECT ClientRectOfChild(HWND dialog, int id)
{
    RECT r = {};
    HWND child = GetDlgItem(dialog, id);
    if (!child) return r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The client-area pixels of a window, top-down, 0x00RRGGBB.
struct ClientPixels {
    int width = 0, height = 0;
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// Pixels of a width x height picture that draw() puts into a 32-bit memory DC.
template <typename Draw>
inline bool CapturePixels(int width, int height, Draw draw, ClientPixels& out)
{
    out.width = width;
    out.height = height;
    out.pixels.clear();
    if (width <= 0 || height <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bitmap) {
        HGDIOBJ old = SelectObject(mem, bitmap);
        ok = draw(mem);
        GdiFlush();
        const DWORD* p = static_cast<const DWORD*>(bits);
        out.pixels.assign(p, p + static_cast<size_t>(width) * height);
        for (DWORD& px : out.pixels) px &= 0xFFFFFF;
        SelectObject(mem, old);
        DeleteObject(bitmap);
    }
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}

inline bool CaptureClient(HWND window, ClientPixels& out)
{
    RECT client = {};
    GetClientRect(window, &client);
    return CapturePixels(client.right, client.bottom, [&](HDC mem) { return PrintWindow(window, mem, PW_CLIENTONLY) != FALSE; }, out);
}

// Prints a window and, bottom-up, every visible descendant into dc, the window's top-left at
// (x, y): what the screen shows of a dialog, without depending on other windows of the desktop.
inline void PrintWindowTree(HWND window, HDC dc, int x, int y)
{
    RECT wr = {};
    GetWindowRect(window, &wr);
    POINT clientOrigin = {0, 0};
    ClientToScreen(window, &clientOrigin);
    const int cx = x + clientOrigin.x - wr.left, cy = y + clientOrigin.y - wr.top;
    const int saved = SaveDC(dc);
    SetViewportOrgEx(dc, x, y, nullptr);
    IntersectClipRect(dc, 0, 0, wr.right - wr.left, wr.bottom - wr.top);
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_NONCLIENT);
    SetViewportOrgEx(dc, cx, cy, nullptr);
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    std::vector<HWND> children;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!IsWindowVisible(*it)) continue;
        RECT r = {};
        GetWindowRect(*it, &r);
        PrintWindowTree(*it, dc, cx + r.left - clientOrigin.x, cy + r.top - clientOrigin.y);
    }
    RestoreDC(dc, saved);
}

// Saves what the dialog shows, children included, as build\screenshots\<name>.png.
inline bool SaveDialogScreenshot(HWND dialog, const char* name)
{
    RECT wr = {};
    GetWindowRect(dialog, &wr);
    const int w = wr.right - wr.left, h = wr.bottom - wr.top;
    if (w <= 0 || h <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!bitmap) {
        DeleteDC(mem);
        return false;
    }
    HGDIOBJ old = SelectObject(mem, bitmap);
    // the dialog on top, painted, then read back from the screen
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages(150);
    HDC desktop = GetDC(nullptr);
    const bool fromScreen = BitBlt(mem, 0, 0, w, h, desktop, wr.left, wr.top, SRCCOPY) != FALSE;
    ReleaseDC(nullptr, desktop);
    SetWindowPos(dialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!fromScreen) PrintWindowTree(dialog, mem, 0, 0);
    GdiFlush();
    native::RgbaImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    const DWORD* p = static_cast<const DWORD*>(bits);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        img.rgba[i * 4 + 0] = static_cast<uint8_t>(p[i] >> 16);
        img.rgba[i * 4 + 1] = static_cast<uint8_t>(p[i] >> 8);
        img.rgba[i * 4 + 2] = static_cast<uint8_t>(p[i]);
        img.rgba[i * 4 + 3] = 255;
    }
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    std::vector<uint8_t> png;
    if (!native::PngEncodeRgbaToMemory(img, png)) return false;
    const u16 dir = BuildPath(u"screenshots");
    CreateDirectoryW(dir.c_str(), nullptr);
    u16 file = dir + u"\\";
    for (const char* c = name; *c; ++c) file += static_cast<char16_t>(*c);
    file += u".png";
    return WriteFileBytes(file, png.data(), png.size());
}
