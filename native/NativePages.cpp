/*
 * Swaps one page of the address space for private, read-only zeroed memory, in a single mmap call.
 */
#include "native/NativePages.h"
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace native {

bool PutZeroPageAt(const void* address)
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!address || pageSize <= 0) return false;
    // Clearing the low bits rounds down to the page's start: with 4096-byte pages, 0x12345 becomes
    // 0x12000.
    const uintptr_t page = reinterpret_cast<uintptr_t>(address) & ~static_cast<uintptr_t>(pageSize - 1);
    void* got = mmap(reinterpret_cast<void*>(page), static_cast<size_t>(pageSize), PROT_READ,
                     MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return got != MAP_FAILED;
}

}  // namespace native
