/*
 * Wraps a resource fork in a 128-byte header and recognises such files by their signature. The
 * fork's length is unknown until it is written, so the header goes out once to hold its place, the
 * fork follows, and the header is then completed and written again over the first. The file must
 * therefore be seekable.
 */
#include "iconmodel/formats/MacBinary.h"
#include "common/PathUtils.h"
#include "fx/File.h"
#include "iconmodel/BigEndian.h"
#include "iconmodel/formats/MacResourceFork.h"
#include <cstring>

namespace {

// The current local time in seconds since 1904-01-01 00:00 (the Mac epoch).
DWORD MacTimeNow()
{
    SYSTEMTIME now, epoch = {};
    GetLocalTime(&now);
    epoch.wYear = 1904;
    epoch.wMonth = 1;
    epoch.wDay = 1;
    FILETIME a, b;
    if (!SystemTimeToFileTime(&now, &a) || !SystemTimeToFileTime(&epoch, &b)) return 0;
    const ULONGLONG t = (static_cast<ULONGLONG>(a.dwHighDateTime) << 32) | a.dwLowDateTime;
    const ULONGLONG e = (static_cast<ULONGLONG>(b.dwHighDateTime) << 32) | b.dwLowDateTime;
    // FILETIME counts steps of 100 nanoseconds, so ten million make a second. A clock set before
    // 1904 gives 0, and the 32-bit result wraps in 2040.
    return t > e ? static_cast<DWORD>((t - e) / 10000000ull) : 0;
}

// The file name of the path without its extension, one byte per character: ASCII as it is,
// any other character as '_' (the name field holds single bytes of the Mac character set).
std::vector<BYTE> MacFileName(const CString& path)
{
    CString name = path;
    // The folder goes first, so that a dot in a folder name is not taken for the extension:
    // "C:\a.b\icon" gives "icon". Then the last dot alone cuts, and "a.b.icns" gives "a.b".
    const int slash = name.ReverseFind(u'\\');
    if (slash >= 0) name = name.Mid(slash + 1);
    const int dot = name.ReverseFind(u'.');
    if (dot >= 0) name = name.Left(dot);
    std::vector<BYTE> out;
    for (int i = 0; i < name.GetLength() && out.size() < 63; ++i) {
        const WCHAR c = name[i];
        out.push_back(c >= 0x20 && c < 0x7F ? static_cast<BYTE>(c) : static_cast<BYTE>('_'));
    }
    return out;
}

}  // namespace

WORD MacBinaryCrc16(const BYTE* data, size_t size)
{
    WORD crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<WORD>(data[i] << 8);
        // The byte enters at the top and leaves bit by bit. For a single byte 0x01 crc starts as
        // 0x0100, seven shifts make it 0x8000, and the eighth drops the top bit and leaves 0x1021.
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? static_cast<WORD>((crc << 1) ^ 0x1021) : static_cast<WORD>(crc << 1);
    }
    return crc;
}

BOOL WriteMacBinaryFile(const std::vector<IcnsPicture>& pictures, CFile& file, CString path, int warn)
{
    BYTE header[kMacBinaryHeaderSize] = {};
    const std::vector<BYTE> name = MacFileName(path);
    header[1] = static_cast<BYTE>(name.size());
    if (!name.empty()) memcpy(header + 2, name.data(), name.size());
    memcpy(header + 65, "rsrc", 4);
    memcpy(header + 69, "QORV", 4);
    header[73] = 5;
    const DWORD date = MacTimeNow();
    PutU32BE(header + 91, date);
    PutU32BE(header + 95, date);
    memcpy(header + 102, "mBIN", 4);
    header[122] = 0x81;
    header[123] = 0x81;

    const ULONGLONG start = file.GetPosition();
    file.Write(header, kMacBinaryHeaderSize);
    if (!WriteMacResourceFork(file, pictures, warn)) return FALSE;
    const ULONGLONG end = file.GetPosition();
    // Counts the fork alone, without the header or the padding added below. It must be stored
    // before the checksum is taken, which covers these bytes.
    PutU32BE(header + 87, static_cast<DWORD>(end - start - kMacBinaryHeaderSize));
    const WORD crc = MacBinaryCrc16(header, 124);
    header[124] = static_cast<BYTE>(crc >> 8);
    header[125] = static_cast<BYTE>(crc);
    file.Seek(static_cast<LONGLONG>(start), CFile::begin);
    file.Write(header, kMacBinaryHeaderSize);
    file.Seek(static_cast<LONGLONG>(end), CFile::begin);
    // With end at 300 the remainder is 44 and 84 zeros bring the file to 384. The outer remainder
    // turns 128 into 0 when end is already a multiple.
    const DWORD padding = static_cast<DWORD>((kMacBinaryHeaderSize - end % kMacBinaryHeaderSize) % kMacBinaryHeaderSize);
    if (padding) {
        const BYTE zeros[kMacBinaryHeaderSize] = {};
        file.Write(zeros, padding);
    }
    return TRUE;
}

BOOL IsMacBinaryFile(CString path)
{
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
        BYTE signature[4] = {};
        file.Seek(102, CFile::begin);
        // A file that ends before offset 106 cannot fill the four bytes and is refused here.
        if (file.Read(signature, 4) != 4) return FALSE;
        for (int i = 0; i < 4; ++i)
            if (tolower(signature[i]) != "mbin"[i]) return FALSE;
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}
