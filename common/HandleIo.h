// Byte streams over a Win32 file handle or a memory block, for the native libraries.
#pragma once
#include <windows.h>
#include "native/NativeIo.h"
#include <vector>

// A stream over an open file handle; the handle stays owned by the caller.
native::NativeIo MakeHandleIo(HANDLE file);

// A read-only stream over memory; the block must outlive the stream's use.
struct MemoryIoState {
    const BYTE* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};
native::NativeIo MakeMemoryIo(MemoryIoState& state);

// A write-only stream that appends to a byte vector (writes past the end grow it; seeks move
// within what was written).
struct GrowingMemoryIoState {
    std::vector<BYTE>* bytes = nullptr;
    size_t pos = 0;
};
native::NativeIo MakeGrowingMemoryIo(GrowingMemoryIoState& state);
