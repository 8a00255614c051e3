// Data appended after a program's sections, found through the section table of 32- and 64-bit
// modules, and damaged headers.
#include "tests/support/TestSupport.h"
#include "iconlib/ProgramFileIcons.h"
#include <string>

// Writes altered copies of built DLLs into the test folder and runs FindAppendedData over them.
// The first test compares an unaltered copy with one that has a known tail; the second overwrites
// single header fields of a copy that does have a tail. Both check the return value together with
// the length.
TEST(ProgramFileIcons, AppendedDataIsFoundAfterTheLastSection)
{
    for (const char16_t* module : {u"pe-i686\\blankdll.dll", u"pe-x86_64\\blankdll.dll"}) {
        std::vector<BYTE> bytes;
        ASSERT_TRUE(ReadFileBytes(BuildPath(module), bytes));
        const u16 plain = TestTempDir() + u"\\plain.dll", appended = TestTempDir() + u"\\appended.dll";
        ASSERT_TRUE(WriteFileBytes(plain, bytes.data(), bytes.size()));
        EXPECT_FALSE(FindAppendedData(plain.c_str(), nullptr, nullptr)) << Narrow(module);
        const std::string tail = "PAYLOAD-AFTER-THE-IMAGE";
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        ASSERT_TRUE(WriteFileBytes(appended, bytes.data(), bytes.size()));
        std::vector<BYTE> data;
        DWORD length = 0;
        ASSERT_TRUE(FindAppendedData(appended.c_str(), &data, &length)) << Narrow(module);
        EXPECT_EQ(length, tail.size());
        EXPECT_EQ(std::string(data.begin(), data.end()), tail);
    }
}

TEST(ProgramFileIcons, DamagedHeadersGiveNoAppendedData)
{
    std::vector<BYTE> good;
    ASSERT_TRUE(ReadFileBytes(BuildPath(u"pe-i686\\blankdll.dll"), good));
    // With these 16 bytes the undamaged file would have appended data, so a FALSE below comes from
    // the damaged field and not from an absent tail.
    good.resize(good.size() + 16, 0xAB);
    // Takes the low two bytes of the little-endian header offset at byte 60, enough while the PE
    // header starts below 65536.
    const DWORD pe = good[60] | good[61] << 8;
    struct {
        const char* what;
        size_t at;
        std::vector<BYTE> value;
    } cases[] = {
        {"header offset past the end", 60, {0xF0, 0xFF, 0xFF, 0x7F}},
        {"not a PE header", pe, {'X'}},
        {"section count past the end", pe + 6, {0xFF, 0xFF}},
        {"optional header too small for its fields", pe + 20, {8, 0}},
        {"optional header past the end", pe + 20, {0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        std::vector<BYTE> f = good;
        for (size_t i = 0; i < c.value.size(); ++i) f[c.at + i] = c.value[i];
        const u16 path = TestTempDir() + u"\\damaged.dll";
        ASSERT_TRUE(WriteFileBytes(path, f.data(), f.size()));
        std::vector<BYTE> data;
        // Starts at 1 so that the zero expected below must have been written by the call.
        DWORD length = 1;
        EXPECT_FALSE(FindAppendedData(path.c_str(), &data, &length)) << c.what;
        EXPECT_EQ(length, 0u) << c.what;
    }
    EXPECT_FALSE(FindAppendedData((TestTempDir() + u"\\missing.dll").c_str(), nullptr, nullptr));
}
