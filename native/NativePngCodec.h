// The program's own PNG reader and writer over libpng, behind plain types. The reader turns a
// PNG into the rows of a packed bitmap (1, 4, 8, 24 or 32 bits; blue-green-red order) with
// libpng's transformations; the writer writes a packed bitmap's rows. Bytes pass through
// NativeIo streams.
#pragma once
#include "native/NativeIo.h"
#include <cstdint>

namespace native {

struct PngReadInfo {
    int width = 0, height = 0;
    int bitCount = 0;          // bits per pixel after the transformations
    bool grey = false;         // colour type without the colour bit
    int paletteCount = 0;      // entries of the file's PLTE
    uint8_t palette[256][3];   // red, green, blue
    int passes = 1;            // 7 for an interlaced image
};

using PngRowFn = uint8_t* (*)(void* ctx, int displayRow);   // top-down row index
using PngConstRowFn = const uint8_t* (*)(void* ctx, int displayRow);
using PngProgressFn = void (*)(void* ctx, unsigned done, unsigned total);

class PngFileReader {
public:
    PngFileReader();
    ~PngFileReader();
    PngFileReader(const PngFileReader&) = delete;
    PngFileReader& operator=(const PngFileReader&) = delete;

    // Reads the header and sets up the transformations; sides above maxSide are refused.
    bool Begin(const NativeIo& io, PngReadInfo& info, int maxSide);
    // Reads every pass of every row into the rows rowAt gives, then the chunks up to the end
    // chunk. The decoder stops inflating at the last row: compressed data past it is not
    // expanded.
    bool ReadRows(PngRowFn rowAt, void* ctx, PngProgressFn progress, void* progressCtx);

private:
    struct Feed;
    void* m_png = nullptr;
    void* m_info = nullptr;
    Feed* m_feed = nullptr;
    int m_height = 0;
    int m_passes = 1;
};

// The colour table of an image PngFileReader decodes to 1, 4 or 8 bits: `entries` entries of
// blue, green, red and 0. A grey image gets even steps from black to white, a palette image the
// colours of its palette (black past its end).
void PngColorTable(const PngReadInfo& info, int entries, uint8_t* bgrx);

// The size, depth, colour table and resolution of the image PngWritePacked writes.
struct PngWriteParams {
    int width = 0, height = 0;
    int bitCount = 0;            // 1, 4, 8, 24 or 32
    const uint8_t* table = nullptr;   // colour table: entries of blue, green, red, reserved
    int tableCount = 0;          // biClrUsed
    unsigned pixelsPerMeter = 0;
};

// Writes the rows (rowAt gives display row y, top-down) as a PNG file: palette images with a
// PLTE of 2^bits entries, 24 bits as RGB with sBIT, 32 bits as RGBA with straight alpha.
bool PngWritePacked(const NativeIo& io, const PngWriteParams& spec, PngConstRowFn rowAt, void* ctx,
                    PngProgressFn progress, void* progressCtx);

}  // namespace native
