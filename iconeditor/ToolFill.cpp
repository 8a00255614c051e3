// The flood fill: the 4-connected area of the clicked pixel's colour painted with the current
// colour or gradient. Formats with alpha match with a tolerance (and, with Smooth Edges, at
// three times the size for soft borders); other formats match colour and mask exactly.
#include "iconeditor/ToolClasses.h"
#include "common/DrawPrimitives.h"
#include "iconeditor/DrawToolShapes.h"
#include "iconeditor/IconView.h"
#include "iconmodel/IconObject.h"
#include "image/Dib.h"
#include "image/FloodFill.h"
#include "image/PackedDib.h"
#include "image/Resample.h"
#include "image/Surface32.h"
#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Fills the 4-connected area of matching pixels through the seed: match holds one byte per
// pixel (bottom-up rows, 1 = matches); the result is a surface of the same size, white over
// the area and black elsewhere. False when memory runs out.
bool ConnectedArea(const std::vector<BYTE>& match, int width, int height, int x, int y, Surface32& area)
{
    try {
        std::vector<BYTE> pixels(static_cast<size_t>(width) * height * 4, 0);
        for (size_t i = 0; i < match.size(); ++i)
            if (match[i]) pixels[i * 4] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = 255;
        if (!area.Allocate(width, height)) return false;
        SimilarColorFill fill;
        fill.width = width;
        fill.height = height;
        fill.pixels = pixels.data();
        fill.mask = area.pixels.data();
        fill.visited.assign(static_cast<size_t>(width) * height, 0);
        FillSimilarColumn(fill, x, y, RGB(255, 255, 255), 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

void CFillTool::OnButtonDown(int x, int y)
{
    CIconObject* format = GetFormat();
    if (!format || !m_pView) return;
    m_bGradientFromShape = 0;
    m_ptStart = m_ptEnd = POINT{x, y};
    if (x < 0 || y < 0 || x >= format->m_nWidth || y >= format->m_nHeight) return;
    if (format->m_bAlpha)
        FillWithAlpha(x, y);
    else
        FillWithoutAlpha(x, y);
}

// The pixels (blue, green, red, alpha) that match the seed of a fill with alpha.
PixelBox SeedMatches(const BYTE* seed)
{
    if (seed[3] > 31) {
        // a visible seed: every channel within 29 of the seed's
        PixelBox box;
        for (int ch = 0; ch < 4; ++ch) {
            box.low[ch] = static_cast<BYTE>(std::max(seed[ch] - 29, 0));
            box.high[ch] = static_cast<BYTE>(std::min(seed[ch] + 29, 255));
        }
        return box;
    }
    // a (nearly) transparent seed: every nearly transparent pixel, whatever its colour
    return PixelBox{{0, 0, 0, 0}, {255, 255, 255, 79}};
}

void CFillTool::FillWithAlpha(int x, int y)
{
    CIconObject* format = GetFormat();
    Surface32 image;
    if (!format->ExportWholeToSurface(image)) return;
    WaitCursorScope wait;
    const int s = SmoothScale();
    const int W = format->m_nWidth * s, H = format->m_nHeight * s;
    const int sx = s == 3 ? 3 * x + 1 : x, sy = s == 3 ? 3 * y + 1 : y;
    // the picture the match is taken on, row by row: the format itself, or with Smooth Edges
    // its enlargement to three times the size, made a row at a time as it is read
    EnlargedRows enlarged;
    if (s == 3) {
        if (!enlarged.Start(std::move(image), W, H)) return;
    } else if (image.width != W || image.height != H) {
        return;
    }
    const BYTE* seedRow = s == 3 ? enlarged.Row(H - 1 - sy) : image.Row(H - 1 - sy);
    if (!seedRow) return;
    const PixelBox box = SeedMatches(seedRow + static_cast<size_t>(sx) * 4);

    // the matching pixels as runs, a row (from the top) at a time: at three times the size a
    // picture has many cells but few runs, and the fill works on the runs
    CellRuns runs;
    std::vector<BYTE> row;
    std::vector<std::pair<int, int>> open;
    try {
        row.resize(static_cast<size_t>(W));
    } catch (const std::bad_alloc&) {
        return;
    }
    if (!runs.Reset(W, H)) return;
    for (int y = 0; y < H; ++y) {
        const int stored = H - 1 - y;
        if (s == 3) {
            if (!enlarged.RunsInBox(stored, box, open) || !runs.AddRow(open)) return;
            continue;
        }
        BYTE* cell = row.data();
        const BYTE* p = image.Row(stored);
        for (int c = 0; c < W; ++c, p += 4) {
            bool inside = true;
            for (int ch = 0; ch < 4; ++ch) inside = inside && p[ch] >= box.low[ch] && p[ch] <= box.high[ch];
            cell[c] = inside ? 1 : 0;
        }
        if (!runs.AddRow(cell)) return;
    }
    if (!runs.FillFrom(sx, sy, nullptr)) return;
    // the connected area alone is the shape, composed straight into the format's pixels where
    // the fill mode allows, else through its fill bitmaps
    if (s == 3) image = enlarged.TakeSource();
    if (ComposeRuns(&format->m_bmColor, &format->m_bmMask, runs, s, image)) {
        m_pView->RedrawImageArea(&format->m_bmColor, &format->m_bmMask, RECT{0, 0, format->m_nWidth, format->m_nHeight});
        return;
    }
    std::vector<BYTE>().swap(image.pixels);
    ComposeCells(&format->m_bmColor, &format->m_bmMask, [&](int Y) {
        runs.FilledRow(Y, row.data());
        return row.data();
    }, W, H, s, nullptr);
    m_pView->RedrawImageArea(&format->m_bmColor, &format->m_bmMask, RECT{0, 0, format->m_nWidth, format->m_nHeight});
}

void CFillTool::FillWithoutAlpha(int x, int y)
{
    CIconObject* format = GetFormat();
    const int W = format->m_nWidth, H = format->m_nHeight;
    m_pView->SetGradientExtent(nullptr);
    Surface32 color, mask;
    if (!ReadBitmapPixels32(static_cast<HBITMAP>(format->m_bmColor.GetSafeHandle()), color) ||
        !ReadBitmapPixels32(static_cast<HBITMAP>(format->m_bmMask.GetSafeHandle()), mask) || color.width != W ||
        color.height != H || mask.width != W || mask.height != H)
        return;
    // exact matches of both the colour and the mask pixel, no tolerance
    const BYTE* seedColor = color.At(x, H - 1 - y);
    const BYTE* seedMask = mask.At(x, H - 1 - y);
    std::vector<BYTE> match;
    try {
        match.assign(static_cast<size_t>(W) * H, 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (size_t i = 0; i < match.size(); ++i) {
        const BYTE* c = &color.pixels[i * 4];
        const BYTE* m = &mask.pixels[i * 4];
        match[i] = c[0] == seedColor[0] && c[1] == seedColor[1] && c[2] == seedColor[2] && m[0] == seedMask[0] &&
                   m[1] == seedMask[1] && m[2] == seedMask[2];
    }
    Surface32 area;
    if (!ConnectedArea(match, W, H, x, y, area)) return;
    // the area black on white, as the brushes' shape
    for (size_t i = 0; i < area.pixels.size(); i += 4) {
        const BYTE v = area.pixels[i] ? 0 : 255;
        area.pixels[i] = area.pixels[i + 1] = area.pixels[i + 2] = v;
        area.pixels[i + 3] = 0;
    }
    HBITMAP shape = MakeBitmapFromSurface(area, 1, 1);
    if (!shape) return;
    {
        SelectedBitmap s(shape);
        PaintShapeMask(m_pView, CDC::FromHandle(s.dc()), &format->m_bmColor, &m_colorBrush, 0);
        PaintShapeMask(m_pView, CDC::FromHandle(s.dc()), &format->m_bmMask, &m_maskBrush, 1);
    }
    ::DeleteObject(shape);
    m_pView->RedrawImageArea(&format->m_bmColor, &format->m_bmMask, RECT{0, 0, W, H});
}
