// The frame every batch command of the file browser follows: the enable rule, the selection
// filtered by the command's test, the nothing-found message, and the run over the kept files
// with the slot wait cursor, the command's own status-bar progress (the readers' and writers'
// progress switched off meanwhile), the compile log of skipped sources and failed writes that
// is offered at the end, and everything put back as it was found.
//
// The commands are routines over the selected paths and the owner window; the browser view
// gathers the selection and its counts and calls them.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"

// What the browser's list selection holds.
struct BatchSelectionCounts {
    int files = 0;
    int folders = 0;
    int others = 0;   // the parent entry and every other item that is not a file
};

// The enable rule of the batch commands: the list pane had the focus last and the selection
// holds at least one file and nothing else.
BOOL IsBatchCommandEnabled(BOOL listPaneHadFocus, const BatchSelectionCounts& counts);
// The size-folder command needs only the list pane.
BOOL IsQuickBatchCommandEnabled(BOOL listPaneHadFocus);

// A command's test of one selected file.
typedef BOOL (*BatchFileFilter)(LPCWSTR path);
// The selected file paths that pass the filter, in selection order.
void CollectBatchFiles(const CStringArray& selectedFiles, BatchFileFilter filter, CStringArray& kept);
// Collects the files; when none passes, shows the nothing-found message (an information box)
// and returns FALSE.
BOOL CollectBatchFilesOrSay(const CStringArray& selectedFiles, BatchFileFilter filter, UINT nothingFoundId,
                            CStringArray& kept);

// One run of a batch over n items: constructed after the options dialog, it sets the slot wait
// cursor, switches the readers' progress off and begins the progress with the text; Step(i)
// before item i shows i * 100 / n; Finish (or the destructor) ends the progress, puts the
// cursor and the switch back and offers the compile log when it holds lines.
class CBatchRun {
public:
    CBatchRun(UINT progressTextId, int count);
    ~CBatchRun();
    CBatchRun(const CBatchRun&) = delete;
    CBatchRun& operator=(const CBatchRun&) = delete;

    void Step(int index) const;
    void Finish();

    // Log lines for the end of the run.
    static void LogSkippedSource(LPCWSTR path);
    static void LogFailedWrite(LPCWSTR path);
    static void LogNoFreeName(LPCWSTR path);

private:
    int m_count;
    BOOL m_savedProgress;
    BOOL m_cursorShown;
    bool m_progressBegun = false;
    bool m_finished = false;
};

// Settings a batch command keeps in the profile itself (section "specs").
int ReadBatchProfileInt(LPCWSTR key, int defaultValue);
void WriteBatchProfileInt(LPCWSTR key, int value);
