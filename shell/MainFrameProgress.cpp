// CMainFrame: the progress of long operations, drawn over the status bar's first pane: the text
// on the left, a bar of 4-pixel cells and the percentage.
#include "shell/MainFrame.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include "resources/common_ids.h"
#include <algorithm>

// Shows a progress display by drawing straight onto the status bar's window between a begin and an
// end call. BeginStatusProgress saves the pane's text and fixes the number of cells,
// StepStatusProgress turns done and total into cells and a percentage, and EndStatusProgress puts
// the text back. Steps outside such a pair do nothing.
void CMainFrame::BeginStatusProgress(LPCWSTR text)
{
    if (!m_bProgressAvailable || !m_wndStatusBar.m_hWnd) return;
    m_strProgressText = text ? CString(text) : CString();
    if (m_strProgressText.IsEmpty() && !m_strProgressText.LoadString(IDS_PLEASE_WAIT))
        m_strProgressText = u"Please Wait ...";
    m_strProgressSaved = m_wndStatusBar.GetPaneText(0);
    m_wndStatusBar.SetPaneText(0, m_strProgressText, TRUE);
    CRect rc;
    m_wndStatusBar.GetItemRect(0, &rc);
    m_nProgressPercent = 0;
    m_nProgressCells = 0;
    // No cell count equals -1, so if the first drawing gets no device context, the next step still
    // draws.
    m_nLastDrawnCells = -1;
    m_nProgressDraws = 0;
    m_bProgressActive = TRUE;
    m_nProgressCellCount = ProgressCellCount(rc.Width(), !m_strProgressText.IsEmpty());
    // The bar paints its new text now, so that this pending paint does not land on top of the
    // cells drawn next.
    m_wndStatusBar.UpdateWindow();
    DrawStatusProgress();
}

int CMainFrame::ProgressCellCount(int paneWidth, BOOL hasText)
{
    // The reserve covers the text and the percentage. A pane 330 wide with text leaves 200 pixels,
    // so 50 cells; one 100 wide leaves none, and 100 cells is the limit.
    const int room = paneWidth - (hasText ? 130 : 30);
    return std::min(std::max(room, 0) / 4, 100);
}

void CMainFrame::StepStatusProgress(UINT done, UINT total)
{
    if (!m_bProgressAvailable || !m_bProgressActive || total == 0) return;
    // The product is taken in 64 bits so large counts don't overflow. With 50 cells, 3 of 8 gives
    // 18 cells and 37 percent.
    const UINT cells = static_cast<UINT>(static_cast<ULONGLONG>(done) * static_cast<UINT>(m_nProgressCellCount) / total);
    const ULONGLONG percent = static_cast<ULONGLONG>(done) * 100 / total;
    m_nProgressPercent = static_cast<int>(std::min<ULONGLONG>(percent, 100));
    // Drawing waits for a change in cells, so the percentage on screen may lag: with 20 cells it
    // moves about every 5 percent.
    if (static_cast<int>(cells) != m_nLastDrawnCells) {
        m_nProgressCells = static_cast<int>(cells);
        DrawStatusProgress();
    }
}

void CMainFrame::EndStatusProgress()
{
    if (!m_bProgressAvailable || !m_wndStatusBar.m_hWnd) return;
    m_wndStatusBar.SetPaneText(0, m_strProgressSaved, TRUE);
    m_nProgressCells = 0;
    m_bProgressActive = FALSE;
    m_strProgressText.Empty();
}

void CMainFrame::DrawStatusProgress()
{
    if (!m_bProgressAvailable || !m_bProgressActive || !m_wndStatusBar.m_hWnd) return;
    CRect r;
    m_wndStatusBar.GetItemRect(0, &r);
    const int o = m_strProgressText.IsEmpty() ? 0 : 90;
    HDC dc = ::GetDC(m_wndStatusBar.m_hWnd);
    if (!dc) return;
    const int saved = SaveDC(dc);
    // With text and 50 cells the frame runs from 94 to 294 past the pane's left edge, and the
    // percentage starts at 300.
    CRect frame(r.left + o + 4, r.top + 1, r.left + o + (m_nProgressCellCount + 1) * 4, r.bottom - 2);
    DrawEtchedFrame(dc, frame);
    CRect inside = frame;
    inside.DeflateRect(2, 2);
    inside.top += 1;
    inside.left += 1;
    auto fill = [dc](const CRect& rc, COLORREF color) {
        if (rc.IsRectEmpty()) return;
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
    };
    if (m_nProgressCells > 0) {
        // The clamp matters even at the end: 50 cells from 97 would reach 297, but the inside
        // stops at 292. It also holds when done exceeds total.
        const int split = std::min(inside.left + m_nProgressCells * 4, static_cast<int>(inside.right));
        fill(CRect(inside.left, inside.top, split, inside.bottom), ThemeColors.clrAccent);
        fill(CRect(split, inside.top, inside.right, inside.bottom), ThemeColors.clrControlBack);
    } else {
        fill(inside, ThemeColors.clrControlBack);
    }
    m_nLastDrawnCells = m_nProgressCells;
    ++m_nProgressDraws;
    CString percent;
    // The trailing spaces, drawn with an opaque background, wipe what a longer number left behind.
    percent.Format(u"%d%%       ", m_nProgressPercent);
    CRect rcText(r.left + o + m_nProgressCellCount * 4 + 10, r.top + 1, r.right, r.bottom);
    SelectObject(dc, g_uiFont09);
    SetBkColor(dc, ThemeColors.clrControlBack);
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, ThemeColors.clrText);
    DrawTextW(dc, percent, -1, &rcText, DT_LEFT | DT_TOP);
    // This takes the shared font out of the device context before it is released.
    RestoreDC(dc, saved);
    ::ReleaseDC(m_wndStatusBar.m_hWnd, dc);
}
