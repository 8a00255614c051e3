// Apple icon data (ICNS): the element table, the write order, the Mac palettes and the element
// record shared by the reader (IcnsRead.h) and the writer (IcnsWrite.h).
//
// An "icns" block, all numbers big-endian: 4-byte magic "icns" ("odrp" is read in its place),
// u32 block length L (header included; at most 4 MiB), then elements one after another: 4-byte
// type code, u32 element length S (header included), S - 8 bytes of payload.
#pragma once
#include <windows.h>
#include <vector>

// Largest block or element length the program reads or writes.
constexpr DWORD kIcnsMaxLength = 4194304;
constexpr int kIcnsRowCount = 27;

// Table rows the reader and writer name.
enum IcnsRow {
    ICNS_ICL4 = 0, ICNS_ICL8 = 1, ICNS_IL32 = 2, ICNS_ICS4 = 3, ICNS_ICS8 = 4, ICNS_IS32 = 5,
    ICNS_ICN_SHARP = 6, ICNS_L8MK = 7, ICNS_ICS_SHARP = 8, ICNS_S8MK = 9, ICNS_ICNM = 10,
    ICNS_ICSM = 11, ICNS_ICM_SHARP = 12, ICNS_ICM4 = 13, ICNS_ICM8 = 14, ICNS_ICH_SHARP = 15,
    ICNS_ICH4 = 16, ICNS_ICH8 = 17, ICNS_IH32 = 18, ICNS_H8MK = 19, ICNS_IT32 = 20, ICNS_T8MK = 21,
    ICNS_ICMM = 22, ICNS_ICHM = 23, ICNS_IC08 = 24, ICNS_IC09 = 25, ICNS_IC10 = 26,
};

struct IcnsElementType {
    char type[5];
    int width, height;
    int imageBits;   // 0 for mask-only rows; 24 for RGB and compressed rows
    int maskBits;
};

// The 27 element types the program knows; the row number is the element's identity.
extern const IcnsElementType IcnsElementTable[kIcnsRowCount];
// The order elements are written in, by type code.
extern const char* const IcnsWriteOrder[kIcnsRowCount];

// The table row of a type code (compared without regard to case), or -1.
int FindIcnsRow(const BYTE code[4]);
// Rows with a mask and no image (l8mk, s8mk, ICNm, icsm, h8mk, t8mk, icmm, ichm).
bool IsIcnsMaskOnlyRow(int row);
// Rows that hold a 1-bit image followed by its 1-bit mask (ICN#, ics#, icm#, ich#).
bool IsIcnsImageAndMaskRow(int row);
// Rows of three run-length coded channels (il32, is32, ih32, it32).
bool IsIcnsRgbRow(int row);
// Rows holding a PNG or JPEG 2000 file (ic08, ic09, ic10), and kIcnsPictureRow.
bool IsIcnsCompressedRow(int row);
// The row of the picture elements the program reads but does not write: ic07, ic11 to ic14 and
// icp4 to icp6 hold a PNG or JPEG 2000 file, ic04 and ic05 four run-length coded channels
// (alpha, red, green, blue) after the bytes "ARGB"; the element's own size is in its record.
constexpr int kIcnsPictureRow = -2;
// The side in pixels of such a picture element's code (compared without regard to case), or 0.
int IcnsPictureElementSide(const BYTE code[4]);
// Index of a type code in IcnsWriteOrder (without regard to case); 0 for a code not listed.
int IcnsWriteOrderIndex(const char* code);
// Bytes of height rows of width pixels at bits per pixel, rows padded to whole bytes.
inline DWORD IcnsPlaneSize(int width, int height, int bits)
{
    return static_cast<DWORD>(height) * ((static_cast<DWORD>(width) * bits + 7) / 8);
}

// The Mac 16-colour palette (white, yellow, orange, red, magenta, purple, blue, light blue,
// green, dark green, brown, tan, light grey, grey, dark grey, black).
extern const RGBQUAD g_macPalette16[16];
// The Mac 256-colour palette: the 6x6x6 cube without black (red slowest), ramps of ten reds,
// greens, blues and greys, black last.
const RGBQUAD* MacPalette256();

// One element of a block: the row's size and depths with the image part (rows of w*bits/8
// bytes, top row first; RGB rows hold blue, green, red per pixel after decoding, the run-length
// form when written; compressed rows the file's bytes) and the mask part (1-bit: 1 = opaque;
// 8-bit: alpha). A part the element does not have is empty.
struct IcnsElement {
    int row = -1;
    int width = 0, height = 0;
    int imageBits = 0;
    std::vector<BYTE> image;
    int maskBits = 0;
    std::vector<BYTE> mask;
};
