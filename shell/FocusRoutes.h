// The commands that the main window hands to the Librarian or to the active view by the
// keyboard focus.
#pragma once
#include <windows.h>

// TRUE when `routed` is such a command and the Librarian or the view is given `target` for it,
// so that a key bound to `routed` carries out `target`.
BOOL FocusRouteCarries(UINT routed, UINT target);
