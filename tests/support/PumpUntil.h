// Waiting in a test for what a window, a posted message or another thread brings about: the
// thread's messages are dispatched while the condition is asked again, under a time bound, so
// that a loaded machine makes a test slower, not wrong.
#pragma once
#include "tests/support/TestSupport.h"
#include <algorithm>

// The bound of a wait that names what it waits for: long enough for a window or a thread on a
// loaded two-core machine, short beside the runner's case time-out.
constexpr DWORD kWaitBoundMs = 15000;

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

// Dispatches the thread's messages until pred() holds, at most timeoutMs; the failure names
// what was awaited: ASSERT_TRUE(PumpFor("the list to show its items", [&] { ... })).
template <class Pred>
::testing::AssertionResult PumpFor(const char* what, Pred pred, DWORD timeoutMs = kWaitBoundMs)
{
    if (PumpUntil(pred, timeoutMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << timeoutMs << " ms for " << what;
}

// Waits without dispatching messages until pred() holds, at most timeoutMs, for what another
// thread brings about while this one must not run its windows' messages (inside a message
// handler or a hook); the failure names what was awaited.
template <class Pred>
::testing::AssertionResult WaitWithoutPumping(const char* what, Pred pred, DWORD timeoutMs = kWaitBoundMs)
{
    const DWORD start = GetTickCount();
    while (!pred()) {
        if (GetTickCount() - start >= timeoutMs)
            return ::testing::AssertionFailure() << "waited " << timeoutMs << " ms for " << what;
        Sleep(2);
    }
    return ::testing::AssertionSuccess();
}
