// Reading Apple icon blocks: element pairing and decoding, run-length channels, compressed
// elements, finding blocks inside other files, the file-kind dispatcher and damaged input.
#include <algorithm>
#include <random>
#include "tests/support/TestSupport.h"
#include "common/HandleIo.h"
#include "fx/File.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcnsWrite.h"
#include "iconmodel/formats/IcoFile.h"
#include "image/codecs/ImageLibrary.h"
#include "image/codecs/PngFile.h"
#include "native/NativeFreeImage.h"
#include "tests/iconmodel/formats/IcnsTestBytes.h"
#include "tests/iconmodel/formats/IconFileTestFiles.h"
#include "iconlib/IconLibraryFile.h"
#include "image/codecs/ImageHeaders.h"
#include "tests/support/ResourceMeter.h"

namespace {

// Reads the block held in memory as the program reads one from a file.
void ReadBlock(const Bytes& block, IconList& list, bool separate = false)
{
    CMemFile file(const_cast<BYTE*>(block.data()), static_cast<UINT>(block.size()));
    if (separate) ReadIcnsBlockAsSeparateIcons(list.icons, file);
    else ReadIcnsBlock(list.icons, file);
}

// The 32x32 classic pair: ICN# with row y, pixel x black where x < 8, opaque where x < 16.
Bytes IcnSharp32()
{
    // 128 bytes of image, then 128 of mask, each 32 rows of 4 bytes with the leftmost pixel in the
    // high bit. Pixels 8-15 are thus white and opaque, and those from 16 on are transparent.
    Bytes payload(256, 0);
    for (int y = 0; y < 32; ++y) {
        payload[y * 4] = 0xFF;          // image: pixels 0-7 black
        payload[128 + y * 4] = 0xFF;    // mask: pixels 0-15 opaque
        payload[128 + y * 4 + 1] = 0xFF;
    }
    return IcnsElementBytes("ICN#", payload);
}

// An icl8 whose pixel (x, y) is index (x + y) & 0xFF.
Bytes Icl8()
{
    Bytes payload(1024);
    for (int i = 0; i < 1024; ++i) payload[i] = static_cast<BYTE>((i % 32 + i / 32) & 0xFF);
    return IcnsElementBytes("icl8", payload);
}

// A channel of n copies of v as run packets.
Bytes RunChannel(size_t n, BYTE v)
{
    Bytes out;
    while (n >= 3) {
        // A run packet is 0x80 plus the length less 3, then the value, so it covers 3 to 130
        // pixels. 1024 copies become seven runs of 130 (0xFF) and one of 114 (0xEF), 16 bytes in
        // all.
        const size_t k = n > 130 ? 130 : n;
        out.push_back(static_cast<BYTE>(0x80 | (k - 3)));
        out.push_back(v);
        n -= k;
    }
    // One or two pixels are too few for a run, so each becomes a literal packet of its own:
    // control byte 0 means that one byte follows.
    for (; n; --n) {
        out.push_back(0);
        out.push_back(v);
    }
    return out;
}

HGLOBAL GradientDib(int side)
{
    // Alpha grows with x and red with y, green changes with x and blue is fixed, so swapped
    // channels or a flipped picture show up. At side 256 alpha goes from 0 to 254, so no pixel is
    // fully opaque.
    return MakeDib32(side, side, [side](int x, int y) {
        return (static_cast<uint32_t>(x * 255 / side) << 24) | (static_cast<uint32_t>(y & 0xFF) << 16) | ((x * 7) & 0xFF) << 8 | 0x40;
    });
}

Bytes PngOf(HGLOBAL dib)
{
    std::vector<BYTE> png;
    EXPECT_TRUE(WritePngToMemory(dib, 0, png));
    return png;
}

Bytes Jp2Of(HGLOBAL dib)
{
    std::vector<BYTE> bytes;
    EXPECT_TRUE(EncodeIcnsJpeg2000Element(dib, bytes));
    return bytes;
}

// The JPEG 2000 data with the picture width its size segment declares changed.
Bytes WithDeclaredWidth(Bytes jp2, uint32_t width)
{
    const BYTE siz[4] = {0xFF, 0x4F, 0xFF, 0x51};
    // The four bytes are the marker that starts a code stream and the size marker behind it. The
    // width lies 8 bytes from their start, past the segment's length and capability fields of two
    // bytes each.
    auto at = std::search(jp2.begin(), jp2.end(), siz, siz + 4);
    EXPECT_NE(at, jp2.end());
    if (at != jp2.end()) PutBE(jp2, static_cast<size_t>(at - jp2.begin()) + 8, width);
    return jp2;
}

}  // namespace

// Four elements make three images: l8mk is only the mask of il32, while ICN# is an image and also
// the mask for itself and for icl8.
TEST(IcnsRead, ClassicAndRgbElementsDecodeWithTheirMasks)
{
    Bytes rgb = Concat({RunChannel(1024, 0x10), RunChannel(1024, 0x20), RunChannel(1024, 0x30)});
    Bytes alpha(1024);
    // 1024 pixels share 256 values, four in a row to each, so pixel 400 has alpha 100 and the last
    // one 255.
    for (int i = 0; i < 1024; ++i) alpha[i] = static_cast<BYTE>(i / 4);
    const Bytes block = IcnsBlockBytes({IcnSharp32(), Icl8(), IcnsElementBytes("il32", rgb), IcnsElementBytes("l8mk", alpha)});
    const u16 path = WriteTemp(u"classic.icns", block);
    EXPECT_EQ(CountIcnsImages(-1, path.c_str()), 3);

    IconList list;
    ReadBlock(block, list);
    ASSERT_EQ(list.Size(), 1);
    EXPECT_EQ(list[0]->m_nKind, 1);
    ASSERT_EQ(list[0]->GetImageCount(), 3);

    const CQvIcon* mono = FindImage(list[0], 32, 1);
    ASSERT_NE(mono, nullptr);
    std::vector<uint32_t> p = Pixels(*mono);
    EXPECT_EQ(p[0], 0xFF000000u);        // image bit 1: black
    EXPECT_EQ(p[10], 0xFFFFFFFFu);       // image bit 0: white
    EXPECT_EQ(p[20] >> 24, 0u);          // mask 0: transparent

    const CQvIcon* indexed = FindImage(list[0], 32, 8);
    ASSERT_NE(indexed, nullptr);
    p = Pixels(*indexed);
    const RGBQUAD* mac = MacPalette256();
    for (int x : {0, 5, 15}) {
        // Pixels are listed top row first, so 32 + x is the pixel (x, 1), where Icl8 stored x + 1.
        const RGBQUAD c = mac[x + 1];    // row 1: index x + 1
        EXPECT_EQ(p[32 + x], 0xFF000000u | (c.rgbRed << 16) | (c.rgbGreen << 8) | c.rgbBlue) << x;
    }
    EXPECT_EQ(p[32 + 16] >> 24, 0u);     // the ICN# mask is used

    const CQvIcon* full = FindImage(list[0], 32, 32);
    ASSERT_NE(full, nullptr);
    p = Pixels(*full);
    EXPECT_EQ(p[0], 0x00102030u);
    EXPECT_EQ(p[1023], 0xFF102030u);
    EXPECT_EQ(p[400], (100u << 24) | 0x102030u);
}

// A classic or RGB image without its mask is dropped, so a block can end up with no icon at all.
// The mask may stand after its image, as in the second case, so pairing has to wait until all
// elements are known.
TEST(IcnsRead, EachImageTakesTheMaskItPairsWith)
{
    // 128 bytes are one bit for each of 32 x 32 pixels: a mask alone, which adds no image of its
    // own.
    const Bytes icnm = IcnsElementBytes("ICNm", Filled(128, 0x00));   // all transparent
    struct Case {
        const char* what;
        Bytes block;
        int images;
        bool firstPixelOpaque;
    } cases[] = {
        {"icl8 alone", IcnsBlockBytes({Icl8()}), 0, false},
        {"icl8 with ICN#", IcnsBlockBytes({Icl8(), IcnSharp32()}), 2, true},
        {"ICNm wins over ICN#", IcnsBlockBytes({Icl8(), IcnSharp32(), icnm}), 2, false},
        {"il32 without l8mk", IcnsBlockBytes({IcnsElementBytes("il32", Concat({RunChannel(1024, 1), RunChannel(1024, 2), RunChannel(1024, 3)}))}), 0, false},
        {"mask elements only", IcnsBlockBytes({icnm, IcnsElementBytes("l8mk", Filled(1024, 9))}), 0, false},
        {"codes in another case", IcnsBlockBytes({IcnsElementBytes("ICL8", Filled(1024, 3)), IcnSharp32()}), 2, true},
    };
    for (const Case& c : cases) {
        IconList list;
        ReadBlock(c.block, list);
        if (c.images == 0) {
            EXPECT_EQ(list.Size(), 0) << c.what;
            continue;
        }
        ASSERT_EQ(list.Size(), 1) << c.what;
        ASSERT_EQ(list[0]->GetImageCount(), c.images) << c.what;
        const CQvIcon* indexed = FindImage(list[0], 32, 8);
        ASSERT_NE(indexed, nullptr) << c.what;
        // Pixel 0 is opaque under ICN# and transparent under ICNm, so it tells which mask was
        // used.
        EXPECT_EQ(Pixels(*indexed)[0] >> 24 != 0, c.firstPixelOpaque) << c.what;
    }
}

TEST(IcnsRead, SeparateIconsGetOneImageEach)
{
    IconList list;
    // The icl8 still takes its mask from the ICN#, though the two end up in different icons.
    ReadBlock(IcnsBlockBytes({Icl8(), IcnSharp32()}), list, true);
    ASSERT_EQ(list.Size(), 2);
    EXPECT_EQ(list[0]->GetImageCount(), 1);
    EXPECT_EQ(list[1]->GetImageCount(), 1);
    EXPECT_EQ(list[0]->m_nKind, 0);
}

// A control byte below 0x80 announces that number plus one literal bytes, any other a run of its
// low seven bits plus three. In the second case 0x82 asks for five pixels where four fit: its
// value 7 is skipped and red stays 0. In the third, 0x04 asks for five literals: only the control
// byte is taken, so 0x03 starts green.
TEST(IcnsRead, RunLengthChannelsStopAtTheirEnds)
{
    // 2 x 2 pixels: four bytes per channel.
    struct Case {
        const char* what;
        Bytes data;
        BYTE red[4], green[4], blue[4];
    } cases[] = {
        {"runs and literals", {0x80, 7, 0x00, 8, 0x03, 1, 2, 3, 4, 0x80, 9, 0x00, 5}, {7, 7, 7, 8}, {1, 2, 3, 4}, {9, 9, 9, 5}},
        {"overflowing run ends the channel with its value", {0x82, 7, 0x03, 1, 2, 3, 4, 0x81, 6, 0, 6},
         {0, 0, 0, 0}, {1, 2, 3, 4}, {6, 6, 6, 6}},
        {"overflowing literal ends the channel at its control byte", {0x04, 0x03, 1, 2, 3, 4, 0x00, 5, 0x80, 6},
         {0, 0, 0, 0}, {1, 2, 3, 4}, {5, 6, 6, 6}},
        {"data used up", {0x81, 7, 0x01}, {7, 7, 7, 7}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"literal past the data", {0x03, 1, 2}, {1, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"run without its value", {0x81}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<BYTE> bgr = DecodeIcnsRgbChannels(c.data.data(), c.data.size(), 2, 2);
        ASSERT_EQ(bgr.size(), 12u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(bgr[i * 3 + 2], c.red[i]) << c.what << " red " << i;
            EXPECT_EQ(bgr[i * 3 + 1], c.green[i]) << c.what << " green " << i;
            EXPECT_EQ(bgr[i * 3], c.blue[i]) << c.what << " blue " << i;
        }
    }
}

TEST(IcnsRead, It32SkipsItsPrefixAndFills128Pixels)
{
    const size_t n = 128 * 128;
    // Taken as packets, these bytes would be runs of 97 and 65 pixels and push the channels out of
    // place, so the test notices if they are not skipped.
    Bytes payload = {0xDE, 0xAD, 0xBE, 0xEF};
    for (BYTE v : {0x11, 0x22, 0x33}) {
        const Bytes ch = RunChannel(n, v);
        payload.insert(payload.end(), ch.begin(), ch.end());
    }
    IconList list;
    ReadBlock(IcnsBlockBytes({IcnsElementBytes("it32", payload), IcnsElementBytes("t8mk", Filled(n, 0xFF))}), list);
    ASSERT_EQ(list.Size(), 1);
    const CQvIcon* image = FindImage(list[0], 128, 32);
    ASSERT_NE(image, nullptr);
    const std::vector<uint32_t> p = Pixels(*image);
    EXPECT_EQ(p.front(), 0xFF112233u);
    EXPECT_EQ(p.back(), 0xFF112233u);
}

TEST(IcnsRead, PngAndJpeg2000ElementsDecodeAtTheirSize)
{
    HGLOBAL dib = GradientDib(256);
    const std::vector<uint32_t> expected = Dib32Pixels(dib);
    const Bytes png = PngOf(dib), jp2 = Jp2Of(dib);
    GlobalFree(dib);
    HGLOBAL smallDib = GradientDib(32);
    // A sound PNG, but 32 pixels wide where ic08 calls for 256.
    const Bytes wrongSize = PngOf(smallDib);
    GlobalFree(smallDib);
    // a PNG without alpha: the same colours, opaque
    HGLOBAL rgbDib = CreateDib(256, 256, 24);
    {
        DibLock lock(rgbDib);
        for (int y = 0; y < 256; ++y)   // stored bottom row first
            for (int x = 0; x < 256; ++x) {
                // Picture row y is stored as row 255 - y, and a pixel's bytes are blue, green,
                // red, with the same colour values as in GradientDib.
                BYTE* p = lock.Pixels() + static_cast<size_t>(255 - y) * DibStride(256, 24) + x * 3;
                p[0] = 0x40, p[1] = static_cast<BYTE>(x * 7), p[2] = static_cast<BYTE>(y);
            }
    }
    const Bytes rgbPng = PngOf(rgbDib);
    GlobalFree(rgbDib);
    std::vector<uint32_t> opaque = expected;
    for (uint32_t& p : opaque) p |= 0xFF000000u;
    ASSERT_FALSE(jp2.empty());
    struct Case {
        const char* what;
        Bytes payload;
        bool decodes;
        // Null means expected. Otherwise it points to a local vector, which has to outlive the
        // table.
        const std::vector<uint32_t>* pixels = nullptr;
    } cases[] = {
        {"PNG", png, true},
        {"PNG without alpha", rgbPng, true, &opaque},
        {"JPEG 2000", jp2, true},
        {"PNG of another size", wrongSize, false},
        {"cut PNG", Bytes(png.begin(), png.begin() + png.size() / 2), false},
        {"cut JPEG 2000", Bytes(jp2.begin(), jp2.begin() + 60), false},
        {"JPEG 2000 declaring a huge picture", WithDeclaredWidth(jp2, 0x7FFFFFFF), false},
        {"neither", Filled(100, 0x42), false},
    };
    for (const Case& c : cases) {
        IconList list;
        ReadBlock(IcnsBlockBytes({IcnsElementBytes("ic08", c.payload)}), list);
        ASSERT_EQ(list.Size(), c.decodes ? 1 : 0) << c.what;
        if (!c.decodes) continue;
        const CQvIcon* image = FindImage(list[0], 256, 32);
        ASSERT_NE(image, nullptr) << c.what;
        // The JPEG 2000 case is held to exact equality as well, so the encoding done by Jp2Of has
        // to be lossless.
        EXPECT_EQ(Pixels(*image), c.pixels ? *c.pixels : expected) << c.what;
    }
}

TEST(IcnsRead, BlocksAreFoundInsideOtherFiles)
{
    const Bytes block = IcnsBlockBytes({Icl8(), IcnSharp32()});
    // A MacBinary header is 128 bytes long and the block begins right after it. The type field at
    // 65 reads "icns" too and would be taken for a block if the search began at byte 0.
    Bytes macBinary(128, 0);
    memcpy(&macBinary[65], "icns", 4);   // the header's file type is skipped
    memcpy(&macBinary[102], "mBIN", 4);
    struct Case {
        const char16_t* name;
        Bytes bytes;
    } cases[] = {
        {u"plain.icns", block},
        {u"upper.icns", Concat({Bytes{'I', 'C', 'N', 'S'}, Bytes(block.begin() + 4, block.end())})},
        {u"wrapped.bin", Concat({macBinary, block})},
        {u"embedded.dat", Concat({Filled(1000, 'x'), block, Filled(100, 0)})},
    };
    for (const Case& c : cases) {
        const u16 path = WriteTemp(c.name, c.bytes);
        IconList list;
        LoadMacIconFile(path.c_str(), list.icons);
        ASSERT_EQ(list.Size(), 1) << Narrow(c.name);
        EXPECT_EQ(list[0]->GetImageCount(), 2) << Narrow(c.name);
    }
    IconList none;
    LoadMacIconFile(WriteTemp(u"none.icns", Filled(5000, 'x')).c_str(), none.icons);
    EXPECT_EQ(none.Size(), 0);
}

TEST(IcnsRead, ScanFindsEveryMarkerAcrossChunks)
{
    Bytes file(0x80000 + 20000, 'x');
    // The search has to carry the last bytes of a chunk over to the next, or this marker, with
    // "ic" in one and "ns" in the other, would be missed.
    const size_t split = 0x80000 - 2;   // "icns" begins in the first chunk and ends in the second
    memcpy(&file[split], "icns", 4);
    memcpy(&file[100], "odrp", 4);
    memcpy(&file[200], "icns", 4);
    memcpy(&file[file.size() - 3000], "icns", 4);   // inside the last 3072 bytes: ignored
    CDWordArray offsets;
    ASSERT_EQ(ScanFileForIcnsBlocks(WriteTemp(u"scan.dat", file).c_str(), offsets), 3);
    EXPECT_EQ(offsets[0], 200u);   // a chunk's "icns" markers come before its "odrp" markers
    EXPECT_EQ(offsets[1], split);
    EXPECT_EQ(offsets[2], 100u);

    Bytes macBinary(128 + 8000, 0);
    memcpy(&macBinary[102], "mBIN", 4);
    memcpy(&macBinary[10], "icns", 4);    // inside the header: not scanned
    memcpy(&macBinary[130], "icns", 4);
    // The array still holds the three offsets of the first scan. They must be replaced, not added
    // to, or offsets[0] would still be 200.
    ASSERT_EQ(ScanFileForIcnsBlocks(WriteTemp(u"scan.bin", macBinary).c_str(), offsets), 1);
    EXPECT_EQ(offsets[0], 130u);
}

TEST(IcnsRead, GivenOffsetsEachGiveOneIcon)
{
    const Bytes a = IcnsBlockBytes({Icl8(), IcnSharp32()});
    const Bytes b = IcnsBlockBytes({IcnsElementBytes("il32", Concat({RunChannel(1024, 5), RunChannel(1024, 6), RunChannel(1024, 7)})), IcnsElementBytes("l8mk", Filled(1024, 255))});
    // The 4000 zero bytes keep both markers out of the last 3072 bytes, which the scan ignores;
    // the two blocks alone are shorter than that.
    const Bytes file = Concat({Filled(16, 0), a, b, Filled(4000, 0)});
    const u16 path = WriteTemp(u"two.rsrc", file);
    CDWordArray offsets;
    ASSERT_EQ(ScanFileForIcnsBlocks(path.c_str(), offsets), 2);
    IconList list;
    LoadMacIconFile(path.c_str(), list.icons, &offsets);
    ASSERT_EQ(list.Size(), 2);
    EXPECT_EQ(list[0]->GetImageCount(), 2);
    EXPECT_EQ(list[1]->GetImageCount(), 1);
    EXPECT_EQ(CountIcnsImages(static_cast<int>(offsets[1]), path.c_str()), 1);
}

TEST(IcnsRead, DispatcherSendsMacKindsToTheMacReader)
{
    const Bytes block = IcnsBlockBytes({Icl8(), IcnSharp32()});
    for (const char16_t* name : {u"d.icns", u"d.rsrc", u"d.bin"}) {
        IconList list;
        EXPECT_EQ(LoadIconFileGroups(WriteTemp(name, block).c_str(), list.icons), 1) << Narrow(name);
    }
    IconList viaIco, separate;
    // This file goes straight to the icon file readers, which must recognise Mac data too. The
    // same block gives one icon of two images there, or two icons when read separately.
    const u16 rsc = WriteTemp(u"named.rsc", block);
    LoadIcoFile(rsc.c_str(), viaIco.icons);
    ASSERT_EQ(viaIco.Size(), 1);
    EXPECT_EQ(viaIco[0]->GetImageCount(), 2);
    LoadIcoFileAsSeparateIcons(rsc.c_str(), separate.icons);
    EXPECT_EQ(separate.Size(), 2);
}

// A wrong length leaves no sure way to the next element, so the whole block is refused, the good
// elements before it included. An element's length counts its own 8-byte header, so 7 is too
// small, and with 0 a walk would stand still. 4194305 is one byte above the 4 MiB limit.
TEST(IcnsRead, BadLengthsRefuseTheBlock)
{
    const Bytes good = Icl8();
    struct Case {
        const char* what;
        Bytes block;
    } cases[] = {
        {"element length 0", IcnsBlockBytes({good, IcnsElementBytes("ICN#", {}, 0)})},
        {"element length 1", IcnsBlockBytes({IcnSharp32(), good, IcnsElementBytes("ICN#", {}, 1)})},
        {"element length 7", IcnsBlockBytes({IcnSharp32(), good, IcnsElementBytes("ICN#", {}, 7)})},
        {"element past the block", IcnsBlockBytes({IcnSharp32(), good, IcnsElementBytes("ICN#", Filled(16, 0), 5000)})},
        {"element above 4 MiB", IcnsBlockBytes({IcnSharp32(), good, IcnsElementBytes("ICN#", {}, 4194305)})},
        {"block length 0", IcnsBlockBytes({IcnSharp32(), good}, 0)},
        {"block above 4 MiB", IcnsBlockBytes({IcnSharp32(), good}, 4194305)},
        {"another magic", IcnsBlockBytes({IcnSharp32(), good}, -1, "icnx")},
    };
    for (const Case& c : cases) {
        IconList list;
        ReadBlock(c.block, list);
        EXPECT_EQ(list.Size(), 0) << c.what;
        // Counting keeps the same rules as reading, here for a block at offset 0.
        EXPECT_EQ(CountIcnsImages(0, WriteTemp(u"bad.icns", c.block).c_str()), 0) << c.what;
    }
}

// Here the lengths are sound and only the contents do not fit, so the walk goes on. The 257-byte
// ICN# cannot be split into image and mask halves; the icl8 then lacks its mask and goes too,
// which leaves 0 images.
TEST(IcnsRead, ElementsThatDoNotFitAreDroppedAlone)
{
    struct Case {
        const char* what;
        Bytes block;
        int images;
    } cases[] = {
        {"icl8 one byte short", IcnsBlockBytes({IcnsElementBytes("icl8", Filled(1023, 1)), IcnSharp32()}), 1},
        {"ICN# halves of odd size", IcnsBlockBytes({Icl8(), IcnsElementBytes("ICN#", Filled(257, 0xFF))}), 0},
        {"odrp magic", IcnsBlockBytes({Icl8(), IcnSharp32()}, -1, "odrp"), 2},
        {"unknown elements skipped", IcnsBlockBytes({IcnsElementBytes("TOC ", Filled(8, 1)), Icl8(), IcnSharp32()}), 2},
    };
    for (const Case& c : cases) {
        IconList list;
        ReadBlock(c.block, list);
        ASSERT_EQ(list.Size(), c.images ? 1 : 0) << c.what;
        if (c.images) {
            EXPECT_EQ(list[0]->GetImageCount(), c.images) << c.what;
        }
    }
    // A file cut inside its last element keeps the elements before it.
    const Bytes whole = IcnsBlockBytes({IcnSharp32(), Icl8()});
    IconList cut;
    // The block's length still includes the 10 lost bytes, yet the ICN# in front is kept. With the
    // elements the other way round the mask would be the one cut, and the icl8 would be lost with
    // it.
    LoadMacIconFile(WriteTemp(u"cut.icns", Bytes(whole.begin(), whole.end() - 10)).c_str(), cut.icons);
    ASSERT_EQ(cut.Size(), 1);
    EXPECT_EQ(cut[0]->GetImageCount(), 1);
}

TEST(IcnsRead, FuzzedBlocksFailCleanly)
{
    HGLOBAL dib = GradientDib(256);
    const Bytes png = PngOf(dib);
    GlobalFree(dib);
    Bytes rgb = Concat({RunChannel(256, 1), RunChannel(256, 2), RunChannel(256, 3)});
    const Bytes seed = IcnsBlockBytes({IcnSharp32(), Icl8(), IcnsElementBytes("is32", rgb),
                                       IcnsElementBytes("s8mk", Filled(256, 200)), IcnsElementBytes("ic08", png)});
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        Bytes bytes = seed;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < changes; ++i) {
            // mostly the headers and the first payload bytes, where lengths and controls live
            const size_t at = random() % 4 ? random() % 400 : random() % bytes.size();
            bytes[at] = static_cast<BYTE>(random());
        }
        // Every fifth round also cuts the block, possibly to nothing, so that lengths which were
        // right now reach past the end.
        if (round % 5 == 0) bytes.resize(random() % bytes.size());
        IconList list;
        ReadBlock(bytes, list);
        // How many images survive is left open, but each one the reader keeps must still decode.
        for (int i = 0; i < list.Size(); ++i)
            for (int j = 0; j < list[i]->GetImageCount(); ++j) EXPECT_FALSE(Pixels(*list[i]->GetImage(j)).empty());
    }
}

namespace {

// A JPEG 2000 code stream's start and SIZ segment for a picture of width x height.
Bytes CodeStream(uint32_t width, uint32_t height)
{
    Bytes b = {0xFF, 0x4F, 0xFF, 0x51};
    AppendBE(b, 41, 2);   // Lsiz
    AppendBE(b, 0, 2);    // Rsiz
    // The picture's size and offset come first, then the same pair for its tiles. With offset 0
    // the width and height given are the picture's own, and one tile covers it.
    AppendBE(b, width), AppendBE(b, height), AppendBE(b, 0), AppendBE(b, 0);
    AppendBE(b, width), AppendBE(b, height), AppendBE(b, 0), AppendBE(b, 0);
    AppendBE(b, 3, 2);
    // For each component, 7 stands for 8 unsigned bits and 1, 1 for no subsampling.
    for (int c = 0; c < 3; ++c) b.insert(b.end(), {7, 1, 1});
    return b;
}

Bytes Box(const char* type, const Bytes& body)
{
    Bytes b;
    // The length is big-endian and counts the 8-byte header, so an empty body gives 8.
    AppendBE(b, static_cast<uint32_t>(body.size() + 8));
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A JP2 file: signature and file-type boxes, a box holding the decoy, then the code stream.
Bytes Jp2WithDecoy(const Bytes& decoy, const Bytes& stream)
{
    // The decoy lies before the "jp2c" box, so a plain search for the marker bytes would find the
    // decoy's size first.
    return Concat({Box("jP  ", {0x0D, 0x0A, 0x87, 0x0A}), Box("ftyp", {'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '}),
                   Box("xml ", decoy), Box("jp2c", stream)});
}

}  // namespace

TEST(IcnsRead, Jpeg2000SizeIsTheOneOfTheCodeStreamRead)
{
    // The size must come from the stream that would be decoded: a bare stream has to start at byte
    // 0, and in a JP2 file it has to open the "jp2c" box. The last row's box claims 256 bytes
    // where 8 are left.
    const struct {
        const char* what;
        Bytes data;
        bool found;
        DWORD width, height;
    } cases[] = {
        {"bare code stream", CodeStream(64, 32), true, 64, 32},
        {"JP2 file", Jp2WithDecoy({}, CodeStream(48, 40)), true, 48, 40},
        {"decoy in an earlier box", Jp2WithDecoy(CodeStream(16, 16), CodeStream(60000, 60000)), true, 60000, 60000},
        {"code stream box without a start", Jp2WithDecoy(CodeStream(16, 16), Filled(50, 0)), false, 0, 0},
        {"bytes before the start", Concat({Filled(4, 0), CodeStream(16, 16)}), false, 0, 0},
        {"box running past the end", Concat({Box("jP  ", {0x0D, 0x0A, 0x87, 0x0A}), Bytes{0, 0, 1, 0, 'j', 'p', '2', 'c'}}), false, 0, 0},
    };
    for (const auto& c : cases) {
        DWORD width = 0, height = 0, components = 0;
        EXPECT_EQ(Jpeg2000PictureSize(MemoryHeaderReader(c.data.data(), c.data.size()), c.data.size(), width, height, components), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(width, c.width) << c.what;
            EXPECT_EQ(height, c.height) << c.what;
        }
    }
    // in an Apple icon file the 60000 x 60000 stream behind the decoy is refused before decoding
    const Bytes block = IcnsBlockBytes({IcnsElementBytes("ic10", Jp2WithDecoy(CodeStream(16, 16), CodeStream(60000, 60000)))});
    // At four bytes a pixel the real stream would need 14.4 GB, so the refusal has to rest on the
    // declared size alone.
    ExpectBoundedWork("JPEG 2000 element with a decoy", [&] {
        IconList list;
        ReadBlock(block, list);
        for (int i = 0; i < list.Size(); ++i) EXPECT_EQ(list[i]->GetImageCount(), 0);
    });
}

TEST(IcnsRead, MarkersInsideBlocksAreNotReadAgainAndAgain)
{
    // 512 KiB of 16-byte units "icns", 4 MiB, "abcd", 16: every marker starts a block whose walk
    // runs over the chain of elements to the end of the file
    Bytes unit = {'i', 'c', 'n', 's'};
    AppendBE(unit, 0x400000);
    unit.insert(unit.end(), {'a', 'b', 'c', 'd'});
    // An element of 16 bytes takes in the next unit's "icns" and length, so the following element
    // starts at the next "abcd" and the chain goes on.
    AppendBE(unit, 16);
    Bytes file;
    // Walking on from each marker to the end would mean 32,768 walks of about 16,384 elements on
    // average, over 500 million steps.
    for (int i = 0; i < 32768; ++i) file.insert(file.end(), unit.begin(), unit.end());
    const u16 path = TestTempDir() + u"\\markers.rsrc";
    ASSERT_TRUE(WriteFileBytes(path, file.data(), file.size()));
    ExpectBoundedWork("32,768 markers", [&] {
        CObArray icons;
        EXPECT_EQ(ReadLibraryFileIcons(path.c_str(), icons), 0);
    });
}
