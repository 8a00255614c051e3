/*
 * Ends a librarian or computer search on the main window's side. Both message handlers run the
 * same steps on the shared g_searchResults and differ only in the progress record and the computer
 * flag.
 */
#include "shell/SearchDone.h"
#include "globals/AppGlobals.h"
#include "globals/SearchState.h"
#include "resources/workers_ids.h"
#include "shell/MainFrame.h"
#include "shell/NewDocumentCommands.h"
#include "ui/MessageBox.h"

namespace {

// g_computerResults holds the value only while the template builds the document and its view.
class ComputerResultsScope {
public:
    explicit ComputerResultsScope(BOOL computer) { g_computerResults = computer ? 1 : 0; }
    // Runs on an exception too, so a failed document creation cannot leave the flag set for the
    // next one.
    ~ComputerResultsScope() { g_computerResults = 0; }
    ComputerResultsScope(const ComputerResultsScope&) = delete;
    ComputerResultsScope& operator=(const ComputerResultsScope&) = delete;
};

}  // namespace

void RunSearchDoneSteps(const SearchProgress& progress, BOOL computer, HWND hWndWelcome)
{
    BOOL show = FALSE;
    if (progress.Cancelled()) {
        // A cancelled search without results ends silently; the question appears only when there
        // is something to show.
        if (!g_searchResults.IsEmpty()) show = ShowMessageDialogId(IDS_DISPLAY_FOUND_FILES, kMessageKindQuestion) == 1;
    } else if (!g_searchResults.IsEmpty()) {
        show = TRUE;
    } else {
        ShowMessageDialogId(IDS_NO_MATCH_FOUND, kMessageKindInformation);
    }
    if (show) {
        if (hWndWelcome && ::IsWindow(hWndWelcome)) ::ShowWindow(hWndWelcome, SW_HIDE);
        ComputerResultsScope scope(computer);
        NewDocumentFromTemplate(kTemplateFoundFiles);
    }
    g_arrangePending = TRUE;
}

LRESULT CMainFrame::OnLibrarianSearchDone(WPARAM, LPARAM)
{
    try {
        RunSearchDoneSteps(m_librarianSearchProgress, FALSE, m_hWndWelcome);
    } catch (...) {
        // An exception skips the last step of the routine, so the mark is set here; the exception
        // must not leave the message handler.
        g_arrangePending = TRUE;
    }
    return 0;
}

LRESULT CMainFrame::OnComputerSearchDone(WPARAM, LPARAM)
{
    try {
        RunSearchDoneSteps(m_computerSearchProgress, TRUE, m_hWndWelcome);
    } catch (...) {
        g_arrangePending = TRUE;
    }
    return 0;
}
