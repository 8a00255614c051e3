// Apple icon blocks made byte by byte for the ICNS, resource-fork and MacBinary tests.
#pragma once
#include "tests/iconmodel/IconTestImages.h"
#include <cstring>
#include <initializer_list>
#include <string>

inline void AppendBE(Bytes& b, uint32_t v, int n = 4)
{
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}
inline uint32_t GetBE(const Bytes& b, size_t at, int n = 4)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b[at + i];
    return v;
}
inline void PutBE(Bytes& b, size_t at, uint32_t v, int n = 4)
{
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * (n - 1 - i)));
}

// One element: type code, length (payload + 8 unless given), payload.
inline Bytes IcnsElementBytes(const char* type, const Bytes& payload, int64_t length = -1)
{
    Bytes e(type, type + 4);
    AppendBE(e, length >= 0 ? static_cast<uint32_t>(length) : static_cast<uint32_t>(payload.size() + 8));
    e.insert(e.end(), payload.begin(), payload.end());
    return e;
}

// A block of the elements with the magic and its length (the real length unless given).
inline Bytes IcnsBlockBytes(std::initializer_list<Bytes> elements, int64_t length = -1, const char* magic = "icns")
{
    Bytes body;
    for (const Bytes& e : elements) body.insert(body.end(), e.begin(), e.end());
    Bytes b(magic, magic + 4);
    AppendBE(b, length >= 0 ? static_cast<uint32_t>(length) : static_cast<uint32_t>(body.size() + 8));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline Bytes Filled(size_t n, BYTE v) { return Bytes(n, v); }
inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
