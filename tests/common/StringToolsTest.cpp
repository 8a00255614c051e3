// Fields and pieces of separated texts, filter patterns, URL encoding, UTF-8 units and the
// print macros.
#include "tests/support/TestSupport.h"
#include "common/StringTools.h"
#include "common/TextFormats.h"
#include "fx/Collections.h"

namespace {

// Each piece is put in brackets so that empty ones show in the result: "a,,b," gives
// "[pre][a][][b]". The leading "pre" also shows that SplitString appends after what the array
// already holds.
std::string Pieces(LPCWSTR text, WCHAR sep)
{
    CStringArray list;
    list.Add(u"pre");  // the array is not emptied first
    SplitString(text, sep, list);
    std::string all;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) all += "[" + list[i].ToUtf8() + "]";
    return all;
}

}  // namespace

TEST(StringSplit, ExtractToken)
{
    // The index counts fields from zero. A negative index or one past the last field gives an
    // empty string, so a caller cannot tell a field that is empty ("a||c", index 1) from one that
    // does not exist ("Title/b:x/d:1", index 3).
    struct Case {
        const char16_t* text;
        WCHAR sep;
        int index;
        const char* field;
    } cases[] = {
        {u"Title/b:x/d:1", u'/', 0, "Title"}, {u"Title/b:x/d:1", u'/', 1, "b:x"},
        {u"Title/b:x/d:1", u'/', 2, "d:1"},   {u"Title/b:x/d:1", u'/', 3, ""},
        {u"Title/b:x/d:1", u'/', -1, ""},     {u"a|b|", u'|', 2, ""},
        {u"a||c", u'|', 1, ""},               {u"a||c", u'|', 2, "c"},
        {u"", u'|', 0, ""},                   {u"whole", u'|', 0, "whole"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtractToken(c.text, c.sep, c.index).ToUtf8(), c.field) << Narrow(c.text) << " " << c.index;
}

TEST(StringSplit, SplitStringAndSplitAtChar)
{
    // A separator at the start makes an empty first piece, but one at the end adds nothing after
    // it, and an empty text adds no piece.
    EXPECT_EQ(Pieces(u",a", u','), "[pre][][a]");
    EXPECT_EQ(Pieces(u"a,", u','), "[pre][a]");
    EXPECT_EQ(Pieces(u"", u','), "[pre]");
    EXPECT_EQ(Pieces(u"a,,b,", u','), "[pre][a][][b]");
    EXPECT_EQ(Pieces(u"one", u','), "[pre][one]");

    struct Case {
        const char16_t* text;
        const char *left, *right;
    } cases[] = {
        {u"key=value", "key", "value"}, {u"key", "key", ""}, {u"=x", "", "x"},
        {u"a=b=c", "a", "b=c"},         {u"", "", ""},
    };
    for (const Case& c : cases) {
        // Both outputs start with old text, so a case passes only if SplitAtChar overwrites them
        // even when there is nothing to store: "key" has no separator and must still empty the
        // right side.
        CString left(u"old"), right(u"old");
        // Only the first separator splits, so "a=b=c" gives "a" and "b=c".
        SplitAtChar('=', left, c.text, right);
        EXPECT_EQ(left.ToUtf8(), c.left) << Narrow(c.text);
        EXPECT_EQ(right.ToUtf8(), c.right) << Narrow(c.text);
    }
}

TEST(StringSplit, FilterPatterns)
{
    // Labels and patterns alternate between the bars, and the index counts such pairs from 1. Of
    // several patterns only the first is returned, without its asterisk: "*.ico;*.icl" becomes
    // ".ico" and "*.*" becomes ".*".
    const char16_t* filter = u"Icons (*.ico;*.icl)|*.ico;*.icl|PNG Images (*.png)|*.png|All (*.*)|*.*||";
    EXPECT_EQ(GetFilterPattern(filter, 1).ToUtf8(), ".ico");
    EXPECT_EQ(GetFilterPattern(filter, 2).ToUtf8(), ".png");
    EXPECT_EQ(GetFilterPattern(filter, 3).ToUtf8(), ".*");
    // Index 4 lies past the three pairs and 0 before the first; both give an empty string.
    EXPECT_EQ(GetFilterPattern(filter, 4).ToUtf8(), "");
    EXPECT_EQ(GetFilterPattern(filter, 0).ToUtf8(), "");
}

TEST(UrlEncoding, Utf8PercentEscapes)
{
    // Letters and digits stay, a space becomes a plus, and other characters turn into the
    // lower-case hex of their UTF-8 bytes, including - _ . and ~, which many encoders leave alone.
    // U+1F600 is stored as two UTF-16 units that must be joined before encoding: it gives the four
    // bytes f0 9f 98 80.
    struct Case {
        const char16_t* text;
        const char* encoded;
    } cases[] = {
        {u"a b&c", "a+b%26c"},
        {u"\u00e9", "%c3%a9"},
        {u"\u20ac", "%e2%82%ac"},
        {u"Az09-_.~", "Az09%2d%5f%2e%7e"},
        {u"\U0001F600", "%f0%9f%98%80"},
        {u"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlEncode(c.text).ToUtf8(), c.encoded) << Narrow(c.text);
}

TEST(UrlEncoding, Utf8UnitsRoundTrip)
{
    // Each UTF-8 byte is held in a 16-bit unit of its own, so the single character U+00E9 becomes
    // the two units C3 and A9.
    const CString units = ToUtf8Units(u"\u00e9");
    ASSERT_EQ(units.GetLength(), 2);
    EXPECT_EQ(units[0], 0xC3);
    EXPECT_EQ(units[1], 0xA9);
    // Together these texts need UTF-8 sequences of one, two, three and four bytes, and the empty
    // text must survive as well.
    const char16_t* texts[] = {u"plain", u"caf\u00e9 \u20ac", u"\U0001F600 smile", u"\u05e9\u05dc\u05d5\u05dd", u""};
    for (const char16_t* text : texts) EXPECT_EQ(FromUtf8Units(ToUtf8Units(text)), CString(text)) << Narrow(text);

    // Bytes that are no UTF-8 decode to replacement characters.
    const WCHAR bad[] = {0xFF, u'a', 0};
    const CString decoded = FromUtf8Units(bad);
    ASSERT_EQ(decoded.GetLength(), 2);
    EXPECT_EQ(decoded[0], 0xFFFD);
    EXPECT_EQ(decoded[1], u'a');
}

TEST(PrintMacros, Expansion)
{
    // Macro names match in any case, and a name still open at the end of the text counts as
    // closed, so "end {page" gives "end 1". A closing brace on its own is copied, while {} is an
    // unknown macro. Without a page number from the caller, the page is 1.
    struct Case {
        const char16_t* text;
        const char* expanded;
    } cases[] = {
        {u"Page {PAGE} of {FileName}", "Page 1 of app.ico"},
        {u"{pathname}", "C:\\Icons\\app.ico"},
        {u"{foo}!", "##UNKNOWN MACRO##!"},
        {u"no braces here", "no braces here"},
        {u"end {page", "end 1"},
        {u"}{}", "}##UNKNOWN MACRO##"},
    };
    for (const Case& c : cases) {
        CString text(c.text);
        ExpandPrintMacros(text, u"C:\\Icons\\app.ico");
        EXPECT_EQ(text.ToUtf8(), c.expanded) << Narrow(c.text);
    }

    // With an empty path both the name and the path macro give the placeholder.
    CString untitled(u"{filename} / {PathName}");
    ExpandPrintMacros(untitled, u"");
    EXPECT_EQ(untitled.ToUtf8(), "(untitled) / (untitled)");

    // The title variant puts the title in place of the file name and has no path to offer, so
    // {pathname} expands to nothing.
    CString titled(u"{filename}|{pathname}|{page}");
    ExpandPrintMacrosForTitle(titled, u"Found files");
    EXPECT_EQ(titled.ToUtf8(), "Found files||1");

    // the page being printed, when the caller numbers its pages
    CString third(u"Page {page} of {filename}");
    ExpandPrintMacros(third, u"C:\\Icons\\app.ico", 3);
    EXPECT_EQ(third.ToUtf8(), "Page 3 of app.ico");
    CString twelfth(u"{page}");
    ExpandPrintMacrosForTitle(twelfth, u"Found files", 12);
    EXPECT_EQ(twelfth.ToUtf8(), "12");

    WORD date = 0, time = 0;
    GetCurrentDosDateTime(&date, &time);
    // The expected text is built with FormatDosDate, because it depends on the day and on the
    // interface language.
    CString dated(u"{Date}");
    ExpandPrintMacros(dated, u"x");
    EXPECT_EQ(dated, FormatDosDate(date));

    // A name longer than any macro is not one, however long the text.
    CString longName = CString(u"{") + CString(u'n', 300) + u"}";
    ExpandPrintMacros(longName, u"x");
    EXPECT_EQ(longName.ToUtf8(), "##UNKNOWN MACRO##");
}
