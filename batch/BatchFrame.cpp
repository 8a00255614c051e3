/*
 * Gives the batch commands their common start, run and end. The selection is filtered into a list
 * of kept paths, and a CBatchRun then surrounds the loop over them: its constructor changes the
 * global progress switch, the cursor and the message list, and Finish puts the switch and cursor
 * back and offers the messages. Log lines belong between the two, because constructing a run
 * clears earlier ones.
 */
#include "batch/BatchFrame.h"
#include "common/CompileLog.h"
#include "common/StatusProgress.h"
#include "fx/WaitCursor.h"
#include "fx/WinApp.h"
#include "globals/AppGlobals.h"
#include "resources/batch_ids.h"
#include "ui/CompileMessages.h"
#include "ui/MessageBox.h"

BOOL IsBatchCommandEnabled(BOOL listPaneHadFocus, const BatchSelectionCounts& counts)
{
    return listPaneHadFocus && counts.files > 0 && counts.folders == 0 && counts.others == 0;
}

BOOL IsQuickBatchCommandEnabled(BOOL listPaneHadFocus) { return listPaneHadFocus; }

void CollectBatchFiles(const CStringArray& selectedFiles, BatchFileFilter filter, CStringArray& kept)
{
    // The result is emptied first, so kept must not be the same array as selectedFiles.
    kept.RemoveAll();
    // A null filter keeps every file.
    for (INT_PTR i = 0; i < selectedFiles.GetSize(); ++i)
        if (!filter || filter(selectedFiles[i])) kept.Add(selectedFiles[i]);
}

BOOL CollectBatchFilesOrSay(const CStringArray& selectedFiles, BatchFileFilter filter, UINT nothingFoundId,
                            CStringArray& kept)
{
    CollectBatchFiles(selectedFiles, filter, kept);
    if (kept.GetSize()) return TRUE;
    AppMessageBox(nothingFoundId, 0);
    return FALSE;
}

// The old progress switch is saved in the initialiser list, before the body turns it off.
CBatchRun::CBatchRun(UINT progressTextId, int count)
    : m_count(count), m_savedProgress(g_progressEnabled), m_cursorShown(ShowSlotWaitCursor())
{
    // only the batch's own progress shows: the readers and writers keep theirs off meanwhile
    g_progressEnabled = FALSE;
    ClearCompileMessages();
    CString text;
    text.LoadString(progressTextId);
    BeginStatusProgress(text);
    m_progressBegun = true;
}

// Covers a run left early; after an explicit Finish this call does nothing.
CBatchRun::~CBatchRun() { Finish(); }

void CBatchRun::Step(int index) const
{
    if (m_count <= 0) return;
    // Keeps the value within 0 to m_count: with 10 items, 12 becomes 10 and -1 becomes 0, which
    // would otherwise turn into a huge unsigned number.
    const int clamped = index < 0 ? 0 : (index > m_count ? m_count : index);
    StepStatusProgress(static_cast<UINT>(clamped), static_cast<UINT>(m_count));
}

void CBatchRun::Finish()
{
    if (m_finished) return;
    m_finished = true;
    if (m_progressBegun) EndStatusProgress();
    // The cursor is put back before the messages are offered, so the user meets them with the
    // normal cursor.
    if (m_cursorShown) RestoreSlotCursor();
    g_progressEnabled = m_savedProgress;
    // nothing is shown when every file went well
    OfferCompileMessages();
}

namespace {

void LogPath(UINT formatId, LPCWSTR path)
{
    CString format;
    format.LoadString(formatId);
    AddCompileErrorFormat(format, path);
}

}  // namespace

void CBatchRun::LogSkippedSource(LPCWSTR path) { LogPath(IDS_BATCH_LOG_SKIPPED, path); }
void CBatchRun::LogFailedWrite(LPCWSTR path) { LogPath(IDS_BATCH_LOG_WRITE_FAILED, path); }
void CBatchRun::LogNoFreeName(LPCWSTR path) { LogPath(IDS_BATCH_LOG_NO_FREE_NAME, path); }

int ReadBatchProfileInt(LPCWSTR key, int defaultValue)
{
    // Without an application object, reading gives the default and writing below does nothing.
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(u"specs", key, defaultValue)) : defaultValue;
}

void WriteBatchProfileInt(LPCWSTR key, int value)
{
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(u"specs", key, value);
}
