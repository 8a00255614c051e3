/*
 * Adjusts glibc's malloc for the whole process and hands back its free memory on request.
 */
#include "native/NativeHeap.h"
#include <malloc.h>

namespace native {

void KeepLargeFreedBlocksInHeap()
{
    mallopt(M_MMAP_THRESHOLD, 128 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

void ReturnFreedBlocksToSystem() { malloc_trim(0); }

}  // namespace native
