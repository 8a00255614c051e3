// Interface pictures loaded from "PNG" and "JPEG" resources: their pixels, no temporary file left
// behind, and the same picture as a file of the resource's bytes gives.
#include "tests/support/TestSupport.h"
#include "common/TempFiles.h"
#include "image/DibAccess.h"
#include "image/codecs/ImageLibrary.h"
#include "image/codecs/ResourceImages.h"
#include "fx/Resource.h"
#include "globals/AppGlobals.h"
#include <memory>

namespace {

struct DibFree {
    void operator()(void* h) const { GlobalFree(static_cast<HGLOBAL>(h)); }
};
using Dib = std::unique_ptr<void, DibFree>;

// The program's temporary files in the work folder. Test programs run side by side in one Wine
// prefix, so this one keeps its temporary files in a folder of its own.
int CountTempFiles()
{
    if (g_workFolder.IsEmpty()) g_workFolder = CString(TestTempDir().c_str()) + u"\\";
    int count = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(g_workFolder + u"qvzv*.*", &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

// Pixel (x, y from the top) as 0xAARRGGBB.
DWORD PixelOf(HGLOBAL dib, int x, int y)
{
    BYTE r = 0, g = 0, b = 0, a = 0;
    GetDibPixel(dib, x, y, &r, &g, &b, &a);
    return static_cast<DWORD>(a) << 24 | r << 16 | g << 8 | b;
}

}  // namespace

TEST(ResourceImages, PngResourcesLoadWithAlpha)
{
    const int before = CountTempFiles();
    for (auto load : {LoadPngResourceToDib, LoadPngResourceByName}) {
        Dib dib(load(u"TESTRESIMG_PNG"));
        ASSERT_TRUE(dib);
        DibLock lock(dib.get());
        EXPECT_EQ(lock.Info()->biWidth, 4);
        EXPECT_EQ(lock.Info()->biHeight, 3);
        EXPECT_EQ(lock.Info()->biBitCount, 32);
        EXPECT_EQ(PixelOf(dib.get(), 0, 1), 0xFFFF0000u);
        EXPECT_EQ(PixelOf(dib.get(), 2, 1) & 0x00FFFFFF, 0x0000FFu);
        EXPECT_NEAR(static_cast<int>(PixelOf(dib.get(), 2, 1) >> 24), 128, 1);
    }
    EXPECT_EQ(CountTempFiles(), before);
}

TEST(ResourceImages, JpegResourceLoads)
{
    const int before = CountTempFiles();
    Dib dib(LoadJpegResourceToDib(u"TESTRESIMG_JPEG"));
    ASSERT_TRUE(dib);
    DibLock lock(dib.get());
    EXPECT_EQ(lock.Info()->biWidth, 16);
    EXPECT_EQ(lock.Info()->biHeight, 8);
    EXPECT_EQ(lock.Info()->biBitCount, 24);
    const DWORD left = PixelOf(dib.get(), 2, 4), right = PixelOf(dib.get(), 13, 4);
    EXPECT_LT((left >> 16) & 0xFF, 0x20u) << std::hex << left;   // green
    EXPECT_GT((left >> 8) & 0xFF, 0xE0u) << std::hex << left;
    EXPECT_GT(right & 0xFF, 0xE0u) << std::hex << right;          // white
    EXPECT_EQ(CountTempFiles(), before);
}

// A resource gives the picture that a file of its bytes gives.
TEST(ResourceImages, LoadAsAFileOfTheirBytes)
{
    const struct {
        LPCWSTR type, name;
        HGLOBAL (*fromResource)(LPCWSTR);
        HGLOBAL (*fromFile)(LPCWSTR);
    } cases[] = {{FX_RT_PNG, u"TESTRESIMG_PNG", LoadPngResourceToDib, LoadImageFileToDib},
                 {FX_RT_JPEG, u"TESTRESIMG_JPEG", LoadJpegResourceToDib, LoadJpegFileToDib}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        FxResourceBytes res;
        ASSERT_TRUE(AfxLoadResourceBytes(c.type, c.name, res));
        const u16 path = TestTempDir() + u"\\resource-bytes.tmp";
        ASSERT_TRUE(WriteFileBytes(path, res.data, res.size));
        Dib fromResource(c.fromResource(c.name)), fromFile(c.fromFile(path.c_str()));
        ASSERT_TRUE(fromResource);
        ASSERT_TRUE(fromFile);
        ASSERT_EQ(GlobalSize(fromResource.get()), GlobalSize(fromFile.get()));
        EXPECT_EQ(memcmp(GlobalLock(fromResource.get()), GlobalLock(fromFile.get()), GlobalSize(fromFile.get())), 0);
        GlobalUnlock(fromResource.get());
        GlobalUnlock(fromFile.get());
        DeleteFileW(path.c_str());
    }
}

TEST(ResourceImages, PngResourceAsScreenBitmap)
{
    for (auto load : {LoadPngResourceToBitmap, LoadPngResourceByNameToBitmap}) {
        HBITMAP bitmap = load(u"TESTRESIMG_PNG");
        ASSERT_TRUE(bitmap != nullptr);
        BITMAP info = {};
        ASSERT_TRUE(GetObjectW(bitmap, sizeof info, &info));
        EXPECT_EQ(info.bmWidth, 4);
        EXPECT_EQ(info.bmHeight, 3);
        DeleteObject(bitmap);
    }
}

// A name no module holds, a resource of the other type, and bytes no format reads: null every
// time, no temporary file left behind, and the progress flag back as it was.
TEST(ResourceImages, MissingOrUnreadableResourcesGiveNullAndLeaveNoFile)
{
    const int before = CountTempFiles();
    const BOOL progress = g_progressEnabled;
    g_progressEnabled = TRUE;
    for (LPCWSTR name : {u"TESTRESIMG_NOSUCH", u"TESTRESIMG_JPEG", u"TESTRESIMG_NOTANIMAGE"}) {
        SCOPED_TRACE(Narrow(name));
        EXPECT_EQ(LoadPngResourceToDib(name), nullptr);
        EXPECT_EQ(LoadPngResourceByName(name), nullptr);
        EXPECT_EQ(LoadPngResourceToBitmap(name), nullptr);
        EXPECT_EQ(LoadPngResourceByNameToBitmap(name), nullptr);
        EXPECT_EQ(CountTempFiles(), before);
        EXPECT_TRUE(g_progressEnabled);
    }
    for (LPCWSTR name : {u"TESTRESIMG_NOSUCH", u"TESTRESIMG_PNG"}) {
        EXPECT_EQ(LoadJpegResourceToDib(name), nullptr) << Narrow(name);
        EXPECT_EQ(CountTempFiles(), before);
    }
    g_progressEnabled = progress;
}
