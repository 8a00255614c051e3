// CDrawTool: the tool record, its binding to a view and the press and move entry points. The
// shape machinery of the tools (feedback, commit, the twelve tools themselves) builds on this.
#include "iconeditor/DrawTool.h"
#include "colors/ToolBarColors.h"
#include "globals/AppGlobals.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconView.h"
#include "iconmodel/IconObject.h"
#include "common/DrawPrimitives.h"
#include "iconeditor/DrawToolShapes.h"
#include "image/Composite.h"
#include "iconmodel/IconObjectOps.h"
#include "image/DisplayBrush.h"
#include "image/PackedDib.h"
#include "image/Surface32.h"
#include "shell/MainFrame.h"
#include <algorithm>
#include <cstdlib>
#include <memory>

CDrawTool* g_drawTools[kDrawToolCount] = {};
int g_defaultTool = 0;
int g_defaultBrush = 0;

namespace {

// The cursor resource of each tool number.
const int kToolCursors[kDrawToolCount] = {5208, 5213, 5214, 5215, 5216, 5217, 5218, 5219, 5220, 5209, 5210, 5211};

// Tries the resource module first, then the program itself; the result is null when neither has
// the cursor.
HCURSOR LoadToolCursor(int id)
{
    HCURSOR cursor = nullptr;
    if (g_resourceModule) cursor = ::LoadCursorW(g_resourceModule, MAKEINTRESOURCEW(id));
    if (!cursor) cursor = ::LoadCursorW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id));
    return cursor;
}

}  // namespace

// Without a main window, or with a colour bar of another type, the caller gets the defaults of
// ToolColors.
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
    // A number outside the table is taken as a cursor resource id itself: tool 1 loads 5213, while
    // 5213 passed directly loads the same cursor.
    const int id = toolNumber >= 0 && toolNumber < kDrawToolCount ? kToolCursors[toolNumber] : toolNumber;
    m_hCursor = LoadToolCursor(id);
}

CDrawTool::~CDrawTool() = default;

// Also remembers the view, so GetFormat can work before a button has been pressed.
HCURSOR CDrawTool::GetCursor(CIconView* view)
{
    m_pView = view;
    return m_hCursor;
}

void CDrawTool::PlotTip(CDC* dc, int x, int y, RECT* out, int)
{
    // Filled in even without a dc, so a caller can ask for the bounds alone. Right and bottom are
    // exclusive.
    if (out) *out = RECT{x, y, x + 1, y + 1};
    if (!dc) return;
    CIconObject* format = GetFormat();
    // The same polarity as in PaintShapeInto: white on black for formats with alpha, black on
    // white for the others.
    const COLORREF color = format && format->m_bAlpha ? RGB(255, 255, 255) : RGB(0, 0, 0);
    const RECT pixel = {x, y, x + 1, y + 1};
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc->GetSafeHdc(), &pixel, brush);
    ::DeleteObject(brush);
}

// Paints the shape into copies of the format's bitmaps and shows those, so the image itself stays
// unchanged until Apply. Scale 1 skips the edge smoothing to keep tracking quick.
void CDrawTool::DrawFeedback()
{
    CIconObject* format = GetFormat();
    if (!format || !m_pView) return;
    CBitmap color, mask;
    if (!CopyFormatBitmaps(color, mask)) return;
    RECT out = {0, 0, 0, 0};
    if (!PaintShapeInto(&color, &mask, 1, &out)) return;
    ShowFeedbackCopies(&color, &mask, out);
}

// Paints into the format's own bitmaps, at the scale from SmoothScale, then redraws the area the
// shape reports in out.
void CDrawTool::Apply()
{
    CIconObject* format = GetFormat();
    if (!format || !m_pView) return;
    const int scale = SmoothScale();
    RECT out = {0, 0, 0, 0};
    {
        // supersampled fills of large formats take a while
        std::unique_ptr<WaitCursorScope> wait;
        if (format->m_bAlpha) wait = std::make_unique<WaitCursorScope>();
        if (!PaintShapeInto(&format->m_bmColor, &format->m_bmMask, scale, &out)) return;
    }
    m_pView->RedrawImageArea(&format->m_bmColor, &format->m_bmMask, out);
}

// Draws the tool's shape into a temporary bitmap and uses it as a stencil on color and mask, which
// are either the format's own bitmaps or feedback copies. Formats with alpha go through
// ComposeShape with colours and opacities; the others are painted with the brushes made in
// ButtonDown. FALSE means that there was no format or view, or that a bitmap or the fill could not
// be made.
BOOL CDrawTool::PaintShapeInto(CBitmap* color, CBitmap* mask, int scale, RECT* out)
{
    CIconObject* format = GetFormat();
    if (!format || !m_pView) return FALSE;
    const int W = format->m_nWidth, H = format->m_nHeight;
    if (format->m_bAlpha) {
        // white shape on black, at scale-fold size, filled and composed
        HDC screen = ::GetDC(nullptr);
        // With scale 3 a 48 x 48 format gets a 144 x 144 shape, which the fill brings back to 48 x
        // 48.
        HBITMAP shape = ::CreateCompatibleBitmap(screen, W * scale, H * scale);
        ::ReleaseDC(nullptr, screen);
        if (!shape) return FALSE;
        {
            // The block ends the selection before ComposeShape uses the bitmap, as GDI allows a
            // bitmap in one device context at a time.
            SelectedBitmap s(shape);
            ::PatBlt(s.dc(), 0, 0, W * scale, H * scale, BLACKNESS);
            DrawShape(CDC::FromHandle(s.dc()), out, m_pView->m_nBrushShape, scale);
        }
        // With m_bGradientFromShape the gradient spans the bounds DrawShape reported; otherwise no
        // extent is given.
        const BOOL done = ComposeShape(color, mask, shape, scale, m_bGradientFromShape ? out : nullptr);
        ::DeleteObject(shape);
        return done;
    }
    // black shape on white, painted with the tool's brushes
    HBITMAP shape = ::CreateBitmap(W, H, 1, 1, nullptr);
    if (!shape) return FALSE;
    {
        SelectedBitmap s(shape);
        ::PatBlt(s.dc(), 0, 0, W, H, WHITENESS);
        // Scale 0 tells DrawShape that it draws on the one-bit shape, not on the scaled one.
        DrawShape(CDC::FromHandle(s.dc()), out, m_pView->m_nBrushShape, 0);
        if (m_bGradientFromShape) {
            // out excludes its right and bottom edge, the gradient extent includes them: a shape
            // from 2 to 10 becomes 2 to 9.
            const RECT inclusive = {out->left, out->top, out->right - 1, out->bottom - 1};
            m_pView->SetGradientExtent(&inclusive);
        } else {
            m_pView->SetGradientExtent(nullptr);
        }
        // One shape serves both bitmaps, so the same pixels change in colour and mask.
        PaintShapeMask(m_pView, CDC::FromHandle(s.dc()), color, &m_colorBrush, 0);
        PaintShapeMask(m_pView, CDC::FromHandle(s.dc()), mask, &m_maskBrush, 1);
    }
    ::DeleteObject(shape);
    return TRUE;
}

// Collects the colours, opacities and mode for a fill. The left button puts the foreground first
// and the other button swaps the pair, opacities included, so a gradient runs the other way.
CDrawTool::AlphaColors CDrawTool::GetAlphaColors() const
{
    const ToolColors colors = GetToolColors();
    AlphaColors pair;
    const DWORD first = m_bLeftButton ? colors.foreground : colors.background;
    const DWORD second = m_bLeftButton ? colors.background : colors.foreground;
    pair.color1 = first & 0xFFFFFF;
    pair.color2 = second & 0xFFFFFF;
    pair.alpha1 = m_bLeftButton ? colors.foregroundAlpha : colors.backgroundAlpha;
    pair.alpha2 = m_bLeftButton ? colors.backgroundAlpha : colors.foregroundAlpha;
    const int mode = m_pView ? m_pView->m_nGradientMode : 0;
    // A gradient keeps its zero opacity, as its other end may still be visible.
    if (pair.alpha1 == 0 && mode == 0) {
        // a fully transparent colour painted solid clears what it covers
        pair.color1 = 0;
        pair.alpha1 = 255;
        pair.erase = 1;
    }
    // Reflection adds 10 to the mode: mode 2 becomes 12.
    pair.fillMode = mode + (m_pView && m_pView->m_bReflected ? 10 : 0);
    return pair;
}

// Builds a colour and a mask fill from the shape and merges them. MergeFill takes over both fill
// bitmaps, so they must not be deleted here; shape stays the caller's.
BOOL CDrawTool::ComposeShape(CBitmap* color, CBitmap* mask, HBITMAP shape, int scale, const RECT* extent)
{
    CIconObject* format = GetFormat();
    if (!format || !color || !mask) return FALSE;
    const AlphaColors pair = GetAlphaColors();
    HBITMAP fillColor = nullptr, fillMask = nullptr;
    if (!BuildShapeFill(shape, scale, &fillColor, &fillMask, pair.color1, pair.alpha1, pair.color2, pair.alpha2,
                        pair.fillMode, extent))
        return FALSE;
    MergeFill(color, mask, fillColor, fillMask, pair.erase);
    return TRUE;
}

// Like ComposeShape, but the shape comes as rows of cells from cellRow, where a nonzero byte is
// inside. The direct fill is tried first; if it declines, the cells are turned into a bitmap and
// ComposeShape does the work.
BOOL CDrawTool::ComposeCells(CBitmap* color, CBitmap* mask, const std::function<const BYTE*(int)>& cellRow, int W, int H,
                             int scale, const RECT* extent)
{
    CIconObject* format = GetFormat();
    if (!format || !color || !mask || !cellRow) return FALSE;
    const AlphaColors pair = GetAlphaColors();
    HBITMAP fillColor = nullptr, fillMask = nullptr;
    if (BuildCellsFill(cellRow, W, H, scale, &fillColor, &fillMask, pair.color1, pair.alpha1, pair.color2, pair.alpha2,
                       pair.fillMode, extent)) {
        MergeFill(color, mask, fillColor, fillMask, pair.erase);
        return TRUE;
    }
    // the gradients that need the shape as a bitmap: white cells on black
    Surface32 area;
    if (!area.Allocate(W, H)) return FALSE;
    for (int y = 0; y < H; ++y) {
        const BYTE* row = cellRow(y);
        if (!row) return FALSE;
        // Rows are stored upside down: with H = 32, cell row 0 goes to Row(31).
        auto* p = reinterpret_cast<uint32_t*>(area.Row(H - 1 - y));
        for (int x = 0; x < W; ++x) p[x] = row[x] ? 0xFFFFFFu : 0;
    }
    HBITMAP shape = MakeScreenBitmapFromSurface(area);
    if (!shape) return FALSE;
    const BOOL done = ComposeShape(color, mask, shape, scale, extent);
    ::DeleteObject(shape);
    return done;
}

// Makes no fill bitmaps and does not call MergeFill: the result is built in under and alpha, which
// then replace the pixels of both bitmaps. They are written only after the fill succeeded, so
// FALSE leaves color and mask as they were.
BOOL CDrawTool::ComposeRuns(CBitmap* color, CBitmap* mask, const CellRuns& runs, int scale, Surface32& under)
{
    if (!GetFormat() || !color || !mask) return FALSE;
    const AlphaColors pair = GetAlphaColors();
    Surface32 alpha;
    if (!ComposeRunsFill(runs, scale, under, alpha, pair.color1, pair.alpha1, pair.color2, pair.alpha2, pair.fillMode,
                         nullptr, pair.erase))
        return FALSE;
    WriteBitmapPixels32(static_cast<HBITMAP>(color->GetSafeHandle()), under);
    WriteBitmapPixels32(static_cast<HBITMAP>(mask->GetSafeHandle()), alpha);
    return TRUE;
}

// Composes only the rectangle part of the shape. With partPair, color and mask are themselves just
// as large as part; otherwise they cover the whole image.
BOOL CDrawTool::ComposeShapePart(CBitmap* color, CBitmap* mask, HBITMAP shape, const RECT& part, int scale, BOOL partPair)
{
    CIconObject* format = GetFormat();
    // The bands painted below use whole-image coordinates, which a pair of part size cannot take,
    // hence no partPair with a scale.
    if (!format || !color || !mask || (partPair && scale > 0)) return FALSE;
    const AlphaColors pair = GetAlphaColors();
    HBITMAP fillColor = nullptr, fillMask = nullptr;
    const BOOL made = scale > 0 ? BuildShapeFillPart(shape, scale, part, &fillColor, &fillMask, pair.color1, pair.alpha1,
                                                     pair.color2, pair.alpha2, pair.fillMode)
                                : BuildShapeFillPart(shape, part, &fillColor, &fillMask, pair.color1, pair.alpha1,
                                                     pair.color2, pair.alpha2, pair.fillMode);
    if (!made) return FALSE;
    CBitmap fc, fm;
    // Attached before the bands are painted, so that an early return there still frees both fills.
    fc.Attach(fillColor);
    fm.Attach(fillMask);
    if (scale > 0 && format->m_bAlpha) {
        // around the part the whole-image merge meets a fully transparent fill: what that does
        // (again, should a fall-back to the whole image follow, gives the same)
        SelectedBitmap c(static_cast<HBITMAP>(color->GetSafeHandle())), m(static_cast<HBITMAP>(mask->GetSafeHandle()));
        const int W = format->m_nWidth, H = format->m_nHeight;
        // The four bands cover everything but part, without overlap, so no pixel is composed
        // twice. For a 32 x 32 image and part {8, 4, 20, 12}: 32 x 4 above, 32 x 20 below, 8 x 8
        // to the left and 12 x 8 to the right.
        const RECT bands[4] = {{0, 0, W, part.top},
                               {0, part.bottom, W, H},
                               {0, part.top, part.left, part.bottom},
                               {part.right, part.top, W, part.bottom}};
        for (const RECT& b : bands)
            if (!ComposeTransparentOver(c.dc(), m.dc(), b.left, b.top, b.right - b.left, b.bottom - b.top, pair.erase))
                return FALSE;
    }
    // MergeImage takes inclusive corners. Part {8, 4, 20, 12} goes to (8, 4)-(19, 11) in a whole
    // image and to (0, 0)-(11, 7) in a pair of part size.
    const POINT at = partPair ? POINT{0, 0} : POINT{part.left, part.top};
    format->MergeImage(color, mask, &fc, &fm, 1, GetFormatDropKey(), pair.erase, 0, nullptr, at.x, at.y,
                       at.x + part.right - part.left - 1, at.y + part.bottom - part.top - 1);
    return TRUE;
}

// Takes ownership of both fills: the local CBitmap objects delete them on return. The caller must
// have checked that there is a format, since it is used here without a test.
void CDrawTool::MergeFill(CBitmap* color, CBitmap* mask, HBITMAP fillColor, HBITMAP fillMask, int erase)
{
    CIconObject* format = GetFormat();
    CBitmap fc, fm;
    fc.Attach(fillColor);
    fm.Attach(fillMask);
    format->MergeImage(color, mask, &fc, &fm, 1, GetFormatDropKey(), erase, 0, nullptr, 0, 0, format->m_nWidth - 1,
                       format->m_nHeight - 1);
}

// Shows the painted copies in the view. When held is given, the copies contain only that
// rectangle, so it alone is redrawn and has to cover the previous feedback as well.
void CDrawTool::ShowFeedbackCopies(CBitmap* color, CBitmap* mask, const RECT& out, const RECT* held)
{
    if (!m_pView) return;
    RECT area = out;
    if (held)
        m_pView->RedrawImageArea(color, mask, *held, POINT{held->left, held->top});
    else {
        // The previous shape's area is included so that its trace disappears: {2, 2, 6, 6} before
        // and {4, 4, 10, 10} now redraw {2, 2, 10, 10}.
        if (!::IsRectEmpty(&m_rcLastFeedback)) ::UnionRect(&area, &area, &m_rcLastFeedback);
        m_pView->RedrawImageArea(color, mask, area);
    }
    m_rcLastFeedback = out;
}

// Copies both bitmaps, or just part of them. It hands over either both copies or none: if one
// fails, the other is deleted and color and mask stay unattached.
BOOL CDrawTool::CopyFormatBitmaps(CBitmap& color, CBitmap& mask, const RECT* part) const
{
    CIconObject* format = GetFormat();
    if (!format) return FALSE;
    auto copy = [part](CBitmap& b) {
        HBITMAP h = static_cast<HBITMAP>(b.GetSafeHandle());
        return part ? CopyBitmapRectToScreenFormat(h, *part) : CopyBitmapToScreenFormat(h);
    };
    HBITMAP c = copy(format->m_bmColor);
    HBITMAP m = copy(format->m_bmMask);
    if (!c || !m) {
        if (c) ::DeleteObject(c);
        if (m) ::DeleteObject(m);
        return FALSE;
    }
    color.Attach(c);
    mask.Attach(m);
    return TRUE;
}

int CDrawTool::SmoothScale() const
{
    CIconObject* format = GetFormat();
    // Scale 3 gives 3 x 3 = 9 samples for each pixel. Formats without alpha cannot show partly
    // covered edges and stay at 1.
    return format && format->m_bAlpha && m_pView && m_pView->m_bSmoothEdges ? 3 : 1;
}

// Starts a shape whose gradient spans its own bounds. The immediate OnMouseMove treats the press
// as a first move, before the mouse has travelled.
void CDrawTool::BeginShape(int x, int y)
{
    m_bGradientFromShape = 1;
    m_ptStart = POINT{x, y};
    OnMouseMove(x, y);
}

// Starts like BeginShape, but PaintShapeInto then passes no shape bounds for the gradient.
void CDrawTool::BeginTrack(int x, int y)
{
    m_bGradientFromShape = 0;
    m_ptStart = POINT{x, y};
    OnMouseMove(x, y);
}

void CDrawTool::TrackShape(int x, int y)
{
    m_ptEnd = POINT{x, y};
    CIconObject* format = GetFormat();
    // GetKeyState is negative while the key is down, so Shift can be pressed or released during
    // the drag and counts from the next move.
    if (format && ::GetKeyState(VK_SHIFT) < 0) MakeSquareEnd(m_ptStart, &m_ptEnd, format->m_nWidth, format->m_nHeight);
    DrawFeedback();
}

// Takes no position: what is committed is the state the last move left, the same shape the
// feedback showed.
void CDrawTool::CommitOnButtonUp()
{
    Apply();
}

// Moves end so that the box from start is square, with the longer of the two distances as side,
// cut down to fit the image. In a 32 x 16 image, start (5, 5) and end (12, 30) give side 25; y =
// 30 is too far, so the side becomes 16 - 5 - 1 = 10 and end (15, 15). With start inside the image
// each direction shrinks the side at most once, so the third round fits at the latest.
void MakeSquareEnd(POINT start, POINT* end, int width, int height)
{
    if (!end) return;
    // Taken before the loop because end is rewritten in it. Equal coordinates count as right and
    // down.
    const BOOL left = end->x < start.x, up = end->y < start.y;
    int g = std::max(std::abs(end->x - start.x), std::abs(end->y - start.y));
    // shrink the side until both far edges lie inside the image
    for (int round = 0; round < 4; ++round) {
        if (left) {
            end->x = start.x - g;
            if (end->x < 0) {
                g = start.x;
                continue;
            }
        } else {
            end->x = start.x + g;
            if (end->x >= width) {
                g = width - start.x - 1;
                continue;
            }
        }
        if (up) {
            end->y = start.y - g;
            if (end->y < 0) {
                g = start.y;
                continue;
            }
        } else {
            end->y = start.y + g;
            if (end->y >= height) {
                g = height - start.y - 1;
                continue;
            }
        }
        break;
    }
}

// Draws nothing and leaves the bounds alone, so a tool without an override keeps the empty
// rectangle that Apply and DrawFeedback pass in.
void CDrawTool::DrawShape(CDC*, RECT*, int, int) {}

// View and document are stored even when the tool has no preview, so a null view also clears both.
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

// Prepares the tool for a drag: view, document and button come first, because the format and the
// colours depend on them, then the brushes, which must exist before OnButtonDown can paint
// feedback. Without a current format nothing starts.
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
    // view cannot be null here, as GetFormat would have returned null and ended the call above.
    if (m_bShowsSize) {
        const RECT one = {1, 1, 1, 1};
        view->ShowSelectionInfo(&one);
    }
}

void CDrawTool::MouseMove(int x, int y)
{
    OnMouseMove(x, y);
    if (m_bShowsSize && m_pView) {
        // Read after OnMouseMove, so an end point squared by Shift is the one shown. The corners
        // are sorted and both inclusive: a drag from (10, 4) to (3, 9) gives {3, 4, 10, 9}.
        const RECT r = {std::min(m_ptStart.x, m_ptEnd.x), std::min(m_ptStart.y, m_ptEnd.y), std::max(m_ptStart.x, m_ptEnd.x),
                        std::max(m_ptStart.y, m_ptEnd.y)};
        m_pView->ShowSelectionInfo(&r);
    }
}
