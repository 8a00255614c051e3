// The main window's routing table: for each command of no document (or each range of them), the
// one place it goes. CMainFrame::OnCmdMsg looks a command up here before the framework's routing
// through the active document window; a command without an entry goes that usual way (the
// active view, its frame, its document, the main window's message map, the application).
#pragma once
#include <windows.h>

class CCmdUI;
class CMainFrame;

enum class MainRouteKind {
    kColorBar,     // the colour bar's command target (its swatch, palette and slider commands)
    kPreviewBar,   // the 1:1 preview bar's own handler
    kFocus,        // by the keyboard focus: the Librarian bar, the address box or the active view
    kLibrarian,    // the Librarian bar's own command while the bar is shown; greyed while hidden
    kOwn,          // the main window's own update and run functions
    kWebLink,      // a page of the maker's site; greyed while no site address is set
    kFavourite,    // opens the favourite at (id - first) of the favourites list
    kApplication,  // the application object (its recent-file list)
    kViewThenOwn,  // the active document window first; the main window's own run when none takes it
};

// The Librarian windows whose keyboard focus takes a focus-routed command to the Librarian bar.
enum : unsigned {
    kRouteFileList = 1,
    kRouteIconList = 2,
    kRouteTree = 4,
};

struct MainRoute {
    UINT first;
    UINT last;
    MainRouteKind kind;
    // kFocus: the Librarian windows (kRoute* bits) and the bar's command (0: none, greyed there),
    // the view's command, and whether the address box takes it (as an edit command) when focused
    unsigned librarianWindows;
    UINT librarianCommand;
    UINT viewCommand;
    BOOL addressBox;
    // kOwn (both), kViewThenOwn (the update and run used when no view takes the command)
    void (*update)(CMainFrame& frame, UINT id, CCmdUI* ui);
    void (*run)(CMainFrame& frame, UINT id);
    // kWebLink: the page's path on the site
    LPCWSTR webPath;
};

// The entry of a command, or null when the command has none.
const MainRoute* FindMainRoute(UINT id);
// Every entry, in the table's order.
const MainRoute* MainRouteTable(size_t* count);
// The route's kind as a word ("focus", "librarian", ...), for the command census's printout.
const char* MainRouteKindName(MainRouteKind kind);

// TRUE when `routed` is a focus-routed command and the Librarian or the view is given `target`
// for it, so that a key bound to `routed` carries out `target`.
BOOL FocusRouteCarries(UINT routed, UINT target);
