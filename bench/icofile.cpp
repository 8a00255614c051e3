// Reading and writing icon files: a 15-image ICO (4-, 8- and 32-bit images from 16 to 256
// pixels, the 256-pixel one PNG-compressed) and a 3-size 32-bit CUR, beside icoutils' icotool
// on the same files in the same run.
//   ours, in the process:   read  = LoadIconFileGroups
//                           read + extract = read, then every image written as PNG
//                           (WriteIconImagePngFiles, several files at once)
//                           over the files of the round before (each replaced safely: a
//                           temporary, flushed, moved over the old file)
//                           read + extract new = the same into a new empty folder each round
//                           beside: as many 1 KB files replaced safely and nothing else, the
//                           floor under the replacing row (its goal: that floor plus the
//                           new-file row)
//                           write = SaveAsIco of the icon read (PNG compression included)
//   whole processes:        iconprobe --png DIR FILE    beside  icotool -x -o DIR FILE
//                           iconprobe --resave OUT FILE beside  icotool -c -o OUT <the PNGs>
// The whole-process times include starting the process (a Wine process for ours).
// Usage: bench_icofile [rounds]   (default 10); prints median times in ms and the ratios.
#include "bench/BenchIcons.h"
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcoFile.h"
#include "image/DibAccess.h"
#include "image/codecs/PngFile.h"
#include "image/PackedDib.h"
#include <windows.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// The round picture as an image held at the depth.
CQvIcon* MakeImage(int side, int depth, bool png)
{
    HGLOBAL dib = MakeRoundDib32(side);
    auto* image = new CQvIcon;
    const int colors = IconColorsForDepth(depth);
    if (!dib || !image->Create(side, side, colors, depth == 32)) {
        if (dib) GlobalFree(dib);
        delete image;
        return nullptr;
    }
    BYTE* record = static_cast<BYTE*>(GlobalLock(image->GetRecord()));
    const BOOL ok = IconImageFromDib32(record, dib, depth, image->m_nRecordSize);
    GlobalUnlock(image->GetRecord());
    GlobalFree(dib);
    image->m_bPngCompressed = png;
    if (!ok) {
        delete image;
        return nullptr;
    }
    return image;
}

struct ImageSpec {
    int side, depth;
};

// Writes the icon file of the images; a cursor gets type 2 and hotspots in place of planes and
// bit counts.
bool MakeFile(const CString& path, const std::vector<ImageSpec>& specs, bool cursor)
{
    CIconGroup icon;
    for (const ImageSpec& s : specs) {
        CQvIcon* image = MakeImage(s.side, s.depth, s.side >= 256);
        if (!image || !icon.AddImage(image)) return false;
        delete image;
    }
    if (!icon.SaveAsIco(path)) return false;
    if (!cursor) return true;
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<BYTE> head(6 + 16 * specs.size());
    DWORD done = 0;
    bool ok = ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &done, nullptr) && done == head.size();
    head[2] = 2;
    for (size_t i = 0; i < specs.size(); ++i) {
        head[6 + 16 * i + 4] = 3;   // hotspot x
        head[6 + 16 * i + 6] = 5;   // hotspot y
        head[6 + 16 * i + 7] = 0;
    }
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    ok = ok && WriteFile(file, head.data(), static_cast<DWORD>(head.size()), &done, nullptr);
    CloseHandle(file);
    return ok;
}

// The name icotool -x gives image i: <file title>_<n>_<w>x<h>x<depth>.png, n counted from 1 in
// the file's order (the icon's order here, as the file was written from it).
std::string ExtractedName(const std::string& file, const CIconGroup& icon, int i)
{
    std::string title = file.substr(file.rfind('/') + 1);
    title = title.substr(0, title.rfind('.'));
    const CQvIcon* image = icon.GetImage(i);
    return title + "_" + std::to_string(i + 1) + "_" + std::to_string(image->m_nWidth) + "x" +
           std::to_string(image->m_nHeight) + "x" + std::to_string(image->GetBitDepth()) + ".png";
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 10);
    const std::string work = "/tmp/orv-icobench-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(WinPath(work), nullptr);
    // the work folder goes with everything written into it, however the run ends
    struct RemoveWork {
        std::string folder;
        ~RemoveWork() { RemoveFolder(folder); }
    } removeWork{work};
    const std::string probe = Wine64Loader() + " " + ORV_BINARY_DIR_U8 + "/tools/iconprobe.exe.so";

    std::vector<ImageSpec> icoSpecs;
    for (int side : {16, 24, 32, 48})
        for (int depth : {4, 8, 32}) icoSpecs.push_back({side, depth});
    for (int side : {64, 128, 256}) icoSpecs.push_back({side, 32});
    const struct {
        const char* label;
        std::string file;
        std::vector<ImageSpec> specs;
        bool cursor;
    } files[] = {
        {"15-image ICO", work + "/icons15.ico", icoSpecs, false},
        {"3-size CUR", work + "/cursor3.cur", {{32, 32}, {48, 32}, {64, 32}}, true},
    };
    Print(Format("icon files, median of %.0f rounds (ms); ratio = ours / icotool\n", rounds));
    int failures = 0;
    for (const auto& f : files) {
        if (!MakeFile(WinPath(f.file), f.specs, f.cursor)) {
            Print(std::string("cannot make ") + f.file + "\n");
            return 1;
        }
        const CString path = WinPath(f.file);
        const std::string pngDir = work + "/png", oursDir = work + "/ours", theirsDir = work + "/theirs";
        CreateDirectoryW(WinPath(pngDir), nullptr);
        CreateDirectoryW(WinPath(oursDir), nullptr);
        CreateDirectoryW(WinPath(theirsDir), nullptr);

        IconList loaded;
        std::vector<std::string> pngs;
        if (LoadIconFileGroups(path, loaded.icons) != 1 ||
            !ExtractPngs(*static_cast<CIconGroup*>(loaded.icons.GetAt(0)), pngDir, &pngs)) {
            Print(std::string("cannot read ") + f.file + "\n");
            return 1;
        }
        const CIconGroup& icon = *static_cast<CIconGroup*>(loaded.icons.GetAt(0));
        // icotool -c gets each PNG at the depth of its image; the 256-pixel one is stored as PNG
        std::string create = "/usr/bin/icotool -c -o " + work + "/theirs-out" + (f.cursor ? ".cur --cursor" : ".ico");
        for (int i = 0; i < icon.GetImageCount(); ++i) {
            const CQvIcon* image = icon.GetImage(i);
            if (f.cursor) create += " -X 3 -Y 5";
            if (image->m_bPngCompressed) create += " -r " + pngs[i];
            else create += " -b " + std::to_string(image->GetBitDepth()) + " " + pngs[i];
        }

        const double read = MedianMs(rounds, [&] {
            IconList list;
            return LoadIconFileGroups(path, list.icons) == 1;
        });
        const double extract = MedianMs(rounds, [&] {
            IconList list;
            return LoadIconFileGroups(path, list.icons) == 1 &&
                   ExtractPngs(*static_cast<CIconGroup*>(list.icons.GetAt(0)), oursDir, nullptr);
        });
        const double extractNew = MedianMsIntoNewFolder(rounds, work, [&](const std::string& folder) {
            IconList list;
            return LoadIconFileGroups(path, list.icons) == 1 &&
                   ExtractPngs(*static_cast<CIconGroup*>(list.icons.GetAt(0)), folder, nullptr);
        });
        const CString outPath = WinPath(work + "/ours-out.ico");
        const double write = MedianMs(rounds, [&] { return const_cast<CIconGroup&>(icon).SaveAsIco(outPath) != FALSE; });
        const double probeRead = MedianMs(rounds, [&] { return RunProcess(probe + " --png " + oursDir + " " + f.file); });
        const double toolRead = MedianMs(rounds, [&] {
            return RunProcess("/usr/bin/icotool -x -o " + theirsDir + " " + f.file) && FileSize(theirsDir + "/" + ExtractedName(f.file, icon, 0));
        });
        const double probeWrite =
            MedianMs(rounds, [&] { return RunProcess(probe + " --resave " + work + "/probe-out.ico " + f.file); });
        const std::string theirsOut = work + "/theirs-out" + (f.cursor ? ".cur" : ".ico");
        const double toolWrite = MedianMs(rounds, [&] {
            DeleteFileW(WinPath(theirsOut));
            return RunProcess(create) && FileSize(theirsOut) > 0;
        });

        Print(std::string("\n") + f.label + " (" + std::to_string(icon.GetImageCount()) + " images)\n");
        Print(Format("  ours in process:  read %.2f   read + extract PNGs %.2f (replacing)   %.2f (new files)   write %.2f\n",
                     read, extract, extractNew, write));
        Print(Format("  extract (-x):  iconprobe --png %.1f   icotool -x %.1f   ratio %.2f\n", probeRead, toolRead,
                     toolRead > 0 ? probeRead / toolRead : 0.0));
        Print(Format("  create (-c):   iconprobe --resave %.1f   icotool -c %.1f   ratio %.2f\n", probeWrite, toolWrite,
                     toolWrite > 0 ? probeWrite / toolWrite : 0.0));
        Print(Format("  in-process ours / whole-process icotool:  extract %.3f (replacing)   %.3f (new files)   write %.3f\n",
                     toolRead > 0 ? extract / toolRead : 0.0, toolRead > 0 ? extractNew / toolRead : 0.0,
                     toolWrite > 0 ? write / toolWrite : 0.0));
        // replacing the PNG files cannot beat replacing as many files safely and nothing else:
        // the replacing row's goal is that floor plus the row that writes new files
        const double replaceFloor = MeasureReplaceFloor(work + "/replaced", icon.GetImageCount(), rounds);
        Print(Format("  %.0f files of 1 KB replaced safely, several at once, nothing else: %.2f ms\n", icon.GetImageCount(),
                     replaceFloor));
        const std::string kind = f.label;
        const double replacingGoal =
            f.cursor || toolRead <= 0 || replaceFloor < 0 || extractNew < 0 ? 0 : (replaceFloor + extractNew) / toolRead;
        PrintRatioRow(kind + ": read, every image written as PNG, in process", extract, "icotool -x (process)", toolRead,
                      replacingGoal);
        PrintRatioRow(kind + ": only as many PNG files replaced safely, in process", replaceFloor, "icotool -x (process)",
                      toolRead);
        PrintRatioRow(kind + ": read, every image written as a new PNG file, in process", extractNew, "icotool -x (process)",
                      toolRead, f.cursor ? 0 : 1.0);
        PrintRatioRow(kind + ": the same as a process (iconprobe --png)", probeRead, "icotool -x (process)", toolRead);
        PrintRatioRow(kind + ": written, in process", write, "icotool -c (process)", toolWrite);
        if (read < 0 || extract < 0 || extractNew < 0 || write < 0 || probeRead < 0 || toolRead < 0 || probeWrite < 0 || toolWrite < 0) {
            Print("  (a step failed: its time shows as -1)\n");
            ++failures;
        }
    }
    const FileFloor floor = MeasureFileFloor(work + "/floor", 100, rounds);
    Print(Format("\nper file of 1 KB under Wine (us): new file %.0f   new through a temporary name %.0f   replaced "
                 "safely (flushed) %.0f\n",
                 floor.direct, floor.renamed, floor.replaced));
    return failures ? 1 : 0;
}
