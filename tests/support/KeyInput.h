// Keys pressed as real keyboard input (SendInput) into a program's windows under Xvfb, and the
// thread's messages pumped through the application's PreTranslateMessage, as the program's own
// message loop does: accelerators, the menu bar and the windows' own key handling all see them.
// Keys go to whichever window of the display has the focus: each test program runs in a lane of
// its own display (scripts/testrun.py), so no other program takes them.
#pragma once
#include "fx/Thread.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TestSupport.h"
#include <commctrl.h>
#include <algorithm>
#include <functional>
#include <vector>

namespace keyinput {

// A key with the keys held down while it is pressed (Shift, Ctrl, Alt as VK_ codes).
struct KeyStroke {
    std::vector<WORD> held;
    WORD key;
};

// Runs the thread's messages through the application's PreTranslateMessage, then translation and
// dispatch, for the given rounds (5 ms apart, so that input the system is still delivering comes).
inline void PumpThrough(CWinThread& app, int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!app.PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        Sleep(5);
    }
}

// Pumps through the application's PreTranslateMessage until pred() holds, at most timeoutMs;
// false when the time passes first.
template <class Pred>
bool PumpThroughUntil(CWinThread& app, Pred pred, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    while (!pred()) {
        if (::GetTickCount() - start >= timeoutMs) return false;
        PumpThrough(app, 1);
    }
    return true;
}

// The same as an assertion whose failure names what was awaited:
// ASSERT_TRUE(PumpThroughFor(app, "the list to fill", [&] { ... })).
template <class Pred>
::testing::AssertionResult PumpThroughFor(CWinThread& app, const char* what, Pred pred, DWORD timeoutMs = kWaitBoundMs)
{
    if (PumpThroughUntil(app, pred, timeoutMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << timeoutMs << " ms for " << what;
}

// A key press that has not arrived after this long was taken by another window and is pressed
// again; on a loaded machine a key that did arrive may take most of it.
constexpr DWORD kKeyArrivalMs = 3000;

// Presses the held keys, the key, and lets them go in the reverse order; then pumps ten rounds.
inline void Press(CWinThread& app, const KeyStroke& k)
{
    std::vector<INPUT> in;
    auto add = [&](WORD vk, bool up) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        in.push_back(i);
    };
    for (WORD h : k.held) add(h, false);
    add(k.key, false);
    add(k.key, true);
    for (auto h = k.held.rbegin(); h != k.held.rend(); ++h) add(*h, true);
    ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
    PumpThrough(app, 10);
}

// A window of another test process may have taken the activation: the frame takes it back, so
// that the keys pressed next reach this process.
inline void TakeForeground(HWND frame)
{
    for (int i = 0; i < 20 && ::GetForegroundWindow() != frame; ++i) {
        ::SetForegroundWindow(frame);
        PumpMessages(5);
    }
}

// Presses the key, after `focus` has put the keyboard focus where the key goes, until a dialog
// comes up (a key that another test program's window took on the shared desktop is pressed
// again, three times at most); `answer` acts on the dialog. Gives the dialog's caption, empty
// when none came up.
inline u16 PressForDialog(CWinThread& app, HWND frame, const std::function<void()>& focus, const KeyStroke& key,
                          const std::function<void(HWND)>& answer)
{
    u16 caption;
    for (int attempt = 0; attempt < 3 && caption.empty(); ++attempt) {
        DialogScript script({[&](HWND d) {
            caption = DialogScript::Caption(d);
            answer(d);
        }});
        TakeForeground(frame);
        focus();
        PumpMessages(10);
        Press(app, key);
        PumpThroughUntil(app, [&] { return script.StepsDone() != 0; }, kKeyArrivalMs);
    }
    return caption;
}

// Records the commands (not the notifications of controls) that reach a window while the
// recorder lives; the commands named in `kept` are kept from the window, so that the dialogs or
// file work they would start stay out of a test of the keys.
class CommandRecorder {
public:
    explicit CommandRecorder(HWND window, std::vector<UINT> kept = {}) : m_window(window), m_kept(std::move(kept))
    {
        ::SetWindowSubclass(m_window, Record, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
    }
    ~CommandRecorder()
    {
        if (::IsWindow(m_window)) ::RemoveWindowSubclass(m_window, Record, reinterpret_cast<UINT_PTR>(this));
    }
    CommandRecorder(const CommandRecorder&) = delete;
    CommandRecorder& operator=(const CommandRecorder&) = delete;
    std::vector<UINT> seen;

private:
    static LRESULT CALLBACK Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        if (message == WM_COMMAND && lParam == 0) {
            auto* self = reinterpret_cast<CommandRecorder*>(data);
            const UINT id = LOWORD(wParam);
            self->seen.push_back(id);
            if (std::find(self->m_kept.begin(), self->m_kept.end(), id) != self->m_kept.end()) return 0;
        }
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }
    HWND m_window;
    std::vector<UINT> m_kept;
};

}  // namespace keyinput
