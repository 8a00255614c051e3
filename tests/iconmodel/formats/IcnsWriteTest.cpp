// Writing Apple icon blocks: run-length coding, the elements each picture gives and their order,
// compressed elements, and reading the written block back.
#include <random>
#include "tests/support/TestSupport.h"
#include "fx/File.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcnsWrite.h"
#include "common/UserMessages.h"
#include "resources/icns_ids.h"
#include "tests/iconmodel/formats/IcnsTestBytes.h"
#include "tests/iconmodel/formats/IconFileTestFiles.h"

namespace {

// Pictures owned by the test.
struct Pictures {
    std::vector<IcnsPicture> list;
    // The list owns the handles passed to Add and frees them here, even when a failed ASSERT
    // leaves the test early. A copy of this struct would free the same handles twice.
    ~Pictures()
    {
        for (const IcnsPicture& p : list) GlobalFree(p.dib32);
    }
    void Add(int depth, HGLOBAL dib) { list.push_back({depth, dib}); }
};

// A picture whose pixels are colours of the Mac 256-colour palette (index (x + 3y) % 256),
// transparent in its first column.
HGLOBAL MacColourPicture(int side)
{
    const RGBQUAD* mac = MacPalette256();
    return MakeDib32(side, side, [mac](int x, int y) {
        // Colours come straight from the palette, so conversion to 8 bits has an exact match for
        // each pixel and the read-back can be compared for equality. At (2, 1) the index is 2 + 3
        // = 5.
        const RGBQUAD c = mac[(x + 3 * y) % 256];
        // Column 0 keeps its colour and loses just its alpha, which gives the mask a known shape:
        // the first bit of each row is clear.
        return (x == 0 ? 0u : 0xFF000000u) | (c.rgbRed << 16) | (c.rgbGreen << 8) | c.rgbBlue;
    });
}

// A picture with smooth colours and graded alpha.
HGLOBAL SmoothPicture(int side)
{
    return MakeDib32(side, side, [side](int x, int y) {
        // Alpha grows along the diagonal and stays below 255: with side 32, pixel (0, 0) gets 0
        // and pixel (31, 31) gets 62 * 255 / 64 = 247. Red follows x, green follows y, and blue is
        // fixed at 0x80.
        return (static_cast<uint32_t>((x + y) * 255 / (2 * side)) << 24) | (static_cast<uint32_t>(x * 255 / side) << 16) |
               ((y * 255 / side) << 8) | 0x80;
    });
}

// Writes the pictures to a memory file and returns its bytes. A failed write gives an empty
// vector, so callers see it as a block without elements. The pictures stay owned by the caller.
Bytes WriteBlock(const std::vector<IcnsPicture>& pictures, std::vector<IcnsOffsetEntry>* offsets = nullptr)
{
    CMemFile file;
    if (!WriteIcnsFile(file, pictures, 0, offsets)) return {};
    const UINT size = static_cast<UINT>(file.GetLength());
    Bytes bytes(size);
    // Writing leaves the position at the end of the file, so without this the read would return
    // nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), size);
    return bytes;
}

// The type codes of the block's elements in file order.
std::vector<std::string> ElementTypes(const Bytes& block)
{
    std::vector<std::string> types;
    // The first element follows the 8-byte block header. An element's length includes its own
    // 8-byte header, so adding it lands on the next element; a length of 0 would make this loop
    // endless.
    for (size_t at = 8; at + 8 <= block.size(); at += GetBE(block, at + 4))
        types.emplace_back(reinterpret_cast<const char*>(&block[at]), 4);
    return types;
}

// Offset of the element of this type in the block, or 0.
size_t ElementAt(const Bytes& block, const char* type)
{
    for (size_t at = 8; at + 8 <= block.size(); at += GetBE(block, at + 4))
        if (memcmp(&block[at], type, 4) == 0) return at;
    // 0 cannot be mistaken for a match, because the block header occupies the first 8 bytes.
    return 0;
}

// Appends the icons read from the block to the list.
void ReadBack(const Bytes& block, IconList& list)
{
    // The memory file works directly on the block's buffer, without a copy, so the block must
    // outlive it. The cast is needed because the constructor takes a non-const pointer, though the
    // file is used here for reading.
    CMemFile file(const_cast<BYTE*>(block.data()), static_cast<UINT>(block.size()));
    ReadIcnsBlock(list.icons, file);
}

}  // namespace

TEST(IcnsWrite, RunLengthCodingFormsRunsFromTheEnd)
{
    // A control byte below 0x80 announces that value plus one literal bytes; from 0x80 up it
    // announces a run of the value minus 125. Runs are cut from the end in pieces of 128: 200
    // bytes leave 72 in front, coded 72 + 125 = 0xC5, then 0xFD for 128. With 130 bytes the 2 left
    // over are shorter than the smallest run, 3, and become literals.
    struct Case {
        const char* what;
        Bytes channel, expected;
    } cases[] = {
        {"200 equal bytes", Filled(200, 9), {0xC5, 9, 0xFD, 9}},
        {"three different bytes", {1, 2, 3}, {0x02, 1, 2, 3}},
        {"130 equal bytes", Filled(130, 9), {0x01, 9, 9, 0xFD, 9}},
        {"a run between literals", {1, 2, 2, 2, 2, 3}, {0x00, 1, 0x81, 2, 0x00, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeIcnsRle(c.channel.data(), static_cast<int>(c.channel.size())), c.expected) << c.what;

    // Long literals split at 128 bytes; every channel decodes back to itself.
    std::mt19937 random(7);
    // Odd rounds draw from three values, so short runs and literals mix; even rounds use full
    // random bytes, which are mostly literals. The fixed seed makes a failure repeatable.
    for (int round = 0; round < 20; ++round) {
        Bytes channel(1024);
        for (BYTE& b : channel) b = static_cast<BYTE>(round % 2 ? random() % 3 : random());
        Bytes three = Concat({channel, channel, channel});
        const Bytes packed = EncodeIcnsRle(channel.data(), 1024);
        ASSERT_LE(packed.size(), 1024u + 256u);
        // The decoder expects three channels one after the other, so the packed channel is
        // repeated. The result has three bytes per pixel, and the first of each is compared with
        // the source.
        const Bytes all = Concat({packed, packed, packed});
        const std::vector<BYTE> bgr = DecodeIcnsRgbChannels(all.data(), all.size(), 32, 32);
        for (int i = 0; i < 1024; ++i) ASSERT_EQ(bgr[i * 3], channel[i]) << round << " " << i;
    }
}

TEST(IcnsWrite, ClassicAndTrueColourPicturesGiveTheirElementsInOrder)
{
    Pictures pictures;
    pictures.Add(8, MacColourPicture(32));
    pictures.Add(32, SmoothPicture(32));
    const Bytes block = WriteBlock(pictures.list);
    EXPECT_EQ(ElementTypes(block), (std::vector<std::string>{"icl8", "ICN#", "il32", "l8mk"}));
    // The length in the block header counts the header itself as well as the elements.
    EXPECT_EQ(GetBE(block, 4), block.size());
    // With no 1-bit picture the ICN# image half is the mask.
    const size_t icn = ElementAt(block, "ICN#");
    // A 32 x 32 plane at one bit per pixel takes 128 bytes: the image is at 8 to 135 of the
    // element and the mask at 136 to 263.
    EXPECT_TRUE(std::equal(block.begin() + icn + 8, block.begin() + icn + 136, block.begin() + icn + 136));

    IconList list;
    ReadBack(block, list);
    ASSERT_EQ(list.Size(), 1);
    // Two pictures went in and three images come out, because ICN# also reads back as a 1-bit
    // image.
    ASSERT_EQ(list[0]->GetImageCount(), 3);
    ASSERT_NE(FindImage(list[0], 32, 1), nullptr);

    const CQvIcon* indexed = FindImage(list[0], 32, 8);
    ASSERT_NE(indexed, nullptr);
    HGLOBAL source = MacColourPicture(32);
    const std::vector<uint32_t> expected = Dib32Pixels(source);
    GlobalFree(source);
    const std::vector<uint32_t> got = Pixels(*indexed);
    for (int i = 0; i < 1024; ++i) {
        if (i % 32 == 0) {
            EXPECT_EQ(got[i] >> 24, 0u) << i;   // transparent through the ICN# mask
        }
        else EXPECT_EQ(got[i], expected[i]) << i;
    }

    const CQvIcon* full = FindImage(list[0], 32, 32);
    ASSERT_NE(full, nullptr);
    HGLOBAL smooth = SmoothPicture(32);
    EXPECT_EQ(Pixels(*full), Dib32Pixels(smooth));
    GlobalFree(smooth);
}

TEST(IcnsWrite, OneBitPictureFillsTheSharedMaskElement)
{
    // White opaque left half, black opaque right half, transparent bottom rows.
    auto mono = [] {
        return MakeDib32(32, 32, [](int x, int y) { return y >= 28 ? 0u : (x < 16 ? 0xFFFFFFFFu : 0xFF000000u); });
    };
    // Both orders give the same elements and the same image half; the order decides just whose
    // mask is stored.
    for (bool monoFirst : {true, false}) {
        Pictures pictures;
        if (monoFirst) pictures.Add(1, mono());
        pictures.Add(4, MacColourPicture(32));
        if (!monoFirst) pictures.Add(1, mono());
        const Bytes block = WriteBlock(pictures.list);
        EXPECT_EQ(ElementTypes(block), (std::vector<std::string>{"icl4", "ICN#"})) << monoFirst;
        const size_t icn = ElementAt(block, "ICN#");
        ASSERT_NE(icn, 0u);
        // 8 header bytes, 128 of image and 128 of mask.
        EXPECT_EQ(GetBE(block, icn + 4), 264u);
        // A row is 4 bytes and a set bit means black, so bytes 0 and 1 of row 0 hold the white
        // half and bytes 2 and 3 the black one. Row 31 of the mask begins at 136 + 124: it is 0x00
        // from the 1-bit picture, or 0x7F from the colour picture, whose first column is
        // transparent.
        EXPECT_EQ(block[icn + 8], 0x00) << monoFirst;    // row 0: white half
        EXPECT_EQ(block[icn + 10], 0xFF) << monoFirst;   // black half
        // The mask is the first picture's: the 1-bit one has transparent bottom rows.
        EXPECT_EQ(block[icn + 136 + 31 * 4], monoFirst ? 0x00 : 0x7F) << monoFirst;
    }
}

TEST(IcnsWrite, LargePicturesBecomeCompressedAndIt32KeepsItsPrefix)
{
    Pictures pictures;
    pictures.Add(32, SmoothPicture(128));
    pictures.Add(32, SmoothPicture(256));
    pictures.Add(32, SmoothPicture(1024));
    pictures.Add(24, SmoothPicture(48));    // 24-bit pictures are not written
    pictures.Add(8, SmoothPicture(128));    // no 8-bit element of this size
    const Bytes block = WriteBlock(pictures.list);
    // The compressed elements come before it32 although the 128 picture was added first.
    EXPECT_EQ(ElementTypes(block), (std::vector<std::string>{"ic08", "ic10", "it32", "t8mk"}));

    const size_t it32 = ElementAt(block, "it32");
    const std::vector<BYTE> expectedPrefix = {0, 0, 0, 0};
    EXPECT_EQ(Bytes(block.begin() + it32 + 8, block.begin() + it32 + 12), expectedPrefix);
    std::vector<BYTE> rle, mask;
    // The encoder returns the run-length data without the four zero bytes, so the element's length
    // is 8 of header + 4 of prefix + the data.
    ASSERT_TRUE(EncodeIcns24BitElement(pictures.list[0].dib32, rle, mask));
    EXPECT_EQ(GetBE(block, it32 + 4), 12 + rle.size());

    const size_t ic08 = ElementAt(block, "ic08"), ic10 = ElementAt(block, "ic10");
    // The 256 picture is stored as JPEG 2000, recognised by its signature box, and the 1024
    // picture as PNG.
    const Bytes jp2Signature = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' '}, pngSignature = {0x89, 'P', 'N', 'G'};
    EXPECT_EQ(Bytes(block.begin() + ic08 + 8, block.begin() + ic08 + 16), jp2Signature);
    EXPECT_EQ(Bytes(block.begin() + ic10 + 8, block.begin() + ic10 + 12), pngSignature);

    IconList list;
    ReadBack(block, list);
    ASSERT_EQ(list.Size(), 1);
    for (int side : {128, 256, 1024}) {
        const CQvIcon* image = FindImage(list[0], side, 32);
        ASSERT_NE(image, nullptr) << side;
        HGLOBAL expected = SmoothPicture(side);
        EXPECT_EQ(Pixels(*image), Dib32Pixels(expected)) << side;   // lossless in every form
        GlobalFree(expected);
    }
}

TEST(IcnsWrite, NothingToWriteIsAFailure)
{
    Pictures pictures;
    pictures.Add(24, SmoothPicture(32));
    pictures.Add(32, SmoothPicture(20));
    CMemFile file;
    // One picture fails by its depth, the other by its size, for which no element exists. The file
    // must stay empty rather than hold a bare header.
    EXPECT_FALSE(WriteIcnsFile(file, pictures.list, 0));
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_FALSE(WriteIcnsFile(file, std::vector<IcnsPicture>(), 0));
}

TEST(IcnsWrite, NothingToWriteTellsWhyWhenAskedTo)
{
    // The sink lambda captures nothing, so the vector it fills has to be static. It is cleared
    // because its contents would survive into a repeated run of the test.
    static std::vector<UserMessage> seen;
    seen.clear();
    const UserMessageSink old = SetUserMessageSink([](const UserMessage& m) { seen.push_back(m); return IDOK; });
    Pictures pictures;
    pictures.Add(24, SmoothPicture(20));
    CMemFile quiet, told;
    EXPECT_FALSE(WriteIcnsFile(quiet, pictures.list, 0));
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(WriteIcnsFile(told, pictures.list, 1));
    // The previous sink goes back before the ASSERT below, which could leave the test early with
    // this one still installed.
    SetUserMessageSink(old);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].stringId, static_cast<UINT>(IDS_MAC_ICON_NO_COMPATIBLE_IMAGES));
    EXPECT_EQ(seen[0].flags, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(told.GetLength(), 0u);
}

TEST(IcnsWrite, MacFormatsAreTheSizesTheTableHolds)
{
    // Size and depth count together: 128 x 128 is accepted at 32 bits and refused at 8, while 16 x
    // 12 is accepted at 8 and refused at 32.
    struct Case {
        int width, height, depth;
        BOOL mac;
    } cases[] = {
        {16, 12, 1, TRUE},    {16, 12, 8, TRUE},    {16, 16, 4, TRUE},     {48, 48, 8, TRUE},
        {16, 16, 32, TRUE},   {128, 128, 32, TRUE}, {256, 256, 32, TRUE},  {1024, 1024, 32, TRUE},
        {32, 32, 24, FALSE},  {16, 12, 32, FALSE},  {128, 128, 8, FALSE},  {64, 64, 32, FALSE},
        {256, 256, 8, FALSE}, {32, 32, 2, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsMacIconFormat(c.width, c.height, c.depth), c.mac) << c.width << "x" << c.height << "@" << c.depth;
}

TEST(IcnsWrite, ImageFormatsAreWrittenAsTheirPathAsks)
{
    CQvIcon indexed, full;
    const Bytes a = MakePatternRecord(32, 32, 8), b = MakePatternRecord(32, 32, 32);
    ASSERT_TRUE(indexed.ReadFromMemory(a.data(), static_cast<DWORD>(a.size()), 0));
    ASSERT_TRUE(full.ReadFromMemory(b.data(), static_cast<DWORD>(b.size()), 0));
    CIconObject format8(indexed, TRUE), format32(full, TRUE);
    HGLOBAL expected = format32.ToDib32();
    ASSERT_NE(expected, nullptr);
    // The array holds plain pointers and does not delete them, so objects on the stack can be
    // added.
    CObArray formats;
    formats.Add(&format8);
    formats.Add(&format32);
    // The same two formats must read back alike under each extension: one group with the 8-bit,
    // the 32-bit and the additional 1-bit image.
    for (const char16_t* name : {u"formats.icns", u"formats.rsrc", u"formats.bin"}) {
        const u16 path = TestTempDir() + u"\\" + name;
        ASSERT_TRUE(WriteMacIconFile(path.c_str(), formats)) << Narrow(name);
        IconList list;
        ASSERT_EQ(LoadIconFileGroups(path.c_str(), list.icons), 1) << Narrow(name);
        ASSERT_EQ(list[0]->GetImageCount(), 3) << Narrow(name);
        const CQvIcon* image = FindImage(list[0], 32, 32);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Pixels(*image), Dib32Pixels(expected)) << Narrow(name);
    }
    GlobalFree(expected);
    // An empty array is a failure for the path-based writer too.
    CObArray none;
    EXPECT_FALSE(WriteMacIconFile((TestTempDir() + u"\\none.icns").c_str(), none));
}
