// CDrawTool: the tool record, its binding to a view and the press and move entry points.
#include "iconeditor/DrawTool.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconView.h"
#include "iconmodel/IconObject.h"

CDrawTool* g_drawTools[kDrawToolCount] = {};
int g_defaultTool = 0;
int g_defaultBrush = 0;

CDrawTool::CDrawTool(int) {}
CDrawTool::~CDrawTool() = default;
HCURSOR CDrawTool::GetCursor(CIconView* view)
{
    m_pView = view;
    return m_hCursor;
}
void CDrawTool::PlotTip(CDC*, int x, int y, RECT* out, int) { if (out) *out = RECT{x, y, x + 1, y + 1}; }
void CDrawTool::DrawFeedback() {}
void CDrawTool::Apply() {}
void CDrawTool::DrawShape(CDC*, RECT*, int, int) {}
void CDrawTool::ShowHoverPreview(CIconView* view) { m_pView = view; }
void CDrawTool::DrawFrame3D(CDC*, CDC*, RECT*, int, int) {}
void CDrawTool::ButtonDown(CIconView*, int, int, int) {}
void CDrawTool::MouseMove(int, int) {}
CIconObject* CDrawTool::GetFormat() const { return m_pView ? m_pView->GetCurrentFormat() : nullptr; }
