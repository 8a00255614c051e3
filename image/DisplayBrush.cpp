// Display brushes: solid brushes and 8x8 ordered-dither patterns for every display depth.
#include "image/DisplayBrush.h"
#include "common/DisplayScale.h"
#include "fx/Gdi.h"
#include "image/PackedDib.h"
#include "image/Palette.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include <algorithm>
#include <cstring>

namespace {

// The 2x2 seed of the recursive Bayer matrices.
const int kBayer2[2][2] = {{0, 3}, {2, 1}};

// Builds an 8x8 ordering of 0 to 63, each value once. The lowest bits of row and column carry the
// weight of 16, so neighbouring cells land far apart: (0,0) gives 0, (0,1) gives 48, (1,0) gives
// 32 and (1,1) gives 16.
int Bayer64(int row, int column)
{
    // Masking makes the matrix repeat every 8 cells, so larger coordinates are accepted too.
    row &= 7;
    column &= 7;
    int m4 = kBayer2[(row >> 2) & 1][(column >> 2) & 1] + 4 * kBayer2[(row >> 1) & 1][(column >> 1) & 1];
    return m4 + 16 * kBayer2[row & 1][column & 1];
}

// COLORREF keeps red in its low byte while RGBQUAD starts with blue, hence the reversed order.
RGBQUAD Quad(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

// A packed 8x8 pattern: header, colour table and the eight stored rows.
struct PatternDib {
    BITMAPINFOHEADER header;
    // Sized for the largest table. With fewer colours there is a gap between the used entries and
    // rows, which PatternBrush closes.
    RGBQUAD table[256];
    // Room for eight rows of up to 32 bytes, the stride of 8 pixels at 32 bits.
    BYTE rows[8 * 32];
};

// Must run before PatternRow or PatternBrush, which read the bit count and colour count from the
// header. Clearing the whole struct also leaves unused table entries black and row padding zero.
void InitPattern(PatternDib& p, int bits, int colors)
{
    memset(&p, 0, sizeof(p));
    p.header.biSize = sizeof(BITMAPINFOHEADER);
    p.header.biWidth = 8;
    // A positive height means bottom-up storage: row 0 is the bottom line of the pattern.
    p.header.biHeight = 8;
    p.header.biPlanes = 1;
    p.header.biBitCount = static_cast<WORD>(bits);
    p.header.biCompression = BI_RGB;
    p.header.biClrUsed = colors;
    p.header.biClrImportant = colors;
}

// The pattern rows start right after the colour table.
HBRUSH PatternBrush(PatternDib& p)
{
    // A packed DIB has its pixels directly behind the colours actually used, so the parts are
    // copied one after the other. With 16 colours the rows begin at byte 40 + 64 = 104 of the
    // block, but at 1064 in PatternDib.
    const int colors = static_cast<int>(p.header.biClrUsed);
    const DWORD stride = DibStride(8, p.header.biBitCount);
    BYTE block[sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + 8 * 32];
    BYTE* at = block;
    memcpy(at, &p.header, sizeof(p.header));
    at += sizeof(p.header);
    memcpy(at, p.table, colors * sizeof(RGBQUAD));
    at += colors * sizeof(RGBQUAD);
    memcpy(at, p.rows, 8 * stride);
    return CreateDIBPatternBrushPt(block, DIB_RGB_COLORS);
}

BYTE* PatternRow(PatternDib& p, int y) { return p.rows + y * DibStride(8, p.header.biBitCount); }

// On 15- and 16-bit screens every channel below 255 is rounded down to a multiple of 8, the
// colour the screen really shows.
COLORREF ScreenSolidColor(COLORREF color)
{
    int depth = GetScreenColorDepth();
    if (depth != 15 && depth != 16) return color;
    BYTE c[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    // 100 becomes 96 and 254 becomes 248, while 255 is kept so that white stays pure white.
    for (BYTE& v : c)
        if (v != 255) v &= 0xF8;
    return RGB(c[0], c[1], c[2]);
}

HBRUSH MonochromeBrush(COLORREF color)
{
    if (color == RGB(0, 0, 0) || color == RGB(255, 255, 255)) return CreateSolidBrush(color);
    // The plain average of the channels decides how many of the 64 cells turn white. Pure red
    // gives 85, which exceeds the thresholds 0, 4, ... 84, so 22 cells are white.
    int grey = (GetRValue(color) + GetGValue(color) + GetBValue(color)) / 3;
    PatternDib p;
    InitPattern(p, 1, 2);
    // Entry 0 is still black from InitPattern, so a set bit means white.
    p.table[1] = RGBQUAD{255, 255, 255, 0};
    for (int y = 0; y < 8; ++y) {
        // The leftmost pixel is the highest bit; eight pixels fill one byte and the rest of the
        // row is padding.
        BYTE bits = 0;
        for (int x = 0; x < 8; ++x)
            if (BayerThreshold(y, x) < grey) bits |= static_cast<BYTE>(0x80 >> x);
        PatternRow(p, y)[0] = bits;
    }
    return PatternBrush(p);
}

// Looks for an exact match of the three channels, ignoring the reserved byte; -1 means the colour
// has to be dithered.
int StandardColorIndex(COLORREF color)
{
    const RGBQUAD q = Quad(color);
    for (int i = 0; i < 16; ++i) {
        const RGBQUAD& s = g_standard16Colors[i];
        if (q.rgbRed == s.rgbRed && q.rgbGreen == s.rgbGreen && q.rgbBlue == s.rgbBlue) return i;
    }
    return -1;
}

HBRUSH SixteenColorBrush(COLORREF color)
{
    if (StandardColorIndex(color) >= 0) return CreateSolidBrush(color);
    // The colour is first split into cell counts, the counts are then spread over 64 cells, and
    // the cells are finally packed two to a byte.
    ColorWeight pairs[4];
    int count = SplitColorInto16ColorWeights(color, pairs);
    BYTE cells[64];
    FillDitherPattern16(pairs, count, cells);
    PatternDib p;
    InitPattern(p, 4, 16);
    memcpy(p.table, g_standard16Colors, sizeof(g_standard16Colors));
    // The weights take colour 7 as the half-bright grey between black and white (and never use
    // 8), so the pattern's own table holds grey (128) at 7 and silver at 8; with silver at 7 a
    // dithered grey would show far lighter than the colour.
    std::swap(p.table[7], p.table[8]);
    for (int r = 0; r < 8; ++r) {
        BYTE* row = PatternRow(p, r);
        // The high nibble is the left pixel of a pair. Cells 0-3 of a row hold the even pixels and
        // cells 4-7 the odd ones, so cell j is joined with cell j + 4.
        for (int j = 0; j < 4; ++j) row[j] = static_cast<BYTE>((cells[8 * r + j] << 4) | (cells[8 * r + 4 + j] & 0x0F));
    }
    return PatternBrush(p);
}

HBRUSH HalftoneBrush(COLORREF color)
{
    if (color == RGB(192, 192, 192) || color == RGB(128, 128, 128)) return CreateSolidBrush(color);
    int channels[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    // Lowering these values by one gives even shares of the 64 cells. 128 leaves a remainder of 26
    // over 51, which would raise 33 cells; 127 leaves 25 and raises exactly 32. Likewise 63 raises
    // 16 cells and 191 raises 48.
    for (int& v : channels)
        if (v == 128 || v == 64 || v == 192) --v;
    PatternDib p;
    InitPattern(p, 8, 256);
    // The row bytes written below are indices into this table, so its order must agree with
    // HalftoneCubeIndex.
    GetHalftoneColors(p.table);
    for (int y = 0; y < 8; ++y) {
        BYTE* row = PatternRow(p, y);
        for (int x = 0; x < 8; ++x) {
            int threshold = HalftoneThreshold(x, y);
            int levels[3];
            // Each channel lies between two cube levels 51 apart, and the remainder decides how
            // many cells take the upper one. 127 is level 2 with remainder 25: half the cells show
            // 102 and half 153. 255 is level 5 with remainder 0, which exceeds no threshold, so
            // level 6 cannot occur.
            for (int c = 0; c < 3; ++c) levels[c] = channels[c] / 51 + (channels[c] % 51 > threshold ? 1 : 0);
            row[x] = static_cast<BYTE>(HalftoneCubeIndex(levels[0] + 6 * levels[1] + 36 * levels[2]));
        }
    }
    // The pattern becomes a bitmap of the screen with the halftone palette realised.
    HDC screen = GetDC(nullptr);
    if (!screen) return nullptr;
    HPALETTE old = SelectPalette(screen, GetHalftonePalette(), FALSE);
    RealizePalette(screen);
    // The cast relies on the table directly following the header in PatternDib; all 256 entries
    // are in use here, so no repacking is needed.
    HBITMAP bitmap = CreateDIBitmap(screen, &p.header, CBM_INIT, p.rows, reinterpret_cast<BITMAPINFO*>(&p),
                                    DIB_RGB_COLORS);
    // The old palette goes back before the DC is released, on the failure path as well.
    if (old) SelectPalette(screen, old, FALSE);
    ReleaseDC(nullptr, screen);
    if (!bitmap) return nullptr;
    HBRUSH brush = CreatePatternBrush(bitmap);
    // The brush keeps its own copy of the pattern, so the bitmap can be deleted at once.
    DeleteObject(bitmap);
    return brush;
}

// The colour over a checkerboard colour by its alpha, divided by 256 as the swatches always were.
RGBQUAD OverChecker(COLORREF color, COLORREF checker, int alpha)
{
    // Alpha must be 0 to 255 for the result to fit a byte. Because of the 256, white over white
    // gives 65025 / 256 = 254; at alpha 128, 255 over 0 gives 127.
    auto blend = [alpha](int c, int k) { return static_cast<BYTE>((alpha * c + (255 - alpha) * k) / 256); };
    return RGBQUAD{blend(GetBValue(color), GetBValue(checker)), blend(GetGValue(color), GetGValue(checker)),
                   blend(GetRValue(color), GetRValue(checker)), 0};
}

HBRUSH AlphaCheckerBrush(COLORREF color, int alpha)
{
    RGBQUAD c1 = OverChecker(color, AppSettings.transparentColor1A, alpha);
    RGBQUAD c2 = OverChecker(color, AppSettings.transparentColor2A, alpha);
    PatternDib p;
    // At 24 bits the pixels hold their colours directly, so there is no table, and 8 x 3 = 24
    // bytes fill a row without padding.
    InitPattern(p, 24, 0);
    // Stored rows are bottom-up: rows 4-7 are the top half, where c1 is on the left.
    for (int y = 0; y < 8; ++y) {
        BYTE* row = PatternRow(p, y);
        bool top = y >= 4;
        for (int x = 0; x < 8; ++x) {
            bool left = x < 4;
            // True for the top left and bottom right squares, which makes the two colours
            // alternate diagonally.
            const RGBQUAD& c = top == left ? c1 : c2;
            row[x * 3] = c.rgbBlue;
            row[x * 3 + 1] = c.rgbGreen;
            row[x * 3 + 2] = c.rgbRed;
        }
    }
    return PatternBrush(p);
}

}  // namespace

// Tops out at 252, so a grey of 253 or more exceeds every threshold and a grey of 0 none.
int BayerThreshold(int row, int column) { return Bayer64(row, column) * 4; }

// Scales 0-63 to 0-50, the range of a remainder after division by 51.
int HalftoneThreshold(int row, int column) { return Bayer64(row, column) * 50 / 63; }

// Returns 0 when no device context can be had.
int GetScreenBitDepth()
{
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    if (!dc) return 0;
    int depth = GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL);
    ReleaseDC(desktop, dc);
    return depth;
}

// ---------------------------------------------------------------------------------------------
// Halftone palette: the static colours at 0-9 and 246-255, the cube colours that are not static
// already (all but its eight corners) from 10 on in cube order, and 28 greys at 218-245.

namespace {

// Fills the space left exactly: 10 static entries + 208 cube colours = 218, and 218 + 28 = 246,
// where the upper static entries begin.
const int kGreyCount = 28;

// Meaningful for corners alone, since any level above 0 counts as full. Red and green without blue
// give 1 + 2 = 3, entry 251.
int CubeCornerEntry(int r, int g, int b)
{
    // The corners of the cube are among the static colours.
    static const int corners[8] = {0, 249, 250, 251, 252, 253, 254, 255};  // by blue, green, red bits
    return corners[(r ? 1 : 0) | (g ? 2 : 0) | (b ? 4 : 0)];
}

bool IsCorner(int r, int g, int b) { return (r == 0 || r == 5) && (g == 0 || g == 5) && (b == 0 || b == 5); }

}  // namespace

void GetHalftoneColors(RGBQUAD colors[256])
{
    RGBQUAD* system = MakeWindowsSystemPalette(FALSE);
    memset(colors, 0, 256 * sizeof(RGBQUAD));
    // Without the system palette the 20 static entries stay black; the cube and the greys are
    // still filled in.
    if (system) {
        memcpy(colors, system, 10 * sizeof(RGBQUAD));
        memcpy(colors + 246, system + 246, 10 * sizeof(RGBQUAD));
        delete[] system;
    }
    int next = 10;
    // Red runs fastest and blue slowest, the order of the cube index. HalftoneCubeIndex counts in
    // the same order, so the two must change together.
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r)
                if (!IsCorner(r, g, b))
                    colors[next++] = RGBQUAD{static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0};
    for (int k = 1; k <= kGreyCount; ++k) {
        // Divides 0-255 into 29 steps with rounding and leaves out both ends: the greys run from 9
        // to 246.
        BYTE grey = static_cast<BYTE>((k * 255 + 14) / 29);
        colors[next++] = RGBQUAD{grey, grey, grey, 0};
    }
}

int HalftoneCubeIndex(int cubeIndex)
{
    // An index outside the cube falls back to entry 0.
    if (cubeIndex < 0 || cubeIndex >= 216) return 0;
    int r = cubeIndex % 6, g = (cubeIndex / 6) % 6, b = cubeIndex / 36;
    if (IsCorner(r, g, b)) return CubeCornerEntry(r, g, b);
    // Cube colours before this one that are not corners.
    int entry = 10;
    // Skipping the corners mirrors GetHalftoneColors. Index 6 has five colours before it, of which
    // 0 and 5 are corners... leaving four of the six indices 0-5, so its entry is 14.
    for (int i = 0; i < cubeIndex; ++i)
        if (!IsCorner(i % 6, (i / 6) % 6, i / 36)) ++entry;
    return entry;
}

// The handle is shared by all callers and must not be deleted by them. If creation fails, the next
// call tries again.
HPALETTE GetHalftonePalette()
{
    static HPALETTE palette = nullptr;
    if (!palette) {
        RGBQUAD colors[256];
        GetHalftoneColors(colors);
        palette = CreatePaletteFromColors(colors, 256);
    }
    return palette;
}

// ---------------------------------------------------------------------------------------------
// Sixteen-colour dithering

int SplitColorInto16ColorWeights(COLORREF color, ColorWeight pairs[4])
{
    // Each row translates an index written for red >= green >= blue into the real channel order,
    // so the arithmetic below handles one ordering. Bit 1 stands for the highest channel, 2 for
    // the middle, 4 for the lowest; with green highest and red next, T[1] is 2.
    static const BYTE rows[8][16] = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {0, 2, 1, 3, 4, 6, 5, 7, 8, 10, 9, 11, 12, 14, 13, 15},
        {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15}, {0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15},
        {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15}, {0, 2, 4, 6, 1, 3, 5, 7, 8, 10, 12, 14, 9, 11, 13, 15},
        {0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15}, {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15},
    };
    const int red = GetRValue(color), green = GetGValue(color), blue = GetBValue(color);
    // Three compare-and-swap steps sort the channels into hi >= mid >= lo.
    int hi = red, mid = green, lo = blue;
    if (hi < mid) std::swap(hi, mid);
    if (mid < lo) std::swap(mid, lo);
    if (hi < mid) std::swap(hi, mid);
    // Brings the channels to a scale of 0-64, matching the cell count: 255 gives 64.
    const int X = (hi + 1) / 4, M = (mid + 1) / 4, N = (lo + 1) / 4;
    // Rows 3 and 7 are not reached, as green cannot be both below the smaller and above the larger
    // of red and blue.
    int c = 0;
    if (red < blue) c += 4;
    if (green < (red < blue ? red : blue)) c += 2;
    if (green > (red > blue ? red : blue)) c += 1;
    const BYTE* T = rows[c];
    int counts[4], colors[4];
    // The four cases choose which colours to mix. Their conditions keep the counts from going
    // negative, and in each case the counts add up to 64. RGB(200, 100, 50) has X = 50, M = 25, N
    // = 12 and takes the second case: 4 cells of colour 3, 24 of 7, 25 of 9 and 11 of 11.
    if (mid + hi > 256 && hi + lo > 256) {
        counts[0] = 2 * (64 - X); colors[0] = T[7];
        counts[1] = X - M;        colors[1] = T[9];
        counts[2] = M - N;        colors[2] = T[11];
        counts[3] = X + N - 64;   colors[3] = T[15];
    } else if (mid + hi > 256) {
        counts[0] = 128 - 2 * X - 2 * N; colors[0] = T[3];
        counts[1] = 2 * N;               colors[1] = T[7];
        counts[2] = X - M;               colors[2] = T[9];
        counts[3] = X + M - 64;          colors[3] = T[11];
    } else if (hi > 128) {
        counts[0] = 2 * (64 - M - X); colors[0] = T[1];
        counts[1] = 2 * M - 2 * N;    colors[1] = T[3];
        counts[2] = 2 * N;            colors[2] = T[7];
        counts[3] = 2 * X - 64;       colors[3] = T[9];
    } else {
        counts[0] = 2 * (32 - X);     colors[0] = T[0];
        counts[1] = 2 * (X - M);      colors[1] = T[1];
        counts[2] = 2 * M - 2 * N;    colors[2] = T[3];
        counts[3] = 2 * N;            colors[3] = T[7];
    }
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (counts[i] > 0) pairs[n++] = ColorWeight{counts[i], colors[i]};
    return n;
}

void FillDitherPattern16(const ColorWeight* pairs, int count, BYTE cells[64])
{
    // The cell numbers in the order they are filled; a run of consecutive positions is scattered
    // over the pattern.
    static const BYTE order[64] = {0,  34, 2,  32, 17, 51, 19, 49, 1,  35, 3,  33, 16, 50, 18, 48,
                                   12, 46, 14, 44, 29, 63, 31, 61, 13, 47, 15, 45, 28, 62, 30, 60,
                                   4,  38, 6,  36, 21, 55, 23, 53, 5,  39, 7,  37, 20, 54, 22, 52,
                                   8,  42, 10, 40, 25, 59, 27, 57, 9,  43, 11, 41, 24, 58, 26, 56};
    if (count <= 0) {
        memset(cells, 0, 64);
        return;
    }
    if (count > 4) count = 4;
    // The background: the pair with the most cells, ties going to the earlier pair, except that
    // the last pair is only chosen over the one before it when strictly larger.
    int background = 0;
    if (count > 1) {
        // The search starts from the last two pairs and walks back; an earlier pair takes over
        // when its count is strictly larger. Counts 4, 24, 25, 11 make the third pair the
        // background.
        background = count - 2;
        if (pairs[count - 1].count > pairs[background].count) background = count - 1;
        for (int i = count - 3; i >= 0; --i)
            if (pairs[i].count > pairs[background].count) background = i;
    }
    memset(cells, pairs[background].color & 0x0F, 64);
    int position = 0;
    for (int i = 0; i < count; ++i) {
        int n = pairs[i].count;
        if (i == background) {
            // The background's cells are already set, but its positions are still passed over so
            // that later pairs keep their places. With counts 4, 24, 25, 11 the last pair takes
            // positions 53-63.
            position += n;
            continue;
        }
        // The limit of 64 keeps counts that add up to more from writing past the cells.
        for (int k = 0; k < n && position < 64; ++k) cells[order[position++]] = static_cast<BYTE>(pairs[i].color & 0x0F);
    }
}

// ---------------------------------------------------------------------------------------------
// Brushes

HBRUSH MakeDitheredBrush(COLORREF color, int mode, int alpha)
{
    // Drops the flag byte, so the value is treated as plain RGB from here on.
    color &= 0x00FFFFFF;
    switch (mode) {
    case 1: return MonochromeBrush(color);
    case 4: return SixteenColorBrush(color);
    case 8: return HalftoneBrush(color);
    default:
        // A negative alpha counts as 0, and 255 or more goes to the solid brush, so
        // AlphaCheckerBrush receives 0 to 254.
        if (g_brushShowsAlpha && mode == 32 && alpha < 255) return AlphaCheckerBrush(color, alpha < 0 ? 0 : alpha);
        return CreateSolidBrush(ScreenSolidColor(color));
    }
}

BOOL MakeDisplayColorBrushes(COLORREF drawColor, HBRUSH* markBrush, HBRUSH* mainBrush, int mode, HPALETTE palette,
                             BOOL grey, int greyLevel)
{
    // On this early return the caller's handles are left untouched.
    if (!markBrush || !mainBrush) return FALSE;
    HBRUSH mark = nullptr, main = nullptr;
    if (grey) {
        BYTE level = static_cast<BYTE>(greyLevel < 0 ? 0 : (greyLevel > 255 ? 255 : greyLevel));
        mark = CreateSolidBrush(RGB(level, level, level));
        // With the grey option the draw colour goes to GDI as it is, without dithering or
        // rounding.
        main = CreateSolidBrush(drawColor);
    } else if (drawColor < 0xF1000000) {
        mark = CreateSolidBrush(RGB(0, 0, 0));
        if (drawColor < 0x01000000) {
            main = MakeDitheredBrush(drawColor, mode, 100);
        } else {
            int depth = GetScreenColorDepth();
            PALETTEENTRY entry;
            // The palette entry is looked up here so that its colour can be rounded like an RGB
            // colour. Without a palette, at other depths or when the lookup fails, the index
            // itself is passed on.
            if (palette && (depth == 15 || depth == 16) &&
                GetPaletteEntries(palette, LOWORD(drawColor), 1, &entry) == 1) {
                main = CreateSolidBrush(ScreenSolidColor(RGB(entry.peRed, entry.peGreen, entry.peBlue)));
            } else {
                main = CreateSolidBrush(drawColor);  // the system reads it as a palette index
            }
        }
    } else if (drawColor <= 0xF1FFFFFF) {
        mark = CreateSolidBrush(RGB(255, 255, 255));
        main = CreateSolidBrush(RGB(0, 0, 0));
    } else {
        mark = CreateSolidBrush(RGB(255, 255, 255));
        main = CreateSolidBrush(RGB(255, 255, 255));
    }
    *markBrush = mark;
    *mainBrush = main;
    // Both handles are stored even when one is null, so after FALSE the caller may still own the
    // other brush and has to delete it.
    return mark && main;
}

BOOL CreateDitheredBrush(CBrush* brush, COLORREF color, int mode, int alpha)
{
    if (!brush) return FALSE;
    // The old GDI object must go before Attach, which would overwrite its handle and leak it. If
    // no new brush can be made, Attach returns FALSE for the null handle and the CBrush stays
    // empty.
    brush->DeleteObject();
    return brush->Attach(MakeDitheredBrush(color, mode, alpha));
}

BOOL CreateDisplayColorBrush(COLORREF drawColor, CBrush* markBrush, CBrush* mainBrush, int mode, HPALETTE palette,
                             BOOL grey, int greyLevel)
{
    if (!markBrush || !mainBrush) return FALSE;
    // Both old brushes are gone before the new ones are made, so a failure does not bring them
    // back.
    markBrush->DeleteObject();
    mainBrush->DeleteObject();
    HBRUSH mark = nullptr, main = nullptr;
    BOOL ok = MakeDisplayColorBrushes(drawColor, &mark, &main, mode, palette, grey, greyLevel);
    // Whichever brush was made is attached even if the other failed, so its CBrush owns and frees
    // it.
    if (mark) markBrush->Attach(mark);
    if (main) mainBrush->Attach(main);
    return ok;
}
