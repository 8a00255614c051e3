// The worker threads' walks: the computer search over a tree of 100,000 files in 1,000 folders
// (files per second with a wildcard pattern, a substring and no pattern), the librarian search
// over 20,000 items with item-information files, and the folder snapshot and comparison of a
// 20,000-entry folder after one rename and after 1,000 new files.
// Usage: bench_searchthreads [rounds]   (default 3)
#include "bench/BenchTiming.h"
#include "browser/ExplorerElement.h"
#include "browser/ItemInfo.h"
#include "browser/threads/FolderSnapshot.h"
#include "browser/threads/SearchWorkers.h"
#include "common/PathUtils.h"
#include "globals/AppGlobals.h"
#include "globals/SearchState.h"
#include <windows.h>
#include <cstdio>

namespace {

// Set once in wmain before anything is made; the three test folders all lie under it, so deleting
// this one folder at the end removes them together.
CString g_root;

// Makes an empty file, or empties one that already exists. The parent folder has to exist first,
// otherwise CreateFileW fails and the result is false.
bool Touch(const CString& path)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

// Writes the bytes straight to the standard output handle, without the C library's buffering, so
// each result line goes out as soon as its part is measured. The text must end in a zero, since
// strlen gives the length.
void Print(const char* text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(strlen(text)), &written, nullptr);
}

// The search takes its criteria from globals, so they are filled in before the rounds start. The
// thread procedure is called directly and runs on the calling thread; found keeps the count of the
// last run.
double ComputerSearchMs(int rounds, const CString& folder, LPCWSTR pattern, INT_PTR& found)
{
    // Starting from default criteria keeps anything set for the previous pattern out of this
    // search.
    g_computerSearch = ComputerSearchCriteria();
    g_computerSearch.lookIn = folder;
    g_computerSearch.pattern = pattern;
    return MedianMs(rounds, [&] {
        SearchProgress progress;
        // The result list is global, so it is emptied in each round; otherwise found could count
        // the results of earlier rounds too.
        g_searchResults.RemoveAll();
        progress.Reset(&g_searchStop);
        ComputerSearchThreadProc(&progress);
        found = g_searchResults.GetCount();
        return progress.Done() == 1;
    });
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 3);
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash, so the format adds none. Process id and tick
    // count keep the folder names of separate runs apart.
    g_root.Format(u"%sorvbench-search-%lu-%lu", temp, GetCurrentProcessId(), GetTickCount());
    CreateDirectoryW(g_root, nullptr);
    char line[256];

    // --- computer search: 1,000 folders of 100 files
    const CString tree = g_root + u"\\tree";
    CreateDirectoryW(tree, nullptr);
    for (int f = 0; f < 1000; ++f) {
        CString folder;
        folder.Format(u"%s\\folder%04d", tree.GetString(), f);
        CreateDirectoryW(folder, nullptr);
        for (int i = 0; i < 100; ++i) {
            CString path;
            // Odd numbers are named icon, and every second one of those is a png: 0 gives
            // picture000.ico, 1 icon001.png, 3 icon003.ico. Over the 1,000 folders that makes
            // 25,000 png files and 50,000 with "icon" in the name.
            path.Format(u"%s\\%s%03d.%s", folder.GetString(), i % 2 ? u"icon" : u"picture", i, i % 4 == 1 ? u"png" : u"ico");
            if (!Touch(path)) {
                Print("could not make the tree\n");
                return 1;
            }
        }
    }
    const struct {
        const char* what;
        LPCWSTR pattern;
    } patterns[] = {{"wildcard *.png", u"*.png"}, {"substring \"icon\"", u"icon"}, {"no pattern", u""}};
    for (const auto& p : patterns) {
        INT_PTR found = 0;
        const double ms = ComputerSearchMs(rounds, tree, p.pattern, found);
        // Files per second from milliseconds: a median of 500 ms gives 100,000 * 1,000 / 500 =
        // 200,000.
        snprintf(line, sizeof line, "computer search, %-18s %8.1f ms  %10.0f files/s  (%ld found)\n", p.what, ms,
                 100000.0 * 1000.0 / ms, static_cast<long>(found));
        Print(line);
    }

    // --- librarian search: 20,000 items with information in 100 folders
    const CString librarian = g_root + u"\\librarian";
    CreateDirectoryW(librarian, nullptr);
    g_librarianRoot = librarian + u"\\";
    for (int f = 0; f < 100; ++f) {
        CString folder;
        folder.Format(u"%s\\set%03d", librarian.GetString(), f);
        CreateDirectoryW(folder, nullptr);
        for (int i = 0; i < 200; ++i) {
            CExplorerElement item;
            item.m_strPath.Format(u"%s\\item%03d.ico", folder.GetString(), i);
            // Every tenth item has the other author: 20 per folder, 2,000 of the 20,000.
            item.m_strAuthor = i % 10 == 0 ? u"Jane Designer" : u"Someone Else";
            item.m_strKeywords = u"arrow, blue, web";
            item.m_strDescription = u"An icon of the benchmark";
            if (!Touch(item.m_strPath) || !item.SaveItemInfoTo(MakeItemInfoPath(item.m_strPath))) {
                Print("could not make the librarian\n");
                return 1;
            }
        }
    }
    g_librarianSearch = LibrarianSearchCriteria();
    g_librarianSearch.lookIn = librarian;
    g_librarianSearch.author = u"jane";
    INT_PTR found = 0;
    const double libMs = MedianMs(rounds, [&] {
        SearchProgress progress;
        g_searchResults.RemoveAll();
        progress.Reset(&g_searchStop);
        LibrarianSearchThreadProc(&progress);
        found = g_searchResults.GetCount();
        // Total is checked as well, so a run that counted fewer or more items than were made does
        // not pass as a good round.
        return progress.Done() == 1 && progress.Total() == 20000;
    });
    snprintf(line, sizeof line, "librarian search, author \"jane\"  %8.1f ms  %10.0f items/s  (%ld found)\n", libMs,
             20000.0 * 1000.0 / libMs, static_cast<long>(found));
    Print(line);

    // --- snapshot and comparison of a 20,000-entry folder
    const CString big = g_root + u"\\big";
    CreateDirectoryW(big, nullptr);
    for (int i = 0; i < 20000; ++i) {
        CString path;
        path.Format(u"%s\\entry%05d.ico", big.GetString(), i);
        // The result is not checked here; a missing entry shows up in the count of 20,000 that the
        // snapshot rounds require.
        Touch(path);
    }
    // Taken before the rename and never refreshed: both comparisons below measure against this
    // state.
    FolderSnapshot before;
    const double takeMs = MedianMs(rounds, [&] { return FolderSnapshotTake(before, big) && before.GetCount() == 20000; });
    snprintf(line, sizeof line, "snapshot of 20,000 entries        %8.1f ms\n", takeMs);
    Print(line);

    MoveFileW(big + u"\\entry10000.ico", big + u"\\renamed.ico");
    FolderSnapshot after;
    CStringArray lines;
    double compareMs = 0;
    const double renameMs = MedianMs(rounds, [&] {
        FolderSnapshotTake(after, big);
        lines.RemoveAll();
        const double start = NowMs();
        FolderSnapshotCompare(before, after, lines);
        // The median covers snapshot and comparison together, while this holds the comparison time
        // of the last run alone.
        compareMs = NowMs() - start;
        // One rename gives two lines, as the old name is gone and a new one is there.
        return lines.GetSize() == 2;
    });
    snprintf(line, sizeof line, "after one rename: snapshot and comparison %8.1f ms (comparison %.1f ms, %ld lines)\n",
             renameMs, compareMs, static_cast<long>(lines.GetSize()));
    Print(line);

    for (int i = 0; i < 1000; ++i) {
        CString path;
        path.Format(u"%s\\new%04d.ico", big.GetString(), i);
        Touch(path);
    }
    const double newMs = MedianMs(rounds, [&] {
        FolderSnapshotTake(after, big);
        lines.RemoveAll();
        const double start = NowMs();
        FolderSnapshotCompare(before, after, lines);
        compareMs = NowMs() - start;
        // The earlier snapshot still predates the rename, so its 2 lines come on top of the 1,000
        // new files.
        return lines.GetSize() == 1002;
    });
    snprintf(line, sizeof line, "after 1,000 new files: snapshot and comparison %8.1f ms (comparison %.1f ms, %ld lines)\n",
             newMs, compareMs, static_cast<long>(lines.GetSize()));
    Print(line);

    DeleteFolderTree(g_root);
    return 0;
}
