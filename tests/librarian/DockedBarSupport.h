// The real Librarian bar docked in a main window of the test's own: made, shown without
// activation, and closed again, for the tests that drive the bar's windows.
#pragma once
#include <memory>
#include "fx/FrameWnd.h"
// the icon model's colour constants come before the shell's fallbacks of them
#include "iconmodel/IconObject.h"
#include "librarian/LibraryBar.h"
#include "tests/support/TestSupport.h"

namespace libtest {

// Docks the bar at the left of a main window the caller has created, makes that window the
// application's main window and shows it without activating it; the messages of settleMs
// milliseconds are dispatched. FALSE when the bar cannot be made.
inline BOOL DockLibraryBar(CWinApp& app, CFrameWnd& frame, CLibraryBar& bar, DWORD settleMs)
{
    app.m_pMainWnd = &frame;
    frame.EnableDocking(CBRS_ALIGN_ANY);
    if (!bar.Create(&frame)) return FALSE;
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    frame.RecalcLayout();
    frame.ShowWindow(SW_SHOWNOACTIVATE);
    frame.UpdateWindow();
    PumpMessages(settleMs);
    return TRUE;
}

// Destroys the bar, then the main window (which deletes itself).
inline void CloseLibraryBar(CWinApp& app, CFrameWnd* frame, std::unique_ptr<CLibraryBar>& bar)
{
    if (bar->m_hWnd) bar->DestroyWindow();
    bar.reset();
    app.m_pMainWnd = nullptr;
    if (frame->m_hWnd) frame->DestroyWindow();
}

}  // namespace libtest
