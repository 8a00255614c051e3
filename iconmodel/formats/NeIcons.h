// Icons of 16-bit NE program files and icon libraries. Layout as read (offsets from the start of
// the NE header unless said otherwise; integers little-endian):
//   file offset 60, u16: offset of the NE header ("MZ" is not looked at)
//   0  "NE"     36 u16 offset of the resource table (not 0)
//   38 u16 offset of the resident-name table (not 0)     63 u8 expected Windows version (not used:
//   display drivers and other system files leave it 0)
// Resource table: u16 alignment shift (at most 16), then type records of 8 bytes (u16 type id,
// u16 resource count, 4 reserved bytes), each followed by its resource records of 12 bytes
// (u16 data offset, u16 length, u16 flags, u16 id, 4 more bytes); a type id of 0 ends the table.
// A resource's data lies at its data offset shifted left by the alignment shift, from the start
// of the file. Type 0x8003 holds packed icon images, type 0x800E icon-group directories (as in
// PE files). Icon id n of a group is the n-th icon image of the resource table.
// Names: when the resident-name table begins with 0x03 "ICL" (any case), length-prefixed UTF-8
// names follow, one per group in table order, up to a length of 0; "@" stands for no name.
// Every offset and count is checked against the file's length before it is used.
#pragma once
#include <windows.h>
#include "fx/Collections.h"

class CFile;

// Appends one newly allocated CIconGroup per icon group of the NE file whose header starts at
// neOffset and that has at least one readable image. FALSE, with nothing appended, when a
// header check fails or the tables do not lie inside the file. PNG images are not read.
BOOL ExtractIconsFromNeFile(CFile& file, DWORD neOffset, CObArray& icons);
