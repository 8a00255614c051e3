// CDrawTool: the tool record, its binding to a view and the press and move entry points. The
// shape machinery of the tools (feedback, commit, the twelve tools themselves) builds on this.
#include "iconeditor/DrawTool.h"
#include "colors/ToolBarColors.h"
#include "globals/AppGlobals.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconView.h"
#include "iconmodel/IconObject.h"
#include "image/DisplayBrush.h"
#include "shell/MainFrame.h"
#include <algorithm>

CDrawTool* g_drawTools[kDrawToolCount] = {};
int g_defaultTool = 0;
int g_defaultBrush = 0;

namespace {

// The cursor resource of each tool number.
const int kToolCursors[kDrawToolCount] = {5208, 5213, 5214, 5215, 5216, 5217, 5218, 5219, 5220, 5209, 5210, 5211};

HCURSOR LoadToolCursor(int id)
{
    HCURSOR cursor = nullptr;
    if (g_resourceModule) cursor = ::LoadCursorW(g_resourceModule, MAKEINTRESOURCEW(id));
    if (!cursor) cursor = ::LoadCursorW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
    return cursor;
}

}  // namespace

ToolColors GetToolColors()
{
    ToolColors colors;
    auto* bar = g_mainFrame ? dynamic_cast<CToolBarColors*>(g_mainFrame->m_pColorBar) : nullptr;
    if (!bar) return colors;
    colors.foreground = bar->m_fgDraw;
    colors.background = bar->m_bkDraw;
    colors.foregroundAlpha = bar->m_nFgOpacity;
    colors.backgroundAlpha = bar->m_nBkOpacity;
    return colors;
}

CDrawTool::CDrawTool(int toolNumber)
{
    const int id = toolNumber >= 0 && toolNumber < kDrawToolCount ? kToolCursors[toolNumber] : toolNumber;
    m_hCursor = LoadToolCursor(id);
}

CDrawTool::~CDrawTool() = default;

HCURSOR CDrawTool::GetCursor(CIconView* view)
{
    m_pView = view;
    return m_hCursor;
}

void CDrawTool::PlotTip(CDC* dc, int x, int y, RECT* out, int)
{
    if (out) *out = RECT{x, y, x + 1, y + 1};
    if (!dc) return;
    CIconObject* format = GetFormat();
    const COLORREF color = format && format->m_bAlpha ? RGB(255, 255, 255) : RGB(0, 0, 0);
    const RECT pixel = {x, y, x + 1, y + 1};
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc->GetSafeHdc(), &pixel, brush);
    ::DeleteObject(brush);
}

void CDrawTool::DrawFeedback() {}

void CDrawTool::Apply() {}

void CDrawTool::DrawShape(CDC*, RECT*, int, int) {}

void CDrawTool::ShowHoverPreview(CIconView* view)
{
    m_pView = view;
    m_pDoc = view ? view->GetDocument() : nullptr;
    if (m_bHoverPreview && view) view->DrawToolPreview();
}

void CDrawTool::DrawFrame3D(CDC*, CDC*, RECT*, int, int) {}

CIconObject* CDrawTool::GetFormat() const
{
    return m_pView ? m_pView->GetCurrentFormat() : nullptr;
}

void CDrawTool::ButtonDown(CIconView* view, int x, int y, int secondary)
{
    m_pView = view;
    m_pDoc = view ? view->GetDocument() : nullptr;
    m_bLeftButton = secondary == 0;
    CIconObject* format = GetFormat();
    if (!format) return;
    ::SetRectEmpty(&m_rcLastFeedback);
    const ToolColors colors = GetToolColors();
    const DWORD color = m_bLeftButton ? colors.foreground : colors.background;
    const int alpha = m_bLeftButton ? colors.foregroundAlpha : colors.backgroundAlpha;
    // an 8-bit format paints through its palette; formats with alpha get the grey of the alpha
    // as mask brush and the colour itself
    if (format->m_nBitCount == 8)
        CreateDisplayColorBrush(color, &m_maskBrush, &m_colorBrush, 8,
                                static_cast<HPALETTE>(format->m_palette.GetSafeHandle()), FALSE, 255);
    else
        CreateDisplayColorBrush(color, &m_maskBrush, &m_colorBrush, format->m_nBitCount, nullptr, format->m_bAlpha, alpha);
    OnButtonDown(x, y);
    if (m_bShowsSize) {
        const RECT one = {1, 1, 1, 1};
        view->ShowSelectionInfo(&one);
    }
}

void CDrawTool::MouseMove(int x, int y)
{
    OnMouseMove(x, y);
    if (m_bShowsSize && m_pView) {
        const RECT r = {std::min(m_ptStart.x, m_ptEnd.x), std::min(m_ptStart.y, m_ptEnd.y), std::max(m_ptStart.x, m_ptEnd.x),
                        std::max(m_ptStart.y, m_ptEnd.y)};
        m_pView->ShowSelectionInfo(&r);
    }
}
