// PNG files of every kind, assembled chunk by chunk in the tests: colour type, sample depth,
// palette, transparency chunk and interlacing are exactly what a case names, and the compressed
// stream can go on past the picture. The pixels follow a fixed pattern of the position, so that
// neighbouring pixels differ and a palette or colour key is met by some pixels only.
#pragma once
#include "native/NativeZlib.h"
#include <windows.h>
#include <cstdint>
#include <vector>

namespace pngbuild {

struct Kind {
    const char* name;
    BYTE colorType;          // 0 grey, 2 colour, 3 palette, 4 grey with alpha, 6 colour with alpha
    BYTE depth;              // bits a sample: 1, 2, 4, 8 or 16
    bool interlaced = false;
    std::vector<BYTE> trns;  // the body of a transparency chunk (none when empty)
};

// The palette of palette kinds: eight colours.
inline std::vector<BYTE> Palette()
{
    return {255, 0, 0, 0, 200, 0, 0, 0, 255, 250, 250, 250, 10, 20, 30, 128, 64, 32, 0, 255, 255, 90, 90, 90};
}

inline int Channels(BYTE colorType) { return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1; }

// Sample c of pixel (x, y) at the kind's depth; a palette kind gives indices of its palette.
inline unsigned Sample(const Kind& k, int x, int y, int c)
{
    if (k.colorType == 3) return static_cast<unsigned>(x + 2 * y) % (k.depth == 1 ? 2 : k.depth == 2 ? 4 : 8);
    const unsigned top = (1u << k.depth) - 1;
    // every third pixel repeats the value of (0, 0) so that a colour key finds some
    if ((x + y) % 3 == 0) return c == 3 || (k.colorType == 4 && c == 1) ? top / 3 : 0;
    const unsigned v = static_cast<unsigned>(x * 37 + y * 101 + c * 53) * (k.depth == 16 ? 257u : 1u);
    return v % (top + 1);
}

inline void PutBE32(std::vector<BYTE>& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

inline void Chunk(std::vector<BYTE>& png, const char* type, const std::vector<BYTE>& body)
{
    PutBE32(png, static_cast<uint32_t>(body.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    PutBE32(png, native::Crc32(png.data() + start, body.size() + 4));
}

// One filtered row (filter 0) of the pixels x0, x0 + dx, ... of row y.
inline void AppendRow(std::vector<BYTE>& raw, const Kind& k, int width, int y, int x0, int dx)
{
    raw.push_back(0);
    const int channels = Channels(k.colorType);
    unsigned acc = 0;
    int bits = 0;
    for (int x = x0; x < width; x += dx)
        for (int c = 0; c < channels; ++c) {
            const unsigned v = Sample(k, x, y, c);
            if (k.depth == 16) {
                raw.push_back(static_cast<BYTE>(v >> 8));
                raw.push_back(static_cast<BYTE>(v));
            } else if (k.depth == 8) {
                raw.push_back(static_cast<BYTE>(v));
            } else {
                acc = acc << k.depth | v;
                bits += k.depth;
                if (bits == 8) raw.push_back(static_cast<BYTE>(acc)), acc = 0, bits = 0;
            }
        }
    if (bits) raw.push_back(static_cast<BYTE>(acc << (8 - bits)));
}

// The PNG file of the kind at width x height; extraZeros zero bytes follow the picture's rows
// inside the compressed stream.
inline std::vector<BYTE> Make(const Kind& k, int width, int height, size_t extraZeros = 0)
{
    std::vector<BYTE> raw;
    if (k.interlaced) {
        static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : passes) {
            if (p[0] >= width) continue;
            for (int y = p[1]; y < height; y += p[3]) AppendRow(raw, k, width, y, p[0], p[2]);
        }
    } else {
        for (int y = 0; y < height; ++y) AppendRow(raw, k, width, y, 0, 1);
    }
    raw.resize(raw.size() + extraZeros, 0);
    std::vector<BYTE> z;
    native::ZlibCompress(raw.data(), raw.size(), z, 6);

    std::vector<BYTE> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<BYTE> ihdr;
    PutBE32(ihdr, static_cast<uint32_t>(width));
    PutBE32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {k.depth, k.colorType, 0, 0, static_cast<BYTE>(k.interlaced ? 1 : 0)});
    Chunk(png, "IHDR", ihdr);
    if (k.colorType == 3) {
        std::vector<BYTE> plte = Palette();
        if (k.depth < 3) plte.resize(3u << k.depth);   // no more entries than the depth can index
        Chunk(png, "PLTE", plte);
    }
    if (!k.trns.empty()) Chunk(png, "tRNS", k.trns);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

}  // namespace pngbuild
