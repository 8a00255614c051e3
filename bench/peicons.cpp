// Extracting every icon group of a large DLL, beside icoutils' wrestool on the same file in the
// same run. Files: the project's benchicons.dll (600 icon groups of four images: 16, 32 and 48
// pixels, and 256 as PNG) and Wine's own shell32.dll (184 groups, about 1,800 images; the copy
// in the Wine prefix's system folder, which this process runs itself, when there is one), or
// the DLLs given on the command line.
//   ours, in the process:  read = ExtractIconsFromExecutable (every group into icons)
//                          read + write = the same, then every icon written as an ICO file
//                          (SaveIconsAsIcoFiles, several at once) over the files of the round before (each replaced safely: a
//                          temporary, flushed, moved over the old file)
//                          read + write new = the same into a new empty folder each round
//   per file under Wine:   one small new file, one made through a temporary name, one replaced;
//                          and as many new files as a DLL has groups, into one folder
//   floors under the rows: as many 1 KB files replaced safely, several at once; as much new
//                          memory as the decoded images hold, in blocks of their sizes, each
//                          byte written once (reading keeps every image decoded, and memory
//                          touched for the first time costs a page fault per 4 KB)
//   wrestool -x -t 14 -o DIR FILE: one process writing every group as an ICO file
// Usage: bench_peicons [rounds] [dll ...]   (default 5 rounds); prints median times in ms and
// the ratios ours / wrestool.
#include "bench/BenchIcons.h"
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "common/AtomicFile.h"
#include "common/ParallelWork.h"
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/PeIcons.h"
#include "globals/AppGlobals.h"
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every icon of the file written as DIR\<n>.ico; false when one cannot be written.
bool ExtractAndWrite(const CString& dll, const std::string& folder, int expected)
{
    IconList list;
    ExtractIconsFromExecutable(list.icons, dll);
    if (list.Size() != expected) return false;
    std::vector<std::pair<CIconGroup*, CString>> files;
    for (int i = 0; i < list.Size(); ++i)
        files.emplace_back(static_cast<CIconGroup*>(list.icons.GetAt(i)), WinPath(folder + "/" + std::to_string(i) + ".ico"));
    for (BOOL written : SaveIconsAsIcoFiles(files))
        if (!written) return false;
    return true;
}

// Number of .ico files in a folder.
int CountIcoFiles(const std::string& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(WinPath(folder + "/*.ico"), &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do ++n;
    while (FindNextFileW(find, &found));
    FindClose(find);
    return n;
}

// The sizes of the decoded images (their records) of every icon in the list.
std::vector<SIZE_T> RecordSizes(IconList& list)
{
    std::vector<SIZE_T> sizes;
    for (int i = 0; i < list.Size(); ++i) {
        const auto* icon = static_cast<CIconGroup*>(list.icons.GetAt(i));
        for (int k = 0; k < icon->GetImageCount(); ++k)
            if (const SIZE_T bytes = icon->GetImage(k)->GetRecordBytes()) sizes.push_back(bytes);
    }
    return sizes;
}

// Reading holds every decoded image at once: the floor under it is making as many new movable
// blocks of the same sizes, writing each once and freeing them. Memory touched for the first
// time is dear on some machines (a page fault for every 4 KB, far dearer in some virtual
// machines than decoding the same bytes). Median ms of the rounds; -1 when memory runs out.
double MeasureNewMemoryFloor(const std::vector<SIZE_T>& sizes, int rounds)
{
    return MedianMs(rounds, [&] {
        std::vector<HGLOBAL> blocks;
        bool ok = true;
        for (SIZE_T size : sizes) {
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
            void* bytes = block ? GlobalLock(block) : nullptr;
            if (!bytes) {
                if (block) GlobalFree(block);
                ok = false;
                break;
            }
            memset(bytes, 0x5A, size);
            GlobalUnlock(block);
            blocks.push_back(block);
        }
        for (HGLOBAL block : blocks) GlobalFree(block);
        return ok;
    });
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    g_progressEnabled = FALSE;
    const int rounds = BenchRounds(argc, argv, 5);
    std::vector<std::string> dlls;
    for (int i = 2; i < argc; ++i) dlls.push_back(CString(argv[i]).ToUtf8());
    if (dlls.empty()) {
        dlls.push_back(std::string(ORV_BINARY_DIR_U8) + "/pe-i686/benchicons.dll");
        // shell32.dll as a user opens it: the prefix's own copy, which this process has loaded
        char prefix[1024] = {};
        const DWORD got = GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
        const std::string own = got && got < sizeof prefix ? std::string(prefix) + "/drive_c/windows/system32/shell32.dll" : "";
        dlls.push_back(!own.empty() && GetFileAttributesW(WinPath(own)) != INVALID_FILE_ATTRIBUTES
                           ? own
                           : "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/shell32.dll");
    }
    const std::string work = "/tmp/orv-pebench-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(WinPath(work), nullptr);
    Print(Format("icon groups of DLLs, median of %.0f rounds (ms); ratio = ours / wrestool\n", rounds));
    int failures = 0;
    for (const std::string& dll : dlls) {
        const CString path = WinPath(dll);
        IconList first;
        ExtractIconsFromExecutable(first.icons, path);
        int images = 0;
        for (int i = 0; i < first.Size(); ++i) images += static_cast<CIconGroup*>(first.icons.GetAt(i))->GetImageCount();
        const int groups = first.Size();
        if (groups == 0) {
            Print("cannot read " + dll + "\n");
            ++failures;
            continue;
        }
        const std::string ours = work + "/ours", theirs = work + "/theirs";
        CreateDirectoryW(WinPath(ours), nullptr);
        CreateDirectoryW(WinPath(theirs), nullptr);

        const double read = MedianMs(rounds, [&] {
            IconList list;
            ExtractIconsFromExecutable(list.icons, path);
            return list.Size() == groups;
        });
        const double readWrite = MedianMs(rounds, [&] { return ExtractAndWrite(path, ours, groups); });
        const double readWriteNew =
            MedianMsIntoNewFolder(rounds, work, [&](const std::string& folder) { return ExtractAndWrite(path, folder, groups); });
        const double tool = MedianMs(rounds, [&] {
            return RunProcess("/usr/bin/wrestool -x -t 14 -o " + theirs + " " + dll) && CountIcoFiles(theirs) >= groups;
        });

        Print("\n" + dll.substr(dll.rfind('/') + 1) + " (" + std::to_string(groups) + " icons, " + std::to_string(images) +
              " images)\n");
        Print(Format("  ours in process:  read %.1f   read + write ICO files %.1f (replacing)   %.1f (new files)\n", read,
                     readWrite, readWriteNew));
        Print(Format("  wrestool -x -t 14 (whole process, writes ICO files) %.1f\n", tool));
        Print(Format("  ratio ours / wrestool:  read %.2f   read + write %.2f (replacing)   %.2f (new files)\n",
                     tool > 0 ? read / tool : 0.0, tool > 0 ? readWrite / tool : 0.0, tool > 0 ? readWriteNew / tool : 0.0));
        const std::string name = dll.substr(dll.rfind('/') + 1);
        PrintRatioRow(name + ": icon groups read, in process", read, "wrestool -x -t 14 (process)", tool);
        PrintRatioRow(name + ": read and written as ICO files, in process", readWrite, "wrestool -x -t 14 (process)", tool, 0.5);
        PrintRatioRow(name + ": read and written as new ICO files, in process", readWriteNew, "wrestool -x -t 14 (process)", tool, 0.5);
        // Wine looks every new name up in the whole folder (names are matched without regard to
        // case), so the cost of a new file grows with the folder: the floor for as many files
        // as this DLL has groups, for comparing with the rows above.
        const FileFloor groupFloor = MeasureFileFloor(work + "/floor", groups, rounds);
        const double createOnly = groupFloor.direct < 0 ? -1 : groupFloor.direct * groups / 1000.0;
        Print(Format("  %.0f new files of 1 KB into one folder, nothing else: %.1f ms (%.0f us each)\n", groups, createOnly,
                     groupFloor.direct));
        PrintRatioRow(name + ": only as many new 1 KB files created, in process", createOnly, "wrestool -x -t 14 (process)",
                      tool);
        const double replaceOnly = MeasureReplaceFloor(work + "/replaced", groups, rounds);
        Print(Format("  %.0f 1 KB files replaced safely, several at once, nothing else: %.1f ms\n", groups, replaceOnly));
        PrintRatioRow(name + ": only as many 1 KB files replaced safely, in process", replaceOnly,
                      "wrestool -x -t 14 (process)", tool);
        const std::vector<SIZE_T> sizes = RecordSizes(first);
        double megabytes = 0;
        for (SIZE_T size : sizes) megabytes += size / 1048576.0;
        const double memoryOnly = MeasureNewMemoryFloor(sizes, rounds);
        Print(Format("  %.0f MB of new memory in %.0f blocks, as the decoded images hold, each byte written once: %.1f ms\n",
                     megabytes, static_cast<double>(sizes.size()), memoryOnly));
        PrintRatioRow(name + ": only the decoded images' new memory written once, in process", memoryOnly,
                      "wrestool -x -t 14 (process)", tool);
        if (read < 0 || readWrite < 0 || readWriteNew < 0 || tool < 0) {
            Print("  (a step failed: its time shows as -1)\n");
            ++failures;
        }
    }
    const FileFloor floor = MeasureFileFloor(work + "/floor", 200, rounds);
    Print(Format("\nper file of 1 KB under Wine (us): new file %.0f   new through a temporary name %.0f   replaced "
                 "safely (flushed) %.0f\n",
                 floor.direct, floor.renamed, floor.replaced));
    return failures ? 1 : 0;
}
