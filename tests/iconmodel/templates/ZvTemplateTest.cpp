// Project templates: parsing of FORMAT elements, loading with the exact crops taken from the
// source picture, the template folder scan and the lookup by number.
#include "fx/Collections.h"
#include "iconmodel/templates/ZvTemplate.h"
#include "tests/iconmodel/templates/TemplateTestSupport.h"

namespace {

// Every pixel of the 256 x 256 source is distinct and says where it came from.
DWORD SourcePixel(int x, int y) { return 0x80000000u | (DWORD(x) << 16) | (DWORD(y) << 8) | DWORD((x * 7 + y) & 0xFF); }

// At 256 x 256 each coordinate fits the one byte SourcePixel gives it: x in the red byte, y in the
// green. A larger picture would let x run into the alpha bits and make the pixels ambiguous.
HGLOBAL MakeSource() { return MakeDib32(256, 256, SourcePixel); }

// The type and system names go in exactly as given, so a test can vary their case or add a blank.
// The number 7 and the name are fixed, and the formats text may hold several FORMAT elements or an
// empty one.
std::string TemplateText(const std::string& formats, const std::string& type = "icon",
                         const std::string& os = "windows")
{
    // NAME stands before TYPE here; one case in RejectsMalformedHeaders builds its header by hand
    // because it needs another order.
    return "<TEMPLATE><REF>7</REF><NAME>Toolbar set</NAME><TYPE>" + type + "</TYPE><TARGET_OS>" + os +
           "</TARGET_OS>" + formats + "</TEMPLATE>";
}

// Loads the template text over a fresh source picture; the template is returned for inspection.
std::unique_ptr<CZvTemplate> LoadTemplate(const std::string& text, BOOL exact, BOOL* loaded)
{
    // The file names run from ta.xml to tz.xml and then start again, so the 27th load overwrites
    // the first file. Nothing reads a file again after its own load.
    static int counter = 0;
    const u16 path = FreshFolder(u"load") + u"\\t" + u16(1, u'a' + (counter++ % 26)) + u".xml";
    WriteFileBytes(path, text.data(), text.size());
    auto templ = std::make_unique<CZvTemplate>();
    // The source has to be in place before Load, which cuts the formats' pictures out of it while
    // loading. Without one Load fails, as the end of RejectsMalformedHeaders shows.
    templ->m_hSource = MakeSource();
    *loaded = templ->Load(path.c_str(), exact);
    // The template comes back even when Load failed, so a caller must look at the loaded flag
    // before it reaches for a format.
    return templ;
}

// Compares size and then every pixel with SourcePixel at the shifted position. As no two source
// pixels are equal, a crop that is one pixel off or upside down fails at once.
void ExpectCropOfSource(HGLOBAL image, int left, int top, int width, int height)
{
    // A failed ASSERT leaves only this helper, not the test that called it. It still keeps the
    // lines below from reading a picture that is missing or smaller than expected.
    ASSERT_NE(nullptr, image);
    const SIZE size = DibSize(image);
    ASSERT_EQ(width, size.cx);
    ASSERT_EQ(height, size.cy);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(SourcePixel(left + x, top + y), PixelAt(image, x, y)) << x << "," << y;
}

}  // namespace

// Odd values are corrected, not refused: Parse succeeds for every row and the fields hold the
// nearest usable value.
TEST(ZvTemplateFormat, ClampsAndMapsItsKeys)
{
    // The rows pin both ends of the ranges: width 4 becomes 8, height 2000 becomes 1024, x -5
    // becomes 0 and x 9000 becomes 4096. A colour depth goes up to the next of 1, 4, 8, 24 and 32,
    // so 2 gives 4, 5 gives 8 and 16 gives 24, while 99 is cut to 32. An absent or unknown
    // compression gives 0.
    struct Case { const char16_t* text; int width, height, bpp, compression, xPos, yPos; } cases[] = {
        {u"<WIDTH>4</WIDTH><HEIGHT>2000</HEIGHT><BPP>16</BPP><X_POS>-5</X_POS><Y_POS>3</Y_POS>", 8, 1024, 24, 0, 0, 3},
        {u"<WIDTH>32</WIDTH><HEIGHT>32</HEIGHT><BPP>2</BPP><COMPRESSION>PNG</COMPRESSION><X_POS>9000</X_POS><Y_POS>0</Y_POS>",
         32, 32, 4, 1, 4096, 0},
        {u"<WIDTH>32</WIDTH><HEIGHT>32</HEIGHT><BPP>0</BPP><COMPRESSION>Jpeg2K</COMPRESSION><X_POS>1</X_POS><Y_POS>1</Y_POS>",
         32, 32, 1, 2, 1, 1},
        {u"<WIDTH>32</WIDTH><HEIGHT>32</HEIGHT><BPP>5</BPP><COMPRESSION>zip</COMPRESSION><X_POS>1</X_POS><Y_POS>1</Y_POS>",
         32, 32, 8, 0, 1, 1},
        {u"<WIDTH>32</WIDTH><HEIGHT>32</HEIGHT><BPP>99</BPP><X_POS>1</X_POS><Y_POS>1</Y_POS>", 32, 32, 32, 0, 1, 1},
    };
    for (const Case& c : cases) {
        CZvTemplateFormat f;
        ASSERT_TRUE(f.Parse(c.text)) << Narrow(c.text);
        EXPECT_EQ(c.width, f.m_nWidth);
        EXPECT_EQ(c.height, f.m_nHeight);
        EXPECT_EQ(c.bpp, f.m_nBpp);
        EXPECT_EQ(c.compression, f.m_nCompression);
        EXPECT_EQ(c.xPos, f.m_nXPos);
        EXPECT_EQ(c.yPos, f.m_nYPos);
    }
}

// A format is placed either by X_POS and Y_POS or by the four SRC keys. A mode counts only when
// all its keys have values, and the fields of the mode not taken stay at -1.
TEST(ZvTemplateFormat, TakesExactlyOneMode)
{
    const char16_t* size = u"<WIDTH>16</WIDTH><HEIGHT>16</HEIGHT><BPP>32</BPP>";
    CZvTemplateFormat both;
    ASSERT_TRUE(both.Parse((CString(size) + u"<X_POS>1</X_POS><Y_POS>2</Y_POS><SRC_X>3</SRC_X><SRC_Y>4</SRC_Y>"
                                            u"<SRC_WIDTH>5</SRC_WIDTH><SRC_HEIGHT>6</SRC_HEIGHT>")));
    // With both sets complete the position wins, and the rectangle is dropped as a whole although
    // its values were valid.
    EXPECT_EQ(1, both.m_nXPos);
    EXPECT_EQ(-1, both.m_nSrcX);
    EXPECT_EQ(-1, both.m_nSrcHeight);

    CZvTemplateFormat rect;
    ASSERT_TRUE(rect.Parse((CString(size) + u"<X_POS>1</X_POS><SRC_X>3</SRC_X><SRC_Y>4</SRC_Y>"
                                            u"<SRC_WIDTH>5</SRC_WIDTH><SRC_HEIGHT>6</SRC_HEIGHT>")));
    // X_POS without Y_POS is no position. The rectangle is taken, and the lone X_POS of 1 does not
    // stay behind in the field.
    EXPECT_EQ(-1, rect.m_nXPos);
    EXPECT_EQ(6, rect.m_nSrcHeight);

    // In the first two rows neither mode is complete: one lacks SRC_HEIGHT, the other has an empty
    // Y_POS. The last has a full position but no WIDTH, which Parse does not replace with a
    // default.
    const CString rejected[] = {
        CString(size) + u"<X_POS>1</X_POS><SRC_X>3</SRC_X><SRC_Y>4</SRC_Y><SRC_WIDTH>5</SRC_WIDTH>",
        CString(size) + u"<X_POS>1</X_POS><Y_POS></Y_POS>",  // an empty value is not given
        u"<HEIGHT>16</HEIGHT><BPP>32</BPP><X_POS>1</X_POS><Y_POS>1</Y_POS>",
    };
    for (const CString& text : rejected) {
        CZvTemplateFormat f;
        EXPECT_FALSE(f.Parse(text)) << Narrow(text.Str());
    }
}

// Covers a whole load: header fields, a crop by position, a crop by rectangle of equal size and a
// rectangle that must be scaled.
TEST(ZvTemplate, ExtractsExactCropsInBothModes)
{
    BOOL loaded = FALSE;
    auto templ = LoadTemplate(TemplateText(
        "<FORMAT><WIDTH>16</WIDTH><HEIGHT>24</HEIGHT><BPP>32</BPP><X_POS>10</X_POS><Y_POS>20</Y_POS></FORMAT>"
        "<FORMAT></FORMAT>"  // empty: skipped, not a format
        "<FORMAT><WIDTH>32</WIDTH><HEIGHT>32</HEIGHT><BPP>8</BPP><COMPRESSION>png</COMPRESSION>"
        "<SRC_X>100</SRC_X><SRC_Y>50</SRC_Y><SRC_WIDTH>32</SRC_WIDTH><SRC_HEIGHT>32</SRC_HEIGHT></FORMAT>"
        "<FORMAT><WIDTH>16</WIDTH><HEIGHT>16</HEIGHT><BPP>32</BPP>"
        "<SRC_X>0</SRC_X><SRC_Y>0</SRC_Y><SRC_WIDTH>64</SRC_WIDTH><SRC_HEIGHT>64</SRC_HEIGHT></FORMAT>",
        "ICON", "Macintosh"), FALSE, &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(7, templ->m_nRef);
    EXPECT_EQ(u16(u"Toolbar set"), templ->m_strName.Str());
    // The text says ICON and Macintosh, so this and the next line also show that case does not
    // matter in these names.
    EXPECT_EQ(kTemplateTypeIcon, templ->m_nType);
    EXPECT_EQ(kTargetMacintosh, templ->m_nTargetOs);
    // Four FORMAT elements give three formats. The empty one takes no index, so the PNG format
    // written third is format 1 below.
    ASSERT_EQ(3, templ->GetFormatCount());
    ExpectCropOfSource(templ->GetFormat(0)->m_hImage, 10, 20, 16, 24);
    ExpectCropOfSource(templ->GetFormat(1)->m_hImage, 100, 50, 32, 32);
    EXPECT_EQ(kZvCompressPng, templ->GetFormat(1)->m_nCompression);
    // a larger rectangle is resampled to the format's size
    const SIZE reduced = DibSize(templ->GetFormat(2)->m_hImage);
    // Only the size is checked here: going from 64 x 64 to 16 x 16 mixes pixels, so SourcePixel no
    // longer predicts the values.
    EXPECT_EQ(16, reduced.cx);
    EXPECT_EQ(16, reduced.cy);
}

TEST(ZvTemplate, AcceptsFormatsAtTheEdgeAndRejectsOnePixelOver)
{
    // A 32-pixel crop fits the 256-pixel source up to 224, since 224 + 32 = 256; 225 would need
    // column or row 257. The last row shows that a rectangle of width 0 is refused even well
    // inside the picture.
    struct Case { const char* format; BOOL loads; } cases[] = {
        {"<X_POS>224</X_POS><Y_POS>224</Y_POS>", TRUE},
        {"<X_POS>225</X_POS><Y_POS>224</Y_POS>", FALSE},
        {"<X_POS>224</X_POS><Y_POS>225</Y_POS>", FALSE},
        {"<SRC_X>224</SRC_X><SRC_Y>224</SRC_Y><SRC_WIDTH>32</SRC_WIDTH><SRC_HEIGHT>32</SRC_HEIGHT>", TRUE},
        {"<SRC_X>225</SRC_X><SRC_Y>224</SRC_Y><SRC_WIDTH>32</SRC_WIDTH><SRC_HEIGHT>32</SRC_HEIGHT>", FALSE},
        {"<SRC_X>224</SRC_X><SRC_Y>224</SRC_Y><SRC_WIDTH>32</SRC_WIDTH><SRC_HEIGHT>33</SRC_HEIGHT>", FALSE},
        {"<SRC_X>10</SRC_X><SRC_Y>10</SRC_Y><SRC_WIDTH>0</SRC_WIDTH><SRC_HEIGHT>32</SRC_HEIGHT>", FALSE},
    };
    for (const Case& c : cases) {
        BOOL loaded = FALSE;
        auto templ = LoadTemplate(
            TemplateText(std::string("<FORMAT><WIDTH>32</WIDTH><HEIGHT>32</HEIGHT><BPP>32</BPP>") + c.format + "</FORMAT>"),
            FALSE, &loaded);
        EXPECT_EQ(c.loads, loaded) << c.format;
        // Both rows that load start at (224, 224) with 32 x 32 pixels, so one fixed expectation
        // serves the two modes.
        if (c.loads) ExpectCropOfSource(templ->GetFormat(0)->m_hImage, 224, 224, 32, 32);
    }
}

TEST(ZvTemplate, RejectsMalformedHeaders)
{
    const std::string format = "<FORMAT><WIDTH>32</WIDTH><HEIGHT>32</HEIGHT><BPP>32</BPP><X_POS>0</X_POS><Y_POS>0</Y_POS></FORMAT>";
    // Each row starts from a valid format, except the one with the empty FORMAT, which leaves the
    // template with no format at all. Names match in any case but are not trimmed, hence LINUX
    // loads and " icon" does not.
    struct Case { std::string text; BOOL loads; } cases[] = {
        {TemplateText(format, "ICON", "LINUX"), TRUE},
        {TemplateText(format, " icon"), FALSE},
        {TemplateText(format, "bitmap"), FALSE},
        {TemplateText(format, "project", "amiga"), FALSE},
        {TemplateText("<FORMAT></FORMAT>"), FALSE},
        {"<TEMPLATE><REF>1</REF><NAME></NAME><TYPE>icon</TYPE><TARGET_OS>windows</TARGET_OS>" + format + "</TEMPLATE>", FALSE},
        {"<TEMPLATE><REF></REF><NAME>n</NAME><TYPE>icon</TYPE><TARGET_OS>windows</TARGET_OS>" + format + "</TEMPLATE>", FALSE},
        // the closing NAME tag stands before the opening one: NAME is not found
        {"<TEMPLATE><REF>1</REF><TYPE>icon</NAME></TYPE><NAME>n</NAME><TARGET_OS>windows</TARGET_OS>" + format + "</TEMPLATE>", FALSE},
        {"<REF>1</REF><NAME>n</NAME><TYPE>icon</TYPE><TARGET_OS>windows</TARGET_OS>" + format, FALSE},
        {"", FALSE},
    };
    for (const Case& c : cases) {
        BOOL loaded = FALSE;
        // The returned template is destroyed at once; only the flag matters here.
        LoadTemplate(c.text, FALSE, &loaded);
        EXPECT_EQ(c.loads, loaded) << c.text;
    }
    // a template without a source picture cannot cut its formats
    const u16 path = FreshFolder(u"nosource") + u"\\t.xml";
    const std::string text = TemplateText(format);
    WriteFileBytes(path, text.data(), text.size());
    CZvTemplate bare;
    // The same format loads in the first row above, so the missing source is what makes this fail.
    EXPECT_FALSE(bare.Load(path.c_str(), FALSE));
}

// Loads one format twice, with and without the pixel-exact option, to show that the option changes
// the base size but not the size of the finished picture.
TEST(ZvTemplate, PixelExactReductionStripsTheDesignMargin)
{
    const std::string format =
        "<FORMAT><WIDTH>48</WIDTH><HEIGHT>48</HEIGHT><BPP>32</BPP><SRC_X>0</SRC_X><SRC_Y>0</SRC_Y>"
        "<SRC_WIDTH>128</SRC_WIDTH><SRC_HEIGHT>128</SRC_HEIGHT><BASE_WIDTH>64</BASE_WIDTH><BASE_HEIGHT>64</BASE_HEIGHT>"
        "<BASE_MARGIN_STRIP>8</BASE_MARGIN_STRIP></FORMAT>";
    BOOL loaded = FALSE;
    auto exact = LoadTemplate(TemplateText(format), TRUE, &loaded);
    ASSERT_TRUE(loaded);
    const CZvTemplateFormat* f = exact->GetFormat(0);
    // The base of 64 loses the margin of 8 on both sides: 64 - 2 * 8 = 48, which is also the
    // format's own width and height.
    EXPECT_EQ(48, f->m_nBaseWidth);
    EXPECT_EQ(48, f->m_nBaseHeight);
    EXPECT_EQ(48, DibSize(f->m_hImage).cx);
    EXPECT_EQ(48, DibSize(f->m_hImage).cy);

    auto plain = LoadTemplate(TemplateText(format), FALSE, &loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(64, plain->GetFormat(0)->m_nBaseWidth);  // untouched without the keys
    EXPECT_EQ(48, DibSize(plain->GetFormat(0)->m_hImage).cx);
}

TEST(ZvTemplate, ScanListsNamedTemplatesAndFindsTheFirstByNumber)
{
    const u16 data = FreshFolder(u"data");
    const u16 folder = data + u"\\Templates";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + u"\\sub.xml").c_str(), nullptr);  // a folder is no template
    WriteText(folder + u"\\a.xml", "<TEMPLATE><REF>5</REF><NAME>First</NAME></TEMPLATE>");
    WriteText(folder + u"\\b.xml", "<TEMPLATE><REF>5</REF><NAME>Second</NAME></TEMPLATE>");
    WriteText(folder + u"\\c.xml", "<TEMPLATE><REF>x</REF></TEMPLATE>");
    WriteText(folder + u"\\d.txt", "<TEMPLATE><REF>9</REF><NAME>Not xml</NAME></TEMPLATE>");

    // The functions get the data folder with its closing backslash and look in Templates below it.
    const u16 root = data + u"\\";
    ScanTemplates(root.c_str());
    ASSERT_EQ(2, g_templatePaths.GetSize());
    ASSERT_EQ(2, g_templateNames.GetSize());
    // entry i of both lists is the same file
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(ReadTemplateName(g_templatePaths[i]).Str(), g_templateNames[i].Str());
    // Both files carry number 5, so the lookup must settle on the first entry of the list. The
    // test compares with that entry and not with a fixed file name.
    EXPECT_EQ(g_templatePaths[0].Str(), FindTemplateFile(root.c_str(), 5).Str());
    // A REF that is no number reads as 0, while a file that cannot be read gives -1, so callers
    // can tell the two apart.
    EXPECT_EQ(0, ReadTemplateRef((folder + u"\\c.xml").c_str()));
    EXPECT_EQ(-1, ReadTemplateRef((folder + u"\\missing.xml").c_str()));
    // Number 9 stands only in d.txt, so the lookup skips other extensions just as the scan does.
    EXPECT_TRUE(FindTemplateFile(root.c_str(), 9).IsEmpty());
    EXPECT_TRUE(ReadTemplateName((folder + u"\\c.xml").c_str()).IsEmpty());
    // The lists are global and outlive the test; they are emptied so that later tests do not see
    // these paths.
    g_templatePaths.RemoveAll();
    g_templateNames.RemoveAll();
}
