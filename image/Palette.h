// Palettes for turning true-colour images into indexed ones: the built-in 256-colour palettes,
// the sorted search list with its nearest-colour search, the program-wide nearest-colour cache
// and the error tables of Floyd-Steinberg dithering.
#pragma once
#include <windows.h>

class CPalette;

// ---------------------------------------------------------------------------------------------
// Built-in palettes. The colour arrays have 256 entries (blue, green, red, 0), are allocated
// with new[] and freed by the caller with delete[]; null when memory runs out.

// 0-215 the 6x6x6 cube (255, 204, ..., 0; red slowest), 216-255 black with 238 = (0, 0, 2) and
// 239 = (0, 0, 1); with the transparency option entry 255 is blue (0, 0, 255).
RGBQUAD* MakeWebSafePalette(BOOL transparency);
// The cube without black, ramps of red, green, blue and grey, black last; with the transparency
// option entry 254 is white and 255 blue.
RGBQUAD* MakeMacSystemPalette(BOOL transparency);
// The 20 static colours at 0-9 and 246-255 around 236 colours of a regular grid; with the
// transparency option entry 246 is white and 255 blue.
RGBQUAD* MakeWindowsSystemPalette(BOOL transparency);
// The standard 16 colours followed by 240 black entries.
HPALETTE Create16ColorPalette();
// Entry i: red ((i >> 6) & 3) x 85, green ((i >> 3) & 7) x 255 / 7 rounded, blue ((i >> 1) & 3)
// x 85. The palette object's previous palette is deleted. FALSE when no palette can be made.
BOOL CreateFixedColorPalette(CPalette* palette);
// 16 greys, 224 colours of 28 hues in 8 lightness levels, then the standard 16 colours.
BOOL CreateUniformPalette(CPalette* palette);
// The same two palettes as plain handles (owned by the caller) and their colours.
HPALETTE CreateFixedColorHPalette();
HPALETTE CreateUniformHPalette();
RGBQUAD GetFixedPaletteColor(int index);
void GetUniformPaletteColors(RGBQUAD colors[256]);

// The standard 16 colours: black, maroon, green, olive, navy, purple, teal, silver, grey, red,
// lime, yellow, blue, magenta, cyan, white.
extern const RGBQUAD g_standard16Colors[16];

// ---------------------------------------------------------------------------------------------
// Sorted search list: one entry per palette colour, sorted by red, then green, then blue (equal
// colours keep their palette order), each remembering its palette index.
struct PaletteSearchEntry {
    BYTE red, green, blue, index;
};
// qsort-style order of two search entries by red, green, blue.
int ComparePaletteEntries(const void* a, const void* b);
// Fills list[0..count) from the colours and sorts it; count is limited to 256. Returns the count.
int BuildPaletteSearchList(const RGBQUAD* colors, int count, PaletteSearchEntry* list);

// The position in the list of the entry nearest to the colour (squared RGB distance); the
// channels are clamped to 0-255. While the program-wide cache is held by the calling thread the
// answer of a colour's 5-5-5 cell is remembered: the first colour looked up in a cell decides
// the answer for the whole cell until the cache is released. -1 for an empty list.
int FindNearestPaletteIndex(int red, int green, int blue, const PaletteSearchEntry* list, int count);

// ---------------------------------------------------------------------------------------------
// The program-wide nearest-colour cache: 32,768 16-bit cells, one per 5-5-5 colour cell, -1 for
// a cell not computed yet. It belongs to one palette at a time: a mapping takes it (which clears
// every cell), searches and releases it. Images are mapped on the user-interface thread only;
// the cache asserts that: taking it from any other thread fails, so the mapping fails instead of
// racing on the shared table.
BOOL TakeNearestColorCache();
void ReleaseNearestColorCache();
BOOL IsNearestColorCacheHeld();
// The user-interface thread: the thread that loaded the program.
BOOL IsUiThread();

// Takes the cache for one mapping and releases it on every way out.
class NearestColorCacheScope {
public:
    NearestColorCacheScope() : m_held(TakeNearestColorCache()) {}
    ~NearestColorCacheScope() { if (m_held) ReleaseNearestColorCache(); }
    NearestColorCacheScope(const NearestColorCacheScope&) = delete;
    NearestColorCacheScope& operator=(const NearestColorCacheScope&) = delete;
    bool Held() const { return m_held != FALSE; }
private:
    BOOL m_held;
};

// ---------------------------------------------------------------------------------------------
// Error tables of Floyd-Steinberg diffusion: T_k(e) = (k x e + 8) / 16 for e >= 0 and
// -((k x |e| + 8) / 16) for e < 0, for errors e from -256 to 255 (k = 1, 3, 5, 7).
void InitDitherTables();
int DitherShare(int k, int error);

// Two rows of error accumulators over an image that is walked stored row by stored row, each
// left to right: the error of a pixel goes 7/16 to the right neighbour, 3/16 below left (not at
// the first column), 5/16 below and 1/16 below right (not at the last column).
class ErrorDiffusion {
public:
    ErrorDiffusion() = default;
    ~ErrorDiffusion();
    ErrorDiffusion(const ErrorDiffusion&) = delete;
    ErrorDiffusion& operator=(const ErrorDiffusion&) = delete;
    bool Init(int width, int height);
    // Moves to the next stored row (call before the first row too).
    void NextRow();
    // Adds the error that reached pixel x to the colour given in red, green and blue and clamps
    // each channel to 0-255.
    void Take(int x, int& red, int& green, int& blue) const;
    // Spreads the error (taken value minus chosen value) of pixel x of the current row.
    void Spread(int x, int errRed, int errGreen, int errBlue);
private:
    int* m_rows = nullptr;     // two rows of width x 3 integers
    int* m_current = nullptr;
    int* m_next = nullptr;
    int m_width = 0, m_height = 0, m_row = -1;
};
