/*
 * Cuts, encodes and expands strings. The UTF-8 encoders share one helper that turns a wide string
 * into bytes, which they then write out one by one. The print-macro functions choose what the two
 * name macros stand for; a single scan then replaces each brace group, taking its value from a
 * second helper.
 */
#include "common/StringTools.h"
#include "common/PathUtils.h"
#include "common/TextFormats.h"
#include "fx/Collections.h"
#include "resources/common_ids.h"
#include <string>

namespace {

const int kMaxMacroName = 255;

bool IsAsciiAlnum(WCHAR c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

std::string Utf8Of(LPCWSTR text)
{
    std::string bytes;
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The count includes the terminator, so 1 means empty text and 0 a failed conversion; "é"
    // gives 3, of which 2 bytes are returned.
    if (n <= 1) return bytes;
    bytes.resize(n);
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, &bytes[0], n, nullptr, nullptr) != n) return std::string();
    bytes.resize(n - 1);
    return bytes;
}

// The value of one print macro (name already in lower case).
CString MacroValue(const CString& name, const CString& fileName, const CString& pathName, int page)
{
    if (name == u"date" || name == u"time") {
        WORD date = 0, time = 0;
        GetCurrentDosDateTime(&date, &time);
        return name == u"date" ? FormatDosDate(date) : FormatDosTime(time);
    }
    if (name == u"filename") return fileName;
    if (name == u"pathname") return pathName;
    if (name == u"page") {
        CString number;
        number.Format(u"%d", page);
        return number;
    }
    return CString(u"##UNKNOWN MACRO##");
}

void ExpandMacros(CString& text, const CString& fileName, const CString& pathName, int page)
{
    // Scanning a copy lets text be rebuilt, and inserted values are not scanned again, so a brace
    // in a file name stays as it is.
    const CString source = text;
    CString result;
    const int n = source.GetLength();
    for (int i = 0; i < n; ++i) {
        if (source[i] != u'{') {
            result += source[i];
            continue;
        }
        int close = source.Find(u'}', i + 1);
        // In "p {page}" the braces are at 2 and 7, so Mid(3, 4) yields "page" and the scan goes on
        // at 8. "{}" yields an empty name and so the unknown marker.
        const int end = close < 0 ? n : close;
        CString name = source.Mid(i + 1, end - i - 1);
        name.MakeLower();
        // Names longer than any macro cannot be one.
        result += name.GetLength() > kMaxMacroName ? CString(u"##UNKNOWN MACRO##")
                                                    : MacroValue(name, fileName, pathName, page);
        i = end;  // an unclosed brace took the rest of the text
    }
    text = result;
}

}  // namespace

CString ExtractToken(LPCWSTR text, WCHAR sep, int index)
{
    if (!text || index < 0) return CString();
    const WCHAR* start = text;
    for (int field = 0; field < index; ++field) {
        while (*start && *start != sep) ++start;
        // Running out of text looks the same to the caller as an empty field: for "a|b|" both
        // index 2 and index 3 return an empty string.
        if (!*start) return CString();
        ++start;
    }
    const WCHAR* end = start;
    while (*end && *end != sep) ++end;
    return CString(start, static_cast<int>(end - start));
}

void SplitString(LPCWSTR text, WCHAR sep, CStringArray& pieces)
{
    if (!text) return;
    const WCHAR* start = text;
    for (const WCHAR* p = text;; ++p) {
        // Testing sep as well keeps a zero separator from matching the terminator and running past
        // the end. "a||b|" appends "a", "" and "b".
        if (*p == sep && sep) {
            pieces.Add(CString(start, static_cast<int>(p - start)));
            start = p + 1;
        } else if (!*p) {
            if (p > start) pieces.Add(CString(start, static_cast<int>(p - start)));
            return;
        }
    }
}

void SplitAtChar(char sep, CString& left, LPCWSTR text, CString& right)
{
    // The copy comes first so that text may point into left or right.
    const CString whole(text ? text : u"");
    // Going through unsigned char keeps a separator above 0x7F from being sign-extended to 0xFFxx.
    const int at = whole.Find(static_cast<WCHAR>(static_cast<unsigned char>(sep)));
    if (at < 0) {
        left = whole;
        right.Empty();
        return;
    }
    left = whole.Left(at);
    right = whole.Mid(at + 1);
}

CString GetFilterPattern(LPCWSTR filter, int n)
{
    // Filter n has its pattern in field 2n - 1, so n = 2 reads field 3; Mid(1) then drops the
    // asterisk, turning "*.a;*.b" into ".a;*.b".
    CString pattern = ExtractToken(filter, u'|', 2 * n - 1).Mid(1);
    const int semicolon = pattern.Find(u';');
    return semicolon < 0 ? pattern : pattern.Left(semicolon);
}

CString UrlEncode(LPCWSTR text)
{
    static const char kHex[] = "0123456789abcdef";
    CString encoded;
    for (const unsigned char byte : Utf8Of(text ? text : u"")) {
        if (byte < 0x80 && IsAsciiAlnum(byte)) {
            encoded += static_cast<WCHAR>(byte);
        } else if (byte == ' ') {
            encoded += u'+';
        } else {
            // Each byte is written by itself, high half first: "é" is C3 A9 and becomes "%c3%a9".
            encoded += u'%';
            encoded += static_cast<WCHAR>(kHex[byte >> 4]);
            encoded += static_cast<WCHAR>(kHex[byte & 15]);
        }
    }
    return encoded;
}

CString ToUtf8Units(LPCWSTR text)
{
    const std::string bytes = Utf8Of(text ? text : u"");
    if (bytes.empty()) return CString(text ? text : u"");
    CString units;
    units.Preallocate(static_cast<int>(bytes.size()));
    for (const unsigned char byte : bytes) units += static_cast<WCHAR>(byte);
    return units;
}

CString FromUtf8Units(LPCWSTR units)
{
    const CString input(units ? units : u"");
    std::string bytes;
    bytes.reserve(input.GetLength());
    for (int i = 0; i < input.GetLength(); ++i) bytes += static_cast<char>(input[i] & 0xFF);
    if (bytes.empty()) return input;
    // The byte count is passed explicitly, so n counts no terminator; C3 A9 gives n = 1.
    const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) return input;
    std::u16string text(n, 0);
    if (MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], n) != n) return input;
    return CString(text);
}

void ExpandPrintMacros(CString& text, LPCWSTR documentPath, int page)
{
    CString untitled;
    untitled.LoadString(IDS_UNTITLED_DOCUMENT);
    const bool hasPath = documentPath && *documentPath;
    ExpandMacros(text, hasPath ? GetFileNamePart(documentPath) : untitled, hasPath ? CString(documentPath) : untitled, page);
}

void ExpandPrintMacrosForTitle(CString& text, LPCWSTR documentTitle, int page)
{
    ExpandMacros(text, CString(documentTitle ? documentTitle : u""), CString(), page);
}
