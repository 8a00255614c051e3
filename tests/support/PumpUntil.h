// Waiting in a test for what a window, a posted message or another thread brings about: the
// thread's messages are dispatched while the condition is asked again, under a time bound, so
// that a loaded machine makes a test slower, not wrong.
#pragma once
#include "tests/support/TestSupport.h"
#include <algorithm>

// Dispatches the thread's messages until pred() holds; false when timeoutMs pass first.
template <class Pred>
bool PumpUntil(Pred pred, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (!pred()) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(20, timeoutMs - elapsed), QS_ALLINPUT);
        PumpMessages();
    }
    return true;
}
