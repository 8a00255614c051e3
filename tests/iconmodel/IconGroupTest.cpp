// Icons: image orders, the choice of the image to show, names and the archive form.
#include "tests/support/TestSupport.h"
#include "fx/Archive.h"
#include "fx/File.h"
#include "iconmodel/IconGroup.h"
#include "globals/AppSettings.h"
#include "tests/iconmodel/IconTestImages.h"
#include <string>

namespace {

// Exercises CIconGroup: how it sorts its images, picks one to show, names itself, copies itself
// and is stored in an archive. NewImage builds an image from a generated record, Fill puts such
// images into a group without sorting them, and Describe turns the result into text such as
// "16x16@4 32x32@8" that a test can compare in one step. The sorting depends on a global setting,
// which one test switches on for the length of a scope. The last test asks for names from several
// threads at once.
struct ImageSpec {
    int width, height, bits;
};

// The caller owns the new image. Fill passes it on to the group's array, while a test that calls
// AddImage must delete its own, as AddImage stores a copy. The check is an EXPECT because an
// ASSERT cannot be used in a function that returns a value.
CQvIcon* NewImage(const ImageSpec& s)
{
    auto* image = new CQvIcon;
    const Bytes record = MakePatternRecord(s.width, s.height, s.bits);
    EXPECT_TRUE(image->ReadFromMemory(record.data(), static_cast<DWORD>(record.size()), 0));
    return image;
}

// An icon holding the images in the given order (not sorted).
void Fill(CIconGroup& icon, std::initializer_list<ImageSpec> specs)
{
    for (const ImageSpec& s : specs) icon.m_images.Add(NewImage(s));
}

std::string Describe(const CIconGroup& icon)
{
    std::string out;
    for (int i = 0; i < icon.GetImageCount(); ++i) {
        const CQvIcon* image = icon.GetImage(i);
        out += (i ? " " : "") + std::to_string(image->m_nWidth) + "x" + std::to_string(image->m_nHeight) + "@" +
               std::to_string(image->GetBitDepth());
    }
    return out;
}

// Sets the explorer-order setting for one scope.
struct ExplorerOrderSetting {
    // The member initializer runs before the constructor body, so the old value is kept before it
    // is overwritten, and the destructor puts it back even when an ASSERT leaves the test early.
    int saved = AppSettings.winExplorerCompatibleOrder;
    explicit ExplorerOrderSetting(int value) { AppSettings.winExplorerCompatibleOrder = value; }
    ~ExplorerOrderSetting() { AppSettings.winExplorerCompatibleOrder = saved; }
};

}  // namespace

TEST(IconGroup, SortsImagesIntoFileOrder)
{
    // In these cases depth decides first in both orders. Within one depth the file order puts the
    // wider image first and then the taller, so 256 comes before 48, while the explorer order puts
    // the narrower first.
    const struct {
        std::initializer_list<ImageSpec> images;
        BOOL explorer;
        const char* expect;
    } cases[] = {
        {{{48, 48, 32}, {16, 16, 4}, {256, 256, 32}, {32, 32, 8}}, FALSE, "16x16@4 32x32@8 256x256@32 48x48@32"},
        {{{48, 48, 32}, {16, 16, 4}, {256, 256, 32}, {32, 32, 8}}, TRUE, "16x16@4 32x32@8 48x48@32 256x256@32"},
        {{{32, 32, 8}, {32, 32, 4}}, FALSE, "32x32@4 32x32@8"},
        {{{32, 32, 8}, {32, 32, 4}}, TRUE, "32x32@4 32x32@8"},
        {{{16, 32, 24}, {32, 16, 24}}, FALSE, "32x16@24 16x32@24"},
        {{{32, 16, 24}, {32, 32, 24}}, FALSE, "32x32@24 32x16@24"},
        // the explorer order compares no heights: equal images keep their order
        {{{32, 16, 32}, {32, 32, 32}}, TRUE, "32x16@32 32x32@32"},
        {{{48, 48, 24}, {16, 16, 32}, {16, 16, 8}}, TRUE, "16x16@8 48x48@24 16x16@32"},
    };
    // The FALSE cases need the explorer setting to be off, because it overrides the argument, as
    // the end of this test shows.
    for (const auto& c : cases) {
        CIconGroup icon;
        Fill(icon, c.images);
        icon.SortImages(c.explorer);
        EXPECT_EQ(Describe(icon), c.expect);
    }
    // the setting turns the explorer order on for every sort
    ExplorerOrderSetting on(1);
    CIconGroup icon;
    Fill(icon, {{256, 256, 32}, {48, 48, 32}});
    icon.SortImages(FALSE);
    EXPECT_EQ(Describe(icon), "48x48@32 256x256@32");
}

TEST(IconGroup, AddImageCopiesAndResorts)
{
    CIconGroup icon;
    CQvIcon* big = NewImage({32, 32, 32});
    CQvIcon* little = NewImage({16, 16, 4});
    ASSERT_TRUE(icon.AddImage(big));
    // Built so that there is something to drop: the display order holds indexes into the images,
    // and adding the little image moves the big one from index 0 to 1.
    icon.BuildDisplayOrder();
    ASSERT_TRUE(icon.AddImage(little));
    EXPECT_EQ(icon.m_displayOrder.GetSize(), 0);
    EXPECT_EQ(Describe(icon), "16x16@4 32x32@32");
    // A different object with the same record bytes: the group has its own copy, so deleting the
    // originals below leaves it intact.
    EXPECT_TRUE(icon.GetImage(1) != big);
    EXPECT_TRUE(RecordBytes(*icon.GetImage(1)) == RecordBytes(*big));
    delete big;
    delete little;
    EXPECT_FALSE(icon.AddImage(nullptr));
}

TEST(IconGroup, DisplayOrderIsLargestDepthFirst)
{
    CIconGroup icon;
    Fill(icon, {{16, 16, 4}, {32, 32, 8}, {256, 256, 32}, {48, 48, 32}, {16, 16, 32}});
    icon.BuildDisplayOrder();
    ASSERT_EQ(icon.m_displayOrder.GetSize(), 5);
    // These are indexes into the unsorted images: the 32-bit ones by falling width (256, 48, 16),
    // then the 8-bit, then the 4-bit. The images themselves stay where they are.
    const DWORD expect[5] = {2, 3, 4, 1, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(icon.m_displayOrder[i], expect[i]) << i;
    CIconGroup single;
    Fill(single, {{16, 16, 4}});
    single.BuildDisplayOrder();
    ASSERT_EQ(single.m_displayOrder.GetSize(), 1);
    EXPECT_EQ(single.m_displayOrder[0], 0u);
}

TEST(IconGroup, FindsTheNearestImage)
{
    CIconGroup icon;
    Fill(icon, {{32, 32, 4}, {32, 32, 8}, {16, 16, 32}, {48, 48, 24}});
    // size index 1 (32) and class index 2 (32): the 8-bit image (distance 0) beats the 4-bit
    EXPECT_EQ(icon.FindBestImage(1, 2), 1);
    // Class index 3 stands for 64, as checked below. With size index 0 the 16x16 image at 32 bits
    // wins over the larger, shallower ones.
    EXPECT_EQ(icon.FindBestImage(0, 3), 2);
    EXPECT_EQ(icon.FindNearestImage(48, 48), 3);
    EXPECT_EQ(icon.FindNearestImage(40, 40), 1);   // distance 32, tied with the 48x48 image: the earlier wins
    // equal distances: the earlier image wins
    CIconGroup twins;
    Fill(twins, {{32, 32, 24}, {32, 32, 24}});
    EXPECT_EQ(twins.FindNearestImage(32, 48), 0);
    CIconGroup none;
    // An empty group gives -1, so a caller has to test the result before using it as an index.
    EXPECT_EQ(none.FindNearestImage(32, 32), -1);
    EXPECT_EQ(IconListSize(3), 256);
    EXPECT_EQ(IconDepthClass(3), 64);
}

TEST(IconGroup, ReduceToPreviewImagesKeepsTheListImages)
{
    CIconGroup icon;
    Fill(icon, {{16, 16, 4}, {16, 16, 32}, {32, 32, 8}, {32, 32, 32}, {48, 48, 32}, {24, 24, 32}});
    icon.ReduceToPreviewImages();
    // One image per list size is left, the deepest: the 4-bit 16 and the 8-bit 32 lose to their
    // 32-bit twins, and 24x24 goes because 24 is not a list size.
    EXPECT_EQ(Describe(icon), "16x16@32 32x32@32 48x48@32");
}

TEST(IconGroup, SerialNamesAndCopies)
{
    CIconGroup first, second;
    // Compared with each other rather than with fixed numbers, since the counter runs on across
    // all groups made earlier in the process. The variables of one declaration are constructed
    // from left to right.
    EXPECT_EQ(second.m_nSerial, first.m_nSerial + 1);
    Fill(first, {{32, 32, 32}, {16, 16, 8}});
    first.m_strName = u"Folder";
    first.m_nKind = 1;
    first.m_nResId = 12;
    first.m_nResLang = 1036;
    first.m_strResName = u"MAIN";
    CIconGroup copy(&first);
    EXPECT_EQ(copy.m_nSerial, second.m_nSerial + 1);
    EXPECT_EQ(Describe(copy), "16x16@8 32x32@32");   // copies are sorted
    EXPECT_TRUE(copy.m_strName == u"Folder");
    EXPECT_EQ(copy.m_nKind, 1);
    EXPECT_EQ(copy.m_nResId, 12);
    EXPECT_EQ(copy.m_nResLang, 1036);
    EXPECT_TRUE(copy.m_strResName == u"MAIN");
    // The list image is not set in a copy.
    EXPECT_EQ(copy.m_nListImage, -1);
    CIconGroup fromNothing(nullptr);
    // Copying from null takes no serial number and gives an empty group without a name.
    EXPECT_EQ(fromNothing.m_nSerial, 0);
    EXPECT_EQ(fromNothing.GetImageCount(), 0);

    EXPECT_TRUE(CString(first.GetName()) == u"Folder");
    EXPECT_TRUE(CString(fromNothing.GetName()) == u"Untitled");
    // The argument is the number shown after "#"; 0 leaves that part out, and a single image gets
    // the singular.
    EXPECT_TRUE(CString(first.GetFormatCountText(3)) == u"(#3, 2 formats)");
    EXPECT_TRUE(CString(first.GetFormatCountText(0)) == u"(2 formats)");
    CIconGroup one;
    Fill(one, {{16, 16, 4}});
    EXPECT_TRUE(CString(one.GetFormatCountText(5)) == u"(#5, 1 format)");
    EXPECT_TRUE(CString(one.GetFormatCountText(0)) == u"(1 format)");
}

TEST(IconGroup, ArchiveHoldsOnlyTheCountAndTheRecords)
{
    CIconGroup icon;
    Fill(icon, {{16, 16, 4}, {32, 32, 8}, {48, 48, 32}});
    icon.GetImage(2)->m_bPngCompressed = 1;
    icon.m_strName = u"Not stored";
    CMemFile mem;
    {
        // The archive buffers its output, so it is closed before the memory file is measured and
        // read.
        CArchive ar(&mem, CArchive::store);
        icon.Serialize(ar);
        ar.Close();
    }
    Bytes stored(static_cast<size_t>(mem.GetLength()));
    mem.SeekToBegin();
    mem.Read(stored.data(), static_cast<UINT>(stored.size()));
    // Two bytes for the count, then for each image four bytes of size followed by the record
    // itself.
    size_t expectSize = 2;
    for (int i = 0; i < 3; ++i) expectSize += 4 + icon.GetImage(i)->m_nRecordSize;
    ASSERT_EQ(stored.size(), expectSize);
    EXPECT_EQ(GetLE(stored, 0, 2), 3u);
    EXPECT_EQ(GetLE(stored, 2, 4), static_cast<uint32_t>(icon.GetImage(0)->m_nRecordSize));

    mem.SeekToBegin();
    CIconGroup back;
    {
        CArchive ar(&mem, CArchive::load);
        back.Serialize(ar);
    }
    ASSERT_EQ(back.GetImageCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(RecordBytes(*back.GetImage(i)) == RecordBytes(*icon.GetImage(i))) << i;
    EXPECT_FALSE(back.GetImage(2)->m_bPngCompressed);   // the flag is not part of the archive
    EXPECT_TRUE(back.m_strName.IsEmpty());

    // Written as an object it carries the class name and schema 2.
    CMemFile objects;
    {
        CArchive ar(&objects, CArchive::store);
        // The cast selects the operator that stores an object together with its class, unlike the
        // direct Serialize call above.
        ar << static_cast<const CObject*>(&icon);
        ar.Close();
    }
    objects.SeekToBegin();
    {
        CArchive ar(&objects, CArchive::load);
        CIconGroup* read = nullptr;
        ar >> read;
        ASSERT_TRUE(read != nullptr);
        EXPECT_EQ(read->GetImageCount(), 3);
        // Reading through a pointer creates a new object, which belongs to the reader.
        delete read;
    }
}

TEST(IconGroup, ArchiveSkipsRecordsItCannotHoldByTheirStoredSize)
{
    // count 4: a PNG stream, an empty entry, a record with a bad header, then a good record
    const Bytes good = MakePatternRecord(16, 16, 24);
    Bytes bad = MakePatternRecord(8, 8, 4);
    // Overwrites the two-byte bit count at offset 14 of the bitmap header, turning 4 into 16.
    PutLE(bad, 14, 16, 2);
    const Bytes png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 1, 2, 3};
    Bytes archive = {4, 0};
    const Bytes* records[4] = {&png, nullptr, &bad, &good};
    for (const Bytes* record : records) {
        const uint32_t size = record ? static_cast<uint32_t>(record->size()) : 0;
        // Sizes are written low byte first: the PNG stream of 11 bytes gets 0B 00 00 00. The null
        // entry gets four zero bytes and no data.
        for (int i = 0; i < 4; ++i) archive.push_back(static_cast<BYTE>(size >> (8 * i)));
        if (record) archive.insert(archive.end(), record->begin(), record->end());
    }
    CMemFile mem(archive.data(), static_cast<UINT>(archive.size()));
    CIconGroup icon;
    {
        CArchive ar(&mem, CArchive::load);
        icon.Serialize(ar);
    }
    // The good record comes last, so it is found only if the loader steps over the others by
    // exactly their stored sizes. Entries it cannot use are left out rather than kept as empty
    // images.
    ASSERT_EQ(icon.GetImageCount(), 1);
    EXPECT_TRUE(RecordBytes(*icon.GetImage(0)) == good);

    // a size beyond the data ends the loading with an archive exception
    Bytes truncated = {1, 0, 0xFF, 0xFF, 0, 0, 1, 2, 3};
    // The count is 1 and the stored size 0xFFFF, or 65535, but just three bytes follow.
    CMemFile cut(truncated.data(), static_cast<UINT>(truncated.size()));
    CIconGroup none;
    bool threw = false;
    try {
        CArchive ar(&cut, CArchive::load);
        none.Serialize(ar);
    } catch (CException* e) {
        // The exception is thrown as a pointer, so the catcher has to release it.
        e->Delete();
        threw = true;
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(none.GetImageCount(), 0);
}

namespace {

// Work for one thread: the group to ask, the name it must give and the number of wrong answers.
// Two jobs may point to the same group, but each has its own count.
struct NameJob {
    const CIconGroup* icon;
    u16 expected;
    LONG wrong = 0;
};

DWORD WINAPI AskNames(void* param)
{
    auto* job = static_cast<NameJob*>(param);
    // Many rounds make it likely that the threads overlap, so that a buffer shared between the
    // calls would show up as a wrong name.
    for (int i = 0; i < 20000; ++i)
        if (u16(job->icon->GetName()) != job->expected) InterlockedIncrement(&job->wrong);
    return 0;
}

}  // namespace

TEST(IconGroup, NamesStayTheIconsOwnAndAnyThreadMayAsk)
{
    CIconGroup named, untitled;
    named.m_strName = u"Named";
    // The raw pointer is kept, not a copy, and compared after the other group was asked for its
    // name.
    LPCWSTR first = named.GetName();
    const u16 untitledText = untitled.GetName();
    EXPECT_FALSE(untitledText.empty());
    EXPECT_EQ(u16(first), u"Named");   // asking for another icon's name did not change it
    // Two threads per group, so the same group is asked at once by two threads and different
    // groups at the same time.
    NameJob jobs[4] = {{&named, u"Named"}, {&untitled, untitledText}, {&named, u"Named"}, {&untitled, untitledText}};
    HANDLE threads[4];
    for (int i = 0; i < 4; ++i) threads[i] = CreateThread(nullptr, 0, AskNames, &jobs[i], 0, nullptr);
    // The threads read the groups and jobs on this stack frame, so the test waits for all four, up
    // to 60 seconds, before it looks at the counts.
    WaitForMultipleObjects(4, threads, TRUE, 60000);
    for (int i = 0; i < 4; ++i) {
        CloseHandle(threads[i]);
        EXPECT_EQ(jobs[i].wrong, 0) << i;
    }
}
