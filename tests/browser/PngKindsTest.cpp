// Every kind of PNG read through every path that reads one - the bitmap loader, the image
// library's loader, icons made from pictures, the batch commands' source picture, the browser's
// thumbnails, PNG images inside ICO and ICNS files and an ICO file opened as a picture - gives
// the pixels and the transparency that libpng itself decodes from the same file, and costs what
// its picture costs however far its compressed stream goes on past the last row.
#include "tests/support/TestSupport.h"
#include "tests/support/PngBuild.h"
#include "tests/support/ResourceMeter.h"
#include "tests/iconmodel/IconTestImages.h"
#include "batch/BatchCreateIcons.h"
#include "browser/PreviewMaker.h"
#include "iconmodel/IconFromImage.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/codecs/ImageLibrary.h"
#include "native/NativePng.h"
#include <functional>
#include <string>

namespace {

constexpr int kSide = 16;

// The pixels of a packed bitmap of 1, 4, 8, 24 or 32 bits, top row first, as 0xAARRGGBB (alpha
// 255 below 32 bits); empty when it is none of those.
std::vector<uint32_t> DibPixels(HGLOBAL dib)
{
    std::vector<uint32_t> out;
    DibLock lock(dib);
    if (!lock || !lock.IsValidInfo()) return out;
    const BITMAPINFOHEADER* h = lock.Info();
    const int bits = h->biBitCount, width = h->biWidth, height = h->biHeight;
    if (height <= 0 || h->biCompression != BI_RGB || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return out;
    const auto* table = reinterpret_cast<const RGBQUAD*>(DibColorTable(const_cast<BITMAPINFOHEADER*>(h)));
    for (int y = height - 1; y >= 0; --y) {
        const BYTE* row = lock.Pixels() + static_cast<size_t>(y) * DibStride(width, static_cast<WORD>(bits));
        for (int x = 0; x < width; ++x) {
            if (bits <= 8) {
                const int index = (row[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1 << bits) - 1);
                const RGBQUAD& c = table[index];
                out.push_back(0xFF000000u | c.rgbRed << 16 | c.rgbGreen << 8 | c.rgbBlue);
            } else {
                const BYTE* p = row + x * (bits / 8);
                out.push_back((bits == 32 ? static_cast<uint32_t>(p[3]) << 24 : 0xFF000000u) | p[2] << 16 | p[1] << 8 | p[0]);
            }
        }
    }
    return out;
}

std::vector<uint32_t> TakePixels(HGLOBAL dib)
{
    std::vector<uint32_t> pixels = dib ? DibPixels(dib) : std::vector<uint32_t>();
    if (dib) GlobalFree(dib);
    return pixels;
}

// The first image of the first icon read from the file, decoded.
std::vector<uint32_t> FirstIconImage(const u16& path, void (*load)(CString, CObArray&))
{
    CObArray icons;
    load(CString(path.c_str()), icons);
    std::vector<uint32_t> pixels;
    if (icons.GetSize() && static_cast<CIconGroup*>(icons[0])->GetImageCount())
        pixels = Pixels(*static_cast<CIconGroup*>(icons[0])->GetImage(0));
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons[i]);
    return pixels;
}

// An ICO file of one 32-bit image stored as the PNG given.
u16 IcoFileHolding(const Bytes& png)
{
    IcoEntrySpec entry;
    entry.data = png;
    entry.width = entry.height = kSide;
    entry.bitCount = 32;
    return WriteTemp(u"kind.ico", MakeIcoFile(1, {entry}));
}

void LoadMacIcons(CString path, CObArray& icons) { LoadMacIconFile(path, icons); }

struct Path {
    const char* name;
    std::function<std::vector<uint32_t>(const Bytes& png)> read;
    // false where an opaque picture of 8 bits or fewer is made an icon image of its own depth,
    // whose colours are the icon's own palette: there only the opacity is compared
    bool opaqueColoursKept = true;
};

const Path kPaths[] = {
    {"bitmap loader",
     [](const Bytes& png) {
         CDIB dib;
         dib.Load(WriteTemp(u"kind.png", png).c_str());
         return dib.IsEmpty() ? std::vector<uint32_t>() : DibPixels(dib.m_hDib);
     }},
    {"image library", [](const Bytes& png) { return TakePixels(LoadImageFileToDib(WriteTemp(u"kind.png", png).c_str())); }},
    {"icon from an image",
     [](const Bytes& png) {
         CDIB image;
         LoadImageFileForIcon(CString(WriteTemp(u"kind.png", png).c_str()), image, 0);
         return image.IsEmpty() ? std::vector<uint32_t>() : DibPixels(image.m_hDib);
     }},
    {"icons from images",
     [](const Bytes& png) {
         CObArray icons;
         LoadImageFileAsIcon(icons, CString(WriteTemp(u"kind.png", png).c_str()));
         std::vector<uint32_t> pixels;
         if (icons.GetSize()) pixels = Pixels(*static_cast<CIconGroup*>(icons[0])->GetImage(0));
         for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons[i]);
         return pixels;
     },
     false},
    {"batch source",
     [](const Bytes& png) {
         CDIB source;
         MakeBatchSourceImage(WriteTemp(u"kind.png", png).c_str(), source);
         return source.IsEmpty() ? std::vector<uint32_t>() : DibPixels(source.m_hDib);
     }},
    {"thumbnail",
     [](const Bytes& png) {
         return TakePixels(CreateFilePreviewDib(WriteTemp(u"kind.png", png).c_str(), 63, 52, 32, nullptr, nullptr));
     }},
    {"ICO image",
     [](const Bytes& png) {
         return FirstIconImage(IcoFileHolding(png), LoadIcoFile);
     }},
    {"ICO opened as a picture",
     [](const Bytes& png) {
         CDIB dib;
         dib.Load(IcoFileHolding(png).c_str());
         return dib.IsEmpty() ? std::vector<uint32_t>() : DibPixels(dib.m_hDib);
     }},
    {"ICNS image",
     [](const Bytes& png) {
         Bytes icns = {'i', 'c', 'n', 's'};
         pngbuild::PutBE32(icns, static_cast<uint32_t>(16 + png.size()));
         icns.insert(icns.end(), {'i', 'c', 'p', '4'});
         pngbuild::PutBE32(icns, static_cast<uint32_t>(8 + png.size()));
         icns.insert(icns.end(), png.begin(), png.end());
         return FirstIconImage(WriteTemp(u"kind.icns", icns), LoadMacIcons);
     }},
};

}  // namespace

TEST(PngKinds, EveryPathKeepsThePixelsAndTransparencyLibpngDecodes)
{
    using pngbuild::Kind;
    const Kind kinds[] = {
        {"grey with alpha", 4, 8},
        {"grey with alpha, 16 bits", 4, 16},
        {"palette, entries fully transparent", 3, 8, false, {0, 255, 0}},
        {"palette, entries partly transparent", 3, 8, false, {0, 60, 128, 200, 255, 30}},
        {"4-bit palette, partly transparent", 3, 4, false, {255, 60, 0}},
        {"1-bit palette", 3, 1},
        {"grey with a colour key", 0, 8, false, {0, 0}},
        {"2-bit grey with a colour key", 0, 2, false, {0, 0}},
        {"colour with a colour key", 2, 8, false, {0, 0, 0, 0, 0, 0}},
        {"16-bit colour with a colour key", 2, 16, false, {0, 0, 0, 0, 0, 0}},
        {"16-bit colour with alpha", 6, 16},
        {"16-bit grey", 0, 16},
        {"interlaced palette, partly transparent", 3, 8, true, {0, 60, 128, 200, 255, 30}},
        {"interlaced colour with alpha", 6, 8, true},
        {"colour with alpha", 6, 8},
        {"colour", 2, 8},
        {"grey", 0, 8},
        {"4-bit grey", 0, 4},
        {"2-bit palette", 3, 2},
    };
    for (const Kind& kind : kinds) {
        const Bytes png = pngbuild::Make(kind, kSide, kSide);
        native::RgbaImage reference;
        ASSERT_TRUE(native::PngDecodeRgbaFromMemory(png.data(), png.size(), reference)) << kind.name;
        bool opaque = true;
        for (size_t i = 3; i < reference.rgba.size(); i += 4) opaque = opaque && reference.rgba[i] == 255;
        for (const Path& path : kPaths) {
            const std::vector<uint32_t> got = path.read(png);
            if (got.size() != size_t(kSide * kSide)) {
                ADD_FAILURE() << kind.name << " through the " << path.name << ": no picture of 16 x 16";
                continue;
            }
            int transparent = 0;
            for (int i = 0; i < kSide * kSide; ++i) {
                const BYTE* r = reference.rgba.data() + i * 4;
                const uint32_t want = static_cast<uint32_t>(r[3]) << 24 | r[0] << 16 | r[1] << 8 | r[2];
                // a pixel without any opacity has no colour to keep (icon images clear it)
                const uint32_t mask = r[3] && (path.opaqueColoursKept || !opaque) ? 0xFFFFFFFFu : 0xFF000000u;
                if ((got[i] & mask) != (want & mask)) {
                    ADD_FAILURE() << kind.name << " through the " << path.name << ": pixel (" << i % kSide << ", "
                                  << i / kSide << ") is " << std::hex << got[i] << ", libpng gives " << want;
                    break;
                }
                transparent += r[3] < 255;
            }
            if (kind.trns.size() || kind.colorType == 4 || kind.colorType == 6) {
                EXPECT_GT(transparent, 0) << kind.name << ": the case shows no transparency";
            }
        }
    }
}

// A 16 x 16 PNG whose compressed stream holds 50 MB of zeros past its rows (about 50 KB in the
// file) reads through every path as quickly as the same picture without them, and gives the
// same pixels: the rows are decoded, what follows them is not inflated.
TEST(PngKinds, DataPastTheLastRowCostsNothingOnEveryPath)
{
    using pngbuild::Kind;
    const Kind kinds[] = {
        {"colour with alpha", 6, 8},
        {"colour", 2, 8},
        {"grey", 0, 8},
        {"palette, partly transparent", 3, 8, false, {0, 60, 128, 200, 255, 30}},
        {"16-bit colour with alpha", 6, 16},
        {"interlaced colour with alpha", 6, 8, true},
    };
    for (const Kind& kind : kinds) {
        const Bytes plain = pngbuild::Make(kind, kSide, kSide);
        const Bytes excess = pngbuild::Make(kind, kSide, kSide, 50u << 20);
        ASSERT_LT(excess.size(), 1u << 20) << kind.name;
        for (const Path& path : kPaths) {
            const std::vector<uint32_t> want = path.read(plain);
            ASSERT_EQ(want.size(), size_t(kSide * kSide)) << kind.name << " through the " << path.name;
            ResourceMeter meter;
            const std::vector<uint32_t> got = path.read(excess);
            const double ms = meter.CpuMs();
            // a few milliseconds; the image library's loader, which inflates the whole stream,
            // takes 140 to 180 ms here
            EXPECT_LT(ms, 50) << kind.name << " through the " << path.name;
            EXPECT_EQ(got, want) << kind.name << " through the " << path.name;
        }
    }
}
