// Wait cursors: the program's saved-cursor slot and the framework's nested wait cursor.
#include "fx/WaitCursor.h"
#include "fx/MsgMap.h"

HCURSOR g_hSavedCursor = nullptr;

static HCURSOR WaitCursorHandle()
{
    return ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT));
}

// The thread that filled the slot: only it restores the cursor, so that a reader or writer that
// runs on another thread (a build thread) and ends with RestoreSlotCursor leaves the interface
// thread's saved cursor alone.
static DWORD s_slotThread = 0;

BOOL ShowSlotWaitCursor()
{
    if (g_hSavedCursor) return FALSE;
    s_slotThread = GetCurrentThreadId();
    HCURSOR hPrevious = ::SetCursor(WaitCursorHandle());
    // an empty slot means "no wait cursor": keep the arrow when there was no cursor at all
    g_hSavedCursor = hPrevious ? hPrevious : ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    return TRUE;
}

BOOL RestoreSlotCursor()
{
    if (!g_hSavedCursor || GetCurrentThreadId() != s_slotThread) return FALSE;
    ::SetCursor(g_hSavedCursor);
    g_hSavedCursor = nullptr;
    return TRUE;
}

// The framework's wait cursor is a user-interface-thread affair like the slot.
static int s_waitCount = 0;
static HCURSOR s_hCursorRestore = nullptr;

void AfxDoWaitCursor(int nCode)
{
    if (nCode > 0) {
        HCURSOR hPrevious = ::SetCursor(WaitCursorHandle());
        if (s_waitCount++ == 0) s_hCursorRestore = hPrevious;
    } else if (nCode < 0) {
        if (s_waitCount == 0) return;
        if (--s_waitCount == 0) {
            ::SetCursor(s_hCursorRestore ? s_hCursorRestore : ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
            s_hCursorRestore = nullptr;
        }
    } else if (s_waitCount > 0) {
        ::SetCursor(WaitCursorHandle());
    }
}

BOOL AfxIsWaitCursorShown()
{
    return s_waitCount > 0;
}

void CCmdTarget::BeginWaitCursor()
{
    AfxDoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    AfxDoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor()
{
    AfxDoWaitCursor(0);
}
