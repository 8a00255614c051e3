// The vector-editor plug-in in the fake host: its registrations, the options dialog, the
// cropped, padded, full-page and selection transfers, and its failure reports.
#include "tests/plugins/PluginHostFixture.h"
#include "tests/plugins/pe/HostPattern.h"
#include <cstring>

namespace vectortransfertest {

// Run hands this plug-in name to RunHost for each test in the fixture.
const char kPlugin[] = "TransferToOrvanta.aip";
// The host logs a message box as its caption, a bar and its text, so the constant ends with the
// bar and goes straight in front of an expected text.
const char kCaption[] = "Quelvar Orvanta Transfer Plug-in|";

// A 200 x 100 point page with one unselected object of 100 x 50 points at its top-left corner,
// rasterised by the host to 100 x 50 pixels.
std::string Scenario(const std::string& calls, const std::string& vector)
{
    // a case that sets its own raster size must not leave a second "raster" key in the section:
    // which of two equal keys a profile read returns is not defined
    const bool ownRaster = vector.find("raster=") != std::string::npos;
    // The opening keys have no section header here; the host reads kind from [host], so this text
    // has to land in that section. It ends inside [vector]: the argument adds keys there, and a
    // caller may append a further section such as [dialog1] after the returned string.
    return "kind=vector\r\ncalls=" + calls + "\r\n[vector]\r\ndocument=200 100\r\n" +
           (ownRaster ? "" : "raster=100 50\r\n") + vector;
}
// The fields of art1 are the kind (0 an object, 1 a group), left, top, right, bottom and the
// selected flag. Vertical values grow upwards, so an object 50 points high from the top edge ends
// at -50. The closing line break lets more keys be appended directly.
const char kOneObject[] = "art=1\r\nart1=0 0 0 100 -50 0\r\n";

// The host's pixel at x, y as the file stores it (R, G, B, A).
void Expected(int x, int y, uint8_t rgba[4])
{
    // The pattern function yields A, R, G, B, so alpha moves from the first place to the last:
    // pixel 0, 0 is 128, 1, 2, 3 there and 1, 2, 3, 128 in the file.
    uint8_t argb[4];
    VectorRasterPixel(x, y, argb);
    rgba[0] = argb[1];
    rgba[1] = argb[2];
    rgba[2] = argb[3];
    rgba[3] = argb[0];
}

// Counts pixels that differ from the raster's pixel (x - dx, y - dy) inside the placed area and
// from transparent black outside it.
int CountWrongPixels(const TransferImage& image, int dx, int dy, int sourceLeft, int sourceTop, int width, int height)
{
    int wrong = 0;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            // Transparent black stands unless the position falls inside the placed area.
            uint8_t expected[4] = {0, 0, 0, 0};
            // The cast comes before the subtraction because the counters are unsigned and would
            // wrap instead of going negative. With dx = 10, column 9 gives -1 and counts as
            // border, column 10 gives the raster's first column.
            const int sx = static_cast<int>(x) - dx, sy = static_cast<int>(y) - dy;
            if (sx >= 0 && sy >= 0 && sx < width && sy < height) Expected(sourceLeft + sx, sourceTop + sy, expected);
            // All four bytes are compared; as the pattern's alpha is at least 128, a picture pixel
            // standing where the border belongs counts as wrong even if its colour happens to
            // match.
            if (std::memcmp(image.At(x, y), expected, 4) != 0) ++wrong;
        }
    return wrong;
}

class VectorTransfer : public PluginHostFixture {
protected:
    void SetUp() override
    {
        PluginHostFixture::SetUp();
        CreateMainWindow(SW_HIDE);
    }
    // Starts one host run; the tests require 0 from it before they read the results from m_log.
    int Run(const std::string& scenario) { return RunHost("cc2023", kPlugin, scenario); }
};

// The calls are played in the order listed, so the reload falls between the registration of the
// notifiers and the notification that needs them.
TEST_F(VectorTransfer, RegistersItsFilterAboutItemAndNotifiers)
{
    // after a reload of its code the plug-in still knows its notifiers: the apply-filter
    // notification runs a transfer with the default options
    ASSERT_EQ(Run(Scenario("startup,started,about,reload,notifyapply,shutdown", kOneObject)), 0);
    EXPECT_EQ(m_log.Get("filter"), "Quelvar Transfer Filter| Quelvar Software| Transfer To Quelvar Orvanta...|0");
    EXPECT_EQ(m_log.Get("menuauto"), "filter|1|0,0,0,0,64,0");
    EXPECT_EQ(m_log.Get("menugroup"), "SDKAboutPluginsGroupName|About SDK Plug-ins");
    EXPECT_EQ(m_log.Get("menuitem"), "TransferToOrvanta|SDKAboutPluginsGroupName|Transfer To Quelvar Orvanta...|0");
    // The vectors are compared element by element, so the order of registration counts as well as
    // the names.
    EXPECT_EQ(m_log.All("notifier"),
              (std::vector<std::string>{
                  "TransferToOrvanta Application Started Notifier|AI Application Started Notifier",
                  "TransferToOrvanta AI Application Shutdown Notifier|AI Application Shutdown Notifier",
                  "TransferToOrvanta Apply|TransferToOrvanta Apply Filter Notifier",
                  "TransferToOrvanta Apply|TransferToOrvanta Apply LiveEffect Notifier"}));
    // Exactly one message is allowed in the whole run: the about box. A transfer that failed would
    // add a second one.
    const std::vector<std::string> about = m_log.All("message");
    ASSERT_EQ(about.size(), 1u);
    // A reverse search starting at position 0 can match only there, which makes this a prefix
    // test; the rest of the about text is free to change.
    EXPECT_EQ(about[0].rfind("Quelvar Software|Transfer To Quelvar Orvanta", 0), 0u) << about[0];
    EXPECT_EQ(m_log.Get("message.owner"), "host");
    for (const char* call : {"call.startup", "call.started", "call.about", "call.reload", "call.notifyapply", "call.shutdown"})
        EXPECT_EQ(m_log.Get(call), "00000000") << call;
    // The scenario has no params key, so 96 DPI and antialiasing 4 are the plug-in's own defaults.
    EXPECT_EQ(m_log.Get("rasterize"), "type 4 res 96 aa 4 options 1 cc 0 spot 0 order 5 prep 0 opts 0");
    TransferImage image;
    ASSERT_TRUE(ReadTransfer(image));
    // The default is cropped without padding, so the file has exactly the raster's 100 x 50
    // pixels.
    EXPECT_EQ(image.width, 100u);
    EXPECT_EQ(image.height, 50u);
    EXPECT_EQ(m_log.Get("globals"), "none");
    EXPECT_EQ(m_log.Get("handles.open"), "0");
    EXPECT_FALSE(m_log.Has("acquire.missing"));
}

TEST_F(VectorTransfer, PlacesThePictureAsTheOptionsSay)
{
    struct Case {
        const char* name;
        // The params fields are, in order: selection only, full page, resolution, antialiasing,
        // padding.
        std::string vector;            // art and parameter block
        uint32_t width, height;        // of the file
        int dx, dy;                    // where the raster's area lands in the file
        int left, top, right, bottom;  // the raster's area taken
    };
    // Padding counts on both sides: 100 + 2 x 10 = 120 wide and 50 + 2 x 10 = 70 high, with the
    // raster at 10, 10. In the last row the selected object covers columns 60 to 100 and rows 30
    // to 50; widened it is 59 to 101 and 29 to 51, clamped to 100 and 50, which leaves 41 x 21
    // pixels.
    const Case cases[] = {
        {"cropped, padding 10: a transparent border", std::string(kOneObject) + "params=0 0 96 4 10\r\n", 120, 70,
         10, 10, 0, 0, 100, 50},
        {"cropped, no padding", std::string(kOneObject) + "params=0 0 96 4 0\r\n", 100, 50, 0, 0, 0, 0, 100, 50},
        {"cropped, padding 1", std::string(kOneObject) + "params=0 0 96 4 1\r\n", 102, 52, 1, 1, 0, 0, 100, 50},
        // 72 DPI: the page is 201 x 101 pixels; the art's top-left corner is at 150, 30 points,
        // so the raster's columns past the page's right edge are dropped; no padding
        {"full page: placed, cut off at the edge", "art=1\r\nart1=0 150 -30 250 -80 0\r\nparams=0 1 72 4 10\r\n",
         201, 101, 150, 30, 0, 0, 100, 50},
        // the selected object fills the lower-right corner of the art: its area, widened by one
        // pixel on each side, runs past the raster's right and bottom edges and is clamped there
        {"selection only, clamped to the raster",
         "art=2\r\nart1=0 0 0 100 -50 0\r\nart2=0 60 -30 100 -50 1\r\nparams=1 0 72 4 0\r\n", 41, 21, 0, 0, 59,
         29, 100, 50},
    };
    // every placement by the 64-bit build, and by the 32-bit build in the 32-bit host
    for (const char16_t* pe : {kPe64, kPe32})
    for (const Case& c : cases) {
        if (LeftOutWithout32Bit(pe == kPe32, std::string(c.name) + " (" + Narrow(pe) + ")")) continue;
        SCOPED_TRACE(std::string(c.name) + " (" + Narrow(pe) + ")");
        // RunHost takes no build argument, so the choice is passed through this fixture member and
        // must be set before Run.
        m_pe = pe;
        // Without this, a run that wrote nothing could be judged by the picture of the case before
        // it.
        DeleteFileW(FinishedPath().c_str());
        ASSERT_EQ(Run(Scenario("startup,started,go,shutdown", c.vector)), 0);
        EXPECT_FALSE(m_log.Has("message")) << m_log.Text();
        EXPECT_EQ(m_log.Get("call.go"), "00000000");
        const int w = c.right - c.left, h = c.bottom - c.top;
        // The logged tile is the source area (top, left, bottom, right), the bytes per row and the
        // target area. The selection row gives 29,59,50,100|164|0,0,21,41, where 164 is 41 pixels
        // of 4 bytes.
        EXPECT_EQ(m_log.Get("tile"), std::to_string(c.top) + "," + std::to_string(c.left) + "," +
                                         std::to_string(c.bottom) + "," + std::to_string(c.right) + "|" +
                                         std::to_string(w * 4) + "|0,0," + std::to_string(h) + "," + std::to_string(w));
        TransferImage image;
        ASSERT_TRUE(ReadTransfer(image));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(CountWrongPixels(image, c.dx, c.dy, c.left, c.top, w, h), 0);
        EXPECT_FALSE(FileExists(PartialPath()));
        // The block is sized from the whole raster and not from the area taken, so the value is
        // the same for every row, the selection included.
        EXPECT_EQ(m_log.Get("block"), "20604|raster data");   // (100 + 1) x (50 + 1) x 4
        EXPECT_EQ(m_log.Get("rasters.alive"), "0");
        EXPECT_EQ(m_log.Get("blocks.open"), "0");
        EXPECT_EQ(m_log.Get("handles.open"), "0");
    }
    // This reads the log of the last run, so it depends on the final row of the table using 72
    // DPI.
    EXPECT_EQ(m_log.Get("rasterize"), "type 4 res 72 aa 4 options 1 cc 0 spot 0 order 5 prep 0 opts 0");
}

// The getparams call brings up the options without a transfer after it; the dialog's starting
// values, the options that result and the returned code are all read from the log.
TEST_F(VectorTransfer, OptionsDialogShowsAndKeepsTheOptions)
{
    struct Case {
        const char* name;
        std::string art;
        std::string preset;
        std::string dialog;
        // Pairs of a log key and the value it must have; keys a row leaves out are not checked.
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // In the first row the antialiasing text is not a number and the value stays 4. In the cancel
    // row the typed 999 is dropped, yet the first option still changes from 0 to 1, because the
    // selected object sets it before the dialog is answered. The row with groups only gets a
    // message and the same return code as a cancel.
    const Case cases[] = {
        {"nothing selected: defaults, all objects", kOneObject, "",
         "[dialog1]\r\naction=ok\r\nres=150\r\naa=abc\r\npad= 12 \r\nfull=1\r\n",
         {{"dialog1.resolution", "96"},
          {"dialog1.antialiasing", "4"},
          {"dialog1.padding", "0"},
          {"dialog1.all", "1"},
          {"dialog1.selected", "0"},
          {"dialog1.cropped", "1"},
          {"dialog1.owner", "host"},
          {"dialog1.centred", "1"},
          {"call.getparams", "00000000"},
          {"params", "0 1 150 4 12"}}},
        {"a selection checks only selected objects", "art=1\r\nart1=0 0 0 100 -50 1\r\n", "",
         "[dialog1]\r\naction=ok\r\n",
         {{"dialog1.all", "0"}, {"dialog1.selected", "1"}, {"params", "1 0 96 4 0"}}},
        {"cancel keeps the previous options", "art=1\r\nart1=0 0 0 100 -50 1\r\n", "params=0 1 200 2 5\r\n",
         "[dialog1]\r\naction=cancel\r\nres=999\r\n",
         {{"dialog1.resolution", "200"}, {"call.getparams", "53544F50"}, {"params", "1 1 200 2 5"}}},
        {"a document of groups only is empty", "art=1\r\nart1=1 0 0 100 -50 0\r\n", "", "",
         {{"message", std::string(kCaption) + "The document is empty. Transfer Aborted."},
          {"call.getparams", "53544F50"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog text opens a new section and so has to come after everything meant for
        // [vector].
        ASSERT_EQ(Run(Scenario("startup,started,getparams,shutdown", c.art + c.preset) + c.dialog), 0);
        for (const auto& e : c.expected) EXPECT_EQ(m_log.Get(e.first), e.second) << e.first << "\n" << m_log.Text();
        EXPECT_TRUE(NothingWritten());
    }
}

TEST_F(VectorTransfer, OptionsReachTheHostAsTypedUnlessTheyCannotWork)
{
    struct Case {
        const char* name;
        const char* params;
        const char* rasterize;   // null: the transfer is refused before rasterising
        const char* message;
    };
    // The host writes a line feed in a message as a backslash and an n, hence the doubled
    // backslashes. Padding 2000 gives 100 + 4000 = 4100 by 50 + 4000 = 4050. The page at 2000 DPI
    // is 200 x 2000 / 72 = 5555.6 wide; its whole part plus one is 5556, just as 200 becomes 201
    // at 72 DPI.
    const Case cases[] = {
        {"resolution 1000 passes unchanged", "0 0 1000 8 0", "type 4 res 1000 aa 8 options 1 cc 0 spot 0 order 5 prep 0 opts 0",
         nullptr},
        {"resolution 0 is refused", "0 0 0 4 0", nullptr, "The resolution must be at least 1 DPI.\\nTransfer Aborted."},
        {"negative padding is refused", "0 0 96 4 -3", nullptr, "The padding cannot be negative.\\nTransfer Aborted."},
        {"a padded picture over 4096 pixels is refused", "0 0 96 4 2000", "type 4 res 96 aa 4 options 1 cc 0 spot 0 order 5 prep 0 opts 0",
         "The picture is 4100 x 4050 pixels; Quelvar Orvanta accepts 1 to 4096 pixels a side.\\nTransfer Aborted."},
        {"a full page over 4096 pixels is refused", "0 1 2000 4 0", "type 4 res 2000 aa 4 options 1 cc 0 spot 0 order 5 prep 0 opts 0",
         "The picture is 5556 x 2778 pixels; Quelvar Orvanta accepts 1 to 4096 pixels a side.\\nTransfer Aborted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row writes a picture and the next one expects none, so the finished file has
        // to go before each run.
        DeleteFileW(FinishedPath().c_str());
        ASSERT_EQ(Run(Scenario("startup,started,go,shutdown", std::string(kOneObject) + "params=" + c.params + "\r\n")), 0);
        // A refused resolution or padding must show no rasterize entry at all, which reads as an
        // empty string. The size limit is checked later, so those rows do have the entry.
        EXPECT_EQ(m_log.Get("rasterize"), c.rasterize ? c.rasterize : "");
        if (c.message) {
            EXPECT_EQ(m_log.Get("message"), std::string(kCaption) + c.message);
            EXPECT_TRUE(NothingWritten());
        } else {
            EXPECT_FALSE(m_log.Has("message")) << m_log.Text();
            TransferImage image;
            EXPECT_TRUE(ReadTransfer(image));
        }
        // Checked for refusals too: a picture found too large after rasterising must still give
        // back its raster and its block.
        EXPECT_EQ(m_log.Get("rasters.alive"), "0");
        EXPECT_EQ(m_log.Get("blocks.open"), "0");
    }
}

TEST_F(VectorTransfer, FailingHostCallsAreReportedWithTheirCodes)
{
    struct Case {
        const char* name;
        // A further line for the [vector] section that makes one step of the transfer go wrong.
        const char* setting;
        // The value the go call must return, as eight hexadecimal digits.
        const char* code;
        const char* message;
        // Whether the finished picture exists afterwards. It does only when disposing of the
        // raster fails, since the picture is complete by then.
        bool written;
    };
    // The first row's code is answered with advice to the user, while the others name the failing
    // call and its code. The oversized raster would need (2147483647 + 1) squared x 4 = 2 to the
    // power of 64 bytes, and must end like a failed allocation. That row brings its own raster
    // key, so Scenario leaves out the usual one.
    const Case cases[] = {
        {"nothing visible to rasterise", "rastererr=0x4E455353", "4E455353",
         "Unable to rasterize the document. If the topmost layer is hidden or locked, move it backward and try again.",
         false},
        {"rasterising fails", "rastererr=0x12345678", "12345678",
         "sAIRasterize->RasterizeDocument --> Error: 12345678, raster: 00000000", false},
        {"the user cancels", "cancel=1", "53544F50", "sAIRasterize->RasterizeDocument --> Error: 53544F50, raster: 00000000",
         false},
        {"raster information", "infoerr=0x21212121", "21212121", "sAIRaster->GetRasterInfo -> Error: 21212121", false},
        {"pixel block", "allocerr=0x214D454D", "214D454D", "sSPBlocks->AllocateBlock -> Error: 214D454D", false},
        {"a block too large to represent", "raster=2147483647 2147483647", "214D454D",
         "sSPBlocks->AllocateBlock -> Error: 214D454D", false},
        {"fetching the tile", "tileerr=0x54494C45", "54494C45", "sSPBlocks->GetRasterTile -> Error: 54494C45", false},
        {"disposing of the raster", "disposeerr=0x44495350", "44495350", "sAIArt->DisposeArt -> Error: 44495350", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewCase();
        // Repeats the step from SetUp, because NewCase comes between it and this run.
        CreateMainWindow(SW_HIDE);
        ASSERT_EQ(Run(Scenario("startup,started,go,shutdown",
                               std::string(kOneObject) + "params=0 0 96 4 0\r\n" + c.setting + "\r\n")),
                  0);
        // Comparing the full list also catches a second message about the same failure.
        EXPECT_EQ(m_log.All("message"), std::vector<std::string>{std::string(kCaption) + c.message}) << m_log.Text();
        EXPECT_EQ(m_log.Get("message.owner"), "host");
        EXPECT_EQ(m_log.Get("call.go"), c.code);
        EXPECT_EQ(m_log.Get("rasters.alive"), "0");   // the raster never stays in the document
        EXPECT_EQ(m_log.Get("blocks.open"), "0");
        EXPECT_FALSE(m_log.Has("tile.bad"));
        EXPECT_EQ(FileExists(FinishedPath()), c.written);
        EXPECT_FALSE(FileExists(PartialPath()));
    }
}

TEST_F(VectorTransfer, LiveEffectOptionsLiveInTheEffectDictionary)
{
    // The edit comes first and the transfer second in the same run, so goeffect must work from the
    // values the dialog has just stored in the dictionary.
    ASSERT_EQ(Run(Scenario("startup,started,editeffect,goeffect,shutdown",
                           std::string(kOneObject) + "dict=resolution=144\r\n") +
                  "[dialog1]\r\naction=ok\r\npad=7\r\nfull=0\r\n"),
              0);
    EXPECT_EQ(m_log.Get("dialog1.resolution"), "144");   // from the dictionary
    EXPECT_EQ(m_log.Get("dialog1.antialiasing"), "4");   // missing keys read as defaults
    EXPECT_EQ(m_log.Get("dialog1.all"), "1");
    // The options dialog opened for an effect has no owner window, unlike the one opened by
    // getparams.
    EXPECT_EQ(m_log.Get("dialog1.owner"), "none");
    EXPECT_EQ(m_log.Get("updateparams"), "context");
    EXPECT_EQ(m_log.Get("dict.resolution"), "144");
    EXPECT_EQ(m_log.Get("dict.antialiasing"), "4");
    // Padding and page choice come from the dialog's answers; the resolution was not edited and
    // keeps its dictionary value.
    EXPECT_EQ(m_log.Get("dict.padding"), "7");
    EXPECT_EQ(m_log.Get("dict.full_page"), "false");
    EXPECT_EQ(m_log.Get("dict.selection_only"), "false");
    EXPECT_EQ(m_log.Get("call.goeffect"), "00000000");
    EXPECT_EQ(m_log.Get("rasterize"), "type 4 res 144 aa 4 options 1 cc 0 spot 0 order 5 prep 0 opts 0");
    TransferImage image;
    ASSERT_TRUE(ReadTransfer(image));
    // The host's raster stays 100 x 50 whatever the resolution, so the size shows the stored
    // padding: 100 + 2 x 7 = 114 and 50 + 2 x 7 = 64.
    EXPECT_EQ(image.width, 114u);
    EXPECT_EQ(image.height, 64u);
}

}  // namespace vectortransfertest
