// The process's resident memory as the kernel counts it (the Linux side: Wine's own process
// counters do not follow it). Used by the tests' resource meter and the fuzzing harness.
#pragma once
#include <cstdint>

namespace native {

// Resident and peak resident bytes of this process; 0 when the kernel does not tell.
uint64_t ResidentBytes();
uint64_t PeakResidentBytes();
// Resets the peak to the present resident memory; false when the kernel refuses.
bool ResetPeakResident();

}  // namespace native
