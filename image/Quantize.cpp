// The octree quantiser and the mappings of true-colour packed bitmaps onto palettes.
#include "image/Quantize.h"
#include "image/DibAccess.h"
#include "image/NewDib.h"
#include "image/Palette.h"
#include "image/PackedDib.h"
#include <cstring>
#include <memory>
#include <new>

// ---------------------------------------------------------------------------------------------
// Octree quantiser

struct CQuantizer::Node {
    // Ends the descent in AddColor. Set at creation on level m_colorBits, or by ReduceTree when
    // the children are merged in.
    BOOL leaf;
    UINT pixelCount;
    UINT64 redSum, greenSum, blueSum;
    Node* child[8];
    // Links the inner nodes of one level; m_reducible[level] is the head.
    Node* nextReducible;
};

// A channel has eight bits, so the tree can go no deeper than eight levels below the root. At
// least one colour is allowed, because merging cannot go below a single leaf.
CQuantizer::CQuantizer(UINT maxColors, UINT colorBits)
    : m_maxColors(maxColors < 1 ? 1 : maxColors), m_colorBits(colorBits < 1 ? 1 : (colorBits > 8 ? 8 : colorBits))
{
}

CQuantizer::~CQuantizer() { FreeTree(m_root); }

CQuantizer::Node* CQuantizer::CreateNode(UINT level)
{
    // The zero fill matters: it makes the counts 0, the children null and leaf FALSE.
    Node* node = static_cast<Node*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(Node)));
    if (!node) {
        // AddColor returns nothing, so the failure is kept here until ProcessImage reports it.
        m_failed = true;
        return nullptr;
    }
    if (level >= m_colorBits) {
        node->leaf = TRUE;
        ++m_leafCount;
    } else {
        node->nextReducible = m_reducible[level];
        m_reducible[level] = node;
    }
    return node;
}

void CQuantizer::FreeTree(Node* node)
{
    if (!node) return;
    // Nodes are not taken out of the m_reducible chains, so whatever is freed here must be leaves
    // or the whole tree.
    for (Node* child : node->child) FreeTree(child);
    HeapFree(GetProcessHeap(), 0, node);
}

void CQuantizer::AddColor(BYTE red, BYTE green, BYTE blue)
{
    if (!m_root) {
        m_root = CreateNode(0);
        if (!m_root) return;
    }
    Node* node = m_root;
    UINT level = 0;
    // Each level reads the next lower bit: (200, 100, 50) goes to child 4 (bits 1, 0, 0), then
    // child 6 (1, 1, 0). A merged node ends the path early, so later colours of its region add to
    // its average.
    while (!node->leaf) {
        int shift = 7 - static_cast<int>(level);
        int index = (((red >> shift) & 1) << 2) | (((green >> shift) & 1) << 1) | ((blue >> shift) & 1);
        if (!node->child[index]) {
            node->child[index] = CreateNode(level + 1);
            if (!node->child[index]) return;
        }
        node = node->child[index];
        ++level;
    }
    ++node->pixelCount;
    node->redSum += red;
    node->greenSum += green;
    node->blueSum += blue;
    // One reduction may not be enough: merging a node with a single child leaves the leaf count as
    // it was.
    while (m_leafCount > m_maxColors && ReduceTree()) {
    }
}

bool CQuantizer::ReduceTree()
{
    // The deepest level above the leaves that still has a node with children; level 0 last.
    int level = static_cast<int>(m_colorBits) - 1;
    if (level > 5) level = 5;
    while (level > 0 && !m_reducible[level]) --level;
    Node* node = m_reducible[level];
    if (!node) return false;
    // Taken out of the chain before it turns into a leaf, so it cannot be merged twice.
    m_reducible[level] = node->nextReducible;
    UINT children = 0;
    for (Node*& child : node->child) {
        if (!child) continue;
        // The sums move up before the child is freed, so the merged leaf averages the pixels of
        // all its children.
        node->pixelCount += child->pixelCount;
        node->redSum += child->redSum;
        node->greenSum += child->greenSum;
        node->blueSum += child->blueSum;
        FreeTree(child);
        child = nullptr;
        ++children;
    }
    node->leaf = TRUE;
    m_leafCount -= children;
    ++m_leafCount;
    return true;
}

BOOL CQuantizer::ProcessImage(HGLOBAL dib, BOOL seed)
{
    DibLock lock(dib);
    if (!lock.IsValidInfo()) return FALSE;
    const BITMAPINFOHEADER* info = lock.Info();
    if (info->biBitCount != 24 && info->biBitCount != 32) return FALSE;
    if (seed) {
        // Gives black and white the weight of 100 pixels each. Merging can still blend them with
        // near colours, so a pure white is assured by MakeLastEntryWhite and not here.
        for (int i = 0; i < 100; ++i) AddColor(0, 0, 0);
        for (int i = 0; i < 100; ++i) AddColor(255, 255, 255);
    }
    const int bytesPerPixel = info->biBitCount / 8;
    const DWORD stride = DibStride(info->biWidth, info->biBitCount);
    const BYTE* row = lock.Pixels();
    for (LONG y = 0; y < info->biHeight; ++y, row += stride) {
        const BYTE* p = row;
        for (LONG x = 0; x < info->biWidth; ++x, p += bytesPerPixel) AddColor(p[2], p[1], p[0]);
    }
    // The tree keeps growing over several calls, which BuildOptimalPaletteForTwo uses to gather
    // two images in one palette.
    return !m_failed;
}

void CQuantizer::CollectColors(const Node* node, RGBQUAD* colors, UINT& index) const
{
    if (!node) return;
    if (node->leaf) {
        UINT n = node->pixelCount ? node->pixelCount : 1;
        colors[index].rgbRed = static_cast<BYTE>(node->redSum / n);
        colors[index].rgbGreen = static_cast<BYTE>(node->greenSum / n);
        colors[index].rgbBlue = static_cast<BYTE>(node->blueSum / n);
        colors[index].rgbReserved = 0;
        ++index;
        return;
    }
    for (const Node* child : node->child) CollectColors(child, colors, index);
}

void CQuantizer::GetPaletteColors(RGBQUAD* colors) const
{
    // colors must have room for m_leafCount entries. index is shared through the recursion, so the
    // leaves fill them without gaps, in child order.
    UINT index = 0;
    CollectColors(m_root, colors, index);
}

// ---------------------------------------------------------------------------------------------
// Optimal palettes

namespace {

bool IsWhite(const RGBQUAD& c) { return c.rgbRed == 255 && c.rgbGreen == 255 && c.rgbBlue == 255; }

// Entry 255 becomes white; a white entry further down takes the colour that 255 had.
void MakeLastEntryWhite(RGBQUAD* colors)
{
    if (IsWhite(colors[255])) return;
    // With fewer than 256 leaves entry 255 is black, so the old place of white turns black when
    // white moves to 255. A mapping must take in all 256 entries to reach it, as
    // ReduceDibTo256Colors does.
    for (int i = 0; i < 255; ++i)
        if (IsWhite(colors[i])) {
            colors[i] = colors[255];
            break;
        }
    colors[255] = RGBQUAD{255, 255, 255, 0};
}

RGBQUAD* PaletteFromQuantizer(const CQuantizer& quantizer, int* count)
{
    RGBQUAD* colors = new (std::nothrow) RGBQUAD[256];
    if (!colors) return nullptr;
    memset(colors, 0, 256 * sizeof(RGBQUAD));
    UINT leaves = quantizer.GetColorCount();
    if (leaves > 256) leaves = 256;  // cannot happen: the maximum is at most 256
    quantizer.GetPaletteColors(colors);
    // Both callers store the wanted count first, and the leaves do not exceed it, so the count
    // comes back as wanted; entries past the leaves are black.
    if (static_cast<int>(leaves) > *count) *count = static_cast<int>(leaves);
    return colors;
}

int LimitColorCount(int count) { return count < 1 ? 1 : (count > 256 ? 256 : count); }

}  // namespace

RGBQUAD* BuildOptimalPalette(HGLOBAL dib, int* count, BOOL seed)
{
    if (!count) return nullptr;
    int wanted = LimitColorCount(*count);
    // Six bits per channel: colours that differ only in the low two bits, such as reds 200 to 203,
    // share a leaf from the start.
    CQuantizer quantizer(wanted, 6);
    if (!quantizer.ProcessImage(dib, seed)) return nullptr;
    *count = wanted;
    RGBQUAD* colors = PaletteFromQuantizer(quantizer, count);
    if (colors && seed) MakeLastEntryWhite(colors);
    return colors;
}

RGBQUAD* BuildOptimalPaletteForTwo(HGLOBAL first, HGLOBAL second, int* count)
{
    if (!count) return nullptr;
    int wanted = LimitColorCount(*count);
    CQuantizer quantizer(wanted, 6);
    if (!quantizer.ProcessImage(first, TRUE) || !quantizer.ProcessImage(second, TRUE)) return nullptr;
    *count = wanted;
    RGBQUAD* colors = PaletteFromQuantizer(quantizer, count);
    if (colors) MakeLastEntryWhite(colors);
    return colors;
}

// ---------------------------------------------------------------------------------------------
// Mappings

HGLOBAL ReduceDibToPalette(HGLOBAL dib, HPALETTE palette, int count, BOOL dither)
{
    if (!palette) return nullptr;
    DibLock source(dib);
    if (!source.IsValidInfo() || source.Info()->biBitCount != 24) return nullptr;
    PALETTEENTRY entries[256] = {};
    UINT available = GetPaletteEntries(palette, 0, 256, entries);
    if (count > static_cast<int>(available)) count = static_cast<int>(available);
    if (count <= 0) return nullptr;

    const LONG width = source.Info()->biWidth, height = source.Info()->biHeight;
    NewDib result(width, height, 8);
    if (!result) return nullptr;
    RGBQUAD colors[256] = {};
    // The table gets the whole palette, while the search below uses only the first count entries,
    // so entries past count are kept but not chosen.
    for (UINT i = 0; i < available; ++i)
        colors[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    memcpy(result.Table(), colors, sizeof(colors));

    PaletteSearchEntry list[256];
    count = BuildPaletteSearchList(colors, count, list);
    // Taken once for the whole image, which clears positions of an earlier list. The mapping fails
    // off the user-interface thread, dithered or not.
    NearestColorCacheScope cache;
    if (!cache.Held()) return nullptr;
    InitDitherTables();
    ErrorDiffusion diffusion;
    if (dither && !diffusion.Init(width, height)) return nullptr;

    const DWORD stride = DibStride(width, 24);
    for (LONG y = 0; y < height; ++y) {
        const BYTE* src = source.Pixels() + static_cast<size_t>(y) * stride;
        BYTE* dst = result.Row(y);
        if (dither) diffusion.NextRow();
        for (LONG x = 0; x < width; ++x, src += 3) {
            int red = src[2], green = src[1], blue = src[0];
            // Take must come before the search and Spread after it: the error is the adjusted
            // colour minus the chosen one, not the source pixel minus it.
            if (dither) diffusion.Take(x, red, green, blue);
            // count is at least 1 here, so the position is never -1. It is a place in the sorted
            // list; e.index leads back to the palette.
            const PaletteSearchEntry& e = list[FindNearestPaletteIndex(red, green, blue, list, count)];
            dst[x] = e.index;
            if (dither) diffusion.Spread(x, red - e.red, green - e.green, blue - e.blue);
        }
    }
    return result.Release();
}

namespace {

// True when at least limit of the first n entries are black.
bool MostlyBlack(const RGBQUAD* colors, int n, int limit)
{
    int black = 0;
    for (int i = 0; i < n; ++i)
        if (!colors[i].rgbRed && !colors[i].rgbGreen && !colors[i].rgbBlue) ++black;
    return black >= limit;
}

// Maps the image onto the first n colours, or onto the uniform palette when at least n - 1 of
// them are black (an image that gave no usable palette).
HGLOBAL MapOntoColors(HGLOBAL dib, const RGBQUAD* colors, int n, BOOL dither)
{
    HPALETTE palette = MostlyBlack(colors, n, n - 1) ? CreateUniformHPalette() : CreatePaletteFromColors(colors, n);
    if (!palette) return nullptr;
    HGLOBAL result = ReduceDibToPalette(dib, palette, n, dither);
    DeleteObject(palette);
    return result;
}

}  // namespace

HGLOBAL ReduceDibTo256Colors(HGLOBAL dib, BOOL dither)
{
    int count = 256;
    std::unique_ptr<RGBQUAD[]> colors(BuildOptimalPalette(dib, &count, TRUE));
    if (!colors) return nullptr;
    // Seeding puts white at 255, so 255 black entries leave white as the sole other colour. A pure
    // black and white image ends here too and is mapped onto the uniform palette, which holds
    // both, at 240 and 255.
    HPALETTE palette = MostlyBlack(colors.get(), 256, 255) ? CreateUniformHPalette()
                                                           : CreatePaletteFromColors(colors.get(), 256);
    if (!palette) return nullptr;
    HGLOBAL result = ReduceDibToPalette(dib, palette, 256, dither);
    DeleteObject(palette);
    return result;
}

namespace {

// Maps a 32-bit image onto table entries 0..opaque-1; pixels with alpha below 128 take
// transparentIndex, or the nearest opaque entry when there is none.
HGLOBAL MapDib32(HGLOBAL dib, const RGBQUAD (&table)[256], int opaque, int transparentIndex)
{
    DibLock source(dib);
    if (!source.IsValidInfo() || source.Info()->biBitCount != 32 || opaque <= 0) return nullptr;
    const LONG width = source.Info()->biWidth, height = source.Info()->biHeight;
    NewDib result(width, height, 8);
    if (!result) return nullptr;
    memcpy(result.Table(), table, sizeof(table));
    PaletteSearchEntry list[256];
    // Only the opaque entries are sorted in, so an opaque pixel cannot land on the transparent
    // one.
    int count = BuildPaletteSearchList(table, opaque, list);
    NearestColorCacheScope cache;
    if (!cache.Held()) return nullptr;
    // Runs on from row to row without a stride, since 32-bit rows have no padding.
    const BYTE* src = source.Pixels();
    for (LONG y = 0; y < height; ++y) {
        BYTE* dst = result.Row(y);
        for (LONG x = 0; x < width; ++x, src += 4) {
            if (src[3] < 128 && transparentIndex >= 0) dst[x] = static_cast<BYTE>(transparentIndex);
            else dst[x] = list[FindNearestPaletteIndex(src[2], src[1], src[0], list, count)].index;
        }
    }
    return result.Release();
}

RGBQUAD TripleColor(const BYTE* triples, int i)
{
    return RGBQUAD{triples[i * 3 + 2], triples[i * 3 + 1], triples[i * 3], 0};
}

}  // namespace

HGLOBAL ReduceDib32ToPalette(HGLOBAL dib, int bits, const BYTE* triples, int transparentIndex)
{
    if (!triples || bits < 1 || bits > 8) return nullptr;
    const int colors = 1 << bits;
    if (transparentIndex < -1 || transparentIndex >= colors) return nullptr;
    RGBQUAD table[256] = {};
    int n = 0;
    // The opaque colours close up and the transparent one goes last: with 2 bits and
    // transparentIndex 1, triples 0, 2, 3 become entries 0, 1, 2 and triple 1 becomes entry 3. The
    // result therefore uses colors - 1 as its transparent index.
    for (int i = 0; i < colors; ++i)
        if (i != transparentIndex) table[n++] = TripleColor(triples, i);
    if (transparentIndex >= 0) {
        table[colors - 1] = TripleColor(triples, transparentIndex);
        return MapDib32(dib, table, colors - 1, colors - 1);
    }
    // Without a transparent entry there is no index to give translucent pixels: they take the
    // nearest colour like every other pixel.
    return MapDib32(dib, table, colors, -1);
}

HGLOBAL ReduceDib32ToPaletteWithTransparency(HGLOBAL dib, int bits, const BYTE* triples, int* transparentIndex)
{
    if (!triples || bits < 1 || bits > 8) return nullptr;
    const int colors = 1 << bits;
    RGBQUAD table[256] = {};
    for (int i = 0; i < colors - 1; ++i) table[i] = TripleColor(triples, i);
    // Green, (0, 255, 0), fills the transparent slot, so the last triple is not read.
    table[colors - 1] = RGBQUAD{0, 255, 0, 0};
    if (transparentIndex) *transparentIndex = colors - 1;
    return MapDib32(dib, table, colors - 1, colors - 1);
}

HGLOBAL ReduceDib24ToPaletteType(HGLOBAL dib, int count, BOOL dither, int type, BOOL transparency)
{
    std::unique_ptr<RGBQUAD[]> colors;
    int mapped = 0;
    switch (type) {
    case PALETTE_OPTIMAL: {
        int n = LimitColorCount(count);
        // Leaves an entry for the transparent colour, 256 becoming 255, unless one colour is all
        // there is.
        if (transparency && n > 1) --n;
        colors.reset(BuildOptimalPalette(dib, &n, FALSE));
        // Every colour built takes part in the mapping; with transparency the entry after
        // them stays free for the transparent colour.
        mapped = n;
        break;
    }
    case PALETTE_WEBSAFE: colors.reset(MakeWebSafePalette(transparency)); mapped = transparency ? 255 : 256; break;
    case PALETTE_WINDOWS: colors.reset(MakeWindowsSystemPalette(transparency)); mapped = transparency ? 255 : 256; break;
    case PALETTE_MAC: colors.reset(MakeMacSystemPalette(transparency)); mapped = transparency ? 255 : 256; break;
    default: return nullptr;
    }
    if (!colors) return nullptr;
    return MapOntoColors(dib, colors.get(), mapped, dither);
}

BYTE* GetDibAlphaBytesTopDown(const BITMAPINFOHEADER* header, int threshold)
{
    if (!header || header->biBitCount != 32 || header->biWidth < 0 || header->biHeight < 0) return nullptr;
    const size_t width = header->biWidth, height = header->biHeight;
    const size_t bytes = width * height;
    // At least one byte is asked for, so an empty image gives a non-null array. The caller frees
    // it with delete[].
    BYTE* alpha = new (std::nothrow) BYTE[bytes > 0 ? bytes : 1];
    if (!alpha) return nullptr;
    const BYTE* pixels = DibPixels(header);
    for (size_t y = 0; y < height; ++y) {
        // Stored rows run bottom-up: of 3 rows, output row 0 reads stored row 2.
        const BYTE* src = pixels + (height - 1 - y) * width * 4;
        BYTE* dst = alpha + y * width;
        for (size_t x = 0; x < width; ++x) {
            BYTE a = src[x * 4 + 3];
            // A negative threshold copies the alpha; otherwise it is cut to 0 or 255, and a
            // threshold of 0 makes every pixel 255.
            dst[x] = threshold < 0 ? a : (a >= threshold ? 255 : 0);
        }
    }
    return alpha;
}
