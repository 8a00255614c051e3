// A PNG image inside an icon file whose compressed stream goes on far past its last row costs no
// more to read than the picture itself: neither the file's reading nor the later decode of the
// image's record inflates what follows the rows.
#include "tests/support/TestSupport.h"
#include "tests/support/PngBuild.h"
#include "tests/support/ResourceMeter.h"
#include "tests/iconmodel/IconTestImages.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"
#include <string>

namespace png_stream_past_rows {
namespace {

constexpr int kSide = 16;

Bytes IcoHolding(const Bytes& png)
{
    IcoEntrySpec entry;
    entry.data = png;
    entry.width = entry.height = kSide;
    entry.bitCount = 32;
    return MakeIcoFile(1, {entry});
}

Bytes IcnsHolding(const Bytes& png)
{
    Bytes icns = {'i', 'c', 'n', 's'};
    pngbuild::PutBE32(icns, static_cast<uint32_t>(16 + png.size()));
    icns.insert(icns.end(), {'i', 'c', 'p', '4'});   // a 16 x 16 picture element
    pngbuild::PutBE32(icns, static_cast<uint32_t>(8 + png.size()));
    icns.insert(icns.end(), png.begin(), png.end());
    return icns;
}

void LoadMac(CString path, CObArray& icons) { LoadMacIconFile(path, icons); }

void FreeIcons(CObArray& icons)
{
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons[i]);
    icons.RemoveAll();
}

}  // namespace

TEST(PngStreamPastRows, FiftyMegabytesOfZerosAfterTheRowsCostNothing)
{
    struct Container {
        const char* name;
        const char16_t* file;
        Bytes (*make)(const Bytes& png);
        void (*load)(CString, CObArray&);
    };
    const Container containers[] = {
        {"ICO", u"excess.ico", IcoHolding, LoadIcoFile},
        {"ICNS", u"excess.icns", IcnsHolding, LoadMac},
    };
    const pngbuild::Kind kind = {"colour with alpha", 6, 8};
    const Bytes plain = pngbuild::Make(kind, kSide, kSide);
    const Bytes excess = pngbuild::Make(kind, kSide, kSide, 50u << 20);
    for (const Container& c : containers) {
        SCOPED_TRACE(c.name);
        CObArray expected;
        c.load(CString(WriteTemp(c.file, c.make(plain)).c_str()), expected);
        ASSERT_EQ(expected.GetSize(), 1);
        const std::vector<uint32_t> want = Pixels(*static_cast<CIconGroup*>(expected[0])->GetImage(0));
        FreeIcons(expected);

        const CString path(WriteTemp(c.file, c.make(excess)).c_str());
        CObArray icons;
        ResourceMeter meter;
        c.load(path, icons);
        const double readMs = meter.CpuMs();
        ASSERT_EQ(icons.GetSize(), 1);
        CQvIcon* image = static_cast<CIconGroup*>(icons[0])->GetImage(0);
        ASSERT_NE(image, nullptr);
        meter.Restart();
        image->GetRecord();   // where the image was only checked when read, it is decoded now
        const double decodeMs = meter.CpuMs();
        // a stream inflated to its end costs one to two seconds here
        EXPECT_LT(readMs, 250) << "reading the file";
        EXPECT_LT(decodeMs, 250) << "decoding the record";
        EXPECT_EQ(Pixels(*image), want);
        FreeIcons(icons);
    }
}

}  // namespace png_stream_past_rows
