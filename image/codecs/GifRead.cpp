// The GIF decoder: records, extensions, image descriptors and LZW data read through a
// bounds-checked buffered cursor, decoded straight into the logical screen's rows.
#include "image/codecs/GifFile.h"
#include "common/ByteCursor.h"
#include "common/StatusProgress.h"
#include "fx/fx.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "globals/AppGlobals.h"
#include <cstring>
#include <vector>

namespace {

// The pixel bytes one read may allocate: the screen buffer and every frame bitmap together. The
// logical screen is declared, not stored: a file of a few bytes can name a screen of a gigabyte
// and a frame per image record, each a whole screen. So the budget grows with the file's size
// (real files, animated ones included, make at most some tens of times their size), starts high
// enough for any small file of a modest screen, and stops at 512 MB for all frames together.
// A file past its budget is refused before anything is allocated or decoded.
constexpr unsigned long long kPixelBytesPerFileByte = 512;
constexpr unsigned long long kMinPixelBudget = 16ull << 20;
constexpr unsigned long long kMaxPixelBudget = 512ull << 20;

unsigned long long PixelBudget(ULONGLONG fileSize)
{
    const unsigned long long byFile = fileSize * kPixelBytesPerFileByte;
    return byFile < kMinPixelBudget ? kMinPixelBudget : byFile > kMaxPixelBudget ? kMaxPixelBudget : byFile;
}

// Interlaced images are stored in four passes: first row and step of each.
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};

// ---------------------------------------------------------------------------------------------
// The buffered cursor over the file.

bool ReadBytes(GifReadContext& c, void* out, DWORD n)
{
    BYTE* dest = static_cast<BYTE*>(out);
    while (n > 0) {
        if (c.bufferPos == c.bufferLength) {
            DWORD got = 0;
            if (!ReadFile(c.file, c.buffer, sizeof c.buffer, &got, nullptr) || got == 0) return false;
            c.bufferLength = got;
            c.bufferPos = 0;
        }
        DWORD take = c.bufferLength - c.bufferPos;
        if (take > n) take = n;
        memcpy(dest, c.buffer + c.bufferPos, take);
        c.bufferPos += take;
        c.position += take;
        dest += take;
        n -= take;
    }
    return true;
}

bool ReadByte(GifReadContext& c, BYTE& b) { return ReadBytes(c, &b, 1); }

bool ReadColorMap(GifReadContext& c, int bits, GifColor* map)
{
    BYTE raw[256 * 3];
    const DWORD n = (1u << bits) * 3;
    if (!ReadBytes(c, raw, n)) return false;
    for (int i = 0; i < (1 << bits); ++i) map[i] = {raw[i * 3], raw[i * 3 + 1], raw[i * 3 + 2]};
    return true;
}

// Skips data sub-blocks up to and including the zero-length block; false when the file ends.
bool SkipSubBlocks(GifReadContext& c)
{
    for (;;) {
        BYTE length = 0;
        if (!ReadByte(c, length)) return false;
        if (length == 0) return true;
        BYTE skip[255];
        if (!ReadBytes(c, skip, length)) return false;
    }
}

constexpr BYTE kGraphicControlLabel = 0xF9;

// An extension record after its "!" byte: its first data block is read, the others skipped.
// Only a graphic control block (label 0xF9) carries frame values: its 4-byte first block.
struct Extension {
    bool control = false;
    bool hasValues = false;
    BYTE values[4] = {};   // flags, delay (2 bytes), transparent index
};

bool ReadExtension(GifReadContext& c, Extension& e)
{
    BYTE label = 0, length = 0, first[256];
    if (!ReadByte(c, label) || !ReadByte(c, length)) return false;
    if (length > 0 && (!ReadBytes(c, first, length) || !SkipSubBlocks(c))) return false;
    e.control = label == kGraphicControlLabel;
    e.hasValues = e.control && length == 4;
    if (e.hasValues) memcpy(e.values, first, 4);
    return true;
}


// The image descriptor after its "," byte, with its local map, and the minimum code size.
bool ReadImageDescriptor(GifReadContext& c)
{
    BYTE d[9];
    if (!ReadBytes(c, d, sizeof d)) return false;
    const CByteCursor descriptor(d, sizeof d);
    c.left = descriptor.U16At(0);
    c.top = descriptor.U16At(2);
    c.width = descriptor.U16At(4);
    c.height = descriptor.U16At(6);
    c.interlaced = (d[8] & 0x40) != 0;
    c.localBits = (d[8] & 0x07) + 1;
    if (d[8] & 0x80) {
        if (!ReadColorMap(c, c.localBits, c.localMap)) return false;
        c.hasLocalMap = true;
    }
    c.pendingPixels = static_cast<long long>(c.width) * c.height;
    BYTE codeSize = 0;
    if (!ReadByte(c, codeSize)) return false;
    // Codes start one bit wider than the minimum code size and may not pass 12 bits.
    if (codeSize > 11) return false;
    c.minCodeSize = codeSize;
    return true;
}

bool FitsScreen(const GifReadContext& c)
{
    return c.left + c.width <= c.screenWidth && c.top + c.height <= c.screenHeight;
}

// ---------------------------------------------------------------------------------------------
// LZW decoding.

void ResetCodeWidth(GifReadContext& c)
{
    c.codeWidth = c.minCodeSize + 1;
    c.codeLimit = 1 << c.codeWidth;
    c.nextFree = c.clearCode + 2;
    c.lastCode = -1;
}

void ResetDecoder(GifReadContext& c)
{
    c.clearCode = 1 << c.minCodeSize;
    c.endCode = c.clearCode + 1;
    ResetCodeWidth(c);
    c.bitBuffer = 0;
    c.bitCount = 0;
    c.blockLength = 0;
    c.blockPos = 0;
    c.dataEnded = false;
    c.stackTop = 0;
    for (int i = 0; i < c.clearCode; ++i) {
        c.prefix[i] = 0;
        c.suffix[i] = static_cast<BYTE>(i);
    }
}

// The next code, least significant bit first from the data sub-blocks; -1 when the data ends
// (a zero-length block before the image is complete counts as damage) or the file ends.
int NextCode(GifReadContext& c)
{
    while (c.bitCount < c.codeWidth) {
        if (c.blockPos == c.blockLength) {
            BYTE length = 0;
            if (!ReadByte(c, length)) return -1;
            if (length == 0) {
                c.dataEnded = true;
                return -1;
            }
            if (!ReadBytes(c, c.block, length)) return -1;
            c.blockLength = length;
            c.blockPos = 0;
        }
        c.bitBuffer |= static_cast<DWORD>(c.block[c.blockPos++]) << c.bitCount;
        c.bitCount += 8;
    }
    const int code = static_cast<int>(c.bitBuffer & ((1u << c.codeWidth) - 1));
    c.bitBuffer >>= c.codeWidth;
    c.bitCount -= c.codeWidth;
    return code;
}

// Decodes the pixels of one code onto the output stack (the stack is empty on entry).
bool ExpandCode(GifReadContext& c, int code)
{
    if (c.lastCode < 0) {
        if (code >= c.clearCode) return false;   // the first code after a clear is a pixel
        c.stack[c.stackTop++] = static_cast<BYTE>(code);
        c.firstPixel = code;
        c.lastCode = code;
        return true;
    }
    int current;
    if (code < c.nextFree && code != c.clearCode && code != c.endCode) {
        current = code;
    } else if (code == c.nextFree) {
        c.stack[c.stackTop++] = static_cast<BYTE>(c.firstPixel);
        current = c.lastCode;
    } else {
        return false;
    }
    while (current >= c.clearCode) {
        if (c.stackTop >= 4095 || current > 4095) return false;
        c.stack[c.stackTop++] = c.suffix[current];
        current = c.prefix[current];
    }
    c.stack[c.stackTop++] = static_cast<BYTE>(current);
    c.firstPixel = current;
    if (c.nextFree < 4096) {
        c.prefix[c.nextFree] = static_cast<WORD>(c.lastCode);
        c.suffix[c.nextFree] = static_cast<BYTE>(current);
        ++c.nextFree;
        if (c.nextFree >= c.codeLimit && c.codeWidth < 12) {
            ++c.codeWidth;
            c.codeLimit <<= 1;
        }
    }
    c.lastCode = code;
    return true;
}

// Decodes the next width pixels of the image into row.
bool ReadGifLine(GifReadContext& c, BYTE* row, int width)
{
    if (c.pendingPixels - width < 0) return false;
    int x = 0;
    while (x < width) {
        if (c.stackTop > 0) {
            row[x++] = c.stack[--c.stackTop];
            continue;
        }
        const int code = NextCode(c);
        if (code < 0 || code == c.endCode) return false;
        if (code == c.clearCode) {
            ResetCodeWidth(c);
            continue;
        }
        if (!ExpandCode(c, code)) return false;
    }
    c.pendingPixels -= width;
    return true;
}

// After the image's last pixel: the rest of its data blocks, up to the zero-length block.
void FinishImageData(GifReadContext& c)
{
    if (!c.dataEnded) SkipSubBlocks(c);
    c.dataEnded = true;
}

// Decodes the current image into the screen rows at (left, top). With a transparent index and
// rowBuffer, only pixels that differ from it are copied to the screen.
template <class Progress>
bool DecodeImage(GifReadContext& c, std::vector<BYTE>& screen, int transparentIndex, std::vector<BYTE>* rowBuffer,
                 Progress progress)
{
    ResetDecoder(c);
    const size_t stride = c.screenWidth;
    int done = 0;
    auto decodeRow = [&](int y) {
        BYTE* target = screen.data() + static_cast<size_t>(c.top + y) * stride + c.left;
        if (!rowBuffer) return ReadGifLine(c, target, c.width);
        if (!ReadGifLine(c, rowBuffer->data(), c.width)) return false;
        for (int x = 0; x < c.width; ++x)
            if ((*rowBuffer)[x] != transparentIndex) target[x] = (*rowBuffer)[x];
        return true;
    };
    if (c.interlaced) {
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kPassStart[pass]; y < c.height; y += kPassStep[pass]) {
                if (!decodeRow(y)) return false;
                progress(++done, c.height);
            }
    } else {
        for (int y = 0; y < c.height; ++y) {
            if (!decodeRow(y)) return false;
            progress(++done, c.height);
        }
    }
    FinishImageData(c);
    return true;
}

// The screen as an 8-bit packed bitmap over the colour map in use (the local map, else the
// global one; black where neither reaches).
HGLOBAL GifScreenToDib(const GifReadContext& c, const std::vector<BYTE>& screen)
{
    HGLOBAL dib = CreateDibBlock(c.screenWidth, c.screenHeight, 8, false);
    if (!dib) return nullptr;
    DibLock lock(dib);
    if (!lock) {
        GlobalFree(dib);
        return nullptr;
    }
    BITMAPINFOHEADER* h = lock.Info();
    const DWORD stride = DibStride(c.screenWidth, 8);
    h->biSizeImage = stride * c.screenHeight;
    h->biClrUsed = 256;
    h->biClrImportant = 1u << (c.globalBits < 8 ? c.globalBits : 8);
    h->biXPelsPerMeter = h->biYPelsPerMeter = 0;
    const GifColor* map = c.hasLocalMap ? c.localMap : (c.hasGlobalMap ? c.globalMap : nullptr);
    const int entries = map ? 1 << (c.hasLocalMap ? c.localBits : c.globalBits) : 0;
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(DibColorTable(h));
    for (int i = 0; i < 256; ++i)
        table[i] = i < entries ? RGBQUAD{map[i].blue, map[i].green, map[i].red, 0} : RGBQUAD{0, 0, 0, 0};
    BYTE* pixels = lock.Pixels();
    for (int y = 0; y < c.screenHeight; ++y) {
        BYTE* row = pixels + static_cast<size_t>(stride) * (c.screenHeight - 1 - y);
        memcpy(row, screen.data() + static_cast<size_t>(y) * c.screenWidth, c.screenWidth);
        memset(row + c.screenWidth, 0, stride - c.screenWidth);
    }
    return dib;
}

size_t ScreenBytes(const GifReadContext& c) { return static_cast<size_t>(c.screenWidth) * c.screenHeight; }

unsigned long long FrameBytes(const GifReadContext& c)
{
    return static_cast<unsigned long long>(DibStride(c.screenWidth, 8)) * c.screenHeight;
}

// The screen buffer and the given number of frame bitmaps fit the file's budget.
bool WithinBudget(const GifReadContext& c, unsigned long long frames)
{
    return (frames + 1) * FrameBytes(c) <= PixelBudget(c.fileSize);
}

// Sizes a byte buffer, zero-filled; false when memory runs out.
bool AllocateBytes(std::vector<BYTE>& bytes, size_t size)
{
    try {
        bytes.assign(size, 0);
    } catch (...) {
        return false;
    }
    return true;
}

// The number of images the file holds up to its end record or the first damage: each with a
// descriptor that fits the screen and all of its data blocks present. Reads the records once,
// decodes nothing and allocates nothing.
unsigned long long CountImagesPresent(LPCWSTR path)
{
    std::unique_ptr<GifReadContext> c = OpenGifFile(path);
    if (!c) return 0;
    unsigned long long images = 0;
    for (;;) {
        BYTE record = 0;
        if (!ReadByte(*c, record)) break;
        if (record == '!') {
            Extension e;
            if (!ReadExtension(*c, e)) break;
        } else if (record == ',') {
            if (!ReadImageDescriptor(*c) || !FitsScreen(*c) || !SkipSubBlocks(*c)) break;
            ++images;
        } else {
            break;
        }
    }
    return images;
}

// Frame values pending for the next image, from its graphic control block.
struct PendingFrame {
    int delay = 4;              // hundredths of a second
    int transparentIndex = -1;
    int disposal = 0;
};

}  // namespace

GifReadContext::~GifReadContext()
{
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

std::unique_ptr<GifReadContext> OpenGifFile(LPCWSTR path)
{
    if (!path) return nullptr;
    std::unique_ptr<GifReadContext> c(new (std::nothrow) GifReadContext);
    if (!c) return nullptr;
    c->file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (c->file == INVALID_HANDLE_VALUE) return nullptr;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(c->file, &size) || size.QuadPart == 0) return nullptr;
    c->fileSize = static_cast<ULONGLONG>(size.QuadPart);
    BYTE header[13];
    if (!ReadBytes(*c, header, sizeof header)) return nullptr;
    // "GIFVER": the stamp is compared over its first three characters; the version is not read.
    if (memcmp(header, "GIF", 3) != 0) return nullptr;
    const CByteCursor screen(header, sizeof header);
    c->screenWidth = screen.U16At(6);
    c->screenHeight = screen.U16At(8);
    const BYTE packed = header[10];
    c->colorResolution = ((packed >> 4) & 0x07) + 1;
    c->globalBits = (packed & 0x07) + 1;
    c->backgroundIndex = header[11];
    if (packed & 0x80) {
        if (!ReadColorMap(*c, c->globalBits, c->globalMap)) return nullptr;
        c->hasGlobalMap = true;
    }
    // The frame bitmap is as large as the screen; refuse screens no bitmap can hold.
    if (static_cast<unsigned long long>(DibStride(c->screenWidth, 8)) * c->screenHeight > kMaxDibPixelBytes)
        return nullptr;
    return c;
}

HGLOBAL ReadGifFile(LPCWSTR path, int* transparentIndex)
{
    if (transparentIndex) *transparentIndex = -1;
    StatusProgressScope progress(ReadProgressEnabled(), u"");
    std::unique_ptr<GifReadContext> c = OpenGifFile(path);
    if (!c || !WithinBudget(*c, 1)) return nullptr;
    std::vector<BYTE> screen;   // allocated at the first image

    HGLOBAL result = nullptr;
    int transparent = -1;
    for (;;) {
        BYTE record = 0;
        if (!ReadByte(*c, record)) break;
        if (record == '!') {
            Extension e;
            if (!ReadExtension(*c, e)) break;
            if (e.hasValues && (e.values[0] & 1) && transparent < 0) transparent = e.values[3];
        } else if (record == ',') {
            // Only the first image is shown; the extensions before the second still count.
            if (result) break;
            if (!ReadImageDescriptor(*c) || !FitsScreen(*c) || !AllocateBytes(screen, ScreenBytes(*c))) break;
            auto step = [&](int rows, int height) { progress.Step(rows, height); };
            if (!DecodeImage(*c, screen, -1, nullptr, step)) break;
            result = GifScreenToDib(*c, screen);
            if (!result) break;
            c->hasLocalMap = false;
        } else {
            break;   // ";" ends the file; anything else is damage
        }
    }
    if (result && transparentIndex) *transparentIndex = transparent;
    return result;
}

int LoadGifFrames(LPCWSTR path, CObArray& frames)
{
    StatusProgressScope progress(ReadProgressEnabled(), u"");
    std::unique_ptr<GifReadContext> c = OpenGifFile(path);
    if (!c) return 0;
    std::vector<BYTE> screen, rowBuffer;   // allocated at the first image
    const unsigned long long images = CountImagesPresent(path);
    if (!WithinBudget(*c, images)) return 0;

    int added = 0;
    PendingFrame pending;
    int previousDisposal = 0;
    bool first = true;
    for (;;) {
        BYTE record = 0;
        if (!ReadByte(*c, record)) break;
        if (record == '!') {
            Extension e;
            if (!ReadExtension(*c, e)) break;
            // comments and application blocks between a control block and its image leave the
            // frame values as they are
            if (!e.control) continue;
            pending = PendingFrame();
            if (e.hasValues) {
                pending.delay = CByteCursor(e.values, sizeof e.values).U16At(1);
                pending.disposal = (e.values[0] >> 2) & 0x07;
                if (e.values[0] & 1) pending.transparentIndex = e.values[3];
            }
        } else if (record == ',') {
            // never more frames than were counted against the budget
            if (static_cast<unsigned long long>(added) >= images) break;
            if (!ReadImageDescriptor(*c) || !FitsScreen(*c)) break;
            if (first && (!AllocateBytes(screen, ScreenBytes(*c)) || !AllocateBytes(rowBuffer, c->screenWidth))) break;
            if (first || previousDisposal == 2)
                memset(screen.data(), pending.transparentIndex >= 0 ? pending.transparentIndex : 255, screen.size());
            const bool direct = previousDisposal == 2 || pending.transparentIndex < 0;
            auto noProgress = [](int, int) {};
            if (!DecodeImage(*c, screen, pending.transparentIndex, direct ? nullptr : &rowBuffer, noProgress)) break;

            HGLOBAL dib = GifScreenToDib(*c, screen);
            if (!dib) break;
            CDIB* frame = new (std::nothrow) CDIB;
            if (!frame) {
                GlobalFree(dib);
                break;
            }
            frame->SetDib(dib);
            frame->m_nFrameDelay = pending.delay * 10;
            frame->m_nColorTableBits = c->globalBits;
            frame->m_nTransparentIndex = -1;
            if (pending.transparentIndex >= 0 &&
                memchr(screen.data(), pending.transparentIndex, screen.size()) != nullptr)
                frame->m_nTransparentIndex = pending.transparentIndex;
            frames.Add(frame);
            ++added;
            first = false;

            previousDisposal = pending.disposal;
            pending = PendingFrame();
            c->hasLocalMap = false;
            progress.Step(c->position, c->fileSize);
        } else {
            break;
        }
    }
    return added;
}
