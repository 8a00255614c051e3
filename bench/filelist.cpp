// The file list: a folder of 20,000 small PNG files listed into a real list window in details
// mode, with an empty preview cache (cold) and with every preview cached: the time to the
// list's first paint and to the end of the listing; 1,000 "N" change lines applied to that list;
// one LoadNextPreview step near item 10 and near item 19,000, and the last step, which writes the
// folder's pack of preview records; one step near item 10 and near item 1,050 of a cold listing
// of another folder of 1,100 files (names in the same cache sub-folder) into the cache that now
// holds the big folder's records; and previews built per second over
// a mixed folder (every file of tests/data/corpus with generated PNG and JPEG files) by the
// preview maker on 1 and on 8 threads, beside the image library alone decoding the same files
// on 1 and 8 threads (the peer), with the ratio.
// Before them, where the time of a listing of 1,100 files goes in details and thumbnail mode,
// host window shown and hidden: per entry, the list's paints, messages taken from the queue.
// Usage: bench_filelist [rounds] [files | fill | list [files]]   (default 3 rounds, 20000 files;
// "fill" runs only the listing breakdown, "list" only the listings of the big folder)
#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "browser/ExplorerElement.h"
#include "browser/FileListCtrl.h"
#include "fx/fx.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/codecs/ImageLibrary.h"
#include "native/NativeFreeImage.h"
#include <windows.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

CString g_root;

CString Folder(LPCWSTR name)
{
    const CString path = g_root + u"\\" + name;
    CreateDirectoryW(path, nullptr);
    return path;
}

HGLOBAL Pattern(int width, int height)
{
    HGLOBAL bits = CreateDib(width, height, 24);
    DibLock lock(bits);
    for (SIZE_T i = 0; i < lock.Size() - 40; ++i) lock.Pixels()[i] = static_cast<BYTE>((i * 7) ^ (i >> 9));
    return bits;
}

bool WriteImage(const CString& path, int width, int height)
{
    CDIB dib;
    dib.SetDib(Pattern(width, height));
    return dib.Save(path) != FALSE;
}

CString Numbered(const CString& folder, const char16_t* stem, int i, const char16_t* ext)
{
    CString name;
    name.Format(u"%s\\%s%05d.%s", folder.GetString(), stem, i, ext);
    return name;
}

// The list that notes when it is first painted, and how often and how long it paints.
class CTimedList : public CExplorerListCtrl {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_PAINT) return CExplorerListCtrl::WindowProc(message, wParam, lParam);
        const double start = NowMs();
        if (m_firstPaint < 0) m_firstPaint = start;
        const LRESULT result = CExplorerListCtrl::WindowProc(message, wParam, lParam);
        ++m_paints;
        m_paintMs += NowMs() - start;
        return result;
    }
    double m_firstPaint = -1;
    int m_paints = 0;
    double m_paintMs = 0;
};

// Messages taken from the queue (by any pump) while it is counted.
LONG g_queuedMessages = 0;
LRESULT CALLBACK CountQueuedMessages(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && wParam == PM_REMOVE) ++g_queuedMessages;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class CHost : public CWnd, public IFileListOwner {
public:
    int GetFileListOwnerKind() const override { return kBrowser; }
    CString GetFileListOwnerFolder() const override { return m_folder; }
    CString m_folder;
};

struct Listing {
    double firstPaint, end;
};

Listing ListOnce(CHost& host, CTimedList& list, const CString& folder)
{
    list.DeleteAllItems();
    Pump();
    list.m_firstPaint = -1;
    const double start = NowMs();
    list.ListFolder(folder, FALSE);
    const double end = NowMs() - start;
    list.UpdateWindow();
    if (list.m_firstPaint < 0) list.m_firstPaint = NowMs();
    (void)host;
    return {list.m_firstPaint - start, end};
}

// One listing of a folder into a new list of a display mode (0 thumbnails, 3 details) made as
// the browser makes it, in a host window that is shown or hidden.
struct FillFigures {
    double perEntryMs = 0;
    int paints = 0;
    double paintMs = 0;
    LONG messages = 0;
};

FillFigures FillInNewList(const CString& folder, int mode, bool shown, int entries)
{
    CHost host;
    host.m_folder = folder;
    host.CreateEx(0, AfxRegisterWndClass(0), u"file list bench", WS_OVERLAPPEDWINDOW | (shown ? WS_VISIBLE : 0), 0, 0,
                  900, 700, nullptr, nullptr);
    CTimedList list;
    list.m_nViewMode = mode;
    const DWORD modeStyle = mode == 3 ? LVS_REPORT : LVS_ICON;
    RECT r = {0, 0, 880, 660};
    list.Create(WS_CHILD | WS_VISIBLE | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | modeStyle, r, &host, 100);
    if (mode == 0) {
        list.SetImageList(&list.m_imlThumbs, LVSIL_NORMAL);
        list.m_bThumbImageList = 1;
        list.SetIconSpacing(88, 126);
    } else {
        for (int c = 0; c < 6; ++c) list.InsertColumn(c, u"column", LVCFMT_LEFT, 120);
    }
    Pump();
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, CountQueuedMessages, nullptr, GetCurrentThreadId());
    g_queuedMessages = 0;
    list.m_paints = 0;
    list.m_paintMs = 0;
    const double start = NowMs();
    list.ListFolder(folder, FALSE);
    FillFigures f;
    f.perEntryMs = (NowMs() - start) / std::max(1, entries);
    f.paints = list.m_paints;
    f.paintMs = list.m_paintMs;
    f.messages = g_queuedMessages;
    UnhookWindowsHookEx(hook);
    list.DestroyWindow();
    host.DestroyWindow();
    Pump();
    return f;
}

struct PreviewJob {
    std::vector<CString>* paths;
    int first, step;
    bool libraryOnly;
    LONG built;
};

DWORD WINAPI PreviewWorker(LPVOID param)
{
    PreviewJob* job = static_cast<PreviewJob*>(param);
    for (size_t i = job->first; i < job->paths->size(); i += job->step) {
        const CString& path = (*job->paths)[i];
        if (job->libraryOnly) {
            const int format = GetImageLibraryFormat(path);
            native::FiBitmap* image = format >= 0 ? LoadLibraryImage(path, format, format == native::kFiJpeg ? 0x1400001 : 0) : nullptr;
            if (image) native::FiUnload(image);
        } else {
            CExplorerElement e;
            WIN32_FIND_DATAW fd;
            HANDLE h = FindFirstFileW(path, &fd);
            if (h == INVALID_HANDLE_VALUE) continue;
            FindClose(h);
            e.SetDirectoryEntry(path.Left(path.ReverseFind(u'\\') + 1), fd);
            e.LoadPreview(FALSE);
        }
        InterlockedIncrement(&job->built);
    }
    return 0;
}

// Files per second over the paths on the thread count.
double FilesPerSecond(std::vector<CString>& paths, int threads, bool libraryOnly)
{
    // Every round starts with an empty preview cache.
    static int round = 0;
    CString cache;
    cache.Format(u"%s\\cache%d", g_root.GetString(), ++round);
    CreateDirectoryW(cache, nullptr);
    g_previewCacheFolder = cache;
    std::vector<PreviewJob> jobs(threads);
    std::vector<HANDLE> handles;
    const double start = NowMs();
    for (int t = 0; t < threads; ++t) {
        jobs[t] = {&paths, t, threads, libraryOnly, 0};
        handles.push_back(CreateThread(nullptr, 0, PreviewWorker, &jobs[t], 0, nullptr));
    }
    WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), TRUE, INFINITE);
    const double ms = NowMs() - start;
    for (HANDLE h : handles) CloseHandle(h);
    return paths.size() * 1000.0 / ms;
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    g_progressEnabled = FALSE;
    const int rounds = BenchRounds(argc, argv, 3);
    // "fill" as the second argument: only the listing breakdown.
    const bool fillOnly = argc > 2 && CString(argv[2]) == u"fill";
    const bool listOnly = argc > 2 && CString(argv[2]) == u"list";
    const int fileArg = listOnly ? 3 : 2;
    const int files = argc > fileArg && !fillOnly ? std::max(1100, atoi(CString(argv[fileArg]).ToUtf8().c_str())) : 20000;
    CWinApp app(u"OrvantaFileListBench");
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    g_root.Format(u"%sorvanta_filelist_bench_%lu", temp, GetCurrentProcessId());
    CreateDirectoryW(g_root, nullptr);
    AppSettings.useTempFiles = 1;
    AppSettings.excludeTempFilesRemovable = 0;
    AppSettings.excludeTempFilesNetwork = 0;
    AppSettings.explorerAutoPreview = 1;
    AppSettings.explorerThumbnailSize = 3;
    AppSettings.explorerAddDir = 1;

    // 20,000 copies of one small PNG.
    const CString big = Folder(u"big");
    const CString seed = g_root + u"\\seed.png";
    WriteImage(seed, 48, 48);
    for (int i = 0; i < files && !fillOnly; ++i) CopyFileW(seed, Numbered(big, u"p", i, u"png"), FALSE);

    // Where the time of a listing goes: 1,100 entries in each display mode, host shown and hidden.
    if (!listOnly) {
        const CString fill = Folder(u"fill");
        for (int i = 0; i < 1100; ++i) CopyFileW(seed, Numbered(fill, u"p", i, u"png"), FALSE);
        CString cache = g_root + u"\\fillcache";
        CreateDirectoryW(cache, nullptr);
        g_previewCacheFolder = cache;
        Print("listing 1100 files: ms per entry, list paints and their ms, messages taken from the queue\n");
        for (int mode : {3, 0}) {
            for (bool shown : {true, false}) {
                const FillFigures f = FillInNewList(fill, mode, shown, 1100);
                Print(std::string(mode == 0 ? "  thumbnails" : "  details   ") + (shown ? " host shown " : " host hidden") +
                      Format("  %.3f ms/entry  %5.0f paints %8.1f ms  %6.0f messages\n", f.perEntryMs, f.paints,
                             f.paintMs, f.messages));
            }
        }
    }

    if (fillOnly) {
        // What one append costs in a shown list with drawing on and off, and the scroll bar
        // redraw that every append with drawing on makes.
        CHost host;
        host.CreateEx(0, AfxRegisterWndClass(0), u"file list bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr);
        CTimedList list;
        RECT r = {0, 0, 880, 660};
        list.Create(WS_CHILD | WS_VISIBLE | LVS_SHOWSELALWAYS | LVS_REPORT, r, &host, 100);
        for (int c = 0; c < 6; ++c) list.InsertColumn(c, u"column", LVCFMT_LEFT, 120);
        Pump();
        const CString fill = g_root + u"\\fill";
        std::vector<CExplorerElement*> made;
        WIN32_FIND_DATAW fd;
        HANDLE find = FindFirstFileW(fill + u"\\*.png", &fd);
        do {
            if (CExplorerElement* e = list.CreateElementFromFindData(fd, fill)) made.push_back(e);
        } while (FindNextFileW(find, &fd) && made.size() < 300);
        FindClose(find);
        size_t next = 0;
        auto each = [&](int n, const std::function<void(int)>& step) {
            const double start = NowMs();
            for (int i = 0; i < n; ++i) step(i);
            return (NowMs() - start) / n;
        };
        const double on = each(50, [&](int) { list.InsertElement(made[next++], FALSE, 0); });
        list.SetRedraw(FALSE);
        const double off = each(200, [&](int) { list.InsertElement(made[next++], FALSE, 0); });
        list.SetRedraw(TRUE);
        Pump();
        const double bar = each(20, [&](int i) {
            SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE, 0, 1000 + i, 10, 0, 0};
            list.SetScrollInfo(SB_VERT, &si, TRUE);
        });
        Print(Format("one append in a shown list: drawing on %.3f ms, drawing off %.3f ms; one redraw of its scroll bar %.3f ms\n",
                     on, off, bar));
        for (size_t i = next; i < made.size(); ++i) delete made[i];
        list.DestroyWindow();
        host.DestroyWindow();
        return 0;
    }

    CHost host;
    host.m_folder = big;
    host.CreateEx(0, AfxRegisterWndClass(0), u"file list bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr);
    CTimedList list;
    RECT r = {0, 0, 880, 660};
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, r, &host, 100);
    for (int c = 0; c < 6; ++c) list.InsertColumn(c, u"column", LVCFMT_LEFT, 120);
    Pump();

    const CString cold = Folder(u"cache-cold");
    // a second folder whose records go to the same cache sub-folder as the big one's
    const CString more = Folder(u"more");
    for (int i = 0; i < 1100; ++i) CopyFileW(seed, Numbered(more, u"pm", i, u"png"), FALSE);
    double fullNear10 = 0, fullNear1050 = 0;
    std::vector<double> coldFirst, coldEnd, warmFirst, warmEnd, changes, packWrites;
    double stepNear10 = 0, stepNear19000 = 0;
    for (int round = 0; round < rounds; ++round) {
        CString cache;
        cache.Format(u"%s\\listcache%d", g_root.GetString(), round);
        CreateDirectoryW(cache, nullptr);
        g_previewCacheFolder = cache;
        const Listing c = ListOnce(host, list, big);
        coldFirst.push_back(c.firstPaint);
        coldEnd.push_back(c.end);
        if (round == 0) {
            // Steps near item 10 and near item 19,000 (the items before are done).
            list.SortByCurrentColumn();
            for (int i = 0; i < 10; ++i) list.LoadNextPreview();
            double start = NowMs();
            for (int i = 0; i < 20; ++i) list.LoadNextPreview();
            stepNear10 = (NowMs() - start) / 20;
            for (int i = 0; i < files - 1030; ++i) list.LoadNextPreview();
            start = NowMs();
            for (int i = 0; i < 20; ++i) list.LoadNextPreview();
            stepNear19000 = (NowMs() - start) / 20;
        }
        // the step that finds the previews complete writes the folder's pack
        double lastStep = 0;
        for (;;) {
            const double start = NowMs();
            const BOOL more = list.LoadNextPreview();
            lastStep = NowMs() - start;
            if (!more) break;
        }
        packWrites.push_back(lastStep);
        if (round == 0) {
            // a cold listing into the cache that holds the big folder's records
            host.m_folder = more;
            ListOnce(host, list, more);
            list.SortByCurrentColumn();
            for (int i = 0; i < 10; ++i) list.LoadNextPreview();
            double start = NowMs();
            for (int i = 0; i < 20; ++i) list.LoadNextPreview();
            fullNear10 = (NowMs() - start) / 20;
            for (int i = 0; i < 1020; ++i) list.LoadNextPreview();
            start = NowMs();
            for (int i = 0; i < 20; ++i) list.LoadNextPreview();
            fullNear1050 = (NowMs() - start) / 20;
            while (list.LoadNextPreview()) {
            }
            host.m_folder = big;
        }
        const Listing w = ListOnce(host, list, big);
        warmFirst.push_back(w.firstPaint);
        warmEnd.push_back(w.end);

        // 1,000 new files reported by change lines.
        CStringArray lines;
        for (int i = 0; i < 1000; ++i) {
            const CString path = Numbered(big, u"n", round * 1000 + i, u"png");
            CopyFileW(seed, path, FALSE);
            lines.Add(u"N" + path.Mid(path.ReverseFind(u'\\') + 1));
        }
        const double start = NowMs();
        list.ApplyFolderChanges(lines);
        changes.push_back(NowMs() - start);
        for (int i = 0; i < 1000; ++i) DeleteFileW(Numbered(big, u"n", round * 1000 + i, u"png"));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Print(Format("listing %.0f files, median of %.0f rounds (ms)\n", files, rounds));
    Print(Format("  cold cache:   first paint %.1f   end %.1f\n", median(coldFirst), median(coldEnd)));
    Print(Format("  all cached:   first paint %.1f   end %.1f\n", median(warmFirst), median(warmEnd)));
    Print(Format("  1000 N lines applied: %.1f ms\n", median(changes)));
    Print(Format("  the last LoadNextPreview step, which writes the folder's pack: %.1f ms\n", median(packWrites)));
    Print(Format("  one LoadNextPreview step: near item 10 %.3f ms, near item %.0f %.3f ms\n", stepNear10, files - 1000, stepNear19000));
    Print(Format("  a cold listing of 1100 files into that cache of %.0f records: one step near item 10 %.3f ms, "
                 "near item 1050 %.3f ms\n", files, fullNear10, fullNear1050));
    // a preview step costs the same however many records the cache already holds
    PrintRatioRow(Format("one preview step near item %.0f of %.0f", files - 1000, files), stepNear19000,
                  "one near item 10", stepNear10, 1.2);
    // a folder whose previews are all cached lists within the time it takes with none cached
    PrintRatioRow(Format("listing %.0f files, every preview cached, to the end", files), median(warmEnd),
                  "the same with an empty cache", median(coldEnd), 1.0);
    list.DestroyWindow();
    host.DestroyWindow();
    if (listOnly) return 0;

    // The mixed folder: the corpus and generated pictures.
    std::vector<CString> paths;
    const CString corpus = WinPath(std::string(ORV_SOURCE_DIR_U8) + "/tests/data/corpus");
    for (const char16_t* sub : {u"ani", u"bmp", u"cur", u"emf", u"gif", u"icns", u"ico", u"pcd", u"psd", u"wmf"}) {
        WIN32_FIND_DATAW fd;
        const CString dir = corpus + u"\\" + sub;
        HANDLE find = FindFirstFileW(dir + u"\\*", &fd);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) paths.push_back(dir + u"\\" + fd.cFileName);
        } while (FindNextFileW(find, &fd));
        FindClose(find);
    }
    const CString mixed = Folder(u"mixed");
    for (int i = 0; i < 300; ++i) {
        const CString png = Numbered(mixed, u"g", i, u"png");
        const CString jpg = Numbered(mixed, u"g", i, u"jpg");
        if (WriteImage(png, 200 + i % 50, 150 + i % 40)) paths.push_back(png);
        if (WriteImage(jpg, 800, 600)) paths.push_back(jpg);
    }
    Print(Format("\npreviews of a mixed folder of %.0f files (files/s, best of %.0f rounds)\n", paths.size(), rounds));
    Print("threads   preview maker   image library alone   ratio\n");
    for (int threads : {1, 8}) {
        double maker = 0, library = 0;
        for (int round = 0; round < rounds; ++round) {
            maker = std::max(maker, FilesPerSecond(paths, threads, false));
            library = std::max(library, FilesPerSecond(paths, threads, true));
        }
        Print(Format("%7.0f   %13.0f   %19.0f   %5.2f\n", threads, maker, library, maker / library));
    }
    return 0;
}
