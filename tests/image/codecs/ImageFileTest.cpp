// Loading and saving bitmap images by file kind.
#include "tests/support/TestSupport.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/codecs/GifFile.h"
#include "image/codecs/ImageFile.h"
#include "image/codecs/ImageLibrary.h"
#include "image/codecs/PsdFile.h"
#include "globals/AppGlobals.h"
#include "common/PathUtils.h"
#include "native/NativeJpeg2000.h"
#include "native/NativeLibraryMessages.h"
#include "native/NativePng.h"
#include <cstring>
#include <functional>
#include <psapi.h>
#include <string>

namespace {

using Bytes = std::vector<BYTE>;

// Writes v low byte first, as BMP and TIFF "II" files store it: 54 becomes 36 00 00 00 in
// hexadecimal. The buffer must already reach at + 4 bytes; it is not grown here.
void Put32(Bytes& b, size_t at, unsigned v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = BYTE(v >> (8 * i));
}

// A 2 × 2 24-bit BMP file with the given horizontal resolution.
Bytes BmpWithResolution(int xPels)
{
    // A 14-byte file header, a 40-byte info header and 16 bytes of black pixels: two rows of 2 * 3
    // = 6 bytes, each padded to 8.
    Bytes b(14 + 40 + 16, 0);
    b[0] = 'B', b[1] = 'M';
    Put32(b, 2, static_cast<unsigned>(b.size()));
    // The pixels start right after both headers, at 14 + 40 = 54.
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, 2);
    Put32(b, 22, 2);
    b[26] = 1, b[28] = 24;
    // A negative resolution keeps its two's complement bits through the cast, so the reader sees
    // the same negative number.
    Put32(b, 38, static_cast<unsigned>(xPels));
    Put32(b, 42, static_cast<unsigned>(xPels));
    return b;
}

// A picture of the given size and depth with a simple colour pattern (opaque at 32 bits).
HGLOBAL MakePicture(int w, int h, int bits)
{
    HGLOBAL dib = CreateDib(w, h, bits);
    DibLock l(dib);
    BYTE* px = l.Pixels();
    const DWORD stride = DibStride(w, static_cast<WORD>(bits));
    // The pattern depends on the byte position and wraps at 256, so row 1 starts at 90. It covers
    // the padding bytes too.
    for (int y = 0; y < h; ++y)
        for (DWORD x = 0; x < stride; ++x) px[y * stride + x] = static_cast<BYTE>((x * 40 + y * 90) & 0xFF);
    // The pattern has also filled the alpha bytes with arbitrary values; they are overwritten so
    // that the picture is opaque.
    if (bits == 32)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * stride + x * 4 + 3] = 255;
    return dib;
}

// Packs a pixel as 0xRRGGBB, with red highest, which is the reverse of a COLORREF. Alpha is
// dropped.
DWORD PixelRgb(const CDIB& dib, int x, int y)
{
    BYTE r = 0, g = 0, b = 0, a = 0;
    GetDibPixel(dib.m_hDib, x, y, &r, &g, &b, &a);
    return static_cast<DWORD>(r) << 16 | g << 8 | b;
}

}  // namespace

TEST(ImageFileLoad, BmpResolutionBecomesDpi)
{
    // BMP stores pixels per metre, and a metre is 39.37 inches: 3779 / 39.37 = 95.99, which must
    // round to 96 and not be cut to 95. Zero and negative resolutions count as unknown and give 0.
    const struct { int pels, dpi; } cases[] = {{3779, 96}, {2835, 72}, {0, 0}, {-500, 0}};
    for (const auto& c : cases) {
        const u16 path = Temp(u"res.bmp");
        Bytes file = BmpWithResolution(c.pels);
        ASSERT_TRUE(WriteFileBytes(path, file.data(), file.size()));
        CDIB dib;
        // A value no case expects, so a load that leaves the member alone is noticed, even where 0
        // is the right answer.
        dib.m_nDpi = 555;
        dib.Load(path.c_str());
        ASSERT_FALSE(dib.IsEmpty()) << c.pels;
        EXPECT_EQ(dib.m_nDpi, c.dpi) << c.pels;
        EXPECT_EQ(g_lastImageWidth, 2);
        EXPECT_EQ(g_lastImageHeight, 2);
        EXPECT_EQ(g_lastImageDepth, 24);
    }
}

TEST(ImageFileLoad, GifTransparencyGivesThirtyTwoBits)
{
    const BYTE pixels[4] = {0, 1, 1, 0};
    const GifColor map[2] = {{255, 0, 0}, {0, 0, 255}};
    // With -1 the file has no transparent colour and stays at 8 bits; with 1 the blue map entry is
    // transparent, which a palette image cannot show, so the load widens it to 32 bits.
    for (int transparent : {-1, 1}) {
        const u16 path = Temp(u"t.gif");
        ASSERT_TRUE(WriteGifFile(path.c_str(), pixels, map, 2, 2, 2, transparent));
        CDIB dib;
        dib.Load(path.c_str());
        ASSERT_FALSE(dib.IsEmpty());
        EXPECT_EQ(dib.m_nTransparentIndex, transparent);
        if (transparent < 0) {
            EXPECT_EQ(dib.GetBitCount(), 8);
            EXPECT_EQ(g_lastImageDepth, 8);
        } else {
            ASSERT_EQ(dib.GetBitCount(), 32);
            BYTE r, g, b, a0, a1;
            // Pixel (0, 0) has index 0, opaque red, and its right neighbour has index 1, the
            // transparent entry, so their alphas must be 255 and 0.
            GetDibPixel(dib.m_hDib, 0, 0, &r, &g, &b, &a0);
            EXPECT_EQ(r, 255);
            GetDibPixel(dib.m_hDib, 1, 0, &r, &g, &b, &a1);
            EXPECT_EQ(a0, 255);
            EXPECT_EQ(a1, 0);
            EXPECT_EQ(g_lastImageDepth, 32);
        }
    }
}

TEST(ImageFileLoad, JpegPreviewIsReducedWhileTheFullSizeIsRecorded)
{
    const u16 path = Temp(u"big.jpg");
    HGLOBAL big = MakePicture(1600, 1200, 24);
    ASSERT_EQ(SaveDibAsJpeg(big, 80, path.c_str()), 0);
    // Saving leaves the handle with the caller, so it is freed here.
    GlobalFree(big);

    CDIB dib;
    // The flag is global and read during the load. It is cleared before any check, because a
    // failing ASSERT leaves the test at once and would keep preview mode on for later tests.
    g_thumbnailLoad = TRUE;
    dib.Load(path.c_str());
    g_thumbnailLoad = FALSE;
    ASSERT_FALSE(dib.IsEmpty());
    // The picture must really be reduced, but not below 320 pixels, while the global record keeps
    // the size of the file.
    EXPECT_LT(dib.GetWidth(), 1600);
    EXPECT_GE(dib.GetWidth(), 320);
    EXPECT_EQ(g_lastImageWidth, 1600);
    EXPECT_EQ(g_lastImageHeight, 1200);

    // Loading again into the same object replaces the preview with the full picture, so nothing of
    // the reduced mode may remain.
    dib.Load(path.c_str());
    EXPECT_EQ(dib.GetWidth(), 1600);
    EXPECT_EQ(g_lastImageWidth, 1600);
}

TEST(ImageFileLoad, PnmTextFormFlag)
{
    // P1 and P3 are the text forms, P4 and P6 the binary ones.
    const struct { const char* text; BYTE ascii; } cases[] = {
        {"P1\n2 1\n1 0\n", 1},
        {"P4\n2 1\n\x80", 0},
        {"P3\n1 1\n255\n10 20 30\n", 1},
        {"P6\n1 1\n255\n\x0A\x14\x1E", 0},
    };
    for (const auto& c : cases) {
        const u16 path = Temp(u"x.pnm");
        // strlen gives the file size, so the binary samples must not contain a zero byte; a new
        // case has to respect this.
        ASSERT_TRUE(WriteFileBytes(path, c.text, strlen(c.text)));
        CDIB dib;
        // Neither 0 nor 1, so the check below proves that the load has set the flag both ways.
        dib.m_bPnmAscii = 7;
        dib.Load(path.c_str());
        ASSERT_FALSE(dib.IsEmpty()) << c.text;
        EXPECT_EQ(dib.m_bPnmAscii, c.ascii) << c.text;
    }
}

// A floating-point picture: values above 1 saturate instead of wrapping round.
TEST(ImageFileLoad, FloatPicturesBecomeTwentyFourBitsClamped)
{
    // "PF" is the colour form, 3 x 1 pixels; the negative scale says that the floats are
    // little-endian, as they lie in memory here.
    const char head[] = "PF\n3 1\n-1.0\n";
    const float px[9] = {2.0f, 0.5f, -1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.25f, 1.5f};
    // strlen leaves out the terminating zero, since the floats must follow the last line feed
    // directly.
    Bytes file(head, head + strlen(head));
    file.insert(file.end(), reinterpret_cast<const BYTE*>(px), reinterpret_cast<const BYTE*>(px) + sizeof px);
    const u16 path = Temp(u"f.pfm");
    ASSERT_TRUE(WriteFileBytes(path, file.data(), file.size()));
    CDIB dib;
    dib.Load(path.c_str());
    ASSERT_FALSE(dib.IsEmpty());
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(g_lastImageDepth, 24);
    // Samples are clamped to 0..1, multiplied by 255 and cut: 2.0 gives FF, 0.5 gives 127.5 and so
    // 7F, -1.0 gives 00. In the third pixel 0.25 gives 63.75 and so 3F.
    EXPECT_EQ(PixelRgb(dib, 0, 0), 0xFF7F00u);
    EXPECT_EQ(PixelRgb(dib, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelRgb(dib, 2, 0), 0x003FFFu);
    EXPECT_EQ(ConvertRgbfToRgb24(nullptr), nullptr);
}

TEST(ImageFileLoad, MissingAndDamagedFiles)
{
    CDIB dib;
    // Starting with a picture shows that a failed load empties the object and does not keep the
    // old image.
    dib.m_hDib = MakePicture(4, 3, 24);
    g_lastImageWidth = 9;
    dib.Load(Temp(u"absent.png").c_str());
    EXPECT_TRUE(dib.IsEmpty());
    EXPECT_EQ(g_lastImageWidth, 9);   // a missing file leaves the record alone

    const char junk[] = "not a picture at all";
    for (const char16_t* name : {u"junk.png", u"junk.bmp", u"junk.gif", u"junk.jpg", u"junk.psd", u"junk.svg"}) {
        const u16 path = Temp(name);
        ASSERT_TRUE(WriteFileBytes(path, junk, sizeof junk));
        dib.Load(path.c_str());
        EXPECT_TRUE(dib.IsEmpty()) << Narrow(name);
        // A file that exists but cannot be decoded clears the record, unlike the missing file
        // above, so callers can tell the two apart.
        EXPECT_EQ(g_lastImageWidth, 0);
        EXPECT_EQ(g_lastImageDepth, 0);
    }
}

TEST(ImageFileLoad, PsdOfOneLayerWithAndWithoutALayerList)
{
    const u16 path = Temp(u"one.psd");
    HGLOBAL picture = MakePicture(6, 4, 32);
    // The writer reports success as 0, and the picture is still the caller's to free afterwards.
    ASSERT_EQ(SaveDibAsPsd(picture, path.c_str()), 0);
    GlobalFree(picture);
    CDIB plain;
    plain.Load(path.c_str());
    ASSERT_FALSE(plain.IsEmpty());
    EXPECT_EQ(plain.GetWidth(), 6);
    EXPECT_EQ(plain.GetBitCount(), 32);
    CPsdLayers layers;
    CDIB merged;
    // Passing a layer list makes the load collect the layers as well; the merged picture and the
    // size record have to come out all the same.
    merged.Load(path.c_str(), nullptr, &layers);
    ASSERT_FALSE(merged.IsEmpty());
    EXPECT_EQ(layers.GetSize(), 1);
    EXPECT_EQ(g_lastImageWidth, 6);
    EXPECT_EQ(g_lastImageHeight, 4);
    layers.DeleteAll();
}

TEST(ImageFileLoad, TypeNameDecidesTheReader)
{
    // a BMP file under another name is read by the BMP reader when the type name says so
    const u16 path = Temp(u"picture.dat");
    // The extension .dat names no format. The type name need not be an existing file; its ending
    // alone picks the reader, and the resolution of 96 shows that the BMP reader ran.
    Bytes file = BmpWithResolution(3779);
    ASSERT_TRUE(WriteFileBytes(path, file.data(), file.size()));
    CDIB dib;
    dib.Load(path.c_str(), u"x.bmp");
    ASSERT_FALSE(dib.IsEmpty());
    EXPECT_EQ(dib.m_nDpi, 96);
}

namespace {

// A 1 x 1 grey TIFF file whose directory also holds a private tag (65000) that no reader knows.
Bytes TiffWithUnknownTag()
{
    // Each entry is tag, type (3 is a 16-bit, 4 a 32-bit number) and value, in ascending tag order
    // as TIFF demands. Tag 273 holds the pixel's offset: 8 header bytes, 2 for the entry count,
    // ten entries of 12 and 4 for the next directory, 134 in all. Another entry changes the ten
    // here and in the header below.
    const struct { WORD tag, type; DWORD value; } entries[] = {
        {256, 3, 1}, {257, 3, 1}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1}, {273, 4, 8 + 2 + 10 * 12 + 4},
        {277, 3, 1}, {278, 3, 1}, {279, 4, 1}, {65000, 3, 7},
    };
    // "II" means little-endian, 42 marks a TIFF, 8 is the offset of the first directory, and 10 is
    // its number of entries.
    Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0, 10, 0};
    for (const auto& e : entries) {
        const size_t at = b.size();
        b.resize(at + 12, 0);
        b[at] = BYTE(e.tag), b[at + 1] = BYTE(e.tag >> 8), b[at + 2] = BYTE(e.type);
        // Every entry holds one value. Being little-endian, a 16-bit value written by Put32 lands
        // in the first two bytes of the field, where readers expect it.
        b[at + 4] = 1;
        Put32(b, at + 8, e.value);
    }
    b.resize(b.size() + 4, 0);   // no further directory
    b.push_back(0x80);           // the pixel
    return b;
}

// The sink is a plain function with no context argument, so the messages it keeps have to go into
// a global.
std::vector<std::string> g_libraryMessages;
// Puts the library's name in front, which lets the test tell by the start of a line who sent it.
void KeepLibraryMessage(const char* library, const char* text)
{
    g_libraryMessages.push_back(std::string(library) + ": " + text);
}

}  // namespace

TEST(ImageFileLoad, LibraryWarningsGoToTheSinkNotToStandardError)
{
    // Left alone, libtiff prints a line on standard error for each tag it does not know and
    // libpng one for each damaged ancillary chunk: here they reach the sink while the pictures
    // still load.
    const Bytes tiff = TiffWithUnknownTag();
    // a PNG file the program writes, with a text chunk whose checksum is wrong after its header
    CDIB picture;
    picture.SetDib(MakePicture(3, 2, 24));
    ASSERT_TRUE(picture.Save(Temp(u"clean.png").c_str()));
    Bytes png;
    {
        HANDLE file = CreateFileW(Temp(u"clean.png").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        png.resize(GetFileSize(file, nullptr));
        DWORD got = 0;
        ReadFile(file, png.data(), static_cast<DWORD>(png.size()), &got, nullptr);
        CloseHandle(file);
        // The insertion below needs the first 33 bytes to be there: 8 of signature and 25 of IHDR,
        // which are length 4, type 4, data 13 and checksum 4.
        ASSERT_GT(got, 33u);
    }
    // Length 5 counts the data only: the keyword "k", its zero separator and "val". The last four
    // bytes stand where the checksum belongs.
    const Bytes text = {0, 0, 0, 5, 't', 'E', 'X', 't', 'k', 0, 'v', 'a', 'l', 0xDE, 0xAD, 0xBE, 0xEF};
    png.insert(png.begin() + 33, text.begin(), text.end());   // after the signature and IHDR
    // the TIFF through the bitmap loader, the PNG through the reader of the program's pictures
    auto loadFile = [](const u16& path, const Bytes&) {
        CDIB dib;
        dib.Load(path.c_str());
        return !dib.IsEmpty();
    };
    // Decodes from memory and ignores the path; both loaders take the same two arguments so that
    // one table can hold either.
    auto readPng = [](const u16&, const Bytes& bytes) {
        native::RgbaImage image;
        return native::PngDecodeRgbaFromMemory(bytes.data(), bytes.size(), image);
    };
    const struct {
        const char16_t* name;
        const Bytes* bytes;
        std::function<bool(const u16&, const Bytes&)> load;
        const char* library;
        const char* says;
    } cases[] = {
        {u"unknowntag.tif", &tiff, loadFile, "libtiff: ", "65000"},
        {u"badtext.png", &png, readPng, "libpng: ", "CRC"},
    };
    for (const auto& c : cases) {
        const u16 path = Temp(c.name);
        ASSERT_TRUE(WriteFileBytes(path, c.bytes->data(), c.bytes->size()));
        // Emptied for each case, so a message from the TIFF cannot satisfy the PNG.
        g_libraryMessages.clear();
        const native::LibraryMessageSink before = native::SetLibraryMessageSink(KeepLibraryMessage);
        const bool loaded = c.load(path, *c.bytes);
        // The earlier sink comes back before any check, so that it is in place again whatever the
        // checks find.
        native::SetLibraryMessageSink(before);
        EXPECT_TRUE(loaded) << Narrow(c.name);
        bool named = false;
        // rfind at position 0 tests for a prefix. One matching message is enough; the libraries
        // may send others as well.
        for (const std::string& line : g_libraryMessages)
            if (line.rfind(c.library, 0) == 0 && line.find(c.says) != std::string::npos) named = true;
        EXPECT_TRUE(named) << Narrow(c.name) << ": " << g_libraryMessages.size() << " messages";
    }
}

TEST(ImageFileSave, LibraryFlags)
{
    // From 50 up the flags fit 100 - (100 - q)² / 100, cut to a whole number: 60 gives 100 - 16 =
    // 84, and 85 gives 97.75 and so 97. A quality of -1 gives 85.
    const struct { int quality, flags; } jpeg[] = {{-1, 85}, {60, 84}, {50, 75}, {85, 97}, {100, 100}};
    for (const auto& c : jpeg) EXPECT_EQ(JpegSaveFlags(c.quality), c.flags) << c.quality;
    // The rate is cut to a whole number but never goes below 1: 2.9 gives 2, and 0.0 and 0.3 give
    // 1.
    const struct { double rate; int flags; } jp2[] = {{0.0, 1}, {0.3, 1}, {1.0, 1}, {2.9, 2}, {50.0, 50}};
    for (const auto& c : jp2) EXPECT_EQ(Jp2SaveFlags(c.rate), c.flags) << c.rate;
}

TEST(ImageFileSave, EveryFormatRoundTrips)
{
    // Several of these formats lose detail, so this loop compares only the dimensions; exact
    // pixels follow below for three lossless ones.
    const struct { const char16_t* name; int bits; } cases[] = {
        {u"r.bmp", 24}, {u"r.png", 32}, {u"r.jpg", 24}, {u"r.jp2", 24}, {u"r.tif", 24},
        {u"r.ppm", 24}, {u"r.tga", 32}, {u"r.hdr", 24}, {u"r.pfm", 24}, {u"r.xpm", 24},
    };
    for (const auto& c : cases) {
        CDIB dib;
        dib.SetDib(MakePicture(40, 33, c.bits));
        dib.m_dJp2Ratio = 0.3;
        const u16 path = Temp(c.name);
        ASSERT_TRUE(dib.Save(path.c_str())) << Narrow(c.name);
        CDIB back;
        back.Load(path.c_str());
        ASSERT_FALSE(back.IsEmpty()) << Narrow(c.name);
        EXPECT_EQ(back.GetWidth(), 40) << Narrow(c.name);
        EXPECT_EQ(back.GetHeight(), 33) << Narrow(c.name);
    }
    // lossless formats keep every pixel
    CDIB dib;
    // Five 24-bit pixels take 15 bytes, padded to 16, so a reader or writer that forgets the
    // padding shifts the later rows.
    dib.SetDib(MakePicture(5, 3, 24));
    for (const char16_t* name : {u"p.bmp", u"p.png", u"p.ppm"}) {
        ASSERT_TRUE(dib.Save(Temp(name).c_str()));
        CDIB back;
        back.Load(Temp(name).c_str());
        ASSERT_FALSE(back.IsEmpty());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelRgb(back, x, y), PixelRgb(dib, x, y)) << Narrow(name);
    }
}

TEST(ImageFileSave, Jpeg2000KeepsEveryPixelOfPicturesUnder32Pixels)
{
    // six resolution levels from 32 pixels a side on (the library's own writer), fewer below
    const struct { int w, h, levels; } levels[] = {{1, 1, 1}, {2, 9, 2}, {16, 16, 5}, {31, 400, 5}, {32, 32, 6}, {4000, 64, 6}};
    for (const auto& c : levels) EXPECT_EQ(native::Jp2ResolutionLevels(c.w, c.h), c.levels) << c.w << "x" << c.h;

    // a file through the export writer and a code stream through the document's save, with
    // alpha where the picture has it
    const struct { int w, h, bits; const char16_t* name; bool exportWriter; } cases[] = {
        {1, 1, 32, u"a.jp2", true}, {5, 3, 24, u"b.j2k", false}, {16, 16, 32, u"c.j2c", false},
        {31, 64, 24, u"d.jp2", true}, {100, 7, 32, u"e.j2k", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        CDIB dib;
        dib.SetDib(MakePicture(c.w, c.h, c.bits));
        // Every second pixel of the first stored row gets another alpha, wrapping past 255. At x =
        // 0 it is 0, so the 1 x 1 picture is wholly transparent and its colour must survive even
        // so.
        if (c.bits == 32) {
            DibLock l(dib.m_hDib);
            for (int x = 0; x < c.w; x += 2) l.Pixels()[x * 4 + 3] = static_cast<BYTE>(x * 9);
        }
        const u16 path = Temp(c.name);
        // Removes a file left by an earlier run, which could otherwise hide a writer that wrote
        // nothing.
        DeleteFileW(path.c_str());
        if (c.exportWriter) {
            // A rate of 0.0 asks for lossless coding, and 0 is the writer's success value.
            ASSERT_EQ(SaveDibAsJp2(dib.m_hDib, 0.0, path.c_str()), 0);
        } else {
            ASSERT_TRUE(dib.Save(path.c_str()));
        }
        CDIB back;
        back.Load(path.c_str());
        ASSERT_EQ(back.GetWidth(), c.w);
        ASSERT_EQ(back.GetHeight(), c.h);
        ASSERT_EQ(back.GetBitCount(), c.bits);
        // stride steps from row to row, used is the part that holds pixels: 15 of 16 bytes for the
        // 5 x 3 picture. Padding is not part of the picture and is not compared.
        const size_t stride = DibStride(c.w, static_cast<WORD>(c.bits)), used = static_cast<size_t>(c.w) * c.bits / 8;
        DibLock got(back.m_hDib), sent(dib.m_hDib);
        for (int y = 0; y < c.h; ++y) EXPECT_EQ(memcmp(got.Pixels() + y * stride, sent.Pixels() + y * stride, used), 0) << "row " << y;
    }
    // lossy: smaller than the lossless file of the same picture, and still readable
    CDIB noisy;
    noisy.SetDib(MakePicture(24, 24, 24));
    ASSERT_EQ(SaveDibAsJp2(noisy.m_hDib, 0.0, Temp(u"exact.jp2").c_str()), 0);
    ASSERT_EQ(SaveDibAsJp2(noisy.m_hDib, 40.0, Temp(u"small.jp2").c_str()), 0);
    EXPECT_LT(GetFileSizeIfExists(Temp(u"small.jp2").c_str()), GetFileSizeIfExists(Temp(u"exact.jp2").c_str()));
    CDIB back;
    back.Load(Temp(u"small.jp2").c_str());
    EXPECT_EQ(back.GetWidth(), 24);
}

TEST(ImageFileSave, RefusedSaves)
{
    CDIB empty;
    EXPECT_FALSE(empty.Save(Temp(u"e.png").c_str()));
    CDIB dib;
    dib.SetDib(MakePicture(4, 3, 24));
    EXPECT_FALSE(dib.Save(u""));
    // An unknown extension must be refused before the file is created, so no empty file is left
    // behind, as the next check shows.
    EXPECT_FALSE(dib.Save(Temp(u"unknown.zzq").c_str()));
    EXPECT_FALSE(FileExists(Temp(u"unknown.zzq")));
    // a folder that does not exist: the write fails and says so
    EXPECT_FALSE(dib.Save(Temp(u"nowhere\\x.png").c_str()));
}

TEST(ImageFileThumbnail, CentredPictureLargerThanTheTarget)
{
    // 6 × 6 picture, left half red, right half blue, drawn centred into 2 × 2
    HGLOBAL h = CreateDib(6, 6, 24);
    {
        // The inner scope ends the lock before the handle is passed to the image object.
        DibLock l(h);
        BYTE* px = l.Pixels();
        const DWORD stride = DibStride(6, 24);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                // Pixels are stored blue, green, red. All rows are alike, so bottom-up storage
                // does not affect the expected colours.
                BYTE* p = px + y * stride + x * 3;
                p[0] = x < 3 ? 0 : 255, p[1] = 0, p[2] = x < 3 ? 255 : 0;
            }
    }
    CDIB dib;
    dib.SetDib(h);
    const u16 path = Temp(u"thumb.bmp");
    ASSERT_TRUE(dib.Save(path.c_str()));

    // The bitmap is made compatible with the screen, because one made from a fresh memory DC would
    // be monochrome. The screen DC is needed only for this call.
    HDC screen = GetDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(screen, 2, 2);
    ReleaseDC(nullptr, screen);
    // The middle of the six columns lies between 2 and 3, so a centred 2 x 2 cut is red on the
    // left and blue on the right. A cut from the corner would be red throughout.
    ASSERT_TRUE(DrawImageFileThumbnail(target, 2, path.c_str(), 0x00FF00));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
    // A bitmap can be selected into only one DC at a time and cannot be deleted while selected, so
    // it is released before it is used again below.
    SelectObject(dc, old);
    DeleteDC(dc);

    EXPECT_FALSE(DrawImageFileThumbnail(target, 0, Temp(u"absent.bmp").c_str(), -1));
    DeleteObject(target);
}

// Every file of the corpus loads or fails without crashing and without a huge
// allocation; what loads has a sane size and depth.
TEST(ImageFileCorpus, EveryFileLoadsOrFailsCleanly)
{
    std::vector<BYTE> manifest;
    ASSERT_TRUE(ReadFileBytes(CorpusPath(u"MANIFEST.tsv"), manifest));
    std::string text(manifest.begin(), manifest.end());
    PROCESS_MEMORY_COUNTERS before = {sizeof before}, after = {sizeof after};
    ASSERT_TRUE(K32GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before));
    int files = 0;
    // Without any line feed, find returns npos, and npos + 1 wraps to 0, so the text would be read
    // from its start.
    size_t pos = text.find('\n') + 1;   // past the heading
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack its line feed; it then runs to the end of the text, and pos moves
        // past the end and stops the loop.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // The path is the first tab-separated column; a line without a tab is taken whole.
        const std::string rel = line.substr(0, line.find('\t'));
        if (rel.empty()) continue;
        u16 wrel;
        // Turns slashes into Windows separators. The step through unsigned char keeps a byte above
        // 127 from being sign-extended: E9 becomes 00E9, not FFE9.
        for (char ch : rel) wrel += ch == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(ch));
        ++files;
        // Each file is loaded at full size and as a preview, since the two modes can take
        // different ways through the readers.
        for (BOOL thumb : {FALSE, TRUE}) {
            g_thumbnailLoad = thumb;
            CDIB dib;
            dib.Load(CorpusPath(wrel).c_str());
            // Cleared right after the load, before the continue below could skip it.
            g_thumbnailLoad = FALSE;
            // the program's own readers of these kinds take every sample there is
            const bool mustLoad = rel.rfind("gif/", 0) == 0 || rel.rfind("pcd/", 0) == 0 || rel.rfind("ani/", 0) == 0;
            if (dib.IsEmpty()) {
                EXPECT_FALSE(mustLoad) << rel;
                // A depth of 0 also shows that the file was found, since a missing file would
                // leave the record of the one before it.
                EXPECT_EQ(g_lastImageDepth, 0) << rel;
                continue;
            }
            EXPECT_GT(dib.GetWidth(), 0) << rel;
            EXPECT_GT(g_lastImageWidth, 0) << rel;
            EXPECT_GT(g_lastImageDepth, 0) << rel;
        }
    }
    ASSERT_TRUE(K32GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after));
    // Compares the peaks of the process, so a huge block that was used and freed again still
    // counts, up to 512 MB of growth. Work done earlier in the same process is already in the
    // first peak.
    EXPECT_LT(after.PeakWorkingSetSize, before.PeakWorkingSetSize + (512u << 20));
    // Guards against an empty or cut manifest, with which the loop would pass having tested next
    // to nothing.
    EXPECT_GT(files, 100);
}
