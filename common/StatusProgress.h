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
