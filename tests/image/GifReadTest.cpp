// The GIF decoder: files built here byte by byte (with an LZW encoder of the test's own, so that
// code-width growth and the special code that names the entry being defined are exercised),
// damaged variants of them, and the real files of the corpus.
#include "tests/image/PixelGrid.h"
#include "fx/fx.h"
#include "image/Dib.h"
#include "common/StatusProgress.h"
#include "image/codecs/GifFile.h"
#include "globals/AppGlobals.h"
#include "tests/support/ResourceMeter.h"
#include <map>

namespace {

using Bytes = std::vector<BYTE>;

// LZW as a GIF encoder writes it: clear code first, codes growing to 12 bits, a clear when the
// table is full, the end code, packed least significant bit first into sub-blocks of 255 bytes.
Bytes LzwEncode(const Bytes& pixels, int minCodeSize)
{
    const int clear = 1 << minCodeSize, end = clear + 1;
    int width = minCodeSize + 1, next = clear + 2;
    std::map<std::pair<int, int>, int> table;
    Bytes packed;
    unsigned buffer = 0;
    int count = 0;
    auto put = [&](int code) {
        buffer |= static_cast<unsigned>(code) << count;
        count += width;
        while (count >= 8) {
            packed.push_back(static_cast<BYTE>(buffer));
            buffer >>= 8;
            count -= 8;
        }
    };
    put(clear);
    int prefix = -1;
    bool firstAfterClear = true;   // the decoder defines no entry for the first code after a clear
    for (BYTE p : pixels) {
        if (prefix < 0) {
            prefix = p;
            continue;
        }
        auto it = table.find({prefix, p});
        if (it != table.end()) {
            prefix = it->second;
            continue;
        }
        put(prefix);
        firstAfterClear = false;
        if (next < 4096) {
            table[{prefix, p}] = next++;
            if (next > (1 << width) && width < 12) ++width;
        } else {
            put(clear);
            table.clear();
            width = minCodeSize + 1;
            next = clear + 2;
            firstAfterClear = true;
        }
        prefix = p;
    }
    if (prefix >= 0) put(prefix);
    // reading the last code the decoder defines one more entry, which may widen the end code
    if (prefix >= 0 && !firstAfterClear && next < 4096 && next >= (1 << width) && width < 12) ++width;
    put(end);
    if (count > 0) packed.push_back(static_cast<BYTE>(buffer));
    Bytes blocks;
    for (size_t i = 0; i < packed.size(); i += 255) {
        const size_t n = std::min<size_t>(255, packed.size() - i);
        blocks.push_back(static_cast<BYTE>(n));
        blocks.insert(blocks.end(), packed.begin() + i, packed.begin() + i + n);
    }
    blocks.push_back(0);
    return blocks;
}

void Put16(Bytes& b, int v)
{
    b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(v >> 8));
}

// Colour i of the test maps: distinct for every index.
GifColor MapColor(int i) { return {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7)}; }

// A GIF file put together record by record.
struct GifBuilder {
    Bytes b;
    GifBuilder(int width, int height, int globalBits, const char* stamp = "GIF89a")
    {
        b.assign(stamp, stamp + 6);
        Put16(b, width);
        Put16(b, height);
        b.push_back(static_cast<BYTE>(globalBits ? 0x80 | 0x70 | (globalBits - 1) : 0x70));
        b.push_back(0);   // background
        b.push_back(0);   // aspect
        for (int i = 0; globalBits && i < (1 << globalBits); ++i) AddColor(MapColor(i));
    }
    void AddColor(GifColor c) { b.insert(b.end(), {c.red, c.green, c.blue}); }
    GifBuilder& Control(int disposal, int delay, int transparent)
    {
        b.insert(b.end(), {0x21, 0xF9, 4, static_cast<BYTE>((disposal << 2) | (transparent >= 0 ? 1 : 0))});
        Put16(b, delay);
        b.insert(b.end(), {static_cast<BYTE>(transparent >= 0 ? transparent : 0), 0});
        return *this;
    }
    GifBuilder& Comment(const char* text)
    {
        const size_t n = strlen(text);
        b.insert(b.end(), {0x21, 0xFE, static_cast<BYTE>(n)});
        b.insert(b.end(), text, text + n);
        b.push_back(0);
        return *this;
    }
    // pixels are top row first; an interlaced image stores them in pass order
    GifBuilder& Image(int left, int top, int width, int height, const Bytes& pixels, bool interlaced = false,
                      int localBits = 0, int minCodeSize = 8)
    {
        b.push_back(',');
        Put16(b, left);
        Put16(b, top);
        Put16(b, width);
        Put16(b, height);
        b.push_back(static_cast<BYTE>((interlaced ? 0x40 : 0) | (localBits ? 0x80 | (localBits - 1) : 0)));
        for (int i = 0; localBits && i < (1 << localBits); ++i) AddColor(MapColor(255 - i));
        Bytes order;
        if (interlaced) {
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int y = start[p]; y < height; y += step[p])
                    order.insert(order.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
        } else {
            order = pixels;
        }
        b.push_back(static_cast<BYTE>(minCodeSize));
        Bytes data = LzwEncode(order, minCodeSize);
        b.insert(b.end(), data.begin(), data.end());
        return *this;
    }
    Bytes Done()
    {
        b.push_back(';');
        return b;
    }
};

Bytes Pattern(int width, int height, int modulo, int seed = 0)
{
    Bytes p(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<BYTE>((i / 3 + i * i / 7 + seed) % modulo);
    return p;
}

u16 WriteTemp(const Bytes& bytes, const char16_t* name)
{
    const u16 path = TestTempDir() + u"\\" + name;
    EXPECT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    return path;
}

// Index at (x, y) from the top of an 8-bit packed bitmap.
int GifIndexAt(HGLOBAL dib, int x, int y)
{
    const BITMAPINFOHEADER* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    const BYTE* pixels = reinterpret_cast<const BYTE*>(h) + h->biSize + 256 * 4;
    const int v = pixels[static_cast<size_t>(h->biHeight - 1 - y) * DibStride(h->biWidth, 8) + x];
    GlobalUnlock(dib);
    return v;
}

Bytes ScreenIndices(HGLOBAL dib)
{
    const int w = DibW(dib), h = DibH(dib);
    Bytes out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(static_cast<BYTE>(GifIndexAt(dib, x, y)));
    return out;
}

RGBQUAD TableAt(HGLOBAL dib, int i)
{
    const BYTE* h = static_cast<const BYTE*>(GlobalLock(dib));
    RGBQUAD q;
    memcpy(&q, h + sizeof(BITMAPINFOHEADER) + i * 4, 4);
    GlobalUnlock(dib);
    return q;
}

bool SameColor(RGBQUAD q, GifColor c) { return q.rgbRed == c.red && q.rgbGreen == c.green && q.rgbBlue == c.blue; }

// Frames of LoadGifFrames, freed with the test.
struct Frames {
    CObArray array;
    ~Frames()
    {
        for (INT_PTR i = 0; i < array.GetSize(); ++i) delete array.GetAt(i);
    }
    CDIB& operator[](int i) { return *static_cast<CDIB*>(array.GetAt(i)); }
};

}  // namespace

TEST(GifRead, FirstFrameHasTheScreenSizeMapAndPixels)
{
    // both versions read alike; a first image smaller than the screen leaves index 0 around it
    for (const char* stamp : {"GIF87a", "GIF89a"}) {
        SCOPED_TRACE(stamp);
        const Bytes pixels = Pattern(7, 5, 16);
        const u16 path = WriteTemp(GifBuilder(12, 9, 4, stamp).Image(3, 2, 7, 5, pixels, false, 0, 4).Done(), u"first.gif");
        int transparent = 99;
        DibPtr dib(ReadGifFile(path.c_str(), &transparent));
        ASSERT_TRUE(dib);
        EXPECT_EQ(-1, transparent);
        BITMAPINFOHEADER h;
        DibHeader(static_cast<HGLOBAL>(dib.get()), h);
        EXPECT_EQ(12, h.biWidth);
        EXPECT_EQ(9, h.biHeight);
        EXPECT_EQ(8, h.biBitCount);
        EXPECT_EQ(256u, h.biClrUsed);
        EXPECT_EQ(16u, h.biClrImportant);
        EXPECT_EQ(DibStride(12, 8) * 9, h.biSizeImage);
        HGLOBAL d = static_cast<HGLOBAL>(dib.get());
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool inside = x >= 3 && x < 10 && y >= 2 && y < 7;
                ASSERT_EQ(inside ? pixels[(y - 2) * 7 + x - 3] : 0, GifIndexAt(d, x, y)) << x << "," << y;
            }
        EXPECT_TRUE(SameColor(TableAt(d, 15), MapColor(15)));
        EXPECT_TRUE(SameColor(TableAt(d, 16), {0, 0, 0}));   // past the map: black
        EXPECT_TRUE(SameColor(TableAt(d, 255), {0, 0, 0}));
    }
}

TEST(GifRead, InterlacedImageMatchesItsPlainTwinAndLongCodesDecode)
{
    // 8-bit codes over a large varied image make the code table fill, reach 12 bits and clear
    const Bytes pixels = Pattern(97, 89, 256, 5);
    const u16 plain = WriteTemp(GifBuilder(97, 89, 8).Image(0, 0, 97, 89, pixels).Done(), u"plain.gif");
    const u16 interlaced = WriteTemp(GifBuilder(97, 89, 8).Image(0, 0, 97, 89, pixels, true).Done(), u"inter.gif");
    DibPtr a(ReadGifFile(plain.c_str(), nullptr));
    DibPtr b(ReadGifFile(interlaced.c_str(), nullptr));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(pixels, ScreenIndices(static_cast<HGLOBAL>(a.get())));
    EXPECT_EQ(pixels, ScreenIndices(static_cast<HGLOBAL>(b.get())));
}

TEST(GifRead, DamagedFilesFailWithoutAFrame)
{
    const Bytes good = GifBuilder(8, 8, 2).Image(0, 0, 8, 8, Pattern(8, 8, 4), false, 0, 2).Done();
    auto truncated = [&](size_t n) { return Bytes(good.begin(), good.begin() + n); };
    auto withByte = [&](size_t at, BYTE v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    const size_t image = 13 + 12;   // header, screen descriptor and a 4-entry map
    // the image data's first sub-block, cut to zero length before the image is complete
    Bytes earlyEnd = good;
    earlyEnd[image + 11] = 0;
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"lower-case stamp", withByte(0, 'g')},
        {"other stamp", withByte(1, 'X')},
        {"short screen descriptor", truncated(10)},
        {"short global map", truncated(20)},
        {"short image descriptor", truncated(image + 6)},
        {"image outside the screen", withByte(image + 1, 1)},
        {"code size needing 13-bit codes", withByte(image + 10, 12)},
        {"zero-length block before the last pixel", earlyEnd},
        {"data cut short", truncated(good.size() - 6)},
        {"no image", truncated(image)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const u16 path = WriteTemp(c.bytes, u"damaged.gif");
        HGLOBAL dib = ReadGifFile(path.c_str(), nullptr);
        EXPECT_EQ(nullptr, dib);
        if (dib) GlobalFree(dib);
        Frames frames;
        EXPECT_EQ(0, LoadGifFrames(path.c_str(), frames.array));
    }
    EXPECT_EQ(nullptr, ReadGifFile((TestTempDir() + u"\\missing.gif").c_str(), nullptr));
}

TEST(GifRead, CorruptCodesAreRejected)
{
    // hand-packed 3-bit codes (minimum code size 2): clear, then the code sequences below
    // codes of minCodeSize + 1 bits; with split the data is cut by a zero-length block after
    // its first byte
    auto fileWithCodes = [](int width, std::initializer_list<int> codes, int minCodeSize = 2, bool split = false) {
        Bytes packed;
        unsigned buffer = 0;
        int count = 0;
        for (int c : codes) {
            buffer |= static_cast<unsigned>(c) << count;
            count += minCodeSize + 1;
            while (count >= 8) {
                packed.push_back(static_cast<BYTE>(buffer));
                buffer >>= 8;
                count -= 8;
            }
        }
        if (count) packed.push_back(static_cast<BYTE>(buffer));
        GifBuilder g(width, 1, 2);
        g.b.insert(g.b.end(), {',', 0, 0, 0, 0, static_cast<BYTE>(width), 0, 1, 0, 0, static_cast<BYTE>(minCodeSize)});
        if (split) {
            g.b.insert(g.b.end(), {1, packed[0], 0});
            packed.erase(packed.begin());
        }
        g.b.push_back(static_cast<BYTE>(packed.size()));
        g.b.insert(g.b.end(), packed.begin(), packed.end());
        g.b.push_back(0);
        return g.Done();
    };
    // 4 is the clear code, 5 the end code, 6 the first free code; no case defines enough codes
    // to widen them past 3 bits
    struct Case {
        const char* what;
        Bytes bytes;
        bool reads;
    } cases[] = {
        {"pixels then end", fileWithCodes(2, {4, 1, 2, 5}), true},
        {"the code being defined", fileWithCodes(3, {4, 2, 6, 5}), true},
        {"a clear inside the data", fileWithCodes(3, {4, 1, 4, 2, 3, 5}), true},
        {"end before the row is full", fileWithCodes(3, {4, 1, 2, 5}), false},
        {"undefined code", fileWithCodes(3, {4, 1, 7, 5}), false},
        {"first code not a pixel", fileWithCodes(2, {4, 6, 1, 5}), false},
        // well-formed apart from what they break
        {"13-bit codes", fileWithCodes(3, {4096, 1, 2, 3, 4097}, 12), false},
        {"12-bit codes", fileWithCodes(3, {2048, 1, 2, 3, 2049}, 11), true},
        {"data ended early by a zero-length block", fileWithCodes(2, {4, 1, 2, 5}, 2, true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const u16 path = WriteTemp(c.bytes, u"codes.gif");
        DibPtr dib(ReadGifFile(path.c_str(), nullptr));
        EXPECT_EQ(c.reads, dib != nullptr);
    }
    DibPtr defined(ReadGifFile(WriteTemp(fileWithCodes(3, {4, 2, 6, 5}), u"kwk.gif").c_str(), nullptr));
    ASSERT_TRUE(defined);
    EXPECT_EQ((Bytes{2, 2, 2}), ScreenIndices(static_cast<HGLOBAL>(defined.get())));
}

TEST(GifRead, TransparentIndexComesFromTheControlBlock)
{
    const Bytes pixels = Pattern(6, 4, 4);
    const u16 path = WriteTemp(GifBuilder(6, 4, 2).Control(0, 7, 3).Image(0, 0, 6, 4, pixels, false, 0, 2).Done(), u"t.gif");
    int transparent = -1;
    DibPtr dib(ReadGifFile(path.c_str(), &transparent));
    ASSERT_TRUE(dib);
    EXPECT_EQ(3, transparent);
    // a comment of four bytes is no control block ("a" has bit 0 set)
    const u16 comment = WriteTemp(GifBuilder(6, 4, 2).Comment("abcd").Image(0, 0, 6, 4, pixels, false, 0, 2).Done(), u"c.gif");
    DibPtr plain(ReadGifFile(comment.c_str(), &transparent));
    ASSERT_TRUE(plain);
    EXPECT_EQ(-1, transparent);
}

TEST(GifFrames, DisposalTransparencyDelaysAndLocalMaps)
{
    // 4 × 2 screen, 4-entry global map. Frame 1 covers the screen with index 1 and is kept
    // (disposal 1); its transparent index 3 occurs nowhere. Frame 2 draws index 2 with
    // transparent holes, through which frame 1 shows, and is disposed to the background (2), so
    // frame 3 starts from a screen of its own transparent index; frame 3 is interlaced with a
    // 256-entry local map and has comments around its control block; frame 4 has no control
    // block.
    const Bytes full1 = {1, 1, 1, 1, 1, 1, 1, 1};
    const Bytes part2 = {0, 2, 0, 2};   // 2 × 2 at (2, 0); transparent index 0 in the left column
    const Bytes small3 = {200, 201};    // 2 × 1 at (1, 1)
    GifBuilder g(4, 2, 2);
    g.Control(1, 25, 3).Image(0, 0, 4, 2, full1, false, 0, 2);
    g.Control(2, 0, 0).Image(2, 0, 2, 2, part2, false, 0, 2);
    g.Comment("between frames");
    g.Control(0, 9, 7).Comment("a comment after the control block").Image(1, 1, 2, 1, small3, true, 8, 8);
    g.Image(0, 0, 1, 1, {2}, false, 0, 2);   // no control block
    const u16 path = WriteTemp(g.Done(), u"anim.gif");

    Frames frames;
    ASSERT_EQ(4, LoadGifFrames(path.c_str(), frames.array));
    struct Expect {
        Bytes indices;
        int delay, transparent;
    } expect[] = {
        {{1, 1, 1, 1, 1, 1, 1, 1}, 250, -1},   // index 3 occurs nowhere: no transparent index
        {{1, 1, 1, 2, 1, 1, 1, 2}, 0, -1},     // holes show frame 1; index 0 is not in the frame
        {{7, 7, 7, 7, 7, 200, 201, 7}, 90, 7}, // after disposal 2: a screen of index 7
        {{2, 7, 7, 7, 7, 200, 201, 7}, 40, -1},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        HGLOBAL dib = frames[i].m_hDib;
        EXPECT_EQ(expect[i].indices, ScreenIndices(dib));
        EXPECT_EQ(expect[i].delay, frames[i].m_nFrameDelay);
        EXPECT_EQ(expect[i].transparent, frames[i].m_nTransparentIndex);
        EXPECT_EQ(2, frames[i].m_nColorTableBits);
    }
    // the 256-entry local map shows all its colours under the 4-entry global map
    EXPECT_TRUE(SameColor(TableAt(frames[2].m_hDib, 200), MapColor(255 - 200)));
    EXPECT_TRUE(SameColor(TableAt(frames[2].m_hDib, 3), MapColor(252)));
    // the next frame is back on the global map
    EXPECT_TRUE(SameColor(TableAt(frames[3].m_hDib, 3), MapColor(3)));
    EXPECT_TRUE(SameColor(TableAt(frames[3].m_hDib, 200), {0, 0, 0}));
}

TEST(GifFrames, FirstFrameWithoutTransparencyStartsFrom255AndDamageKeepsEarlierFrames)
{
    GifBuilder g(3, 1, 8);
    g.Image(1, 0, 2, 1, {4, 5});
    g.Image(0, 0, 3, 1, {1, 2, 3});
    Bytes bytes = g.b;
    bytes.insert(bytes.end(), {',', 0, 0, 0, 0, 3, 0, 1, 0, 0, 8, 2, 0xFF});   // cut inside a frame
    const u16 path = WriteTemp(bytes, u"cut.gif");
    Frames frames;
    ASSERT_EQ(2, LoadGifFrames(path.c_str(), frames.array));
    EXPECT_EQ((Bytes{255, 4, 5}), ScreenIndices(frames[0].m_hDib));
    EXPECT_EQ((Bytes{1, 2, 3}), ScreenIndices(frames[1].m_hDib));
    // the first frame alone reads the same way through ReadGifFile, whose screen starts at 0
    DibPtr first(ReadGifFile(path.c_str(), nullptr));
    ASSERT_TRUE(first);
    EXPECT_EQ((Bytes{0, 4, 5}), ScreenIndices(static_cast<HGLOBAL>(first.get())));
}

// The logical screen is declared, not stored, and every frame is a whole screen: a file of a few
// hundred bytes can name gigabytes. Both readers refuse a file whose screen and frames pass a
// budget that grows with the file's size, before allocating; frames behind damage do not count.
TEST(GifFrames, ScreensAndFramesPastTheFileBudgetAreRefusedBeforeDecoding)
{
    const struct {
        const char* what;
        int width, height, images;
        bool damageAfterTwo;
        size_t padding;   // bytes of comment blocks that make the file larger
        int frames;
    } cases[] = {
        {"20 frames of 64 MB in a few hundred bytes", 8000, 8000, 20, false, 0, 0},
        {"one frame of a 1 GB screen", 65535, 16000, 1, false, 0, 0},
        {"one frame of a 16 MB screen in a few dozen bytes", 4096, 4096, 1, false, 0, 0},
        {"the same frame in a file of 66 KB", 4096, 4096, 1, false, 66300, 1},
        {"3 frames of 1 MB", 1024, 1024, 3, false, 0, 3},
        {"2 frames of 1 MB, then 998 behind damage", 1024, 1024, 1000, true, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GifBuilder g(c.width, c.height, 1);
        for (size_t done = 0; done < c.padding; done += 255 * 255) {
            const size_t blocks = std::min<size_t>(255, (c.padding - done + 254) / 255);
            g.b.insert(g.b.end(), {0x21, 0xFE});
            for (size_t i = 0; i < blocks; ++i) {
                g.b.push_back(255);
                g.b.insert(g.b.end(), 255, 'x');
            }
            g.b.push_back(0);
        }
        for (int i = 0; i < c.images; ++i) {
            g.Control(1, 5, -1).Image(i % 2, 0, 1, 1, {static_cast<BYTE>(i % 2)}, false, 0, 2);
            if (c.damageAfterTwo && i == 1) g.b.push_back(0x00);   // no record: reading ends here
        }
        const Bytes bytes = c.damageAfterTwo ? g.b : g.Done();
        ASSERT_LT(bytes.size(), c.padding + 32000);
        const u16 path = WriteTemp(bytes, u"budget.gif");
        ExpectBoundedWork(c.what, [&] {
            Frames frames;
            EXPECT_EQ(c.frames, LoadGifFrames(path.c_str(), frames.array));
            DibPtr first(ReadGifFile(path.c_str(), nullptr));
            EXPECT_EQ(c.frames > 0, first != nullptr);
        });
    }
}

namespace {

struct GifProgressSink : IStatusProgressSink {
    std::vector<std::pair<UINT, UINT>> steps;
    int begun = 0, ended = 0;
    void BeginStatusProgress(LPCWSTR) override { ++begun; }
    void StepStatusProgress(UINT done, UINT total) override { steps.push_back({done, total}); }
    void EndStatusProgress() override { ++ended; }
};

}  // namespace

TEST(GifRead, ProgressByRowsAndFramesOnlyWhileEnabled)
{
    GifBuilder g(5, 4, 2);
    g.Image(0, 0, 5, 4, Pattern(5, 4, 4), true, 0, 2).Image(0, 0, 5, 4, Pattern(5, 4, 4, 1), false, 0, 2);
    const Bytes bytes = g.Done();
    const u16 path = WriteTemp(bytes, u"progress.gif");
    const u16 damaged = WriteTemp(Bytes(bytes.begin(), bytes.begin() + 30), u"progress-cut.gif");
    GifProgressSink sink;
    SetStatusProgressSink(&sink);
    const BOOL was = g_progressEnabled;
    g_progressEnabled = TRUE;

    DibPtr first(ReadGifFile(path.c_str(), nullptr));
    EXPECT_EQ(1, sink.begun);
    EXPECT_EQ(1, sink.ended);
    const std::vector<std::pair<UINT, UINT>> rows = {{1, 4}, {2, 4}, {3, 4}, {4, 4}};
    EXPECT_EQ(rows, sink.steps);

    sink.steps.clear();
    Frames frames;
    EXPECT_EQ(2, LoadGifFrames(path.c_str(), frames.array));
    ASSERT_EQ(2u, sink.steps.size());
    EXPECT_EQ(std::make_pair(UINT(bytes.size() - 1), UINT(bytes.size())), sink.steps[1]);   // before the trailer

    EXPECT_EQ(nullptr, ReadGifFile(damaged.c_str(), nullptr));   // a failed read ends it too
    EXPECT_EQ(sink.begun, sink.ended);

    g_progressEnabled = FALSE;
    const int begun = sink.begun;
    DibPtr quiet(ReadGifFile(path.c_str(), nullptr));
    EXPECT_EQ(begun, sink.begun);
    g_progressEnabled = was;
    SetStatusProgressSink(nullptr);
}

TEST(GifCorpus, EveryFileLoadsOrFailsQuickly)
{
    struct Known {
        const char16_t* name;
        int width, height, frames;
    } known[] = {
        {u"iss634.gif", 245, 245, 42},
        {u"chi.gif", 320, 240, 31},
        {u"hopper.gif", 128, 128, 1},
        {u"test.colors.gif", 807, 606, 1},
        {u"dispose_bgnd.gif", 100, 100, 5},
        {u"dispose_prev.gif", 100, 100, 5},
        {u"dispose_bgnd_transparency.gif", 38, 32, 10},
        {u"multiple_comments.gif", 100, 100, 5},
        {u"hopper_zero_comment_subblocks.gif", 128, 128, 1},
        {u"second_frame_comment.gif", 1, 1, 3},
        {u"missing_background.gif", 32, 32, 4},
    };
    WIN32_FIND_DATAW fd;
    const u16 folder = CorpusPath(u"gif");
    HANDLE find = FindFirstFileW((folder + u"\\*.gif").c_str(), &fd);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    int files = 0;
    do {
        const u16 name = reinterpret_cast<const char16_t*>(fd.cFileName);
        const u16 path = folder + u"\\" + name;
        SCOPED_TRACE(Narrow(name));
        ++files;
        const DWORD start = GetTickCount();
        DibPtr first(ReadGifFile(path.c_str(), nullptr));
        Frames frames;
        const int count = LoadGifFrames(path.c_str(), frames.array);
        EXPECT_LT(GetTickCount() - start, 30000u);   // ends; a busy machine stretches the clock
        EXPECT_TRUE(first) << "first frame";
        EXPECT_GE(count, 1);
        for (const Known& k : known)
            if (name == u16(u"python-pillow_Pillow__") + k.name) {
                EXPECT_EQ(k.frames, count);
                EXPECT_EQ(k.width, DibW(static_cast<HGLOBAL>(first.get())));
                EXPECT_EQ(k.height, DibH(static_cast<HGLOBAL>(first.get())));
            }
        if (first && count > 0) {
            EXPECT_EQ(ScreenIndices(static_cast<HGLOBAL>(first.get())).size(), ScreenIndices(frames[0].m_hDib).size());
        }
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    EXPECT_GT(files, 20);
}
