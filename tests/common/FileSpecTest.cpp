// File-name patterns.
#include "tests/support/TestSupport.h"
#include "common/FileSpec.h"

// Runs two matchers over tables of patterns and names. MatchFileSpec answers yes or no, while
// WildcardMatch has a third answer for a name that ended too early. Each failure prints its
// pattern and name.
TEST(FileSpec, MatchFileSpecCases)
{
    // "*.*" also takes names without a dot, and "*." takes only those. A reversed range such as
    // "[c-a]" matches nothing, and an unclosed "[abc" does not even match itself.
    struct Case { const char16_t* pattern; const char16_t* name; BOOL expected; } cases[] = {
        {u"*.*", u"readme", TRUE},        {u"*.*", u"a.b.c", TRUE},         {u"*.*", u"", TRUE},
        {u"*.", u"readme", TRUE},         {u"*.", u"read.me", FALSE},       {u"*", u"", TRUE},
        {u"a*", u"b", FALSE},             {u"a*", u"A", TRUE},              {u"*.ICO", u"icon.ico", TRUE},
        {u"*.ico", u"icon.icon", FALSE},  {u"[a-c]*", u"Bold.png", TRUE},   {u"[!a-c]*", u"Bold.png", FALSE},
        {u"[!a-c]*", u"dull.png", TRUE},  {u"[^0-9]x", u"ax", TRUE},        {u"[^0-9]x", u"1x", FALSE},
        {u"[c-a]x", u"bx", FALSE},        {u"[-a]x", u"-x", TRUE},          {u"[\\]]x", u"]x", TRUE},
        {u"\\*", u"*", TRUE},             {u"\\*", u"a", FALSE},            {u"\\*", u"**", FALSE},
        {u"a\\", u"a", FALSE},            {u"[abc", u"a", FALSE},           {u"[abc", u"[abc", FALSE},
        {u"?.ico", u"a.ico", TRUE},       {u"?.ico", u".ico", FALSE},       {u"?", u"", FALSE},
        {u"\u00c9t\u00e9*", u"\u00e9T\u00c9.png", TRUE},                    // Latin-1 letters fold
        {u"\u0416*", u"\u0416uk", TRUE},  {u"\u0416*", u"\u0436uk", FALSE}, // Cyrillic does not
        {u"*b*d", u"abcd", TRUE},         {u"*b*d", u"abce", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchFileSpec(c.name, c.pattern), c.expected)
            << Narrow(c.pattern) << " against " << Narrow(c.name);
}

// For "a*b" against "a", the star has no characters left in which to find "b", giving 2. "a?" also
// runs out of name but has no star, so it gives 0.
TEST(FileSpec, WildcardMatchTellsWhenAStarRanOutOfName)
{
    struct Case { const char16_t* pattern; const char16_t* name; int expected; } cases[] = {
        {u"a*b", u"a", 2}, {u"a*b", u"axb", 1}, {u"a*b", u"ab", 1}, {u"a*b", u"xab", 0},
        {u"*x", u"abc", 2}, {u"a?", u"a", 0},   {u"*", u"", 1},
    };
    // The pattern comes first here, the name first in MatchFileSpec.
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.expected) << Narrow(c.pattern) << " against " << Narrow(c.name);
}
