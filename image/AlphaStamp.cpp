// Stamping an alpha picture's coverage into a grey canvas (the drop shadow's silhouette).
#include "image/AlphaMask.h"
#include "image/Surface32.h"
#include <algorithm>

// Merges by maximum, clipped to the canvas: a source pixel is written only where it is brighter.
// The canvas holds 4 bytes per pixel, bottom row first, while y counts down from the top.
void ApplyAlphaThreshold(BYTE* canvas, int canvasWidth, int canvasHeight, int x, int y, int width, int height,
                         const Surface32& source)
{
    // Crops instead of scaling, so At is never asked for a pixel past the source's edges.
    width = std::min(width, source.width);
    height = std::min(height, source.height);
    for (int row = 0; row < height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= canvasHeight) continue;
        // With canvasHeight 10, ty 0 gives stored row 9, the last in memory.
        BYTE* line = canvas + static_cast<size_t>(canvasHeight - 1 - ty) * canvasWidth * 4;
        for (int col = 0; col < width; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= canvasWidth) continue;
            // rows counted from the top on both sides
            const BYTE coverage = source.At(col, source.height - 1 - row)[0];
            BYTE* p = line + static_cast<size_t>(tx) * 4;
            // Coverage 80 replaces 30 but leaves 200; the fourth byte is never touched.
            if (coverage > p[0]) p[0] = p[1] = p[2] = coverage;
        }
    }
}

BOOL ApplyAlphaThresholdToBitmap(HBITMAP canvas, int x, int y, int width, int height, HBITMAP alpha)
{
    Surface32 target, source;
    // Both reads finish before anything is written, so a failed read leaves the canvas bitmap
    // unchanged.
    if (!canvas || !alpha || !ReadBitmapPixels32(canvas, target) || !ReadBitmapPixels32(alpha, source)) return FALSE;
    ApplyAlphaThreshold(target.pixels.data(), target.width, target.height, x, y, width, height, source);
    return WriteBitmapPixels32(canvas, target) ? TRUE : FALSE;
}
