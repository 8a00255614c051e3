// Helpers of the window-framework tests: a recorder that answers the framework's message
// boxes, and a script that drives a modal loop from a thread timer.
#pragma once
#include "tests/support/TestSupport.h"
#include "fx/Dialog.h"
#include <functional>
#include <vector>

// Answers every framework message box with `answer` and keeps its text and type.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = IDOK)
    {
        s_answer = answer;
        s_texts.clear();
        s_types.clear();
        m_old = AfxSetMessageBoxHandler(Record);
    }
    ~MessageBoxRecorder() { AfxSetMessageBoxHandler(m_old); }
    const std::vector<u16>& Texts() const { return s_texts; }
    const std::vector<UINT>& Types() const { return s_types; }

private:
    static int Record(HWND, LPCWSTR text, UINT type, UINT)
    {
        s_texts.push_back(text ? u16(text) : u16());
        s_types.push_back(type);
        return s_answer;
    }
    AFX_MESSAGEBOX_HANDLER m_old;
    static inline std::vector<u16> s_texts;
    static inline std::vector<UINT> s_types;
    static inline int s_answer = IDOK;
};

// Runs one step per tick of a thread timer while a modal loop (DoModal) runs; the last step
// should end the loop. When the steps are done and the loop still runs after a while, the
// fallback ends it so that a failing test cannot hang.
class ModalScript {
public:
    ModalScript(std::vector<std::function<void()>> steps, std::function<void()> fallback)
        : m_steps(std::move(steps)), m_fallback(std::move(fallback))
    {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 30, Tick);
    }
    ~ModalScript()
    {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    size_t StepsRun() const { return m_next; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        ModalScript* self = s_current;
        if (!self || self->m_busy) return;
        self->m_busy = true;   // a step may run a nested loop that ticks again
        try {
            if (self->m_next < self->m_steps.size()) {
                self->m_steps[self->m_next++]();
            } else if (++self->m_idleTicks == 100 && self->m_fallback) {
                self->m_fallback();
            }
        } catch (...) {
        }
        self->m_busy = false;
    }
    std::vector<std::function<void()>> m_steps;
    std::function<void()> m_fallback;
    size_t m_next = 0;
    int m_idleTicks = 0;
    bool m_busy = false;
    UINT_PTR m_timer = 0;
    static inline ModalScript* s_current = nullptr;
};
