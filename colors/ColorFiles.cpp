// The readers of palette files (".pal" in the program's binary form and in the JASC text form,
// ".pa8"), of 256-entry colour tables (".act", ".qvct") and of the colour tables of images.
#include "colors/ColorFileBytes.h"
#include "colors/Swatches.h"
#include "common/ByteCursor.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include <algorithm>
#include <cstring>

namespace {

const BYTE kPalMagic[6] = {'Q', 'V', 'P', 'A', 'L', 0};
const BYTE kPa8Magic[6] = {'Q', 'V', 'P', 'A', '8', 0};
const char kJascMagic[10] = {'J', 'A', 'S', 'C', '-', 'P', 'A', 'L', '\r', '\n'};
const int kPalColors = 48;
const int kTableColors = 256;
const size_t kMaxLineBytes = 260;

// One text line: the bytes up to a CR (at most kMaxLineBytes), the CR and the byte after it
// skipped. False at the end of the bytes.
bool ReadLine(CByteCursor& in, std::string& line)
{
    line.clear();
    if (in.Left() == 0) return false;
    while (in.Left() > 0 && line.size() < kMaxLineBytes) {
        const char c = static_cast<char>(in.U8());
        if (c == '\r') {
            in.Skip(1);
            return true;
        }
        line.push_back(c);
    }
    return true;
}

// Leading decimal integers of a text, separated by blanks; missing ones are 0.
void ParseInts(const std::string& text, int* values, int count)
{
    size_t i = 0;
    for (int k = 0; k < count; ++k) {
        values[k] = 0;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
        long long v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            v = std::min<long long>(v * 10 + (text[i] - '0'), 1 << 30);
            ++i;
        }
        values[k] = static_cast<int>(negative ? -v : v);
    }
}

int Channel(int v) { return std::clamp(v, 0, 255); }

}  // namespace

BOOL ReadColorFileBytes(LPCWSTR path, std::vector<BYTE>& bytes)
{
    bytes.clear();
    if (!path || !*path) return FALSE;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    LARGE_INTEGER size = {};
    BOOL ok = GetFileSizeEx(file, &size);
    if (ok) {
        const DWORD want = static_cast<DWORD>(std::min<LONGLONG>(size.QuadPart, kMaxColorFileBytes));
        bytes.resize(want);
        DWORD got = 0;
        ok = want == 0 || ReadFile(file, bytes.data(), want, &got, nullptr);
        bytes.resize(ok ? got : 0);
    }
    CloseHandle(file);
    return ok;
}

BOOL CSwatches::ReadPalBytes(const BYTE* data, size_t size)
{
    CByteCursor in(data, size);
    if (in.Has(0, sizeof kPalMagic) && memcmp(data, kPalMagic, sizeof kPalMagic) == 0) {
        in.Seek(sizeof kPalMagic);
        for (int i = 0; i < kPalColors; ++i) {
            if (in.Left() < 4) return FALSE;
            const DWORD c = in.U32();
            if (!AddRgb(GetRValue(c), GetGValue(c), GetBValue(c))) break;
        }
        return TRUE;
    }
    if (!in.Has(0, sizeof kJascMagic) || memcmp(data, kJascMagic, sizeof kJascMagic) != 0) return TRUE;
    in.Seek(sizeof kJascMagic);
    std::string line;
    if (!ReadLine(in, line)) return TRUE;   // version
    if (!ReadLine(in, line)) return TRUE;   // count
    int count = 0;
    ParseInts(line, &count, 1);
    // the end of the file and the list's limit end the reading as well as the count
    for (int i = 0; i < count && !IsFull() && ReadLine(in, line); ++i) {
        int rgb[3];
        ParseInts(line, rgb, 3);
        AddRgb(Channel(rgb[0]), Channel(rgb[1]), Channel(rgb[2]));
    }
    return TRUE;
}

BOOL CSwatches::ReadPa8Bytes(const BYTE* data, size_t size)
{
    CByteCursor in(data, size);
    if (!in.Has(0, sizeof kPa8Magic) || memcmp(data, kPa8Magic, sizeof kPa8Magic) != 0) return FALSE;
    in.Seek(sizeof kPa8Magic);
    for (int i = 0; i < kTableColors; ++i) {
        if (in.Left() < 4) return FALSE;
        const DWORD c = in.U32();
        if (!AddRgb(GetRValue(c), GetGValue(c), GetBValue(c))) break;
    }
    return TRUE;
}

BOOL CSwatches::ReadColorTableBytes(const BYTE* data, size_t size)
{
    CByteCursor in(data, size);
    for (int i = 0; i < kTableColors; ++i) {
        const BYTE* p = in.Bytes(3);
        if (!p) return FALSE;
        if (!AddRgb(p[0], p[1], p[2])) break;
    }
    return TRUE;
}

BOOL CSwatches::LoadPalFile(LPCWSTR path)
{
    std::vector<BYTE> bytes;
    if (!ReadColorFileBytes(path, bytes)) return FALSE;
    return ReadPalBytes(bytes.data(), bytes.size());
}

BOOL CSwatches::LoadPa8File(LPCWSTR path)
{
    std::vector<BYTE> bytes;
    if (!ReadColorFileBytes(path, bytes)) return FALSE;
    return ReadPa8Bytes(bytes.data(), bytes.size());
}

BOOL CSwatches::LoadColorTable(LPCWSTR path)
{
    std::vector<BYTE> bytes;
    if (!ReadColorFileBytes(path, bytes)) return FALSE;
    return ReadColorTableBytes(bytes.data(), bytes.size());
}

BOOL CSwatches::LoadImagePalette(LPCWSTR path)
{
    if (!path || !*path) return FALSE;
    CDIB dib;
    dib.Load(path);
    if (dib.IsEmpty()) return FALSE;
    int tableEntries = 0;
    {
        DibLock lock(dib.m_hDib);
        if (!lock) return FALSE;
        // the colour table the header declares, or 2, 16 or 256 entries by the depth
        tableEntries = lock.IsValidInfo() ? lock.TableCount() : 0;
    }
    const int entries = dib.m_palette.GetSafeHandle() ? dib.m_palette.GetEntryCount() : 0;
    if (tableEntries == 0 || entries <= 0) return FALSE;
    std::vector<PALETTEENTRY> colors(entries);
    dib.m_palette.GetPaletteEntries(0, entries, colors.data());
    for (const PALETTEENTRY& e : colors)
        if (!AddRgb(e.peRed, e.peGreen, e.peBlue)) break;
    return TRUE;
}
