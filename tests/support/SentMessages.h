// Counting the messages sent in the test's thread: every call a window makes of a control and
// every notification a control sends. Work that walks a list once per item shows here, and a
// bound of a few messages per item holds an operation linear.
#pragma once
#include <windows.h>

inline LONG g_sentMessages = 0;
inline LRESULT CALLBACK CountSentMessage(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0) ++g_sentMessages;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
// Counts from its construction while it is alive.
struct SentMessages {
    HHOOK hook;
    SentMessages() : hook(::SetWindowsHookExW(WH_CALLWNDPROC, CountSentMessage, nullptr, ::GetCurrentThreadId()))
    {
        g_sentMessages = 0;
    }
    ~SentMessages() { ::UnhookWindowsHookEx(hook); }
    SentMessages(const SentMessages&) = delete;
    SentMessages& operator=(const SentMessages&) = delete;
    LONG Count() const { return g_sentMessages; }
};
