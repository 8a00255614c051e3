// Colour swatches: the user's list of named colours and every reader of colour files (swatch
// files, palette files, colour tables, the colour tables of indexed images), with the writer of
// the program's own swatch file.
//
// Swatch file (".qvco"), big-endian: u16 version (0: records carry names, 1: they do not; written
// as 0), u16 count, then count records: u16 colour space (0 RGB, 1 HSB computed as HSL, 2 CMYK,
// 8 grey), four u16 values, and in version 0 a u8 byte count n followed by the name's n bytes in
// the ANSI code page, its terminating zero included.
//
// Readers append to the list and never clear it; a reader that fails part-way leaves what it has
// already appended, so callers read into a temporary list. No reader goes past the bytes present,
// and the list never grows past kMaxSwatches (the count field of the swatch file is 16 bits).
#pragma once
#include <windows.h>
#include <vector>
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "fx/Object.h"

class CSwatch : public CObject {
public:
    CSwatch() = default;
    CSwatch(int r, int g, int b, LPCWSTR swatchName = nullptr, int swatchKind = 0);

    COLORREF GetColor() const { return RGB(red, green, blue); }

    // One record from the bytes at data[pos], pos moved past it. FALSE when the bytes end within
    // the record (pos is then left at the end and the swatch is unchanged), and FALSE for an
    // unknown colour space, whose record is still read whole and gives black.
    BOOL ReadRecord(const BYTE* data, size_t size, size_t& pos, BOOL withoutName);
    // Appends the record (colour space 0 or 1 by the kind); FALSE, and nothing written, for
    // another kind.
    BOOL WriteRecord(std::vector<BYTE>& out) const;

    int red = 0;
    int green = 0;
    int blue = 0;
    CString name;
    int kind = 0;   // 0 RGB, 1 HSB: the colour model used when the swatch is written
};

class CSwatches : public CObArray {
    DECLARE_DYNAMIC(CSwatches)
public:
    static constexpr int kMaxSwatches = 65535;

    CSwatches() = default;
    ~CSwatches() override;
    CSwatches(const CSwatches&) = delete;
    CSwatches& operator=(const CSwatches&) = delete;

    CSwatch* GetSwatch(INT_PTR i) const
    {
        return (i >= 0 && i < GetSize()) ? static_cast<CSwatch*>(GetAt(i)) : nullptr;
    }
    BOOL IsFull() const { return GetSize() >= kMaxSwatches; }
    // Appends (FALSE, and the swatch deleted, when the list is full).
    BOOL AddSwatch(CSwatch* swatch);
    // Inserts at position (clamped to the list); FALSE, and the swatch deleted, when full.
    BOOL InsertSwatch(INT_PTR position, CSwatch* swatch);

    void RemoveAllSwatches();
    // Copies of the source's swatches appended in order (up to the limit); FALSE for no source.
    BOOL AppendCopies(const CSwatches* source);
    // The built-in set of 256 swatches replaces the content.
    void LoadDefaultSwatches();

    // Reader by the file's extension: pal, pa8, act and qvct, the image kinds, else a swatch file.
    BOOL LoadFromFile(LPCWSTR path);
    // The whole list as a swatch file (version 0), through a sibling temporary file: a failed
    // write leaves the old file as it was.
    BOOL SaveToFile(LPCWSTR path) const;
    // The list as the bytes of a swatch file; FALSE when a swatch cannot be written.
    BOOL WriteSwatchBytes(std::vector<BYTE>& out) const;

    BOOL LoadSwatchFile(LPCWSTR path);
    BOOL LoadPalFile(LPCWSTR path);
    BOOL LoadPa8File(LPCWSTR path);
    BOOL LoadColorTable(LPCWSTR path);
    BOOL LoadImagePalette(LPCWSTR path);

    // The same readers on bytes already in memory.
    BOOL ReadSwatchBytes(const BYTE* data, size_t size);
    BOOL ReadPalBytes(const BYTE* data, size_t size);
    BOOL ReadPa8Bytes(const BYTE* data, size_t size);
    BOOL ReadColorTableBytes(const BYTE* data, size_t size);

private:
    BOOL AddRgb(int r, int g, int b);
};

// The swatch's name, or its colour as six upper-case hexadecimal digits when it has none.
CString FormatHtmlColor(const CSwatch& swatch);
// The name as the bytes of a swatch record: cut on a character boundary to at most 254 bytes
// in the ANSI code page, so that its length and zero fit the one-byte count.
std::vector<BYTE> SwatchNameBytes(LPCWSTR name);
