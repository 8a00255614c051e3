// The file list's mouse, timer and drop handlers: while a drag started from the list runs they
// carry it (DropTable.cpp); otherwise they do the control's own handling.
#include "browser/DropTable.h"
#include "browser/FileListCtrl.h"
#include "browser/ListDrag.h"

void CExplorerListCtrl::OnBeginDrag(NMHDR*, LRESULT* pResult)
{
    BeginFileListDrag(this);
    *pResult = 0;
}

void CExplorerListCtrl::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging) {
        Default();
        return;
    }
    // the cursor position of the move, in screen coordinates
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    TrackFileListDrag(this, screen);
}

void CExplorerListCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (!m_bDragging || nIDEvent != kDragTimerId) {
        Default();
        return;
    }
    POINT screen;
    ::GetCursorPos(&screen);
    DragAutoScrollTick(screen);
}

void CExplorerListCtrl::OnLButtonUp(UINT, CPoint)
{
    if (m_bDragging) DropFileListDrag(this);
    Default();
}

void CExplorerListCtrl::OnCaptureChanged(CWnd* pWnd)
{
    // another window took the mouse (a message box, Alt+Tab): the drag ends without a drop
    if (m_bDragging && (!pWnd || pWnd->GetSafeHwnd() != m_hWnd)) CancelFileListDrag(this);
    Default();
}

// Esc during a drag: it ends without a drop
LRESULT CExplorerListCtrl::OnCancelDrag(WPARAM, LPARAM)
{
    if (!m_bDragging) return FALSE;
    CancelFileListDrag(this);
    return TRUE;
}

void CExplorerListCtrl::OnDropFiles(HDROP hDropInfo)
{
    DropShellFilesOnList(this, hDropInfo);
}

void CExplorerListCtrl::OnRButtonDown(UINT, CPoint point)
{
    OpenFileListContextMenu(this, point);
}
