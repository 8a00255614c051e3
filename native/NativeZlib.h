// zlib behind plain types (this header is shared by the native and the Win32 side).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace native {

// Upper bound of the compressed size of n bytes (zlib's own bound).
size_t ZlibBound(size_t n);
// Compresses src into out (zlib stream); returns false on failure.
bool ZlibCompress(const uint8_t* src, size_t n, std::vector<uint8_t>& out, int level = -1);
// Compresses src into the dstCap bytes at dst (zlib stream); returns the stream's length or -1
// when compression fails or the stream does not fit.
long long ZlibCompressInto(const uint8_t* src, size_t n, uint8_t* dst, size_t dstCap, int level = -1);
// Uncompresses src into exactly dstLen bytes at dst; returns the number of bytes produced or
// -1 when the stream is damaged or does not fit.
long long ZlibUncompress(const uint8_t* src, size_t n, uint8_t* dst, size_t dstLen);
// The CRC-32 of n bytes (as PNG chunks and zip entries carry it), continuing from crc.
uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0);
const char* ZlibVersion();

}  // namespace native
