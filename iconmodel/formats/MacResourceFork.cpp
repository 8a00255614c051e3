/*
 * Writes a resource fork around an icon block and checks whether a file holds such a fork. The
 * writer reserves the front, lets WriteIcnsFile write the block and report where its elements lie,
 * builds the map in memory from those positions, and finally goes back to fill in the header. The
 * check reads header and map and tests each offset against the sizes before following it. Both
 * sides must agree on the map's layout.
 */
#include "iconmodel/formats/MacResourceFork.h"
#include "fx/File.h"
#include <algorithm>
#include <cstring>

namespace {

constexpr WORD kFileReferenceNumber = 872;
constexpr WORD kTypeListOffset = 28;

void PutBE(std::vector<BYTE>& b, size_t at, DWORD v, int n)
{
    // Overwrites bytes that must already exist, highest first: 872 in two bytes becomes 03 68.
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * (n - 1 - i)));
}

void AppendBE(std::vector<BYTE>& b, DWORD v, int n)
{
    b.resize(b.size() + n);
    PutBE(b, b.size() - n, v, n);
}

bool SameTypeNoCase(const char* a, const char* b)
{
    // The casts matter because tolower is undefined for negative values, which a plain char above
    // 0x7F can have.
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
    // The data includes the four length bytes in front of the block: a block of 1000 bytes gives a
    // dataLength of 1004 and a resource length of 1000.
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
    // Comparing with the last type alone is enough because the sort has put equal codes side by
    // side. Both the code pointers and the first indexes refer to entries, which must not be
    // reordered or resized from here on.
    std::vector<TypeEntry> types;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (!types.empty() && SameTypeNoCase(types.back().code, entries[i].type)) {
            ++types.back().count;
            continue;
        }
        types.push_back({entries[i].type, i, 1});
    }
    const DWORD icnsPosition = entries.empty() ? 0 : entries.front().position;
    // Filling in the resource length moved the position to the front of the fork, so the map would
    // overwrite the block without this seek.
    file.Seek(static_cast<LONGLONG>(mapStart), CFile::begin);
    std::vector<BYTE> map(16, 0);   // the header copy, filled in below
    map.insert(map.end(), {'S', 'O', 'R', 'T'});
    AppendBE(map, kFileReferenceNumber, 2);
    AppendBE(map, 0, 2);
    AppendBE(map, kTypeListOffset, 2);
    AppendBE(map, 0, 2);   // name-list offset, set below
    // The map is 28 bytes long at this point, which is the value of kTypeListOffset. A field added
    // above would shift this count and the name-list offset patched at byte 26.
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
            // Offsets count from the type count, not from the map's start. With two types the
            // entries fill bytes 30 to 45, the first references start at 46, and 18 is stored. The
            // 6 skips the entry's code and reference count.
            PutBE(map, typeEntries + typeIndex * 8 + 6, static_cast<DWORD>(map.size() - typeCountField), 2);
            ++typeIndex;
        }
        // The ids run on across types, so no two references share one. The cast keeps the negative
        // number's bit pattern: -16455 is stored as BF B9.
        AppendBE(map, static_cast<WORD>(id), 2);
        AppendBE(map, 0xFFFF, 2);
        // Sorting put the block in front, so its own offset is 0, and an element starting 8 bytes
        // into it gets 00 00 00 08. The mask keeps the top byte, the attributes, at zero.
        AppendBE(map, (entries[i].position - icnsPosition) & 0xFFFFFF, 4);   // attributes 0, u24 offset
        AppendBE(map, 0, 4);
    }
    const DWORD mapLength = static_cast<DWORD>(map.size());
    // The map must be complete before its length is taken. Two types with three references give 30
    // + 16 + 36 = 82 bytes, and the name list is said to start right there, at the end.
    PutBE(map, 26, mapLength, 2);
    const DWORD header[4] = {kMacForkDataOffset, static_cast<DWORD>(mapStart - start), dataLength, mapLength};
    for (int i = 0; i < 4; ++i) PutBE(map, i * 4, header[i], 4);
    file.Write(map.data(), mapLength);
    const ULONGLONG end = file.GetPosition();
    file.Seek(static_cast<LONGLONG>(start), CFile::begin);
    WriteUInt32BEQuad(file, header);
    // Callers rely on the position being the fork's end: WriteMacBinaryFile derives the fork
    // length from it.
    file.Seek(static_cast<LONGLONG>(end), CFile::begin);
    return TRUE;
}

namespace {

constexpr DWORD kForkHeaderBytes = 16;
constexpr DWORD kMapHeaderBytes = 28;       // the header's copy, next handle, file reference, attributes, list offsets
constexpr DWORD kMaxMapBytes = 16u << 20;   // 24-bit offsets: no map of a real fork is larger
constexpr DWORD kTypeEntryBytes = 8;
constexpr DWORD kReferenceBytes = 12;

DWORD BE(const BYTE* p, int n)
{
    DWORD v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

}  // namespace

BOOL HoldsMacResourceMap(CFile& file)
{
    const ULONGLONG length = file.GetLength();
    BYTE header[kForkHeaderBytes];
    file.SeekToBegin();
    if (length < kForkHeaderBytes || file.Read(header, kForkHeaderBytes) != kForkHeaderBytes) return FALSE;
    // Held in 64 bits so that an offset plus a length, each up to 32 bits, cannot wrap round and
    // pass the range checks below.
    const ULONGLONG dataOffset = BE(header, 4), mapOffset = BE(header + 4, 4);
    const ULONGLONG dataLength = BE(header + 8, 4), mapLength = BE(header + 12, 4);
    if (dataOffset < kForkHeaderBytes || mapOffset < kForkHeaderBytes || dataOffset + dataLength > length ||
        mapOffset + mapLength > length || mapLength < kMapHeaderBytes + 2 || mapLength > kMaxMapBytes)
        return FALSE;
    // The ranges exclude their ends, so a map that starts exactly where the data stops, as the
    // writer above places it, does not overlap.
    if (dataOffset < mapOffset + mapLength && mapOffset < dataOffset + dataLength) return FALSE;   // overlap

    std::vector<BYTE> map(static_cast<size_t>(mapLength));
    file.Seek(static_cast<LONGLONG>(mapOffset), CFile::begin);
    if (file.Read(map.data(), static_cast<UINT>(mapLength)) != mapLength) return FALSE;
    const bool copy = memcmp(map.data(), header, kForkHeaderBytes) == 0;
    const bool zero = std::all_of(map.begin(), map.begin() + kForkHeaderBytes, [](BYTE b) { return b == 0; });
    if (!copy && !zero) return FALSE;
    const size_t typeList = BE(&map[24], 2), nameList = BE(&map[26], 2);
    if (typeList < kMapHeaderBytes || typeList + 2 > map.size() || nameList > map.size()) return FALSE;
    // A stored 0 means one type, while 0xFFFF wraps to 0 and stands for a map without types, which
    // passes with no references to check.
    const size_t types = (BE(&map[typeList], 2) + 1) & 0xFFFF;   // stored as the count less one
    if (typeList + 2 + types * kTypeEntryBytes > map.size()) return FALSE;
    // each reference of a real map has bytes of its own: lists that claim more references than
    // the map can hold overlap, and would let a small map cost billions of checks
    size_t allReferences = 0;
    for (size_t t = 0; t < types; ++t) {
        const BYTE* entry = &map[typeList + 2 + t * kTypeEntryBytes];
        const size_t references = BE(entry + 4, 2) + 1;
        const size_t list = typeList + BE(entry + 6, 2);
        allReferences += references;
        // The running total is tested as well as each list: a map of 82 bytes can hold at most six
        // references of 12 bytes, so a seventh claimed by any mix of types ends the check.
        if (list + references * kReferenceBytes > map.size() || allReferences * kReferenceBytes > map.size())
            return FALSE;
        // The data offset follows id, name offset and attributes, five bytes in. At least the four
        // bytes of a resource length must fit behind it, so with 1004 bytes of data the highest
        // offset accepted is 1000.
        for (size_t r = 0; r < references; ++r)
            if (BE(&map[list + r * kReferenceBytes + 5], 3) + 4 > dataLength) return FALSE;
    }
    return TRUE;
}

BOOL HoldsMacResourceMap(LPCWSTR path)
{
    try {
        CFile file;
        // The null test comes first, so Open is not called without a path.
        if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
        return HoldsMacResourceMap(file);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}
