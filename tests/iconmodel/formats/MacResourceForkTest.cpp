// Mac resource forks: the header, the map and its references, and reading the fork back.
#include "tests/support/TestSupport.h"
#include "fx/File.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/MacResourceFork.h"
#include "tests/iconmodel/formats/IcnsTestBytes.h"
#include <algorithm>
#include <functional>

namespace {

HGLOBAL Picture(int side)
{
    // Red and green grow by 8 per pixel, up to 248 at side 32; with a larger side, y * 8 would run
    // into the red byte.
    return MakeDib32(side, side, [](int x, int y) { return 0xFF000000u | ((x * 8) << 16) | ((y * 8) << 8) | 0x40; });
}

// Writes to memory and returns what was written even when the writer reports failure, which only
// ok tells. The pictures stay the caller's to free.
Bytes WriteFork(const std::vector<IcnsPicture>& pictures, BOOL* ok = nullptr)
{
    CMemFile file;
    const BOOL written = WriteMacResourceFork(file, pictures, 0);
    if (ok) *ok = written;
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    // Writing leaves the position at the end, where Read would find nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

struct Reference {
    std::string type;
    int id;
    uint32_t dataOffset;
};

// The references of the fork's map, by type in type-list order.
std::vector<Reference> References(const Bytes& fork)
{
    // The offsets nest: the map's counts from the fork's start, the type list's from the map, and
    // each reference list's from the type list.
    const size_t map = GetBE(fork, 4);
    const size_t typeList = map + GetBE(fork, map + 24, 2);
    // The map stores counts less one, so a stored 2 means three types; the same holds for the
    // references of a type below.
    const int types = static_cast<int>(GetBE(fork, typeList, 2)) + 1;
    std::vector<Reference> refs;
    for (int t = 0; t < types; ++t) {
        const size_t entry = typeList + 2 + 8 * t;
        const std::string type(reinterpret_cast<const char*>(&fork[entry]), 4);
        const int count = static_cast<int>(GetBE(fork, entry + 4, 2)) + 1;
        const size_t list = typeList + GetBE(fork, entry + 6, 2);
        for (int r = 0; r < count; ++r) {
            const size_t ref = list + 12 * r;
            EXPECT_EQ(GetBE(fork, ref + 2, 2), 0xFFFFu);
            EXPECT_EQ(fork[ref + 4], 0);
            // Ids are signed 16-bit numbers, so 0xBFB9 becomes -16455. The data offset has only
            // three bytes and the byte before them holds the attributes, hence the mask.
            refs.push_back({type, static_cast<int16_t>(GetBE(fork, ref, 2)), GetBE(fork, ref + 4) & 0xFFFFFF});
        }
    }
    return refs;
}

}  // namespace

TEST(MacResourceFork, IconTypesAreListedWithTheirIds)
{
    HGLOBAL picture = Picture(32);
    BOOL ok = FALSE;
    const Bytes fork = WriteFork({{8, picture}}, &ok);
    GlobalFree(picture);
    ASSERT_TRUE(ok);

    const uint32_t map = GetBE(fork, 4), dataLength = GetBE(fork, 8), mapLength = GetBE(fork, 12);
    EXPECT_EQ(GetBE(fork, 0), 256u);
    EXPECT_EQ(map, 256u + dataLength);
    EXPECT_EQ(fork.size(), map + mapLength);
    // The data area is a single block: a four-byte length, which does not count itself, and then
    // the icns data from 260 on.
    EXPECT_EQ(GetBE(fork, 256), dataLength - 4);
    EXPECT_EQ(Bytes(fork.begin() + 260, fork.begin() + 264), (Bytes{'i', 'c', 'n', 's'}));
    EXPECT_EQ(Bytes(fork.begin(), fork.begin() + 16), Bytes(fork.begin() + map, fork.begin() + map + 16));
    EXPECT_EQ(Bytes(fork.begin() + map + 16, fork.begin() + map + 20), (Bytes{'S', 'O', 'R', 'T'}));
    EXPECT_EQ(GetBE(fork, map + 20, 2), 872u);
    // The fixed part of the map takes 28 bytes, so the type list follows it directly.
    EXPECT_EQ(GetBE(fork, map + 24, 2), 28u);
    EXPECT_EQ(GetBE(fork, map + 26, 2), mapLength);   // empty name list at the end

    const std::vector<Reference> refs = References(fork);
    ASSERT_EQ(refs.size(), 3u);
    const char* types[3] = {"icns", "icl8", "ICN#"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(refs[i].type, types[i]);
        EXPECT_EQ(refs[i].id, -16455 + i);
        // an element's offset leads to its type code inside the block
        EXPECT_EQ(Bytes(fork.begin() + 260 + refs[i].dataOffset, fork.begin() + 264 + refs[i].dataOffset),
                  Bytes(types[i], types[i] + 4));
    }
    // The icns reference leads to the block's own length; the other two point to elements inside
    // the same block instead of having data of their own.
    EXPECT_EQ(refs[0].dataOffset, 0u);

    // The fork reads back as an icon.
    const u16 path = TestTempDir() + u"\\fork.rsrc";
    ASSERT_TRUE(WriteFileBytes(path, fork.data(), fork.size()));
    CObArray icons;
    LoadMacIconFile(path.c_str(), icons);
    ASSERT_EQ(icons.GetSize(), 1);
    // Two images and not three: the 8-bit picture and its ICN# companion. The icns reference
    // stands for the container of both.
    EXPECT_EQ(static_cast<CIconGroup*>(icons.GetAt(0))->GetImageCount(), 2);
    delete static_cast<CIconGroup*>(icons.GetAt(0));
}

TEST(MacResourceFork, ForkWithoutIconsIsAFailure)
{
    // A 20x20 picture leaves the writer no icon to store. ok starts as TRUE, so FALSE can come
    // only from the writer.
    HGLOBAL picture = Picture(20);
    BOOL ok = TRUE;
    WriteFork({{32, picture}}, &ok);
    GlobalFree(picture);
    EXPECT_FALSE(ok);
}

// A fork begins with the bytes of an ICO file's header when its data starts at offset 256 (a
// CUR file's at 512): chosen by its content, a file that gives no icon as an ICO or CUR file but
// whose resource map holds is read as a fork whatever its name, and one whose map does not hold
// is not.
TEST(MacResourceFork, IsReadByItsContentWhenItsMapHolds)
{
    HGLOBAL picture = Picture(32);
    BOOL ok = FALSE;
    const Bytes fork = WriteFork({{8, picture}, {32, picture}}, &ok);
    GlobalFree(picture);
    ASSERT_TRUE(ok);
    // 256 in big-endian order is 0, 0, 1, 0, which an ICO reader takes for reserved 0 and type 1.
    ASSERT_EQ(Bytes(fork.begin(), fork.begin() + 4), (Bytes{0, 0, 1, 0}));
    const uint32_t map = GetBE(fork, 4), mapLength = GetBE(fork, 12);

    // the same fork with its data at offset 512 and a map whose copy of the header is zero
    Bytes at512(fork.begin(), fork.begin() + 256);
    at512.resize(512, 0);
    at512.insert(at512.end(), fork.begin() + 256, fork.end());
    // Moving the data and the map by 256 changes just these two offsets: the lengths stay, and the
    // offsets in the map count from the map, the type list or the data area.
    PutBE(at512, 0, 512);
    PutBE(at512, 4, map + 256);
    std::fill(at512.begin() + map + 256, at512.begin() + map + 256 + 16, 0);
    ASSERT_EQ(Bytes(at512.begin(), at512.begin() + 4), (Bytes{0, 0, 2, 0}));

    const size_t typeList = map + GetBE(fork, map + 24, 2);
    const size_t firstReference = typeList + GetBE(fork, typeList + 2 + 6, 2);
    // A type list at mapLength - 1 leaves one byte for a two-byte count, a reference at the data
    // length - 3 leaves three bytes for a four-byte length, and a stored 0xFFFE claims 65535
    // references of 12 bytes each.
    struct Case {
        const char* name;
        const char16_t* file;
        std::function<void(Bytes&)> change;
        bool holds;
    } cases[] = {
        {"named .rsrc", u"fork.rsrc", nullptr, true},
        {"named .rsc", u"fork.rsc", nullptr, true},
        {"named .ico", u"fork.ico", nullptr, true},
        {"of another name", u"fork.dat", nullptr, true},
        {"without an extension", u"fork", nullptr, true},
        {"data at 512, named .dat", u"fork.dat", [&](Bytes& b) { b = at512; }, true},
        {"map past the file's end", u"fork.dat", [&](Bytes& b) { PutBE(b, 12, mapLength + 1); }, false},
        {"map over the data", u"fork.dat", [&](Bytes& b) { PutBE(b, 4, 300); }, false},
        {"type list past the map", u"fork.dat", [&](Bytes& b) { PutBE(b, map + 24, mapLength - 1, 2); }, false},
        {"reference past the data", u"fork.dat",
         [&](Bytes& b) { PutBE(b, firstReference + 5, GetBE(fork, 8) - 3, 3); }, false},
        {"references claiming more than the map holds", u"fork.dat",
         [&](Bytes& b) { PutBE(b, typeList + 2 + 4, 0xFFFE, 2); }, false},
    };
    CObArray mac;
    const u16 plain = TestTempDir() + u"\\plain.rsrc";
    ASSERT_TRUE(WriteFileBytes(plain, fork.data(), fork.size()));
    LoadMacIconFile(plain.c_str(), mac);
    ASSERT_EQ(mac.GetSize(), 1);
    const CIconGroup& want = *static_cast<CIconGroup*>(mac.GetAt(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = fork;
        if (c.change) c.change(bytes);
        const u16 path = TestTempDir() + u"\\" + c.file;
        ASSERT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
        EXPECT_EQ(HoldsMacResourceMap(path.c_str()), c.holds ? TRUE : FALSE);
        CObArray icons;
        EXPECT_EQ(LoadIconFileByContent(path.c_str(), icons), c.holds ? 1 : 0);
        // The count above is checked by an EXPECT, which does not stop the test, so the icon is
        // taken only when there is one.
        if (c.holds && icons.GetSize() == 1) {
            const CIconGroup& got = *static_cast<CIconGroup*>(icons.GetAt(0));
            EXPECT_EQ(got.m_nKind, 1);
            ASSERT_EQ(got.GetImageCount(), want.GetImageCount());
            for (int i = 0; i < got.GetImageCount(); ++i) EXPECT_EQ(Pixels(*got.GetImage(i)), Pixels(*want.GetImage(i)));
        }
        for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
        // Several cases share the name fork.dat, so each removes its file before the next writes
        // its own.
        DeleteFileW(path.c_str());
    }
    delete static_cast<CIconGroup*>(mac.GetAt(0));

    // an ICO file stays an ICO file whatever its name
    const u16 ico = TestTempDir() + u"\\icon.rsrc";
    const Bytes icoBytes = MakeIcoFile(1, {RecordEntry(MakePatternRecord(16, 16, 4), 16, 16, 4)});
    ASSERT_TRUE(WriteFileBytes(ico, icoBytes.data(), icoBytes.size()));
    CObArray icons;
    ASSERT_EQ(LoadIconFileByContent(ico.c_str(), icons), 1);
    // Kind 0 and not 1 shows that the content was read as an ICO file in spite of the .rsrc name.
    EXPECT_EQ(static_cast<CIconGroup*>(icons.GetAt(0))->m_nKind, 0);
    delete static_cast<CIconGroup*>(icons.GetAt(0));
}
