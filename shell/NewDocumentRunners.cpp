// The runners of the new-project dialogs.
#include "shell/NewDocumentRunners.h"
#include "shell/NewDocumentCommands.h"
#include "shell/NewDocumentRequest.h"
#include "globals/AppSettings.h"
#include "ui/MessageBox.h"
#include "resources/docframes_ids.h"
#include <algorithm>

// Shared by the Windows and Mac runners, which preset their dialogs from it and write the answer
// back. It stores indexes rather than pixels or bits, so the tables below give its values their
// meaning.
NewIconLastUsed g_newIconLastUsed;
BOOL g_newStripSquare = TRUE;

namespace {

// The position is the size index held in choices and settings, so the order must stay as it is
// although it does not follow size. Index 1 is 256 x 256 and index 9 is 512 x 512; index 14, one
// past the end, stands for the custom size.
const SIZE kWindowsSizes[] = {{768, 768}, {256, 256}, {64, 64}, {48, 48}, {40, 40}, {32, 32}, {24, 24},
                              {20, 20},   {16, 16},   {512, 512}, {128, 128}, {96, 96}, {80, 80}, {72, 72}};
const int kWindowsDepths[] = {32, 24, 8, 4, 1};
// Ordered by index like the Windows table. The 16 x 12 entry has to stay at kMacSizeMini, since
// RunNewMacIconDialog recognises that size by its index.
const SIZE kMacSizes[] = {{128, 128}, {48, 48}, {32, 32}, {16, 16}, {16, 12}, {256, 256}, {512, 512}, {1024, 1024}};
const int kMacDepths[] = {32, 8, 4, 1};
const int kMacSizeMini = 4;

// Image depth index of a bit count: 32 0, 24 1, 8 2, 4 3, 1 4, any other 0.
int ImageDepthIndex(int bits)
{
    switch (bits) {
    case 24: return 1;
    case 8: return 2;
    case 4: return 3;
    case 1: return 4;
    default: return 0;
    }
}
// The inverse of ImageDepthIndex: 8 bits gives index 2, and entry 2 is 8 again. A stored count
// that is not listed, such as 16, becomes index 0 and is therefore saved as 32 after OK.
const int kImageDepths[] = {32, 24, 8, 4, 1};

// Strips have no 1-bit depth, so a stored 1 falls to index 0, which is 32 bits, where
// ImageDepthIndex would give 4.
int StripDepthIndex(int bits)
{
    switch (bits) {
    case 4: return 3;
    case 8: return 2;
    case 24: return 1;
    default: return 0;
    }
}
const int kStripDepths[] = {32, 24, 8, 4};
const int kStripSizes[] = {16, 24, 32, 48};

}  // namespace

// Custom values are returned unchanged. An index outside 0 to 14 gives 32 x 32 instead of reading
// past the table.
SIZE WindowsIconSizeOfIndex(int index, int customWidth, int customHeight)
{
    if (index == 14) return SIZE{customWidth, customHeight};
    if (index >= 0 && index < 14) return kWindowsSizes[index];
    return SIZE{32, 32};
}

// An index outside the table gives 4 bits, not the 32 bits of the first entry.
int WindowsIconDepthOfIndex(int index)
{
    return index >= 0 && index < 5 ? kWindowsDepths[index] : 4;
}

SIZE MacIconSizeOfIndex(int index)
{
    return index >= 0 && index < 8 ? kMacSizes[index] : SIZE{32, 32};
}

int MacIconDepthOfIndex(int index)
{
    return index >= 0 && index < 4 ? kMacDepths[index] : 4;
}

// Until this has run, the last-used record holds its initial zeros, and index 0 would preset 768 x
// 768 for Windows and 128 x 128 for Mac, whatever the stored defaults say.
void ResetNewIconLastUsed()
{
    g_newIconLastUsed.sizeIndex = AppSettings.newIconSize;
    g_newIconLastUsed.depthIndex = AppSettings.newIconColors;
    g_newIconLastUsed.customWidth = AppSettings.newIconWidth;
    g_newIconLastUsed.customHeight = AppSettings.newIconHeight;
    g_newIconLastUsed.square = AppSettings.newIconProportion;
    g_newIconLastUsed.macSizeIndex = AppSettings.newMacIconSize;
    g_newIconLastUsed.macDepthIndex = AppSettings.newMacIconColors;
}

// Settles the first format of a Windows icon and puts it into the request as pixels and bits. With
// show FALSE it takes the stored defaults, which also replace the last-used choices, and cannot
// fail. With show TRUE it returns FALSE on Cancel, before the request, settings or last-used
// record have changed.
BOOL RunNewWindowsIconDialog(BOOL show)
{
    CNewDocumentRequest& request = NewDocumentRequest;
    if (show) {
        NewWindowsIconChoice choice;
        choice.projectName = request.projectName;
        choice.sizeIndex = g_newIconLastUsed.sizeIndex;
        choice.depthIndex = g_newIconLastUsed.depthIndex;
        choice.customWidth = g_newIconLastUsed.customWidth;
        choice.customHeight = g_newIconLastUsed.customHeight;
        choice.square = g_newIconLastUsed.square;
        // The dialog asks the opposite of what the setting stores, so the value is inverted here
        // and once more after OK.
        choice.doNotPrompt = !AppSettings.chooseInitialWinIconFormat;
        choice.pngCompression = AppSettings.compressVista256x256NewIcon;
        if (!g_shellDocumentHooks.showNewWindowsIconDialog || !g_shellDocumentHooks.showNewWindowsIconDialog(choice))
            return FALSE;
        request.projectName = choice.projectName;
        g_newIconLastUsed.square = choice.square;
        AppSettings.chooseInitialWinIconFormat = !choice.doNotPrompt;
        AppSettings.compressVista256x256NewIcon = choice.pngCompression;
        g_newIconLastUsed.sizeIndex = choice.sizeIndex;
        g_newIconLastUsed.depthIndex = choice.depthIndex;
        g_newIconLastUsed.customWidth = choice.customWidth;
        g_newIconLastUsed.customHeight = choice.customHeight;
    } else {
        g_newIconLastUsed.sizeIndex = AppSettings.newIconSize;
        g_newIconLastUsed.depthIndex = AppSettings.newIconColors;
        g_newIconLastUsed.customWidth = AppSettings.newIconWidth;
        g_newIconLastUsed.customHeight = AppSettings.newIconHeight;
        g_newIconLastUsed.square = AppSettings.newIconProportion;
    }
    // Both paths meet here with the answer in the last-used record. Size index 8 and depth index
    // 2, for example, give the request 16 x 16 at 8 bits.
    const SIZE size =
        WindowsIconSizeOfIndex(g_newIconLastUsed.sizeIndex, g_newIconLastUsed.customWidth, g_newIconLastUsed.customHeight);
    request.formatWidth = size.cx;
    request.formatHeight = size.cy;
    request.formatBitsPerPixel = WindowsIconDepthOfIndex(g_newIconLastUsed.depthIndex);
    request.kind = 0;
    return TRUE;
}

// Like the Windows runner, but size and depth must also go together, so it loops until a pair is
// accepted or the dialog is cancelled. A Cancel in a later round returns FALSE while the name,
// prompt setting and last-used indexes of an earlier OK remain; the format fields and kind are
// written just before success.
BOOL RunNewMacIconDialog(BOOL show)
{
    CNewDocumentRequest& request = NewDocumentRequest;
    for (;;) {
        int sizeIndex, depthIndex;
        if (show) {
            NewMacIconChoice choice;
            choice.projectName = request.projectName;
            choice.sizeIndex = g_newIconLastUsed.macSizeIndex;
            choice.depthIndex = g_newIconLastUsed.macDepthIndex;
            choice.doNotPrompt = !AppSettings.chooseInitialMacIconFormat;
            if (!g_shellDocumentHooks.showNewMacIconDialog || !g_shellDocumentHooks.showNewMacIconDialog(choice))
                return FALSE;
            request.projectName = choice.projectName;
            AppSettings.chooseInitialMacIconFormat = !choice.doNotPrompt;
            sizeIndex = choice.sizeIndex;
            depthIndex = choice.depthIndex;
        } else {
            sizeIndex = AppSettings.newMacIconSize;
            depthIndex = AppSettings.newMacIconColors;
        }
        // Stored before the pair is checked, so that a dialog shown again opens with the choice
        // just made instead of the one before it.
        g_newIconLastUsed.macSizeIndex = sizeIndex;
        g_newIconLastUsed.macDepthIndex = depthIndex;

        const SIZE size = MacIconSizeOfIndex(sizeIndex);
        const int bits = MacIconDepthOfIndex(depthIndex);
        UINT question = 0;
        // Sizes from 128 up exist only with 32 bits. Size index 0 with depth index 1 is 128 x 128
        // at 8 bits and raises the first question; 512 and 1024 share one text.
        if (size.cx == 128 && bits != 32)
            question = IDS_MAC_128_NEEDS_RGBA;
        else if (size.cx == 256 && bits != 32)
            question = IDS_MAC_256_NEEDS_RGBA;
        else if ((size.cx == 512 || size.cx == 1024) && bits != 32)
            question = IDS_MAC_512_NEEDS_RGBA;
        if (question) {
            if (AppMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
                // Forces the dialog even when the run began with the stored defaults. Without it
                // the next round would read the same defaults and ask the same question again.
                show = TRUE;
                continue;
            }
            // Yes means 32 bits, which is index 0. The constant bits still holds the refused
            // depth, which is why the request takes its depth from depthIndex further down.
            depthIndex = 0;
            g_newIconLastUsed.macDepthIndex = depthIndex;
        } else if (sizeIndex == kMacSizeMini && bits == 32) {
            // The opposite case: 16 x 12 does not exist with 32 bits. No other depth is picked for
            // the user, so the message is followed by the dialog.
            AppMessageBox(IDS_MAC_MINI_NO_RGBA, MB_OK | MB_ICONWARNING);
            show = TRUE;
            continue;
        }
        request.formatWidth = size.cx;
        request.formatHeight = size.cy;
        request.formatBitsPerPixel = MacIconDepthOfIndex(depthIndex);
        request.kind = 1;
        return TRUE;
    }
}

// Leaves its answer mainly in the new-picture settings; the request receives just the name and the
// preset index. Cancel returns before either is touched.
BOOL RunNewImageDialog()
{
    CNewDocumentRequest& request = NewDocumentRequest;
    NewImageChoice choice;
    choice.projectName = request.projectName;
    choice.width = std::max(8, AppSettings.newPicWidth);
    choice.height = std::max(8, AppSettings.newPicHeight);
    choice.depthIndex = ImageDepthIndex(AppSettings.newPicBpp);
    // The current colour wins over the remembered colour of its depth group. At depth index 3, 4
    // bits, color4 is overwritten with it; at any other index colorOther is.
    choice.color = AppSettings.newPicBackgroundColor;
    choice.color4 = AppSettings.newPicBackgroundColor4bpp;
    choice.colorOther = AppSettings.newPicBackgroundColor24bpp;
    (choice.depthIndex == 3 ? choice.color4 : choice.colorOther) = choice.color;
    choice.skipPreset = TRUE;
    choice.presetIndex = request.imagePreset;
    if (!g_shellDocumentHooks.showNewImageDialog || !g_shellDocumentHooks.showNewImageDialog(choice)) return FALSE;
    request.projectName = choice.projectName;
    request.imagePreset = choice.presetIndex;
    AppSettings.newPicWidth = std::max(8, choice.width);
    AppSettings.newPicHeight = std::max(8, choice.height);
    // An index outside the table is saved as 32 bits.
    AppSettings.newPicBpp = kImageDepths[choice.depthIndex >= 0 && choice.depthIndex < 5 ? choice.depthIndex : 0];
    AppSettings.newPicBackgroundColor = choice.color;
    AppSettings.newPicBackgroundColor4bpp = choice.color4;
    AppSettings.newPicBackgroundColor24bpp = choice.colorOther;
    (choice.depthIndex == 3 ? AppSettings.newPicBackgroundColor4bpp : AppSettings.newPicBackgroundColor24bpp) =
        choice.color;
    return TRUE;
}

// Presets the strip dialog from the filmstrip settings and stores the answer there, with the name
// going to the request. The number of waiting image files decides whether the user may choose the
// frame count.
BOOL RunNewImageStripDialog()
{
    CNewDocumentRequest& request = NewDocumentRequest;
    NewImageStripChoice choice;
    choice.projectName = request.projectName;
    // The minimum of 8 is written back into the settings before the dialog is shown, so it stays
    // there after Cancel as well.
    AppSettings.newFilmstripCustomWidth = std::max(8, AppSettings.newFilmstripCustomWidth);
    AppSettings.newFilmstripCustomHeight = std::max(8, AppSettings.newFilmstripCustomHeight);
    choice.customWidth = AppSettings.newFilmstripCustomWidth;
    choice.customHeight = AppSettings.newFilmstripCustomHeight;
    choice.depthIndex = StripDepthIndex(AppSettings.newFilmstripBpp);
    // Index 4, other, holds unless both sides equal the same listed size: 24 x 24 gives index 1,
    // while 24 x 32 stays at 4.
    choice.sizeIndex = 4;
    for (int i = 0; i < 4; ++i)
        if (AppSettings.newFilmstripWidth == kStripSizes[i] && AppSettings.newFilmstripHeight == kStripSizes[i])
            choice.sizeIndex = i;
    const int fixedCount = static_cast<int>(request.imageFiles.GetSize());
    choice.fixedCount = fixedCount > 0;
    if (choice.fixedCount) {
        choice.imageCount = fixedCount;
    } else {
        AppSettings.newFilmstripNbImages = std::max(1, AppSettings.newFilmstripNbImages);
        choice.imageCount = AppSettings.newFilmstripNbImages;
    }
    choice.color = AppSettings.newFilmstripBackgroundColor;
    choice.color4 = AppSettings.newFilmstripBackgroundColor4bpp;
    choice.colorOther = AppSettings.newFilmstripBackgroundColor24bpp;
    (choice.depthIndex == 3 ? choice.color4 : choice.colorOther) = choice.color;
    choice.square = g_newStripSquare;
    if (!g_shellDocumentHooks.showNewImageStripDialog || !g_shellDocumentHooks.showNewImageStripDialog(choice))
        return FALSE;
    g_newStripSquare = choice.square;
    AppSettings.newFilmstripCustomHeight = choice.customHeight;
    AppSettings.newFilmstripCustomWidth = choice.customWidth;
    // A listed size takes both sides from the table. The custom sides were saved separately above,
    // so they are still there when the user returns to index 4.
    if (choice.sizeIndex >= 0 && choice.sizeIndex < 4) {
        AppSettings.newFilmstripWidth = AppSettings.newFilmstripHeight = kStripSizes[choice.sizeIndex];
    } else {
        AppSettings.newFilmstripWidth = choice.customWidth;
        AppSettings.newFilmstripHeight = choice.customHeight;
    }
    AppSettings.newFilmstripBpp = kStripDepths[choice.depthIndex >= 0 && choice.depthIndex < 4 ? choice.depthIndex : 0];
    // A count dictated by image files is not saved, so the count the user last chose survives for
    // the next strip made without files.
    if (!choice.fixedCount) AppSettings.newFilmstripNbImages = choice.imageCount;
    AppSettings.newFilmstripBackgroundColor = choice.color;
    AppSettings.newFilmstripBackgroundColor4bpp = choice.color4;
    AppSettings.newFilmstripBackgroundColor24bpp = choice.colorOther;
    (choice.depthIndex == 3 ? AppSettings.newFilmstripBackgroundColor4bpp
                            : AppSettings.newFilmstripBackgroundColor24bpp) = choice.color;
    request.projectName = choice.projectName;
    return TRUE;
}
