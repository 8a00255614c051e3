// Reads a package with the installer's own reader and writes what it found to a text file, one
// field a line (texts as UTF-8), so that tests of the package builder can compare it:
//   package_dump PACKAGE OUTPUT [LANGUAGE]
// Exit code 0 when the package was read, 1 when it was not, 2 for a bad command line.
#include <windows.h>
#include <cstdio>
#include <string>
#include "installer/PayloadReader.h"

static std::string Utf8(const WCHAR* text)
{
    if (!text) return "<null>";
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    if (!out.empty()) out.pop_back();
    std::string escaped;
    for (char c : out) {
        if (c == '\r') escaped += "\\r";
        else if (c == '\n') escaped += "\\n";
        else escaped += c;
    }
    return escaped;
}

// FNV-1a over the bytes, printed in hexadecimal.
static unsigned long long Hash(const BYTE* data, DWORD size)
{
    unsigned long long h = 1469598103934665603ULL;
    for (DWORD i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ULL;
    return h;
}

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) return 2;
    if (argc > 3) SetUserLanguageCodeForTesting(_wtoi(argv[3]));
    const int ok = LoadInstallPayloadFromFile(argv[1]);
    FILE* out = _wfopen(argv[2], L"wb");
    if (!out) return 2;
    std::fprintf(out, "loaded=%d\n", ok);
    if (ok) {
        std::fprintf(out, "title=%s\n", Utf8(g_package.title).c_str());
        std::fprintf(out, "copyright=%s\n", Utf8(g_package.copyright).c_str());
        std::fprintf(out, "author=%s\n", Utf8(g_package.author).c_str());
        std::fprintf(out, "web=%s\n", Utf8(g_package.web).c_str());
        std::fprintf(out, "comment=%s\n", Utf8(g_package.comment).c_str());
        std::fprintf(out, "readme=%s\n", Utf8(g_package.readme).c_str());
        std::fprintf(out, "licence=%s\n", Utf8(g_package.licence).c_str());
        std::fprintf(out, "files=%lu\n", static_cast<unsigned long>(g_package.fileListSize));
        std::fprintf(out, "items=%d\n", g_package.itemCount);
        for (IconItem* item = g_package.items; item; item = item->next)
            std::fprintf(out, "item=%s|%lu|%d|%lu|%016llx\n", Utf8(item->name).c_str(),
                         static_cast<unsigned long>(item->imageCount), item->mac,
                         static_cast<unsigned long>(item->dataSize), Hash(item->data, item->dataSize));
    }
    std::fclose(out);
    FreeInstallState();
    return ok ? 0 : 1;
}
