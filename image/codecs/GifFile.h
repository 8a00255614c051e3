// GIF files: the program's own decoder (first frame, or every frame composed as a viewer shows
// them) and the writer of single-image GIF89a files (palette building, transparency and matte
// handling of our own, giflib's encoder for the LZW data).
//
// Readers treat the file as hostile: every field is checked against the bytes present, images
// must fit their logical screen, code sizes above 12 bits and image data that ends before its
// last pixel are rejected, and the screen and the frames are bounded by the file's size. They
// fail silently (null or no frames) and show no message.
#pragma once
#include <windows.h>
#include <memory>

class CObArray;

// One RGB entry of a GIF colour map.
struct GifColor {
    BYTE red, green, blue;
};

// The state of one read: the open file, the logical screen, the current image and the LZW
// decoder. Made by OpenGifFile, released (file closed) when the object is destroyed.
struct GifReadContext {
    GifReadContext() = default;
    ~GifReadContext();
    GifReadContext(const GifReadContext&) = delete;
    GifReadContext& operator=(const GifReadContext&) = delete;

    // The open file, read through a small buffer.
    HANDLE file = INVALID_HANDLE_VALUE;
    ULONGLONG fileSize = 0;
    ULONGLONG position = 0;   // bytes taken from the file so far
    BYTE buffer[8192] = {};
    DWORD bufferLength = 0, bufferPos = 0;

    // Logical screen.
    WORD screenWidth = 0, screenHeight = 0;
    int colorResolution = 0;   // bits 4-6 of the packed byte, plus 1
    int globalBits = 0;        // bits 0-2 of the packed byte, plus 1
    int backgroundIndex = 0;
    bool hasGlobalMap = false;
    GifColor globalMap[256] = {};

    // Current image.
    WORD left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    int localBits = 0;
    bool hasLocalMap = false;
    GifColor localMap[256] = {};

    // LZW decoder.
    int minCodeSize = 0;
    int clearCode = 0, endCode = 0, nextFree = 0;
    int codeWidth = 0, codeLimit = 0;
    int lastCode = -1;
    int firstPixel = 0;
    long long pendingPixels = 0;
    DWORD bitBuffer = 0;
    int bitCount = 0;
    BYTE block[256] = {};
    int blockLength = 0, blockPos = 0;
    bool dataEnded = false;    // the zero-length block that ends the image data was read
    WORD prefix[4096] = {};
    BYTE suffix[4096] = {};
    BYTE stack[4097] = {};
    int stackTop = 0;
};

// Opens the file, checks the "GIF" stamp and reads the logical screen (and its global colour
// map); null on any failure.
std::unique_ptr<GifReadContext> OpenGifFile(LPCWSTR path);

// The first frame as an 8-bit packed bitmap of the screen's size, or null; transparentIndex
// (optional) receives the transparent index of the graphic control blocks read, or -1.
HGLOBAL ReadGifFile(LPCWSTR path, int* transparentIndex);

// Every frame, composed as a viewer shows them, appended to frames as new CDIB objects that the
// caller owns (delay in ms, transparent index when a pixel uses it, global map bits). Returns
// the number of frames appended; a damaged frame ends reading and keeps the frames before it.
// Both readers refuse, before allocating, a file whose screen buffer and frames (each a whole
// screen) would pass its budget: 512 times the file's size, at least 16 MB, at most 512 MB.
int LoadGifFrames(LPCWSTR path, CObArray& frames);

// Palette types of SaveDibAsGif and ReduceDibToGifPalette.
enum GifPaletteType { GIF_PALETTE_ADAPTIVE = 0, GIF_PALETTE_WEBSAFE = 1, GIF_PALETTE_WINDOWS = 2, GIF_PALETTE_MAC = 3 };

// Writes dib (1, 4, 8, 24 or 32 bits; not changed) as a single-image GIF89a file: 0 when the file
// was written, 1 otherwise (the previous file is then left as it was).
// colorCount: 0 automatic, or a power of two from 2 to 256. maskDib: null, or a 24- or 32-bit
// bitmap of the image's size whose light pixels (blue byte 128 or more) mark opaque pixels.
// matteColor: the colour alpha is composed over. alphaThreshold: the alpha from which a 32-bit
// pixel is opaque. opaque: nonzero writes no transparency. dither: error diffusion.
// transparentIndex: -1, or the transparent index of an indexed source written as it is.
int SaveDibAsGif(HGLOBAL dib, int colorCount, LPCWSTR path, HGLOBAL maskDib, COLORREF matteColor,
                 int alphaThreshold, BOOL opaque, BOOL dither, int paletteType, int transparentIndex);

// A 24-bit bitmap reduced to an 8-bit one over colorCount colours of the palette type (one
// fewer with transparency, leaving the last entry for it); null on failure.
HGLOBAL ReduceDibToGifPalette(HGLOBAL dib, int colorCount, BOOL dither, int paletteType, BOOL transparency);

// Writes width × height palette indices (top row first) with colorCount map entries (a power of
// two from 2 to 256) as a GIF89a file; transparentIndex -1 for none. The file is replaced only
// when the whole file was written (a read-only target is replaced too).
BOOL WriteGifFile(LPCWSTR path, const BYTE* pixels, const GifColor* colorMap, int colorCount, int width,
                  int height, int transparentIndex);
