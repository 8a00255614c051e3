// Reading and writing Apple icon files beside libicns' icns2png and png2icns, in the same run.
//   read:  a real ICNS file of the corpus with is32, il32 and it32 (with their masks) and two PNG
//          elements (ic08, ic09)
//   write: an ICNS file of six 32-bit sizes (16, 32, 48 and 128 run-length coded with 8-bit masks,
//          256 and 512 as lossless JPEG 2000)
//   ours, in the process:   read = LoadIconFileGroups; read + extract = every image as PNG too
//                           (several files at once), over the files of the round before (each replaced safely: a
//                           temporary, flushed, moved over the old file); read + extract new =
//                           the same into a new empty folder each round; beside them, as
//                           many 1 KB files replaced safely and nothing else (the floor);
//                           write = the six pictures written as an ICNS file
//   whole processes:        iconprobe --png DIR FILE          beside  icns2png -x -o DIR FILE
//                           iconprobe --resave OUT SIX.icns   beside  png2icns OUT <the six PNGs>
// The whole-process times include starting the process (a Wine process for ours); the iconprobe
// write also reads its input ICNS file, png2icns reads six PNG files.
// Usage: bench_icnsfile [rounds]   (default 10); prints median times in ms and the ratios.
#include "bench/BenchIcons.h"
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "fx/Collections.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcnsWrite.h"
#include "iconmodel/formats/IcoFile.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/codecs/PngFile.h"

namespace {

double Ratio(double ours, double theirs) { return ours > 0 && theirs > 0 ? ours / theirs : 0.0; }

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 10);
    const std::string work = "/tmp/orv-icnsbench-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(WinPath(work), nullptr);
    const std::string probe = Wine64Loader() + " " + ORV_BINARY_DIR_U8 + "/tools/iconprobe.exe.so";
    const std::string input = std::string(ORV_SOURCE_DIR_U8) + "/tests/data/corpus/icns/python-pillow_Pillow__pillow2.icns";
    const std::string oursDir = work + "/ours", theirsDir = work + "/theirs";
    CreateDirectoryW(WinPath(oursDir), nullptr);
    CreateDirectoryW(WinPath(theirsDir), nullptr);

    // The six pictures, as PNG files for png2icns and as an ICNS file for iconprobe.
    std::vector<IcnsPicture> pictures;
    std::string create = "/usr/bin/png2icns " + work + "/theirs-six.icns";
    for (int side : {16, 32, 48, 128, 256, 512}) {
        HGLOBAL dib = MakeRoundDib32(side);
        const std::string png = work + "/six-" + std::to_string(side) + ".png";
        if (!dib || WritePngFile(dib, 0, WinPath(png)) != 0) {
            Print("cannot make the pictures\n");
            return 1;
        }
        pictures.push_back({32, dib});
        create += " " + png;
    }
    const std::string six = work + "/six.icns";
    if (!WriteMacIconPictures(WinPath(six), pictures, 0)) {
        Print("cannot write " + six + "\n");
        return 1;
    }

    const CString inputPath = WinPath(input);
    IconList probeList;
    if (LoadIconFileGroups(inputPath, probeList.icons) != 1) {
        Print("cannot read " + input + "\n");
        return 1;
    }
    const int images = static_cast<CIconGroup*>(probeList.icons.GetAt(0))->GetImageCount();

    const double read = MedianMs(rounds, [&] {
        IconList list;
        return LoadIconFileGroups(inputPath, list.icons) == 1;
    });
    const double extract = MedianMs(rounds, [&] {
        IconList list;
        return LoadIconFileGroups(inputPath, list.icons) == 1 &&
               ExtractPngs(*static_cast<CIconGroup*>(list.icons.GetAt(0)), oursDir);
    });
    const double extractNew = MedianMsIntoNewFolder(rounds, work, [&](const std::string& folder) {
        IconList list;
        return LoadIconFileGroups(inputPath, list.icons) == 1 &&
               ExtractPngs(*static_cast<CIconGroup*>(list.icons.GetAt(0)), folder);
    });
    const CString outPath = WinPath(work + "/ours-six.icns");
    const double write = MedianMs(rounds, [&] { return WriteMacIconPictures(outPath, pictures, 0) != FALSE; });
    const double probeRead = MedianMs(rounds, [&] { return RunProcess(probe + " --png " + oursDir + " " + input); });
    const double toolRead = MedianMs(rounds, [&] {
        return RunProcess("/usr/bin/icns2png -x -o " + theirsDir + " " + input) &&
               FileSize(theirsDir + "/python-pillow_Pillow__pillow2_128x128x32.png") > 0;
    });
    const double probeWrite = MedianMs(rounds, [&] { return RunProcess(probe + " --resave " + work + "/probe-six.icns " + six); });
    const double toolWrite = MedianMs(rounds, [&] {
        DeleteFileW(WinPath(work + "/theirs-six.icns"));
        return RunProcess(create) && FileSize(work + "/theirs-six.icns") > 0;
    });
    for (const IcnsPicture& p : pictures) GlobalFree(p.dib32);

    Print(Format("Apple icon files, median of %.0f rounds (ms); ratio = ours / libicns\n", rounds));
    Print(Format("read: corpus pillow2.icns (%.0f images: is32, il32, it32, ic08 PNG, ic09 PNG)\n", images));
    Print(Format("write: six 32-bit sizes (ours %.0f bytes, png2icns %.0f bytes)\n", FileSize(work + "/ours-six.icns"),
                 FileSize(work + "/theirs-six.icns")));
    Print(Format("  ours in process:  read %.2f   read + extract PNGs %.2f (replacing)   %.2f (new files)   write six "
                 "sizes %.2f\n",
                 read, extract, extractNew, write));
    Print(Format("  extract:  iconprobe --png %.1f   icns2png -x %.1f   ratio %.2f\n", probeRead, toolRead,
                 Ratio(probeRead, toolRead)));
    Print(Format("  create:   iconprobe --resave %.1f   png2icns %.1f   ratio %.2f\n", probeWrite, toolWrite,
                 Ratio(probeWrite, toolWrite)));
    Print(Format("  in-process ours / whole-process libicns:  extract %.3f (replacing)   %.3f (new files)   write %.3f\n",
                 Ratio(extract, toolRead), Ratio(extractNew, toolRead), Ratio(write, toolWrite)));
    // the floor under the replacing row: as many files replaced safely and nothing else
    const double replaceFloor = MeasureReplaceFloor(work + "/replaced", images, rounds);
    Print(Format("  %.0f files of 1 KB replaced safely, several at once, nothing else: %.2f ms\n", images, replaceFloor));
    PrintRatioRow("ICNS (pillow2): read, every image written as PNG, in process", extract, "icns2png -x (process)", toolRead, 0.5);
    PrintRatioRow("ICNS (pillow2): only as many PNG files replaced safely, in process", replaceFloor, "icns2png -x (process)",
                  toolRead);
    PrintRatioRow("ICNS (pillow2): read, every image written as a new PNG file, in process", extractNew,
                  "icns2png -x (process)", toolRead, 0.5);
    PrintRatioRow("ICNS (pillow2): the same as a process (iconprobe --png)", probeRead, "icns2png -x (process)", toolRead);
    PrintRatioRow("ICNS of six sizes: written, in process", write, "png2icns (process)", toolWrite);
    if (read < 0 || extract < 0 || extractNew < 0 || write < 0 || probeRead < 0 || toolRead < 0 || probeWrite < 0 || toolWrite < 0) {
        Print("  (a step failed: its time shows as -1)\n");
        return 1;
    }
    return 0;
}
