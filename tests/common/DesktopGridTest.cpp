// The desktop grid: the number of windows per line, and the cell of each rank in tall and wide
// arrange areas.
#include "tests/support/TestSupport.h"
#include "common/DesktopGrid.h"

TEST(DesktopGrid, LinesHoldTheWindowsAsTheTableSays)
{
    const struct {
        int count;
        std::vector<int> lines;
    } cases[] = {
        {2, {1, 1}},       {3, {1, 2}},       {4, {2, 2}},       {5, {1, 2, 2}},        {6, {2, 2, 2}},
        {7, {2, 2, 3}},    {8, {2, 3, 3}},    {9, {3, 3, 3}},    {10, {2, 2, 3, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopGridLines(c.count), c.lines) << c.count;
}

TEST(DesktopGrid, CellsFollowTheAreaShapeAndTheLastCellsTakeTheRemainder)
{
    const RECT wide = {0, 0, 901, 400};
    // three windows in a wide area: rank 0 alone in the left column, 1 and 2 share the right one
    const RECT r0 = DesktopGridCell(wide, 3, 0, TRUE), r1 = DesktopGridCell(wide, 3, 1, TRUE),
               r2 = DesktopGridCell(wide, 3, 2, TRUE);
    EXPECT_EQ(r0.left, 0);
    EXPECT_EQ(r0.right, 450);
    EXPECT_EQ(r0.top, 0);
    EXPECT_EQ(r0.bottom, 400);
    EXPECT_EQ(r1.left, 450);
    EXPECT_EQ(r1.right, 901);   // the last column takes the odd pixel
    EXPECT_EQ(r1.top, 0);
    EXPECT_EQ(r1.bottom, 200);
    EXPECT_EQ(r2.top, 200);
    EXPECT_EQ(r2.bottom, 400);

    // a tall area stacks rows; each row holds its windows side by side
    const RECT tall = {10, 20, 310, 620};
    const RECT t0 = DesktopGridCell(tall, 3, 0, TRUE), t2 = DesktopGridCell(tall, 3, 2, TRUE);
    EXPECT_EQ(t0.left, 10);
    EXPECT_EQ(t0.right, 310);
    EXPECT_EQ(t0.top, 20);
    EXPECT_EQ(t0.bottom, 320);
    EXPECT_EQ(t2.left, 160);
    EXPECT_EQ(t2.top, 320);
    EXPECT_EQ(t2.bottom, 620);
}

TEST(DesktopGrid, OneWindowOrFullWindowOrganisationFillsTheArea)
{
    const RECT area = {5, 6, 700, 500};
    for (const auto& [count, rank, tile] : {std::tuple{1, 0, TRUE}, std::tuple{4, 3, FALSE}, std::tuple{0, 0, TRUE}}) {
        const RECT cell = DesktopGridCell(area, count, rank, tile);
        EXPECT_TRUE(EqualRect(&cell, &area)) << count << " " << rank;
    }
    // a rank past the count stays inside the area
    const RECT last = DesktopGridCell(area, 4, 9, TRUE);
    EXPECT_EQ(last.right, 700);
    EXPECT_EQ(last.bottom, 500);
}
