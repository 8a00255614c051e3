// The list item: its directory members, its copy, and its two records byte for byte.
#include "tests/browser/BrowserTestSupport.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcoFile.h"
#include "tests/iconmodel/IconTestImages.h"
#include <winternl.h>

// Asks ntdll for the largest virtual size the process has reached so far. The peak does not fall
// when memory is freed, so a huge block that was reserved and released at once still shows in a
// later reading. Gives 0 when the function can't be found or the query fails.
SIZE_T PeakVirtualBytes()
{
    typedef LONG(WINAPI * QueryFn)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
    static const QueryFn query =
        reinterpret_cast<QueryFn>(GetProcAddress(GetModuleHandleW(u"ntdll.dll"), "NtQueryInformationProcess"));
    VM_COUNTERS counters = {};
    // An NTSTATUS of 0 is success; other values count as no answer here.
    if (!query || query(GetCurrentProcess(), ProcessVmCounters, &counters, sizeof counters, nullptr) != 0) return 0;
    return counters.PeakVirtualSize;
}

namespace {

// A 24-bit picture of the size with a pattern.
CDIB* MakePicture(int width, int height)
{
    HGLOBAL bits = CreateDib(width, height, 24);
    DibLock lock(bits);
    // The 40 bytes taken off are the BITMAPINFOHEADER; a 24-bit picture has no colour table, so
    // the rest is pixel rows with their padding. Since 13 is odd, the pattern runs through all 256
    // byte values before it repeats: byte 20 is 260, stored as 4.
    for (SIZE_T i = 0; i < lock.Size() - 40; ++i) lock.Pixels()[i] = static_cast<BYTE>(i * 13);
    CDIB* dib = new CDIB;
    dib->SetDib(bits);
    return dib;
}

// An icon of two images read from ICO bytes.
CIconGroup* MakeIcon()
{
    const u16 path = TestTempDir() + u"\\element-icon.ico";
    const Bytes ico = MakeIcoFile(1, {RecordEntry(MakePatternRecord(16, 16, 8), 16, 16, 8),
                                      RecordEntry(MakePatternRecord(32, 32, 4), 32, 32, 4)});
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    // Callers check the result for null instead.
    EXPECT_TRUE(WriteFileBytes(path, ico.data(), ico.size()));
    CObArray groups;
    LoadIcoFile(path.c_str(), groups);
    EXPECT_EQ(groups.GetSize(), 1);
    // A CObArray does not delete what its pointers refer to, so the group outlives the local array
    // and the caller takes it over.
    return groups.GetSize() ? static_cast<CIconGroup*>(groups.GetAt(0)) : nullptr;
}

Bytes IconImagePixels(const CIconGroup& icon, int i) { return RecordBytes(*icon.GetImage(i)); }

}  // namespace

TEST(ExplorerElement, DirectoryEntryGivesSizeDateKeyAndExtension)
{
    WIN32_FIND_DATAW fd = {};
    fd.nFileSizeHigh = 1;   // 5,000,000,000 bytes
    // The high half counts 4,294,967,296 bytes and 705,032,704 are left over. The element keeps
    // the low half alone, which is why the file cases below expect exactly this number.
    fd.nFileSizeLow = 705032704;
    // The third member is the day of the week, which the conversion ignores: this is 13 December
    // 2026, 20:45:31.
    SYSTEMTIME st = {2026, 12, 0, 13, 20, 45, 31, 0};
    FILETIME local = {};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &local));
    // Find data holds UTC. Converting from local time here lets the test expect 20:45 in whatever
    // time zone it runs.
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &fd.ftLastWriteTime));

    // The extension is what follows the last dot, in lower case, so "Archive.TAR.GZ" gives "gz". A
    // folder gets one too, but its size is 0 whatever the find data says.
    struct Case {
        const char16_t* name;
        DWORD attributes;
        const char16_t* ext;
        int32_t flags;
        uint32_t size;
    } cases[] = {
        {u"Archive.TAR.GZ", FILE_ATTRIBUTE_ARCHIVE, u"gz", ELEMENT_FILE, 705032704u},
        {u"README", FILE_ATTRIBUTE_ARCHIVE, u"", ELEMENT_FILE, 705032704u},
        {u"Icons.v2", FILE_ATTRIBUTE_DIRECTORY, u"v2", ELEMENT_FOLDER, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        CExplorerElement e;
        lstrcpyW(fd.cFileName, c.name);
        fd.dwFileAttributes = c.attributes;
        e.SetDirectoryEntry(u"C:\\Lib\\", fd);
        EXPECT_EQ(e.m_dwSize, c.size);
        // Year, month, day, hour and minute are packed from the highest bits down, with 4, 5, 5
        // and 6 bits for the last four. Comparing two keys as plain numbers therefore compares the
        // times, to the minute.
        EXPECT_EQ(e.m_dwDateKey, 2026u * (1u << 20) + 12u * (1u << 16) + 13u * (1u << 11) + 20u * (1u << 6) + 45u);
        EXPECT_EQ(e.m_dwDosTime & 0x1F, 15u);   // 31 s in two-second units
        EXPECT_EQ(u16(e.m_strExt), c.ext);
        EXPECT_EQ(e.m_nFlags, c.flags);
        EXPECT_EQ(u16(e.m_strPath), u16(u"C:\\Lib\\") + c.name);
        EXPECT_EQ(u16(e.m_strFolder), u"C:\\Lib\\");
    }
    // A zero date gives key 0 even when the time is not zero, so an entry without a date has one
    // fixed key.
    EXPECT_EQ(CExplorerElement::MakeDateKey(0, 0x1234), 0u);
}

TEST(ExplorerElement, CopyOwnsItsOwnPictureAndIcon)
{
    // On the heap, so that it can be deleted while the copy lives on.
    auto* first = new CExplorerElement;
    first->m_strPath = u"C:\\a.ico";
    first->m_strEditOldName = u"old";
    first->m_nImageCount = 7;
    first->m_pPreview = MakePicture(20, 10);
    first->m_pIconGroup = MakeIcon();
    ASSERT_TRUE(first->m_pIconGroup);
    // The bytes are taken now because the original is gone by the time the copy is compared.
    const Bytes pixels = PixelBytes(first->m_pPreview->m_hDib);
    const Bytes iconPixels = IconImagePixels(*first->m_pIconGroup, 0);

    CExplorerElement copy(*first);
    EXPECT_NE(copy.m_pPreview, first->m_pPreview);
    EXPECT_NE(copy.m_pIconGroup, first->m_pIconGroup);
    // The old name of an edit is not carried over, while ordinary values such as the image count
    // are.
    EXPECT_TRUE(copy.m_strEditOldName.IsEmpty());
    EXPECT_EQ(copy.m_nImageCount, 7);
    delete first;   // the copy's pictures outlive the original
    ASSERT_TRUE(copy.m_pPreview && copy.m_pIconGroup);
    EXPECT_EQ(PixelBytes(copy.m_pPreview->m_hDib), pixels);
    ASSERT_EQ(copy.m_pIconGroup->GetImageCount(), 2);
    EXPECT_EQ(IconImagePixels(*copy.m_pIconGroup, 0), iconPixels);
}

TEST(ExplorerElement, ItemInformationRecordBytes)
{
    CExplorerElement empty;
    const Bytes bytes = StoreRecord(empty, 0);
    Bytes expected;
    // Fields 2 and 3 are the deletion date and time, four bytes each. The other five are strings,
    // and MFC writes an empty Unicode string as FF FE FF and a length byte of 0. That makes 5 * 4
    // + 2 * 4 = 28 bytes.
    for (int field = 0; field < 7; ++field) {
        if (field == 2 || field == 3) expected.insert(expected.end(), {0, 0, 0, 0});
        else expected.insert(expected.end(), {0xFF, 0xFE, 0xFF, 0});
    }
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), 28u);

    CExplorerElement full;
    full.m_strOrigFolder = u"C:\\Lib";
    full.m_strOrigName = u"Blue.ico";
    full.m_dwDeletedDate = 0x5B8D;
    full.m_dwDeletedTime = 0xA3E2;
    full.m_strDescription = u"d\u00e9";
    full.m_strAuthor = CString(u'a', 300);   // a length above 254 takes the long form
    full.m_strKeywords = u"k1,k2";
    CExplorerElement back;
    ASSERT_TRUE(LoadRecord(back, StoreRecord(full, 0), 0));
    EXPECT_EQ(u16(back.m_strOrigFolder), u"C:\\Lib");
    EXPECT_EQ(u16(back.m_strOrigName), u"Blue.ico");
    EXPECT_EQ(back.m_dwDeletedDate, 0x5B8Du);
    EXPECT_EQ(back.m_dwDeletedTime, 0xA3E2u);
    EXPECT_EQ(u16(back.m_strDescription), u"d\u00e9");
    // For 300 characters the length byte is FF and the real length follows in two bytes, 2C 01.
    // The keywords after it read correctly only if this form is consumed whole.
    EXPECT_EQ(back.m_strAuthor.GetLength(), 300);
    EXPECT_EQ(u16(back.m_strKeywords), u"k1,k2");
}

TEST(ExplorerElement, RasterRecordBytesAndRoundTrip)
{
    // only the failed flag
    CExplorerElement failed;
    failed.m_bPreviewFailed = 1;
    // A failed preview ends the record after its first u32; no sizes and no picture follow.
    EXPECT_EQ(StoreRecord(failed, 1), (Bytes{1, 0, 0, 0}));
    CExplorerElement readFailed;
    // The value 5 shows that any non-zero flag, not just 1, is meant to read as failed.
    ASSERT_TRUE(LoadRecord(readFailed, Bytes{5, 0, 0, 0}, 1));
    EXPECT_NE(readFailed.m_bPreviewFailed, 0);

    // no picture: seven u32 and the null tag
    CExplorerElement none;
    none.m_nImageBpp = 24;
    none.m_nImageWidth = 640;
    const Bytes noPicture = StoreRecord(none, 1);
    // 7 * 4 = 28 bytes of numbers, then the two zero bytes MFC writes for a null object pointer.
    // The bit depth is the second number, at offset 4.
    ASSERT_EQ(noPicture.size(), 30u);
    EXPECT_EQ(noPicture[4], 24);
    EXPECT_EQ(noPicture[28], 0);
    EXPECT_EQ(noPicture[29], 0);

    CExplorerElement e;
    e.m_nImageBpp = 32;
    e.m_nImageWidth = 640;
    e.m_nImageHeight = 480;
    e.m_nPreviewWidth = 63;
    e.m_nPreviewHeight = 47;
    e.m_nImageCount = 1;
    e.m_pPreview = MakePicture(63, 47);
    const Bytes bytes = StoreRecord(e, 1);
    // MFC's tag for a class met first in an archive: FFFF, the schema number 0, the name length 4
    // and the name. It takes 10 bytes, so the picture's own data starts at 38.
    const Bytes tag = {0xFF, 0xFF, 0, 0, 4, 0, 'C', 'D', 'I', 'B'};
    ASSERT_GT(bytes.size(), 38u);
    EXPECT_EQ(Bytes(bytes.begin() + 28, bytes.begin() + 38), tag);
    CExplorerElement back;
    back.m_pPreview = MakePicture(2, 2);   // replaced by the record's picture
    ASSERT_TRUE(LoadRecord(back, bytes, 1));
    EXPECT_EQ(back.m_nImageBpp, 32);
    EXPECT_EQ(back.m_nImageHeight, 480);
    EXPECT_EQ(back.m_nPreviewWidth, 63);
    ASSERT_TRUE(back.m_pPreview);
    EXPECT_EQ(PixelBytes(back.m_pPreview->m_hDib), PixelBytes(e.m_pPreview->m_hDib));
    // the null tag reads back as no picture
    ASSERT_TRUE(LoadRecord(back, noPicture, 1));
    EXPECT_EQ(back.m_pPreview, nullptr);
}

TEST(ExplorerElement, IconRecordRoundTripsPictureAndIcon)
{
    CExplorerElement e;
    e.m_nImageBpp = 24;
    e.m_nImageWidth = e.m_nImageHeight = 48;
    e.m_nImageCount = 7;
    e.m_nIconCount = 1;
    e.m_pPreview = MakePicture(30, 20);
    e.m_pIconGroup = MakeIcon();
    ASSERT_TRUE(e.m_pIconGroup);
    // The icon form puts a u32 icon count at 28 and a u16 picture flag at 32 in front of the
    // object, which moves the CDIB tag from 28 to 34.
    const Bytes bytes = StoreRecord(e, 1, true);
    EXPECT_EQ(bytes[28], 1);               // icon count
    EXPECT_EQ(bytes[32], 1);               // picture flag
    EXPECT_EQ(bytes[34], 0xFF);            // the CDIB object follows
    CExplorerElement back;
    ASSERT_TRUE(LoadRecord(back, bytes, 1, true));
    EXPECT_EQ(back.m_nImageCount, 7);
    EXPECT_EQ(back.m_nIconCount, 1);
    ASSERT_TRUE(back.m_pPreview && back.m_pIconGroup);
    EXPECT_EQ(PixelBytes(back.m_pPreview->m_hDib), PixelBytes(e.m_pPreview->m_hDib));
    ASSERT_EQ(back.m_pIconGroup->GetImageCount(), e.m_pIconGroup->GetImageCount());
    for (int i = 0; i < e.m_pIconGroup->GetImageCount(); ++i)
        EXPECT_EQ(IconImagePixels(*back.m_pIconGroup, i), IconImagePixels(*e.m_pIconGroup, i));

    // without cache mode the icon record is neither written nor read
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        e.SerializeIconPreview(ar);
        // Closing flushes the archive's buffer; without it the file length would be 0 even if
        // something had been written.
        ar.Close();
    }
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(ExplorerElement, EveryTruncationAndEveryLieReadsAsFailure)
{
    CExplorerElement e;
    e.m_pPreview = MakePicture(12, 9);
    e.m_pIconGroup = MakeIcon();
    e.m_strOrigFolder = u"C:\\Lib";
    e.m_strDescription = u"about";
    const struct {
        const char* name;
        int mode;
        bool icon;
    } records[] = {{"item information", 0, false}, {"raster", 1, false}, {"icon", 1, true}};
    for (const auto& r : records) {
        SCOPED_TRACE(r.name);
        const Bytes full = StoreRecord(e, r.mode, r.icon);
        // Tries each proper prefix, from no bytes to one byte short. A fresh element each time
        // keeps one partial read from helping the next.
        for (size_t n = 0; n < full.size(); ++n) {
            CExplorerElement back;
            EXPECT_FALSE(LoadRecord(back, Bytes(full.begin(), full.begin() + n), r.mode, r.icon)) << n;
        }
        CExplorerElement back;
        EXPECT_TRUE(LoadRecord(back, full, r.mode, r.icon));
    }

    // lengths and headers that claim more than the record holds
    const Bytes raster = StoreRecord(e, 1);
    const Bytes icon = StoreRecord(e, 1, true);
    // Takes the bytes by value, so each lie changes one field of an otherwise sound record.
    auto patched = [](Bytes b, size_t at, uint32_t v, int n) {
        PutLE(b, at, v, n);
        return b;
    };
    // 28 bytes of numbers and the 10-byte class tag. Width, height and bit count then lie 4, 8 and
    // 14 bytes into the header, which starts 8 bytes further on.
    const size_t dib = 38;   // the CDIB record: present, byte count, header
    // 34 + 10: the same class tag, behind the icon count and the picture flag.
    const size_t iconDib = 44;
    // after the picture: the u16 icon flag and the class tag of "CIconGroup" (16 bytes)
    const size_t iconGroupCount = iconDib + 8 + GetLE(icon, iconDib + 4, 4) + 2 + 16;
    // "wrong class" turns the stored name into "XDIB". The folder claims 0xFFFD characters. The
    // name, after an empty folder, uses MFC's longest form, where FF and FFFF lead to a u32 length
    // of 0x7FFFFFFF.
    const struct {
        const char* name;
        Bytes bytes;
        int mode;
        bool icon;
    } lies[] = {
        {"dib byte count", patched(raster, dib + 4, 0x7FFFFFFF, 4), 1, false},
        {"dib width", patched(raster, dib + 8 + 4, 0x7FFFFFFF, 4), 1, false},
        {"dib height", patched(raster, dib + 8 + 8, 0x7FFFFFFF, 4), 1, false},
        {"dib bit count", patched(raster, dib + 8 + 14, 0xFFFF, 2), 1, false},
        {"wrong class", patched(raster, 34, 'X', 1), 1, false},
        {"icon's dib byte count", patched(icon, iconDib + 4, 0x7FFFFFFF, 4), 1, true},
        {"icon image count", patched(icon, iconGroupCount, 0xFFFF, 2), 1, true},
        {"icon image size", patched(icon, iconGroupCount + 2, 0x7FFFFFFF, 4), 1, true},
        {"folder length", Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}, 0, false},
        {"name length", Bytes{0xFF, 0xFE, 0xFF, 0, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 0, false},
    };
    const SIZE_T peakBefore = PeakVirtualBytes();
    for (const auto& lie : lies) {
        SCOPED_TRACE(lie.name);
        CExplorerElement back;
        EXPECT_FALSE(LoadRecord(back, lie.bytes, lie.mode, lie.icon));
    }
    // A reader that reserved the claimed 2 GB before checking it would lift the peak far beyond
    // the 256 MB allowed here, even if it then failed as expected.
    EXPECT_LT(PeakVirtualBytes(), peakBefore + (256u << 20));
}
