// Icon snapshot sheets of 500 library icons (those of the project's benchicons.dll with four to
// eight formats, repeated to 500 when fewer): from the dialog's OK to the finished 24-bit
// picture, which is what the new document receives: the entries made from the icons, the quick
// sheet (640 wide, 96 x 96, names and title; and 1024 wide, 48 x 48) and the detailed sheet
// (32- and 8-bit formats, titles and captions). Also the process's peak working set after each.
// Usage: bench_snapshotsheets [rounds] [dll]   (default 3 rounds); prints median times in ms.
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "browser/SnapshotSheet.h"
#include "globals/AppGlobals.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include <windows.h>
#include <psapi.h>
#include <string>

namespace {

// Gives -1 when the query fails, so the report shows -1.0 MB and the run goes on. The figure is
// the highest the process has reached since it began and never falls, so each printed peak also
// covers the steps run before it, and the order of the measurements matters.
double PeakMegabytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    // The divisor is a double, which keeps the fraction: 157286400 bytes give 150.0.
    return counters.PeakWorkingSetSize / (1024.0 * 1024.0);
}

// Clears the list first, then adds one entry for each pointer, in order; an icon that occurs twice
// gets two separate entries.
void MakeEntries(const std::vector<const CIconGroup*>& icons, SnapshotEntryList& entries)
{
    entries.clear();
    for (const CIconGroup* icon : icons) {
        auto entry = std::make_unique<SnapshotEntry>();
        SnapshotFormatsOfIcon(*icon, entry->formats);
        entry->name = icon->m_strName;
        entries.push_back(std::move(entry));
    }
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    // Set before the library is read, so that no progress display adds to the times.
    g_progressEnabled = FALSE;
    const int rounds = BenchRounds(argc, argv, 3);
    // The library can be named only after a rounds argument, since it is taken from the second
    // position.
    const std::string dll = argc > 2 ? CString(argv[2]).ToUtf8() : std::string(ORV_BINARY_DIR_U8) + "/pe-i686/benchicons.dll";
    CObArray library;
    ReadLibraryFileIcons(WinPath(dll), library);
    std::vector<const CIconGroup*> chosen;
    for (INT_PTR i = 0; i < library.GetSize(); ++i) {
        const auto* icon = static_cast<const CIconGroup*>(library[i]);
        if (icon->GetImageCount() >= 4 && icon->GetImageCount() <= 8) chosen.push_back(icon);
    }
    // Without this return the remainder below would divide by zero.
    if (chosen.empty()) {
        Print("no icon of four to eight formats in " + dll + "\n");
        return 1;
    }
    std::vector<const CIconGroup*> icons;
    int formats = 0;
    // Repeats the chosen icons in turn until there are 500: with 120 of them, position 130 takes
    // icon 10 again. Only pointers are copied.
    for (size_t i = 0; icons.size() < 500; ++i) {
        icons.push_back(chosen[i % chosen.size()]);
        formats += icons.back()->GetImageCount();
    }
    Print(Format("500 icons (%.0f distinct, %.0f formats in all), median of %.0f rounds\n", chosen.size(), formats,
                 rounds));
    Print(Format("peak working set before: %.1f MB\n", PeakMegabytes()));

    const double entriesMs = MedianMs(rounds, [&] {
        SnapshotEntryList entries;
        MakeEntries(icons, entries);
        return entries.size() == icons.size();
    });
    Print(Format("the entries alone (formats made from the icons' images): %.1f ms\n", entriesMs));

    struct Quick {
        const char* what;
        int width, sizeIndex;
    } const quicks[] = {{"quick sheet 640 wide, 96 x 96", 640, 5}, {"quick sheet 1024 wide, 48 x 48", 1024, 10}};
    int failures = 0;
    for (const Quick& q : quicks) {
        int w = 0, h = 0;
        const double ms = MedianMs(rounds, [&] {
            // Entries are made anew in every round, so the time covers them as well as the
            // drawing.
            SnapshotEntryList entries;
            MakeEntries(icons, entries);
            QuickSheetOptions o;
            o.form = kLibrarySheetForm;
            o.width = q.width;
            o.sizeIndex = q.sizeIndex;
            o.title = u"Benchmark";
            HGLOBAL sheet = RenderQuickSheet(entries, o);
            if (!sheet) return false;
            auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(sheet));
            // A DIB stored top-down has a negative biHeight, so the absolute value is reported.
            // The header may be read only while the block is locked.
            w = header->biWidth, h = std::abs(header->biHeight);
            GlobalUnlock(sheet);
            GlobalFree(sheet);
            return true;
        });
        // A negative median marks a failed measurement; the remaining sheets still run and the
        // exit code becomes 1.
        if (ms < 0) ++failures;
        Print(std::string(q.what) + Format(": %.0f x %.0f, %.1f ms, peak working set %.1f MB\n", w, h, ms, PeakMegabytes()));
    }
    int w = 0, h = 0;
    const double ms = MedianMs(rounds, [&] {
        SnapshotEntryList entries;
        MakeEntries(icons, entries);
        DetailedSheetOptions o;
        o.title = u"Benchmark";
        HGLOBAL sheet = RenderDetailedSheet(entries, o);
        if (!sheet) return false;
        auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(sheet));
        w = header->biWidth, h = std::abs(header->biHeight);
        GlobalUnlock(sheet);
        GlobalFree(sheet);
        return true;
    });
    if (ms < 0) ++failures;
    Print(Format("detailed sheet: %.0f x %.0f, %.1f ms, peak working set %.1f MB\n", w, h, ms, PeakMegabytes()));
    // The icons are deleted only here because chosen, icons and the rounds above all use the same
    // pointers.
    for (INT_PTR i = 0; i < library.GetSize(); ++i) delete static_cast<CIconGroup*>(library[i]);
    return failures ? 1 : 0;
}
