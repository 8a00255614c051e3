// CIconView: mouse, keyboard, cursors and the dispatch to the drawing tools.
#include "iconeditor/IconView.h"
#include "iconeditor/DrawTool.h"
#include "iconeditor/IconDoc.h"
#include "iconmodel/IconObject.h"

int HitTestSelectionHandles(const RECT& rect, POINT point)
{
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const POINT handles[8] = {{L, T}, {L + (R - L) / 2, T}, {R, T}, {R, T + (B - T) / 2},
                              {R, B}, {R - (R - L) / 2, B}, {L, B}, {L, B - (B - T) / 2}};
    for (int i = 0; i < 8; ++i) {
        const RECT box = {handles[i].x - 8, handles[i].y - 8, handles[i].x + 6, handles[i].y + 6};
        if (::PtInRect(&box, point)) return i + 1;
    }
    return ::PtInRect(&rect, point) ? 0 : -1;
}

BOOL CIconView::PreTranslateMessage(MSG* pMsg) { return CScrollView::PreTranslateMessage(pMsg); }
void CIconView::OnLButtonDown(UINT, CPoint) { Default(); }
void CIconView::OnLButtonUp(UINT, CPoint) { Default(); }
void CIconView::OnMouseMove(UINT, CPoint) { Default(); }
void CIconView::OnRButtonDown(UINT, CPoint) { Default(); }
void CIconView::OnRButtonUp(UINT, CPoint) { Default(); }
BOOL CIconView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) { return CScrollView::OnSetCursor(pWnd, nHitTest, message); }
void CIconView::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CIconView::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CIconView::OnEditorKeyDown(UINT) {}
void CIconView::SetGradientExtent(const RECT*) {}
void CIconView::DrawToolPreview() {}
void CIconView::EraseToolPreview() {}
void CIconView::ShowContextMenu(CPoint) {}
HMENU CIconView::BuildContextMenu(HMENU& menu) { menu = nullptr; return nullptr; }
void CIconView::HandleDragMove() {}
void CIconView::EndToolUse() {}
void CIconView::MarkDocumentModified() {}
void CIconView::FreeHandleDragCopies() {}
