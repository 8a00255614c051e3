// Stored export options and the save that applies them.
#include "tests/support/TestSupport.h"
#include "tests/support/TestProfile.h"
#include "fx/WinApp.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/codecs/ExportOptions.h"
#include "globals/AppSettings.h"

namespace {

// An application whose profile is a fresh registry key of this process (CTest runs the tests
// side by side), removed afterwards.
struct ProfileApp : TestProfileApp {
    // The base class gets the name the test profile goes by. A ProfileApp has to be alive before
    // options are stored or loaded, so each test that touches the profile declares it first.
    ProfileApp() : TestProfileApp(u"ExportOptionsTest") {}
};

// Each row rises from 0 to just under 255, byte by byte: at w = 16 the last of the 48 bytes is 47
// * 255 / 48 = 249. The rows are identical, so their order in memory does not matter.
HGLOBAL Gradient(int w, int h)
{
    HGLOBAL dib = CreateDib(w, h, 24);
    DibLock l(dib);
    const DWORD stride = DibStride(w, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x) l.Pixels()[y * stride + x] = static_cast<BYTE>(x * 255 / (w * 3));
    return dib;
}

}  // namespace

TEST(ExportOptionsStore, DefaultsAndColourTexts)
{
    // Nothing has been stored yet, so the first round of loads has to return the defaults.
    ProfileApp p;
    int transparency, colors, palette, dither, threshold, mode, dithering, quality, lossy, compression;
    COLORREF matte, background;
    BYTE text;
    LoadGifExportOptions(transparency, matte, colors, palette, dither, threshold);
    EXPECT_EQ(transparency, 1);
    EXPECT_EQ(matte, 0xFFFFFFu);
    EXPECT_EQ(colors, 0);
    EXPECT_EQ(palette, 0);
    EXPECT_EQ(dither, 1);
    EXPECT_EQ(threshold, 20);
    LoadPnmExportOptions(mode, dithering, text, background);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(text, 0);
    LoadJp2ExportOptions(lossy, compression);
    EXPECT_EQ(lossy, 0);
    EXPECT_EQ(compression, 10);
    // no stored JPEG quality: the program's setting, never quality 0
    LoadJpegExportOptions(quality, background);
    EXPECT_EQ(quality, AppSettings.jpegQuality);
    // Saving writes the quality it used back into the image, which makes the fallback visible in
    // m_nJpegQuality.
    CDIB unknown;
    unknown.SetDib(Gradient(16, 16));
    ASSERT_TRUE(SaveDibWithExportOptions(unknown, Temp(u"unset.jpg").c_str()));
    EXPECT_EQ(unknown.m_nJpegQuality, AppSettings.jpegQuality);

    // Colours are stored as decimal text of a COLORREF, whose low byte is red: "255" loads as
    // 0x0000FF, pure red.
    p.app.WriteProfileString(u"prefs", u"JpegBackgroundColor", u"255");
    p.app.WriteProfileString(u"prefs", u"HdrBackgroundColor", u"blue");
    // Out-of-range values are brought into range on loading: the text flag 5 becomes 1 and the
    // threshold 99 becomes 40.
    p.app.WriteProfileInt(u"prefs", u"PnmAscii", 5);
    p.app.WriteProfileInt(u"specs", u"GifSaveOptionThreshold", 99);
    LoadJpegExportOptions(quality, background);
    EXPECT_EQ(background, 0x0000FFu);
    LoadHdrExportOptions(background);
    EXPECT_EQ(background, 0u);   // not a number: black
    LoadPnmExportOptions(mode, dithering, text, background);
    EXPECT_EQ(text, 1);
    LoadGifExportOptions(transparency, matte, colors, palette, dither, threshold);
    EXPECT_EQ(threshold, 40);
}

TEST(ExportOptionsStore, JpegQualityStaysInStepWithTheSettings)
{
    ProfileApp p;
    StoreJpegQualitySetting(42);
    EXPECT_EQ(AppSettings.jpegQuality, 42);
    int quality;
    COLORREF background;
    LoadJpegExportOptions(quality, background);
    EXPECT_EQ(quality, 42);
    // AppSettings is global and outlives the profile, so 42 must not stay behind for later tests
    // in the same process.
    AppSettings.jpegQuality = 80;
}

TEST(ExportOptionsSave, Jp2RateIsThePreviewedOne)
{
    // The lossy rates fit 52 - compression: 2 gives 50, 10 gives 42, 50 gives 2. Without lossy the
    // compression is ignored and the rate is 1. All are whole numbers, so comparing doubles
    // exactly is sound.
    const struct { int lossy, compression; double rate; } cases[] = {{1, 2, 50.0}, {1, 50, 2.0}, {1, 10, 42.0}, {0, 30, 1.0}};
    for (const auto& c : cases) EXPECT_EQ(Jp2RateFromOptions(c.lossy, c.compression), c.rate);

    ProfileApp p;
    // These two values are the first case above, so the save has to arrive at 50.
    p.app.WriteProfileInt(u"specs", u"Jp2SaveOptionLossyCompression", 1);
    p.app.WriteProfileInt(u"specs", u"Jp2SaveOptionCompression", 2);
    CDIB dib;
    dib.SetDib(Gradient(64, 64));
    dib.m_dJp2Ratio = 0.0;   // an image that was never loaded from JPEG 2000 gets the rate too
    ASSERT_TRUE(SaveDibWithExportOptions(dib, Temp(u"e.jp2").c_str()));
    EXPECT_EQ(dib.m_dJp2Ratio, 50.0);
}

// The one-bit conversions: WBMP always, PNM in bitmap mode; PNM greymap gives 8 bits.
TEST(ExportOptionsSave, OneBitAndGreyConversions)
{
    ProfileApp p;
    const struct { const char16_t* name; int wbmpType, pnmMode, bits; } cases[] = {
        {u"a.wbmp", 0, 0, 1}, {u"b.wbmp", 1, 0, 1}, {u"c.wbmp", 2, 0, 1},
        {u"d.pbm", 0, 0, 1}, {u"e.pgm", 0, 1, 8}, {u"f.ppm", 0, 2, 24},
    };
    for (const auto& c : cases) {
        // wbmpType is written to both dithering settings because WBMP and PNM read different keys;
        // the PNM rows leave it at 0.
        p.app.WriteProfileInt(u"prefs", u"1bppConversionType", c.wbmpType);
        p.app.WriteProfileInt(u"prefs", u"PnmDithering", c.wbmpType);
        p.app.WriteProfileInt(u"prefs", u"PnmMode", c.pnmMode);
        CDIB dib;
        dib.SetDib(Gradient(16, 8));
        const u16 path = Temp(c.name);
        ASSERT_TRUE(SaveDibWithExportOptions(dib, path.c_str())) << Narrow(c.name);
        // The save converts the image object itself, so its depth is checked here before the file
        // is read back.
        EXPECT_EQ(dib.GetBitCount(), c.bits) << Narrow(c.name);
        CDIB back;
        back.Load(path.c_str());
        ASSERT_FALSE(back.IsEmpty()) << Narrow(c.name);
        EXPECT_EQ(back.GetWidth(), 16);
    }
    // ordered and error-diffusion dithering give different patterns
    CDIB a, b;
    // These files come from the loop above, written with conversion types 0 and 1 from the same
    // gradient, so a difference can only come from the dithering.
    a.Load(Temp(u"a.wbmp").c_str());
    b.Load(Temp(u"b.wbmp").c_str());
    ASSERT_FALSE(a.IsEmpty() || b.IsEmpty());
    DibLock la(a.m_hDib), lb(b.m_hDib);
    // A row of 16 one-bit pixels takes 2 bytes, padded to 4, so 32 bytes are compared over the 8
    // rows.
    EXPECT_NE(memcmp(la.Pixels(), lb.Pixels(), DibStride(16, 1) * 8), 0);
}

TEST(ExportOptionsSave, GifAndJpegUseTheStoredOptions)
{
    ProfileApp p;
    p.app.WriteProfileInt(u"specs", u"GifSaveOptionColors", 1);   // 8 colours
    CDIB dib;
    dib.SetDib(Gradient(32, 8));
    ASSERT_TRUE(SaveDibWithExportOptions(dib, Temp(u"g.gif").c_str()));
    std::vector<BYTE> gif;
    ASSERT_TRUE(ReadFileBytes(Temp(u"g.gif"), gif));
    // A GIF starts with a 6-byte signature and a 7-byte screen descriptor; byte 10 is the
    // descriptor's flags, whose low three bits give the size of the global map.
    ASSERT_GT(gif.size(), 13u);
    EXPECT_EQ(gif[10] & 7, 2);   // a global map of 2^(2 + 1) = 8 colours

    // The image below has no quality of its own, so it takes this stored one.
    StoreJpegQualitySetting(10);
    CDIB low;
    low.SetDib(Gradient(64, 64));
    ASSERT_TRUE(SaveDibWithExportOptions(low, Temp(u"low.jpg").c_str()));
    EXPECT_EQ(low.m_nJpegQuality, 10);
    CDIB own;
    own.SetDib(Gradient(64, 64));
    own.m_nJpegQuality = 100;   // the image's own quality wins
    ASSERT_TRUE(SaveDibWithExportOptions(own, Temp(u"high.jpg").c_str()));
    EXPECT_EQ(own.m_nJpegQuality, 100);
    std::vector<BYTE> lowBytes, highBytes;
    ASSERT_TRUE(ReadFileBytes(Temp(u"low.jpg"), lowBytes));
    ASSERT_TRUE(ReadFileBytes(Temp(u"high.jpg"), highBytes));
    // Both files hold the same gradient, so the size shows that the quality reached the encoder
    // and not just the member.
    EXPECT_LT(lowBytes.size(), highBytes.size());
    AppSettings.jpegQuality = 80;
}
