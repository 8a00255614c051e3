/*
 * Passes ticks to the hosted full-screen window and finally deletes it.
 */
#include "globals/FullScreenHost.h"

IFullScreenWindow* g_pFullScreenWnd = nullptr;

BOOL FullScreenIdleTick()
{
    if (!g_pFullScreenWnd) return FALSE;
    g_pFullScreenWnd->OnIdleTick();
    return TRUE;
}

void OnFullScreenClosed()
{
    IFullScreenWindow* window = g_pFullScreenWnd;
    // Cleared before the delete, so code the destructor runs sees null.
    g_pFullScreenWnd = nullptr;
    delete window;
}
