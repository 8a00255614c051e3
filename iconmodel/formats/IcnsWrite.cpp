/*
 * Turns 32-bit pictures into the elements of an ICNS block and writes that block at the current
 * position of a file. Building comes first: a picture's size and depth select a table row, an
 * encoder fills the image data, and where the format needs one a mask element is added or shared
 * between depths. Writing then drops elements without data, sorts the rest and emits them with
 * big-endian lengths. The two stages meet in the element list, where a failed encoding shows up as
 * empty data and not as an error code. The table row stored in an element decides both its type
 * code and its layout.
 */
#include "iconmodel/formats/IcnsWrite.h"
#include "common/HandleIo.h"
#include "iconmodel/BigEndian.h"
#include "common/StatusProgress.h"
#include "common/UserMessages.h"
#include "fx/File.h"
#include "image/DibAccess.h"
#include "image/Palette.h"
#include "image/codecs/ImageLibrary.h"
#include "image/codecs/PngFile.h"
#include "native/NativeFreeImage.h"
#include "common/TempFiles.h"
#include "resources/icns_ids.h"
#include "globals/AppGlobals.h"
#include <algorithm>
#include <cstring>

namespace {

// Writes the value high byte first whatever the machine's byte order, so 8 goes out as 00 00 00
// 08.
void WriteBE32(CFile& file, DWORD v)
{
    BYTE b[4];
    PutU32BE(b, v);
    file.Write(b, 4);
}

// Visits the pixels of a 32-bit packed bitmap top row first as (x, y, blue-green-red-alpha);
// false when the block is not a 32-bit picture.
template <class Visit>
bool ForEachPixel(HGLOBAL dib32, Visit visit)
{
    // The lock has to live as long as the loop, because the row pointers given to the visitor
    // point into the locked block.
    DibLock lock(dib32);
    if (!lock || !lock.IsValidInfo()) return false;
    const BITMAPINFOHEADER* h = lock.Info();
    if (h->biBitCount != 32 || h->biCompression != BI_RGB) return false;
    const int width = h->biWidth, height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    const DWORD stride = DibStride(width, 32);
    for (int y = 0; y < height; ++y) {
        // A positive biHeight means the rows are stored bottom up: with height 16, y = 0 reads
        // stored row 15. A negative one means they are already top down and y is used as it is.
        const BYTE* row = lock.Pixels() + static_cast<size_t>(h->biHeight < 0 ? y : height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) visit(x, y, row + x * 4);
    }
    return true;
}

// Does not look at biCompression, which ForEachPixel does check, so an encoder still has to test
// the result of ForEachPixel after this has succeeded.
bool PictureSize(HGLOBAL dib32, int& width, int& height)
{
    DibLock lock(dib32);
    if (!lock || !lock.IsValidInfo() || lock.Info()->biBitCount != 32) return false;
    width = lock.Info()->biWidth;
    height = lock.Info()->biHeight < 0 ? -lock.Info()->biHeight : lock.Info()->biHeight;
    return width > 0 && height > 0;
}

// Rows of w bits per pixel (1 or 4) or bytes (8) with the index of every pixel, and the 1-bit
// mask, from a mapping of blue-green-red to an index.
template <class IndexOf>
bool EncodeIndexed(HGLOBAL dib32, int bits, std::vector<BYTE>& data, std::vector<BYTE>& mask, IndexOf indexOf)
{
    data.clear();
    mask.clear();
    int width = 0, height = 0;
    if (!PictureSize(dib32, width, height)) return false;
    // Rows are padded to whole bytes only, not to four bytes as in a DIB: 16 pixels take 2 bytes
    // at 1 bit and 8 bytes at 4 bits.
    const size_t stride = (static_cast<size_t>(width) * bits + 7) / 8, maskStride = (width + 7) / 8;
    // The zero fill is needed because the pixels below are merged into their bytes with OR.
    data.assign(stride * height, 0);
    mask.assign(maskStride * height, 0);
    const bool ok = ForEachPixel(dib32, [&](int x, int y, const BYTE* bgra) {
        BYTE* row = data.data() + y * stride;
        const BYTE index = indexOf(bgra);
        // The leftmost pixel takes the highest bits. At 1 bit, x = 10 sets 0x20 in byte 1; at 4
        // bits, x = 4 goes to the high half of byte 2 and x = 5 to the low half. The index must
        // therefore fit in the given number of bits.
        switch (bits) {
        case 1: if (index) row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7)); break;
        case 4: row[x >> 1] |= (x & 1) ? index : static_cast<BYTE>(index << 4); break;
        default: row[x] = index; break;
        }
        // A 1-bit mask has no partial transparency, so an alpha of 1 counts as opaque just like
        // 255.
        if (bgra[3]) mask[y * maskStride + (x >> 3)] |= static_cast<BYTE>(0x80 >> (x & 7));
    });
    if (!ok) {
        data.clear();
        mask.clear();
    }
    return ok;
}

// Nearest-colour search over one of the Mac palettes (exact: the program-wide cell cache is not
// taken, so every colour of the palette maps to its own index).
class MacPaletteSearch {
public:
    // The initializer of m_count also fills m_list, which works because m_list is declared first
    // and so already exists. Keep that order, and pass at most 256 colours.
    MacPaletteSearch(const RGBQUAD* colors, int count) : m_count(BuildPaletteSearchList(colors, count, m_list)) {}
    BYTE Index(const BYTE* bgra) const
    {
        // The pixel is stored blue first while the search takes red first, hence the reversed
        // subscripts. When the search finds nothing, index 0 is used.
        const int pos = FindNearestPaletteIndex(bgra[2], bgra[1], bgra[0], m_list, m_count);
        return pos < 0 ? 0 : m_list[pos].index;
    }

private:
    PaletteSearchEntry m_list[256];
    int m_count;
};

// Shows message 55226 ("heading|body") with the error symbol.
void ShowNoCompatibleImagesMessage()
{
    ReportUserMessage(IDS_MAC_ICON_NO_COMPATIBLE_IMAGES, MB_OK | MB_ICONSTOP);
}

// The table row of a size with this many image bits (imageBits) or mask bits; -1 when none.
int FindRow(int width, int height, int imageBits, int maskBits)
{
    // Callers pass -1 for the kind of bits they are not looking for, and the >= 0 tests switch
    // that comparison off. When several rows fit, the first in table order wins.
    for (int row = 0; row < kIcnsRowCount; ++row) {
        const IcnsElementType& t = IcnsElementTable[row];
        if (t.width != width || t.height != height) continue;
        if (imageBits >= 0 && t.imageBits == imageBits) return row;
        if (maskBits >= 0 && t.maskBits == maskBits) return row;
    }
    return -1;
}

// The pointer goes into the vector's own storage, so it must not be used after an element has been
// added or removed.
IcnsElement* FindElement(std::vector<IcnsElement>& elements, int row)
{
    for (IcnsElement& e : elements)
        if (e.row == row) return &e;
    return nullptr;
}

}  // namespace

// Example: the channel 5 5 5 5 1 2 is walked from the end. The literals 2 and 1 are closed with
// control byte 1, then the run is put out as 5, 0x81. The output 2 1 1 5 0x81 is reversed to 0x81
// 5 1 1 2: a run of four fives, then two literal bytes.
std::vector<BYTE> EncodeIcnsRle(const BYTE* channel, int length)
{
    // Packets are produced back to front while the channel is walked from its end, each one data
    // first and control byte last; reversing the whole output at the end puts every control
    // byte before its data and the data in forward order.
    std::vector<BYTE> out;
    if (!channel || length <= 0) return out;
    out.reserve(static_cast<size_t>(length) + 256);
    std::vector<BYTE> literal;   // pending literal bytes, last byte of the channel first
    auto closeLiteral = [&] {
        if (literal.empty()) return;
        out.insert(out.end(), literal.begin(), literal.end());
        // The control byte of a literal packet is its size less one, so 128 bytes give 127 and the
        // top bit stays clear. That bit is what tells a run from a literal.
        out.push_back(static_cast<BYTE>(literal.size() - 1));
        literal.clear();
    };
    auto emitRun = [&](BYTE value, int count) {
        out.push_back(value);
        // Runs are stored as count less 3 with the top bit set: 3 becomes 0x80 and 128 becomes
        // 0xFD. A count below 3 cannot be expressed.
        out.push_back(static_cast<BYTE>((count - 3) | 0x80));
    };
    int i = length - 1;
    while (i >= 0) {
        const BYTE value = channel[i];
        int first = i;
        while (first > 0 && channel[first - 1] == value) --first;
        int count = i - first + 1;
        i = first - 1;
        if (count > 2) {
            // Pending literals lie after this run in the channel, so in the back-to-front output
            // they have to come out before it.
            closeLiteral();
            // Long runs are cut into pieces of 128. A run of 300 gives 128, 128 and 44; a run of
            // 130 gives 128 and leaves 2, too short for a run packet.
            while (count >= 129) {
                emitRun(value, 128);
                count -= 128;
            }
            if (count >= 3) {
                emitRun(value, count);
                count = 0;
            }
            if (count) {   // one or two left over: a literal packet of their own
                literal.assign(static_cast<size_t>(count), value);
                closeLiteral();
            }
            continue;
        }
        // One or two equal bytes join the pending literal, which is closed at 128 bytes, the most
        // its control byte can hold without touching the top bit.
        for (int k = 0; k < count; ++k) {
            literal.push_back(value);
            if (literal.size() == 128) closeLiteral();
        }
    }
    closeLiteral();
    std::reverse(out.begin(), out.end());
    return out;
}

// Splits the picture into red, green and blue planes and packs them one after the other; the alpha
// channel becomes the 8-bit mask, left unpacked. For 16 x 16 pixels, green starts at 256 and blue
// at 512 in the plane buffer.
bool EncodeIcns24BitElement(HGLOBAL dib32, std::vector<BYTE>& data, std::vector<BYTE>& mask)
{
    data.clear();
    mask.clear();
    int width = 0, height = 0;
    if (!PictureSize(dib32, width, height)) return false;
    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<BYTE> planes(pixels * 3);
    mask.resize(pixels);
    if (!ForEachPixel(dib32, [&](int x, int y, const BYTE* bgra) {
            const size_t i = static_cast<size_t>(y) * width + x;
            planes[i] = bgra[2];
            planes[pixels + i] = bgra[1];
            planes[2 * pixels + i] = bgra[0];
            mask[i] = bgra[3];
        })) {
        mask.clear();
        return false;
    }
    for (int c = 0; c < 3; ++c) {
        // The planes are packed separately so that no packet runs from one channel into the next.
        const std::vector<BYTE> packed = EncodeIcnsRle(planes.data() + c * pixels, static_cast<int>(pixels));
        data.insert(data.end(), packed.begin(), packed.end());
    }
    return true;
}

bool EncodeIcns8BitElement(HGLOBAL dib32, std::vector<BYTE>& data, std::vector<BYTE>& mask)
{
    const MacPaletteSearch search(MacPalette256(), 256);
    return EncodeIndexed(dib32, 8, data, mask, [&](const BYTE* bgra) { return search.Index(bgra); });
}

bool EncodeIcns4BitElement(HGLOBAL dib32, std::vector<BYTE>& data, std::vector<BYTE>& mask)
{
    const MacPaletteSearch search(g_macPalette16, 16);
    return EncodeIndexed(dib32, 4, data, mask, [&](const BYTE* bgra) { return search.Index(bgra); });
}

// Dark pixels become 1 bits: a channel sum of 383 averages 127 and sets the bit, 384 averages 128
// and does not. Alpha plays no part in the image bit and goes into the mask alone.
bool EncodeIcns1BitElement(HGLOBAL dib32, std::vector<BYTE>& data, std::vector<BYTE>& mask)
{
    return EncodeIndexed(dib32, 1, data, mask,
                         [](const BYTE* bgra) { return static_cast<BYTE>((bgra[0] + bgra[1] + bgra[2]) / 3 < 128); });
}

bool EncodeIcnsJpeg2000Element(HGLOBAL dib32, std::vector<BYTE>& data)
{
    // Through a temporary file: the library's JPEG 2000 writer seeks past what it has written.
    data.clear();
    int width = 0, height = 0;
    if (!PictureSize(dib32, width, height)) return false;
    const CString path = MakeTempFileName(u"jp2");
    if (path.IsEmpty()) return false;
    bool ok = false;
    {
        const StatusProgressScope quiet(&g_progressEnabled);   // the image writer shows no progress of its own
        // The writer reports success with 0.
        ok = SaveDibAsJp2(dib32, 0.0, path) == 0;
    }
    if (ok) {
        try {
            CFile file;
            // The length is tested before the buffer is sized from it, so an empty or oversized
            // result counts as a failed encoding.
            ok = file.Open(path, CFile::modeRead | CFile::shareDenyWrite) && file.GetLength() > 0 &&
                 file.GetLength() <= kIcnsMaxLength;
            if (ok) {
                data.resize(static_cast<size_t>(file.GetLength()));
                ok = file.Read(data.data(), static_cast<UINT>(data.size())) == data.size();
            }
        } catch (CException* e) {
            e->Delete();
            ok = false;
        }
    }
    // DeleteFileW refuses a read-only file, so the attributes are reset first. The CFile belongs
    // to the try block and is already gone here.
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path);
    if (!ok) data.clear();
    return ok;
}

bool EncodeIcnsPngElement(HGLOBAL dib32, std::vector<BYTE>& data)
{
    data.clear();
    int width = 0, height = 0;
    if (!PictureSize(dib32, width, height)) return false;
    return WritePngToMemory(dib32, 0, data) && !data.empty();
}

// Pictures whose size and depth match no table row are skipped, so TRUE can come with an empty
// list; FALSE means memory ran out. The order of the pictures matters, because the first one that
// needs a mask of a given size and kind supplies it for the later ones.
BOOL BuildIcnsElements(const std::vector<IcnsPicture>& pictures, std::vector<IcnsElement>& elements)
{
    elements.clear();
    try {
        for (const IcnsPicture& picture : pictures) {
            if (picture.depth == 24) continue;   // the Mac formats have no 24-bit images without alpha
            // A 32-bit picture is 24 bits of colour plus alpha, and the table lists it under its
            // colour bits.
            const int bits = picture.depth == 32 ? 24 : picture.depth;
            int width = 0, height = 0;
            if (!PictureSize(picture.dib32, width, height)) continue;
            const int row = FindRow(width, height, bits, -1);
            if (row < 0) continue;
            IcnsElement record;
            record.row = row;
            record.width = width;
            record.height = height;
            record.imageBits = bits;
            std::vector<BYTE> mask;
            int maskBits = 0;
            switch (bits) {
            case 1: {
                std::vector<BYTE> image;
                EncodeIcns1BitElement(picture.dib32, image, mask);
                // The mask element another picture of this size made gets the 1-bit image.
                if (IcnsElement* shared = FindElement(elements, row)) {
                    // The element keeps the mask it already has, and the mask just made from this
                    // picture is dropped. For an 8-bit picture followed by a 1-bit one of the same
                    // size, the mask is thus the 8-bit picture's.
                    shared->image = std::move(image);
                    continue;
                }
                record.image = std::move(image);
                record.maskBits = 1;
                record.mask = std::move(mask);
                break;
            }
            case 4: EncodeIcns4BitElement(picture.dib32, record.image, mask); maskBits = 1; break;
            case 8: EncodeIcns8BitElement(picture.dib32, record.image, mask); maskBits = 1; break;
            default:
                // Up to 128 pixels wide, the colours are run-length coded and need a separate
                // 8-bit mask. Larger pictures are stored as JPEG 2000 or PNG, and maskBits stays 0
                // so that no mask element follows.
                if (width <= 128) {
                    EncodeIcns24BitElement(picture.dib32, record.image, mask);
                    maskBits = 8;
                } else if (width <= 512) {
                    EncodeIcnsJpeg2000Element(picture.dib32, record.image);
                } else {
                    EncodeIcnsPngElement(picture.dib32, record.image);
                }
                break;
            }
            // The encoders' results are not tested here: a failed one leaves its data empty, and
            // WriteIcnsElements removes such elements.
            elements.push_back(std::move(record));
            if (!maskBits || mask.empty()) continue;
            // The first picture of a size provides the mask element of that size.
            const int maskRow = FindRow(width, height, -1, maskBits);
            if (maskRow < 0 || FindElement(elements, maskRow)) continue;
            IcnsElement maskRecord;
            maskRecord.row = maskRow;
            maskRecord.width = width;
            maskRecord.height = height;
            maskRecord.maskBits = maskBits;
            maskRecord.mask = std::move(mask);
            elements.push_back(std::move(maskRecord));
        }
    } catch (const std::bad_alloc&) {
        elements.clear();
        return FALSE;
    }
    return TRUE;
}

// Changes the caller's list by removing and sorting elements. Entries are appended to offsets, the
// block's own first, with positions counted from the start of the file and not of the block.
BOOL WriteIcnsElements(CFile& file, std::vector<IcnsElement>& elements, int warn, std::vector<IcnsOffsetEntry>* offsets)
{
    // Elements left without data by a failed encoding are not written.
    auto payloadOf = [](const IcnsElement& e) -> const std::vector<BYTE>& {
        // In a combined image and mask element the mask decides whether there is anything to
        // write, since it can also stand in for the image.
        if (IsIcnsImageAndMaskRow(e.row)) return e.mask;
        return e.image.empty() ? e.mask : e.image;
    };
    // This must come before the sort, which uses the row as a table subscript and so cannot take a
    // negative one.
    elements.erase(std::remove_if(elements.begin(), elements.end(),
                                  [&](const IcnsElement& e) { return e.row < 0 || payloadOf(e).empty(); }),
                   elements.end());
    if (elements.empty()) {
        if (warn) ShowNoCompatibleImagesMessage();
        return FALSE;
    }
    // The sort is stable, so elements of equal rank stay in the order they were built.
    std::stable_sort(elements.begin(), elements.end(), [](const IcnsElement& a, const IcnsElement& b) {
        return IcnsWriteOrderIndex(IcnsElementTable[a.row].type) < IcnsWriteOrderIndex(IcnsElementTable[b.row].type);
    });
    auto note = [&](const char* type, ULONGLONG position) {
        if (!offsets) return;
        IcnsOffsetEntry entry;
        memcpy(entry.type, type, 4);
        entry.position = static_cast<DWORD>(position);
        offsets->push_back(entry);
    };
    const ULONGLONG blockStart = file.GetPosition();
    note("icns", blockStart);
    file.Write("icns", 4);
    // The 8 is a placeholder that covers just the block header; the real length is known only
    // after the elements are written and is filled in at the end.
    WriteBE32(file, 8);
    DWORD total = 8;
    static const BYTE zeros[4] = {};
    for (const IcnsElement& e : elements) {
        const char* type = IcnsElementTable[e.row].type;
        note(type, file.GetPosition());
        file.Write(type, 4);
        DWORD length;
        if (IsIcnsImageAndMaskRow(e.row)) {
            // The layout needs two parts of equal size, so the mask is written twice when the
            // image is missing or differs in size. A 32 x 32 mask has 4 x 32 = 128 bytes, which
            // gives an element length of 2 x 128 + 8 = 264.
            const std::vector<BYTE>& image = e.image.size() == e.mask.size() ? e.image : e.mask;
            length = static_cast<DWORD>(2 * e.mask.size() + 8);
            WriteBE32(file, length);
            file.Write(image.data(), static_cast<UINT>(image.size()));
            file.Write(e.mask.data(), static_cast<UINT>(e.mask.size()));
        } else {
            const std::vector<BYTE>& payload = payloadOf(e);
            const bool it32 = e.row == ICNS_IT32;
            // Element lengths include their own 8-byte header and, for this type, the four zero
            // bytes that precede the packed channels.
            length = static_cast<DWORD>(payload.size() + 8 + (it32 ? 4 : 0));
            WriteBE32(file, length);
            if (it32) file.Write(zeros, 4);
            file.Write(payload.data(), static_cast<UINT>(payload.size()));
        }
        total += length;
    }
    const ULONGLONG end = file.GetPosition();
    // Skips the 4-byte magic to overwrite the placeholder. With a single element of 264 bytes the
    // total is 272. The position then returns to the end of the block, so the caller can go on
    // writing after it.
    file.Seek(static_cast<LONGLONG>(blockStart + 4), CFile::begin);
    WriteBE32(file, total);
    file.Seek(static_cast<LONGLONG>(end), CFile::begin);
    return TRUE;
}

BOOL WriteIcnsFile(CFile& file, const std::vector<IcnsPicture>& pictures, int warn, std::vector<IcnsOffsetEntry>* offsets)
{
    std::vector<IcnsElement> elements;
    // Running out of memory returns here without a message even when warn is set; the message
    // belongs to the case where no element is left to write.
    if (!BuildIcnsElements(pictures, elements)) return FALSE;
    return WriteIcnsElements(file, elements, warn, offsets);
}

// Mirrors the choices of BuildIcnsElements and must change along with them. The image and the mask
// may be found in different table rows of the same size.
BOOL IsMacIconFormat(int width, int height, int depth)
{
    if (depth == 24) return FALSE;
    const int bits = depth == 32 ? 24 : depth;
    int maskBits = 1;
    // Above 128 pixels wide the alpha travels inside the compressed image, so the mask test
    // becomes a search for a row of that size without mask bits.
    if (depth == 32) maskBits = width <= 128 ? 8 : 0;
    bool image = false, mask = false;
    for (const IcnsElementType& t : IcnsElementTable) {
        if (t.width != width || t.height != height) continue;
        if (t.imageBits == bits) image = true;
        if (t.maskBits == maskBits) mask = true;
    }
    return image && mask ? TRUE : FALSE;
}
