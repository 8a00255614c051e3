// The two progress dialogs of the searches (Librarian and computer). Shown modally by the find
// commands, a dialog starts its worker thread (browser/threads/SearchWorkers.h) as soon as its
// window exists (the search runs while the dialog is built and painted), shows the worker's
// progress every 5 ms, asks once whether to go on past 1000 found files, asks whether to stop
// when the user cancels, and ends once the worker is done (the worker's last act posts
// WM_QV_SEARCHFINISHED, so the dialog need not wait for its next tick), posting the done
// message to the main window. The worker waits while a question is on screen.
#pragma once
#include <windows.h>
#include <cstdint>
#include "globals/SearchState.h"
#include "ui/QvDialog.h"

// The more found paths than this raise the question whether to go on.
const INT_PTR kSearchResultsQuestionLimit = 1000;

class CDialInterludeSearchBase : public CQvDialog {
public:
    // Posted by the dialog to itself once it is up: shows and paints it.
    static constexpr UINT WM_QV_STARTSEARCH = WM_USER + 16;
    // Posted by the worker when it is done: handled as a timer tick.
    static constexpr UINT WM_QV_SEARCHFINISHED = WM_USER + 18;

    // progress: the record shared with the worker (the main window's); worker: the thread
    // routine; doneMessage: what is posted to doneTarget (null: the application's main window)
    // when the worker is done.
    CDialInterludeSearchBase(UINT templateId, SearchProgress& progress, LPTHREAD_START_ROUTINE worker,
                             UINT doneMessage, CWnd* parent = nullptr);
    ~CDialInterludeSearchBase() override;

    SearchProgress& m_progress;
    UINT_PTR m_timerId = 0;
    DWORD m_threadId = 0;
    HANDLE m_thread = nullptr;
    int32_t m_rangeSet = 0;
    int32_t m_armed = 1;
    int32_t m_inQuestion = 0;
    HWND m_doneTarget = nullptr;

    BOOL OnInitDialog() override;
    // One timer tick (exposed for the tests).
    void OnTimerTick();
    // Starts the worker thread (once per showing), at idle priority; when it cannot start, the
    // search is done. The dialog starts it when its window is made; its owner may start it
    // before that (the record made ready for the search), and the dialog then watches it from
    // its first moment. A worker whose dialog never shows is stopped and waited for when the
    // dialog object goes.
    void StartWorker();
    BOOL m_workerStarted = FALSE;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnCancel() override;
    void OnOK() override {}
    LRESULT OnStartSearch();
    // Asks a question with the worker held; returns the box's answer.
    int AskWithWorkerPaused(int (*ask)(UINT), UINT stringId);
    void StopSearch();
    // Stops the worker when it still runs, waits for it and lets go of its thread.
    void StopAndForgetWorker();
    void SetTextIfChanged(int controlId, const CString& text);

private:
    LPTHREAD_START_ROUTINE m_worker;
    UINT m_doneMessage;
    BOOL m_ended = FALSE;
    BOOL m_shown = FALSE;
};

// The Librarian search's progress dialog.
class CDialInterludeSearch : public CDialInterludeSearchBase {
public:
    explicit CDialInterludeSearch(SearchProgress& progress, LPTHREAD_START_ROUTINE worker = nullptr, CWnd* parent = nullptr);
};

// The computer search's progress dialog.
class CDialInterludeSearchComputer : public CDialInterludeSearchBase {
public:
    explicit CDialInterludeSearchComputer(SearchProgress& progress, LPTHREAD_START_ROUTINE worker = nullptr,
                                          CWnd* parent = nullptr);
};
