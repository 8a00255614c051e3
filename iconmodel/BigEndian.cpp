/*
 * Assembles a number byte by byte: 00 00 01 02 gives 258.
 */
#include "iconmodel/BigEndian.h"
#include "fx/File.h"

DWORD ReadUInt32BE(CFile& file)
{
    DWORD value = 0;
    for (int i = 0; i < 4; ++i) {
        BYTE byte = 0;
        file.Read(&byte, 1);
        value = (value << 8) | byte;
    }
    return value;
}
