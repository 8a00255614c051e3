// Built-in palettes, the nearest-colour search with its program-wide 5-5-5 cache, and the error
// tables of Floyd-Steinberg dithering.
#include "image/Palette.h"
#include "common/ColorConv.h"
#include "fx/Gdi.h"
#include "image/PixelMath.h"
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

// Makes 256-entry colour tables and palette handles, finds the entry of a sorted list nearest to a
// colour, and carries the error of that choice on to neighbouring pixels. A mapping sorts its
// palette with BuildPaletteSearchList, takes the shared cache, then looks up pixels with
// FindNearestPaletteIndex, whose answer is a position in the sorted list; the entry there holds
// the palette index. Cache cells hold such positions too, so they mean something only for the list
// that filled them. ErrorDiffusion needs Init, then NextRow before each row, then Take and Spread
// per pixel from left to right.
const RGBQUAD g_standard16Colors[16] = {
    {0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
    {128, 0, 0, 0},     {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},   {0, 255, 255, 0},
    {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0},
};

namespace {

RGBQUAD Rgb(int red, int green, int blue)
{
    // RGBQUAD stores blue first, so the arguments go in reversed. The casts keep the low eight
    // bits and do not clamp, so callers pass 0 to 255.
    return RGBQUAD{static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red), 0};
}

RGBQUAD* NewBlackPalette()
{
    RGBQUAD* colors = new (std::nothrow) RGBQUAD[256];
    if (colors) memset(colors, 0, 256 * sizeof(RGBQUAD));
    return colors;
}

// The 216 colours of the cube of 255, 204, 153, 102, 51, 0 with red slowest and blue fastest.
void FillCube(RGBQUAD* colors)
{
    int i = 0;
    // The position is 36 x the red step + 6 x the green step + the blue step, counted down from
    // 255: (204, 255, 0) is 36 + 0 + 5 = 41, and black is 215.
    for (int r = 255; r >= 0; r -= 51)
        for (int g = 255; g >= 0; g -= 51)
            for (int b = 255; b >= 0; b -= 51) colors[i++] = Rgb(r, g, b);
}

HPALETTE PaletteFromColors(const RGBQUAD* colors, int count)
{
    std::vector<BYTE> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY), 0);
    LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    log->palNumEntries = static_cast<WORD>(count);
    for (int i = 0; i < count; ++i)
        log->palPalEntry[i] = PALETTEENTRY{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
    return CreatePalette(log);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Built-in palettes

RGBQUAD* MakeWebSafePalette(BOOL transparency)
{
    RGBQUAD* colors = NewBlackPalette();
    if (!colors) return nullptr;
    FillCube(colors);
    colors[238] = Rgb(0, 0, 2);
    colors[239] = Rgb(0, 0, 1);
    if (transparency) colors[255] = Rgb(0, 0, 255);
    return colors;
}

RGBQUAD* MakeMacSystemPalette(BOOL transparency)
{
    RGBQUAD* colors = NewBlackPalette();
    if (!colors) return nullptr;
    FillCube(colors);  // entry 215, black, is overwritten by the red ramp
    // The multiples of 17 that are not multiples of 51, so no ramp colour repeats one of the cube.
    // Four ramps of ten fill 215 to 254.
    static const BYTE ramp[10] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};
    for (int i = 0; i < 10; ++i) {
        colors[215 + i] = Rgb(ramp[i], 0, 0);
        colors[225 + i] = Rgb(0, ramp[i], 0);
        colors[235 + i] = Rgb(0, 0, ramp[i]);
        colors[245 + i] = Rgb(ramp[i], ramp[i], ramp[i]);
    }
    colors[255] = Rgb(0, 0, 0);
    if (transparency) {
        colors[254] = Rgb(255, 255, 255);
        colors[255] = Rgb(0, 0, 255);
    }
    return colors;
}

RGBQUAD* MakeWindowsSystemPalette(BOOL transparency)
{
    RGBQUAD* colors = NewBlackPalette();
    if (!colors) return nullptr;
    static const BYTE low[10][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                                    {128, 0, 128}, {0, 128, 128}, {128, 128, 128}, {192, 220, 192}, {166, 202, 240}};
    static const BYTE high[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                                     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
    for (int i = 0; i < 10; ++i) {
        colors[i] = Rgb(low[i][0], low[i][1], low[i][2]);
        colors[246 + i] = Rgb(high[i][0], high[i][1], high[i][2]);
    }
    // The middle 236 entries: a grid of 7 reds, 9 greens and 4 blues without the five colours
    // that are static already, with the 17 colours from white to (0, 95, 255) replaced by six
    // light tints, and the first ten colours of the sequence moved to its end.
    static const BYTE reds[7] = {42, 85, 127, 170, 212, 255, 0};
    static const BYTE greens[9] = {0, 31, 63, 95, 127, 159, 191, 223, 255};
    static const BYTE blues[4] = {0, 85, 170, 255};
    std::vector<RGBQUAD> seq;
    for (BYTE r : reds)
        for (BYTE g : greens)
            for (BYTE b : blues) {
                bool isStatic = (r == 255 && g == 0 && b == 0) || (r == 255 && g == 0 && b == 255) ||
                                (r == 255 && g == 255 && b == 0) || (r == 0 && g == 255 && b == 0) ||
                                (r == 0 && g == 255 && b == 255);
                if (!isStatic) seq.push_back(Rgb(r, g, b));
            }
    auto white = std::find_if(seq.begin(), seq.end(), [](const RGBQUAD& c) {
        return c.rgbRed == 255 && c.rgbGreen == 255 && c.rgbBlue == 255;
    });
    size_t at = white - seq.begin();
    static const BYTE tints[6][3] = {{204, 204, 255}, {255, 204, 255}, {51, 255, 255},
                                     {102, 255, 255}, {153, 255, 255}, {204, 255, 255}};
    // 252 grid colours less 5 make 247; taking out 17 and putting in 6 leaves 236, exactly entries
    // 10 to 245. A change to the grid or the tints must keep that sum.
    seq.erase(seq.begin() + at, seq.begin() + at + 17);
    // The position is worked out anew for each insertion, since insert can invalidate iterators;
    // adding i keeps the tints in their listed order.
    for (int i = 0; i < 6; ++i) seq.insert(seq.begin() + at + i, Rgb(tints[i][0], tints[i][1], tints[i][2]));
    std::rotate(seq.begin(), seq.begin() + 10, seq.end());
    for (size_t i = 0; i < seq.size() && i < 236; ++i) colors[10 + i] = seq[i];
    if (transparency) {
        // Entry 255 gives up its white to the transparent blue, so white moves to 246 in place of
        // (255, 251, 240).
        colors[246] = Rgb(255, 255, 255);
        colors[255] = Rgb(0, 0, 255);
    }
    return colors;
}

HPALETTE Create16ColorPalette()
{
    RGBQUAD colors[256] = {};
    memcpy(colors, g_standard16Colors, sizeof(g_standard16Colors));
    return PaletteFromColors(colors, 256);
}

RGBQUAD GetFixedPaletteColor(int i)
{
    // Adding 3 before the division by 7 rounds to the nearest value. Bit 0 of i is not read, so
    // the entries come in equal pairs: 154 and 155 both give (170, 109, 85).
    int green = ((i >> 3) & 7) * 255;
    return Rgb(((i >> 6) & 3) * 85, (green + 3) / 7, ((i >> 1) & 3) * 85);
}

HPALETTE CreateFixedColorHPalette()
{
    RGBQUAD colors[256];
    for (int i = 0; i < 256; ++i) colors[i] = GetFixedPaletteColor(i);
    return PaletteFromColors(colors, 256);
}

void GetUniformPaletteColors(RGBQUAD colors[256])
{
    for (int k = 0; k < 16; ++k) {
        // Runs from 8 to 247 in steps of 15 or 16; pure black and white come from the standard
        // colours at the end.
        int grey = 8 + (k * 255) / 16;
        colors[k] = Rgb(grey, grey, grey);
    }
    for (int h = 0; h < 28; ++h)
        for (int l = 0; l < 8; ++l) {
            double r = 0, g = 0, b = 0;
            // Hue stops at 27/28 because 1 would be the same hue as 0. Lightness goes from 0.15 to
            // 0.85, away from black and white, where hues could not be told apart.
            HslToRgb(h / 28.0, 1.0, 0.15 + 0.1 * l, r, g, b);
            colors[16 + h * 8 + l] = Rgb(static_cast<int>(r * 255), static_cast<int>(g * 255), static_cast<int>(b * 255));
        }
    // The last 16 entries hold the standard colours, so pure black, white and the primaries
    // are always there.
    memcpy(colors + 240, g_standard16Colors, sizeof(g_standard16Colors));
}

HPALETTE CreateUniformHPalette()
{
    RGBQUAD colors[256];
    GetUniformPaletteColors(colors);
    return PaletteFromColors(colors, 256);
}

BOOL CreateFixedColorPalette(CPalette* palette)
{
    if (!palette) return FALSE;
    palette->DeleteObject();
    return palette->Attach(CreateFixedColorHPalette());
}

BOOL CreateUniformPalette(CPalette* palette)
{
    if (!palette) return FALSE;
    palette->DeleteObject();
    return palette->Attach(CreateUniformHPalette());
}

// ---------------------------------------------------------------------------------------------
// Sorted search list and nearest-colour search

int ComparePaletteEntries(const void* a, const void* b)
{
    const PaletteSearchEntry* x = static_cast<const PaletteSearchEntry*>(a);
    const PaletteSearchEntry* y = static_cast<const PaletteSearchEntry*>(b);
    if (x->red != y->red) return x->red < y->red ? -1 : 1;
    if (x->green != y->green) return x->green < y->green ? -1 : 1;
    if (x->blue != y->blue) return x->blue < y->blue ? -1 : 1;
    // The index takes no part, so equal colours compare equal and the stable sort in
    // BuildPaletteSearchList leaves the lowest palette index first.
    return 0;
}

int BuildPaletteSearchList(const RGBQUAD* colors, int count, PaletteSearchEntry* list)
{
    if (!colors || !list || count <= 0) return 0;
    // The index field is a BYTE, so a 257th colour could not be named.
    if (count > 256) count = 256;
    for (int i = 0; i < count; ++i)
        list[i] = PaletteSearchEntry{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, static_cast<BYTE>(i)};
    std::stable_sort(list, list + count, [](const PaletteSearchEntry& a, const PaletteSearchEntry& b) {
        return ComparePaletteEntries(&a, &b) < 0;
    });
    return count;
}

namespace {

const int kCacheCells = 32768;
short* s_nearestCache = nullptr;
// Static initialisers run on the thread that loads the program, which is the thread that runs
// its message loop.
const DWORD s_uiThreadId = GetCurrentThreadId();

int DistanceSquared(const PaletteSearchEntry& e, int red, int green, int blue)
{
    int dr = red - e.red, dg = green - e.green, db = blue - e.blue;
    return dr * dr + dg * dg + db * db;
}

int SearchNearest(int red, int green, int blue, const PaletteSearchEntry* list, int count)
{
    // Binary search for an entry of the same red; the walk starts where the search ended.
    int lo = 0, hi = count - 1, start = 0;
    // When no entry has this red, start is left at the last one probed, which borders the gap
    // where the red would go. With reds 0, 100, 200 and a wanted 120 the probes are 1 and 2, and
    // start stays 2.
    while (lo <= hi) {
        start = (lo + hi) / 2;
        if (list[start].red == red) break;
        if (list[start].red < red) lo = start + 1;
        else hi = start - 1;
    }
    int best = DistanceSquared(list[start], red, green, blue);
    int bestPos = start;
    // Walk outward one entry at a time in each direction, downward first; red alone bounds the
    // distance, so a direction ends once its red difference reaches the best distance.
    auto step = [&](int& pos, int direction, bool& active) {
        if (!active || best == 0) return;
        if (pos < 0 || pos >= count) {
            active = false;
            return;
        }
        int dr = red - list[pos].red;
        // The list is sorted by red, so entries further out differ at least as much in red. With a
        // best of 400 a direction ends at a red difference of 20.
        if (dr * dr >= best) {
            active = false;
            return;
        }
        int d = DistanceSquared(list[pos], red, green, blue);
        if (d < best) {
            best = d;
            bestPos = pos;
        }
        pos += direction;
    };
    int down = start - 1, up = start + 1;
    bool goDown = true, goUp = true;
    while ((goDown || goUp) && best != 0) {
        step(down, -1, goDown);
        step(up, 1, goUp);
    }
    return bestPos;
}

}  // namespace

BOOL IsUiThread() { return GetCurrentThreadId() == s_uiThreadId; }

BOOL TakeNearestColorCache()
{
    if (!IsUiThread()) {
        OutputDebugStringA("nearest-colour cache: refused on a thread other than the user-interface thread\n");
        return FALSE;
    }
    // Takes are not counted: a second take while the cache is held clears the same table, and the
    // first release frees it for both, so mappings must not nest.
    if (!s_nearestCache) {
        s_nearestCache = new (std::nothrow) short[kCacheCells];
        if (!s_nearestCache) return FALSE;
    }
    memset(s_nearestCache, 0xFF, kCacheCells * sizeof(short));  // every cell -1
    return TRUE;
}

void ReleaseNearestColorCache()
{
    if (!IsUiThread()) return;
    delete[] s_nearestCache;
    s_nearestCache = nullptr;
}

BOOL IsNearestColorCacheHeld() { return s_nearestCache != nullptr; }

int FindNearestPaletteIndex(int red, int green, int blue, const PaletteSearchEntry* list, int count)
{
    if (!list || count <= 0) return -1;
    red = Clamp255(red);
    green = Clamp255(green);
    blue = Clamp255(blue);
    // Other threads get a plain search: reading or filling the table there would race with the
    // mapping that holds it.
    short* cache = s_nearestCache && IsUiThread() ? s_nearestCache : nullptr;
    // Dropping the three low bits of each channel makes 32 steps: (200, 100, 50) is cell 25 x 1024
    // + 12 x 32 + 6 = 25990.
    int cell = (red >> 3) * 1024 + (green >> 3) * 32 + (blue >> 3);
    // The test against count keeps a position from a longer list from pointing past the end of
    // this one.
    if (cache && cache[cell] >= 0 && cache[cell] < count) return cache[cell];
    int pos = SearchNearest(red, green, blue, list, count);
    if (cache) cache[cell] = static_cast<short>(pos);
    return pos;
}

// ---------------------------------------------------------------------------------------------
// Error diffusion

namespace {

bool s_ditherTablesBuilt = false;
int s_ditherTables[4][512];  // T1, T3, T5, T7 indexed by error + 256

}  // namespace

void InitDitherTables()
{
    if (s_ditherTablesBuilt) return;
    static const int weights[4] = {1, 3, 5, 7};
    for (int t = 0; t < 4; ++t)
        for (int e = -256; e < 256; ++e) {
            int k = weights[t];
            // Integer division truncates towards zero, so negative errors are worked out from
            // their size to round like positive ones: k = 7 gives 4 for 10 and -4 for -10, where
            // (-70 + 8) / 16 would give -3.
            s_ditherTables[t][e + 256] = e >= 0 ? (k * e + 8) / 16 : -((k * -e + 8) / 16);
        }
    s_ditherTablesBuilt = true;
}

int DitherShare(int k, int error)
{
    InitDitherTables();
    if (error < -256) error = -256;
    if (error > 255) error = 255;
    // k >> 1 turns 1, 3, 5, 7 into rows 0 to 3; k must be one of these.
    return s_ditherTables[k >> 1][error + 256];
}

ErrorDiffusion::~ErrorDiffusion() { delete[] m_rows; }

bool ErrorDiffusion::Init(int width, int height)
{
    delete[] m_rows;
    m_rows = nullptr;
    if (width <= 0 || height <= 0) return false;
    m_rows = new (std::nothrow) int[static_cast<size_t>(width) * 6];
    if (!m_rows) return false;
    memset(m_rows, 0, static_cast<size_t>(width) * 6 * sizeof(int));
    InitDitherTables();
    m_width = width;
    m_height = height;
    m_row = -1;
    m_current = m_rows;
    m_next = m_rows + static_cast<size_t>(width) * 3;
    return true;
}

void ErrorDiffusion::NextRow()
{
    if (m_row >= 0) {
        // The row that Spread filled from above becomes the current one; the used one is cleared,
        // because Spread adds to what is there.
        std::swap(m_current, m_next);
        memset(m_next, 0, static_cast<size_t>(m_width) * 3 * sizeof(int));
    }
    ++m_row;
}

void ErrorDiffusion::Take(int x, int& red, int& green, int& blue) const
{
    const int* acc = m_current + x * 3;
    // The clamp drops what goes past the range: 250 plus 20 becomes 255 and 15 is lost. It also
    // bounds the later error against an 8-bit colour to -255 to 255.
    red = Clamp255(red + acc[0]);
    green = Clamp255(green + acc[1]);
    blue = Clamp255(blue + acc[2]);
}

void ErrorDiffusion::Spread(int x, int errRed, int errGreen, int errBlue)
{
    const int errors[3] = {errRed + 256, errGreen + 256, errBlue + 256};
    const int* t1 = s_ditherTables[0];
    const int* t3 = s_ditherTables[1];
    const int* t5 = s_ditherTables[2];
    const int* t7 = s_ditherTables[3];
    bool lastColumn = x + 1 >= m_width;
    bool lastRow = m_row + 1 >= m_height;
    for (int c = 0; c < 3; ++c) {
        int e = errors[c];
        if (e < 0) e = 0;
        if (e > 511) e = 511;
        // Each share is rounded by itself, so the four need not add up to the error: 10 gives 4 +
        // 2 + 3 + 1, but 1 gives four zeros.
        if (!lastColumn) m_current[(x + 1) * 3 + c] += t7[e];
        if (lastRow) continue;
        if (x > 0) m_next[(x - 1) * 3 + c] += t3[e];
        m_next[x * 3 + c] += t5[e];
        if (!lastColumn) m_next[(x + 1) * 3 + c] += t1[e];
    }
}
