// Resampling speed: ResampleDib shrinking a 1024 × 1024 32-bit image to 256 × 256 and 48 × 48,
// beside the image library's own rescale of the same pixels (box filter: the goal is to be no
// slower; bilinear) in the same run, the rounds of the three alternating. The times include
// making and freeing the new bitmap of each.
// Usage: bench_resample [rounds]   (default 15); prints the median time of each in ms.
#include "bench/BenchTiming.h"
#include "image/PackedDib.h"
#include "image/Resample.h"
#include "native/NativeFreeImage.h"
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 1024;

// A picture with colour gradients, a soft alpha edge and transparent black areas, so that the
// colour spreading before shrinking has work to do.
HGLOBAL MakeTestImage()
{
    HGLOBAL dib = CreateDib(kSide, kSide, 32);
    if (!dib) return nullptr;
    BYTE* p = static_cast<BYTE*>(GlobalLock(dib)) + sizeof(BITMAPINFOHEADER);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x, p += 4) {
            const int dx = x - kSide / 2, dy = y - kSide / 2;
            const int d2 = dx * dx + dy * dy;
            const int inner = (kSide * 2 / 5) * (kSide * 2 / 5), outer = (kSide * 9 / 20) * (kSide * 9 / 20);
            const int alpha = d2 < inner ? 255 : d2 > outer ? 0 : 255 * (outer - d2) / (outer - inner);
            p[0] = alpha ? static_cast<BYTE>(x / 4) : 0;
            p[1] = alpha ? static_cast<BYTE>(y / 4) : 0;
            p[2] = alpha ? static_cast<BYTE>((x + y) / 8) : 0;
            p[3] = static_cast<BYTE>(alpha);
        }
    GlobalUnlock(dib);
    return dib;
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 15);
    HGLOBAL source = MakeTestImage();
    if (!source) {
        printf("cannot make the test image\n");
        return 1;
    }
    const BYTE* packed = static_cast<const BYTE*>(GlobalLock(source));
    native::FiBitmap* library = native::FiFromPackedBytes(packed, GlobalSize(source));
    GlobalUnlock(source);
    if (!library) {
        printf("the image library cannot hold the test image\n");
        return 1;
    }
    printf("resampling a %d x %d 32-bit image, median of %d rounds (image library %s)\n", kSide, kSide, rounds,
           native::FiVersion());
    printf("%-10s %14s %14s %14s %10s %10s\n", "target", "ResampleDib", "library box", "library bilin", "ratio box",
           "ratio bilin");
    int failures = 0;
    for (int side : {256, 48}) {
        auto ours = [&] {
            HGLOBAL out = ResampleDib(source, side, side);
            if (out) GlobalFree(out);
            return out != nullptr;
        };
        auto theirs = [&](native::FiFilter filter) {
            return [&, filter] {
                native::FiBitmap* out = native::FiRescale(library, side, side, filter);
                native::FiUnload(out);
                return out != nullptr;
            };
        };
        // Rounds alternate between the three, so that a change of the machine's load during the
        // run weighs on each alike.
        std::vector<double> times[3];
        bool ok = true;
        const std::function<bool()> runs[3] = {ours, theirs(native::FiFilter::Box), theirs(native::FiFilter::Bilinear)};
        for (int round = 0; round < rounds && ok; ++round)
            for (int k = 0; k < 3 && ok; ++k) {
                const double start = NowMs();
                ok = runs[k]();
                times[k].push_back(NowMs() - start);
            }
        auto median = [&](std::vector<double>& t) {
            if (!ok) return -1.0;
            std::sort(t.begin(), t.end());
            return t[t.size() / 2];
        };
        const double ms = median(times[0]), box = median(times[1]), bilinear = median(times[2]);
        if (ms < 0 || box < 0 || bilinear < 0) ++failures;
        printf("%4d x %-4d %11.2f ms %11.2f ms %11.2f ms %10.2f %10.2f\n", side, side, ms, box, bilinear,
               box > 0 ? ms / box : 0.0, bilinear > 0 ? ms / bilinear : 0.0);
        fflush(stdout);
        const std::string target = "ResampleDib 1024 to " + std::to_string(side) + ", 32 bits";
        PrintRatioRow(target, ms, "image library, box filter", box, 1.0);
        PrintRatioRow(target, ms, "image library, bilinear", bilinear);
    }
    printf("ratio = ResampleDib time / library time (below 1: ResampleDib is faster)\n");
    // The same picture at 24 bits: the box filter alone, without the colour spreading that
    // 32-bit images get before shrinking.
    HGLOBAL rgb = ConvertDibTo24BitsAnyDepth(source);
    if (rgb) {
        for (int side : {256, 48}) {
            const double ms = MedianMs(rounds, [&] {
                HGLOBAL out = ResampleDib(rgb, side, side);
                if (out) GlobalFree(out);
                return out != nullptr;
            });
            printf("24-bit copy to %d x %d (no colour spreading): %.2f ms\n", side, side, ms);
        }
        GlobalFree(rgb);
    }
    native::FiUnload(library);
    GlobalFree(source);
    return failures ? 1 : 0;
}
