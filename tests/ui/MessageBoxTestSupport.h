// Helpers of the message-box tests: the modal dialog that is up, its client pixels as the
// screen shows them, and a hook that records the boxes it answers.
#pragma once
#include "tests/ui/DialogTestSupport.h"
#include "tests/fx_windows/FxWinTestSupport.h"
#include "fx/FxString.h"
#include "ui/MessageBox.h"

// The visible, enabled dialog window of this thread that is on top (the modal one), or null.
inline HWND FindModalDialog()
{
    struct Search {
        HWND found = nullptr;
        static BOOL CALLBACK Visit(HWND window, LPARAM lp)
        {
            WCHAR name[16] = {};
            GetClassNameW(window, name, 16);
            if (u16(name) == u"#32770" && IsWindowVisible(window) && IsWindowEnabled(window)) {
                reinterpret_cast<Search*>(lp)->found = window;
                return FALSE;
            }
            return TRUE;
        }
    } search;
    EnumThreadWindows(GetCurrentThreadId(), Search::Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Presses a key in the modal dialog as the user would: to the focused control.
inline void PressKey(HWND dialog, UINT key)
{
    HWND target = GetFocus();
    if (!target || (target != dialog && !IsChild(dialog, target))) target = dialog;
    PostMessageW(target, WM_KEYDOWN, key, 0x00010001);
    PostMessageW(target, WM_KEYUP, key, 0xC0010001);
}

// Ends whatever dialog is still up, so that a failing test cannot hang.
inline void CancelModalDialog()
{
    if (HWND dialog = FindModalDialog()) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

// The client pixels of a shown dialog as the screen shows them, children included, 0x00RRGGBB.
inline bool CaptureShownClient(HWND window, ClientPixels& out)
{
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages(100);
    RECT client = {};
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    const bool ok = CapturePixels(
        client.right, client.bottom,
        [&](HDC mem) { return BitBlt(mem, 0, 0, client.right, client.bottom, screen, origin.x, origin.y, SRCCOPY) != FALSE; }, out);
    ReleaseDC(nullptr, screen);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return ok;
}

// Answers every box with a fixed answer and keeps what it was asked; restores the previous
// hook when it goes.
class MessageBoxAnswers {
public:
    explicit MessageBoxAnswers(int answer)
    {
        s_answer = answer;
        s_texts.clear();
        s_kinds.clear();
        m_old = SetMessageBoxTestHook(Answer);
    }
    ~MessageBoxAnswers() { SetMessageBoxTestHook(m_old); }
    const std::vector<u16>& Texts() const { return s_texts; }
    const std::vector<int>& Kinds() const { return s_kinds; }
    static void SetAnswer(int answer) { s_answer = answer; }

private:
    static int Answer(LPCWSTR text, int kind)
    {
        s_texts.push_back(u16(text));
        s_kinds.push_back(kind);
        return s_answer;
    }
    MessageBoxTestHook m_old;
    static inline std::vector<u16> s_texts;
    static inline std::vector<int> s_kinds;
    static inline int s_answer = 1;
};
