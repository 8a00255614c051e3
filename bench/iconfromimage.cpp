// Making a new icon project from an image: all 25 rows of the Windows from-image table (16 to
// 768 pixels at 4, 8 and 32 bits) made from one 1024 x 1024 32-bit picture, as the new-icon
// command does it (icon document OnNewDocument with the picture as the request's preset image).
// Usage: bench_iconfromimage [rounds]   (default 5); prints the median time in ms.
#include "bench/BenchIcons.h"
#include "bench/BenchTiming.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconDoc.h"
#include "shell/NewDocumentRequest.h"
#include <algorithm>
#include <iterator>

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 5);
    HGLOBAL picture = MakeRoundDib32(1024);
    if (!picture) {
        printf("cannot make the test picture\n");
        return 1;
    }
    std::fill(std::begin(AppSettings.createFormatFromImage), std::end(AppSettings.createFormatFromImage), 1);
    AppSettings.applyDitheringToCreateIconFromImage = 1;
    AppSettings.compressVista256x256NewIcon = 1;
    int formats = 0;
    const double ms = MedianMs(rounds, [&] {
        HGLOBAL copy = CopyDibBlock(picture);
        if (!copy) return false;
        NewDocumentRequest.SetPresetImage(copy);
        CIconDoc doc;
        const BOOL made = doc.OnNewDocument();
        formats = doc.GetFormatCount();
        NewDocumentRequest.ClearPresetImage();
        return made && formats == 25;
    });
    GlobalFree(picture);
    printf("25 formats from a 1024 x 1024 32-bit image, median of %d rounds: %.1f ms (%d formats)\n", rounds, ms,
           formats);
    return ms < 0 ? 1 : 0;
}
