// The dialogs the new-project runners show: the first format of a new Windows or Mac icon, a
// new bitmap image and a new image strip, each filled from the runner's choice and read back.
#include "shell/NewDocumentRunners.h"
#include "shell/NewDocumentCommands.h"
#include "shell/dialogs/NewIconDialogs.h"
#include "shell/dialogs/NewImageDialogs.h"

namespace {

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

}  // namespace

void InstallNewDocumentDialogs()
{
    g_shellDocumentHooks.showNewWindowsIconDialog = ShowWindowsIconDialog;
    g_shellDocumentHooks.showNewMacIconDialog = ShowMacIconDialog;
    g_shellDocumentHooks.showNewImageDialog = ShowImageDialog;
    g_shellDocumentHooks.showNewImageStripDialog = ShowImageStripDialog;
}
