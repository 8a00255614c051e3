// Changing the size of images: nearest-neighbour resizing and resampling (area averaging when
// both sides shrink, bilinear interpolation otherwise). Every icon image made from a picture of
// another size passes through ResampleDib. Results are new; null means failure.
#pragma once
#include <windows.h>
#include "image/Surface32.h"
#include <vector>

// A 24- or 32-bit image at the new size, each pixel taken from the nearest source pixel.
HGLOBAL ResizeDibNearest(HGLOBAL dib, int width, int height);
// A 24- or 32-bit image resampled to the new size, keeping the bit count. Enlarging by an
// integer factor k >= 2 interpolates at k - 1 extra columns (rows) and crops them off the right
// (top). 32-bit images give transparent pixels the colour of nearby visible pixels first, so
// edges do not darken.
HGLOBAL ResampleDib(HGLOBAL dib, int width, int height);
// Inclusive bounds of each byte of a 32-bit pixel (blue, green, red, alpha).
struct PixelBox {
    BYTE low[4];
    BYTE high[4];
};

// ResampleDib's enlargement of a 32-bit image made one stored row at a time, for work that reads
// each row once and need not hold the whole enlarged image: the same pixels, row by row.
class EnlargedRows {
public:
    // False unless the image is 32-bit and ResampleDib would enlarge it by interpolation.
    bool Start(HGLOBAL dib, int width, int height);
    // The same for the pixels of a 32-bit image, which the rows take over.
    bool Start(Surface32&& source, int width, int height);
    // Stored row storedRow (0 is the bottom row) of width pixels, valid until the next call; null
    // outside the image.
    const BYTE* Row(int storedRow);
    // One byte for each pixel of stored row storedRow into out: 1 where every byte of the pixel
    // lies in the box, else 0; false outside the image or when memory runs out. The same as
    // testing Row's pixels, faster where whole runs of the enlargement lie inside or outside.
    bool MarkRowInBox(int storedRow, const PixelBox& box, BYTE* out);

private:
    static bool Enlarges(int sw, int sh, int width, int height);
    enum : BYTE { kOutside, kInside, kWorkOut };

    Surface32 m_source;
    int m_width = 0, m_height = 0;
    double m_sy = 0;
    std::vector<int> m_column;
    std::vector<int> m_columnEnd;
    std::vector<double> m_fxs;
    std::vector<BYTE> m_row;
    // for MarkRowInBox: the verdict on the samples of each source column of source row m_boxRow
    int m_boxRow = -1;
    PixelBox m_box = {};
    std::vector<BYTE> m_boxSamples;
};

// Any bitmap resampled to the new size as a screen-compatible bitmap.
HBITMAP ResampleBitmap(HBITMAP bitmap, int width, int height);
