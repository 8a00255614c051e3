// The preview cache trim over generated cache folders (sizes are made with SetEndOfFile, so the
// files take no disk space).
#include "tests/support/PumpUntil.h"
#include "tests/support/TestSupport.h"
#include "globals/AppSettings.h"
#include "shell/CacheTrim.h"
#include "shell/dialogs/PrefPages.h"
#include <atomic>
#include <map>

namespace cachetrimtest {

class CacheTrim : public ::testing::Test {
protected:
    CString folder;
    SYSTEMTIME base = {2024, 3, 2, 5, 10, 0, 0, 0};   // 5 March 2024, 10:00 local time

    void SetUp() override
    {
        static int n = 0;
        folder.Format(u"%s\\cache%d", TestTempDir().c_str(), ++n);
        CreateDirectoryW(folder, nullptr);
    }
    // A file of that size in folder\sub (sub may be empty), last changed minutes + seconds after
    // the base time.
    CString MakeFile(LPCWSTR sub, LPCWSTR name, ULONGLONG size, int minutes, int seconds = 0)
    {
        CString dir = folder;
        if (sub && *sub) {
            dir += CString(u"\\") + sub;
            CreateDirectoryW(dir, nullptr);
        }
        const CString path = dir + u"\\" + name;
        HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE) << Narrow(path.GetString());
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(size);
        SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
        SetEndOfFile(h);
        FILETIME local, utc;
        SystemTimeToFileTime(&base, &local);
        ULARGE_INTEGER t;
        t.LowPart = local.dwLowDateTime, t.HighPart = local.dwHighDateTime;
        t.QuadPart += (static_cast<ULONGLONG>(minutes) * 60 + seconds) * 10000000ULL;
        local.dwLowDateTime = t.LowPart, local.dwHighDateTime = t.HighPart;
        LocalFileTimeToFileTime(&local, &utc);
        SetFileTime(h, nullptr, nullptr, &utc);
        CloseHandle(h);
        return path;
    }
    static bool Exists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }
};

constexpr ULONGLONG MiB10 = 10485760;

TEST_F(CacheTrim, TrimsOnlyAboveTheMarginAndDeletesTheOldestDownToTheTarget)
{
    // files that are no cache files, or lie outside the 37 sub-folders, are neither counted nor deleted
    std::vector<CString> strangers = {
        MakeFile(u"A", u"readme.txt", 50 * MiB10, 0),
        MakeFile(u"", u"0000000A_root.png", 50 * MiB10, 0),
        MakeFile(u"_misc", u"0000000B_misc.png", 50 * MiB10, 0),
        MakeFile(u"B", u"0000000_short.png", 50 * MiB10, 0),
    };
    // twelve files of 10 MiB, one per minute, spread over sub-folders, and one of 1 MiB - 1
    const WCHAR subs[] = u"0A@Z9B";
    std::vector<CString> cache;
    for (int i = 0; i < 12; ++i) {
        CString name;
        name.Format(u"%08X_%c.png", 0x1000 + i, subs[i % 6]);
        const WCHAR sub[2] = {subs[i % 6], 0};
        cache.push_back(MakeFile(sub, name, MiB10, i + 1));
    }
    const CString lastFile = MakeFile(u"C", u"FFFFFFFF_c.png", 1048575, 30);
    SetFileAttributesW(cache[0], FILE_ATTRIBUTE_READONLY);   // deleted all the same
    CacheTrimReport report;
    std::atomic<LONG> stop{0};
    TrimPreviewCache(folder, 11, stop, &report);
    EXPECT_EQ(report.total, 126877695ull);   // one byte below 11 x 10 MiB + 10 %
    EXPECT_EQ(report.deleted, 0);
    for (const CString& p : cache) EXPECT_TRUE(Exists(p));

    MakeFile(u"C", u"FFFFFFFF_c.png", 1048576, 30);
    report = CacheTrimReport{};
    TrimPreviewCache(folder + u"\\", 11, stop, &report);
    EXPECT_EQ(report.total, 126877696ull);
    EXPECT_LE(report.remaining, 103809024ull);
    // the oldest go first, and no more than needed: 3 of 10 MiB bring 126,877,696 to 95,420,416
    EXPECT_EQ(report.deleted, 3);
    EXPECT_EQ(report.remaining, 126877696ull - 3 * MiB10);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Exists(cache[i]), i >= 3) << i;
    EXPECT_TRUE(Exists(lastFile));
    for (const CString& p : strangers) EXPECT_TRUE(Exists(p)) << Narrow(p.GetString());
}

TEST_F(CacheTrim, WithinOneMinuteTheSmallerFileGoesFirst)
{
    // limit 10 MiB: starts at 11,534,336 bytes, ends at or below 9,437,184
    const CString newer = MakeFile(u"N", u"00000001_new.png", 6000000, 20);
    const CString larger = MakeFile(u"L", u"00000002_large.png", 3000000, 5, 10);    // older by seconds
    const CString smaller = MakeFile(u"S", u"00000003_small.png", 2600000, 5, 50);
    CacheTrimReport report;
    std::atomic<LONG> stop{0};
    TrimPreviewCache(folder, 1, stop, &report);
    EXPECT_EQ(report.deleted, 1);
    EXPECT_FALSE(Exists(smaller));
    EXPECT_TRUE(Exists(larger));
    EXPECT_TRUE(Exists(newer));
}

TEST_F(CacheTrim, TheStopRequestEndsItAfterTheCurrentEntry)
{
    for (int i = 0; i < 40; ++i) {
        CString name;
        name.Format(u"%08X_k.png", i);
        MakeFile(u"K", name, MiB10 / 4, i);
    }
    struct Stopper {
        std::atomic<LONG> stop{0};
        int at = 0;
        int seen = 0;
    };
    // during the total, and during the second listing (entries 41 and on): nothing is deleted
    for (int at : {3, 45}) {
        Stopper s;
        s.at = at;
        CacheTrimReport report;
        report.context = &s;
        report.afterEntry = [](int entries, void* context) {
            auto* st = static_cast<Stopper*>(context);
            st->seen = entries;
            if (entries == st->at) st->stop.store(1);
        };
        TrimPreviewCache(folder, 1, s.stop, &report);
        EXPECT_TRUE(report.stopped) << at;
        EXPECT_EQ(s.seen, at);
        EXPECT_EQ(report.deleted, 0) << at;
    }
    // a folder that is not absolute, or missing, is left alone
    std::atomic<LONG> stop{0};
    CacheTrimReport report;
    TrimPreviewCache(u"cache", 1, stop, &report);
    TrimPreviewCache(folder + u"\\missing", 1, stop, &report);
    EXPECT_EQ(report.total, 0ull);

    // the thread: started once, clears its running mark when done
    AppSettings.previewTempDir = folder;
    AppSettings.tempSpace = 1;
    ASSERT_TRUE(StartCacheTrim());
    EXPECT_TRUE(WaitWithoutPumping("the trim thread to clear its running mark",
                                   [] { return g_cacheTrimRunning.load() == 0; }));
    StopCacheTrim();
    int left = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(folder + u"\\K\\*_k.png", &data);
    if (find != INVALID_HANDLE_VALUE) {
        do ++left;
        while (FindNextFileW(find, &data));
        FindClose(find);
    }
    EXPECT_EQ(left, 3);   // 40 x 2.5 MiB trimmed to at most 9 MiB
    AppSettings = AppSettingsValues{};
}

TEST_F(CacheTrim, BucketFoldersAndFlatFilesAreTotalledTrimmedAndCleared)
{
    // cache files in bucket folders (two hexadecimal digits) and at the top of a sub-folder, the
    // way earlier versions wrote them; the others are no cache files and must never be touched
    const struct {
        const char16_t* dir;
        const char16_t* name;
        bool cache;
    } files[] = {
        {u"A\\3F", u"00000001_a.png", true},
        {u"A", u"00000002_a.png", true},
        {u"@\\00", u"00000003_@folder_x.pack", true},
        {u"Z\\ff", u"00000004_z_png.v03", true},
        {u"9\\A0", u"00000005_9.png", true},
        {u"0\\FF", u"00000006_0.png", true},
        {u"A\\3G", u"00000007_a.png", false},
        {u"A\\123", u"00000008_a.png", false},
        {u"A\\3F\\deep", u"00000009_a.png", false},
        {u"A\\3F", u"readme.txt", false},
        {u"_x\\3F", u"0000000A_x.png", false},
        {u"3F", u"0000000B_x.png", false},
    };
    std::vector<CString> paths;
    for (const auto& f : files) {
        // the folders on the way, then the file; the strangers are the oldest and the largest
        const CString dir = f.dir;
        for (int at = dir.Find(u'\\'); at >= 0; at = dir.Find(u'\\', at + 1))
            CreateDirectoryW(folder + u"\\" + dir.Left(at), nullptr);
        const int minute = static_cast<int>(&f - files) + 1;
        paths.push_back(MakeFile(f.dir, f.name, f.cache ? MiB10 : 50 * MiB10, f.cache ? minute : 0));
    }

    // limit 40 MiB: 60 MiB of cache files go down to at most 36 MiB, the oldest three first
    CacheTrimReport report;
    std::atomic<LONG> stop{0};
    TrimPreviewCache(folder, 4, stop, &report);
    EXPECT_EQ(report.total, 6 * MiB10);
    EXPECT_EQ(report.listed, 6);
    EXPECT_EQ(report.deleted, 3);
    EXPECT_EQ(report.remaining, 3 * MiB10);
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(Exists(paths[i]), !files[i].cache || i >= 3) << Narrow(paths[i].GetString());

    // emptying the cache deletes the other three, and the bucket folders it emptied
    EXPECT_EQ(DeletePreviewCacheFiles(folder), 3);
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(Exists(paths[i]), !files[i].cache) << Narrow(paths[i].GetString());
    for (const char16_t* emptied : {u"\\Z\\ff", u"\\9\\A0", u"\\0\\FF"}) EXPECT_FALSE(Exists(folder + emptied));
    EXPECT_TRUE(Exists(folder + u"\\A\\3F\\deep"));
    report = CacheTrimReport{};
    TrimPreviewCache(folder, 4, stop, &report);
    EXPECT_EQ(report.total, 0ull);
}

TEST(CacheTrimKeys, PackedTimeAndOrder)
{
    SYSTEMTIME st = {2024, 3, 2, 5, 14, 37, 59, 0};
    FILETIME local, utc;
    SystemTimeToFileTime(&st, &local);
    LocalFileTimeToFileTime(&local, &utc);
    EXPECT_EQ(PackFileTimeForSort(utc), (2024u << 20) | (3u << 16) | (5u << 11) | (14u << 6) | 37u);

    std::vector<CacheTrimEntry> list;
    struct E { DWORD t; ULONGLONG size; const char16_t* name; } in[] = {
        {5, 100, u"b"}, {5, 100, u"a"}, {4, 900, u"z"}, {5, 50, u"c"}, {5, 100, u"a"}, {6, 1, u"A"},
    };
    for (const E& e : in) {
        CacheTrimEntry entry;
        entry.packedTime = e.t, entry.size = e.size, entry.name = e.name;
        entry.folder = static_cast<WCHAR>(u'0' + (&e - in));   // arrival order
        EXPECT_EQ(InsertTrimEntry(list, entry), 1);
    }
    const char16_t* order[] = {u"z", u"c", u"a", u"a", u"b", u"A"};
    ASSERT_EQ(list.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(list[i].name.ToUtf8(), CString(order[i]).ToUtf8()) << i;
    EXPECT_EQ(list[2].folder, u'1');   // equal entries keep their arrival order
    EXPECT_EQ(list[3].folder, u'4');

    struct N { const char16_t* name; BOOL cache; } names[] = {
        {u"0123ABCD_x.png", TRUE}, {u"0123abcd_x", TRUE}, {u"0123ABCD_", FALSE},
        {u"0123ABC_x.png", FALSE}, {u"0123ABCG_x.png", FALSE}, {u"0123ABCDx.png", FALSE},
    };
    for (const N& n : names) EXPECT_EQ(IsCacheFileName(n.name), n.cache) << Narrow(n.name);
}

}  // namespace cachetrimtest
