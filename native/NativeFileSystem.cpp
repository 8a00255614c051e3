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

void FlushFilesData(const std::vector<const char*>& paths, std::vector<char>* done, unsigned threads)
{
    if (!done || done->size() < paths.size()) return;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < paths.size();)
            if (paths[i] && FlushFileData(paths[i])) (*done)[i] = 1;
    };
    // Threads of the kernel's own that only flush: they call nothing of Wine's, and take none of
    // the process's signals (Wine's handlers expect its own threads), which they block from birth.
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

uint64_t PendingWriteBytes()
{
    FILE* f = fopen("/proc/meminfo", "r");
    if (!f) return UINT64_MAX;
    char line[256];
    uint64_t total = 0;
    int seen = 0;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "Dirty:", 6) == 0 || strncmp(line, "Writeback:", 10) == 0) {
            total += strtoull(strchr(line, ':') + 1, nullptr, 10) * 1024;
            ++seen;
        }
    fclose(f);
    return seen == 2 ? total : UINT64_MAX;
}

}  // namespace native
