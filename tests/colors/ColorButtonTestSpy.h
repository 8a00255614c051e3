// The parent window of the colour-button tests: it records every private message it receives
// and whether it arrived through the message queue (posted) or directly (sent), paints the
// dialog colour, and shows the screen as it is when printed, pop-ups over it included.
#pragma once
#include "tests/support/TestSupport.h"
#include "tests/ui/TestParentPaint.h"
#include "ui/ColorButton.h"
#include "ui/ColorPopup.h"
#include "fx/fx.h"
#include "globals/AppGlobals.h"
#include <vector>

class ColorSpyHost : public CWnd {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool posted;
    };

    ColorSpyHost(int x = 40, int y = 40, int width = 260, int height = 200)
    {
        s_spy = this;
        m_hook = ::SetWindowsHookExW(WH_GETMESSAGE, &ColorSpyHost::GetMessageHook, nullptr, ::GetCurrentThreadId());
        CreateEx(0, nullptr, u"colour host", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr);
        ::SetForegroundWindow(m_hWnd);
        PumpMessages();
    }
    ~ColorSpyHost() override
    {
        DestroyWindow();
        if (m_hook) ::UnhookWindowsHookEx(m_hook);
        s_spy = nullptr;
    }

    std::vector<Message> log;

    void Clear() { log.clear(); }
    int Count(UINT message) const
    {
        int n = 0;
        for (const Message& m : log) n += m.message == message;
        return n;
    }
    // The recorded messages of the colour button's protocol, in order.
    std::vector<Message> Protocol() const
    {
        std::vector<Message> out;
        for (const Message& m : log)
            if ((m.message >= WM_QV_COLORCHANGED && m.message <= WM_QV_COLORCANCELLED) ||
                m.message == WM_QV_VALUECOMMITTED || m.message == WM_QV_COLORPICKERPREVIEW)
                out.push_back(m);
        return out;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_USER && message < 0x8000) {
            bool posted = false;
            for (auto it = m_queued.begin(); it != m_queued.end(); ++it) {
                if (it->message == message && it->wParam == wParam && it->lParam == lParam) {
                    posted = true;
                    m_queued.erase(it);
                    break;
                }
            }
            log.push_back({message, wParam, lParam, posted});
        }
        if (message == WM_ERASEBKGND) return EraseWithDialogColour(m_hWnd, reinterpret_cast<HDC>(wParam));
        if (message == WM_PRINT) {
            // the screen under the window, so that an open pop-up shows in screenshots
            RECT r;
            ::GetWindowRect(m_hWnd, &r);
            HDC screen = ::GetDC(nullptr);
            ::BitBlt(reinterpret_cast<HDC>(wParam), 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
            ::ReleaseDC(nullptr, screen);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    static LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam)
    {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && wParam == PM_REMOVE && s_spy && msg->hwnd == s_spy->m_hWnd &&
            msg->message >= WM_USER && msg->message < 0x8000)
            s_spy->m_queued.push_back({msg->message, msg->wParam, msg->lParam, true});
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline ColorSpyHost* s_spy = nullptr;
    HHOOK m_hook = nullptr;
    std::vector<Message> m_queued;
};

// A colour button made from a plain push button of the host, as a dialog subclasses the button
// of its template.
inline HWND MakeColorButtonWindow(HWND parent, int x, int y, int width, int height, int id)
{
    return ::CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x, y, width, height,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// Clicks the button as the user would, with the cursor over its chevron or its swatch.
inline void ClickColorButton(CQvColorButton& button, bool onChevron)
{
    RECT r;
    ::GetWindowRect(button.m_hWnd, &r);
    const int x = onChevron ? r.right - 6 : r.left + 6;
    ::SetCursorPos(x, (r.top + r.bottom) / 2);
    button.SendMessage(BM_CLICK);
}

// The centre of a cell of the pop-up, in its client coordinates.
inline LPARAM CellPoint(const CQvColorPopup& popup, int row, int column)
{
    const CRect r = popup.CellRect(row, column);
    return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
