// The export-option dialogs: the GIF combo coupling, the preview runs with their temporary
// files, what OK stores and Cancel does not, the JPEG quality's way back into the image, and
// screenshots of every dialog.
#include "tests/ui/DialogTestSupport.h"
#include "tests/support/TestProfile.h"
#include "tests/support/DialogFields.h"
#include "common/TempFiles.h"
#include "common/TextFormats.h"
#include "fx/WinApp.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "imagedialogs/ExportDialogs.h"
#include "image/codecs/ExportOptions.h"
#include "image/codecs/GifFile.h"
#include "resources/exportoptions_ids.h"
#include "globals/AppSettings.h"
#include <commctrl.h>
#include <functional>

namespace exportoptionstest {

// An application whose profile is a registry key of this process, removed afterwards.
struct ProfileApp : TestProfileApp {
    ProfileApp() : TestProfileApp(u"ExportOptionsDialogTest") {}
    // a text or a number is stored under the key
    bool Has(LPCWSTR section, LPCWSTR key)
    {
        // The profile can't be asked whether a key exists, so each read passes a default that the
        // dialogs are not expected to store: getting anything else back means a value is there.
        // The cast is needed because the number comes back unsigned.
        return app.GetProfileString(section, key, u"<none>") != u"<none>" ||
               static_cast<int>(app.GetProfileInt(section, key, -12345)) != -12345;
    }
};

// Google Test builds a new fixture object for each test, so every test gets its own ProfileApp,
// constructed before SetUp runs and destroyed after the test body.
class ExportDialogTest : public ::testing::Test {
protected:
    void SetUp() override { PrepareDialogLook(); }
    ProfileApp profile;
};

// A w x h 32-bit picture: a colour ramp whose left third is transparent.
HGLOBAL RampWithHole(int w, int h)
{
    HGLOBAL dib = CreateDibBlock(w, h, 32, true);
    DibLock lock(dib);
    // One pointer can walk through the whole picture because rows of 32-bit pixels have no
    // padding.
    BYTE* p = lock.Pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = static_cast<BYTE>(x * 255 / w);
            p[1] = static_cast<BYTE>(y * 255 / h);
            p[2] = static_cast<BYTE>((x + y) * 127 / (w + h));
            // Integer division sets the edge of the hole: with w = 40 columns 0 to 12 get alpha 0
            // and the other 27 get 255.
            p[3] = x < w / 3 ? 0 : 255;
        }
    return dib;
}

// Depth 24 goes through ConvertTo24Bits with white, which leaves no alpha channel; any other value
// of bits returns the 32-bit picture with its hole.
CDIB Image(int w, int h, int bits)
{
    CDIB image;
    image.SetDib(RampWithHole(w, h));
    if (bits == 24) image.ConvertTo24Bits(0xFFFFFF);
    return image;
}

// Files of the program's temporary-file pattern with that extension in the work folder.
int TempFilesWithExtension(LPCWSTR extension)
{
    const CString pattern = g_workFolder + u"qvzv*." + extension;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(pattern, &found);
    if (h == INVALID_HANDLE_VALUE) return 0;
    // FindFirstFileW has already delivered the first match, so it is counted before the next one
    // is asked for.
    int n = 0;
    do ++n;
    while (FindNextFileW(h, &found));
    FindClose(h);
    return n;
}

CString Text(HWND dialog, int id)
{
    WCHAR text[128] = {};
    GetDlgItemTextW(dialog, id, text, 128);
    return CString(text);
}

// Selects a combo item as the user does: the selection, then the change notice.
void ChooseItem(HWND dialog, int id, int index)
{
    // CB_SETCURSEL does not raise CBN_SELCHANGE by itself, so the notice is sent by hand.
    // SendMessageW returns after the dialog has handled it, which lets the callers check the
    // result at once.
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void ClickRadio(HWND dialog, int id)
{
    SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0);
    PumpMessages();
}

void MoveTrackbar(HWND dialog, int id, int pos)
{
    HWND bar = GetDlgItem(dialog, id);
    // TBM_SETPOS moves the thumb without telling the parent; the dialog learns of the new value
    // only through the WM_HSCROLL below, whose high word carries the position.
    SendMessageW(bar, TBM_SETPOS, TRUE, pos);
    SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(bar));
}

int ComboIndex(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0)); }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Runs action on the modal dialog of this thread once it shows; the action ends it (IDOK or
// IDCANCEL). A dialog that never shows leaves the run to fail by its result.
std::function<void(HWND)> g_modalAction;
// Stops at the first visible window of class #32770, the system's dialog class, by returning
// FALSE. A longer class name is cut to 15 characters and so cannot match by accident.
BOOL CALLBACK FindDialogProc(HWND window, LPARAM out)
{
    WCHAR cls[16] = {};
    GetClassNameW(window, cls, 16);
    if (IsWindowVisible(window) && lstrcmpW(cls, u"#32770") == 0) {
        *reinterpret_cast<HWND*>(out) = window;
        return FALSE;
    }
    return TRUE;
}
// Timer procedure, dispatched by the message loop of the modal dialog itself. While no dialog is
// visible it returns with the timer still running and so tries again at the next tick.
void CALLBACK DriveModal(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialogProc, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) return;
    // The timer must end before the action runs: an action such as ClickRadio pumps messages, and
    // another tick would start the same action again inside the first.
    KillTimer(nullptr, timer);
    g_modalAction(dialog);
}
// Runs a modal dialog without a user. run() does not return until the dialog closes, so the action
// and its timer have to be in place first. With a null window SetTimer picks the timer's id, which
// DriveModal receives as its third argument. Returns what run() returns, that is the dialog's
// answer.
template <class Run>
BOOL RunWith(std::function<void(HWND)> action, Run run)
{
    g_modalAction = std::move(action);
    SetTimer(nullptr, 0, 50, DriveModal);
    return run();
}
// Posted, not sent: the button is handled only after the action has returned to the dialog's
// message loop, so the dialog is never closed underneath code that still uses its handle.
void Press(HWND dialog, int id) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

TEST(ExportGifCouplingTest, ColoursAndPaletteFollowTheTable)
{
    struct Case {
        const char* what;
        int oldColors, oldPalette, colors, palette, expectColors, expectPalette;
        BOOL changed;
    };
    // The old pair tells which combo the user moved; the other one gives way. In the first row the
    // colours go from 0 to 3 while palette 1 stands still, so the palette falls back to 0. In the
    // second the palette goes from 0 to 3, so the colours fall back to 0. If both moved, neither
    // is touched.
    const Case cases[] = {
        {"32 colours while Web Safe: Adaptive", 0, 1, 3, 1, 3, 0, TRUE},
        {"Mac OS while 64 colours: Auto", 4, 0, 4, 3, 0, 3, TRUE},
        {"256 colours with Windows stays", 0, 2, 6, 2, 6, 2, FALSE},
        {"back to Auto keeps the palette", 3, 1, 0, 1, 0, 1, FALSE},
        {"Adaptive chosen keeps the colours", 3, 1, 3, 0, 3, 0, FALSE},
        {"both changed at once stay as chosen", 0, 0, 3, 2, 3, 2, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copies, because the function corrects both values in place through its parameters.
        int colors = c.colors, palette = c.palette;
        EXPECT_EQ(CoupleGifColorsAndPalette(c.oldColors, c.oldPalette, colors, palette), c.changed);
        EXPECT_EQ(colors, c.expectColors);
        EXPECT_EQ(palette, c.expectPalette);
    }
}

TEST_F(ExportDialogTest, GifCombosCoupleAndOpaqueDisablesTheThreshold)
{
    CDialSaveAsGifOptions dialog;
    dialog.m_nPalette = GIF_PALETTE_WEBSAFE;
    // Create already runs the first preview, so the source picture and the options have to be set
    // before it.
    dialog.m_sourcePreview.m_image = Image(24, 24, 32);
    ASSERT_TRUE(dialog.Create(IDD_EXPORT_GIF));
    HWND h = dialog.m_hWnd;
    EXPECT_EQ(ComboIndex(h, IDC_EXPORT_GIF_PALETTE), 1);
    EXPECT_EQ(SendDlgItemMessageW(h, IDC_EXPORT_GIF_COLORS, CB_GETCOUNT, 0, 0), 7);

    ChooseItem(h, IDC_EXPORT_GIF_COLORS, 3);   // 32 colours
    EXPECT_EQ(ComboIndex(h, IDC_EXPORT_GIF_PALETTE), 0);
    EXPECT_EQ(dialog.m_nPalette, 0);

    // The palette is Adaptive by now, so 64 colours stand on their own; choosing Mac OS next is
    // what sends the colours back to Auto.
    ChooseItem(h, IDC_EXPORT_GIF_COLORS, 4);   // 64 colours
    ChooseItem(h, IDC_EXPORT_GIF_PALETTE, 3);  // Mac OS
    EXPECT_EQ(ComboIndex(h, IDC_EXPORT_GIF_COLORS), 0);
    EXPECT_EQ(dialog.m_nColors, 0);
    EXPECT_EQ(dialog.m_nPalette, 3);

    // IDC_EXPORT_LABEL2 is the threshold slider despite its name, as the trackbar move in
    // GifOkStoresTheChosenOptions shows; IDC_EXPORT_LABEL3 is the matte button.
    EXPECT_TRUE(Enabled(h, IDC_EXPORT_LABEL2));
    ClickRadio(h, IDC_EXPORT_GIF_OPAQUE);
    EXPECT_EQ(dialog.m_nTransparency, 0);
    EXPECT_FALSE(Enabled(h, IDC_EXPORT_LABEL));
    EXPECT_FALSE(Enabled(h, IDC_EXPORT_LABEL2));
    // opaque: the loaded preview has no transparent pixels left
    EXPECT_NE(dialog.m_resultPreview.m_image.GetBitCount(), 32);
    dialog.DestroyWindow();
}

TEST_F(ExportDialogTest, GifPreviewWritesReloadsAndDeletesItsFile)
{
    const CDIB source = Image(40, 30, 32);
    CDialSaveAsGifOptions dialog;
    dialog.m_nThreshold = 40;
    dialog.m_sourcePreview.m_image = source;
    ASSERT_TRUE(dialog.Create(IDD_EXPORT_GIF));
    HWND h = dialog.m_hWnd;

    // the preview is the file SaveDibAsGif writes with the dialog's options, loaded back
    const u16 reference = TestTempDir() + u"\\gif-preview.gif";
    ASSERT_EQ(SaveDibAsGif(source.m_hDib, 0, reference.c_str(), nullptr, 0xFFFFFF, 240, FALSE, TRUE, 0, -1), 0);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(reference, bytes));
    // The size is compared as the dialog's formatted text, so the reference goes through the same
    // formatting function.
    EXPECT_EQ(Text(h, IDC_EXPORT_GIF_RESULT_SIZE), FormatByteSizeShort(static_cast<DWORD>(bytes.size())));
    // The source size counts the bare pixels: 40 * 30 at 4 bytes each, 4800 bytes without any
    // header.
    EXPECT_EQ(Text(h, IDC_EXPORT_SOURCE_SIZE), FormatByteSizeShort(40 * 30 * 4));
    ASSERT_FALSE(dialog.m_resultPreview.m_image.IsEmpty());
    EXPECT_EQ(dialog.m_resultPreview.m_image.GetWidth(), 40);
    // Neither the path kept in the dialog nor a file in the work folder may outlast a preview run;
    // the loaded picture has to live on without its file.
    EXPECT_TRUE(dialog.m_tempPath.IsEmpty());
    EXPECT_EQ(TempFilesWithExtension(u"gif"), 0);
    EXPECT_EQ(dialog.m_sourcePreview.m_bIntegerZoom, 1);

    // a changed option runs the preview again: fewer colours, a smaller file
    ChooseItem(h, IDC_EXPORT_GIF_COLORS, 1);   // 8 colours
    EXPECT_NE(Text(h, IDC_EXPORT_GIF_RESULT_SIZE), FormatByteSizeShort(static_cast<DWORD>(bytes.size())));
    EXPECT_EQ(TempFilesWithExtension(u"gif"), 0);
    dialog.DestroyWindow();
}

TEST(ExportPreviewImageTest, CropsLargeImagesToTheirMiddle)
{
    struct Case {
        int w, h, pw, ph;
        double ratio;
    };
    // Each axis is cut to 360 pixels on its own, and the ratio is source pixels over crop pixels.
    // 400x200 loses only width: 80000 / 72000 equals 400 / 360. A picture within the limit stays
    // whole with ratio 1.
    const Case cases[] = {{1000, 500, 360, 360, 500000.0 / 129600.0}, {100, 50, 100, 50, 1.0}, {400, 200, 360, 200, 400.0 / 360.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        CDIB preview;
        double ratio = 0;
        MakeExportPreviewImage(Image(c.w, c.h, 24), preview, ratio);
        EXPECT_EQ(preview.GetWidth(), c.pw);
        EXPECT_EQ(preview.GetHeight(), c.ph);
        EXPECT_DOUBLE_EQ(ratio, c.ratio);
    }
}

TEST_F(ExportDialogTest, JpegPreviewScalesTheCropSizeAndEnablesBackgroundByTransparency)
{
    CDialSaveAsJpgOptions dialog;
    dialog.m_nQuality = 70;
    dialog.m_sourcePreview.m_image = Image(1000, 500, 24);
    ASSERT_TRUE(dialog.Create(IDD_EXPORT_JPEG));
    HWND h = dialog.m_hWnd;
    EXPECT_FALSE(Enabled(h, IDC_EXPORT_COLOR));
    EXPECT_FALSE(Enabled(h, IDC_EXPORT_JPEG_BACKHEAD));
    EXPECT_EQ(dialog.m_previewImage.GetWidth(), 360);

    // the same crop written at the same quality, scaled by 500000 / 129600
    CDIB flat(dialog.m_previewImage);
    flat.m_nJpegQuality = 70;
    const u16 reference = TestTempDir() + u"\\jpeg-preview.jpg";
    ASSERT_TRUE(flat.Save(reference.c_str()));
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(reference, bytes));
    // The dialog estimates the size of the full file from the crop: a crop file of 10000 bytes
    // times 3.858 gives 38580, the fraction cut off.
    const DWORD expected = static_cast<DWORD>(bytes.size() * (500000.0 / 129600.0));
    EXPECT_EQ(Text(h, IDC_EXPORT_JPEG_RESULT_SIZE), FormatByteSizeShort(expected));
    EXPECT_EQ(TempFilesWithExtension(u"jpg"), 0);
    dialog.DestroyWindow();

    // The counterpart: with the transparency flag set and a 32-bit picture, the background colour
    // has something to fill, so its button and heading are enabled.
    CDialSaveAsJpgOptions withAlpha;
    withAlpha.m_bHasTransparency = TRUE;
    withAlpha.m_sourcePreview.m_image = Image(30, 30, 32);
    ASSERT_TRUE(withAlpha.Create(IDD_EXPORT_JPEG));
    EXPECT_TRUE(Enabled(withAlpha.m_hWnd, IDC_EXPORT_COLOR));
    EXPECT_TRUE(Enabled(withAlpha.m_hWnd, IDC_EXPORT_JPEG_BACKHEAD));
    withAlpha.DestroyWindow();
}

TEST_F(ExportDialogTest, Jp2PreviewRateFollowsTheOptions)
{
    CDialSaveAsJp2Options dialog;
    dialog.m_sourcePreview.m_image = Image(48, 48, 24);
    ASSERT_TRUE(dialog.Create(IDD_EXPORT_JP2));
    HWND h = dialog.m_hWnd;
    EXPECT_DOUBLE_EQ(dialog.m_previewImage.m_dJp2Ratio, 1.0);   // lossless
    EXPECT_FALSE(Enabled(h, IDC_EXPORT_QUALITY));
    ClickRadio(h, IDC_EXPORT_JP2_LOSSY);
    EXPECT_TRUE(Enabled(h, IDC_EXPORT_QUALITY));
    // The slider holds a step, not a ratio: step 2 becomes ratio 50 in the preview image, while
    // lossless above is ratio 1.
    MoveTrackbar(h, IDC_EXPORT_QUALITY, 2);
    EXPECT_EQ(dialog.m_nCompression, 2);
    EXPECT_DOUBLE_EQ(dialog.m_previewImage.m_dJp2Ratio, 50.0);
    EXPECT_FALSE(dialog.m_resultPreview.m_image.IsEmpty());
    EXPECT_EQ(TempFilesWithExtension(u"jp2"), 0);
    dialog.DestroyWindow();
}

TEST_F(ExportDialogTest, CancelStoresNothingAndOkStoresTheAnswers)
{
    const CDIB image = Image(20, 20, 32);
    struct Case {
        const char* what;
        std::function<BOOL()> run;
        LPCWSTR section, key;
    };
    // The cases share these variables by reference, so what one dialog stores here is what the
    // next one is given. That is why the JPEG case first sets a to -1: a value left by the JPEG
    // 2000 case would otherwise count as the image's own quality.
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    COLORREF color = 0;
    BYTE text = 0;
    const Case cases[] = {
        {"GIF", [&] { return RunGifExportOptions(image, a, color, b, c, d, e); }, u"specs", u"GifSaveOptionTransparency"},
        {"JPEG 2000", [&] { return RunJp2ExportOptions(image, a, b); }, u"specs", u"Jp2SaveOptionCompression"},
        {"JPEG", [&] { a = -1; return RunJpegExportOptions(image, a, color, TRUE); }, u"prefs", u"JpegBackgroundColor"},
        {"WBMP", [&] { return RunWbmpExportOptions(); }, u"prefs", u"1bppConversionType"},
        {"HDR", [&] { return RunHdrExportOptions(color); }, u"prefs", u"HdrBackgroundColor"},
        {"PFM", [&] { return RunPfmExportOptions(color); }, u"prefs", u"PfmBackgroundColor"},
        {"XPM", [&] { return RunXpmExportOptions(color); }, u"prefs", u"XpmBackgroundColor"},
        {"PNM", [&] { return RunPnmExportOptions(a, b, text, color); }, u"prefs", u"PnmMode"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Cancel has to come first: once OK has written the key, its presence could no longer show
        // whether Cancel stored something.
        EXPECT_FALSE(RunWith([](HWND h) { Press(h, IDCANCEL); }, k.run));
        EXPECT_FALSE(profile.Has(k.section, k.key));
        EXPECT_TRUE(RunWith([](HWND h) { Press(h, IDOK); }, k.run));
        EXPECT_TRUE(profile.Has(k.section, k.key));
    }
    for (LPCWSTR extension : {u"gif", u"jp2", u"jpg"}) EXPECT_EQ(TempFilesWithExtension(extension), 0);
    // colours are stored as decimal text
    EXPECT_EQ(profile.app.GetProfileString(u"prefs", u"HdrBackgroundColor", u""), u"16777215");
}

TEST_F(ExportDialogTest, GifOkStoresTheChosenOptions)
{
    // Left unset on purpose of the calls: the run fills them when the dialog is confirmed, so they
    // may be read only after ASSERT_TRUE(ok).
    int transparency, colors, palette, dither, threshold;
    COLORREF matte;
    const BOOL ok = RunWith(
        [](HWND h) {
            ChooseItem(h, IDC_EXPORT_GIF_COLORS, 2);
            ClickRadio(h, IDC_EXPORT_GIF_OPAQUE);
            MoveTrackbar(h, IDC_EXPORT_LABEL2, 33);
            // the matte button reports a chosen colour as it does after its pop-up
            HWND matte = GetDlgItem(h, IDC_EXPORT_LABEL3);
            // The lookup gives null when no C++ object belongs to the window; the colour then
            // stays as it was and the matte check below fails.
            if (auto* button = static_cast<CQvColorButton*>(CWnd::FromHandlePermanent(matte))) {
                // The button's own member and the message to the dialog are both set, so the new
                // colour is there whichever of the two the dialog reads.
                button->m_color = RGB(1, 2, 3);
                SendMessageW(h, WM_QV_COLORCHANGED, RGB(1, 2, 3), IDC_EXPORT_LABEL3);
            }
            Press(h, IDOK);
        },
        [&] { return RunGifExportOptions(Image(16, 16, 32), transparency, matte, colors, palette, dither, threshold); });
    ASSERT_TRUE(ok);
    EXPECT_EQ(colors, 2);
    EXPECT_EQ(transparency, 0);
    EXPECT_EQ(threshold, 33);
    EXPECT_EQ(matte, RGB(1, 2, 3));
    EXPECT_EQ(profile.app.GetProfileInt(u"specs", u"GifSaveOptionColors", -1), 2u);
    EXPECT_EQ(profile.app.GetProfileInt(u"specs", u"GifSaveOptionThreshold", -1), 33u);
    // A COLORREF keeps red in the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121.
    EXPECT_EQ(profile.app.GetProfileString(u"specs", u"GifSaveOptionMatteColor", u""), u"197121");
}

TEST_F(ExportDialogTest, JpegQualityGoesBackIntoTheImageAndIntoTheSettingOnlyFromIt)
{
    // nothing stored yet: the program's setting is proposed, not the lowest quality
    AppSettings.jpegQuality = 80;
    int proposed = 0;
    // -1 stands for an image without a quality of its own, which makes the dialog propose the
    // setting. The run is cancelled so that nothing is stored for the steps that follow.
    int quality = -1;
    COLORREF background = 0;
    EXPECT_FALSE(RunWith(
        [&](HWND h) {
            proposed = static_cast<int>(SendDlgItemMessageW(h, IDC_EXPORT_QUALITY, TBM_GETPOS, 0, 0));
            Press(h, IDCANCEL);
        },
        [&] { return RunJpegExportOptions(Image(8, 8, 24), quality, background, FALSE); }));
    EXPECT_EQ(proposed, 80);

    auto chooseThirty = [](HWND h) {
        MoveTrackbar(h, IDC_EXPORT_QUALITY, 30);
        Press(h, IDOK);
    };
    // An image with its own quality gets the answer back alone: the setting key must still be
    // absent, though the background colour is stored. This has to be checked before the next step,
    // which does write the key.
    CDIB own = Image(20, 20, 24);
    own.m_nJpegQuality = 55;
    ASSERT_TRUE(RunWith(chooseThirty, [&] { return RunJpegExportOptionsForDib(own); }));
    EXPECT_EQ(own.m_nJpegQuality, 30);
    EXPECT_FALSE(profile.Has(u"prefs", u"JpegQuality"));
    EXPECT_TRUE(profile.Has(u"prefs", u"JpegBackgroundColor"));

    // No quality is set on this image, so the answer goes to the image, the profile and
    // AppSettings alike. The ending of the path is what makes AskExportOptions choose the JPEG
    // dialog.
    CDIB fromSetting = Image(20, 20, 24);
    ASSERT_TRUE(RunWith(chooseThirty, [&] { return AskExportOptions(fromSetting, u"Z:\\x\\picture.jpg"); }));
    EXPECT_EQ(fromSetting.m_nJpegQuality, 30);
    EXPECT_EQ(profile.app.GetProfileInt(u"prefs", u"JpegQuality", -1), 30u);
    EXPECT_EQ(AppSettings.jpegQuality, 30);

    CDIB cancelled = Image(20, 20, 24);
    cancelled.m_nJpegQuality = 55;
    EXPECT_FALSE(RunWith([](HWND h) { Press(h, IDCANCEL); }, [&] { return RunJpegExportOptionsForDib(cancelled); }));
    EXPECT_EQ(cancelled.m_nJpegQuality, 55);
}

TEST_F(ExportDialogTest, PnmProposesTheBitmapAndDithersOnlyThere)
{
    int mode = -1, dithering = -1;
    BYTE text = 0;
    COLORREF color = 0;
    // Each flag starts as the opposite of what is expected, so an action that never ran cannot
    // pass the checks.
    bool bitmapChecked = false, ditherOnBitmap = false, ditherOnPixelmap = true;
    ASSERT_TRUE(RunWith(
        [&](HWND h) {
            bitmapChecked = IsDlgButtonChecked(h, IDC_EXPORT_PNM_BITMAP) == BST_CHECKED;
            ditherOnBitmap = Enabled(h, IDC_EXPORT_PNM_DITHER_BAYER);
            ClickRadio(h, IDC_EXPORT_PNM_PIXELMAP);
            ditherOnPixelmap = Enabled(h, IDC_EXPORT_PNM_DITHER_BAYER);
            Press(h, IDOK);
        },
        [&] { return RunPnmExportOptions(mode, dithering, text, color); }));
    EXPECT_TRUE(bitmapChecked);
    EXPECT_TRUE(ditherOnBitmap);
    EXPECT_FALSE(ditherOnPixelmap);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(profile.app.GetProfileInt(u"prefs", u"PnmMode", -1), 2u);
}

TEST_F(ExportDialogTest, FormatsWithoutOptionsAskNothing)
{
    CDIB image = Image(8, 8, 24);
    bool shown = false;
    // A format without options, an empty path and a null path all answer TRUE, which lets the
    // export go on. The cast gives the null entry the same type as the strings, as the braced list
    // needs.
    for (LPCWSTR path : {u"Z:\\x\\picture.png", u"Z:\\x\\picture.bmp", u"", static_cast<LPCWSTR>(nullptr)}) {
        g_modalAction = [&](HWND h) {
            shown = true;
            Press(h, IDCANCEL);
        };
        // RunWith does not fit here, since no dialog is expected to end its timer. Should one
        // appear after all, the action cancels it and sets shown, so the test fails instead of
        // waiting forever.
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, DriveModal);
        EXPECT_TRUE(AskExportOptions(image, path));
        // 60 ms of messages give the 20 ms timer time to fire and look for a dialog. DriveModal
        // stops the timer only when it finds one, so it is stopped by hand afterwards.
        PumpMessages(60);
        KillTimer(nullptr, timer);
    }
    EXPECT_FALSE(shown);
    // The cross-check: a format with options does open its dialog, and its Cancel comes back as
    // FALSE.
    EXPECT_FALSE(RunWith([](HWND h) { Press(h, IDCANCEL); }, [&] { return AskExportOptions(image, u"Z:\\x\\p.wbmp"); }));
}

TEST_F(ExportDialogTest, Screenshots)
{
    const CDIB picture = Image(120, 90, 32);
    struct Shot {
        const char* name;
        std::function<CQvDialog*()> make;
        UINT id;
    };
    const Shot shots[] = {
        {"export_gif", [&] { auto* d = new CDialSaveAsGifOptions; d->m_sourcePreview.m_image = picture; return d; }, IDD_EXPORT_GIF},
        {"export_jp2", [&] { auto* d = new CDialSaveAsJp2Options; d->m_nLossy = 1; d->m_sourcePreview.m_image = picture; return d; }, IDD_EXPORT_JP2},
        {"export_jpeg", [&] { auto* d = new CDialSaveAsJpgOptions; d->m_bHasTransparency = TRUE; d->m_sourcePreview.m_image = picture; return d; }, IDD_EXPORT_JPEG},
        {"export_wbmp", [] { return new CDialSaveAsWbmpOptions; }, IDD_EXPORT_WBMP},
        {"export_hdr", [] { return new CDialSaveAsHdrOptions; }, IDD_EXPORT_HDR},
        {"export_pfm", [] { return new CDialSaveAsPfmOptions; }, IDD_EXPORT_PFM},
        {"export_xpm", [] { return new CDialSaveAsXpmOptions; }, IDD_EXPORT_XPM},
        {"export_pnm", [] { return new CDialSaveAsPnmOptions; }, IDD_EXPORT_PNM},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        // make() hands over a dialog created with new; the unique_ptr owns it from here. Create
        // makes it modeless, so the loop goes on without a timer, and the window is destroyed
        // before its object.
        std::unique_ptr<CQvDialog> dialog(s.make());
        ASSERT_TRUE(dialog->Create(s.id));
        dialog->ShowWindow(SW_SHOW);
        dialog->UpdateWindow();
        PumpMessages(50);
        EXPECT_TRUE(SaveDialogScreenshot(dialog->m_hWnd, s.name));
        dialog->DestroyWindow();
    }
}

// Every stored choice of the export dialogs, changed and confirmed, is what the stored options
// give back the next time, in the order the dialog shows them, and what the next opening shows.
TEST_F(ExportDialogTest, EveryChoiceConfirmedComesBackFromTheStoredOptions)
{
    const CDIB image = Image(20, 20, 32);
    struct Case {
        const char* what;
        std::vector<DialogField> fields;
        std::function<BOOL()> run;
        std::function<std::vector<long long>()> stored;   // the stored values in the order of the fields
    };
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    COLORREF color = 0;
    BYTE text = 0;
    // Builds the case of a dialog whose only field is a background colour. The lambdas copy the
    // function pointers, because they are called long after these parameters are gone.
    auto background = [](const char* what, void (*load)(COLORREF&), BOOL (*run)(COLORREF&)) {
        return Case{what,
                    {{"background", FieldKind::Color, IDC_EXPORT_COLOR, nullptr, RGB(40, 90, 160)}},
                    [run] {
                        COLORREF chosen = 0;
                        return run(chosen);
                    },
                    [load] {
                        COLORREF stored = 0;
                        load(stored);
                        return std::vector<long long>{stored};
                    }};
    };
    // The order of the fields matters twice. The fields are changed in it, so one that depends on
    // another must come while it can still be set: PNM dithering before the mode that disables it.
    // And each stored list must follow it, as the values are compared by index.
    const Case cases[] = {
        {"GIF",
         {{"palette", FieldKind::Combo, IDC_EXPORT_GIF_PALETTE, nullptr, 0, 2},   // Windows, which 256 colours keeps
          {"colours", FieldKind::Combo, IDC_EXPORT_GIF_COLORS},
          {"dithering", FieldKind::Combo, IDC_EXPORT_GIF_DITHER},
          {"transparency", FieldKind::Radio, IDC_EXPORT_GIF_OPAQUE},
          {"threshold", FieldKind::Slider, IDC_EXPORT_LABEL2},
          {"matte", FieldKind::Color, IDC_EXPORT_LABEL3, nullptr, RGB(200, 30, 90)}},
         [&] { return RunGifExportOptions(image, a, color, b, c, d, e); },
         [] {
             int transparency, colors, palette, dither, threshold;
             COLORREF matte;
             LoadGifExportOptions(transparency, matte, colors, palette, dither, threshold);
             // The palette comes before the colours here, as in the fields above, although
             // LoadGifExportOptions takes them the other way round.
             return std::vector<long long>{palette, colors, dither, transparency, threshold, matte};
         }},
        {"JPEG 2000",
         {{"lossy", FieldKind::Radio, IDC_EXPORT_JP2_LOSSLESS}, {"compression", FieldKind::Slider, IDC_EXPORT_QUALITY}},
         [&] { return RunJp2ExportOptions(image, a, b); },
         [] {
             int lossy, compression;
             LoadJp2ExportOptions(lossy, compression);
             return std::vector<long long>{lossy, compression};
         }},
        {"JPEG",
         {{"quality", FieldKind::Slider, IDC_EXPORT_QUALITY}, {"background", FieldKind::Color, IDC_EXPORT_COLOR, nullptr, RGB(5, 60, 7)}},
         [&] {
             a = -1;   // the stored quality, not an image's own
             return RunJpegExportOptions(image, a, color, TRUE);
         },
         [] {
             int quality;
             COLORREF backgroundColor;
             LoadJpegExportOptions(quality, backgroundColor);
             return std::vector<long long>{quality, backgroundColor};
         }},
        {"PNM",
         {{"dithering", FieldKind::Radio, IDC_EXPORT_PNM_DITHER_FS},   // offered only for bitmaps, the first mode
          {"mode", FieldKind::Radio, IDC_EXPORT_PNM_BITMAP},
          {"text form", FieldKind::Check, IDC_EXPORT_PNM_ASCII},
          {"background", FieldKind::Color, IDC_EXPORT_COLOR, nullptr, RGB(70, 80, 90)}},
         [&] { return RunPnmExportOptions(a, b, text, color); },
         [] {
             int mode, dithering;
             BYTE textForm;
             COLORREF backgroundColor;
             LoadPnmExportOptions(mode, dithering, textForm, backgroundColor);
             return std::vector<long long>{dithering, mode, textForm, backgroundColor};
         }},
        {"WBMP", {{"conversion", FieldKind::Radio, IDC_EXPORT_WBMP_FS}}, [] { return RunWbmpExportOptions(); },
         [] { return std::vector<long long>{LoadWbmpConversionType()}; }},
        background("HDR", LoadHdrExportOptions, RunHdrExportOptions),
        background("PFM", LoadPfmExportOptions, RunPfmExportOptions),
        background("XPM", LoadXpmExportOptions, RunXpmExportOptions),
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<std::string> before, confirmed, shown;
        ASSERT_TRUE(RunWith(
            [&](HWND h) {
                ChangeEveryField(h, k.fields, before, confirmed);
                Press(h, IDOK);
            },
            k.run));
        const std::vector<long long> values = k.stored();
        // Guards the loop below, which uses one index for the values, the fields and the confirmed
        // texts.
        ASSERT_EQ(values.size(), k.fields.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(FieldText(k.fields[i].kind, values[i]), confirmed[i]) << k.fields[i].name << " as stored";
        // The second opening changes nothing and only reads the fields, so what it shows comes
        // from what the first one stored.
        ASSERT_TRUE(RunWith(
            [&](HWND h) {
                shown = FieldValues(h, k.fields);
                Press(h, IDOK);
            },
            k.run));
        ExpectFieldsKept(k.fields, before, confirmed, shown);
    }
}

}  // namespace exportoptionstest
