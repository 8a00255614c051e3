// The two tools that change no pixels by themselves: the selection tool (a rubber band that
// becomes the format's selection, or a drag that moves the selection, lifting its pixels first)
// and the colour picker (a pixel's colour into the colour bar, then back to the previous tool).
#include "iconeditor/ToolClasses.h"
#include "colors/ToolBarColors.h"
#include "globals/AppGlobals.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconView.h"
#include "iconmodel/IconObject.h"
#include "shell/MainFrame.h"
#include <algorithm>

namespace {

BOOL InsideInclusive(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

CToolBarColors* ColorBar()
{
    return g_mainFrame ? dynamic_cast<CToolBarColors*>(g_mainFrame->m_pColorBar) : nullptr;
}

}  // namespace

// ------------------------------------------------------------------------------- selection

HCURSOR CSelectTool::GetCursor(CIconView* view)
{
    m_pView = view;
    CIconObject* format = view ? view->GetCurrentFormat() : nullptr;
    if (format && InsideInclusive(format->m_rcSelection, view->m_ptCurrentPixel)) return ::LoadCursorW(nullptr, IDC_SIZEALL);
    return m_hCursor;
}

void CSelectTool::OnButtonDown(int x, int y)
{
    CIconObject* format = GetFormat();
    if (!format || !m_pView) return;
    m_ptStart = POINT{x, y};
    m_bMoving = 0;
    m_ptEnd = POINT{-1, -1};
    m_rcSavedSelection = format->m_rcSelection;
    if (::GetCapture() != m_pView->m_hWnd) m_pView->SetCapture();
    if (InsideInclusive(format->m_rcSelection, m_pView->m_ptCurrentPixel)) {
        m_bMoving = 1;
    } else if (format->m_bSelection) {
        // a press outside ends the selection, its floating pixels merged
        m_pView->DropFloatingSelection();
        m_pView->UpdateWindow();
    }
    m_rcRubberBand = RECT{-1, -1, -1, -1};
}

void CSelectTool::OnMouseMove(int x, int y)
{
    CIconObject* format = GetFormat();
    if (!format || !m_pView) return;
    if (m_bMoving) {
        if (m_ptEnd.x == -1) {
            // the first move: one undo step, and the pixels lifted unless they float already
            format->PushUndo(0);
            if (!format->m_pFloatColor || !format->m_pFloatMask) {
                const RECT r = m_rcSavedSelection;
                format->LiftSelection(&format->m_pFloatColor, &format->m_pFloatMask, 0, r.left, r.top, r.right, r.bottom);
            }
            m_pView->Invalidate(FALSE);
        }
        format->m_rcSelection = m_rcSavedSelection;
        ::OffsetRect(&format->m_rcSelection, x - m_ptStart.x, y - m_ptStart.y);
        m_pView->Invalidate(FALSE);
        m_ptEnd = POINT{x, y};
        return;
    }
    m_ptEnd = POINT{x, y};
    if (IsKeyDown(VK_SHIFT)) MakeSquareEnd(m_ptStart, &m_ptEnd, format->m_nWidth, format->m_nHeight);
    const RECT band = {std::min(m_ptStart.x, m_ptEnd.x), std::min(m_ptStart.y, m_ptEnd.y), std::max(m_ptStart.x, m_ptEnd.x),
                       std::max(m_ptStart.y, m_ptEnd.y)};
    if (::EqualRect(&band, &m_rcRubberBand)) return;
    if (m_rcRubberBand.left != -1) m_pView->DrawXorFrame(m_rcRubberBand);
    m_pView->DrawXorFrame(band);
    m_rcRubberBand = band;
}

void CSelectTool::OnButtonUp()
{
    CIconObject* format = GetFormat();
    if (!m_pView) return;
    if (::GetCapture() == m_pView->m_hWnd && !m_pView->m_bHoverCapture) ::ReleaseCapture();
    if (!format) return;
    if (m_bMoving) {
        if (m_ptEnd.x != -1) {
            format->m_rcSelection = m_rcSavedSelection;
            ::OffsetRect(&format->m_rcSelection, m_ptEnd.x - m_ptStart.x, m_ptEnd.y - m_ptStart.y);
            m_pView->RefreshSidePreviews();
            if (CIconDoc* doc = m_pView->GetDocument()) {
                doc->UpdateAllViews(nullptr);
                doc->SetModifiedFlag(TRUE);
            }
            m_pView->UpdateModifiedIndicator();
            format->m_bSelectionInPlace = 0;
        } else {
            // a click inside the selection merges its floating pixels
            m_pView->DropFloatingSelection();
        }
        return;
    }
    m_pView->DrawXorFrame(m_rcRubberBand);
    format->m_bSelection = 1;
    format->m_bSelectionInPlace = 1;
    format->m_rcSelection = m_rcRubberBand;
    if (m_rcRubberBand.left != -1)
        m_pView->Invalidate(FALSE);
    else
        m_pView->DropFloatingSelection();   // a click without dragging leaves no selection
}

// ---------------------------------------------------------------------------- colour picker

void CPickTool::OnButtonDown(int x, int y)
{
    CIconObject* format = GetFormat();
    if (!format) return;
    m_ptStart = POINT{x, y};
    COLORREF color = 0, mask = 0;
    {
        HDC c = ::CreateCompatibleDC(nullptr), m = ::CreateCompatibleDC(nullptr);
        HGDIOBJ oc = ::SelectObject(c, format->m_bmColor.GetSafeHandle());
        HGDIOBJ om = ::SelectObject(m, format->m_bmMask.GetSafeHandle());
        color = ::GetPixel(c, x, y) & 0xFFFFFF;
        mask = ::GetPixel(m, x, y) & 0xFFFFFF;
        ::SelectObject(c, oc);
        ::SelectObject(m, om);
        ::DeleteDC(c);
        ::DeleteDC(m);
    }
    int alpha = -1;
    DWORD drawColor = color;
    if (format->m_bAlpha) {
        // the mask holds the alpha as grey; Shift or Ctrl keeps the colour bar's alpha
        if (!IsKeyDown(VK_SHIFT) && !IsKeyDown(VK_CONTROL)) alpha = GetRValue(mask);
    } else if (mask == 0xFFFFFF) {
        drawColor = color == 0xFFFFFF ? DRAWCOLOR_INVERSE : DRAWCOLOR_TRANSPARENT;
    }
    CToolBarColors* bar = ColorBar();
    if (!bar) return;
    if (m_bLeftButton)
        bar->SetForegroundColor(drawColor, alpha);
    else
        bar->SetBackgroundColor(drawColor, alpha);
}

void CPickTool::OnButtonUp()
{
    // a one-shot tool: the tool chosen before it is current again
    if (m_pView) m_pView->m_nCurrentTool = m_pView->m_nPreviousTool;
}
