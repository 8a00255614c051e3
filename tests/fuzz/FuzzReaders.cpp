// The readers the harness drives, their seeds and the fields of their formats.
#include "tests/fuzz/FuzzHarness.h"
#include "tests/support/TestSupport.h"
#include "tests/support/PngBuild.h"
#include "browser/ExplorerElement.h"
#include "browser/PreviewPack.h"
#include "common/Qvzb.h"
#include "fx/Collections.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/Ani.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/MacResourceFork.h"
#include "image/AlphaMask.h"
#include "image/Dib.h"
#include "image/codecs/GifFile.h"
#include "image/codecs/ImageLibrary.h"
#include "native/NativeFreeImage.h"
#include "image/codecs/PngFile.h"
#include "image/codecs/PsdFile.h"
#include "globals/AppSettings.h"
#include "fx/File.h"
#include <cstdlib>
#include <cstring>

namespace fuzz {

namespace {

// ----- seeds

// The files matching pattern (a folder path ending in a wildcard name).
std::vector<u16> Glob(const u16& pattern, size_t maxBytes = 4u << 20)
{
    // FindFirstFileW gives bare names, so the folder part of the pattern, with its backslash, is
    // put in front of each result.
    std::vector<u16> files;
    const size_t slash = pattern.rfind(u'\\');
    const u16 folder = pattern.substr(0, slash + 1);
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    // A pattern without a match, or a missing folder, gives an empty list and no error; the reader
    // then has only its made seeds, if it has such.
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        // In a do-while loop, continue goes to the condition, so the next file is still fetched
        // when one is passed over.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // A non-zero high part means 4 GB or more, which the comparison of the low part alone
        // would miss.
        if (found.nFileSizeHigh || found.nFileSizeLow > maxBytes) continue;
        files.push_back(folder + found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return files;
}

// Puts the lists one after the other, in order; a path found in two of them stays twice.
std::vector<u16> Join(std::initializer_list<std::vector<u16>> lists)
{
    std::vector<u16> all;
    for (const auto& l : lists) all.insert(all.end(), l.begin(), l.end());
    return all;
}

// The array holds plain pointers, so the objects are deleted before the list is emptied. The array
// can be used again afterwards.
void Free(CObArray& list)
{
    for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list.GetAt(i);
    list.RemoveAll();
}

// Asks every image of the icons for its record: PNG data read is decoded only then.
void DecodeEveryImage(CObArray& icons)
{
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) {
        // The cast is unchecked: only lists whose elements are icon groups may be passed here.
        auto* icon = static_cast<CIconGroup*>(icons.GetAt(i));
        for (int j = 0; j < icon->GetImageCount(); ++j) icon->GetImage(j)->GetRecord();
    }
}

// Appends the low width bytes of v, lowest first: 0x100F with width 4 gives 0F 10 00 00. Width may
// be at most 4, as a shift by 32 or more is undefined; higher bytes of v that do not fit are
// dropped.
void PutLe(Bytes& b, uint32_t v, int width)
{
    for (int i = 0; i < width; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
// The same with the highest byte first: 474 with width 2 gives 01 DA.
void PutBe(Bytes& b, uint32_t v, int width)
{
    for (int i = width - 1; i >= 0; --i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A small picture of a few colours, 24 bits, as a packed bitmap.
HGLOBAL SmallPicture(int width, int height)
{
    // Bitmap rows are padded to four bytes: a width of 9 needs 27 bytes and takes 28.
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    // The zeroed block leaves the header fields not set below at 0, which means uncompressed and
    // no colour table, and also clears the row padding. The caller gets the handle.
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + stride * height);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = 24;
    BYTE* px = reinterpret_cast<BYTE*>(h + 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Bytes are in blue, green, red order, and the positive height makes the first row the
            // bottom one. Values wrap at 256: x = 8 gives blue 320 - 256 = 64.
            BYTE* p = px + y * stride + x * 3;
            p[0] = static_cast<BYTE>(x * 40);
            p[1] = static_cast<BYTE>(y * 40);
            p[2] = static_cast<BYTE>((x ^ y) * 30);
        }
    GlobalUnlock(dib);
    return dib;
}

// The picture written through the program's writer of the extension's format.
Bytes SavedPicture(const char16_t* extension)
{
    CDIB dib;
    dib.SetDib(SmallPicture(9, 7));
    const u16 path = TestTempDir() + u"\\seed" + extension;
    Bytes bytes;
    // When the writer fails the result stays empty, which One turns into no seed at all. The file
    // is deleted in both cases.
    if (dib.Save(path.c_str())) ReadFileBytes(path, bytes);
    DeleteFileW(path.c_str());
    return bytes;
}

// Wraps one made file as a seed list. Empty bytes mean that making it failed and give an empty
// list, so the round never mutates an empty seed from here.
std::vector<Bytes> One(Bytes b)
{
    std::vector<Bytes> v;
    if (!b.empty()) v.push_back(std::move(b));
    return v;
}

// ----- fields

std::vector<Field> Fixed(std::initializer_list<Field> list, const Bytes& seed)
{
    // Keeps only the fields that lie wholly inside the seed, so the format tables can be written
    // for a full header: the field {22, 2} needs 24 bytes and is dropped for a seed of 23.
    std::vector<Field> out;
    for (const Field& f : list)
        if (f.offset + f.width <= seed.size()) out.push_back(f);
    return out;
}

// Neither this nor Be32 checks bounds: the caller must have made sure that at + 4 is within the
// bytes. The top byte is widened to unsigned first, because a value of 0x80 or more shifted by 24
// would not fit an int.
uint32_t Le32(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24); }
uint32_t Be32(const Bytes& b, size_t at) { return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; }

// RIFF chunks (four-character code, little-endian size), lists walked too.
void RiffFields(const Bytes& b, size_t at, size_t end, std::vector<Field>& out, int depth = 0)
{
    // Each turn needs a whole 8-byte chunk header before end. The count limits how many fields a
    // seed made of tiny chunks can yield.
    for (int n = 0; n < 4096 && at + 8 <= end; ++n) {
        const uint32_t size = Le32(b, at + 4);
        out.push_back({at + 4, 4, false});
        if (memcmp(&b[at], "anih", 4) == 0)
            for (size_t f = 4; f < 36; f += 4) out.push_back({at + 8 + f, 4, false});
        // A list's four-byte type follows its size, so its chunks begin at at + 12. The nested
        // walk ends where the list or its parent ends, whichever comes first, and goes at most two
        // levels down.
        if (memcmp(&b[at], "LIST", 4) == 0 && depth < 2 && size >= 4 && at + 12 <= end)
            RiffFields(b, at + 12, std::min<size_t>(end, at + 8 + size), out, depth + 1);
        // The size field has been listed already, so a chunk that claims more than is left still
        // offers its field; only the walk stops.
        if (size > end - at - 8) break;
        // Chunks start at even offsets, with a pad byte not counted in the size: a size of 5 moves
        // on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
}

// Chunks of a four-character code followed by a big-endian length counting the header (icns) or
// not (IFF), or of a big-endian length followed by the code (PNG, MNG).
void BeChunkFields(const Bytes& b, size_t at, bool lengthFirst, bool lengthCountsHeader, std::vector<Field>& out)
{
    for (int n = 0; n < 4096 && at + 8 <= b.size(); ++n) {
        const size_t lengthAt = lengthFirst ? at : at + 4;
        const uint32_t length = Be32(b, lengthAt);
        out.push_back({lengthAt, 4, true});
        // Length-first chunks whose length leaves the header out add 12: length, code and the
        // checksum behind the data. Code-first ones add 8. A PNG header chunk of length 13 thus
        // takes 25 bytes, from 8 to 33. The sum is 64 bits wide so that a length near 4 GB cannot
        // wrap to a small step.
        const uint64_t step = lengthCountsHeader ? length : static_cast<uint64_t>(length) + (lengthFirst ? 12 : 8);
        // A step below 8 would not get past the chunk's own header, and 0 would stay in place for
        // all remaining turns.
        if (step < 8 || step > b.size() - at) break;
        at += static_cast<size_t>(step);
    }
}

std::vector<Field> IcoFields(const Bytes& b)
{
    std::vector<Field> out = Fixed({{2, 2, false}, {4, 2, false}}, b);
    if (b.size() < 6) return out;
    // The count comes from the file and may claim up to 65535 entries; 64 keep the list short, and
    // the loop also ends at the last entry that is wholly present.
    const size_t count = std::min<size_t>(b[4] | (b[5] << 8), 64);
    for (size_t i = 0; i < count && 6 + 16 * (i + 1) <= b.size(); ++i) {
        const size_t e = 6 + 16 * i;
        // Width, height, colour count, planes, bit count, data size and data offset of a 16-byte
        // directory entry; the reserved byte at 3 is left out.
        for (Field f : {Field{e, 1, false}, Field{e + 1, 1, false}, Field{e + 2, 1, false}, Field{e + 4, 2, false},
                        Field{e + 6, 2, false}, Field{e + 8, 4, false}, Field{e + 12, 4, false}})
            out.push_back(f);
        const size_t image = Le32(b, e + 12);
        // These are offsets in a bitmap header, where 12 and 14 (planes and bit count) are two
        // bytes wide. If the image is a PNG instead, 16 and 20 fall on its width and height.
        for (size_t f : {0, 4, 8, 12, 14, 16, 20, 32, 36})
            if (image + f + 4 <= b.size()) out.push_back({image + f, f == 12 || f == 14 ? 2 : 4, false});
    }
    return out;
}

std::vector<Field> AniFields(const Bytes& b)
{
    // The size at 4 covers the whole RIFF file. The chunks start at 12, after the RIFF code, that
    // size and the form type.
    std::vector<Field> out = Fixed({{4, 4, false}}, b);
    RiffFields(b, 12, b.size(), out);
    return out;
}

std::vector<Field> IcnsFields(const Bytes& b)
{
    // The total length at 4 is followed by the elements from 8 on, whose lengths count their own
    // 8-byte headers.
    std::vector<Field> out = Fixed({{4, 4, true}}, b);
    BeChunkFields(b, 8, false, true, out);
    return out;
}

std::vector<Field> PsdFields(const Bytes& b)
{
    // Channels, height, width, depth and colour mode of the fixed 26-byte header.
    std::vector<Field> out = Fixed({{12, 2, true}, {14, 4, true}, {18, 4, true}, {22, 2, true}, {24, 2, true}}, b);
    size_t at = 26;
    // Three sections follow the header, each led by its own length: colour mode data, image
    // resources, then layers and masks. Each one is found only by stepping over the one before it.
    for (int section = 0; section < 3 && at + 4 <= b.size(); ++section) {
        out.push_back({at, 4, true});
        if (section == 2) {   // layer and mask information: the layer information's length and count
            if (at + 10 <= b.size()) out.push_back({at + 4, 4, true}), out.push_back({at + 8, 2, true});
            // The layer records are not parsed. The first 400 bytes after the layer count are
            // covered with overlapping fields every two bytes, four bytes wide where the file
            // offset divides by 4 and two bytes wide elsewhere.
            for (size_t f = at + 10; f + 4 <= b.size() && f < at + 10 + 400; f += 2) out.push_back({f, f % 4 ? 2 : 4, true});
        }
        at += 4 + static_cast<size_t>(Be32(b, at));
    }
    return out;
}

std::vector<Field> GifFields(const Bytes& b)
{
    std::vector<Field> out = Fixed({{6, 2, false}, {8, 2, false}, {10, 1, false}}, b);
    // Blocks are not followed: any byte 0x2C behind the 13 bytes of signature and screen
    // descriptor is taken for a descriptor, even inside a colour table or pixel data. A wrong
    // guess costs only a useless field, and the limit keeps such guesses from filling the list.
    for (size_t i = 13; i + 10 <= b.size() && out.size() < 200; ++i)
        if (b[i] == 0x2C) {   // an image descriptor's left, top, width, height, flags
            for (size_t f = 1; f <= 7; f += 2) out.push_back({i + f, 2, false});
            out.push_back({i + 9, 1, false});
        }
    return out;
}

std::vector<Field> BmpFields(const Bytes& b)
{
    // Offsets 2 and 10 are in the file header, and the bitmap header starts at 14. Offset 54 is
    // the first value after a 40-byte bitmap header, a colour mask or palette entry where there is
    // one.
    return Fixed({{2, 4, false}, {10, 4, false}, {14, 4, false}, {18, 4, false}, {22, 4, false}, {26, 2, false},
                  {28, 2, false}, {30, 4, false}, {34, 4, false}, {46, 4, false}, {50, 4, false}, {54, 4, false}},
                 b);
}

std::vector<Field> PngFields(const Bytes& b)
{
    // Width, height, bit depth and colour type of the header chunk, whose data starts at 16. The
    // MNG reader uses this list too, since its own header chunk also has width and height at 16
    // and 20.
    std::vector<Field> out = Fixed({{16, 4, true}, {20, 4, true}, {24, 1, true}, {25, 1, true}}, b);
    BeChunkFields(b, 8, true, false, out);
    return out;
}

std::vector<Field> MetafileFields(const Bytes& b)
{
    // One table serves both Windows metafiles and enhanced ones; offsets 48, 52, 56 and 68 are an
    // enhanced header's byte count, record count, handle count and palette entry count.
    std::vector<Field> out = Fixed({{4, 4, false}, {6, 4, false}, {12, 4, false}, {48, 4, false}, {52, 4, false},
                                    {56, 2, false}, {68, 4, false}},
                                   b);
    // enhanced records: type and size every record
    size_t at = b.size() >= 8 ? Le32(b, 4) : 0;
    // An enhanced file's header is itself the first record, so its size at 4 is where the second
    // one starts. A record size below 8 or past the end stops the walk; a size of 0 would
    // otherwise repeat the same record.
    for (int n = 0; n < 2000 && at + 8 <= b.size(); ++n) {
        out.push_back({at + 4, 4, false});
        out.push_back({at + 8, 4, false});
        const uint32_t size = Le32(b, at + 4);
        if (size < 8 || size > b.size() - at) break;
        at += size;
    }
    return out;
}

std::vector<Field> Jp2Fields(const Bytes& b)
{
    std::vector<Field> out;
    // JP2 boxes have the length first and count their header in it. A bare code stream begins FF
    // 4F FF 51, which read as a length exceeds the file, so the walk ends after one field and the
    // search below does the work.
    BeChunkFields(b, 0, true, true, out);
    for (size_t i = 0; i + 4 <= b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0x51 && i + 42 <= b.size()) {   // SIZ: sizes, offsets, tiles, components
            // Step 2 takes the segment's length and capability words as one field; steps 6 to 34
            // are the eight size and offset values. The component count at 38 is hit with the two
            // bytes behind it and then listed again by itself.
            for (size_t f = 2; f < 40; f += 4) out.push_back({i + f, 4, true});
            out.push_back({i + 38, 2, true});
        }
    return out;
}

std::vector<Field> ExeFields(const Bytes& b)
{
    std::vector<Field> out = Fixed({{60, 4, false}}, b);
    if (b.size() < 64) return out;
    // Offset 60 of the DOS header tells where the newer header starts. In the seed made by NeSeeds
    // that is an NE header at 64, which gets the same fields.
    const size_t pe = Le32(b, 60);
    if (pe + 0x100 > b.size()) return out;
    // 64 fields, alternately four and two bytes wide: offset 4, the machine of a PE header, is
    // changed as a two-byte value, offset 8 as a four-byte one.
    for (size_t f = 0; f < 0x100; f += 4) out.push_back({pe + f, f % 8 ? 2 : 4, false});
    return out;
}

// For little-endian formats without a field list of their own: each aligned four-byte value in the
// first 256 bytes.
std::vector<Field> GenericLe(const Bytes& b)
{
    std::vector<Field> out;
    for (size_t f = 0; f + 4 <= b.size() && f < 256; f += 4) out.push_back({f, 4, false});
    return out;
}

std::vector<Field> GenericBe(const Bytes& b)
{
    std::vector<Field> out;
    // Widths alternate, four bytes at 0, two at 2, four at 4, so that two-byte sizes at even
    // offsets are changed alone as well as in pairs.
    for (size_t f = 0; f + 4 <= b.size() && f < 256; f += 2) out.push_back({f, f % 4 ? 2 : 4, true});
    return out;
}

// ----- the readers

void ReadIconFile(const u16& path)
{
    CObArray icons;
    // The result is not looked at, because refusing a damaged file is a proper outcome. Groups
    // loaded before a refusal are still decoded and freed, or they would pile up from one input to
    // the next.
    LoadIconFileGroups(path.c_str(), icons);
    DecodeEveryImage(icons);
    Free(icons);
}

// Any icon-bearing file through the reader its first bytes call for, whatever its name.
void ReadIconFileByContent(const u16& path)
{
    CObArray icons;
    LoadIconFileByContent(path.c_str(), icons);
    DecodeEveryImage(icons);
    Free(icons);
}

void ReadAni(const u16& path)
{
    CObArray steps;
    LoadAniFile(path.c_str(), steps);
    Free(steps);
}

void ReadLibrary(const u16& path)
{
    CObArray icons;
    ReadLibraryFileIcons(path.c_str(), icons);
    DecodeEveryImage(icons);
    Free(icons);
}

void ReadPsd(const u16& path)
{
    CPsdLayers layers;
    HGLOBAL dib = ReadPsdFile(path.c_str(), &layers, TRUE);
    // There is no picture when the file was refused; otherwise the handle is freed here. The
    // layers go with the local object.
    if (dib) GlobalFree(dib);
}

void ReadGif(const u16& path)
{
    CObArray frames;
    LoadGifFrames(path.c_str(), frames);
    Free(frames);
}

// Shared by all readers whose names begin with dib-. They differ in the extension of the path they
// are given, the seeds, the field list and the byte order.
void LoadDib(const u16& path)
{
    CDIB dib;
    dib.Load(path.c_str());
}

void ReadQvzb(const u16& path)
{
    Bytes bytes;
    if (!ReadFileBytes(path, bytes)) return;
    DWORD size = 0;
    BYTE* data = DecompressQvzb(bytes.data(), static_cast<DWORD>(bytes.size()), &size);
    // The buffer is released with free, which accepts the null pointer of a failed call.
    free(data);
}

void ReadClipboardBlock(const u16& path)
{
    Bytes bytes;
    // A movable block of 0 bytes has no memory to lock, so an empty input ends here.
    if (!ReadFileBytes(path, bytes) || bytes.empty()) return;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block) return;
    memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    {
        // The inner braces end the object's life before the block is freed, so its destructor
        // still runs while the block exists.
        CIconObject object(block);
    }
    GlobalFree(block);
}

// Clipboard blocks of the images of a few corpus icons.
std::vector<Bytes> ClipboardSeeds()
{
    std::vector<Bytes> seeds;
    for (const u16& path : Glob(CorpusPath(u"ico\\*.ico"), 64u << 10)) {
        CObArray icons;
        LoadIconFileGroups(path.c_str(), icons);
        // The limit of 12 is tested per icon while an icon adds up to two blocks, so 13 seeds are
        // possible.
        for (INT_PTR i = 0; i < icons.GetSize() && seeds.size() < 12; ++i) {
            auto* icon = static_cast<CIconGroup*>(icons.GetAt(i));
            for (int j = 0; j < icon->GetImageCount() && j < 2; ++j) {
                CIconObject object(*icon->GetImage(j), FALSE);
                HGLOBAL block = object.CopyToClipboardBlock();
                if (!block) continue;
                const BYTE* p = static_cast<const BYTE*>(GlobalLock(block));
                // GlobalSize may be larger than the size asked for at allocation, so a seed can
                // end in a few extra bytes.
                seeds.emplace_back(p, p + GlobalSize(block));
                GlobalUnlock(block);
                GlobalFree(block);
            }
        }
        // Freed before the limit is tested, so that leaving the loop does not leak the last file's
        // icons.
        Free(icons);
        if (seeds.size() >= 12) break;
    }
    return seeds;
}

// Small files of the formats the image library cannot read header-only, made here.
std::vector<Bytes> SgiSeeds()
{
    // A picture 4 wide and 3 high with 3 channels. The header is filled up to its fixed 512 bytes,
    // and 4 * 3 * 3 = 36 samples follow, 548 bytes in all.
    Bytes b;
    PutBe(b, 474, 2);
    b.push_back(0);   // verbatim
    b.push_back(1);   // one byte a sample
    PutBe(b, 3, 2);
    PutBe(b, 4, 2), PutBe(b, 3, 2), PutBe(b, 3, 2);
    b.resize(512, 0);
    for (int i = 0; i < 4 * 3 * 3; ++i) b.push_back(static_cast<unsigned char>(i * 7));
    return One(b);
}

std::vector<Bytes> DdsSeeds()
{
    Bytes b = {'D', 'D', 'S', ' '};
    PutLe(b, 124, 4);
    PutLe(b, 0x100F, 4);   // caps, height, width, pitch, pixel format
    PutLe(b, 4, 4), PutLe(b, 4, 4), PutLe(b, 16, 4), PutLe(b, 0, 4), PutLe(b, 0, 4);
    // The pixel format block starts at 76: 4 bytes of signature plus 72 of header. The second
    // resize ends the header at 4 + 124 = 128, where the pixels start.
    b.resize(76, 0);
    // The block's own size, flags for colour with alpha, no four-character code and 32 bits a
    // pixel, followed by the red, green, blue and alpha masks.
    PutLe(b, 32, 4), PutLe(b, 0x41, 4), PutLe(b, 0, 4), PutLe(b, 32, 4);
    PutLe(b, 0xFF0000, 4), PutLe(b, 0xFF00, 4), PutLe(b, 0xFF, 4), PutLe(b, 0xFF000000u, 4);
    PutLe(b, 0x1000, 4);
    b.resize(128, 0);
    for (int i = 0; i < 64; ++i) b.push_back(static_cast<unsigned char>(i * 5));
    std::vector<Bytes> seeds = One(b);
    Bytes dxt = b;   // the same picture in DXT1 blocks
    // Cuts the pixels off and keeps the header. The flags at 80 then say that a four-character
    // code is present at 84, and one 8-byte block holds the whole 4 x 4 picture.
    dxt.resize(128);
    dxt[80] = 4;
    memcpy(&dxt[84], "DXT1", 4);
    for (int i = 0; i < 8; ++i) dxt.push_back(static_cast<unsigned char>(0x30 + i));
    seeds.push_back(dxt);
    return seeds;
}

std::vector<Bytes> IffSeeds()
{
    Bytes body;
    const int w = 16, h = 4, planes = 4;
    for (int y = 0; y < h; ++y)
        for (int p = 0; p < planes; ++p) PutBe(body, 0x0F0Fu * static_cast<uint32_t>(p + y + 1), 2);
    // The four zeros are the FORM length, which is known only at the end and filled in there.
    Bytes b = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'I', 'L', 'B', 'M', 'B', 'M', 'H', 'D'};
    PutBe(b, 20, 4);
    PutBe(b, w, 2), PutBe(b, h, 2), PutBe(b, 0, 2), PutBe(b, 0, 2);
    b.push_back(planes), b.push_back(0), b.push_back(0), b.push_back(0);
    PutBe(b, 0, 2), b.push_back(1), b.push_back(1), PutBe(b, w, 2), PutBe(b, h, 2);
    b.insert(b.end(), {'C', 'M', 'A', 'P'});
    // Four planes can name 16 colours, at three bytes each 48.
    PutBe(b, 48, 4);
    for (int i = 0; i < 48; ++i) b.push_back(static_cast<unsigned char>(i * 5));
    b.insert(b.end(), {'B', 'O', 'D', 'Y'});
    PutBe(b, static_cast<uint32_t>(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    // The length leaves out the FORM code and itself: 136 bytes in all give 128.
    const uint32_t form = static_cast<uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<unsigned char>(form >> (24 - 8 * i));
    return One(b);
}

std::vector<Bytes> XbmSeeds()
{
    const char text[] = "#define seed_width 10\n#define seed_height 3\nstatic unsigned char seed_bits[] = {\n"
                        "0x01, 0x02, 0x03, 0x04, 0x05, 0x06};\n";
    // The array's terminating zero is left out, as a text file has none. Ten pixels need two bytes
    // a row, hence six values for three rows.
    return One(Bytes(text, text + sizeof text - 1));
}

std::vector<Bytes> WbmpSeeds()
{
    // Two zero bytes for type and header, then width 12 and height 3. Twelve pixels take two bytes
    // a row, so six data bytes follow.
    Bytes b = {0, 0, 12, 3};
    for (int i = 0; i < 6; ++i) b.push_back(static_cast<unsigned char>(0x5A ^ i));
    std::vector<Bytes> seeds = One(b);
    Bytes saved = SavedPicture(u".wbmp");
    if (!saved.empty()) seeds.push_back(saved);
    return seeds;
}

std::vector<Bytes> PictSeeds()
{
    // The 512 zero bytes are the file header in front of the picture data.
    Bytes b(512, 0);
    PutBe(b, 0, 2);
    // The order is top, left, bottom, right, so the frame is 6 wide and 4 high.
    PutBe(b, 0, 2), PutBe(b, 0, 2), PutBe(b, 4, 2), PutBe(b, 6, 2);   // frame
    PutBe(b, 0x0011, 2), PutBe(b, 0x02FF, 2);                          // version 2
    // The header opcode is followed by 24 bytes of data, then the end opcode. The picture draws
    // nothing, so it exercises the header and opcode parsing.
    PutBe(b, 0x0C00, 2);
    for (int i = 0; i < 24; ++i) b.push_back(0);
    PutBe(b, 0x00FF, 2);
    return One(b);
}

std::vector<Bytes> MngSeeds()
{
    std::vector<BYTE> png;
    HGLOBAL dib = SmallPicture(6, 5);
    const bool made = WritePngToMemory(dib, 0, png);
    GlobalFree(dib);
    // Without a PNG there is no frame to wrap, and below 8 bytes the copy from begin() + 8 would
    // start past the end.
    if (!made || png.size() < 8) return {};
    Bytes b = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The header chunk has seven four-byte values: width, height, ticks, layers, frames, play time
    // and profile, 7 * 4 = 28.
    PutBe(b, 28, 4);
    b.insert(b.end(), {'M', 'H', 'D', 'R'});
    PutBe(b, 6, 4), PutBe(b, 5, 4), PutBe(b, 1, 4), PutBe(b, 1, 4), PutBe(b, 1, 4), PutBe(b, 0, 4), PutBe(b, 1, 4);
    PutBe(b, 0, 4);   // CRC (not checked by readers of the frame header)
    // Only the PNG's chunks go in: its 8-byte signature would be read as a chunk here.
    b.insert(b.end(), png.begin() + 8, png.end());
    b.insert(b.end(), {0, 0, 0, 0, 'M', 'E', 'N', 'D', 0, 0, 0, 0});
    return One(b);
}

// A small NE icon library: two 16x16 4-bit images and two groups, with the library's names.
std::vector<Bytes> NeSeeds()
{
    auto record = [](BYTE shade) {
        Bytes r;
        // The height of 32 is twice the picture's 16, since an icon record counts its colour rows
        // and mask rows together.
        PutLe(r, 40, 4), PutLe(r, 16, 4), PutLe(r, 32, 4), PutLe(r, 1, 2), PutLe(r, 4, 2);
        for (int i = 0; i < 6; ++i) PutLe(r, 0, 4);
        for (int i = 0; i < 16; ++i) PutLe(r, 0x010101u * static_cast<uint32_t>(i * 16), 4);
        for (int i = 0; i < 16 * 8; ++i) r.push_back(static_cast<unsigned char>(shade + i));
        for (int i = 0; i < 16 * 4; ++i) r.push_back(i % 3 ? 0 : 0xF0);
        return r;
    };
    auto group = [](std::initializer_list<WORD> ids) {
        Bytes g;
        PutLe(g, 0, 2), PutLe(g, 1, 2), PutLe(g, static_cast<uint32_t>(ids.size()), 2);
        for (WORD id : ids) {
            g.insert(g.end(), {16, 16, 16, 0});
            // 296 bytes: header 40, 16 colours 64, colour rows 128, mask rows 64, the length
            // record produces. Unlike in an ICO file, the entry ends in the image's number and not
            // in a file offset.
            PutLe(g, 1, 2), PutLe(g, 4, 2), PutLe(g, 40 + 64 + 128 + 64, 4), PutLe(g, id, 2);
        }
        return g;
    };
    const std::vector<Bytes> images = {record(0x11), record(0x77)};
    const std::vector<Bytes> groups = {group({1, 2}), group({2})};
    // Each name is preceded by its length, and a zero length ends the list. The size 12 is passed
    // because the literal is counted bytes and not text.
    const std::string names = std::string("\3ICL\3One\3Two", 12) + std::string(1, '\0');
    // Shift count 2, two type blocks of 8 bytes with two 12-byte entries each, and a closing zero
    // word: 68 bytes. The code below writes 66 of them; the last word is already zero.
    const size_t table = 128, tableSize = 2 + 8 + 12 * 2 + 8 + 12 * 2 + 2;
    Bytes f(table + tableSize, 0);
    f[0] = 'M', f[1] = 'Z', f[60] = 64, f[64] = 'N', f[65] = 'E';
    // Both offsets count from the NE header at 64 and not from the file's start: the table at 64,
    // the names at 196 - 64 = 132. Each must stay below 256, as only one byte is written.
    f[64 + 36] = static_cast<unsigned char>(table - 64);
    f[64 + 38] = static_cast<unsigned char>(table + tableSize - 64);
    f[64 + 63] = 3;
    f.insert(f.end(), names.begin(), names.end());
    std::vector<size_t> at;
    for (const Bytes* data : {&images[0], &images[1], &groups[0], &groups[1]}) {
        // Resource data starts at multiples of 16 because the table stores offsets shifted right
        // by 4. The names end at 209, so the first image goes to 224 and is stored as 14.
        f.resize((f.size() + 15) / 16 * 16, 0);
        at.push_back(f.size());
        f.insert(f.end(), data->begin(), data->end());
    }
    size_t p = table;
    auto put = [&](uint32_t v) { f[p] = static_cast<unsigned char>(v), f[p + 1] = static_cast<unsigned char>(v >> 8), p += 2; };
    // The shift count for the offsets and lengths below; it has to agree with the 16-byte
    // alignment above and the shifts by 4.
    put(4);
    for (int type = 0; type < 2; ++type) {
        // The high bit marks a numbered type, 3 for icon images and 14 for icon groups; then come
        // the entry count and four reserved bytes.
        put(type ? 0x800E : 0x8003), put(2), put(0), put(0);
        for (int i = 0; i < 2; ++i) {
            const Bytes& data = type ? groups[i] : images[i];
            // at holds the images first and the groups after them, hence type * 2 + i. Lengths are
            // rounded up to whole units: 296 bytes become 19, that is 304.
            put(static_cast<uint32_t>(at[type * 2 + i] >> 4)), put(static_cast<uint32_t>((data.size() + 15) >> 4));
            put(0), put(0x8001 + i), put(0), put(0);
        }
    }
    return One(f);
}

// A 16 x 16 PNG picture with alpha whose compressed stream goes on past its rows with zeros
// that inflate to 4 MB: the readers must stop at the last row.
Bytes PngWithExcess()
{
    return pngbuild::Make({"colour with alpha", 6, 8}, 16, 16, 4u << 20);
}

// ICO files holding such a picture as an image, once as the only image and once beside a
// packed one.
std::vector<Bytes> IcoPngExcessSeeds()
{
    const Bytes png = PngWithExcess();
    auto ico = [](const std::vector<const Bytes*>& images) {
        Bytes f;
        PutLe(f, 0, 2), PutLe(f, 1, 2), PutLe(f, static_cast<uint32_t>(images.size()), 2);
        // Image data begins behind the whole directory: at 22 for one image, at 38 for two. With
        // the 296-byte record first, the PNG starts at 334.
        size_t at = 6 + 16 * images.size();
        for (const Bytes* image : images) {
            f.insert(f.end(), {16, 16, 0, 0});
            PutLe(f, 1, 2), PutLe(f, 32, 2), PutLe(f, static_cast<uint32_t>(image->size()), 4), PutLe(f, static_cast<uint32_t>(at), 4);
            at += image->size();
        }
        for (const Bytes* image : images) f.insert(f.end(), image->begin(), image->end());
        return f;
    };
    Bytes record;   // a 16 x 16 4-bit record: header, 16 colours, colour rows, AND rows
    PutLe(record, 40, 4), PutLe(record, 16, 4), PutLe(record, 32, 4), PutLe(record, 1, 2), PutLe(record, 4, 2);
    for (int i = 0; i < 6; ++i) PutLe(record, 0, 4);
    for (int i = 0; i < 16; ++i) PutLe(record, 0x111111u * static_cast<uint32_t>(i), 4);
    for (int i = 0; i < 16 * 8; ++i) record.push_back(static_cast<unsigned char>(i * 3));
    for (int i = 0; i < 16 * 4; ++i) record.push_back(i % 4 ? 0 : 0x0F);
    return {ico({&png}), ico({&record, &png})};
}

// An Apple icon file holding such a picture as its 16 x 16 picture element.
std::vector<Bytes> IcnsPngExcessSeeds()
{
    const Bytes png = PngWithExcess();
    Bytes b = {'i', 'c', 'n', 's'};
    // The file length counts two 8-byte headers, the file's and the element's; the element length
    // below counts only its own. For a PNG of 100 bytes they are 116 and 108.
    PutBe(b, static_cast<uint32_t>(16 + png.size()), 4);
    b.insert(b.end(), {'i', 'c', 'p', '4'});
    PutBe(b, static_cast<uint32_t>(8 + png.size()), 4);
    b.insert(b.end(), png.begin(), png.end());
    return One(b);
}

// Resource forks as the program writes them (they begin as ICO files do), and ICO files whose
// PNG image goes on past its rows: the files a reader chosen by content must tell apart.
std::vector<Bytes> ByContentSeeds()
{
    std::vector<Bytes> seeds = IcoPngExcessSeeds();
    HGLOBAL picture = SmallPicture(32, 32);
    HGLOBAL picture32 = ConvertDibTo32Bits(picture);
    // The converted picture has a handle of its own, so the first one can go at once. The second
    // serves both depths and is freed after the loop.
    GlobalFree(picture);
    for (int depth : {32, 8}) {
        CMemFile file;
        if (!picture32 || !WriteMacResourceFork(file, std::vector<IcnsPicture>{{depth, picture32}}, 0)) continue;
        Bytes bytes(static_cast<size_t>(file.GetLength()));
        // Writing left the position at the end, where Read would return nothing.
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        seeds.push_back(std::move(bytes));
    }
    if (picture32) GlobalFree(picture32);
    return seeds;
}

// A resource fork's header, its map's list offsets, type list and the references' data offsets.
std::vector<Field> ForkFields(const Bytes& b)
{
    // The data offset, map offset, data length and map length, in that order.
    std::vector<Field> out = Fixed({{0, 4, true}, {4, 4, true}, {8, 4, true}, {12, 4, true}}, b);
    if (b.size() < 16 || (b[0] | b[1]) != 0) return IcoFields(b);
    const size_t map = Be32(b, 4);
    // The first test keeps the subtraction in the second from wrapping; together they make the map
    // bytes read below present.
    if (map > b.size() || b.size() - map < 30) return out;
    out.push_back({map + 24, 2, true});
    out.push_back({map + 26, 2, true});
    // The offset of the type list counts from the start of the map, and the reference lists'
    // offsets further down count from the type list.
    const size_t typeList = map + (b[map + 24] << 8 | b[map + 25]);
    if (typeList + 2 > b.size()) return out;
    out.push_back({typeList, 2, true});
    // The file stores the number of types less one, so 0 means one type. The limit of 16 holds
    // back a damaged count.
    const size_t types = std::min<size_t>((b[typeList] << 8 | b[typeList + 1]) + 1, 16);
    for (size_t t = 0; t < types && typeList + 10 + 8 * t <= b.size(); ++t) {
        const size_t entry = typeList + 2 + 8 * t;
        out.push_back({entry + 4, 2, true});
        out.push_back({entry + 6, 2, true});
        const size_t list = typeList + (b[entry + 6] << 8 | b[entry + 7]);
        // References are 12 bytes each. The four bytes at 4 are an attribute byte and a three-byte
        // data offset, changed as one field.
        for (size_t r = 0; r < 4 && list + 12 * r + 8 <= b.size(); ++r) out.push_back({list + 12 * r + 4, 4, true});
    }
    return out;
}

// LoadSeeds calls seedFiles without a test for null, unlike madeSeeds and fields, so a reader
// without files needs this function in its place.
std::vector<u16> NoFiles() { return {}; }

std::vector<Bytes> SavedSeeds(const char16_t* extension) { return One(SavedPicture(extension)); }

// JPEG 2000 files through the image library's writer.
std::vector<Bytes> LibrarySeeds(int format, const char16_t* extension)
{
    HGLOBAL dib = SmallPicture(9, 7);
    native::FiBitmap* image = ConvertDibToFreeImage(dib);
    // The bitmap is not needed after the conversion; from here on only the library's own image is
    // used, and it is unloaded below.
    GlobalFree(dib);
    const u16 path = TestTempDir() + u"\\seed" + extension;
    Bytes bytes;
    if (image && SaveLibraryImage(image, format, 0, path.c_str())) ReadFileBytes(path, bytes);
    native::FiUnload(image);
    DeleteFileW(path.c_str());
    return One(bytes);
}

// JPEG 2000 data of the corpus's Apple icon files (their large elements), JP2 files or bare
// code streams; the image library's writer where it makes one.
std::vector<Bytes> Jpeg2000Seeds(bool codeStream, int format, const char16_t* extension)
{
    std::vector<Bytes> seeds = LibrarySeeds(format, extension);
    // The signature box that starts a JP2 file: its length of 12 and its type. soc is a code
    // stream's start marker with the size marker that has to follow it.
    static const unsigned char jp2[8] = {0, 0, 0, 12, 'j', 'P', ' ', ' '};
    static const unsigned char soc[4] = {0xFF, 0x4F, 0xFF, 0x51};
    for (const u16& path : Glob(CorpusPath(u"icns\\*"), 1u << 20)) {
        Bytes b;
        if (!ReadFileBytes(path, b) || b.size() < 16) continue;
        // Walks the icon file's elements, whose length counts their 8-byte header. The limit of 6
        // includes the seed from the library's writer.
        for (size_t at = 8; at + 8 <= b.size() && seeds.size() < 6;) {
            const uint32_t length = Be32(b, at + 4);
            // A length below 8 would not move on, or would make the payload size wrap.
            if (length < 8 || length > b.size() - at) break;
            const unsigned char* payload = &b[at + 8];
            const size_t n = length - 8;
            if (!codeStream && n > 8 && memcmp(payload, jp2, 8) == 0) seeds.emplace_back(payload, payload + n);
            if (codeStream && n > 4 && memcmp(payload, soc, 4) == 0) seeds.emplace_back(payload, payload + n);
            // A bare code stream is cut out at the first start marker and runs to the element's
            // end, with whatever boxes come after it. Searching for four bytes and not two makes a
            // chance match less likely.
            if (codeStream && n > 8 && memcmp(payload, jp2, 8) == 0)   // the code stream of a JP2 file
                for (size_t i = 0; i + 4 <= n; ++i)
                    if (memcmp(payload + i, soc, 4) == 0) {
                        seeds.emplace_back(payload + i, payload + n);
                        break;
                    }
            at += length;
        }
    }
    return seeds;
}

// Reader holds plain function pointers without parameters, so each format and extension gets a
// small function of its own here and below.
std::vector<Bytes> Jp2Seeds() { return Jpeg2000Seeds(false, native::kFiJp2, u".jp2"); }
std::vector<Bytes> J2kSeeds() { return Jpeg2000Seeds(true, native::kFiJ2k, u".j2k"); }
std::vector<Bytes> TgaSeeds() { return SavedSeeds(u".tga"); }
std::vector<Bytes> PnmSeeds() { return SavedSeeds(u".ppm"); }
std::vector<Bytes> XpmSeeds() { return SavedSeeds(u".xpm"); }
std::vector<Bytes> JpegSeeds() { return SavedSeeds(u".jpg"); }

// The folder pack of the preview cache, read as a listing reads it: taken for its folder, then
// the items of the seeds' names and states filled from their entries.
const char16_t* const kPackFolder = u"Z:\\fuzz\\pack";
// The order and first letters matter to PreviewPackSeeds: the second name gets the icon group, and
// the one starting with c stays without a picture.
const char16_t* const kPackNames[] = {u"a.png", u"b.ico", u"c.bmp"};

// Sets up an item both when the seed is written and when an input is read. Folder, name, date,
// time and size are therefore the same on both sides, and an unchanged pack describes exactly the
// items it is asked to fill.
void PackItem(CExplorerElement& e, const char16_t* name)
{
    e.m_strFolder = CString(kPackFolder) + u"\\";
    e.m_strName = name;
    e.m_strPath = e.m_strFolder + name;
    e.m_dwDosDate = 0x5B8D;
    e.m_dwDosTime = 0xA3E2;
    e.m_dwSize = 1234;
}

void ReadPreviewPack(const u16& path)
{
    Bytes bytes;
    if (!ReadFileBytes(path, bytes)) return;
    CPreviewPack pack;
    // The folder has to be the one the seeds were written for; an input that Parse refuses ends
    // here.
    if (!pack.Parse(bytes, kPackFolder)) return;
    for (const char16_t* name : kPackNames) {
        // A new item for each name, so nothing filled in from one entry is still there when the
        // next is read.
        CExplorerElement e;
        PackItem(e, name);
        pack.Fill(e);
    }
}

// A pack of a picture, an icon file's icon and a picture without content, written by the
// program's writer into a cache folder of its own.
std::vector<Bytes> PreviewPackSeeds()
{
    // The cache folder is a global of the program. It is pointed at a folder of this test while
    // the pack is written and put back at the end, so an early return in between would leave it
    // changed for whatever runs later.
    const CString savedCache = g_previewCacheFolder;
    const u16 cache = TestTempDir() + u"\\fuzz-pack-cache";
    CreateDirectoryW(cache.c_str(), nullptr);
    g_previewCacheFolder = cache.c_str();
    std::vector<CExplorerElement*> items;
    for (const char16_t* name : kPackNames) {
        CExplorerElement* e = new CExplorerElement;
        PackItem(*e, name);
        e->m_bPreviewLoaded = 1;
        e->m_nImageWidth = e->m_nPreviewWidth = 9;
        e->m_nImageHeight = e->m_nPreviewHeight = 7;
        if (name[0] != u'c') {
            e->m_pPreview = new CDIB;
            e->m_pPreview->SetDib(SmallPicture(9, 7));
        }
        items.push_back(e);
    }
    CObArray icons;
    for (const u16& ico : Glob(CorpusPath(u"ico\\*.ico"), 16u << 10)) {
        // One icon group is enough, so the search ends at the first small file that yields one. If
        // none does, the second item is written with its picture only.
        if (LoadIconFileGroups(ico.c_str(), icons) && icons.GetSize() > 0) break;
    }
    if (icons.GetSize() > 0) {
        items[1]->m_pIconGroup = static_cast<CIconGroup*>(icons.GetAt(0));
        // The group now belongs to the item. It is taken out of the array because Free would
        // otherwise delete it while the item still points to it.
        icons.RemoveAt(0);
    }
    Free(icons);
    std::vector<Bytes> seeds;
    const u16 pack = CPreviewPack::PathOf(kPackFolder).GetString();
    Bytes bytes;
    // The file is read only when writing succeeded; without a pack the list stays empty and the
    // reader has no seeds.
    if (CPreviewPack::Write(kPackFolder, items) && ReadFileBytes(pack, bytes)) seeds.push_back(bytes);
    DeleteFileW(pack.c_str());
    for (CExplorerElement* e : items) delete e;
    g_previewCacheFolder = savedCache;
    return seeds;
}

}  // namespace

// The table is built on the first call and lives to the end of the program, so references to its
// rows stay valid. A row's name becomes part of the temporary file's name and of the files kept
// for findings, and regression cases are found by name plus a hyphen. Renaming a reader therefore
// cuts it off from its kept cases, and a reader called just dib would also pick up those of
// dib-ico.
const std::vector<Reader>& Readers()
{
    static const std::vector<Reader> readers = {
        {"ico", u".ico", false, ReadIconFile,
         [] { return Join({Glob(CorpusPath(u"ico\\*")), Glob(TestDataPath(u"pe\\*.ico"))}); }, IcoPngExcessSeeds, IcoFields},
        {"cur", u".cur", false, ReadIconFile, [] { return Glob(CorpusPath(u"cur\\*")); }, nullptr, IcoFields},
        {"ani", u".ani", false, ReadAni, [] { return Glob(CorpusPath(u"ani\\*")); }, nullptr, AniFields},
        {"icns", u".icns", true, ReadIconFile, [] { return Glob(CorpusPath(u"icns\\*"), 1u << 20); }, IcnsPngExcessSeeds,
         IcnsFields},
        {"by-content", u".dat", true, ReadIconFileByContent, [] { return Glob(CorpusPath(u"ico\\*"), 64u << 10); },
         ByContentSeeds, ForkFields},
        {"library", u".rsrc", true, ReadLibrary, [] { return Glob(CorpusPath(u"icns\\*"), 1u << 20); }, nullptr, IcnsFields},
        {"exe", u".dll", false, ReadIconFile,
         [] { return Join({Glob(BuildPath(u"pe-x86_64\\*.dll"), 1u << 20), Glob(BuildPath(u"pe-i686\\*.dll"), 1u << 20)}); },
         NeSeeds, ExeFields},
        {"psd", u".psd", true, ReadPsd, [] { return Glob(CorpusPath(u"psd\\*"), 1u << 20); }, nullptr, PsdFields},
        {"gif", u".gif", false, ReadGif, [] { return Glob(CorpusPath(u"gif\\*"), 256u << 10); }, nullptr, GifFields},
        {"dib-ico", u".ico", false, LoadDib, [] { return Glob(CorpusPath(u"ico\\*"), 64u << 10); }, IcoPngExcessSeeds,
         IcoFields},
        {"dib-bmp", u".bmp", false, LoadDib, [] { return Glob(CorpusPath(u"bmp\\*"), 256u << 10); }, nullptr, BmpFields},
        {"dib-gif", u".gif", false, LoadDib, [] { return Glob(CorpusPath(u"gif\\*"), 64u << 10); }, nullptr, GifFields},
        {"dib-pcd", u".pcd", false, LoadDib, [] { return Glob(CorpusPath(u"pcd\\*")); }, nullptr, GenericLe},
        {"dib-wmf", u".wmf", false, LoadDib, [] { return Glob(CorpusPath(u"wmf\\*"), 128u << 10); }, nullptr, MetafileFields},
        {"dib-emf", u".emf", false, LoadDib, [] { return Glob(CorpusPath(u"emf\\*"), 128u << 10); }, nullptr, MetafileFields},
        {"dib-psd", u".psd", true, LoadDib, [] { return Glob(CorpusPath(u"psd\\*"), 256u << 10); }, nullptr, PsdFields},
        {"dib-png", u".png", true, LoadDib, [] { return Glob(TestDataPath(u"codecs\\*.png")); },
         [] { return One(PngWithExcess()); }, PngFields},
        {"dib-tif", u".tif", false, LoadDib, [] { return Glob(TestDataPath(u"codecs\\*.tif")); }, nullptr, GenericLe},
        {"dib-jpg", u".jpg", true, LoadDib, [] { return Glob(TestDataPath(u"resourceimages\\*.jpg")); }, JpegSeeds, GenericBe},
        {"dib-jp2", u".jp2", true, LoadDib, NoFiles, Jp2Seeds, Jp2Fields},
        {"dib-j2k", u".j2k", true, LoadDib, NoFiles, J2kSeeds, Jp2Fields},
        {"dib-wbmp", u".wbmp", true, LoadDib, NoFiles, WbmpSeeds, GenericBe},
        {"dib-sgi", u".sgi", true, LoadDib, NoFiles, SgiSeeds, GenericBe},
        {"dib-dds", u".dds", false, LoadDib, NoFiles, DdsSeeds, GenericLe},
        {"dib-iff", u".iff", true, LoadDib, NoFiles, IffSeeds, [](const Bytes& b) {
             // The bitmap header's data starts at 20, after the 12-byte FORM header and 8 bytes of
             // chunk header: width at 20, height at 22, planes at 28, compression at 30. The chunk
             // walk starts at 12 and leaves the headers out of the lengths.
             std::vector<Field> out = Fixed({{4, 4, true}, {20, 2, true}, {22, 2, true}, {28, 1, true}, {30, 1, true}}, b);
             BeChunkFields(b, 12, false, false, out);
             return out;
         }},
        {"dib-xbm", u".xbm", false, LoadDib, NoFiles, XbmSeeds, nullptr},
        {"dib-pict", u".pct", true, LoadDib, NoFiles, PictSeeds, GenericBe},
        {"dib-mng", u".mng", true, LoadDib, NoFiles, MngSeeds, PngFields},
        {"dib-tga", u".tga", false, LoadDib, NoFiles, TgaSeeds, GenericLe},
        {"dib-pnm", u".ppm", false, LoadDib, NoFiles, PnmSeeds, nullptr},
        {"dib-xpm", u".xpm", false, LoadDib, NoFiles, XpmSeeds, nullptr},
        {"qvzb", u".qvzb", false, ReadQvzb, [] { return Glob(TestDataPath(u"qvzb\\*.qvzb")); }, nullptr, GenericLe},
        {"clipboard", u".bin", false, ReadClipboardBlock, NoFiles, ClipboardSeeds, GenericLe},
        {"preview-pack", u".pack", false, ReadPreviewPack, NoFiles, PreviewPackSeeds, GenericLe},
    };
    return readers;
}

}  // namespace fuzz
