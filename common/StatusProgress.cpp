#include "common/StatusProgress.h"

namespace {
IStatusProgressSink* g_sink = nullptr;
}

void SetStatusProgressSink(IStatusProgressSink* sink) { g_sink = sink; }
IStatusProgressSink* GetStatusProgressSink() { return g_sink; }

void BeginStatusProgress(LPCWSTR text)
{
    if (g_sink) g_sink->BeginStatusProgress(text);
}

void StepStatusProgress(UINT done, UINT total)
{
    if (g_sink && total) g_sink->StepStatusProgress(done, total);
}

void EndStatusProgress()
{
    if (g_sink) g_sink->EndStatusProgress();
}
