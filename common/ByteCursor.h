// Reads little-endian values from a block of bytes held in memory. Every read is checked against
// the block: a value that does not lie wholly inside it reads as 0 and marks the cursor failed,
// so a parser can read a run of fields and check Ok() once. Reads at a given offset leave the
// position alone; the sequential reads advance it.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

// Little-endian stores into a block the caller has sized.
inline void PutLe16(BYTE* p, WORD v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
inline void PutLe32(BYTE* p, DWORD v)
{
    PutLe16(p, static_cast<WORD>(v));
    PutLe16(p + 2, static_cast<WORD>(v >> 16));
}

class CByteCursor {
public:
    CByteCursor() = default;
    CByteCursor(const void* data, size_t size) : m_data(static_cast<const BYTE*>(data)), m_size(data ? size : 0) {}

    const BYTE* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    size_t Pos() const { return m_pos; }
    size_t Left() const { return m_size - m_pos; }
    bool Ok() const { return !m_failed; }

    // True when n bytes from offset lie inside the block.
    bool Has(size_t offset, size_t n) const { return offset <= m_size && n <= m_size - offset; }
    // The n bytes at offset, or null (and failed) when they are not all there.
    const BYTE* At(size_t offset, size_t n) const
    {
        if (Has(offset, n)) return m_data + offset;
        m_failed = true;
        return nullptr;
    }

    BYTE U8At(size_t offset) const
    {
        const BYTE* p = At(offset, 1);
        return p ? p[0] : 0;
    }
    WORD U16At(size_t offset) const
    {
        const BYTE* p = At(offset, 2);
        return p ? static_cast<WORD>(p[0] | (p[1] << 8)) : 0;
    }
    DWORD U32At(size_t offset) const
    {
        const BYTE* p = At(offset, 4);
        return p ? (p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24)) : 0;
    }
    int32_t I32At(size_t offset) const { return static_cast<int32_t>(U32At(offset)); }

    // Sequential reads from the position; a failed read leaves the position where it was.
    BYTE U8() { return Advance(1) ? U8At(m_pos - 1) : 0; }
    WORD U16() { return Advance(2) ? U16At(m_pos - 2) : 0; }
    DWORD U32() { return Advance(4) ? U32At(m_pos - 4) : 0; }
    const BYTE* Bytes(size_t n) { return Advance(n) ? m_data + m_pos - n : nullptr; }
    bool Skip(size_t n) { return Advance(n); }
    bool Seek(size_t offset)
    {
        if (offset > m_size) return m_failed = true, false;
        m_pos = offset;
        return true;
    }

    // The n bytes at offset as a cursor of their own (empty and failed when they are not there).
    CByteCursor Sub(size_t offset, size_t n) const
    {
        const BYTE* p = At(offset, n);
        return p ? CByteCursor(p, n) : CByteCursor();
    }

private:
    bool Advance(size_t n)
    {
        if (!Has(m_pos, n)) return m_failed = true, false;
        m_pos += n;
        return true;
    }

    const BYTE* m_data = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
    mutable bool m_failed = false;
};
