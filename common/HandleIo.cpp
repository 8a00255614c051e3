/*
 * Wraps a file handle or a memory block as a native::NativeIo, a context pointer with read, write,
 * seek and tell callbacks. For a file the context is the handle itself and the system keeps the
 * position, so streams over one handle share it. For memory the context is the caller's state
 * struct, whose pos the callbacks move; it must stay at its address while the stream is used.
 */
#include "common/HandleIo.h"
#include <cstring>

namespace {

// Loops until n bytes are in, a read fails or a read brings nothing. A short count is the one sign
// of both end of file and error.
size_t HandleRead(void* ctx, void* buf, size_t n)
{
    size_t total = 0;
    while (total < n) {
        // ReadFile counts in a DWORD, so large requests go in pieces: 0x50000000 bytes are read as
        // 0x40000000 and then 0x10000000.
        DWORD chunk = static_cast<DWORD>(n - total > 0x40000000 ? 0x40000000 : n - total);
        DWORD got = 0;
        if (!ReadFile(static_cast<HANDLE>(ctx), static_cast<BYTE*>(buf) + total, chunk, &got, nullptr) || !got)
            break;
        total += got;
    }
    return total;
}

size_t HandleWrite(void* ctx, const void* buf, size_t n)
{
    size_t total = 0;
    while (total < n) {
        DWORD chunk = static_cast<DWORD>(n - total > 0x40000000 ? 0x40000000 : n - total);
        DWORD put = 0;
        if (!WriteFile(static_cast<HANDLE>(ctx), static_cast<const BYTE*>(buf) + total, chunk, &put, nullptr) ||
            !put)
            break;
        total += put;
    }
    return total;
}

bool HandleSeek(void* ctx, int64_t offset, int origin)
{
    LARGE_INTEGER li;
    li.QuadPart = offset;
    // Origins follow SEEK_SET, SEEK_CUR and SEEK_END (0, 1, 2).
    DWORD method = origin == 0 ? FILE_BEGIN : origin == 1 ? FILE_CURRENT : FILE_END;
    return SetFilePointerEx(static_cast<HANDLE>(ctx), li, nullptr, method) != FALSE;
}

int64_t HandleTell(void* ctx)
{
    LARGE_INTEGER zero{}, pos{};
    if (!SetFilePointerEx(static_cast<HANDLE>(ctx), zero, &pos, FILE_CURRENT)) return -1;
    return pos.QuadPart;
}

size_t MemRead(void* ctx, void* buf, size_t n)
{
    auto* m = static_cast<MemoryIoState*>(ctx);
    // A seek may leave pos past the end; without this test the unsigned subtraction would wrap to
    // a huge count.
    size_t left = m->pos < m->size ? m->size - m->pos : 0;
    if (n > left) n = left;
    memcpy(buf, m->data + m->pos, n);
    m->pos += n;
    return n;
}

bool MemSeek(void* ctx, int64_t offset, int origin)
{
    auto* m = static_cast<MemoryIoState*>(ctx);
    int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<int64_t>(m->pos) : static_cast<int64_t>(m->size);
    int64_t p = base + offset;
    if (p < 0) return false;
    m->pos = static_cast<size_t>(p);
    return true;
}

int64_t MemTell(void* ctx) { return static_cast<int64_t>(static_cast<MemoryIoState*>(ctx)->pos); }

size_t GrowWrite(void* ctx, const void* buf, size_t n)
{
    auto* m = static_cast<GrowingMemoryIoState*>(ctx);
    try {
        // Only a write that passes the end grows the vector; one inside it overwrites and keeps
        // the size.
        if (m->pos + n > m->bytes->size()) m->bytes->resize(m->pos + n);
    } catch (...) {
        return 0;   // out of memory: the writer sees a short write
    }
    if (n) memcpy(m->bytes->data() + m->pos, buf, n);
    m->pos += n;
    return n;
}

bool GrowSeek(void* ctx, int64_t offset, int origin)
{
    auto* m = static_cast<GrowingMemoryIoState*>(ctx);
    const size_t size = m->bytes->size();
    int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<int64_t>(m->pos) : static_cast<int64_t>(size);
    int64_t p = base + offset;
    // Unlike MemSeek, a position past the end is refused, so a later write cannot leave a gap of
    // unwritten bytes.
    if (p < 0 || p > static_cast<int64_t>(size)) return false;
    m->pos = static_cast<size_t>(p);
    return true;
}

int64_t GrowTell(void* ctx) { return static_cast<int64_t>(static_cast<GrowingMemoryIoState*>(ctx)->pos); }

}  // namespace

namespace {

native::NativeIo MakeIo(void* ctx, size_t (*read)(void*, void*, size_t), size_t (*write)(void*, const void*, size_t),
                        bool (*seek)(void*, int64_t, int), int64_t (*tell)(void*))
{
    native::NativeIo io;
    io.ctx = ctx;
    io.read = read;
    io.write = write;
    io.seek = seek;
    io.tell = tell;
    return io;
}

}  // namespace

native::NativeIo MakeHandleIo(HANDLE file) { return MakeIo(file, HandleRead, HandleWrite, HandleSeek, HandleTell); }

native::NativeIo MakeMemoryIo(MemoryIoState& state) { return MakeIo(&state, MemRead, nullptr, MemSeek, MemTell); }

native::NativeIo MakeGrowingMemoryIo(GrowingMemoryIoState& state)
{
    return MakeIo(&state, nullptr, GrowWrite, GrowSeek, GrowTell);
}
