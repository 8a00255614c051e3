/*
 * Holds the ICNS element table and the lookups over it, which turn a four-byte type code into a
 * row number that the reader then uses everywhere in place of the code. The row predicates choose
 * how a payload is split and decoded. Codes outside the table get a second lookup that yields only
 * a picture size. The two palettes give indexed pixels their colours.
 */
#include "iconmodel/formats/IcnsFormat.h"
#include "image/Palette.h"
#include <cstring>
#include <memory>

// Row positions must match the IcnsRow constants, because the reader both indexes this table and
// compares against those names.
const IcnsElementType IcnsElementTable[kIcnsRowCount] = {
    {"icl4", 32, 32, 4, 0},      {"icl8", 32, 32, 8, 0},     {"il32", 32, 32, 24, 0},   {"ics4", 16, 16, 4, 0},
    {"ics8", 16, 16, 8, 0},      {"is32", 16, 16, 24, 0},    {"ICN#", 32, 32, 1, 1},    {"l8mk", 32, 32, 0, 8},
    {"ics#", 16, 16, 1, 1},      {"s8mk", 16, 16, 0, 8},     {"ICNm", 32, 32, 0, 1},    {"icsm", 16, 16, 0, 1},
    {"icm#", 16, 12, 1, 1},      {"icm4", 16, 12, 4, 0},     {"icm8", 16, 12, 8, 0},    {"ich#", 48, 48, 1, 1},
    {"ich4", 48, 48, 4, 0},      {"ich8", 48, 48, 8, 0},     {"ih32", 48, 48, 24, 0},   {"h8mk", 48, 48, 0, 8},
    {"it32", 128, 128, 24, 0},   {"t8mk", 128, 128, 0, 8},   {"icmm", 16, 12, 0, 1},    {"ichm", 48, 48, 0, 1},
    {"ic08", 256, 256, 24, 0},   {"ic09", 512, 512, 24, 0},  {"ic10", 1024, 1024, 24, 0},
};

const char* const IcnsWriteOrder[kIcnsRowCount] = {
    "h8mk", "ic08", "ic09", "ic10", "ich#", "ich4", "ich8", "ichm", "icl4", "icl8", "icm#", "icm4", "icm8", "icmm",
    "ICN#", "ICNm", "ics#", "ics4", "ics8", "icsm", "ih32", "il32", "is32", "it32", "l8mk", "s8mk", "t8mk",
};

namespace {

bool SameCodeNoCase(const BYTE* a, const char* b)
{
    // Exactly four bytes are compared, so a code taken straight from a file needs no terminator.
    for (int i = 0; i < 4; ++i) {
        BYTE x = a[i], y = static_cast<BYTE>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<BYTE>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<BYTE>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

int FindIcnsRow(const BYTE code[4])
{
    // "ICN#" and "icn#" differ only in case; the first row that matches wins, as for every code.
    for (int row = 0; row < kIcnsRowCount; ++row)
        if (SameCodeNoCase(code, IcnsElementTable[row].type)) return row;
    return -1;
}

bool IsIcnsMaskOnlyRow(int row)
{
    // The range check also keeps -1 and kIcnsPictureRow (-2) from indexing before the table.
    return row >= 0 && row < kIcnsRowCount && IcnsElementTable[row].imageBits == 0;
}

bool IsIcnsImageAndMaskRow(int row)
{
    // The reader halves these payloads: ICN# must be 256 bytes, 128 of image and then 128 of mask.
    return row == ICNS_ICN_SHARP || row == ICNS_ICS_SHARP || row == ICNS_ICM_SHARP || row == ICNS_ICH_SHARP;
}

bool IsIcnsRgbRow(int row) { return row == ICNS_IL32 || row == ICNS_IS32 || row == ICNS_IH32 || row == ICNS_IT32; }

// The range test relies on ic08, ic09 and ic10 being consecutive rows.
bool IsIcnsCompressedRow(int row) { return (row >= ICNS_IC08 && row <= ICNS_IC10) || row == kIcnsPictureRow; }

int IcnsPictureElementSide(const BYTE code[4])
{
    // ic11 to ic14 are the double-resolution forms of the 16, 32, 128 and 256 pixel pictures
    static const struct {
        char code[5];
        int side;
    } pictures[] = {
        {"ic04", 16}, {"ic05", 32}, {"ic07", 128}, {"ic11", 32}, {"ic12", 64}, {"ic13", 256},
        {"ic14", 512}, {"icp4", 16}, {"icp5", 32}, {"icp6", 64},
    };
    for (const auto& picture : pictures)
        if (SameCodeNoCase(code, picture.code)) return picture.side;
    return 0;
}

int IcnsWriteOrderIndex(const char* code)
{
    for (int i = 0; i < kIcnsRowCount; ++i)
        if (SameCodeNoCase(reinterpret_cast<const BYTE*>(code), IcnsWriteOrder[i])) return i;
    // An unlisted code shares index 0 with h8mk, so the result alone does not tell them apart.
    return 0;
}

// RGBQUAD stores blue first: MAC_RGB(0xFF, 0x66, 0x00) becomes {0x00, 0x66, 0xFF, 0}.
#define MAC_RGB(r, g, b) {b, g, r, 0}
// A 4-bit pixel value is an index here, so the order is fixed; the decoder puts 15, black, under
// transparent pixels.
const RGBQUAD g_macPalette16[16] = {
    MAC_RGB(0xFF, 0xFF, 0xFF), MAC_RGB(0xFF, 0xFF, 0x00), MAC_RGB(0xFF, 0x66, 0x00), MAC_RGB(0xDD, 0x00, 0x00),
    MAC_RGB(0xFF, 0x00, 0x99), MAC_RGB(0x33, 0x00, 0x99), MAC_RGB(0x00, 0x00, 0xDD), MAC_RGB(0x00, 0x99, 0xFF),
    MAC_RGB(0x00, 0xBB, 0x00), MAC_RGB(0x00, 0x66, 0x00), MAC_RGB(0x66, 0x33, 0x00), MAC_RGB(0x99, 0x66, 0x33),
    MAC_RGB(0xCC, 0xCC, 0xCC), MAC_RGB(0x88, 0x88, 0x88), MAC_RGB(0x44, 0x44, 0x44), MAC_RGB(0x00, 0x00, 0x00),
};
#undef MAC_RGB

const RGBQUAD* MacPalette256()
{
    // Built once from the image core's Mac system palette, which is the same table.
    static const std::unique_ptr<RGBQUAD[]> palette(MakeMacSystemPalette(FALSE));
    // Stands in when the palette could not be made, so callers can copy 256 entries without a null
    // check.
    static RGBQUAD black[256] = {};
    return palette ? palette.get() : black;
}
