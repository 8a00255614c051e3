#include "native/NativeZlib.h"
#include <zlib.h>

namespace native {

size_t ZlibBound(size_t n) { return compressBound(static_cast<uLong>(n)); }

bool ZlibCompress(const uint8_t* src, size_t n, std::vector<uint8_t>& out, int level)
{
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

const char* ZlibVersion() { return zlibVersion(); }

}  // namespace native
