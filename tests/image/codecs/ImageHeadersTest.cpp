// Headers of the image library's formats that it cannot read header-only, checked by our own
// parsers before the library sees the file: sizes against the limits and the data the file holds.
#include "tests/support/TestSupport.h"
#include "tests/support/ResourceMeter.h"
#include "image/Dib.h"
#include "image/PackedDib.h"
#include "image/codecs/ImageHeaders.h"
#include "native/NativeFreeImage.h"
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Appends the low n bytes of v, highest byte first, so Be(b, 474, 2) adds 01 DA. n must stay
// within 1 to 4, because a 32-bit value can't be shifted by 32 bits or more.
void Be(Bytes& b, uint32_t v, int n)
{
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}
// The little-endian twin of Be, with the same range for n: Le(b, 124, 4) adds 7C 00 00 00.
void Le(Bytes& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// WBMP: type 0, fixed header 0, width and height as multi-byte integers, then the rows.
Bytes Wbmp(uint32_t width, uint32_t height, size_t dataBytes)
{
    Bytes b = {0, 0};
    for (uint32_t v : {width, height}) {
        Bytes digits;
        // Splits the number into groups of 7 bits, starting from the lowest and putting each new
        // group in front. The first group taken ends up last and so has no continuation bit; the
        // others get 0x80. 65535 becomes 83 FF 7F, and 0 still yields one byte because the test
        // comes at the end.
        do {
            digits.insert(digits.begin(), static_cast<BYTE>((v & 0x7F) | (digits.empty() ? 0 : 0x80)));
            v >>= 7;
        } while (v);
        b.insert(b.end(), digits.begin(), digits.end());
    }
    b.resize(b.size() + dataBytes, 0x55);
    return b;
}

// Storage 0 means verbatim rows and 1 means run-length rows. Verbatim data needs width x height x
// channels bytes, so 4x3 with 3 channels takes 36. Run-length files begin their data with an
// offset and a length for every row of every channel, which for 30000 rows and 4 channels is
// already far beyond 16 bytes.
Bytes Sgi(BYTE storage, uint16_t width, uint16_t height, uint16_t channels, size_t dataBytes)
{
    Bytes b;
    Be(b, 474, 2);
    b.push_back(storage);
    b.push_back(1);
    Be(b, 3, 2), Be(b, width, 2), Be(b, height, 2), Be(b, channels, 2);
    // The pixel data starts at byte 512 whatever the fields before it hold, so the resize pads the
    // header and adds the data in one step.
    b.resize(512 + dataBytes, 0);
    return b;
}

// With a fourCC the picture is block-compressed, and without one it is plain 32-bit pixels. A 4x4
// plain picture needs 4 x 4 x 4 = 64 bytes; 4096x4096 in DXT1 needs 1024 x 1024 blocks of 8 bytes,
// about 8 MB. A non-null fourCC must point to at least four characters.
Bytes Dds(uint32_t width, uint32_t height, const char* fourCC, size_t dataBytes)
{
    Bytes b = {'D', 'D', 'S', ' '};
    // Height comes before width in this format, the reverse of the parameter order.
    Le(b, 124, 4), Le(b, 0x1007, 4), Le(b, height, 4), Le(b, width, 4);
    // Zeroes up to byte 80, so that the pixel format's flags, its four-character code and its bit
    // count land on bytes 80, 84 and 88.
    b.resize(80, 0);
    Le(b, fourCC ? 4 : 0x41, 4);
    if (fourCC) b.insert(b.end(), fourCC, fourCC + 4);
    else Le(b, 0, 4);
    Le(b, 32, 4);
    b.resize(128 + dataBytes, 0);
    return b;
}

// Each row is padded to whole bytes, so 10x3 needs 2 x 3 = 6 values and 10000x10000 needs 1250 x
// 10000. The newline after the opening brace matters: it keeps the values off the line of the
// declaration.
Bytes Xbm(uint32_t width, uint32_t height, size_t values)
{
    std::string t = "#define a_width " + std::to_string(width) + "\n#define a_height " + std::to_string(height) +
                    "\nstatic char a_bits[] = {\n";
    for (size_t i = 0; i < values; ++i) t += "0x00,";
    t += "};\n";
    return Bytes(t.begin(), t.end());
}

// Eight bit planes, each row of a plane padded to 16 bits. A 16-pixel row takes 2 bytes x 8 planes
// = 16 bytes, so 16x4 needs a body of 64, and a body of 32 holds just two rows. Compression 0 is
// plain and 1 is run-length.
Bytes Iff(uint16_t width, uint16_t height, BYTE compression, size_t body)
{
    Bytes b = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'I', 'L', 'B', 'M', 'B', 'M', 'H', 'D'};
    Be(b, 20, 4), Be(b, width, 2), Be(b, height, 2), Be(b, 0, 4);
    b.push_back(8), b.push_back(0), b.push_back(compression), b.push_back(0);
    Be(b, 0, 2), b.push_back(1), b.push_back(1), Be(b, width, 2), Be(b, height, 2);
    b.insert(b.end(), {'B', 'O', 'D', 'Y'});
    Be(b, static_cast<uint32_t>(body), 4);
    b.resize(b.size() + body, 0);
    // The FORM length counts everything after its own first 8 bytes, so it is known once the body
    // has been added and is then written over the four zeroes left at byte 4. With a 64-byte body
    // the file has 112 bytes and the field says 104.
    const uint32_t form = static_cast<uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<BYTE>(form >> (24 - 8 * i));
    return b;
}

// Takes the frame size and the embedded PNG size separately, so a test can hide a huge picture
// inside a small frame. The checksum fields are left at zero.
Bytes Mng(uint32_t frameWidth, uint32_t frameHeight, uint32_t pngWidth, uint32_t pngHeight)
{
    Bytes b = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Be(b, 28, 4);
    b.insert(b.end(), {'M', 'H', 'D', 'R'});
    Be(b, frameWidth, 4), Be(b, frameHeight, 4);
    // Fills the remaining five 4-byte fields of MHDR: 8 bytes of size plus these 20 make the
    // declared length of 28.
    b.resize(b.size() + 20, 0);
    Be(b, 0, 4);
    Be(b, 13, 4);
    b.insert(b.end(), {'I', 'H', 'D', 'R'});
    Be(b, pngWidth, 4), Be(b, pngHeight, 4);
    b.insert(b.end(), {8, 6, 0, 0, 0});
    Be(b, 0, 4);
    return b;
}

// A bare codestream with no JP2 box around it. The size is written twice, first for the image and
// then for the tile, so the picture is a single tile with both offsets at zero.
Bytes J2k(uint32_t width, uint32_t height, size_t tail)
{
    Bytes b = {0xFF, 0x4F, 0xFF, 0x51};
    Be(b, 41, 2), Be(b, 0, 2);
    Be(b, width, 4), Be(b, height, 4), Be(b, 0, 4), Be(b, 0, 4);
    Be(b, width, 4), Be(b, height, 4), Be(b, 0, 4), Be(b, 0, 4);
    Be(b, 3, 2);
    for (int c = 0; c < 3; ++c) b.insert(b.end(), {7, 1, 1});
    b.resize(b.size() + tail, 0);
    return b;
}

// The frame is stored as top, left, bottom, right after a size word, hence the parameter order:
// Pict(4, 6, 20) is 6 wide and 4 high. The picture begins after 512 zero bytes, and its size word
// and frame take 10 bytes more.
Bytes Pict(int16_t bottom, int16_t right, size_t tail)
{
    Bytes b(512, 0);
    Be(b, 0, 2), Be(b, 0, 2), Be(b, 0, 2), Be(b, static_cast<uint16_t>(bottom), 2), Be(b, static_cast<uint16_t>(right), 2);
    b.resize(b.size() + tail, 0);
    if (tail >= 2) b[b.size() - 1] = 0xFF;   // the end-of-picture opcode 00 FF
    return b;
}

// TGA: 18-byte header (with an image ID of 3 bytes), then dataBytes of pixels or packets.
Bytes Tga(BYTE type, uint16_t width, uint16_t height, BYTE bits, size_t dataBytes)
{
    // The leading 3 is the length of the image ID, which sits between the 18-byte header and the
    // pixels. A reader that ignored it would find three bytes too many for the pixels, and the
    // case that is one byte short would pass.
    Bytes b = {3, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Le(b, width, 2), Le(b, height, 2);
    b.push_back(bits), b.push_back(0);
    b.insert(b.end(), {'i', 'd', '!'});
    b.resize(b.size() + dataBytes, 0x11);
    return b;
}

// TIFF with one directory: width, height, samples of 8 bits, a coding, and one strip of
// stripBytes whose byte count says countBytes; little-endian, or big-endian when big is set.
Bytes Tiff(uint32_t width, uint32_t height, uint16_t samples, uint16_t compression, size_t stripBytes,
           uint32_t countBytes, bool big = false)
{
    auto put = [big](Bytes& b, uint32_t v, int n) { big ? Be(b, v, n) : Le(b, v, n); };
    Bytes b = big ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    put(b, 42, 2), put(b, 8, 4);
    // Entries stand in ascending tag order, as TIFF requires. Rows per strip (278) equals the
    // height, which puts the whole picture in one strip, and the 0 for tag 273 is a placeholder
    // filled in by the loop.
    const struct { uint16_t tag, type; uint32_t value; } entries[] = {
        {256, 4, width}, {257, 4, height}, {258, 3, 8}, {259, 3, compression}, {262, 3, samples == 1 ? 1u : 2u},
        {273, 4, 0}, {277, 3, samples}, {278, 4, height}, {279, 4, countBytes},
    };
    // The strip follows the 8-byte header, the 2-byte entry count, nine entries of 12 bytes and
    // the 4-byte link to the next directory, which is byte 122. A new entry means changing the 9
    // here and in the count below.
    const uint32_t stripAt = 8 + 2 + 9 * 12 + 4;
    put(b, 9, 2);
    for (const auto& e : entries) {
        put(b, e.tag, 2), put(b, e.type, 2), put(b, 1, 4);
        const uint32_t v = e.tag == 273 ? stripAt : e.value;
        // A 16-bit value occupies the first half of the 4-byte field. Writing it as one 32-bit
        // number would work in little-endian, but in big-endian 8 would become 00 00 00 08 and
        // read back as 0.
        if (e.type == 3) put(b, v, 2), put(b, 0, 2);
        else put(b, v, 4);
    }
    put(b, 0, 4);
    b.resize(b.size() + stripBytes, 0x33);
    return b;
}

// JPEG: start, an application segment, a baseline frame header of three components, then
// dataBytes of scan.
Bytes Jpeg(uint16_t width, uint16_t height, size_t dataBytes)
{
    // The frame header's marker is preceded by an extra FF, a fill byte that JPEG allows, so the
    // parser has to step over it to reach C0. Height comes before width in the frame.
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0xFF, 0xFF, 0xC0, 0, 17, 8};
    Be(b, height, 2), Be(b, width, 2);
    b.insert(b.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1, 0xFF, 0xDA});
    // 0x5A is never FF, so the scan contains no further marker and no end-of-image marker.
    b.resize(b.size() + dataBytes, 0x5A);
    return b;
}

// XBM text of 10x3 (six values needed) with the given data part after "= ".
Bytes XbmText(const char* data)
{
    // The text ends right after "= ", so whatever data holds before its first newline shares the
    // declaration's line. With two values there, six in total leave 4 on later lines, too few,
    // while eight leave the 6 needed.
    const std::string t = std::string("#define a_width 10\n#define a_height 3\nstatic char a_bits[] = ") + data;
    return Bytes(t.begin(), t.end());
}

}  // namespace

TEST(LibraryImageHeaders, DeclaredSizesMustFitTheLimitsAndTheData)
{
    // Pairs of cases sit on both sides of a limit. A 9x7 TGA at 24 bits needs 189 bytes and is
    // refused at 188. A run-length packet of 2 bytes covers at most 128 pixels, so 1024x1024 grey
    // needs 8192 packets. PackBits has the same best ratio of 64 to 1, which makes 15625 bytes the
    // least for a million grey pixels.
    const struct {
        const char* what;
        int format;
        Bytes file;
        bool accepted;
        uint64_t width, height;
    } cases[] = {
        {"WBMP 12x3 with its rows", native::kFiWbmp, Wbmp(12, 3, 6), true, 12, 3},
        {"WBMP 65535x65535 in 10 bytes", native::kFiWbmp, Wbmp(65535, 65535, 2), false, 65535, 65535},
        {"SGI 4x3x3 verbatim", native::kFiSgi, Sgi(0, 4, 3, 3, 36), true, 4, 3},
        {"SGI 100x100 verbatim without data", native::kFiSgi, Sgi(0, 100, 100, 3, 10), false, 100, 100},
        {"SGI 30000x30000x4 run-length in 528 bytes", native::kFiSgi, Sgi(1, 30000, 30000, 4, 16), false, 30000, 30000},
        {"DDS 4x4 at 32 bits", native::kFiDds, Dds(4, 4, nullptr, 64), true, 4, 4},
        {"DDS 4096x4096 DXT1 without blocks", native::kFiDds, Dds(4096, 4096, "DXT1", 8), false, 4096, 4096},
        {"XBM 10x3", native::kFiXbm, Xbm(10, 3, 6), true, 10, 3},
        {"XBM 10000x10000 with six values", native::kFiXbm, Xbm(10000, 10000, 6), false, 10000, 10000},
        {"XBM whose first value is not hex", native::kFiXbm, [] {
             // Overwrites the four characters of the first value with "3," and two spaces. The
             // length and the other five values stay as they were, so the case turns on the first
             // value alone.
             Bytes b = Xbm(10, 3, 6);
             const std::string text(b.begin(), b.end());
             const size_t first = text.find("0x00");
             b[first] = '3', b[first + 1] = ',', b[first + 2] = ' ', b[first + 3] = ' ';
             return b;
         }(), false, 10, 3},
        // the image library looks for values only on the lines after the declaration, and
        // without them it never stops reading
        {"XBM whose values share the line of its declaration", native::kFiXbm,
         XbmText("{ 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};\n"), false, 10, 3},
        {"XBM with two of its values on the line of its declaration", native::kFiXbm,
         XbmText("{ 0x01, 0x02,\n0x03, 0x04, 0x05, 0x06};\n"), false, 10, 3},
        {"XBM with its values on the next line", native::kFiXbm,
         XbmText("{ 0x01, 0x02,\n0x03, 0x04, 0x05, 0x06, 0x07, 0x08};\n"), true, 10, 3},
        {"XBM cut short inside its last value", native::kFiXbm, XbmText("{\n0x01, 0x02, 0x03, 0x04, 0x05, 0x0"), false, 10, 3},
        {"XBM whose values stand before its declaration", native::kFiXbm, [] {
             // Six hex values follow a brace here, but just one comes after the declaration. A
             // check that counted values anywhere in the text would accept the file.
             const std::string t = "#define a_width 10\n#define a_height 3 {\n0x01, 0x02, 0x03, 0x04, 0x05, 0x06};\n"
                                   "static char a_bits[] = {\n0x01};\n";
             return Bytes(t.begin(), t.end());
         }(), false, 10, 3},
        {"IFF 16x4 plain", native::kFiIff, Iff(16, 4, 0, 64), true, 16, 4},
        {"IFF 30000x30000 run-length in 100 bytes", native::kFiIff, Iff(30000, 30000, 1, 64), false, 30000, 30000},
        {"IFF 16x4 whose rows are cut short", native::kFiIff, Iff(16, 4, 0, 32), false, 16, 4},
        {"MNG 6x5", native::kFiMng, Mng(6, 5, 6, 5), true, 6, 5},
        {"MNG 1x1 frame holding a 60000x60000 picture", native::kFiMng, Mng(1, 1, 60000, 60000), false, 60000, 60000},
        {"J2K 64x32", native::kFiJ2k, J2k(64, 32, 100), true, 64, 32},
        {"J2K 60000x60000 in 150 bytes", native::kFiJ2k, J2k(60000, 60000, 100), false, 60000, 60000},
        {"PICT 6x4", native::kFiPict, Pict(4, 6, 20), true, 6, 4},
        {"PICT 6x4 without its end opcode", native::kFiPict, Pict(4, 6, 0), false, 6, 4},
        {"PICT 30000x30000 in 550 bytes", native::kFiPict, Pict(30000, 30000, 20), false, 30000, 30000},
        {"PICT 26582x9149 in 530 bytes", native::kFiPict, Pict(9149, 26582, 8), false, 26582, 9149},
        {"TGA 9x7 at 24 bits", native::kFiTarga, Tga(2, 9, 7, 24, 9 * 7 * 3), true, 9, 7},
        {"TGA 9x7 at 24 bits a byte short", native::kFiTarga, Tga(2, 9, 7, 24, 9 * 7 * 3 - 1), false, 9, 7},
        {"TGA 35037x8351 at 24 bits in 233 bytes", native::kFiTarga, Tga(2, 35037, 8351, 24, 212), false, 35037, 8351},
        {"TGA 1024x1024 grey run-length in 8192 packets", native::kFiTarga, Tga(11, 1024, 1024, 8, 2 * 8192), true, 1024, 1024},
        {"TGA 1024x1024 grey run-length in 8191 packets", native::kFiTarga, Tga(11, 1024, 1024, 8, 2 * 8191), false, 1024, 1024},
        {"TIFF 8x4 RGB with its strip", native::kFiTiff, Tiff(8, 4, 3, 1, 96, 96), true, 8, 4},
        {"TIFF 8x4 RGB, big-endian", native::kFiTiff, Tiff(8, 4, 3, 1, 96, 96, true), true, 8, 4},
        {"TIFF 8x4 RGB a byte short", native::kFiTiff, Tiff(8, 4, 3, 1, 95, 95), false, 8, 4},
        {"TIFF 8x4 RGB whose strip count outruns the file", native::kFiTiff, Tiff(8, 4, 3, 1, 60, 96), false, 8, 4},
        {"TIFF 6149x32768 RGB in 200 bytes", native::kFiTiff, Tiff(6149, 32768, 3, 1, 60, 60), false, 6149, 32768},
        {"TIFF 1000x1000 grey PackBits in 15625 bytes", native::kFiTiff, Tiff(1000, 1000, 1, 32773, 15625, 15625), true, 1000, 1000},
        {"TIFF 1000x1000 grey PackBits in 15624 bytes", native::kFiTiff, Tiff(1000, 1000, 1, 32773, 15624, 15624), false, 1000, 1000},
        {"TIFF 30000x30000 RGB deflate in 100 bytes", native::kFiTiff, Tiff(30000, 30000, 3, 8, 100, 100), false, 30000, 30000},
        {"JPEG 640x480 in 100 bytes", native::kFiJpeg, Jpeg(640, 480, 60), true, 640, 480},
        {"JPEG 3922x21276 in 927 bytes", native::kFiJpeg, Jpeg(3922, 21276, 880), false, 3922, 21276},
        {"JPEG 3922x21276 in 4 KiB", native::kFiJpeg, Jpeg(3922, 21276, 4000), true, 3922, 21276},
    };
    for (const auto& c : cases) {
        const HeaderReadAt readAt = MemoryHeaderReader(c.file.data(), c.file.size());
        LibraryImageHeader header;
        // Parsing has to succeed for refused files too. The declared size is then compared
        // separately, which shows that a refusal comes from the limits or the data and not from a
        // header that was misread.
        ASSERT_TRUE(ReadLibraryImageHeader(c.format, readAt, c.file.size(), header)) << c.what;
        EXPECT_EQ(header.width, c.width) << c.what;
        EXPECT_EQ(header.height, c.height) << c.what;
        EXPECT_EQ(LibraryImageHeaderAcceptable(c.format, readAt, c.file.size(), kMaxDibSide, kMaxDibPixelBytes), c.accepted)
            << c.what;
    }
    // a header cut short is refused; formats read header-only by the library are not checked here
    const Bytes cut(4, 0);
    // Four bytes can't hold the 512-byte SGI header, so here the refusal comes before any size is
    // known.
    EXPECT_FALSE(LibraryImageHeaderAcceptable(native::kFiSgi, MemoryHeaderReader(cut.data(), 4), 4, kMaxDibSide, kMaxDibPixelBytes));
    // a PICT picture at the start of the file, without the 512 bytes the library skips
    const Bytes pict = Pict(4, 6, 20);
    // Drops the builder's 512 zero bytes, which leaves 30: the size word, the frame and the tail
    // with its end opcode.
    const Bytes headless(pict.begin() + 512, pict.end());
    EXPECT_FALSE(LibraryImageHeaderAcceptable(native::kFiPict, MemoryHeaderReader(headless.data(), headless.size()),
                                              headless.size(), kMaxDibSide, kMaxDibPixelBytes));
    // The same four zero bytes pass as PNG, so a true result means that this check has no
    // objection, not that the file is a valid picture.
    EXPECT_TRUE(LibraryImageHeaderAcceptable(native::kFiPng, MemoryHeaderReader(cut.data(), 4), 4, kMaxDibSide, kMaxDibPixelBytes));
}

// Takes the refusals through CDIB::Load on real files, whereas the test above calls the header
// functions directly on memory.
TEST(LibraryImageHeaders, TinyFilesDeclaringHugePicturesAreRefusedQuickly)
{
    const struct {
        const char16_t* name;
        Bytes file;
    } cases[] = {
        {u"huge.wbmp", Wbmp(65535, 65535, 2)},
        {u"huge.sgi", Sgi(1, 30000, 30000, 4, 16)},
        {u"huge.tga", Tga(2, 35037, 8351, 24, 212)},
        {u"huge.pct", Pict(9149, 26582, 8)},
        // files the image library would read forever
        {u"brace.xbm", XbmText("{ 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};\n")},
        {u"headless.pct", [] {
             const Bytes pict = Pict(4, 6, 20);
             return Bytes(pict.begin() + 512, pict.end());
         }()},
    };
    for (const auto& c : cases) {
        const u16 path = TestTempDir() + u"\\" + c.name;
        ASSERT_TRUE(WriteFileBytes(path, c.file.data(), c.file.size()));
        // The file is written before the measured callback, so the measurement covers the loading
        // and the bitmap's own lifetime. An empty bitmap afterwards is how a refusal shows to the
        // caller.
        ExpectBoundedWork(Narrow(c.name).c_str(), [&] {
            CDIB dib;
            dib.Load(path.c_str());
            EXPECT_TRUE(dib.IsEmpty());
        });
    }
    // the small ones load
    const u16 smallPath = TestTempDir() + u"\\small.sgi";
    // The counterpart to huge.sgi: 4 x 3 x 3 = 36 bytes of verbatim data match the header. Without
    // it, a loader that refused every file would pass this test.
    const Bytes sgi = Sgi(0, 4, 3, 3, 36);
    ASSERT_TRUE(WriteFileBytes(smallPath, sgi.data(), sgi.size()));
    CDIB dib;
    dib.Load(smallPath.c_str());
    EXPECT_EQ(dib.GetWidth(), 4);
    EXPECT_EQ(dib.GetHeight(), 3);
}
