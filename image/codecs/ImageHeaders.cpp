#include "image/codecs/ImageHeaders.h"
#include "native/NativeFreeImage.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The largest expansion of the compressed codings these formats use: run-length coding turns
// two bytes into at most 128 (ByteRun1, PackBits) or 127 (SGI) values; deflate (MNG) turns one
// byte into at most 1032. JPEG 2000 has no such limit: a picture that decodes to more than the
// floor below must be backed by data at the deflate ratio too.
constexpr uint64_t kRunLengthRatio = 64;
constexpr uint64_t kDeflateRatio = 1032;
constexpr uint64_t kCompressedFloor = 32ull << 20;
// LZW codes of at least 9 bits stand for at most 4096 bytes each; fax and JPEG codings have no
// useful limit (a bit can end a row), so pictures above the floor need a byte for every 64 KiB.
constexpr uint64_t kLzwRatio = 3640;
constexpr uint64_t kSparseRatio = 65536;

// The bytes at offset, or false when the file does not hold them all.
bool ReadExact(const HeaderReadAt& readAt, uint64_t offset, void* dst, size_t n)
{
    return readAt(offset, dst, n) == n;
}

uint16_t Be16(const BYTE* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t Be32(const BYTE* p) { return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
uint32_t Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// A picture held as 32-bit pixels: what the library's bitmap of it takes at most.
uint64_t PictureBytes(uint64_t width, uint64_t height) { return width * height * 4; }

// WBMP: type 0, a fixed-header byte (extension headers follow when its top bit is set), then the
// width and height as multi-byte integers; the 1-bit rows follow uncompressed.
bool ReadWbmp(const HeaderReadAt& readAt, uint64_t, LibraryImageHeader& out)
{
    BYTE head[64] = {};
    const size_t got = readAt(0, head, sizeof head);
    size_t at = 0;
    auto multiByte = [&](uint64_t& value) {
        value = 0;
        for (int i = 0; i < 5; ++i) {
            if (at >= got) return false;
            const BYTE b = head[at++];
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    };
    uint64_t type = 0;
    if (!multiByte(type) || type != 0 || at >= got) return false;
    const BYTE fixed = head[at++];
    if (fixed & 0x80) {   // extension headers of the bit-field kind: bytes while the top bit is set
        for (;;) {
            if (at >= got) return false;
            if (!(head[at++] & 0x80)) break;
        }
    }
    if (!multiByte(out.width) || !multiByte(out.height)) return false;
    out.dataBytes = at + (out.width + 7) / 8 * out.height;
    out.decodeBytes = PictureBytes(out.width, out.height) / 4;   // 8 bits a pixel at most
    return true;
}

// SGI: the 512-byte header (big-endian), verbatim planes or run-length rows with their tables.
bool ReadSgi(const HeaderReadAt& readAt, uint64_t, LibraryImageHeader& out)
{
    BYTE h[12];
    if (!ReadExact(readAt, 0, h, sizeof h) || Be16(h) != 474) return false;
    const BYTE storage = h[2], bpc = h[3];
    const uint16_t dimension = Be16(h + 4);
    if (storage > 1 || (bpc != 1 && bpc != 2) || dimension < 1 || dimension > 3) return false;
    out.width = Be16(h + 6);
    out.height = dimension >= 2 ? Be16(h + 8) : 1;
    const uint64_t channels = dimension == 3 ? Be16(h + 10) : 1;
    if (channels == 0) return false;
    const uint64_t planes = out.width * out.height * channels * bpc;
    if (storage == 0) {
        out.dataBytes = 512 + planes;
    } else {
        // a start and a length for every row of every channel, and the runs behind them
        out.dataBytes = std::max<uint64_t>(512 + 8 * out.height * channels, planes / kRunLengthRatio);
    }
    out.decodeBytes = PictureBytes(out.width, out.height) + planes;
    return true;
}

// DDS: "DDS ", a 124-byte header, the first picture uncompressed or in 4x4 blocks.
bool ReadDds(const HeaderReadAt& readAt, uint64_t, LibraryImageHeader& out)
{
    BYTE h[128];
    if (!ReadExact(readAt, 0, h, sizeof h) || memcmp(h, "DDS ", 4) != 0 || Le32(h + 4) != 124) return false;
    out.height = Le32(h + 12);
    out.width = Le32(h + 16);
    const uint32_t formatFlags = Le32(h + 80);
    uint64_t data = 0;
    if (formatFlags & 0x4) {   // a four-character code: block compression
        const BYTE* code = h + 84;
        uint64_t blockBytes = 0;
        if (memcmp(code, "DXT1", 4) == 0) blockBytes = 8;
        else if (memcmp(code, "DXT2", 4) == 0 || memcmp(code, "DXT3", 4) == 0 || memcmp(code, "DXT4", 4) == 0 ||
                 memcmp(code, "DXT5", 4) == 0)
            blockBytes = 16;
        else return false;
        data = (out.width + 3) / 4 * ((out.height + 3) / 4) * blockBytes;
    } else {
        const uint32_t bits = Le32(h + 88);
        if (bits == 0 || bits > 32) return false;
        data = out.width * out.height * bits / 8;
    }
    out.dataBytes = 128 + data;
    out.decodeBytes = PictureBytes(out.width, out.height);
    return true;
}

// IFF (ILBM and PBM): the FORM must lie inside the file and its chunks inside the FORM (the
// library's reader walks chunks up to the FORM's end and does not stop at the file's), with the
// BMHD chunk before a BODY that holds the rows: plain, or ByteRun1 at its largest expansion.
bool ReadIff(const HeaderReadAt& readAt, uint64_t fileSize, LibraryImageHeader& out)
{
    BYTE h[12];
    if (!ReadExact(readAt, 0, h, sizeof h) || memcmp(h, "FORM", 4) != 0) return false;
    if (memcmp(h + 8, "ILBM", 4) != 0 && memcmp(h + 8, "PBM ", 4) != 0) return false;
    const bool chunky = memcmp(h + 8, "PBM ", 4) == 0;
    const uint64_t formEnd = 8 + static_cast<uint64_t>(Be32(h + 4));
    if (formEnd > fileSize) return false;
    bool header = false;
    uint64_t raw = 0, minimum = 0;
    for (uint64_t at = 12; at < formEnd;) {
        BYTE c[8];
        if (at + 8 > formEnd || !ReadExact(readAt, at, c, sizeof c)) return false;
        const uint64_t size = Be32(c + 4);
        if (size > formEnd - at - 8) return false;
        if (memcmp(c, "BMHD", 4) == 0) {
            BYTE b[20];
            if (size < sizeof b || !ReadExact(readAt, at + 8, b, sizeof b)) return false;
            out.width = Be16(b);
            out.height = Be16(b + 2);
            const uint64_t planes = b[8] + (b[9] == 1 ? 1 : 0);
            const BYTE compression = b[10];
            if (planes == 0 || compression > 1) return false;
            raw = chunky ? out.width * out.height * ((planes + 7) / 8) : (out.width + 15) / 16 * 2 * planes * out.height;
            minimum = compression ? raw / kRunLengthRatio : raw;
            out.decodeBytes = PictureBytes(out.width, out.height) + raw;
            header = true;
        } else if (memcmp(c, "BODY", 4) == 0) {
            if (!header) return false;
            out.dataBytes = size < minimum ? fileSize + 1 : 0;   // the rows are not all there
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;   // no picture
}

// XBM: "#define NAME_width N" and "#define NAME_height N" before the declaration of the data
// (a line that starts with "static"), then on the lines after it at least as many values written
// "0x.." as the rows need: the library's reader takes the values after the first such line and
// does not stop at the end of the file while it looks for the next value. Counting them after
// the last such line, up to the "}" that must follow them, never finds more than the library does.
bool ReadXbm(const HeaderReadAt& readAt, uint64_t fileSize, LibraryImageHeader& out)
{
    if (fileSize > (64u << 20)) return false;
    std::string text(static_cast<size_t>(fileSize), '\0');
    if (readAt(0, &text[0], text.size()) != text.size()) return false;
    size_t firstDeclaration = std::string::npos, lastDeclaration = std::string::npos;
    for (size_t line = 0; line < text.size();) {
        if (text.compare(line, 6, "static") == 0) {
            if (firstDeclaration == std::string::npos) firstDeclaration = line;
            lastDeclaration = line;
        }
        const size_t next = text.find('\n', line);
        line = next == std::string::npos ? text.size() : next + 1;
    }
    if (firstDeclaration == std::string::npos) return false;
    const std::string head = text.substr(0, firstDeclaration);
    auto number = [&](const char* suffix, uint64_t& value) {
        const size_t key = head.find(suffix);
        if (key == std::string::npos) return false;
        size_t at = key + strlen(suffix);
        while (at < head.size() && (head[at] == ' ' || head[at] == '\t')) ++at;
        if (at >= head.size() || head[at] < '0' || head[at] > '9') return false;
        value = 0;
        for (; at < head.size() && head[at] >= '0' && head[at] <= '9'; ++at) {
            value = value * 10 + static_cast<uint64_t>(head[at] - '0');
            if (value > 0xFFFFFFFFull) return false;
        }
        return true;
    };
    if (!number("_width", out.width) || !number("_height", out.height)) return false;
    const uint64_t needed = (out.width + 7) / 8 * out.height;
    out.decodeBytes = PictureBytes(out.width, out.height) / 4;
    out.dataBytes = needed * 2;
    if (out.dataBytes > fileSize) return true;   // refused by the caller: the values cannot be there
    const size_t lineEnd = text.find('\n', lastDeclaration);
    const size_t first = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    const size_t close = text.find('}', first);
    if (close == std::string::npos) {   // values cut short at the end of the file
        out.dataBytes = fileSize + 1;
        return true;
    }
    // every value up to the ones needed is written "0x" and hex digits, separated by commas
    uint64_t values = 0;
    size_t at = first;
    while (values < needed) {
        while (at < close && (text[at] == ',' || isspace(static_cast<unsigned char>(text[at])))) ++at;
        if (at + 2 >= close || text[at] != '0' || (text[at + 1] != 'x' && text[at + 1] != 'X') ||
            !isxdigit(static_cast<unsigned char>(text[at + 2])))
            break;
        at += 2;
        while (at < close && isxdigit(static_cast<unsigned char>(text[at]))) ++at;
        if (at < close && text[at] != ',' && !isspace(static_cast<unsigned char>(text[at]))) break;
        ++values;
    }
    if (values < needed) out.dataBytes = fileSize + 1;
    return true;
}

// PICT: the 512-byte header the library always skips (it reads nothing before it: a picture at
// the file's start is not one to it), the picture size and its frame (top, left, bottom, right).
// Pixel data is packed at most at the run-length ratio.
bool ReadPict(const HeaderReadAt& readAt, uint64_t fileSize, LibraryImageHeader& out)
{
    constexpr uint64_t start = 512;
    BYTE h[10];
    if (!ReadExact(readAt, start, h, sizeof h)) return false;
    const int top = static_cast<int16_t>(Be16(h + 2)), left = static_cast<int16_t>(Be16(h + 4));
    const int bottom = static_cast<int16_t>(Be16(h + 6)), right = static_cast<int16_t>(Be16(h + 8));
    if (bottom <= top || right <= left) return false;
    out.width = static_cast<uint64_t>(right - left);
    out.height = static_cast<uint64_t>(bottom - top);
    out.decodeBytes = PictureBytes(out.width, out.height);
    out.dataBytes = out.decodeBytes > kCompressedFloor ? (out.decodeBytes - kCompressedFloor) / kRunLengthRatio : 0;
    // the library's reader runs through the opcodes up to the end-of-picture opcode (00 FF)
    // and does not stop at the end of the file: a file without one is refused
    std::vector<BYTE> rest(static_cast<size_t>(std::min<uint64_t>(fileSize, 64u << 20)));
    const size_t got = readAt(0, rest.data(), rest.size());
    bool ended = false;
    for (size_t i = start + 10; i + 1 < got && !ended; ++i) ended = rest[i] == 0x00 && rest[i + 1] == 0xFF;
    if (!ended) out.dataBytes = fileSize + 1;
    return true;
}

// MNG: the signature and the MHDR frame size; every PNG or JNG header among the first chunks
// is checked too, since those pictures are what the library decodes.
bool ReadMng(const HeaderReadAt& readAt, uint64_t fileSize, LibraryImageHeader& out)
{
    static const BYTE signature[8] = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    BYTE h[24];
    if (!ReadExact(readAt, 0, h, sizeof h) || memcmp(h, signature, 8) != 0 || memcmp(h + 12, "MHDR", 4) != 0)
        return false;
    out.width = Be32(h + 16);
    out.height = Be32(h + 20);
    uint64_t at = 8;
    for (int chunks = 0; chunks < 256 && at + 8 <= fileSize; ++chunks) {
        BYTE c[16];
        if (!ReadExact(readAt, at, c, 8)) break;
        const uint64_t length = Be32(c);
        if (memcmp(c + 4, "IHDR", 4) == 0 || memcmp(c + 4, "JHDR", 4) == 0) {
            if (!ReadExact(readAt, at + 8, c + 8, 8)) return false;
            out.width = std::max<uint64_t>(out.width, Be32(c + 8));
            out.height = std::max<uint64_t>(out.height, Be32(c + 12));
        }
        if (memcmp(c + 4, "MEND", 4) == 0) break;
        at += 12 + length;
    }
    out.decodeBytes = PictureBytes(out.width, out.height) * 2;   // the frame and one picture
    out.dataBytes = out.decodeBytes > kCompressedFloor ? (out.decodeBytes - kCompressedFloor) / kDeflateRatio : 0;
    return true;
}

// TGA: an 18-byte header, the image ID, the colour map, then the pixels: plain, or in run-length
// packets of a count byte and at most 128 pixels each. The library reads the header alone but
// allocates the declared picture and fills it from whatever rows the file holds.
bool ReadTga(const HeaderReadAt& readAt, uint64_t, LibraryImageHeader& out)
{
    BYTE h[18];
    if (!ReadExact(readAt, 0, h, sizeof h)) return false;
    const BYTE idLength = h[0], mapType = h[1], type = h[2];
    const bool runLength = type == 9 || type == 10 || type == 11;
    if (mapType > 1 || !(runLength || type == 1 || type == 2 || type == 3)) return false;
    const uint64_t mapLength = mapType ? (h[5] | (h[6] << 8)) : 0, mapEntryBytes = (h[7] + 7u) / 8;
    out.width = h[12] | (h[13] << 8);
    out.height = h[14] | (h[15] << 8);
    const uint64_t pixelBytes = (h[16] + 7u) / 8;
    if (pixelBytes == 0 || pixelBytes > 4) return false;
    const uint64_t pixels = out.width * out.height;
    const uint64_t data = runLength ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    out.dataBytes = sizeof h + idLength + mapLength * mapEntryBytes + data;
    out.decodeBytes = PictureBytes(out.width, out.height);
    return true;
}

// TIFF (and BigTIFF): the first directory's picture size and the strips or tiles that hold its
// rows. The library reads the header alone but allocates the declared picture and fills it from
// whatever strips the file holds, so the byte counts of the strips, each as far as the file
// holds it, must cover the rows at the largest expansion of the directory's coding.
class TiffReader {
public:
    TiffReader(const HeaderReadAt& readAt, uint64_t fileSize) : m_readAt(readAt), m_fileSize(fileSize) {}

    bool Read(LibraryImageHeader& out)
    {
        BYTE h[16];
        if (!ReadExact(m_readAt, 0, h, 8)) return false;
        if (h[0] == 'I' && h[1] == 'I') m_little = true;
        else if (h[0] == 'M' && h[1] == 'M') m_little = false;
        else return false;
        const unsigned version = U16(h + 2);
        uint64_t directory = 0;
        if (version == 42) {
            directory = U32(h + 4);
        } else if (version == 43) {
            if (!ReadExact(m_readAt, 8, h + 8, 8) || U16(h + 4) != 8) return false;
            m_big = true;
            directory = U64(h + 8);
        } else {
            return false;
        }
        const size_t countBytes = m_big ? 8 : 2, entryBytes = m_big ? 20 : 12;
        BYTE c[8];
        if (directory > m_fileSize || !ReadExact(m_readAt, directory, c, countBytes)) return false;
        const uint64_t entries = m_big ? U64(c) : U16(c);
        if (entries > (m_fileSize - directory - countBytes) / entryBytes) return false;
        uint64_t bitsPerSample = 1, samples = 1, compression = 1, planar = 1;
        uint64_t tileWidth = 0, tileHeight = 0;
        bool counted = false;
        BYTE offsets[20] = {}, counts[20] = {};
        for (uint64_t i = 0; i < entries; ++i) {
            BYTE e[20];
            if (!ReadExact(m_readAt, directory + countBytes + i * entryBytes, e, entryBytes)) return false;
            const unsigned tag = U16(e);
            uint64_t first = 0;
            switch (tag) {
            case 256: if (!FirstValue(e, first)) return false; out.width = first; break;
            case 257: if (!FirstValue(e, first)) return false; out.height = first; break;
            case 258: if (!FirstValue(e, first)) return false; bitsPerSample = first; break;
            case 259: if (!FirstValue(e, first)) return false; compression = first; break;
            case 277: if (!FirstValue(e, first)) return false; samples = first; break;
            case 284: if (!FirstValue(e, first)) return false; planar = first; break;
            case 322: if (!FirstValue(e, first)) return false; tileWidth = first; break;
            case 323: if (!FirstValue(e, first)) return false; tileHeight = first; break;
            case 273: case 324: memcpy(offsets, e, entryBytes); break;   // where the strips or tiles start
            case 279: case 325: memcpy(counts, e, entryBytes); counted = true; break;   // and their sizes
            default: break;
            }
        }
        if (out.width == 0 || out.height == 0 || bitsPerSample == 0 || bitsPerSample > 64 || samples == 0 ||
            samples > 64 || out.width > 0xFFFFFFFFu || out.height > 0xFFFFFFFFu)
            return false;
        // the rows as stored: whole tiles where the picture is tiled, planes apart or interleaved
        uint64_t width = out.width, height = out.height;
        if (tileWidth && tileHeight) {
            width = (width + tileWidth - 1) / tileWidth * tileWidth;
            height = (height + tileHeight - 1) / tileHeight * tileHeight;
        }
        const uint64_t raw = planar == 2 ? (width * bitsPerSample + 7) / 8 * height * samples
                                         : (width * bitsPerSample * samples + 7) / 8 * height;
        uint64_t needed;
        switch (compression) {
        case 1: needed = raw; break;
        case 32773: needed = raw / kRunLengthRatio; break;   // PackBits
        case 8: case 32946: needed = raw / kDeflateRatio; break;
        case 5: needed = raw / kLzwRatio; break;
        default:   // JPEG, fax codings and the rest: runs of a bit can stand for a whole row
            needed = raw > kCompressedFloor ? (raw - kCompressedFloor) / kSparseRatio : 0;
            break;
        }
        uint64_t present = m_fileSize;   // without byte counts the library takes the rest of the file
        if (counted && !PresentBytes(offsets, counts, present)) return false;
        out.decodeBytes = 0;   // the library checks its own bitmap of the header against the limits
        out.dataBytes = needed > present ? m_fileSize + 1 : 0;
        return true;
    }

private:
    unsigned U16(const BYTE* p) const { return m_little ? p[0] | (p[1] << 8) : Be16(p); }
    uint32_t U32(const BYTE* p) const { return m_little ? Le32(p) : Be32(p); }
    uint64_t U64(const BYTE* p) const
    {
        return m_little ? (static_cast<uint64_t>(U32(p + 4)) << 32) | U32(p) : (static_cast<uint64_t>(U32(p)) << 32) | U32(p + 4);
    }
    static size_t TypeBytes(unsigned type)
    {
        switch (type) {
        case 3: return 2;              // SHORT
        case 4: case 13: return 4;     // LONG, IFD
        case 16: case 18: return 8;    // LONG8, IFD8
        default: return 0;
        }
    }
    uint64_t Value(const BYTE* p, size_t bytes) const { return bytes == 2 ? U16(p) : bytes == 4 ? U32(p) : U64(p); }

    // An entry of whole numbers: its count, and where its values are (inside the entry or at an
    // offset in the file). False for another type or values outside the file.
    bool Locate(const BYTE* e, size_t& size, uint64_t& count, uint64_t& at, const BYTE*& inlineValue) const
    {
        size = TypeBytes(U16(e + 2));
        count = m_big ? U64(e + 4) : U32(e + 4);
        if (size == 0 || count == 0) return false;
        inlineValue = e + (m_big ? 12 : 8);
        if (count <= (m_big ? 8u : 4u) / size) {
            at = 0;
            return true;
        }
        inlineValue = nullptr;
        at = m_big ? U64(e + 12) : U32(e + 8);
        return at <= m_fileSize && count <= (m_fileSize - at) / size;
    }

    // The first value of an entry of whole numbers.
    bool FirstValue(const BYTE* e, uint64_t& value) const
    {
        size_t size;
        uint64_t count, at;
        const BYTE* inlineValue;
        if (!Locate(e, size, count, at, inlineValue)) return false;
        BYTE v[8];
        if (!inlineValue && !ReadExact(m_readAt, at, v, size)) return false;
        value = Value(inlineValue ? inlineValue : v, size);
        return true;
    }

    // The bytes of the strips (or tiles) that lie inside the file, walking their offsets and
    // byte counts side by side a block at a time. False when the two lists do not match.
    bool PresentBytes(const BYTE* offsets, const BYTE* counts, uint64_t& present) const
    {
        size_t offSize, cntSize;
        uint64_t offCount, cntCount, offAt, cntAt;
        const BYTE *offInline, *cntInline;
        if (!Locate(offsets, offSize, offCount, offAt, offInline) || !Locate(counts, cntSize, cntCount, cntAt, cntInline) ||
            offCount != cntCount)
            return false;
        present = 0;
        constexpr size_t kBlock = 512;
        BYTE offBlock[kBlock * 8], cntBlock[kBlock * 8];
        for (uint64_t i = 0; i < offCount;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(offCount - i, kBlock));
            const BYTE* o = offInline;
            const BYTE* c = cntInline;
            if (!o) {
                if (!ReadExact(m_readAt, offAt + i * offSize, offBlock, n * offSize)) return false;
                o = offBlock;
            }
            if (!c) {
                if (!ReadExact(m_readAt, cntAt + i * cntSize, cntBlock, n * cntSize)) return false;
                c = cntBlock;
            }
            for (size_t k = 0; k < n; ++k) {
                const uint64_t start = Value(o + k * offSize, offSize), length = Value(c + k * cntSize, cntSize);
                if (start < m_fileSize) present += std::min(length, m_fileSize - start);
            }
            present = std::min(present, m_fileSize);
            i += n;
        }
        return true;
    }

    const HeaderReadAt& m_readAt;
    uint64_t m_fileSize;
    bool m_little = true, m_big = false;
};

bool ReadTiff(const HeaderReadAt& readAt, uint64_t fileSize, LibraryImageHeader& out)
{
    return TiffReader(readAt, fileSize).Read(out);
}

// JPEG: the frame header (SOFn) after the segments before it. The decoder fills whatever the
// scans leave out, so a few hundred bytes could declare a picture of hundreds of megabytes; a
// picture above the floor needs a byte for every 64 KiB beyond it, far less than any coding of
// real pictures takes.
bool ReadJpeg(const HeaderReadAt& readAt, uint64_t fileSize, LibraryImageHeader& out)
{
    BYTE h[10];
    if (!ReadExact(readAt, 0, h, 2) || h[0] != 0xFF || h[1] != 0xD8) return false;
    uint64_t at = 2;
    for (int segments = 0; segments < 4096 && at + 4 <= fileSize; ++segments) {
        if (!ReadExact(readAt, at, h, 2) || h[0] != 0xFF) return false;
        const BYTE marker = h[1];
        if (marker == 0xFF) {   // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {   // markers without a length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;   // the end or a scan before any frame
        if (!ReadExact(readAt, at + 2, h, 2)) return false;
        const uint64_t length = Be16(h);
        if (length < 2) return false;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (length < 8 || !ReadExact(readAt, at + 4, h, 6)) return false;
            out.height = Be16(h + 1);
            out.width = Be16(h + 3);
            const uint64_t raw = out.width * out.height * std::max<uint64_t>(h[5], 1);
            out.dataBytes = raw > kCompressedFloor ? (raw - kCompressedFloor) / kSparseRatio : 0;
            out.decodeBytes = 0;   // the library checks its own bitmap of the header against the limits
            return true;
        }
        at += 2 + length;
    }
    return false;
}

// The SIZ segment right after a code stream's start marker at offset.
bool ReadCodeStreamSize(const HeaderReadAt& readAt, uint64_t offset, DWORD& width, DWORD& height, DWORD& components)
{
    BYTE s[42];
    if (!ReadExact(readAt, offset, s, sizeof s)) return false;
    if (s[0] != 0xFF || s[1] != 0x4F || s[2] != 0xFF || s[3] != 0x51) return false;
    const uint32_t xs = Be32(s + 8), ys = Be32(s + 12), xo = Be32(s + 16), yo = Be32(s + 20);
    if (xo >= xs || yo >= ys) return false;
    width = xs - xo;
    height = ys - yo;
    components = Be16(s + 40);
    return components > 0;
}

bool ReadJpeg2000(const HeaderReadAt& readAt, uint64_t fileSize, LibraryImageHeader& out)
{
    DWORD width = 0, height = 0, components = 0;
    if (!Jpeg2000PictureSize(readAt, fileSize, width, height, components)) return false;
    out.width = width;
    out.height = height;
    // the decoder works on 32-bit samples of every component, besides the library's bitmap
    out.decodeBytes = static_cast<uint64_t>(width) * height * (4ull * components + 4);
    out.dataBytes = out.decodeBytes > kCompressedFloor ? (out.decodeBytes - kCompressedFloor) / kDeflateRatio : 0;
    return true;
}

}  // namespace

bool NeedsLibraryHeaderCheck(int format)
{
    switch (format) {
    case native::kFiWbmp: case native::kFiSgi: case native::kFiDds: case native::kFiIff: case native::kFiXbm:
    case native::kFiPict: case native::kFiMng: case native::kFiJ2k: case native::kFiJp2: case native::kFiTarga:
    case native::kFiTiff: case native::kFiJpeg:
        return true;
    default: return false;
    }
}

bool ReadLibraryImageHeader(int format, const HeaderReadAt& readAt, uint64_t fileSize, LibraryImageHeader& out)
{
    out = LibraryImageHeader();
    bool ok = false;
    switch (format) {
    case native::kFiWbmp: ok = ReadWbmp(readAt, fileSize, out); break;
    case native::kFiSgi: ok = ReadSgi(readAt, fileSize, out); break;
    case native::kFiDds: ok = ReadDds(readAt, fileSize, out); break;
    case native::kFiIff: ok = ReadIff(readAt, fileSize, out); break;
    case native::kFiXbm: ok = ReadXbm(readAt, fileSize, out); break;
    case native::kFiPict: ok = ReadPict(readAt, fileSize, out); break;
    case native::kFiMng: ok = ReadMng(readAt, fileSize, out); break;
    case native::kFiTarga: ok = ReadTga(readAt, fileSize, out); break;
    case native::kFiTiff: ok = ReadTiff(readAt, fileSize, out); break;
    case native::kFiJpeg: ok = ReadJpeg(readAt, fileSize, out); break;
    case native::kFiJ2k:
    case native::kFiJp2: ok = ReadJpeg2000(readAt, fileSize, out); break;
    default: return false;
    }
    return ok && out.width > 0 && out.height > 0;
}

bool LibraryImageHeaderAcceptable(int format, const HeaderReadAt& readAt, uint64_t fileSize, int maxSide,
                                  uint64_t maxPixelBytes)
{
    if (!NeedsLibraryHeaderCheck(format)) return true;
    LibraryImageHeader h;
    if (!ReadLibraryImageHeader(format, readAt, fileSize, h)) return false;
    if (h.width > static_cast<uint64_t>(maxSide) || h.height > static_cast<uint64_t>(maxSide)) return false;
    return h.decodeBytes <= maxPixelBytes && h.dataBytes <= fileSize;
}

bool Jpeg2000PictureSize(const HeaderReadAt& readAt, uint64_t size, DWORD& width, DWORD& height, DWORD& components)
{
    if (ReadCodeStreamSize(readAt, 0, width, height, components)) return true;
    // A JP2 file: top-level boxes up to the first code-stream box.
    uint64_t at = 0;
    for (int boxes = 0; boxes < 1024 && at + 8 <= size; ++boxes) {
        BYTE b[16];
        if (!ReadExact(readAt, at, b, 8)) return false;
        uint64_t length = Be32(b), header = 8;
        if (length == 1) {
            if (!ReadExact(readAt, at + 8, b + 8, 8)) return false;
            length = (static_cast<uint64_t>(Be32(b + 8)) << 32) | Be32(b + 12);
            header = 16;
        } else if (length == 0) {
            length = size - at;   // the last box runs to the end
        }
        if (length < header || length > size - at) return false;
        if (memcmp(b + 4, "jp2c", 4) == 0) return ReadCodeStreamSize(readAt, at + header, width, height, components);
        at += length;
    }
    return false;
}

HeaderReadAt MemoryHeaderReader(const BYTE* data, size_t size)
{
    return [data, size](uint64_t offset, void* dst, size_t n) -> size_t {
        if (!data || offset >= size) return 0;
        const size_t take = std::min<uint64_t>(n, size - offset);
        memcpy(dst, data + offset, take);
        return take;
    };
}
