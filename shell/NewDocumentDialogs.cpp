// The dialogs the new-project runners show: the first format of a new Windows or Mac icon, a
// new bitmap image and a new image strip, each filled from the runner's choice and read back.
#include "shell/NewDocumentRunners.h"
#include "shell/NewDocumentCommands.h"
#include "shell/dialogs/NewIconDialogs.h"
#include "shell/dialogs/NewIconFromImageDialogs.h"
#include "shell/dialogs/NewImageDialogs.h"
#include "shell/NewDocumentRequest.h"
#include "globals/AppSettings.h"
#include <memory>

namespace {

// The fields go in before DoModal and come back after it, so an answer other than OK leaves the
// caller's choice as it was. RunNewWindowsIconDialog depends on this pairing: a field that is
// filled but not read back would silently drop what the user changed.
BOOL ShowWindowsIconDialog(NewWindowsIconChoice& choice)
{
    CDialNewIconWin dialog;
    dialog.m_projectName = choice.projectName;
    dialog.m_sizeIndex = choice.sizeIndex;
    dialog.m_depthIndex = choice.depthIndex;
    dialog.m_square = choice.square;
    dialog.m_doNotPrompt = choice.doNotPrompt;
    dialog.m_customWidth = choice.customWidth;
    dialog.m_customHeight = choice.customHeight;
    dialog.m_pngCompression = choice.pngCompression;
    if (dialog.DoModal() != IDOK) return FALSE;
    choice.projectName = dialog.m_projectName;
    choice.sizeIndex = dialog.m_sizeIndex;
    choice.depthIndex = dialog.m_depthIndex;
    choice.square = dialog.m_square;
    choice.doNotPrompt = dialog.m_doNotPrompt;
    choice.customWidth = dialog.m_customWidth;
    choice.customHeight = dialog.m_customHeight;
    choice.pngCompression = dialog.m_pngCompression;
    return TRUE;
}

// Works like the Windows dialog without square, custom size or PNG fields, because the Mac choice
// has none. RunNewMacIconDialog may call it several times for one new icon when a size and depth
// do not go together, and each call builds a fresh dialog from the choice it is given.
BOOL ShowMacIconDialog(NewMacIconChoice& choice)
{
    CDialNewIconMac dialog;
    dialog.m_projectName = choice.projectName;
    dialog.m_sizeIndex = choice.sizeIndex;
    dialog.m_depthIndex = choice.depthIndex;
    dialog.m_doNotPrompt = choice.doNotPrompt;
    if (dialog.DoModal() != IDOK) return FALSE;
    choice.projectName = dialog.m_projectName;
    choice.sizeIndex = dialog.m_sizeIndex;
    choice.depthIndex = dialog.m_depthIndex;
    choice.doNotPrompt = dialog.m_doNotPrompt;
    return TRUE;
}

// Carries three colours: the current one and the two remembered ones, for 4-bit images and for the
// other depths. The runner makes the matching remembered colour equal to the current one before
// the call and again after it.
BOOL ShowImageDialog(NewImageChoice& choice)
{
    CDialNewImage dialog;
    dialog.m_projectName = choice.projectName;
    dialog.m_presetIndex = choice.presetIndex;
    dialog.m_width = choice.width;
    dialog.m_height = choice.height;
    dialog.m_depthIndex = choice.depthIndex;
    dialog.m_color = choice.color;
    dialog.m_color4Bits = choice.color4;
    dialog.m_colorOther = choice.colorOther;
    // Goes in only: it is not read back after OK, so the caller's skipPreset stays as it was.
    dialog.m_skipPreset = choice.skipPreset;
    if (dialog.DoModal() != IDOK) return FALSE;
    choice.projectName = dialog.m_projectName;
    choice.presetIndex = dialog.m_presetIndex;
    choice.width = dialog.m_width;
    choice.height = dialog.m_height;
    choice.depthIndex = dialog.m_depthIndex;
    choice.color = dialog.m_color;
    choice.color4 = dialog.m_color4Bits;
    choice.colorOther = dialog.m_colorOther;
    return TRUE;
}

// Same fill, show and read-back order as the other dialogs; fixedCount is the one field that is
// not read back, since the given images decide it.
BOOL ShowImageStripDialog(NewImageStripChoice& choice)
{
    CDialNewFilmstrip dialog;
    dialog.m_projectName = choice.projectName;
    dialog.m_sizeIndex = choice.sizeIndex;
    dialog.m_depthIndex = choice.depthIndex;
    dialog.m_square = choice.square;
    dialog.m_customWidth = choice.customWidth;
    dialog.m_customHeight = choice.customHeight;
    dialog.m_imageCount = choice.imageCount;
    // A number here, not a flag: 0 leaves the count free. With five image files the dialog gets
    // imageCount 5 and m_fixedCount 5; with none and a remembered count of 10 it gets 10 and 0.
    dialog.m_fixedCount = choice.fixedCount ? choice.imageCount : 0;
    dialog.m_color = choice.color;
    dialog.m_color4Bits = choice.color4;
    dialog.m_colorOther = choice.colorOther;
    if (dialog.DoModal() != IDOK) return FALSE;
    choice.projectName = dialog.m_projectName;
    choice.sizeIndex = dialog.m_sizeIndex;
    choice.depthIndex = dialog.m_depthIndex;
    choice.square = dialog.m_square;
    choice.customWidth = dialog.m_customWidth;
    choice.customHeight = dialog.m_customHeight;
    choice.imageCount = dialog.m_imageCount;
    choice.color = dialog.m_color;
    choice.color4 = dialog.m_color4Bits;
    choice.colorOther = dialog.m_colorOther;
    return TRUE;
}

// The from-image dialog on the request's picture, preset with the remembered format table and
// rendering options; the options go back whatever the answer, the table and a changed name only
// on OK. 1 OK, 0 Cancel, 3 "Other Image Format..." (Windows).
int ShowIconFromImageDialog(BOOL mac)
{
    CNewDocumentRequest& request = NewDocumentRequest;
    // The request's presetImage is not detached, so it still holds this handle after the dialog is
    // gone.
    const HGLOBAL source = request.presetImage.m_hDib;
    std::unique_ptr<CNewIconFromImageBase> dialog;
    // A second, non-owning pointer to the same dialog, null for Mac. It gives access to the PNG
    // option of the Windows type and doubles as the test for whether that option applies.
    CDialNewIconFromImage* windows = nullptr;
    if (mac) {
        dialog = std::make_unique<CDialNewIconFromImageMac>(source);
    } else {
        windows = new CDialNewIconFromImage(source);
        dialog.reset(windows);
    }
    // Table and count have to come from the same mac flag, because count bounds the loops that
    // read and write both the table and m_formats.
    int* table = mac ? AppSettings.createFormatFromImageMac : AppSettings.createFormatFromImage;
    const int count = mac ? kMacFromImageCount : kWindowsFromImageCount;
    dialog->m_projectName = request.projectName;
    dialog->m_filterOn = AppSettings.applyFilterToCreateIconFromImage != 0;
    dialog->m_filterStrength = AppSettings.applyFilterToCreateIconFromImageValue;
    dialog->m_dithering = AppSettings.applyDitheringToCreateIconFromImage != 0;
    if (windows) windows->m_pngCompression = AppSettings.compressVista256x256NewIcon != 0;
    for (int i = 0; i < count; ++i) dialog->m_formats[i] = table[i] != 0;
    // the preview rows are the table's first rows: each shows its format's check
    for (size_t i = 0; i < dialog->m_previewChecked.size(); ++i) dialog->m_previewChecked[i] = dialog->m_formats[i];
    const INT_PTR result = dialog->DoModal();
    AppSettings.applyFilterToCreateIconFromImage = dialog->m_filterOn ? 1 : 0;
    AppSettings.applyFilterToCreateIconFromImageValue = dialog->m_filterStrength;
    AppSettings.applyDitheringToCreateIconFromImage = dialog->m_dithering ? 1 : 0;
    if (windows) AppSettings.compressVista256x256NewIcon = windows->m_pngCompression ? 1 : 0;
    if (result == IDOK) {
        for (int i = 0; i < count; ++i) table[i] = dialog->m_formats[i] ? 1 : 0;
        if (dialog->m_projectName != request.projectName) request.projectName = dialog->m_projectName;
        return 1;
    }
    // IDCANCEL and a failed DoModal both end as 0. A result of 3 on the Mac side becomes 0 too, so
    // a Mac caller sees just 0 or 1.
    return result == 3 && !mac ? 3 : 0;
}

}  // namespace

// Has to run before the first new-project dialog is wanted: a runner that finds its hook empty
// returns FALSE, exactly as if the user had cancelled.
void InstallNewDocumentDialogs()
{
    g_shellDocumentHooks.showNewWindowsIconDialog = ShowWindowsIconDialog;
    g_shellDocumentHooks.showNewMacIconDialog = ShowMacIconDialog;
    g_shellDocumentHooks.showNewImageDialog = ShowImageDialog;
    g_shellDocumentHooks.showNewImageStripDialog = ShowImageStripDialog;
    g_shellDocumentHooks.showNewIconFromImageDialog = ShowIconFromImageDialog;
}
