// PNG data taken apart into chunks and put together again, for the tests that make damaged or
// foreign PNG data out of the program's own.
#pragma once
#include "native/NativeZlib.h"
#include "tests/iconmodel/formats/IcnsTestBytes.h"
#include <string>
#include <vector>

struct PngChunk {
    std::string type;
    Bytes body;
};

// The chunks after the signature, in order.
inline std::vector<PngChunk> PngChunksOf(const Bytes& png)
{
    std::vector<PngChunk> out;
    for (size_t pos = 8; pos + 12 <= png.size();) {
        const uint32_t size = GetBE(png, pos);
        out.push_back({std::string(png.begin() + pos + 4, png.begin() + pos + 8),
                       Bytes(png.begin() + pos + 8, png.begin() + pos + 8 + size)});
        pos += 12 + size;
    }
    return out;
}

// One chunk as bytes, its CRC made good.
inline Bytes PngChunkBytes(const PngChunk& c)
{
    Bytes b;
    AppendBE(b, static_cast<uint32_t>(c.body.size()));
    b.insert(b.end(), c.type.begin(), c.type.end());
    b.insert(b.end(), c.body.begin(), c.body.end());
    AppendBE(b, native::Crc32(b.data() + 4, b.size() - 4));
    return b;
}

// The signature and the chunks.
inline Bytes PngFromChunks(const std::vector<PngChunk>& chunks)
{
    Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const PngChunk& c : chunks) {
        const Bytes one = PngChunkBytes(c);
        b.insert(b.end(), one.begin(), one.end());
    }
    return b;
}
