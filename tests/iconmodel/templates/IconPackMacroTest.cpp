// Icon-pack macros: composing layers, alignment in the clip box, companion masks, effects, the
// log lines of every problem, and names the macro may not write under.
#include "common/CompileLog.h"
#include "iconmodel/templates/IconPackMacro.h"
#include "image/Geometry.h"
#include "image/codecs/ImageLibrary.h"
#include "tests/iconmodel/templates/TemplateTestSupport.h"
#include <vector>

namespace {

// Pixels read as 0xAARRGGBB, with alpha in the top byte. kClear has zero alpha, so the tests check
// a transparent pixel with a shift by 24 and leave its colour bits out of the comparison.
constexpr DWORD kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kRed = 0xFFFF0000, kClear = 0;

// Takes over the handle: the picture is freed once it is saved, so callers pass a fresh one and
// don't touch it again. The helper returns void because ASSERT_EQ needs that, and a failed assert
// leaves only this helper, not the test that called it.
void SavePng(const u16& path, HGLOBAL dib)
{
    ASSERT_EQ(0, SaveDibAsPng(dib, 0, path.c_str()));
    GlobalFree(dib);
}

// A macro folder with its layer pictures: an opaque blue background, a transparent layer with a
// green 4 x 4 block at (10..13, 12..15) and that layer's mask, opaque at (14..15, 12..13).
u16 MakeMacroFolder(const u16& name)
{
    const u16 folder = FreshFolder(name);
    SavePng(folder + u"\\bg.png", MakeDib32(32, 32, [](int, int) { return kBlue; }));
    SavePng(folder + u"\\dot.png", MakeDib32(32, 32, [](int x, int y) {
                return x >= 10 && x <= 13 && y >= 12 && y <= 15 ? kGreen : kClear;
            }));
    // No macro text names this file; it is picked up through its name, dot.png with .mask before
    // the extension. Its opaque block lies directly right of the green one, so the hole it cuts
    // shows in the background beside the green.
    SavePng(folder + u"\\dot.mask.png", MakeDib32(32, 32, [](int x, int y) {
                return x >= 14 && x <= 15 && y >= 12 && y <= 13 ? 0xFF000000 : kClear;
            }));
    return folder;
}

// Writes the text as m.zvxml inside the folder, so that relative layer names and the output folder
// resolve there, and runs it. The compile log is global, so it is cleared first; the lines
// returned then belong to this run alone. They are copied out, which lets a caller keep them
// across the next run.
std::vector<u16> RunMacro(const u16& folder, const std::string& text, BOOL* result = nullptr)
{
    const u16 path = folder + u"\\m.zvxml";
    WriteFileBytes(path, text.data(), text.size());
    ClearCompileMessages();
    const BOOL ran = RunIconPackMacro(path.c_str());
    if (result) *result = ran;
    std::vector<u16> lines;
    for (INT_PTR i = 0; i < g_compileLog.GetSize(); ++i) lines.push_back(g_compileLog[i].Str());
    return lines;
}

std::string Pack(const std::string& body) { return "<MACRO><MAKE_ICON_PACK>" + body + "</MAKE_ICON_PACK></MACRO>"; }

// Owns the loaded picture and frees it at the end of the scope, so keep it as a local and don't
// copy it. When the file can't be loaded dib is null, which is why the tests assert on it before
// they call At.
struct Picture {
    HGLOBAL dib;
    explicit Picture(const u16& path) : dib(LoadImageFileToDib(path.c_str())) {}
    ~Picture() { if (dib) GlobalFree(dib); }
    DWORD At(int x, int y) const { return PixelAt(dib, x, y); }
};

}  // namespace

// Two icons share the same layers and differ only in ALIGN: 1 puts the visible content at the top
// left of the clip box, 3 at the bottom right. The background comes first because layers are drawn
// in the order of the INCLUDE elements.
TEST(IconPackMacro, WritesAlignedIconsWithMaskHoles)
{
    const u16 folder = MakeMacroFolder(u"pack2");
    const std::string dot = "<FILE>dot.png</FILE><HCLIP>80</HCLIP>";
    BOOL ran = FALSE;
    const auto log = RunMacro(folder, Pack(
        "<NAME>Pack</NAME><MARGIN>1</MARGIN>"
        "<ICON><NAME>a</NAME><INCLUDE><FILE>bg.png</FILE></INCLUDE><INCLUDE>" + dot + "<ALIGN>1</ALIGN></INCLUDE></ICON>"
        "<ICON><NAME>b</NAME><INCLUDE><FILE>bg.png</FILE></INCLUDE><INCLUDE>" + dot + "<ALIGN>3</ALIGN></INCLUDE></ICON>"),
        &ran);
    EXPECT_TRUE(ran);
    EXPECT_EQ((std::vector<u16>{u"Starting Macro...", u"Making Icon Pack \"Pack\"...", u"End of Macro..."}), log);

    // HCLIP 80 of 32 pixels: mx = (32 - 25) / 2 = 3; margin 1.
    Picture a(folder + u"\\Pack\\a.png");
    // The content box starts at (10, 12) and lands at (4, 1), a shift of (-6, -11). The mask moves
    // with its layer: its block at (14..15, 12..13) clears (8..9, 1..2), and (8, 3) is just below
    // it and stays blue.
    ASSERT_NE(nullptr, a.dib);
    EXPECT_EQ(kGreen, a.At(4, 1));   // content's top left at (mx + M, my + M)
    EXPECT_EQ(kGreen, a.At(7, 4));
    EXPECT_EQ(kBlue, a.At(3, 1));
    EXPECT_EQ(kBlue, a.At(4, 0));
    EXPECT_EQ(0u, a.At(8, 1) >> 24);  // the mask's opaque pixels cleared the background
    EXPECT_EQ(0u, a.At(9, 2) >> 24);
    EXPECT_EQ(kBlue, a.At(8, 3));

    Picture b(folder + u"\\Pack\\b.png");
    // Here the box corner (13, 15) lands at (27, 30), a shift of (14, 15), so the mask's block
    // clears (28..29, 27..28).
    ASSERT_NE(nullptr, b.dib);
    EXPECT_EQ(kGreen, b.At(27, 30));  // content's bottom right at (W - mx - M - 1, H - my - M - 1)
    EXPECT_EQ(kGreen, b.At(24, 27));
    EXPECT_EQ(kBlue, b.At(28, 30));
    EXPECT_EQ(kBlue, b.At(27, 31));
    EXPECT_EQ(0u, b.At(28, 27) >> 24);
    EXPECT_EQ(0u, b.At(29, 28) >> 24);
}

// Problems come in two grades. A missing MACRO or a pack without ICON objects ends the run with
// FALSE and no closing line; trouble inside one icon is logged, the next icon is tried, and the
// result stays TRUE.
TEST(IconPackMacro, LogsEveryProblemAndGoesOn)
{
    const u16 folder = MakeMacroFolder(u"problems");
    // The macro names the layer relative to its own folder, but the log line gives the full path,
    // so the expected text is built from it.
    const u16 layer = folder + u"\\nope.png";
    struct Case { std::string text; BOOL result; std::vector<u16> log; } cases[] = {
        {"<OTHER></OTHER>", FALSE, {u"[ERROR]: No MACRO object defined."}},
        {"<MACRO></MACRO>", TRUE, {u"Starting Macro...", u"End of Macro..."}},
        {Pack("<NAME>P</NAME>"), FALSE,
         {u"Starting Macro...", u"Making Icon Pack \"P\"...", u"[ERROR]: No ICON objects."}},
        {Pack("<ICON><INCLUDE><FILE>bg.png</FILE></INCLUDE></ICON>"), TRUE,
         {u"Starting Macro...", u"Making Icon Pack \"Untitled Icon Pack\"...", u"[ERROR]: No NAME in icon object.",
          u"End of Macro..."}},
        // the pack takes the first NAME anywhere in its text: here the first icon's
        {Pack("<ICON><NAME>q</NAME></ICON><ICON><NAME>r</NAME><INCLUDE><X>1</X></INCLUDE></ICON>"
              "<ICON><NAME>s</NAME><INCLUDE><FILE>nope.png</FILE></INCLUDE><INCLUDE><FILE>bg.png</FILE></INCLUDE></ICON>"
              "<NAME>Late</NAME>"),
         TRUE,
         {u"Starting Macro...", u"Making Icon Pack \"q\"...", u"[ERROR]: No INCLUDE defined in icon object q.",
          u"[ERROR]: No FILE in icon object r.", u"[ERROR]: No image saved for icon object r (null HDIB).",
          u"[ERROR]: Unable to open " + layer + u" include file in icon object s.", u"End of Macro..."}},
    };
    for (const Case& c : cases) {
        // -1 is neither TRUE nor FALSE, so the check below can pass only on a value RunMacro
        // stored. The log comparison must stay first, as it makes the call that fills this.
        BOOL ran = -1;
        EXPECT_EQ(c.log, RunMacro(folder, c.text, &ran)) << c.text;
        EXPECT_EQ(c.result, ran) << c.text;
    }
    // icon s was saved from the layer that loaded
    EXPECT_TRUE(FileExists(folder + u"\\q\\s.png"));
    EXPECT_FALSE(FileExists(folder + u"\\Late"));

    // RunMacro would create the file it runs, so the missing file needs a direct call and the log
    // has to be cleared by hand. The failure comes before the starting line, which leaves a single
    // entry.
    ClearCompileMessages();
    const u16 missing = folder + u"\\missing.zvxml";
    EXPECT_FALSE(RunIconPackMacro(missing.c_str()));
    ASSERT_EQ(1, g_compileLog.GetSize());
    EXPECT_EQ(u"[ERROR]: Cannot open file " + missing, g_compileLog[0].Str());
}

// A refused pack name or FORMAT stops the whole macro with FALSE, while a refused icon name or
// layer path costs only that icon and the result stays TRUE. Layers on network paths are refused
// too, with either kind of slash and also when the path is put together from OV_FOLDER.
TEST(IconPackMacro, RefusesNamesThatLeaveTheOutputFolder)
{
    const u16 folder = MakeMacroFolder(u"names");
    const std::string icon = "<ICON><NAME>ok</NAME><INCLUDE><FILE>bg.png</FILE></INCLUDE></ICON>";
    struct Case { std::string text; BOOL result; size_t errorLine; } cases[] = {
        {Pack("<NAME>..\\up</NAME>" + icon), FALSE, 2},
        {Pack("<NAME>C:x</NAME>" + icon), FALSE, 2},
        {Pack("<NAME>\\\\server\\share</NAME>" + icon), FALSE, 2},
        {Pack("<NAME>..</NAME>" + icon), FALSE, 2},
        {Pack("<NAME>P</NAME><FORMAT>exe</FORMAT>" + icon), FALSE, 2},
        {Pack("<NAME>P</NAME><ICON><NAME>..\\..\\evil</NAME><INCLUDE><FILE>bg.png</FILE></INCLUDE></ICON>"), TRUE, 2},
        {Pack("<NAME>P</NAME><ICON><NAME>a/b</NAME><INCLUDE><FILE>bg.png</FILE></INCLUDE></ICON>"), TRUE, 2},
        {Pack("<NAME>P</NAME><ICON><NAME>n</NAME><INCLUDE><FILE>\\\\srv\\s\\bg.png</FILE></INCLUDE></ICON>"), TRUE, 2},
        {Pack("<NAME>P</NAME><OV_FOLDER>//srv/s</OV_FOLDER><ICON><NAME>n</NAME><INCLUDE><FILE>%OV_FOLDER%bg.png</FILE>"
              "</INCLUDE></ICON>"), TRUE, 2},
    };
    for (const Case& c : cases) {
        BOOL ran = -1;
        const auto log = RunMacro(folder, c.text, &ran);
        EXPECT_EQ(c.result, ran) << c.text;
        ASSERT_GT(log.size(), c.errorLine) << c.text;
        // With position 0, rfind can match only at the very start, so this is a prefix test; the
        // wording after the prefix is left open.
        EXPECT_EQ(0u, log[c.errorLine].rfind(u"[ERROR]: ", 0)) << c.text;
    }
    EXPECT_FALSE(FileExists(TestTempDir() + u"\\up"));
    EXPECT_FALSE(FileExists(TestTempDir() + u"\\evil.png"));
    // "%OV_FOLDER%" reaches a folder next to the macro: reading through ".." is normal
    const u16 shared = FreshFolder(u"sharedlayers");
    SavePng(shared + u"\\red.png", MakeDib32(8, 8, [](int, int) { return kRed; }));
    BOOL ran = FALSE;
    const auto log = RunMacro(folder, Pack("<NAME>Ov</NAME><OV_FOLDER>..\\sharedlayers</OV_FOLDER><FORMAT>BMP</FORMAT>"
                                           "<ICON><NAME>r</NAME><INCLUDE><FILE>%OV_FOLDER%\\red.png</FILE></INCLUDE></ICON>"),
                              &ran);
    // Three lines are the start, the pack and the end, so nothing was reported.
    EXPECT_EQ(3u, log.size());
    EXPECT_TRUE(FileExists(folder + u"\\Ov\\r.BMP"));
}

TEST(IconPackMacro, ReportsAFailedSave)
{
    const u16 folder = MakeMacroFolder(u"failedsave");
    // CreateDirectoryW makes only the last part of a path, so P has to exist before the folder
    // inside it.
    CreateDirectoryW((folder + u"\\P").c_str(), nullptr);
    CreateDirectoryW((folder + u"\\P\\a.png").c_str(), nullptr);  // a folder stands where the file goes
    const auto log = RunMacro(folder, Pack("<NAME>P</NAME><ICON><NAME>a</NAME><INCLUDE><FILE>bg.png</FILE></INCLUDE></ICON>"));
    // A run without problems logs three lines; the failed save adds one, which has to name the
    // file.
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ(0u, log[2].rfind(u"[ERROR]: ", 0));
    EXPECT_NE(u16::npos, log[2].find(u"a.png"));
}

// ALIGN 0 places a layer by X. With scaling, X counts in 32nds of the canvas: 16 gives 16 x 48 /
// 32 = 24, and -2 gives -3, so the layer covers columns up to 44 and column 47 stays clear.
// Without scaling X is in pixels. The transparent first layer makes uncovered columns show as zero
// alpha.
TEST(IconPackMacro, PlacesByOffsetWithOrWithoutDynamicScaling)
{
    const u16 folder = FreshFolder(u"offsets");
    SavePng(folder + u"\\clear.png", MakeDib32(48, 48, [](int, int) { return kClear; }));
    SavePng(folder + u"\\red.png", MakeDib32(48, 48, [](int, int) { return kRed; }));
    // left: the first red column; clear: a column the layer does not cover
    struct Case { const char* scale; const char* x; int left; int clear; } cases[] = {
        {"", "16", 24, 23},    // 16/32 of 48 pixels
        {"yes", "-1", 0, 47},  // -48/32 truncates toward zero to -1
        {"NO", "40", 32, 31},  // pixels, clamped to 32
        {"off", "-2", 0, 47},  // any value but "no" keeps scaling: -3
    };
    for (const Case& c : cases) {
        RunMacro(folder, Pack(std::string("<NAME>O</NAME><DYNAMIC_SCALE>") + c.scale + "</DYNAMIC_SCALE>"
                              "<ICON><NAME>i</NAME><INCLUDE><FILE>clear.png</FILE></INCLUDE>"
                              "<INCLUDE><FILE>red.png</FILE><X>" + c.x + "</X><ALIGN>0</ALIGN></INCLUDE></ICON>"));
        Picture p(folder + u"\\O\\i.png");
        ASSERT_NE(nullptr, p.dib) << c.x;
        EXPECT_EQ(kRed, p.At(c.left, 10)) << c.scale << " " << c.x;
        EXPECT_EQ(0u, p.At(c.clear, 10) >> 24) << c.scale << " " << c.x;
    }
}

// Each layer is one flat colour, so a single probe in the middle stands for the whole result. Hue
// is taken modulo 360: 840 - 720 and -240 + 360 both give 120, which turns red into green. For
// grey, (76 - 20) x 255 / 235 is 60.8, rounded to 61 or 0x3D.
TEST(IconPackMacro, ClampsEffectValuesAndKeepsTheTrimTolerance)
{
    const u16 folder = FreshFolder(u"effects");
    SavePng(folder + u"\\black.png", MakeDib32(8, 8, [](int, int) { return 0xFF000000; }));
    SavePng(folder + u"\\red.png", MakeDib32(8, 8, [](int, int) { return kRed; }));
    SavePng(folder + u"\\dark.png", MakeDib32(8, 8, [](int, int) { return 0xFF101010; }));
    struct Case { const char* file; const char* effect; DWORD pixel; } cases[] = {
        {"black.png", "<HOT>200</HOT>", 0xFF000000},   // levels stay ordered: black stays black
        {"red.png", "<HUE>120</HUE>", kGreen},
        {"red.png", "<HUE>840</HUE>", kGreen},          // two whole turns more
        {"red.png", "<HUE>-240</HUE>", kGreen},
        {"red.png", "<LIGHT>-100000</LIGHT>", 0xFF000000},
        {"dark.png", "<LIGHT>2000000000</LIGHT>", 0xFFFFFFFF},
        {"red.png", "<GREY>1</GREY>", 0xFF3D3D3D},      // 299 x 255 / 1000 = 76, levels 20..255 give 61
    };
    for (const Case& c : cases) {
        RunMacro(folder, Pack(std::string("<NAME>E</NAME><TRIM_TOLERANCE>40</TRIM_TOLERANCE><ICON><NAME>e</NAME>"
                                          "<INCLUDE><FILE>") + c.file + "</FILE>" + c.effect + "</INCLUDE></ICON>"));
        Picture p(folder + u"\\E\\e.png");
        ASSERT_NE(nullptr, p.dib);
        EXPECT_EQ(c.pixel, p.At(3, 3)) << c.effect;
    }
    // The tolerance is a global that outlives the run which set it.
    EXPECT_EQ(40, g_trimTolerance);
    RunMacro(folder, "<MACRO></MACRO>");
    EXPECT_EQ(40, g_trimTolerance);  // a macro without a tolerance keeps the last one
    // Set back by hand, or tests that run later in this process would start with 40.
    g_trimTolerance = 0;
}

// One digit names a corner, clockwise from 1 at the top left to 4 at the bottom left. Two digits
// name the edge between two corners and centre along it: 14 is the left edge, 23 the right. With 5
// the layer stays where it was drawn, and its X and Y of 3 have no effect.
TEST(IconPackMacro, AlignsVisibleContentToEdgesAndCentres)
{
    const u16 folder = MakeMacroFolder(u"align");
    SavePng(folder + u"\\clear.png", MakeDib32(32, 32, [](int, int) { return kClear; }));
    HGLOBAL red32 = MakeDib32(8, 8, [](int, int) { return kRed; });
    // The conversion returns a second picture without alpha. WriteBmpFile leaves its handle with
    // the caller, unlike SavePng, so both are freed here.
    HGLOBAL red24 = ConvertDibTo24BitsAnyDepth(red32);
    ASSERT_EQ(0, WriteBmpFile((folder + u"\\plain.bmp").c_str(), red24, 0, FALSE));
    GlobalFree(red24);
    GlobalFree(red32);

    // The dot's content box is (10, 12)-(13, 15) on a 32 x 32 canvas, no margin.
    struct Probe { int x, y; DWORD pixel; };
    struct Case { const char* include; std::vector<Probe> probes; } cases[] = {
        {"<FILE>dot.png</FILE><ALIGN>2</ALIGN>", {{28, 0, kGreen}, {31, 3, kGreen}, {27, 0, kClear}}},
        {"<FILE>dot.png</FILE><ALIGN>4</ALIGN>", {{0, 28, kGreen}, {3, 31, kGreen}, {4, 31, kClear}}},
        // centred vertically: y = 32 - (32 + 12 - 15) / 2 - 15 - 1 = 2, content rows 14..17
        {"<FILE>dot.png</FILE><ALIGN>14</ALIGN>", {{0, 14, kGreen}, {0, 17, kGreen}, {0, 13, kClear}, {0, 18, kClear}}},
        {"<FILE>dot.png</FILE><ALIGN>23</ALIGN>", {{31, 14, kGreen}, {28, 17, kGreen}, {27, 14, kClear}}},
        {"<FILE>dot.png</FILE><ALIGN>5</ALIGN><X>3</X><Y>3</Y>", {{10, 12, kGreen}, {13, 15, kGreen}, {14, 15, kClear}}},
        // a layer without alpha has the box (0, 0, 0, 0): placed at (mx, my), my = (32 - 16) / 2
        {"<FILE>plain.bmp</FILE><ALIGN>1</ALIGN><VCLIP>50</VCLIP>", {{0, 8, kRed}, {7, 15, kRed}, {0, 7, kClear}}},
    };
    for (const Case& c : cases) {
        RunMacro(folder, Pack(std::string("<NAME>A</NAME><ICON><NAME>i</NAME><INCLUDE><FILE>clear.png</FILE></INCLUDE>"
                                          "<INCLUDE>") + c.include + "</INCLUDE></ICON>"));
        Picture p(folder + u"\\A\\i.png");
        ASSERT_NE(nullptr, p.dib) << c.include;
        for (const Probe& probe : c.probes) {
            const DWORD got = p.At(probe.x, probe.y);
            if (probe.pixel == kClear) {
                EXPECT_EQ(0u, got >> 24) << c.include << " @" << probe.x << "," << probe.y;
            }
            else EXPECT_EQ(probe.pixel, got) << c.include << " @" << probe.x << "," << probe.y;
        }
    }
}
