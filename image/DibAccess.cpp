/*
 * Holds a packed bitmap locked for the life of an object and measures its header, colour table and
 * pixel rows against the block's size. The constructor settles the header pointer and the size;
 * the other members work from these two, and a null header stands for a lock that was refused or
 * failed.
 */
#include "image/DibAccess.h"
#include <cstring>

DibLock::DibLock(HGLOBAL dib) : m_dib(dib)
{
    if (!dib) return;
    m_size = GlobalSize(dib);
    if (m_size < sizeof(BITMAPCOREHEADER)) return;
    m_header = GlobalLock(dib);
    if (!m_header) return;
    // Either a core header or an info header that fits in the block is accepted. A rejected block
    // is unlocked here and the pointer cleared, so the destructor does not unlock it again.
    DWORD headerSize = *static_cast<const DWORD*>(m_header);
    if (headerSize != sizeof(BITMAPCOREHEADER) && (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > m_size)) {
        GlobalUnlock(dib);
        m_header = nullptr;
    }
}

DibLock::~DibLock()
{
    if (m_header) GlobalUnlock(m_dib);
}

bool DibLock::IsValidInfo() const
{
    if (!m_header) return false;
    const BITMAPINFOHEADER* info = Info();
    if (info->biSize < sizeof(BITMAPINFOHEADER) || info->biWidth < 0 || info->biHeight < 0) return false;
    switch (info->biBitCount) {
    case 1: case 4: case 8: case 15: case 16: case 24: case 32: break;
    default: return false;
    }
    unsigned long long need = static_cast<unsigned long long>(Pixels() - static_cast<const BYTE*>(m_header)) +
                              static_cast<unsigned long long>(DibStride(info->biWidth, DibStorageBits(info->biBitCount))) *
                                  static_cast<unsigned long long>(info->biHeight);
    return need <= m_size;
}

int DibLock::TableCount() const
{
    if (!m_header) return 0;
    DWORD headerSize = *static_cast<const DWORD*>(m_header);
    if (headerSize == sizeof(BITMAPCOREHEADER)) return 0;  // pixel loops here read info headers only
    WORD count = GetDibPaletteSize(m_header) / sizeof(RGBQUAD);
    // The declared count gives way to the space after the header: a 60-byte block with a 40-byte
    // header yields at most (60 - 40) / 4 = 5 entries.
    SIZE_T room = (m_size - headerSize) / sizeof(RGBQUAD);
    if (count > room) count = static_cast<WORD>(room);
    return count > 256 ? 256 : count;
}

RGBQUAD DibLock::TableColor(unsigned index) const
{
    if (static_cast<int>(index) >= TableCount()) return RGBQUAD{0, 0, 0, 0};
    return reinterpret_cast<const RGBQUAD*>(DibColorTable(m_header))[index];
}

void DibLock::CopyTable(RGBQUAD (&table)[256]) const
{
    int count = TableCount();
    memset(table, 0, sizeof(table));
    if (count) memcpy(table, DibColorTable(m_header), count * sizeof(RGBQUAD));
}
