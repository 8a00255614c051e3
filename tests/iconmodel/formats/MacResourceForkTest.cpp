// Mac resource forks: the header, the map and its references, and reading the fork back.
#include "tests/support/TestSupport.h"
#include "fx/File.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/MacResourceFork.h"
#include "tests/iconmodel/formats/IcnsTestBytes.h"

namespace {

HGLOBAL Picture(int side)
{
    return MakeDib32(side, side, [](int x, int y) { return 0xFF000000u | ((x * 8) << 16) | ((y * 8) << 8) | 0x40; });
}

Bytes WriteFork(const std::vector<IcnsPicture>& pictures, BOOL* ok = nullptr)
{
    CMemFile file;
    const BOOL written = WriteMacResourceFork(file, pictures, 0);
    if (ok) *ok = written;
    Bytes bytes(static_cast<size_t>(file.GetLength()));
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
    const size_t map = GetBE(fork, 4);
    const size_t typeList = map + GetBE(fork, map + 24, 2);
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
    EXPECT_EQ(GetBE(fork, 256), dataLength - 4);
    EXPECT_EQ(Bytes(fork.begin() + 260, fork.begin() + 264), (Bytes{'i', 'c', 'n', 's'}));
    EXPECT_EQ(Bytes(fork.begin(), fork.begin() + 16), Bytes(fork.begin() + map, fork.begin() + map + 16));
    EXPECT_EQ(Bytes(fork.begin() + map + 16, fork.begin() + map + 20), (Bytes{'S', 'O', 'R', 'T'}));
    EXPECT_EQ(GetBE(fork, map + 20, 2), 872u);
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
    EXPECT_EQ(refs[0].dataOffset, 0u);

    // The fork reads back as an icon.
    const u16 path = TestTempDir() + u"\\fork.rsrc";
    ASSERT_TRUE(WriteFileBytes(path, fork.data(), fork.size()));
    CObArray icons;
    LoadMacIconFile(path.c_str(), icons);
    ASSERT_EQ(icons.GetSize(), 1);
    EXPECT_EQ(static_cast<CIconGroup*>(icons.GetAt(0))->GetImageCount(), 2);
    delete static_cast<CIconGroup*>(icons.GetAt(0));
}

TEST(MacResourceFork, ForkWithoutIconsIsAFailure)
{
    HGLOBAL picture = Picture(20);
    BOOL ok = TRUE;
    WriteFork({{32, picture}}, &ok);
    GlobalFree(picture);
    EXPECT_FALSE(ok);
}
