// Drives the modal dialogs a call shows while the call runs: each step acts on the dialog that
// is up (the topmost visible, enabled dialog of this thread) on a later tick of a thread timer,
// so that the dialog has handled the step before. A script whose steps are spent cancels what
// is still up after a while, so that a failing test cannot hang. A script made one step at a
// time lets its steps pump messages themselves: no other step runs meanwhile (without it, a step
// that opens a nested dialog synchronously is followed by the step for that dialog).
#pragma once
#include "tests/support/TestSupport.h"
#include <functional>
#include <vector>

class DialogScript {
public:
    using Step = std::function<void(HWND dialog)>;
    explicit DialogScript(std::vector<Step> steps, bool oneStepAtATime = false)
        : m_steps(std::move(steps)), m_oneStepAtATime(oneStepAtATime)
    {
        s_active = this;
        m_timer = ::SetTimer(nullptr, 0, 40, Tick);
    }
    ~DialogScript()
    {
        ::KillTimer(nullptr, m_timer);
        s_active = nullptr;
    }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // Captions of the dialogs the steps acted on, in order.
    std::vector<u16> m_seen;
    size_t StepsDone() const { return m_next; }

    static HWND FindModalDialog()
    {
        struct Search {
            HWND found = nullptr;
            static BOOL CALLBACK Visit(HWND window, LPARAM lp)
            {
                WCHAR name[16] = {};
                ::GetClassNameW(window, name, 16);
                if (u16(name) == u"#32770" && ::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
                    reinterpret_cast<Search*>(lp)->found = window;
                    return FALSE;
                }
                return TRUE;
            }
        } search;
        ::EnumThreadWindows(::GetCurrentThreadId(), Search::Visit, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    static u16 Caption(HWND window)
    {
        WCHAR text[512] = {};
        ::GetWindowTextW(window, text, 512);
        return text;
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        DialogScript* self = s_active;
        if (!self || self->m_busy) return;
        HWND dialog = FindModalDialog();
        if (!dialog) return;
        self->m_busy = self->m_oneStepAtATime;
        if (self->m_next < self->m_steps.size()) {
            if (self->m_next == 0 || self->m_lastDialog != dialog || self->m_sameDialogTicks++ > 0) {
                self->m_lastDialog = dialog;
                self->m_sameDialogTicks = 0;
                self->m_seen.push_back(Caption(dialog));
                self->m_steps[self->m_next++](dialog);
            }
        } else if (++self->m_idle > 150) {
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        self->m_busy = false;
    }
    std::vector<Step> m_steps;
    bool m_oneStepAtATime = false;
    bool m_busy = false;
    size_t m_next = 0;
    int m_idle = 0;
    HWND m_lastDialog = nullptr;
    int m_sameDialogTicks = 0;
    UINT_PTR m_timer = 0;
    static inline DialogScript* s_active = nullptr;
};
