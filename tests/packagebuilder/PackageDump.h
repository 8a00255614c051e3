// Reads a package back with the installer's own reader (a program of its own, a 32-bit build as
// the installer is where 32-bit programs run, that writes its findings to a file, one a line), so
// that the tests see what the installer sees.
#pragma once
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

namespace {

// The installer's reader on a package; its findings, one a line.
std::vector<std::string> DumpPackage(const u16& package, int language = 1)
{
    const u16 out = TestTempDir() + u"\\package-dump.txt";
    DeleteFileW(out.c_str());
    const u16 exe = RunnablePePath(u"package_dump.exe");
    std::u16string command = u"\"" + exe + u"\" \"" + package + u"\" \"" + out + u"\" " +
                             std::u16string(1, char16_t(u'0' + language / 10)) + char16_t(u'0' + language % 10);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return {"could not start the reader"};
    WaitForSingleObject(pi.hProcess, 60000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(out, bytes)) return {"no output"};
    std::vector<std::string> lines;
    std::string line;
    for (BYTE c : bytes) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += char(c);
        }
    }
    return lines;
}

// The value of "key=" in a dump, or "<none>".
std::string DumpValue(const std::vector<std::string>& dump, const std::string& key)
{
    for (const std::string& line : dump)
        if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    return "<none>";
}

// The names of the icons in a dump, in order.
std::vector<std::string> DumpNames(const std::vector<std::string>& dump)
{
    std::vector<std::string> names;
    for (const std::string& line : dump)
        if (line.compare(0, 5, "item=") == 0) names.push_back(line.substr(5, line.find('|') - 5));
    return names;
}

}  // namespace
