// The packed icon image: the record an ICO or CUR file stores for an image that is not PNG, and
// the form every icon image is held in. One block, all integers little-endian:
//   0  u32 header size (40)          4  i32 width          8  i32 height × 2 (colour + mask rows)
//   12 u16 planes (1)               14  u16 bit count (1, 4, 8, 24 or 32)
//   16 u32 compression (0)          20  u32 image size (ignored on reading)
//   24 i32 × 2 resolution (0)       32  u32 colours used     36  u32 colours important
//   40 colour table: blue, green, red, 0 per entry
//   then the XOR rows (colour pixels, bottom row first), then the AND rows (1 bit per pixel,
//   most significant bit first, 1 = transparent; present for 32-bit images too).
// Rows are padded to 4 bytes.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr DWORD kIconHeaderSize = 40;
// An image record that begins with the PNG signature holds a whole PNG stream instead.
inline bool IsPngRecord(const BYTE* data, size_t size)
{
    static const BYTE signature[4] = {0x89, 'P', 'N', 'G'};
    return size >= 4 && memcmp(data, signature, 4) == 0;
}
// Largest side of an icon image the program holds (the biggest Apple icon images are 1024
// pixels); larger records are refused before anything is allocated for them.
constexpr int kMaxIconSide = 1024;

inline DWORD IconXorStride(int width, int bits) { return ((static_cast<DWORD>(width) * bits + 31) / 32) * 4; }
inline DWORD IconAndStride(int width) { return ((static_cast<DWORD>(width) + 31) / 32) * 4; }

// Bits per pixel of the colour rows: 32 with the 32-bit flag, else 1, 4, 8 or 24 for a colour
// count of 2, 16, 256 or 0; 0 for any other count.
int IconRowBits(int colors, BOOL is32Bit);
// Bit depth of an image for sorting and writing: colour count 0 gives 32 or 24 by the 32-bit
// flag, 2 gives 1, 256 gives 8, any other count 4.
int IconBitDepth(int colors, BOOL is32Bit);
// Colour count of a bit depth: 2^depth up to 8 bits, else 0.
inline int IconColorsForDepth(int depth) { return depth >= 1 && depth <= 8 ? 1 << depth : 0; }
// Byte size of the record: 40 + 4 × colours + height × (XOR stride + AND stride); 0 for a size
// outside 1..kMaxIconSide or a colour count other than 0, 2, 16 or 256.
DWORD IconRecordSize(int width, int height, int colors, BOOL is32Bit);
