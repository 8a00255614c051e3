// CString members and the printf-style formatter behind Format.
#include "fx/FxString.h"
#include "fx/Resource.h"
#include <cstdio>
#include <cstring>

namespace {

// Widths and precisions beyond this are clamped: no format of the program needs more, and a
// width taken from an argument must not make the formatter allocate without bound.
const int kMaxFieldWidth = 4096;

// Where the formatter takes its arguments from.
class ArgSource {
public:
    virtual ~ArgSource() = default;
    // The next argument for conversion letter conv with the size prefix given
    // (0 none, 'h' short, 'H' char, 'l' long, 'L' 64-bit, 'S' narrow string).
    virtual FxFormatArg Next(char16_t conv, char sizePrefix) = 0;
};

// Serves arguments whose types were captured at the call. The size prefix is ignored here because
// each FxFormatArg already carries its kind and byte size. The array is borrowed, so it must
// outlive this object.
class ArrayArgs : public ArgSource {
public:
    ArrayArgs(const FxFormatArg* args, size_t count) : m_args(args), m_count(count) {}
    FxFormatArg Next(char16_t conv, char) override
    {
        // A * width or precision takes its argument from the same sequence as the conversions, so
        // "%*d" uses two entries: first the width, then the number.
        if (m_index < m_count) return m_args[m_index++];
        // a missing argument formats as zero or as an empty string, never as garbage
        if (conv == u's' || conv == u'S') return FxFormatArg(u"");
        return FxFormatArg(0);
    }

private:
    const FxFormatArg* m_args;
    size_t m_count;
    size_t m_index = 0;
};

// Serves raw C variadic arguments. Nothing records their types, so the conversion letter and size
// prefix alone choose the type read, and one mismatch also shifts the arguments after it.
class VaArgs : public ArgSource {
public:
    // Works on its own copy of the list, so the caller's va_list is not advanced and the caller
    // must still end it.
    explicit VaArgs(va_list args) { va_copy(m_args, args); }
    ~VaArgs() override { va_end(m_args); }
    FxFormatArg Next(char16_t conv, char size) override
    {
        switch (conv) {
        case u'd': case u'i':
            if (size == 'L') return FxFormatArg(va_arg(m_args, long long));
            // C promotes short and char to int when they are passed through an ellipsis, so they
            // must be read as int and narrowed afterwards.
            if (size == 'h') return FxFormatArg(static_cast<short>(va_arg(m_args, int)));
            if (size == 'H') return FxFormatArg(static_cast<signed char>(va_arg(m_args, int)));
            return FxFormatArg(va_arg(m_args, int));
        case u'u': case u'x': case u'X': case u'o':
            if (size == 'L') return FxFormatArg(va_arg(m_args, unsigned long long));
            if (size == 'h') return FxFormatArg(static_cast<unsigned short>(va_arg(m_args, unsigned)));
            if (size == 'H') return FxFormatArg(static_cast<unsigned char>(va_arg(m_args, unsigned)));
            return FxFormatArg(va_arg(m_args, unsigned));
        case u'c': case u'C':
            return FxFormatArg(static_cast<char16_t>(va_arg(m_args, int)));
        case u's': case u'S':
            // Format passes 'S' for %hs and %hS. A bare %S is narrow too, while %lS falls through
            // to the wide read.
            if (size == 'S' || (conv == u'S' && size != 'l')) return FxFormatArg(va_arg(m_args, const char*));
            return FxFormatArg(va_arg(m_args, LPCWSTR));
        case u'p':
            return FxFormatArg(va_arg(m_args, const void*));
        case u'*':
            return FxFormatArg(va_arg(m_args, int));
        default:
            // Format gets here only with the floating-point letters; a float has been promoted to
            // double by the call.
            return FxFormatArg(va_arg(m_args, double));
        }
    }

private:
    va_list m_args;
};

std::u16string WidenAscii(const char* s, size_t n)
{
    std::u16string r(n, u' ');
    // The cast keeps a byte above 0x7F from being sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
    for (size_t i = 0; i < n; ++i) r[i] = static_cast<unsigned char>(s[i]);
    return r;
}

// Converts n bytes of code page cp to UTF-16, or up to the terminator when n is negative. A null
// pointer, a zero length or a failed conversion gives an empty string.
std::u16string FromCodePage(UINT cp, const char* s, int n)
{
    if (!s || n == 0) return std::u16string();
    // Passing the strlen count rather than -1 to Windows keeps the terminator out of the result,
    // where it would count as part of the text.
    if (n < 0) n = static_cast<int>(strlen(s));
    // The first call only measures; the second fills a string of exactly that size.
    int wn = MultiByteToWideChar(cp, 0, s, n, nullptr, 0);
    std::u16string r(wn > 0 ? wn : 0, u'\0');
    if (wn > 0) MultiByteToWideChar(cp, 0, s, n, &r[0], wn);
    return r;
}

std::string ToCodePage(UINT cp, const std::u16string& s)
{
    if (s.empty()) return std::string();
    // The last two arguments must stay null, since Windows rejects them for CP_UTF8, which ToUtf8
    // passes.
    int n = WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string r(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), &r[0], n, nullptr, nullptr);
    return r;
}

// One % conversion of a format: its flags, field width, precision and size prefix.
struct FormatSpecifier {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = 0;
    // -1 means no precision was given, which differs from 0: "%.0f" drops the decimals while "%f"
    // prints six.
    int precision = -1;
    // Holds the codes listed at ArgSource::Next, except 'S', which Format puts in only when it
    // asks for a string argument.
    char size = 0;
};

// Pads with spaces only, so the 0 flag has no effect on strings and characters. The width counts
// UTF-16 units and never cuts a longer body: "ab" with width 5 gets three spaces.
void Pad(std::u16string& out, const std::u16string& body, const FormatSpecifier& sp)
{
    int pad = sp.width - static_cast<int>(body.size());
    if (pad > 0 && !sp.left) out.append(pad, u' ');
    out += body;
    if (pad > 0 && sp.left) out.append(pad, u' ');
}

// Runs snprintf with a one-conversion format built from the spec; the result is ASCII.
template <typename T>
void FormatNumber(std::u16string& out, const FormatSpecifier& sp, const char* lengthMod, char conv, T value)
{
    // Room enough because width and precision are clamped: percent sign, five flags, four digits,
    // a point, four digits, "ll", the letter and the terminator make 19 units.
    char fmt[32];
    char* f = fmt;
    *f++ = '%';
    if (sp.left) *f++ = '-';
    if (sp.plus) *f++ = '+';
    if (sp.space) *f++ = ' ';
    if (sp.zero) *f++ = '0';
    if (sp.alt) *f++ = '#';
    // The width is written even when it is 0. snprintf then reads that 0 as a zero-fill flag
    // without a width, which changes nothing.
    int n = snprintf(f, fmt + sizeof fmt - f, "%d", sp.width);
    f += n;
    if (sp.precision >= 0) f += snprintf(f, fmt + sizeof fmt - f, ".%d", sp.precision);
    f += snprintf(f, fmt + sizeof fmt - f, "%s%c", lengthMod, conv);
    char shortBuf[128];
    // snprintf returns the full length even when the buffer was too small, so len decides between
    // using shortBuf and formatting again. A large %f value or a wide field can pass 127
    // characters.
    int len = snprintf(shortBuf, sizeof shortBuf, fmt, value);
    if (len < 0) return;
    if (len < static_cast<int>(sizeof shortBuf)) {
        out += WidenAscii(shortBuf, len);
        return;
    }
    // One extra place for the terminator snprintf writes; only len characters are copied out.
    std::string big(len + 1, '\0');
    snprintf(&big[0], big.size(), fmt, value);
    out += WidenAscii(big.data(), len);
}

// Turns any argument kind into the number %d prints, then narrows it as the prefix asks. For
// example, %hd of 70000 keeps the low 16 bits and gives 4464, and %d of the DWORD 4294967295 gives
// -1. Also used for * widths and precisions.
long long SignedValue(const FxFormatArg& a, char size)
{
    long long v = a.kind == FxFormatArg::kSigned ? a.i : static_cast<long long>(a.u);
    // A double loses its fraction here, so %d of 3.7 prints 3. Its size is 8, so the 32-bit cut
    // below does not apply to it.
    if (a.kind == FxFormatArg::kDouble) v = static_cast<long long>(a.d);
    if (a.kind == FxFormatArg::kPointer || a.kind == FxFormatArg::kWideString || a.kind == FxFormatArg::kNarrowString)
        v = static_cast<long long>(reinterpret_cast<intptr_t>(a.p));
    if (size == 'H') return static_cast<signed char>(v);
    if (size == 'h') return static_cast<short>(v);
    // as in C, a conversion without a 64-bit prefix reads a value of up to 32 bits as int
    if (size != 'L' && a.size <= 4) return static_cast<int32_t>(static_cast<uint32_t>(v));
    return v;
}

unsigned long long UnsignedValue(const FxFormatArg& a, char size)
{
    unsigned long long v = a.kind == FxFormatArg::kUnsigned ? a.u : static_cast<unsigned long long>(a.i);
    // Goes through long long because converting a negative double straight to an unsigned type is
    // undefined in C++.
    if (a.kind == FxFormatArg::kDouble) v = static_cast<unsigned long long>(static_cast<long long>(a.d));
    if (a.kind == FxFormatArg::kPointer || a.kind == FxFormatArg::kWideString || a.kind == FxFormatArg::kNarrowString)
        v = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(a.p));
    if (size == 'H') return static_cast<unsigned char>(v);
    if (size == 'h') return static_cast<unsigned short>(v);
    // Without this cut a negative int would print as 64 bits: %x of -1 must give ffffffff, not
    // sixteen digits.
    if (size != 'L' && a.size <= 4) return static_cast<uint32_t>(v);
    return v;
}

// Lets integers be passed to %f, so 3 prints as 3.000000. Strings and pointers count as 0.
double DoubleValue(const FxFormatArg& a)
{
    switch (a.kind) {
    case FxFormatArg::kDouble: return a.d;
    case FxFormatArg::kSigned: return static_cast<double>(a.i);
    case FxFormatArg::kUnsigned: return static_cast<double>(a.u);
    default: return 0.0;
    }
}

void FormatString(std::u16string& out, const FormatSpecifier& sp, const FxFormatArg& a)
{
    std::u16string body;
    if (a.kind == FxFormatArg::kWideString) {
        // The length is measured up to the terminator before the precision is applied, so even
        // "%.5s" needs zero-terminated text.
        if (!a.ws) body = u"(null)";
        else if (sp.precision >= 0) body.assign(a.ws, std::char_traits<char16_t>::length(a.ws) < size_t(sp.precision)
                                                          ? std::char_traits<char16_t>::length(a.ws)
                                                          : size_t(sp.precision));
        else body = a.ws;
    } else if (a.kind == FxFormatArg::kNarrowString) {
        if (!a.ns) body = u"(null)";
        else body = FromCodePage(CP_ACP, a.ns, -1);
        if (sp.precision >= 0 && body.size() > size_t(sp.precision)) body.resize(sp.precision);
    } else if (a.kind == FxFormatArg::kPointer && !a.p) {
        body = u"(null)";
    }
    Pad(out, body, sp);
}

// Appends to out in a single pass: literal runs are copied, and each % is parsed in the fixed
// order flags, width, precision, size prefix, letter. Arguments are requested in that same order,
// which VaArgs depends on. A null format appends nothing.
void Format(std::u16string& out, LPCWSTR format, ArgSource& args)
{
    if (!format) return;
    for (const char16_t* p = format; *p;) {
        if (*p != u'%') {
            const char16_t* start = p;
            while (*p && *p != u'%') ++p;
            out.append(start, p - start);
            continue;
        }
        // Remembered so that an unfinished or unknown conversion can be copied out exactly as
        // written.
        const char16_t* specStart = p++;
        if (*p == u'%') {
            out += u'%';
            ++p;
            continue;
        }
        FormatSpecifier sp;
        // A 0 counts as a flag only before the first width digit: "%08d" means zero fill with
        // width 8, while in "%10d" the loop stops at the 1 and the 0 belongs to the width.
        for (;; ++p) {
            if (*p == u'-') sp.left = true;
            else if (*p == u'+') sp.plus = true;
            else if (*p == u' ') sp.space = true;
            else if (*p == u'0') sp.zero = true;
            else if (*p == u'#') sp.alt = true;
            else break;
        }
        if (*p == u'*') {
            long long w = SignedValue(args.Next(u'*', 0), 0);
            // As in C, a negative * width means left alignment: -8 gives width 8 with the - flag
            // set.
            if (w < 0) { sp.left = true; w = -w; }
            sp.width = static_cast<int>(w > kMaxFieldWidth ? kMaxFieldWidth : w);
            ++p;
        } else {
            while (*p >= u'0' && *p <= u'9') {
                sp.width = sp.width * 10 + (*p - u'0');
                // Clamping after every digit also keeps the next multiplication within int; the
                // largest value reached is 4096 * 10 + 9.
                if (sp.width > kMaxFieldWidth) sp.width = kMaxFieldWidth;
                ++p;
            }
        }
        if (*p == u'.') {
            ++p;
            // A point without digits means precision 0, as in C.
            sp.precision = 0;
            if (*p == u'*') {
                long long v = SignedValue(args.Next(u'*', 0), 0);
                // A negative * precision counts as if none had been given.
                sp.precision = v < 0 ? -1 : static_cast<int>(v > kMaxFieldWidth ? kMaxFieldWidth : v);
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9') {
                    sp.precision = sp.precision * 10 + (*p - u'0');
                    if (sp.precision > kMaxFieldWidth) sp.precision = kMaxFieldWidth;
                    ++p;
                }
            }
        }
        // size prefixes: h hh l ll L q j z t w I I32 I64
        for (bool more = true; more;) {
            switch (*p) {
            // "hh" becomes 'H'; a single h does not replace a prefix already read.
            case u'h': sp.size = (p[1] == u'h') ? (++p, 'H') : (sp.size == 0 ? 'h' : sp.size); ++p; break;
            case u'l': if (p[1] == u'l') { sp.size = 'L'; ++p; } else if (sp.size == 0) sp.size = 'l'; ++p; break;
            case u'L': case u'q': case u'j': case u'z': case u't': sp.size = 'L'; ++p; break;
            case u'w': sp.size = 'l'; ++p; break;
            case u'I':
                if (p[1] == u'6' && p[2] == u'4') { sp.size = 'L'; p += 3; }
                else if (p[1] == u'3' && p[2] == u'2') { sp.size = 'l'; p += 3; }
                else { sp.size = 'L'; ++p; }
                break;
            default: more = false;
            }
        }
        char16_t conv = *p;
        if (!conv) {  // a lone % at the end is written as it stands
            out.append(specStart);
            break;
        }
        ++p;
        switch (conv) {
        case u'd': case u'i': {
            FxFormatArg a = args.Next(conv, sp.size);
            // The value is already narrowed to its proper width, so the 64-bit "ll" form prints
            // every integer size correctly.
            FormatNumber(out, sp, "ll", 'd', SignedValue(a, sp.size));
            break;
        }
        case u'u': case u'x': case u'X': case u'o': {
            FxFormatArg a = args.Next(conv, sp.size);
            FormatNumber(out, sp, "ll", static_cast<char>(conv), UnsignedValue(a, sp.size));
            break;
        }
        case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': case u'a': case u'A': {
            FxFormatArg a = args.Next(conv, sp.size);
            FormatNumber(out, sp, "", static_cast<char>(conv), DoubleValue(a));
            break;
        }
        case u'c': case u'C': {
            FxFormatArg a = args.Next(conv, sp.size);
            // Takes the low 16 bits of an integer, so both 65 and u'A' print A.
            char16_t ch = static_cast<char16_t>(a.kind == FxFormatArg::kSigned ? a.i : a.u);
            if (a.kind == FxFormatArg::kSigned && a.size == 1)  // a narrow char is a byte of the ANSI code page
                ch = FromCodePage(CP_ACP, reinterpret_cast<const char*>(&a.i), 1)[0];
            Pad(out, std::u16string(1, ch), sp);
            break;
        }
        case u's': case u'S': {
            // For strings the h prefix means narrow text, so it is passed on as 'S'.
            FxFormatArg a = args.Next(conv, sp.size == 'h' ? 'S' : sp.size);
            FormatString(out, sp, a);
            break;
        }
        case u'p': {
            FxFormatArg a = args.Next(conv, sp.size);
            FormatSpecifier ps = sp;
            // Pads the address with zeros to its full digit count, 16 on a 64-bit build. Clearing
            // alt leaves out the 0X prefix.
            ps.precision = static_cast<int>(2 * sizeof(void*));
            ps.alt = false;
            FormatNumber(out, ps, "ll", 'X', static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(a.p)));
            break;
        }
        default:  // not a conversion: written as it stands, no argument used
            // %n lands here as well, so it is copied as text and nothing is written through an
            // argument.
            out.append(specStart, p - specStart);
            break;
        }
    }
}

bool IsSpace(char16_t c)
{
    // 9 to 13 are tab, line feed, vertical tab, form feed and carriage return. Above ASCII,
    // Windows decides, so the ideographic space U+3000 is trimmed too.
    if (c < 0x80) return c == u' ' || (c >= 9 && c <= 13);
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_SPACE);
}

char16_t FoldLower(char16_t c)
{
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? c + 32 : c;
    // CharLowerW takes a single character in place of a pointer when the high part is zero, and
    // returns the result the same way.
    return static_cast<char16_t>(reinterpret_cast<UINT_PTR>(CharLowerW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(c)))));
}

// A null set matches nothing, and neither does a zero unit, because the terminator ends the search
// before it is compared.
bool InSet(char16_t c, LPCWSTR set)
{
    for (; set && *set; ++set)
        if (*set == c) return true;
    return false;
}

}  // namespace

// count must leave out the extra closing entry that CString::Format puts in its list, or a missing
// argument would read that entry.
void FxFormatTo(std::u16string& out, LPCWSTR format, const FxFormatArg* args, size_t count)
{
    ArrayArgs src(args, count);
    Format(out, format, src);
}

void FxFormatToV(std::u16string& out, LPCWSTR format, va_list args)
{
    VaArgs src(args);
    Format(out, format, src);
}

CString::CString(const char* psz) : m_s(FromCodePage(CP_ACP, psz, -1))
{
}

// The check matters because FromCodePage takes a negative length as "up to the terminator"; here
// it must give an empty string.
CString::CString(const char* pch, int nLength) : m_s(nLength > 0 ? FromCodePage(CP_ACP, pch, nLength) : std::u16string())
{
}

// Growing fills the new units with zeros, and GetLength reports the enlarged size until
// ReleaseBuffer cuts it. A smaller request never shortens the text. The pointer holds only until
// the string is next changed.
LPWSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength > GetLength()) m_s.resize(nMinBufLength);
    return &m_s[0];
}

LPWSTR CString::GetBufferSetLength(int nNewLength)
{
    m_s.resize(nNewLength > 0 ? nNewLength : 0);
    return &m_s[0];
}

// After GetBuffer(260) and a callee writing "abc" with its terminator, the default argument sets
// the length to 3. A length beyond the present size is ignored.
void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0) {
        size_t n = 0;
        while (n < m_s.size() && m_s[n]) ++n;
        m_s.resize(n);
    } else if (static_cast<size_t>(nNewLength) <= m_s.size()) {
        m_s.resize(nNewLength);
    }
}

// Compares unit by unit up to the first zero unit, with null counting as empty. The order is by
// UTF-16 unit, so a surrogate pair (D800 to DFFF) sorts before U+E000 to U+FFFF.
int CString::Compare(LPCWSTR psz) const
{
    const char16_t* a = m_s.c_str();
    const char16_t* b = psz ? psz : u"";
    for (;; ++a, ++b) {
        if (*a != *b) return *a < *b ? -1 : 1;
        if (!*a) return 0;
    }
}

int CString::CompareNoCase(LPCWSTR psz) const
{
    const char16_t* a = m_s.c_str();
    const char16_t* b = psz ? psz : u"";
    for (;; ++a, ++b) {
        // Folding to lower case affects the order too: "_" (95) comes before "A" here, folded to
        // 97, but after it (65) in Compare.
        char16_t ca = FoldLower(*a), cb = FoldLower(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

int CString::Collate(LPCWSTR psz) const
{
    // CompareStringW returns 1, 2 or 3 for less, equal or greater; subtracting CSTR_EQUAL, which
    // is 2, gives the usual -1, 0 or 1.
    return CompareStringW(LOCALE_USER_DEFAULT, 0, m_s.c_str(), -1, psz ? psz : u"", -1) - CSTR_EQUAL;
}

int CString::CollateNoCase(LPCWSTR psz) const
{
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, m_s.c_str(), -1, psz ? psz : u"", -1) - CSTR_EQUAL;
}

CString CString::Left(int nCount) const
{
    if (nCount <= 0) return CString();
    return CString(m_s.substr(0, nCount));
}

CString CString::Right(int nCount) const
{
    if (nCount <= 0) return CString();
    // Needed before the subtraction below, which would wrap around for a count above the length.
    if (nCount >= GetLength()) return *this;
    return CString(m_s.substr(m_s.size() - nCount));
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    // A negative start is moved to 0 without shortening nCount. A count past the end is cut by
    // substr, so Mid(4, 10) of "abcdef" gives "ef".
    if (nFirst < 0) nFirst = 0;
    if (nCount <= 0 || nFirst >= GetLength()) return CString();
    return CString(m_s.substr(nFirst, nCount));
}

CString CString::SpanIncluding(LPCWSTR pszCharSet) const
{
    size_t n = 0;
    while (n < m_s.size() && InSet(m_s[n], pszCharSet)) ++n;
    return Left(static_cast<int>(n));
}

CString CString::SpanExcluding(LPCWSTR pszCharSet) const
{
    size_t n = 0;
    while (n < m_s.size() && !InSet(m_s[n], pszCharSet)) ++n;
    return Left(static_cast<int>(n));
}

// Skips leading delimiters, so no empty tokens are returned. With "a,,b" and ",", a start of 0
// gives "a" and sets iStart to 2, then "b" with iStart 5, then an empty string with -1. Loops
// should test iStart.
CString CString::Tokenize(LPCWSTR pszTokens, int& iStart) const
{
    if (iStart >= 0 && iStart < GetLength()) {
        if (!pszTokens || !*pszTokens) {
            CString r = Mid(iStart);
            // With no delimiters the rest is one token; iStart at the length makes the next call
            // report the end.
            iStart = GetLength();
            return r;
        }
        int pos = iStart;
        while (pos < GetLength() && InSet(m_s[pos], pszTokens)) ++pos;
        if (pos < GetLength()) {
            int end = pos;
            while (end < GetLength() && !InSet(m_s[end], pszTokens)) ++end;
            // Steps over the delimiter that ended the token; at the end of the text this is one
            // past the length, which the check at the top accepts as finished.
            iStart = end + 1;
            return Mid(pos, end - pos);
        }
    }
    iStart = -1;
    return CString();
}

int CString::Find(WCHAR ch, int nStart) const
{
    if (nStart < 0) nStart = 0;
    if (nStart >= GetLength()) return -1;
    size_t r = m_s.find(ch, nStart);
    return r == std::u16string::npos ? -1 : static_cast<int>(r);
}

int CString::Find(LPCWSTR pszSub, int nStart) const
{
    if (!pszSub) return -1;
    if (nStart < 0) nStart = 0;
    // Unlike the character search, a start equal to the length is allowed, so an empty pszSub is
    // found there.
    if (nStart > GetLength()) return -1;
    size_t r = m_s.find(pszSub, nStart);
    return r == std::u16string::npos ? -1 : static_cast<int>(r);
}

int CString::ReverseFind(WCHAR ch) const
{
    size_t r = m_s.rfind(ch);
    return r == std::u16string::npos ? -1 : static_cast<int>(r);
}

int CString::FindOneOf(LPCWSTR pszCharSet) const
{
    for (size_t i = 0; i < m_s.size(); ++i)
        if (InSet(m_s[i], pszCharSet)) return static_cast<int>(i);
    return -1;
}

CString& CString::MakeUpper()
{
    // Converts in place by count rather than up to a terminator, so the length stays the same and
    // text after a zero unit is converted too.
    if (!m_s.empty()) CharUpperBuffW(&m_s[0], static_cast<DWORD>(m_s.size()));
    return *this;
}

CString& CString::MakeLower()
{
    if (!m_s.empty()) CharLowerBuffW(&m_s[0], static_cast<DWORD>(m_s.size()));
    return *this;
}

CString& CString::MakeReverse()
{
    std::u16string r(m_s.rbegin(), m_s.rend());
    m_s.swap(r);
    return *this;
}

// Trimming the right end first leaves fewer units to move when the left end is erased.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(WCHAR ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(LPCWSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_s.size() && IsSpace(m_s[n])) ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(WCHAR ch)
{
    size_t n = 0;
    while (n < m_s.size() && m_s[n] == ch) ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(LPCWSTR pszTargets)
{
    size_t n = 0;
    while (n < m_s.size() && InSet(m_s[n], pszTargets)) ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    size_t n = m_s.size();
    while (n > 0 && IsSpace(m_s[n - 1])) --n;
    m_s.resize(n);
    return *this;
}

CString& CString::TrimRight(WCHAR ch)
{
    size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] == ch) --n;
    m_s.resize(n);
    return *this;
}

CString& CString::TrimRight(LPCWSTR pszTargets)
{
    size_t n = m_s.size();
    while (n > 0 && InSet(m_s[n - 1], pszTargets)) --n;
    m_s.resize(n);
    return *this;
}

int CString::Replace(WCHAR chOld, WCHAR chNew)
{
    int count = 0;
    for (auto& c : m_s)
        if (c == chOld) {
            c = chNew;
            ++count;
        }
    return count;
}

// Builds the result separately and never searches inserted text again, so replacing "a" by "aa"
// ends. Matches do not overlap: "aaa" with "aa" to "b" gives "ba" and a count of 1. A null pszNew
// deletes the matches.
int CString::Replace(LPCWSTR pszOld, LPCWSTR pszNew)
{
    if (!pszOld || !*pszOld) return 0;
    std::u16string oldS(pszOld), newS(pszNew ? pszNew : u"");
    std::u16string r;
    int count = 0;
    size_t pos = 0;
    for (;;) {
        size_t hit = m_s.find(oldS, pos);
        if (hit == std::u16string::npos) break;
        r.append(m_s, pos, hit - pos);
        r += newS;
        pos = hit + oldS.size();
        ++count;
    }
    // Without a match the string is left untouched; otherwise the tail after the last match still
    // has to be added.
    if (count) {
        r.append(m_s, pos, std::u16string::npos);
        m_s.swap(r);
    }
    return count;
}

int CString::Remove(WCHAR ch)
{
    size_t before = m_s.size();
    std::u16string r;
    r.reserve(before);
    for (char16_t c : m_s)
        if (c != ch) r += c;
    m_s.swap(r);
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int nIndex, WCHAR ch)
{
    if (nIndex < 0) nIndex = 0;
    if (nIndex > GetLength()) nIndex = GetLength();
    m_s.insert(m_s.begin() + nIndex, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCWSTR psz)
{
    if (nIndex < 0) nIndex = 0;
    // The index is clamped because std::u16string::insert throws for a position past the end; a
    // large nIndex therefore appends.
    if (nIndex > GetLength()) nIndex = GetLength();
    if (psz) m_s.insert(nIndex, psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0) nIndex = 0;
    // erase cuts a count that runs past the end. A count of 0 or less, or an index at or past the
    // end, changes nothing.
    if (nCount > 0 && nIndex < GetLength()) m_s.erase(nIndex, nCount);
    return GetLength();
}

// The string is emptied before the arguments are read, so none of them may point into it.
void CString::FormatV(LPCWSTR pszFormat, va_list args)
{
    m_s.clear();
    FxFormatToV(m_s, pszFormat, args);
}

void CString::AppendFormatV(LPCWSTR pszFormat, va_list args)
{
    FxFormatToV(m_s, pszFormat, args);
}

BOOL CString::LoadString(UINT nID)
{
    return AfxLoadString(nID, *this);
}

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID)
{
    LPCWSTR p = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself in p and
    // returns its length, so no buffer size has to be guessed.
    int len = ::LoadStringW(hInstance, nID, reinterpret_cast<LPWSTR>(&p), 0);
    if (len <= 0 || !p) {
        Empty();
        return FALSE;
    }
    // Copied by length because string-table entries need not be zero-terminated.
    m_s.assign(p, len);
    return TRUE;
}

std::string CString::ToAnsi() const
{
    return ToCodePage(CP_ACP, m_s);
}

std::string CString::ToUtf8() const
{
    return ToCodePage(CP_UTF8, m_s);
}

CString CString::FromUtf8(const char* psz, int nLength)
{
    return CString(FromCodePage(CP_UTF8, psz, nLength));
}

BOOL AfxExtractSubString(CString& rString, LPCWSTR lpszFullString, int iSubString, WCHAR chSep)
{
    // Cleared first so that each FALSE return leaves it empty; lpszFullString must therefore not
    // point into rString.
    rString.Empty();
    if (!lpszFullString || iSubString < 0) return FALSE;
    const WCHAR* p = lpszFullString;
    // Each round skips one piece and its separator. For "a,b,c" and index 1, p stops at b and end
    // at the second comma. Reaching the terminator first means there are too few pieces.
    while (iSubString--) {
        while (*p && *p != chSep) ++p;
        if (!*p) return FALSE;
        ++p;
    }
    const WCHAR* end = p;
    while (*end && *end != chSep) ++end;
    // An empty piece still counts as found: piece 1 of "a," is an empty string with TRUE, while
    // piece 2 is FALSE.
    rString = CString(p, static_cast<int>(end - p));
    return TRUE;
}
