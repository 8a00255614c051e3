/*
 * Builds icons from in-memory records and runs wrestool over files that tests have written. Both
 * wrestool helpers take the same path: they turn the Windows path into a Linux one, start a shell
 * whose output goes to a fixed file in the test's temporary folder, wait for it, and read that
 * file back under its Windows path.
 */
#include "tests/iconlib/IconLibTestSupport.h"
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

std::unique_ptr<CQvIcon> ImageOf(const Bytes& record, bool png)
{
    std::unique_ptr<CQvIcon> image(new CQvIcon);
    EXPECT_TRUE(image->ReadFromMemory(record.data(), static_cast<DWORD>(record.size()), 0));
    image->m_bPngCompressed = png;
    return image;
}

CIconGroup* MakeIcon(const char16_t* name, int kind, const std::vector<std::pair<Bytes, bool>>& records)
{
    auto* icon = new CIconGroup;
    icon->m_strName = name;
    icon->m_nKind = kind;
    // The image is destroyed at the end of this statement, so the group has to hold a copy.
    for (const auto& r : records) EXPECT_TRUE(icon->AddImage(ImageOf(r.first, r.second).get()));
    return icon;
}

std::string UnixPath(const u16& path)
{
    // Drops the two characters of the drive, so Z:\tmp\a.icl becomes /tmp/a.icl.
    std::string p = Narrow(path.substr(2));
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

std::string ListResources(const u16& path)
{
    const std::string out = UnixPath(TestTempDir()) + "/wrestool.txt";
    std::string command = "/usr/bin/wrestool -l '" + UnixPath(path) + "' > " + out + " 2>&1";
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), &command[0], nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0) return "";
    int status = 0;
    // The output file is complete once the shell has ended.
    waitpid(pid, &status, 0);
    std::vector<BYTE> bytes;
    ReadFileBytes(TestTempDir() + u"\\wrestool.txt", bytes);
    return std::string(bytes.begin(), bytes.end());
}

Bytes ExtractResource(const u16& path, const std::string& which)
{
    const std::string out = UnixPath(TestTempDir()) + "/wrestool.bin";
    // Error text is dropped here so that it cannot pass for resource bytes.
    std::string command = "/usr/bin/wrestool -x " + which + " '" + UnixPath(path) + "' > " + out + " 2>/dev/null";
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), &command[0], nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0) return Bytes();
    int status = 0;
    waitpid(pid, &status, 0);
    Bytes bytes;
    ReadFileBytes(TestTempDir() + u"\\wrestool.bin", bytes);
    return bytes;
}
