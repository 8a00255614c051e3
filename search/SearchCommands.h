// The main window's find commands: find in the computer (32922), find images on the Internet
// (32923), find in the Librarian (32924 and 33145, which show the Librarian bar and then run
// 33144, the Librarian search dialog). A search is run by its modal progress dialog; when the
// worker is done the main window's done handler opens the found-files window.
#pragma once
#include <windows.h>

class CWnd;
struct SearchProgress;

// Runs the find command id (resources/searches_ids.h) on the main window.
void RunSearchCommand(UINT id);

// The commands' steps with the record and the owner window given.
// The computer search dialog until OK with a look-in folder (Cancel ends it), then the search.
void RunFindInComputer(SearchProgress& progress, CWnd* owner);
// The Librarian search dialog until OK with a criterion, then the search.
void RunFindInLibrarian(SearchProgress& progress, CWnd* owner);
// The Internet dialog until OK with a query, then the site's address opened.
void RunFindOnInternet(CWnd* owner);
// Shows the Librarian bar when it is hidden ("LibrarianVisible" 1, the bar focused, the desktop
// re-arranged when "ReorganiseAuto" is on).
void ShowLibrarianForSearch();

// Empties the found paths, clears the stop flag and resets the record for a new search.
void PrepareSearchStart(SearchProgress& progress);

// Installs the command hook of the main window.
void InstallSearchHooks();
