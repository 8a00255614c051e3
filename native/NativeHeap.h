// How the C library's allocator under the process (Wine's heaps and the native libraries take
// their memory from it) keeps freed memory.
#pragma once

namespace native {

// Blocks up to 128 MB come from the allocator's heap rather than from a mapping of their own,
// and the heap's top is given back to the system only when more than 256 MB of it is free: a
// freed large block stays in the process for the next one of a similar size.
void KeepLargeFreedBlocksInHeap();

// Gives the pages of the freed blocks the allocator keeps back to the system, so that a
// measurement of the memory something holds afterwards is not hidden by its reuse of them.
void ReturnFreedBlocksToSystem();

}  // namespace native
