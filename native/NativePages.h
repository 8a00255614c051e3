// Pages of the process's memory replaced under a mapped file whose pages can no longer be read.
#pragma once

namespace native {

// Puts a readable page of zeros in place of the page of memory that holds address (a page of a
// mapped file that the kernel can no longer read: the file was cut short, or the disk failed):
// reads of it then give zeros instead of faulting again. False when the kernel refuses.
bool PutZeroPageAt(const void* address);

}  // namespace native
