// Photoshop documents: the merged picture of 1-, 3- and 4-channel files (raw and PackBits), the
// header checks, layers placed on the canvas with their masks, the one-layer writer and its
// round trip, the layer thumbnail's geometry, and real files that must load or fail cleanly.
#include "tests/image/PixelGrid.h"
#include "image/codecs/PsdFile.h"
#include "globals/AppGlobals.h"
#include <functional>

namespace {

using Bytes = std::vector<BYTE>;

// Byte buffer that writes numbers high byte first, the order Photoshop files use. The writers
// return the object itself, so a record reads as one chain in file order. Text adds neither a
// length nor a terminator; a caller that needs one writes it.
struct BigEndian {
    Bytes b;
    BigEndian& U8(int v) { b.push_back(static_cast<BYTE>(v)); return *this; }
    // The cast in U8 keeps the low eight bits, so negative values come out in two's complement: -4
    // becomes FF FC, and 65535 becomes FF FF, which reads back as -1 in a signed field.
    BigEndian& U16(int v) { return U8(v >> 8).U8(v); }
    BigEndian& U32(long long v) { return U16(static_cast<int>(v >> 16) & 0xFFFF).U16(static_cast<int>(v) & 0xFFFF); }
    BigEndian& Text(const char* s) { while (*s) U8(*s++); return *this; }
    BigEndian& Append(const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); return *this; }
};

using Plane = std::function<int(int x, int y)>;

// Raw data of one w x h plane, rows from the top.
Bytes RawPlane(int w, int h, const Plane& fn)
{
    // A width or height of 0 gives no bytes and never calls fn, which is why the empty layer below
    // can pass nullptr.
    Bytes out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(static_cast<BYTE>(fn(x, y)));
    return out;
}

// PackBits of one row: runs of equal bytes as repeats, the rest as literals.
Bytes PackRow(const Bytes& row)
{
    // The row 7 7 7 1 2 2 becomes FE 07, 00 01, FF 02: three 7s as a repeat, one literal 1, then
    // two 2s as a repeat.
    Bytes out;
    size_t i = 0;
    while (i < row.size()) {
        size_t run = 1;
        while (i + run < row.size() && row[i + run] == row[i] && run < 128) ++run;
        if (run >= 2) {
            // A repeat's header is 257 - run, so runs of 2 to 128 give 255 down to 129. The cap of
            // 128 keeps the header clear of 128, which PackBits reserves as a no-op.
            out.push_back(static_cast<BYTE>(257 - run));
            out.push_back(row[i]);
            i += run;
        } else {
            // The byte at i is already known to differ from the next one, so the literal starts at
            // length 1. It grows until two equal bytes follow, which the next turn packs as a
            // repeat, or until 128 bytes, the longest a header of n - 1 can express.
            size_t n = 1;
            while (i + n < row.size() && n < 128 && !(i + n + 1 < row.size() && row[i + n] == row[i + n + 1])) ++n;
            out.push_back(static_cast<BYTE>(n - 1));
            out.insert(out.end(), row.begin() + i, row.begin() + i + n);
            i += n;
        }
    }
    return out;
}

// One layer channel: id and the data with its compression word (and the row table for RLE).
struct Channel {
    // 0, 1 and 2 are red, green and blue; 65535 (-1 as a signed word) is the transparency and
    // 65534 (-2) the layer mask.
    int id;
    Bytes data;
};

// Compression word 0, then the plane as it is. A 0 x 0 channel is therefore still two bytes long.
Channel RawChannel(int id, int w, int h, const Plane& fn)
{
    BigEndian c;
    c.U16(0).Append(RawPlane(w, h, fn));
    return {id, c.b};
}

Channel RleChannel(int id, int w, int h, const Plane& fn)
{
    // The table of packed row lengths stands before the rows themselves, so each row has to be
    // packed before the first length can be written.
    BigEndian c;
    c.U16(1);
    std::vector<Bytes> rows;
    for (int y = 0; y < h; ++y) {
        Bytes row;
        for (int x = 0; x < w; ++x) row.push_back(static_cast<BYTE>(fn(x, y)));
        rows.push_back(PackRow(row));
    }
    for (const Bytes& r : rows) c.U16(static_cast<int>(r.size()));
    for (const Bytes& r : rows) c.Append(r);
    return {id, c.b};
}

// What MakePsd needs for one layer record. The channel data must already match the size of rect,
// or of maskRect for channel 65534; nothing here checks it, which lets a test describe a layer
// that claims more than it holds.
struct Layer {
    RECT rect;  // left, top, right, bottom
    std::vector<Channel> channels;
    const char* name = "";
    bool hasMask = false;
    RECT maskRect = {};
    // Must be at least 18, the size of the rectangle, default colour and flags that MakePsd
    // writes; the rest up to this length is filler.
    int maskDataLength = 20;  // 36 with a vector mask's rectangle as well
};

// A whole document: header, empty colour-mode data and resources, the layer section (when
// layers are given; count negated for negativeCount) and the merged picture.
Bytes MakePsd(int w, int h, int channels, int compression, const std::vector<Layer>& layers, bool negativeCount = false,
              int mergedPlanes = -1, const Plane& fill = nullptr)
{
    BigEndian f;
    // The header takes 26 bytes: channel count at offset 12, height at 14, width at 18, depth at
    // 22 and colour mode at 24. The two empty sections after it end at 34, where the layer
    // section's length stands. The tests that patch or inspect bytes rely on these offsets.
    f.Text("8BPS").U16(1).U32(0).U16(0).U16(channels).U32(h).U32(w).U16(8).U16(3);
    f.U32(0).U32(0);
    BigEndian info;
    if (!layers.empty()) {
        // A negative count is Photoshop's sign that the first alpha channel holds the merged
        // picture's transparency. Its absolute value is still the number of layers.
        info.U16(negativeCount ? -static_cast<int>(layers.size()) : static_cast<int>(layers.size()));
        for (const Layer& l : layers) {
            // The file wants top, left, bottom, right, unlike the member order of RECT.
            info.U32(l.rect.top).U32(l.rect.left).U32(l.rect.bottom).U32(l.rect.right);
            info.U16(static_cast<int>(l.channels.size()));
            // Only the ids and lengths go into the record. Each length includes the two-byte
            // compression word, since that word is part of the channel's data.
            for (const Channel& c : l.channels) info.U16(c.id).U32(static_cast<long long>(c.data.size()));
            info.Text("8BIMnorm").U8(255).U8(0).U8(0).U8(0);
            // Collected separately because its total length has to be written in front of it.
            BigEndian extra;
            if (l.hasMask) {
                extra.U32(l.maskDataLength);
                extra.U32(l.maskRect.top).U32(l.maskRect.left).U32(l.maskRect.bottom).U32(l.maskRect.right);
                extra.U8(255).U8(0);
                // Non-zero filler, so a reader that skips too few mask bytes meets 0x55 where it
                // expects the next fields and gets a wrong name.
                for (int i = 18; i < l.maskDataLength; ++i) extra.U8(0x55);
            } else {
                extra.U32(0);
            }
            extra.U32(0);  // blending ranges
            const int n = static_cast<int>(strlen(l.name));
            // The name is a length byte and its characters, padded to a multiple of four. The
            // fields before it are multiples of four already, so padding the whole block is the
            // same: for "Colour" 4 + 4 + 1 + 6 = 15 bytes become 16.
            extra.U8(n).Text(l.name);
            while ((extra.b.size()) % 4) extra.U8(0);
            info.U32(static_cast<long long>(extra.b.size())).Append(extra.b);
        }
        // Pixel data follows after the last record, in the order of the layers and their channels.
        // A reader finds a channel by adding up the lengths before it, so skipping a layer must
        // still step over its data.
        for (const Layer& l : layers)
            for (const Channel& c : l.channels) info.Append(c.data);
        // The pad byte is added before the size is taken, so the length written below includes it
        // and is even.
        if (info.b.size() % 2) info.U8(0);
        BigEndian section;
        // The trailing zero is the length of an empty global mask block; it belongs to the section
        // but not to the layer information.
        section.U32(static_cast<long long>(info.b.size())).Append(info.b).U32(0);
        f.U32(static_cast<long long>(section.b.size())).Append(section.b);
    } else {
        // With an empty section the merged picture's compression word lands at offset 38.
        f.U32(0);
    }
    f.U16(compression);
    const int planes = mergedPlanes >= 0 ? mergedPlanes : channels;
    const Plane value = fill ? fill : [](int x, int y) { return (x * 16 + y) & 0xFF; };
    // Shifts each plane by 60 so that swapped or repeated planes show up: pixel (1, 2) is 18, 78,
    // 138 and 198 in planes 0 to 3. The inner lambda copies c because it outlives the call that
    // received it.
    auto plane = [&](int c) { return [&, c](int x, int y) { return (value(x, y) + c * 60) & 0xFF; }; };
    if (compression == 1) {
        std::vector<Bytes> rows;
        for (int c = 0; c < planes; ++c)
            for (int y = 0; y < h; ++y) {
                Bytes row;
                for (int x = 0; x < w; ++x) row.push_back(static_cast<BYTE>(plane(c)(x, y)));
                rows.push_back(PackRow(row));
            }
        // One table serves the whole picture: the lengths of all rows of all planes come first,
        // then the packed rows. A 7 x 5 picture with three planes has 15 entries, 30 bytes.
        for (const Bytes& r : rows) f.U16(static_cast<int>(r.size()));
        for (const Bytes& r : rows) f.Append(r);
    } else {
        for (int c = 0; c < planes; ++c) f.Append(RawPlane(w, h, plane(c)));
    }
    return f.b;
}

// Repeats MakePsd's default fill and plane shift, so the two must change together. The sum can
// pass 255: x 6, y 4 in plane 3 gives 280, stored as 24.
int MergedValue(int x, int y, int c) { return ((x * 16 + y) + c * 60) & 0xFF; }

}  // namespace

TEST(PsdRead, MergedPictureByChannelCount)
{
    struct Case {
        // One channel yields a 32-bit picture with only red filled and full alpha. With five
        // channels the fourth becomes alpha and the fifth is left out.
        int channels, compression, bits;
    } cases[] = {{3, 0, 24}, {3, 1, 24}, {4, 0, 32}, {4, 1, 32}, {1, 0, 32}, {5, 1, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, compression " << c.compression);
        const u16 path = WriteTemp(u"merged.psd", MakePsd(7, 5, c.channels, c.compression, {}));
        DibPtr dib(ReadPsdFile(path.c_str(), nullptr, TRUE));
        ASSERT_TRUE(dib);
        EXPECT_EQ(7, DibW(dib.get()));
        EXPECT_EQ(5, DibH(dib.get()));
        EXPECT_EQ(c.bits, DibBits(dib.get()));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const DWORD p = DibPixelAt(dib.get(), x, y);
                ASSERT_EQ(MergedValue(x, y, 0), RedOf(p));
                ASSERT_EQ(c.channels > 1 ? MergedValue(x, y, 1) : 0, GreenOf(p));
                ASSERT_EQ(c.channels > 2 ? MergedValue(x, y, 2) : 0, BlueOf(p));
                ASSERT_EQ(c.channels > 3 ? MergedValue(x, y, 3) : 255, AlphaOf(p));
            }
    }
}

TEST(PsdRead, RefusesWhatItCannotRead)
{
    // A complete 88-byte file: 40 bytes up to the pixels and 3 planes of 16. Each case overwrites
    // a few bytes of a fresh copy, so one case cannot hide another.
    const Bytes good = MakePsd(4, 4, 3, 0, {});
    struct Case {
        const char* what;
        // Position in the header, or 38 for the compression word. The height 0x7530 is 30000,
        // which would need 360000 bytes where 48 exist; the last case sets height and width
        // together, and their product does not fit in 32 bits.
        size_t offset;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"signature", 0, {'8', 'B', 'P', 'X'}},
        {"version 2 (large document)", 4, {0, 2}},
        {"17 channels", 12, {0, 17}},
        {"no channels", 12, {0, 0}},
        {"16 bits per channel", 22, {0, 16}},
        {"greyscale", 24, {0, 1}},
        {"compression 2", 38, {0, 2}},
        {"a height the data cannot hold", 14, {0, 0, 0x75, 0x30}},
        {"a huge width and height", 14, {0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + c.offset);
        const u16 path = WriteTemp(u"bad.psd", bad);
        EXPECT_EQ(nullptr, ReadPsdFile(path.c_str(), nullptr, TRUE));
    }
    Bytes cut = good;
    // Leaves 38 of the 48 pixel bytes, so the header is intact and only the last plane runs short.
    cut.resize(cut.size() - 10);
    EXPECT_EQ(nullptr, ReadPsdFile(WriteTemp(u"cut.psd", cut).c_str(), nullptr, TRUE));
    EXPECT_EQ(nullptr, ReadPsdFile((TestTempDir() + u"\\missing.psd").c_str(), nullptr, TRUE));
}

TEST(PsdRead, LayersArePlacedOnTheCanvasWithTheirMasks)
{
    const int w = 20, h = 20;  // the rectangle: left 10, top 20, right 30, bottom 40
    Layer colour;
    colour.rect = {10, 20, 30, 40};
    colour.name = "Colour";
    // Green holds the column and blue the row within the layer, so a pixel on the canvas tells
    // which layer pixel landed there. Raw and packed channels are mixed because each channel
    // carries its own compression word.
    colour.channels = {RawChannel(0, w, h, [](int, int) { return 200; }), RleChannel(1, w, h, [](int x, int) { return x; }),
                       RawChannel(2, w, h, [](int, int y) { return y; }), RleChannel(65535, w, h, [](int, int) { return 255; })};
    // a mask covering only the rectangle's top-left 5 x 5 pixels, with a vector mask's rectangle
    // after it in the mask data
    Layer masked = colour;
    masked.name = "Masked";
    masked.hasMask = true;
    masked.maskRect = {10, 20, 15, 25};
    masked.maskDataLength = 36;
    // The mask channel has the size of maskRect, 5 x 5, not that of the layer.
    masked.channels.push_back(RawChannel(65534, 5, 5, [](int, int) { return 255; }));
    // an empty layer (a group's end) whose channels hold only their compression words
    Layer empty;
    empty.rect = {0, 0, 0, 0};
    empty.name = "</Group>";
    empty.channels = {RawChannel(0, 0, 0, nullptr), RawChannel(65535, 0, 0, nullptr)};
    // a three-channel background keeps its own size and no alpha
    Layer background;
    background.rect = {0, 0, 4, 3};
    background.name = "Background";
    background.channels = {RawChannel(0, 4, 3, [](int, int) { return 9; }), RawChannel(1, 4, 3, [](int, int) { return 8; }),
                           RawChannel(2, 4, 3, [](int, int) { return 7; })};

    const u16 path = WriteTemp(u"layers.psd", MakePsd(100, 100, 3, 1, {colour, masked, empty, background}, true));
    EXPECT_TRUE(IsLayeredPsdFile(path.c_str()));
    CPsdLayers layers;
    DibPtr merged(ReadPsdFile(path.c_str(), &layers, TRUE));
    ASSERT_TRUE(merged);
    EXPECT_EQ(24, DibBits(merged.get()));
    // The flag follows the negative layer count, although this merged picture has three channels
    // and loads as 24-bit.
    EXPECT_TRUE(layers.m_bMergedAlpha);
    ASSERT_EQ(3, layers.GetSize());  // the empty layer is dropped

    CPsdLayer* first = layers.GetLayer(0);
    EXPECT_EQ(CString(u"Colour"), first->m_strName);
    EXPECT_EQ(CString(u"norm"), first->m_strBlendKey);
    ASSERT_EQ(32, first->m_image.GetBitCount());
    // The layer image has the size of the canvas, not the 20 x 20 of its rectangle.
    EXPECT_EQ(100, first->m_image.GetWidth());
    EXPECT_EQ(100, first->m_image.GetHeight());
    HGLOBAL img = first->m_image.m_hDib;
    // These four pixels lie just outside the left, right, top and bottom edges. Columns 10 to 29
    // and rows 20 to 39 are covered, since right and bottom are exclusive.
    EXPECT_EQ(0u, DibPixelAt(img, 9, 25));
    EXPECT_EQ(0u, DibPixelAt(img, 30, 25));
    EXPECT_EQ(0u, DibPixelAt(img, 15, 19));
    EXPECT_EQ(0u, DibPixelAt(img, 15, 40));
    EXPECT_EQ(Argb(255, 200, 0, 0), DibPixelAt(img, 10, 20));
    // Canvas (29, 39) less the origin (10, 20) is layer pixel (19, 19), hence green and blue of
    // 19.
    EXPECT_EQ(Argb(255, 200, 19, 19), DibPixelAt(img, 29, 39));
    EXPECT_FALSE(first->m_bHasMask);

    CPsdLayer* second = layers.GetLayer(1);
    EXPECT_EQ(CString(u"Masked"), second->m_strName);  // 36 bytes of mask data do not shift the name
    ASSERT_TRUE(second->m_bHasMask);
    EXPECT_EQ(100, second->m_mask.GetWidth());
    HGLOBAL shown = second->m_image.m_hDib;
    EXPECT_GE(AlphaOf(DibPixelAt(shown, 12, 22)), 254);  // a white mask keeps the layer
    // This pixel and the one below are inside the layer's own rectangle, where its alpha is 255,
    // so only the mask can have cleared them.
    EXPECT_EQ(0, AlphaOf(DibPixelAt(shown, 16, 22)));    // outside the mask rectangle: hidden
    EXPECT_EQ(0, AlphaOf(DibPixelAt(shown, 12, 26)));
    // the data after the empty layer was still found: the background's colours are right
    CPsdLayer* third = layers.GetLayer(2);
    ASSERT_EQ(24, third->m_image.GetBitCount());
    EXPECT_EQ(4, third->m_image.GetWidth());
    EXPECT_EQ(3, third->m_image.GetHeight());
    EXPECT_EQ(Argb(255, 9, 8, 7), DibPixelAt(third->m_image.m_hDib, 3, 2));
}

TEST(PsdRead, DamagedLayerDataLeavesTheMergedPicture)
{
    // a layer claiming 30000 x 30000 pixels with a few bytes of data, and a record without its
    // signature: neither allocates a layer, and the merged picture is still read
    Layer huge;
    huge.rect = {0, 0, 30000, 30000};
    huge.channels = {RawChannel(0, 2, 2, [](int, int) { return 1; })};
    const u16 path = WriteTemp(u"huge.psd", MakePsd(6, 6, 4, 0, {huge}));
    CPsdLayers layers;
    DibPtr merged(ReadPsdFile(path.c_str(), &layers, TRUE));
    ASSERT_TRUE(merged);
    EXPECT_EQ(6, DibW(merged.get()));
    EXPECT_EQ(0, layers.GetSize());

    Bytes bad = MakePsd(6, 6, 4, 0, {huge});
    const Bytes sig = {'8', 'B', 'I', 'M'};
    // The first 8BIM in the file is the signature in the layer record, as the header starts with
    // 8BPS and the resources are empty. The section lengths stay intact, so the place of the
    // merged picture can still be worked out.
    auto at = std::search(bad.begin(), bad.end(), sig.begin(), sig.end());
    ASSERT_NE(bad.end(), at);
    *at = 'X';
    CPsdLayers none;
    DibPtr still(ReadPsdFile(WriteTemp(u"nosig.psd", bad).c_str(), &none, TRUE));
    EXPECT_TRUE(still);
    EXPECT_EQ(0, none.GetSize());
}

TEST(PsdWrite, RoundTripsAsOneLayer)
{
    // 5 x 3 pixels: an odd channel size, so the layer information needs its pad byte
    DibPtr source(MakeDib(5, 3, 24, [](int x, int y) { return Argb(0, x * 40, y * 70, 33); }));
    const u16 path = TestTempDir() + u"\\written.psd";
    ASSERT_EQ(0, SaveDibAsPsd(source.get(), path.c_str()));
    Bytes file;
    ASSERT_TRUE(ReadFileBytes(path, file));
    // The first byte is widened to DWORD before the shift, because a value of 128 or more moved up
    // 24 bits would not fit a signed int.
    auto be32 = [&](size_t at) { return (DWORD(file[at]) << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) | file[at + 3]; };
    EXPECT_EQ(0, memcmp(file.data(), "8BPS\0\1", 6));
    EXPECT_EQ(4, file[13]);                     // channels
    EXPECT_EQ(0u, be32(38) % 2);                // layer information length is even
    // 34 bytes of header and two empty sections, the length field and the layer section, a
    // compression word, then four raw planes of 5 x 3 = 15 bytes.
    EXPECT_EQ(file.size(), 34 + 4 + be32(34) + 2 + 4 * 15);
    // Counted from 38: length 4, layer count 2, rectangle 16, channel count 2 and four channel
    // entries of 6 bytes end at 86.
    EXPECT_EQ(0, memcmp(file.data() + 86, "8BIMnorm", 8));

    CPsdLayers layers;
    DibPtr back(ReadPsdFile(path.c_str(), &layers, TRUE));
    ASSERT_TRUE(back);
    ASSERT_EQ(32, DibBits(back.get()));
    ASSERT_EQ(1, layers.GetSize());
    EXPECT_TRUE(layers.GetLayer(0)->m_strName.IsEmpty());
    EXPECT_FALSE(layers.m_bMergedAlpha);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // The 24-bit source has no alpha, so both the merged picture and the layer must come
            // back opaque.
            const DWORD want = Argb(255, x * 40, y * 70, 33);
            ASSERT_EQ(want, DibPixelAt(back.get(), x, y));
            ASSERT_EQ(want, DibPixelAt(layers.GetLayer(0)->m_image.m_hDib, x, y));
        }
}

TEST(PsdWrite, FailuresKeepThePreviousFile)
{
    DibPtr source(MakeDib32(2, 2, [](int, int) { return Argb(128, 1, 2, 3); }));
    // The codes differ by cause: 1 for no bitmap, 2 for a path that cannot be written.
    EXPECT_EQ(1, SaveDibAsPsd(nullptr, (TestTempDir() + u"\\none.psd").c_str()));
    EXPECT_EQ(2, SaveDibAsPsd(source.get(), (TestTempDir() + u"\\no such folder\\x.psd").c_str()));

    // a target that cannot be replaced (a folder of that name) is left as it was
    const u16 folder = TestTempDir() + u"\\taken.psd";
    CreateDirectoryW(folder.c_str(), nullptr);
    EXPECT_NE(0, SaveDibAsPsd(source.get(), folder.c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder.c_str()));
    RemoveDirectoryW(folder.c_str());

    const u16 path = WriteTemp(u"kept.psd", Bytes{1, 2, 3});
    ASSERT_EQ(0, SaveDibAsPsd(source.get(), path.c_str()));
    DibPtr back(ReadPsdFile(path.c_str(), nullptr, TRUE));
    ASSERT_TRUE(back);
    // A half-transparent pixel returns with its colours unchanged, so they must not be multiplied
    // by alpha on the way.
    EXPECT_EQ(Argb(128, 1, 2, 3), DibPixelAt(back.get(), 1, 1));
}

TEST(PsdLayerThumbnail, FitsTheImageIntoTheBand)
{
    SetLightThemeColors();
    CPsdLayer layer;
    layer.m_image.SetDib(MakeDib32(200, 100, [](int, int) { return Argb(255, 255, 0, 0); }));
    BITMAPINFO info = {};
    // The negative height makes the bitmap top-down, so row 0 in memory is the top row and y * 156
    // + x addresses a pixel directly.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 156, -67, 1, 32};
    void* bits = nullptr;
    BitmapPtr target(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_TRUE(target);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target.get());
    layer.DrawThumbnail(&dc, 0, 0, FALSE, 0, TRUE, 156);
    // GDI may batch its drawing; without the flush the pixels read below could be older than the
    // thumbnail.
    GdiFlush();
    const DWORD* px = static_cast<const DWORD*>(bits);
    auto isRed = [&](int x, int y) { return (px[y * 156 + x] & 0xFFFFFF) == 0xFF0000; };
    // 150 x 100 / 200 = 75 rows exceed 46, so the thumbnail is 92 x 46 at (32, 3)
    EXPECT_TRUE(isRed(32, 3));
    EXPECT_TRUE(isRed(123, 48));
    // With 92 columns from 32 and 46 rows from 3, the last ones inside are 123 and 48. These four
    // points are each one step beyond an edge.
    EXPECT_FALSE(isRed(31, 3));
    EXPECT_FALSE(isRed(32, 2));
    EXPECT_FALSE(isRed(124, 48));
    EXPECT_FALSE(isRed(123, 49));
    // The bitmap must not be selected in a device context when its owner deletes it.
    SelectObject(dc, old);
}

TEST(PsdCorpus, RealFilesLoadOrFailCleanly)
{
    struct Case {
        const char16_t* name;
        bool loads;
        // A layer count of -1 means the count is not checked for that file.
        int width, height, layers;
    } cases[] = {
        {u"hopper.psd", true, 128, 128, 2},
        {u"hopper_merged.psd", true, 128, 128, 1},
        {u"rgba.psd", true, 100, 100, 1},
        {u"negative_layer_count.psd", true, 100, 100, 2},
        {u"negative_top_left_layer.psd", true, 100, 100, 1},
        {u"five_channels.psd", true, 1, 1, -1},
        {u"psd-oob-write.psd", true, 100, 100, -1},
        {u"psd-oob-write-x.psd", true, 1, 1, -1},
        {u"psd-oob-write-y.psd", true, 1, 1, -1},
        {u"psd-oob-write-overflow.psd", false, 0, 0, -1},  // greyscale
        {u"combined_larger_than_size.psd", false, 0, 0, -1},
        {u"timeout-1ee28a249896e05b83840ae8140622de8e648ba9.psd", false, 0, 0, -1},
        {u"timeout-598843abc37fc080ec36a2699ebbd44f795d3a6f.psd", false, 0, 0, -1},
        {u"timeout-c8efc3fded6426986ba867a399791bae544f59bc.psd", false, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const u16 path = CorpusPath(u16(u"psd\\python-pillow_Pillow__") + c.name);
        CPsdLayers layers;
        DibPtr dib(ReadPsdFile(path.c_str(), &layers, TRUE));
        EXPECT_EQ(c.loads, dib != nullptr);
        if (!dib) continue;
        EXPECT_EQ(c.width, DibW(dib.get()));
        EXPECT_EQ(c.height, DibH(dib.get()));
        if (c.layers >= 0) {
            EXPECT_EQ(c.layers, layers.GetSize());
        }
        for (INT_PTR i = 0; i < layers.GetSize(); ++i) {
            const CDIB& image = layers.GetLayer(i)->m_image;
            // A 32-bit layer has been placed on the canvas and must match its size; a 24-bit one
            // keeps its own size, like the background in the test above.
            if (image.GetBitCount() == 32) {
                EXPECT_EQ(c.width, image.GetWidth());
                EXPECT_EQ(c.height, image.GetHeight());
            }
        }
    }
    CPsdLayers layers;
    DibPtr negative(ReadPsdFile(CorpusPath(u"psd\\python-pillow_Pillow__negative_layer_count.psd").c_str(), &layers, TRUE));
    EXPECT_TRUE(layers.m_bMergedAlpha);
}
