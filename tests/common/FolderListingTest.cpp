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
// Mounting and unmounting the file systems of the mount cases goes through the Linux tools.
extern "C" int system(const char* command);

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

// One scripted answer of an attribute lookup: the value's length, or -1 and the error.
struct LookupAnswer {
    long got;
    int error;
};
constexpr LookupAnswer kNone = {-1, ENODATA}, kSome = {3, 0};

// Lookups that give the scripted answers for the entry "a-b" and "none" for every other entry,
// and count how often each way is asked about it.
struct ScriptedLookups {
    static LookupAnswer atFolder, byPath;
    static int atFolderAsked, byPathAsked;
    static long Give(const LookupAnswer& a)
    {
        if (a.got < 0) errno = a.error;
        return a.got;
    }
    static long AtFolder(int, const char* name, const char*, void*, size_t)
    {
        if (strcmp(name, "a-b") != 0) return Give(kNone);
        ++atFolderAsked;
        return Give(atFolder);
    }
    static long ByPath(const char* path, const char*, void*, size_t)
    {
        const size_t n = strlen(path);
        if (n < 4 || strcmp(path + n - 4, "/a-b") != 0) return Give(kNone);
        ++byPathAsked;
        return Give(byPath);
    }
};
LookupAnswer ScriptedLookups::atFolder, ScriptedLookups::byPath;
int ScriptedLookups::atFolderAsked, ScriptedLookups::byPathAsked;

// Runs a command of the Linux tools; true when it ended with 0.
bool RunLinuxCommand(const std::string& command)
{
    return system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A file system mounted for a test, unmounted when the test ends however it ends.
struct Mounted {
    std::string at;
    ~Mounted()
    {
        if (!at.empty()) RunLinuxCommand("umount -l '" + at + "'");
    }
};

// The folder's own listing against the system's, both ways, with the entries the system marks
// as reparse points (the mount points).
std::vector<std::string> CompareWithSystem(const u16& folder)
{
    std::vector<FolderListingEntry> entries;
    EXPECT_EQ(NativeListingKind(folder), native::PlainListing::Listed) << Narrow(folder);
    EXPECT_TRUE(ListFolderEntries(folder, entries)) << Narrow(folder);
    const std::vector<FolderListingEntry> system = SystemFolderListing(folder);
    EXPECT_FALSE(system.empty()) << Narrow(folder);
    EXPECT_EQ(ListingLines(entries), ListingLines(system)) << Narrow(folder);
    std::vector<std::string> reparse;
    for (const FolderListingEntry& e : system)
        if (e.attributes & FILE_ATTRIBUTE_REPARSE_POINT) reparse.push_back(Narrow(e.name.GetString()));
    return reparse;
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

TEST(FolderListing, EveryAnswerOfTheAttributeLookupsIsTakenAsItStands)
{
    // Only "no such attribute" and "buffer too small" answer; any other failure of the lookup
    // relative to the folder asks by path, and any other failure by path leaves the folder to
    // the system (which then lists it with whatever attributes it finds).
    const u16 folder = NewListingFolder(u"lookups");
    FillPlainFolder(folder);
    const std::string onDisk = LinuxPathOf(folder);
    const LookupAnswer errorOf[] = {{-1, EPERM}, {-1, EACCES}, {-1, EIO}, {-1, ENOSYS}, {-1, EINVAL}, {-1, ENOTSUP}};
    const struct Case {
        const char* what;
        LookupAnswer atFolder, byPath;
        native::PlainListing kind;
        bool pathAsked;
    } cases[] = {
        {"no attribute, relative to the folder", kNone, kSome, native::PlainListing::Listed, false},
        {"an attribute, relative to the folder", kSome, kNone, native::PlainListing::NotPlain, false},
        {"an attribute too long, relative to the folder", {-1, ERANGE}, kNone, native::PlainListing::NotPlain, false},
        {"refused by a filter, then there by path", errorOf[0], kSome, native::PlainListing::NotPlain, true},
        {"not allowed, then there by path", errorOf[1], kSome, native::PlainListing::NotPlain, true},
        {"a read error, then none by path", errorOf[2], kNone, native::PlainListing::Listed, true},
        {"no such call, then there by path", errorOf[3], kSome, native::PlainListing::NotPlain, true},
        {"an unknown argument, then there by path", errorOf[4], kSome, native::PlainListing::NotPlain, true},
        {"no attributes on the file system, by path either", errorOf[5], {-1, ENOTSUP}, native::PlainListing::Listed, true},
        {"by path: an attribute too long", errorOf[3], {-1, ERANGE}, native::PlainListing::NotPlain, true},
        {"by path: refused by a filter", errorOf[3], {-1, EPERM}, native::PlainListing::NotPlain, true},
        {"by path: not allowed", errorOf[3], {-1, EACCES}, native::PlainListing::NotPlain, true},
        {"by path: a read error", errorOf[3], {-1, EIO}, native::PlainListing::NotPlain, true},
    };
    const native::AttributeLookups scripted = {ScriptedLookups::AtFolder, ScriptedLookups::ByPath};
    struct Restore {
        ~Restore() { native::SetAttributeLookups(nullptr); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        native::SetAttributeLookups(&scripted);
        ScriptedLookups::atFolder = c.atFolder;
        ScriptedLookups::byPath = c.byPath;
        ScriptedLookups::atFolderAsked = ScriptedLookups::byPathAsked = 0;
        std::vector<native::PlainEntry> entries;
        EXPECT_EQ(native::ListPlainFolder(onDisk.c_str(), &entries), c.kind);
        EXPECT_EQ(ScriptedLookups::atFolderAsked, 1);
        EXPECT_EQ(ScriptedLookups::byPathAsked, c.pathAsked ? 1 : 0);
    }
    // a kernel without the call relative to a folder is asked by path from then on
    native::SetAttributeLookups(&scripted);
    ScriptedLookups::atFolder = {-1, ENOSYS};
    ScriptedLookups::byPath = kNone;
    ScriptedLookups::atFolderAsked = ScriptedLookups::byPathAsked = 0;
    std::vector<native::PlainEntry> entries;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(native::ListPlainFolder(onDisk.c_str(), &entries), native::PlainListing::Listed);
    EXPECT_EQ(ScriptedLookups::atFolderAsked, 1);
    EXPECT_EQ(ScriptedLookups::byPathAsked, 3);
    // the kernel's own lookups again: the plain folder is read as the system reads it
    native::SetAttributeLookups(nullptr);
    CompareWithSystem(folder);
}

TEST(FolderListing, AMountPointIsMarkedAsTheSystemMarksIt)
{
    // A folder with another file system mounted on it, beside folders of the same file system:
    // only the mount point is a reparse point, listed from its parent; the mounted folder lists
    // as the system lists it too.
    const u16 folder = NewListingFolder(u"mounts");
    FillPlainFolder(folder);
    ASSERT_TRUE(CreateDirectoryW((folder + u"\\mounted").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((folder + u"\\zz same device").c_str(), nullptr));
    Mounted mounted;
    const std::string at = LinuxPathOf(folder + u"\\mounted");
    if (!RunLinuxCommand("mount -t tmpfs -o size=1m orvanta-test '" + at + "'"))
        GTEST_SKIP() << "this machine does not let the tests mount a file system (mount -t tmpfs refused)";
    mounted.at = at;
    FillPlainFolder(folder + u"\\mounted");
    EXPECT_EQ(CompareWithSystem(folder), std::vector<std::string>{"mounted"});
    EXPECT_EQ(CompareWithSystem(folder + u"\\mounted"), std::vector<std::string>{});
}

TEST(FolderListing, AFileSystemThatGivesNoEntryTypesIsReadAsTheSystemListsIt)
{
    // ext2 made without file types gives every entry's type as unknown: each is asked of the
    // file system, a link among them still sends the folder to the system.
    const u16 folder = NewListingFolder(u"untyped");
    ASSERT_TRUE(CreateDirectoryW((folder + u"\\fs").c_str(), nullptr));
    const std::string image = LinuxPathOf(folder) + "/untyped.img", at = LinuxPathOf(folder + u"\\fs");
    if (!RunLinuxCommand("truncate -s 4M '" + image + "' && mke2fs -q -F -t ext2 -O ^filetype '" + image + "'"))
        GTEST_SKIP() << "mke2fs cannot make an ext2 image without file types here";
    Mounted mounted;
    if (!RunLinuxCommand("mount -o loop '" + image + "' '" + at + "'"))
        GTEST_SKIP() << "this machine does not let the tests mount a file system image (mount -o loop refused)";
    mounted.at = at;
    const u16 root = folder + u"\\fs";
    ASSERT_TRUE(CreateDirectoryW((root + u"\\plain").c_str(), nullptr));
    FillPlainFolder(root + u"\\plain");
    EXPECT_EQ(CompareWithSystem(root), std::vector<std::string>{});
    EXPECT_EQ(CompareWithSystem(root + u"\\plain"), std::vector<std::string>{});
    EXPECT_EQ(CompareWithSystem(folder), std::vector<std::string>{"fs"});
    ASSERT_EQ(symlink("a-b", (at + "/plain/to-a-b").c_str()), 0);
    EXPECT_EQ(NativeListingKind(root + u"\\plain"), native::PlainListing::NotPlain);
    std::vector<FolderListingEntry> entries;
    ASSERT_TRUE(ListFolderEntries(root + u"\\plain", entries));
    EXPECT_EQ(ListingLines(entries), ListingLines(SystemFolderListing(root + u"\\plain")));
}
