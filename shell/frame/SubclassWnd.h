// Chainable window subclassing without framework window objects: any number of hooks can sit on
// one window, the newest first. The first hook of a window puts one shared window procedure in
// place and keeps the window's own; each hook's WindowProc passes what it does not eat on to the
// next (older) hook and the oldest to the kept procedure. When the window is destroyed every hook
// of it is taken off.
#pragma once
#include <windows.h>
#include "fx/fx.h"

class CSubclassWnd : public CObject {
    DECLARE_DYNAMIC(CSubclassWnd)
public:
    CSubclassWnd() = default;
    ~CSubclassWnd() override;
    CSubclassWnd(const CSubclassWnd&) = delete;
    CSubclassWnd& operator=(const CSubclassWnd&) = delete;

    // With a window: this hook becomes the window's newest. With null: the hook leaves its window
    // (the window's own procedure comes back when its last hook leaves, unless someone else has
    // subclassed the window since).
    BOOL HookWindow(HWND window);
    BOOL IsHooked() const { return m_hWnd != nullptr; }
    HWND GetHookedWindow() const { return m_hWnd; }

protected:
    // Handles a message of the hooked window; the default passes it on down the chain.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Passes a message on down the chain (what WindowProc does by default).
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

private:
    friend LRESULT CALLBACK SubclassWndProc(HWND, UINT, WPARAM, LPARAM);
    HWND m_hWnd = nullptr;
    WNDPROC m_pOldWndProc = nullptr;   // kept by the oldest hook of the window
    CSubclassWnd* m_pNext = nullptr;   // the next older hook of the same window
};
