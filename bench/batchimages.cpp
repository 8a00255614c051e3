// Batch picture commands over many files: 32-bit icons (256, 48, 32 and 16 pixels) written as PNG
// pictures of one size, then PNG pictures of 256 x 256 given hot and disabled versions, then
// those pictures merged with one fixed picture behind them. Prints the milliseconds per file of
// each run and the peak memory of the process after it.
// Usage: bench_batchimages [files]   (default 500)
#include "bench/BenchTiming.h"
#include "bench/BatchBenchFiles.h"
#include "batch/BatchCreateIcons.h"
#include "batch/BatchHotDisabled.h"
#include "batch/BatchImages.h"
#include "globals/AppSettings.h"
#include <cstdio>

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int files = BenchRounds(argc, argv, 500);
    ResetSettingsToDefaults(AppSettings);
    CString folder;
    CStringArray pictures, icons;
    if (!WriteBenchPictures(u"orvanta_bench_batchimages", files, folder, pictures)) return 1;
    // the icons (the Windows creation's default rows) from the pictures
    RunBatchCreateIcons(pictures, FALSE);
    for (int i = 0; i < files; ++i) {
        CString name = pictures[i];
        name.Replace(u".png", u".ico");
        icons.Add(name);
    }
    printf("%d files\n", files);
    fflush(stdout);

    IconToImageOptions toImage;
    toImage.sizeIndex = 9;   // 32 x 32
    toImage.format = 0;      // PNG
    double start = NowMs();
    RunBatchImagesFromIcons(icons, toImage);
    printf("icons to 32x32 PNG pictures: %.2f ms per file, peak %ld KiB\n", (NowMs() - start) / files, PeakKib());
    fflush(stdout);

    start = NowMs();
    RunBatchHotDisabled(pictures, 0);
    printf("hot and disabled versions of 256x256 PNG pictures: %.2f ms per file, peak %ld KiB\n",
           (NowMs() - start) / files, PeakKib());
    fflush(stdout);

    CDIB fixed;
    fixed.SetDib(MakeBenchPicture(99));
    MergeOptions merge;
    merge.fixedImage = pictures[0];
    merge.target = 2;        // a sub-folder named after the fixed picture
    start = NowMs();
    RunBatchMergeImages(pictures, fixed, merge);
    printf("merging 256x256 PNG pictures with a fixed one behind: %.2f ms per file, peak %ld KiB\n",
           (NowMs() - start) / files, PeakKib());
    fflush(stdout);
    DeleteFolderTree(folder);
    return 0;
}
