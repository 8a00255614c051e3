// Locked access to a packed bitmap: the header, the colour table and the pixel rows, with the
// block's size checked so that pixel loops never run past its end.
#pragma once
#include "image/PackedDib.h"

class DibLock {
public:
    explicit DibLock(HGLOBAL dib);
    ~DibLock();
    DibLock(const DibLock&) = delete;
    DibLock& operator=(const DibLock&) = delete;

    explicit operator bool() const { return m_header != nullptr; }
    void* Header() const { return m_header; }
    BITMAPINFOHEADER* Info() const { return static_cast<BITMAPINFOHEADER*>(m_header); }
    SIZE_T Size() const { return m_size; }
    BYTE* Pixels() const { return DibPixels(m_header); }
    // An info header (40 bytes or more) with a non-negative size, a known bit count and all its
    // pixel rows inside the block.
    bool IsValidInfo() const;
    // Entries of the colour table that lie inside the block (at most 256).
    int TableCount() const;
    // One table entry; indices past the table give black.
    RGBQUAD TableColor(unsigned index) const;
    // The table as 256 entries, black past its end.
    void CopyTable(RGBQUAD (&table)[256]) const;

private:
    HGLOBAL m_dib;
    void* m_header = nullptr;
    SIZE_T m_size = 0;
};

// CreateDib's block; with zeroPixels false the pixel bytes are left as the allocator gives them,
// for a caller that writes every one of them (a whole-image read).
HGLOBAL CreateDibBlock(int width, int height, int bits, bool zeroPixels);

// The palette index of pixel x in a row of 1, 4 or 8 bits per pixel.
inline BYTE DibIndexAt(const BYTE* row, LONG x, WORD bits)
{
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default: return row[x];
    }
}

// Stored bits per pixel: a declared depth of 15 is kept in 16-bit words.
inline WORD DibStorageBits(WORD bits) { return bits == 15 ? 16 : bits; }
