/*
 * Tests file names against wildcard patterns, ignoring the case of ASCII and Latin-1 letters.
 * MatchFileSpec first rewrites the endings "*.*" and "*.", then WildcardMatch walks pattern and
 * name together, calling itself for what follows a "*" and MatchSet for a "[". The pattern must
 * cover the whole name, and only result 1 is a match.
 */
#include "common/FileSpec.h"
#include <string>

namespace {

// The lower-case form of A-Z and of the Latin-1 capitals 192-214 and 216-222; every other unit
// stands for itself.
WCHAR Fold(WCHAR c)
{
    // 215 is left out because adding 32 would turn the multiplication sign into the division sign,
    // 247.
    if ((c >= u'A' && c <= u'Z') || (c >= 192 && c <= 214) || (c >= 216 && c <= 222)) return static_cast<WCHAR>(c + 32);
    return c;
}

// Matches one set starting just after its "[": sets *after to the pattern position after the
// closing "]" and returns whether c is in the set (negation applied); -1 when the set has no
// closing "]".
int MatchSet(LPCWSTR p, WCHAR c, LPCWSTR* after)
{
    bool negate = false;
    if (*p == u'!' || *p == u'^') {
        negate = true;
        ++p;
    }
    const WCHAR fc = Fold(c);
    bool found = false;
    while (*p && *p != u']') {
        WCHAR low;
        if (*p == u'\\') {
            if (!p[1]) return -1;
            low = p[1];
            p += 2;
        } else {
            low = *p++;
        }
        WCHAR high = low;
        // A "-" just before "]" is an ordinary member: "[a-]" holds "a" and "-".
        if (*p == u'-' && p[1] && p[1] != u']') {
            ++p;
            if (*p == u'\\') {
                if (!p[1]) return -1;
                high = p[1];
                p += 2;
            } else {
                high = *p++;
            }
            if (high >= low) {
                // The raw codes count too: in "[A-z]" the underscore (95) lies within 65 to 122
                // but not within the folded 97 to 122.
                if ((c >= low && c <= high) || (fc >= Fold(low) && fc <= Fold(high))) found = true;
            }
        } else if (Fold(low) == fc) {
            found = true;
        }
    }
    if (*p != u']') return -1;
    *after = p + 1;
    return found != negate ? 1 : 0;
}

}  // namespace

int WildcardMatch(LPCWSTR pattern, LPCWSTR name)
{
    LPCWSTR p = pattern ? pattern : u"";
    LPCWSTR n = name ? name : u"";
    for (;;) {
        switch (*p) {
        case 0: return *n == 0 ? 1 : 0;
        case u'*': {
            if (p[1] == 0) return 1;
            if (*n == 0) return 2;
            for (LPCWSTR from = n; *from; ++from) {
                const int r = WildcardMatch(p + 1, from);
                // 2 means the name ran out after a "*", so later starts cannot help: for "*a*b"
                // and "aac" the inner star returns 2 and the outer one stops at its first start.
                if (r != 0) return r;
            }
            return 2;
        }
        case u'?':
            if (*n == 0) return 0;
            ++p, ++n;
            break;
        case u'[': {
            if (*n == 0) return 0;
            LPCWSTR after = nullptr;
            if (MatchSet(p + 1, *n, &after) != 1) return 0;
            p = after, ++n;
            break;
        }
        case u'\\':
            if (p[1] == 0) return 0;
            if (Fold(p[1]) != Fold(*n) || *n == 0) return 0;
            p += 2, ++n;
            break;
        default:
            if (*n == 0 || Fold(*p) != Fold(*n)) return 0;
            ++p, ++n;
            break;
        }
    }
}

BOOL MatchFileSpec(LPCWSTR name, LPCWSTR pattern)
{
    std::u16string spec(pattern ? pattern : u"");
    const LPCWSTR n = name ? name : u"";
    const size_t length = spec.size();
    if (length >= 3 && spec.compare(length - 3, 3, u"*.*") == 0) {
        // "a*.*" becomes "a*", so names without a dot match as well.
        spec.resize(length - 2);
    } else if (length >= 2 && spec.compare(length - 2, 2, u"*.") == 0) {
        for (LPCWSTR c = n; *c; ++c)
            if (*c == u'.') return FALSE;
        spec.resize(length - 1);
    }
    return WildcardMatch(spec.c_str(), n) == 1;
}
