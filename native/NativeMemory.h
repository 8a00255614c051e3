// The process's resident memory and the calling thread's processor time as the kernel counts
// them (the Linux side: Wine's own process counters do not follow them). Used by the tests'
// resource meter and the fuzzing harness.
#pragma once
#include <cstdint>

namespace native {

// Resident and peak resident bytes of this process; 0 when the kernel does not tell.
uint64_t ResidentBytes();
uint64_t PeakResidentBytes();
// Resets the peak to the present resident memory; false when the kernel refuses.
bool ResetPeakResident();
// Seconds of processor time the process has used, on all of its threads.
double ProcessCpuSeconds();

}  // namespace native
