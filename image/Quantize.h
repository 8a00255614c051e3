// Colour quantisation: the octree quantiser that builds an optimal palette, and the mappings of
// 24- and 32-bit packed bitmaps onto a palette (optionally with Floyd-Steinberg dithering and a
// reserved transparent entry). Every function returns a new packed bitmap or array owned by the
// caller, or null on failure; none shows a message. Mappings run on the user-interface thread
// only (they use the program-wide nearest-colour cache) and fail on any other thread.
#pragma once
#include <windows.h>

// Octree quantiser: leaves sit at level 6, so 6 bits of each channel are told apart; whenever
// the leaves outnumber the maximum, the most recently created node of the deepest level that
// still has children is merged into a leaf.
class CQuantizer {
public:
    CQuantizer(UINT maxColors, UINT colorBits);
    ~CQuantizer();
    CQuantizer(const CQuantizer&) = delete;
    CQuantizer& operator=(const CQuantizer&) = delete;

    // Adds every pixel of a 24- or 32-bit packed bitmap (alpha ignored), stored rows from the
    // first; with the seed option 100 black and 100 white pixels come first. FALSE for any
    // other depth or an unreadable bitmap.
    BOOL ProcessImage(HGLOBAL dib, BOOL seed);
    void AddColor(BYTE red, BYTE green, BYTE blue);
    UINT GetColorCount() const { return m_leafCount; }
    // One entry per leaf, depth first (children 0 to 7): each channel's sum divided by the pixel
    // count. The array must hold GetColorCount() entries.
    void GetPaletteColors(RGBQUAD* colors) const;

private:
    struct Node;
    Node* CreateNode(UINT level);
    bool ReduceTree();
    void FreeTree(Node* node);
    void CollectColors(const Node* node, RGBQUAD* colors, UINT& index) const;

    Node* m_root = nullptr;
    UINT m_leafCount = 0;
    Node* m_reducible[9] = {};
    UINT m_maxColors;
    UINT m_colorBits;
    bool m_failed = false;
};

// An optimal palette of at most *count colours (limited to 256) for a 24- or 32-bit bitmap: a
// new 256-entry colour array (delete[]) with the colours first and black after them; *count
// becomes max(colours found, colours asked). With the seed option the image is seeded with
// black and white and entry 255 is made white. Null for any other depth.
RGBQUAD* BuildOptimalPalette(HGLOBAL dib, int* count, BOOL seed);
// One palette for two bitmaps, both seeded, entry 255 white.
RGBQUAD* BuildOptimalPaletteForTwo(HGLOBAL first, HGLOBAL second, int* count);

// A 24-bit bitmap mapped onto the first count entries of the palette; the result is 8-bit and
// its colour table holds the palette's first 256 entries (black beyond them).
HGLOBAL ReduceDibToPalette(HGLOBAL dib, HPALETTE palette, int count, BOOL dither);
// A 24-bit bitmap mapped onto its own optimal 256-colour palette.
HGLOBAL ReduceDibTo256Colors(HGLOBAL dib, BOOL dither);
// A 32-bit bitmap mapped onto 2^bits colours given as RGB triples (red, green, blue; bits 1-8).
// With a transparent index t (0 to 2^bits - 1) triple t moves to entry 2^bits - 1, which every
// pixel with alpha below 128 takes; the other entries keep the triples' order. With t = -1 every
// pixel takes the nearest of the 2^bits colours. Entries from 2^bits up are black.
HGLOBAL ReduceDib32ToPalette(HGLOBAL dib, int bits, const BYTE* triples, int transparentIndex);
// The same with entry 2^bits - 1 reserved for transparency (green, reported in *transparentIndex)
// and the first 2^bits - 1 triples as the opaque colours.
HGLOBAL ReduceDib32ToPaletteWithTransparency(HGLOBAL dib, int bits, const BYTE* triples, int* transparentIndex);

// Palette types of ReduceDib24ToPaletteType and ConvertDib32ToIndexed.
enum PaletteType { PALETTE_OPTIMAL = 0, PALETTE_WEBSAFE = 1, PALETTE_WINDOWS = 2, PALETTE_MAC = 3 };

// A 24-bit bitmap reduced to count colours of an optimal palette (type 0) or to a built-in
// palette (types 1-3). With the transparency option the last entry (count - 1 for the optimal
// palette, 255 for the built-in ones) is left out of the mapping. Null for any other type.
HGLOBAL ReduceDib24ToPaletteType(HGLOBAL dib, int count, BOOL dither, int type, BOOL transparency);
// The alpha bytes of a locked 32-bit bitmap, top row first (width x height bytes, delete[]):
// the alpha values for threshold -1, else 255 where alpha >= threshold and 0 elsewhere.
BYTE* GetDibAlphaBytesTopDown(const BITMAPINFOHEADER* header, int threshold);
