/*
 * Forwards progress calls to the one sink held in g_sink, and wraps a begin and end pair in a
 * scope object so that every return path closes what it opened.
 */
#include "common/StatusProgress.h"
#include "fx/FxString.h"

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

StatusProgressScope::StatusProgressScope(BOOL enabled, LPCWSTR text)
{
    if (!enabled) return;
    BeginStatusProgress(text);
    m_active = true;
}

StatusProgressScope::StatusProgressScope(BOOL enabled, UINT textId)
{
    if (!enabled) return;
    CString text;
    text.LoadString(textId);
    // The sink must not keep this pointer, since text dies with the constructor.
    BeginStatusProgress(text);
    m_active = true;
}

StatusProgressScope::StatusProgressScope(BOOL* silenced) : m_silenced(silenced)
{
    if (!m_silenced) return;
    m_savedFlag = *m_silenced;
    *m_silenced = FALSE;
}

StatusProgressScope::~StatusProgressScope()
{
    if (m_active) EndStatusProgress();
    if (m_silenced) *m_silenced = m_savedFlag;
}

void StatusProgressScope::Step(ULONGLONG done, ULONGLONG total) const
{
    if (!m_active || total == 0) return;
    // Halving both counts keeps their ratio: 3 of 6 GiB becomes 0x60000000 of 0xC0000000 after one
    // pass, and done fits in a UINT as long as it is not above total.
    while (total > 0xFFFFFFFFull) {
        done >>= 1;
        total >>= 1;
    }
    StepStatusProgress(static_cast<UINT>(done), static_cast<UINT>(total));
}
