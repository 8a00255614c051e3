// MacBinary files: the header with its CRC, the padding, the file-kind test, saving icons in
// the Mac containers and reading them back.
#include "tests/support/TestSupport.h"
#include "fx/File.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcnsWrite.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/MacBinary.h"
#include "tests/iconmodel/formats/IcnsTestBytes.h"
#include "tests/iconmodel/formats/IconFileTestFiles.h"

namespace {

// An icon of a 32x32 8-bit image and a 16x16 32-bit image.
void AddImages(CIconGroup& icon)
{
    for (auto [side, bits] : {std::pair<int, int>{32, 8}, {16, 32}}) {
        CQvIcon image;
        const Bytes record = MakePatternRecord(side, side, bits);
        ASSERT_TRUE(image.ReadFromMemory(record.data(), static_cast<DWORD>(record.size()), 0));
        ASSERT_TRUE(icon.AddImage(&image));
    }
}

}  // namespace

TEST(MacBinary, CrcIsXmodem)
{
    // These nine digits are the customary check input for CRCs, and 0x31C3 is the known result of
    // the XMODEM variant. It starts from 0, which is why no input at all gives 0.
    const char* check = "123456789";
    EXPECT_EQ(MacBinaryCrc16(reinterpret_cast<const BYTE*>(check), 9), 0x31C3);
    EXPECT_EQ(MacBinaryCrc16(nullptr, 0), 0);
}

TEST(MacBinary, HeaderWrapsTheForkAndPadsTo128)
{
    HGLOBAL picture = MakeDib32(32, 32, [](int x, int y) { return 0xFF000000u | (x << 18) | (y << 3); });
    const u16 path = Temp(u"A very long icon name that goes on well past the sixty-three characters.bin");
    CMemFile file;
    ASSERT_TRUE(WriteMacBinaryFile({{32, picture}}, file, path.c_str(), 0));
    GlobalFree(picture);
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));

    EXPECT_EQ(bytes.size() % 128, 0u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 63);
    // The cut falls inside "characters", so neither the rest of that word nor the extension
    // reaches the header.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2]), 63),
              std::string("A very long icon name that goes on well past the sixty-three ch"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[65]), 8), "rsrcQORV");
    EXPECT_EQ(bytes[73], 5);
    // Bytes 83 and 87 hold the lengths of the data fork and the resource fork. With an empty data
    // fork, the resource fork follows the 128-byte header directly.
    EXPECT_EQ(GetBE(bytes, 83), 0u);
    const uint32_t forkLength = GetBE(bytes, 87);
    EXPECT_EQ(GetBE(bytes, 128), 256u);                               // the fork starts at 128
    EXPECT_EQ(forkLength, GetBE(bytes, 128 + 4) + GetBE(bytes, 128 + 12));   // map offset + map length
    // The subtraction is unsigned, so a fork length greater than the file holds wraps to a huge
    // number and fails here, just as a whole block of needless padding does.
    EXPECT_LT(bytes.size() - 128 - forkLength, 128u);
    // Mac times count seconds from the start of 1904, so a clock value counted from 1970 would
    // fall short of the bound below.
    EXPECT_EQ(GetBE(bytes, 91), GetBE(bytes, 95));
    EXPECT_GT(GetBE(bytes, 91), 3786825600u);                         // after 2024-01-01
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[102]), 4), "mBIN");
    EXPECT_EQ(bytes[122], 0x81);
    EXPECT_EQ(bytes[123], 0x81);
    // The CRC covers the 124 bytes before it, so the name, lengths and times must be in place
    // before it is computed.
    EXPECT_EQ(GetBE(bytes, 124, 2), MacBinaryCrc16(bytes.data(), 124));
    for (size_t i = 128 + forkLength; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST(MacBinary, IconsSaveAndReadBackInEveryMacContainer)
{
    CIconGroup icon;
    AddImages(icon);
    for (const char16_t* name : {u"saved.icns", u"saved.rsrc", u"saved.rsc", u"saved.bin"}) {
        const u16 path = Temp(name);
        ASSERT_TRUE(icon.SaveAsMacIcon(path.c_str(), 0)) << Narrow(name);
        // The std::u16string makes this a comparison of text; two char16_t pointers would compare
        // addresses.
        EXPECT_EQ(IsMacBinaryFile(path.c_str()), name == std::u16string(u"saved.bin")) << Narrow(name);
        IconList list;
        ASSERT_EQ(LoadIconFileGroups(path.c_str(), list.icons), 1) << Narrow(name);
        EXPECT_EQ(list[0]->m_nKind, 1);
        // 32x32 8-bit, its ICN# 1-bit companion, 16x16 32-bit
        EXPECT_EQ(list[0]->GetImageCount(), 3) << Narrow(name);
    }
}

TEST(MacBinary, FailedMacSavesLeaveTheTargetAlone)
{
    const Bytes previous = {'o', 'l', 'd'};
    CIconGroup icon;
    AddImages(icon);
    CIconGroup unfit;   // a 24-bit image only
    CQvIcon image;
    const Bytes record = MakePatternRecord(32, 32, 24);
    ASSERT_TRUE(image.ReadFromMemory(record.data(), static_cast<DWORD>(record.size()), 0));
    ASSERT_TRUE(unfit.AddImage(&image));
    // The cases are a usable icon under an extension that is no Mac container, a 24-bit image in
    // two containers, and an icon without images, for which nullptr stands.
    struct Case {
        const char16_t* name;
        CIconGroup* icon;
    } cases[] = {{u"kind.png", &icon}, {u"unfit.icns", &unfit}, {u"unfit.bin", &unfit}, {u"empty.rsrc", nullptr}};
    CIconGroup empty;
    for (const Case& c : cases) {
        const u16 path = Temp(c.name);
        // Old content is put in place first, so a save that truncates the target before it knows
        // the outcome shows up as changed bytes.
        ASSERT_TRUE(WriteFileBytes(path, previous.data(), previous.size()));
        EXPECT_FALSE((c.icon ? c.icon : &empty)->SaveAsMacIcon(path.c_str(), 0)) << Narrow(c.name);
        EXPECT_EQ(ReadBytes(path), previous) << Narrow(c.name);
    }
    EXPECT_FALSE(IsMacBinaryFile(Temp(u"no such file.bin").c_str()));
}
