/*
 * Takes a start reading of memory, clock and processor time, then reports how far each has moved
 * since. The readings come from the native layer and the performance counter.
 */
#include "tests/support/ResourceMeter.h"
#include "native/NativeMemory.h"

uint64_t ResourceMeter::ResidentBytes() { return native::ResidentBytes(); }
uint64_t ResourceMeter::PeakResidentBytes() { return native::PeakResidentBytes(); }
bool ResourceMeter::ResetPeak() { return native::ResetPeakResident(); }

void ResourceMeter::Restart()
{
    // With the reset granted, the peak starts again from present memory; otherwise the base is the
    // old peak, so only growth beyond it counts.
    const bool reset = ResetPeak();
    m_base = reset ? ResidentBytes() : PeakResidentBytes();
    QueryPerformanceCounter(&m_start);
    m_cpuStart = native::ProcessCpuSeconds();
}

double ResourceMeter::CpuMs() const { return 1000.0 * (native::ProcessCpuSeconds() - m_cpuStart); }

double ResourceMeter::ElapsedMs() const
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(now.QuadPart - m_start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

uint64_t ResourceMeter::PeakRiseBytes() const
{
    // The values are unsigned: a peak of 90 against a base of 100 must give 0, not a huge wrapped
    // number.
    const uint64_t peak = PeakResidentBytes();
    return peak > m_base ? peak - m_base : 0;
}
