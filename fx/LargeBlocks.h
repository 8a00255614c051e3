// How the process's memory allocator treats large blocks (whole pictures and their supersampled
// masks).
#pragma once

// Keeps freed large blocks in the process for the next picture of a similar size instead of
// handing each back to the system and taking fresh pages again: a fresh page costs a fault on
// first touch, and an edit at 1024 x 1024 makes and frees several blocks of 4 to 40 MB. Up to
// 256 MB of freed memory stays with the process. Called once at start-up; later calls do
// nothing.
void KeepLargeBlocksForReuse();
