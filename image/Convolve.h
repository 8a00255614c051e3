// Convolution with small integer kernels (the filter menu: Smooth, Blur, Sharpen, Find Edges,
// Emboss, ...) and a recursive Gaussian blur whose cost does not depend on the radius. All four
// channels (blue, green, red and alpha) are filtered alike; bitmaps change in place.
#pragma once
#include <windows.h>
#include <cstdint>

// A kernel: width × height signed weights row after row, a divisor and a bias. Kernel row 0
// applies to the stored row below the pixel's (the image row under it).
struct ConvolutionKernel {
    static constexpr int kMaxSide = 5;
    int32_t width;
    int32_t height;
    int32_t divisor;
    int32_t bias;
    int32_t weights[kMaxSide * kMaxSide];
};

// The kernels of the filter commands 1 (Smooth) to 12 (Emboss); null for other numbers.
const ConvolutionKernel* GetFilterKernel(int number);

// Convolution in place with edge pixels repeated: each channel becomes sum / divisor + bias,
// blended with blendPercent of its old value (0 = the filtered value only), clamped to 0..255.
// FALSE for a kernel larger than 5 × 5 or with divisor 0, or when no working copy can be made.
BOOL ConvolveBitmap(HBITMAP bitmap, const ConvolutionKernel& kernel, int blendPercent);
// The same convolution of w x h 32-bit pixels in memory written to out, a block of the same size
// apart from pixels, on up to `threads` threads (0: as many as ForEachInParallel takes); false
// for a kernel ConvolveBitmap refuses.
bool ConvolvePixels(const BYTE* pixels, int w, int h, const ConvolutionKernel& kernel, int blendPercent, BYTE* out,
                    unsigned threads = 0);
// Level 0..9 smooths, 11..20 sharpens (10 changes nothing); strength 0..100 scales the effect.
BOOL BlurOrSharpenBitmap(HBITMAP bitmap, int level, int strength);
// The numbered filter over the area of a 24- or 32-bit packed bitmap (left, top, right, bottom
// inclusive and clipped to the image; all -1 for the whole image) under the wait cursor. Numbers
// other than 1..12 leave the pixels as they are.
BOOL ApplyFilterToDib(HGLOBAL dib, int filter, int left, int top, int right, int bottom);
// Gaussian blur in place falling to 1/255 at radius + 1 pixels; radii below 3 blur as 2.
BOOL GaussianBlurBitmap(HBITMAP bitmap, int radius);
// The same blur on w x h 32-bit pixels in memory; false when memory runs out.
bool GaussianBlurPixels(BYTE* pixels, int w, int h, int radius);

// A small owning array of doubles; the count is -1 while it holds nothing.
class PCL_array {
public:
    PCL_array() = default;
    virtual ~PCL_array();
    PCL_array(const PCL_array&) = delete;
    PCL_array& operator=(const PCL_array&) = delete;

    // Replaces the contents with count zeroed elements; false (and empty) when out of memory.
    bool Allocate(int count);
    int Count() const { return m_count; }
    double* Data() { return m_data; }
    double& operator[](int i) { return m_data[i]; }

private:
    double* m_data = nullptr;
    int m_count = -1;
};
