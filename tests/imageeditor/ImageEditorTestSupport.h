// Helpers of the bitmap-editor tests: answering the modal dialogs a command shows, one after
// the other, and small images.
#pragma once
#include "tests/ui/MessageBoxTestSupport.h"
#include <functional>
#include <vector>

// Answers the modal dialogs of this thread in the order they show: each new dialog that comes
// up is handed to the next action (which should end it). Dialogs beyond the actions are
// cancelled after a while, so that a failing test cannot hang. Count() tells how many dialogs
// were handed to an action.
class DialogAnswers {
public:
    explicit DialogAnswers(std::vector<std::function<void(HWND)>> actions) : m_actions(std::move(actions))
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 40, Tick);
    }
    ~DialogAnswers()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    size_t Count() const { return m_next; }
    const std::vector<u16>& Captions() const { return m_captions; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        DialogAnswers* self = s_current;
        if (!self || self->m_busy) return;
        HWND dialog = FindModalDialog();
        if (!dialog || dialog == self->m_last) {
            self->m_idle = 0;
            return;
        }
        self->m_busy = true;
        if (self->m_next < self->m_actions.size()) {
            WCHAR caption[256] = {};
            GetWindowTextW(dialog, caption, 256);
            self->m_captions.push_back(caption);
            self->m_last = dialog;
            try {
                self->m_actions[self->m_next++](dialog);
            } catch (...) {
            }
        } else if (++self->m_idle > 25) {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            self->m_last = dialog;
        }
        self->m_busy = false;
    }
    std::vector<std::function<void(HWND)>> m_actions;
    std::vector<u16> m_captions;
    size_t m_next = 0;
    int m_idle = 0;
    bool m_busy = false;
    HWND m_last = nullptr;
    UINT_PTR m_timer = 0;
    static inline DialogAnswers* s_current = nullptr;
};

// A screenshot of the dialog once it has painted.
inline void ShotDialog(HWND dialog, const char* name) { SaveDialogScreenshot(dialog, name); }

// An action that presses a button of the dialog.
inline std::function<void(HWND)> Press(int id)
{
    return [id](HWND dialog) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
}
