// SVG rendering: class rules written into the elements, element content extraction, sizes and
// scales of files and resources, straight alpha and row order of the result, text encodings.
#include "tests/image/PixelGrid.h"
#include "common/TempFiles.h"
#include "fx/Resource.h"
#include "image/codecs/SvgRender.h"
#include <string>

namespace {

u16 WriteSvg(const char16_t* name, const std::string& text)
{
    u16 path = TestTempDir() + u"\\" + name;
    EXPECT_TRUE(WriteFileBytes(path, text.data(), text.size()));
    return path;
}

const char* const kStyled =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">\n"
    "<style type=\"text/css\">\n"
    "\t.st0{fill:#FF0000;stroke:#000000;}\n"
    ".st1 {fill:#00FF00;}\n"
    "</style>\n"
    "<rect class=\"st0\" x=\"2\" y=\"2\" width=\"16\" height=\"6\" stroke-width=\"2\"/>\n"
    "<rect class=\"st1\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>\n"
    "</svg>\n";

}  // namespace

TEST(SvgCss, ClassRulesBecomeAttributes)
{
    const CString text = ExpandSvgCssClasses(WriteSvg(u"styled.svg", kStyled).c_str());
    // the rule's declarations replace the class attribute, each followed by one space
    EXPECT_GE(text.Find(u"<rect fill=\"#FF0000\" stroke=\"#000000\"  x=\"2\""), 0) << Narrow(text.Str());
    // ".st1 {" names the class "st1 " (with its space), so class="st1" stays
    EXPECT_GE(text.Find(u"<rect class=\"st1\""), 0);
    // lines end with CR LF
    EXPECT_GE(text.Find(u"</style>\r\n"), 0);

    DibPtr dib(LoadSvgFileToDib(WriteSvg(u"styled.svg", kStyled).c_str(), 1.0));
    ASSERT_TRUE(dib);
    EXPECT_EQ(Argb(255, 255, 0, 0), DibPixelAt(dib.get(), 10, 5));
    EXPECT_EQ(Argb(255, 0, 0, 0), DibPixelAt(dib.get(), 10, 2));
}

TEST(SvgCss, WithoutAClosedStyleTheTextStays)
{
    const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">\n<style>\n.a{fill:red;}\n"
                             "<rect class=\"a\" width=\"4\" height=\"4\"/>\n</svg>";
    const CString text = ExpandSvgCssClasses(WriteSvg(u"open.svg", open).c_str());
    EXPECT_GE(text.Find(u"class=\"a\""), 0);
    EXPECT_TRUE(ExpandSvgCssClasses((TestTempDir() + u"\\missing.svg").c_str()).IsEmpty());
}

TEST(SvgCss, ElementContent)
{
    struct Case {
        const char16_t* text;
        bool found;
        const char16_t* out;
    } cases[] = {
        {u"<a><style type=\"x\">body</style></a>", true, u">body"},
        {u"<style></style>", true, u">"},
        {u"<style/></style>", true, u">"},
        {u"<style", false, u"fb"},                    // no closing tag
        {u"</style><style>", false, u"fb"},           // the opening tag ends after the closing one
        {u"no elements", false, u"fb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        CString out = u"unchanged";
        EXPECT_EQ(c.found ? TRUE : FALSE, ExtractXmlElementText(c.text, u"style", u"fb", out));
        EXPECT_EQ(CString(c.out), out);
    }
    // the opening tag's ">" is the content's first character only when something follows it
    CString out;
    EXPECT_TRUE(ExtractXmlElementText(u"<style>x</style>", u"style", u"", out));
    EXPECT_EQ(CString(u">x"), out);
}

TEST(SvgRender, SizesScalesAndPixels)
{
    // 48 x 24: the top half red at half opacity, the bottom half empty
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"24\">"
        "<rect x=\"0\" y=\"0\" width=\"48\" height=\"12\" fill=\"#FF0000\" fill-opacity=\"0.5\"/></svg>";
    const u16 path = WriteSvg(u"half.svg", svg);
    int w = 0, h = 0;
    DibPtr fitted(RasterizeSvgFileToSize(path.c_str(), 32, 32, &w, &h));
    ASSERT_TRUE(fitted);
    EXPECT_EQ(48, w);
    EXPECT_EQ(24, h);
    EXPECT_EQ(32, DibW(fitted.get()));
    EXPECT_EQ(16, DibH(fitted.get()));
    EXPECT_EQ(32, DibBits(fitted.get()));

    DibPtr own(LoadSvgFileToDib(path.c_str(), 1.0));
    ASSERT_TRUE(own);
    EXPECT_EQ(48, DibW(own.get()));
    EXPECT_EQ(24, DibH(own.get()));
    // straight alpha: the colour stays full red at alpha 128; the drawing's top is the top
    const DWORD top = DibPixelAt(own.get(), 5, 2);
    EXPECT_EQ(255, RedOf(top));
    EXPECT_NEAR(128, AlphaOf(top), 1);
    EXPECT_EQ(0u, DibPixelAt(own.get(), 5, 20));

    DibPtr doubled(LoadSvgFileToDib(path.c_str(), 2.0));
    ASSERT_TRUE(doubled);
    EXPECT_EQ(96, DibW(doubled.get()));
    EXPECT_EQ(48, DibH(doubled.get()));

    // a parsed drawing can be rasterised again and stays the caller's
    SvgImage* image = ParseSvgFile(path.c_str());
    ASSERT_NE(nullptr, image);
    DibPtr half(RasterizeSvgImage(image, 0.5));
    DibPtr again(RasterizeSvgImage(image, 0.25));
    EXPECT_EQ(24, DibW(half.get()));
    EXPECT_EQ(12, DibW(again.get()));
    DeleteSvgImage(image);
}

// A drawing of a fractional size is as many whole pixels as librsvg makes it when it renders the
// drawing at its own size: rounded to the nearest, halves up, never cut down.
TEST(SvgRender, FractionalSizesAreRoundedAsLibrsvgRoundsThem)
{
    struct Case {
        const char* size;   // the root element's size attributes
        int width, height;  // librsvg's own whole-pixel size
    } cases[] = {
        {"width=\"10.3\" height=\"20.5\"", 10, 21},
        {"width=\"10.5\" height=\"7.49\"", 11, 7},
        {"width=\"16.7\" height=\"0.6\"", 17, 1},
        {"width=\"47.99\" height=\"48.01\"", 48, 48},
        {"width=\"0.3in\" height=\"10.5mm\"", 29, 40},   // 28.8 and 39.69 pixels at 96 dpi
        {"viewBox=\"0 0 12.5 7.5\"", 13, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string svg = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + c.size +
                                "><rect width=\"100\" height=\"100\" fill=\"#0000FF\"/></svg>";
        const u16 path = WriteSvg(u"fractional.svg", svg);
        SvgImage* image = ParseSvgFile(path.c_str());
        ASSERT_NE(nullptr, image);
        int libraryWidth = 0, libraryHeight = 0, w = 0, h = 0;
        ASSERT_TRUE(native::SvgLibraryPixelSize(image, libraryWidth, libraryHeight));
        EXPECT_EQ(c.width, libraryWidth);
        EXPECT_EQ(c.height, libraryHeight);
        ASSERT_TRUE(GetSvgImageSize(image, &w, &h));
        EXPECT_EQ(libraryWidth, w);
        EXPECT_EQ(libraryHeight, h);
        DeleteSvgImage(image);

        DibPtr own(LoadSvgFileToDib(path.c_str(), 1.0));
        ASSERT_TRUE(own);
        EXPECT_EQ(libraryWidth, DibW(own.get()));
        EXPECT_EQ(libraryHeight, DibH(own.get()));
        // the last column and row, which truncation would cut, hold the drawing's edge
        EXPECT_GT(AlphaOf(DibPixelAt(own.get(), libraryWidth - 1, libraryHeight - 1)), 0);
        int fittedWidth = 0, fittedHeight = 0;
        DibPtr fitted(RasterizeSvgFileToSize(path.c_str(), 320, 320, &fittedWidth, &fittedHeight));
        ASSERT_TRUE(fitted);
        EXPECT_EQ(libraryWidth, fittedWidth);
        EXPECT_EQ(libraryHeight, fittedHeight);
    }
}

TEST(SvgRender, RefusesWhatItCannotDraw)
{
    const std::string ok = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"24\"/>";
    const u16 good = WriteSvg(u"ok.svg", ok);
    EXPECT_EQ(nullptr, LoadSvgFileToDib(good.c_str(), 100000.0));  // past the size limit
    EXPECT_EQ(nullptr, LoadSvgFileToDib(good.c_str(), 0.0));
    EXPECT_EQ(nullptr, LoadSvgFileToDib(WriteSvg(u"broken.svg", "<svg><rect").c_str(), 1.0));
    EXPECT_EQ(nullptr, LoadSvgFileToDib(WriteSvg(u"empty.svg", "").c_str(), 1.0));
    EXPECT_EQ(nullptr, LoadSvgFileToDib(WriteSvg(u"text.svg", "not a drawing").c_str(), 1.0));
    int w = -1, h = -1;
    EXPECT_EQ(nullptr, RasterizeSvgFileToSize((TestTempDir() + u"\\missing.svg").c_str(), 32, 32, &w, &h));
    EXPECT_EQ(-1, w);
    EXPECT_EQ(-1, h);
    // a text cut at the line limit is no longer well-formed, and is refused
    std::string longText = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">\n";
    while (longText.size() < 1100000) longText += "<!-- padding padding padding padding padding padding -->\n";
    longText += "</svg>\n";
    EXPECT_EQ(nullptr, LoadSvgFileToDib(WriteSvg(u"long.svg", longText).c_str(), 1.0));
}

TEST(SvgRender, ReadsTextByItsEncoding)
{
    // UTF-16 with its byte-order mark, declared as UTF-16; and UTF-8 with a mark
    const std::u16string text =
        u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6\" "
        u"height=\"6\"><title>caf\u00e9</title><rect width=\"6\" height=\"6\" fill=\"#0000FF\"/></svg>";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (char16_t c : text) {
        le += static_cast<char>(c & 0xFF), le += static_cast<char>(c >> 8);
        be += static_cast<char>(c >> 8), be += static_cast<char>(c & 0xFF);
    }
    const std::string utf8 =
        "\xEF\xBB\xBF<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6\" height=\"6\"><title>caf\xC3\xA9</title>"
        "<rect width=\"6\" height=\"6\" fill=\"#0000FF\"/></svg>";
    const std::pair<const char16_t*, std::string> files[] = {{u"le.svg", le}, {u"be.svg", be}, {u"utf8.svg", utf8}};
    for (const auto& f : files) {
        SCOPED_TRACE(Narrow(f.first));
        DibPtr dib(LoadSvgFileToDib(WriteSvg(f.first, f.second).c_str(), 1.0));
        ASSERT_TRUE(dib);
        EXPECT_EQ(Argb(255, 0, 0, 255), DibPixelAt(dib.get(), 3, 3));
    }
}

TEST(SvgResource, StripsAndFits)
{
    int frameWidth = 0, height = 0;
    DibPtr strip(LoadSvgResourceScaled(u"TEST_SVG_STRIP", 50, 50, 4, &frameWidth, &height));
    ASSERT_TRUE(strip);
    EXPECT_EQ(100, frameWidth);
    EXPECT_EQ(100, height);
    EXPECT_EQ(200, DibW(strip.get()));
    EXPECT_EQ(50, DibH(strip.get()));
    EXPECT_EQ(Argb(255, 0, 255, 0), DibPixelAt(strip.get(), 75, 25));
    EXPECT_EQ(0u, DibPixelAt(strip.get(), 175, 40));  // the last frame's lower half is empty

    int w = 0, h = 0;
    DibPtr fitted(LoadSvgResourceFitted(u"TEST_SVG_STRIP", 100, 100, &w, &h));
    ASSERT_TRUE(fitted);
    EXPECT_EQ(400, w);
    EXPECT_EQ(100, DibW(fitted.get()));
    EXPECT_EQ(25, DibH(fitted.get()));

    DibPtr scaled(LoadSvgResourceToDib(u"TEST_SVG_STRIP", 0.5));
    ASSERT_TRUE(scaled);
    EXPECT_EQ(200, DibW(scaled.get()));
    HBITMAP bitmap = LoadSvgResourceToBitmap(u"TEST_SVG_STRIP", 0.25);
    ASSERT_NE(nullptr, bitmap);
    BITMAP bm = {};
    GetObjectW(bitmap, sizeof bm, &bm);
    EXPECT_EQ(100, bm.bmWidth);
    EXPECT_EQ(32, bm.bmBitsPixel);
    DeleteObject(bitmap);

    EXPECT_EQ(nullptr, LoadSvgResourceToDib(u"NO_SUCH_SVG", 1.0));
    EXPECT_EQ(nullptr, LoadSvgResourceScaled(u"TEST_SVG_STRIP", 50, 50, 0, nullptr, nullptr));
}

// A resource is rendered from its bytes exactly as the same bytes read from a file are, at a
// scale and fitted to a box.
TEST(SvgResource, RendersAsAFileOfItsBytes)
{
    FxResourceBytes res;
    ASSERT_TRUE(AfxLoadResourceBytes(u"SVG", u"TEST_SVG_STRIP", res));
    const u16 file = WriteSvg(u"strip.svg", std::string(reinterpret_cast<const char*>(res.data), res.size));
    const auto same = [](HGLOBAL a, HGLOBAL b) {
        if (!a || !b || GlobalSize(a) != GlobalSize(b)) return false;
        const bool equal = memcmp(GlobalLock(a), GlobalLock(b), GlobalSize(a)) == 0;
        GlobalUnlock(a);
        GlobalUnlock(b);
        return equal;
    };
    for (double scale : {0.25, 1.0, 1.5}) {
        SCOPED_TRACE(scale);
        DibPtr fromResource(LoadSvgResourceToDib(u"TEST_SVG_STRIP", scale));
        DibPtr fromFile(LoadSvgFileToDib(file.c_str(), scale));
        EXPECT_TRUE(same(fromResource.get(), fromFile.get()));
    }
    int rw = 0, rh = 0, fw = 0, fh = 0;
    DibPtr fittedResource(LoadSvgResourceFitted(u"TEST_SVG_STRIP", 90, 70, &rw, &rh));
    DibPtr fittedFile(RasterizeSvgFileToSize(file.c_str(), 90, 70, &fw, &fh));
    EXPECT_TRUE(same(fittedResource.get(), fittedFile.get()));
    EXPECT_EQ(rw, fw);
    EXPECT_EQ(rh, fh);
}
