// The conversion optimizers (their first look, the matte and background coupling, the
// threshold, the colour-count and palette coupling, the indexed preview, Cancel and OK), the
// background colour dialog of the transparency fill and the icon snapshot dialog (controls by
// choice, the browsed picture in lower case, the remembered folder); screenshots of each.
#include "tests/support/TestSupport.h"
#include "tests/iconmodel/IconTestImages.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "tests/support/DialogItems.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconSnapshotDialog.h"
#include "iconeditor/IconViewProjectDialogs.h"
#include "iconeditor/OptimizerDialogs.h"
#include "image/PackedDib.h"
#include "resources/optimizers_ids.h"
#include <commctrl.h>
#include <functional>

namespace {

// 8 x 8: opaque red on the left half, fully transparent on the right, alpha 10 in column 4.
HGLOBAL Fixture()
{
    // Values are 0xAARRGGBB. Column 4 has alpha 0x0A, which is 10 and so below the default
    // threshold of 20. It therefore counts as transparent together with columns 5 to 7, giving 8
    // rows of 4 background pixels.
    return MakeDib32(8, 8, [](int x, int) -> uint32_t {
        if (x < 4) return 0xFFFF0000;
        if (x == 4) return 0x0AFF0000;
        return 0x00000000;
    });
}

// How many pixels of the preview's picture have the colour (0x00RRGGBB).
int CountColor(const CDIB& image, DWORD rgb)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            BYTE r = 0, g = 0, b = 0, a = 0;
            GetDibPixel(image.m_hDib, x, y, &r, &g, &b, &a);
            // Red is the high byte here, the reverse of a COLORREF: blue is 0x0000FF for this
            // function but RGB(0, 0, 255) for the dialog members. Alpha is read but not compared.
            if ((static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | b) == rgb) ++count;
        }
    return count;
}

// The palette index of a pixel of an 8-bit picture (y from the top).
int PixelIndex(const CDIB& image, int x, int y)
{
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(image.m_hDib));
    // A positive height means the rows are stored bottom-up, so y has to be mirrored: in a picture
    // 8 rows high, y 0 is stored row 7. With a negative height the stored order already runs from
    // the top.
    const int row = header->biHeight > 0 ? header->biHeight - 1 - y : y;
    // The stride is used instead of the width because DIB rows are padded to four bytes. At 8 bits
    // one byte is one pixel, so x is added directly; other depths must not be passed in.
    const int index = DibPixels(header)[row * DibStride(header->biWidth, 8) + x];
    GlobalUnlock(image.m_hDib);
    return index;
}

// CB_SETCURSEL changes the selection without notifying the parent, so CBN_SELCHANGE is sent by
// hand. Without it the dialog would not react to the new entry.
void SelectInCombo(HWND dialog, int id, int index)
{
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The tests share the global settings and two global hooks. The settings are copied when the
// fixture is constructed, reset to their defaults in SetUp and put back in TearDown, so what one
// test stores by pressing OK does not reach the next.
class OptimizerDialogsTest : public ::testing::Test {
protected:
    AppSettingsValues saved = AppSettings;
    void SetUp() override
    {
        PrepareDialogLook();
        RouteFrameworkMessageBoxes();
        AppSettings = AppSettingsValues();   // a first run
        source.SetDib(Fixture());
    }
    void TearDown() override
    {
        // The hooks are global as well and are cleared, so a later test does not run this test's
        // replacement by accident.
        g_pfnRunOptimizerDialog = nullptr;
        CDialIconSnapshot::s_pfnPromptBackgroundFile = nullptr;
        AppSettings = saved;
    }
    CDIB source;
};

// The dialog under test, reached from the run function's hook.
CDialImage32To24BppOptions* g_running = nullptr;
// The test sets this step before calling a run function. The run function calls RunWithStep
// through its hook, and that passes the live window and the dialog object to the step.
std::function<void(HWND, CDialImage32To24BppOptions&)> g_step;
INT_PTR RunWithStep(CDialImage32To24BppOptions& dialog)
{
    g_running = &dialog;
    // The result of the modal run is handed back unchanged, so the run function can tell OK from
    // Cancel.
    const INT_PTR result = RunModal(dialog, [&](HWND d) { g_step(d, dialog); });
    g_running = nullptr;
    return result;
}

// One dialog session goes through the defaults, the coupled colours, the uncoupled colours and
// threshold 0. The order matters, since each stage starts from the colours the previous one left
// behind.
TEST_F(OptimizerDialogsTest, FirstRunDefaultsKeepIdenticalAndThreshold)
{
    g_pfnRunOptimizerDialog = RunWithStep;
    g_step = [](HWND d, CDialImage32To24BppOptions& dialog) {
        // a first run: white matte, magenta background, threshold 20
        EXPECT_EQ(dialog.m_matteButton.m_color & 0xFFFFFF, RGB(255, 255, 255));
        // The mask drops the high byte of the stored colour, so only red, green and blue are
        // compared.
        EXPECT_EQ(dialog.m_backgroundButton.m_color & 0xFFFFFF, RGB(255, 0, 255));
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_OPT_THRESHOLD, TBM_GETPOS, 0, 0), 20);
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_OPT_THRESHOLD, TBM_GETRANGEMAX, 0, 0), 40);
        EXPECT_EQ(dialog.m_sourcePreview.m_bIntegerZoom, 1);
        EXPECT_EQ(dialog.m_finalPreview.m_image.GetBitCount(), 24);
        EXPECT_EQ(CountColor(dialog.m_finalPreview.m_image, 0xFF00FF), 8 * 4);   // columns 4..7
        SaveDialogScreenshot(d, "dialog_1551_rgb_optimizer");

        // keep-identical, then a black matte: the background and the transparent parts turn black
        CheckDlgButton(d, IDC_OPT_SAME_AS_MATTE, BST_CHECKED);
        // CheckDlgButton only changes the check mark. The click notification has to follow, or the
        // dialog would not learn of the new state.
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_OPT_SAME_AS_MATTE, BN_CLICKED), 0);
        dialog.m_matteButton.m_color = RGB(0, 0, 0);
        // Picking a colour is imitated in two steps: the button gets the colour, then the dialog
        // is sent the message with the colour in wParam and the button's id in lParam.
        SendMessageW(d, WM_QV_COLORCHANGED, RGB(0, 0, 0), IDC_OPT_MATTE);
        EXPECT_EQ(dialog.m_backgroundColor, RGB(0, 0, 0));
        EXPECT_EQ(dialog.m_backgroundButton.m_color & 0xFFFFFF, RGB(0, 0, 0));
        EXPECT_EQ(CountColor(dialog.m_finalPreview.m_image, 0xFF00FF), 0);
        // The matte alone was changed, yet the 32 pixels that were magenta are now black, which
        // shows that the coupled background reached the preview too.
        EXPECT_EQ(CountColor(dialog.m_finalPreview.m_image, 0x000000), 8 * 4);

        // threshold 0: no pixel counts as transparent, none takes the background colour
        CheckDlgButton(d, IDC_OPT_SAME_AS_MATTE, BST_UNCHECKED);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_OPT_SAME_AS_MATTE, BN_CLICKED), 0);
        dialog.m_backgroundButton.m_color = RGB(0, 0, 255);
        SendMessageW(d, WM_QV_COLORCHANGED, RGB(0, 0, 255), IDC_OPT_BACKGROUND);
        EXPECT_EQ(dialog.m_matteColor, RGB(0, 0, 0));   // not coupled any more
        // The background pixels follow the new blue at once, and there are still 32 of them
        // because the threshold is still 20.
        EXPECT_EQ(CountColor(dialog.m_finalPreview.m_image, 0x0000FF), 8 * 4);
        SendDlgItemMessageW(d, IDC_OPT_THRESHOLD, TBM_SETPOS, TRUE, 0);
        // TBM_SETPOS moves the slider without telling the parent, so the scroll message is sent by
        // hand to make the dialog read the new position.
        SendMessageW(d, WM_HSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_OPT_THRESHOLD)));
        EXPECT_EQ(dialog.m_nThreshold, 0);
        EXPECT_EQ(CountColor(dialog.m_finalPreview.m_image, 0x0000FF), 0);
        PostMessageW(d, WM_COMMAND, IDOK, 0);
    };
    // The start values differ from all the expected results, so each check below proves that the
    // run function wrote its output.
    COLORREF matte = 1, background = 1;
    int threshold = -1, keep = -1;
    EXPECT_TRUE(RunImage32To24BppOptions(source, matte, background, threshold, keep));
    EXPECT_EQ(matte, RGB(0, 0, 0));
    EXPECT_EQ(background, RGB(0, 0, 255));
    EXPECT_EQ(threshold, 0);
    // The step never touches this option, so the 1 comes from the first-run settings.
    EXPECT_EQ(keep, 1);
    // OK stores the options for both dialogs
    EXPECT_EQ(AppSettings.image32ToIndexOptionThreshold, 0);
    EXPECT_EQ(AppSettings.image32ToIndexOptionBackgroundColor, RGB(0, 0, 255));
}

TEST_F(OptimizerDialogsTest, CancelStoresNothing)
{
    g_pfnRunOptimizerDialog = RunWithStep;
    g_step = [](HWND d, CDialImage32To24BppOptions&) {
        // 33 lies inside the slider's range of 0 to 40 and differs from the default 20, so a value
        // stored in spite of Cancel would be noticed.
        SendDlgItemMessageW(d, IDC_OPT_THRESHOLD, TBM_SETPOS, TRUE, 33);
        SendMessageW(d, WM_HSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_OPT_THRESHOLD)));
        CheckDlgButton(d, IDC_OPT_SHOW_TRANSPARENT, BST_UNCHECKED);
        PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    };
    // The settings are copied after SetUp has reset them and before the dialog runs, so the
    // comparison below shows just what the dialog changed.
    const AppSettingsValues before = AppSettings;
    COLORREF matte = 0, background = 0;
    int colors = 0, palette = 0, dither = 0, threshold = 0, keep = 0;
    EXPECT_FALSE(RunImage32ToIndexedOptions(source, colors, palette, dither, matte, background, threshold, keep));
    EXPECT_EQ(AppSettings.image32ToIndexOptionThreshold, before.image32ToIndexOptionThreshold);
    EXPECT_EQ(AppSettings.image32ToIndexOptionKeepTransparencyEditor, before.image32ToIndexOptionKeepTransparencyEditor);
    // The outputs are filled even though the function returns false: the threshold is the stored
    // 20, neither the 0 passed in nor the 33 set on the slider.
    EXPECT_EQ(threshold, 20);   // the stored values come back
    EXPECT_EQ(background, RGB(255, 0, 255));
}

TEST_F(OptimizerDialogsTest, IndexedListsCoupleAndEightColoursKeepTheBackgroundEntry)
{
    g_pfnRunOptimizerDialog = RunWithStep;
    g_step = [](HWND d, CDialImage32To24BppOptions& base) {
        // The hook only knows the base class. The cast holds because this test opens its dialog
        // through RunImage32ToIndexedOptions; a step shared with the 24-bit dialog could not do
        // this.
        auto& dialog = static_cast<CDialImage32ToIndexedOptions&>(base);
        SaveDialogScreenshot(d, "dialog_1552_indexed_optimizer");
        // 64 colours, then "Web Safe": the count goes back to Auto
        SelectInCombo(d, IDC_OPT_COLORS, 4);
        // The member holds the position in the list and not a number of colours: 4 stands for 64
        // colours.
        EXPECT_EQ(dialog.m_nColors, 4);
        SelectInCombo(d, IDC_OPT_PALETTE, 1);
        EXPECT_EQ(dialog.m_nPalette, 1);
        EXPECT_EQ(dialog.m_nColors, 0);
        // Both the member and the list are checked, since the dialog has to reset its own value
        // and also show the change.
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_OPT_COLORS, CB_GETCURSEL, 0, 0), 0);
        // "Windows", then 32 colours: the palette goes back to Adaptive
        SelectInCombo(d, IDC_OPT_PALETTE, 2);
        // The palette is at entry 2 when the count changes, so the 0 expected next can only come
        // from the coupling in the other direction.
        SelectInCombo(d, IDC_OPT_COLORS, 3);
        EXPECT_EQ(dialog.m_nPalette, 0);
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_OPT_PALETTE, CB_GETCURSEL, 0, 0), 0);
        // entry "8": an 8-colour image whose last entry is the background colour
        SelectInCombo(d, IDC_OPT_COLORS, 1);
        const CDIB& preview = dialog.m_finalPreview.m_image;
        // The colour table and the index bytes read below exist in this form only in an 8-bit
        // picture.
        ASSERT_EQ(preview.GetBitCount(), 8);
        auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(preview.m_hDib));
        // The palette size is in bytes, so 32 bytes would be 8 entries of four bytes each.
        const int entries = GetDibPaletteSize(header) / static_cast<int>(sizeof(RGBQUAD));
        // Index 7 is the eighth entry. It is copied while the memory is locked, because the
        // pointer must not be used after the unlock.
        const RGBQUAD last = reinterpret_cast<RGBQUAD*>(DibColorTable(header))[7];
        GlobalUnlock(preview.m_hDib);
        // The table may be longer than eight entries, which is why the loop below checks the
        // indices the pixels really use.
        EXPECT_GE(entries, 8);
        EXPECT_EQ(RGB(last.rgbRed, last.rgbGreen, last.rgbBlue), RGB(255, 0, 255));
        // no pixel uses an entry past the eighth
        for (int y = 0; y < preview.GetHeight(); ++y)
            for (int x = 0; x < preview.GetWidth(); ++x) EXPECT_LT(PixelIndex(preview, x, y), 8) << x << "," << y;
        // The reserved entry keeps the background exact: all 32 transparent pixels are pure
        // magenta and not a nearby colour.
        EXPECT_EQ(CountColor(preview, 0xFF00FF), 8 * 4);
        PostMessageW(d, WM_COMMAND, IDOK, 0);
    };
    COLORREF matte = 0, background = 0;
    int colors = -1, palette = -1, dither = -1, threshold = 0, keep = 0;
    EXPECT_TRUE(RunImage32ToIndexedOptions(source, colors, palette, dither, matte, background, threshold, keep));
    // The output is the list position again: 1 for the entry "8", which OptimizerColorCount turns
    // into 8 further down.
    EXPECT_EQ(colors, 1);
    EXPECT_EQ(palette, 0);
    EXPECT_EQ(dither, 1);
    EXPECT_EQ(AppSettings.image32ToIndexOptionColors, 1);
    // Position 0 is Auto and has no fixed number, so it gives 0. Callers have to treat that as a
    // special case and not as a count.
    EXPECT_EQ(OptimizerColorCount(0), 0);
    EXPECT_EQ(OptimizerColorCount(1), 8);
    EXPECT_EQ(OptimizerColorCount(6), 256);
}

TEST_F(OptimizerDialogsTest, BackgroundColourDialogShowsItsColour)
{
    CDialImageBackgroundColor dialog;
    dialog.m_color = RGB(10, 20, 30);
    EXPECT_EQ(RunModal(dialog,
                       [](HWND d) {
                           SaveDialogScreenshot(d, "dialog_1550_background_color");
                           PostMessageW(d, WM_COMMAND, IDOK, 0);
                       }),
              IDOK);
    // OK without any change has to give back the very colour that was put in.
    EXPECT_EQ(dialog.m_color, RGB(10, 20, 30));
}

TEST_F(OptimizerDialogsTest, SnapshotDialogEnablesFileControlsForCustomImageAndStoresLowerCase)
{
    // The replacement answers in place of a real file prompt, returning path and folder through
    // its reference parameters and TRUE for an accepted choice. Mixed case and an umlaut are there
    // to show what the dialog does to the text.
    CDialIconSnapshot::s_pfnPromptBackgroundFile = [](CString& path, CString& folder, CWnd*) {
        path = u"Z:\\Pictures\\Ärger\\BACK Ground.PNG";
        folder = u"Z:\\Pictures\\Ärger";
        return TRUE;
    };
    CDialIconSnapshot dialog;
    dialog.m_nOrder = 0;
    dialog.m_bShow32 = dialog.m_bShow8 = 1;
    dialog.m_bIconTitle = 1;
    dialog.m_bFormatCaptions = 1;
    dialog.m_nBackground = 0;
    dialog.m_strTitle = u"Icons";
    // Each member starts at the opposite of what is expected, so a state that was never read fails
    // its check.
    struct Seen {
        bool fileAtChecker = true, fileAtTransparent = true, fileAtCustom = false, browseAtCustom = false;
        bool colorWithoutCustom = true, colorWithCustom = false, titleWithout = true;
    } seen;
    EXPECT_EQ(RunModal(dialog,
                       [&](HWND d) {
                           SaveDialogScreenshot(d, "dialog_1415_icon_snapshot");
                           seen.fileAtChecker = Enabled(d, IDC_SNAP_FILE_EDIT);
                           seen.colorWithoutCustom = Enabled(d, IDC_SNAP_TEXT_COLOR);
                           // a radio of the background group becomes the only one checked
                           auto choose = [&](int id) {
                               // CheckDlgButton sets a single button and does not clear its
                               // neighbours, so every radio of the group is written before the
                               // click is announced.
                               for (int radio : {IDC_SNAP_CHECKER, IDC_SNAP_MACINTOSH, IDC_SNAP_WHITE, IDC_SNAP_BLACK,
                                                 IDC_SNAP_TRANSPARENT, IDC_SNAP_CUSTOM})
                                   CheckDlgButton(d, radio, radio == id ? BST_CHECKED : BST_UNCHECKED);
                               SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
                           };
                           auto set = [&](int id, bool on) {
                               CheckDlgButton(d, id, on ? BST_CHECKED : BST_UNCHECKED);
                               SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
                           };
                           choose(IDC_SNAP_TRANSPARENT);
                           // Either control being enabled would spoil this result, whereas the
                           // custom case below needs all of its controls enabled at once.
                           seen.fileAtTransparent = Enabled(d, IDC_SNAP_FILE_EDIT) || Enabled(d, IDC_SNAP_MODE);
                           choose(IDC_SNAP_CUSTOM);
                           seen.fileAtCustom = Enabled(d, IDC_SNAP_FILE_EDIT) && Enabled(d, IDC_SNAP_MODE) &&
                                               Enabled(d, IDC_SNAP_FILE_LABEL);
                           seen.browseAtCustom = Enabled(d, IDC_SNAP_BROWSE);
                           set(IDC_SNAP_CUSTOM_COLOR, true);
                           seen.colorWithCustom = Enabled(d, IDC_SNAP_TEXT_COLOR);
                           set(IDC_SNAP_TITLE, false);
                           seen.titleWithout = Enabled(d, IDC_SNAP_TITLE_EDIT);
                           // Sent and not posted, so the browse has finished and the path is in
                           // place before OK is handled.
                           SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_SNAP_BROWSE, BN_CLICKED), 0);
                           PostMessageW(d, WM_COMMAND, IDOK, 0);
                       }),
              IDOK);
    EXPECT_FALSE(seen.fileAtChecker);
    EXPECT_FALSE(seen.fileAtTransparent);
    EXPECT_TRUE(seen.fileAtCustom);
    EXPECT_TRUE(seen.browseAtCustom);
    EXPECT_FALSE(seen.colorWithoutCustom);
    EXPECT_TRUE(seen.colorWithCustom);
    EXPECT_FALSE(seen.titleWithout);
    // The custom image is the sixth radio of the group, counted from 0.
    EXPECT_EQ(dialog.m_nBackground, 5);
    // Only the letters A to Z are lowered; the umlaut keeps its capital form. The remembered
    // folder below is stored exactly as the prompt returned it.
    EXPECT_EQ(u16(dialog.m_strBackgroundFile), u"z:\\pictures\\Ärger\\back ground.png");
    EXPECT_EQ(u16(AppSettings.iconSnapshotBackgroundImageDefDir), u"Z:\\Pictures\\Ärger");

    // a cancelled browse still remembers the folder it ended in
    CDialIconSnapshot::s_pfnPromptBackgroundFile = [](CString&, CString& folder, CWnd*) {
        // Only the folder is set and FALSE is returned, as when the user changes folder and then
        // cancels.
        folder = u"Z:\\Elsewhere";
        return FALSE;
    };
    CDialIconSnapshot again;
    again.m_nOrder = 0;
    again.m_nBackground = 5;
    again.m_strBackgroundFile = u"Z:\\Keep.PNG";
    EXPECT_EQ(RunModal(again,
                       [](HWND d) {
                           SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_SNAP_BROWSE, BN_CLICKED), 0);
                           PostMessageW(d, WM_COMMAND, IDOK, 0);
                       }),
              IDOK);
    // The old path keeps its capitals even though OK was pressed, so lower case is applied to a
    // newly browsed path and not to one that was already there.
    EXPECT_EQ(u16(again.m_strBackgroundFile), u"Z:\\Keep.PNG");
    EXPECT_EQ(u16(AppSettings.iconSnapshotBackgroundImageDefDir), u"Z:\\Elsewhere");
}

}  // namespace
