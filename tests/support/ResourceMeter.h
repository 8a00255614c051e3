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

// Runs the work once and checks that it took less than maxMs of processor time (and less than
// five times that on the clock, whatever else the machine runs) and raised the peak memory by
// less than maxBytes: what a hostile file may cost.
template <class Work>
void ExpectBoundedWork(const char* what, Work work, double maxMs = 1000, uint64_t maxBytes = 256ull << 20)
{
    ResourceMeter meter;
    work();
    const double cpu = meter.CpuMs(), ms = meter.ElapsedMs();
    const uint64_t rise = meter.PeakRiseBytes();
    EXPECT_LT(cpu, maxMs) << what;
    EXPECT_LT(ms, 5 * maxMs) << what;
    EXPECT_LT(rise, maxBytes) << what << ": peak memory rose by " << (rise >> 20) << " MB";
}
