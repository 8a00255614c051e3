#include "imageeditor/DibUndoHistory.h"
#include "image/PackedDib.h"
#include "native/NativeZlib.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

// The steps' compression; a named namespace, as the history's steps hold its types.
namespace dibundo {

// Where the pixel rows of a packed bitmap lie: the bytes before them (header, masks, colour
// table), the rows and their stride, and what follows them up to the end of the block. A block
// whose rows cannot be told (a compressed or damaged one) has all its pixel bytes as one row.
struct Layout {
    SIZE_T size = 0, offset = 0, stride = 0, rows = 0;
    LONG width = 0, height = 0;
    WORD bits = 0;

    SIZE_T TailOffset() const { return offset + stride * rows; }
    bool SameAs(const Layout& o) const
    {
        return size == o.size && offset == o.offset && stride == o.stride && rows == o.rows && width == o.width &&
               height == o.height && bits == o.bits;
    }
};

Layout LayoutOf(const BYTE* block, SIZE_T size)
{
    Layout l;
    l.size = size;
    l.offset = size;
    if (size < sizeof(DWORD)) return l;
    const DWORD headerSize = *reinterpret_cast<const DWORD*>(block);
    if (headerSize < sizeof(BITMAPCOREHEADER) || headerSize > size) return l;
    const SIZE_T offset = static_cast<SIZE_T>(DibPixels(block) - block);
    if (offset > size) return l;
    l.offset = offset;
    l.width = DibWidth(block);
    l.height = DibHeight(block);
    l.bits = DibBitCount(block);
    const SIZE_T rows = static_cast<SIZE_T>(l.height < 0 ? -static_cast<long long>(l.height) : l.height);
    const SIZE_T stride = l.width > 0 && l.width <= 0x7FFFFFF ? DibStride(l.width, l.bits) : 0;
    if (stride > 0 && rows > 0 && rows <= (size - offset) / stride) {
        l.stride = stride;
        l.rows = rows;
    } else if (size > offset) {
        l.stride = size - offset;
        l.rows = 1;
    }
    return l;
}

// Bytes kept as they are while the history has room for them, else compressed when that saves at
// least an eighth of them. Compressing costs far more than the change it keeps (tens of
// milliseconds for each megabyte of pixels), so only what would take the history past its room
// is compressed; small areas never are.
struct Packed {
    std::vector<BYTE> bytes;
    SIZE_T rawSize = 0;
    bool compressed = false;

    // Keeps the n bytes at raw (copied) as they are when they take at most room bytes, else
    // compressed when that takes less memory.
    void Keep(const BYTE* raw, SIZE_T n, SIZE_T room)
    {
        if (!Compress(raw, n, room)) bytes.assign(raw, raw + n);
    }
    // The same with the bytes taken over.
    void Keep(std::vector<BYTE>&& raw, SIZE_T room)
    {
        if (!Compress(raw.data(), raw.size(), room)) bytes = std::move(raw);
    }
    // The rawSize bytes written to to; false when the stream is damaged.
    bool Expand(BYTE* to) const
    {
        if (!compressed) {
            if (rawSize) memcpy(to, bytes.data(), rawSize);
            return true;
        }
        return native::ZlibUncompress(bytes.data(), bytes.size(), to, rawSize) == static_cast<long long>(rawSize);
    }

private:
    // Keeps the n bytes at raw compressed, unless they fit in room, are few, or do not shrink by
    // an eighth; false when they are to be kept as they are.
    bool Compress(const BYTE* raw, SIZE_T n, SIZE_T room)
    {
        rawSize = n;
        compressed = false;
        bytes.clear();
        if (n <= room || n < 64 * 1024) return false;
        std::vector<uint8_t> out;
        if (!native::ZlibCompress(raw, n, out, 1) || out.size() >= n - n / 8) return false;
        out.shrink_to_fit();
        bytes.swap(out);
        compressed = true;
        return true;
    }
};

// The index of the first byte in [from, n) where a and b differ, or n when none does; eight bytes
// at a time.
SIZE_T FirstDifference(const BYTE* a, const BYTE* b, SIZE_T from, SIZE_T n)
{
    SIZE_T i = from;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        memcpy(&x, a + i, 8);
        memcpy(&y, b + i, 8);
        if (x != y) return i + static_cast<SIZE_T>(__builtin_ctzll(x ^ y)) / 8;   // bytes in memory order
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// One past the last byte in [floor, n) where a and b differ, or floor when none does.
SIZE_T EndOfDifference(const BYTE* a, const BYTE* b, SIZE_T floor, SIZE_T n)
{
    SIZE_T j = n;
    for (; j >= floor + 8; j -= 8) {
        uint64_t x, y;
        memcpy(&x, a + j - 8, 8);
        memcpy(&y, b + j - 8, 8);
        if (x != y) return j - 8 + (63 - static_cast<SIZE_T>(__builtin_clzll(x ^ y))) / 8 + 1;
    }
    while (j > floor && a[j - 1] == b[j - 1]) --j;
    return j;
}

class BlockLock {
public:
    explicit BlockLock(HGLOBAL block) : m_block(block), m_bytes(block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr)
    {
    }
    ~BlockLock()
    {
        if (m_bytes) GlobalUnlock(m_block);
    }
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;
    BYTE* Bytes() const { return m_bytes; }
    SIZE_T Size() const { return m_bytes ? GlobalSize(m_block) : 0; }

private:
    HGLOBAL m_block;
    BYTE* m_bytes;
};

// n bytes that are not cleared, for the history's own copy of the newest state; null when memory
// runs out. They come from the C library's heap, not from a global memory block: a global block
// of a picture's size is a mapping of its own, made for it and unmapped when it is freed, so every
// page of each new one costs a fault on first touch (64 MB of them for the first change of a
// picture of 4096 x 4096, more than the change itself takes), while a freed heap block of that
// size stays with the process (KeepLargeBlocksForReuse) and a new one reuses its pages: those of
// the picture's decoding buffers, or of the history of the picture before.
std::unique_ptr<BYTE[]> NewBytes(SIZE_T n)
{
    return std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[n ? n : 1]);
}

// An older step's state against the step above it: the whole block when the layouts differ, else
// the bytes before and after the pixel rows and the rectangle of rows top to top + rows - 1, byte
// columns left to left + width - 1, that differs (no rows when none does).
struct Delta {
    bool whole = false;
    SIZE_T blockSize = 0;
    std::vector<BYTE> head, tail;
    SIZE_T top = 0, rows = 0, left = 0, width = 0;
    Packed pixels;

    // The difference of older (this step's state) against newer, both locked blocks of one layout;
    // its pixels kept as they are when they take at most room bytes.
    void Differ(const BYTE* older, const BYTE* newer, const Layout& l, SIZE_T room)
    {
        whole = false;
        blockSize = l.size;
        head.assign(older, older + l.offset);
        tail.assign(older + l.TailOffset(), older + l.size);
        auto row = [&](const BYTE* block, SIZE_T r) { return block + l.offset + r * l.stride; };
        SIZE_T first = 0;
        while (first < l.rows && memcmp(row(older, first), row(newer, first), l.stride) == 0) ++first;
        if (first == l.rows) {
            top = rows = left = width = 0;
            pixels = Packed();
            return;
        }
        SIZE_T last = l.rows - 1;
        while (last > first && memcmp(row(older, last), row(newer, last), l.stride) == 0) --last;
        SIZE_T from = l.stride, to = 0;   // byte columns [from, to) that differ
        for (SIZE_T r = first; r <= last && (from > 0 || to < l.stride); ++r) {
            const BYTE* a = row(older, r);
            const BYTE* b = row(newer, r);
            // only the columns left and right of those known to differ are looked at
            from = FirstDifference(a, b, 0, from);
            to = std::max(to, EndOfDifference(a, b, std::max(to, from), l.stride));
        }
        top = first;
        rows = last - first + 1;
        left = from;
        width = to - from;
        if (left == 0 && width == l.stride) {
            pixels.Keep(row(older, top), rows * width, room);   // whole rows lie in one run
            return;
        }
        std::vector<BYTE> area(rows * width);
        for (SIZE_T r = 0; r < rows; ++r) memcpy(area.data() + r * width, row(older, top + r) + left, width);
        pixels.Keep(std::move(area), room);
    }

    // The whole block; kept as it is when it takes at most room bytes.
    void Whole(const BYTE* block, SIZE_T size, SIZE_T room)
    {
        whole = true;
        blockSize = size;
        head.clear();
        tail.clear();
        top = rows = left = width = 0;
        pixels.Keep(block, size, room);
    }

    // The memory its bytes take.
    SIZE_T HeldBytes() const { return head.capacity() + tail.capacity() + pixels.bytes.capacity(); }

    // Turns the bytes of the step above (a block of size bytes) into this state where they lie;
    // a whole step gives its bytes with ExpandWhole instead. False, with the bytes unchanged, for
    // a whole step, when the stored bytes do not fit the block or when memory runs out.
    bool ApplyInPlace(BYTE* bytes, SIZE_T size) const
    {
        if (whole || !bytes || size != blockSize) return false;
        const Layout l = LayoutOf(bytes, blockSize);
        if (head.size() != l.offset || tail.size() != l.size - l.TailOffset() || top + rows > l.rows ||
            left + width > l.stride)
            return false;
        if (rows > 0) {
            BYTE* first = bytes + l.offset + top * l.stride;
            if (left == 0 && width == l.stride) {
                if (!pixels.Expand(first)) return false;
            } else {
                std::vector<BYTE> area;
                try {
                    area.resize(rows * width);
                } catch (const std::bad_alloc&) {
                    return false;
                }
                if (!pixels.Expand(area.data())) return false;
                for (SIZE_T r = 0; r < rows; ++r) memcpy(first + r * l.stride + left, area.data() + r * width, width);
            }
        }
        memcpy(bytes, head.data(), head.size());
        memcpy(bytes + l.TailOffset(), tail.data(), tail.size());
        return true;
    }

    // The blockSize bytes of a whole step written to to; false when the stored bytes are damaged.
    bool ExpandWhole(BYTE* to) const { return whole && pixels.Expand(to); }
};

}  // namespace dibundo

struct CDibUndoHistory::Step {
    // what a copy of the image keeps besides the packed bitmap
    int frameDelay = 0;
    int transparentIndex = -1;
    int colorTableBits = 0;
    std::vector<BYTE> colorTable;
    // empty for the newest step, whose state is the newest block
    dibundo::Delta delta;
};

CDibUndoHistory::CDibUndoHistory() = default;

CDibUndoHistory::~CDibUndoHistory() { Clear(); }

BOOL CDibUndoHistory::Push(const CDIB& image)
{
    if (image.IsEmpty()) return FALSE;
    try {
        m_steps.reserve(m_steps.size() + 1);
        auto step = std::make_unique<Step>();
        step->frameDelay = image.m_nFrameDelay;
        step->transparentIndex = image.m_nTransparentIndex;
        step->colorTableBits = image.m_nColorTableBits;
        if (image.m_pColorTable && image.m_nColorTableBits > 0 && image.m_nColorTableBits <= 8)
            step->colorTable.assign(image.m_pColorTable, image.m_pColorTable + (SIZE_T{1} << image.m_nColorTableBits) * 3);

        dibundo::BlockLock current(image.m_hDib);
        if (!current.Bytes()) return FALSE;
        const dibundo::Layout now = dibundo::LayoutOf(current.Bytes(), current.Size());
        // the older steps together hold at most one more picture's bytes uncompressed
        const SIZE_T held = DeltaBytes();
        const SIZE_T room = current.Size() > held ? current.Size() - held : 0;
        bool reuse = false;
        if (m_newest) {
            const dibundo::Layout was = dibundo::LayoutOf(m_newest.get(), m_newestSize);
            reuse = was.SameAs(now);
            if (reuse) {
                // the newest block becomes the image: only what differs is copied over it, and
                // what it held there is kept by the step below
                dibundo::Delta kept;
                kept.Differ(m_newest.get(), current.Bytes(), was, room);
                dibundo::Delta& below = m_steps.back()->delta;
                below = std::move(kept);
                BYTE* to = m_newest.get();
                const BYTE* from = current.Bytes();
                memcpy(to, from, was.offset);
                memcpy(to + was.TailOffset(), from + was.TailOffset(), was.size - was.TailOffset());
                for (SIZE_T r = 0; r < below.rows; ++r) {
                    const SIZE_T at = was.offset + (below.top + r) * was.stride + below.left;
                    memcpy(to + at, from + at, below.width);
                }
            }
        }
        if (!reuse) {
            std::unique_ptr<BYTE[]> copy = dibundo::NewBytes(current.Size());
            if (!copy) return FALSE;
            memcpy(copy.get(), current.Bytes(), current.Size());
            if (m_newest) {
                dibundo::Delta kept;
                kept.Whole(m_newest.get(), m_newestSize, room);
                m_steps.back()->delta = std::move(kept);
            }
            m_newest = std::move(copy);
            m_newestSize = current.Size();
        }
        m_steps.push_back(std::move(step));
        return TRUE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

BOOL CDibUndoHistory::Restore(int index, CDIB& into) const
{
    if (index < 0 || index >= GetCount() || !m_newest) return FALSE;
    // the state is built from the nearest step at or above index that keeps its whole picture
    // (the states above that one do not matter), else from the newest block
    int next = GetCount() - 2;
    const dibundo::Delta* whole = nullptr;
    for (int i = index; i <= GetCount() - 2 && !whole; ++i)
        if (m_steps[i]->delta.whole) {
            whole = &m_steps[i]->delta;
            next = i - 1;
        }
    const SIZE_T size = whole ? whole->blockSize : m_newestSize;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return FALSE;
    bool built = false;
    {
        dibundo::BlockLock lock(block);
        if (BYTE* bytes = lock.Bytes()) {
            if (whole) {
                built = whole->ExpandWhole(bytes);
            } else {
                memcpy(bytes, m_newest.get(), size);
                built = true;
            }
            for (int i = next; built && i >= index; --i) built = m_steps[i]->delta.ApplyInPlace(bytes, size);
        }
    }
    if (!built) {
        GlobalFree(block);
        return FALSE;
    }
    const Step& step = *m_steps[index];
    BYTE* table = nullptr;
    if (!step.colorTable.empty()) {
        table = new (std::nothrow) BYTE[step.colorTable.size()];
        if (!table) {
            GlobalFree(block);
            return FALSE;
        }
        memcpy(table, step.colorTable.data(), step.colorTable.size());
    }
    into.SetDib(block);
    into.m_nFrameDelay = step.frameDelay;
    into.m_nTransparentIndex = step.transparentIndex;
    into.m_nColorTableBits = step.colorTableBits;
    delete[] into.m_pColorTable;
    into.m_pColorTable = table;
    into.m_image.Release();
    return TRUE;
}

void CDibUndoHistory::TruncateTo(int index)
{
    if (index >= GetCount()) return;
    if (index <= 0) {
        Clear();
        return;
    }
    // the newest block is walked back to the state of the step that becomes the newest
    for (int i = GetCount() - 2; i >= index - 1; --i) {
        const dibundo::Delta& delta = m_steps[i]->delta;
        bool done = false;
        if (delta.whole) {
            if (std::unique_ptr<BYTE[]> state = dibundo::NewBytes(delta.blockSize); state && delta.ExpandWhole(state.get())) {
                m_newest = std::move(state);
                m_newestSize = delta.blockSize;
                done = true;
            }
        } else {
            done = delta.ApplyInPlace(m_newest.get(), m_newestSize);
        }
        if (!done) {
            // no memory to go back: the history cannot keep the older steps
            Clear();
            return;
        }
        m_steps.pop_back();
    }
    m_steps.back()->delta = dibundo::Delta();
}

void CDibUndoHistory::DropOldest()
{
    if (GetCount() <= 1) {
        Clear();
        return;
    }
    m_steps.erase(m_steps.begin());
}

SIZE_T CDibUndoHistory::DeltaBytes() const
{
    SIZE_T bytes = 0;
    for (const auto& step : m_steps) bytes += step->delta.HeldBytes();
    return bytes;
}

SIZE_T CDibUndoHistory::HeldBytes() const { return m_newestSize + DeltaBytes(); }

void CDibUndoHistory::Clear()
{
    m_steps.clear();
    m_newest.reset();
    m_newestSize = 0;
}
