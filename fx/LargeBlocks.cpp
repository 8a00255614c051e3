/*
 * Switches the heap to keeping freed large blocks, once per process.
 */
#include "fx/LargeBlocks.h"
#include "native/NativeHeap.h"

void KeepLargeBlocksForReuse()
{
    static const bool done = [] {
        native::KeepLargeFreedBlocksInHeap();
        return true;
    }();
    (void)done;
}
