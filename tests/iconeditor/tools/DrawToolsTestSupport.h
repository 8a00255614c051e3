// The drawing tools driven through an icon view in a shown frame: the real tool table, a colour
// bar whose colours the test sets, mouse messages at the zoomed centres of image pixels, and
// reads of the format's pixels and of what the screen shows.
#pragma once
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "colors/ToolBarColors.h"
#include "iconeditor/ToolClasses.h"
#include "shell/AppHooks.h"

namespace drawtooltest {

using namespace iconviewtest;

// The colour bar is made by the main window only when the program's hook is in place.
struct ColorBarHooks {
    ShellHooks saved = g_shellHooks;
    ColorBarHooks()
    {
        g_shellHooks.createColorBar = [](CFrameWnd* frame) -> CControlBar* {
            auto* bar = new CToolBarColors;
            if (!bar->Create(frame)) {
                delete bar;
                return nullptr;
            }
            return bar;
        };
        g_shellHooks.deleteBar = [](CControlBar* bar) {
            if (bar && bar->m_hWnd) bar->DestroyWindow();
            delete bar;
        };
    }
    ~ColorBarHooks() { g_shellHooks = saved; }
};

struct ToolFixture : ColorBarHooks, IconViewFixture {
    ToolFixture()
    {
        BuildDrawingTools();
        SetKeys(false, false);
    }
    ~ToolFixture()
    {
        SetKeys(false, false);
        DeleteDrawingTools();
    }
    CToolBarColors* Bar() const { return frame ? dynamic_cast<CToolBarColors*>(frame->m_pColorBar) : nullptr; }
    // The colour bar's draw colours and opacities.
    void SetColors(DWORD fg, int fgAlpha, DWORD bg, int bgAlpha)
    {
        CToolBarColors* bar = Bar();
        if (!bar) return;
        bar->m_fgDraw = fg;
        bar->m_nFgOpacity = fgAlpha;
        bar->m_bkDraw = bg;
        bar->m_nBkOpacity = bgAlpha;
    }
    // A view at zoom 8 of one format, the tool chosen, Smooth Edges off, solid fill.
    CIconView* OpenWith(CIconObject* format, int tool)
    {
        CIconView* view = Open(kIcon, {format});
        if (!view) return nullptr;
        view->m_bAutoZoom = 0;
        view->m_nZoom = 8;
        view->CenterImage();
        view->SetScrollSizesForZoom();
        view->ScrollToPosition(CPoint(0, 0));
        view->m_nCurrentTool = tool;
        view->m_nBrushShape = 0;
        view->m_bSmoothEdges = 0;
        view->m_nGradientMode = 0;
        view->m_bReflected = 0;
        view->Invalidate();
        view->UpdateWindow();
        return view;
    }
    static void SetKeys(bool ctrl, bool shift)
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
    }
};

// The client point of the middle of image pixel (x, y).
inline LPARAM At(CIconView* view, int x, int y)
{
    return MAKELPARAM(view->m_ptOffset.x + x * view->m_nZoom + view->m_nZoom / 2,
                      view->m_ptOffset.y + y * view->m_nZoom + view->m_nZoom / 2);
}
inline void Press(CIconView* view, int x, int y, bool right = false)
{
    SendMessageW(view->m_hWnd, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, At(view, x, y));
}
inline void MoveTo(CIconView* view, int x, int y, bool right = false)
{
    SendMessageW(view->m_hWnd, WM_MOUSEMOVE, right ? MK_RBUTTON : MK_LBUTTON, At(view, x, y));
}
inline void Release(CIconView* view, int x, int y, bool right = false)
{
    SendMessageW(view->m_hWnd, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, At(view, x, y));
}
// Press at the first point, moves through the others, release at the last.
inline void Drag(CIconView* view, std::initializer_list<POINT> path, bool right = false)
{
    const POINT* p = path.begin();
    Press(view, p->x, p->y, right);
    for (const POINT* q = p + 1; q != path.end(); ++q) MoveTo(view, q->x, q->y, right);
    const POINT last = *(path.end() - 1);
    Release(view, last.x, last.y, right);
}

// The format's pixels as 0xAARRGGBB, row-major from the top.
struct FormatPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
    uint32_t Rgb(int x, int y) const { return At(x, y) & 0xFFFFFF; }
};
inline FormatPixels Read(CIconObject* format)
{
    FormatPixels out;
    HGLOBAL dib = format->ToDib32();
    if (!dib) return out;
    out.width = format->m_nWidth;
    out.height = format->m_nHeight;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels.push_back(Dib32Pixel(dib, x, y));
    GlobalFree(dib);
    return out;
}

// What the screen shows of the view's client (the feedback painted outside WM_PAINT included).
inline ClientPixels Screen(CIconView* view)
{
    ClientPixels out;
    RECT r = {};
    GetClientRect(view->m_hWnd, &r);
    HDC dc = GetDC(view->m_hWnd);
    CapturePixels(r.right, r.bottom, [&](HDC mem) { return BitBlt(mem, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY) != FALSE; }, out);
    ReleaseDC(view->m_hWnd, dc);
    return out;
}
// The screen colour at the middle of image pixel (x, y).
inline DWORD ShownAt(const ClientPixels& screen, CIconView* view, int x, int y)
{
    const LPARAM p = At(view, x, y);
    return screen.At(static_cast<short>(LOWORD(p)), static_cast<short>(HIWORD(p)));
}

}  // namespace drawtooltest
