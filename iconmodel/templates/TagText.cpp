/*
 * Reads small tagged text files and picks values out of them by plain substring search.
 * ReadTextFile turns a file's bytes into UTF-16 text with uniform CR LF line ends, and the lookup
 * functions then work on that text or on a piece returned by an earlier lookup, which is how
 * nested elements are reached. Numbers pass through ParseTagInt after their element has been
 * found. No state is kept between calls.
 */
#include "iconmodel/templates/TagText.h"
#include "fx/Collections.h"
#include <string>
#include <vector>

namespace {

// Characters kept of a text file; the line that passes the limit is the last one kept.
constexpr size_t kTextLimit = 1048576;
// Bytes read at most: the character limit in the widest encoding plus room for the last line.
constexpr DWORD kByteLimit = 8u * 1024u * 1024u;

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// Decodes valid UTF-8 into units; false at the first invalid, overlong or truncated sequence.
bool DecodeUtf8(const BYTE* p, size_t n, std::u16string& out)
{
    size_t i = 0;
    while (i < n) {
        const BYTE b = p[i];
        unsigned cp;
        size_t extra;
        if (b < 0x80) { cp = b; extra = 0; }
        else if (b >= 0xC2 && b <= 0xDF) { cp = b & 0x1F; extra = 1; }
        else if (b >= 0xE0 && b <= 0xEF) { cp = b & 0x0F; extra = 2; }
        else if (b >= 0xF0 && b <= 0xF4) { cp = b & 0x07; extra = 3; }
        else return false;
        // Since i < n here, n - 1 - i cannot wrap; it is the number of bytes left after the lead
        // byte.
        if (extra > n - 1 - i) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const BYTE c = p[i + k];
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Three-byte forms below 0x800 and four-byte forms below 0x10000 are overlong; surrogate
        // values and values above 0x10FFFF are no characters.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        if (cp >= 0x10000) {
            // Values past 0xFFFF become a surrogate pair: 0x1F600 leaves 0xF600, which gives
            // 0xD83D and 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += extra + 1;
    }
    return true;
}

// Appends lines (cut at LF, a CR before it dropped) each followed by CR LF until the running
// count passes the limit.
template <class NextLine>
void AppendLines(std::u16string& text, NextLine nextLine)
{
    // One buffer serves all lines, so nextLine has to clear it before filling it.
    std::u16string line;
    while (text.size() <= kTextLimit && nextLine(line)) {
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        text += line;
        text += u"\r\n";
    }
}

}  // namespace

BOOL GetXmlElement(LPCWSTR text, LPCWSTR tag, LPCWSTR defaultValue, CString& out)
{
    const std::u16string body = text ? text : u"";
    const std::u16string name = tag ? tag : u"";
    const size_t open = body.find(u"<" + name + u">");
    const size_t close = body.find(u"</" + name + u">");
    if (open == std::u16string::npos || close == std::u16string::npos) {
        out = defaultValue;
        return FALSE;
    }
    // The 2 stands for the angle brackets: in "<A>x</A>" open is 0, start is 3 and close is 4, so
    // one character is taken. When start equals close the element is empty but still counts as
    // found.
    const size_t start = open + name.size() + 2;
    if (start > close) {
        out = defaultValue;
        return FALSE;
    }
    out = CString(body.substr(start, close - start));
    return TRUE;
}

BOOL GetXmlElementList(LPCWSTR text, LPCWSTR tag, CStringArray* list)
{
    if (!list) return FALSE;
    const std::u16string body = text ? text : u"";
    const std::u16string name = tag ? tag : u"";
    const std::u16string openTag = u"<" + name + u">";
    const std::u16string closeTag = u"</" + name + u">";
    size_t p = 0;
    for (;;) {
        const size_t open = body.find(openTag, p);
        const size_t close = body.find(closeTag, p);
        if (open == std::u16string::npos || close == std::u16string::npos) break;
        const size_t start = open + openTag.size();
        if (start < close) list->Add(CString(body.substr(start, close - start)));
        // Going on behind the closing tag advances p in each pass, so the loop ends. A stray
        // closing tag ahead of an opening one is stepped over in the same way, without adding an
        // entry.
        p = close + closeTag.size();
    }
    return TRUE;
}

CString ReadTextFile(LPCWSTR path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return CString();
    std::vector<BYTE> bytes;
    BYTE chunk[65536];
    DWORD got = 0;
    while (bytes.size() < kByteLimit && ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    CloseHandle(file);
    // The size is tested before each read, so after short reads the last chunk can overshoot the
    // limit.
    if (bytes.size() > kByteLimit) bytes.resize(kByteLimit);

    std::u16string text;
    const size_t n = bytes.size();
    const BYTE* p = bytes.data();
    const bool le = n >= 2 && p[0] == 0xFF && p[1] == 0xFE;
    const bool be = n >= 2 && p[0] == 0xFE && p[1] == 0xFF;
    if (le || be) {
        size_t i = 2;
        AppendLines(text, [&](std::u16string& line) {
            // A file that ends with a line feed gives no extra empty line, because nothing is left
            // to read here.
            if (i + 1 >= n) return false;
            line.clear();
            while (i + 1 < n) {
                const char16_t c = le ? static_cast<char16_t>(p[i] | (p[i + 1] << 8))
                                      : static_cast<char16_t>((p[i] << 8) | p[i + 1]);
                i += 2;
                if (c == u'\n') return true;
                line += c;
            }
            i = n;  // an odd last byte is no character
            return true;
        });
    } else {
        size_t i = (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) ? 3 : 0;
        AppendLines(text, [&](std::u16string& line) {
            if (i >= n) return false;
            // Splitting on the raw byte is sound for UTF-8, whose multi-byte sequences contain no
            // byte below 0x80.
            size_t end = i;
            while (end < n && p[end] != '\n') ++end;
            line.clear();
            if (!DecodeUtf8(p + i, end - i, line)) {
                // The failed decode may already have appended characters, so the line is started
                // afresh. The fallback concerns this line alone; byte 0xE9 becomes U+00E9.
                line.clear();
                for (size_t k = i; k < end; ++k) line += static_cast<char16_t>(p[k]);
            }
            i = end < n ? end + 1 : n;
            return true;
        });
    }
    return CString(text);
}

int ParseTagInt(LPCWSTR text)
{
    if (!text) return 0;
    const char16_t* s = text;
    while (IsBlank(*s)) ++s;
    bool negative = false;
    if (*s == u'+' || *s == u'-') negative = (*s++ == u'-');
    long long value = 0;
    while (*s >= u'0' && *s <= u'9') {
        // Digits are no longer added once the value is past 0x80000000, which keeps it far inside
        // 64 bits; the rest are still skipped. "99999999999" stops at 9999999999 and is then
        // limited to 0x7FFFFFFF.
        if (value <= 0x80000000LL) value = value * 10 + (*s - u'0');
        ++s;
    }
    if (negative) value = -value;
    if (value > 0x7FFFFFFFLL) return 0x7FFFFFFF;
    if (value < -0x80000000LL) return static_cast<int>(-0x7FFFFFFFLL - 1);
    return static_cast<int>(value);
}

// Text without digits still counts as given: "abc" stores 0 and returns TRUE.
BOOL GetXmlElementInt(LPCWSTR text, LPCWSTR tag, int& value)
{
    CString s;
    if (!GetXmlElement(text, tag, u"", s) || s.IsEmpty()) return FALSE;
    value = ParseTagInt(s);
    return TRUE;
}
