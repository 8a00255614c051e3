// The icon editor's heavier image commands on a 1024 × 1024 32-bit format (the largest icon
// format): Sharpen More, the Gaussian blur at radius 50 and a 30° turn
// (through the image library, then the Details kernel), each on a fresh copy of the same picture. Colours and alpha are both worked on.
// Usage: bench_iconfilters [rounds]   (default 7); prints the median time of each in ms and a
// digest of the pixels it made; the rotation joins the table with its goal.
#include "bench/BenchTiming.h"
#include "fx/LargeBlocks.h"
#include "iconeditor/dialogs/IconImageCommands.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectGdi.h"
#include "image/Surface32.h"
#include <windows.h>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A 32-bit format painted with colour gradients and a round soft-edged alpha.
std::unique_ptr<CIconObject> MakeFormat(int side)
{
    auto format = std::make_unique<CIconObject>(32, side, side, 0, TRUE, FALSE);
    Surface32 colors, alpha;
    if (!colors.Allocate(side, side) || !alpha.Allocate(side, side)) return nullptr;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int dx = x - side / 2, dy = y - side / 2;
            const int d2 = dx * dx + dy * dy, outer = (side * 9 / 20) * (side * 9 / 20);
            BYTE* c = colors.At(x, y);
            c[0] = static_cast<BYTE>(x / 4), c[1] = static_cast<BYTE>(y / 4), c[2] = static_cast<BYTE>((x + y) / 8);
            BYTE* a = alpha.At(x, y);
            a[0] = a[1] = a[2] = d2 > outer ? 0 : 255;
        }
    if (!iconfmt::WritePixels(format->m_bmColor, colors) || !iconfmt::WritePixels(format->m_bmMask, alpha)) return nullptr;
    return format;
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 7);
    // the allocator set up as the program's start-up sets it (this benchmark makes no application object)
    KeepLargeBlocksForReuse();
    for (int side : {1024}) {
        const int sideRounds = rounds;
        printf("icon editor commands on a %d x %d 32-bit format, median of %d rounds\n", side, side, sideRounds);
        struct Step {
            const char* name;
            int (*run)(CIconObject&);
        } const steps[] = {
            {"Sharpen More", [](CIconObject& f) { return ApplyIconFilter(f, 6, IconFilterKeys{}); }},
            {"Gaussian blur, radius 50", [](CIconObject& f) { return ApplyIconGaussianBlur(f, 50); }},
            {"rotation by 30 degrees", [](CIconObject& f) { return RotateIconImage(f, 30); }},
        };
        for (const Step& step : steps) {
            // each round turns a freshly painted format; only the command is timed
            std::vector<double> times;
            unsigned digest = 0;
            bool made = true;
            for (int i = 0; i < sideRounds && made; ++i) {
                auto format = MakeFormat(side);
                if (!format) {
                    // a format of this size cannot be made: its steps show as failed (-1)
                    printf("cannot make the %d x %d test format\n", side, side);
                    made = false;
                    break;
                }
                const double start = NowMs();
                if (step.run(*format) != kIconCommandDone) {
                    printf("%s failed\n", step.name);
                    return 1;
                }
                times.push_back(NowMs() - start);
                digest = BitmapDigest(static_cast<HBITMAP>(format->m_bmColor.GetSafeHandle())) * 31u +
                         BitmapDigest(static_cast<HBITMAP>(format->m_bmMask.GetSafeHandle()));
            }
            std::sort(times.begin(), times.end());
            const double median = made && !times.empty() ? times[times.size() / 2] : -1;
            printf("%-28s %8.1f ms  (pixels %08x)\n", step.name, median, digest);
            if (&step == &steps[2] && side == 1024) PrintGoalRow("rotation by 30 degrees, 1024 x 1024", median, 100);
        }
    }
    return 0;
}
