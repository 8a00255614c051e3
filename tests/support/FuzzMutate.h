// The mutations of the fuzzing rounds, in plain C++ so that the program's tests and the PE test
// programs share them. One call makes one input from a seed: a few of byte flips, values that
// readers get wrong (0, 1, sign and size boundaries, the file's own length) written into the
// format's length, count, offset and size fields, splices of a range of this or another seed,
// duplicated ranges, cut ranges and truncations.
#pragma once
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace fuzz {

using Bytes = std::vector<unsigned char>;

// A field a mutation may write into: its offset, width in bytes (1, 2, 4) and byte order.
struct Field {
    size_t offset;
    int width;
    bool bigEndian;
};

class Mutator {
public:
    explicit Mutator(uint64_t seed) : m_rng(seed) {}

    size_t Below(size_t n) { return n ? static_cast<size_t>(m_rng() % n) : 0; }
    uint64_t Next() { return m_rng(); }

    // One input made from the seed; fields are the format's known fields in that seed, others
    // the other seeds of the same reader (for splices).
    Bytes Mutate(const Bytes& seed, const std::vector<Field>& fields, const std::vector<const Bytes*>& others,
                 bool bigEndian)
    {
        Bytes out = seed;
        const size_t steps = 1 + Below(4);
        for (size_t i = 0; i < steps; ++i) {
            switch (Below(10)) {
            case 0: case 1: FlipBit(out); break;
            case 2: SetByte(out); break;
            case 3: case 4: case 5:
                if (!fields.empty()) {
                    const Field& f = fields[Below(fields.size())];
                    WriteValue(out, f.offset, f.width, f.bigEndian);
                } else {
                    WriteValue(out, Below(std::min<size_t>(out.size(), 512)), Below(2) ? 4 : 2, bigEndian);
                }
                break;
            case 6: WriteValue(out, Below(std::min<size_t>(out.size(), 1024)), Below(2) ? 4 : 2, bigEndian); break;
            case 7: Splice(out, others.empty() ? seed : *others[Below(others.size())]); break;
            case 8: DuplicateOrCut(out); break;
            default: Truncate(out); break;
            }
        }
        return out;
    }

private:
    void FlipBit(Bytes& b)
    {
        if (!b.empty()) b[Below(b.size())] ^= static_cast<unsigned char>(1u << Below(8));
    }

    void SetByte(Bytes& b)
    {
        static const unsigned char values[] = {0, 1, 0x7F, 0x80, 0xFF, 0x10, 0x20, 0x40};
        if (!b.empty()) b[Below(b.size())] = Below(2) ? values[Below(sizeof values)] : static_cast<unsigned char>(m_rng());
    }

    uint32_t Interesting(size_t fileSize, int width)
    {
        const uint32_t values[] = {0, 1, 2, 3, 4, 7, 8, 15, 16, 40, 255, 256, 1023, 1024, 4096, 0x7FFF, 0x8000,
                                   0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu,
                                   static_cast<uint32_t>(fileSize), static_cast<uint32_t>(fileSize + 1),
                                   static_cast<uint32_t>(fileSize - 1), static_cast<uint32_t>(fileSize / 2)};
        uint32_t v = values[Below(sizeof values / sizeof values[0])];
        if (Below(4) == 0) v = static_cast<uint32_t>(m_rng());
        if (width == 1) v &= 0xFF;
        if (width == 2) v &= 0xFFFF;
        return v;
    }

    void WriteValue(Bytes& b, size_t offset, int width, bool bigEndian)
    {
        if (offset + static_cast<size_t>(width) > b.size()) return;
        const uint32_t v = Interesting(b.size(), width);
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (bigEndian ? width - 1 - i : i);
            b[offset + i] = static_cast<unsigned char>(v >> shift);
        }
    }

    // A range of the donor written over (or inserted into) the input.
    void Splice(Bytes& b, const Bytes& donor)
    {
        if (donor.empty() || b.empty()) return;
        const size_t from = Below(donor.size());
        const size_t n = 1 + Below(std::min<size_t>(donor.size() - from, 4096));
        const size_t at = Below(b.size());
        if (Below(2)) {
            const size_t take = (std::min)(n, b.size() - at);
            std::copy(donor.begin() + from, donor.begin() + from + take, b.begin() + at);
        } else if (b.size() + n <= (32u << 20)) {
            b.insert(b.begin() + at, donor.begin() + from, donor.begin() + from + n);
        }
    }

    void DuplicateOrCut(Bytes& b)
    {
        if (b.size() < 2) return;
        const size_t from = Below(b.size());
        const size_t n = 1 + Below(std::min<size_t>(b.size() - from, 4096));
        if (Below(2)) {
            const Bytes range(b.begin() + from, b.begin() + from + n);
            if (b.size() + n <= (32u << 20)) b.insert(b.begin() + Below(b.size()), range.begin(), range.end());
        } else {
            b.erase(b.begin() + from, b.begin() + from + n);
        }
    }

    void Truncate(Bytes& b)
    {
        if (!b.empty()) b.resize(Below(b.size()));
    }

    std::mt19937_64 m_rng;
};

}  // namespace fuzz
