#include "iconmodel/formats/MacResourceFork.h"
#include "fx/File.h"
#include <algorithm>
#include <cstring>

namespace {

constexpr WORD kFileReferenceNumber = 872;
constexpr WORD kTypeListOffset = 28;

void PutBE(std::vector<BYTE>& b, size_t at, DWORD v, int n)
{
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * (n - 1 - i)));
}

void AppendBE(std::vector<BYTE>& b, DWORD v, int n)
{
    b.resize(b.size() + n);
    PutBE(b, b.size() - n, v, n);
}

bool SameTypeNoCase(const char* a, const char* b)
{
    for (int i = 0; i < 4; ++i)
        if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

void WriteUInt32BEQuad(CFile& file, const DWORD values[4])
{
    std::vector<BYTE> b(16);
    for (int i = 0; i < 4; ++i) PutBE(b, i * 4, values[i], 4);
    file.Write(b.data(), 16);
}

BOOL WriteMacResourceFork(CFile& file, const std::vector<IcnsPicture>& pictures, int warn)
{
    const ULONGLONG start = file.GetPosition();
    const std::vector<BYTE> zeros(kMacForkDataOffset + 4, 0);
    file.Write(zeros.data(), static_cast<UINT>(zeros.size()));   // header, reserved bytes, length
    std::vector<IcnsOffsetEntry> entries;
    if (!WriteIcnsFile(file, pictures, warn, &entries)) return FALSE;

    // The block first, then its elements by write order; equal codes by position.
    std::stable_sort(entries.begin(), entries.end(), [](const IcnsOffsetEntry& a, const IcnsOffsetEntry& b) {
        const int ia = IcnsWriteOrderIndex(a.type), ib = IcnsWriteOrderIndex(b.type);
        return ia != ib ? ia < ib : a.position < b.position;
    });
    const ULONGLONG mapStart = file.GetPosition();
    const DWORD dataLength = static_cast<DWORD>(mapStart - start - kMacForkDataOffset);
    std::vector<BYTE> resourceLength(4);
    PutBE(resourceLength, 0, dataLength - 4, 4);
    file.Seek(static_cast<LONGLONG>(start + kMacForkDataOffset), CFile::begin);
    file.Write(resourceLength.data(), 4);

    // Distinct types in sorted order with the index of their first reference.
    struct TypeEntry {
        const char* code;
        int first, count;
    };
    std::vector<TypeEntry> types;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (!types.empty() && SameTypeNoCase(types.back().code, entries[i].type)) {
            ++types.back().count;
            continue;
        }
        types.push_back({entries[i].type, i, 1});
    }
    const DWORD icnsPosition = entries.empty() ? 0 : entries.front().position;
    file.Seek(static_cast<LONGLONG>(mapStart), CFile::begin);
    std::vector<BYTE> map(16, 0);   // the header copy, filled in below
    map.insert(map.end(), {'S', 'O', 'R', 'T'});
    AppendBE(map, kFileReferenceNumber, 2);
    AppendBE(map, 0, 2);
    AppendBE(map, kTypeListOffset, 2);
    AppendBE(map, 0, 2);   // name-list offset, set below
    AppendBE(map, static_cast<DWORD>(types.size() - 1), 2);
    const size_t typeEntries = map.size();
    const size_t typeCountField = kTypeListOffset;
    for (const TypeEntry& t : types) {
        map.insert(map.end(), t.code, t.code + 4);
        AppendBE(map, static_cast<DWORD>(t.count - 1), 2);
        AppendBE(map, 0, 2);   // offset of its references, set below
    }
    short id = kMacFirstIconResourceId;
    size_t typeIndex = 0;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i, ++id) {
        if (typeIndex < types.size() && types[typeIndex].first == i) {
            PutBE(map, typeEntries + typeIndex * 8 + 6, static_cast<DWORD>(map.size() - typeCountField), 2);
            ++typeIndex;
        }
        AppendBE(map, static_cast<WORD>(id), 2);
        AppendBE(map, 0xFFFF, 2);
        AppendBE(map, (entries[i].position - icnsPosition) & 0xFFFFFF, 4);   // attributes 0, u24 offset
        AppendBE(map, 0, 4);
    }
    const DWORD mapLength = static_cast<DWORD>(map.size());
    PutBE(map, 26, mapLength, 2);
    const DWORD header[4] = {kMacForkDataOffset, static_cast<DWORD>(mapStart - start), dataLength, mapLength};
    for (int i = 0; i < 4; ++i) PutBE(map, i * 4, header[i], 4);
    file.Write(map.data(), mapLength);
    const ULONGLONG end = file.GetPosition();
    file.Seek(static_cast<LONGLONG>(start), CFile::begin);
    WriteUInt32BEQuad(file, header);
    file.Seek(static_cast<LONGLONG>(end), CFile::begin);
    return TRUE;
}
