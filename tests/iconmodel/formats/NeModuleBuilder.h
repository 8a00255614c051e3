// Hand-made 16-bit NE modules for the tests that read icons from them: an MZ stub, the NE
// header, a resource table of icon images and icon groups, the resident-name table and the
// resources. Shared by the icon-model and the program-file tests.
#pragma once
#include "tests/iconmodel/IconTestImages.h"
#include <string>
#include <vector>

struct NeGroupSpec {
    std::vector<WORD> iconIds;
    BYTE reserved = 0;
};

// Where the parts of a made file lie, for tests that damage them.
struct NeLayout {
    size_t header = 64;                    // the NE header
    size_t resourceTable = 0;              // file offset of the resource table
    std::vector<size_t> iconRecords;       // file offsets of the icon resource records
    std::vector<size_t> groupRecords;
    std::vector<size_t> imageData;         // file offsets of the images
    std::vector<size_t> groupData;
};

constexpr WORD kNeShift = 4;

// An NE file: an MZ stub whose word at 60 points to the NE header at 64, the resource table
// (icons, then groups) right after the 64-byte header, the resident-name table after it, then
// the resources aligned to 16 bytes.
inline Bytes MakeNeFile(const std::vector<Bytes>& images, const std::vector<NeGroupSpec>& groups, const std::string& residentNames,
                 NeLayout* layoutOut = nullptr)
{
    NeLayout layout;
    std::vector<Bytes> groupBytes;
    for (const NeGroupSpec& g : groups) {
        Bytes d(6 + 14 * g.iconIds.size(), 0);
        PutLE(d, 2, 1, 2);
        PutLE(d, 4, static_cast<uint32_t>(g.iconIds.size()), 2);
        for (size_t i = 0; i < g.iconIds.size(); ++i) {
            const size_t e = 6 + 14 * i;
            d[e] = d[e + 1] = 16;
            d[e + 3] = g.reserved;
            PutLE(d, e + 4, 1, 2);
            PutLE(d, e + 6, 4, 2);
            PutLE(d, e + 12, g.iconIds[i], 2);
        }
        groupBytes.push_back(d);
    }
    const size_t tableSize = 2 + 8 + 12 * images.size() + 8 + 12 * groups.size() + 2;
    layout.resourceTable = 128;
    const size_t namesAt = layout.resourceTable + tableSize;
    Bytes f(namesAt, 0);
    f[0] = 'M';
    f[1] = 'Z';
    PutLE(f, 60, 64, 2);
    f[64] = 'N';
    f[65] = 'E';
    PutLE(f, 64 + 36, static_cast<uint32_t>(layout.resourceTable - 64), 2);
    PutLE(f, 64 + 38, static_cast<uint32_t>(namesAt - 64), 2);
    f[64 + 63] = 3;
    f.insert(f.end(), residentNames.begin(), residentNames.end());

    auto place = [&](const Bytes& data) {
        f.resize((f.size() + 15) / 16 * 16, 0);
        const size_t at = f.size();
        f.insert(f.end(), data.begin(), data.end());
        return at;
    };
    for (const Bytes& image : images) layout.imageData.push_back(place(image));
    for (const Bytes& group : groupBytes) layout.groupData.push_back(place(group));

    size_t at = layout.resourceTable;
    PutLE(f, at, kNeShift, 2);
    at += 2;
    auto writeType = [&](WORD type, const std::vector<size_t>& offsets, const std::vector<Bytes>& data, std::vector<size_t>& records) {
        PutLE(f, at, type, 2);
        PutLE(f, at + 2, static_cast<uint32_t>(offsets.size()), 2);
        at += 8;
        for (size_t i = 0; i < offsets.size(); ++i) {
            records.push_back(at);
            PutLE(f, at, static_cast<uint32_t>(offsets[i] >> kNeShift), 2);
            PutLE(f, at + 2, static_cast<uint32_t>((data[i].size() + 15) >> kNeShift), 2);
            PutLE(f, at + 6, static_cast<uint32_t>(0x8001 + i), 2);
            at += 12;
        }
    };
    writeType(0x8003, layout.imageData, images, layout.iconRecords);
    writeType(0x800E, layout.groupData, groupBytes, layout.groupRecords);
    if (layoutOut) *layoutOut = layout;
    return f;
}

