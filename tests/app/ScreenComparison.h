// What the screen shows of a window compared with what the window paints on its own: the
// repaint tests of the main window and its document windows use it to find windows left blank
// or holding pixels of another window.
#pragma once
#include "tests/support/TestSupport.h"
#include <string>
#include <vector>

inline void CollectVisible(HWND parent, std::vector<HWND>& out)
{
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (!IsWindowVisible(h)) continue;
        out.push_back(h);
        CollectVisible(h, out);
    }
}

// For every visible window inside the document window: the pixels of its client area that no
// visible child covers, where the screen shows something other than what the window paints.
struct Difference {
    std::string window;
    int differing = 0, compared = 0;
    int width = 0, height = 0;
    std::vector<DWORD> painted, shown;
};

// What the window paints on its own: its client area printed into a bitmap; toolbars and combo
// boxes print otherwise than they paint on the screen, so for them it is what the screen shows
// once the control alone has painted itself again.
inline bool PaintOnItsOwn(HWND w, const RECT& onScreen, std::vector<DWORD>& painted)
{
    WCHAR name[64] = {};
    GetClassNameW(w, name, 64);
    if (lstrcmpiW(name, TOOLBARCLASSNAMEW) != 0 && lstrcmpiW(name, u"ComboBox") != 0) {
        int width = 0, height = 0;
        return CaptureClientPaint(w, width, height, painted);
    }
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return CaptureScreenPixels(onScreen, painted);
}

// Screen areas where a window that is not the test's own may lie over the main window: every
// visible top-level window of another process (the test programs run beside each other on one
// display) and every one of this process above the main window. What the screen shows there says
// nothing about how our windows paint; pixels there are not compared.
struct ForeignCover {
    HWND main = nullptr;
    std::vector<RECT> rects;
    void Collect()
    {
        EnumWindows(Visit, reinterpret_cast<LPARAM>(this));
        aboveMain = true;
    }
    static BOOL CALLBACK Visit(HWND h, LPARAM p)
    {
        auto* self = reinterpret_cast<ForeignCover*>(p);
        if (h == self->main) {
            self->aboveMain = false;
            return TRUE;
        }
        DWORD process = 0;
        GetWindowThreadProcessId(h, &process);
        RECT r;
        if (IsWindowVisible(h) && !IsIconic(h) && GetWindowRect(h, &r) && r.right > r.left && r.bottom > r.top &&
            (process != GetCurrentProcessId() || self->aboveMain))
            self->rects.push_back(r);
        return TRUE;
    }
    bool Covers(POINT screen) const
    {
        for (const RECT& r : rects)
            if (PtInRect(&r, screen)) return true;
        return false;
    }
    bool aboveMain = true;   // EnumWindows goes from the top of the z-order down
};

inline std::vector<Difference> CompareWithScreen(const std::vector<HWND>& windows)
{
    if (windows.empty()) return {};
    ForeignCover foreign;
    foreign.main = GetAncestor(windows.front(), GA_ROOT);
    foreign.Collect();   // before, during and after every capture: a window may come or go between
    // first what the screen shows of every window, before any of them paints again
    std::vector<std::vector<DWORD>> shown(windows.size());
    std::vector<RECT> onScreen(windows.size());
    for (size_t k = 0; k < windows.size(); ++k) {
        RECT client;
        GetClientRect(windows[k], &client);
        MapWindowPoints(windows[k], nullptr, reinterpret_cast<POINT*>(&client), 2);
        onScreen[k] = client;
        if (client.right > client.left && client.bottom > client.top) CaptureScreenPixels(client, shown[k]);
    }
    foreign.Collect();
    std::vector<Difference> out;
    for (size_t k = 0; k < windows.size(); ++k) {
        HWND w = windows[k];
        const int width = onScreen[k].right - onScreen[k].left, height = onScreen[k].bottom - onScreen[k].top;
        std::vector<DWORD> painted;
        if (shown[k].empty() || !PaintOnItsOwn(w, onScreen[k], painted) ||
            painted.size() != static_cast<size_t>(width) * height)
            continue;
        foreign.Collect();
        // the children's areas (in this window's client coordinates) are compared on their own
        std::vector<RECT> covered;
        for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (!IsWindowVisible(c)) continue;
            RECT r;
            GetWindowRect(c, &r);
            MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
            covered.push_back(r);
        }
        // what the window's ancestors clip away (a bar reaching past its parent's edge) is not
        // the window's on the screen
        RECT visible = onScreen[k];
        for (HWND a = GetParent(w); a && (GetWindowLongW(w, GWL_STYLE) & WS_CHILD); a = GetParent(a)) {
            RECT r;
            GetClientRect(a, &r);
            MapWindowPoints(a, nullptr, reinterpret_cast<POINT*>(&r), 2);
            IntersectRect(&visible, &visible, &r);
            if (!(GetWindowLongW(a, GWL_STYLE) & WS_CHILD)) break;
        }
        OffsetRect(&visible, -onScreen[k].left, -onScreen[k].top);
        Difference d;
        WCHAR name[64] = {};
        GetClassNameW(w, name, 64);
        d.window = Narrow(name);
        d.window = d.window.substr(0, d.window.find(':'));   // the framework's classes: "Fx"
        for (int y = visible.top; y < visible.bottom; ++y)
            for (int x = visible.left; x < visible.right; ++x) {
                bool hidden = false;
                for (const RECT& r : covered) hidden = hidden || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
                if (hidden || foreign.Covers({onScreen[k].left + x, onScreen[k].top + y})) continue;
                ++d.compared;
                const size_t i = static_cast<size_t>(y) * width + x;
                if (painted[i] != shown[k][i]) ++d.differing;
            }
        if (d.differing) {
            d.width = width;
            d.height = height;
            d.painted.swap(painted);
            d.shown.swap(shown[k]);
        }
        out.push_back(d);
    }
    return out;
}

// Every visible window inside the window (the document window, a bar) compared.
inline std::vector<Difference> CompareWithScreen(HWND window)
{
    std::vector<HWND> windows;
    CollectVisible(window, windows);
    return CompareWithScreen(windows);
}

// Compares until the screen matches (the views may still be finishing work they started on
// their own, such as the browser's previews) or two seconds have passed; the last comparison.
inline std::vector<Difference> SettledComparison(HWND documentWindow)
{
    std::vector<Difference> last;
    for (int attempt = 0; attempt < 20; ++attempt) {
        PumpMessages(100);
        last = CompareWithScreen(documentWindow);
        bool same = true;
        for (const Difference& d : last) same = same && d.differing == 0;
        if (same) break;
    }
    return last;
}

// Reports every window of a comparison that shows pixels other than it paints, with both
// pictures saved under the given name.
inline void ExpectPaintedWhole(const std::vector<Difference>& differences, const char* when, const char* name)
{
    for (const Difference& d : differences) {
        EXPECT_EQ(d.differing, 0) << when << ": " << d.window << " shows " << d.differing << " of " << d.compared
                                  << " pixels other than it paints";
        if (!d.differing) continue;
        char file[96];
        snprintf(file, sizeof file, "%s_%s_shown", name, d.window.c_str());
        SavePixelsPng(d.width, d.height, d.shown, file);
        snprintf(file, sizeof file, "%s_%s_painted", name, d.window.c_str());
        SavePixelsPng(d.width, d.height, d.painted, file);
    }
}

