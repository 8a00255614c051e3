// New-icon-from-image previews: building the 13 Windows previews from a 2048 × 2048 32-bit
// picture (the dialog's construction), and one rebuild after a filter change (the four small
// 32-bit previews).
// Usage: bench_newiconfromimage [rounds]   (default 5); prints the median time of each in ms.
#include "bench/BenchTiming.h"
#include "globals/AppGlobals.h"
#include "image/PackedDib.h"
#include "shell/dialogs/NewIconFromImageDialogs.h"
#include <windows.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kSide = 2048;

HGLOBAL MakeTestImage()
{
    HGLOBAL dib = CreateDib(kSide, kSide, 32);
    if (!dib) return nullptr;
    BYTE* p = DibPixels(GlobalLock(dib));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x, p += 4) {
            const int dx = x - kSide / 2, dy = y - kSide / 2;
            const bool inside = dx * dx + dy * dy < (kSide * 9 / 20) * (kSide * 9 / 20);
            p[0] = static_cast<BYTE>(x / 8);
            p[1] = static_cast<BYTE>(y / 8);
            p[2] = static_cast<BYTE>((x + y) / 16);
            p[3] = inside ? 255 : 0;
        }
    GlobalUnlock(dib);
    return dib;
}

// Opens the rebuild to the benchmark; the dialog's window is never created.
class BenchDialog : public CDialNewIconFromImage {
public:
    explicit BenchDialog(HGLOBAL source) : CDialNewIconFromImage(source) {}
    void FilterChanged()
    {
        m_filterOn = TRUE;
        m_filterStrength = 15;
        RebuildFiltered();
    }
};

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 5);
    MeasureDisplayMetrics();
    HGLOBAL source = MakeTestImage();
    if (!source) {
        printf("cannot make the test image\n");
        return 1;
    }
    printf("new icon from a %d x %d 32-bit picture, median of %d rounds\n", kSide, kSide, rounds);
    const double build = MedianMs(rounds, [&] {
        BenchDialog dialog(source);
        return dialog.m_previews.size() == 13 && dialog.m_previews[12] != nullptr;
    });
    BenchDialog dialog(source);
    const double rebuild = MedianMs(rounds, [&] {
        dialog.FilterChanged();
        return dialog.m_previews[0] != nullptr;
    });
    printf("13 Windows previews: %.1f ms\n", build);
    printf("filter-change rebuild (4 previews): %.1f ms\n", rebuild);
    GlobalFree(source);
    return build < 0 || rebuild < 0 ? 1 : 0;
}
