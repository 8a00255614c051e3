// BMP decoding and encoding speed against memcpy of the same number of bytes (the limit): a
// 1024 x 1024 32-bit image (plain and V4 files) and a 1024 x 1024 RLE8 image. Figures are MB/s
// of pixel bytes (1 MB = 2^20 bytes); reading from memory shows the decoder alone, reading and
// writing files add the file system (a write goes to a temporary file that is flushed and renamed
// over the target).
#include "image/PackedDib.h"
#include "image/DibAccess.h"
#include "bench/BenchTiming.h"
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 1024;

double Now()
{
    static LARGE_INTEGER frequency = {};
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(frequency.QuadPart);
}

// Runs f repeatedly for about a third of a second; the best time of one run, in seconds.
template <class F>
double Best(F f)
{
    double best = 1e9, start = Now();
    int runs = 0;
    while (runs < 3 || (Now() - start < 0.35 && runs < 2000)) {
        double t = Now();
        f();
        t = Now() - t;
        if (t < best) best = t;
        ++runs;
    }
    return best;
}

double Mbs(size_t bytes, double seconds) { return double(bytes) / (1 << 20) / seconds; }

volatile size_t g_sink;

struct Limits {
    double warm;   // memcpy between buffers already in use
    double fresh;  // a new movable block, filled by memcpy, freed: the floor of any decoder
};

void Report(const char* what, size_t bytes, double seconds, const Limits& limits)
{
    double mbs = Mbs(bytes, seconds);
    printf("  %-44s %8.1f MB/s  %5.1f%% of memcpy  %5.1f%% of new block + memcpy\n", what, mbs,
           100.0 * mbs / limits.warm, 100.0 * mbs / limits.fresh);
    fflush(stdout);
    // for scripts/bench.sh: the time against a new block filled by memcpy, the floor of any decoder
    PrintRatioRow(std::string("BMP ") + what, seconds * 1000, "new block + memcpy", double(bytes) / (1 << 20) / limits.fresh * 1000);
}

Limits MemcpyLimits(size_t bytes)
{
    std::vector<BYTE> a(bytes, 1), b(bytes, 0);
    Limits limits;
    limits.warm = Mbs(bytes, Best([&] {
        memcpy(b.data(), a.data(), bytes);
        g_sink += b[bytes / 2];
    }));
    limits.fresh = Mbs(bytes, Best([&] {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
        BYTE* p = static_cast<BYTE*>(GlobalLock(block));
        memcpy(p, a.data(), bytes);
        g_sink += p[bytes / 2];
        GlobalUnlock(block);
        GlobalFree(block);
    }));
    return limits;
}

// An 8-bit picture like the program's graphics: runs of one colour broken by short stretches of
// changing pixels.
std::vector<BYTE> MakeIndexedRows()
{
    std::vector<BYTE> rows(size_t(kSide) * kSide);
    unsigned seed = 12345;
    for (int y = 0; y < kSide; ++y) {
        int x = 0;
        while (x < kSide) {
            seed = seed * 1103515245 + 12345;
            int len = 1 + (seed >> 16) % 40;
            bool literal = (seed >> 8) % 4 == 0;
            for (int i = 0; i < len && x < kSide; ++i, ++x)
                rows[size_t(y) * kSide + x] = literal ? BYTE(seed >> (i % 24)) : BYTE((y / 16 + x / 64) & 0xFF);
        }
    }
    return rows;
}

// RLE8 encoding of bottom-up rows: runs of 3 or more equal bytes, literals otherwise.
std::vector<BYTE> EncodeRle8(const std::vector<BYTE>& rows)
{
    std::vector<BYTE> out;
    for (int y = 0; y < kSide; ++y) {
        const BYTE* r = rows.data() + size_t(y) * kSide;
        int x = 0;
        while (x < kSide) {
            int run = 1;
            while (x + run < kSide && run < 255 && r[x + run] == r[x]) ++run;
            if (run >= 3) {
                out.push_back(BYTE(run)), out.push_back(r[x]);
                x += run;
                continue;
            }
            int lit = 0;
            while (x + lit < kSide && lit < 255) {
                int ahead = 1;
                while (x + lit + ahead < kSide && ahead < 3 && r[x + lit + ahead] == r[x + lit]) ++ahead;
                if (ahead >= 3) break;
                ++lit;
            }
            if (lit < 3) {  // short stretches go as runs of one or two
                for (int i = 0; i < lit; ++i) out.push_back(1), out.push_back(r[x + i]);
            } else {
                out.push_back(0), out.push_back(BYTE(lit));
                out.insert(out.end(), r + x, r + x + lit);
                if (lit & 1) out.push_back(0);
            }
            x += lit;
        }
        out.push_back(0), out.push_back(0);
    }
    out.push_back(0), out.push_back(1);
    return out;
}

std::vector<BYTE> FileBytes(const WCHAR* path)
{
    std::vector<BYTE> bytes;
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return bytes;
    DWORD size = GetFileSize(f, nullptr), got = 0;
    bytes.resize(size);
    ReadFile(f, bytes.data(), size, &got, nullptr);
    CloseHandle(f);
    return bytes;
}

void Free(HGLOBAL h)
{
    if (h) GlobalFree(h);
    else printf("  (a step failed)\n");
}

}  // namespace

extern "C" int wmain()
{
    WCHAR folder[MAX_PATH], plain32[MAX_PATH], v4File[MAX_PATH], rleFile[MAX_PATH], plain8[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    wsprintfW(plain32, u"%sbench32.bmp", folder);
    wsprintfW(v4File, u"%sbench32v4.bmp", folder);
    wsprintfW(rleFile, u"%sbenchrle8.bmp", folder);
    wsprintfW(plain8, u"%sbench8.bmp", folder);

    const size_t bytes32 = size_t(kSide) * kSide * 4, bytes8 = size_t(kSide) * kSide;
    const Limits memcpy32 = MemcpyLimits(bytes32), memcpy8 = MemcpyLimits(bytes8);

    // ---- 32 bits
    HGLOBAL dib32 = CreateDib(kSide, kSide, 32);
    {
        DibLock lock(dib32);
        BYTE* px = lock.Pixels();
        for (size_t i = 0; i < bytes32; ++i) px[i] = BYTE(i * 7 + (i >> 12));
    }
    printf("1024 x 1024, 32 bits (%zu pixel bytes); memcpy %.1f MB/s, new block + memcpy %.1f MB/s\n", bytes32,
           memcpy32.warm, memcpy32.fresh);
    Report("encode: WriteBmpFile plain", bytes32, Best([&] { WriteBmpFile(plain32, dib32, 96, FALSE); }), memcpy32);
    Report("encode: WriteBmpFile V4", bytes32, Best([&] { WriteBmpFile(v4File, dib32, 96, TRUE); }), memcpy32);
    std::vector<BYTE> file32 = FileBytes(plain32), fileV4 = FileBytes(v4File);
    Report("decode: plain file from memory", bytes32,
           Best([&] { Free(ReadDibFromMemory(file32.data(), file32.size())); }), memcpy32);
    Report("decode: V4 file from memory", bytes32,
           Best([&] { Free(ReadDibFromMemory(fileV4.data(), fileV4.size())); }), memcpy32);
    Report("decode: ReadBmpFile plain (file, alpha test)", bytes32, Best([&] { Free(ReadBmpFile(plain32)); }), memcpy32);
    Report("decode: ReadBmpFile V4", bytes32, Best([&] { Free(ReadBmpFile(v4File)); }), memcpy32);
    GlobalFree(dib32);

    // ---- RLE8
    std::vector<BYTE> rows = MakeIndexedRows();
    std::vector<BYTE> rle = EncodeRle8(rows);
    HGLOBAL dib8 = CreateDib(kSide, kSide, 8);
    {
        DibLock lock(dib8);
        memcpy(lock.Pixels(), rows.data(), bytes8);
    }
    // the RLE8 file: a packed bitmap block that holds the compressed data, written as it is stored
    HGLOBAL rleDib = GlobalAlloc(GMEM_MOVEABLE, 40 + 1024 + rle.size());
    {
        BYTE* p = static_cast<BYTE*>(GlobalLock(rleDib));
        DibLock lock(dib8);
        memcpy(p, lock.Header(), 40 + 1024);
        BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(p);
        h->biCompression = BI_RLE8;
        h->biSizeImage = DWORD(rle.size());
        memcpy(p + 40 + 1024, rle.data(), rle.size());
        GlobalUnlock(rleDib);
    }
    printf("1024 x 1024, RLE8 (%zu compressed bytes, %zu pixel bytes); memcpy %.1f MB/s, new block + memcpy %.1f MB/s\n",
           rle.size(), bytes8, memcpy8.warm, memcpy8.fresh);
    Report("encode: WriteBmpFile of the RLE8 block", bytes8, Best([&] { WriteBmpFile(rleFile, rleDib, 96, FALSE); }), memcpy8);
    Report("encode: WriteBmpFile 8 bits uncompressed", bytes8, Best([&] { WriteBmpFile(plain8, dib8, 96, FALSE); }), memcpy8);
    std::vector<BYTE> fileRle = FileBytes(rleFile);
    HGLOBAL check = ReadDibFromMemory(fileRle.data(), fileRle.size());
    {
        DibLock lock(check);
        printf("  (RLE8 file decodes %s)\n", lock && memcmp(lock.Pixels(), rows.data(), bytes8) == 0 ? "to the same rows" : "WRONG");
    }
    Free(check);
    Report("decode: RLE8 file from memory", bytes8,
           Best([&] { Free(ReadDibFromMemory(fileRle.data(), fileRle.size())); }), memcpy8);
    Report("decode: ReadBmpFile RLE8", bytes8, Best([&] { Free(ReadBmpFile(rleFile)); }), memcpy8);
    Report("decode: ReadBmpFile 8 bits uncompressed", bytes8, Best([&] { Free(ReadBmpFile(plain8)); }), memcpy8);
    GlobalFree(rleDib);
    GlobalFree(dib8);
    for (const WCHAR* f : {plain32, v4File, rleFile, plain8}) DeleteFileW(f);
    return 0;
}
