// Folder listings read from the Linux file system against the system's own directory search:
// the same entries, attributes, times, sizes and order, or the system's listing where the
// folder holds anything but plain files and folders.
#include "tests/support/TestSupport.h"
#include "common/FolderListing.h"
#include "native/NativeFileSystem.h"
#include <functional>
#include <string>

extern "C" int chmod(const char* path, unsigned mode);
extern "C" int symlink(const char* target, const char* path);
extern "C" int mkfifo(const char* path, unsigned mode);
extern "C" int creat(const char* path, unsigned mode);
extern "C" int close(int fd);
extern "C" int setxattr(const char* path, const char* name, const void* value, size_t size, int flags);

namespace {

bool g_noUserAttributes = false;   // the file system refused the attribute a case sets

std::string LinuxPathOf(const u16& path)
{
    std::string out;
    if (char* name = wine_get_unix_file_name(path.c_str())) {
        out = name;
        HeapFree(GetProcessHeap(), 0, name);
    }
    return out;
}

// A new empty file made by Linux itself (names the system would change or refuse).
void CreateByLinux(const std::string& path)
{
    const int fd = creat(path.c_str(), 0644);
    ASSERT_GE(fd, 0) << path;
    close(fd);
}

u16 NewListingFolder(const char16_t* name)
{
    const u16 path = TestTempDir() + u"\\" + name;
    EXPECT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << Narrow(path);
    return path;
}

void WriteSized(const u16& path, size_t size)
{
    ASSERT_TRUE(WriteFileBytes(path, std::string(size, 'x').data(), size)) << Narrow(path);
}

// "name attributes size time" lines, in order.
std::vector<std::string> ListingLines(const std::vector<FolderListingEntry>& entries)
{
    std::vector<std::string> out;
    for (const FolderListingEntry& e : entries) {
        const ULONGLONG time = (static_cast<ULONGLONG>(e.lastWrite.dwHighDateTime) << 32) | e.lastWrite.dwLowDateTime;
        out.push_back(Narrow(e.name.GetString()) + " " + std::to_string(e.attributes) + " " + std::to_string(e.size) +
                      " " + std::to_string(time));
    }
    return out;
}

// The listing of FindFirstFileW / FindNextFileW, "." and ".." left out.
std::vector<FolderListingEntry> SystemFolderListing(const u16& folder)
{
    std::vector<FolderListingEntry> out;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + u"\\*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return out;
    do
        if (lstrcmpW(data.cFileName, u".") != 0 && lstrcmpW(data.cFileName, u"..") != 0) out.emplace_back(data);
    while (FindNextFileW(find, &data));
    FindClose(find);
    return out;
}

native::PlainListing NativeListingKind(const u16& folder)
{
    std::vector<native::PlainEntry> entries;
    return native::ListPlainFolder(LinuxPathOf(folder).c_str(), &entries);
}

// A folder of plain entries whose names sort differently by case, punctuation and length.
void FillPlainFolder(const u16& folder)
{
    for (const char16_t* name : {u"a-b", u"a_b", u"a.b", u"a b", u"a~b", u"a[b", u"A{b", u"a@b", u"a0", u"a", u"ab",
                                 u"aB c", u"Z", u"z1", u"^x", u"`q", u"a^b", u"a]b", u"icon.ICO", u"Icon2.ico"})
        WriteSized(folder + u"\\" + name, lstrlenW(name) * 3);
    ASSERT_TRUE(CreateDirectoryW((folder + u"\\sub").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((folder + u"\\Locked folder").c_str(), nullptr));
    WriteSized(folder + u"\\empty", 0);
    WriteSized(folder + u"\\locked.ico", 10);
    WriteSized(folder + u"\\group-writable", 5);
    WriteSized(folder + u"\\old", 7);
    const std::string onDisk = LinuxPathOf(folder);
    ASSERT_EQ(chmod((onDisk + "/locked.ico").c_str(), 0444), 0);
    ASSERT_EQ(chmod((onDisk + "/Locked folder").c_str(), 0555), 0);
    ASSERT_EQ(chmod((onDisk + "/group-writable").c_str(), 0464), 0);
    // a time before 1970
    HANDLE old = CreateFileW((folder + u"\\old").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(old, INVALID_HANDLE_VALUE);
    const ULONGLONG ticks = 94354848000000000ULL + 1234567;   // 1900-01-01 and a bit
    FILETIME t = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    EXPECT_TRUE(SetFileTime(old, nullptr, nullptr, &t));
    CloseHandle(old);
}

}  // namespace

TEST(FolderListing, APlainFolderIsReadAsTheSystemListsIt)
{
    const u16 folder = NewListingFolder(u"plain");
    FillPlainFolder(folder);
    ASSERT_EQ(NativeListingKind(folder), native::PlainListing::Listed);
    std::vector<FolderListingEntry> entries;
    ASSERT_TRUE(ListFolderEntries(folder, entries));
    const std::vector<std::string> system = ListingLines(SystemFolderListing(folder));
    ASSERT_EQ(system.size(), 26u);
    EXPECT_EQ(ListingLines(entries), system);
    // a folder given with its last backslash, and a drive's root, list the same way
    ASSERT_TRUE(ListFolderEntries(folder + u"\\", entries));
    EXPECT_EQ(ListingLines(entries), system);
    ASSERT_TRUE(ListFolderEntries(u"C:", entries));
    EXPECT_EQ(ListingLines(entries), ListingLines(SystemFolderListing(u"C:")));
    EXPECT_FALSE(ListFolderEntries(folder + u"\\missing", entries));
    EXPECT_TRUE(entries.empty());
}

TEST(FolderListing, AFolderWithAnythingButPlainEntriesGetsTheSystemsListing)
{
    const std::string linkTarget = LinuxPathOf(TestTempDir());
    struct Case {
        const char* what;
        std::function<void(const u16& folder, const std::string& onDisk)> add;
    } cases[] = {
        {"a name with a leading dot", [](const u16& f, const std::string&) { WriteSized(f + u"\\.hidden", 1); }},
        {"a name beyond ASCII", [](const u16& f, const std::string&) { WriteSized(f + u"\\caf\u00e9.ico", 1); }},
        {"names alike but for case", [](const u16&, const std::string& u) { CreateByLinux(u + "/ICON.ico"); }},
        {"a name ending with a dot", [](const u16&, const std::string& u) { CreateByLinux(u + "/dot."); }},
        {"a name ending with a space", [](const u16&, const std::string& u) { CreateByLinux(u + "/space "); }},
        {"a name with a colon", [](const u16&, const std::string& u) { CreateByLinux(u + "/a:b"); }},
        {"a link to a folder", [&](const u16&, const std::string& u) { ASSERT_EQ(symlink(linkTarget.c_str(), (u + "/up").c_str()), 0); }},
        {"a link to a file", [](const u16&, const std::string& u) { ASSERT_EQ(symlink("a-b", (u + "/to-a-b").c_str()), 0); }},
        {"a broken link", [](const u16&, const std::string& u) { ASSERT_EQ(symlink("nowhere", (u + "/broken").c_str()), 0); }},
        {"a pipe", [](const u16&, const std::string& u) { ASSERT_EQ(mkfifo((u + "/pipe").c_str(), 0644), 0); }},
        {"Windows attributes kept by Wine",
         // a file system without user attributes holds none, neither for Wine
         [](const u16&, const std::string& u) { g_noUserAttributes = setxattr((u + "/a-b").c_str(), "user.DOSATTRIB", "0x2", 3, 0) != 0; }},
    };
    int n = 0;
    for (const Case& c : cases) {
        const u16 folder = NewListingFolder((u"mixed" + std::u16string(1, u'a' + n++)).c_str());
        FillPlainFolder(folder);
        g_noUserAttributes = false;
        c.add(folder, LinuxPathOf(folder));
        if (HasFatalFailure()) return;
        if (g_noUserAttributes) continue;
        EXPECT_EQ(NativeListingKind(folder), native::PlainListing::NotPlain) << c.what;
        std::vector<FolderListingEntry> entries;
        ASSERT_TRUE(ListFolderEntries(folder, entries)) << c.what;
        EXPECT_EQ(ListingLines(entries), ListingLines(SystemFolderListing(folder))) << c.what;
    }
    // the folders Wine leaves out of its listings: its own prefix, here in the test lane's folder
    const char* prefix = getenv("WINEPREFIX");
    if (prefix && prefix[0] == '/') {
        std::string parent = prefix;
        parent = parent.substr(0, parent.find_last_of('/'));
        std::vector<native::PlainEntry> plain;
        EXPECT_EQ(native::ListPlainFolder(parent.c_str(), &plain), native::PlainListing::NotPlain) << parent;
        u16 folder = u"Z:";
        for (char c : parent) folder += c == '/' ? u'\\' : static_cast<char16_t>(c);
        std::vector<FolderListingEntry> entries;
        ASSERT_TRUE(ListFolderEntries(folder, entries));
        EXPECT_EQ(ListingLines(entries), ListingLines(SystemFolderListing(folder)));
    }
}
