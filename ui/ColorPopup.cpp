/*
 * Shows a grid of colour cells, follows the mouse and the arrow keys over it and reports the
 * result to the owning button. Construction does all the setup: it creates the window, lays it
 * out, adds the tooltips and takes the mouse capture. Mouse moves and arrow keys lead to
 * ChangeSelection, which redraws the two affected items and sends a preview. Mouse release, Enter
 * and Esc lead to EndSelection, which may first run the full colour picker, then sends the final
 * message and destroys the window. That deletes the object, so nothing may touch it after
 * EndSelection returns.
 */
#include "ui/ColorPopup.h"
#include "common/ColorConv.h"
#include "common/DisplayScale.h"
#include "common/DrawPrimitives.h"
#include "globals/AppGlobals.h"
#include <algorithm>
#include <cstdio>

namespace {

struct NamedColor {
    LPCWSTR name;
    // A COLORREF holds blue, green and red from high byte to low: Brown, 0x2A2AA5, is red 0xA5,
    // green 0x2A and blue 0x2A.
    COLORREF color;
};

// The named palette in cell order, eight cells a row. The names are the cells' tooltips.
const NamedColor kNamedColors[40] = {
    {u"Black", 0x000000},          {u"Brown", 0x2A2AA5},         {u"Dark Olive Green", 0x404000},
    {u"Dark Green", 0x005500},     {u"Dark Teal", 0x5E0000},     {u"Dark blue", 0x8B0000},
    {u"Indigo", 0x82004B},         {u"Dark grey", 0x282828},     {u"Dark red", 0x00008B},
    {u"Orange", 0x2068FF},         {u"Dark yellow", 0x008B8B},   {u"Green", 0x009300},
    {u"Teal", 0x8E8E38},           {u"Blue", 0xFF0000},          {u"Blue-grey", 0xC07B7B},
    {u"Grey - 40", 0x666666},      {u"Red", 0x0000FF},           {u"Light orange", 0x5BADFF},
    {u"Lime", 0x32CD32},           {u"Sea green", 0x71B33C},     {u"Aqua", 0xD4FF7F},
    {u"Light blue", 0xC09E7D},     {u"Violet", 0x800080},        {u"Grey - 50", 0x7F7F7F},
    {u"Pink", 0xCBC0FF},           {u"Gold", 0x00D7FF},          {u"Yellow", 0x00FFFF},
    {u"Bright green", 0x00FF00},   {u"Turquoise", 0xD0E040},     {u"Skyblue", 0xFFFFC0},
    {u"Plum", 0x480048},           {u"Light grey", 0xC0C0C0},    {u"Rose", 0xE1E4FF},
    {u"Tan", 0x8CB4D2},            {u"Light yellow", 0xE0FFFF},  {u"Pale green ", 0x98FB98},
    {u"Pale turquoise", 0xEEEEAF}, {u"Pale blue", 0x8B8368},     {u"Lavender", 0xFAE6E6},
    {u"White", 0xFFFFFF},
};

// The hue palette's saturation and lightness; colours chosen in the picker for a hue-palette
// button are forced to them too.
const double kHueSaturation = 0.8;
const double kHueLightness = 0.6;

COLORREF HslChannelsToColor(double h, double s, double l)
{
    double r = 0, g = 0, b = 0;
    HslToRgb(h, s, l, r, g, b);
    // The casts cut off the fraction instead of rounding: 0.92 * 255 = 234.6 becomes 234.
    return RGB(static_cast<int>(r * 255), static_cast<int>(g * 255), static_cast<int>(b * 255));
}

// Filled the first time a hue-palette pop-up opens, kept for the run.
COLORREF g_huePalette[40];
bool g_huePaletteFilled = false;

void FillHuePalette()
{
    if (g_huePaletteFilled) return;
    // The hue is passed as a fraction of a full turn in steps of 9 degrees: cell 10 is 90 / 360.0
    // = 0.25. The last cell is 351 degrees, so red is not repeated at 360. The double divisor
    // matters, as integer division would give 0 for each cell.
    for (int i = 0; i < 40; ++i) g_huePalette[i] = HslChannelsToColor(i * 9 / 360.0, kHueSaturation, kHueLightness);
    g_huePaletteFilled = true;
}

// A picked colour moved onto the hue palette's saturation and lightness. A grey has no hue of
// its own: it takes red's.
COLORREF ForceToHuePalette(COLORREF color)
{
    double h = 0, s = 0, l = 0;
    RgbToHsl(GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0, h, s, l);
    // Keeps the hue in the range from 0 up to but not including 1; a full turn is the same hue as
    // 0.
    if (h < 0 || h >= 1) h = 0;
    return HslChannelsToColor(h, kHueSaturation, kHueLightness);
}

// Rectangle fills with the selected brush and outlines with the selected pen, leaving out the
// right and bottom edge of r. The old objects go back into the DC before the new ones are deleted,
// because GDI objects must not be deleted while selected.
void FillAndFrame(HDC dc, const RECT& r, COLORREF fill, COLORREF outline)
{
    HBRUSH brush = ::CreateSolidBrush(fill);
    HPEN pen = ::CreatePen(PS_SOLID, 1, outline);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
}

}  // namespace

BEGIN_MESSAGE_MAP(CQvColorPopup, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

COLORREF CQvColorPopup::CellColor(BOOL huePalette, int index)
{
    // An index outside the 40 cells yields black here and an empty name in CellName, so neither
    // table is read out of bounds.
    if (index < 0 || index >= 40) return 0;
    if (huePalette) {
        // Filled on demand, because this static function can be called before any pop-up has
        // opened.
        FillHuePalette();
        return g_huePalette[index];
    }
    return kNamedColors[index].color;
}

CString CQvColorPopup::CellName(BOOL huePalette, int index)
{
    if (index < 0 || index >= 40) return CString();
    if (huePalette) {
        CString name;
        name.Format(u"HUE = %d\u00B0", index * 9);
        return name;
    }
    return CString(kNamedColors[index].name);
}

CQvColorPopup::CQvColorPopup(int x, int y, COLORREF color, CQvColorButton* owner, LPCWSTR moreLabel)
    : m_margin(ScaleByDpi(2)), m_initialColor(color), m_currentColor(color), m_owner(owner)
{
    // Rounds up, so a partly filled last row still counts: (40 + 8 - 1) / 8 = 5.
    m_rows = (m_count + m_columns - 1) / m_columns;
    // The lower bound leaves room for a swatch inside its margins and selection frame; with a
    // margin of 2 it is 5 + 4 + 2 = 11. The size must be set before CreatePopup, whose layout uses
    // it.
    m_cellSize = std::max(ScaleByDpi(18), 5 + 2 * m_margin + 2);
    CreatePopup(x, y, moreLabel);
}

CQvColorPopup::~CQvColorPopup() = default;

BOOL CQvColorPopup::CreatePopup(int x, int y, LPCWSTR moreLabel)
{
    if (m_owner && m_owner->m_huePalette) FillHuePalette();
    LPCWSTR cls = AfxRegisterWndClass(CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW, nullptr,
                                      static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
    // The 100 by 100 size is provisional: CalcLayout keeps only the top-left corner and works out
    // the rest.
    if (!CreateEx(0, cls, u"", WS_POPUP | WS_VISIBLE, x, y, 100, 100, m_owner ? m_owner->m_hWnd : nullptr, nullptr))
        return FALSE;
    // Set only after creation has succeeded. On the failure path the flag stays FALSE, so
    // PostNcDestroy cannot delete an object whose constructor is still running.
    m_autoDelete = TRUE;

    m_hasMore = moreLabel != nullptr;
    if (m_hasMore) m_moreLabel = moreLabel;
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        m_font.CreateFontIndirect(&metrics.lfMessageFont);
    // Needs the font and the label, since both decide the size of the button. The tooltips come
    // afterwards because CellRect depends on the m_moreRect set here.
    CalcLayout();

    if (m_toolTip.Create(this)) {
        for (int i = 0; i < m_count; ++i) {
            const CRect r = CellRect(i / m_columns, i % m_columns);
            const CString name = CellName(m_owner && m_owner->m_huePalette, i);
            m_toolTip.AddTool(this, name, &r, 1);
        }
    }
    // With the capture held, mouse messages arrive even when the pointer is outside, which is how
    // OnLButtonUp can notice a click elsewhere and cancel.
    SetCapture();
    return TRUE;
}

void CQvColorPopup::CalcLayout()
{
    const int m = m_margin, s = m_cellSize;
    int buttonWidth = 0, buttonHeight = 0;
    if (m_hasMore) {
        HDC dc = ::GetDC(m_hWnd);
        // The font must be in the DC before measuring, or the label would be sized in the DC's
        // default font.
        HGDIOBJ old = ::SelectObject(dc, m_font.GetSafeHandle() ? m_font.GetSafeHandle() : ::GetStockObject(DEFAULT_GUI_FONT));
        SIZE text = {};
        ::GetTextExtentPoint32W(dc, m_moreLabel, m_moreLabel.GetLength(), &text);
        ::SelectObject(dc, old);
        ::ReleaseDC(m_hWnd, dc);
        buttonHeight = text.cy + 2 * m;
        buttonWidth = text.cx + 2 * m;
    }
    m_rows = (m_count + m_columns - 1) / m_columns;

    CRect w;
    GetWindowRect(&w);
    // With a margin of 2 and 18-pixel cells the window is 8 * 18 + 4 + 2 = 150 wide and 5 * 18 + 4
    // + 2 = 96 high before the button is added.
    w = CRect(w.left, w.top, w.left + m_columns * s + 2 * m + 2, w.top + m_rows * s + 2 * m + 2);
    if (m_hasMore) {
        w.bottom += m + buttonHeight;
        // A label wider than the grid widens the window only; the cells keep their size and stay
        // at the left.
        if (buttonWidth > w.Width()) w.right = w.left + buttonWidth;
        m_moreRect = CRect(m, m, w.Width() - m, m + buttonHeight);
        m_moreRect.DeflateRect(1, 1);
    } else {
        m_moreRect.SetRectEmpty();
    }

    // keep it on the screen; near the bottom it opens above the colour button
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    if (w.right > screenWidth) w.OffsetRect(-(w.right - screenWidth), 0);
    // Comes after the right-edge test, so a window wider than the screen ends up with its left
    // edge visible.
    if (w.left < 0) w.OffsetRect(-w.left, 0);
    if (w.bottom > screenHeight) {
        CRect button;
        if (m_owner && m_owner->m_hWnd) m_owner->GetWindowRect(&button);
        else button = CRect(w.left, w.top, w.left, w.top);
        // Moves the bottom edge to the button's top edge. Without an owner window, the requested
        // top takes that place.
        w.OffsetRect(0, button.top - w.bottom);
    }
    // Kept in screen coordinates for the inside test in OnLButtonUp.
    m_windowRect = w;
    MoveWindow(&w, TRUE);
}

// Gives the cell without its outermost pixel, where DrawCell puts the selection frame. At a margin
// of 2 and a cell size of 18, row 0, column 0 without the button is {4, 4, 20, 20}.
CRect CQvColorPopup::CellRect(int row, int column) const
{
    CRect r;
    r.left = column * m_cellSize + m_margin + 1;
    r.top = row * m_cellSize + m_margin + 1;
    if (m_hasMore) r.top += m_moreRect.Height() + m_margin;
    r.right = r.left + m_cellSize;
    r.bottom = r.top + m_cellSize;
    r.DeflateRect(1, 1);
    return r;
}

BOOL CQvColorPopup::OnEraseBkgnd(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    FillSolidRect(pDC, r, ThemeColors.clrDialogBack);
    // framed on three sides: the top line lies just outside the window
    r.top -= 1;
    FrameSolidRect(pDC, r, ThemeColors.clrBorder);
    return TRUE;
}

void CQvColorPopup::DrawCell(HDC dc, int row, int column)
{
    const int index = row * m_columns + column;
    if (index < 0 || index >= m_count) return;
    CRect r = CellRect(row, column);
    CRect around = r;
    around.InflateRect(1, 1);
    // Clears the full cell first, which also wipes an old selection frame. In an 18-pixel cell
    // with a margin of 2 the swatch drawn last is 12 pixels square.
    FillSolidRect(dc, around, ThemeColors.clrDialogBack);
    if (m_selRow == row && m_selCol == column) FrameSolidRect(dc, around, ThemeColors.clrText);
    r.DeflateRect(m_margin, m_margin);
    FillAndFrame(dc, r, CellColor(m_owner && m_owner->m_huePalette, index), ThemeColors.clrHeaderBack);
}

void CQvColorPopup::DrawMoreButton(HDC dc)
{
    if (!m_hasMore) return;
    CRect r = m_moreRect;
    r.DeflateRect(1, 1);
    r.bottom += 2;
    FillSolidRect(dc, r, ThemeColors.clrHeaderBack);
    if (IsMoreSelected()) FrameSolidRect(dc, r, ThemeColors.clrText);
    CRect text = m_moreRect;
    text.OffsetRect(0, 1);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    DrawTextInColor(dc, &text, m_moreLabel, static_cast<HFONT>(m_font.GetSafeHandle()), ThemeColors.clrText,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SetBkMode(dc, oldMode);
}

void CQvColorPopup::OnPaint()
{
    CPaintDC dc(this);
    // BeginPaint, called by CPaintDC, has the background erased first where needed; the cells and
    // the button then go on top of it.
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column) DrawCell(dc.GetSafeHdc(), row, column);
    DrawMoreButton(dc.GetSafeHdc());
}

// Draws straight into the window without invalidating it. A row of kNone matches neither branch,
// so the first selection has no old item to redraw.
void CQvColorPopup::DrawSelection(int row, int column)
{
    HDC dc = ::GetDC(m_hWnd);
    if (row == kMoreButton) DrawMoreButton(dc);
    else if (row >= 0 && column >= 0) DrawCell(dc, row, column);
    ::ReleaseDC(m_hWnd, dc);
}

void CQvColorPopup::ChangeSelection(int row, int column)
{
    const int oldRow = m_selRow, oldColumn = m_selCol;
    // The members change before the drawing, because DrawCell and DrawMoreButton compare against
    // them: the old item then loses its frame and the new one gains it.
    m_selRow = row;
    m_selCol = column;
    DrawSelection(oldRow, oldColumn);
    DrawSelection(row, column);

    // Selecting the button previews the initial colour again, while m_currentColor keeps the last
    // cell's colour.
    COLORREF preview = m_initialColor;
    if (row >= 0 && column >= 0) {
        preview = CellColor(m_owner && m_owner->m_huePalette, row * m_columns + column);
        m_currentColor = preview;
    }
    if (m_owner && m_owner->m_hWnd) m_owner->SendMessage(WM_QV_COLORCHANGED, preview, 0);
}

void CQvColorPopup::OnMouseMove(UINT, CPoint point)
{
    const int px = point.x - m_margin;
    int py = point.y - m_margin;
    if (m_hasMore) {
        if (m_moreRect.PtInRect(CPoint(px, py))) {
            // Acts only on a change, so moving within one item does not redraw it or send the
            // preview again.
            if (!IsMoreSelected()) ChangeSelection(kMoreButton, kMoreButton);
            return;
        }
        py -= m_moreRect.Height();
    }
    if (px < 0 || py < 0) return;
    const int row = py / m_cellSize, column = px / m_cellSize;
    // The capture also delivers points beyond the grid. They leave the selection as it was.
    if (row >= m_rows || column >= m_columns || row * m_columns + column >= m_count) return;
    if (row != m_selRow || column != m_selCol) ChangeSelection(row, column);
}

void CQvColorPopup::OnLButtonUp(UINT, CPoint point)
{
    CPoint screen = point;
    // The point is in client coordinates and m_windowRect in screen coordinates. A release
    // anywhere inside confirms the current selection, even between cells.
    ClientToScreen(&screen);
    EndSelection(m_windowRect.PtInRect(screen) ? WM_QV_COLORSELECTED : WM_QV_COLORCANCELLED);
}

void CQvColorPopup::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int lastRow = m_rows - 1, lastColumn = m_columns - 1;
    // False both when nothing is selected and when the button is. From either state Left goes to
    // the last cell, Right and Down to the first, and Up to the start of the last row.
    const bool onCell = m_selRow >= 0 && m_selCol >= 0;
    int row = m_selRow, column = m_selCol;
    switch (nChar) {
    case VK_RETURN:
        EndSelection(WM_QV_COLORSELECTED);
        // Returns at once, since EndSelection has normally deleted the object by now and Default
        // would use it.
        return;
    case VK_ESCAPE:
        EndSelection(WM_QV_COLORCANCELLED);
        return;
    case VK_LEFT:
        if (!onCell) row = lastRow, column = lastColumn;
        else column = column == 0 ? lastColumn : column - 1;
        break;
    case VK_RIGHT:
        if (!onCell) row = 0, column = 0;
        else column = column == lastColumn ? 0 : column + 1;
        break;
    case VK_UP:
        if (!onCell) row = lastRow, column = 0;
        else if (row > 0) --row;
        else if (m_hasMore) row = column = kMoreButton;
        else row = lastRow;   // without the button the column wraps round
        break;
    case VK_DOWN:
        if (!onCell) row = 0, column = 0;
        else if (row < lastRow) ++row;
        else if (m_hasMore) row = column = kMoreButton;
        else row = 0;
        break;
    default:
        Default();
        return;
    }
    ChangeSelection(row, column);
    Default();
    (void)nRepCnt;
    (void)nFlags;
}

void CQvColorPopup::EndSelection(UINT message)
{
    // Copied because the object may be deleted during the calls below, after which m_hWnd can no
    // longer be read.
    const HWND self = m_hWnd;
    ::ReleaseCapture();
    // Cell previews have overwritten m_currentColor, so a cancel must put the initial colour back
    // before it is reported.
    if (message == WM_QV_COLORCANCELLED) m_currentColor = m_initialColor;
    if (message == WM_QV_COLORSELECTED && IsMoreSelected()) {
        CWnd* parent = m_owner ? m_owner->GetParent() : nullptr;
        const HWND parentWnd = parent ? parent->m_hWnd : nullptr;
        COLORREF chosen = m_initialColor;
        const BOOL ok = RunColorPicker(m_initialColor, parentWnd, chosen);
        // the dialog may have closed while the picker ran, taking this pop-up with it
        if (!::IsWindow(self) || CWnd::FromHandlePermanent(self) != this) return;
        if (ok) {
            m_currentColor = (m_owner && m_owner->m_huePalette) ? ForceToHuePalette(chosen) : chosen;
        } else {
            // Tells the parent that the picker was cancelled, so that it can drop the live
            // preview. The parent is tested again because it may have been destroyed while the
            // picker ran.
            if (parentWnd && ::IsWindow(parentWnd)) ::SendMessageW(parentWnd, WM_QV_COLORPICKERPREVIEW, static_cast<WPARAM>(-1), 0);
            message = WM_QV_COLORCANCELLED;
            m_currentColor = m_initialColor;
        }
    }
    if (m_owner && m_owner->m_hWnd) m_owner->SendMessage(message, m_currentColor, 0);
    // The owner's handler may already have destroyed the pop-up. Both tests use only the saved
    // handle and the value of this, so they read no member of a deleted object.
    if (::IsWindow(self) && CWnd::FromHandlePermanent(self) == this) DestroyWindow();
}

BOOL CQvColorPopup::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip control sees the mouse only through messages relayed to it; without this call no
    // cell name would appear.
    if (m_toolTip.GetSafeHwnd()) m_toolTip.RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

void CQvColorPopup::OnDestroy()
{
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // Clears the button's pointer before PostNcDestroy deletes the object. The comparison leaves
    // the pointer alone if it already refers to another pop-up.
    if (m_owner && m_owner->m_popup == this) m_owner->m_popup = nullptr;
    CWnd::OnDestroy();
}

void CQvColorPopup::PostNcDestroy()
{
    // The last call the window makes on its object, so deleting here leaves no later message to
    // reach it.
    if (m_autoDelete) delete this;
}
