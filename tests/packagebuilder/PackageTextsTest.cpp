// The information and licence pages' text files: read whatever their encoding, saved as UTF-8.
#include "tests/support/TestSupport.h"
#include "packagebuilder/PackageTexts.h"

namespace {

CString ReadBytes(const std::vector<BYTE>& bytes, int maxChars = 32768)
{
    const u16 path = TestTempDir() + u"\\text.txt";
    EXPECT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    return ReadTextFileAnyEncoding(path.c_str(), maxChars);
}

} // namespace

TEST(PackageTexts, ReadsEveryEncoding)
{
    struct Case { const char* what; std::vector<BYTE> bytes; std::u16string text; } cases[] = {
        {"UTF-16LE", {0xFF, 0xFE, 'A', 0, 'B', 0}, u"AB"},
        {"UTF-16BE", {0xFE, 0xFF, 0, 'A', 0x20, 0xAC}, u"A\u20AC"},
        {"UTF-8 with mark", {0xEF, 0xBB, 0xBF, 'a', '\r', '\n', 'b'}, u"a\r\nb\r\n"},
        {"UTF-8 without mark", {'x', 0xC3, 0xA9, '\n', '\n', 'y'}, u"x\u00E9\r\n\r\ny\r\n"},
        {"a line that is not UTF-8", {'o', 'k', '\n', 'b', 0xE9, 't', 'e'}, u"ok\r\nb\u00E9te\r\n"},
        {"two bytes", {'a', 'b'}, u""},
        {"one byte", {'a'}, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadBytes(c.bytes).ToUtf8(), CString(c.text.c_str()).ToUtf8()) << c.what;
    EXPECT_TRUE(ReadTextFileAnyEncoding((TestTempDir() + u"\\missing.txt").c_str(), 100).IsEmpty());
}

TEST(PackageTexts, StopsOnceTheLimitIsPassed)
{
    // UTF-16: one character beyond the limit is gathered, then reading stops.
    std::vector<BYTE> wide = {0xFF, 0xFE};
    for (int i = 0; i < 100; ++i) { wide.push_back('a'); wide.push_back(0); }
    EXPECT_EQ(ReadBytes(wide, 10).GetLength(), 11);

    // UTF-8: whole lines are taken until the characters (two for each line end) pass the limit.
    std::vector<BYTE> lines;
    for (int i = 0; i < 50; ++i) { lines.push_back('a'); lines.push_back('b'); lines.push_back('\n'); }
    EXPECT_EQ(ReadBytes(lines, 10).ToUtf8(), "ab\r\nab\r\nab\r\n");

    // A long single line of 3-byte characters stays valid where the read is cut.
    std::vector<BYTE> euros;
    for (int i = 0; i < 20000; ++i) { euros.push_back(0xE2); euros.push_back(0x82); euros.push_back(0xAC); }
    const CString text = ReadBytes(euros, 100);
    ASSERT_GT(text.GetLength(), 100);
    EXPECT_EQ(LPCWSTR(text)[0], u'\u20AC');
}

TEST(PackageTexts, WritesUtf8AndReplacesTheFile)
{
    const u16 path = TestTempDir() + u"\\saved.txt";
    const BYTE old[] = {'o', 'l', 'd', ' ', 't', 'e', 'x', 't', ' ', 'l', 'o', 'n', 'g', 'e', 'r'};
    ASSERT_TRUE(WriteFileBytes(path, old, sizeof old));
    ASSERT_TRUE(WriteTextFileUtf8(path.c_str(), u"caf\u00E9\r\nline"));
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    const std::vector<BYTE> expected = {'c', 'a', 'f', 0xC3, 0xA9, '\r', '\n', 'l', 'i', 'n', 'e'};
    EXPECT_EQ(bytes, expected);

    // What is written reads back the same (each line then ends with CR LF).
    EXPECT_EQ(ReadTextFileAnyEncoding(path.c_str(), 100).ToUtf8(), "caf\xC3\xA9\r\nline\r\n");

    // A folder that does not exist: nothing is written and the answer is false.
    EXPECT_FALSE(WriteTextFileUtf8((TestTempDir() + u"\\no\\such\\folder\\x.txt").c_str(), u"x"));
}
