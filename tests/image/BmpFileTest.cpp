// The BMP reader and writer: round trips, header forms, RLE8, bit fields, hostile files and the
// safe replacement of an existing file.
#include "tests/image/BmpTestUtil.h"
#include "tests/support/ResourceMeter.h"
#include "common/StatusProgress.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"

using namespace bmptest;

namespace {

// Checks the BMP writer by the exact bytes it puts in a file, and the reader by pixels and by
// files it must refuse. Writer tests save pattern bitmaps under the test's temporary directory and
// read them back. Most reader tests fill in a BmpSpec, build the file in memory, sometimes patch
// its bytes, and pass it to ReadBytes, where null means refused. The writer also depends on the
// global default resolution and progress flag, so tests that change these set them back at the
// end.
u16 TempFile(const char16_t* name) { return TestTempDir() + u"\\" + name; }

// Failures here do not stop the caller, which may get empty bytes back. A caller should check the
// size before reading fields at fixed offsets.
Bytes WriteAndLoad(HGLOBAL dib, int dpi, BOOL v4, const char16_t* name)
{
    u16 path = TempFile(name);
    EXPECT_EQ(WriteBmpFile(path.c_str(), dib, dpi, v4), 0);
    Bytes bytes;
    EXPECT_TRUE(ReadFileBytes(path, bytes));
    return bytes;
}

}  // namespace

TEST(BmpFileRoundTrip, EveryDepthPlainAndV4)
{
    for (int bits : {1, 4, 8, 24, 32})
        for (BOOL v4 : {FALSE, TRUE}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, v4 " << v4);
            // Thirteen pixels leave padding at the end of the row at every depth but 32: at 24
            // bits, for example, 39 bytes are padded to 40.
            DibHolder src(MakePatternDib(13, 5, bits));
            Bytes file = WriteAndLoad(src.h, 96, v4, u"round.bmp");
            DWORD image = DibStride(13, WORD(bits)) * 5;
            // Four bytes for each of 2^bits colours: 8, 64 or 1024 bytes.
            DWORD table = bits <= 8 ? (4u << bits) : 0;
            // Asking for V4 has an effect at 32 bits alone; the other depths still get the 40-byte
            // header.
            bool v4Form = v4 && bits == 32;
            // 122 is the 14-byte file header plus 108, and 54 is 14 plus 40. This stops the test
            // on a short file before the fixed offsets below are read.
            ASSERT_EQ(file.size(), (v4Form ? 122 : 54 + table) + image);
            EXPECT_EQ(Get32(file, 2), file.size());
            EXPECT_EQ(Get32(file, 10), v4Form ? 122u : 54 + table);
            EXPECT_EQ(Get32(file, 14), v4Form ? 108u : 40u);
            EXPECT_EQ(Get32(file, 30), v4Form ? unsigned(BI_BITFIELDS) : unsigned(BI_RGB));
            EXPECT_EQ(Get32(file, 34), image);
            // 96 dpi is 96 / 0.0254 = 3779.5 pixels per metre, cut down to 3779.
            EXPECT_EQ(Get32(file, 38), 3779u);
            EXPECT_EQ(Get32(file, 42), 3779u);
            if (v4Form) {
                // The four masks, red, green, blue and alpha, follow the first 40 bytes of the V4
                // header, at 14 + 40 = 54.
                EXPECT_EQ(Get32(file, 54), 0x00FF0000u);
                EXPECT_EQ(Get32(file, 58), 0x0000FF00u);
                EXPECT_EQ(Get32(file, 62), 0x000000FFu);
                EXPECT_EQ(Get32(file, 66), 0xFF000000u);
                EXPECT_EQ(Get32(file, 46), 0u);
            }
            DibHolder back(ReadBmpFile(TempFile(u"round.bmp").c_str()));
            ASSERT_TRUE(back);
            BITMAPINFOHEADER h = back.Header();
            // Whatever header the file had, the reader returns a 40-byte one without compression.
            EXPECT_EQ(h.biSize, 40u);
            EXPECT_EQ(h.biBitCount, bits);
            EXPECT_EQ(h.biCompression, unsigned(BI_RGB));
            // Table bytes over four gives the full colour count, 2, 16 or 256, and 0 for depths
            // without a table.
            EXPECT_EQ(h.biClrUsed, table / 4);
            EXPECT_EQ(h.biXPelsPerMeter, 3779);
            EXPECT_TRUE(SamePixels(src.h, back.h));
            // the stored rows come back byte for byte
            auto* a = static_cast<BITMAPINFOHEADER*>(GlobalLock(src.h));
            auto* b = static_cast<BITMAPINFOHEADER*>(GlobalLock(back.h));
            // Covers the padding at the row ends too.
            EXPECT_EQ(memcmp(DibPixels(a), DibPixels(b), image), 0);
            GlobalUnlock(src.h);
            GlobalUnlock(back.h);
        }
}

TEST(BmpFileRoundTrip, V4AndV5HeadersAtEveryDepth)
{
    // the same rows and table behind a 108- or 124-byte header read as behind a 40-byte one
    for (unsigned headerSize : {108u, 124u})
        for (int bits : {1, 4, 8, 24, 32}) {
            SCOPED_TRACE(testing::Message() << headerSize << " bytes, " << bits << " bits");
            DibHolder src(MakePatternDib(11, 3, bits));
            BmpSpec s;
            s.headerSize = headerSize, s.width = 11, s.height = 3, s.bits = bits, s.xPels = 2835, s.yPels = 2835;
            auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(src.h));
            const RGBQUAD* table = reinterpret_cast<RGBQUAD*>(h + 1);
            // At depths without a colour table biClrUsed is 0 and the copied table stays empty.
            s.table.assign(table, table + h->biClrUsed);
            // Table and rows are copied while the block is still locked, as the pointers are not
            // to be used after the unlock.
            s.pixels.assign(DibPixels(h), DibPixels(h) + DibStride(11, WORD(bits)) * 3);
            GlobalUnlock(src.h);
            DibHolder back(ReadBytes(s.Build()));
            ASSERT_TRUE(back);
            EXPECT_EQ(back.Header().biSize, 40u);
            EXPECT_EQ(back.Header().biBitCount, bits);
            // The resolution is taken over from the longer header unchanged.
            EXPECT_EQ(back.Header().biXPelsPerMeter, 2835);
            EXPECT_TRUE(SamePixels(src.h, back.h));
        }
}

TEST(BmpFileWrite, ResolutionOffsetsAndCallerHeader)
{
    DibHolder dib(MakePatternDib(3, 3, 8));
    // A dpi of 0 falls back on the setting. Results are cut down, not rounded: 72 / 0.0254 =
    // 2834.6 gives 2834, and 150 gives 5905.5 and so 5905.
    struct Case { int dpi, settingDpi; unsigned pels; } cases[] = {{0, 96, 3779}, {300, 96, 11811}, {72, 96, 2834}, {0, 150, 5905}};
    for (const Case& c : cases) {
        AppSettings.defaultSaveBitmapPPI = c.settingDpi;
        Bytes file = WriteAndLoad(dib.h, c.dpi, FALSE, u"dpi.bmp");
        EXPECT_EQ(Get32(file, 38), c.pels) << c.dpi;
        EXPECT_EQ(Get32(file, 42), c.pels) << c.dpi;
        // The pixels start after 14 + 40 + 256 * 4 bytes.
        EXPECT_EQ(Get32(file, 10), 1078u);  // 256 colours
        // the caller's header keeps the written image size and resolution
        BITMAPINFOHEADER h = dib.Header();
        // WriteBmpFile writes into the header of the block it is given, so the caller's bitmap is
        // changed: three rows of 3 bytes padded to 4 make 12.
        EXPECT_EQ(h.biSizeImage, 12u);
        EXPECT_EQ(unsigned(h.biXPelsPerMeter), c.pels);
    }
    // The setting is global, and later tests that write with a dpi of 0 depend on it.
    AppSettings.defaultSaveBitmapPPI = 96;
}

TEST(BmpFileWrite, ErrorCodes)
{
    // A missing bitmap has its own code, 20, apart from 4 for a target that cannot be created or
    // replaced and 3 for a block that cannot be written out.
    EXPECT_EQ(WriteBmpFile(TempFile(u"none.bmp").c_str(), nullptr, 0, FALSE), 20);
    DibHolder dib(MakePatternDib(2, 2, 24));
    EXPECT_EQ(WriteBmpFile((TestTempDir() + u"\\no such folder\\x.bmp").c_str(), dib.h, 0, FALSE), 4);
    // a block shorter than its header says cannot be written
    HGLOBAL shortBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 48);
    // The header claims ten rows of 32 bytes, 320 in all, while the block has 8 bytes left after
    // it.
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(shortBlock));
    *h = {40, 10, 10, 1, 24};
    GlobalUnlock(shortBlock);
    EXPECT_EQ(WriteBmpFile(TempFile(u"short.bmp").c_str(), shortBlock, 0, FALSE), 3);
    // The failure must not leave a partial file under the target name.
    EXPECT_FALSE(FileExists(TempFile(u"short.bmp")));
    GlobalFree(shortBlock);
}

TEST(BmpFileWrite, FailedWriteKeepsThePreviousFile)
{
    u16 path = TempFile(u"keep.bmp");
    // sizeof counts the closing zero, so 17 bytes are written, and the comparison further down
    // uses the same count.
    const char old[] = "previous content";
    ASSERT_TRUE(WriteFileBytes(path, old, sizeof(old)));
    DibHolder dib(MakePatternDib(8, 8, 32));
    // a block that cannot be written leaves the file alone
    HGLOBAL broken = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 44);
    // 100 x 100 at 32 bits needs 40000 bytes of pixels, far more than the 4 that follow the
    // header.
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(broken));
    *h = {40, 100, 100, 1, 32};
    GlobalUnlock(broken);
    EXPECT_EQ(WriteBmpFile(path.c_str(), broken, 0, FALSE), 3);
    GlobalFree(broken);
    // the target cannot be replaced while another program holds it without delete sharing
    HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // The bitmap is good this time, so the failure comes from the replacement step alone.
    EXPECT_EQ(WriteBmpFile(path.c_str(), dib.h, 0, FALSE), 4);
    // Must be closed before the last write, which replaces the same file.
    CloseHandle(holder);
    Bytes now;
    ASSERT_TRUE(ReadFileBytes(path, now));
    EXPECT_EQ(Bytes(old, old + sizeof(old)), now);
    // no temporary file is left beside it
    WIN32_FIND_DATAW fd;
    // The search covers the whole temporary directory, so a .tmp file left there by another test
    // would fail this one too.
    HANDLE find = FindFirstFileW((TestTempDir() + u"\\*.tmp").c_str(), &fd);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE);
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    // and a write that works replaces it
    EXPECT_EQ(WriteBmpFile(path.c_str(), dib.h, 0, FALSE), 0);
    DibHolder back(ReadBmpFile(path.c_str()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(SamePixels(dib.h, back.h));
}

namespace {

// Records what the writer reports: the text of the last start, the steps in order, and how many
// starts and ends there were, which must match.
struct RecordingSink : IStatusProgressSink {
    std::vector<std::pair<UINT, UINT>> steps;
    u16 text;
    int begun = 0, ended = 0;
    void BeginStatusProgress(LPCWSTR t) override { ++begun, text = t; }
    void StepStatusProgress(UINT done, UINT total) override { steps.push_back({done, total}); }
    void EndStatusProgress() override { ++ended; }
};

}  // namespace

TEST(BmpFileWrite, ProgressInPiecesOnlyWhileEnabled)
{
    RecordingSink sink;
    // The sink is a local variable, so it has to be unregistered before the test returns.
    SetStatusProgressSink(&sink);
    // The size is not a multiple of the piece size, so the last piece is a short one.
    Bytes data(100000, 7);
    u16 path = TempFile(u"progress.bin");
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // The flag is global; its old value is kept and put back at the end.
    BOOL was = g_progressEnabled;
    g_progressEnabled = TRUE;
    EXPECT_EQ(WriteBytesWithProgress(file, data.data(), DWORD(data.size())), 100000u);
    EXPECT_EQ(sink.begun, 1);
    EXPECT_EQ(sink.ended, 1);
    EXPECT_EQ(sink.text, u"Writing BMP...");
    // Steps report running totals after pieces of 32767 bytes: three of them make 98301, and the
    // remaining 1699 bring it to 100000.
    std::vector<std::pair<UINT, UINT>> expected = {{32767, 100000}, {65534, 100000}, {98301, 100000}, {100000, 100000}};
    EXPECT_EQ(sink.steps, expected);
    g_progressEnabled = FALSE;
    EXPECT_EQ(WriteBytesWithProgress(file, data.data(), 10), 10u);
    // With the flag off the bytes are still written, but the sink hears nothing.
    EXPECT_EQ(sink.begun, 1);
    CloseHandle(file);
    // a failed write gives 0 and still ends the progress
    g_progressEnabled = TRUE;
    // The handle allows reading alone, which makes the write fail.
    HANDLE readOnly = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(WriteBytesWithProgress(readOnly, data.data(), 10), 0u);
    // The count rises from 1 to 2: the end is reported even when the write failed, so no progress
    // display stays open.
    EXPECT_EQ(sink.ended, 2);
    CloseHandle(readOnly);
    g_progressEnabled = was;
    SetStatusProgressSink(nullptr);
}

TEST(BmpFileRead, CoreHeaderFourBits)
{
    BmpSpec s;
    // The 12-byte header is the old OS/2 form, whose colour table has three bytes per entry
    // instead of four.
    s.headerSize = 12, s.bits = 4, s.width = 3, s.height = 2;
    s.table = RampTable(16);
    // A row of three 4-bit pixels takes two bytes, padded to four. The bottom row comes first with
    // indices 1, 2, 3; the top row has 15, 0, 14.
    s.pixels = {0x12, 0x30, 0, 0, 0xF0, 0xE0, 0, 0};
    DibHolder dib(ReadBytes(s.Build()));
    ASSERT_TRUE(dib);
    BITMAPINFOHEADER h = dib.Header();
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biBitCount, 4);
    EXPECT_EQ(h.biClrUsed, 16u);
    // This header form has no resolution fields, so the result says 0, unknown.
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    auto* p = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib.h));
    const RGBQUAD* t = reinterpret_cast<RGBQUAD*>(p + 1);
    for (int i = 0; i < 16; ++i) {
        // The ramp gives entry i the blue 8 * i, green one more and red two more, so a shifted
        // entry or swapped channel is noticed.
        EXPECT_EQ(t[i].rgbBlue, 8 * i);
        EXPECT_EQ(t[i].rgbRed, 8 * i + 2);
        // The fourth byte does not exist in the file's table and must be filled with 0.
        EXPECT_EQ(t[i].rgbReserved, 0);
    }
    GlobalUnlock(dib.h);
    BYTE r, g, b, a;
    GetDibPixel(dib.h, 2, 0, &r, &g, &b, &a);  // top row, third pixel: index 14
    EXPECT_EQ(b, 8 * 14);
}

TEST(BmpFileRead, AlphaAllZeroReadsOpaque)
{
    BmpSpec s;
    s.bits = 32, s.width = 2, s.height = 2;
    s.pixels = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 1, 2, 3, 0};
    u16 path = TempFile(u"alpha0.bmp");
    Bytes file = s.Build();
    ASSERT_TRUE(WriteFileBytes(path, file.data(), file.size()));
    DibHolder opaque(ReadBmpFile(path.c_str()));
    ASSERT_TRUE(opaque);
    // When the fourth byte is 0 throughout it is taken as unused, and the alpha channel is dropped
    // instead of yielding an invisible picture.
    EXPECT_EQ(opaque.Header().biBitCount, 24);
    BYTE r, g, b, a;
    // Row 1 from the top is the first stored row, so this is the stored pixel 40, 50, 60, in blue,
    // green, red order.
    GetDibPixel(opaque.h, 1, 1, &r, &g, &b, &a);
    EXPECT_TRUE(r == 60 && g == 50 && b == 40 && a == 255);

    // The file ends with its pixels, so the last byte is the alpha of the last stored pixel, the
    // right one of the top row.
    file[file.size() - 1] = 1;  // one pixel with alpha 1
    ASSERT_TRUE(WriteFileBytes(path, file.data(), file.size()));
    DibHolder withAlpha(ReadBmpFile(path.c_str()));
    ASSERT_TRUE(withAlpha);
    EXPECT_EQ(withAlpha.Header().biBitCount, 32);
    GetDibPixel(withAlpha.h, 1, 0, &r, &g, &b, &a);
    EXPECT_EQ(a, 1);
    GetDibPixel(withAlpha.h, 0, 0, &r, &g, &b, &a);
    // One non-zero alpha is enough to keep the channel, and the zeros beside it then stay
    // transparent.
    EXPECT_EQ(a, 0);
}

TEST(BmpFileRead, PixelOffsetZeroAndShortTables)
{
    // bfOffBits 0: the pixels follow the colour table the file declares
    BmpSpec s;
    // Three colours put the pixels at 14 + 40 + 12 = 66. Had the reader assumed a full table of
    // 256, it would look for them far past the end of the file.
    s.bits = 8, s.width = 2, s.height = 1, s.clrUsed = 3, s.table = RampTable(3), s.pixels = {2, 1, 0, 0};
    s.offBitsZero = true;
    DibHolder dib(ReadBytes(s.Build()));
    ASSERT_TRUE(dib);
    // The short table is widened to the full 256 entries in the result.
    EXPECT_EQ(dib.Header().biClrUsed, 256u);
    BYTE r, g, b, a;
    GetDibPixel(dib.h, 0, 0, &r, &g, &b, &a);
    EXPECT_TRUE(b == 16 && g == 17 && r == 18);
}

TEST(BmpFileRead, FromAnOpenFileAtItsPosition)
{
    DibHolder src(MakePatternDib(5, 3, 24));
    u16 path = TempFile(u"inner.bmp");
    ASSERT_EQ(WriteBmpFile(path.c_str(), src.h, 0, FALSE), 0);
    // The 37 bytes in front make every offset in the BMP differ from its offset in the file, so
    // the pixel offset has to be counted from where the BMP begins.
    Bytes inner, outer(37, 0xAB);
    ASSERT_TRUE(ReadFileBytes(path, inner));
    outer.insert(outer.end(), inner.begin(), inner.end());
    ASSERT_TRUE(WriteFileBytes(path, outer.data(), outer.size()));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFilePointer(file, 37, nullptr, FILE_BEGIN);
    DibHolder back(ReadDibFromFile(file));
    // The handle still belongs to the caller after the read.
    CloseHandle(file);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SamePixels(src.h, back.h));
    EXPECT_TRUE(ReadBmpFile(TempFile(u"missing.bmp").c_str()) == nullptr);
}

namespace {

// A 7 x 4 picture in RLE8: runs, an odd literal, an early end of line, a delta, end of bitmap.
//   row 0 (bottom): 5 5 5 1 2 3 9      row 1: 7 7 . . . . .
//   row 2:          4 . . . . . .      row 3: . . . . 6 7 8
const Bytes kRleData = {
    3, 5, 0, 3, 1, 2, 3, 0, 1, 9, 0, 0,  // run 3 of 5, literal of 3 (+pad), run 1 of 9, end of line
    2, 7, 0, 0,                          // run 2 of 7, end of line before the row is full
    1, 4, 0, 2, 3, 1,                    // run 1 of 4, delta 3 right and 1 up
    0, 3, 6, 7, 8, 0, 0, 1,              // literal 6 7 8 (+pad), end of bitmap
};
// The picture the codes above stand for, bottom row first. Each row is 7 indices padded to 8, and
// pixels the codes skip are 0.
const Bytes kRleRows = {
    5, 5, 5, 1, 2, 3, 9, 0,  7, 7, 0, 0, 0, 0, 0, 0,
    4, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 6, 7, 8, 0,
};

// The spec's sizeImage must be the length of the codes, since it cannot be worked out from width
// and height for compressed data.
BmpSpec Rle8Spec(const Bytes& data)
{
    BmpSpec s;
    s.width = 7, s.height = 4, s.bits = 8, s.compression = BI_RLE8, s.table = RampTable(256);
    s.pixels = data, s.sizeImage = unsigned(data.size());
    return s;
}

}  // namespace

TEST(BmpFileRead, Rle8EqualsItsUncompressedTwin)
{
    BmpSpec plain = Rle8Spec(kRleRows);
    // The twin holds plain rows, so the compression set by Rle8Spec is taken off and its size left
    // at 0, which BI_RGB permits.
    plain.compression = BI_RGB, plain.sizeImage = 0;
    DibHolder twin(ReadBytes(plain.Build()));
    DibHolder rle(ReadBytes(Rle8Spec(kRleData).Build()));
    ASSERT_TRUE(twin);
    ASSERT_TRUE(rle);
    EXPECT_EQ(rle.Header().biCompression, unsigned(BI_RGB));
    // The size is that of the expanded rows, 8 * 4, not the length of the codes.
    EXPECT_EQ(rle.Header().biSizeImage, 32u);
    EXPECT_TRUE(SamePixels(twin.h, rle.h));

    // runs that pass the end of a row are clipped at it; data without an end code keeps its rows
    Bytes overflow = {9, 3, 0, 0, 7, 2, 0, 0};
    // A run of 9 in a row of 7 loses two pixels; they must not spill into the next row.
    DibHolder clipped(ReadBytes(Rle8Spec(overflow).Build()));
    ASSERT_TRUE(clipped);
    BYTE r, g, b, a;
    GetDibPixel(clipped.h, 6, 3, &r, &g, &b, &a);
    EXPECT_EQ(b, 24);  // index 3
    GetDibPixel(clipped.h, 0, 2, &r, &g, &b, &a);
    EXPECT_EQ(b, 16);  // the next row starts afresh with index 2
    GetDibPixel(clipped.h, 0, 1, &r, &g, &b, &a);
    // Rows that the codes did not reach keep index 0, whose blue is 0.
    EXPECT_EQ(b, 0);
}

TEST(BmpFileRead, BitFieldsDecodedByTheirMasks)
{
    // plain 16-bit: 5-5-5; pixel 0x7FFF is white, 0x001F full blue, 0x0200 half green
    BmpSpec s;
    // Three 16-bit pixels, low byte first, with two bytes of padding.
    s.bits = 16, s.width = 3, s.height = 1, s.pixels = {0xFF, 0x7F, 0x1F, 0x00, 0x00, 0x02, 0, 0};
    DibHolder d555(ReadBytes(s.Build()));
    ASSERT_TRUE(d555);
    EXPECT_EQ(d555.Header().biBitCount, 24);
    BYTE r, g, b, a;
    GetDibPixel(d555.h, 0, 0, &r, &g, &b, &a);
    EXPECT_TRUE(r == 255 && g == 255 && b == 255);
    GetDibPixel(d555.h, 1, 0, &r, &g, &b, &a);
    EXPECT_TRUE(r == 0 && g == 0 && b == 255);
    GetDibPixel(d555.h, 2, 0, &r, &g, &b, &a);
    // The green field is 0x0200 >> 5 = 16 of 31, and 16 * 255 / 31 = 131.6, which becomes 132.
    EXPECT_TRUE(r == 0 && g == 132 && b == 0) << int(g);

    // 5-6-5 bit fields: 0x07E0 is full green, 0xF800 full red
    s.compression = BI_BITFIELDS, s.masks = {0xF800, 0x07E0, 0x001F};
    // The third pixel, 0x0020, has just the lowest green bit set.
    s.pixels = {0xE0, 0x07, 0x00, 0xF8, 0x20, 0x00, 0, 0};
    DibHolder d565(ReadBytes(s.Build()));
    ASSERT_TRUE(d565);
    GetDibPixel(d565.h, 0, 0, &r, &g, &b, &a);
    EXPECT_TRUE(r == 0 && g == 255 && b == 0);
    GetDibPixel(d565.h, 1, 0, &r, &g, &b, &a);
    EXPECT_TRUE(r == 255 && g == 0 && b == 0);
    GetDibPixel(d565.h, 2, 0, &r, &g, &b, &a);
    // 255 / 63 = 4.05, which gives 4.
    EXPECT_TRUE(r == 0 && g == 4 && b == 0) << int(g);  // 1 of 63

    // 32-bit bit fields with an alpha mask in a V5 header, channels in another order
    BmpSpec v5;
    v5.headerSize = 124, v5.bits = 32, v5.width = 1, v5.height = 1, v5.compression = BI_BITFIELDS;
    // Red is in the lowest byte here, the reverse of the packed order, so the reader has to move
    // red and blue.
    v5.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    v5.pixels = {10, 20, 30, 40};  // red 10, green 20, blue 30, alpha 40
    DibHolder rgba(ReadBytes(v5.Build()));
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba.Header().biBitCount, 32);
    EXPECT_EQ(rgba.Header().biCompression, unsigned(BI_RGB));
    GetDibPixel(rgba.h, 0, 0, &r, &g, &b, &a);
    EXPECT_TRUE(r == 10 && g == 20 && b == 30 && a == 40);

    // the masks of a V4 header are ignored when the file is BI_RGB
    v5.headerSize = 108, v5.compression = BI_RGB;
    DibHolder stored(ReadBytes(v5.Build()));
    ASSERT_TRUE(stored);
    GetDibPixel(stored.h, 0, 0, &r, &g, &b, &a);
    // The same four bytes are now taken in the plain order, blue first, so red and blue trade
    // places compared with the result above.
    EXPECT_TRUE(b == 10 && g == 20 && r == 30 && a == 40);
}

TEST(BmpFileRead, HostileFilesFailCleanly)
{
    // A case damages the file in one of two ways: spec alters the fields before the file is built,
    // bytes patches the finished file. A null pointer skips that step.
    struct Case {
        const char* what;
        void (*spec)(BmpSpec& s);
        void (*bytes)(Bytes& file);
    };
    const Case cases[] = {
        {"not BM", nullptr, [](Bytes& f) { f[1] = 'N'; }},
        {"file header only", nullptr, [](Bytes& f) { f.resize(14); }},
        {"header cut short", nullptr, [](Bytes& f) { f.resize(30); }},
        {"header size 66", nullptr, [](Bytes& f) { Put32(f, 14, 66); }},
        {"width 0", [](BmpSpec& s) { s.width = 0; }, nullptr},
        {"negative width", [](BmpSpec& s) { s.width = -4; }, nullptr},
        {"top-down RLE8", nullptr, [](Bytes& f) { Put32(f, 22, unsigned(-2)); Put32(f, 30, BI_RLE8); }},
        {"huge width", nullptr, [](Bytes& f) { Put32(f, 18, 3000000); }},
        {"two planes", nullptr, [](Bytes& f) { Put16(f, 26, 2); }},
        {"2 bits", nullptr, [](Bytes& f) { Put16(f, 28, 2); }},
        {"0 bits (embedded PNG)", nullptr, [](Bytes& f) { Put16(f, 28, 0); Put32(f, 30, 5); }},
        {"RLE4", nullptr, [](Bytes& f) { Put32(f, 30, BI_RLE4); }},
        {"bit fields at 8 bits", nullptr, [](Bytes& f) { Put32(f, 30, BI_BITFIELDS); }},
        {"palette count past the file", nullptr, [](Bytes& f) { Put32(f, 46, 0x40000000); }},
        {"pixel offset past the end", nullptr, [](Bytes& f) { Put32(f, 10, unsigned(f.size()) + 10); }},
        {"pixel offset inside the header", nullptr, [](Bytes& f) { Put32(f, 10, 20); }},
        {"pixels one byte short", nullptr, [](Bytes& f) { f.pop_back(); }},
        {"image size past the file", nullptr, [](Bytes& f) { Put32(f, 34, 0x7F000000); }},
        {"index past the table", [](BmpSpec& s) { s.clrUsed = 2, s.table.resize(2), s.pixels[1] = 5; }, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh spec and file for each case keep one damage from carrying over to the next.
        BmpSpec s;
        s.table = RampTable(256);
        // Index 1 lies within the table, so the default pixels are no reason for a refusal.
        s.pixels = Bytes(8, 1);
        if (c.spec) c.spec(s);
        Bytes file = s.Build();
        if (c.bytes) c.bytes(file);
        EXPECT_TRUE(ReadBytes(file) == nullptr) << c.what;
    }

    // The picture is 7 x 4. A delta of 9 passes its right edge, 4 rows up from row 0 is above row
    // 3, and four end-of-line codes put the following run above the top row.
    const Bytes rleCases[] = {
        {0, 2, 9, 0, 1, 1},          // delta past the right edge
        {0, 2, 0, 4, 1, 1},          // delta above the top row
        {0, 0, 0, 0, 0, 0, 0, 0, 1, 1},  // pixels above the top row
        {0, 9, 1, 2, 3},             // literal longer than the data
        {0, 2, 1},                   // delta without its offsets
    };
    for (const Bytes& data : rleCases) EXPECT_TRUE(ReadBytes(Rle8Spec(data).Build()) == nullptr) << data.size();

    // non-contiguous or overlapping masks
    BmpSpec bf;
    bf.bits = 16, bf.width = 2, bf.height = 1, bf.compression = BI_BITFIELDS, bf.pixels = Bytes(4, 0);
    // 0xF00F has a gap between its upper and lower bits, so it does not describe one channel
    // value.
    bf.masks = {0xF00F, 0x07E0, 0x001F};
    EXPECT_TRUE(ReadBytes(bf.Build()) == nullptr);
    // These masks have no gaps, but red and green share bit 11, 0x0800.
    bf.masks = {0xF800, 0x0FE0, 0x001F};
    EXPECT_TRUE(ReadBytes(bf.Build()) == nullptr);
    EXPECT_TRUE(ReadDibFromMemory(nullptr, 100) == nullptr);
    EXPECT_TRUE(ReadDibFromFile(INVALID_HANDLE_VALUE) == nullptr);
}

TEST(BmpFileRead, Rle8PictureMustBeBackedByItsCodes)
{
    // 6000 x 6000 (36 MB): every row coded as runs of 255 pixels fills it from 300 KB of codes;
    // the same picture left blank by end-of-line codes alone (12 KB) would be 34 MB of pixels
    // that are not in the file
    const int side = 6000;
    // A coded row takes 24 runs, 23 of 255 pixels and one of 135, plus an end-of-line code: 50
    // bytes, 300 KB for all rows. With coded false the inner loop does not run, and 2 bytes per
    // row remain.
    auto rows = [&](bool coded) {
        Bytes data;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; coded && x < side; x += 255) data.push_back(BYTE(side - x < 255 ? side - x : 255)), data.push_back(BYTE(y));
            data.push_back(0), data.push_back(0);
        }
        data.push_back(0), data.push_back(1);
        BmpSpec s = Rle8Spec(data);
        // Replaces the 7 x 4 that Rle8Spec sets.
        s.width = side, s.height = side;
        return s.Build();
    };
    const Bytes coded = rows(true), blank = rows(false);
    DibHolder full(ReadBytes(coded));
    ASSERT_TRUE(full);
    BYTE r, g, b, a;
    // This is stored row 1000, filled with index BYTE(1000) = 232, so the check shows that rows
    // and clipped last runs stay in step deep into the picture.
    GetDibPixel(full.h, side - 1, side - 1 - 1000, &r, &g, &b, &a);   // counted from the top
    EXPECT_EQ(b, RampTable(256)[1000 % 256].rgbBlue);
    // Refusing is not enough: the reader must do so within the limits that ExpectBoundedWork sets,
    // not after filling the picture.
    ExpectBoundedWork("6000 x 6000 of end-of-line codes", [&] { EXPECT_TRUE(ReadBytes(blank) == nullptr); });

    // a tiny file declaring 65535 x 8787 pixels and the end of the bitmap
    BmpSpec huge = Rle8Spec({0, 1});
    // The rows would take 65536 * 8787 bytes, about 576 MB, from two bytes of codes.
    huge.width = 65535, huge.height = 8787;
    const Bytes tiny = huge.Build();
    ExpectBoundedWork("65535 x 8787 in two codes", [&] { EXPECT_TRUE(ReadBytes(tiny) == nullptr); });
    // a small blank picture stays readable
    BmpSpec little = Rle8Spec({0, 1});
    little.width = 1000, little.height = 1000;
    // One million blank pixels from the same two bytes are accepted, so the refusal depends on the
    // size of the picture and not just on how little data backs it.
    EXPECT_TRUE(DibHolder(ReadBytes(little.Build())));
}
