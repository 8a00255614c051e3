// The desktop grid of the document frames: how many lines, how many cells on each, and the cells
// sharing the area without gaps.
#include "tests/support/TestSupport.h"
#include "shell/ViewFramePlacement.h"

TEST(ViewFramePlacement, CellsFormANearSquareGridAlongTheLongerSide)
{
    const RECT tall = {0, 0, 300, 400}, wide = {10, 20, 610, 320};
    const struct {
        RECT area;
        int count, rank;
        RECT cell;
    } cases[] = {
        {tall, 1, 0, {0, 0, 300, 400}},
        {tall, 2, 1, {0, 200, 300, 400}},       // two rows of one
        {wide, 2, 1, {310, 20, 610, 320}},      // two columns of one
        {tall, 3, 0, {0, 0, 300, 200}},         // rows of 1 and 2
        {tall, 3, 2, {150, 200, 300, 400}},
        {tall, 4, 3, {150, 200, 300, 400}},     // 2 x 2
        {tall, 5, 0, {0, 0, 300, 133}},         // rows of 1, 2, 2
        {tall, 5, 4, {150, 266, 300, 400}},     // the last row takes the remainder
        {tall, 7, 6, {200, 266, 300, 400}},     // rows of 2, 2, 3
        {wide, 7, 2, {210, 20, 410, 170}},      // columns of 2, 2, 3
    };
    for (const auto& c : cases) {
        const RECT r = DesktopGridCell(c.area, c.count, c.rank);
        EXPECT_TRUE(EqualRect(&r, &c.cell)) << c.count << " " << c.rank << ": " << r.left << "," << r.top << ","
                                            << r.right << "," << r.bottom;
    }
    // every count: the cells cover the area exactly once
    for (int count = 1; count <= 12; ++count) {
        long long covered = 0;
        for (int rank = 0; rank < count; ++rank) {
            const RECT r = DesktopGridCell(wide, count, rank);
            covered += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
            for (int other = 0; other < rank; ++other) {
                RECT o = DesktopGridCell(wide, count, other), both;
                EXPECT_FALSE(IntersectRect(&both, &r, &o)) << count << " " << rank << " " << other;
            }
        }
        EXPECT_EQ(covered, 600LL * 300) << count;
    }
}
