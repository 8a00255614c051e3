// The new-icon-from-image dialogs: previews built with progress, the rows a filter or a
// dithering change rebuilds, previews and check boxes kept in step, the dark frames, the
// add-formats mode, and the batch dialogs' enabling.
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include "tests/support/DialogItems.h"
#include "common/StatusProgress.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "image/PackedDib.h"
#include "resources/shelldialogs_ids.h"
#include "shell/dialogs/NewIconFromImageDialogs.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectOps.h"
#include <memory>

namespace {

// A width x width 32-bit picture: a colour gradient with a transparent corner.
HGLOBAL MakePicture(int width)
{
    // The handle belongs to the caller, who must release it with GlobalFree. It is null when the
    // bitmap could not be made.
    HGLOBAL dib = CreateDib(width, width, 32);
    if (!dib) return nullptr;
    auto* header = static_cast<BYTE*>(GlobalLock(dib));
    BYTE* p = DibPixels(header);
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x) {
            // A 32-bit row is always a whole number of DWORDs, so rows follow each other without
            // padding. At width 64 the pixel (1, 2) starts at byte (2 * 64 + 1) * 4 = 516.
            BYTE* px = p + (static_cast<size_t>(y) * width + x) * 4;
            // Dividing by width rather than width - 1 keeps the value below 255: at width 64 the
            // last column gets 63 * 255 / 64 = 251.
            px[0] = static_cast<BYTE>(x * 255 / width);
            px[1] = static_cast<BYTE>(y * 255 / width);
            px[2] = 128;
            // Alpha 0 covers a quarter of each side, so a width of 64 gives a transparent block of
            // 16 x 16 pixels.
            px[3] = (x < width / 4 && y < width / 4) ? 0 : 255;
        }
    GlobalUnlock(dib);
    return dib;
}

// Takes the place of the program's progress display: it counts beginnings and endings and keeps
// each (done, total) pair in order, so that a test can compare the whole sequence.
class RecordingSink : public IStatusProgressSink {
public:
    void BeginStatusProgress(LPCWSTR) override { ++begun; }
    void StepStatusProgress(UINT done, UINT total) override { steps.push_back({done, total}); }
    void EndStatusProgress() override { ++ended; }
    int begun = 0, ended = 0;
    std::vector<std::pair<UINT, UINT>> steps;
};

}  // namespace

TEST(NewIconFromImage, PreviewsAreBuiltWithProgressInTwelfths)
{
    PrepareDialogLook();
    HGLOBAL picture = MakePicture(64);
    ASSERT_TRUE(picture);
    RecordingSink sink;
    // The sink is a local object, so the global pointer must go back to the old one before this
    // test returns, or later progress would reach a dead object.
    IStatusProgressSink* oldSink = GetStatusProgressSink();
    SetStatusProgressSink(&sink);
    const BOOL oldEnabled = g_progressEnabled;
    g_progressEnabled = TRUE;
    {
        // Neither dialog is run: the previews already exist once the constructor returns. The
        // Windows dialog comes first, which fixes the order of the recorded steps.
        CDialNewIconFromImage windows(picture);
        CDialNewIconFromImageMac mac(picture);
        EXPECT_EQ(windows.m_previews.size(), 13u);
        EXPECT_EQ(mac.m_previews.size(), 10u);
        for (auto& p : windows.m_previews) EXPECT_TRUE(p && p->m_bmColor.GetSafeHandle());
        EXPECT_EQ(windows.m_previews[12]->m_nWidth, 256);
        EXPECT_EQ(windows.m_previews[4]->m_nBitCount, 8);
        EXPECT_EQ(mac.m_previews[0]->m_nWidth, 128);
        EXPECT_TRUE(mac.m_previews[0]->m_bMac);
    }
    SetStatusProgressSink(oldSink);
    g_progressEnabled = oldEnabled;
    EXPECT_EQ(sink.begun, 2);
    EXPECT_EQ(sink.ended, 2);
    std::vector<std::pair<UINT, UINT>> expected;
    // The Windows dialog builds 13 previews against a total of 12, so its last step is held at 12:
    // 1/12, 2/12 up to 12/12, then 12/12 again.
    for (UINT i = 1; i <= 13; ++i) expected.push_back({i < 12u ? i : 12u, 12u});
    // The Mac dialog counts against the same total of 12 but has ten previews, so its steps end at
    // 10/12.
    for (UINT i = 1; i <= 10; ++i) expected.push_back({i, 12u});
    EXPECT_EQ(sink.steps, expected);
    // The flag is program-wide and must be down again once the constructors are done.
    EXPECT_FALSE(g_makingIconFromImage);
    GlobalFree(picture);
}

TEST(NewIconFromImage, FilterRebuildsTheSmallRowsAndDitheringTheOthers)
{
    PrepareDialogLook();
    HGLOBAL picture = MakePicture(64);
    // The filter starts off with a stored strength of 10, so pressing its box turns it on and
    // moving the slider to 15 is a real change.
    AppSettings.applyFilterToCreateIconFromImage = 0;
    AppSettings.applyFilterToCreateIconFromImageValue = 10;
    CDialNewIconFromImage dialog(picture);
    dialog.m_formats.assign(kWindowsFromImageCount, TRUE);
    std::vector<int> afterFilter, afterSlider, afterDither;
    int filterOnDuringDialog = -1;
    RunModal(dialog, [&](HWND d) {
        SaveDialogScreenshot(d, "new_icon_from_image_1309");
        Press(d, IDC_FROMIMAGE_FILTER);
        // The counters keep adding up while the dialog is open, so a copy is taken after each
        // action to tell the effects apart.
        afterFilter = dialog.m_rowBuilds;
        filterOnDuringDialog = AppSettings.applyFilterToCreateIconFromImage;
        HWND slider = GetDlgItem(d, IDC_FROMIMAGE_STRENGTH);
        SendMessageW(slider, TBM_SETPOS, TRUE, 15);
        // TBM_SETPOS moves the thumb without telling the parent. This message is what the dialog
        // gets when the user lets go of the thumb.
        SendMessageW(d, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(slider));
        afterSlider = dialog.m_rowBuilds;
        Press(d, IDC_FROMIMAGE_DITHER);
        afterDither = dialog.m_rowBuilds;
        Press(d, IDOK);
    });
    // Each row starts at 1 for its first build. Row 0 then goes to 2 with the filter, 3 with the
    // slider and stays at 3 for dithering; row 4 stays at 1 twice and goes to 2 with dithering.
    std::vector<int> expectFilter(13, 1), expectSlider(13, 1), expectDither(13, 2);
    for (int i = 0; i < 4; ++i) {
        expectFilter[i] = 2;
        expectSlider[i] = 3;
        expectDither[i] = 3;
    }
    EXPECT_EQ(afterFilter, expectFilter);
    EXPECT_EQ(afterSlider, expectSlider);
    EXPECT_EQ(afterDither, expectDither);
    // the program-wide values are the dialog's only while it builds
    EXPECT_EQ(filterOnDuringDialog, 0);
    // The strength of 15 stays in the dialog's own member, so the program-wide value is still the
    // 10 set above, even after OK.
    EXPECT_EQ(AppSettings.applyFilterToCreateIconFromImageValue, 10);
    EXPECT_TRUE(dialog.m_filterOn);
    EXPECT_EQ(dialog.m_filterStrength, 15);
    EXPECT_FALSE(dialog.m_dithering);
    GlobalFree(picture);
}

TEST(NewIconFromImage, PreviewAndCheckBoxStayInStep)
{
    PrepareDialogLook();
    HGLOBAL picture = MakePicture(48);
    CDialNewIconFromImage dialog(picture);
    dialog.m_formats.assign(kWindowsFromImageCount, FALSE);
    dialog.m_formats[1] = TRUE;  // 32 x 32 RGB/A
    // Each variable starts as the opposite of what is expected, so the checks fail if the dialog's
    // script never runs.
    BOOL checkAfterPreview = TRUE, previewAfterPreview = TRUE, checkAfterBox = FALSE, previewAfterBox = FALSE;
    RunModal(dialog, [&](HWND d) {
        // Format 1 starts ticked, so this press must clear both the preview and its box; the press
        // on the box below must then set both again.
        Press(d, 5072);  // its preview
        checkAfterPreview = IsDlgButtonChecked(d, 5098);
        previewAfterPreview = dialog.m_previewChecked[1];
        Press(d, 5098);  // its box
        checkAfterBox = IsDlgButtonChecked(d, 5098);
        previewAfterBox = dialog.m_previewChecked[1];
        Press(d, IDOK);
    });
    EXPECT_FALSE(checkAfterPreview);
    EXPECT_FALSE(previewAfterPreview);
    EXPECT_TRUE(checkAfterBox);
    EXPECT_TRUE(previewAfterBox);
    // OK takes the choice back from the controls: format 1 ended ticked, and format 0, which
    // nobody touched, must not have been pulled along.
    EXPECT_TRUE(dialog.m_formats[1]);
    EXPECT_FALSE(dialog.m_formats[0]);
    GlobalFree(picture);
}

TEST(NewIconFromImage, DarkModeDrawsTheDarkFrames)
{
    HGLOBAL picture = MakePicture(48);
    // Sum of the red, green and blue of one frame pixel, 0 to 765; index 0 is the light look and
    // index 1 the dark one.
    int brightness[2] = {};
    for (int dark : {0, 1}) {
        PrepareDialogLook();
        g_darkMode = dark;
        if (dark) SetDarkThemeColors();
        CDialNewIconFromImageMac dialog(picture);
        dialog.m_formats.assign(kMacFromImageCount, TRUE);
        RunModal(dialog, [&](HWND d) {
            SaveDialogScreenshot(d, dark ? "new_icon_from_image_mac_1490_dark" : "new_icon_from_image_mac_1490");
            ClientPixels pixels;
            HWND preview = GetDlgItem(d, 5873);
            ASSERT_TRUE(CaptureShownClient(preview, pixels));
            // inside the frame, beside the picture
            const DWORD px = pixels.At(6, 60);
            brightness[dark] = ((px >> 16) & 255) + ((px >> 8) & 255) + (px & 255);
            Press(d, IDCANCEL);
        });
    }
    // the Windows dialog in the dark look, for the record
    g_darkMode = TRUE;
    SetDarkThemeColors();
    {
        CDialNewIconFromImage windows(picture);
        windows.m_formats.assign(kWindowsFromImageCount, TRUE);
        RunModal(windows, [&](HWND d) {
            SaveDialogScreenshot(d, "new_icon_from_image_1309_dark");
            Press(d, IDCANCEL);
        });
    }
    PrepareDialogLook();
    // The limits are averages of 160 and 120 per channel, so 480 and 360 in the sum. The gap
    // between them lets the exact theme colours change without breaking the test.
    EXPECT_GT(brightness[0], 3 * 160);
    EXPECT_LT(brightness[1], 3 * 120);
    GlobalFree(picture);
}

TEST(NewIconFromImage, AddFormatsModeRenamesTheDialogAndDisablesTheName)
{
    PrepareDialogLook();
    HGLOBAL picture = MakePicture(32);
    // The mode is a program-wide flag: it is set before the dialog is built and cleared once the
    // dialog has ended, so that later tests get the ordinary dialog.
    g_addFormatsMode = TRUE;
    CDialNewIconFromImage dialog(picture);
    // A name is supplied on purpose: in this mode the name box must stay empty in spite of it.
    dialog.m_projectName = u"Project1";
    u16 caption, name;
    BOOL nameEnabled = TRUE;
    // The button ends the dialog with its own id as the result, which tells the caller that it was
    // neither OK nor Cancel.
    EXPECT_EQ(RunModal(dialog,
                        [&](HWND d) {
                            WCHAR text[128] = {};
                            GetWindowTextW(d, text, 128);
                            caption = text;
                            GetDlgItemTextW(d, IDC_FROMIMAGE_NAME, text, 128);
                            name = text;
                            nameEnabled = IsWindowEnabled(GetDlgItem(d, IDC_FROMIMAGE_NAME));
                            Press(d, IDC_FROMIMAGE_OTHER);
                        }),
              IDC_FROMIMAGE_OTHER);
    g_addFormatsMode = FALSE;
    EXPECT_EQ(caption, u"Add Several Image Formats");
    EXPECT_TRUE(name.empty());
    EXPECT_FALSE(nameEnabled);
    GlobalFree(picture);
}

TEST(NewIconFromImage, BatchDialogsEnableByTheirBoxes)
{
    PrepareDialogLook();
    for (bool mac : {false, true}) {
        // The Mac dialog derives from the Windows one, so one pointer type and one script serve
        // both.
        std::unique_ptr<CDialNewIconsFromImageBatch> dialog(mac ? new CDialNewIconsFromImageBatchMac : new CDialNewIconsFromImageBatch);
        // Ticked before the dialog opens, to show that OK hands an untouched format back
        // unchanged.
        dialog->m_formats[2] = TRUE;
        BOOL colorBefore = TRUE, colorAfter = FALSE, sliderBefore = TRUE, sliderAfter = FALSE;
        RunModal(*dialog, [&](HWND d) {
            SaveDialogScreenshot(d, mac ? "batch_icons_from_images_mac_1498" : "batch_icons_from_images_1419");
            colorBefore = IsWindowEnabled(GetDlgItem(d, IDC_FROMIMAGE_COLOR));
            sliderBefore = IsWindowEnabled(GetDlgItem(d, IDC_FROMIMAGE_STRENGTH));
            // The two boxes are independent switches: this one governs the colour button, the
            // filter box governs the strength slider. Both start off.
            Press(d, IDC_FROMIMAGE_TRANSPARENT);
            Press(d, IDC_FROMIMAGE_FILTER);
            colorAfter = IsWindowEnabled(GetDlgItem(d, IDC_FROMIMAGE_COLOR));
            sliderAfter = IsWindowEnabled(GetDlgItem(d, IDC_FROMIMAGE_STRENGTH));
            Press(d, IDOK);
        });
        EXPECT_FALSE(colorBefore);
        EXPECT_FALSE(sliderBefore);
        EXPECT_TRUE(colorAfter);
        EXPECT_TRUE(sliderAfter);
        EXPECT_TRUE(dialog->m_formats[2]);
        EXPECT_TRUE(dialog->m_convertToTransparent);
    }
    CDialBatchCreateImagesFromIcons images;
    // Nothing in the script touches the size, so 12 must come back after OK.
    images.m_sizeIndex = 12;
    BOOL before = TRUE, after = FALSE;
    RunModal(images, [&](HWND d) {
        SaveDialogScreenshot(d, "batch_images_from_icons_1420");
        before = IsWindowEnabled(GetDlgItem(d, IDC_FROMIMAGE_COLOR));
        Press(d, IDC_TOIMAGES_REMOVE);
        after = IsWindowEnabled(GetDlgItem(d, IDC_TOIMAGES_COLOR_LABEL));
        Press(d, IDOK);
    });
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    // Choosing to remove transparency is stored as 1, and the same choice enables the colour that
    // takes its place.
    EXPECT_EQ(images.m_transparency, 1);
    EXPECT_EQ(images.m_sizeIndex, 12);
}
