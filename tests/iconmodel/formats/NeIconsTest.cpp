// Icons of 16-bit NE files: hand-made icon libraries with and without the library's name
// marker, and damaged headers and tables.
#include "tests/support/TestSupport.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/PeIcons.h"
#include "tests/iconmodel/IconTestImages.h"
#include "tests/iconmodel/formats/NeModuleBuilder.h"
#include "tests/support/ResourceMeter.h"
#include <string>

namespace {

// The array stores plain pointers, so the list deletes the icons itself, also when a failed ASSERT
// leaves the test early.
struct NeIconList {
    CObArray icons;
    ~NeIconList()
    {
        for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
    }
    int Size() const { return static_cast<int>(icons.GetSize()); }
    CIconGroup* operator[](int i) const { return static_cast<CIconGroup*>(icons.GetAt(i)); }
};

// Each name is a length byte followed by its characters, and a zero length ends the table. The
// first name, ICL, is the marker; the next three belong to the groups in their order. The explicit
// 18 counts four, six, two and six bytes.
const std::string kLibraryNames = std::string("\3ICL\5First\1@\5Third", 18) + std::string(1, '\0');

// Three images (16x16 4-bit, 32x32 8-bit, 16x16 1-bit) and three groups: {1, 2}, {3} marked
// Mac, {2}.
Bytes MakeLibrary(const std::string& names, NeLayout* layout = nullptr, const Bytes& firstImage = Bytes())
{
    const std::vector<Bytes> images = {firstImage.empty() ? MakePatternRecord(16, 16, 4) : firstImage,
                                       MakePatternRecord(32, 32, 8), MakePatternRecord(16, 16, 1)};
    // Ids count the images from 1, and the second number is the reserved byte of the group's
    // entries, which sets the icon's kind.
    return MakeNeFile(images, {{{1, 2}, 0}, {{3}, 1}, {{2}, 0}}, names, layout);
}

u16 WriteNe(const char16_t* name, const Bytes& bytes)
{
    const u16 path = TestTempDir() + u"\\" + name;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    return path;
}

}  // namespace

TEST(NeIcons, LibraryWithNameMarkerGivesNamedIcons)
{
    NeLayout layout;
    const u16 path = WriteNe(u"named.icl", MakeLibrary(kLibraryNames, &layout));
    NeIconList list;
    LoadIconFileGroups(path.c_str(), list.icons);   // .icl through the dispatcher
    ASSERT_EQ(list.Size(), 3);
    struct {
        const char16_t* name;
        int kind;
        std::vector<int> depths;
    } expected[] = {{u"First", 0, {4, 8}}, {u"", 1, {1}}, {u"Third", 0, {8}}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(u16(list[i]->m_strName.GetString()), expected[i].name);   // "@" is no name
        EXPECT_EQ(list[i]->m_nKind, expected[i].kind);
        std::vector<int> depths;
        for (int j = 0; j < list[i]->GetImageCount(); ++j) depths.push_back(list[i]->GetImage(j)->GetBitDepth());
        EXPECT_EQ(depths, expected[i].depths);
    }
    // images remember where they lie in the file
    EXPECT_EQ(list[0]->GetImage(0)->m_nFileOffset, static_cast<int>(layout.imageData[0]));
    EXPECT_EQ(list[0]->GetImage(1)->m_nFileOffset, static_cast<int>(layout.imageData[1]));
    EXPECT_EQ(list[1]->GetImage(0)->m_nFileOffset, static_cast<int>(layout.imageData[2]));
    // The record must come back byte for byte, not just with the right size and depth.
    EXPECT_EQ(RecordBytes(*list[1]->GetImage(0)), MakePatternRecord(16, 16, 1));
}

TEST(NeIcons, WithoutNameMarkerIconsAreUnnamed)
{
    // One table begins with an ordinary module name. In the other, the first name has the marker's
    // length but a different last letter, so the "First" after it must not be taken for an icon's
    // name either.
    const std::string moduleName = std::string("\5HELLO\0\0\0", 9);
    for (const std::string& names : {moduleName, std::string("\3ICX\5First", 10)}) {
        NeIconList list;
        ExtractIconsFromExecutable(list.icons, WriteNe(u"plain.exe", MakeLibrary(names)).c_str());
        ASSERT_EQ(list.Size(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(list[i]->m_strName.IsEmpty()) << i;
    }
}

TEST(NeIcons, PngImageIsNotReadAndLaterImagesKeepTheirIds)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature is followed by zeros and no chunks: enough to be recognised as PNG, with
    // nothing to decode.
    png.resize(64, 0);
    NeIconList list;
    ExtractIconsFromExecutable(list.icons, WriteNe(u"png.icl", MakeLibrary(kLibraryNames, nullptr, png)).c_str());
    // group {1, 2} keeps image 2 only; image 2 is still the one group {2} names
    ASSERT_EQ(list.Size(), 3);
    ASSERT_EQ(list[0]->GetImageCount(), 1);
    EXPECT_EQ(list[0]->GetImage(0)->GetBitDepth(), 8);
    EXPECT_EQ(list[1]->GetImage(0)->GetBitDepth(), 1);
    // If ids were given only to images that could be read, id 2 would now mean the 1-bit image and
    // this depth would be 1.
    EXPECT_EQ(list[2]->GetImage(0)->GetBitDepth(), 8);
}

TEST(NeIcons, DamagedHeadersAndTablesAreHandledSafely)
{
    NeLayout layout;
    const Bytes good = MakeLibrary(kLibraryNames, &layout);
    // Offsets in the NE header count from 64, and those in the resource records are shifted left
    // by 4: 0xFFFF becomes 1048560, far past these few kilobytes. A cut at resourceTable + 40
    // falls inside the icon records, which end at 2 + 8 + 3 * 12 = 46.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        int icons;   // -1: any number, as long as nothing breaks
    } cases[] = {
        {"no expected Windows version: the table is read all the same", [&](Bytes& f) { f[64 + 63] = 0; }, 3},
        {"no resource table", [&](Bytes& f) { PutLE(f, 64 + 36, 0, 2); }, 0},
        {"no resident-name table", [&](Bytes& f) { PutLE(f, 64 + 38, 0, 2); }, 0},
        {"alignment shift above 16", [&](Bytes& f) { PutLE(f, layout.resourceTable, 17, 2); }, 0},
        {"resource table past the end", [&](Bytes& f) { PutLE(f, 64 + 36, 0xFFF0, 2); }, 0},
        {"icon count past the end", [&](Bytes& f) { PutLE(f, layout.resourceTable + 4, 0xFFFF, 2); }, 0},
        {"group entry count past the end", [&](Bytes& f) { PutLE(f, layout.groupData[0] + 4, 0xFFFF, 2); }, -1},
        {"image offset past the end",
         [&](Bytes& f) { PutLE(f, layout.iconRecords[2], 0xFFFF, 2); }, 2},   // the Mac icon loses its one image
        {"group offset past the end", [&](Bytes& f) { PutLE(f, layout.groupRecords[0], 0xFFFF, 2); }, 2},
        {"image record cut by the end of the file", [&](Bytes& f) { f.resize(layout.groupData[0] - 8); }, 0},
        {"header offset past the end", [&](Bytes& f) { PutLE(f, 60, 0xFFFF, 2); }, 0},
        {"table end missing", [&](Bytes& f) { f.resize(layout.resourceTable + 40); }, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        Bytes f = good;
        c.damage(f);
        NeIconList list;
        // The letter gives each case a file of its own: damageda.icl, damagedb.icl and so on.
        const u16 name = u"damaged" + std::u16string(1, char16_t(u'a' + n++)) + u".icl";
        ExtractIconsFromExecutable(list.icons, WriteNe(name.c_str(), f).c_str());
        if (c.icons >= 0) {
            EXPECT_EQ(list.Size(), c.icons) << c.what;
        }
        // This also covers the case without a fixed count: an icon whose images are all gone must
        // not be listed.
        for (int i = 0; i < list.Size(); ++i) EXPECT_GT(list[i]->GetImageCount(), 0) << c.what;
    }
}

TEST(NeIcons, ManyImagesAndGroupsOfASmallFileCostLittle)
{
    // 2000 image records, each a header declaring 1024x1024 at 32 bits without rows; one group
    // naming every image and 500 groups naming the first again
    Bytes header(40, 0);
    PutLE(header, 0, 40, 4);
    PutLE(header, 4, 1024, 4);
    // The height in an icon record counts the colour rows and the mask rows, so 1024 is written as
    // 2048.
    PutLE(header, 8, 2048, 4);
    PutLE(header, 12, 1, 2);
    PutLE(header, 14, 32, 2);
    // Each image would take 4 MB of pixels, so 80,000 bytes of headers lay claim to about 8 GB.
    const std::vector<Bytes> images(2000, header);
    std::vector<NeGroupSpec> groups(501);
    for (WORD id = 1; id <= 2000; ++id) groups[0].iconIds.push_back(id);
    for (size_t g = 1; g < groups.size(); ++g) groups[g].iconIds = {1, 1, 1};
    const u16 path = TestTempDir() + u"\\many.icl";
    // The resource table takes 12 bytes for each image and each group, here about 30 KB. The
    // offset of the name table behind it has only 16 bits, which limits how far these numbers can
    // grow.
    const Bytes file = MakeNeFile(images, groups, "");
    ASSERT_TRUE(WriteFileBytes(path, file.data(), file.size()));
    ExpectBoundedWork("2000 empty images in 501 groups", [&] {
        NeIconList list;
        LoadIconFileGroups(path.c_str(), list.icons);
        ASSERT_GT(list.Size(), 0);
        EXPECT_LT(list[0]->GetImageCount(), 2000);   // the file does not hold what it declares
        for (int i = 1; i < list.Size(); ++i) EXPECT_EQ(list[i]->GetImageCount(), 1);   // named once
    });
}
