// Measures what a piece of work costs this process: the time it takes and how far the peak
// resident memory rises above what the process held when the measure began. The peak is the
// kernel's (native/NativeMemory.h), reset when the measure begins so that every measure sees only
// its own work; where the reset is refused, the rise is measured against the peak so far.
#pragma once
#include "tests/support/gtest_winelib.h"
#include <windows.h>
#include <cstdint>

class ResourceMeter {
public:
    ResourceMeter() { Restart(); }
    void Restart();
    // Milliseconds since the measure began, and of processor time the process used since on all
    // its threads (the work's own cost, helper threads included, whatever else the machine runs).
    double ElapsedMs() const;
    double CpuMs() const;
    // Bytes the peak resident memory rose above the resident memory at the start.
    uint64_t PeakRiseBytes() const;

    // The process's resident and peak resident memory in bytes (0 when unknown).
    static uint64_t ResidentBytes();
    static uint64_t PeakResidentBytes();
    // Resets the peak to the present resident memory; false when the system refuses.
    static bool ResetPeak();

private:
    LARGE_INTEGER m_start = {};
    double m_cpuStart = 0;
    uint64_t m_base = 0;
};

// Runs the work once and checks what a hostile file may cost: the peak memory rises by less
// than maxBytes, and the work takes less than ten times maxMs of processor time. maxMs is what
// the work costs on an idle machine, with room; the processor time of a process grows on a
// busy machine (shared caches, a host that takes the processor away), so the bound is ten
// times that: it catches work that grows with what a file declares, which costs minutes, never
// a machine that is merely busy. The clock is not bounded here: the test run stops a hung case.
template <class Work>
void ExpectBoundedWork(const char* what, Work work, double maxMs = 1000, uint64_t maxBytes = 256ull << 20)
{
    ResourceMeter meter;
    work();
    const double cpu = meter.CpuMs();
    const uint64_t rise = meter.PeakRiseBytes();
    EXPECT_LT(cpu, 10 * maxMs) << what << ": " << cpu << " ms of processor time";
    EXPECT_LT(rise, maxBytes) << what << ": peak memory rose by " << (rise >> 20) << " MB";
}
