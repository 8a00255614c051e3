/*
 * Wraps zlib's one-call compression, decompression and checksum, turning its status codes into
 * false or -1.
 */
#include "native/NativeZlib.h"
#include <zlib.h>

namespace native {

size_t ZlibBound(size_t n) { return compressBound(static_cast<uLong>(n)); }

bool ZlibCompress(const uint8_t* src, size_t n, std::vector<uint8_t>& out, int level)
{
    // The vector starts at the worst-case size; compress2 then replaces len with the real length,
    // to which it is cut.
    uLongf len = compressBound(static_cast<uLong>(n));
    try {
        out.resize(len);
    } catch (...) {
        return false;
    }
    if (compress2(out.data(), &len, src, static_cast<uLong>(n), level) != Z_OK) return false;
    out.resize(len);
    return true;
}

long long ZlibCompressInto(const uint8_t* src, size_t n, uint8_t* dst, size_t dstCap, int level)
{
    // len goes in as the capacity and comes back as the bytes written.
    uLongf len = static_cast<uLongf>(dstCap);
    if (compress2(dst, &len, src, static_cast<uLong>(n), level) != Z_OK) return -1;
    return static_cast<long long>(len);
}

long long ZlibUncompress(const uint8_t* src, size_t n, uint8_t* dst, size_t dstLen)
{
    uLongf len = static_cast<uLongf>(dstLen);
    int rc = uncompress(dst, &len, src, static_cast<uLong>(n));
    if (rc != Z_OK) return -1;
    return static_cast<long long>(len);
}

uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc)
{
    while (n) {
        // zlib takes the length as a uInt, so large input goes in pieces of at most 1 GiB, each
        // continuing the last checksum: 2.5 GiB takes three calls. Empty input returns crc
        // unchanged.
        const uInt part = n > 0x40000000u ? 0x40000000u : static_cast<uInt>(n);
        crc = static_cast<uint32_t>(crc32(crc, data, part));
        data += part;
        n -= part;
    }
    return crc;
}

const char* ZlibVersion() { return zlibVersion(); }

}  // namespace native
