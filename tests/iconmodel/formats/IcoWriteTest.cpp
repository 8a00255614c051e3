// ICO files written from image formats, and the orders of format lists.
#include "tests/support/TestSupport.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/IcoWrite.h"
#include "image/PackedDib.h"
#include "globals/AppSettings.h"
#include "tests/iconmodel/IconObjectFixtures.h"
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds lists of image formats, has them sorted or written as ICO files, and compares the
// resulting order as text such as "16x16/4 32x32/8". The list under test holds plain pointers
// while a second member owns the objects, so sorting moves pointers and never affects lifetimes.
// The same text is made from the directory of a written file, which lets one expected string check
// both. The sort order depends on a global setting, which a scope object changes and puts back.
struct FormatList {
    std::vector<std::unique_ptr<CIconObject>> owned;
    CObArray list;
    CIconObject* Add(int depth, int width, int height)
    {
        owned.push_back(std::make_unique<CIconObject>(depth, width, height, depth, depth == 32, FALSE));
        list.Add(owned.back().get());
        return owned.back().get();
    }
    // "WxH/depth" of each format in list order
    std::string Order() const
    {
        std::string out;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            const CIconObject* f = static_cast<const CIconObject*>(list.GetAt(i));
            out += (i ? " " : "") + std::to_string(f->m_nWidth) + "x" + std::to_string(f->m_nHeight) + "/" +
                   std::to_string(f->m_nBitCount);
        }
        return out;
    }
};

struct ExplorerOrderSetting {
    // The old value is taken in the initialiser, before the body overwrites the setting.
    explicit ExplorerOrderSetting(int value) : saved(AppSettings.winExplorerCompatibleOrder)
    {
        AppSettings.winExplorerCompatibleOrder = value;
    }
    // Runs also when a fatal check leaves the test early, so later tests do not inherit the
    // changed order.
    ~ExplorerOrderSetting() { AppSettings.winExplorerCompatibleOrder = saved; }
    int saved;
};

// Width, height and bit-count fields of each directory entry of an ICO file.
std::string DirectoryOrder(const std::vector<BYTE>& file)
{
    std::string out;
    // The count is a little-endian word at offset 4. The file must hold the whole directory, as
    // the entries are read without a length check.
    const int count = file[4] | file[5] << 8;
    for (int i = 0; i < count; ++i) {
        const BYTE* e = file.data() + 6 + 16 * i;
        // A stored 0 stands for 256, the size that does not fit in a byte.
        const int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        out += (i ? " " : "") + std::to_string(w) + "x" + std::to_string(h) + "/" + std::to_string(e[6] | e[7] << 8);
    }
    return out;
}

}  // namespace

TEST(IcoWrite, SortsForSaveUnderBothOrders)
{
    struct Case {
        int explorer;
        const char* order;
    };
    // With setting 0 the depth rises and the larger picture comes first within a depth. With
    // setting 1 the smaller 8-bit picture comes first, and the 32-bit one is last both times.
    for (const Case& c : {Case{0, "32x32/8 16x16/8 16x16/32"}, Case{1, "16x16/8 32x32/8 16x16/32"}}) {
        ExplorerOrderSetting setting(c.explorer);
        FormatList formats;
        formats.Add(8, 16, 16);
        formats.Add(32, 16, 16);
        formats.Add(8, 32, 32);
        const u16 path = TestTempDir() + u"\\order" + static_cast<char16_t>(u'0' + c.explorer) + u".ico";
        ASSERT_TRUE(WriteIcoFile(path.c_str(), formats.list));
        // The write sorts the caller's own list in place, so the list and the file's directory
        // must show the same order afterwards.
        EXPECT_EQ(formats.Order(), c.order);
        std::vector<BYTE> file;
        ASSERT_TRUE(ReadFileBytes(path, file));
        EXPECT_EQ(DirectoryOrder(file), c.order);
    }
}

TEST(IcoWrite, SortOrdersOfLargerLists)
{
    {
        ExplorerOrderSetting setting(1);
        FormatList f;
        f.Add(32, 48, 48);
        f.Add(4, 32, 32);
        f.Add(32, 16, 16);
        f.Add(8, 32, 32);
        f.Add(1, 48, 48);
        SortIconObjectsForSave(f.list);
        // The 32-bit formats come after the others. Inside each part the size rises first and then
        // the depth, which is why 48x48/1 follows 32x32/8.
        EXPECT_EQ(f.Order(), "32x32/4 32x32/8 48x48/1 16x16/32 48x48/32");
    }
    {
        ExplorerOrderSetting setting(0);
        FormatList f;
        f.Add(24, 16, 16);
        f.Add(24, 32, 16);
        f.Add(24, 32, 32);
        f.Add(1, 16, 16);
        SortIconObjectsForSave(f.list);
        EXPECT_EQ(f.Order(), "16x16/1 32x32/24 32x16/24 16x16/24");
        SortIconObjectsBySize(f.list);
        // Sorting by size turns the depth around as well: the larger picture comes first, and of
        // the two 16x16 formats the 24-bit one leads.
        EXPECT_EQ(f.Order(), "32x32/24 32x16/24 16x16/24 16x16/1");
    }
}

TEST(IcoWrite, WrittenFileReadsBackTheFormats)
{
    FormatList formats;
    CIconObject* big = formats.Add(32, 256, 256);
    big->m_icon.m_bPngCompressed = 1;
    SetFormatPixel(*big, 10, 20, 0x00FF00, 0xFF);
    CIconObject* little = formats.Add(4, 16, 16);
    SetFormatPixel(*little, 3, 3, 0xFF0000, 0);
    const u16 path = TestTempDir() + u"\\formats.ico";
    ASSERT_TRUE(WriteIcoFile(path.c_str(), formats.list));
    std::vector<BYTE> file;
    ASSERT_TRUE(ReadFileBytes(path, file));
    EXPECT_EQ(DirectoryOrder(file), "16x16/4 256x256/32");
    // The second entry, because the sort has put the 4-bit format before the 256x256 one although
    // it was added later.
    const BYTE* pngEntry = file.data() + 6 + 16;
    const uint32_t offset = pngEntry[12] | pngEntry[13] << 8 | pngEntry[14] << 16 | pngEntry[15] << 24;
    ASSERT_LT(offset + 4, file.size());
    // A PNG has its letters from the second byte on, while a bitmap record would have part of its
    // header size here.
    EXPECT_EQ(file[offset + 1], 'P');

    CObArray icons;
    LoadIcoFile(path.c_str(), icons);
    ASSERT_EQ(icons.GetSize(), 1);
    CIconGroup* icon = static_cast<CIconGroup*>(icons.GetAt(0));
    ASSERT_EQ(icon->GetImageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        CIconObject back(*icon->GetImage(i), FALSE);
        if (back.m_nWidth == 16) {
            EXPECT_EQ(PixelAt(back.m_bmColor, 3, 3), 0xFF0000u);
            // The last argument of SetFormatPixel returns as the mask: 0 as black here, 0xFF as
            // white in the 32-bit picture. The neighbour has the opposite value in both, so
            // exactly the painted pixel is told apart.
            EXPECT_EQ(PixelAt(back.m_bmMask, 3, 3), 0u);
            EXPECT_EQ(PixelAt(back.m_bmMask, 4, 3), 0xFFFFFFu);
        } else {
            EXPECT_EQ(PixelAt(back.m_bmColor, 10, 20), 0x00FF00u);
            EXPECT_EQ(PixelAt(back.m_bmMask, 10, 20), 0xFFFFFFu);
            EXPECT_EQ(PixelAt(back.m_bmMask, 11, 20), 0u);
        }
    }
    // The array holds plain pointers, so the group that the reader made is deleted here by hand.
    delete icon;

    CObArray none;
    // An empty list is refused before the existing file is touched, unlike a group without images,
    // whose save writes a bare header.
    EXPECT_FALSE(WriteIcoFile(path.c_str(), none));
    std::vector<BYTE> still;
    ASSERT_TRUE(ReadFileBytes(path, still));
    EXPECT_EQ(still, file);
}
