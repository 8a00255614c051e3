// The similar-colour flood fill and the magic eraser.
#include "tests/image/PixelGrid.h"
#include "image/FloodFill.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A 32-bit image drawn from rows of letters: '.' white, '#' black, 'm' magenta, 'r' red,
// 'n' a red 10 away from 'r', 'p' near magenta.
HGLOBAL Draw(const std::vector<std::string>& rows)
{
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    return MakeDib32(w, h, [&rows](int x, int y) {
        switch (rows[y][x]) {
        case '#': return Argb(255, 0, 0, 0);
        case 'm': return Argb(255, 255, 0, 255);
        case 'p': return Argb(255, 250, 3, 252);
        case 'r': return Argb(255, 200, 40, 40);
        case 'n': return Argb(255, 210, 40, 40);
        default: return Argb(255, 255, 255, 255);
        }
    });
}

// The mask as letters: 'X' filled (0xFFFFFFFF), '.' empty (0).
std::vector<std::string> MaskRows(HGLOBAL mask)
{
    std::vector<std::string> rows;
    for (int y = 0; y < DibH(mask); ++y) {
        std::string row;
        for (int x = 0; x < DibW(mask); ++x) {
            DWORD p = DibPixelAt(mask, x, y);
            row += p == 0xFFFFFFFFu ? 'X' : p == 0 ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(SimilarColorMaskTest, FillsTheFourConnectedAreaWithinTheTolerance)
{
    struct Case {
        const char* name;
        std::vector<std::string> image;
        int x, y, tolerance;
        std::vector<std::string> mask;
    } cases[] = {
        {"walled area",
         {"..#..", "..#..", "###..", "....."},
         0, 0, 0,
         {"XX...", "XX...", ".....", "....."}},
        {"diagonal-only neighbours stay out",
         {"rr...", "rr...", "..rr.", "..rr."},
         0, 0, 12,
         {"XX...", "XX...", ".....", "....."}},
        {"within the tolerance",
         {"rnr..", "#n#..", "rrr.."},
         0, 0, 10,
         {"XXX..", ".X...", "XXX.."}},
        {"just outside the tolerance",
         {"rnr..", "#n#..", "rrr.."},
         0, 0, 9,
         {"X....", ".....", "....."}},
        {"a winding area",
         {".#...", ".#.#.", ".#.#.", "...#."},
         0, 0, 0,
         {"X.XXX", "X.X.X", "X.X.X", "XXX.X"}},
        {"magenta areas fill like any other colour",
         {"mm#..", "m##..", "mmmm."},
         1, 0, 0,
         {"XX...", "X....", "XXXX."}},
        // Marking visited pixels by painting them magenta would let the fill run on down the
        // magenta column and into the white pixels that are not connected.
        {"pixels near magenta are not taken for visited ones",
         {"..", "#.", ".m", ".m"},
         1, 0, 0,
         {"XX", ".X", "..", ".."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibPtr image(Draw(c.image));
        DibPtr mask(MakeSimilarColorMask(image.get(), c.x, c.y, c.tolerance));
        ASSERT_TRUE(mask);
        EXPECT_EQ(DibBits(mask.get()), 32);
        EXPECT_EQ(MaskRows(mask.get()), c.mask);
    }
}

TEST(SimilarColorMaskTest, ASerpentineOfTwoMillionPixelsFillsWithoutExhaustingTheStack)
{
    // 2000 × 2000: open even rows joined by one-pixel gaps at alternating ends of the wall rows,
    // so every column span is one pixel high and the area winds through the whole image.
    const int side = 2000;
    DibPtr image(MakeDib32(side, side, [side](int x, int y) {
        if (y % 2 == 0) return Argb(255, 255, 255, 255);
        const bool gap = (y % 4 == 1) ? x == side - 1 : x == 0;
        return gap ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 0);
    }));
    DibPtr mask(MakeSimilarColorMask(image.get(), 0, 0, 0));
    ASSERT_TRUE(mask);
    const DWORD* px = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(GlobalLock(mask.get())) + sizeof(BITMAPINFOHEADER));
    size_t filled = 0;
    for (size_t i = 0; i < static_cast<size_t>(side) * side; ++i) filled += px[i] == 0xFFFFFFFFu;
    GlobalUnlock(mask.get());
    EXPECT_EQ(filled, static_cast<size_t>(side / 2) * side + side / 2);   // the even rows and the gaps
    EXPECT_EQ(DibPixelAt(mask.get(), side - 1, side - 2), 0xFFFFFFFFu);          // the far end
}

TEST(SimilarColorMaskTest, RefusesOtherDepthsAndPointsOffTheImage)
{
    DibPtr rgb(MakeDibFilled(3, 3, 24, 0));
    EXPECT_EQ(MakeSimilarColorMask(rgb.get(), 0, 0, 12), nullptr);
    DibPtr image(MakeDibFilled(3, 3, 32, Argb(255, 1, 2, 3)));
    EXPECT_EQ(MakeSimilarColorMask(image.get(), 3, 0, 12), nullptr);
    EXPECT_EQ(MakeSimilarColorMask(image.get(), 0, -1, 12), nullptr);
}

TEST(EraseSimilarColorsAtPointTest, ClearsTheAreaWithASoftenedBorder)
{
    struct Case {
        const char* name;
        std::vector<std::string> image;
        int x, y;
        std::vector<int> alpha;   // expected alpha, row by row
    } cases[] = {
        // Edge pixels are repeated by the blur, so the whole image becomes transparent.
        {"uniform image", {"rrr", "rrr"}, 1, 1, {0, 0, 0, 0, 0, 0}},
        // d = 100 gives s = 239: an opaque pixel keeps 16 where the mask is full.
        {"a pixel 10 away", {"rrrrr", "rrrrr", "rrnrr", "rrrrr", "rrrrr"}, 0, 0,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Only the clicked block enters the mask. The blur (eight neighbours, edges repeated)
        // leaves its pixels 8, 5, 5 and 3 of 8 neighbours inside; the diagonal block's corner
        // gets only the blurred edge (1 of 8: mask 31, alpha 224).
        {"diagonal neighbours", {"rr..", "rr..", "..rr", "..rr"}, 0, 0,
         {0, 96, 255, 255, 96, 160, 255, 255, 255, 255, 224, 255, 255, 255, 255, 255}},
        // Magenta is a colour like any other (7, 6 and 6 of 8 neighbours inside).
        {"magenta background", {"mm", "m#"}, 0, 0, {32, 64, 64, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibPtr image(Draw(c.image));
        DibPtr out(EraseSimilarColorsAtPoint(image.get(), c.x, c.y));
        ASSERT_TRUE(out);
        const int w = DibW(out.get());
        for (size_t i = 0; i < c.alpha.size(); ++i) {
            const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
            EXPECT_EQ(AlphaOf(DibPixelAt(out.get(), x, y)), c.alpha[i]) << x << "," << y;
            EXPECT_EQ(Rgb24(DibPixelAt(out.get(), x, y)), Rgb24(DibPixelAt(image.get(), x, y)));
            EXPECT_EQ(AlphaOf(DibPixelAt(image.get(), x, y)), 255);   // the source is unchanged
        }
    }
}

TEST(EraseSimilarColorsAtPointTest, RefusesOtherDepths)
{
    for (int bits : {16, 24}) {
        DibPtr dib(CreateDib(4, 4, bits));
        EXPECT_EQ(EraseSimilarColorsAtPoint(dib.get(), 1, 1), nullptr) << bits;
    }
    EXPECT_EQ(EraseSimilarColorsAtPoint(nullptr, 0, 0), nullptr);
}

TEST(EraseSimilarColorsAtPointTest, InPlaceGivesTheNewImageAndRefusesOtherLayouts)
{
    // a sky of one colour over noise: the erased area crosses the image and has a ragged border
    const int w = 37, h = 23;
    auto photo = [](int x, int y) {
        return y < 9 || (x * 7 + y * 3) % 5 == 0 ? Argb(250, 135, 181, 224) : Argb(255, x * 6, y * 11, (x * y) % 251);
    };
    DibPtr image(MakeDib32(w, h, photo));
    DibPtr expected(EraseSimilarColorsAtPoint(image.get(), 20, 2));
    ASSERT_TRUE(expected);
    ASSERT_TRUE(EraseSimilarColorsInPlace(image.get(), 20, 2));
    ASSERT_EQ(GlobalSize(image.get()), GlobalSize(expected.get()));
    EXPECT_EQ(memcmp(GlobalLock(image.get()), GlobalLock(expected.get()), GlobalSize(image.get())), 0);
    GlobalUnlock(image.get());
    GlobalUnlock(expected.get());

    // blocks laid out otherwise are refused and left as they are: top-down rows, bytes after the
    // rows, 24 bits
    for (int layout = 0; layout < 3; ++layout) {
        SCOPED_TRACE(layout);
        HGLOBAL other = layout == 2 ? MakeDibFilled(4, 4, 24, Argb(255, 1, 2, 3)) : MakeDib32(w, h, photo);
        ASSERT_TRUE(other);
        if (layout == 0) {
            static_cast<BITMAPINFOHEADER*>(GlobalLock(other))->biHeight = -h;
            GlobalUnlock(other);
        }
        if (layout == 1) {
            HGLOBAL larger = GlobalReAlloc(other, GlobalSize(other) + 16, GMEM_MOVEABLE);
            ASSERT_TRUE(larger);
            other = larger;
        }
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(other));
        const std::vector<BYTE> before(bytes, bytes + GlobalSize(other));
        GlobalUnlock(other);
        EXPECT_FALSE(EraseSimilarColorsInPlace(other, 1, 1));
        EXPECT_EQ(memcmp(GlobalLock(other), before.data(), before.size()), 0);
        GlobalUnlock(other);
        GlobalFree(other);
    }
}

namespace {

// A grid of cells from rows of letters: '.' open, anything else closed.
std::vector<BYTE> Cells(const std::vector<std::string>& rows)
{
    std::vector<BYTE> cells;
    for (const std::string& row : rows)
        for (char c : row) cells.push_back(c == '.' ? 1 : 0);
    return cells;
}

// The runs' fill from (x, y) as letters: 'X' filled, '.' open, '#' closed; the fill's result
// and bounds to the pointers. asRuns: the rows are given as runs of open cells, each cut into
// pieces that touch (which the grid joins again).
std::vector<std::string> RunsFill(const std::vector<BYTE>& cells, int w, int h, int x, int y, bool* filled, RECT* bounds,
                                  bool asRuns = false)
{
    CellRuns runs;
    EXPECT_TRUE(runs.Reset(w, h));
    for (int r = 0; r < h; ++r) {
        const BYTE* row = &cells[static_cast<size_t>(r) * w];
        if (!asRuns) {
            EXPECT_TRUE(runs.AddRow(row));
            continue;
        }
        std::vector<std::pair<int, int>> pieces;
        for (int c = 0; c < w; ++c)
            if (row[c]) pieces.emplace_back(c, c + 1 + (c + 1 < w && row[c + 1] && c % 3 == 0));
        for (size_t i = 1; i < pieces.size(); ++i)
            if (pieces[i].first < pieces[i - 1].second) pieces[i].first = pieces[i - 1].second;
        pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const auto& p) { return p.first >= p.second; }),
                     pieces.end());
        EXPECT_TRUE(runs.AddRow(pieces));
    }
    *filled = runs.FillFrom(x, y, bounds);
    std::vector<std::string> rows;
    std::vector<BYTE> row(static_cast<size_t>(w));
    for (int r = 0; r < h; ++r) {
        runs.FilledRow(r, row.data());
        // the filled runs of the row cover the same cells, no two touching
        std::vector<BYTE> fromRuns(static_cast<size_t>(w), 0);
        int end = -1;
        runs.ForEachFilledRun(r, [&](int left, int right) {
            EXPECT_GT(left, end);
            end = right;
            std::fill(fromRuns.begin() + left, fromRuns.begin() + right, 1);
        });
        EXPECT_EQ(fromRuns, row) << "row " << r;
        std::string text;
        for (int c = 0; c < w; ++c) text += row[c] ? 'X' : cells[static_cast<size_t>(r) * w + c] ? '.' : '#';
        rows.push_back(text);
    }
    return rows;
}

}  // namespace

TEST(CellRunsTest, FillsTheFourConnectedRunsThroughTheSeed)
{
    struct Case {
        const char* name;
        std::vector<std::string> grid;
        int x, y;
        std::vector<std::string> filled;
        RECT bounds;
    } cases[] = {
        {"a ring around a hole, touching every border",
         {".....", ".###.", ".#.#.", ".###.", "....."},
         4, 4,
         {"XXXXX", "X###X", "X#.#X", "X###X", "XXXXX"},
         {0, 0, 5, 5}},
        {"the hole alone",
         {".....", ".###.", ".#.#.", ".###.", "....."},
         2, 2,
         {".....", ".###.", ".#X#.", ".###.", "....."},
         {2, 2, 3, 3}},
        {"runs that touch only at a corner stay apart",
         {"..###", "##..#", "###.."},
         0, 0,
         {"XX###", "##..#", "###.."},
         {0, 0, 2, 1}},
        {"one run above joins two below, which join runs beyond",
         {"#...#", ".#.#.", ".#.#.", "....."},
         2, 0,
         {"#XXX#", "X#X#X", "X#X#X", "XXXXX"},
         {0, 0, 5, 4}},
        {"a winding corridor up and down",
         {".#...", ".#.#.", ".#.#.", "...#."},
         0, 0,
         {"X#XXX", "X#X#X", "X#X#X", "XXX#X"},
         {0, 0, 5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = static_cast<int>(c.grid[0].size()), h = static_cast<int>(c.grid.size());
        bool filled = false;
        RECT bounds = {};
        EXPECT_EQ(RunsFill(Cells(c.grid), w, h, c.x, c.y, &filled, &bounds), c.filled);
        EXPECT_TRUE(filled);
        EXPECT_TRUE(EqualRect(&bounds, &c.bounds)) << bounds.left << "," << bounds.top << "," << bounds.right << ","
                                                    << bounds.bottom;
    }
}

TEST(CellRunsTest, MarksTheSameAreaAsTheCellFillOnRandomGrids)
{
    // grids of every density, each filled from several open cells both ways
    uint32_t seed = 2463534242u;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (int round = 0; round < 60; ++round) {
        const int w = 1 + static_cast<int>(next() % 70), h = 1 + static_cast<int>(next() % 40);
        const uint32_t openPercent = 30 + round % 7 * 10;
        std::vector<BYTE> cells(static_cast<size_t>(w) * h);
        for (BYTE& cell : cells) cell = next() % 100 < openPercent ? 1 : 0;
        for (int seedTry = 0; seedTry < 4; ++seedTry) {
            const int x = static_cast<int>(next() % w), y = static_cast<int>(next() % h);
            SCOPED_TRACE(testing::Message() << "round " << round << " " << w << " x " << h << " from " << x << "," << y);
            std::vector<BYTE> reference = cells;
            RECT expectedBounds = {}, bounds = {};
            const bool expected = FillConnectedCells(reference, w, h, x, y, &expectedBounds);
            for (bool asRuns : {false, true}) {
                SCOPED_TRACE(asRuns ? "rows as runs" : "rows as cells");
                bool filled = false;
                const std::vector<std::string> rows = RunsFill(cells, w, h, x, y, &filled, &bounds, asRuns);
                ASSERT_EQ(filled, expected);
                if (!expected) continue;
                EXPECT_TRUE(EqualRect(&bounds, &expectedBounds));
                for (int r = 0; r < h; ++r)
                    for (int c = 0; c < w; ++c)
                        ASSERT_EQ(rows[r][c] == 'X', reference[static_cast<size_t>(r) * w + c] == 2) << c << "," << r;
            }
        }
    }
}

TEST(CellRunsTest, RefusesClosedSeedsPointsOffTheGridAndUnfinishedGrids)
{
    const std::vector<BYTE> cells = Cells({"..#", "#.."});
    bool filled = true;
    RECT bounds = {};
    RunsFill(cells, 3, 2, 2, 0, &filled, &bounds);
    EXPECT_FALSE(filled) << "a closed seed";
    for (POINT off : {POINT{-1, 0}, POINT{3, 0}, POINT{0, 2}, POINT{0, -1}}) {
        RunsFill(cells, 3, 2, off.x, off.y, &filled, &bounds);
        EXPECT_FALSE(filled) << off.x << "," << off.y;
    }
    CellRuns runs;
    EXPECT_FALSE(runs.Reset(0, 3));
    ASSERT_TRUE(runs.Reset(3, 2));
    ASSERT_TRUE(runs.AddRow(cells.data()));
    EXPECT_FALSE(runs.FillFrom(0, 0, nullptr)) << "a row is missing";
    ASSERT_TRUE(runs.AddRow(cells.data() + 3));
    EXPECT_FALSE(runs.AddRow(cells.data())) << "every row is in";
    EXPECT_TRUE(runs.FillFrom(0, 0, nullptr));

    // rows given as runs: out of order, overlapping, empty or off the row add nothing
    using Runs = std::vector<std::pair<int, int>>;
    ASSERT_TRUE(runs.Reset(4, 2));
    for (const Runs& bad : {Runs{{2, 3}, {0, 1}}, Runs{{0, 2}, {1, 3}}, Runs{{1, 1}}, Runs{{-1, 2}}, Runs{{3, 5}}})
        EXPECT_FALSE(runs.AddRow(bad)) << bad[0].first << "," << bad[0].second;
    ASSERT_TRUE(runs.AddRow(Runs{{0, 2}, {2, 3}}));
    ASSERT_TRUE(runs.AddRow(Runs{}));
    EXPECT_FALSE(runs.AddRow(Runs{})) << "every row is in";
    ASSERT_TRUE(runs.FillFrom(2, 0, nullptr)) << "the touching runs joined";
    std::vector<BYTE> row(4);
    runs.FilledRow(0, row.data());
    EXPECT_EQ(row, (std::vector<BYTE>{1, 1, 1, 0}));
}
