// Spreading independent pieces of work over the processors: decoding the images of a program
// file, writing a batch of files. The calling thread works too and is the only one that
// reports progress, so a caller on the interface thread can step its status bar as before.
#pragma once
#include <windows.h>
#include <cstddef>
#include <functional>

// Threads ForEachInParallel uses at most: the processors, never more than 8 (beyond that the
// work here waits on the disk and the Wine server rather than on arithmetic).
unsigned ParallelWorkerLimit();

// Calls work(i) once for every i in [0, count), on up to `threads` threads at once (0: the
// limit above) of which the calling thread is one. Items are taken in order from a shared
// counter, so neighbouring items run at about the same time. Extra threads are made only
// where there is more than one item for each. Each worker charges the read budget open on the
// calling thread, so images read on it count against the file being read.
// progress(done, count), when given, is called on the calling thread alone, between its own
// items and at the end. When an item throws, the other items still run and the first
// exception is thrown again on the calling thread once every thread has finished. An item must
// not wait for the calling thread (by sending a message to one of its windows, say): that thread
// may be waiting for the item.
void ForEachInParallel(size_t count, const std::function<void(size_t)>& work, unsigned threads = 0,
                       const std::function<void(size_t, size_t)>& progress = nullptr);
