// The folder pack of the preview cache: a listing served from it shows the previews a listing
// from the cache files shows, a file changed since the pack was written is not served from it,
// and damaged or foreign packs are passed over.
#include "tests/browser/FileListTestSupport.h"
#include "browser/PreviewPack.h"
#include "iconmodel/IconGroup.h"
#include "tests/iconmodel/IconTestImages.h"

using namespace filelisttest;

// Cuts a file short as another program would, behind the system's back.
extern "C" int truncate(const char* path, long length);

namespace {

// What an item shows: its numbers and the pixels of its picture or the image count of its icon.
struct Shown {
    int loaded, failed, width, height, bpp, previewWidth, previewHeight, images, icons;
    Bytes pixels;
    int iconImages;
    bool operator==(const Shown& o) const
    {
        return loaded == o.loaded && failed == o.failed && width == o.width && height == o.height && bpp == o.bpp &&
               previewWidth == o.previewWidth && previewHeight == o.previewHeight && images == o.images &&
               icons == o.icons && pixels == o.pixels && iconImages == o.iconImages;
    }
};

Shown ShownBy(const CExplorerElement& e)
{
    return {e.m_bPreviewLoaded,
            e.m_bPreviewFailed,
            e.m_nImageWidth,
            e.m_nImageHeight,
            e.m_nImageBpp,
            e.m_nPreviewWidth,
            e.m_nPreviewHeight,
            e.m_nImageCount,
            e.m_nIconCount,
            e.m_pPreview ? PixelBytes(e.m_pPreview->m_hDib) : Bytes(),
            e.m_pIconGroup ? e.m_pIconGroup->GetImageCount() : -1};
}

std::map<u16, Shown> ShownByList(const CExplorerListCtrl& list)
{
    std::map<u16, Shown> shown;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        const CExplorerElement* e = list.GetElement(i);
        if (e) shown[e->m_strName.GetString()] = ShownBy(*e);
    }
    return shown;
}

// Deletes every cache file but the packs, in the sub-folders and their bucket folders: what is
// shown afterwards can only come from a pack.
void DeleteCacheFiles(const u16& cache, int depth = 2)
{
    WIN32_FIND_DATAW fd;
    HANDLE sub = FindFirstFileW((cache + u"\\*").c_str(), &fd);
    ASSERT_NE(sub, INVALID_HANDLE_VALUE);
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || fd.cFileName[0] == u'.') continue;
        const u16 folder = cache + u"\\" + fd.cFileName;
        WIN32_FIND_DATAW f;
        HANDLE files = FindFirstFileW((folder + u"\\*").c_str(), &f);
        if (files == INVALID_HANDLE_VALUE) continue;
        do {
            const u16 name = f.cFileName;
            if (!(f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.find(u".pack") == u16::npos)
                DeleteFileW((folder + u"\\" + name).c_str());
        } while (FindNextFileW(files, &f));
        FindClose(files);
        if (depth > 1) DeleteCacheFiles(folder, depth - 1);
    } while (FindNextFileW(sub, &fd));
    FindClose(sub);
}

// A folder of 70 pictures of eight kinds of content, two icon files and a text file that has no
// preview, listed once with the previews built: its pack is written.
struct PackTest : ::testing::Test {
    ListEnvironment env;
    std::unique_ptr<Host> host;
    std::map<u16, Shown> cold;
    static const int kPictures = 70;

    void SetUp() override
    {
        AppSettings.explorerAutoPreview = 1;
        AppSettings.explorerSortBy = 0;
        AppSettings.explorerSortOrder = 0;
        for (int i = 0; i < kPictures; ++i) {
            ASSERT_TRUE(WriteTestImage(Picture(i), 12 + i % 8 * 9, 10 + i % 5 * 7));
        }
        const Bytes ico = MakeIcoFile(1, {RecordEntry(MakePatternRecord(16, 16, 8), 16, 16, 8),
                                          RecordEntry(MakePatternRecord(32, 32, 32), 32, 32, 32)});
        for (const char16_t* name : {u"Blue.ico", u"red.ico"}) ASSERT_TRUE(WriteFileBytes(env.Item(name), ico.data(), ico.size()));
        WriteText(env.Item(u"notes.png"), "not a picture");
        host.reset(new Host(IFileListOwner::kBrowser));
        host->list.m_bAutoPreview = 1;
        host->list.ListFolder(env.items.c_str(), FALSE);
        BuildAllPreviews(host->list, 1000);
        ASSERT_EQ(host->list.m_bPreviewsComplete, 1);
        cold = ShownByList(host->list);
        ASSERT_EQ(cold.size(), kPictures + 3u);
        ASSERT_TRUE(FileExists(Pack().c_str()));
    }
    u16 Picture(int i) const
    {
        CString name;
        name.Format(u"pic%02d.png", i);
        return env.Item(name.GetString());
    }
    u16 Pack() const { return CPreviewPack::PathOf(env.items.c_str()).GetString(); }
    std::map<u16, Shown> ListAgain()
    {
        host->list.ListFolder(env.items.c_str(), FALSE);
        return ShownByList(host->list);
    }
};

TEST_F(PackTest, AListingFromThePackShowsWhatTheColdListingShowed)
{
    // Only the pack is left: every item that had a preview gets it at the listing, unchanged.
    DeleteCacheFiles(env.cache);
    std::map<u16, Shown> packed = ListAgain();
    EXPECT_EQ(packed.size(), cold.size());
    for (const auto& item : cold) {
        SCOPED_TRACE(Narrow(item.first));
        // the damaged picture failed: nothing was cached for it, it waits for its idle step
        if (item.first == u"notes.png") {
            EXPECT_EQ(packed[item.first].loaded, 0);
            continue;
        }
        EXPECT_TRUE(packed[item.first] == item.second);
    }
    for (int i = 0; i < host->list.GetItemCount(); ++i) {
        const CExplorerElement* e = host->list.GetElement(i);
        if (!e->m_bPreviewLoaded) continue;
        const bool icon = e->m_strExt == u"ico";
        EXPECT_EQ(e->m_strCachePath, icon ? e->GetIconPreviewCachePath() : e->GetPreviewCachePath());
    }
}

TEST_F(PackTest, AFileChangedSinceThePackWasWrittenIsNotServedFromIt)
{
    DeleteCacheFiles(env.cache);
    // pic00: a new picture; pic01: the same bytes with a new write time; pic02: the same size
    // and time but another name's entry (renamed over); pic04: rewritten with another size
    // within the same second (its write time put back)
    ASSERT_TRUE(WriteTestImage(Picture(0), 50, 40));
    {
        WIN32_FILE_ATTRIBUTE_DATA before = {};
        ASSERT_TRUE(GetFileAttributesExW(Picture(4).c_str(), GetFileExInfoStandard, &before));
        ASSERT_TRUE(WriteTestImage(Picture(4), 31, 17));
        HANDLE h = CreateFileW(Picture(4).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &before.ftLastWriteTime));
        LARGE_INTEGER size = {};
        ASSERT_TRUE(GetFileSizeEx(h, &size));
        CloseHandle(h);
        ASSERT_NE(static_cast<DWORD>(size.QuadPart), before.nFileSizeLow);
    }
    {
        HANDLE h = CreateFileW(Picture(1).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        FILETIME ft = {};
        GetFileTime(h, nullptr, nullptr, &ft);
        ULARGE_INTEGER t = {{ft.dwLowDateTime, ft.dwHighDateTime}};
        t.QuadPart += 10ull * 60 * 10000000;   // ten minutes later
        ft = {t.LowPart, t.HighPart};
        ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
        CloseHandle(h);
    }
    ASSERT_TRUE(MoveFileW(Picture(2).c_str(), env.Item(u"moved.png").c_str()));

    std::map<u16, Shown> packed = ListAgain();
    for (const char16_t* changed : {u"pic00.png", u"pic01.png", u"moved.png", u"pic04.png"}) {
        SCOPED_TRACE(Narrow(changed));
        EXPECT_EQ(packed[changed].loaded, 0);
    }
    EXPECT_EQ(packed[u"pic03.png"].loaded, 1);

    // their previews are built from the files again, the new picture's from its new content
    BuildAllPreviews(host->list, 1000);
    const std::map<u16, Shown> built = ShownByList(host->list);
    EXPECT_EQ(built.at(u"pic00.png").width, 50);
    EXPECT_EQ(built.at(u"pic04.png").width, 31);
    EXPECT_TRUE(built.at(u"pic01.png") == cold.at(u"pic01.png"));
    EXPECT_TRUE(built.at(u"moved.png") == cold.at(u"pic02.png"));
}

TEST_F(PackTest, DamagedAndForeignPacksArePassedOver)
{
    Bytes pack;
    ASSERT_TRUE(ReadFileBytes(Pack(), pack));
    const CString folder = env.items.c_str();
    // the first entry of a picture (raster form): where its name and its record begin
    auto u32At = [&](size_t at) { return pack[at] | (pack[at + 1] << 8) | (pack[at + 2] << 16) | (pack[at + 3] << 24); };
    size_t firstName = 16 + 2 * folder.GetLength(), nameUnits = 0, firstRecord = 0;
    for (;;) {
        ASSERT_LT(firstName + 2, pack.size());
        nameUnits = pack[firstName] | (pack[firstName + 1] << 8);
        firstRecord = firstName + 2 + 2 * nameUnits + 20;
        if (u32At(firstRecord - 8) == 0) break;
        firstName = firstRecord + u32At(firstRecord - 4);
    }
    ASSERT_LT(firstRecord + 60, pack.size());
    auto changed = [&](size_t at, std::initializer_list<BYTE> bytes) {
        Bytes b = pack;
        std::copy(bytes.begin(), bytes.end(), b.begin() + at);
        return b;
    };
    const struct {
        const char* what;
        Bytes bytes;
        bool parsed;   // the pack is whole; the damage lies inside a record
    } cases[] = {
        {"empty", {}, false},
        {"cut in the header", Bytes(pack.begin(), pack.begin() + 10), false},
        {"cut in an entry", Bytes(pack.begin(), pack.begin() + firstRecord + 30), false},
        {"cut by one byte", Bytes(pack.begin(), pack.end() - 1), false},
        {"a byte after the last entry", [&] {
             Bytes b = pack;
             b.push_back(0);
             return b;
         }(), false},
        {"never finished (no count)", changed(8, {0xFF, 0xFF, 0xFF, 0xFF}), false},
        {"another magic", changed(0, {'X'}), false},
        {"another folder's pack", changed(16, {'Q'}), false},
        {"a lying record length", changed(firstRecord - 4, {0xFF, 0xFF, 0xFF, 0x7F}), false},
        {"an unknown form", changed(firstRecord - 8, {7}), false},
        {"a name of no units", changed(firstName, {0, 0}), false},
        {"a record marked failed", changed(firstRecord, {1}), true},
        {"a record's picture of another class", changed(firstRecord + 34, {'Q'}), true},
        {"a record's picture with a lying size", changed(firstRecord + 42, {0xFF, 0xFF, 0xFF, 0x7F}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPreviewPack parsed;
        EXPECT_EQ(parsed.Parse(c.bytes, folder) != FALSE, c.parsed);
        EXPECT_EQ(parsed.GetCount(), c.parsed ? static_cast<int>(cold.size()) - 1 : 0);

        // listed over the damaged pack, the cache files give every preview as before
        ASSERT_TRUE(WriteFileBytes(Pack(), c.bytes.data(), c.bytes.size()));
        const std::map<u16, Shown> listed = ListAgain();
        for (const auto& item : cold) {
            if (item.first == u"notes.png") continue;
            EXPECT_TRUE(listed.at(item.first) == item.second) << Narrow(item.first);
        }
    }
    // a damaged record leaves the element as it was
    CPreviewPack damaged;
    ASSERT_TRUE(damaged.Parse(changed(firstRecord + 42, {0xFF, 0xFF, 0xFF, 0x7F}), folder));
    CExplorerElement e;
    const u16 name(reinterpret_cast<const char16_t*>(&pack[firstName + 2]), nameUnits);
    ListFile(e, env.Item(name.c_str()));
    EXPECT_FALSE(damaged.Fill(e));
    EXPECT_EQ(e.m_pPreview, nullptr);
    EXPECT_EQ(e.m_nImageWidth, 0);
    EXPECT_TRUE(e.m_strCachePath.IsEmpty());
}

TEST_F(PackTest, APackCutShortDuringAListingIsDroppedAndTheListingGoesOn)
{
    // Another program cuts the pack to its header while the listing pumps messages with the
    // pack mapped: the pages past the cut can no longer be read. The listing ends, the records
    // served before the cut stand and the rest come from the cache files.
    char* linuxPack = wine_get_unix_file_name(Pack().c_str());
    ASSERT_TRUE(linuxPack != nullptr);
    const std::string packPath = linuxPack;
    HeapFree(GetProcessHeap(), 0, linuxPack);
    int listedAtCut = -1;
    host->owner.m_onTimer = [&] {
        if (host->list.GetItemCount() < 10 || listedAtCut >= 0) return;
        host->owner.KillTimer(1);
        listedAtCut = host->list.GetItemCount();
        EXPECT_EQ(truncate(packPath.c_str(), 16), 0);
    };
    host->owner.SetTimer(1, 1, nullptr);
    Sleep(20);
    EXPECT_TRUE(host->list.ListFolder(env.items.c_str(), FALSE));
    ASSERT_GE(listedAtCut, 10);
    ASSERT_LT(listedAtCut, static_cast<int>(cold.size()));
    EXPECT_GE(host->list.PackServed(), listedAtCut - 1);   // less the text file
    EXPECT_LT(host->list.PackServed(), static_cast<int>(cold.size()) - 1);
    const std::map<u16, Shown> listed = ShownByList(host->list);
    ASSERT_EQ(listed.size(), cold.size());
    for (const auto& item : cold) {
        if (item.first == u"notes.png") continue;
        EXPECT_TRUE(listed.at(item.first) == item.second) << Narrow(item.first);
    }

    // cut while no listing holds it, the pack is passed over when the next listing reads it
    ASSERT_EQ(truncate(packPath.c_str(), 40), 0);
    const std::map<u16, Shown> again = ListAgain();
    EXPECT_EQ(host->list.PackServed(), 0);
    for (const auto& item : cold) {
        if (item.first != u"notes.png") {
            EXPECT_TRUE(again.at(item.first) == item.second) << Narrow(item.first);
        }
    }
}

TEST_F(PackTest, ThePackIsWrittenAgainOnlyWhenItNoLongerMatches)
{
    auto packTime = [&] {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        GetFileAttributesExW(Pack().c_str(), GetFileExInfoStandard, &data);
        return ULARGE_INTEGER{{data.ftLastWriteTime.dwLowDateTime, data.ftLastWriteTime.dwHighDateTime}}.QuadPart;
    };
    // the pack's write time is put back to a day long past: a rewrite gives it the present time,
    // however fine or coarse the file system's time stamps are
    {
        HANDLE pack = CreateFileW(Pack().c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(pack, INVALID_HANDLE_VALUE);
        SYSTEMTIME past = {2001, 2, 0, 3, 4, 5, 6, 0};
        FILETIME stamp;
        ASSERT_TRUE(SystemTimeToFileTime(&past, &stamp));
        ASSERT_TRUE(SetFileTime(pack, nullptr, nullptr, &stamp));
        CloseHandle(pack);
    }
    const ULONGLONG written = packTime();
    // every item served: the pack stays
    ListAgain();
    BuildAllPreviews(host->list, 1000);
    EXPECT_EQ(packTime(), written);

    // twenty new pictures: the next complete listing writes it again, and it serves them
    for (int i = kPictures; i < kPictures + 20; ++i) ASSERT_TRUE(WriteTestImage(Picture(i), 20, 20));
    ListAgain();
    BuildAllPreviews(host->list, 1000);
    EXPECT_NE(packTime(), written);
    DeleteCacheFiles(env.cache);
    const std::map<u16, Shown> packed = ListAgain();
    EXPECT_EQ(packed.at(u"pic89.png").loaded, 1);
    EXPECT_EQ(packed.at(u"pic89.png").width, 20);

    // the cache switched off: no pack is read
    AppSettings.useTempFiles = 0;
    const std::map<u16, Shown> off = ListAgain();
    EXPECT_EQ(off.at(u"pic00.png").loaded, 0);
}

TEST_F(PackTest, APackOfTheFlatLayoutIsReadThenReplaced)
{
    // the pack lies in a bucket folder of "@"; moved to the top of "@", where earlier versions
    // wrote it, it still serves the listing
    const u16 sub = env.cache + u"\\@\\";
    ASSERT_EQ(Pack().compare(0, sub.size(), sub), 0);
    ASSERT_EQ(Pack()[sub.size() + 2], u'\\');
    const u16 flat = sub + Pack().substr(sub.size() + 3);
    ASSERT_TRUE(MoveFileW(Pack().c_str(), flat.c_str()));
    DeleteCacheFiles(env.cache);
    std::map<u16, Shown> packed = ListAgain();
    EXPECT_EQ(packed.at(u"pic03.png").loaded, 1);
    EXPECT_TRUE(packed.at(u"pic03.png") == cold.at(u"pic03.png"));

    // once the folder changed, its pack is written to its bucket and the flat one goes
    for (int i = kPictures; i < kPictures + 20; ++i) ASSERT_TRUE(WriteTestImage(Picture(i), 20, 20));
    ListAgain();
    BuildAllPreviews(host->list, 1000);
    EXPECT_TRUE(FileExists(Pack().c_str()));
    EXPECT_FALSE(FileExists(flat.c_str()));
}

}  // namespace
