// ICO and CUR files: reading into icons, writing icons back, and damaged input.
#include "tests/support/TestSupport.h"
#include "fx/Archive.h"
#include "fx/File.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcoFile.h"
#include "fx/WaitCursor.h"
#include "tests/iconmodel/IconTestImages.h"
#include <algorithm>
#include "tests/iconmodel/formats/IconFileTestFiles.h"
#include "tests/support/ResourceMeter.h"

namespace {

// Builds icon and cursor files in memory from entry specs, writes them to temporary paths and
// loads them through the readers. The checks run on the groups and images that come back, and for
// saving on the raw bytes of the file. Files are 6 header bytes, then 16 bytes for each directory
// entry, then the image data, and the numeric offsets in the tests follow from that. Damage is
// made by patching or cutting a good file, so one difference at a time decides the result.
const BYTE kPngSignature[4] = {0x89, 'P', 'N', 'G'};

// The three images of the writer's default order: 16x16 4-bit, 32x32 8-bit, 48x48 32-bit.
std::vector<IcoEntrySpec> ThreeImageEntries()
{
    // Size and depth both rise from entry to entry, so a misplaced image shows in either value.
    // With three entries the first record starts at 6 + 3 * 16 = 54.
    return {RecordEntry(MakePatternRecord(16, 16, 4), 16, 16, 4), RecordEntry(MakePatternRecord(32, 32, 8), 32, 32, 8),
            RecordEntry(MakePatternRecord(48, 48, 32), 48, 48, 32)};
}

}  // namespace

TEST(IcoFile, ThreeImageIconIsWrittenBackByteForByte)
{
    const Bytes original = MakeIcoFile(1, ThreeImageEntries());
    const u16 path = WriteTemp(u"three.ico", original);
    IconList list;
    LoadIcoFile(path.c_str(), list.icons);
    // A fatal check, because list[0] below needs an element.
    ASSERT_EQ(list.Size(), 1);
    CIconGroup* icon = list[0];
    ASSERT_EQ(icon->GetImageCount(), 3);
    const int expected[3][3] = {{16, 16, 4}, {32, 32, 8}, {48, 48, 32}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(icon->GetImage(i)->m_nWidth, expected[i][0]);
        EXPECT_EQ(icon->GetImage(i)->m_nHeight, expected[i][1]);
        EXPECT_EQ(icon->GetImage(i)->GetBitDepth(), expected[i][2]);
    }
    const u16 out = Temp(u"three-out.ico");
    ASSERT_TRUE(icon->SaveAsIco(out.c_str()));
    // Equality of whole files also covers the directory fields and the colour tables, which the
    // checks above do not look at. It can hold only because the entries were already in the order
    // the writer uses.
    EXPECT_TRUE(ReadBytes(out) == original);
}

TEST(IcoFile, ReadingSortsImagesIntoTheDefaultOrder)
{
    std::vector<IcoEntrySpec> entries = ThreeImageEntries();
    // Puts the 48x48 32-bit image first in the file, so the depths 4 and 32 expected below at
    // positions 0 and 2 come from the reader's sorting and not from the file's order.
    std::swap(entries[0], entries[2]);
    const u16 path = WriteTemp(u"unsorted.ico", MakeIcoFile(1, entries));
    IconList list;
    LoadIcoFile(path.c_str(), list.icons);
    ASSERT_EQ(list.Size(), 1);
    EXPECT_EQ(list[0]->GetImage(0)->GetBitDepth(), 4);
    EXPECT_EQ(list[0]->GetImage(2)->GetBitDepth(), 32);
}

TEST(IcoFile, LargePngImageRoundTripsWithZeroSizeBytes)
{
    // 256 x 256 with opaque, half-transparent and fully transparent pixels; the transparent
    // ones carry a colour that the PNG form does not keep.
    HGLOBAL dib = MakeDib32(256, 256, [](int x, int y) -> uint32_t {
        // The transparency test comes first and wins over the x % 3 test: (0,0) gives 0, (3,0)
        // gives 128 and (1,0) gives 255.
        const uint32_t alpha = (x + y) % 5 == 0 ? 0 : (x % 3 == 0 ? 128 : 255);
        // Red is x, green is y and blue is x ^ y, so a picture that comes back flipped, shifted or
        // with swapped channels fails the comparison.
        return (alpha << 24) | (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) << 8) | ((x ^ y) & 0xFF);
    });
    CQvIcon image;
    ASSERT_TRUE(image.Create(256, 256, 0, TRUE));
    {
        // The record is a global memory block, so its pointer holds only between GlobalLock and
        // GlobalUnlock. The picture is filled in there before the image joins the group.
        BYTE* record = static_cast<BYTE*>(GlobalLock(image.GetRecord()));
        ASSERT_TRUE(IconImageFromDib32(record, dib, 32, image.m_nRecordSize));
        GlobalUnlock(image.GetRecord());
    }
    // Set before the image is added. The signature check at offset 22 shows that the save then
    // stores a PNG and not a bitmap record.
    image.m_bPngCompressed = 1;
    CIconGroup icon;
    ASSERT_TRUE(icon.AddImage(&image));
    const u16 path = Temp(u"png256.ico");
    ASSERT_TRUE(icon.SaveAsIco(path.c_str()));

    const Bytes file = ReadBytes(path);
    // 22 is the header of 6 bytes plus the one entry of 16. The check must stop the test, since
    // the lines below index into those bytes.
    ASSERT_GT(file.size(), 22u);
    // The directory has one byte for each dimension, and 256 does not fit in it, so it is stored
    // as 0.
    EXPECT_EQ(file[6], 0);   // width 256
    EXPECT_EQ(file[7], 0);   // height 256
    EXPECT_EQ(file[8], 0);   // colours
    EXPECT_EQ(GetLE(file, 12, 2), 32u);
    EXPECT_EQ(GetLE(file, 18, 4), 22u);
    // The PNG is the only image data, so its byte count has to cover everything after the
    // directory.
    EXPECT_EQ(GetLE(file, 14, 4), file.size() - 22);
    EXPECT_EQ(memcmp(file.data() + 22, kPngSignature, 4), 0);

    IconList list;
    LoadIcoFile(path.c_str(), list.icons);
    ASSERT_EQ(list.Size(), 1);
    const CQvIcon* back = list[0]->GetImage(0);
    EXPECT_TRUE(back->m_bPngCompressed);
    EXPECT_TRUE(back->m_b32Bit);
    HGLOBAL decoded = DecodeToDib32(*back);
    const std::vector<uint32_t> before = Dib32Pixels(dib), after = Dib32Pixels(decoded);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        // Only alpha 0 loses its colour: (5,0) starts as 0x00050005 and must return as 0.
        // Half-transparent pixels must return exactly, as (3,0) does with 0x80030003, which rules
        // out any rounding through premultiplied colour.
        const uint32_t want = (before[i] >> 24) == 0 ? 0 : before[i];
        // Fatal, so that a wrong picture reports its first bad pixel and not up to 65536 of them.
        ASSERT_EQ(after[i], want) << "pixel " << i;
    }
    GlobalFree(decoded);
    GlobalFree(dib);
}

TEST(IcoFile, CursorSavedBecomesAnIcon)
{
    std::vector<IcoEntrySpec> entries = {RecordEntry(MakePatternRecord(32, 32, 32), 32, 32, 32),
                                         RecordEntry(MakePatternRecord(16, 16, 4), 16, 16, 4)};
    // In a cursor's directory the hotspot takes the two fields that hold planes and bit count in
    // an icon. The values are chosen so that none equals what the saved icon must have in the same
    // place.
    entries[0].planes = 5;     // hotspot x
    entries[0].bitCount = 9;   // hotspot y
    entries[1].planes = 3;
    entries[1].bitCount = 0;
    const u16 path = WriteTemp(u"arrow.cur", MakeIcoFile(2, entries));
    IconList list;
    LoadCurFile(path.c_str(), list.icons);
    ASSERT_EQ(list.Size(), 1);
    ASSERT_EQ(list[0]->GetImageCount(), 2);
    const u16 out = Temp(u"arrow-as-icon.ico");
    ASSERT_TRUE(list[0]->SaveAsIco(out.c_str()));
    const Bytes file = ReadBytes(out);
    EXPECT_EQ(GetLE(file, 2, 2), 1u);   // type: icon
    // default order: the 4-bit image first; planes 1 and bit counts where the hotspots were
    EXPECT_EQ(GetLE(file, 6 + 4, 2), 1u);
    // The bit count lies 6 bytes into an entry, so at 12 in the first entry and 28 in the second.
    // Hotspot rows carried over by mistake would show here as 0 and 9.
    EXPECT_EQ(GetLE(file, 6 + 6, 2), 4u);
    EXPECT_EQ(GetLE(file, 22 + 4, 2), 1u);
    EXPECT_EQ(GetLE(file, 22 + 6, 2), 32u);
}

TEST(IcoFile, PngInCursorIsHeldAtTheDepthOfTheHotspotRow)
{
    // An opaque 8 x 8 PNG made by the program's own writer.
    HGLOBAL dib = MakeDib32(8, 8, [](int x, int y) -> uint32_t { return 0xFF000000u | (x * 30) << 16 | (y * 30); });
    std::vector<BYTE> png;
    {
        CMemFile mem;
        DWORD length = 0;
        ASSERT_TRUE(WriteDib32AsPng(mem, dib, &length));
        png.resize(length);
        // Writing leaves the position at the end of the memory file, so without the seek the read
        // would find nothing.
        mem.SeekToBegin();
        mem.Read(png.data(), length);
    }
    GlobalFree(dib);
    // The rows 1, 4, 8 and 24 are also bit depths and are taken as the depth of the image. The
    // rows 0 and 13 are not, and the image is then held at 32 bits.
    const struct {
        WORD hotspotY;
        int depth;
    } cases[] = {{0, 32}, {8, 8}, {4, 4}, {24, 24}, {1, 1}, {13, 32}};
    for (const auto& c : cases) {
        IcoEntrySpec entry;
        entry.data = png;
        entry.width = entry.height = 8;
        // The file is written as type 2, so this field is the hotspot row to the reader, although
        // the spec calls it a bit count.
        entry.bitCount = c.hotspotY;
        const u16 path = WriteTemp(u"png.cur", MakeIcoFile(2, {entry}));
        IconList list;
        LoadCurFile(path.c_str(), list.icons);
        ASSERT_EQ(list.Size(), 1) << c.hotspotY;
        EXPECT_EQ(list[0]->GetImage(0)->GetBitDepth(), c.depth) << c.hotspotY;
        // The PNG mark stays on at each of these depths, so the depth in memory does not decide
        // how the image is stored.
        EXPECT_TRUE(list[0]->GetImage(0)->m_bPngCompressed);
    }
}

TEST(IcoFile, BrokenThirdImageDropsTheIconButKeepsSeparateImagesBeforeIt)
{
    std::vector<IcoEntrySpec> entries = ThreeImageEntries();
    // A valid fourth image after the broken one. The separate reader must still give 2 icons and
    // not 3, which shows that it stops at the first failure and does not skip over it.
    entries.push_back(RecordEntry(MakePatternRecord(24, 24, 24), 24, 24, 24));
    PutLE(entries[2].data, 0, 12, 4);   // third record: a header size the reader refuses
    const u16 path = WriteTemp(u"broken3.ico", MakeIcoFile(1, entries));
    // The same file goes through both readers: one icon needs all of its images, while separate
    // icons are kept as far as the reading got.
    IconList whole, separate;
    LoadIcoFile(path.c_str(), whole.icons);
    EXPECT_EQ(whole.Size(), 0);
    LoadIcoFileAsSeparateIcons(path.c_str(), separate.icons);
    ASSERT_EQ(separate.Size(), 2);
    EXPECT_EQ(separate[0]->GetImage(0)->m_nWidth, 16);
    EXPECT_EQ(separate[1]->GetImage(0)->m_nWidth, 32);
}

TEST(IcoFile, DamagedFilesGiveNoIcon)
{
    const Bytes good = MakeIcoFile(1, ThreeImageEntries());
    const Bytes png = [] {
        HGLOBAL dib = MakeDib32(4, 4, [](int, int) { return 0xFF102030u; });
        CMemFile mem;
        DWORD length = 0;
        WriteDib32AsPng(mem, dib, &length);
        GlobalFree(dib);
        Bytes b(length);
        mem.SeekToBegin();
        mem.Read(b.data(), length);
        return b;
    }();
    // Makes a file with one PNG entry. The data is the first keep bytes of the PNG, and
    // bytesOverride goes to the spec's byte count override, so the stored data and the declared
    // length can disagree.
    auto withPng = [&](int bytesOverride, size_t keep) {
        IcoEntrySpec e;
        // The minimum keeps the end iterator inside the PNG. The parentheses around std::min stop
        // the min macro of the Windows headers from expanding.
        e.data = Bytes(png.begin(), png.begin() + (std::min)(keep, png.size()));
        e.bitCount = 32;
        e.bytesOverride = bytesOverride;
        return MakeIcoFile(1, {e});
    };
    // Works on its own copy of the good file, so the cases do not add up. It writes value as n
    // little-endian bytes at the given offset.
    auto patched = [&](size_t at, uint32_t value, int n) {
        Bytes b = good;
        PutLE(b, at, value, n);
        return b;
    };
    // This is 54, where the first record's 40-byte header begins. Within it the width is at +4,
    // the height at +8 and the bit count at +14. The height counts colour and AND rows together,
    // so 2 * 4097 declares a picture 4097 rows high, and a height of 1 halves to 0.
    const size_t firstRecord = 6 + 3 * 16;
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty file", {}},
        {"header cut short", Bytes(good.begin(), good.begin() + 5)},
        {"type 3", patched(2, 3, 2)},
        {"type 0", patched(2, 0, 2)},
        {"count 0", patched(4, 0, 2)},
        {"directory cut short", Bytes(good.begin(), good.begin() + 6 + 16 + 8)},
        {"offset past the end", patched(6 + 12, 0x7FFFFFF0, 4)},
        {"offset at the end", patched(6 + 12, static_cast<uint32_t>(good.size()), 4)},
        {"record header cut short", Bytes(good.begin(), good.begin() + firstRecord + 20)},
        {"header size 12", patched(firstRecord, 12, 4)},
        {"header size 124", patched(firstRecord, 124, 4)},
        {"width 0", patched(firstRecord + 4, 0, 4)},
        {"negative width", patched(firstRecord + 4, 0xFFFFFFF0, 4)},
        {"height 1 (half is 0)", patched(firstRecord + 8, 1, 4)},
        {"negative height", patched(firstRecord + 8, 0xFFFFFFE0, 4)},
        {"huge width", patched(firstRecord + 4, 65535, 4)},
        {"huge height", patched(firstRecord + 8, 2 * 4097, 4)},
        {"16 bits per pixel", patched(firstRecord + 14, 16, 2)},
        {"2 bits per pixel", patched(firstRecord + 14, 2, 2)},
        {"0 bits per pixel", patched(firstRecord + 14, 0, 2)},
        {"PNG with byte count 0", withPng(0, png.size())},
        {"PNG longer than the file", withPng(static_cast<int>(png.size()) + 1, png.size())},
        {"PNG cut short", withPng(-1, png.size() / 2)},
        {"PNG signature only", withPng(-1, 4)},
    };
    for (const auto& c : cases) {
        const u16 path = WriteTemp(u"damaged.ico", c.file);
        IconList list, separate;
        LoadIcoFile(path.c_str(), list.icons);
        EXPECT_EQ(list.Size(), 0) << c.what;
        // The damage is always in the file header, the directory or the first image, so the
        // separate reader has no earlier image to keep and must give nothing either.
        LoadIcoFileAsSeparateIcons(path.c_str(), separate.icons);
        EXPECT_EQ(separate.Size(), 0) << c.what;
    }
    IconList missing;
    // A path without a file is no special case for the caller: the list just stays empty.
    LoadIcoFile((TestTempDir() + u"\\no-such-file.ico").c_str(), missing.icons);
    EXPECT_EQ(missing.Size(), 0);
}

TEST(IcoFile, RecordCutShortReadsZerosForTheMissingBytes)
{
    // The directory's byte count is not consulted for a bitmap record: what the file holds is
    // read and the rest is zero.
    const Bytes record = MakePatternRecord(16, 16, 24);
    IcoEntrySpec entry = RecordEntry(record, 16, 16, 24);
    // A deliberately wrong byte count. Had the reader gone by it, hardly anything of the record
    // would match below.
    entry.bytesOverride = 7;
    Bytes file = MakeIcoFile(1, {entry});
    const size_t keep = file.size() - 40;   // drops the AND rows and the last XOR bytes
    file.resize(keep);
    const u16 path = WriteTemp(u"short.ico", file);
    IconList list;
    LoadIcoFile(path.c_str(), list.icons);
    ASSERT_EQ(list.Size(), 1);
    const Bytes held = RecordBytes(*list[0]->GetImage(0));
    // The block has the full size that the record's header calls for, although the file ended
    // earlier.
    ASSERT_EQ(held.size(), record.size());
    // The record starts at 22 in the file, after the header and one entry, so this many of its
    // bytes were there to read. The rest of the block must be zero and not leftover memory.
    const size_t present = keep - 22;
    EXPECT_TRUE(std::equal(held.begin(), held.begin() + present, record.begin()));
    EXPECT_TRUE(std::all_of(held.begin() + present, held.end(), [](BYTE b) { return b == 0; }));
}

TEST(IcoFile, MutatedFilesNeverCrashTheReaders)
{
    // Deterministic mutations of a valid file (bytes overwritten, the file cut at random
    // lengths): whatever the readers make of them, they return.
    std::vector<IcoEntrySpec> entries = ThreeImageEntries();
    const Bytes good = MakeIcoFile(1, entries);
    // The fixed seed makes each run produce the same files, so a failing round can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short period, so they are dropped before
        // the remainders are taken.
        return seed >> 8;
    };
    const u16 path = Temp(u"fuzz.ico");
    for (int round = 0; round < 150; ++round) {
        Bytes file = good;
        const int changes = 1 + next() % 8;
        for (int i = 0; i < changes; ++i) {
            // mostly the header, directory and record headers, where values steer the reader
            const size_t at = next() % 3 ? next() % 140 : next() % file.size();
            // About two writes in three land in the first 140 bytes. Header and directory take 54
            // of them, the first record's header runs to 94, and the rest is in its colour table.
            file[at] = static_cast<BYTE>(next());
        }
        // Each fifth round, starting with round 0, also shortens the file, to anything from 0
        // bytes to one less than its size.
        if (round % 5 == 0) file.resize(next() % file.size());
        ASSERT_TRUE(WriteFileBytes(path, file.data(), file.size()));
        IconList list, separate;
        LoadIcoFile(path.c_str(), list.icons);
        LoadIcoFileAsSeparateIcons(path.c_str(), separate.icons);
        for (int i = 0; i < list.Size(); ++i)
            for (int j = 0; j < list[i]->GetImageCount(); ++j) {
                // An image that a reader has accepted must also decode, so damage has to be found
                // while reading and not later when the picture is used.
                HGLOBAL dib = DecodeToDib32(*list[i]->GetImage(j));
                EXPECT_TRUE(dib != nullptr);
                // The check above does not stop the test, so a null result still gets here.
                if (dib) GlobalFree(dib);
            }
    }
}

TEST(IcoFile, FailedSaveLeavesThePreviousFile)
{
    const Bytes previous = MakeIcoFile(1, ThreeImageEntries());
    const u16 path = WriteTemp(u"keep.ico", previous);
    // an image without a record cannot be written: the save fails instead of writing an
    // entry of 0 bytes, and the file stays as it was
    CIconGroup icon;
    CQvIcon empty;
    empty.m_nWidth = empty.m_nHeight = 16;
    ASSERT_TRUE(icon.AddImage(&empty));
    EXPECT_FALSE(icon.SaveAsIco(path.c_str()));
    EXPECT_TRUE(ReadBytes(path) == previous);
    EXPECT_FALSE(icon.SaveAsIco((TestTempDir() + u"\\no-such-folder\\x.ico").c_str()));
    // Checked after both failed saves: neither the unwritable image nor the missing folder may
    // leave a saved cursor behind in this global.
    EXPECT_TRUE(g_hSavedCursor == nullptr);
    // the same failure after a good image, for a file that did not exist: no file at all
    CIconGroup partial;
    const std::vector<BYTE> good = MakePatternRecord(16, 16, 32);
    CQvIcon image;
    ASSERT_TRUE(image.ReadFromMemory(good.data(), static_cast<DWORD>(good.size()), 32));
    ASSERT_TRUE(partial.AddImage(&image, FALSE));
    ASSERT_TRUE(partial.AddImage(&empty, FALSE));
    const u16 fresh = Temp(u"never-written.ico");
    EXPECT_FALSE(partial.SaveAsIco(fresh.c_str()));
    EXPECT_FALSE(FileExists(fresh));
}

TEST(IcoFile, SeveralIconsWrittenAtOnceGiveTheFilesEachGivesAlone)
{
    // 24 icons, each with its own images (one of them compressed as PNG), written together to
    // new files; one icon cannot be written and one path's folder is missing
    auto temp = [](const std::string& name) { return CString(Temp(u16(name.begin(), name.end()).c_str()).c_str()); };
    IconList icons;
    std::vector<std::pair<CIconGroup*, CString>> files;
    for (int i = 0; i < 24; ++i) {
        auto* icon = new CIconGroup;
        icons.icons.Add(icon);
        for (int side : {16, 32, 64}) {
            // Adding i gives each icon its own sizes, 16, 32 and 64 for icon 0 up to 39, 55 and 87
            // for icon 23. If the batch mixed up icons and paths, the files would differ from
            // those written alone.
            const std::vector<BYTE> record = MakePatternRecord(side + i, side + i, 32);
            CQvIcon image;
            ASSERT_TRUE(image.ReadFromMemory(record.data(), static_cast<DWORD>(record.size()), 32));
            // The test is on side and not on the final width, so each icon has one PNG image, the
            // one of 64 + i pixels.
            image.m_bPngCompressed = side == 64;
            ASSERT_TRUE(icon->AddImage(&image, FALSE));
        }
        files.emplace_back(icon, temp("batch-" + std::to_string(i) + ".ico"));
    }
    CQvIcon empty;
    empty.m_nWidth = empty.m_nHeight = 16;
    // The image without a record comes after three good ones, so icon 5 fails although most of it
    // could be written. Icon 9 is sound and fails only because of its path.
    ASSERT_TRUE(icons[5]->AddImage(&empty, FALSE));
    files[9].second = (TestTempDir() + u"\\no-such-folder\\x.ico").c_str();
    const std::vector<BOOL> written = SaveIconsAsIcoFiles(files);
    ASSERT_EQ(written.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        const bool fails = i == 5 || i == 9;
        // Results stand in the order of the input pairs, and the two failures must not affect the
        // other 22 icons.
        EXPECT_EQ(written[i] != FALSE, !fails);
        const u16 path = files[i].second.GetString();
        if (fails) {
            EXPECT_FALSE(FileExists(path));
            continue;
        }
        const u16 alone = Temp(u"alone.ico");
        // Saves the same group through the single-file call, so the batch is measured against that
        // path. The file alone.ico is written anew for each icon.
        ASSERT_TRUE(files[i].first->SaveAsIco(alone.c_str()));
        EXPECT_TRUE(ReadBytes(path) == ReadBytes(alone));
        // each image as a PNG file, all of them at once, is what each gives alone
        std::vector<std::pair<const CQvIcon*, CString>> pngs;
        for (int j = 0; j < 3; ++j)
            pngs.emplace_back(files[i].first->GetImage(j), temp("png-" + std::to_string(j) + ".png"));
        // The images go out as PNG files whether or not they are marked as compressed in the icon.
        for (BOOL ok : WriteIconImagePngFiles(pngs)) EXPECT_TRUE(ok);
        for (int j = 0; j < 3; ++j) {
            const u16 single = Temp(u"single.png");
            ASSERT_TRUE(WriteIconImagePngFile(*pngs[j].first, single.c_str()));
            EXPECT_TRUE(ReadBytes(pngs[j].second.GetString()) == ReadBytes(single)) << j;
        }
    }
}

TEST(IcoFile, IconWithoutImagesIsSixBytes)
{
    CIconGroup icon;
    const u16 path = Temp(u"empty.ico");
    ASSERT_TRUE(icon.SaveAsIco(path.c_str()));
    const Bytes file = ReadBytes(path);
    // Three little-endian words: reserved 0, type 1 and count 0. The save succeeds, yet a file
    // with count 0 gives no icon when read, as the damaged files show.
    EXPECT_TRUE(file == Bytes({0, 0, 1, 0, 0, 0}));
}

TEST(IcoFile, IconFileGroupsChoosesTheReaderByKind)
{
    const Bytes ico = MakeIcoFile(1, ThreeImageEntries());
    const Bytes cur = MakeIcoFile(2, ThreeImageEntries());
    // Only the extension picks the reader, and its case does not matter. Cursor data under .ico
    // still loads, while good icon data under .png, .icns or no extension gives 0.
    const struct {
        const char16_t* name;
        const Bytes* bytes;
        int icons;
    } cases[] = {
        {u"kind.ico", &ico, 1},   {u"kind.ICO", &ico, 1},  {u"kind.cur", &cur, 1},
        {u"cur-in.ico", &cur, 1}, {u"kind.png", &ico, 0},  {u"kind.icns", &ico, 0},
        {u"kind", &ico, 0},
    };
    for (const auto& c : cases) {
        const u16 path = WriteTemp(c.name, *c.bytes);
        IconList list;
        EXPECT_EQ(LoadIconFileGroups(path.c_str(), list.icons), c.icons) << Narrow(c.name);
        EXPECT_TRUE(g_hSavedCursor == nullptr);
    }
    // an extension of an Apple icon file is never read as a Windows icon
    IconList mac;
    LoadIcoFile(WriteTemp(u"really-ico.rsc", ico).c_str(), mac.icons);
    EXPECT_EQ(mac.Size(), 0);
    // the count is that of the whole list, icons already in it included
    IconList list;
    LoadIconFileGroups(WriteTemp(u"a.ico", ico).c_str(), list.icons);
    // The second file adds one icon to the one already there, so the call returns 2 and not 1.
    EXPECT_EQ(LoadIconFileGroups(WriteTemp(u"b.cur", cur).c_str(), list.icons), 2);
}

// A 40-byte header declaring a 1024x1024 32-bit image whose rows the file does not hold.
static Bytes EmptyLargeHeader()
{
    Bytes h(40, 0);
    PutLE(h, 0, 40, 4);
    PutLE(h, 4, 1024, 4);
    // Twice 1024, because the height in a record covers the colour rows and the AND rows.
    PutLE(h, 8, 2048, 4);
    PutLE(h, 12, 1, 2);
    PutLE(h, 14, 32, 2);
    return h;
}

TEST(IcoFile, SmallFilesDeclaringHugeImagesCostLittle)
{
    // 1000 entries naming one header: the image is read once (its missing rows zero)
    Bytes aliased(6 + 16 * 1000, 0);
    PutLE(aliased, 2, 1, 2);
    PutLE(aliased, 4, 1000, 2);
    for (size_t i = 0; i < 1000; ++i) {
        PutLE(aliased, 6 + 16 * i + 6, 32, 2);
        PutLE(aliased, 6 + 16 * i + 8, 40, 4);
        // The directory is complete and the header is not yet appended, so the size, 6 + 16 * 1000
        // = 16006, is just where the header will lie. The loop must therefore run before the
        // insert below.
        PutLE(aliased, 6 + 16 * i + 12, static_cast<uint32_t>(aliased.size()), 4);
    }
    const Bytes header = EmptyLargeHeader();
    aliased.insert(aliased.end(), header.begin(), header.end());
    // 300 entries with a header each: together they would need 1.3 GB of zero rows
    std::vector<IcoEntrySpec> distinct(300);
    // Each header calls for 1024 * 1024 * 4 bytes of colour and 1024 * 128 bytes of AND rows,
    // about 4.3 MB, while the whole file has 6 + 300 * 56 = 16806 bytes.
    for (IcoEntrySpec& e : distinct) e.data = header, e.bitCount = 32;
    const u16 aliasedPath = WriteTemp(u"aliased.ico", aliased);
    const u16 distinctPath = WriteTemp(u"distinct.ico", MakeIcoFile(1, distinct));
    ExpectBoundedWork("one header named 1000 times", [&] {
        IconList list;
        LoadIconFileGroups(aliasedPath.c_str(), list.icons);
        ASSERT_EQ(list.Size(), 1);
        // Entries that name the same data become one image, not 1000 copies.
        EXPECT_EQ(list[0]->GetImageCount(), 1);
    });
    ExpectBoundedWork("300 headers without rows", [&] {
        IconList whole, separate;
        LoadIconFileGroups(distinctPath.c_str(), whole.icons);
        EXPECT_EQ(whole.Size(), 0);   // the file does not hold what it declares
        LoadIcoFileAsSeparateIcons(distinctPath.c_str(), separate.icons);
        EXPECT_GT(separate.Size(), 0);   // the images the budget allows come first
        // Only the bounds are checked, so the budget can change without breaking the test, as long
        // as it admits one image and not all 300.
        EXPECT_LT(separate.Size(), 300);
    });
}
