// A parent window for the skinned-control tests: it paints the dialog colour, reflects
// notifications to its children's objects (a framework window) and records every private
// message and command it receives.
#pragma once
#include "tests/support/TestSupport.h"
#include "common/DrawPrimitives.h"
#include "fx/fx.h"
#include "globals/AppGlobals.h"
#include "tests/ui/TestParentPaint.h"
#include "tests/ui/DialogTestSupport.h"   // Rgb
#include <vector>

class SkinHost : public CWnd {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    explicit SkinHost(int width = 320, int height = 220)
    {
        CreateEx(0, nullptr, u"skin host", WS_POPUP | WS_VISIBLE, 40, 40, width, height, nullptr,
                 nullptr);
        ::SetForegroundWindow(m_hWnd);
        PumpMessages();
    }
    ~SkinHost() override { DestroyWindow(); }

    std::vector<Message> log;

    int Count(UINT message) const
    {
        int n = 0;
        for (const Message& m : log) n += m.message == message;
        return n;
    }
    void Clear() { log.clear(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if ((message >= WM_USER && message < 0x8000) || message == WM_COMMAND) log.push_back({message, wParam, lParam});
        if (message == WM_ERASEBKGND) return EraseWithDialogColour(m_hWnd, reinterpret_cast<HDC>(wParam));
        if (message == WM_PRINT) {
            // screenshots show the window as it is on the screen, children included
            RECT r;
            ::GetWindowRect(m_hWnd, &r);
            HDC own = ::GetWindowDC(m_hWnd);
            ::BitBlt(reinterpret_cast<HDC>(wParam), 0, 0, r.right - r.left, r.bottom - r.top, own, 0, 0, SRCCOPY);
            ::ReleaseDC(m_hWnd, own);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

inline HWND MakeChild(HWND parent, LPCWSTR cls, LPCWSTR text, DWORD style, int x, int y, int w, int h, int id)
{
    return ::CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// The pixels of a window as shown on the screen (0x00RRGGBB, top-down), after it has painted.
inline std::vector<DWORD> GrabScreenPixels(HWND window, int& width, int& height)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages();
    RECT r;
    ::GetWindowRect(window, &r);
    width = r.right - r.left;
    height = r.bottom - r.top;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    BITMAPINFO bi = Dib32Info(width, -height);
    HDC windowDc = ::GetWindowDC(window);
    HDC memory = ::CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(windowDc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    ::GdiFlush();
    const DWORD* p = static_cast<const DWORD*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = p[i] & 0x00FFFFFF;
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, windowDc);
    return pixels;
}

// Pixels of one window, read at window coordinates.
struct SkinPixels {
    explicit SkinPixels(HWND window) { pixels = GrabScreenPixels(window, width, height); }
    DWORD At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
        return pixels[static_cast<size_t>(y) * width + x];
    }
    int width = 0, height = 0;
    std::vector<DWORD> pixels;
};
