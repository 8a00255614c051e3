// CIconView: the commands that choose the drawing tool, the brush shape and the fill mode,
// change the zoom and switch the view options (grid, smooth edges, Preserve Transparency).
#include "iconeditor/IconView.h"
#include "fx/CmdUI.h"
#include "globals/AppSettings.h"
#include "iconeditor/DrawTool.h"
#include "iconeditor/IconDoc.h"
#include "iconmodel/IconObject.h"
#include "resources/iconview_ids.h"
#include <algorithm>

namespace {

// Command of each tool number.
const UINT kToolCommands[kDrawToolCount] = {
    ID_TOOL_SELECTION, ID_TOOL_COLOR_PICKER, ID_TOOL_COLOR_REPLACER, ID_TOOL_PENCIL,
    ID_TOOL_BRUSH,     ID_TOOL_FLOOD_FILL,   ID_TOOL_RECTANGLE,      ID_TOOL_FILLED_RECTANGLE,
    ID_TOOL_LINE,      ID_TOOL_ELLIPSE,      ID_TOOL_FILLED_ELLIPSE, ID_TOOL_3DFRAME,
};
// Command of each brush shape.
const UINT kBrushCommands[12] = {
    ID_BRUSH_FINE,          ID_BRUSH_SQUARE_MEDIUM,  ID_BRUSH_SQUARE_LARGE, ID_BRUSH_SQUARE_XLARGE,
    ID_BRUSH_CIRCLE_SMALL,  ID_BRUSH_CIRCLE_MEDIUM,  ID_BRUSH_CIRCLE_LARGE, ID_BRUSH_CIRCLE_XLARGE,
    ID_BRUSH_OBLIQUE_LEFT,  ID_BRUSH_OBLIQUE_RIGHT,  ID_BRUSH_DIAMOND_MEDIUM, ID_BRUSH_DIAMOND_LARGE,
};
// Command of each fill mode.
const UINT kFillCommands[5] = {ID_FILL_SOLID, ID_FILL_VERTICAL, ID_FILL_HORIZONTAL, ID_FILL_RADIAL, ID_FILL_ANGLE};

// Linear search whose result is the position in the table, and that position is itself the tool,
// brush or fill number the view stores. The order of each table therefore fixes the numbering:
// ID_BRUSH_SQUARE_LARGE, third in its table, gives 2. An id that is not in the table gives -1.
template <size_t N>
int IndexOfCommand(const UINT (&table)[N], UINT id)
{
    for (size_t i = 0; i < N; ++i)
        if (table[i] == id) return static_cast<int>(i);
    return -1;
}

}  // namespace

void CIconView::OnToolCommand(UINT nID)
{
    const int tool = IndexOfCommand(kToolCommands, nID);
    // An unknown id changes nothing and leaves a floating selection as it is.
    if (tool < 0) return;
    if (tool == kToolColorPicker) {
        // the picker returns to the tool used before it; choosing it again keeps that tool
        if (m_nCurrentTool != kToolColorPicker) m_nPreviousTool = m_nCurrentTool;
        m_nCurrentTool = kToolColorPicker;
    } else {
        m_nCurrentTool = tool;
        // Set only on this branch, so the color picker, a temporary tool, is not recorded as the
        // default.
        g_defaultTool = tool;
    }
    // Reached for the picker too, and also when the current tool is chosen again.
    DropFloatingSelection();
}

void CIconView::OnUpdateToolCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    // The check is worked out from the same table as the command, so among the tool commands only
    // the current tool's entry is checked.
    pCmdUI->SetCheck(IndexOfCommand(kToolCommands, pCmdUI->m_nID) == m_nCurrentTool);
}

void CIconView::OnBrushCommand(UINT nID)
{
    const int shape = IndexOfCommand(kBrushCommands, nID);
    if (shape < 0) return;
    m_nBrushShape = shape;
    // The shape goes both to this view and to the global default, as with the tools.
    g_defaultBrush = shape;
}

void CIconView::OnUpdateBrushCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(IndexOfCommand(kBrushCommands, pCmdUI->m_nID) == m_nBrushShape);
}

void CIconView::OnFillModeCommand(UINT nID)
{
    const int mode = IndexOfCommand(kFillCommands, nID);
    // The mode is kept in this view only; unlike tool and brush, no global default is written.
    if (mode >= 0) m_nGradientMode = mode;
}

void CIconView::OnFillAngle()
{
    // This handler gets no command id, so it passes the fixed one, which selects mode 4, the last
    // in the table.
    OnFillModeCommand(ID_FILL_ANGLE);
}

void CIconView::OnUpdateFillModeCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(IndexOfCommand(kFillCommands, pCmdUI->m_nID) == m_nGradientMode);
}

void CIconView::OnReflectedGradient()
{
    m_bReflected = !m_bReflected;
}

void CIconView::OnUpdateReflectedGradient(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bReflected != 0);
}

void CIconView::OnZoomOut()
{
    // A manual zoom step ends the automatic fit, even when the zoom is already at its limit and
    // does not change.
    m_bAutoZoom = 0;
    if (m_nZoom > kIconZoomMin) --m_nZoom;
    CenterImage();
    // A null sender leaves no view out, so this one is updated as well.
    if (m_pDocument) m_pDocument->UpdateAllViews(nullptr);
    UpdateStatusBar();
}

void CIconView::OnUpdateZoomOut(CCmdUI* pCmdUI)
{
    // Same bound as in the handler, so the command is greyed exactly when a step would have no
    // effect.
    pCmdUI->Enable(m_nZoom > kIconZoomMin);
}

void CIconView::OnZoomIn()
{
    m_bAutoZoom = 0;
    if (m_nZoom < kIconZoomMax) ++m_nZoom;
    CenterImage();
    if (m_pDocument) m_pDocument->UpdateAllViews(nullptr);
    UpdateStatusBar();
}

void CIconView::OnUpdateZoomIn(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nZoom < kIconZoomMax);
}

void CIconView::OnFitToWindow()
{
    m_bAutoZoom = !m_bAutoZoom;
    // Switching the fit off keeps the zoom it last gave.
    if (!m_bAutoZoom) return;
    CIconObject* format = GetCurrentFormat();
    // The flag stays on here; only the immediate fit is skipped.
    if (!format || !m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    const int zoom = FitIconZoom(rc.Width(), rc.Height(), format->m_nWidth);
    // With an unchanged zoom there is nothing to center or redraw.
    if (zoom == m_nZoom) return;
    m_nZoom = zoom;
    CenterImage();
    if (m_pDocument) m_pDocument->UpdateAllViews(nullptr);
    UpdateStatusBar();
}

void CIconView::OnUpdateFitToWindow(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bAutoZoom != 0);
}

void CIconView::OnToggleGrid()
{
    m_bShowGrid = !m_bShowGrid;
    // new views follow the last choice
    AppSettings.showGrid = m_bShowGrid;
    if (m_pDocument) m_pDocument->UpdateAllViews(nullptr);
    UpdateStatusBar();
}

void CIconView::OnUpdateToggleGrid(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bShowGrid != 0);
}

void CIconView::OnSmoothEdges()
{
    CIconObject* format = GetCurrentFormat();
    // Without alpha the command does nothing, so the earlier choice is kept for formats that have
    // it.
    if (format && format->m_bAlpha) m_bSmoothEdges = !m_bSmoothEdges;
}

void CIconView::OnUpdateSmoothEdges(CCmdUI* pCmdUI)
{
    CIconObject* format = GetCurrentFormat();
    pCmdUI->Enable(format && format->m_bAlpha);
    // The check follows the stored flag, so it can show on a greyed command.
    pCmdUI->SetCheck(m_bSmoothEdges != 0);
}

void CIconView::OnPreserveTransparency()
{
    // This switch lives in the application settings, not in the view, unlike the grid and smooth
    // edges flags.
    AppSettings.transparentCopy = !AppSettings.transparentCopy;
    Invalidate(FALSE);
    RefreshSidePreviews();
}

void CIconView::OnUpdatePreserveTransparency(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(AppSettings.transparentCopy != 0);
}
