// The Photo CD reader. The file is a sequence of 2048-byte sectors holding the picture at
// growing resolutions as a luma plane and two half-size chroma planes; the 4Base resolution is
// the Base picture enlarged with Huffman-coded luma corrections added.
#include "image/codecs/PhotoCdFile.h"
#include "common/StatusProgress.h"
#include "image/DibAccess.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr DWORD kSectorSize = 2048;
constexpr DWORD kRotationSector = 1;
constexpr DWORD kRotationOffset = 0x602;
constexpr DWORD kBaseSector = 96;
constexpr DWORD kCorrectionTableSector = 388;
constexpr DWORD kCorrectionDataSector = 389;

// Neutral plane values: they convert to black, so rows a short file does not hold stay black.
constexpr BYTE kNeutralY = 0, kNeutralC1 = 156, kNeutralC2 = 137;

struct ResolutionEntry {
    int width, height;
    DWORD sector;   // the image data read (4Base reads the Base image and enlarges it)
    bool fourBase;
};
constexpr ResolutionEntry kResolutions[4] = {
    {192, 128, 4, false},
    {384, 256, 23, false},
    {768, 512, kBaseSector, false},
    {1536, 1024, kBaseSector, true},
};

const ResolutionEntry& ResolutionFor(int setting) { return kResolutions[setting >= 0 && setting <= 3 ? setting : 2]; }

// One table of 256 entries per term of the conversion, computed once for the program's life.
struct YccTables {
    int y[256], c1Blue[256], c1Green[256], c2Red[256], c2Green[256];
    YccTables()
    {
        for (int i = 0; i < 256; ++i) {
            y[i] = 1391 * i;
            c1Blue[i] = 2271 * i - 353784;
            c1Green[i] = -441 * i;
            c2Red[i] = 1865 * i - 255023;
            c2Green[i] = -949 * i + 199313;
        }
    }
};

const YccTables& Tables()
{
    static const YccTables tables;
    return tables;
}

BYTE ToByte(int sum)
{
    int v = sum >> 8;   // arithmetic shift
    if (v < 0) v = 0;
    if (v > 1023) v = 1023;
    return static_cast<BYTE>(v / 4);
}

// A plane of bytes with its row stride; the picture may occupy only its top-left part.
struct Plane {
    std::vector<BYTE> bytes;
    int stride = 0;
    BYTE* Row(int r) { return bytes.data() + static_cast<size_t>(r) * stride; }
};

// Enlarges the w × h picture at the plane's top-left to 2w × 2h in place: even rows are spread
// from the source rows (last row first, right to left, so no source value is overwritten before
// it is used), then the odd rows are interpolated between their even neighbours.
void EnlargeTwice(Plane& p, int w, int h)
{
    for (int r = h - 1; r >= 0; --r) {
        const BYTE* src = p.Row(r);
        BYTE* dst = p.Row(2 * r);
        const BYTE last = src[w - 1];
        dst[2 * w - 1] = last;
        dst[2 * w - 2] = last;
        for (int c = w - 2; c >= 0; --c) {
            const int a = src[c], b = src[c + 1];
            dst[2 * c + 1] = static_cast<BYTE>((a + b + 1) / 2);
            dst[2 * c] = static_cast<BYTE>(a);
        }
    }
    for (int r = 0; r + 1 < h; ++r) {
        const BYTE* up = p.Row(2 * r);
        const BYTE* down = p.Row(2 * r + 2);
        BYTE* dst = p.Row(2 * r + 1);
        for (int c = 0; c + 1 < w; ++c) {
            dst[2 * c] = static_cast<BYTE>((up[2 * c] + down[2 * c] + 1) / 2);
            dst[2 * c + 1] = static_cast<BYTE>((up[2 * c] + up[2 * c + 2] + down[2 * c] + down[2 * c + 2] + 2) / 4);
        }
        dst[2 * w - 2] = static_cast<BYTE>((up[2 * w - 2] + down[2 * w - 2] + 1) / 2);
        dst[2 * w - 1] = static_cast<BYTE>((up[2 * w - 1] + down[2 * w - 1] + 1) / 2);
    }
    memcpy(p.Row(2 * h - 1), p.Row(2 * h - 2), static_cast<size_t>(2 * w));
}

bool SeekSector(HANDLE file, DWORD sector)
{
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(sector) * kSectorSize;
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != FALSE;
}

// Reads up to n bytes; returns the count read.
DWORD ReadUpTo(HANDLE file, BYTE* out, DWORD n)
{
    DWORD total = 0;
    while (total < n) {
        DWORD got = 0;
        if (!ReadFile(file, out + total, n - total, &got, nullptr) || got == 0) break;
        total += got;
    }
    return total;
}

// Reads the w × h image at the sector: per pair of rows two luma rows of w bytes, then a C1 and
// a C2 row of w / 2 bytes. Only rows read whole are stored; the chroma planes are then enlarged.
void ReadImage(HANDLE file, DWORD sector, int w, int h, Plane& y, Plane& c1, Plane& c2)
{
    const DWORD groupBytes = static_cast<DWORD>(3 * w);
    std::vector<BYTE> data(static_cast<size_t>(groupBytes) * (h / 2));
    DWORD got = SeekSector(file, sector) ? ReadUpTo(file, data.data(), static_cast<DWORD>(data.size())) : 0;
    for (int g = 0; g < h / 2; ++g) {
        const DWORD start = static_cast<DWORD>(g) * groupBytes;
        const BYTE* group = data.data() + start;
        const DWORD parts[4] = {static_cast<DWORD>(w), static_cast<DWORD>(2 * w), static_cast<DWORD>(2 * w + w / 2),
                                groupBytes};
        if (got >= start + parts[0]) memcpy(y.Row(2 * g), group, w);
        if (got >= start + parts[1]) memcpy(y.Row(2 * g + 1), group + w, w);
        if (got >= start + parts[2]) memcpy(c1.Row(g), group + 2 * w, w / 2);
        if (got >= start + parts[3]) memcpy(c2.Row(g), group + 2 * w + w / 2, w / 2);
        if (got < start + groupBytes) break;
    }
    EnlargeTwice(c1, w / 2, h / 2);
    EnlargeTwice(c2, w / 2, h / 2);
}

// ---------------------------------------------------------------------------------------------
// Luma corrections of the 4Base image.

struct CorrectionCode {
    uint32_t code, mask;
    int length;
    int value;
};

// The table sector: byte 0 is the entry count minus 1; entries of 4 bytes (length minus 1, the
// code high byte first, the signed value). Empty when the sector is missing.
std::vector<CorrectionCode> ReadCorrectionTable(HANDLE file)
{
    std::vector<CorrectionCode> table;
    BYTE sector[kSectorSize];
    if (!SeekSector(file, kCorrectionTableSector) || ReadUpTo(file, sector, kSectorSize) != kSectorSize) return table;
    const int entries = sector[0] + 1;
    for (int i = 0; i < entries; ++i) {
        const BYTE* e = sector + 1 + i * 4;
        CorrectionCode c;
        c.length = (e[0] & 0x0F) + 1;
        c.code = (static_cast<uint32_t>(e[1]) << 24) | (static_cast<uint32_t>(e[2]) << 16);
        c.mask = 0xFFFFFFFFu << (32 - c.length);
        c.value = static_cast<signed char>(e[3]);
        table.push_back(c);
    }
    return table;
}

// A bit stream read most significant bit first through a 32-bit register kept filled from the
// top.
class BitReader {
public:
    explicit BitReader(HANDLE file) : m_file(file) { Fill(); }
    uint32_t Register() const { return m_reg; }
    int Bits() const { return m_bits; }
    void Drop(int n)
    {
        m_reg = n >= 32 ? 0 : m_reg << n;
        m_bits -= n;
        Fill();
    }
    bool SyncAtTop() const { return m_bits >= 24 && (m_reg >> 8) == 0xFFFFFE; }

private:
    void Fill()
    {
        while (m_bits <= 24) {
            if (m_pos == m_length) {
                DWORD got = 0;
                if (!ReadFile(m_file, m_buffer, sizeof m_buffer, &got, nullptr) || got == 0) return;
                m_length = got;
                m_pos = 0;
            }
            m_reg |= static_cast<uint32_t>(m_buffer[m_pos++]) << (24 - m_bits);
            m_bits += 8;
        }
    }

    HANDLE m_file;
    BYTE m_buffer[16384];
    DWORD m_length = 0, m_pos = 0;
    uint32_t m_reg = 0;
    int m_bits = 0;
};

// Searches the next sync marker: whole bytes until bits 12 to 23 are all ones, then single bits
// until the marker is at the top. False when the stream ends first.
bool Resync(BitReader& in)
{
    while (in.Bits() >= 24 && (in.Register() & 0x00FFF000u) != 0x00FFF000u) in.Drop(8);
    while (in.Bits() >= 24 && !in.SyncAtTop()) in.Drop(1);
    return in.SyncAtTop();
}

void ApplyLumaCorrections(HANDLE file, Plane& y, int width, int height)
{
    const std::vector<CorrectionCode> table = ReadCorrectionTable(file);
    if (table.empty() || !SeekSector(file, kCorrectionDataSector)) return;
    std::unique_ptr<BitReader> in(new (std::nothrow) BitReader(file));
    if (!in) return;
    for (;;) {
        if (!in->SyncAtTop() && !Resync(*in)) return;
        in->Drop(24);
        if (in->Bits() < 16) return;
        const uint32_t header = in->Register() >> 16;
        in->Drop(16);
        const int plane = static_cast<int>(header >> 14);
        const int row = static_cast<int>((header >> 1) & 0x1FFF);
        if (row == height || plane >= 2) return;   // the end, or the chroma rows that follow luma
        if (row > height || plane == 1) continue;  // resynchronise at the next marker
        BYTE* pixels = y.Row(row);
        int column = 0;
        while (!in->SyncAtTop()) {
            if (in->Bits() <= 0) return;
            if (column >= width) break;   // more codes than the row holds
            const CorrectionCode* match = nullptr;
            for (const CorrectionCode& c : table)
                if (c.length <= in->Bits() && (in->Register() & c.mask) == c.code) {
                    match = &c;
                    break;
                }
            if (!match) break;
            int v = pixels[column] + match->value;
            pixels[column] = static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
            ++column;
            in->Drop(match->length);
        }
    }
}

// Output (x, y) of a W × H result taken from plane (row, column) of the w × h planes.
struct Orientation {
    int rotation, w, h;
    void Source(int x, int y, int& row, int& column) const
    {
        switch (rotation) {
        case 1: row = x; column = w - 1 - y; break;             // turned 90° counter-clockwise
        case 2: row = h - 1 - y; column = w - 1 - x; break;     // turned 180°
        case 3: row = h - 1 - x; column = y; break;             // turned 90° clockwise
        default: row = y; column = x; break;
        }
    }
};

struct FileHandle {
    HANDLE h;
    ~FileHandle()
    {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

}  // namespace

PcdResolution PcdResolutionForSetting(int setting)
{
    const ResolutionEntry& r = ResolutionFor(setting);
    return {r.width, r.height};
}

void PcdYccToRgb(BYTE y, BYTE c1, BYTE c2, BYTE* red, BYTE* green, BYTE* blue)
{
    const YccTables& t = Tables();
    *red = ToByte(t.y[y] + t.c2Red[c2]);
    *green = ToByte(t.y[y] + t.c1Green[c1] + t.c2Green[c2]);
    *blue = ToByte(t.y[y] + t.c1Blue[c1]);
}

HGLOBAL ReadPcdFile(LPCWSTR path)
{
    StatusProgressScope progress(ReadProgressEnabled(), u"");
    const ResolutionEntry& res = ResolutionFor(ReadPhotoCDSize());
    if (!path) return nullptr;
    FileHandle file{CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr)};
    if (file.h == INVALID_HANDLE_VALUE) return nullptr;

    BYTE sector[kSectorSize] = {};
    int rotation = 0;
    if (SeekSector(file.h, kRotationSector) && ReadUpTo(file.h, sector, kSectorSize) == kSectorSize)
        rotation = sector[kRotationOffset] & 3;

    const int w = res.width, h = res.height;
    Plane y, c1, c2;
    try {
        const size_t size = static_cast<size_t>(w) * h;
        y.bytes.assign(size, kNeutralY);
        c1.bytes.assign(size, kNeutralC1);
        c2.bytes.assign(size, kNeutralC2);
    } catch (...) {
        return nullptr;
    }
    y.stride = c1.stride = c2.stride = w;

    if (res.fourBase) {
        ReadImage(file.h, res.sector, w / 2, h / 2, y, c1, c2);
        EnlargeTwice(y, w / 2, h / 2);
        EnlargeTwice(c1, w / 2, h / 2);
        EnlargeTwice(c2, w / 2, h / 2);
        ApplyLumaCorrections(file.h, y, w, h);
    } else {
        ReadImage(file.h, res.sector, w, h, y, c1, c2);
    }

    // PhotoYCC to RGB, written back into the planes as red, green, blue.
    for (size_t i = 0; i < y.bytes.size(); ++i) PcdYccToRgb(y.bytes[i], c1.bytes[i], c2.bytes[i], &y.bytes[i], &c1.bytes[i], &c2.bytes[i]);

    const bool turned = rotation == 1 || rotation == 3;
    const int outW = turned ? h : w, outH = turned ? w : h;
    HGLOBAL dib = CreateDib(outW, outH, 24);
    if (!dib) return nullptr;
    DibLock lock(dib);
    if (!lock) {
        GlobalFree(dib);
        return nullptr;
    }
    const Orientation orient{rotation, w, h};
    const DWORD stride = DibStride(outW, 24);
    for (int oy = 0; oy < outH; ++oy) {
        BYTE* row = lock.Pixels() + static_cast<size_t>(stride) * (outH - 1 - oy);
        for (int ox = 0; ox < outW; ++ox) {
            int r = 0, c = 0;
            orient.Source(ox, oy, r, c);
            const size_t at = static_cast<size_t>(r) * w + c;
            row[ox * 3] = c2.bytes[at];
            row[ox * 3 + 1] = c1.bytes[at];
            row[ox * 3 + 2] = y.bytes[at];
        }
        progress.Step(oy + 1, outH);
    }
    return dib;
}
