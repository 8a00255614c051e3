// Icon snapshots and the image project's conversion to 8 bits.
// 1. RenderIconSnapshot of an icon with 15 formats (32-bit 1024 down to 16, 8-bit 48, 32, 16,
//    4-bit 32, 16) with title and captions, on each of the six backgrounds (the custom one a
//    1024 x 768 BMP picture, stretched).
// 2. The 32 -> 8-bit conversion of a 1024 x 1024 image project with the optimizer's defaults:
//    the optimizer's final preview, then the command's conversion (indexed image, colour key,
//    the new 8-bit format and its palette, copied into the project's format).
// Usage: bench_iconsnapshot [rounds]   (default 5); prints the median time of each in ms.
#include "bench/BenchTiming.h"
#include "iconeditor/IconSnapshot.h"
#include "iconeditor/OptimizerDialogs.h"
#include "iconmodel/IconObject.h"
#include "image/AlphaMask.h"
#include "image/Dib.h"
#include "image/IndexedConvert.h"
#include "image/PackedDib.h"
#include <windows.h>
#include <cstdio>
#include <memory>

namespace {

// A 32-bit picture with colour gradients and a round soft-edged alpha.
HGLOBAL MakePicture(int width, int height, BOOL alpha)
{
    // The caller owns the returned block and must release it with GlobalFree; a failed allocation
    // comes back as nullptr.
    HGLOBAL dib = CreateDib(width, height, 32);
    if (!dib) return nullptr;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    BYTE* pixels = DibPixels(header);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Four bytes a pixel leave the rows without padding, so the offset is a plain product.
            // The cast to size_t comes before the multiplication, so the arithmetic is done in
            // that type.
            BYTE* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
            const int dx = x - width / 2, dy = y - height / 2;
            // The squared distance from the centre as a share of the squared half width: about 0
            // in the middle and 1 on the circle that touches the left and right edges.
            const double d = (dx * dx + dy * dy) / (width * width / 4.0 + 1);
            // The divisor is the width itself, so the gradient stops just below 255: at width 1024
            // the last column gives 1023 * 255 / 1024 = 254.
            p[0] = static_cast<BYTE>(x * 255 / width);
            p[1] = static_cast<BYTE>(y * 255 / height);
            p[2] = static_cast<BYTE>((x + y) * 127 / (width + height));
            // Alpha is 255 up to d = 0.8, then falls linearly to 0 at d = 1: d = 0.9 gives 0.1 * 5
            // * 255, stored as 127. The factor 5 stretches the 0.2 wide ring over the full range,
            // so neither end shows a step.
            p[3] = !alpha ? 255 : d > 1 ? 0 : d > 0.8 ? static_cast<BYTE>((1 - d) * 5 * 255) : 255;
        }
    GlobalUnlock(dib);
    return dib;
}

// Returns a format that the caller must delete. When no picture can be made, the format is still
// returned, just without SetFromDib having been called on it.
CIconObject* MakeFormat(int depth, int size)
{
    auto* format = new CIconObject(depth, size, size, 0, depth == 32, FALSE);
    HGLOBAL picture = MakePicture(size, size, TRUE);
    if (picture) {
        format->SetFromDib(picture, 0, 1, -1);
        GlobalFree(picture);
    }
    return format;
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 5);
    // The array holds bare pointers, so the formats are deleted by hand once the last snapshot is
    // done.
    CObArray formats;
    for (int size : {1024, 512, 256, 128, 96, 64, 48, 32, 24, 16}) formats.Add(MakeFormat(32, size));
    for (int size : {48, 32, 16}) formats.Add(MakeFormat(8, size));
    for (int size : {32, 16}) formats.Add(MakeFormat(4, size));

    WCHAR temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends the path with a backslash, so the file name is appended directly.
    const CString backgroundFile = CString(temp) + u"qvzv_bench_snapshot_back.bmp";
    if (HGLOBAL back = MakePicture(1024, 768, FALSE)) {
        WriteBmpFile(backgroundFile, back, 96, FALSE);
        GlobalFree(back);
    }

    printf("RenderIconSnapshot, 15 formats up to 1024 x 1024, title and captions, median of %d rounds\n", rounds);
    const char* names[6] = {"checkerboard", "Macintosh", "white", "black", "transparent", "custom picture"};
    for (int background = 0; background < 6; ++background) {
        int width = 0, height = 0;
        // A round covers rendering, reading the size and freeing the picture. Width and height are
        // kept from the last successful render and stay 0 when none succeeds.
        const double ms = MedianMs(rounds, [&] {
            HGLOBAL picture = RenderIconSnapshot(formats, FALSE, u"Benchmark icon", TRUE, TRUE, TRUE, TRUE, TRUE, TRUE,
                                                 background, nullptr, nullptr, 0, kSnapshotDefaultText, backgroundFile, 1);
            if (!picture) return false;
            auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(picture));
            width = h->biWidth;
            height = h->biHeight;
            GlobalUnlock(picture);
            GlobalFree(picture);
            return true;
        });
        printf("  %-16s %5d x %-5d %9.2f ms\n", names[background], width, height, ms);
    }
    // Deleted only after the loop, because the path is handed to every render.
    DeleteFileW(backgroundFile);
    for (INT_PTR i = 0; i < formats.GetSize(); ++i) delete static_cast<CIconObject*>(formats[i]);

    printf("32 -> 8-bit conversion of a 1024 x 1024 image project (optimizer defaults), median of %d rounds\n", rounds);
    std::unique_ptr<CIconObject> project(MakeFormat(32, 1024));
    CDIB image;
    // The image exported here is the input of both measurements below, so this one has to run
    // first.
    const double exportMs = MedianMs(rounds, [&] {
        project->ExportToDib(image, TRUE);
        return !image.IsEmpty();
    });
    // The background colour is used twice: the indexed conversion receives it, and the conversion
    // back to 32 bits takes it as the colour key. Both calls must get the same value.
    const COLORREF matte = RGB(255, 255, 255), background = RGB(255, 0, 255);
    const double previewMs = MedianMs(rounds, [&] {
        HGLOBAL preview = ConvertDib32ToIndexed(image.m_hDib, OptimizerColorCount(0), 0, TRUE, matte, 20, background);
        if (!preview) return false;
        // A local object, so its destruction counts in the round's time as well.
        CDIB shown;
        shown.SetDib(preview);   // the preview builds its display palette too
        return true;
    });
    const double convertMs = MedianMs(rounds, [&] {
        // The same arguments as in the preview, which keeps the two times comparable.
        HGLOBAL indexed = ConvertDib32ToIndexed(image.m_hDib, OptimizerColorCount(0), 0, TRUE, matte, 20, background);
        if (!indexed) return false;
        PALETTEENTRY entries[256] = {};
        if (auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(indexed))) {
            const auto* table = reinterpret_cast<const RGBQUAD*>(DibColorTable(h));
            // Copied field by field because RGBQUAD stores blue first and PALETTEENTRY red first.
            // The entries must be saved now, as the indexed block is freed before the palette is
            // applied.
            for (int i = 0; i < 256; ++i) entries[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
            GlobalUnlock(indexed);
        }
        HGLOBAL keyed = ConvertDibTo32BitsWithTransparency(indexed, kTransparencyColorKey, background);
        // Freed before the result is tested, so the failure path releases it too.
        GlobalFree(indexed);
        if (!keyed) return false;
        std::unique_ptr<CIconObject> made(new CIconObject(8, 1024, 1024, 0, FALSE, FALSE));
        made->SetFromDib(keyed, 0, 0, -1);
        GlobalFree(keyed);
        made->ApplyPalette(entries);
        // A fresh 32-bit target in each round makes the depth change visible: it starts at 32, and
        // the round counts as done only if CopyFrom leaves it at 8. Painting this 16 x 16 format
        // is part of the measured time.
        std::unique_ptr<CIconObject> target(MakeFormat(32, 16));
        target->CopyFrom(*made);
        return target->m_nBitCount == 8;
    });
    printf("  export of the format        %9.2f ms\n", exportMs);
    printf("  optimizer's final preview   %9.2f ms\n", previewMs);
    printf("  conversion of the command   %9.2f ms\n", convertMs);
    return 0;
}
