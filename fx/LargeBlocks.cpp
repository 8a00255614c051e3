#include "fx/LargeBlocks.h"
#include <malloc.h>

void KeepLargeBlocksForReuse()
{
    static const bool done = [] {
        // blocks up to 128 MB come from the heap rather than from a mapping of their own, and the
        // heap's top is given back only when more than 256 MB of it is free
        mallopt(M_MMAP_THRESHOLD, 128 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        return true;
    }();
    (void)done;
}
