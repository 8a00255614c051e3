/*
 * Reads the process's memory and processor time from Linux. The figures come back as 0 on failure,
 * so 0 can also mean unreadable.
 */
#include "native/NativeMemory.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace native {

namespace {

// A "Name:   123 kB" line of /proc/self/status in bytes.
uint64_t StatusValue(const char* name)
{
    FILE* f = fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    uint64_t value = 0;
    const size_t n = strlen(name);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, name, n) == 0 && line[n] == ':') {
            // strtoull skips the blanks before the number: 123 kB gives 125952.
            value = strtoull(line + n + 1, nullptr, 10) * 1024;
            break;
        }
    fclose(f);
    return value;
}

}  // namespace

uint64_t ResidentBytes() { return StatusValue("VmRSS"); }
uint64_t PeakResidentBytes() { return StatusValue("VmHWM"); }

bool ResetPeakResident()
{
    FILE* f = fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    // Writing 5 sets the peak back to the current resident size.
    const bool ok = fputs("5", f) >= 0;
    // The text is buffered, so a refused write may show only when closing.
    return fclose(f) == 0 && ok;
}

double ProcessCpuSeconds()
{
    timespec t = {};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace native
