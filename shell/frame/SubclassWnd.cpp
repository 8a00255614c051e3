#include "shell/frame/SubclassWnd.h"
#include <map>

IMPLEMENT_DYNAMIC(CSubclassWnd, CObject)

namespace {

// Window handle -> newest hook of that window (one map for the program, made on first use).
std::map<HWND, CSubclassWnd*>& HookMap()
{
    static std::map<HWND, CSubclassWnd*> map;
    return map;
}

// Windows whose hooks have all left while another subclass sat on top of ours: their own
// procedure, which the shared procedure still has to reach.
// (a struct, since a bare WNDPROC as a template argument would lose its calling convention)
struct OrphanProc {
    WNDPROC proc = nullptr;
};
std::map<HWND, OrphanProc>& OrphanProcs()
{
    static std::map<HWND, OrphanProc> map;
    return map;
}

}  // namespace

LRESULT CALLBACK SubclassWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& map = HookMap();
    auto it = map.find(window);
    if (it == map.end()) {
        auto orphan = OrphanProcs().find(window);
        const WNDPROC own = orphan == OrphanProcs().end() ? nullptr : orphan->second.proc;
        if (message == WM_NCDESTROY && orphan != OrphanProcs().end()) OrphanProcs().erase(orphan);
        return own ? ::CallWindowProcW(own, window, message, wParam, lParam)
                   : ::DefWindowProcW(window, message, wParam, lParam);
    }
    CSubclassWnd* newest = it->second;
    if (message == WM_NCDESTROY) {
        // the window goes: every hook leaves it, then its own procedure sees the message
        CSubclassWnd* oldest = newest;
        while (oldest->m_pNext) oldest = oldest->m_pNext;
        const WNDPROC own = oldest->m_pOldWndProc;
        while (map.count(window)) map[window]->HookWindow(nullptr);
        return own ? ::CallWindowProcW(own, window, message, wParam, lParam)
                   : ::DefWindowProcW(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    try {
        result = newest->WindowProc(message, wParam, lParam);
    } catch (...) {
        result = 0;
    }
    return result;
}

CSubclassWnd::~CSubclassWnd()
{
    HookWindow(nullptr);
}

BOOL CSubclassWnd::HookWindow(HWND window)
{
    auto& map = HookMap();
    if (window) {
        if (m_hWnd) HookWindow(nullptr);
        if (!::IsWindow(window)) return FALSE;
        auto it = map.find(window);
        if (it == map.end()) {
            m_pOldWndProc = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassWndProc)));
            m_pNext = nullptr;
        } else {
            m_pNext = it->second;
            m_pOldWndProc = nullptr;
        }
        map[window] = this;
        m_hWnd = window;
        return TRUE;
    }
    if (!m_hWnd) return TRUE;
    auto it = map.find(m_hWnd);
    if (it != map.end()) {
        if (it->second == this) {
            if (m_pNext) {
                it->second = m_pNext;
            } else {
                // the last hook: the window's own procedure comes back, unless another subclass
                // sits on top of ours (then the shared procedure keeps passing messages to it)
                map.erase(it);
                if (::IsWindow(m_hWnd)) {
                    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == SubclassWndProc)
                        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pOldWndProc));
                    else
                        OrphanProcs()[m_hWnd].proc = m_pOldWndProc;
                }
            }
        } else {
            // a hook in the middle of the chain: its successor takes over its link (and the
            // window's own procedure when this was the oldest)
            CSubclassWnd* newer = it->second;
            while (newer && newer->m_pNext != this) newer = newer->m_pNext;
            if (newer) {
                newer->m_pNext = m_pNext;
                if (!m_pNext) newer->m_pOldWndProc = m_pOldWndProc;
            }
        }
    }
    m_hWnd = nullptr;
    m_pNext = nullptr;
    m_pOldWndProc = nullptr;
    return TRUE;
}

LRESULT CSubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Default(message, wParam, lParam);
}

LRESULT CSubclassWnd::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pNext) return m_pNext->WindowProc(message, wParam, lParam);
    if (m_pOldWndProc) return ::CallWindowProcW(m_pOldWndProc, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}
