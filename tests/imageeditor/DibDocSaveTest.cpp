// The bitmap document's saving: the Save command by kind, the export options it asks, the
// per-format conversions, the reading back of converted files, write failures that keep the
// image and the old file, the SVG hand-over to the image editor, and closing a document whose
// folder went away.
#include "tests/support/PumpUntil.h"
#include "tests/imageeditor/DibDocTestSupport.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "globals/AppGlobals.h"
#include "image/codecs/GifFile.h"
#include "native/NativeFreeImage.h"
#include "resources/imageeditor_ids.h"
#include <cstring>

namespace dibdocsavetest {

// The document with its commands callable and the save-changes answer given by the test.
class CTestDibDoc : public CDibDoc {
public:
    // The tests own these documents, on the stack or in a unique_ptr, so the framework must not
    // delete one itself; with automatic deletion on, the object could be destroyed twice.
    CTestDibDoc() { m_bAutoDelete = FALSE; }
    using CDibDoc::OnFileSave;
    using CDibDoc::OnFileSaveAs;
    // Answers the save-changes question from the field below, so SaveModified can be driven down
    // its Yes, No and Cancel paths without a box on screen. The default is Yes.
    int AskSaveChanges(const CString&) override { return saveChangesAnswer; }
    void Install(HGLOBAL dib)
    {
        // The handle passes through a CDIB into the document's own setter. No caller keeps or
        // frees the handle it passes in.
        CDIB image;
        image.SetDib(dib);
        SetImage(image);
    }
    // Writes the member directly, so a test can give the document a path whose file or folder does
    // not exist yet.
    void SetPath(const CString& path) { m_strPathName = path; }
    int saveChangesAnswer = IDYES;
};

// Each test gets a fresh fixture and app object, but the save flags are globals that outlive it.
// SetUp clears them because a failed ASSERT leaves a test at once, possibly before the line that
// would have put a flag back.
class DibDocSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareDialogLook();
        g_saveAsInProgress = FALSE;
        g_exportOptionsShown = FALSE;
        g_forceExportOptions = FALSE;
        g_bReloadAsRaster = FALSE;
    }
    CDocTestApp app;
};

CString DialogCaption(const std::vector<u16>& captions, size_t i)
{
    // An index past the captions gives an empty string, in which Find returns -1. A dialog that
    // never appeared thus fails the caption check instead of reading past the vector.
    return i < captions.size() ? CString(captions[i].c_str()) : CString();
}

// A w x h 24-bit image of noise (compressible only by losing detail).
HGLOBAL NoiseDib(int w, int h)
{
    HGLOBAL dib = CreateDib(w, h, 24);
    DibLock lock(dib);
    BYTE* p = lock.Pixels();
    // The seed is fixed, so each run fills the image with the same bytes and the size limits
    // checked on the written files stay repeatable.
    unsigned seed = 12345;
    // The loop covers whole rows by their stride, any padding included. For the sides used here,
    // 64 and 300, the rows are 192 and 900 bytes, both multiples of four, so there is no padding.
    for (DWORD i = 0; i < DibStride(w, 24) * static_cast<DWORD>(h); ++i) {
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the low bits of such a generator repeat after very few
        // steps and would form a pattern that compresses well. The unsigned multiplication simply
        // wraps.
        p[i] = static_cast<BYTE>(seed >> 16);
    }
    return dib;
}

// Same size, depth and pixel rows.
bool SamePixels(const CDIB& a, const CDIB& b)
{
    // An empty image equals nothing, not even another empty one, so two failed loads cannot pass
    // as a match. The size and depth must agree before the memcmp, which uses the first image's
    // byte count for both.
    if (a.IsEmpty() || b.IsEmpty() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() ||
        a.GetBitCount() != b.GetBitCount())
        return false;
    DibLock la(a.m_hDib), lb(b.m_hDib);
    // The count takes in row padding but no colour table. A 16 x 16 image of 32 bits compares 64 *
    // 16 = 1024 bytes.
    const size_t bytes = static_cast<size_t>(DibStride(a.GetWidth(), static_cast<WORD>(a.GetBitCount()))) * a.GetHeight();
    return memcmp(la.Pixels(), lb.Pixels(), bytes) == 0;
}

// A view attached to the document in a hidden window.
CCountingView* AttachView(CDibDoc& doc)
{
    // The view is made with new and the tests never delete it; they end by calling DestroyWindow
    // on it while the document is still alive.
    CCountingView* view = new CCountingView;
    view->CreateEx(0, AfxRegisterWndClass(0), u"view", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    doc.AddView(view);
    return view;
}

// Each row is a document that a plain Save must not write under its own name: one because of its
// format, two because they hold several layers. Save has to explain this in one information box
// and then go on to the save dialog, which is cancelled here, so nothing may be written.
TEST_F(DibDocSaveTest, SaveOnAKindItCannotWriteBackExplainsAndAsksForANewName)
{
    struct Case {
        const char* what;
        const char16_t* name;
        int layers;
        const char16_t* message;
    } cases[] = {
        {"read-only kind", u"picture.pcx", 0, u"does not support write/update operations on this file format"},
        {"animated GIF", u"frames.gif", 3, u"Animated GIF images (several frames)"},
        {"layered Photoshop file", u"layers.psd", 2, u"Adobe Photoshop images with Layers"},
    };
    for (const Case& c : cases) {
        MessageBoxAnswers boxes(1);
        SavePrompt prompt{CString()};   // the save dialog is cancelled
        CTestDibDoc doc;
        doc.Install(RampDib(8, 8, 24));
        // The layer count is what sets the GIF and PSD rows apart, since both formats can be
        // written when the picture is a single one. The PCX row has no layers and is turned down
        // by its kind alone.
        for (int i = 0; i < c.layers; ++i) doc.m_layers.Add(new CPsdLayer);
        doc.SetPath(TempPath(reinterpret_cast<LPCWSTR>(c.name)));
        doc.OnFileSave();
        ASSERT_EQ(boxes.Texts().size(), 1u) << c.what;
        EXPECT_NE(boxes.Texts()[0].find(c.message), u16::npos) << c.what;
        EXPECT_EQ(boxes.Kinds()[0], kMessageKindInformation) << c.what;
        // The list is static, yet one title is expected in every round, so the record has to start
        // empty for each prompt.
        ASSERT_EQ(SavePrompt::titles.size(), 1u) << c.what;
        EXPECT_EQ(SavePrompt::titles[0], static_cast<UINT>(IDS_SAVE_IMAGE_AS_TITLE)) << c.what;
        EXPECT_FALSE(g_saveAsInProgress) << c.what;
        EXPECT_FALSE(FileExists(TempPath(reinterpret_cast<LPCWSTR>(c.name)))) << c.what;
    }
}

TEST_F(DibDocSaveTest, ANameWithoutAKnownExtensionTakesThatOfTheChosenFormat)
{
    MessageBoxAnswers boxes(1);
    // every row of the save list, in list order, and an index past the list
    struct Case {
        // Position in the save list, counted from 1. It is a different number from the file kind
        // beside it: JPEG is fifth in the list but has kind 10.
        int filter;
        int kind;
    } cases[] = {
        {1, FILEKIND_BMP}, {2, FILEKIND_GIF}, {3, FILEKIND_HDR}, {4, FILEKIND_JPEG2000}, {5, FILEKIND_JPEG},
        {6, FILEKIND_PFM}, {7, FILEKIND_PNG}, {8, FILEKIND_PNM}, {9, FILEKIND_PSD}, {10, FILEKIND_TGA},
        {11, FILEKIND_TIFF}, {12, FILEKIND_WBMP}, {13, FILEKIND_XPM},
        {99, FILEKIND_BMP},   // past the list: the first format
    };
    for (const Case& c : cases) {
        const CString name = TempPath(u"plain");
        SavePrompt prompt(name, c.filter);
        CTestDibDoc doc;
        doc.Install(RampDib(40, 40, 24));
        {
            // the export options some formats ask are confirmed as they stand
            DialogAnswers dialogs({Press(IDOK), Press(IDOK), Press(IDOK)});
            // Up to three dialogs can be confirmed here. Their number is not checked, because some
            // formats ask for options and others do not.
            EXPECT_TRUE(doc.DoSave(nullptr, TRUE)) << c.filter;
        }
        const CString written = doc.GetPathName();
        // Comparing one character more than the name proves that the extension was appended after
        // a dot and that the name itself was left whole.
        EXPECT_EQ(written.Left(name.GetLength() + 1), name + u".") << c.filter;
        EXPECT_EQ(GetFileKind(written), c.kind) << c.filter << " " << Narrow(written.GetString());
        // The file is deleted at the end of the round because the last row gives the same format
        // as the first and would otherwise meet that earlier file.
        EXPECT_TRUE(FileExists(written)) << c.filter;
        EXPECT_EQ(g_lastImageSaveKind, c.kind) << c.filter;
        // With g_saveAsInProgress clear, the dialog bears the plain save title; the HDR test sets
        // the flag and expects the Save As title.
        EXPECT_EQ(SavePrompt::titles.at(0), static_cast<UINT>(IDS_SAVE_IMAGE_TITLE));
        ::DeleteFileW(written);
    }
    // the next dialog starts at the last chosen format
    SavePrompt prompt{CString()};
    CTestDibDoc doc;
    doc.Install(RampDib(8, 8, 24));
    g_lastImageSaveKind = 10;   // JPEG, fifth in the list
    EXPECT_FALSE(doc.DoSave(nullptr, TRUE));
    ASSERT_EQ(SavePrompt::proposedFilters.size(), 1u);
    EXPECT_EQ(SavePrompt::proposedFilters[0], 5);
}

// One document is saved three times: options cancelled, options confirmed but the name cancelled,
// and both carried through. The order matters, because the last save must ask for the options
// again although they were confirmed in the second.
TEST_F(DibDocSaveTest, SaveAsGifOfAnImageNotReadFromAGifAsksTheGifOptions)
{
    MessageBoxAnswers boxes(1);
    const CString path = TempPath(u"plain.gif");
    CTestDibDoc doc;
    doc.Install(RampDib(16, 16, 24));
    doc.SetPath(path);
    {
        DialogAnswers dialogs({Press(IDCANCEL)});
        doc.OnFileSave();
        EXPECT_EQ(dialogs.Count(), 1u);
        EXPECT_NE(DialogCaption(dialogs.Captions(), 0).Find(u"GIF"), -1);
    }
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(g_exportOptionsShown);
    {
        // options confirmed, then the save dialog (asked for a read-only file) cancelled: the
        // confirmed options do not reach the next save
        ASSERT_TRUE(WriteFileBytes(u16(path.GetString()), "old", 3));
        // The read-only attribute is what makes a plain Save ask for another name after the
        // options. It is taken off again below because DeleteFileW fails on a read-only file.
        SetFileAttributesW(path, FILE_ATTRIBUTE_READONLY);
        SavePrompt prompt{CString()};
        DialogAnswers dialogs({Press(IDOK)});
        doc.OnFileSave();
        EXPECT_EQ(dialogs.Count(), 1u);
        EXPECT_EQ(SavePrompt::titles.size(), 1u);
        // If this flag stayed set, the third save would take the options as already given and its
        // dialog count would be 0 instead of 1.
        EXPECT_FALSE(g_exportOptionsShown);
        SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path);
    }
    {
        DialogAnswers dialogs({Press(IDOK)});
        doc.OnFileSave();
        EXPECT_EQ(dialogs.Count(), 1u);
    }
    EXPECT_TRUE(FileExists(path));
    EXPECT_TRUE(doc.m_bGifForm);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(DibDocSaveTest, JpegOptionsAreAskedForA32BitImageEvenWithAKnownQuality)
{
    MessageBoxAnswers boxes(1);
    const CString path = TempPath(u"photo.jpg");
    CTestDibDoc doc;
    doc.Install(RampDib(16, 16, 32));
    // A known quality would be a reason to save without asking. The image has 32 bits and JPEG
    // stores no alpha, so the options must appear all the same.
    doc.m_dib.m_nJpegQuality = 90;
    doc.SetPath(path);
    DialogAnswers dialogs({Press(IDOK)});
    doc.OnFileSave();
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_NE(DialogCaption(dialogs.Captions(), 0).Find(u"Jpeg"), -1);
    EXPECT_TRUE(FileExists(path));
    // the written file was read back
    EXPECT_EQ(doc.m_nBitCount, 24);
    EXPECT_EQ(doc.m_nFileSize, GetFileSizeIfExists(path));
}

// Noise hardly compresses without loss, so a small file can only come from the requested rate. For
// side 64 the pixel data is 12288 bytes and the limit 292 + 600 = 892; for side 300 it is 270000
// bytes and the limit 6428 + 600 = 7028.
TEST_F(DibDocSaveTest, LossyJpeg2000IsWrittenAtTheRateOfTheCompressionLevel)
{
    app.WriteProfileInt(u"specs", u"Jp2SaveOptionLossyCompression", 1);
    app.WriteProfileInt(u"specs", u"Jp2SaveOptionCompression", 10);
    MessageBoxAnswers boxes(1);
    // a small image and a large one: the rate is 52 - 10 = 42 for both
    for (int side : {64, 300}) {
        const CString path = TempPath(side == 64 ? u"small.jp2" : u"large.jp2");
        SavePrompt prompt(path, 4);
        CTestDibDoc doc;
        doc.Install(NoiseDib(side, side));
        DialogAnswers dialogs({Press(IDOK)});
        ASSERT_TRUE(doc.DoSave(nullptr, TRUE)) << side;
        EXPECT_EQ(dialogs.Count(), 1u) << side;
        const DWORD raw = static_cast<DWORD>(side) * side * 3;
        const DWORD written = GetFileSizeIfExists(path);
        EXPECT_GT(written, 0u) << side;
        // 42:1 of the pixel data, plus the file's own headers
        EXPECT_LT(written, raw / 42 + 600) << side;
        EXPECT_EQ(g_lastImageSaveKind, 36);
    }
}

TEST_F(DibDocSaveTest, SaveAsJpeg2000OfASixteenPixelPictureWritesEveryPixel)
{
    app.WriteProfileInt(u"specs", u"Jp2SaveOptionLossyCompression", 0);
    MessageBoxAnswers boxes(1);
    // an older file of that name is replaced by the new picture
    const CString path = TempPath(u"tiny.jp2");
    ASSERT_TRUE(WriteFileBytes(u16(path.GetString()), "old", 3));
    SavePrompt prompt(path, 4);
    CTestDibDoc doc;
    doc.Install(RampDib(16, 16, 32));
    // The copy is taken before saving because DoSave replaces the document's image with the one
    // read back from the file.
    const CDIB before(doc.m_dib);
    // The answers are used in order. The overwrite question comes first because a file of that
    // name was written above, so two dialogs are expected in all.
    DialogAnswers dialogs({Press(IDYES), Press(IDOK)});   // overwrite, then the JPEG 2000 options
    g_saveAsInProgress = TRUE;
    ASSERT_TRUE(doc.DoSave(nullptr, TRUE));
    g_saveAsInProgress = FALSE;
    EXPECT_EQ(dialogs.Count(), 2u);
    EXPECT_TRUE(boxes.Texts().empty());
    // the document shows the file read back: the same 16 x 16 pixels, transparency included
    CDIB written;
    written.Load(path);
    EXPECT_TRUE(SamePixels(written, before));
    EXPECT_TRUE(SamePixels(doc.m_dib, before));
}

TEST_F(DibDocSaveTest, SaveOverAWbmpDithersWithTheChosenPatternAndKeepsTheResult)
{
    app.WriteProfileInt(u"prefs", u"1bppConversionType", 1);
    MessageBoxAnswers boxes(1);
    const CString path = TempPath(u"phone.wbmp");
    ASSERT_TRUE(WriteFileBytes(u16(path.GetString()), "old", 3));
    CTestDibDoc doc;
    doc.Install(RampDib(32, 32, 24));
    // The save dithers the document's own image to 1 bit, so the 24-bit source has to be copied
    // beforehand to compute the expected result.
    CDIB source(doc.m_dib);
    doc.SetPath(path);
    // A made-up size that the real file cannot have, as 32 x 32 pixels of 1 bit need only 128
    // bytes and a short header. If the save read the file back, this number would be overwritten.
    doc.m_nFileSize = 12345;
    doc.SetModifiedFlag(TRUE);
    doc.OnFileSave();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_nBitCount, 1);
    EXPECT_EQ(doc.m_nFileSize, 12345u);   // not read back
    EXPECT_GT(GetFileSizeIfExists(path), 3u);

    // the pixels are those of the image library's ordered 8 x 8 dithering, not error diffusion
    auto dithered = [&](int algorithm) {
        // Repeats the conversion on a copy. The FreeImage bitmap must be filled from the DIB
        // before dithering and copied back afterwards; without the last step the DIB would still
        // have 24 bits and the depth check in samePixels would fail.
        CDIB copy(source);
        copy.ConvertTo24Bits(0xFFFFFF);
        copy.UpdateFreeImageFromDib();
        copy.m_image.Replace(native::FiDither(copy.m_image.GetBitmap(), algorithm));
        copy.UpdateDibFromFreeImage();
        return copy;
    };
    auto samePixels = [](const CDIB& a, const CDIB& b) {
        DibLock la(a.m_hDib), lb(b.m_hDib);
        // At 1 bit a row of 32 pixels takes 4 bytes, so 128 bytes are compared. Width and height
        // need no check, as both images come from the same source.
        const DWORD bytes = DibStride(a.GetWidth(), 1) * a.GetHeight();
        return la && lb && a.GetBitCount() == 1 && b.GetBitCount() == 1 && memcmp(la.Pixels(), lb.Pixels(), bytes) == 0;
    };
    EXPECT_TRUE(samePixels(doc.m_dib, dithered(2)));
    // This opposite check shows that the ramp really tells the two methods apart; if they gave
    // equal pixels, the check above would prove nothing.
    EXPECT_FALSE(samePixels(doc.m_dib, dithered(0)));
}

TEST_F(DibDocSaveTest, A32BitImageSavedAsHdrIsFlattenedOverTheBackgroundAndReadBack)
{
    // The colour is stored as a decimal string: 16777215 is 0xFFFFFF, white. That is why the
    // transparent pixel read below must come out nearly white.
    app.WriteProfileString(u"prefs", u"HdrBackgroundColor", u"16777215");
    MessageBoxAnswers boxes(1);
    const CString path = TempPath(u"light.hdr");
    SavePrompt prompt(path, 3);
    // The list is emptied first so that the entry found at index 0 can only come from this save.
    g_recentAddresses.RemoveAll();
    CTestDibDoc doc;
    doc.Install(RampDib(16, 16, 32));
    DialogAnswers dialogs({Press(IDOK)});
    g_saveAsInProgress = TRUE;
    ASSERT_TRUE(doc.DoSave(nullptr, TRUE));
    g_saveAsInProgress = FALSE;
    EXPECT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(SavePrompt::titles.at(0), static_cast<UINT>(IDS_SAVE_IMAGE_AS_TITLE));
    EXPECT_EQ(doc.m_nBitCount, 24);
    EXPECT_EQ(doc.m_nFileSize, GetFileSizeIfExists(path));
    EXPECT_EQ(doc.m_strSourcePath, path);
    BYTE r, g, b, a;
    ASSERT_TRUE(GetDibPixel(doc.m_dib.m_hDib, 1, 1, &r, &g, &b, &a));   // was transparent
    // The limit is 250 rather than 255 because an HDR file keeps its colours in a shared-exponent
    // form, and the way there and back can round them slightly.
    EXPECT_GE(r, 250);
    EXPECT_GE(g, 250);
    EXPECT_GE(b, 250);
    EXPECT_EQ(doc.GetPathName().CompareNoCase(path), 0);
    ASSERT_GT(g_recentAddresses.GetSize(), 0);
    EXPECT_EQ(g_recentAddresses[0], path);
}

TEST_F(DibDocSaveTest, AFailedWriteKeepsTheImageAndTheOldFile)
{
    // a folder that cannot be written: a file stands in its place
    const CString blocker = TempPath(u"not a folder");
    ASSERT_TRUE(WriteFileBytes(u16(blocker.GetString()), "x", 1));
    {
        MessageBoxAnswers boxes(1);
        CTestDibDoc doc;
        doc.Install(RampDib(8, 8, 24));
        std::vector<BYTE> before(static_cast<BYTE*>(GlobalLock(doc.m_dib.m_hDib)),
                                 static_cast<BYTE*>(GlobalLock(doc.m_dib.m_hDib)) + GlobalSize(doc.m_dib.m_hDib));
        // GlobalLock was called twice above, once for each end of the range, so the lock count has
        // to be brought down twice.
        GlobalUnlock(doc.m_dib.m_hDib);
        GlobalUnlock(doc.m_dib.m_hDib);
        doc.SetModifiedFlag(TRUE);
        // The path is passed in, so no save dialog is needed. WBMP is chosen because its save
        // changes the image before writing, which gives the failure something to undo.
        EXPECT_FALSE(doc.DoSave(blocker + u"\\out.wbmp", TRUE));
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_NE(boxes.Texts()[0].find(u"Error while saving the image"), u16::npos);
        EXPECT_EQ(boxes.Kinds()[0], kMessageKindError);
        EXPECT_EQ(doc.m_nBitCount, 24);   // the dithering was undone
        DibLock lock(doc.m_dib.m_hDib);
        // The whole memory block is compared, header included, so a restored picture with a
        // changed header would fail as well.
        ASSERT_EQ(lock.Size(), before.size());
        EXPECT_EQ(memcmp(lock.Header(), before.data(), before.size()), 0);
        EXPECT_TRUE(doc.IsModified());
    }
    {
        // Save As over an existing file that another program holds open
        const CString target = TempPath(u"held.png");
        const std::vector<BYTE> old = {1, 2, 3, 4, 5};
        ASSERT_TRUE(WriteFileBytes(u16(target.GetString()), old.data(), old.size()));
        // Sharing for reading only means nobody else can write, delete or replace the file while
        // this handle is open. The save must fail after the overwrite question has been confirmed
        // and leave the five old bytes alone.
        HANDLE held = CreateFileW(target, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        MessageBoxAnswers boxes(1);
        SavePrompt prompt(target, 7);
        CTestDibDoc doc;
        doc.Install(RampDib(8, 8, 24));
        DialogAnswers dialogs({Press(IDYES)});   // overwrite
        EXPECT_FALSE(doc.DoSave(nullptr, TRUE));
        CloseHandle(held);
        EXPECT_EQ(dialogs.Count(), 1u);
        EXPECT_TRUE(SameBytes(target, old));
        EXPECT_EQ(boxes.Texts().size(), 1u);
    }
}

TEST_F(DibDocSaveTest, SavingAnSvgDrawingHandsTheRasterFileToTheImageEditorOnce)
{
    const char* svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                      "<rect width=\"10\" height=\"10\" fill=\"#00ff00\"/></svg>";
    const CString source = TempPath(u"drawing.svg");
    ASSERT_TRUE(WriteFileBytes(u16(source.GetString()), svg, strlen(svg)));
    const CString target = TempPath(u"drawing.png");
    MessageBoxAnswers boxes(1);
    std::unique_ptr<CTestDibDoc> doc(new CTestDibDoc);
    ASSERT_TRUE(doc->OnOpenDocument(source));
    doc->SetPath(source);
    CCountingView* view = AttachView(*doc);
    {
        // The prompt lives only for the first save. The later save needs no answer because the
        // document then bears the PNG name.
        SavePrompt prompt(target, 7);
        doc->OnFileSave();
    }
    // The reload command is posted, not sent, so it reaches the view only once messages are
    // pumped. This waits for the first one; the exact count is checked afterwards.
    EXPECT_TRUE(PumpFor("the posted reload of the raster file in the image editor", [&] {
        return std::count(view->commands.begin(), view->commands.end(), ID_FILE_RELOAD_IN_IMAGE_EDITOR) > 0;
    }));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find(u"SVG Vector images"), u16::npos);
    EXPECT_TRUE(FileExists(target));
    EXPECT_EQ(std::count(view->commands.begin(), view->commands.end(), ID_FILE_RELOAD_IN_IMAGE_EDITOR), 1);
    EXPECT_FALSE(g_bReloadAsRaster);

    // a later save does not hand anything over
    doc->OnFileSave();
    // Messages are pumped again before counting, since a second posted command would otherwise
    // still be waiting in the queue and go unnoticed.
    PumpMessages(100);
    EXPECT_EQ(std::count(view->commands.begin(), view->commands.end(), ID_FILE_RELOAD_IN_IMAGE_EDITOR), 1);
    view->DestroyWindow();
}

TEST_F(DibDocSaveTest, ClosingADocumentWhoseFolderWentAwayAsksToCreateIt)
{
    const CString path = TempPath(u"vanished\\picture.png");
    std::unique_ptr<CTestDibDoc> doc(new CTestDibDoc);
    doc->Install(RampDib(8, 8, 24));
    doc->SetPath(path);
    doc->SetModifiedFlag(TRUE);
    CCountingView* view = AttachView(*doc);
    {
        MessageBoxAnswers boxes(2);   // No to creating the folder
        EXPECT_FALSE(doc->SaveModified());
        ASSERT_EQ(boxes.Texts().size(), 2u);
        EXPECT_NE(boxes.Texts()[0].find(u"does not exist"), u16::npos);
        EXPECT_EQ(boxes.Texts()[1], u16(u"Unable to save the document \"") + path.GetString() + u"\".");
        EXPECT_TRUE(doc->IsModified());
        // A save that failed is kept apart from a close the user cancelled. Both return FALSE, but
        // only the Cancel answer further down sets this flag.
        EXPECT_FALSE(g_bSaveModifiedCancelled);
    }
    {
        MessageBoxAnswers boxes(1);   // Yes: the folder is made and the file written
        EXPECT_TRUE(doc->SaveModified());
        EXPECT_TRUE(FileExists(path));
        EXPECT_FALSE(doc->IsModified());
    }
    doc->SetModifiedFlag(TRUE);
    doc->saveChangesAnswer = IDCANCEL;
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_TRUE(g_bSaveModifiedCancelled);
    doc->saveChangesAnswer = IDNO;
    EXPECT_TRUE(doc->SaveModified());
    view->DestroyWindow();
}

TEST_F(DibDocSaveTest, AGifSavedAgainKeepsItsColourTableAndTransparentIndex)
{
    MessageBoxAnswers boxes(1);
    const CString source = CorpusPath(u"gif\\python-pillow_Pillow__transparent.gif").c_str();
    const CString copy = TempPath(u"again.gif");
    ASSERT_TRUE(CopyFileW(source, copy, FALSE));
    SetFileAttributesW(copy, FILE_ATTRIBUTE_NORMAL);   // the corpus is read-only
    const std::vector<BYTE> before = [&] {
        std::vector<BYTE> bytes;
        ReadFileBytes(u16(copy.GetString()), bytes);
        return bytes;
    }();
    // No dialog is expected. The cancelling prompt is there so that an unwanted request for a name
    // would be recorded in its titles.
    SavePrompt prompt{CString()};
    int sourceIndex = -1;
    // The GIF is read directly, not through the document, because the document turns the picture
    // into 32 bits and would no longer show the file's own colour table and transparent index.
    HGLOBAL original = ReadGifFile(source, &sourceIndex);
    ASSERT_NE(original, nullptr);
    ASSERT_GE(sourceIndex, 0);

    CTestDibDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(copy));
    doc.SetPath(copy);
    ASSERT_EQ(doc.m_nBitCount, 32);   // the transparent index became alpha
    doc.OnFileSave();                 // no options asked: the image is in GIF form
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(SavePrompt::titles.empty());
    EXPECT_FALSE(SameBytes(copy, before));   // written anew

    int writtenIndex = -1;
    HGLOBAL written = ReadGifFile(copy, &writtenIndex);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(writtenIndex, sourceIndex);
    {
        DibLock a(original), b(written);
        // The table size is a power of two: 8 bits give 256 colours, 4 bits give 16. Both tables
        // are checked to be at least that long before the loop reads them.
        const int colours = 1 << doc.m_dib.m_nColorTableBits;
        ASSERT_GE(a.TableCount(), colours);
        ASSERT_GE(b.TableCount(), colours);
        for (int i = 0; i < colours; ++i) {
            const RGBQUAD x = a.TableColor(i), y = b.TableColor(i);
            EXPECT_TRUE(x.rgbRed == y.rgbRed && x.rgbGreen == y.rgbGreen && x.rgbBlue == y.rgbBlue) << i;
        }
    }
    GlobalFree(original);
    GlobalFree(written);
}

// Yes is the answer to the save-changes question, yet the document holds two layers under a GIF
// name and cannot be written back. SaveModified must refuse, explain once and leave the document
// modified.
TEST_F(DibDocSaveTest, ClosingAModifiedAnimatedGifIsRefused)
{
    MessageBoxAnswers boxes(1);
    std::unique_ptr<CTestDibDoc> doc(new CTestDibDoc);
    doc->Install(RampDib(8, 8, 24));
    doc->m_layers.Add(new CPsdLayer);
    doc->m_layers.Add(new CPsdLayer);
    doc->SetPath(TempPath(u"animated.gif"));
    doc->SetModifiedFlag(TRUE);
    CCountingView* view = AttachView(*doc);
    EXPECT_FALSE(doc->SaveModified());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find(u"Animated GIF images"), u16::npos);
    EXPECT_TRUE(doc->IsModified());
    view->DestroyWindow();
}

// A name chosen in the save dialog reaches the recent lists once the document bears it, so the
// recently-used field shows the saved file; a save to a copy (no rename) still reaches them.
TEST_F(DibDocSaveTest, TheRecentListsHearOfASaveAsWhenTheDocumentBearsTheNewName)
{
    // These are static so that the hook, a lambda without captures, can reach them.
    static CDocument* saving = nullptr;
    static std::vector<std::u16string> noted, namedAs;
    const RecentAddressHook old = SetRecentAddressHook([](LPCWSTR path) {
        noted.push_back(path);
        namedAs.push_back(saving ? saving->GetPathName().GetString() : u"");
    });
    // With TRUE the document takes the new name; with FALSE it writes a copy and keeps its old
    // one. Only EXPECT checks are used in the loop, so a failure still reaches the line that puts
    // the old hook back.
    for (const BOOL replace : {TRUE, FALSE}) {
        const CString before = TempPath(u"recent_before.png"), after = TempPath(replace ? u"recent_after.png" : u"recent_copy.png");
        SavePrompt prompt(after, 7);
        CTestDibDoc doc;
        doc.Install(RampDib(16, 16, 24));
        doc.SetPath(before);
        saving = &doc;
        noted.clear();
        namedAs.clear();
        EXPECT_TRUE(doc.DoSave(nullptr, replace));
        saving = nullptr;
        EXPECT_EQ(noted, std::vector<std::u16string>{after.GetString()}) << replace;
        // The hook recorded the document's name at the moment of the call. For a rename this must
        // already be the new path, which fails if the lists are told before the name changes.
        EXPECT_EQ(namedAs, std::vector<std::u16string>{(replace ? after : before).GetString()}) << replace;
        ::DeleteFileW(after);
    }
    SetRecentAddressHook(old);
}

}  // namespace dibdocsavetest
