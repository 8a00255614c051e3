// The tools that paint along the mouse's path: pencil, brush and colour replacer. In formats
// without alpha every segment goes straight into the image; in formats with alpha the pencil
// and the brush collect the stroke and compose it once at the release, so that overlapping
// segments of one stroke do not pile up alpha.
#include "iconeditor/ToolClasses.h"
#include "common/ColorConv.h"
#include "common/DrawPrimitives.h"
#include "iconeditor/DrawToolShapes.h"
#include "iconeditor/IconView.h"
#include "iconmodel/IconObject.h"
#include "image/Surface32.h"
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A new screen-compatible bitmap cleared to black; false when it cannot be made.
BOOL MakeBlackBitmap(CBitmap& bitmap, int width, int height)
{
    bitmap.DeleteObject();
    HDC screen = ::GetDC(nullptr);
    HBITMAP b = ::CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(nullptr, screen);
    if (!b) return FALSE;
    {
        SelectedBitmap s(b);
        ::PatBlt(s.dc(), 0, 0, width, height, BLACKNESS);
    }
    bitmap.Attach(b);
    return TRUE;
}

RECT WholeImage(const CIconObject* format)
{
    return RECT{0, 0, format->m_nWidth, format->m_nHeight};
}

// Adds the current segment to a stroke bitmap at the scale; the segment's rectangle.
RECT AddSegment(CDrawTool& tool, CBitmap& stroke, int scale)
{
    RECT out = {0, 0, 0, 0};
    SelectedBitmap s(static_cast<HBITMAP>(stroke.GetSafeHandle()));
    tool.DrawShape(CDC::FromHandle(s.dc()), &out, tool.m_pView ? tool.m_pView->m_nBrushShape : 0, scale);
    return out;
}

// A brush stroke's bitmap whose pixels the tool writes itself: a 32-bit DIB section cleared to
// black. Only made where the screen's bitmaps are 32-bit too, so that every reader of the stroke
// meets the same format as with a screen-compatible bitmap; null pixels otherwise.
BYTE* MakeBlackSection(CBitmap& bitmap, int width, int height)
{
    bitmap.DeleteObject();
    HDC screen = ::GetDC(nullptr);
    const int bits = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
    void* pixels = nullptr;
    HBITMAP b = nullptr;
    if (bits == 32 && width > 0 && height > 0) {
        BITMAPINFO info = Dib32Info(width, height);
        b = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    }
    ::ReleaseDC(nullptr, screen);
    if (!b || !pixels) {
        if (b) ::DeleteObject(b);
        MakeBlackBitmap(bitmap, width, height);
        return nullptr;
    }
    bitmap.Attach(b);   // a new section's pixels are zero: black
    return static_cast<BYTE*>(pixels);
}

// One footprint of a brush shape in a mode as the pixels painting it sets, relative to its
// point, made once by painting it: a segment's footprints are then copied into the stroke's
// pixels rather than painted one by one. Painting a footprint with whole-pixel coordinates gives
// the same pixels wherever it lies, so a copy equals the painting where the footprint lies wholly
// inside the bitmap; the footprints at the bitmap's edges are painted.
struct FootprintStamp {
    struct Span {
        int dy, left, right;   // pixels [left, right) of row dy, relative to the point
    };
    int shape = -1, mode = 0;
    bool valid = false;
    std::vector<Span> spans;
    RECT reach = {0, 0, 0, 0};   // what the spans cover, relative to the point
    RECT touched = {0, 0, 0, 0}; // the footprint's image pixels, relative to Anchor(point)
    uint32_t value = 0;          // the painted pixels' value

    // The point the image pixels a footprint touches are counted from (in mode s >= 2 the
    // point's image pixel).
    int Anchor(int v) const { return mode >= 2 ? v / mode : v; }

    void Make(int brushShape, int footprintMode)
    {
        shape = brushShape;
        mode = footprintMode;
        valid = false;
        spans.clear();
        constexpr int kSide = 96, kAt = 48;   // larger than any footprint at three times the size
        DibSection32 canvas;
        if (!canvas.Create(kSide, kSide)) return;
        ::PatBlt(canvas.Dc(), 0, 0, kSide, kSide, BLACKNESS);
        RECT r = {0, 0, 0, 0};
        PlotBrushShape(canvas.Dc(), kAt, kAt, &r, shape, mode);
        ::GdiFlush();
        touched = RECT{r.left - Anchor(kAt), r.top - Anchor(kAt), r.right - Anchor(kAt), r.bottom - Anchor(kAt)};
        bool first = true;
        for (int y = 0; y < kSide; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(canvas.At(0, kSide - 1 - y));
            for (int x = 0; x < kSide;) {
                if (!row[x]) {
                    ++x;
                    continue;
                }
                // a footprint that reaches the canvas's edge might be cut: paint every one then
                if (x == 0 || y == 0 || y == kSide - 1) return;
                if (first) value = row[x];
                first = false;
                const int left = x;
                while (x < kSide && row[x]) {
                    if (row[x] != value) return;
                    ++x;
                }
                if (x == kSide) return;
                spans.push_back(Span{y - kAt, left - kAt, x - kAt});
            }
        }
        if (spans.empty()) return;
        reach = RECT{spans.front().left, spans.front().dy, spans.front().right, spans.front().dy + 1};
        for (const Span& s : spans) {
            reach.left = std::min(reach.left, s.left);
            reach.right = std::max(reach.right, s.right);
            reach.bottom = s.dy + 1;
        }
        valid = true;
    }
};

// The footprints of a segment (the line from start to end, both ends included, as LineDDA visits
// it) put into a stroke's pixels: what painting them gives. The stroke's image pixels they touch
// are joined into touched.
struct StampedSegment {
    const FootprintStamp* stamp;
    BYTE* bits;          // bottom-up rows of width 32-bit pixels
    int width, height;
    HDC dc;              // the stroke selected, for the footprints at its edges
    RECT touched;

    static void CALLBACK Plot(int x, int y, LPARAM data)
    {
        auto& s = *reinterpret_cast<StampedSegment*>(data);
        const FootprintStamp& f = *s.stamp;
        const int ax = f.Anchor(x), ay = f.Anchor(y);
        const RECT r = {ax + f.touched.left, ay + f.touched.top, ax + f.touched.right, ay + f.touched.bottom};
        if (::IsRectEmpty(&s.touched))
            s.touched = r;
        else
            ::UnionRect(&s.touched, &s.touched, &r);
        if (x + f.reach.left < 0 || y + f.reach.top < 0 || x + f.reach.right > s.width || y + f.reach.bottom > s.height) {
            RECT ignored;
            PlotBrushShape(s.dc, x, y, &ignored, f.shape, f.mode);
            ::GdiFlush();
            return;
        }
        for (const FootprintStamp::Span& span : f.spans) {
            auto* row = reinterpret_cast<uint32_t*>(s.bits + (static_cast<size_t>(s.height - 1 - (y + span.dy)) * s.width) * 4);
            std::fill(row + x + span.left, row + x + span.right, f.value);
        }
    }
};

// Adds the brush's current segment to a stroke section at scale 1 or 3 (its pixels bits, null
// for a stroke that is no section); the segment's rectangle, as AddSegment gives it.
RECT AddStampedSegment(CDrawTool& tool, CBitmap& stroke, BYTE* bits, int scale)
{
    // the footprints last used at each scale (user-interface thread only)
    static FootprintStamp stamps[2];
    FootprintStamp& stamp = stamps[scale == 3 ? 1 : 0];
    const int shape = tool.m_pView ? tool.m_pView->m_nBrushShape : 0;
    const int mode = scale, f = scale >= 2 ? scale : 1;
    if (stamp.shape != shape || stamp.mode != mode) stamp.Make(shape, mode);
    if (!stamp.valid || !bits) return AddSegment(tool, stroke, scale);
    BITMAP bm = {};
    HBITMAP handle = static_cast<HBITMAP>(stroke.GetSafeHandle());
    if (!::GetObjectW(handle, sizeof bm, &bm)) return AddSegment(tool, stroke, scale);
    SelectedBitmap s(handle);
    StampedSegment segment = {&stamp, bits, bm.bmWidth, bm.bmHeight, s.dc(), RECT{0, 0, 0, 0}};
    const POINT a = {tool.m_ptStart.x * f, tool.m_ptStart.y * f}, b = {tool.m_ptEnd.x * f, tool.m_ptEnd.y * f};
    ::GdiFlush();
    // LineDDA visits every point but the last; the end is put on its own
    ::LineDDA(a.x, a.y, b.x, b.y, StampedSegment::Plot, reinterpret_cast<LPARAM>(&segment));
    StampedSegment::Plot(b.x, b.y, reinterpret_cast<LPARAM>(&segment));
    return segment.touched;
}

// A rectangle widened to whole cells of 32 x 32 pixels and cut to the image: the moves of a
// stroke then work on rectangles of a few sizes, whose working bitmaps are kept for reuse.
RECT WidenToCells(const RECT& r, const RECT& image)
{
    RECT out = {r.left & ~31, r.top & ~31, (r.right + 31) & ~31, (r.bottom + 31) & ~31};
    ::IntersectRect(&out, &out, &image);
    return out;
}

// The whole stroke so far composed over copies of the format and shown over the segment. Only
// the segment and the last feedback must be shown again, so where the fill allows only a part of
// the format around them is copied, composed and shown (a move then costs what its rectangle
// costs, not what the image does); otherwise the whole format is composed.
void ShowStrokePreview(CDrawTool& tool, CBitmap& stroke, const RECT& segment)
{
    CIconObject* format = tool.GetFormat();
    if (!format) return;
    RECT shown = segment;
    if (!::IsRectEmpty(&tool.m_rcLastFeedback)) ::UnionRect(&shown, &shown, &tool.m_rcLastFeedback);
    const RECT image = WholeImage(format);
    ::IntersectRect(&shown, &shown, &image);
    HBITMAP shape = static_cast<HBITMAP>(stroke.GetSafeHandle());
    CBitmap color, mask;
    if (!::IsRectEmpty(&shown)) {
        const RECT part = WidenToCells(shown, image);
        if (tool.CopyFormatBitmaps(color, mask, &part) && tool.ComposeShapePart(&color, &mask, shape, part, 0, TRUE)) {
            tool.ShowFeedbackCopies(&color, &mask, segment, &part);
            return;
        }
    }
    color.DeleteObject();
    mask.DeleteObject();
    if (!tool.CopyFormatBitmaps(color, mask)) return;
    if (::IsRectEmpty(&shown) || !tool.ComposeShapePart(&color, &mask, shape, shown))
        if (!tool.ComposeShape(&color, &mask, shape, 1, nullptr)) return;
    tool.ShowFeedbackCopies(&color, &mask, segment);
}

// The stroke composed into the format itself and redrawn. touched: the image pixels the stroke
// may cover; where the fill allows only they are composed (the stroke is black elsewhere, and
// composing nothing leaves a pixel as it is) and shown again, else the whole image.
void CommitStroke(CDrawTool& tool, CBitmap& stroke, int scale, const RECT& touched)
{
    CIconObject* format = tool.GetFormat();
    if (!format || !stroke.GetSafeHandle()) return;
    const RECT image = WholeImage(format);
    RECT part = touched;
    ::InflateRect(&part, 1, 1);   // a pixel to spare around the footprints' rectangles
    ::IntersectRect(&part, &part, &image);
    HBITMAP shape = static_cast<HBITMAP>(stroke.GetSafeHandle());
    {
        WaitCursorScope wait;
        if (::IsRectEmpty(&touched) || !tool.ComposeShapePart(&format->m_bmColor, &format->m_bmMask, shape, part, scale)) {
            tool.ComposeShape(&format->m_bmColor, &format->m_bmMask, shape, scale, nullptr);
            part = image;
        }
    }
    if (tool.m_pView) tool.m_pView->RedrawImageArea(&format->m_bmColor, &format->m_bmMask, part);
}

// Joins a segment's rectangle to a stroke's.
void JoinStroke(RECT& stroke, const RECT& segment)
{
    if (::IsRectEmpty(&stroke))
        stroke = segment;
    else if (!::IsRectEmpty(&segment))
        ::UnionRect(&stroke, &stroke, &segment);
}

BOOL IsTinted(COLORREF c)
{
    return std::abs(GetRValue(c) - GetGValue(c)) > 7 || std::abs(GetGValue(c) - GetBValue(c)) > 7;
}

// A draw colour as RGB (palette indices through the palette); special colours unchanged.
DWORD DrawColorRgb(DWORD c, HPALETTE palette)
{
    if ((c & 0xFF000000) == 0x01000000 && palette) {
        PALETTEENTRY e = {};
        if (::GetPaletteEntries(palette, c & 0xFF, 1, &e) == 1) return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    return c >= 0xF0000000 ? c : c & 0xFFFFFF;
}

// The replacement of one pixel in a format with alpha (the alpha is not touched).
COLORREF ReplaceTinted(COLORREF p, COLORREF f, COLORREF b)
{
    if (IsTinted(p)) {
        int d = std::abs(GetColorHue(p) - GetColorHue(f));
        d = std::min(d, 360 - d);
        if (d > 15) return p;
        if (!IsTinted(b)) return b;
        // the hue of the new colour, the pixel's saturation and lightness moved by the difference
        const int s = std::clamp(GetColorSaturation(p) + GetColorSaturation(b) - GetColorSaturation(f), 0, 100);
        const int l = std::clamp(GetColorLightness(p) + GetColorLightness(b) - GetColorLightness(f), 0, 100);
        return HslToColor(static_cast<WORD>(GetColorHue(b)), static_cast<WORD>(s), static_cast<WORD>(l));
    }
    const int diff = std::abs(GetRValue(p) - GetRValue(f)) + std::abs(GetGValue(p) - GetGValue(f)) +
                     std::abs(GetBValue(p) - GetBValue(f));
    return diff < 16 ? b : p;
}

}  // namespace

// ---------------------------------------------------------------------------------- pencil

void CPenTool::OnButtonDown(int x, int y)
{
    CIconObject* format = GetFormat();
    if (format && format->m_bAlpha) MakeBlackBitmap(m_bmStroke, format->m_nWidth, format->m_nHeight);
    ::SetRectEmpty(&m_rcStroke);
    m_bGradientFromShape = 0;
    m_ptStart = POINT{x, y};
    OnMouseMove(x, y);
}

void CPenTool::OnMouseMove(int x, int y)
{
    m_ptEnd = POINT{x, y};
    CIconObject* format = GetFormat();
    if (format && format->m_bAlpha) {
        if (m_bmStroke.GetSafeHandle()) {
            const RECT segment = AddSegment(*this, m_bmStroke, 1);
            JoinStroke(m_rcStroke, segment);
            ShowStrokePreview(*this, m_bmStroke, segment);
        }
    } else if (format) {
        Apply();
    }
    m_ptStart = POINT{x, y};
}

void CPenTool::OnButtonUp()
{
    CIconObject* format = GetFormat();
    if (format && format->m_bAlpha)
        CommitStroke(*this, m_bmStroke, 1, m_rcStroke);
    else if (format)
        Apply();
    m_bmStroke.DeleteObject();
}

void CPenTool::DrawShape(CDC* dc, RECT* out, int, int scale)
{
    // always one pixel wide, never supersampled
    if (!dc) return;
    const RECT r = PlotFootprintLine(dc->GetSafeHdc(), m_ptStart.x, m_ptStart.y, m_ptEnd.x, m_ptEnd.y, 0, std::max(scale, 0));
    if (out) *out = r;
}

// ----------------------------------------------------------------------------------- brush

void CBrushTool::PlotTip(CDC* dc, int x, int y, RECT* out, int brushShape)
{
    PlotFootprintTip(*this, dc, x, y, out, brushShape);
}

void CBrushTool::DrawShape(CDC* dc, RECT* out, int brushShape, int scale)
{
    if (dc) DrawFootprintSegment(*this, dc, out, brushShape, scale);
}

void CBrushTool::OnButtonDown(int x, int y)
{
    CIconObject* format = GetFormat();
    m_bmSmoothStroke.DeleteObject();
    m_pStrokeBits = m_pSmoothStrokeBits = nullptr;
    if (format && format->m_bAlpha) {
        m_pStrokeBits = MakeBlackSection(m_bmStroke, format->m_nWidth, format->m_nHeight);
        // the supersampled stroke is only worth drawing with Smooth Edges on
        if (SmoothScale() == 3)
            m_pSmoothStrokeBits = MakeBlackSection(m_bmSmoothStroke, format->m_nWidth * 3, format->m_nHeight * 3);
    }
    ::SetRectEmpty(&m_rcStroke);
    m_bGradientFromShape = 0;
    m_ptStart = POINT{x, y};
    OnMouseMove(x, y);
}

void CBrushTool::OnMouseMove(int x, int y)
{
    m_ptEnd = POINT{x, y};
    CIconObject* format = GetFormat();
    if (format && format->m_bAlpha) {
        if (m_bmSmoothStroke.GetSafeHandle())
            JoinStroke(m_rcStroke, AddStampedSegment(*this, m_bmSmoothStroke, m_pSmoothStrokeBits, 3));
        if (m_bmStroke.GetSafeHandle()) {
            // the preview shows the hard-edged stroke
            const RECT segment = AddStampedSegment(*this, m_bmStroke, m_pStrokeBits, 1);
            JoinStroke(m_rcStroke, segment);
            ShowStrokePreview(*this, m_bmStroke, segment);
        }
    } else if (format) {
        Apply();
    }
    m_ptStart = POINT{x, y};
}

void CBrushTool::OnButtonUp()
{
    CIconObject* format = GetFormat();
    if (format && format->m_bAlpha) {
        if (m_bmSmoothStroke.GetSafeHandle())
            CommitStroke(*this, m_bmSmoothStroke, 3, m_rcStroke);
        else
            CommitStroke(*this, m_bmStroke, 1, m_rcStroke);
    } else if (format) {
        Apply();
    }
    m_bmSmoothStroke.DeleteObject();
    m_bmStroke.DeleteObject();
    m_pStrokeBits = m_pSmoothStrokeBits = nullptr;
}

// -------------------------------------------------------------------------- colour replacer

void CReplacerTool::PlotTip(CDC* dc, int x, int y, RECT* out, int brushShape)
{
    RECT r = {x, y, x + 1, y + 1};
    if (dc) PlotBrushShape(dc->GetSafeHdc(), x, y, &r, brushShape, 0);
    if (out) *out = r;
}

void CReplacerTool::DrawShape(CDC* dc, RECT* out, int brushShape, int scale)
{
    if (dc) DrawFootprintSegment(*this, dc, out, brushShape, scale);
}

void CReplacerTool::OnMouseMove(int x, int y)
{
    m_ptEnd = POINT{x, y};
    Apply();
    m_ptStart = POINT{x, y};
}

void CReplacerTool::OnButtonUp()
{
    CIconObject* format = GetFormat();
    if (format && !format->m_bAlpha) CommitOnButtonUp();
}

void CReplacerTool::Apply()
{
    CIconObject* format = GetFormat();
    if (!format || !m_pView) return;
    const int W = format->m_nWidth, H = format->m_nHeight;
    HBITMAP shape = ::CreateBitmap(W, H, 1, 1, nullptr);
    if (!shape) return;
    RECT r = {0, 0, 0, 0};
    {
        SelectedBitmap s(shape);
        ::PatBlt(s.dc(), 0, 0, W, H, WHITENESS);
        DrawShape(CDC::FromHandle(s.dc()), &r, m_pView->m_nBrushShape, 0);
        const RECT image = WholeImage(format);
        ::IntersectRect(&r, &r, &image);
        ReplaceColors(&format->m_bmColor, &format->m_bmMask, s.dc(), r, m_pView->m_bSecondary);
    }
    ::DeleteObject(shape);
    if (!::IsRectEmpty(&r)) m_pView->RedrawImageArea(&format->m_bmColor, &format->m_bmMask, r);
}

void CReplacerTool::ReplaceColors(CBitmap* color, CBitmap* mask, HDC shapeDc, const RECT& r, BOOL swap)
{
    CIconObject* format = GetFormat();
    if (!format || !color || !mask || ::IsRectEmpty(&r)) return;
    const ToolColors colors = GetToolColors();
    SelectedBitmap c(static_cast<HBITMAP>(color->GetSafeHandle()));
    SelectedBitmap m(static_cast<HBITMAP>(mask->GetSafeHandle()));
    HPALETTE palette = static_cast<HPALETTE>(format->m_palette.GetSafeHandle());
    HPALETTE oldPalette = nullptr;
    if (format->m_nBitCount == 8 && palette) {
        oldPalette = ::SelectPalette(c.dc(), palette, FALSE);
        ::RealizePalette(c.dc());
    }
    if (format->m_bAlpha) {
        // by hue: the button does not matter
        const COLORREF f = DrawColorRgb(colors.foreground, nullptr) & 0xFFFFFF;
        const COLORREF b = DrawColorRgb(colors.background, nullptr) & 0xFFFFFF;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                if (::GetPixel(shapeDc, x, y) & 0xFFFFFF) continue;
                const COLORREF p = ::GetPixel(c.dc(), x, y) & 0xFFFFFF;
                const COLORREF q = ReplaceTinted(p, f, b);
                if (q != p) ::SetPixel(c.dc(), x, y, q);
            }
    } else {
        DWORD find = DrawColorRgb(colors.foreground, palette), put = DrawColorRgb(colors.background, palette);
        if (swap) std::swap(find, put);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                if (::GetPixel(shapeDc, x, y) & 0xFFFFFF) continue;
                const COLORREF p = ::GetPixel(c.dc(), x, y) & 0xFFFFFF;
                const BOOL maskWhite = (::GetPixel(m.dc(), x, y) & 0xFFFFFF) == 0xFFFFFF;
                const DWORD own = maskWhite ? (p == 0xFFFFFF ? DRAWCOLOR_INVERSE : DRAWCOLOR_TRANSPARENT) : p;
                if (own != find) continue;
                if (put == DRAWCOLOR_TRANSPARENT) {
                    ::SetPixel(m.dc(), x, y, RGB(255, 255, 255));
                    ::SetPixel(c.dc(), x, y, RGB(0, 0, 0));
                } else if (put >= 0xF0000000) {
                    ::SetPixel(m.dc(), x, y, RGB(255, 255, 255));
                    ::SetPixel(c.dc(), x, y, RGB(255, 255, 255));
                } else {
                    ::SetPixel(m.dc(), x, y, RGB(0, 0, 0));
                    // an indexed format takes its nearest palette colour
                    ::SetPixel(c.dc(), x, y, 0x02000000 | put);
                }
            }
    }
    if (oldPalette) ::SelectPalette(c.dc(), oldPalette, FALSE);
}

void CReplacerTool::ShowHoverPreview(CIconView* view)
{
    m_pView = view;
    m_pDoc = view ? view->GetDocument() : nullptr;
    CIconObject* format = GetFormat();
    if (!m_bHoverPreview || !view || !format || !view->m_hWnd || view->m_ptCurrentPixel.x < 0) return;
    CBitmap color, mask;
    if (!CopyFormatBitmaps(color, mask)) return;
    view->SetGradientExtent(nullptr);
    const int W = format->m_nWidth, H = format->m_nHeight;
    HBITMAP shape = ::CreateBitmap(W, H, 1, 1, nullptr);
    if (!shape) return;
    RECT tip = {0, 0, 0, 0};
    {
        SelectedBitmap s(shape);
        ::PatBlt(s.dc(), 0, 0, W, H, WHITENESS);
        PlotTip(CDC::FromHandle(s.dc()), view->m_ptCurrentPixel.x, view->m_ptCurrentPixel.y, &tip, view->m_nBrushShape);
        RECT inside = tip;
        const RECT image = WholeImage(format);
        ::IntersectRect(&inside, &inside, &image);
        ReplaceColors(&color, &mask, s.dc(), inside, FALSE);
    }
    ::DeleteObject(shape);
    RECT area = tip;
    if (!view->m_rcHoverPreview.IsRectEmpty()) {
        const RECT previous = view->m_rcHoverPreview;
        ::UnionRect(&area, &area, &previous);
    }
    view->RedrawImageArea(&color, &mask, area);
    view->m_rcHoverPreview = tip;
}
