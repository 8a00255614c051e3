// The file lists' previews: 20,000 cache records written and looked up (µs per record, and the
// number of times a previewed file was opened during the look-ups, which must be 0), and the
// preview built from the file per kind (PNG 640 × 480, JPEG 4000 × 3000, ICO of 7 images, ICNS,
// DLL of 3 icons), on one thread and on 8 threads at once.
// Usage: bench_previewcache [rounds]   (default 5)
#include "bench/BenchTiming.h"
#include "browser/ExplorerElement.h"
#include "browser/PreviewMaker.h"
#include "common/PathUtils.h"
#include "fx/Collections.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcoFile.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/PreviewScale.h"
#include <windows.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Counts opens only while the hook is set, which wmain does just for the look-ups of the 20,000
// records. The increment is interlocked, so a call from another thread would not lose a count.
LONG g_opens = 0;
void CountOpen(LPCWSTR) { InterlockedIncrement(&g_opens); }

// Set once at the start of wmain, before the first call of Path. The cache folder and the test
// files lie below it, so deleting this one tree cleans up.
CString g_root;

CString Path(LPCWSTR name) { return g_root + u"\\" + name; }

// For printf with %s, which takes narrow text: a character from 128 up becomes a question mark.
std::string Ascii(LPCWSTR text)
{
    std::string out;
    for (; *text; ++text) out += static_cast<char>(*text < 128 ? *text : '?');
    return out;
}

// The 40 bytes taken off the size are the bitmap header, so the loop fills pixels only. The shift
// by 9 changes the pattern every 512 bytes: byte 0 is 0, while byte 512 is (3584 ^ 1) cut to 8
// bits, which is 1. The caller has to see to the returned block; wmain frees its own after scaling
// it.
HGLOBAL Pattern(int width, int height)
{
    HGLOBAL bits = CreateDib(width, height, 24);
    DibLock lock(bits);
    for (SIZE_T i = 0; i < lock.Size() - 40; ++i) lock.Pixels()[i] = static_cast<BYTE>((i * 7) ^ (i >> 9));
    return bits;
}

// Save gets nothing but the path, so the extension in the name is all that tells a PNG from a
// JPEG.
bool WriteImage(LPCWSTR name, int width, int height)
{
    CDIB dib;
    dib.SetDib(Pattern(width, height));
    return dib.Save(Path(name)) != FALSE;
}

// An ICO of seven images made from one picture through the icon model's readers.
bool WriteIcons()
{
    // 7 images: 16, 24, 32, 48 at 32 bits from a PNG-free ICO written by hand
    std::vector<BYTE> file(6 + 16 * 7);
    const int sides[7] = {16, 24, 32, 48, 64, 128, 256};
    // The header and the directory take 6 + 16 * 7 = 118 bytes, already zero. Only the type (1, an
    // icon) and the image count need setting here.
    file[2] = 1;
    file[4] = 7;
    for (int i = 0; i < 7; ++i) {
        const int s = sides[i];
        // Header, 4 bytes per pixel, then a 1-bit mask whose rows are padded to 32 bits. For 16
        // pixels that is 40 + 1024 + 64 = 1128 bytes; for 48 a mask row needs 8 bytes, giving 40 +
        // 9216 + 384 = 9640.
        const DWORD size = 40 + s * s * 4 + ((s + 31) / 32) * 4 * s;
        // Points into the vector, so it is good only until the insert at the end of this pass,
        // which may move the storage.
        BYTE* e = file.data() + 6 + 16 * i;
        // A side of 256 does not fit the byte and becomes 0, which is how an ICO directory says
        // 256.
        e[0] = static_cast<BYTE>(s & 0xFF);
        e[1] = static_cast<BYTE>(s & 0xFF);
        e[4] = 1;
        e[6] = 32;
        // Each image starts where the file ends so far: the first at 118, the second at 118 + 1128
        // = 1246.
        const DWORD offset = static_cast<DWORD>(file.size());
        memcpy(e + 8, &size, 4);
        memcpy(e + 12, &offset, 4);
        std::vector<BYTE> record(size, 0);
        // In an icon the header's height covers the colour rows and the mask rows together, hence
        // twice the side. The mask itself stays all zero.
        BITMAPINFOHEADER h = {sizeof h, s, s * 2, 1, 32};
        memcpy(record.data(), &h, sizeof h);
        for (int p = 0; p < s * s; ++p) {
            BYTE* px = record.data() + 40 + p * 4;
            px[0] = static_cast<BYTE>(p);
            px[1] = static_cast<BYTE>(p / s * 3);
            px[2] = 0x80;
            px[3] = 0xFF;
        }
        file.insert(file.end(), record.begin(), record.end());
    }
    HANDLE f = CreateFileW(Path(u"icons.ico"), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(f, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    CloseHandle(f);
    if (!ok) return false;

    CObArray groups;
    // The same file is read three times into one array, to get the three icons the DLL needs; the
    // size test below expects one group from each read.
    for (int i = 0; i < 3; ++i) LoadIcoFile(Path(u"icons.ico"), groups);
    if (groups.GetSize() != 3) return false;
    const bool dll = WriteIconLibraryFile(Path(u"icons.dll"), groups, TRUE) == kLibraryWritten;
    const bool icns = reinterpret_cast<CIconGroup*>(groups.GetAt(0))->SaveAsMacIcon(Path(u"icons.icns"), 0) != FALSE;
    // The array holds bare pointers, so the groups are deleted by hand, after both files have been
    // written from them.
    for (INT_PTR i = 0; i < groups.GetSize(); ++i) delete reinterpret_cast<CIconGroup*>(groups.GetAt(i));
    return dll && icns;
}

// Fills the element from a real directory entry, as a folder listing would. When the file is not
// found the element stays as constructed.
void ListElement(CExplorerElement& e, const CString& path)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(path, &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    FindClose(h);
    e.SetDirectoryEntry(g_root + u"\\", fd);
}

// Belongs to the caller and must outlive the worker. A failed preview clears ok and nothing sets
// it again, so one failure marks the whole job.
struct BuildJob {
    CString path;
    int rounds = 0;
    bool ok = true;
};

DWORD WINAPI BuildWorker(void* param)
{
    auto* job = static_cast<BuildJob*>(param);
    for (int i = 0; i < job->rounds; ++i) {
        // A new element every round, so no preview is left over from the round before.
        CExplorerElement e;
        ListElement(e, job->path);
        if (!e.LoadPreview(FALSE)) job->ok = false;
    }
    return 0;
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    const int rounds = BenchRounds(argc, argv, 5);
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id and the tick count keep two runs from sharing a folder.
    g_root.Format(u"%sorvbench-preview-%lu-%lu", temp, GetCurrentProcessId(), GetTickCount());
    CreateDirectoryW(g_root, nullptr);
    g_previewCacheFolder = Path(u"cache");
    CreateDirectoryW(g_previewCacheFolder, nullptr);
    AppSettings.useTempFiles = 1;

    // --- 20,000 records written, then looked up
    const int items = 20000;
    std::vector<CExplorerElement*> elements;
    CDIB picture;
    HGLOBAL full = Pattern(640, 480);
    // 63 × 47 keeps the 4:3 shape: 640 * 47 / 480 is 62.7.
    picture.SetDib(ScaleDibTo24Bits(full, 63, 47));
    GlobalFree(full);
    for (int i = 0; i < items; ++i) {
        auto* e = new CExplorerElement;
        // names start with letters and digits in turn, as a folder's files spread over the
        // cache's sub-folders
        e->m_strName.Format(u"%cpicture%05d.png", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[i % 36], i);
        e->m_strPath = Path(e->m_strName);
        // No file of this name is written; date, time and size are made up, and the look-ups below
        // repeat them exactly.
        e->m_dwDosDate = 0x5B8D;
        e->m_dwDosTime = 0xA3E2;
        e->m_dwSize = 100000 + i;
        e->m_bPreviewLoaded = 1;
        e->m_nPreviewWidth = 63;
        e->m_nPreviewHeight = 47;
        e->m_pPreview = new CDIB(picture);
        elements.push_back(e);
    }
    double start = NowMs();
    int written = 0;
    for (CExplorerElement* e : elements) written += e->SavePreviewToCache() ? 1 : 0;
    const double writeMs = NowMs() - start;

    SetPreviewSourceOpenHook(CountOpen);
    start = NowMs();
    int hits = 0;
    for (CExplorerElement* e : elements) {
        // Carries over only name, path, date, time and size, so the picture has to come from
        // LoadPreview.
        CExplorerElement fresh;
        fresh.m_strName = e->m_strName;
        fresh.m_strPath = e->m_strPath;
        fresh.m_dwDosDate = e->m_dwDosDate;
        fresh.m_dwDosTime = e->m_dwDosTime;
        fresh.m_dwSize = e->m_dwSize;
        hits += fresh.LoadPreview(FALSE) && fresh.m_pPreview ? 1 : 0;
    }
    const double lookMs = NowMs() - start;
    SetPreviewSourceOpenHook(nullptr);
    for (CExplorerElement* e : elements) delete e;
    // Both times are shared out over all 20,000 items, even if some were not written or not found.
    printf("cache: %d records written, %.1f us each; %d hits, %.1f us each; previewed files opened: %ld\n", written,
           writeMs * 1000.0 / items, hits, lookMs * 1000.0 / items, static_cast<long>(g_opens));

    // --- 20,000 records of names that share their first letter, as a folder of "IMG_" files:
    // the records written first and last, and the look-ups of missing records once all are in
    {
        std::vector<double> steps;
        int sameWritten = 0;
        for (int i = 0; i < items; ++i) {
            CExplorerElement e;
            e.m_strName.Format(u"IMG_%05d.png", i);
            e.m_strPath = Path(e.m_strName);
            e.m_dwDosDate = 0x5B8D;
            e.m_dwDosTime = 0xA3E2;
            e.m_dwSize = 100000 + i;
            e.m_bPreviewLoaded = 1;
            e.m_nPreviewWidth = 63;
            e.m_nPreviewHeight = 47;
            e.m_pPreview = new CDIB(picture);
            // The clock starts after the element is built, so a step holds the saving alone.
            const double t = NowMs();
            sameWritten += e.SavePreviewToCache() ? 1 : 0;
            steps.push_back(NowMs() - t);
        }
        // Mean of the steps from up to, but not including, to, turned from milliseconds into
        // microseconds.
        auto mean = [&](size_t from, size_t to) {
            double sum = 0;
            for (size_t i = from; i < to; ++i) sum += steps[i];
            return sum * 1000.0 / (to - from);
        };
        start = NowMs();
        int misses = 0;
        for (int i = 0; i < 2000; ++i) {
            CExplorerElement e;
            e.m_strName.Format(u"IMG_%05d.png", i);
            e.m_strPath = Path(e.m_strName);
            e.m_dwSize = 7;   // a state that has no record
            misses += e.LoadPreviewFromCache() ? 0 : 1;
        }
        const double missUs = (NowMs() - start) * 1000.0 / 2000;
        printf("one letter: %d records written, the first 1000 %.1f us each, the last 1000 %.1f us each; "
               "%d look-ups of missing records, %.1f us each\n",
               sameWritten, mean(0, 1000), mean(items - 1000, items), misses, missUs);
    }

    // --- previews built from the file
    AppSettings.useTempFiles = 0;
    const bool made = WriteImage(u"photo.png", 640, 480) && WriteImage(u"photo.jpg", 4000, 3000) && WriteIcons();
    if (!made) {
        printf("could not write the files to preview\n");
        return 1;
    }
    const LPCWSTR kinds[] = {u"photo.png", u"photo.jpg", u"icons.ico", u"icons.icns", u"icons.dll"};
    printf("%-12s %14s %22s\n", "kind", "1 thread ms", "8 threads previews/s");
    for (LPCWSTR name : kinds) {
        const CString path = Path(name);
        SetFileAttributesW(path, FILE_ATTRIBUTE_READONLY);   // no busy test between the threads
        // One preview per call, because MedianMs does the repeating.
        BuildJob one;
        one.path = path;
        one.rounds = 1;
        const double single = MedianMs(rounds, [&] {
            BuildWorker(&one);
            return one.ok;
        });
        // Sized before the threads start: each thread keeps a pointer to its element, so the
        // vector must not grow.
        std::vector<BuildJob> jobs(8);
        std::vector<HANDLE> threads;
        start = NowMs();
        for (BuildJob& job : jobs) {
            job.path = path;
            job.rounds = rounds;
            threads.push_back(CreateThread(nullptr, 0, BuildWorker, &job, 0, nullptr));
        }
        // Once all threads have ended, their ok fields can be read without a lock.
        WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
        const double parallelMs = NowMs() - start;
        bool ok = one.ok;
        for (HANDLE h : threads) CloseHandle(h);
        for (const BuildJob& job : jobs) ok = ok && job.ok;
        // Eight threads make 8 * rounds previews: with 5 rounds, 40 previews in 200 ms print as
        // 200 per second. The time includes starting the threads.
        printf("%-12s %14.2f %22.1f%s\n", Ascii(name).c_str(), single, 8.0 * rounds * 1000.0 / parallelMs,
               ok ? "" : "  (a preview failed)");
        // Windows does not delete a read-only file, so the attribute comes off before the folder
        // is removed.
        SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    }
    DeleteFolderTree(g_root);
    return 0;
}
