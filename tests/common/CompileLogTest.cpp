// The compile message log: formatted lines, error lines, order, emptying, and a job writing it
// from its worker thread.
#include "tests/support/TestSupport.h"
#include "common/CompileLog.h"

namespace {

// Exercises the compile message log, a global list of lines that the adding functions append to
// and the tests read back by index. Because that list outlives a test, the fixture empties it both
// before and after, so line numbers start at 0. The formatter is tested without the fixture, since
// it returns its text and the test reads no log. The last test fills the log from a second thread
// and reads it after waiting for that thread.
class CompileLogState : public ::testing::Test {
protected:
    void SetUp() override { ClearCompileMessages(); }
    void TearDown() override { ClearCompileMessages(); }
    static u16 Line(int i) { return u16(g_compileLog[i].GetString()); }
};

TEST_F(CompileLogState, LinesInTheOrderWritten)
{
    AddCompileMessage(u"first");
    AddCompilingMessage(u"Toolbar.icl");
    AddCompileErrorFormat(u"%s not found", u"a.ico");
    AddCompileError(u"no icons");
    AddCompileMessageFormat(u"%s: %s of %s (%s)", u"pack", u"3", u"12", u"skipped");
    // A null message still adds a line, an empty one, which is why six entries are expected.
    AddCompileMessage(nullptr);
    ASSERT_EQ(g_compileLog.GetSize(), 6);
    EXPECT_EQ(Line(0), u"first");
    EXPECT_EQ(Line(1), u"Compiling \"Toolbar.icl\"...");
    EXPECT_EQ(Line(2), u"[ERROR]: a.ico not found");
    EXPECT_EQ(Line(3), u"[ERROR]: no icons");
    EXPECT_EQ(Line(4), u"pack: 3 of 12 (skipped)");
    EXPECT_EQ(Line(5), u"");
    ClearCompileMessages();
    EXPECT_EQ(g_compileLog.GetSize(), 0);
}

TEST(CompileLogFormat, PlaceholdersTakeTheFourStringsInOrder)
{
    struct Case {
        const char16_t* format;
        const char16_t* expected;
    } cases[] = {
        {u"%s", u"A"},
        {u"%s-%s-%s-%s", u"A-B-C-D"},
        {u"%s and %s", u"A and B"},               // fewer placeholders ignore the rest
        {u"%s%s%s%s%s%s", u"ABCD"},               // more than four stay empty
        {u"100%% of %s", u"100% of A"},
        {u"%d %x %n %S", u"%d %x %n %S"},         // nothing else is read as a placeholder
        {u"trailing %", u"trailing %"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(u16(FormatCompileMessage(c.format, u"A", u"B", u"C", u"D").GetString()), c.expected)
            << Narrow(c.format);
    // A null string prints as nothing but still uses up its placeholder, so B lands in the second
    // one.
    EXPECT_EQ(u16(FormatCompileMessage(u"[%s|%s]", nullptr, u"B", nullptr, nullptr).GetString()), u"[|B]");
    EXPECT_EQ(u16(FormatCompileMessage(nullptr, u"A", u"B", u"C", u"D").GetString()), u"");
}

DWORD WINAPI WriteManyLines(LPVOID)
{
    for (int i = 0; i < 3000; ++i) {
        WCHAR n[16];
        wsprintfW(n, u"%d", i);
        AddCompileErrorFormat(u"item %s of a long job with a long line of text", n);
    }
    return 0;
}

TEST_F(CompileLogState, AJobOnItsWorkerThreadFillsTheLog)
{
    HANDLE worker = CreateThread(nullptr, 0, WriteManyLines, nullptr, 0, nullptr);
    ASSERT_NE(worker, nullptr);
    WaitForSingleObject(worker, 30000);
    CloseHandle(worker);
    ASSERT_EQ(g_compileLog.GetSize(), 3000);
    // The total must pass what 16 bits can count. Each line has 53 characters plus its number's
    // digits, 169890 in all.
    size_t total = 0;
    for (int i = 0; i < 3000; ++i) total += g_compileLog[i].GetLength();
    EXPECT_GT(total, 65535u);
    EXPECT_EQ(Line(0), u"[ERROR]: item 0 of a long job with a long line of text");
    EXPECT_EQ(Line(2999), u"[ERROR]: item 2999 of a long job with a long line of text");
}

}  // namespace
