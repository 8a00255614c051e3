// What the main window does when a search has ended (its handlers of the two messages below
// are in SearchDone.cpp).
#pragma once
#include <windows.h>

struct SearchProgress;

// Posted by the search progress dialogs to the main window when their worker is done; no
// arguments.
#define WM_QV_LIBRARIANSEARCHDONE (WM_USER + 16)
#define WM_QV_COMPUTERSEARCHDONE (WM_USER + 17)

// The steps of both done handlers: cancelled with results asks "Display found files?"
// (Yes shows them), finished without results says "No Match Found.", finished with results
// shows them; showing them hides the welcome window and asks the found-files template (the
// fifth) for a new document, g_computerResults being computer while it does; in every case the
// document windows are marked for re-arrangement. hWndWelcome may be null.
void RunSearchDoneSteps(const SearchProgress& progress, BOOL computer, HWND hWndWelcome);
