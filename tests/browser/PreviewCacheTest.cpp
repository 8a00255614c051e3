// The preview cache: file names, the gate of the settings, look-ups that never touch the
// previewed file, records that are never rewritten, and damaged cache files.
#include "tests/browser/BrowserTestSupport.h"
#include "browser/PreviewCacheRecord.h"
#include "browser/PreviewMaker.h"
#include "iconmodel/IconGroup.h"
#include "tests/iconmodel/IconTestImages.h"
#include <algorithm>
#include <cctype>

namespace {

// Checks how previews are stored in cache files and found again, by driving CExplorerElement
// against the cache and item folders of a ListEnvironment. MakeLoadedElement builds an element
// with fixed date, time and size, so its cache path is predictable; tests then save it, put
// prepared bytes at that path, or look the record up through a second element. Tests that need the
// whole way from file to cache write a picture and go through ListFile and LoadPreview.
// AppSettings is shared state, so the settings are assigned before the call they govern.
int g_opens = 0;
void CountOpen(LPCWSTR) { ++g_opens; }

// Installs CountOpen for its own lifetime and puts the former hook back at the end, also when an
// ASSERT leaves the test early. The constructor sets the count to zero, so create it after any
// load that may open the file.
struct OpenCounter {
    PreviewSourceOpenHook previous;
    OpenCounter() : previous(SetPreviewSourceOpenHook(CountOpen)) { g_opens = 0; }
    ~OpenCounter() { SetPreviewSourceOpenHook(previous); }
};

// An element as listed, with a loaded picture, not tied to a file on disk.
void MakeLoadedElement(CExplorerElement& e, const u16& path)
{
    e.m_strPath = path.c_str();
    const size_t slash = path.rfind(u'\\');
    // Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the
    // name.
    e.m_strName = path.substr(slash + 1).c_str();
    // Date, time and size go into the cache file name: these values give the prefix 5b8da3e2, and
    // 1234 gives the suffix 000004d2. The flat layout test spells those names out, so a change
    // here must be carried over to it.
    e.m_dwDosDate = 0x5B8D;
    e.m_dwDosTime = 0xA3E2;
    e.m_dwSize = 1234;
    // SavePreviewToCache refuses an element that is not marked as loaded.
    e.m_bPreviewLoaded = 1;
    e.m_nPreviewWidth = 4;
    e.m_nPreviewHeight = 3;
    e.m_pPreview = new CDIB;
    e.m_pPreview->SetDib(CreateDib(4, 3, 24));
}

Bytes FileBytes(const CString& path)
{
    Bytes b;
    ReadFileBytes(path.GetString(), b);
    return b;
}

}  // namespace

// A record's path is the cache folder, a sub-folder for the first letter, a two-digit bucket, and
// a file name made of date, time, name and size. The dot becomes an underscore, and 1234 is
// written as 000004d2, padded to eight digits. The first letter is folded to upper case, a digit
// stands for itself, and an accented letter or underscore goes to "@". Logo and LOGO share bucket
// 73, although the file name keeps their case.
TEST(PreviewCache, FileNamesFollowNameSizeAndDate)
{
    ListEnvironment env;
    const struct {
        const char16_t* name;
        const char16_t* raster;
    } cases[] = {
        // the bucket folder is a hash of the record's name: records written by one version are
        // found by the next only while it stays the same
        {u"Logo.png", u"\\L\\73\\5b8da3e2_Logo_png_000004d2"},
        {u"LOGO.png", u"\\L\\73\\5b8da3e2_LOGO_png_000004d2"},
        {u"\u00e9clair.png", u"\\@\\56\\5b8da3e2_\u00e9clair_png_000004d2"},
        {u"7zip.ico", u"\\7\\8F\\5b8da3e2_7zip_ico_000004d2"},
        {u"abc.png", u"\\A\\B6\\5b8da3e2_abc_png_000004d2"},
        {u"_x", u"\\@\\F6\\5b8da3e2__x_000004d2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        CExplorerElement e;
        e.m_strName = c.name;
        e.m_dwDosDate = 0x5B8D;
        e.m_dwDosTime = 0xA3E2;
        e.m_dwSize = 1234;
        EXPECT_EQ(u16(e.GetPreviewCachePath()), env.cache + c.raster);
        // An icon record lies beside the picture's and differs by the added .v03.
        EXPECT_EQ(u16(e.GetIconPreviewCachePath()), env.cache + c.raster + u".v03");
    }
}

// The network exclusion closes the gate for the server path and leaves Z: alone. With useTempFiles
// at 0 the gate is closed even with both exclusions off.
TEST(PreviewCache, SettingsGateReadsAndWrites)
{
    const struct {
        int use, removable, network;
        const char16_t* path;
        bool cached;
    } cases[] = {
        {1, 0, 0, u"Z:\\pics\\Logo.png", true},
        {0, 0, 0, u"Z:\\pics\\Logo.png", false},
        {1, 0, 0, u"\\\\server\\share\\Logo.png", true},
        {1, 0, 1, u"\\\\server\\share\\Logo.png", false},
        {1, 0, 1, u"Z:\\pics\\Logo.png", true},
        {1, 1, 0, u"Z:\\pics\\Logo.png", true},   // Z: is a fixed drive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        // Packs the flags into one number for the failure message: use 1, removable 0, network 1
        // shows as 101.
        SCOPED_TRACE(c.use * 100 + c.removable * 10 + c.network);
        ListEnvironment env;
        AppSettings.useTempFiles = c.use;
        AppSettings.excludeTempFilesRemovable = c.removable;
        AppSettings.excludeTempFilesNetwork = c.network;
        CExplorerElement written;
        MakeLoadedElement(written, c.path);
        EXPECT_EQ(written.SavePreviewToCache() != FALSE, c.cached);
        EXPECT_EQ(FileExists(written.GetPreviewCachePath().GetString()), c.cached);

        // a cache file present while the gate is closed is not read
        AppSettings.useTempFiles = 1;
        AppSettings.excludeTempFilesRemovable = AppSettings.excludeTempFilesNetwork = 0;
        written.m_strCachePath.Empty();
        // Puts a record at the path for the closed cases too; without it a failed read would prove
        // nothing. The result is not checked, because in the open cases the record from above
        // already exists and the save is refused.
        written.SavePreviewToCache();
        AppSettings.useTempFiles = c.use;
        AppSettings.excludeTempFilesRemovable = c.removable;
        AppSettings.excludeTempFilesNetwork = c.network;
        CExplorerElement read;
        MakeLoadedElement(read, c.path);
        delete read.m_pPreview;
        // Cleared so that a picture present after the look-up must have come from the cache.
        read.m_pPreview = nullptr;
        EXPECT_EQ(read.LoadPreviewFromCache() != FALSE, c.cached);
        EXPECT_EQ(read.m_pPreview != nullptr, c.cached);
    }
}

// The first element builds the preview from the file and leaves a record; the second is listed
// afresh and has to find that record. A picture and an icon file cover both record forms, which
// come back in different members, m_pPreview and m_pIconGroup.
TEST(PreviewCache, HitNeverOpensThePreviewedFile)
{
    ListEnvironment env;
    const u16 png = env.Item(u"Logo.png");
    const u16 ico = env.Item(u"Blue.ico");
    ASSERT_TRUE(WriteTestImage(png, 40, 30));
    const Bytes icoBytes = MakeIcoFile(1, {RecordEntry(MakePatternRecord(16, 16, 8), 16, 16, 8)});
    ASSERT_TRUE(WriteFileBytes(ico, icoBytes.data(), icoBytes.size()));
    for (const u16& path : {png, ico}) {
        SCOPED_TRACE(Narrow(path));
        CExplorerElement first;
        ListFile(first, path);
        ASSERT_TRUE(first.LoadPreview(FALSE));
        ASSERT_TRUE(FileExists(first.m_strCachePath.GetString()));
        const bool icon = path == ico;
        EXPECT_EQ(first.m_strCachePath.Right(4) == u".v03", icon);

        // Created after the first load, which has to open the file, and inside the loop, so that
        // the count starts at zero for both paths.
        OpenCounter counter;
        CExplorerElement again;
        ListFile(again, path);
        ASSERT_TRUE(again.LoadPreview(FALSE));
        EXPECT_EQ(g_opens, 0);
        EXPECT_EQ(again.m_strCachePath, first.m_strCachePath);
        EXPECT_EQ(again.m_nPreviewWidth, first.m_nPreviewWidth);
        EXPECT_EQ(again.m_nImageWidth, first.m_nImageWidth);
        if (icon) {
            ASSERT_TRUE(again.m_pIconGroup);
            EXPECT_EQ(again.m_pIconGroup->GetImageCount(), first.m_pIconGroup->GetImageCount());
        } else {
            ASSERT_TRUE(again.m_pPreview);
            EXPECT_EQ(PixelBytes(again.m_pPreview->m_hDib), PixelBytes(first.m_pPreview->m_hDib));
        }
    }
}

TEST(PreviewCache, FailedRecordsAtLookUp)
{
    ListEnvironment env;
    // an icon record marked failed is deleted and the preview built again
    CExplorerElement icon;
    MakeLoadedElement(icon, env.Item(u"Blue.ico"));
    // Both flags start at 1, so the zeros expected below show that the look-up itself reset them
    // and a later load can start over.
    icon.m_bPreviewLoaded = icon.m_bPreviewFailed = 1;
    const CString iconPath = icon.GetIconPreviewCachePath();
    ASSERT_TRUE(MakePreviewCacheFolders(iconPath));
    // A record begins with its failed mark, set to 1 here. The length is passed because the text
    // contains zero bytes.
    ASSERT_TRUE(WriteFileBytes(iconPath.GetString(), "\1\0\0\0", 4));
    EXPECT_FALSE(icon.LoadPreviewFromCache());
    EXPECT_FALSE(FileExists(iconPath.GetString()));
    EXPECT_EQ(icon.m_bPreviewFailed, 0);
    EXPECT_EQ(icon.m_bPreviewLoaded, 0);

    // a raster record marked failed is kept and shows the item as failed
    CExplorerElement raster;
    MakeLoadedElement(raster, env.Item(u"Blue.png"));
    const CString rasterPath = raster.GetPreviewCachePath();
    ASSERT_TRUE(MakePreviewCacheFolders(rasterPath));
    ASSERT_TRUE(WriteFileBytes(rasterPath.GetString(), "\1\0\0\0", 4));
    // TRUE means that the cache settled the matter, not that there is a picture: a caller has to
    // look at m_bPreviewFailed as well.
    EXPECT_TRUE(raster.LoadPreviewFromCache());
    EXPECT_NE(raster.m_bPreviewFailed, 0);
    EXPECT_TRUE(FileExists(rasterPath.GetString()));
    EXPECT_EQ(raster.m_strCachePath, rasterPath);
}

TEST(PreviewCache, ExistingNameIsNeverRewrittenAndAnOlderStateGoes)
{
    ListEnvironment env;
    CExplorerElement e;
    MakeLoadedElement(e, env.Item(u"Logo.png"));
    const CString path = e.GetPreviewCachePath();
    ASSERT_TRUE(MakePreviewCacheFolders(path));
    // These four bytes are no valid record. The save is refused because the name exists, whatever
    // the file holds.
    ASSERT_TRUE(WriteFileBytes(path.GetString(), "keep", 4));
    // A path unlike the element's own shows that a refused save leaves m_strCachePath alone, so
    // the earlier record is not lost track of.
    e.m_strCachePath = u"C:\\earlier";
    EXPECT_FALSE(e.SavePreviewToCache());
    EXPECT_EQ(FileBytes(path), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(u16(e.m_strCachePath), u"C:\\earlier");

    // the file changed: a new record, and the one of the earlier state is deleted
    e.m_strCachePath = path;
    // The size is part of the name: 1235 is 0x4D3, so the suffix moves from 000004d2 to 000004d3
    // and the save meets no existing file. m_strCachePath still names the former record and so
    // tells the save what to delete.
    e.m_dwSize = 1235;
    ASSERT_TRUE(e.SavePreviewToCache());
    EXPECT_FALSE(FileExists(path.GetString()));
    EXPECT_EQ(e.m_strCachePath, e.GetPreviewCachePath());
    EXPECT_TRUE(FileExists(e.m_strCachePath.GetString()));

    // failed or unloaded previews are never written
    CExplorerElement failed;
    MakeLoadedElement(failed, env.Item(u"Other.png"));
    // One flag is wrong at a time, which shows that either of them blocks the save by itself.
    failed.m_bPreviewFailed = 1;
    EXPECT_FALSE(failed.SavePreviewToCache());
    failed.m_bPreviewFailed = 0;
    failed.m_bPreviewLoaded = 0;
    EXPECT_FALSE(failed.SavePreviewToCache());
    EXPECT_FALSE(FileExists(failed.GetPreviewCachePath().GetString()));
}

TEST(PreviewCache, DamagedCacheFilesArePassedOver)
{
    ListEnvironment env;
    const u16 png = env.Item(u"Logo.png");
    ASSERT_TRUE(WriteTestImage(png, 40, 30));
    CExplorerElement good;
    ListFile(good, png);
    ASSERT_TRUE(good.LoadPreview(FALSE));
    const CString path = good.m_strCachePath;
    // The damaged versions start from a record written by a real load, so the damage is the one
    // thing that can make them unusable.
    const Bytes record = FileBytes(path);
    ASSERT_GT(record.size(), 40u);

    const struct {
        const char* name;
        Bytes bytes;
    } damaged[] = {
        {"empty", {}},
        {"cut in the picture", Bytes(record.begin(), record.begin() + record.size() / 2)},
        {"another class", [&] {
             Bytes b = record;
             b[34] = 'Q';
             return b;
         }()},
        {"a lying byte count", [&] {
             Bytes b = record;
             // 0x7FFFFFFF is the largest positive 32-bit signed value, far more than the file
             // holds; a reader that believed it would run past the end of the record.
             PutLE(b, 42, 0x7FFFFFFF, 4);
             return b;
         }()},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        ASSERT_TRUE(WriteFileBytes(path.GetString(), d.bytes.data(), d.bytes.size()));
        CExplorerElement e;
        ListFile(e, png);
        // With the record unusable, the load goes back to the picture file and gives the same
        // pixels as the first load. The rebuilt preview is not saved, since its name is already
        // taken.
        EXPECT_TRUE(e.LoadPreview(FALSE));
        ASSERT_TRUE(e.m_pPreview);
        EXPECT_EQ(PixelBytes(e.m_pPreview->m_hDib), PixelBytes(good.m_pPreview->m_hDib));
        EXPECT_EQ(e.m_nImageWidth, 40);
        // the damaged file stays; it is not replaced
        EXPECT_EQ(FileBytes(path), d.bytes);
    }
}

// Files and folders directly in a folder.
struct FolderCounts {
    int files = 0, folders = 0;
};
// Does not descend, so records at the top of a sub-folder can be told from those in its buckets. A
// folder that cannot be opened counts as 0 and 0, like an empty one.
FolderCounts CountIn(const u16& folder)
{
    FolderCounts n;
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((folder + u"\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return n;
    do {
        const u16 name = fd.cFileName;
        if (name == u"." || name == u"..") continue;
        ++((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? n.folders : n.files);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    return n;
}

TEST(PreviewCache, RecordsOfOneSubFolderSpreadOverSmallBucketsAndAreReadBack)
{
    // 600 files whose names share their first letter, as a camera's folder: every record lies
    // in a bucket folder of two hexadecimal digits under "I", none at the top of "I", and no
    // bucket grows with the cache
    ListEnvironment env;
    const int kItems = 600;
    for (int i = 0; i < kItems; ++i) {
        CExplorerElement e;
        CString name;
        name.Format(u"IMG_%04d.png", i);
        MakeLoadedElement(e, env.Item(name.GetString()));
        // Sizes differ along with the names: item 5 is IMG_0005.png with 1005 bytes, so its
        // record's name ends in 000003ed.
        e.m_dwSize = 1000 + i;
        ASSERT_TRUE(e.SavePreviewToCache()) << i;
        const u16 path = e.m_strCachePath.GetString();
        const u16 sub = env.cache + u"\\I\\";
        ASSERT_EQ(path.compare(0, sub.size(), sub), 0) << Narrow(path);
        const u16 rest = path.substr(sub.size());
        // The length is tested first so that the indexing stays within the text. The first two
        // characters are the bucket's digits and the third is the separator; the islower tests
        // demand upper-case letters and let 0 to 9 pass.
        ASSERT_EQ(rest.size() > 3 && rest[2] == u'\\' && isxdigit(rest[0]) && isxdigit(rest[1]) &&
                      !islower(rest[0]) && !islower(rest[1]),
                  true)
            << Narrow(path);
    }
    const FolderCounts top = CountIn(env.cache + u"\\I");
    EXPECT_EQ(top.files, 0);
    EXPECT_GE(top.folders, 200);   // 600 names over 256 buckets fill about 230
    int largest = 0;
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((env.cache + u"\\I\\*").c_str(), &fd);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        // The first character rules out the entries for the folder itself and its parent. The
        // parentheses around std::max keep a max macro of the Windows headers from expanding.
        if (fd.cFileName[0] != u'.') largest = (std::max)(largest, CountIn(env.cache + u"\\I\\" + fd.cFileName).files);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    // 600 records over 256 buckets average about 2.3, so 12 leaves room for an uneven spread but
    // fails if the names crowd into a few buckets.
    EXPECT_LE(largest, 12);

    // each one is read back from its bucket
    for (int i = 0; i < kItems; i += 37) {
        CExplorerElement e;
        CString name;
        name.Format(u"IMG_%04d.png", i);
        MakeLoadedElement(e, env.Item(name.GetString()));
        delete e.m_pPreview;
        e.m_pPreview = nullptr;
        // Name, date, time and size must repeat those of the save, because the path is made from
        // them. The step of 37 samples 17 records, from item 0 to item 592.
        e.m_dwSize = 1000 + i;
        ASSERT_TRUE(e.LoadPreviewFromCache()) << i;
        EXPECT_TRUE(e.m_pPreview) << i;
        EXPECT_EQ(e.m_strCachePath, e.GetPreviewCachePath());
    }
}

TEST(PreviewCache, RecordsOfTheFlatLayoutAreStillServed)
{
    // records that an earlier version wrote straight into the sub-folder are served where they
    // lie, also beside bucket folders and when they appear after a look-up found none there
    enum Before { kNothing, kABucket, kABucketAndALookUp };
    // Here served is what the look-up returns, and kept is whether the flat file is still there
    // afterwards. A failed picture's record still counts as served.
    const struct {
        const char* what;
        const char16_t* name;
        bool icon, failed;
        Before before;
        bool served, kept;
    } cases[] = {
        {"a picture's record", u"Logo.png", false, false, kNothing, true, true},
        {"an icon's record", u"Blue.ico", true, false, kNothing, true, true},
        {"a picture's record marked failed", u"Logo.png", false, true, kNothing, true, true},
        {"an icon's record marked failed is deleted", u"Blue.ico", true, true, kNothing, false, false},
        {"a record beside a bucket folder", u"Logo.png", false, false, kABucket, true, true},
        {"a record that appears after a look-up", u"Logo.png", false, false, kABucketAndALookUp, true, true},
        {"an icon's record that appears after a look-up", u"Blue.ico", true, false, kABucketAndALookUp, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ListEnvironment env;
        CExplorerElement written;
        MakeLoadedElement(written, env.Item(c.name));
        written.m_bPreviewFailed = c.failed;
        std::vector<BYTE> record;
        // Makes the record's bytes without saving them, because SavePreviewToCache would put them
        // into a bucket folder.
        ASSERT_TRUE(MakePreviewCacheRecord(written, c.icon, record));
        const u16 sub = env.cache + u"\\" + c.name[0];
        ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
        if (c.before != kNothing) {
            CExplorerElement other;
            // The other item shares the first letter, Lamp with Logo and Bell with Blue, so its
            // record creates a bucket in the same sub-folder.
            MakeLoadedElement(other, env.Item(c.icon ? u"Bell.png" : u"Lamp.png"));
            ASSERT_TRUE(other.SavePreviewToCache());
            EXPECT_EQ(CountIn(sub).folders, 1);
        }
        if (c.before == kABucketAndALookUp) {
            CExplorerElement early;
            MakeLoadedElement(early, env.Item(c.name));
            // Looks for the record before it exists; the look-up further down must not be answered
            // from this miss.
            EXPECT_FALSE(early.LoadPreviewFromCache());
            Sleep(20);   // the folder's time of last change moves with the new file
        }
        // Spelled out by hand, because GetPreviewCachePath and GetIconPreviewCachePath give the
        // path with the bucket folder in it.
        const u16 flat = sub + (c.icon ? u"\\5b8da3e2_Blue_ico_000004d2.v03" : u"\\5b8da3e2_Logo_png_000004d2");
        ASSERT_TRUE(WriteFileBytes(flat, record.data(), record.size()));

        CExplorerElement read;
        MakeLoadedElement(read, env.Item(c.name));
        delete read.m_pPreview;
        read.m_pPreview = nullptr;
        read.m_bPreviewLoaded = 0;
        EXPECT_EQ(read.LoadPreviewFromCache() != FALSE, c.served);
        EXPECT_EQ(FileExists(flat), c.kept);
        if (!c.served) continue;
        // The element has to remember where the record really lies, since a save after a change
        // deletes the file that m_strCachePath names.
        EXPECT_EQ(u16(read.m_strCachePath), flat);
        EXPECT_EQ(read.m_bPreviewFailed != 0, c.failed);
        // MakeLoadedElement sets a plain picture and no icon group, so m_pPreview is the member to
        // check for the icon rows as well.
        EXPECT_EQ(read.m_pPreview != nullptr, !c.failed);
    }
}
