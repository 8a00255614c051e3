// New icon documents built from the shell's new-document request: strips, image projects and
// icon projects from templates, images, image files and source views.
#include "tests/iconeditor/IconDocTestSupport.h"
#include "common/StatusProgress.h"
#include "fx/Wnd.h"
#include "globals/AppSettings.h"
#include "iconmodel/templates/ZvTemplate.h"
#include "image/PackedDib.h"
#include "resources/iconeditor_ids.h"

namespace {

// Puts the request's one-shot fields and the settings the tests change back when it goes.
struct RequestScope {
    CNewDocumentRequest& r = NewDocumentRequest;
    // Holds the whole createFormatFromImage array, which is copied in without a length check, so
    // the two must have the same size.
    int checks[25];
    RequestScope() { std::copy(std::begin(AppSettings.createFormatFromImage), std::end(AppSettings.createFormatFromImage), checks); }
    // Runs even when an ASSERT leaves the test early, so a half-used request does not reach the
    // next test.
    ~RequestScope()
    {
        r.strip = r.imageDocument = r.creating = r.customFormats = r.showProgress = r.linkToSource = FALSE;
        r.imageFiles.RemoveAll();
        r.ClearPresetImage();
        r.DeletePendingTemplate();
        // A document that takes the image sets this field to null, so what is still here was not
        // taken and has to be freed.
        if (r.image) GlobalFree(r.image);
        r.image = nullptr;
        r.kind = 0;
        r.imagePreset = 0;
        r.sourceObject = nullptr;
        r.itemIndex = 0;
        std::copy(std::begin(checks), std::end(checks), AppSettings.createFormatFromImage);
    }
};

// Fills the picture with one colour, given as 0xAARRGGBB. The bit count must be 24 or 32, because
// whole bytes are written for each pixel.
u16 WriteImageFile(const char16_t* name, int width, int height, int bits, uint32_t color)
{
    HGLOBAL dib = CreateDib(width, height, bits);
    {
        // The inner braces end the lock before the bitmap is handed to WriteBmpFile and freed.
        DibLock lock(dib);
        BYTE* p = lock.Pixels();
        // Rows are padded to a multiple of 4 bytes. Five pixels at 24 bits use 15 bytes, and (120
        // + 31) / 32 * 4 gives 16.
        const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                BYTE* px = p + y * stride + x * (bits / 8);
                // DIB pixels are stored as blue, green, red, so the lowest byte of the colour goes
                // first.
                px[0] = static_cast<BYTE>(color);
                px[1] = static_cast<BYTE>(color >> 8);
                px[2] = static_cast<BYTE>(color >> 16);
                if (bits == 32) px[3] = static_cast<BYTE>(color >> 24);
            }
    }
    const u16 path = DocTempPath(name);
    EXPECT_EQ(WriteBmpFile(path.c_str(), dib, 96, bits == 32), 0);
    GlobalFree(dib);
    return path;
}

// A 24-bit picture whose corners are the key colour and whose middle is blue.
HGLOBAL KeyCornerPicture(int width, int height, uint32_t key)
{
    HGLOBAL dib32 = MakeDib32(width, height, [&](int x, int y) {
        // The whole one-pixel border takes the key colour, not just the corners.
        const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
        return 0xFF000000u | (edge ? key : 0x0000FFu);
    });
    // The conversion gives a new handle, so the 32-bit source is freed here and the caller
    // receives the 24-bit one.
    HGLOBAL dib = ConvertDibTo24BitsAnyDepth(dib32);
    GlobalFree(dib32);
    return dib;
}

// Keeps every call as text in the order it came, so a test can check the number of steps and their
// sequence together.
struct ProgressLog : IStatusProgressSink {
    std::vector<std::string> events;
    void BeginStatusProgress(LPCWSTR text) override { events.push_back("begin " + Narrow(text)); }
    void StepStatusProgress(UINT done, UINT total) override { events.push_back(std::to_string(done) + "/" + std::to_string(total)); }
    void EndStatusProgress() override { events.push_back("end"); }
};

// Plays the part of a library window: it hands out two fixed formats and notes which item was
// asked for, so a test can tell that the request's index arrived.
class FakeSource : public IIconSourceView {
public:
    int loadedIndex = -1, updatedIndex = -1, modifiedShown = 0;
    BOOL accept = TRUE;
    void LoadGroupIntoDoc(int index, CObArray& formats, CString& name) override
    {
        loadedIndex = index;
        // The small 8-bit format comes first on purpose: the document has to sort the list to show
        // 48x48 at 32 bits before it.
        formats.Add(new CIconObject(8, 16, 16, 0, FALSE, FALSE));
        formats.Add(new CIconObject(32, 48, 48, 0, TRUE, FALSE));
        name = u"Folder icon";
    }
    BOOL UpdateGroupFromDoc(int index, const CString&, const CObArray&) override
    {
        updatedIndex = index;
        return accept;
    }
    void ShowModifiedState() override { ++modifiedShown; }
    CString GetSourceName() override { return u"Library"; }
};

}  // namespace

TEST(IconDocNew, StripFromFilesReportsFilesThatCannotBeUsed)
{
    const u16 good = WriteImageFile(u"frame.bmp", 20, 20, 24, 0x00FF00);
    const u16 bad = DocTempPath(u"broken.bmp");
    // Starts with the BM signature of a bitmap file, so it fails on the contents of the header and
    // not on the first two bytes.
    ASSERT_TRUE(WriteFileBytes(bad, "BMnot really", 12));
    struct Case {
        std::vector<u16> files;
        BOOL created;
        // No usable file at all fails with one message; some unusable files give another and still
        // make a strip. The same file may be used twice: good, bad, good gives two images.
        std::vector<UINT> messages;
        int formats;
    } cases[] = {
        {{bad, bad}, FALSE, {IDS_NO_STRIP_FROM_FILES}, 0},
        {{good, bad, good}, TRUE, {IDS_SOME_STRIP_FILES_SKIPPED}, 2},
        {{good}, TRUE, {}, 1},
    };
    for (const Case& c : cases) {
        RequestScope scope;
        MessageLog log;
        NewDocumentRequest.strip = TRUE;
        for (const u16& f : c.files) NewDocumentRequest.imageFiles.Add(f.c_str());
        TestIconDoc doc;
        EXPECT_EQ(doc.OnNewDocument(), c.created);
        EXPECT_EQ(log.Ids(), c.messages);
        EXPECT_EQ(doc.GetFormatCount(), c.formats);
        EXPECT_TRUE(doc.m_imageStrip);
        // The strip flag and the file list are used up whether or not the strip was created, so
        // the next new document starts from an empty request.
        EXPECT_FALSE(NewDocumentRequest.strip);
        EXPECT_EQ(NewDocumentRequest.imageFiles.GetSize(), 0);
        for (int i = 0; i < doc.GetFormatCount(); ++i) {
            // The images take the strip size from the settings, not the 20x20 of the files.
            EXPECT_EQ(doc.GetFormat(i)->m_nWidth, AppSettings.newFilmstripWidth);
            EXPECT_EQ(doc.GetFormat(i)->m_nHeight, AppSettings.newFilmstripHeight);
        }
    }
}

// The strip's frame title names the size and depth of its first image and the number of images;
// an icon project leaves the strip figures alone.
TEST(IconDocNew, StripTitleNamesItsImages)
{
    const int saved[4] = {AppSettings.newFilmstripWidth, AppSettings.newFilmstripHeight, AppSettings.newFilmstripBpp,
                          AppSettings.newFilmstripNbImages};
    struct Case {
        int width, height, bits, images;
    } cases[] = {{48, 24, 8, 3}, {16, 16, 32, 1}};
    for (const Case& c : cases) {
        RequestScope scope;
        // No files are given here, so the size, depth and number of the blank images come from
        // these settings alone.
        AppSettings.newFilmstripWidth = c.width;
        AppSettings.newFilmstripHeight = c.height;
        AppSettings.newFilmstripBpp = c.bits;
        AppSettings.newFilmstripNbImages = c.images;
        NewDocumentRequest.strip = TRUE;
        TestIconDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        FrameTitleParts parts;
        doc.GetFrameTitleParts(parts);
        EXPECT_EQ(parts.stripWidth, c.width);
        EXPECT_EQ(parts.stripHeight, c.height);
        EXPECT_EQ(parts.stripBits, c.bits);
        EXPECT_EQ(parts.stripCount, c.images);
    }
    AppSettings.newFilmstripWidth = saved[0];
    AppSettings.newFilmstripHeight = saved[1];
    AppSettings.newFilmstripBpp = saved[2];
    AppSettings.newFilmstripNbImages = saved[3];

    TestIconDoc icon;
    AddPaintedFormat(icon, 48, 48, 8, [](int, int) { return 0xFF0000FFu; });
    FrameTitleParts parts;
    icon.GetFrameTitleParts(parts);
    // A count of 0 tells the title that there is no strip. The 48-pixel format added above must
    // not show up in stripWidth either.
    EXPECT_EQ(parts.stripCount, 0);
    EXPECT_EQ(parts.stripWidth, 32);
}

TEST(IconDocNew, ImageProjects)
{
    struct Case {
        const char* what;
        // The pictures are made along with the table and handed over one per round. A null image
        // asks for a blank picture from the preset.
        HGLOBAL image;
        int preset;
        BOOL created;
        COLORREF key;
        int resolution;
        std::vector<UINT> messages;
    } cases[] = {
        {"magenta corners", KeyCornerPicture(40, 30, 0xFF00FF), 0, TRUE, 0xFF00FF, 0, {}},
        {"white corners", KeyCornerPicture(40, 30, 0xFFFFFF), 0, TRUE, static_cast<COLORREF>(-1), 0, {}},
        {"too wide", KeyCornerPicture(1100, 50, 0xFF00FF), 0, FALSE, static_cast<COLORREF>(-1), 0, {IDS_IMAGE_TOO_LARGE_FOR_EDITOR}},
        {"blank preset 6", nullptr, 6, TRUE, static_cast<COLORREF>(-1), 72, {}},
        {"blank preset 5", nullptr, 5, TRUE, static_cast<COLORREF>(-1), 96, {}},
    };
    const int savedBpp = AppSettings.newPicBpp;
    // Fixed for the test, so that the blank pictures do not depend on the user's setting.
    AppSettings.newPicBpp = 32;
    for (const Case& c : cases) {
        RequestScope scope;
        MessageLog log;
        NewDocumentRequest.imageDocument = TRUE;
        NewDocumentRequest.image = c.image;
        NewDocumentRequest.imagePreset = c.preset;
        TestIconDoc doc;
        EXPECT_EQ(doc.OnNewDocument(), c.created) << c.what;
        EXPECT_EQ(log.Ids(), c.messages) << c.what;
        // The document takes the handle even when it refuses the picture as too wide. If the field
        // kept it, RequestScope would free it a second time.
        EXPECT_EQ(NewDocumentRequest.image, nullptr) << c.what;   // taken over
        EXPECT_FALSE(NewDocumentRequest.imageDocument);
        if (!c.created) continue;
        EXPECT_TRUE(doc.m_imageProject);
        EXPECT_EQ(doc.GetFormatCount(), 1);
        EXPECT_EQ(doc.m_imageTransparentColor, c.key) << c.what;
        // The handle now belongs to the document, so it serves only to tell the picture cases from
        // the presets and must not be used as a bitmap.
        if (c.image) {
            EXPECT_TRUE(doc.IsModified());
            // the key colour's corners are transparent, the middle is blue
            HGLOBAL dib = doc.GetFormat(0)->ToDib32();
            // Magenta became the key, so its alpha is 0. White corners are not taken as a key and
            // stay opaque at 255.
            EXPECT_EQ(Dib32Pixel(dib, 0, 0) >> 24, c.key == 0xFF00FF ? 0u : 255u) << c.what;
            EXPECT_EQ(Dib32Pixel(dib, 20, 15), 0xFF0000FFu) << c.what;
            GlobalFree(dib);
        } else {
            EXPECT_EQ(doc.m_resolution, c.resolution) << c.what;
        }
    }
    AppSettings.newPicBpp = savedBpp;
}

TEST(IconDocNew, TemplateOfTransparentImagesGivesOneBlankFormat)
{
    RequestScope scope;
    auto* projectTemplate = new CZvTemplate;
    for (int size : {16, 32}) {
        auto* format = new CZvTemplateFormat;
        format->m_nWidth = format->m_nHeight = size;
        format->m_nBpp = 32;
        // White with alpha 0: the alpha makes the picture count as empty, not its colour. Both
        // formats are left out this way, and the size and depth in the request are used instead.
        format->m_hImage = MakeDib32(size, size, [](int, int) { return 0x00FFFFFFu; });
        projectTemplate->m_formats.Add(format);
    }
    // The request owns the template from here on. RequestScope clears whatever is left of it, so
    // the test does not delete it.
    NewDocumentRequest.pendingTemplate = projectTemplate;
    NewDocumentRequest.formatWidth = 24;
    NewDocumentRequest.formatHeight = 24;
    NewDocumentRequest.formatBitsPerPixel = 8;
    TestIconDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(FormatList(doc), (std::vector<std::string>{"24x24/8"}));
}

TEST(IconDocNew, IconFromFilesCapsSizesAndSkipsDuplicates)
{
    RequestScope scope;
    MessageLog log;
    const u16 big = WriteImageFile(u"big.bmp", 2000, 2000, 24, 0x3366CC);
    const u16 again = WriteImageFile(u"again.bmp", 2000, 2000, 24, 0xCC6633);
    const u16 little = WriteImageFile(u"small.bmp", 16, 16, 32, 0xFF112233);
    for (const u16& f : {big, again, little}) NewDocumentRequest.imageFiles.Add(f.c_str());
    TestIconDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // The 2000-pixel picture is reduced to 1024. The second one would become 1024x1024 at 24 bits
    // too, so it is skipped and causes the message below. The 16-pixel one leads because depth
    // sorts before width.
    EXPECT_EQ(FormatList(doc), (std::vector<std::string>{"16x16/32", "1024x1024/24"}));
    EXPECT_EQ(log.Ids(), (std::vector<UINT>{IDS_SOME_ICON_FILES_SKIPPED}));
    EXPECT_FALSE(NewDocumentRequest.buildingFromImage);
}

TEST(IconDocNew, FormatsFromAnImageShowStatusProgress)
{
    RequestScope scope;
    ProgressLog progress;
    IStatusProgressSink* oldSink = GetStatusProgressSink();
    SetStatusProgressSink(&progress);
    const BOOL savedEnabled = g_progressEnabled;
    g_progressEnabled = TRUE;
    // Ticks all 25 formats, so the progress total is 25 and the log holds 25 steps plus begin and
    // end, 27 events.
    std::fill(std::begin(AppSettings.createFormatFromImage), std::end(AppSettings.createFormatFromImage), 1);
    NewDocumentRequest.SetPresetImage(MakeDib32(64, 64, Pattern));
    NewDocumentRequest.showProgress = TRUE;
    TestIconDoc doc;
    const BOOL created = doc.OnNewDocument();
    // The sink is a local object, so it is taken out before the first ASSERT can leave the test.
    // That is why the result is kept in a variable and checked afterwards.
    SetStatusProgressSink(oldSink);
    g_progressEnabled = savedEnabled;
    ASSERT_TRUE(created);
    EXPECT_EQ(doc.GetFormatCount(), 25);
    ASSERT_EQ(progress.events.size(), 27u);
    EXPECT_EQ(progress.events.front(), "begin Creating Images...");
    EXPECT_EQ(progress.events[1], "1/25");
    EXPECT_EQ(progress.events[25], "25/25");
    EXPECT_EQ(progress.events.back(), "end");
    // display order, and the large formats are PNG-compressed
    EXPECT_EQ(FormatList(doc).front(), "768x768/32");
    // Whether the largest format is compressed follows the user's setting, so the expected value
    // is read from there and not fixed.
    EXPECT_EQ(doc.GetFormat(0)->m_icon.m_bPngCompressed, AppSettings.compressVista256x256NewIcon ? 1 : 0);
}

TEST(IconDocNew, IconsFromSourceViews)
{
    FakeSource source;
    CWnd window;
    auto* oldHook = g_pfnIconSourceView;
    // The hook is a plain function pointer, so the lambda cannot capture the local source. A
    // static variable can be reached without a capture.
    static FakeSource* current = nullptr;
    current = &source;
    g_pfnIconSourceView = [](CWnd*) -> IIconSourceView* { return current; };
    {
        // a linked document: the view fills it, it is not modified
        RequestScope scope;
        NewDocumentRequest.linkToSource = TRUE;
        NewDocumentRequest.sourceObject = &window;
        NewDocumentRequest.itemIndex = 3;
        NewDocumentRequest.sourcePath = u"C:\\lib.icl";
        TestIconDoc doc;
        // The constructor has already used up the flag, before OnNewDocument runs. The request
        // therefore has to be filled in before the document is created.
        EXPECT_FALSE(NewDocumentRequest.linkToSource);
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_EQ(source.loadedIndex, 3);
        EXPECT_EQ(doc.m_sourceWindow, &window);
        EXPECT_EQ(doc.GetTitle(), CString(u"Folder icon"));
        // The view delivered these two formats in the opposite order; the document has sorted
        // them.
        EXPECT_EQ(FormatList(doc), (std::vector<std::string>{"48x48/32", "16x16/8"}));
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(NewDocumentRequest.sourceObject, nullptr);
    }
    {
        // an unlinked copy of a library's first icon
        RequestScope scope;
        NewDocumentRequest.sourceObject = &window;
        // Item 0 is a real item and must be loaded like the others, not treated as nothing chosen.
        NewDocumentRequest.itemIndex = 0;
        TestIconDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_EQ(source.loadedIndex, 0);
        // Without the link flag the document keeps no window to write back to, so its formats
        // exist nowhere else and it counts as modified.
        EXPECT_EQ(doc.m_sourceWindow, nullptr);
        EXPECT_EQ(doc.GetFormatCount(), 2);
        EXPECT_TRUE(doc.IsModified());
    }
    g_pfnIconSourceView = oldHook;
}

TEST(IconDocNew, TemplateFormatsOfOneColourAreMadeFromAnotherFormat)
{
    RequestScope scope;
    auto* projectTemplate = new CZvTemplate;
    projectTemplate->m_nType = kTemplateTypeProject;
    // color 1 stands for the patterned picture
    auto add = [&](int size, int bpp, uint32_t color, int compression) {
        auto* format = new CZvTemplateFormat;
        format->m_nWidth = format->m_nHeight = size;
        format->m_nBpp = bpp;
        format->m_nCompression = compression;
        format->m_hImage = MakeDib32(size, size, [color](int x, int y) { return color == 1 ? Pattern(x, y) : color; });
        projectTemplate->m_formats.Add(format);
    };
    add(256, 32, 1, kZvCompressPng);            // a real picture
    add(16, 32, 0xFF808080u, kZvCompressNone);  // one colour: made from the picture
    add(48, 32, 0x00000000u, kZvCompressNone);  // fully transparent: left out
    NewDocumentRequest.pendingTemplate = projectTemplate;
    TestIconDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.m_macIcon);
    EXPECT_EQ(FormatList(doc), (std::vector<std::string>{"256x256/32", "16x16/32"}));
    // The compression given for the template format must carry over to the format of the document.
    EXPECT_EQ(doc.GetFormat(0)->m_icon.m_bPngCompressed, 1);
    EXPECT_TRUE(doc.IsModified());
    // the small format shows the picture, not the template's grey
    HGLOBAL tiny = doc.GetFormat(1)->ToDib32();
    // Any colour but the template's grey shows that the 16-pixel format was redrawn from the
    // 256-pixel picture.
    EXPECT_NE(Dib32Pixel(tiny, 8, 8), 0xFF808080u);
    GlobalFree(tiny);
}
