// The raster-editor export module in the fake host: which pixels it writes for each image
// mode and selection, what it refuses, and its other selectors.
#include "tests/plugins/PluginHostFixture.h"
#include "tests/plugins/pe/HostPattern.h"
#include <cstdio>
#include <cstring>

namespace rasterexporttest {

// Both builds of the module, each in the host of its interface version; the 64-bit builds and
// the 32-bit ones.
struct RasterBuild {
    // Goes into the host's file name, fakehost_<host>.exe, and has to fit the interface version of
    // the module.
    const char* host;
    const char* module;
    const char16_t* pe;
};
const RasterBuild kCurrent = {"cc2023", "Zodavevo_cc2023.8be", kPe64};
const RasterBuild kOlder = {"cc2020", "Zodavevo_cc2020.8be", kPe64};
const RasterBuild kCurrent32 = {"cc2023", "Zodavevo_cc2023.8be", kPe32};
const RasterBuild kOlder32 = {"cc2020", "Zodavevo_cc2020.8be", kPe32};

// Builds a scenario that runs selectors 4, 1 and 3: prepare, the export itself, and finish. A box
// of "0 0 0 0" means no selection. The extra text lands in the [image] section and must consist of
// whole lines ending in \r\n.
std::string ImageScenario(int mode, int width, int height, int planes, int alpha, const char* box,
                          const char* extra = "")
{
    char text[512];
    // snprintf cuts the text at 511 characters without an error, so a long extra needs a larger
    // buffer.
    std::snprintf(text, sizeof text,
                  "kind=raster\r\nselectors=4,1,3\r\n[image]\r\nmode=%d\r\nwidth=%d\r\nheight=%d\r\nplanes=%d\r\n"
                  "alpha=%d\r\nbox=%s\r\n%s",
                  mode, width, height, planes, alpha, box, extra);
    return text;
}

class RasterExport : public PluginHostFixture {
protected:
    void SetUp() override
    {
        PluginHostFixture::SetUp();
        // A hidden window is enough to be found. Without it the module would stop at the message
        // that the main program is not installed, before reading a pixel.
        CreateMainWindow(SW_HIDE);   // the transfer needs a main program to hand over to
    }
};

// The host fills its planes with RasterPlaneValue(plane, x, y), so the test can work out each
// expected pixel from its place in the source image and compare the file byte for byte.
TEST_F(RasterExport, WritesExactlyThePixelsOfTheImageOrItsSelection)
{
    struct Case {
        const char* name;
        RasterBuild build;
        int mode, planes, alpha;
        // The box names top before left, while the expected values below start with left: "7 5 27
        // 15" is top 7, left 5, bottom 27, right 15, hence 10 wide and 20 high at 5,7. For the
        // clamped box "25 35 60 90" the 40 x 30 image leaves 40 - 35 = 5 by 30 - 25 = 5.
        const char* box;   // top left bottom right
        int left, top, width, height;
    };
    const Case cases[] = {
        {"grey, whole image", kCurrent, 1, 1, 0, "0 0 0 0", 0, 0, 40, 30},
        {"grey, older interface", kOlder, 1, 1, 0, "0 0 0 0", 0, 0, 40, 30},
        {"RGB with alpha, box 10x20 at 5,7", kCurrent, 3, 3, 1, "7 5 27 15", 5, 7, 10, 20},
        {"RGB with alpha, box, older interface", kOlder, 3, 3, 1, "7 5 27 15", 5, 7, 10, 20},
        {"RGB without alpha", kCurrent, 3, 3, 0, "0 0 0 0", 0, 0, 40, 30},
        {"CMYK planes written unconverted", kCurrent, 4, 3, 0, "0 0 0 0", 0, 0, 40, 30},
        {"HSB with alpha", kCurrent, 6, 3, 1, "2 3 4 5", 3, 2, 2, 2},
        {"box reaching past the image is clamped", kCurrent, 3, 3, 1, "25 35 60 90", 35, 25, 5, 5},
        {"32-bit build, RGB with alpha, box", kCurrent32, 3, 3, 1, "7 5 27 15", 5, 7, 10, 20},
        {"32-bit build, grey, older interface", kOlder32, 1, 1, 0, "0 0 0 0", 0, 0, 40, 30},
        {"32-bit build, box reaching past the image", kCurrent32, 3, 3, 1, "25 35 60 90", 35, 25, 5, 5},
    };
    for (const Case& c : cases) {
        if (LeftOutWithout32Bit(c.build.pe == kPe32, c.name)) continue;
        SCOPED_TRACE(c.name);
        // The cases share one temporary folder, so a file from the case before could make a run
        // that wrote nothing pass.
        DeleteFileW(FinishedPath().c_str());
        m_pe = c.build.pe;
        ASSERT_EQ(RunHost(c.build.host, c.build.module, ImageScenario(c.mode, 40, 30, c.planes, c.alpha, c.box)), 0);
        // Each entry is selector:result, in the order of the calls.
        EXPECT_EQ(m_log.All("call"), (std::vector<std::string>{"4:0", "1:0", "3:0"})) << m_log.Text();
        EXPECT_FALSE(m_log.Has("message")) << m_log.Text();
        // The rectangle reads 1,2,3,4 after a call that does nothing (see the unknown selector
        // below), so zeros show that the module cleared it.
        EXPECT_EQ(m_log.Get("therect"), "0,0,0,0");
        TransferImage image;
        ASSERT_TRUE(ReadTransfer(image));
        // At() does not check its arguments, so the size has to be right before the loops below
        // run over the expected width and height.
        ASSERT_EQ(image.width, static_cast<uint32_t>(c.width));
        ASSERT_EQ(image.height, static_cast<uint32_t>(c.height));
        const bool grey = c.mode == 1;
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // From a pixel of the file to its pixel in the image: with the box at 5,7 the
                // file's 0,0 is the image's 5,7.
                const int sx = c.left + x, sy = c.top + y;
                const uint8_t r = RasterPlaneValue(0, sx, sy);
                // Grey has one plane, repeated in R, G and B. Plane 3 is the transparency; without
                // it the pixel is opaque, 255.
                const uint8_t expected[4] = {r, grey ? r : RasterPlaneValue(1, sx, sy),
                                             grey ? r : RasterPlaneValue(2, sx, sy),
                                             c.alpha ? RasterPlaneValue(3, sx, sy) : uint8_t(255)};
                // wrong++ runs for differing pixels alone, so the first three are named while the
                // rest are just counted. A shifted picture then does not flood the output.
                if (std::memcmp(image.At(x, y), expected, 4) != 0 && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_FALSE(FileExists(PartialPath()));
    }
}

TEST_F(RasterExport, UnsupportedModesEndWithTheModeErrorAndWriteNothing)
{
    const struct {
        const char* name;
        // The images have three planes and transparency, as an RGB image that passes does, so the
        // mode alone causes the refusal.
        int mode;
    } cases[] = {{"bitmap", 0}, {"indexed colour", 2}, {"multichannel", 7}, {"duotone", 8}, {"Lab", 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(RunHost(kCurrent.host, kCurrent.module, ImageScenario(c.mode, 40, 30, 3, 1, "0 0 0 0")), 0);
        // The refusal is the result of selector 1, and the host shows the error, not the module.
        // Selector 3 is still called afterwards.
        EXPECT_EQ(m_log.All("call"), (std::vector<std::string>{"4:0", "1:-30201", "3:0"}));
        EXPECT_FALSE(m_log.Has("message"));
        EXPECT_FALSE(m_log.Has("read"));
        EXPECT_FALSE(FileExists(TransferFolder()));
    }
}

TEST_F(RasterExport, ReplacesLeftoverTransferFiles)
{
    CreateDirectoryW(TransferFolder().c_str(), nullptr);
    const char junk[] = "left over from an earlier transfer";
    ASSERT_TRUE(WriteFileBytes(PartialPath(), junk, sizeof junk));
    // Both names are taken beforehand, so the module has to overwrite the partial file and also
    // replace the finished one. The junk would not pass ReadTransfer's check of header and size.
    ASSERT_TRUE(WriteFileBytes(FinishedPath(), junk, sizeof junk));

    ASSERT_EQ(RunHost(kCurrent.host, kCurrent.module, ImageScenario(3, 12, 9, 3, 1, "0 0 0 0")), 0);
    TransferImage image;
    ASSERT_TRUE(ReadTransfer(image));
    EXPECT_EQ(image.width, 12u);
    EXPECT_EQ(image.height, 9u);
    EXPECT_FALSE(FileExists(PartialPath()));
}

TEST_F(RasterExport, RefusesImagesItCannotTransferFaithfully)
{
    // The log writes a line break as a backslash and an n, hence the doubled backslash. The part
    // before the bar is the caption.
    const char kNoPlane[] = "Quelvar Orvanta Plug-in|Unable to read the image's channels.\\nTransfer Aborted.";
    const char kNot8Bit[] =
        "Quelvar Orvanta Plug-in|Only images with 8 bits per channel can be transferred.\\nTransfer Aborted.";
    struct Case {
        const char* name;
        std::string scenario;
        const char* message;
    };
    // failplane takes the plane's number: 1 is the second colour plane, 3 the transparency. 4097 x
    // 2 is one pixel too wide with a valid height. The box "50 50 60 60" lies outside 40 x 30, so
    // clamping leaves 0 x 0.
    const Case cases[] = {
        {"third colour plane missing", ImageScenario(3, 40, 30, 2, 1, "0 0 0 0"), kNoPlane},
        {"colour plane read fails", ImageScenario(3, 40, 30, 3, 1, "0 0 0 0", "failplane=1\r\n"), kNoPlane},
        {"transparency read fails", ImageScenario(3, 40, 30, 3, 1, "0 0 0 0", "failplane=3\r\n"), kNoPlane},
        {"grey image without planes", ImageScenario(1, 40, 30, 0, 0, "0 0 0 0"), kNoPlane},
        {"16-bit planes", ImageScenario(3, 40, 30, 3, 0, "0 0 0 0", "depth=16\r\n"), kNot8Bit},
        {"16-bit transparency", ImageScenario(3, 40, 30, 3, 1, "0 0 0 0", "alphadepth=16\r\n"), kNot8Bit},
        {"wider than 4096 pixels", ImageScenario(3, 4097, 2, 3, 0, "0 0 0 0"),
         "Quelvar Orvanta Plug-in|The picture is 4097 x 2 pixels; Quelvar Orvanta accepts 1 to 4096 pixels a "
         "side.\\nTransfer Aborted."},
        {"selection outside the image", ImageScenario(3, 40, 30, 3, 0, "50 50 60 60"),
         "Quelvar Orvanta Plug-in|The picture is 0 x 0 pixels; Quelvar Orvanta accepts 1 to 4096 pixels a "
         "side.\\nTransfer Aborted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(RunHost(kCurrent.host, kCurrent.module, c.scenario), 0);
        // Comparing the whole list also catches a second message.
        EXPECT_EQ(m_log.All("message"), std::vector<std::string>{c.message}) << m_log.Text();
        EXPECT_EQ(m_log.Get("message.owner"), "none");
        // Unlike an unsupported mode, these refusals return 0, because the module has already
        // shown its own message.
        EXPECT_EQ(m_log.All("call"), (std::vector<std::string>{"4:0", "1:0", "3:0"}));
        EXPECT_FALSE(m_log.Has("read.bad"));
        // An empty transfer folder is allowed here, while the unsupported modes must not even
        // create it.
        EXPECT_TRUE(NothingWritten());
    }
}

TEST_F(RasterExport, OtherSelectorsPrepareContinueFinishAndAbout)
{
    struct Case {
        const char* name;
        std::string scenario;
        std::vector<std::pair<std::string, std::string>> expected;
        // Keys that must not appear in the log at all, for steps the module has to leave out.
        std::vector<std::string> absent;
    };
    // Comes last in each scenario, because it opens the [image] section; settings such as maxdata
    // stand before it.
    const std::string image = "[image]\r\nmode=3\r\nwidth=8\r\nheight=8\r\n";
    // Prepare lowers maxdata to 524288 at most: 1048576 is cut to that, 4096 stays. Finish writes
    // a descriptor without keys when the host's procedures are complete; otherwise it opens none
    // and recordinfo is 1 instead of 0.
    const Case cases[] = {
        {"prepare caps the data size", "kind=raster\r\nselectors=4\r\nmaxdata=1048576\r\n" + image,
         {{"call", "4:0"}, {"maxdata", "524288"}, {"globals", "set"}}, {}},
        {"prepare keeps a smaller size", "kind=raster\r\nselectors=4\r\nmaxdata=4096\r\n" + image,
         {{"maxdata", "4096"}}, {}},
        {"continue ends the export", "kind=raster\r\nselectors=2\r\n" + image,
         {{"call", "2:-128"}, {"therect", "0,0,0,0"}}, {}},
        {"finish records an empty descriptor", "kind=raster\r\nselectors=3\r\nolddescriptor=1\r\n" + image,
         {{"descriptor.open", "1"}, {"descriptor.close", "keys 0"}, {"handle.disposed", "1"}, {"recordinfo", "0"},
          {"descriptor", "set"}},
         {"descriptor.alias"}},
        {"finish without enough read procedures", "kind=raster\r\nselectors=3\r\ndescprocs=fewread\r\n" + image,
         {{"recordinfo", "1"}}, {"descriptor.open"}},
        {"finish with a write procedure missing", "kind=raster\r\nselectors=3\r\ndescprocs=missing\r\n" + image,
         {{"recordinfo", "1"}}, {"descriptor.open"}},
        {"an unknown selector does nothing", "kind=raster\r\nselectors=7\r\n" + image,
         {{"call", "7:30583"}, {"globals", "none"}, {"therect", "1,2,3,4"}}, {}},
        {"about shows the module's box", "kind=raster\r\nselectors=0\r\n" + image,
         {{"call", "0:0"},
          {"about.caption", "About Export to Quelvar Orvanta"},
          {"about.text",
           "Export to Quelvar Orvanta 4.0\\n\\nSends the current image, or the part of it inside the selection, "
           "to Quelvar Orvanta, which opens it as a new icon project.\\n\\nQuelvar Software"},
          {"globals", "none"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(RunHost(kCurrent.host, kCurrent.module, c.scenario), 0);
        // Get returns the first value, or "" for a missing key. No expected value is empty, so a
        // missing key fails as well.
        for (const auto& e : c.expected) EXPECT_EQ(m_log.Get(e.first), e.second) << e.first << "\n" << m_log.Text();
        for (const auto& key : c.absent) EXPECT_FALSE(m_log.Has(key)) << key;
        EXPECT_TRUE(NothingWritten());
    }
}

}  // namespace rasterexporttest
