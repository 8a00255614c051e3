#include "native/NativeFileSystem.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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
