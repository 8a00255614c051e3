// Tag search, number reading and text-file decoding of templates and macros.
#include "fx/Collections.h"
#include "iconmodel/templates/TagText.h"
#include "tests/iconmodel/templates/TemplateTestSupport.h"

TEST(TemplateTagText, FindsFirstElementAndFallsBackToDefault)
{
    struct Case { const char16_t* text; const char16_t* tag; BOOL found; const char16_t* out; } cases[] = {
        {u"<A>one</A><A>two</A>", u"A", TRUE, u"one"},
        {u"<A> 12 </A>", u"A", TRUE, u" 12 "},         // verbatim, no trimming
        {u"<A></A>", u"A", TRUE, u""},
        {u"<a>x</a>", u"A", FALSE, u"dflt"},           // tags are case-sensitive
        {u"<A>unclosed", u"A", FALSE, u"dflt"},
        {u"</NAME><X><NAME>n</NAME></X>", u"NAME", FALSE, u"dflt"},  // closing tag before the opening one
        {u"<!-- <A>c</A> -->", u"A", TRUE, u"c"},      // comments are not understood
    };
    for (const Case& c : cases) {
        CString out;
        EXPECT_EQ(c.found, GetXmlElement(c.text, c.tag, u"dflt", out)) << Narrow(c.text);
        EXPECT_EQ(u16(c.out), out.Str()) << Narrow(c.text);
    }
}

TEST(TemplateTagText, ListSkipsEmptyElementsAndClosingTagsBeforeOpening)
{
    CStringArray list;
    ASSERT_TRUE(GetXmlElementList(u"<F>1</F><F></F></F><F>2</F><F>3<F>4</F>", u"F", &list));
    // "<F>3<F>4</F>": elements do not nest, the content runs to the next closing tag
    ASSERT_EQ(3, list.GetSize());
    EXPECT_EQ(u16(u"1"), list[0].Str());
    EXPECT_EQ(u16(u"2"), list[1].Str());
    EXPECT_EQ(u16(u"3<F>4"), list[2].Str());
    EXPECT_FALSE(GetXmlElementList(u"<F>1</F>", u"F", nullptr));
}

TEST(TemplateTagText, ReadsIntegersLikeTheCLibrary)
{
    struct Case { const char16_t* text; int value; } cases[] = {
        {u"42", 42}, {u"  -5", -5}, {u"+7px", 7}, {u"abc", 0}, {u"", 0}, {u"\t\r\n3", 3},
        {u"99999999999", 0x7FFFFFFF}, {u"-99999999999", -0x7FFFFFFF - 1}, {u"- 4", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, ParseTagInt(c.text)) << Narrow(c.text);
}

TEST(TemplateTagText, DecodesFilesByByteOrderMarkElseLineByLine)
{
    const u16 folder = FreshFolder(u"tagtext");
    struct Case { const char* name; std::string bytes; const char16_t* text; } cases[] = {
        {"le.xml", std::string("\xFF\xFE<\0A\0>\0\xE9\0\n\0x\0", 14), u"<A>\u00E9\r\nx\r\n"},
        {"be.xml", std::string("\xFE\xFF\0<\0A\0>\0\xE9\0\r\0\n", 14), u"<A>\u00E9\r\n"},
        {"bom8.xml", "\xEF\xBB\xBF<A>\xC3\xA9</A>", u"<A>\u00E9</A>\r\n"},
        // a valid UTF-8 line is decoded, an invalid one keeps one character per byte
        {"mixed.xml", "\xC3\xA9\r\n\xE9t\xE9\n", u"\u00E9\r\n\u00E9t\u00E9\r\n"},
        {"odd.xml", std::string("\xFF\xFEZ\0q", 5), u"Z\r\n"},
    };
    for (const Case& c : cases) {
        const u16 path = folder + u"\\" + u16(c.name, c.name + strlen(c.name));
        WriteText(path, c.bytes);
        EXPECT_EQ(u16(c.text), ReadTextFile(path.c_str()).Str()) << c.name;
    }
    EXPECT_TRUE(ReadTextFile((folder + u"\\missing.xml").c_str()).IsEmpty());
}

TEST(TemplateTagText, StopsAfterTheLineThatCrossesTheLimit)
{
    // 1000-character lines: line k ends at k * 1002 characters; the line that passes 1,048,576
    // is kept, the next one is not.
    std::string text;
    const std::string line(1000, 'a');
    for (int i = 0; i < 1100; ++i) text += line + "\n";
    text += "<TAIL>x</TAIL>\n";
    const u16 path = FreshFolder(u"limit") + u"\\big.xml";
    WriteText(path, text);
    const CString read = ReadTextFile(path.c_str());
    EXPECT_EQ(1047 * 1002, read.GetLength());  // 1046 lines give 1,048,092; line 1047 crosses
    CString tail;
    EXPECT_FALSE(GetXmlElement(read, u"TAIL", u"", tail));
}
