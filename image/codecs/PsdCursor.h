// Reading a Photoshop document: the file mapped read-only and a big-endian cursor over it whose
// reads past the end (or past a window set for one channel's data) give zero bytes, so damaged
// data comes out black and transparent instead of reading outside the file.
#pragma once
#include <windows.h>
#include <cstdint>

class CPsdFileView {
public:
    CPsdFileView() = default;
    ~CPsdFileView();
    CPsdFileView(const CPsdFileView&) = delete;
    CPsdFileView& operator=(const CPsdFileView&) = delete;

    // Opens an existing file for reading (others may read it too) and maps it; FALSE when it
    // cannot be opened, is empty or cannot be mapped.
    BOOL Open(LPCWSTR path);
    const BYTE* Data() const { return m_view; }
    uint64_t Size() const { return m_size; }

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_map = nullptr;
    const BYTE* m_view = nullptr;
    uint64_t m_size = 0;
};

class CPsdCursor {
public:
    CPsdCursor(const BYTE* data, uint64_t size) : m_data(data), m_size(size), m_limit(size) {}

    BYTE U8() { return m_pos < m_limit ? m_data[m_pos++] : (++m_pos, 0); }
    WORD U16() { WORD hi = U8(); return static_cast<WORD>((hi << 8) | U8()); }
    DWORD U32() { DWORD v = U16(); return (v << 16) | U16(); }
    uint64_t Pos() const { return m_pos; }
    void Seek(uint64_t pos) { m_pos = pos; }
    void Skip(uint64_t count) { m_pos += count; }
    uint64_t Size() const { return m_size; }
    // Bytes that can still be read before the window's end.
    uint64_t Remaining() const { return m_pos < m_limit ? m_limit - m_pos : 0; }
    // Reads stop giving file bytes at end (never beyond the file); ClearLimit lifts it.
    void SetLimit(uint64_t end) { m_limit = end < m_size ? end : m_size; }
    void ClearLimit() { m_limit = m_size; }

private:
    const BYTE* m_data;
    uint64_t m_size;
    uint64_t m_limit;
    uint64_t m_pos = 0;
};
