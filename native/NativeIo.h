// A byte stream the Win32 side hands to the native libraries: reads, writes, seeks and tells
// on a file handle or on memory that the native side never opens itself.
#pragma once
#include <cstddef>
#include <cstdint>

namespace native {

struct NativeIo {
    void* ctx = nullptr;
    size_t (*read)(void* ctx, void* buf, size_t n) = nullptr;          // bytes read
    size_t (*write)(void* ctx, const void* buf, size_t n) = nullptr;   // bytes written
    bool (*seek)(void* ctx, int64_t offset, int origin) = nullptr;     // origin 0 set, 1 cur, 2 end
    int64_t (*tell)(void* ctx) = nullptr;
};

}  // namespace native
