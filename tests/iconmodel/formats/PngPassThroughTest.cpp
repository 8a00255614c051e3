// PNG data an image was read from, passed on when the image is written as PNG again: which data
// may be kept, what the written stream holds, and that a record changed after reading (or one
// whose pixels differ from the data's) is compressed anew.
#include "tests/support/TestSupport.h"
#include "fx/File.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"
#include "image/DibAccess.h"
#include "image/codecs/PngFile.h"
#include "native/NativeZlib.h"
#include "tests/iconmodel/formats/IcnsTestBytes.h"
#include "tests/iconmodel/formats/IconFileTestFiles.h"
#include "tests/iconmodel/formats/PngTestChunks.h"
#include <functional>
#include <string>
#include <vector>

namespace {

Bytes IdatStream(const std::vector<PngChunk>& chunks)
{
    Bytes z;
    for (const PngChunk& c : chunks)
        if (c.type == "IDAT") z.insert(z.end(), c.body.begin(), c.body.end());
    return z;
}

constexpr int kSide = 256;   // the size of an Apple icon's "ic08" element

// 256 x 256 with varied colours and half-transparent pixels; fully transparent pixels are black,
// as an icon record holds them, unless colourUnderClear.
HGLOBAL TestDib(bool colourUnderClear)
{
    return MakeDib32(kSide, kSide, [colourUnderClear](int x, int y) -> uint32_t {
        const uint32_t alpha = (x * 7 + y) % 11 == 0 ? 0 : (x % 3 == 0 ? 140 : 255);
        const uint32_t colour = (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) << 8) | ((x ^ y) & 0xFF);
        return alpha == 0 && !colourUnderClear ? 0 : (alpha << 24) | colour;
    });
}

// PNG data as another program writes it: the rows compressed at another level than this
// program's writer uses, split into small IDAT chunks, with a text chunk before them.
Bytes ForeignPng(HGLOBAL dib, std::vector<PngChunk> extra = {})
{
    Bytes ours;
    EXPECT_TRUE(WritePngToMemory(dib, 0, ours));
    const std::vector<PngChunk> chunks = PngChunksOf(ours);
    Bytes raw(static_cast<size_t>(kSide) * (kSide * 4 + 1));
    const Bytes z = IdatStream(chunks);
    EXPECT_EQ(native::ZlibUncompress(z.data(), z.size(), raw.data(), raw.size()), static_cast<long long>(raw.size()));
    std::vector<uint8_t> again;
    EXPECT_TRUE(native::ZlibCompress(raw.data(), raw.size(), again, 1));
    std::vector<PngChunk> out = {chunks[0], {"tEXt", Bytes{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'}}};
    out.insert(out.end(), extra.begin(), extra.end());
    for (size_t at = 0; at < again.size(); at += 500) {
        const size_t end = again.size() - at > 500 ? at + 500 : again.size();
        out.push_back({"IDAT", Bytes(again.begin() + at, again.begin() + end)});
    }
    out.push_back({"IEND", {}});
    return PngFromChunks(out);
}

// A colour profile chunk's body: a name and a compressed profile (a made-up one: readers that
// do not manage colour skip it).
Bytes IccpChunkBody()
{
    Bytes profile(200, 0);
    PutBE(profile, 0, 200);
    std::vector<uint8_t> z;
    EXPECT_TRUE(native::ZlibCompress(profile.data(), profile.size(), z));
    Bytes body = {'p', 0, 0};
    body.insert(body.end(), z.begin(), z.end());
    return body;
}

// The PNG stream a written image should carry when its source data passes on: the source's
// header and compressed rows, with the resolution chunk of this program's writer.
Bytes ExpectedPassedOn(const Bytes& source)
{
    const std::vector<PngChunk> chunks = PngChunksOf(source);
    const uint32_t ppm = PngDotsPerMeter(AppSettings.defaultSaveBitmapPPI);
    PngChunk phys{"pHYs", {}};
    AppendBE(phys.body, ppm);
    AppendBE(phys.body, ppm);
    phys.body.push_back(1);
    std::vector<PngChunk> out = {chunks[0], phys};
    for (const PngChunk& c : chunks)
        if (c.type == "IDAT") out.push_back(c);
    out.push_back({"IEND", {}});
    return PngFromChunks(out);
}

// The first PNG stream inside an ICO file.
Bytes PngInIco(const Bytes& file)
{
    const uint32_t size = GetLE(file, 14, 4), offset = GetLE(file, 18, 4);
    return Bytes(file.begin() + offset, file.begin() + offset + size);
}

std::vector<uint32_t> PngPixels(const Bytes& png)
{
    HGLOBAL dib = ReadPngMemory(png.data(), png.size(), 1024);
    if (!dib) return {};
    std::vector<uint32_t> p = Dib32Pixels(dib);
    GlobalFree(dib);
    return p;
}

Bytes SavedPng(CQvIcon& image, const char16_t* name)
{
    CIconGroup icon;
    EXPECT_TRUE(icon.AddImage(&image));
    const u16 path = Temp(name);
    EXPECT_TRUE(icon.SaveAsIco(path.c_str()));
    return PngInIco(ReadBytes(path));
}

IcoEntrySpec PngEntry(const Bytes& png)
{
    IcoEntrySpec e;
    e.data = png;
    e.width = e.height = 0;   // 256
    e.bitCount = 32;
    return e;
}

}  // namespace

TEST(PngPassThrough, OnlyDataEveryReaderDecodesAlikeIsKept)
{
    HGLOBAL dib = TestDib(false);
    const Bytes source = ForeignPng(dib);
    GlobalFree(dib);
    const std::vector<PngChunk> chunks = PngChunksOf(source);
    auto with = [&](const std::function<void(std::vector<PngChunk>&)>& change) {
        std::vector<PngChunk> c = chunks;
        change(c);
        return PngFromChunks(c);
    };
    Bytes badCrc = source;
    badCrc[source.size() - 20] ^= 0x40;   // inside the last IDAT chunk's data
    struct Case {
        const char* what;
        Bytes data;
        bool kept;
    } cases[] = {
        {"8-bit colour with alpha", source, true},
        {"a colour profile and the time, left out", with([](auto& c) {
             c.insert(c.begin() + 1, {"tIME", Bytes(7, 1)});
             c.insert(c.begin() + 1, {"iCCP", IccpChunkBody()});
         }), true},
        {"interlaced", with([](auto& c) { c[0].body[12] = 1; }), true},
        {"the gamma of 1/2.2, left out", with([](auto& c) { c.insert(c.begin() + 1, {"gAMA", Bytes{0, 0, 0xB1, 0x8F}}); }), true},
        {"another gamma", with([](auto& c) { c.insert(c.begin() + 1, {"gAMA", Bytes{0, 1, 0x86, 0xA0}}); }), false},
        {"grey with alpha", with([](auto& c) { c[0].body[9] = 4; }), true},
        {"colour without alpha", with([](auto& c) { c[0].body[9] = 2; }), false},
        {"16-bit samples", with([](auto& c) { c[0].body[8] = 16; }), false},
        {"a palette chunk", with([](auto& c) { c.insert(c.begin() + 1, {"PLTE", Bytes(6, 0)}); }), false},
        {"a chunk between the IDAT chunks", with([](auto& c) { c.insert(c.end() - 2, {"tEXt", Bytes{'a', 0, 'b'}}); }), false},
        {"a damaged IDAT chunk", badCrc, false},
        {"no end chunk", Bytes(source.begin(), source.end() - 12), false},
        {"not PNG", Bytes(source.begin() + 1, source.end()), false},
    };
    for (const Case& c : cases) {
        const auto parts = KeepablePngParts(c.data.data(), c.data.size());
        EXPECT_EQ(parts != nullptr, c.kept) << c.what;
    }
    // what is kept: signature, header and every IDAT chunk as they were, nothing else
    const auto parts = KeepablePngParts(source.data(), source.size());
    ASSERT_NE(parts, nullptr);
    Bytes expected(source.begin(), source.begin() + 8);
    for (const PngChunk& c : chunks)
        if (c.type == "IHDR" || c.type == "IDAT") {
            const Bytes one = PngChunkBytes(c);
            expected.insert(expected.end(), one.begin(), one.end());
        }
    EXPECT_EQ(*parts, expected);
}

TEST(PngPassThrough, UnchangedImagePassesItsDataOnAndAChangedOneIsCompressedAnew)
{
    HGLOBAL dib = TestDib(false);
    const std::vector<uint32_t> pixels = Dib32Pixels(dib);
    const Bytes source = ForeignPng(dib);
    GlobalFree(dib);
    const u16 path = WriteTemp(u"passthrough-in.ico", MakeIcoFile(1, {PngEntry(source)}));
    IconList list;
    LoadIcoFile(path.c_str(), list.icons);
    ASSERT_EQ(list.Size(), 1);
    CQvIcon& image = *const_cast<CQvIcon*>(list[0]->GetImage(0));
    ASSERT_TRUE(image.m_bPngCompressed);

    // written again into an icon file as it was read, byte for byte; a PNG file written from it,
    // or from a copy, holds the source's compressed rows with this writer's chunks
    const Bytes saved = SavedPng(image, u"passthrough-same.ico");
    EXPECT_EQ(saved, source);
    const Bytes passedOn = ExpectedPassedOn(source);
    EXPECT_EQ(PngPixels(passedOn), pixels);
    CQvIcon copy;
    ASSERT_TRUE(copy.Copy(image));
    const u16 pngPath = Temp(u"passthrough.png");
    ASSERT_TRUE(WriteIconImagePngFile(copy, pngPath.c_str()));
    EXPECT_EQ(ReadBytes(pngPath), passedOn);

    // one pixel changed in the record, the way editing code changes it: compressed anew
    {
        BYTE* record = static_cast<BYTE*>(GlobalLock(image.GetRecord()));
        record[kIconHeaderSize + 4 * (kSide * 10 + 5) + 1] ^= 0x10;
        GlobalUnlock(image.GetRecord());
    }
    const Bytes edited = SavedPng(image, u"passthrough-edited.ico");
    EXPECT_NE(IdatStream(PngChunksOf(edited)), IdatStream(PngChunksOf(source)));
    std::vector<uint32_t> want = pixels;
    want[static_cast<size_t>(kSide - 1 - 10) * kSide + 5] ^= 0x1000;   // green of that pixel
    EXPECT_EQ(PngPixels(edited), want);
    // the copy made before still holds the source's pixels and still passes them on
    ASSERT_TRUE(WriteIconImagePngFile(copy, pngPath.c_str()));
    EXPECT_EQ(ReadBytes(pngPath), passedOn);
    EXPECT_EQ(SavedPng(copy, u"passthrough-copy.ico"), source);
    // nor does a copy of the edited image pass the data on
    ASSERT_TRUE(copy.Copy(image));
    ASSERT_TRUE(WriteIconImagePngFile(copy, pngPath.c_str()));
    EXPECT_EQ(PngPixels(ReadBytes(pngPath)), want);
    EXPECT_NE(IdatStream(PngChunksOf(ReadBytes(pngPath))), IdatStream(PngChunksOf(source)));
}

TEST(PngPassThrough, ColourUnderTransparentPixelsIsNotPassedOn)
{
    // the record clears the colour of fully transparent pixels, so the data's pixels are not the
    // record's: a PNG file written from it holds the record's, while the icon file it came from
    // gets its entry back as it was read
    HGLOBAL dib = TestDib(true);
    const Bytes source = ForeignPng(dib);
    GlobalFree(dib);
    HGLOBAL cleared = TestDib(false);
    const std::vector<uint32_t> recordPixels = Dib32Pixels(cleared);
    GlobalFree(cleared);
    const u16 path = WriteTemp(u"passthrough-clear.ico", MakeIcoFile(1, {PngEntry(source)}));
    IconList list;
    LoadIcoFile(path.c_str(), list.icons);
    ASSERT_EQ(list.Size(), 1);
    const CQvIcon& image = *list[0]->GetImage(0);
    EXPECT_EQ(SavedPng(*const_cast<CQvIcon*>(&image), u"passthrough-clear-out.ico"), source);
    const u16 pngPath = Temp(u"passthrough-clear.png");
    ASSERT_TRUE(WriteIconImagePngFile(image, pngPath.c_str()));
    const Bytes written = ReadBytes(pngPath);
    EXPECT_NE(IdatStream(PngChunksOf(written)), IdatStream(PngChunksOf(source)));
    EXPECT_EQ(PngPixels(written), recordPixels);
}

TEST(PngPassThrough, AppleIconPngElementsPassOnWithoutTheirProfile)
{
    HGLOBAL dib = TestDib(true);   // Apple icon images keep colour under transparent pixels
    const std::vector<uint32_t> pixels = Dib32Pixels(dib);
    const Bytes source = ForeignPng(dib, {{"iCCP", IccpChunkBody()}});
    GlobalFree(dib);
    const Bytes block = IcnsBlockBytes({IcnsElementBytes("ic08", source)});
    CMemFile file(const_cast<BYTE*>(block.data()), static_cast<UINT>(block.size()));
    IconList list;
    ReadIcnsBlock(list.icons, file);
    ASSERT_EQ(list.Size(), 1);
    ASSERT_EQ(list[0]->GetImageCount(), 1);
    const u16 pngPath = Temp(u"passthrough-icns.png");
    ASSERT_TRUE(WriteIconImagePngFile(*list[0]->GetImage(0), pngPath.c_str()));
    const Bytes written = ReadBytes(pngPath);
    EXPECT_EQ(written, ExpectedPassedOn(source));
    EXPECT_EQ(PngPixels(written), pixels);
}

TEST(PngPassThrough, ImagesWithoutDataAreWrittenAsTheirBitmapIs)
{
    // without PNG data to pass on, the file holds exactly what the image's 32-bit bitmap gives
    for (int depth : {4, 8, 24, 32}) {
        HGLOBAL dib = TestDib(false);
        CQvIcon image;
        ASSERT_TRUE(image.Create(kSide, kSide, IconColorsForDepth(depth), depth == 32));
        {
            BYTE* record = static_cast<BYTE*>(GlobalLock(image.GetRecord()));
            ASSERT_TRUE(IconImageFromDib32(record, dib, depth, image.m_nRecordSize)) << depth;
            GlobalUnlock(image.GetRecord());
        }
        GlobalFree(dib);
        HGLOBAL bitmap = DecodeToDib32(image);
        const u16 expectedPath = Temp(u"passthrough-bitmap.png"), path = Temp(u"passthrough-image.png");
        ASSERT_EQ(WritePngFile(bitmap, 0, expectedPath.c_str()), 0) << depth;
        GlobalFree(bitmap);
        ASSERT_TRUE(WriteIconImagePngFile(image, path.c_str())) << depth;
        EXPECT_EQ(ReadBytes(path), ReadBytes(expectedPath)) << depth;
    }
}
