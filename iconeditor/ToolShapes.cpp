// The dragged shape tools: rectangle, ellipse, line and 3D frame, and the footprint drawing
// that the line, the rectangle outline and the brush share.
#include "iconeditor/ToolClasses.h"
#include "common/DrawPrimitives.h"
#include "iconeditor/DrawToolShapes.h"
#include "iconeditor/IconView.h"
#include "iconmodel/IconObject.h"
#include "image/DisplayBrush.h"
#include <algorithm>

namespace {

// The footprint mode of a drawing scale and the factor its coordinates are multiplied by.
int ModeOfScale(int scale)
{
    // Zero and negative scales share mode 0; from 1 up the mode is the scale itself.
    return scale <= 0 ? 0 : scale;
}
int FactorOfScale(int scale)
{
    // Scales 0 and 1 both keep image coordinates and differ only in mode, while scale 3 turns
    // point 5 into 15.
    return scale >= 2 ? scale : 1;
}

// Both corners count as inside, so right and bottom name the last pixel and callers add 1 for GDI.
// A drag from (9, 2) to (4, 7) gives {4, 2, 9, 7}, six pixels wide and six high.
RECT Normalised(POINT a, POINT b)
{
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void Join(RECT& into, const RECT& r)
{
    // An empty accumulator takes the first rectangle as it is, so a start of {0, 0, 0, 0} does not
    // pull the result to the origin.
    if (::IsRectEmpty(&into))
        into = r;
    else if (!::IsRectEmpty(&r))
        ::UnionRect(&into, &into, &r);
}

// The one-pixel tip of the filled rectangle and ellipse, the footprint of their outlines.
void PlotShapeToolTip(CDrawTool& tool, int filled, CDC* dc, int x, int y, RECT* out, int brushShape)
{
    // The qualified name picks the base class's tip; a virtual call would come back to the
    // override that called this function.
    if (filled)
        tool.CDrawTool::PlotTip(dc, x, y, out, brushShape);
    else
        PlotFootprintTip(tool, dc, x, y, out, brushShape);
}

}  // namespace

// ----------------------------------------------------------------------- shared drawing

void PlotFootprintTip(CDrawTool& tool, CDC* dc, int x, int y, RECT* out, int brushShape)
{
    CIconObject* format = tool.GetFormat();
    const int mode = format && format->m_bAlpha ? 1 : 0;
    // Preset to the single pixel at the point, so out gets a usable rectangle even without a dc.
    RECT r = {x, y, x + 1, y + 1};
    if (dc)
        PlotBrushShape(dc->GetSafeHdc(), x, y, &r, brushShape, mode);
    if (out) *out = r;
}

// Reads the segment from the tool's m_ptStart and m_ptEnd, which must be set first, and needs a
// dc, which the callers check. At scale 3 a segment from (2, 5) to (4, 5) is plotted from (6, 15)
// to (12, 15).
void DrawFootprintSegment(CDrawTool& tool, CDC* dc, RECT* out, int brushShape, int scale)
{
    const int f = FactorOfScale(scale);
    const RECT r = PlotFootprintLine(dc->GetSafeHdc(), tool.m_ptStart.x * f, tool.m_ptStart.y * f, tool.m_ptEnd.x * f,
                                     tool.m_ptEnd.y * f, brushShape, ModeOfScale(scale));
    if (out) *out = r;
}

int EllipsePenWidth(int brushShape)
{
    // Indexed by brush shape: shape 5 gives a pen of 4, and an index outside 0 to 11 gives 1.
    static const int kWidths[12] = {1, 3, 5, 7, 2, 4, 6, 8, 4, 4, 4, 6};
    return brushShape >= 0 && brushShape < 12 ? kWidths[brushShape] : 1;
}

int Frame3DThickness(int brushShape)
{
    // Each entry is half the ellipse's pen width for the same shape, rounded up: shape 3 has width
    // 7 there and thickness 4 here. DrawFrame3D may reduce it further.
    static const int kThickness[12] = {1, 2, 3, 4, 1, 2, 3, 4, 2, 2, 2, 3};
    return brushShape >= 0 && brushShape < 12 ? kThickness[brushShape] : 1;
}

// ----------------------------------------------------------------------------- rectangle

void CRectTool::PlotTip(CDC* dc, int x, int y, RECT* out, int brushShape)
{
    PlotShapeToolTip(*this, m_bFilled, dc, x, y, out, brushShape);
}

void CRectTool::DrawShape(CDC* dc, RECT* out, int brushShape, int scale)
{
    if (!dc) return;
    HDC h = dc->GetSafeHdc();
    const int f = FactorOfScale(scale), mode = ModeOfScale(scale);
    if (!m_bFilled) {
        const int sx = m_ptStart.x * f, sy = m_ptStart.y * f, ex = m_ptEnd.x * f, ey = m_ptEnd.y * f;
        // Top, right, bottom and left side, already in scaled coordinates. The points need no
        // sorting, since a line can run either way.
        const int lines[4][4] = {{sx, sy, ex, sy}, {ex, sy, ex, ey}, {sx, ey, ex, ey}, {sx, sy, sx, ey}};
        RECT all = {0, 0, 0, 0};
        for (const auto& l : lines) {
            Join(all, PlotFootprintLine(h, l[0], l[1], l[2], l[3], brushShape, mode));
            // the far corner once more after every side
            RECT corner;
            PlotBrushShape(h, ex, ey, &corner, brushShape, mode);
            Join(all, corner);
        }
        if (out) *out = all;
        return;
    }
    const RECT n = Normalised(m_ptStart, m_ptEnd);
    // FillRect leaves out the right and bottom edge, so 1 is added before scaling: columns 2 to 4
    // at scale 3 fill 6 up to 15, nine pixels for three. Scale 0 paints black, larger scales
    // white.
    const RECT fill = {n.left * f, n.top * f, (n.right + 1) * f, (n.bottom + 1) * f};
    ::FillRect(h, &fill, static_cast<HBRUSH>(::GetStockObject(scale <= 0 ? BLACK_BRUSH : WHITE_BRUSH)));
    // Reported in image pixels, whatever scale the shape was drawn at.
    if (out) *out = RECT{n.left, n.top, n.right + 1, n.bottom + 1};
}

// ---------------------------------------------------------------------------------- line

void CLineTool::PlotTip(CDC* dc, int x, int y, RECT* out, int brushShape)
{
    PlotFootprintTip(*this, dc, x, y, out, brushShape);
}

void CLineTool::OnMouseMove(int x, int y)
{
    // Only the end moves, so each feedback draws the whole line from m_ptStart. The pencil and
    // brush move the start along instead.
    m_ptEnd = POINT{x, y};
    DrawFeedback();
}

void CLineTool::DrawShape(CDC* dc, RECT* out, int brushShape, int scale)
{
    if (dc) DrawFootprintSegment(*this, dc, out, brushShape, scale);
}

// ------------------------------------------------------------------------------- ellipse

void CEllipseTool::PlotTip(CDC* dc, int x, int y, RECT* out, int brushShape)
{
    PlotShapeToolTip(*this, m_bFilled, dc, x, y, out, brushShape);
}

void CEllipseTool::DrawShape(CDC* dc, RECT* out, int brushShape, int scale)
{
    if (!dc) return;
    HDC h = dc->GetSafeHdc();
    const RECT n = Normalised(m_ptStart, m_ptEnd);
    const int f = scale >= 1 ? scale : 1;
    const COLORREF color = scale <= 0 ? RGB(0, 0, 0) : RGB(255, 255, 255);
    // The rectangle for GDI is scaled, while result stays in image coordinates for the caller.
    RECT drawn = {n.left * f, n.top * f, (n.right + 1) * f, (n.bottom + 1) * f};
    RECT result = {n.left, n.top, n.right + 1, n.bottom + 1};
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    if (m_bFilled) {
        pen = ::CreatePen(PS_SOLID, 1, color);
        brush = ::CreateSolidBrush(color);
    } else {
        // the outline's thickness comes from the pen, not from the brush footprints
        const int width = EllipsePenWidth(brushShape) * f;
        // The pen is centred on the outline, so about half its width falls outside: at scale 1 a
        // width of 4 widens the result by 2 on every side.
        pen = ::CreatePen(PS_SOLID, width, color);
        ::InflateRect(&result, width / 2, width / 2);
    }
    HGDIOBJ oldPen = ::SelectObject(h, pen);
    // The null brush leaves the inside of an outline untouched. It is a stock object, so brush
    // stays null and is not deleted below.
    HGDIOBJ oldBrush = ::SelectObject(h, brush ? static_cast<HGDIOBJ>(brush) : ::GetStockObject(NULL_BRUSH));
    ::Ellipse(h, drawn.left, drawn.top, drawn.right, drawn.bottom);
    ::SelectObject(h, oldBrush);
    ::SelectObject(h, oldPen);
    ::DeleteObject(pen);
    if (brush) ::DeleteObject(brush);
    if (out) *out = result;
}

// ------------------------------------------------------------------------------ 3D frame

void CRect3DTool::DrawFrame3D(CDC* colorDc, CDC* maskDc, RECT* out, int brushShape, int)
{
    // Paints straight into a colour and a mask bitmap instead of making a shape to compose. An
    // early return leaves out untouched, so callers clear it first.
    CIconObject* format = GetFormat();
    if (!format || !colorDc || !maskDc || !m_pView) return;
    const ToolColors colors = GetToolColors();
    const BOOL right = m_pView->m_bSecondary != 0;
    const DWORD light = right ? colors.background : colors.foreground;
    const DWORD dark = right ? colors.foreground : colors.background;
    const int lightAlpha = right ? colors.backgroundAlpha : colors.foregroundAlpha;
    const int darkAlpha = right ? colors.foregroundAlpha : colors.backgroundAlpha;
    const BOOL indexed = format->m_nBitCount == 8;
    HPALETTE palette = indexed ? static_cast<HPALETTE>(format->m_palette.GetSafeHandle()) : nullptr;
    HBRUSH lightMask = nullptr, lightColor = nullptr, darkMask = nullptr, darkColor = nullptr;
    // An indexed format gets its brushes without alpha, at a fixed 255.
    MakeDisplayColorBrushes(light, &lightMask, &lightColor, format->m_nBitCount, palette, indexed ? FALSE : format->m_bAlpha,
                            indexed ? 255 : lightAlpha);
    MakeDisplayColorBrushes(dark, &darkMask, &darkColor, format->m_nBitCount, palette, indexed ? FALSE : format->m_bAlpha,
                            indexed ? 255 : darkAlpha);

    const RECT r = Normalised(m_ptStart, m_ptEnd);
    int t = Frame3DThickness(brushShape);
    // Keeps opposite edges from overlapping: from column 10 to 14 the difference is 4, so a
    // thickness of 4 becomes 2, leaving column 12 free. A drag too narrow for that still gets 1.
    if (r.right - r.left < 2 * t) t = (r.right - r.left) / 2;
    if (r.bottom - r.top < 2 * t) t = (r.bottom - r.top) / 2;
    if (t <= 0) t = 1;

    HDC c = colorDc->GetSafeHdc(), m = maskDc->GetSafeHdc();
    HPALETTE oldPalette = nullptr;
    if (indexed && palette) {
        oldPalette = ::SelectPalette(c, palette, FALSE);
        ::RealizePalette(c);
    }
    auto fill = [](HDC dc, int left, int top, int width, int height, HBRUSH brush) {
        if (!brush || width <= 0 || height <= 0) return;
        const RECT area = {left, top, left + width, top + height};
        ::FillRect(dc, &area, brush);
    };
    const int width = r.right - r.left + 1, height = r.bottom - r.top + 1;
    for (int k = 0; k < t; ++k) {
        // Ring k starts k pixels further in and loses k at both ends, so the light and dark edges
        // meet along a diagonal. Colour and mask get the same rectangles.
        fill(c, r.left + k, r.top + k, width - 2 * k, 1, lightColor);
        fill(m, r.left + k, r.top + k, width - 2 * k, 1, lightMask);
        fill(c, r.left + k, r.top + k, 1, height - 2 * k, lightColor);
        fill(m, r.left + k, r.top + k, 1, height - 2 * k, lightMask);
    }
    // the dark edges come second, so the top-right and bottom-left corners are dark
    for (int k = 0; k < t; ++k) {
        fill(c, r.left + k, r.bottom - k, width - 2 * k, 1, darkColor);
        fill(m, r.left + k, r.bottom - k, width - 2 * k, 1, darkMask);
        fill(c, r.right - k, r.top + k, 1, height - 2 * k, darkColor);
        fill(m, r.right - k, r.top + k, 1, height - 2 * k, darkMask);
    }
    if (oldPalette) ::SelectPalette(c, oldPalette, FALSE);
    // The brushes belong to this function, and those that were not made are skipped.
    for (HBRUSH b : {lightMask, lightColor, darkMask, darkColor})
        if (b) ::DeleteObject(b);
    if (out) {
        *out = r;
        ::InflateRect(out, 2, 2);
    }
}

void CRect3DTool::DrawFrameInto(CBitmap* color, CBitmap* mask, RECT* out)
{
    // Both bitmaps are selected only during this call, because GDI allows a bitmap in one DC at a
    // time and the callers pass them to the view next.
    SelectedBitmap c(static_cast<HBITMAP>(color->GetSafeHandle()));
    SelectedBitmap m(static_cast<HBITMAP>(mask->GetSafeHandle()));
    DrawFrame3D(CDC::FromHandle(c.dc()), CDC::FromHandle(m.dc()), out, m_pView ? m_pView->m_nBrushShape : 0, 0);
}

void CRect3DTool::DrawFeedback()
{
    if (!GetFormat() || !m_pView) return;
    // Fresh copies for every feedback keep earlier frames of the drag out of the picture and the
    // format unchanged until Apply.
    CBitmap color, mask;
    if (!CopyFormatBitmaps(color, mask)) return;
    RECT out = {0, 0, 0, 0};
    DrawFrameInto(&color, &mask, &out);
    ShowFeedbackCopies(&color, &mask, out);
}

void CRect3DTool::Apply()
{
    CIconObject* format = GetFormat();
    if (!format || !m_pView) return;
    RECT out = {0, 0, 0, 0};
    // The same drawing as the feedback, this time into the format's own bitmaps.
    DrawFrameInto(&format->m_bmColor, &format->m_bmMask, &out);
    m_pView->RedrawImageArea(&format->m_bmColor, &format->m_bmMask, out);
}
