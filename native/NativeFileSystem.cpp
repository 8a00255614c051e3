#include "native/NativeFileSystem.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace native {

bool FlushFileSystemOf(const char* unixPath)
{
    if (!unixPath || !*unixPath) return false;
    const int fd = open(unixPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = syncfs(fd) == 0;
    close(fd);
    return ok;
}

bool FlushFileData(const char* unixPath)
{
    if (!unixPath || !*unixPath) return false;
    const int fd = open(unixPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fdatasync(fd) == 0;
    close(fd);
    return ok;
}

NewFile WriteNewFile(const char* unixPath, const void* data, size_t size)
{
    if (!unixPath || !*unixPath || (size && !data)) return NewFile::Failed;
    const int fd = open(unixPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? NewFile::NameTaken : NewFile::Failed;
    const char* from = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        const ssize_t put = write(fd, from, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        from += put;
        left -= static_cast<size_t>(put);
    }
    // the disk gets the data while the caller goes on; a later flush then waits for less
    if (left == 0 && size > 0) sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    const bool ok = close(fd) == 0 && left == 0;
    if (!ok) unlink(unixPath);
    return ok ? NewFile::Written : NewFile::Failed;
}

bool ListFolderNames(const char* unixFolder, std::vector<std::string>* names)
{
    if (!unixFolder || !*unixFolder || !names) return false;
    DIR* dir = opendir(unixFolder);
    if (!dir) return false;
    bool ok = true;
    try {
        while (const dirent* entry = readdir(dir)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            names->emplace_back(name);
        }
    } catch (...) {
        ok = false;
    }
    closedir(dir);
    return ok;
}

namespace {

// A name Wine gives back as it stands, with no attribute of its own: printable ASCII, none of
// the characters Windows names cannot hold, no leading dot (hidden), no trailing dot or space.
bool IsPlainName(const char* name)
{
    if (!name[0] || name[0] == '.') return false;
    size_t n = 0;
    for (; name[n]; ++n) {
        const unsigned char c = static_cast<unsigned char>(name[n]);
        if (c < 0x20 || c > 0x7E || std::strchr("\\/:*?\"<>|", c)) return false;
    }
    return name[n - 1] != '.' && name[n - 1] != ' ';
}

struct FileId {
    dev_t device;
    ino_t inode;
};

// The folders Wine's directory listings leave out, as it finds them: /dev, /proc, /sys and the
// prefix (WINEPREFIX, else ~/.wine).
std::vector<FileId> LeftOutFolders()
{
    std::vector<FileId> ids;
    std::string prefix;
    if (const char* p = getenv("WINEPREFIX"); p && *p) prefix = p;
    else if (const char* home = getenv("HOME"); home && *home) prefix = std::string(home) + "/.wine";
    for (const std::string& path : {std::string("/dev"), std::string("/proc"), std::string("/sys"), prefix}) {
        struct stat st;
        if (!path.empty() && stat(path.c_str(), &st) == 0) ids.push_back({st.st_dev, st.st_ino});
    }
    return ids;
}

// The kernel's own lookups of an attribute.
long KernelAttributeAtFolder(int folder, const char* name, const char* attribute, void* value, size_t size)
{
#if defined(SYS_getxattrat)
    const long getxattrat = SYS_getxattrat;
#elif defined(__x86_64__)
    const long getxattrat = 464;   // since Linux 6.13
#else
    const long getxattrat = -1;
#endif
    if (getxattrat < 0) {
        errno = ENOSYS;
        return -1;
    }
    struct {
        uint64_t value;
        uint32_t size, flags;
    } args = {reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
    return syscall(getxattrat, folder, name, AT_SYMLINK_NOFOLLOW, attribute, &args, sizeof args);
}

long KernelAttributeByPath(const char* path, const char* attribute, void* value, size_t size)
{
    return lgetxattr(path, attribute, value, size);
}

const AttributeLookups kKernelLookups = {KernelAttributeAtFolder, KernelAttributeByPath};
std::atomic<const AttributeLookups*> g_lookups{&kKernelLookups};
// Set once the lookup relative to a folder is known to be missing from the kernel.
std::atomic<bool> g_noLookupAtFolder{false};

enum class Attributes { None, Some, Unknown };

// What a lookup's result says about the attribute: there (its value, or one too long for the
// buffer) or not there; anything else tells nothing.
Attributes AttributeAnswer(long got, int error)
{
    if (got >= 0 || error == ERANGE) return Attributes::Some;
    return error == ENODATA ? Attributes::None : Attributes::Unknown;
}

// Whether the entry carries Windows attributes of Wine's. The value is looked up relative to
// the folder where the kernel can (no path walk per file), otherwise, and whenever that lookup
// fails in any other way than telling, by the entry's whole path. Unknown when neither tells:
// the folder is then left to Wine.
Attributes WindowsAttributesOf(int folder, const std::string& folderPath, const char* name)
{
    static const char kAttribute[] = "user.DOSATTRIB";
    const AttributeLookups& lookups = *g_lookups.load(std::memory_order_acquire);
    char value[80];
    if (!g_noLookupAtFolder.load(std::memory_order_relaxed)) {
        const long got = lookups.atFolder(folder, name, kAttribute, value, sizeof value);
        const int error = got < 0 ? errno : 0;
        const Attributes answer = AttributeAnswer(got, error);
        if (answer != Attributes::Unknown) return answer;
        // a kernel without the call says so once for all; other failures are this entry's
        if (error == ENOSYS) g_noLookupAtFolder.store(true, std::memory_order_relaxed);
    }
    const std::string path = folderPath + "/" + name;
    const long got = lookups.byPath(path.c_str(), kAttribute, value, sizeof value);
    const int error = got < 0 ? errno : 0;
    // a file system without user attributes holds none, for Wine neither
    if (got < 0 && error == ENOTSUP) return Attributes::None;
    return AttributeAnswer(got, error);
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Names compared as Wine orders a listing: code by code after upper-casing.
int CompareUpper(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(UpperAscii(a[i])), y = static_cast<unsigned char>(UpperAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

void SetAttributeLookups(const AttributeLookups* lookups)
{
    g_lookups.store(lookups ? lookups : &kKernelLookups, std::memory_order_release);
    g_noLookupAtFolder.store(false, std::memory_order_relaxed);
}

PlainListing ListPlainFolder(const char* unixFolder, std::vector<PlainEntry>* entries)
{
    if (!unixFolder || !*unixFolder || !entries) return PlainListing::Failed;
    entries->clear();
    static const std::vector<FileId> leftOut = LeftOutFolders();
    const int folder = open(unixFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return PlainListing::Failed;
    struct stat self;
    DIR* dir = fstat(folder, &self) == 0 ? fdopendir(dup(folder)) : nullptr;
    if (!dir) {
        close(folder);
        return PlainListing::Failed;
    }
    std::string folderPath = unixFolder;
    while (folderPath.size() > 1 && folderPath.back() == '/') folderPath.pop_back();
    PlainListing result = PlainListing::Listed;
    try {
        errno = 0;
        while (const dirent* d = readdir(dir)) {
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            struct stat st;
            if (!IsPlainName(name) || (d->d_type != DT_REG && d->d_type != DT_DIR && d->d_type != DT_UNKNOWN) ||
                fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
                result = PlainListing::NotPlain;
                break;
            }
            bool skipped = false;
            for (const FileId& id : leftOut) skipped = skipped || (id.device == st.st_dev && id.inode == st.st_ino);
            if (skipped || WindowsAttributesOf(folder, folderPath, name) != Attributes::None) {
                result = PlainListing::NotPlain;
                break;
            }
            PlainEntry e;
            e.name = name;
            e.directory = S_ISDIR(st.st_mode);
            e.readOnly = !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
            e.modifiedSeconds = st.st_mtim.tv_sec;
            e.modifiedNanoseconds = static_cast<uint32_t>(st.st_mtim.tv_nsec);
            e.size = e.directory ? 0 : static_cast<uint64_t>(st.st_size);
            if (e.directory && (st.st_dev != self.st_dev || st.st_ino == self.st_ino)) {
                // Wine tells a mount point by the folder's ".." lying on another device (or
                // being the folder itself); it is asked the same way where it may differ
                struct stat up;
                const std::string parent = folderPath + "/" + name + "/..";
                e.mountPoint = stat(parent.c_str(), &up) == 0 && (st.st_dev != up.st_dev || st.st_ino == up.st_ino);
            }
            entries->push_back(std::move(e));
            errno = 0;
        }
        if (result == PlainListing::Listed && errno != 0) result = PlainListing::Failed;
        if (result == PlainListing::Listed) {
            std::sort(entries->begin(), entries->end(),
                      [](const PlainEntry& a, const PlainEntry& b) { return CompareUpper(a.name, b.name) < 0; });
            for (size_t i = 1; i < entries->size() && result == PlainListing::Listed; ++i)
                if (CompareUpper((*entries)[i - 1].name, (*entries)[i].name) == 0) result = PlainListing::NotPlain;
        }
    } catch (...) {
        result = PlainListing::Failed;
    }
    closedir(dir);
    close(folder);
    if (result != PlainListing::Listed) entries->clear();
    return result;
}

void FlushFilesData(const std::vector<const char*>& paths, std::vector<char>* done, unsigned threads)
{
    if (!done || done->size() < paths.size()) return;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < paths.size();)
            if (paths[i] && FlushFileData(paths[i])) (*done)[i] = 1;
    };
    // Ordinary Linux threads (std::thread), which Wine does not know of: they only open, flush
    // and close files through the kernel, never call Wine, and block every signal from birth
    // (the process's signals belong to Wine's handlers, which expect threads Wine made).
    std::vector<std::thread> helpers;
    const size_t wanted = std::min<size_t>(threads, paths.size());
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
        while (helpers.size() + 1 < wanted) helpers.emplace_back(work);
    } catch (...) {
        // the threads there are, and this one, do the work
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    work();
    for (std::thread& t : helpers) t.join();
}

bool ReplaceByRename(const char* from, const char* to)
{
    return from && to && *from && *to && rename(from, to) == 0;
}

int HoldFile(const char* unixPath)
{
    if (!unixPath || !*unixPath) return -1;
    return open(unixPath, O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

void ReleaseHeldFiles(std::vector<int> files)
{
    files.erase(std::remove(files.begin(), files.end(), -1), files.end());
    if (files.empty()) return;
    auto release = [](const std::vector<int>& fds) {
        for (int fd : fds) close(fd);
    };
    // an ordinary Linux thread (std::thread), which Wine does not know of: it only closes the
    // held files through the kernel, never calls Wine, and blocks every signal from birth (the
    // process's signals belong to Wine's handlers, which expect threads Wine made)
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    bool started = false;
    try {
        std::thread(release, files).detach();
        started = true;
    } catch (...) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!started) release(files);
}

bool RemoveFile(const char* unixPath) { return unixPath && *unixPath && unlink(unixPath) == 0; }

}  // namespace native
