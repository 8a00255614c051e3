// CString: formatting, search and extraction, case and trimming, buffers, string table.
#include "tests/support/TestSupport.h"
#include "fx/fx.h"
#include "resources/resource.h"

namespace {

u16 Fmt(const CString& s)
{
    return u16(s.GetString());
}

// Carries its arguments through a real va_list into CString::FormatV, while the lambda f in
// FormatConversions calls Format directly, so both entry points get checked.
CString FormatV(LPCWSTR fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    CString s;
    s.FormatV(fmt, args);
    va_end(args);
    return s;
}

}  // namespace

TEST(FxString, FormatConversions)
{
    // Each case formats its text while the table is being built; the loop below it only compares
    // the finished strings.
    struct Case {
        CString got;
        const char16_t* expected;
    };
    CString name(u"Blue");
    // The arguments are taken by value, so literals arrive as plain pointers, while name arrives
    // as a CString object and must work for %s as it stands.
    auto f = [](auto... args) {
        CString s;
        s.Format(args...);
        return s;
    };
    // Some results hang on detail. 2.25 with one decimal is an exact tie and gives 2.2, while
    // 2.345 is stored slightly above the tie and gives 2.35. An unknown conversion such as %y is
    // copied through and uses up no argument, so the 1 still goes to the %d after it. A lone
    // percent sign at the end is kept.
    const Case cases[] = {
        {f(u"%d items", 42), u"42 items"},
        {f(u"%5d|%-5d|%05d", 7, 7, -7), u"    7|7    |-0007"},
        {f(u"%+d % d", 3, 3), u"+3  3"},
        {f(u"%u", static_cast<DWORD>(0xFFFFFFFF)), u"4294967295"},
        {f(u"%d", static_cast<DWORD>(0xFFFFFFFF)), u"-1"},
        {f(u"%x %X %08X %#x", 255, 255, 0xBEEF, 16), u"ff FF 0000BEEF 0x10"},
        {f(u"%ld %lu", static_cast<LONG>(-5), static_cast<DWORD>(5)), u"-5 5"},
        {f(u"%I64d %lld", static_cast<LONGLONG>(-5000000000LL), 6000000000LL), u"-5000000000 6000000000"},
        {f(u"%s and %s", name, u"Red"), u"Blue and Red"},
        {f(u"[%8s][%-6s][%.2s]", u"abc", u"ab", u"xyz"), u"[     abc][ab    ][xy]"},
        {f(u"%S|%hs|%s", "narrow", "nar", "n"), u"narrow|nar|n"},
        {f(u"%c%c%c", u'O', 'k', 0x263A), u"Ok\u263A"},
        {f(u"%f %.2f %8.3f %e", 1.5, 2.345, -3.14159, 12345.678), u"1.500000 2.35   -3.142 1.234568e+04"},
        {f(u"%g %g", 0.0001, 100000.0), u"0.0001 100000"},
        {f(u"100%% %d%%", 5), u"100% 5%"},
        {f(u"%*d|%.*f", 4, 9, 1, 2.25), u"   9|2.2"},
        {f(u"%s", static_cast<LPCWSTR>(nullptr)), u"(null)"},
        {f(u"%d %s"), u"0 "},   // missing arguments format as zero and empty, never as garbage
        {f(u"%p", reinterpret_cast<void*>(0x1234)), u"0000000000001234"},
        {f(u"%y%d", 1), u"%y1"},
        {f(u"end %"), u"end %"},
    };
    for (const Case& c : cases) EXPECT_EQ(Fmt(c.got), u16(c.expected));

    CString s(u"n=");
    s.AppendFormat(u"%d, %s", 3, CString(u"x"));
    EXPECT_EQ(Fmt(s), u"n=3, x");
    // 10000000000 does not fit in 32 bits, so a conversion that read only half of the argument
    // would show here and would also shift the ones after it.
    EXPECT_EQ(Fmt(FormatV(u"%d|%s|%hs|%I64u|%c|%.1f", -4, u"wide", "narrow", 10000000000ULL, u'z', 0.25)),
              u"-4|wide|narrow|10000000000|z|0.2");
}

TEST(FxString, SearchAndExtraction)
{
    CString s(u"C:\\Lib\\Blue.ico");
    EXPECT_EQ(s.GetLength(), 15);
    EXPECT_EQ(s.Find(u'\\'), 2);
    // The search starts at index 3, past the backslash at 2, so it finds the next one at 6.
    EXPECT_EQ(s.Find(u'\\', 3), 6);
    EXPECT_EQ(s.Find(u"Blue"), 7);
    EXPECT_EQ(s.Find(u"blue"), -1);
    EXPECT_EQ(s.Find(u'x', 100), -1);
    EXPECT_EQ(s.ReverseFind(u'.'), 11);
    // The result is the earliest position of any listed character, whatever their order in the
    // set: the colon at 1 wins over the dot at 11.
    EXPECT_EQ(s.FindOneOf(u".:"), 1);
    EXPECT_EQ(Fmt(s.Left(2)), u"C:");
    EXPECT_EQ(Fmt(s.Right(3)), u"ico");
    EXPECT_EQ(Fmt(s.Mid(7)), u"Blue.ico");
    EXPECT_EQ(Fmt(s.Mid(7, 4)), u"Blue");
    // out-of-range arguments are clamped, as callers rely on
    EXPECT_EQ(Fmt(s.Left(-1)), u"");
    EXPECT_EQ(Fmt(s.Left(100)), u16(s.GetString()));
    // A negative start becomes 0 but the count stays 2, which gives the first two characters.
    EXPECT_EQ(Fmt(s.Mid(-3, 2)), u"C:");
    EXPECT_EQ(Fmt(s.Mid(14, 100)), u"o");
    EXPECT_EQ(Fmt(s.Mid(20)), u"");
    EXPECT_EQ(Fmt(s.Right(100)), u16(s.GetString()));
    EXPECT_EQ(s.GetAt(0), u'C');
    EXPECT_EQ(Fmt(CString(u"abc123").SpanIncluding(u"abc")), u"abc");
    EXPECT_EQ(Fmt(CString(u"abc;def").SpanExcluding(u";")), u"abc");

    CString list(u";a;;bc;");
    int pos = 0;
    std::vector<u16> tokens;
    // The loop ends on a negative pos, not on an empty token. Leading, doubled and trailing
    // separators produce no token, so the five-part list yields just two.
    for (CString t = list.Tokenize(u";", pos); pos >= 0; t = list.Tokenize(u";", pos)) tokens.push_back(Fmt(t));
    EXPECT_EQ(tokens, (std::vector<u16>{u"a", u"bc"}));

    CString piece;
    // Unlike Tokenize, this counts empty fields: index 2 succeeds with an empty text, and only
    // index 4, past the last field at 3, fails.
    EXPECT_TRUE(AfxExtractSubString(piece, u"one|two||four", 1, u'|'));
    EXPECT_EQ(Fmt(piece), u"two");
    EXPECT_TRUE(AfxExtractSubString(piece, u"one|two||four", 2, u'|'));
    EXPECT_EQ(Fmt(piece), u"");
    EXPECT_FALSE(AfxExtractSubString(piece, u"one|two||four", 4, u'|'));
}

TEST(FxString, EditingCaseAndTrimming)
{
    CString s(u"  \tHello World \r\n");
    s.Trim();
    EXPECT_EQ(Fmt(s), u"Hello World");
    CString t(u"xxabcxx");
    t.TrimLeft(u'x');
    EXPECT_EQ(Fmt(t), u"abcxx");
    // The argument is a set of characters, not a suffix: both x's and then the c are removed, and
    // the b stops it.
    t.TrimRight(u"xc");
    EXPECT_EQ(Fmt(t), u"ab");

    CString u(u"Ic\u00F4ne");
    u.MakeUpper();
    EXPECT_EQ(Fmt(u), u"IC\u00D4NE");
    u.MakeLower();
    EXPECT_EQ(Fmt(u), u"ic\u00F4ne");

    // One string goes through all the edits, so each step depends on the one before. Replace and
    // Remove return how many matches they changed, Insert and Delete the new length. An empty
    // search text matches nothing, and an insert position past the end appends: a--B_c becomes
    // a--B_c! with length 7.
    CString r(u"a.b.c");
    EXPECT_EQ(r.Replace(u'.', u'_'), 2);
    EXPECT_EQ(Fmt(r), u"a_b_c");
    EXPECT_EQ(r.Replace(u"_b", u"BEE"), 1);
    EXPECT_EQ(Fmt(r), u"aBEE_c");
    EXPECT_EQ(r.Replace(u"", u"x"), 0);
    EXPECT_EQ(r.Remove(u'E'), 2);
    EXPECT_EQ(r.Insert(1, u"--"), 6);
    EXPECT_EQ(Fmt(r), u"a--B_c");
    EXPECT_EQ(r.Insert(100, u'!'), 7);
    EXPECT_EQ(r.Delete(1, 2), 5);
    EXPECT_EQ(Fmt(r), u"aB_c!");
    EXPECT_EQ(Fmt(CString(u"abc").MakeReverse()), u"cba");

    EXPECT_EQ(CString(u"abc").Compare(u"abd"), -1);
    EXPECT_EQ(CString(u"ABC").CompareNoCase(u"abc"), 0);
    // The underscore is 0x5F, between 'A' (0x41) and 'a' (0x61), so folding to upper case would
    // reverse this result.
    EXPECT_LT(CString(u"_").CompareNoCase(u"a"), 0);   // folds to lower case, as file lists sort
    EXPECT_EQ(CString(u"\u00C9T\u00C9").CompareNoCase(u"\u00E9t\u00E9"), 0);
    EXPECT_TRUE(CString(u"a") + u"b" + CString(u"c") + u'd' == u"abcd");
    EXPECT_TRUE(CString("ansi") == u"ansi");
}

TEST(FxString, BuffersForWin32Calls)
{
    CString s;
    LPWSTR p = s.GetBuffer(MAX_PATH);
    DWORD n = GetWindowsDirectoryW(p, MAX_PATH);
    // ReleaseBuffer without a length takes the text up to the terminator the call wrote; until
    // then the string's length does not match the buffer. The pointer p must not be used
    // afterwards.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), static_cast<int>(n));
    EXPECT_GT(n, 0u);

    CString t(u"abcdef");
    // Asking for 0 characters still exposes the existing text. The zero written at index 2 then
    // becomes the new end.
    LPWSTR q = t.GetBuffer(0);
    q[2] = 0;
    t.ReleaseBuffer();
    EXPECT_EQ(Fmt(t), u"ab");
    // Only index 3 is written here, so the length is passed to ReleaseBuffer explicitly; a search
    // for the terminator could stop at index 2.
    t.GetBufferSetLength(4)[3] = u'z';
    t.ReleaseBuffer(4);
    EXPECT_EQ(t.GetLength(), 4);
    EXPECT_EQ(t[3], u'z');
}

TEST(FxString, LoadStringThroughTheResourceChain)
{
    CString s;
    EXPECT_TRUE(s.LoadString(IDS_PRODUCT_NAME));
    EXPECT_EQ(Fmt(s), u"Quelvar Orvanta");
    // A failed load also clears the product name left in s by the load before it.
    EXPECT_FALSE(s.LoadString(65000));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(FxGeometry, RectPointSize)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so x = 110
    // is outside.
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    r.OffsetRect(-10, -20);
    EXPECT_EQ(r, CRect(0, 0, 100, 50));
    r.DeflateRect(10, 5);
    EXPECT_EQ(r, CRect(10, 5, 90, 45));
    CRect i;
    // Without an overlap the call returns false and leaves an empty rectangle; the union below
    // instead spans the gap between the two.
    EXPECT_FALSE(i.IntersectRect(CRect(0, 0, 5, 5), CRect(6, 6, 9, 9)));
    EXPECT_TRUE(i.IsRectEmpty());
    EXPECT_TRUE(i.UnionRect(CRect(0, 0, 5, 5), CRect(6, 6, 9, 9)));
    EXPECT_EQ(i, CRect(0, 0, 9, 9));
    CRect n(5, 5, 1, 1);
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(1, 1, 5, 5));
    EXPECT_EQ(n.Size(), CSize(4, 4));
    EXPECT_EQ(n.TopLeft(), CPoint(1, 1));
    EXPECT_EQ(CPoint(3, 4) - CPoint(1, 1), CSize(2, 3));
    // MAKELONG stores -3 as the low word 0xFFFD, so the constructor has to sign-extend each half
    // to get -3 back rather than 65533.
    EXPECT_EQ(CPoint(static_cast<LPARAM>(MAKELONG(-3, 7))), CPoint(-3, 7));
}
