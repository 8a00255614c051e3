// CIconView: the floating selection of the current format: stamping, moving, dropping, putting
// it behind or in front of the image, and dropping the selections of every format.
#include "iconeditor/IconView.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconDoc.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectOps.h"

// Handles pixels that float over a format's picture as separate colour and mask bitmaps, with an
// optional shape, at the place given by m_rcSelection. The first move lifts them from the picture,
// and later moves shift the rectangle. Stamping merges a copy and keeps them floating, while
// dropping merges them and ends the selection; both push an undo step before the merge. A
// rectangle whose left and right are both -1 counts as unset.
BOOL IsSelectionRectSet(const CIconObject* format)
{
    return !(format->m_rcSelection.left == -1 && format->m_rcSelection.right == -1);
}

namespace {

// Merges a copy of the floating selection into the format's picture at the selection.
void MergeFloating(CIconObject* format, DWORD key)
{
    format->MergeImage(&format->m_bmColor, &format->m_bmMask, format->m_pFloatColor, format->m_pFloatMask,
                       AppSettings.transparentCopy, key, 0, format->m_bPasteBehind, format->m_pFloatShape,
                       format->m_rcSelection.left, format->m_rcSelection.top, format->m_rcSelection.right,
                       format->m_rcSelection.bottom);
}

// Ends the format's selection: one undo step, the floating part merged with the key colour and
// deleted, the rectangle reset. TRUE when pixels changed.
BOOL DropFormatSelection(CIconObject* format, DWORD key)
{
    const BOOL floating = format->m_pFloatColor && format->m_pFloatMask;
    // Pushed while the flag, the floating bitmaps and the rectangle are still in place. A
    // selection without floating pixels adds no undo step.
    if (floating && IsSelectionRectSet(format)) format->PushUndo(0);
    format->m_bSelection = 0;
    format->m_bEditFlag = 1;
    // The merge reads the floating bitmaps, the shape, the behind flag and the rectangle, so it
    // has to come before they are deleted and reset below.
    if (floating && IsSelectionRectSet(format)) MergeFloating(format, key);
    delete format->m_pFloatColor;
    delete format->m_pFloatMask;
    delete format->m_pFloatShape;
    format->m_pFloatColor = format->m_pFloatMask = nullptr;
    format->m_pFloatShape = nullptr;
    format->m_bPasteBehind = 0;
    format->m_rcSelection = {-1, -1, -1, -1};
    return floating;
}

}  // namespace

void CIconView::DropFloatingSelection()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !format->m_bSelection) return;
    // After floating pixels were dropped, the side previews and all views are refreshed; otherwise
    // only the selection frame has gone and repainting this view is enough.
    if (DropFormatSelection(format, GetFormatDropKey())) {
        RefreshSidePreviews();
        if (m_pDocument) m_pDocument->UpdateAllViews(nullptr);
    } else {
        Invalidate(FALSE);
    }
}

void CIconView::DropAllFloatingSelections()
{
    CIconDoc* doc = GetDocument();
    if (!doc) return;
    for (int i = 0; i < doc->GetFormatCount(); ++i) {
        CIconObject* format = doc->GetFormat(i);
        if (!format || !format->m_bSelection) continue;
        // each format drops with the colour bar's background of its own depth
        const DWORD key = g_pfnColorBarBackground ? g_pfnColorBarBackground(format->m_nBitCount) : DRAWCOLOR_TRANSPARENT;
        DropFormatSelection(format, key);
    }
    // Refreshed once after the loop, not for each format dropped.
    RefreshSidePreviews();
    if (m_hWnd) Invalidate(FALSE);
}

void CIconView::StampFloatingSelection()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !format->m_bSelection || !format->m_pFloatColor || !format->m_pFloatMask || !IsSelectionRectSet(format))
        return;
    format->PushUndo(0);
    MergeFloating(format, GetFormatDropKey());
    RefreshSidePreviews();
    if (m_pDocument) m_pDocument->UpdateAllViews(nullptr);
}

void CIconView::MoveSelection(int dx, int dy, BOOL stamp)
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !format->m_bSelection || !IsSelectionRectSet(format)) return;
    // The first move only lifts the pixels, and stamp has no effect on it.
    if (!format->m_pFloatColor || !format->m_pFloatMask) {
        const RECT r = format->m_rcSelection;
        format->LiftSelection(&format->m_pFloatColor, &format->m_pFloatMask, 0, r.left, r.top, r.right, r.bottom);
    } else if (stamp) {
        // Stamps before the rectangle is shifted, so the copy lands at the old place: with columns
        // 4 to 11 and dx 3, the copy stays at 4 and the floating pixels go on to 7 to 14.
        StampFloatingSelection();
    }
    ::OffsetRect(&format->m_rcSelection, dx, dy);
    RefreshSidePreviews();
    if (m_pDocument) m_pDocument->UpdateAllViews(nullptr);
}

void CIconView::PutFloatingSelectionBehind()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !format->m_bSelection || !format->m_pFloatColor || !IsSelectionRectSet(format) || format->m_bPasteBehind)
        return;
    // Only the flag changes here; MergeFloating passes it on when the selection is stamped or
    // dropped.
    format->m_bPasteBehind = 1;
    RefreshSidePreviews();
    if (m_pDocument) m_pDocument->UpdateAllViews(nullptr);
}

void CIconView::PutFloatingSelectionInFront()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !format->m_bSelection || !format->m_pFloatColor || !IsSelectionRectSet(format) || !format->m_bPasteBehind)
        return;
    format->m_bPasteBehind = 0;
    RefreshSidePreviews();
    if (m_pDocument) m_pDocument->UpdateAllViews(nullptr);
}
