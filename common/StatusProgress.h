// Progress in the first pane of the main window's status bar, for long operations on the UI
// thread. Callers check g_progressEnabled, begin, step for each item and end on every way out.
// The main window registers itself as the sink once its status bar exists; until then (and in
// programs without a main window) the calls do nothing.
#pragma once
#include <windows.h>

class IStatusProgressSink {
public:
    virtual ~IStatusProgressSink() = default;
    virtual void BeginStatusProgress(LPCWSTR text) = 0;
    virtual void StepStatusProgress(UINT done, UINT total) = 0;
    virtual void EndStatusProgress() = 0;
};

void SetStatusProgressSink(IStatusProgressSink* sink);
IStatusProgressSink* GetStatusProgressSink();

void BeginStatusProgress(LPCWSTR text);
void StepStatusProgress(UINT done, UINT total);
void EndStatusProgress();

// Begins the progress when enabled (callers pass g_progressEnabled) and ends it on every way
// out. Step takes 64-bit counts (file positions) and scales them to the 32-bit ones above.
// The form taking a flag instead keeps progress off: it clears the flag (g_progressEnabled) for
// its lifetime and restores it after, for work that runs inside another operation's progress.
class StatusProgressScope {
public:
    StatusProgressScope(BOOL enabled, LPCWSTR text);
    StatusProgressScope(BOOL enabled, UINT textId);   // text from the string table
    explicit StatusProgressScope(BOOL* silenced);
    ~StatusProgressScope();
    StatusProgressScope(const StatusProgressScope&) = delete;
    StatusProgressScope& operator=(const StatusProgressScope&) = delete;
    void Step(ULONGLONG done, ULONGLONG total) const;
    bool Active() const { return m_active; }

private:
    bool m_active = false;
    BOOL* m_silenced = nullptr;
    BOOL m_savedFlag = FALSE;
};
