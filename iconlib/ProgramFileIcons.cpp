#include "iconlib/ProgramFileIcons.h"
#include "fx/File.h"

namespace {

constexpr DWORD kNewHeaderOffsetAt = 60;
constexpr DWORD kFileHeaderSize = 20;
constexpr DWORD kSectionHeaderSize = 40;
constexpr DWORD kSizeOfHeadersAt = 60;   // in the optional header, for both PE32 and PE32+

inline WORD GetU16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
inline DWORD GetU32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }

bool ReadAt(CFile& file, ULONGLONG length, ULONGLONG offset, void* dst, DWORD n)
{
    if (offset > length || n > length - offset) return false;
    file.Seek(static_cast<LONGLONG>(offset), CFile::begin);
    return file.Read(dst, n) == n;
}

// The end of the module's image in the file, or 0 when its headers do not lie inside it.
ULONGLONG ImageEnd(CFile& file, ULONGLONG length)
{
    BYTE at[4];
    if (!ReadAt(file, length, kNewHeaderOffsetAt, at, 4)) return 0;
    const ULONGLONG header = GetU32(at);
    BYTE pe[4 + kFileHeaderSize];
    if (!ReadAt(file, length, header, pe, sizeof pe) || memcmp(pe, "PE\0\0", 4) != 0) return 0;
    const WORD sections = GetU16(pe + 4 + 2);
    const WORD optionalSize = GetU16(pe + 4 + 16);
    const ULONGLONG optional = header + 4 + kFileHeaderSize;
    BYTE sizeOfHeaders[4];
    if (optionalSize < kSizeOfHeadersAt + 4 || !ReadAt(file, length, optional + kSizeOfHeadersAt, sizeOfHeaders, 4)) return 0;
    ULONGLONG end = GetU32(sizeOfHeaders);
    const ULONGLONG table = optional + optionalSize;
    if (!ReadAt(file, length, table, nullptr, 0) || static_cast<ULONGLONG>(sections) * kSectionHeaderSize > length - table) return 0;
    std::vector<BYTE> headers(static_cast<size_t>(sections) * kSectionHeaderSize);
    if (sections && !ReadAt(file, length, table, headers.data(), static_cast<DWORD>(headers.size()))) return 0;
    for (WORD i = 0; i < sections; ++i) {
        const BYTE* s = headers.data() + static_cast<size_t>(i) * kSectionHeaderSize;
        const DWORD rawSize = GetU32(s + 16), rawOffset = GetU32(s + 20);
        if (rawSize && static_cast<ULONGLONG>(rawOffset) + rawSize > end) end = static_cast<ULONGLONG>(rawOffset) + rawSize;
    }
    return end;
}

}  // namespace

BOOL FindAppendedData(CString path, std::vector<BYTE>* data, DWORD* length)
{
    if (length) *length = 0;
    if (data) data->clear();
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
        const ULONGLONG size = file.GetLength();
        const ULONGLONG end = ImageEnd(file, size);
        if (end == 0 || end >= size || size - end > 0x7FFFFFFF) return FALSE;
        const DWORD appended = static_cast<DWORD>(size - end);
        if (length) *length = appended;
        if (data) {
            data->resize(appended);
            if (!ReadAt(file, size, end, data->data(), appended)) {
                data->clear();
                return FALSE;
            }
        }
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return FALSE;
}
