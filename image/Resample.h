// Changing the size of images: nearest-neighbour resizing and resampling (area averaging when
// both sides shrink, bilinear interpolation otherwise). Every icon image made from a picture of
// another size passes through ResampleDib. Results are new; null means failure.
#pragma once
#include <windows.h>
#include "image/Surface32.h"
#include <utility>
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
    // The runs of pixels of stored row storedRow whose every byte lies in the box, into runs:
    // pixels [first, second), left to right, no two touching; false outside the image or when
    // memory runs out. The same as testing Row's pixels, but only the pixels whose samples
    // straddle the box are worked out: a stretch of samples wholly inside or outside it gives a
    // whole stretch of pixels at once, so a row costs its stretches rather than its pixels.
    bool RunsInBox(int storedRow, const PixelBox& box, std::vector<std::pair<int, int>>& runs);
    // Hands the source image back; no rows are made after it.
    Surface32 TakeSource();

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
    // for RunsInBox: the verdict on the samples of each source column of source row m_boxRow,
    // and the row's stretches of pixels made from source columns of one known verdict, or from
    // one source column whose pixels are worked out
    struct Stretch {
        int begin, end;        // pixels [begin, end)
        BYTE verdict;
        // pixels to work out: their four samples (transparent ones fixed), and the channels
        // whose range the box cuts (the others lie inside it for every pixel)
        BYTE samples[4][4];
        BYTE channels[4];
        int channelCount;
    };
    int m_boxRow = -1;
    PixelBox m_box = {};
    std::vector<BYTE> m_boxSamples;
    std::vector<Stretch> m_stretches;
};

// Any bitmap resampled to the new size as a screen-compatible bitmap.
HBITMAP ResampleBitmap(HBITMAP bitmap, int width, int height);
