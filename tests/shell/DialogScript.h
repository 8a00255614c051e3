// Drives the modal dialogs a call shows while the call runs: each step acts on the dialog that
// is up (the topmost visible, enabled dialog of this thread) on a later tick of a thread timer,
// so that the dialog has handled the step before. A script whose steps are spent cancels what
// is still up after a while, so that a failing test cannot hang.
#pragma once
#include "tests/support/TestSupport.h"
#include <functional>
#include <vector>

class DialogScript {
public:
    using Step = std::function<void(HWND dialog)>;
    explicit DialogScript(std::vector<Step> steps) : m_steps(std::move(steps))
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
        if (!self) return;
        HWND dialog = FindModalDialog();
        if (!dialog) return;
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
    }
    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_idle = 0;
    HWND m_lastDialog = nullptr;
    int m_sameDialogTicks = 0;
    UINT_PTR m_timer = 0;
    static inline DialogScript* s_active = nullptr;
};

// Steps for the system's file dialogs.
inline DialogScript::Step TypeFileName(const u16& name)
{
    return [name](HWND dialog) {
        ::SetDlgItemTextW(dialog, 0x47C, name.c_str());   // the name combo (cmb13)
        ::SetDlgItemTextW(dialog, 0x480, name.c_str());   // the name edit (edt1)
    };
}
inline DialogScript::Step PressButton(int id)
{
    return [id](HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, id, 0); };
}
// Picks filter n (from 1) in a file dialog's type list.
inline DialogScript::Step PickFilter(int n)
{
    return [n](HWND dialog) {
        HWND combo = ::GetDlgItem(dialog, 0x470);
        ::SendMessageW(combo, CB_SETCURSEL, n - 1, 0);
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
    };
}
// Saves the dialog as the screen shows it (children included) under screenshots\<name>.png.
inline bool SaveDialogScreenshot(HWND dialog, const char* name)
{
    ::SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT rc;
    ::GetWindowRect(dialog, &rc);
    const bool saved = SaveScreenScreenshot(rc, name);
    ::SetWindowPos(dialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return saved;
}
