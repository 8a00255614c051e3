#include "iconmodel/formats/IcnsRead.h"
#include "common/HandleIo.h"
#include "common/ReadBudget.h"
#include "fx/File.h"
#include "iconmodel/BigEndian.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "image/DepthConvert.h"
#include "image/DibAccess.h"
#include "image/codecs/ImageHeaders.h"
#include "image/codecs/ImageLibrary.h"
#include "image/codecs/PngFile.h"
#include "native/NativeFreeImage.h"
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>

namespace {

constexpr DWORD kScanChunk = 0x80000;
constexpr DWORD kScanTail = 3072;
constexpr DWORD kMacBinaryHeader = 128;

bool EqualsNoCase(const BYTE* bytes, const char* text)
{
    for (int i = 0; i < 4; ++i) {
        BYTE a = bytes[i], b = static_cast<BYTE>(text[i]);
        if (a >= 'A' && a <= 'Z') a = static_cast<BYTE>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<BYTE>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// Reads up to count bytes at the file's position; the number read.
UINT ReadSome(CFile& file, void* buffer, UINT count) { return count ? file.Read(buffer, count) : 0; }

bool ReadExactly(CFile& file, void* buffer, UINT count) { return ReadSome(file, buffer, count) == count; }

// One element header as the walk found it.
struct ElementHeader {
    BYTE code[4];
    ULONGLONG start;   // file position of the type code
    DWORD length;      // S, header included
};

// Walks the element headers of the block of length blockLength that starts at blockStart, calling
// visit for each. Stops at the block's end or where the file ends; false when an element length
// is below 8, above 4 MiB or passes the end of the block.
template <class Visit>
bool WalkIcnsElements(CFile& file, ULONGLONG blockStart, DWORD blockLength, Visit visit)
{
    DWORD pos = 8;
    while (blockLength - pos >= 8) {
        ElementHeader header;
        header.start = blockStart + pos;
        file.Seek(static_cast<LONGLONG>(header.start), CFile::begin);
        BYTE raw[8];
        if (!ReadExactly(file, raw, 8)) break;   // the file ends inside the block
        memcpy(header.code, raw, 4);
        header.length = GetU32BE(raw + 4);
        if (header.length < 8 || header.length > kIcnsMaxLength || header.length > blockLength - pos) return false;
        visit(header);
        pos += header.length;
    }
    return true;
}

// Reads the block header at the file's position; false unless the magic is accepted and the
// length is 1 to 4 MiB.
bool ReadBlockHeader(CFile& file, bool acceptOdrp, ULONGLONG& blockStart, DWORD& blockLength)
{
    blockStart = file.GetPosition();
    BYTE raw[8];
    if (!ReadExactly(file, raw, 8)) return false;
    if (!EqualsNoCase(raw, "icns") && !(acceptOdrp && EqualsNoCase(raw, "odrp"))) return false;
    blockLength = GetU32BE(raw + 4);
    return blockLength > 0 && blockLength <= kIcnsMaxLength;
}

// The table row of an element's type code, kIcnsPictureRow for the picture elements outside the
// table, or -1 for a code the program does not read.
int ElementRow(const BYTE code[4])
{
    const int row = FindIcnsRow(code);
    if (row >= 0) return row;
    return IcnsPictureElementSide(code) ? kIcnsPictureRow : -1;
}

// Reads the payload of one known element into a record; false when it does not fit its row or
// the file does not hold all of it.
bool ReadElementRecord(CFile& file, const ElementHeader& header, int row, IcnsElement& record)
{
    const int pictureSide = row == kIcnsPictureRow ? IcnsPictureElementSide(header.code) : 0;
    const IcnsElementType& type =
        pictureSide ? IcnsElementType{"", pictureSide, pictureSide, 24, 0} : IcnsElementTable[row];
    record.row = row;
    record.width = type.width;
    record.height = type.height;
    record.imageBits = type.imageBits;
    record.maskBits = type.maskBits;
    DWORD payload = header.length - 8;
    file.Seek(static_cast<LONGLONG>(header.start + 8), CFile::begin);
    const ULONGLONG end = file.GetLength(), at = file.GetPosition();
    if (at > end || payload > end - at) return false;   // a short read

    if (IsIcnsRgbRow(row) || IsIcnsCompressedRow(row)) {
        std::vector<BYTE> data(payload);
        if (!ReadExactly(file, data.data(), payload)) return false;
        if (IsIcnsCompressedRow(row)) {
            record.image = std::move(data);
            return true;
        }
        const size_t skip = row == ICNS_IT32 ? 4 : 0;   // it32 data starts with four zero bytes
        if (data.size() < skip) return false;
        record.image = DecodeIcnsRgbChannels(data.data() + skip, data.size() - skip, type.width, type.height);
        return true;
    }
    const bool twoParts = IsIcnsImageAndMaskRow(row);
    if (type.imageBits) {
        const DWORD size = IcnsPlaneSize(type.width, type.height, type.imageBits);
        if ((twoParts ? payload / 2 : payload) != size || (twoParts && payload % 2)) return false;
        record.image.resize(size);
        if (!ReadExactly(file, record.image.data(), size)) return false;
        payload -= size;
    }
    if (type.maskBits) {
        const DWORD size = IcnsPlaneSize(type.width, type.height, type.maskBits);
        if (payload != size) return false;
        record.mask.resize(size);
        if (!ReadExactly(file, record.mask.data(), size)) return false;
    }
    return true;
}

// The row whose first element provides the mask of an image row, or -1 when none is needed; a
// second candidate row in *fallback (-1 when none).
int MaskRowFor(int row, int* fallback)
{
    *fallback = -1;
    switch (row) {
    case ICNS_ICL4: case ICNS_ICL8: case ICNS_ICN_SHARP: *fallback = ICNS_ICN_SHARP; return ICNS_ICNM;
    case ICNS_ICS4: case ICNS_ICS8: case ICNS_ICS_SHARP: *fallback = ICNS_ICS_SHARP; return ICNS_ICSM;
    case ICNS_ICM_SHARP: case ICNS_ICM4: case ICNS_ICM8: *fallback = ICNS_ICM_SHARP; return ICNS_ICMM;
    case ICNS_ICH_SHARP: case ICNS_ICH4: case ICNS_ICH8: *fallback = ICNS_ICH_SHARP; return ICNS_ICHM;
    case ICNS_IL32: return ICNS_L8MK;
    case ICNS_IS32: return ICNS_S8MK;
    case ICNS_IH32: return ICNS_H8MK;
    case ICNS_IT32: return ICNS_T8MK;
    default: return -1;
    }
}

const IcnsElement* FirstOfRow(const std::vector<IcnsElement>& elements, int row)
{
    for (const IcnsElement& e : elements)
        if (e.row == row) return &e;
    return nullptr;
}

// Adds a decoded image to the icon, charged to the file's read budget as a copy of it would be.
BOOL TakeImage(CIconGroup& icon, std::unique_ptr<CQvIcon> image, BOOL sort)
{
    if (!CReadBudget::Charge(image->GetRecordBytes())) {
        icon.m_bError = 1;
        return FALSE;
    }
    return icon.AdoptImage(image.release(), sort);
}

// Decodes every image record of the block at the file's position with its mask, in file order,
// handing each image to take. False when the block cannot be read.
template <class Take>
bool DecodeBlock(CFile& file, Take take)
{
    std::vector<IcnsElement> elements;
    if (!ReadIcnsElements(file, elements)) return false;
    for (const IcnsElement& record : elements) {
        if (IsIcnsMaskOnlyRow(record.row)) continue;
        const IcnsElement* mask = nullptr;
        if (!IsIcnsCompressedRow(record.row)) {
            int fallback = -1;
            const int maskRow = MaskRowFor(record.row, &fallback);
            mask = FirstOfRow(elements, maskRow);
            if (!mask && fallback >= 0) mask = FirstOfRow(elements, fallback);
            if (!mask) continue;   // an image without its mask is not shown
        }
        std::unique_ptr<CQvIcon> image = DecodeIcnsElement(record, mask);
        if (image) take(std::move(image));
    }
    return true;
}

// A new icon image of w x h at bits per pixel (1, 4, 8 or 32) with its header filled, its colour
// table, colour rows and AND rows zero; null when it cannot be made.
std::unique_ptr<CQvIcon> NewIconImage(int width, int height, int bits)
{
    std::unique_ptr<CQvIcon> icon(new (std::nothrow) CQvIcon);
    const int colors = IconColorsForDepth(bits);
    if (!icon || !icon->Create(width, height, colors, bits == 32)) return nullptr;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(icon->GetRecord()));
    if (!header) return nullptr;
    header->biSize = kIconHeaderSize;
    header->biWidth = width;
    header->biHeight = height * 2;
    header->biPlanes = 1;
    header->biBitCount = static_cast<WORD>(bits);
    header->biSizeImage = static_cast<DWORD>(icon->m_nRecordSize) - kIconHeaderSize - 4 * colors;
    header->biClrUsed = static_cast<DWORD>(colors);
    GlobalUnlock(icon->GetRecord());
    return icon;
}

// Locked view of an icon image's parts.
class IconImageParts {
public:
    explicit IconImageParts(CQvIcon& icon) : m_icon(icon)
    {
        m_base = static_cast<BYTE*>(GlobalLock(icon.GetRecord()));
        const int bits = IconRowBits(icon.m_nColors, icon.m_b32Bit);
        m_xorStride = IconXorStride(icon.m_nWidth, bits);
        m_andStride = IconAndStride(icon.m_nWidth);
        m_table = reinterpret_cast<RGBQUAD*>(m_base + kIconHeaderSize);
        m_xor = m_base + kIconHeaderSize + 4 * icon.m_nColors;
        m_and = m_xor + static_cast<size_t>(m_xorStride) * icon.m_nHeight;
    }
    ~IconImageParts()
    {
        if (m_base) GlobalUnlock(m_icon.GetRecord());
    }
    explicit operator bool() const { return m_base != nullptr; }
    RGBQUAD* Table() const { return m_table; }
    // Row y counted from the top of the picture (records store the bottom row first).
    BYTE* XorRow(int y) const { return m_xor + static_cast<size_t>(m_icon.m_nHeight - 1 - y) * m_xorStride; }
    BYTE* AndRow(int y) const { return m_and + static_cast<size_t>(m_icon.m_nHeight - 1 - y) * m_andStride; }

private:
    CQvIcon& m_icon;
    BYTE* m_base = nullptr;
    RGBQUAD* m_table = nullptr;
    BYTE* m_xor = nullptr;
    BYTE* m_and = nullptr;
    DWORD m_xorStride = 0, m_andStride = 0;
};

inline bool BitAt(const BYTE* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }
inline void SetBit(BYTE* row, int x) { row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7)); }

// The indexed decoders: the colour index of each opaque pixel by indexOf, transparentIndex
// elsewhere; AND bit = not mask bit.
template <class IndexOf>
std::unique_ptr<CQvIcon> DecodeIndexed(int width, int height, int bits, const std::vector<BYTE>& image,
                                       const std::vector<BYTE>& mask, const RGBQUAD* table, BYTE transparentIndex,
                                       IndexOf indexOf)
{
    const DWORD imageStride = (static_cast<DWORD>(width) * bits + 7) / 8, maskStride = (width + 7) / 8;
    if (image.size() < imageStride * height || mask.size() < maskStride * height) return nullptr;
    std::unique_ptr<CQvIcon> icon = NewIconImage(width, height, bits);
    if (!icon) return nullptr;
    {
        IconImageParts parts(*icon);
        if (!parts) return nullptr;
        memcpy(parts.Table(), table, sizeof(RGBQUAD) << bits);
        for (int y = 0; y < height; ++y) {
            const BYTE* in = image.data() + static_cast<size_t>(y) * imageStride;
            const BYTE* m = mask.data() + static_cast<size_t>(y) * maskStride;
            BYTE* out = parts.XorRow(y);
            BYTE* andRow = parts.AndRow(y);
            for (int x = 0; x < width; ++x) {
                const bool opaque = BitAt(m, x);
                if (!opaque) SetBit(andRow, x);
                const BYTE index = opaque ? indexOf(in, x) : transparentIndex;
                switch (bits) {
                case 1: if (index) SetBit(out, x); break;
                case 4: out[x >> 1] |= (x & 1) ? index : static_cast<BYTE>(index << 4); break;
                default: out[x] = index; break;
                }
            }
        }
    }
    return icon;
}

// Decodes count run-length coded channels of pixels bytes each, one after another: channel c
// goes to channels[c], step bytes a pixel. Packets that would pass the end of a channel end that
// channel; what the data does not cover stays as it was.
void DecodeRunLengthChannels(const BYTE* data, size_t size, size_t pixels, BYTE* const* channels, int count,
                             size_t step)
{
    size_t pos = 0;
    for (int channel = 0; channel < count; ++channel) {
        BYTE* out = channels[channel];
        size_t filled = 0;
        while (filled < pixels) {
            if (pos >= size) return;   // the data is used up
            const BYTE control = data[pos];
            if (control & 0x80) {
                const size_t run = (control & 0x7F) + 3;
                if (filled + run > pixels) {   // an overflowing run ends the channel
                    pos += 2;
                    break;
                }
                if (pos + 1 >= size) return;
                const BYTE value = data[pos + 1];
                for (size_t i = 0; i < run; ++i) out[(filled + i) * step] = value;
                filled += run;
                pos += 2;
            } else {
                const size_t literal = (control & 0x7F) + 1;
                if (filled + literal > pixels) {   // an overflowing literal ends the channel
                    pos += 1;
                    break;
                }
                const size_t present = size - pos - 1 < literal ? size - pos - 1 : literal;
                for (size_t i = 0; i < present; ++i) out[(filled + i) * step] = data[pos + 1 + i];
                if (present < literal) return;   // the literal runs past the data
                filled += literal;
                pos += 1 + literal;
            }
        }
    }
}

// An "ARGB" picture: alpha, red, green and blue channels coded as in RGB elements.
std::unique_ptr<CQvIcon> DecodeArgbPicture(int width, int height, const BYTE* payload, size_t size)
{
    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<BYTE> bgra(pixels * 4, 0);
    BYTE* const channels[4] = {bgra.data() + 3, bgra.data() + 2, bgra.data() + 1, bgra.data()};
    DecodeRunLengthChannels(payload + 4, size - 4, pixels, channels, 4, 4);
    std::vector<BYTE> bgr(pixels * 3), alpha(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        memcpy(&bgr[i * 3], &bgra[i * 4], 3);
        alpha[i] = bgra[i * 4 + 3];
    }
    return DecodeIcns24BitElement(width, height, bgr, alpha);
}

// A 32-bit icon image from a packed bitmap of exactly width x height: 32-bit pictures keep their
// alpha, pictures without alpha (an opaque JPEG 2000 or PNG) become opaque. Null otherwise.
std::unique_ptr<CQvIcon> IconImageFromPicture(HGLOBAL dib, int width, int height)
{
    DibLock lock(dib);
    if (!lock || !lock.IsValidInfo()) return nullptr;
    const BITMAPINFOHEADER* h = lock.Info();
    if (h->biCompression != BI_RGB || h->biWidth != width || h->biHeight != height) return nullptr;
    std::unique_ptr<CQvIcon> icon = NewIconImage(width, height, 32);
    if (!icon) return nullptr;
    IconImageParts parts(*icon);
    if (!parts) return nullptr;
    const DWORD stride = DibStride(width, 32);
    std::vector<BYTE> bgr(h->biBitCount == 32 ? 0 : static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {   // y from the top; both are stored bottom row first
        BYTE* out = parts.XorRow(y);
        const int stored = height - 1 - y;
        if (h->biBitCount == 32) {
            memcpy(out, lock.Pixels() + static_cast<size_t>(stored) * stride, static_cast<size_t>(width) * 4);
            continue;
        }
        if (!DecodeDibRowTo24(lock, stored, bgr.data())) return nullptr;
        for (int x = 0; x < width; ++x) {
            memcpy(out + x * 4, &bgr[x * 3], 3);
            out[x * 4 + 3] = 255;
        }
    }
    return icon;
}

// JPEG 2000 data (a JP2 file or a bare code stream) decoded by the image library from memory,
// refusing pictures larger than maxSide before their pixels are decoded.
HGLOBAL DecodeJpeg2000(const BYTE* data, size_t size, int maxSide)
{
    // The library's JPEG 2000 reader allocates whatever size the stream declares.
    // The size is the one of the code stream the library decodes: the SIZ segment right after the
    // start of a bare stream, or of the first code-stream box of a JP2 file (not a decoy found
    // anywhere in the data).
    DWORD width = 0, height = 0, components = 0;
    if (!Jpeg2000PictureSize(MemoryHeaderReader(data, size), size, width, height, components) ||
        width > static_cast<DWORD>(maxSide) || height > static_cast<DWORD>(maxSide))
        return nullptr;
    MemoryIoState state{data, size, 0};
    const native::NativeIo io = MakeMemoryIo(state);
    int format = native::FiDetectFormat(io);
    if (format != native::kFiJp2 && format != native::kFiJ2k) format = native::kFiJp2;
    native::FiBitmap* image = native::FiLoad(io, format, 0, maxSide);
    if (!image) return nullptr;
    HGLOBAL dib = ConvertFreeImageToDib(image);
    native::FiUnload(image);
    return dib;
}

// Searches the file from its position for the exact bytes "icns"; the absolute offset, or -1.
LONGLONG FindIcnsFrom(CFile& file, ULONGLONG start)
{
    constexpr UINT kChunk = 0x10000;
    std::vector<char> buffer(kChunk + 3);
    ULONGLONG pos = start;
    for (;;) {
        file.Seek(static_cast<LONGLONG>(pos), CFile::begin);
        const UINT got = ReadSome(file, buffer.data(), kChunk + 3);
        if (got < 4) return -1;
        const char* hit = FindBytes(buffer.data(), "icns", static_cast<int>(got));
        if (hit) return static_cast<LONGLONG>(pos + (hit - buffer.data()));
        if (got < kChunk + 3) return -1;
        pos += kChunk;   // the three bytes after the chunk are searched again with the next one
    }
}

// Opens a file for shared reading; false when it cannot be opened.
bool OpenForReading(CFile& file, const CString& path)
{
    return file.Open(path, CFile::modeRead | CFile::shareDenyWrite) != FALSE;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Finding blocks

const char* FindBytes(const char* buffer, const char* pattern, int length)
{
    if (!buffer || !pattern || length <= 0) return nullptr;
    const size_t n = strlen(pattern);
    if (n == 0 || static_cast<size_t>(length) < n) return nullptr;
    const char* last = buffer + (length - n);
    for (const char* p = buffer; p <= last; ++p) {
        p = static_cast<const char*>(memchr(p, pattern[0], static_cast<size_t>(last - p) + 1));
        if (!p) return nullptr;
        if (memcmp(p, pattern, n) == 0) return p;
    }
    return nullptr;
}

BOOL SeekToIcns(CFile& file)
{
    file.SeekToBegin();
    BYTE first[4] = {};
    const UINT got = ReadSome(file, first, 4);
    if (got == 4 && EqualsNoCase(first, "icns")) {
        file.SeekToBegin();
        return TRUE;
    }
    const bool macBinary = got == 4 && !first[0] && !first[1] && !first[2] && !first[3];
    const LONGLONG found = FindIcnsFrom(file, macBinary ? kMacBinaryHeader : 4);
    file.Seek(found < 0 ? 0 : found, CFile::begin);
    return found >= 0;
}

int ScanFileForIcnsBlocks(CString path, CDWordArray& offsets)
{
    offsets.RemoveAll();
    try {
        CFile file;
        if (!OpenForReading(file, path)) return 0;
        const ULONGLONG length = file.GetLength();
        if (length == 0) return 0;
        ULONGLONG start = 0, scanLength = length;
        BYTE signature[4] = {};
        file.Seek(102, CFile::begin);
        if (ReadSome(file, signature, 4) == 4 && EqualsNoCase(signature, "mBIN")) {
            start = kMacBinaryHeader;
            scanLength = length > kMacBinaryHeader ? length - kMacBinaryHeader : 0;
        }
        if (scanLength <= kScanTail) return 0;
        const ULONGLONG limit = scanLength - kScanTail;   // markers at this offset or beyond are ignored
        // Each chunk is read with the three bytes after it, so a marker that begins in one chunk
        // and ends in the next is still found (and found once: only hits that begin inside the
        // chunk count).
        std::vector<char> buffer(kScanChunk + 3);
        for (ULONGLONG chunk = start; chunk < start + scanLength; chunk += kScanChunk) {
            const ULONGLONG chunkEnd = chunk + kScanChunk < start + scanLength ? chunk + kScanChunk : start + scanLength;
            file.Seek(static_cast<LONGLONG>(chunk), CFile::begin);
            const UINT want = static_cast<UINT>(chunkEnd - chunk) + 3;
            const UINT got = ReadSome(file, buffer.data(), want);
            for (const char* marker : {"icns", "odrp"}) {
                const char* p = buffer.data();
                while (const char* hit = FindBytes(p, marker, static_cast<int>(got - (p - buffer.data())))) {
                    const ULONGLONG at = chunk + static_cast<ULONGLONG>(hit - buffer.data());
                    if (at >= chunkEnd) break;
                    if (at < limit && at <= 0xFFFFFFFFull) offsets.Add(static_cast<DWORD>(at));
                    p = hit + 1;
                }
            }
        }
    } catch (CException* e) {
        e->Delete();
    }
    return static_cast<int>(offsets.GetSize());
}

int CountIcnsImages(int offset, CString path)
{
    try {
        CFile file;
        if (!OpenForReading(file, path)) return 0;
        if (offset < 0) {
            if (!SeekToIcns(file)) return 0;
        } else {
            file.Seek(offset, CFile::begin);
        }
        ULONGLONG blockStart = 0;
        DWORD blockLength = 0;
        if (!ReadBlockHeader(file, false, blockStart, blockLength) || blockLength <= 8) return 0;
        int count = 0;
        const bool valid = WalkIcnsElements(file, blockStart, blockLength, [&](const ElementHeader& header) {
            const int row = ElementRow(header.code);
            if (row != -1 && !IsIcnsMaskOnlyRow(row)) ++count;
        });
        return valid ? count : 0;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Reading blocks

BOOL ReadIcnsElements(CFile& file, std::vector<IcnsElement>& elements)
{
    elements.clear();
    ULONGLONG blockStart = 0;
    DWORD blockLength = 0;
    if (!ReadBlockHeader(file, true, blockStart, blockLength)) return FALSE;
    if (blockLength <= 8) return TRUE;
    const bool valid = WalkIcnsElements(file, blockStart, blockLength, [&](const ElementHeader& header) {
        const int row = ElementRow(header.code);
        if (row == -1) return;
        IcnsElement record;
        if (ReadElementRecord(file, header, row, record)) elements.push_back(std::move(record));
    });
    if (!valid) elements.clear();
    return valid ? TRUE : FALSE;
}

std::vector<BYTE> DecodeIcnsRgbChannels(const BYTE* data, size_t size, int width, int height)
{
    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<BYTE> bgr(pixels * 3, 0);
    BYTE* const channels[3] = {bgr.data() + 2, bgr.data() + 1, bgr.data()};   // red, green, blue
    DecodeRunLengthChannels(data, size, pixels, channels, 3, 3);
    return bgr;
}

BOOL ReadIcnsBlock(CObArray& groups, CFile& file)
{
    try {
        std::unique_ptr<CIconGroup> icon(new (std::nothrow) CIconGroup);
        if (!icon) return FALSE;
        icon->m_nKind = 1;
        if (!DecodeBlock(file, [&](std::unique_ptr<CQvIcon> image) { TakeImage(*icon, std::move(image), FALSE); }))
            return FALSE;
        if (icon->GetImageCount() == 0) return FALSE;
        icon->SortImages(FALSE);
        groups.Add(icon.release());
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

BOOL ReadIcnsBlockAsSeparateIcons(CObArray& groups, CFile& file)
{
    try {
        const INT_PTR before = groups.GetSize();
        DecodeBlock(file, [&](std::unique_ptr<CQvIcon> image) {
            std::unique_ptr<CIconGroup> icon(new (std::nothrow) CIconGroup);
            if (icon && TakeImage(*icon, std::move(image), TRUE)) groups.Add(icon.release());
        });
        return groups.GetSize() > before;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

void LoadMacIconFile(CString path, CObArray& groups, const CDWordArray* offsets)
{
    try {
        CFile file;
        if (!OpenForReading(file, path)) return;
        const CReadBudget budget(file.GetLength());
        if (offsets && offsets->GetSize() > 0) {
            // A marker inside a block already read is that block's data, not a block of its own.
            // Every other marker costs the bytes its block claims, and all of them together may
            // cost about twice the file: reading stays linear in the file's size whatever the
            // markers say.
            const ULONGLONG length = file.GetLength();
            const ULONGLONG workLimit = 2 * length + 0x10000;
            ULONGLONG work = 0;
            std::map<uint64_t, uint64_t> read;   // start -> end of each block read
            for (INT_PTR i = 0; i < offsets->GetSize(); ++i) {
                const ULONGLONG at = offsets->GetAt(i);
                auto after = read.upper_bound(at);
                if (after != read.begin() && at < std::prev(after)->second) continue;
                BYTE raw[8];
                file.Seek(static_cast<LONGLONG>(at), CFile::begin);
                if (!ReadExactly(file, raw, 8)) continue;
                const DWORD blockLength = GetU32BE(raw + 4);
                if (blockLength == 0 || blockLength > kIcnsMaxLength) continue;
                const ULONGLONG cost = blockLength < length - at ? blockLength : length - at;
                if (work + cost > workLimit) break;
                work += cost;
                file.Seek(static_cast<LONGLONG>(at), CFile::begin);
                if (ReadIcnsBlock(groups, file)) read[at] = at + blockLength;
            }
            return;
        }
        if (SeekToIcns(file)) ReadIcnsBlock(groups, file);
    } catch (CException* e) {
        e->Delete();
    }
}

void LoadMacIconFileAsSeparateIcons(CObArray& groups, CString path)
{
    try {
        CFile file;
        if (!OpenForReading(file, path)) return;
        const CReadBudget budget(file.GetLength());
        if (SeekToIcns(file)) ReadIcnsBlockAsSeparateIcons(groups, file);
    } catch (CException* e) {
        e->Delete();
    }
}

// ---------------------------------------------------------------------------------------------
// Decoding elements

std::unique_ptr<CQvIcon> DecodeIcnsElement(const IcnsElement& record, const IcnsElement* maskRecord)
{
    const int w = record.width, h = record.height;
    if (IsIcnsCompressedRow(record.row)) return DecodeIcnsCompressedElement(w, h, record.image.data(), record.image.size());
    if (!maskRecord) return nullptr;
    switch (record.row) {
    case ICNS_ICN_SHARP: case ICNS_ICS_SHARP: case ICNS_ICM_SHARP: case ICNS_ICH_SHARP:
        return DecodeIcns1BitElement(w, h, record.image, maskRecord->mask);
    case ICNS_ICL4: case ICNS_ICS4: case ICNS_ICM4: case ICNS_ICH4:
        return DecodeIcns4BitElement(w, h, record.image, maskRecord->mask);
    case ICNS_ICL8: case ICNS_ICS8: case ICNS_ICM8: case ICNS_ICH8:
        return DecodeIcns8BitElement(w, h, record.image, maskRecord->mask);
    case ICNS_IL32: case ICNS_IS32: case ICNS_IH32: case ICNS_IT32:
        return DecodeIcns24BitElement(w, h, record.image, maskRecord->mask);
    default: return nullptr;
    }
}

std::unique_ptr<CQvIcon> DecodeIcns1BitElement(int width, int height, const std::vector<BYTE>& image,
                                               const std::vector<BYTE>& mask)
{
    // A Mac pixel 1 is black: the colour bit is set for opaque white pixels only.
    static const RGBQUAD blackWhite[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    return DecodeIndexed(width, height, 1, image, mask, blackWhite, 0,
                         [](const BYTE* row, int x) { return static_cast<BYTE>(!BitAt(row, x)); });
}

std::unique_ptr<CQvIcon> DecodeIcns4BitElement(int width, int height, const std::vector<BYTE>& image,
                                               const std::vector<BYTE>& mask)
{
    return DecodeIndexed(width, height, 4, image, mask, g_macPalette16, 15,
                         [](const BYTE* row, int x) { return DibIndexAt(row, x, 4); });
}

std::unique_ptr<CQvIcon> DecodeIcns8BitElement(int width, int height, const std::vector<BYTE>& image,
                                               const std::vector<BYTE>& mask)
{
    return DecodeIndexed(width, height, 8, image, mask, MacPalette256(), 255,
                         [](const BYTE* row, int x) { return row[x]; });
}

std::unique_ptr<CQvIcon> DecodeIcns24BitElement(int width, int height, const std::vector<BYTE>& image,
                                                const std::vector<BYTE>& mask)
{
    const size_t pixels = static_cast<size_t>(width) * height;
    if (image.size() < pixels * 3 || mask.size() < pixels) return nullptr;
    std::unique_ptr<CQvIcon> icon = NewIconImage(width, height, 32);
    if (!icon) return nullptr;
    IconImageParts parts(*icon);
    if (!parts) return nullptr;
    for (int y = 0; y < height; ++y) {
        const BYTE* in = image.data() + static_cast<size_t>(y) * width * 3;
        const BYTE* alpha = mask.data() + static_cast<size_t>(y) * width;
        BYTE* out = parts.XorRow(y);
        for (int x = 0; x < width; ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = alpha[x];
        }
    }
    return icon;
}

std::unique_ptr<CQvIcon> DecodeIcnsCompressedElement(int width, int height, const BYTE* payload, size_t size)
{
    if (!payload || size < 4) return nullptr;
    if (memcmp(payload, "ARGB", 4) == 0) return DecodeArgbPicture(width, height, payload, size);
    static const BYTE pngSignature[4] = {0x89, 'P', 'N', 'G'};
    const bool png = memcmp(payload, pngSignature, 4) == 0;
    // Pictures larger than the element are refused before their pixels are decoded.
    const int maxSide = width > height ? width : height;
    if (png) {
        // a PNG of the element's size with alpha decodes straight into the new image's rows
        std::unique_ptr<CQvIcon> icon;
        std::unique_ptr<IconImageParts> parts;
        const PngIntoRows decoded =
            ReadPngMemoryIntoRows32(payload, size, width, height, IconXorStride(width, 32), [&]() -> BYTE* {
                icon = NewIconImage(width, height, 32);
                if (!icon) return nullptr;
                parts.reset(new (std::nothrow) IconImageParts(*icon));
                return parts && *parts ? parts->XorRow(height - 1) : nullptr;
            });
        parts.reset();
        if (decoded == PngIntoRows::Failed) return nullptr;
        if (decoded == PngIntoRows::Decoded) {
            icon->KeepSourcePng(KeepablePngParts(payload, size));
            return icon;
        }
    }
    HGLOBAL dib = png ? ReadPngMemory(payload, size, maxSide) : DecodeJpeg2000(payload, size, maxSide);
    if (!dib) return nullptr;
    std::unique_ptr<CQvIcon> icon = IconImageFromPicture(dib, width, height);
    GlobalFree(dib);
    // PNG data whose 8-bit rows with alpha are held as they decode is kept as the image's PNG form
    if (icon && png) icon->KeepSourcePng(KeepablePngParts(payload, size));
    return icon;
}
