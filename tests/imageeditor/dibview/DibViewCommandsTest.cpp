// The bitmap view's commands in a frame: the undo history, the depth conversions and their
// questions, image size, crop, filters, Select All, icons made from the selection, the reloads
// and Revert when the file cannot be read, and Add to the Librarian onto the file itself.
#include "tests/support/PumpUntil.h"
#include "tests/imageeditor/dibview/DibViewTestSupport.h"
#include "image/DibAccess.h"
#include "resources/imageeditor_ids.h"
#include "shell/NewDocumentRequest.h"
#include "shell/OpenOptions.h"
#include "ui/MessageBox.h"

using namespace dibviewtest;

namespace {

// The first pixel's bytes of the document's image, to tell states apart.
std::vector<BYTE> Pixels(CDibView* view)
{
    const CDIB& dib = view->GetDocument()->m_dib;
    std::vector<BYTE> bytes;
    if (const BYTE* header = static_cast<const BYTE*>(GlobalLock(dib.m_hDib))) {
        const SIZE_T size = GlobalSize(dib.m_hDib);
        bytes.assign(header, header + size);
        GlobalUnlock(dib.m_hDib);
    }
    return bytes;
}

// Cancels every modal dialog that comes up (and counts them).
std::function<void(HWND)> Cancel() { return Press(IDCANCEL); }

}  // namespace

TEST(DibViewCommands, UndoKeepsThirtyOneStepsAndRedoReturnsToTheNewest)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"undo.bmp", 40, 30, 24));
    ASSERT_NE(view, nullptr);
    std::vector<std::vector<BYTE>> states{Pixels(view)};
    // forty changes: each inverts a different column band
    for (int i = 0; i < 40; ++i) {
        view->m_rcSelection = {i % 40, 0, i % 40, 29};
        Command(view, ID_INVERT_COLORS);
        states.push_back(Pixels(view));
    }
    view->ClearSelection();
    EXPECT_TRUE(f.Doc(view)->IsModified());
    f.Doc(view)->SetModifiedFlag(FALSE);
    int undone = 0;
    while (Enabled(view, ID_EDIT_UNDO)) {
        Command(view, ID_EDIT_UNDO);
        ++undone;
        ASSERT_LE(undone, 40);
    }
    EXPECT_EQ(undone, 31);
    EXPECT_EQ(Pixels(view), states[40 - 31]);
    EXPECT_FALSE(f.Doc(view)->IsModified());   // Undo leaves the modified flag alone
    int redone = 0;
    while (Enabled(view, ID_EDIT_REDO)) {
        Command(view, ID_EDIT_REDO);
        ++redone;
    }
    EXPECT_EQ(redone, 31);
    EXPECT_EQ(Pixels(view), states[40]);
    EXPECT_FALSE(f.Doc(view)->IsModified());
    // a change after an Undo drops the Redo steps
    Command(view, ID_EDIT_UNDO);
    Command(view, ID_EDIT_UNDO);
    Command(view, ID_INVERT_COLORS);
    EXPECT_FALSE(Enabled(view, ID_EDIT_REDO));
    EXPECT_TRUE(f.Doc(view)->IsModified());
    Command(view, ID_EDIT_UNDO);
    EXPECT_EQ(Pixels(view), states[38]);
}

TEST(DibViewCommands, GifTransparencyConvertsTo32BitsWithoutQuestionsAndKeepsThePixels)
{
    ViewFixture f;
    LocateAnswers locate;
    CDibView* view = f.Open(CorpusPath(u"gif\\python-pillow_Pillow__transparent.gif").c_str());
    ASSERT_NE(view, nullptr);
    CDibDoc* doc = f.Doc(view);
    ASSERT_TRUE(doc->m_bGifForm);
    ASSERT_GE(doc->m_dib.m_nTransparentIndex, 0);
    const std::vector<BYTE> before = Pixels(view);
    {
        DialogAnswers answers({Cancel()});
        Command(view, ID_IMAGE_TO_32_BITS);
        EXPECT_EQ(answers.Count(), 0u);
    }
    EXPECT_EQ(Pixels(view), before);
    EXPECT_FALSE(doc->m_bGifForm);
    EXPECT_EQ(doc->m_dib.m_nTransparentIndex, -1);
    // no GIF question now: only the background of the 32-bit image is asked
    {
        std::vector<u16> captions;
        DialogAnswers answers({Cancel()});
        Command(view, ID_IMAGE_TO_24_BITS);
        EXPECT_EQ(answers.Count(), doc->m_nBitCount == 32 ? 1u : 0u);
        for (const u16& caption : answers.Captions()) EXPECT_EQ(caption.find(u"GIF"), u16::npos);
    }
}

TEST(DibViewCommands, DepthQuestionsSizeAndCropEnabling)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"eight.bmp", 60, 40, 8));
    ASSERT_NE(view, nullptr);
    CDibDoc* doc = f.Doc(view);
    ASSERT_EQ(doc->m_nBitCount, 8);
    EXPECT_FALSE(Enabled(view, ID_IMAGE_SIZE));
    EXPECT_FALSE(Enabled(view, ID_IMAGE_CROP));
    // 8 to 24 bits asks nothing
    {
        DialogAnswers answers({Cancel()});
        Command(view, ID_IMAGE_TO_24_BITS);
        EXPECT_EQ(answers.Count(), 0u);
    }
    EXPECT_EQ(doc->m_nBitCount, 24);
    EXPECT_TRUE(Enabled(view, ID_IMAGE_SIZE));
    // the same size takes no undo step
    const int undoBefore = view->m_nUndoCurrent;
    {
        DialogAnswers answers({Press(IDOK)});
        Command(view, ID_IMAGE_SIZE);
        EXPECT_EQ(answers.Count(), 1u);
    }
    EXPECT_EQ(view->m_nUndoCurrent, undoBefore);
    EXPECT_EQ(doc->m_nWidth, 60);
    // crop needs a selection and clears it
    Command(view, ID_VIEW_SELECT_ALL);
    view->m_rcSelection = {10, 5, 29, 24};
    EXPECT_TRUE(Enabled(view, ID_IMAGE_CROP));
    Command(view, ID_IMAGE_CROP);
    EXPECT_EQ(doc->m_nWidth, 20);
    EXPECT_EQ(doc->m_nHeight, 20);
    EXPECT_FALSE(view->HasSelection());
    EXPECT_EQ(view->m_nResizeWidth, 20);
    // Gaussian blur is not the bitmap view's: greyed
    EXPECT_FALSE(Enabled(view, ID_GAUSSIAN_BLUR));
}

TEST(DibViewCommands, AFilterOnEightBitsGoesTo24BitsAndOneUndoRestoresIt)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"filter8.bmp", 50, 50, 8));
    ASSERT_NE(view, nullptr);
    CDibDoc* doc = f.Doc(view);
    ASSERT_EQ(doc->m_nBitCount, 8);
    const std::vector<BYTE> before = Pixels(view);
    Command(view, 32957);   // Blur
    EXPECT_EQ(doc->m_nBitCount, 24);
    EXPECT_EQ(g_nLastBitmapFilter, 3);
    EXPECT_TRUE(Enabled(view, ID_LAST_FILTER));
    Command(view, ID_EDIT_UNDO);
    EXPECT_EQ(doc->m_nBitCount, 8);
    EXPECT_EQ(Pixels(view), before);
}

TEST(DibViewCommands, SelectAllOfOnePixelAndAnIconFromASelection)
{
    ViewFixture f;
    CDibView* one = f.Open(WriteImage(u"one.bmp", 1, 1, 24));
    ASSERT_NE(one, nullptr);
    Command(one, ID_VIEW_SELECT_ALL);
    EXPECT_EQ(one->m_rcSelection.left, 0);
    EXPECT_EQ(one->m_rcSelection.top, 0);
    EXPECT_EQ(one->m_rcSelection.right, 0);
    EXPECT_EQ(one->m_rcSelection.bottom, 0);

    CDibView* view = f.Open(WriteImage(u"iconsrc.bmp", 200, 100, 24));
    ASSERT_NE(view, nullptr);
    view->m_rcSelection = {20, 30, 119, 69};   // 100 x 40
    NewDocumentRequest.ClearPresetImage();
    Command(view, ID_DIBVIEW_MAC_ICON);
    EXPECT_EQ(NewDocumentRequest.presetImage.GetWidth(), 100);
    EXPECT_EQ(NewDocumentRequest.presetImage.GetHeight(), 100);
    EXPECT_EQ(NewDocumentRequest.presetImage.GetBitCount(), 32);
    EXPECT_EQ(NewDocumentRequest.fromImageMac, 1);
    // the band above the centred selection is transparent
    {
        DibLock lock(NewDocumentRequest.presetImage.m_hDib);
        const BYTE* top = lock.Pixels() + 99 * 100 * 4;   // stored bottom-up: the last row is the top
        EXPECT_EQ(top[3], 0);
        const BYTE* middle = lock.Pixels() + 50 * 100 * 4 + 50 * 4;
        EXPECT_EQ(middle[3], 255);
    }
    MSG msg;
    EXPECT_TRUE(::PeekMessageW(&msg, f.main->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), ID_FILE_NEW);
    NewDocumentRequest.ClearPresetImage();
}

TEST(DibViewCommands, ReloadAndRevertOfAnUnreadableFileKeepTheFrameAndImage)
{
    ViewFixture f;
    const CString path = WriteImage(u"reload.bmp", 30, 20, 24);
    CDibView* view = f.Open(path);
    ASSERT_NE(view, nullptr);
    CDibDoc* doc = f.Doc(view);
    HWND frame = view->GetParentFrame()->m_hWnd;
    f.app.failOpen = TRUE;
    for (UINT id : {ID_FILE_RELOAD_IN_IMAGE_EDITOR, ID_RELOAD_AS_STRIP}) {
        DialogAnswers answers({Press(IDOK)});
        Command(view, id);
        PumpMessages(10);
        ASSERT_TRUE(::IsWindow(frame));
        EXPECT_EQ(doc->GetPathName(), path);
        EXPECT_FALSE(doc->m_dib.IsEmpty());
    }
    EXPECT_FALSE(g_reopenInImageEditor);
    EXPECT_FALSE(g_reopenAsImageStrip);
    // Revert of a modified document: Yes, the file does not open, the document stays as it was
    doc->SetModifiedFlag(TRUE);
    {
        DialogAnswers answers({Press(IDYES)});
        Command(view, ID_FILE_REVERT);
        EXPECT_EQ(answers.Count(), 1u);
    }
    PumpMessages(10);
    ASSERT_TRUE(::IsWindow(frame));
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_TRUE(doc->IsModified());
    // when the file opens again, the old frame goes
    f.app.failOpen = FALSE;
    {
        DialogAnswers answers({Press(IDYES)});
        Command(view, ID_FILE_REVERT);
    }
    EXPECT_TRUE(PumpFor("the old frame to go when the file opens again", [&] { return !::IsWindow(frame); }));
}

TEST(DibViewCommands, AddingAnUnmodifiedFileToTheLibrarianOntoItselfDoesNothing)
{
    ViewFixture f;
    const CString path = WriteImage(u"libself.bmp", 30, 20, 24);
    CDibView* view = f.Open(path);
    ASSERT_NE(view, nullptr);
    const CString savedFolder = g_librarianFolderText;
    g_librarianFolderText = CString(TestTempDir().c_str());
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(u16(path.GetString()), bytes));
    {
        // the name dialog is confirmed with the proposed name: the file itself
        DialogAnswers answers({Press(IDOK), Press(IDYES)});
        Command(view, ID_ADD_TO_LIBRARIAN);
        EXPECT_GE(answers.Count(), 1u);
    }
    EXPECT_TRUE(SameBytes(path, bytes));
    EXPECT_FALSE(f.Doc(view)->m_bInLibrarian);
    // names that leave the folder are refused
    for (LPCWSTR name : {u"..\\x.bmp", u"a/b.bmp", u"CON.bmp", u"lpt1", u""}) EXPECT_FALSE(IsSafeLibrarianName(name)) << Narrow(name);
    EXPECT_TRUE(IsSafeLibrarianName(u"console.bmp"));
    g_librarianFolderText = savedFolder;
}

// With Shift held, Add to the Librarian of an unmodified file asks for a name and format to
// convert to (the new-image dialog) instead of offering to copy the file.
TEST(DibViewCommands, AddToTheLibrarianWithShiftAsksTheFormat)
{
    ViewFixture f;
    const CString path = WriteImage(u"libshift.bmp", 30, 20, 24);
    CDibView* view = f.Open(path);
    ASSERT_NE(view, nullptr);
    const CString savedFolder = g_librarianFolderText;
    g_librarianFolderText = CString(TestTempDir().c_str());
    BYTE keys[256] = {};
    ASSERT_TRUE(::GetKeyboardState(keys));
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "with Shift" : "without Shift");
        BYTE held[256];
        memcpy(held, keys, sizeof held);
        held[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(held);
        DialogAnswers answers({Press(IDCANCEL)});
        Command(view, ID_ADD_TO_LIBRARIAN);
        ::SetKeyboardState(keys);
        ASSERT_EQ(answers.Count(), 1u);
        EXPECT_EQ(answers.Captions()[0], shift ? u"Add a New Image to the Librarian" : u"Add Image to the Librarian");
    }
    g_librarianFolderText = savedFolder;
}

TEST(DibViewCommands, AFailedCopyIntoTheLibrarianLeavesTheExistingTargetIntact)
{
    ViewFixture f;
    const CString path = WriteImage(u"libsource.bmp", 30, 20, 24);
    CDibView* view = f.Open(path);
    ASSERT_NE(view, nullptr);
    const CString savedFolder = g_librarianFolderText;
    const CString folder = TempPath(u"librarian");
    ::CreateDirectoryW(folder, nullptr);
    g_librarianFolderText = folder;
    // the target exists; the document's own file is gone, so the copy cannot be made
    const CString target = folder + u"\\libsource.bmp";
    const char kOld[] = "the file already in the librarian";
    ASSERT_TRUE(WriteFileBytes(u16(target.GetString()), kOld, sizeof kOld));
    ASSERT_TRUE(::DeleteFileW(path));
    {
        DialogAnswers answers({Press(IDOK), Press(IDYES)});
        Command(view, ID_ADD_TO_LIBRARIAN);
        EXPECT_EQ(answers.Count(), 2u);   // the name, then the overwrite question
    }
    EXPECT_TRUE(SameBytes(target, std::vector<BYTE>(kOld, kOld + sizeof kOld)));
    EXPECT_EQ(f.Doc(view)->GetPathName(), path);
    g_librarianFolderText = savedFolder;
}

namespace {

// A stand-in for the previewing dialog: sends one preview of its values to the view (which must
// change the image on screen only), then answers OK or Cancel with those values.
struct AdjustmentAnswer {
    int32_t values[4] = {};
    BOOL ok = TRUE;
    BOOL previewOnReturn = TRUE;
    std::vector<BYTE> duringPreview;
};
AdjustmentAnswer* g_answer = nullptr;

BOOL AnswerAdjustment(int effect, CWnd* target, int32_t block[4], BOOL& preview)
{
    AdjustmentAnswer& a = *g_answer;
    for (int i = 0; i < 4; ++i) block[i] = a.values[i];
    target->SendMessage(WM_QV_EFFECTPREVIEW_DIB, static_cast<WPARAM>(effect), reinterpret_cast<LPARAM>(block));
    auto* view = static_cast<CDibView*>(target);
    a.duringPreview = Pixels(view);
    preview = a.previewOnReturn;
    return a.ok;
}

}  // namespace

// The three adjustments: the preview changes the shown image; Cancel
// brings back the image as it was, 8 bits included; OK applies the values once as one undo step
// and keeps the Preview box's state in the settings; all-zero values change nothing.
TEST(DibViewCommands, AdjustmentsPreviewThenApplyOnOkOnlyAndCancelRestoresTheImage)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"adjust.bmp", 24, 16, 8));
    ASSERT_NE(view, nullptr);
    const DibAdjustmentDialog saved = g_dibAdjustmentDialog;
    g_dibAdjustmentDialog = AnswerAdjustment;
    AdjustmentAnswer answer;
    g_answer = &answer;
    const std::vector<BYTE> original = Pixels(view);
    const int originalBits = f.Doc(view)->m_nBitCount;

    answer.values[0] = 40;
    answer.ok = FALSE;
    Command(view, ID_BRIGHTNESS_CONTRAST);
    EXPECT_NE(answer.duringPreview, original);
    EXPECT_EQ(Pixels(view), original);
    EXPECT_EQ(f.Doc(view)->m_nBitCount, originalBits);
    EXPECT_FALSE(f.Doc(view)->IsModified());
    EXPECT_FALSE(Enabled(view, ID_EDIT_UNDO));

    answer.ok = TRUE;
    answer.previewOnReturn = FALSE;
    Command(view, ID_BRIGHTNESS_CONTRAST);
    const std::vector<BYTE> applied = Pixels(view);
    EXPECT_EQ(applied, answer.duringPreview);   // what was previewed is what is applied
    EXPECT_EQ(f.Doc(view)->m_nBitCount, 24);
    EXPECT_TRUE(f.Doc(view)->IsModified());
    EXPECT_EQ(AppSettings.filterPreview, 0);
    Command(view, ID_EDIT_UNDO);
    EXPECT_EQ(Pixels(view), original);

    // all values zero: nothing to apply
    f.Doc(view)->SetModifiedFlag(FALSE);
    const std::vector<BYTE> before = Pixels(view);
    answer.values[0] = 0;
    answer.previewOnReturn = TRUE;
    Command(view, ID_HUE_SATURATION);
    EXPECT_EQ(Pixels(view), before);
    EXPECT_FALSE(f.Doc(view)->IsModified());
    EXPECT_EQ(AppSettings.filterPreview, 1);

    g_answer = nullptr;
    g_dibAdjustmentDialog = saved;
    f.Doc(view)->SetModifiedFlag(FALSE);
}

namespace {

CString g_paletteAnswer;
BOOL AnswerPaletteFile(CWnd*, CString& path)
{
    path = g_paletteAnswer;
    return !path.IsEmpty();
}

// A colour table file of count colours (three bytes each) in a grey ramp.
CString WriteColorTable(LPCWSTR name, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes.append(3, static_cast<char>(i * 255 / (count > 1 ? count - 1 : 1)));
    const CString path = TempPath(name);
    WriteFileBytes(u16(path.GetString()), bytes.data(), bytes.size());
    return path;
}

}  // namespace

// Load Palette: a file without 256 colours is refused with the swatch-load message and nothing
// changes; on 32 bits the background is asked first (Cancel keeps everything), then the image
// becomes 8 bits in the file's colours as one undo step.
TEST(DibViewCommands, LoadPaletteNeedsAFullTableAndAsksTheBackgroundOf32Bits)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"palette32.png", 20, 10, 32));
    ASSERT_NE(view, nullptr);
    CDibDoc* doc = f.Doc(view);
    ASSERT_EQ(doc->m_nBitCount, 32);
    const DibPalettePrompt saved = g_dibPalettePrompt;
    g_dibPalettePrompt = AnswerPaletteFile;
    const std::vector<BYTE> original = Pixels(view);

    g_paletteAnswer = WriteColorTable(u"sixteen.act", 16);
    static u16 message;
    message.clear();
    const MessageBoxTestHook previous = SetMessageBoxTestHook([](LPCWSTR text, int) {
        message = text;
        return 1;
    });
    Command(view, ID_DIBVIEW_LOAD_PALETTE);
    SetMessageBoxTestHook(previous);
    EXPECT_NE(message.find(u"does not contain color information"), u16::npos) << Narrow(message);
    EXPECT_EQ(Pixels(view), original);

    g_paletteAnswer = WriteColorTable(u"grey.act", 256);
    {
        DialogAnswers answers({Press(IDCANCEL)});   // the background question
        Command(view, ID_DIBVIEW_LOAD_PALETTE);
        EXPECT_EQ(answers.Count(), 1u);
    }
    EXPECT_EQ(Pixels(view), original);
    EXPECT_FALSE(doc->IsModified());
    {
        DialogAnswers answers({Press(IDOK)});
        Command(view, ID_DIBVIEW_LOAD_PALETTE);
        EXPECT_EQ(answers.Count(), 1u);
    }
    EXPECT_EQ(doc->m_nBitCount, 8);
    EXPECT_TRUE(doc->IsModified());
    Command(view, ID_EDIT_UNDO);
    EXPECT_EQ(doc->m_nBitCount, 32);
    EXPECT_EQ(Pixels(view), original);
    g_dibPalettePrompt = saved;
    doc->SetModifiedFlag(FALSE);
}

namespace {

// Finds a child window whose text holds both sides of a 48 x 32 image.
BOOL CALLBACK FindSizeText(HWND child, LPARAM out)
{
    WCHAR text[128] = {};
    GetWindowTextW(child, text, 128);
    const u16 t(text);
    if (t.find(u"48") != u16::npos && t.find(u"32") != u16::npos) {
        *reinterpret_cast<u16*>(out) = t;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// The Properties command shows the image's property sheet over the view.
TEST(DibViewCommands, PropertiesShowTheImagesSheet)
{
    ViewFixture f;
    CDibView* view = f.Open(WriteImage(u"properties.png", 48, 32, 32));
    ASSERT_NE(view, nullptr);
    u16 sizeText;
    DialogAnswers answers({[&](HWND sheet) {
        ShotDialog(sheet, "dibview_properties_sheet");
        // somewhere on the sheet's first page the size of the image shows
        EnumChildWindows(sheet, FindSizeText, reinterpret_cast<LPARAM>(&sizeText));
        PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
    }});
    Command(view, ID_VIEW_PROPERTIES);
    EXPECT_EQ(answers.Count(), 1u);
    EXPECT_FALSE(sizeText.empty());
}

TEST(DibViewCommands, AnImageJustOpenedOffersNeitherUndoNorRedo)
{
    ViewFixture f;
    const CString files[] = {WriteImage(u"fresh24.bmp", 20, 10, 24), WriteImage(u"fresh8.bmp", 20, 10, 8),
                             CorpusPath(u"gif\\python-pillow_Pillow__dispose_none.gif").c_str(),
                             CorpusPath(u"psd\\python-pillow_Pillow__hopper.psd").c_str()};
    for (const CString& file : files) {
        CDibView* view = f.Open(file);
        ASSERT_TRUE(view) << Narrow(u16(file.GetString()));
        view->GetParentFrame()->ActivateFrame();
        PumpMessages(5);
        // as the Edit menu asks: through the main window's routing
        for (UINT id : {ID_EDIT_UNDO, ID_EDIT_REDO, ID_VIEW_BACK, ID_VIEW_FORWARD}) {
            EXPECT_FALSE(Enabled(f.main, id)) << id << " " << Narrow(u16(file.GetString()));
            EXPECT_FALSE(Enabled(view, id)) << id << " " << Narrow(u16(file.GetString()));
        }
        view->GetDocument()->OnCloseDocument();
        PumpMessages(5);
    }
}

// With the proportion unlocked, a new width alone, a new height alone or both change the image
// to exactly the size typed, each as one undo step.
TEST(DibViewCommands, ImageSizeWithTheProportionUnlockedTakesOneChangedSideAlone)
{
    struct Case { const char* what; const char16_t* width; const char16_t* height; int w, h; };
    const Case cases[] = {
        {"only the width", u"50", nullptr, 50, 30},
        {"only the height", nullptr, u"45", 40, 45},
        {"both", u"12", u"34", 12, 34},
    };
    for (const Case& c : cases) {
        ViewFixture f;
        CDibView* view = f.Open(WriteImage(u"sizes.bmp", 40, 30, 24));
        ASSERT_NE(view, nullptr);
        CDibDoc* doc = f.Doc(view);
        const int undoBefore = view->m_nUndoCurrent;
        {
            DialogAnswers answers({[&c](HWND d) {
                CheckDlgButton(d, IDC_RESIZE_CONSTRAIN, BST_UNCHECKED);
                SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_RESIZE_CONSTRAIN, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_RESIZE_CONSTRAIN)));
                for (const auto& [id, text] : {std::pair{IDC_RESIZE_WIDTH, c.width}, std::pair{IDC_RESIZE_HEIGHT, c.height}}) {
                    if (!text) continue;
                    SetDlgItemTextW(d, id, text);
                    SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
                }
                Press(IDOK)(d);
            }});
            Command(view, ID_IMAGE_SIZE);
            EXPECT_EQ(answers.Count(), 1u) << c.what;
        }
        EXPECT_EQ(doc->m_nWidth, c.w) << c.what;
        EXPECT_EQ(doc->m_nHeight, c.h) << c.what;
        EXPECT_EQ(doc->m_dib.GetWidth(), c.w) << c.what;
        EXPECT_EQ(doc->m_dib.GetHeight(), c.h) << c.what;
        EXPECT_NE(view->m_nUndoCurrent, undoBefore) << c.what;
        Command(view, ID_EDIT_UNDO);
        EXPECT_EQ(doc->m_nWidth, 40) << c.what;
        EXPECT_EQ(doc->m_nHeight, 30) << c.what;
    }
}

TEST(DibViewCommands, AfterSaveAsTheTitlesNameTheNewFileOnce)
{
    ViewFixture f;
    auto count = [](const CString& text, LPCWSTR part) {
        const u16 all = text.GetString();
        int n = 0;
        for (size_t at = all.find(part); at != u16::npos; at = all.find(part, at + 1)) ++n;
        return n;
    };
    const struct {
        bool maximized;
        LPCWSTR before, after;
    } cases[] = {{false, u"scene.png", u"scene_dark.bmp"}, {true, u"scene2.png", u"scene2_dark.bmp"}};
    for (const auto& c : cases) {
        CDibView* view = f.Open(WriteImage(c.before, 40, 30, 24));
        ASSERT_TRUE(view);
        auto* frame = static_cast<CMDIChildWnd*>(view->GetParentFrame());
        frame->ActivateFrame();
        if (c.maximized) f.main->MDIMaximize(frame);
        ASSERT_TRUE(PumpFor(c.maximized ? "the frame to be maximised" : "the frame to be shown normal",
                            [&] { return (::IsZoomed(frame->GetSafeHwnd()) != FALSE) == c.maximized; }));
        ASSERT_TRUE(view->GetDocument()->DoSave(TempPath(c.after), TRUE));
        PumpMessages(5);
        const CString child = frame->GetWindowText(), main = f.main->GetWindowText();
        EXPECT_EQ(count(child, c.after), 1) << Narrow(u16(child.GetString()));
        EXPECT_EQ(count(child, c.before), 0) << Narrow(u16(child.GetString()));
        // the main window: its own name and the active document's, each once (a maximized
        // window's title stands in brackets beside the main window's name)
        const CString expected = c.maximized ? f.main->GetTitle() + u" - [" + child + u"]" : f.main->GetTitle() + u" - " + c.after;
        EXPECT_EQ(Narrow(u16(main.GetString())), Narrow(u16(expected.GetString())));
        if (c.maximized) f.main->MDIRestore(frame);
        view->GetDocument()->OnCloseDocument();
        PumpMessages(5);
    }
}
