// CIconView: undo and redo of the current format, select all, erase, and the floating
// selection's place in front of or behind the picture.
#include "iconeditor/IconView.h"
#include "colors/ToolBarColors.h"
#include "fx/CmdUI.h"
#include "globals/AppSettings.h"
#include "iconeditor/DrawTool.h"
#include "iconeditor/IconDoc.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectOps.h"
#include "iconeditor/dialogs/IconImageCommands.h"

namespace {


// Both bitmaps are needed before anything can be merged. m_pFloatShape is not tested here, so a
// floating selection may come without one.
bool HasFloating(const CIconObject& format) { return format.m_pFloatColor && format.m_pFloatMask; }

// Clearing the pointers after the deletes makes a second call harmless, since deleting null does
// nothing. The selection flag and rectangle are left alone and remain the caller's business.
void DeleteFloating(CIconObject& format)
{
    delete format.m_pFloatColor;
    delete format.m_pFloatMask;
    delete format.m_pFloatShape;
    format.m_pFloatColor = format.m_pFloatMask = nullptr;
    format.m_pFloatShape = nullptr;
    format.m_bPasteBehind = 0;
}

}  // namespace

void CIconView::SyncColorBar()
{
    if (g_mainFrame)
        if (auto* bar = dynamic_cast<CToolBarColors*>(g_mainFrame->m_pColorBar)) bar->SyncWithIconView(this);
}

// Writes the floating pixels into the format's own bitmaps and then drops them. It pushes no undo
// step and leaves m_bSelection and the rectangle as they were.
void CIconView::MergeFloatingIntoImage(CIconObject* format)
{
    if (!format || !format->m_bSelection || !HasFloating(*format)) return;
    // The rectangle says where the pixels land. Without one the floating bitmaps are deleted
    // unmerged.
    if (HasSelectionRect(*format))
        format->MergeImage(&format->m_bmColor, &format->m_bmMask, format->m_pFloatColor, format->m_pFloatMask,
                           AppSettings.transparentCopy, GetFormatDropKey(), 0, format->m_bPasteBehind,
                           format->m_pFloatShape, format->m_rcSelection.left, format->m_rcSelection.top,
                           format->m_rcSelection.right, format->m_rcSelection.bottom);
    DeleteFloating(*format);
}

void CIconView::OnEditUndo()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !format->CanUndo()) return;
    // Has to run before the depth is copied below, because m_nBitCount is read from the state that
    // Undo brings back.
    format->Undo();
    // undoing a depth conversion of an image project brings the project's depth back too
    if (IsImageProject()) GetDocument()->m_imageDepth = format->m_nBitCount;
    // Only the repaint depends on a window; the previews and the document's other views are
    // refreshed either way.
    if (m_hWnd) Invalidate(FALSE);
    RefreshSidePreviews();
    if (m_pDocument) m_pDocument->UpdateAllViews(nullptr);
    SyncColorBar();
}

void CIconView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    CIconObject* format = GetCurrentFormat();
    pCmdUI->Enable(format && format->CanUndo());
}

// Mirrors OnEditUndo step by step, including the project depth, which follows the format's bit
// count after the step.
void CIconView::OnEditRedo()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !format->CanRedo()) return;
    format->Redo();
    if (IsImageProject()) GetDocument()->m_imageDepth = format->m_nBitCount;
    if (m_hWnd) Invalidate(FALSE);
    RefreshSidePreviews();
    if (m_pDocument) m_pDocument->UpdateAllViews(nullptr);
    SyncColorBar();
}

void CIconView::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    CIconObject* format = GetCurrentFormat();
    pCmdUI->Enable(format && format->CanRedo());
}

void CIconView::OnEditSelectAll()
{
    CIconObject* format = GetCurrentFormat();
    if (!format) return;
    // a drawing in progress ends without being applied
    m_bTracking = 0;
    // Must come before the rectangle is replaced: m_rcSelection still holds the place of the
    // floating pixels, and after the next lines they would be merged over the full picture area
    // instead.
    MergeFloatingIntoImage(format);
    format->m_bSelection = 1;
    // Right and bottom are inclusive, so a 32 by 32 format gets {0, 0, 31, 31}.
    format->m_rcSelection = {0, 0, format->m_nWidth - 1, format->m_nHeight - 1};
    if (m_hWnd) Invalidate(FALSE);
}

void CIconView::OnEditErase()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !format->m_bSelection) return;
    // The undo step is taken before the first change, while the floating bitmaps and the rectangle
    // still exist.
    format->PushUndo(0);
    // Remembered before DeleteFloating clears the pointers. Tested afterwards it would always be
    // false, and discarding a floating selection would also erase the picture beneath it.
    const bool floating = HasFloating(*format) && HasSelectionRect(*format);
    DeleteFloating(*format);
    // a floating selection is discarded; a selected rectangle becomes transparent
    if (!floating && HasSelectionRect(*format)) format->EraseSelection();
    // Reset only after EraseSelection, which works on the current selection. Four times -1 stands
    // for no rectangle.
    format->m_rcSelection = {-1, -1, -1, -1};
    format->m_bSelection = 0;
    if (m_hWnd) Invalidate(FALSE);
    RefreshSidePreviews();
    if (m_pDocument) {
        m_pDocument->UpdateAllViews(nullptr);
        m_pDocument->SetModifiedFlag(TRUE);
    }
    UpdateModifiedIndicator();
}

void CIconView::OnUpdateEditErase(CCmdUI* pCmdUI)
{
    CIconObject* format = GetCurrentFormat();
    pCmdUI->Enable(format && format->m_bSelection);
}

// Toggles the order: m_bPasteBehind tells where the selection lies now, and the opposite call is
// made.
void CIconView::OnFloatingToBackground()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !format->m_bSelection || !format->m_pFloatColor || !HasSelectionRect(*format)) return;
    if (format->m_bPasteBehind)
        PutFloatingSelectionInFront();
    else
        PutFloatingSelectionBehind();
    if (m_hWnd) Invalidate(FALSE);
}

void CIconView::OnUpdateFloatingToBackground(CCmdUI* pCmdUI)
{
    CIconObject* format = GetCurrentFormat();
    const bool floating = format && format->m_bSelection && format->m_pFloatColor && HasSelectionRect(*format);
    pCmdUI->Enable(floating);
    // The test of floating comes first, so format is not dereferenced when it is null.
    pCmdUI->SetCheck(floating && format->m_bPasteBehind);
}
