// Batch icon commands over many files: PNG pictures of 256 x 256 made into Windows icons with
// the default rows, then those icons normalised in place with the default rows and rewritten in
// the program's order. Prints the milliseconds per file of each run and the peak memory of the
// process after it (the runs hold one source and its formats at a time, so the peak should not
// grow with the number of files).
// Usage: bench_batchicons [files]   (default 500)
#include "bench/BenchTiming.h"
#include "bench/BatchBenchFiles.h"
#include "batch/BatchConvertIcons.h"
#include "batch/BatchCreateIcons.h"
#include "globals/AppSettings.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int files = BenchRounds(argc, argv, 500);
    ResetSettingsToDefaults(AppSettings);
    CString folder;
    CStringArray pictures, icons;
    if (!WriteBenchPictures(u"orvanta_bench_batch", files, folder, pictures)) return 1;
    for (int i = 0; i < files; ++i) {
        CString name = pictures[i];
        name.Replace(u".png", u".ico");
        icons.Add(name);
    }
    printf("%d files\n", files);
    fflush(stdout);
    const long before = PeakKib();
    double start = NowMs();
    RunBatchCreateIcons(pictures, FALSE);
    printf("icons from 256x256 PNG pictures, default rows: %.2f ms per file, peak %ld KiB (before %ld KiB)\n",
           (NowMs() - start) / files, PeakKib(), before);
    fflush(stdout);
    BatchNormalizeOptions options;
    ReadBatchNormalizeOptions(options);
    options.writeOption = 0;
    start = NowMs();
    RunBatchNormalizeIcons(icons, options);
    printf("normalising those icons in place, default rows: %.2f ms per file, peak %ld KiB\n", (NowMs() - start) / files,
           PeakKib());
    fflush(stdout);
    start = NowMs();
    RunBatchRewriteIcons(icons);
    printf("rewriting them in the program's order: %.2f ms per file, peak %ld KiB\n", (NowMs() - start) / files, PeakKib());
    fflush(stdout);
    DeleteFolderTree(folder);
    return 0;
}
