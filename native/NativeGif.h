// giflib's encoder behind plain types; the encoded bytes go to a caller-supplied output function.
#pragma once
#include <cstddef>
#include <cstdint>

namespace native {

using GifOutputFn = size_t (*)(void* ctx, const uint8_t* data, size_t n);   // bytes taken

struct GifFrame {
    int width = 0, height = 0;
    const uint8_t* indices = nullptr;   // width*height palette indices, top-down
    const uint8_t* palette = nullptr;   // colours × 3 bytes (R,G,B)
    int colours = 0;                    // 2..256, a power of two
    int transparentIndex = -1;
    int colorResolution = 8;            // 1..8, the screen descriptor's colour resolution
    int backgroundIndex = 0;            // the screen descriptor's background index
    int delay = 0;                      // hundredths of a second, in the control block
};

// Writes a single-frame GIF89a; a graphic control block (transparent colour flag, delay and
// index) precedes the image when the frame has a transparent index.
bool GifEncodeSingle(const GifFrame& frame, GifOutputFn out, void* ctx);
const char* GifVersion();

}  // namespace native
