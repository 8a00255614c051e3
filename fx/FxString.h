// CString: the framework's UTF-16 string (WCHAR is char16_t), with the members the program's
// code uses: search, extraction, case, trimming, comparison, printf-style formatting and
// loading from the string table of the current resource module.
//
// Format and AppendFormat are type-safe: the arguments are captured with their types, so a
// CString can be passed for %s directly, and %d takes any integer type. Conversions:
//   %d %i %u %x %X %o %c %s %S %f %F %e %E %g %G %p %%, flags - + 0 space #, width and
//   precision (also * from an argument), size prefixes h l ll I64 I32 (accepted, the value's
//   own type decides). %s takes LPCWSTR/CString (or a narrow const char*, converted from the
//   ANSI code page); %S and %hs take a narrow string; %c takes a WCHAR or an integer.
#pragma once
#include <windows.h>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <type_traits>

class CString;

// One argument of a Format call, with its type.
struct FxFormatArg {
    enum Kind : unsigned char { kSigned, kUnsigned, kDouble, kWideString, kNarrowString, kPointer } kind;
    unsigned char size;   // bytes of the integer type passed, so %d of a DWORD reads 32 bits as C does
    union {
        long long i;
        unsigned long long u;
        double d;
        LPCWSTR ws;
        const char* ns;
        const void* p;
    };
    FxFormatArg(signed char v) : kind(kSigned), size(sizeof(v)), i(v) {}
    FxFormatArg(short v) : kind(kSigned), size(sizeof(v)), i(v) {}
    FxFormatArg(int v) : kind(kSigned), size(sizeof(v)), i(v) {}
    FxFormatArg(long v) : kind(kSigned), size(sizeof(v)), i(v) {}
    FxFormatArg(long long v) : kind(kSigned), size(sizeof(v)), i(v) {}
    FxFormatArg(unsigned char v) : kind(kUnsigned), size(sizeof(v)), u(v) {}
    FxFormatArg(unsigned short v) : kind(kUnsigned), size(sizeof(v)), u(v) {}
    FxFormatArg(unsigned int v) : kind(kUnsigned), size(sizeof(v)), u(v) {}
    FxFormatArg(unsigned long v) : kind(kUnsigned), size(sizeof(v)), u(v) {}
    FxFormatArg(unsigned long long v) : kind(kUnsigned), size(sizeof(v)), u(v) {}
    FxFormatArg(char v) : kind(kSigned), size(sizeof(v)), i(v) {}
    FxFormatArg(char16_t v) : kind(kUnsigned), size(sizeof(v)), u(v) {}
    FxFormatArg(bool v) : kind(kSigned), size(4), i(v ? 1 : 0) {}
    FxFormatArg(float v) : kind(kDouble), size(8), d(v) {}
    FxFormatArg(double v) : kind(kDouble), size(8), d(v) {}
    FxFormatArg(LPCWSTR v) : kind(kWideString), size(8), ws(v) {}
    FxFormatArg(LPWSTR v) : kind(kWideString), size(8), ws(v) {}
    FxFormatArg(const char* v) : kind(kNarrowString), size(8), ns(v) {}
    FxFormatArg(char* v) : kind(kNarrowString), size(8), ns(v) {}
    FxFormatArg(const void* v) : kind(kPointer), size(8), p(v) {}
    FxFormatArg(std::nullptr_t) : kind(kPointer), size(8), p(nullptr) {}
    FxFormatArg(const CString& v);
    template <typename E, typename = typename std::enable_if<std::is_enum<E>::value>::type>
    FxFormatArg(E v) : FxFormatArg(static_cast<typename std::underlying_type<E>::type>(v)) {}
};

// Formats into out (appending); the arguments are taken in order by the conversions.
void FxFormatTo(std::u16string& out, LPCWSTR format, const FxFormatArg* args, size_t count);
// The same with C variadic arguments; the conversion letters and size prefixes decide the
// types read (%d int, %ld 32-bit, %lld/%I64d 64-bit, %s LPCWSTR, %f double, %p pointer).
void FxFormatToV(std::u16string& out, LPCWSTR format, va_list args);

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCWSTR psz) { if (psz) m_s = psz; }
    CString(LPCWSTR pch, int nLength) { if (pch && nLength > 0) m_s.assign(pch, nLength); }
    CString(WCHAR ch, int nRepeat = 1) { if (nRepeat > 0) m_s.assign(nRepeat, ch); }
    // Narrow text in the ANSI code page.
    CString(const char* psz);
    CString(const char* pch, int nLength);
    CString(const std::u16string& s) : m_s(s) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCWSTR psz) { if (psz) m_s = psz; else m_s.clear(); return *this; }
    CString& operator=(WCHAR ch) { m_s.assign(1, ch); return *this; }
    CString& operator=(const char* psz) { return *this = CString(psz); }

    // Length in UTF-16 units.
    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    LPCWSTR GetString() const { return m_s.c_str(); }
    operator LPCWSTR() const { return m_s.c_str(); }
    WCHAR GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_s[i] : 0; }
    WCHAR operator[](int i) const { return GetAt(i); }
    void SetAt(int i, WCHAR ch) { if (i >= 0 && i < GetLength()) m_s[i] = ch; }
    void SetString(LPCWSTR psz) { *this = psz; }
    void SetString(LPCWSTR pch, int nLength) { *this = CString(pch, nLength); }
    const std::u16string& Str() const { return m_s; }

    // A writable buffer of at least nMinBufLength units plus a terminator; ReleaseBuffer
    // takes the length (-1: up to the first zero unit, within the buffer).
    LPWSTR GetBuffer(int nMinBufLength = 0);
    LPWSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    void Preallocate(int nLength) { if (nLength > 0) m_s.reserve(nLength); }
    void FreeExtra() { m_s.shrink_to_fit(); }

    CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
    CString& operator+=(LPCWSTR psz) { if (psz) m_s += psz; return *this; }
    CString& operator+=(WCHAR ch) { m_s += ch; return *this; }
    CString& operator+=(const char* psz) { return *this += CString(psz); }
    void Append(LPCWSTR psz) { *this += psz; }
    void Append(LPCWSTR pch, int nLength) { if (pch && nLength > 0) m_s.append(pch, nLength); }
    void Append(const CString& s) { m_s += s.m_s; }
    void AppendChar(WCHAR ch) { m_s += ch; }

    // Ordinal comparisons (<0, 0, >0); NoCase folds case per character.
    int Compare(LPCWSTR psz) const;
    int CompareNoCase(LPCWSTR psz) const;
    // Comparisons by the user's locale.
    int Collate(LPCWSTR psz) const;
    int CollateNoCase(LPCWSTR psz) const;

    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString SpanIncluding(LPCWSTR pszCharSet) const;
    CString SpanExcluding(LPCWSTR pszCharSet) const;
    // The next token after iStart delimited by any of pszTokens; iStart becomes -1 at the end.
    CString Tokenize(LPCWSTR pszTokens, int& iStart) const;

    // Index of the first match at or after nStart, or -1.
    int Find(WCHAR ch, int nStart = 0) const;
    int Find(LPCWSTR pszSub, int nStart = 0) const;
    int ReverseFind(WCHAR ch) const;
    int FindOneOf(LPCWSTR pszCharSet) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& Trim(WCHAR ch);
    CString& Trim(LPCWSTR pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(WCHAR ch);
    CString& TrimLeft(LPCWSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(WCHAR ch);
    CString& TrimRight(LPCWSTR pszTargets);

    // Counts of replaced or removed characters; Insert and Delete return the new length.
    int Replace(WCHAR chOld, WCHAR chNew);
    int Replace(LPCWSTR pszOld, LPCWSTR pszNew);
    int Remove(WCHAR ch);
    int Insert(int nIndex, WCHAR ch);
    int Insert(int nIndex, LPCWSTR psz);
    int Delete(int nIndex, int nCount = 1);

    template <typename... Args>
    void Format(LPCWSTR pszFormat, const Args&... args)
    {
        const FxFormatArg list[] = {FxFormatArg(args)..., FxFormatArg(0)};
        m_s.clear();
        FxFormatTo(m_s, pszFormat, list, sizeof...(args));
    }
    // The format is the string-table text nFormatID (of the current resource module).
    template <typename... Args>
    void Format(UINT nFormatID, const Args&... args)
    {
        CString fmt;
        fmt.LoadString(nFormatID);
        Format(fmt.GetString(), args...);
    }
    template <typename... Args>
    void AppendFormat(LPCWSTR pszFormat, const Args&... args)
    {
        const FxFormatArg list[] = {FxFormatArg(args)..., FxFormatArg(0)};
        FxFormatTo(m_s, pszFormat, list, sizeof...(args));
    }
    void FormatV(LPCWSTR pszFormat, va_list args);
    void AppendFormatV(LPCWSTR pszFormat, va_list args);

    // Loads string-table text nID: the current resource module first, then the program.
    // FALSE (and an empty string) when neither holds it.
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);

    // Narrow copies: ANSI code page, or UTF-8.
    std::string ToAnsi() const;
    std::string ToUtf8() const;
    static CString FromUtf8(const char* psz, int nLength = -1);

private:
    std::u16string m_s;
};

inline FxFormatArg::FxFormatArg(const CString& v) : kind(kWideString), size(8), ws(v.GetString()) {}

inline CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
inline CString operator+(const CString& a, LPCWSTR b) { CString r(a); r += b; return r; }
inline CString operator+(LPCWSTR a, const CString& b) { CString r(a); r += b; return r; }
inline CString operator+(const CString& a, WCHAR b) { CString r(a); r += b; return r; }
inline CString operator+(WCHAR a, const CString& b) { CString r(a); r += b; return r; }

inline bool operator==(const CString& a, const CString& b) { return a.Str() == b.Str(); }
inline bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCWSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, LPCWSTR b) { return !(a == b); }
inline bool operator!=(LPCWSTR a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, LPCWSTR b) { return a.Compare(b) < 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

// Piece iSubString of a text whose pieces are separated by chSep; FALSE past the last piece.
BOOL AfxExtractSubString(CString& rString, LPCWSTR lpszFullString, int iSubString, WCHAR chSep = u'\n');
