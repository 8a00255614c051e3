#include "packagebuilder/PackageTexts.h"

#include "common/AtomicFile.h"

#include <string>
#include <vector>

namespace {

// A line's bytes as UTF-8, or as their byte values when they are not valid UTF-8.
void AppendLine(CString& text, const std::string& line)
{
    if (!line.empty()) {
        const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, line.data(), int(line.size()), nullptr, 0);
        if (n > 0) {
            std::u16string wide(size_t(n), u'\0');
            MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, line.data(), int(line.size()), wide.data(), n);
            text += CString(wide.c_str(), n);
        } else {
            std::u16string bytes;
            bytes.reserve(line.size());
            for (unsigned char c : line) bytes.push_back(char16_t(c));
            text += CString(bytes.c_str(), int(bytes.size()));
        }
    }
    text += u"\r\n";
}

// A read cut short may end inside a UTF-8 sequence: drop that partial sequence so that the
// line it ends is not taken for invalid UTF-8.
void DropCutSequence(std::vector<unsigned char>& bytes)
{
    size_t i = bytes.size();
    int continuation = 0;
    while (i > 0 && continuation < 3 && (bytes[i - 1] & 0xC0) == 0x80) { --i; ++continuation; }
    if (i == 0) return;
    const unsigned char lead = bytes[i - 1];
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > 1 && continuation + 1 < length) bytes.resize(i - 1);
}

} // namespace

CString ReadTextFileAnyEncoding(LPCWSTR path, int maxChars)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return CString();
    std::vector<unsigned char> bytes;
    LARGE_INTEGER size{};
    // A text page holds at most maxChars characters: more than four bytes a character plus a
    // line end is never needed, so a huge file is not read whole.
    const uint64_t cap = uint64_t(maxChars < 0 ? 0 : maxChars) * 4 + 16;
    if (GetFileSizeEx(file, &size)) {
        const uint64_t want = uint64_t(size.QuadPart) < cap ? uint64_t(size.QuadPart) : cap;
        bytes.resize(size_t(want));
        DWORD done = 0;
        if (want && (!ReadFile(file, bytes.data(), DWORD(want), &done, nullptr))) done = 0;
        bytes.resize(done);
        if (want < uint64_t(size.QuadPart)) DropCutSequence(bytes);
    }
    CloseHandle(file);
    if (bytes.size() < 3) return CString();

    std::u16string out;
    if ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)) {
        const bool bigEndian = bytes[0] == 0xFE;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            out.push_back(bigEndian ? char16_t(bytes[i] << 8 | bytes[i + 1])
                                    : char16_t(bytes[i + 1] << 8 | bytes[i]));
            if (int(out.size()) > maxChars) break;
        }
        return CString(out.c_str(), int(out.size()));
    }

    CString text;
    size_t pos = bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    while (pos < bytes.size()) {
        size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\n') ++end;
        size_t lineEnd = end;
        if (lineEnd > pos && bytes[lineEnd - 1] == '\r') --lineEnd;
        AppendLine(text, std::string(bytes.begin() + long(pos), bytes.begin() + long(lineEnd)));
        if (text.GetLength() > maxChars) break;
        pos = end + 1;
    }
    return text;
}

bool WriteTextFileUtf8(LPCWSTR path, LPCWSTR text)
{
    const int length = text ? int(std::char_traits<char16_t>::length(text)) : 0;
    std::string utf8;
    if (length > 0) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
        if (n <= 0) return false;
        utf8.resize(size_t(n));
        WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), n, nullptr, nullptr);
    }
    return WriteFileAtomically(path, utf8.data(), DWORD(utf8.size()));
}
