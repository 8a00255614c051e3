/*
 * Carries a find command from the menu to a running search or an opened web page. Stored criteria
 * fill a dialog, the loop asks again until the entry is usable, and each OK writes the criteria
 * back so that the next command starts from them. The two file searches share one list of found
 * paths and one stop flag, which PrepareSearchStart has to reset before a worker starts.
 * InstallSearchHooks puts RunSearchCommand into the shell's hook table, which is how the main
 * window reaches this code.
 */
#include "search/SearchCommands.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "globals/SearchState.h"
#include "resources/searches_ids.h"
#include "search/ImageSearch.h"
#include "search/SearchDialogs.h"
#include "search/SearchLinks.h"
#include "search/SearchProgressDialogs.h"
#include "shell/AppHooks.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameLinks.h"
#include "ui/MessageBox.h"

// While this is null, RunFindInLibrarian proposes g_librarianFolder.
ISearchLibrarianLink* g_searchLibrarianLink = nullptr;

namespace {

CString Trimmed(CString text)
{
    text.Trim();
    return text;
}

}  // namespace

void PrepareSearchStart(SearchProgress& progress)
{
    // All of this belongs before the worker's start: paths left in the list would mix with the new
    // ones, and a stop flag still set would carry an earlier stop into the new search. The record
    // is given the flag's address, so both searches watch the same flag.
    g_searchResults.RemoveAll();
    WriteSearchFlag(&g_searchStop, 0);
    progress.Reset(&g_searchStop);
}

void RunFindInComputer(SearchProgress& progress, CWnd* owner)
{
    // The progress dialog's worker starts as soon as OK has a look-in folder: the search runs
    // while the find dialog closes and the progress dialog is built.
    CDialInterludeSearchComputer progressDialog(progress, nullptr, owner);
    // Runs twice on a normal OK: from m_onAccept, so that g_computerSearch is current before the
    // worker starts, and again after DoModal, with the same dialog values.
    auto store = [](const CDialSearchComputer& dialog) {
        ComputerSearchCriteria& s = g_computerSearch;
        s.pattern = Trimmed(dialog.m_pattern);
        s.fileType = dialog.m_fileType;
        s.lookIn = Trimmed(dialog.m_lookIn);
        s.includeSubfolders = dialog.m_includeSubfolders;
        s.useDate = dialog.m_useDate;
        s.dateFrom = dialog.m_dateFrom;
        s.dateTo = dialog.m_dateTo;
        s.useSize = dialog.m_useSize;
        s.sizeMode = dialog.m_sizeMode;
        s.sizeKB = dialog.m_sizeKB;
    };
    BOOL first = TRUE;
    for (;;) {
        CDialSearchComputer dialog(owner);
        const ComputerSearchCriteria& c = g_computerSearch;
        dialog.m_pattern = c.pattern;
        dialog.m_fileType = c.fileType;
        dialog.m_lookIn = c.lookIn;
        dialog.m_includeSubfolders = c.includeSubfolders;
        dialog.m_useDate = c.useDate;
        dialog.m_dateFrom = c.dateFrom;
        dialog.m_dateTo = c.dateTo;
        dialog.m_useSize = c.useSize;
        dialog.m_sizeMode = c.sizeMode;
        dialog.m_sizeKB = c.sizeKB;
        // the browser tree's menu proposes its folder once
        if (first && !g_treeMenuFolder.IsEmpty()) {
            // Emptied once taken, so a later command proposes the stored look-in folder again.
            // After a warning the dialog likewise shows what the user last entered, not this
            // folder.
            dialog.m_lookIn = g_treeMenuFolder;
            g_treeMenuFolder.Empty();
        }
        first = FALSE;
        // Called by the dialog's OnOK while the dialog is still open. With an empty look-in folder
        // no worker is started; the dialog still closes, and the loop warns and opens a new one.
        dialog.m_onAccept = [&](CDialSearchComputer& accepted) {
            store(accepted);
            if (g_computerSearch.lookIn.IsEmpty()) return;
            PrepareSearchStart(progress);
            progressDialog.StartWorker();
        };
        // (should the dialog end otherwise after OK, the progress dialog stops the worker as it goes)
        if (dialog.DoModal() != IDOK) return;
        store(dialog);
        if (!g_computerSearch.lookIn.IsEmpty()) break;
        AppMessageBox(IDS_SEARCH_NEEDS_FOLDER, MB_OK | MB_ICONWARNING);
    }
    // Preparing again after the hook has started the worker would empty the list it is filling and
    // reset the record it is using.
    if (!progressDialog.m_workerStarted) PrepareSearchStart(progress);
    progressDialog.DoModal();
}

void ShowLibrarianForSearch()
{
    // A bar that is already visible is left alone: no focus change and no re-arranging, so a
    // second call in the same command has no effect.
    if (!g_librarianLink || g_librarianLink->IsBarVisible()) return;
    g_librarianLink->ShowBar(TRUE);
    AppSettings.librarianVisible = 1;
    if (HWND list = g_librarianLink->GetFileListWindow()) ::SetFocus(list);
    if (AppSettings.reorganiseAuto && g_mainFrame) g_mainFrame->OnReorganizeDesktopNow();
}

void RunFindInLibrarian(SearchProgress& progress, CWnd* owner)
{
    for (;;) {
        CDialSearchLibrarian dialog(owner);
        const LibrarianSearchCriteria& c = g_librarianSearch;
        dialog.m_name = c.name;
        dialog.m_author = c.author;
        dialog.m_keyword = c.keyword;
        dialog.m_description = c.description;
        dialog.m_fileType = c.fileType;
        dialog.m_includeSubfolders = c.includeSubfolders;
        // The stored look-in is not offered here; the current selection is, and the Librarian root
        // when there is none.
        dialog.m_lookIn = g_searchLibrarianLink ? g_searchLibrarianLink->GetSelectedPath() : CString();
        if (dialog.m_lookIn.IsEmpty()) dialog.m_lookIn = g_librarianFolder;
        if (dialog.DoModal() != IDOK) return;
        LibrarianSearchCriteria& s = g_librarianSearch;
        s.name = Trimmed(dialog.m_name);
        s.author = Trimmed(dialog.m_author);
        s.keyword = Trimmed(dialog.m_keyword);
        s.description = Trimmed(dialog.m_description);
        s.fileType = dialog.m_fileType;
        s.includeSubfolders = dialog.m_includeSubfolders;
        s.lookIn = dialog.m_lookIn;
        // the type alone is no criterion
        if (!s.name.IsEmpty() || !s.author.IsEmpty() || !s.keyword.IsEmpty() || !s.description.IsEmpty()) break;
        AppMessageBox(IDS_SEARCH_NEEDS_CRITERION, MB_OK | MB_ICONWARNING);
    }
    PrepareSearchStart(progress);
    CDialInterludeSearch dialog(progress, nullptr, owner);
    dialog.DoModal();
}

void RunFindOnInternet(CWnd* owner)
{
    // The two locals carry the entry from one pass to the next. The settings are written at every
    // OK, even for a blank query: three spaces are trimmed to nothing, stored, and the dialog
    // comes back empty after the warning.
    CString query = AppSettings.webSearchString;
    int engine = AppSettings.webSearchEngine;
    for (;;) {
        CDialSearchInternet dialog(owner);
        dialog.m_query = query;
        dialog.m_engine = engine;
        if (dialog.DoModal() != IDOK) return;
        query = Trimmed(dialog.m_query);
        engine = dialog.m_engine;
        AppSettings.webSearchString = query;
        AppSettings.webSearchEngine = engine;
        if (!query.IsEmpty()) break;
        AppMessageBox(IDS_SEARCH_NEEDS_QUERY, MB_OK | MB_ICONWARNING);
    }
    BuildImageSearchUrl(query, engine);
}

void RunSearchCommand(UINT id)
{
    CMainFrame* frame = g_mainFrame;
    if (!frame) return;
    switch (id) {
    case ID_FIND_IN_COMPUTER:
        RunFindInComputer(frame->m_computerSearchProgress, frame);
        break;
    case ID_FIND_ON_INTERNET:
        RunFindOnInternet(frame);
        break;
    case ID_FIND_IN_LIBRARIAN:
    case ID_FIND_MEDIA_FILES:
        ShowLibrarianForSearch();
        // SendMessage returns only when the dialog command has been handled. It goes through the
        // frame's own command handling instead of calling RunFindInLibrarian directly.
        frame->SendMessage(WM_COMMAND, ID_FIND_IN_LIBRARIAN_DIALOG);
        break;
    case ID_FIND_IN_LIBRARIAN_DIALOG:
        ShowLibrarianForSearch();
        RunFindInLibrarian(frame->m_librarianSearchProgress, frame);
        break;
    default:
        break;
    }
}

void InstallSearchHooks()
{
    g_shellHooks.runSearchCommand = RunSearchCommand;
}
