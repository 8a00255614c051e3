// The preview maker: picture sizes, icon files and program files, kinds without previews, files
// still being written, the program-wide read state, the corpus, and worker threads.
#include "tests/browser/BrowserTestSupport.h"
#include "browser/PreviewMaker.h"
#include "common/StatusProgress.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcoFile.h"
#include "image/codecs/ImageFile.h"
#include "image/codecs/PsdFile.h"
#include "tests/iconmodel/IconTestImages.h"
#include <map>
#include <memory>

namespace {

// Builds previews of files and checks what the element holds afterwards: state flags, sizes and
// pixels. Preview is the common path: it lists a file into a fresh element, calls LoadPreview and
// copies the result into an Outcome, which outlives the element and can be compared between runs
// and threads. The files are written by the tests or come from the corpus, and FilesUnder counts
// the records left in the cache, sub-folders included. Settings and image globals are
// program-wide, so they are set before the call; with useTempFiles at 0 previews are decoded, not
// read from the cache.
int FilesUnder(const u16& folder)
{
    int n = 0;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + u"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do {
        const u16 name = fd.cFileName;
        if (name == u"." || name == u"..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) n += FilesUnder(folder + u"\\" + name);
        else ++n;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return n;
}

// The two tables are read in parallel: 3 images are 16, 24 and 32 pixels wide at 4 bits, and 7 use
// every pair. Beyond 7 the index wraps and the pairs repeat.
u16 WriteIco(const ListEnvironment& env, const char16_t* name, int images)
{
    std::vector<IcoEntrySpec> entries;
    const int sizes[] = {16, 24, 32, 48, 16, 32, 48};
    const int bits[] = {4, 4, 4, 4, 8, 8, 8};
    for (int i = 0; i < images; ++i)
        entries.push_back(RecordEntry(MakePatternRecord(sizes[i % 7], sizes[i % 7], bits[i % 7]), sizes[i % 7],
                                      sizes[i % 7], bits[i % 7]));
    const Bytes bytes = MakeIcoFile(1, entries);
    const u16 path = env.Item(name);
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions return without a value and do
    // not compile in a function that returns one.
    EXPECT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    return path;
}

// A library of n icons written as a DLL.
u16 WriteDll(const ListEnvironment& env, const char16_t* name, int icons)
{
    const u16 ico = WriteIco(env, u"dllsource.ico", 2);
    CObArray groups;
    // LoadIcoFile adds to the array, so loading one file n times gives n equal icons of two
    // images. With 0 the library is written without icons.
    for (int i = 0; i < icons; ++i) LoadIcoFile(ico.c_str(), groups);
    const u16 path = env.Item(name);
    EXPECT_EQ(WriteIconLibraryFile(path.c_str(), groups, TRUE), kLibraryWritten);
    // CObArray holds plain pointers and does not delete what they point to, so the groups are
    // freed here, once the library has been written.
    for (INT_PTR i = 0; i < groups.GetSize(); ++i) delete static_cast<CIconGroup*>(groups.GetAt(i));
    DeleteFileW(ico.c_str());
    return path;
}

// An iconImages of -1 means that there is no icon group, and empty pixels that there is no
// picture. A field added here must also go into operator==, or the comparison with the worker
// threads passes over it.
struct Outcome {
    BOOL result = FALSE;
    int32_t loaded = 0, failed = 0, hasPreview = 0;
    int32_t bpp = 0, width = 0, height = 0, previewWidth = 0, previewHeight = 0, images = 0, icons = 0;
    Bytes pixels;
    int iconImages = -1;
    bool operator==(const Outcome& o) const
    {
        return result == o.result && loaded == o.loaded && failed == o.failed && hasPreview == o.hasPreview &&
               bpp == o.bpp && width == o.width && height == o.height && previewWidth == o.previewWidth &&
               previewHeight == o.previewHeight && images == o.images && icons == o.icons && pixels == o.pixels &&
               iconImages == o.iconImages;
    }
};

Outcome Preview(const u16& path)
{
    CExplorerElement e;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(path.c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        FindClose(h);
        // The folder keeps its trailing backslash: C:\a\b.png gives C:\a\. If the file is not
        // found, this step is left out and LoadPreview runs on an element that names no file.
        e.SetDirectoryEntry(path.substr(0, path.rfind(u'\\') + 1).c_str(), fd);
    }
    Outcome o;
    o.result = e.LoadPreview(FALSE);
    o.loaded = e.m_bPreviewLoaded;
    o.failed = e.m_bPreviewFailed;
    o.hasPreview = e.m_bHasPreview;
    o.bpp = e.m_nImageBpp;
    o.width = e.m_nImageWidth;
    o.height = e.m_nImageHeight;
    o.previewWidth = e.m_nPreviewWidth;
    o.previewHeight = e.m_nPreviewHeight;
    o.images = e.m_nImageCount;
    o.icons = e.m_nIconCount;
    if (e.m_pPreview) o.pixels = PixelBytes(e.m_pPreview->m_hDib);
    if (e.m_pIconGroup) o.iconImages = e.m_pIconGroup->GetImageCount();
    return o;
}

// Goes exactly one level down: files directly in the root or in deeper folders are left out. A
// root that cannot be listed gives an empty result, so callers assert a minimum count before they
// loop.
std::vector<u16> CorpusFiles()
{
    std::vector<u16> files;
    const u16 root = CorpusPath(u"");
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((root + u"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return files;
    do {
        const u16 sub = fd.cFileName;
        // In a do-while loop, continue jumps to the condition, so the search still moves on to the
        // next entry.
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || sub == u"." || sub == u"..") continue;
        WIN32_FIND_DATAW f2;
        HANDLE h2 = FindFirstFileW((root + u"\\" + sub + u"\\*").c_str(), &f2);
        if (h2 == INVALID_HANDLE_VALUE) continue;
        do {
            if (!(f2.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(root + u"\\" + sub + u"\\" + f2.cFileName);
        } while (FindNextFileW(h2, &f2));
        FindClose(h2);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return files;
}

}  // namespace

TEST(PreviewMaker, PicturesFitTheBox)
{
    ListEnvironment env;
    // With the cache off, the sizes come from decoding at the scale of the case.
    AppSettings.useTempFiles = 0;
    // At scale 1.0 the box is 63 by 52. A 640x480 picture is bound by the width: 63 * 480 / 640 =
    // 47.25, cut to 47. One of 100x400 is bound by the height: 52 * 100 / 400 = 13. For 1x400 the
    // width would be 0.13 and is held at 1. At scale 1.5 the width is 94, and 94 * 480 / 640 =
    // 70.5 is cut to 70. The small PNG keeps its size, while the JPEG of equal size is enlarged to
    // 52x52.
    const struct {
        const char16_t* name;
        int width, height;
        double scale;
        int previewWidth, previewHeight;
    } cases[] = {
        {u"small.png", 16, 16, 1.0, 16, 16},   {u"small.jpg", 16, 16, 1.0, 52, 52},
        {u"wide.png", 640, 480, 1.0, 63, 47},  {u"tall.png", 100, 400, 1.0, 13, 52},
        {u"thin.png", 1, 400, 1.0, 1, 52},     {u"scaled.png", 640, 480, 1.5, 94, 70},
        {u"big.jpg", 640, 480, 1.0, 63, 47},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        g_dpiScale = c.scale;
        const u16 path = env.Item(c.name);
        ASSERT_TRUE(WriteTestImage(path, c.width, c.height));
        const Outcome o = Preview(path);
        EXPECT_TRUE(o.result);
        EXPECT_EQ(o.previewWidth, c.previewWidth);
        EXPECT_EQ(o.previewHeight, c.previewHeight);
        EXPECT_EQ(o.width, c.width);
        EXPECT_EQ(o.height, c.height);
        EXPECT_EQ(o.bpp, 24);
        EXPECT_EQ(o.failed, 0);
    }
    g_dpiScale = 1.5;
    int w = 0, h = 0;
    GetPreviewBox(w, h);
    EXPECT_EQ(w, 94);
    EXPECT_EQ(h, 78);
}

TEST(PreviewMaker, KindsWithoutPreviewAndLargePhotoshopFiles)
{
    ListEnvironment env;
    // Photoshop files: previewed up to 1 MiB, above without preview and without error
    const u16 atLimitPsd = env.Item(u"at-limit.psd"), abovePsd = env.Item(u"above.psd");
    ASSERT_TRUE(WriteTestImage(atLimitPsd, 64, 64));
    Bytes psd;
    ASSERT_TRUE(ReadFileBytes(atLimitPsd, psd));
    // Makes sure that the resize below pads the file and does not cut it.
    ASSERT_LT(psd.size(), kMaxPreviewPsdBytes);
    // Zeros after the picture data bring the file to exactly the limit while it still decodes. The
    // second file is one byte longer, so the pair shows that the limit itself is still allowed.
    psd.resize(kMaxPreviewPsdBytes, 0);
    ASSERT_TRUE(WriteFileBytes(atLimitPsd, psd.data(), psd.size()));
    psd.push_back(0);
    ASSERT_TRUE(WriteFileBytes(abovePsd, psd.data(), psd.size()));
    const u16 page = env.Item(u"index.htm"), macro = env.Item(u"pack.zvxml");
    ASSERT_TRUE(WriteFileBytes(page, "<html></html>", 13));
    ASSERT_TRUE(WriteFileBytes(macro, "<x/>", 4));

    const Outcome atLimit = Preview(atLimitPsd);
    EXPECT_TRUE(atLimit.result);
    EXPECT_EQ(atLimit.width, 64);
    for (const u16& path : {abovePsd, page, macro}) {
        SCOPED_TRACE(Narrow(path));
        const Outcome o = Preview(path);
        EXPECT_FALSE(o.result);
        // Loaded 1 with failed 0 means that the matter is settled without an error: there is
        // simply no preview to show.
        EXPECT_EQ(o.loaded, 1);
        EXPECT_EQ(o.failed, 0);
        EXPECT_EQ(o.hasPreview, 0);
    }
}

TEST(PreviewMaker, IconAndProgramFiles)
{
    ListEnvironment env;
    const u16 ico = WriteIco(env, u"Seven.ico", 7);
    const u16 dll = WriteDll(env, u"Three.dll", 3);
    const u16 empty = WriteDll(env, u"Empty.dll", 0);
    const u16 broken = env.Item(u"Broken.ico");
    // An ICO header alone: reserved 0, type 1 and a count of 3, without the entries it announces.
    // The length is passed because the text begins with a zero byte.
    ASSERT_TRUE(WriteFileBytes(broken, "\0\0\1\0\3\0", 6));

    const Outcome seven = Preview(ico);
    EXPECT_TRUE(seven.result);
    EXPECT_EQ(seven.icons, 1);
    EXPECT_EQ(seven.images, 7);
    EXPECT_EQ(seven.width, 48);
    EXPECT_EQ(seven.height, 48);
    // The depth is reported as 24, although WriteIco made images of 4 and 8 bits.
    EXPECT_EQ(seven.bpp, 24);
    EXPECT_GE(seven.iconImages, 1);
    EXPECT_LE(seven.iconImages, 3);   // reduced to the list's sizes

    const Outcome three = Preview(dll);
    EXPECT_TRUE(three.result);
    EXPECT_EQ(three.icons, 3);
    // For a library the image count follows the icons: WriteDll puts two images into each of the
    // three, six in all, yet 3 is expected.
    EXPECT_EQ(three.images, 3);
    EXPECT_EQ(FilesUnder(env.cache), 2);   // the ICO's and the DLL's records

    for (const u16& path : {empty, broken}) {
        SCOPED_TRACE(Narrow(path));
        const Outcome o = Preview(path);
        EXPECT_FALSE(o.result);
        EXPECT_EQ(o.loaded, 1);
        // Unlike a kind without preview, an icon source that yields no icon is marked as failed.
        EXPECT_EQ(o.failed, 1);
    }
    EXPECT_EQ(FilesUnder(env.cache), 2);   // nothing cached for failures
}

TEST(PreviewMaker, TrashedItemsAreReadAndCachedByTheirFormerName)
{
    ListEnvironment env;
    const u16 ico = WriteIco(env, u"file00000001.del", 3);
    // The first pass builds the preview from the file; the second uses a new element and can be
    // served by the record the first one left. Both must give the same count.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        CExplorerElement e;
        ListFile(e, ico);
        // The name on disk ends in .del, so the file can be known as an icon by this name alone.
        // It has to be set before LoadPreview.
        e.m_strOrigName = u"Blue.ico";
        EXPECT_TRUE(e.LoadPreview(TRUE));
        ASSERT_TRUE(e.m_pIconGroup);
        EXPECT_EQ(e.m_nImageCount, 3);
        EXPECT_EQ(e.m_strCachePath.Right(4), CString(u".v03"));
    }
}

TEST(PreviewMaker, FileStillBeingWrittenWaitsAndReadOnlyFileDoesNot)
{
    ListEnvironment env;
    const u16 png = env.Item(u"busy.png");
    ASSERT_TRUE(WriteTestImage(png, 20, 20));
    // The open handle has write access, so an open that does not share writing is refused for as
    // long as it lives.
    HANDLE writer = CreateFileW(png.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    CExplorerElement e;
    ListFile(e, png);
    EXPECT_FALSE(e.LoadPreview(FALSE));
    // Neither loaded nor failed: the element stays open for another try, and the same element
    // succeeds below once the writer is gone.
    EXPECT_EQ(e.m_bPreviewLoaded, 0);
    EXPECT_EQ(e.m_bPreviewFailed, 0);
    CloseHandle(writer);
    // a reader holding the file (another preview of it, on another thread) is no writer
    HANDLE reader = CreateFileW(png.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(e.LoadPreview(FALSE));
    EXPECT_EQ(e.m_bPreviewLoaded, 1);
    CloseHandle(reader);

    const u16 readOnly = env.Item(u"readonly.png");
    ASSERT_TRUE(WriteTestImage(readOnly, 20, 20));
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    CExplorerElement r;
    ListFile(r, readOnly);
    // Opening a read-only file for writing is refused, so a test for writers that asked for write
    // access would take this file for a busy one.
    EXPECT_TRUE(r.LoadPreview(FALSE));
    // Windows does not delete a file that has the read-only attribute, so it is taken off before
    // the folder is cleaned up.
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);

    // a missing file stays unloaded too
    CExplorerElement missing;
    // Filled in by hand, because a file that does not exist has no directory entry to list.
    missing.m_strPath = env.Item(u"gone.png").c_str();
    missing.m_strName = u"gone.png";
    EXPECT_FALSE(missing.LoadPreview(FALSE));
    EXPECT_EQ(missing.m_bPreviewLoaded, 0);
}

TEST(PreviewMaker, ProgramWideReadStateIsUntouched)
{
    ListEnvironment env;
    AppSettings.useTempFiles = 0;
    const u16 png = env.Item(u"a.png"), bad = env.Item(u"bad.png"), gif = env.Item(u"c.gif");
    ASSERT_TRUE(WriteTestImage(png, 30, 20));
    ASSERT_TRUE(WriteTestImage(gif, 30, 20));
    // The file starts with the PNG signature but has no valid chunk after it, so it looks like a
    // PNG and fails while being read. The 17 bytes include the terminating zero.
    ASSERT_TRUE(WriteFileBytes(bad, "\x89PNG\r\n\x1a\n garbage", 17));
    // Both values are tried, so code that put back a fixed value instead of the former one would
    // be noticed.
    for (BOOL progress : {TRUE, FALSE}) {
        g_progressEnabled = progress;
        g_thumbnailLoad = FALSE;
        AppSettings.photoCDSize = 3;
        // None of these numbers fits the 30x20 test images, so a size left behind by a preview
        // would show. They are set once per round, before the files are gone through.
        g_lastImageWidth = 1234;
        g_lastImageHeight = 567;
        g_lastImageDepth = 8;
        for (const u16& path : {png, bad, gif, env.Item(u"missing.png")}) {
            SCOPED_TRACE(Narrow(path));
            Preview(path);
            EXPECT_EQ(g_progressEnabled, progress);
            EXPECT_EQ(g_thumbnailLoad, FALSE);
            EXPECT_EQ(AppSettings.photoCDSize, 3);
            EXPECT_EQ(g_lastImageWidth, 1234);
            EXPECT_EQ(g_lastImageHeight, 567);
            EXPECT_EQ(g_lastImageDepth, 8);
        }
    }
}

TEST(PreviewMaker, EveryCorpusFileEndsPreviewedOrFailedWithinAMemoryCeiling)
{
    ListEnvironment env;
    const std::vector<u16> files = CorpusFiles();
    ASSERT_GT(files.size(), 100u);
    // The peak never falls, so one reading after the loop covers all the files. The ceiling of
    // 1024u << 20 bytes is 1 GiB above this value.
    const SIZE_T peakBefore = PeakVirtualBytes();
    for (const u16& path : files) {
        SCOPED_TRACE(Narrow(path));
        const Outcome o = Preview(path);
        EXPECT_EQ(o.loaded, 1);
        EXPECT_TRUE(o.result || o.failed || !o.hasPreview);
        if (o.result) {
            // A success must have something to show: pixels of a picture, an icon group, or else a
            // width of 48.
            EXPECT_TRUE(!o.pixels.empty() || o.iconImages >= 0 || o.width == 48);
        }
        // a second listing reads the cache and gives the same
        const Outcome again = Preview(path);
        EXPECT_EQ(again.result, o.result);
        EXPECT_EQ(again.pixels, o.pixels);
    }
    EXPECT_LT(PeakVirtualBytes(), peakBefore + (1024u << 20));
}

namespace {

// Each worker gets its own job with its own copy of the paths, so no lock is needed. The outcomes
// are read after the wait has seen all threads end.
struct ThreadJob {
    std::vector<u16> files;
    std::vector<Outcome> outcomes;
};

DWORD WINAPI PreviewWorker(void* param)
{
    auto* job = static_cast<ThreadJob*>(param);
    for (const u16& path : job->files) job->outcomes.push_back(Preview(path));
    return 0;
}

struct ProgressRecorder : IStatusProgressSink {
    // Takes the thread that constructs the recorder as the UI thread, so it must be created there.
    // A call from another thread is counted in foreign.
    DWORD uiThread = GetCurrentThreadId();
    int begins = 0, steps = 0, ends = 0, foreign = 0;
    void Note()
    {
        if (GetCurrentThreadId() != uiThread) ++foreign;
    }
    void BeginStatusProgress(LPCWSTR) override { Note(), ++begins; }
    void StepStatusProgress(UINT, UINT) override { Note(), ++steps; }
    void EndStatusProgress() override { Note(), ++ends; }
};

}  // namespace

TEST(PreviewMaker, WorkerThreadsGiveTheSameResultsAndLeaveTheEditorsLoadAlone)
{
    ListEnvironment env;
    AppSettings.useTempFiles = 0;   // every thread decodes every file
    std::vector<u16> files = CorpusFiles();
    ASSERT_GT(files.size(), 100u);
    std::vector<Outcome> single;
    // The reference results are made on one thread before the recorder is installed, so their work
    // does not enter its counts.
    for (const u16& path : files) single.push_back(Preview(path));

    // the UI thread's full-size load, with its progress, while eight workers preview
    const u16 gif = env.Item(u"editor.gif");
    ASSERT_TRUE(WriteTestImage(gif, 900, 700));
    ProgressRecorder recorder;
    IStatusProgressSink* previousSink = GetStatusProgressSink();
    SetStatusProgressSink(&recorder);
    g_progressEnabled = TRUE;
    g_thumbnailLoad = FALSE;

    std::vector<std::unique_ptr<ThreadJob>> jobs;
    std::vector<HANDLE> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread keeps a bare pointer to its job. Held by unique_ptr, the job stays at its
        // address when the vector grows.
        jobs.emplace_back(new ThreadJob);
        jobs.back()->files = files;
        threads.push_back(CreateThread(nullptr, 0, PreviewWorker, jobs.back().get(), 0, nullptr));
        ASSERT_TRUE(threads.back());
    }
    int loads = 0;
    bool sizesRight = true;
    // A timeout of 0 makes the wait a poll: as long as a worker is running, the UI thread does
    // another full-size load.
    while (WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, 0) == WAIT_TIMEOUT) {
        CDIB editor;
        editor.Load(gif.c_str());
        ++loads;
        // Collected in a flag, since the number of rounds is open. A worker that wrote its own
        // picture's size into the globals would break the 900 by 700.
        sizesRight = sizesRight && editor.GetWidth() == 900 && g_lastImageWidth == 900 && g_lastImageHeight == 700;
    }
    for (HANDLE h : threads) CloseHandle(h);
    // Put back before the recorder goes out of scope, or the program would keep a pointer to a
    // dead object.
    SetStatusProgressSink(previousSink);

    EXPECT_GT(loads, 0);
    EXPECT_TRUE(sizesRight);
    EXPECT_EQ(recorder.foreign, 0);
    // One begin and one end per load: any more would be progress reported by a preview.
    EXPECT_EQ(recorder.begins, loads);
    EXPECT_EQ(recorder.ends, loads);
    EXPECT_EQ(g_progressEnabled, TRUE);
    EXPECT_EQ(g_thumbnailLoad, FALSE);
    for (const auto& job : jobs) {
        // Fatal, because the loop below indexes both vectors by the number of files.
        ASSERT_EQ(job->outcomes.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(job->outcomes[i] == single[i]) << Narrow(files[i]);
    }
}
