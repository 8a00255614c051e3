// The export commands of the icon editor: the images they write (transparency removed over a
// colour or kept), the names of the all-formats export, the JPEG 2000 rate, the save dialog
// asked again, failures that keep the old file, and a document that stays as it was.
#include "tests/iconeditor/exports/ExportTestSupport.h"
#include "tests/support/TestProfile.h"
#include "globals/AppSettings.h"
#include "image/codecs/ExportOptions.h"
#include "resources/iconexport_ids.h"
#include "resources/imageeditor_ids.h"

using namespace exporttest;

namespace {

// An icon document holding the formats (depth, size), painted with CornerPattern.
void FillDoc(CIconDoc& doc, std::initializer_list<std::pair<int, int>> formats)
{
    ClearFormats(doc);
    // Each pair is (depth, size), and the size is passed twice, so {32, 48} adds a square 48x48
    // format at 32 bits, not a 32x48 one.
    for (const auto& f : formats) AddPaintedFormat(doc, f.second, f.second, f.first, CornerPattern);
    // The tests address formats by index after this sort. With {{32, 32}, {8, 16}} index 0 has to
    // be the 32x32 format, because the alpha test reads pixel (20, 20) of the exported file, which
    // a 16x16 image does not have.
    doc.SortFormats();
}

// The raw pixel bytes of every format, to see that an export changed nothing.
std::vector<uint32_t> FormatPixels(CIconDoc& doc)
{
    // The pixels of the formats are joined in index order into one vector, so a single comparison
    // notices a changed pixel, a format added or removed, and formats that changed places.
    std::vector<uint32_t> all;
    for (int i = 0; i < doc.GetFormatCount(); ++i) {
        CDIB image;
        doc.GetFormatDib(image, 0, i, TRUE, 1);
        const std::vector<uint32_t> pixels = Dib32Pixels(image.m_hDib);
        all.insert(all.end(), pixels.begin(), pixels.end());
    }
    return all;
}

// Puts back the export settings a test changes. The member initialisers copy the globals on
// construction and the destructor writes them back, also when an ASSERT leaves the test early.
// Declare it before anything that exports, so that the copies are taken from the untouched values.
struct SettingsScope {
    AppSettingsValues saved = AppSettings;
    int32_t filterIndex = g_iconExportFilterIndex;
    int kind = g_iconExportKind;
    ~SettingsScope()
    {
        AppSettings = saved;
        g_iconExportFilterIndex = filterIndex;
        g_iconExportKind = kind;
    }
};

}  // namespace

// Follows one background colour through the whole export: the answer given in the prompt, the
// value remembered in the settings, and the pixel found in the file. Both cases use the same red,
// so that only the depth and the file type differ.
TEST(IconExport, RemovedTransparencyShowsTheBackgroundAtTheFormatsDepth)
{
    SettingsScope settings;
    const u16 folder = FreshFolder(u"flat");
    struct Case {
        const char* what;
        int depth;
        const char16_t* file;
        int entry;          // of the list with the transparency removed
        int bitsWritten;    // as the file is read back
        // How far a colour channel may be off. JPEG is lossy, so red may come back up to 40 away;
        // the BMP has to match exactly.
        int tolerance;
    } cases[] = {
        {"32-bit format as JPEG", 32, u"red.jpg", 4, 24, 40},
        {"16-colour format as BMP", 4, u"red.bmp", 1, 4, 0},
    };
    for (const Case& c : cases) {
        TestIconDoc doc;
        FillDoc(doc, {{c.depth, 32}});
        PromptsScope scope;
        scope.prompts.bitmapMode = 1;
        // The fake prompt answers with mode 1 and red; the checks below expect both answers to end
        // up in AppSettings.
        scope.prompts.bitmapBackground = RGB(255, 0, 0);
        const u16 path = folder + u"\\" + c.file;
        // Answers are queued as (path, list entry), one for each time the save dialog is shown. A
        // dialog that finds the queue empty counts as cancelled, which other tests here rely on.
        scope.prompts.saveAnswers.push_back({path, c.entry});
        EXPECT_EQ(ExportFormatAsBitmap(doc, 0, nullptr), ExportResult::Written) << c.what;
        // the list shown is the one without alpha, and the choice is kept
        ASSERT_EQ(scope.prompts.saveAsks.size(), 1u) << c.what;
        EXPECT_EQ(scope.prompts.saveAsks[0].filterType, IDS_EXPORT_BMP_FLAT_FILTERS) << c.what;
        EXPECT_EQ(AppSettings.saveIcoToBmpMode, 1);
        // A COLORREF keeps red in its lowest byte, so RGB(255, 0, 0) is the number 255, and the
        // setting holds it as decimal text.
        EXPECT_EQ(AppSettings.saveIcoToBmpTransparent, CString(u"255"));

        int bits = 0;
        HGLOBAL back = ReadBack32(path, bits);
        ASSERT_NE(back, nullptr) << c.what;
        EXPECT_EQ(bits, c.bitsWritten) << c.what;
        // DIB pixels have red in bits 16 to 23, so the same colour that was stored as 255 reads as
        // 0xFF0000 here.
        EXPECT_TRUE(Near(Dib32Pixel(back, 1, 1), 0xFF0000, c.tolerance))
            << c.what << " transparent pixel " << std::hex << Dib32Pixel(back, 1, 1);
        // A pixel from the painted part has to differ from the background; without this check a
        // file filled with plain red would pass.
        EXPECT_FALSE(Near(Dib32Pixel(back, 20, 20), 0xFF0000, 10)) << c.what;
        // The handle from ReadBack32 belongs to the caller, so every pass frees its own.
        GlobalFree(back);
    }
}

// Runs the same export for three file types and looks at both ends: the alpha values in the file,
// and the pixels, modified flag and path of the document, which must equal what they were before.
TEST(IconExport, AlphaKeepingExportsWriteTheTransparencyAndLeaveTheDocumentAlone)
{
    SettingsScope settings;
    TestProfileApp profile(u"IconExportAlpha");
    const u16 folder = FreshFolder(u"alpha");
    struct Case {
        int kind;
        const char16_t* file;
        UINT title;
    } cases[] = {
        {FILEKIND_PNG, u"a.png", IDS_EXPORT_PNG_TITLE},
        {FILEKIND_PSD, u"a.psd", IDS_EXPORT_PSD_TITLE},
        {FILEKIND_JPEG2000, u"a.jp2", IDS_EXPORT_JP2_TITLE},
    };
    for (const Case& c : cases) {
        TestIconDoc doc;
        FillDoc(doc, {{32, 32}, {8, 16}});
        // FALSE keeps the invented path out of the recent file list. The save dialog is expected
        // to propose just its last part, Doc.ico.
        doc.SetPathName(u"C:\\somewhere\\Doc.ico", FALSE);
        // Cleared here so that a set flag after the export can only come from the export itself.
        doc.SetModifiedFlag(FALSE);
        const std::vector<uint32_t> before = FormatPixels(doc);
        PromptsScope scope;
        const u16 path = folder + u"\\" + c.file;
        scope.prompts.saveAnswers.push_back({path, 0});
        // Counts calls of the callback handed to the export; a successful export has to make
        // exactly one.
        int dropped = 0;
        EXPECT_EQ(ExportFormatWithAlpha(doc, 0, c.kind, [&] { ++dropped; }), ExportResult::Written) << Narrow(c.file);
        EXPECT_EQ(dropped, 1);
        ASSERT_EQ(scope.prompts.saveAsks.size(), 1u);
        EXPECT_EQ(scope.prompts.saveAsks[0].titleId, c.title);
        EXPECT_EQ(scope.prompts.saveAsks[0].proposed, u"Doc.ico");
        // The JPEG 2000 options are asked for once with that type and not at all for PNG or PSD.
        EXPECT_EQ(scope.prompts.jp2Asked, c.kind == FILEKIND_JPEG2000 ? 1 : 0);

        int bits = 0;
        HGLOBAL back = ReadBack32(path, bits);
        ASSERT_NE(back, nullptr) << Narrow(c.file);
        EXPECT_EQ(bits, 32) << Narrow(c.file);
        // Alpha is the top byte of a pixel, so the shift by 24 leaves 0 for the transparent corner
        // and 0xFF for the opaque part at (20, 20).
        EXPECT_EQ(Dib32Pixel(back, 1, 1) >> 24, 0u) << Narrow(c.file);
        EXPECT_EQ(Dib32Pixel(back, 20, 20) >> 24, 0xFFu) << Narrow(c.file);
        GlobalFree(back);

        EXPECT_EQ(FormatPixels(doc), before) << Narrow(c.file);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(doc.GetPathName(), CString(u"C:\\somewhere\\Doc.ico"));
    }
}

TEST(IconExport, AllFormatsGoIntoFilesNamedBySizeAndDepthWithoutOverwriting)
{
    SettingsScope settings;
    const u16 folder = FreshFolder(u"all");
    TestIconDoc doc;
    FillDoc(doc, {{32, 48}, {8, 16}});
    // Both runs give the same answer. The first finds the folder without such files; the second
    // meets the names of the first and has to move on to names ending in " (2)" instead of asking
    // or overwriting.
    for (int run = 0; run < 2; ++run) {
        PromptsScope scope;
        // The name typed is only a pattern: icon.PNG turns into icon_48_48_32.png and
        // icon_16_16_8.png, with width, height and depth added and the extension in lower case.
        scope.prompts.saveAnswers.push_back({folder + u"\\icon.PNG", 7});
        EXPECT_EQ(ExportAllFormats(doc, 0, nullptr), ExportResult::Written);
        EXPECT_EQ(scope.prompts.exportOptionsAsked, 1);
        EXPECT_TRUE(scope.prompts.overwriteAsks.empty());
        EXPECT_EQ(g_iconExportKind, FILEKIND_PNG);
    }
    for (const char16_t* name : {u"icon_48_48_32.png", u"icon_16_16_8.png", u"icon_48_48_32 (2).png", u"icon_16_16_8 (2).png"})
        EXPECT_TRUE(FileExists(folder + u"\\" + name)) << Narrow(name);
    int bits = 0;
    // The 8-bit format is the one read back, to see that its transparency also reaches the PNG as
    // alpha 0.
    HGLOBAL back = ReadBack32(folder + u"\\icon_16_16_8.png", bits);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Dib32Pixel(back, 0, 0) >> 24, 0u);
    GlobalFree(back);

    // the next any-format export preselects the kind chosen last
    PromptsScope scope;
    // No answer is queued, so the dialog is cancelled and nothing is written; what matters is the
    // filter entry it was opened with.
    ExportFormatAsOtherType(doc, 0, nullptr);
    ASSERT_EQ(scope.prompts.saveAsks.size(), 1u);
    EXPECT_EQ(scope.prompts.saveAsks[0].filterIndex, ExportEntryOfKind(FILEKIND_PNG));

    // strips and single images have no such export
    TestIconDoc strip;
    FillDoc(strip, {{32, 16}});
    // The strip flag alone has to stop the export, and before the save dialog, as the empty list
    // of questions below shows.
    strip.m_imageStrip = TRUE;
    PromptsScope none;
    EXPECT_EQ(ExportAllFormats(strip, 0, nullptr), ExportResult::NotWritten);
    EXPECT_TRUE(none.prompts.saveAsks.empty());
}

// Every write fails because the folder does not exist. The export must still go through all three
// formats and then report once with the total, "3 of the 3", rather than stop at the first failure
// or show three messages.
TEST(IconExport, AllFormatsCountsTheFilesItCouldNotWriteAndSaysSoOnce)
{
    SettingsScope settings;
    MessageLog log;
    TestIconDoc doc;
    FillDoc(doc, {{32, 48}, {8, 16}, {4, 16}});
    PromptsScope scope;
    scope.prompts.saveAnswers.push_back({TestTempDir() + u"\\no such folder\\icon.png", 7});
    EXPECT_EQ(ExportAllFormats(doc, 0, nullptr), ExportResult::Failed);
    // Comparing the whole list proves there was exactly one message, and as an ASSERT it also
    // guards the access to the first entry below.
    ASSERT_EQ(log.Ids(), std::vector<UINT>{IDS_EXPORT_FORMATS_FAILED});
    EXPECT_NE(log.All()[0].text.find(u"3 of the 3"), std::u16string::npos);
}

TEST(IconExport, LossyJpeg2000IsWrittenAtTheStoredRate)
{
    SettingsScope settings;
    TestProfileApp profile(u"IconExportJp2");
    const u16 folder = FreshFolder(u"jp2");
    TestIconDoc doc;
    FillDoc(doc, {{32, 128}});
    // The corner pattern is replaced by a picture full of detail, which lossless coding cannot
    // shrink much, so that the two file sizes lie clearly apart. Pixel (10, 20), for instance,
    // gets red 70 + 60 = 130, green 200 and blue 10 ^ 20 = 30, fully opaque.
    ClearFormats(doc);
    AddPaintedFormat(doc, 128, 128, 32, [](int x, int y) {
        return 0xFF000000u | static_cast<uint32_t>((x * 7 + y * 3) & 0xFF) << 16 |
               static_cast<uint32_t>((x * y) & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
    });
    std::vector<BYTE> lossless, lossy;
    for (int level : {0, 10}) {
        profile.app.WriteProfileInt(u"specs", u"Jp2SaveOptionLossyCompression", level ? 1 : 0);
        // In the lossless pass level 10 is stored as well, while the lossy flag is off. The
        // expected rate of 1.0 therefore shows that the flag decides and a leftover level is
        // ignored; with the flag on, level 10 gives 42.0.
        profile.app.WriteProfileInt(u"specs", u"Jp2SaveOptionCompression", level ? level : 10);
        EXPECT_DOUBLE_EQ(StoredJp2Rate(), level ? 42.0 : 1.0);
        PromptsScope scope;
        const u16 path = folder + (level ? u"\\lossy.jp2" : u"\\lossless.jp2");
        scope.prompts.saveAnswers.push_back({path, 0});
        ASSERT_EQ(ExportFormatWithAlpha(doc, 0, FILEKIND_JPEG2000, nullptr), ExportResult::Written);
        ASSERT_TRUE(ReadFileBytes(path, level ? lossy : lossless));
    }
    // An empty lossy file would pass the size comparison below, so it is ruled out first.
    ASSERT_FALSE(lossy.empty());
    EXPECT_LT(lossy.size() * 4, lossless.size()) << lossy.size() << " against " << lossless.size();
}

TEST(IconExport, SaveDialogComesBackForNoAndForATypeTheBitmapExportCannotWrite)
{
    SettingsScope settings;
    MessageLog log;
    const u16 folder = FreshFolder(u"again");
    const u16 taken = folder + u"\\taken.png";
    // Three known bytes stand in for an existing picture; finding them again later proves that
    // "No" left the file untouched.
    ASSERT_TRUE(WriteFileBytes(taken, "old", 3));
    TestIconDoc doc;
    FillDoc(doc, {{32, 16}});

    // "No" at the overwrite question: the dialog again, starting from the name chosen
    {
        PromptsScope scope;
        scope.prompts.saveAnswers.push_back({taken, 0});
        scope.prompts.overwriteAnswers.push_back(IDNO);
        // Only one path is queued. After "No" the dialog opens a second time, finds no answer and
        // is cancelled, so the result is Cancelled and not Failed.
        EXPECT_EQ(ExportFormatWithAlpha(doc, 0, FILEKIND_PNG, nullptr), ExportResult::Cancelled);
        ASSERT_EQ(scope.prompts.saveAsks.size(), 2u);
        EXPECT_EQ(scope.prompts.saveAsks[1].proposed, taken);
        EXPECT_EQ(FileBytes(taken), (std::vector<BYTE>{'o', 'l', 'd'}));
    }
    // a Targa name in the bitmap export: said, then asked again; a BMP name is written
    {
        PromptsScope scope;
        // Both answers use list entry 1, so only the extension typed tells the refused name from
        // the accepted one.
        scope.prompts.saveAnswers.push_back({folder + u"\\x.tga", 1});
        scope.prompts.saveAnswers.push_back({folder + u"\\x.bmp", 1});
        EXPECT_EQ(ExportFormatAsBitmap(doc, 0, nullptr), ExportResult::Written);
        EXPECT_EQ(scope.prompts.saveAsks.size(), 2u);
        EXPECT_EQ(log.Ids(), std::vector<UINT>{IDS_EXPORT_TYPE_NOT_WRITTEN});
        EXPECT_FALSE(FileExists(folder + u"\\x.tga"));
        EXPECT_TRUE(FileExists(folder + u"\\x.bmp"));
    }
    // keeping the transparency, a remembered entry 4 starts from the first entry
    {
        // Entry 4 was the JPEG entry of the list without transparency in the first test. This
        // export shows the list that keeps alpha, so the remembered number must not be carried
        // over.
        g_iconExportFilterIndex = 4;
        PromptsScope scope;
        ExportFormatAsBitmap(doc, 0, nullptr);
        ASSERT_EQ(scope.prompts.saveAsks.size(), 1u);
        EXPECT_EQ(scope.prompts.saveAsks[0].filterIndex, 1);
        EXPECT_EQ(scope.prompts.saveAsks[0].filterType, IDS_EXPORT_BMP_ALPHA_FILTERS);
    }
}

TEST(IconExport, AFailedWriteIsReportedAndKeepsTheExistingFile)
{
    SettingsScope settings;
    MessageLog log;
    const u16 folder = FreshFolder(u"failed");
    const u16 target = folder + u"\\locked.png";
    ASSERT_TRUE(WriteFileBytes(target, "keep me", 7));
    // held open without sharing: the finished file cannot be moved over it
    HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    TestIconDoc doc;
    FillDoc(doc, {{32, 16}});
    PromptsScope scope;
    scope.prompts.saveAnswers.push_back({target, 0});
    // The overwrite is confirmed, so the failure comes from the write itself and not from the
    // question.
    scope.prompts.overwriteAnswers.push_back(IDYES);
    EXPECT_EQ(ExportFormatWithAlpha(doc, 0, FILEKIND_PNG, nullptr), ExportResult::Failed);
    EXPECT_EQ(log.Ids(), std::vector<UINT>{IDS_IMAGE_SAVE_ERROR});
    // Has to come before the comparison below: as long as the handle is open, the test could not
    // read the file either.
    CloseHandle(held);
    EXPECT_EQ(FileBytes(target), (std::vector<BYTE>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    // and no temporary file is left beside it
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + u"\\*").c_str(), &data);
    int files = 0;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // The pattern also returns the "." and ".." entries; skipping directories leaves just
            // the real files, and locked.png must be the single one.
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    EXPECT_EQ(files, 1);
}

TEST(IconExport, AllFormatsNamesAndTheKindTable)
{
    const u16 folder = FreshFolder(u"names");
    EXPECT_EQ(u16(AllFormatsFileName(CString((folder + u"\\Shot.JPG").c_str()), 256, 256, 32).GetString()),
              folder + u"\\Shot_256_256_32.jpg");
    // The exact name the next call would build is taken in advance, which forces the " (2)"
    // suffix.
    ASSERT_TRUE(WriteFileBytes(folder + u"\\a_16_16_4.bmp", "x", 1));
    EXPECT_EQ(u16(AllFormatsFileName(CString((folder + u"\\a.bmp").c_str()), 16, 16, 4).GetString()),
              folder + u"\\a_16_16_4 (2).bmp");
    // Going from entry to kind and back must return the same entry, so no two of the 13 entries
    // may share a kind.
    for (int entry = 1; entry <= 13; ++entry) EXPECT_EQ(ExportEntryOfKind(ExportKindOfEntry(entry)), entry);
    EXPECT_EQ(ExportEntryOfKind(FILEKIND_ICO), 1);
}

// The sizes sit around the limit of 32: 16 is well below, 31 is the last below and 32 the first
// that is not. All must come back with identical pixels.
TEST(IconExport, Jpeg2000OfAPictureUnder32PixelsIsWrittenPixelForPixel)
{
    SettingsScope settings;
    TestProfileApp profile(u"IconExportSmallJp2");
    // Lossy compression is switched off in the profile, since the exact comparison at the end
    // holds only for lossless files.
    profile.app.WriteProfileInt(u"specs", u"Jp2SaveOptionLossyCompression", 0);
    const u16 folder = FreshFolder(u"smalljp2");
    struct Case {
        int size;
        bool anyType;   // the export to any type, else the JPEG 2000 export
        const char16_t* name;
    } const cases[] = {{16, false, u"\\16.jp2"}, {31, true, u"\\31.jp2"}, {32, false, u"\\32.jp2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TestIconDoc doc;
        FillDoc(doc, {{32, c.size}});
        PromptsScope scope;
        const u16 path = folder + c.name;
        scope.prompts.saveAnswers.push_back({path, 0});
        MessageLog log;
        const ExportResult result = c.anyType ? ExportFormatAsOtherType(doc, 0, nullptr)
                                              : ExportFormatWithAlpha(doc, 0, FILEKIND_JPEG2000, nullptr);
        EXPECT_EQ(result, ExportResult::Written);
        EXPECT_TRUE(log.Ids().empty());
        int bits = 0;
        HGLOBAL back = ReadBack32(path, bits);
        ASSERT_TRUE(back);
        EXPECT_EQ(bits, 32);
        // The document has one format, so its joined pixels are just this picture, and the
        // comparison covers alpha as well as colour.
        EXPECT_EQ(Dib32Pixels(back), FormatPixels(doc));
        GlobalFree(back);
    }
}
