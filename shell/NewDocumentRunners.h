// The runners of the new-project dialogs: each shows its dialog (or, for the new-icon formats,
// uses the stored defaults without showing it), checks the answer and writes it into the
// new-document request and the settings the new document reads.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

// The answer of the first-format dialog of a new Windows icon.
struct NewWindowsIconChoice {
    CString projectName;
    int sizeIndex = 0;      // 0..13 the listed sizes, 14 custom
    int depthIndex = 0;     // 0 32 bits, 1 24, 2 8, 3 4, 4 1
    BOOL square = TRUE;
    BOOL doNotPrompt = FALSE;
    int customWidth = 48;
    int customHeight = 48;
    BOOL pngCompression = TRUE;
};

// The answer of the first-format dialog of a new Mac icon.
struct NewMacIconChoice {
    CString projectName;
    int sizeIndex = 0;      // 0 128, 1 48, 2 32, 3 16, 4 16 x 12, 5 256, 6 512, 7 1024
    int depthIndex = 0;     // 0 32 bits, 1 8, 2 4, 3 1
    BOOL doNotPrompt = FALSE;
};

// The answer of the new-image dialog.
struct NewImageChoice {
    CString projectName;
    int presetIndex = 0;
    int width = 256, height = 256;
    int depthIndex = 0;     // 0 32 bits, 1 24, 2 8, 3 4, 4 1
    COLORREF color = 0xFF00FF;
    COLORREF color4 = 0xC0C0C0;       // remembered for 4-bit images
    COLORREF colorOther = 0xFF00FF;   // remembered for the other depths
    BOOL skipPreset = TRUE;
};

// The answer of the new-strip dialog.
struct NewImageStripChoice {
    CString projectName;
    int sizeIndex = 2;      // 0 16, 1 24, 2 32, 3 48, 4 other
    int depthIndex = 0;     // 0 32 bits, 1 24, 2 8, 3 4
    BOOL square = TRUE;
    int customWidth = 32, customHeight = 32;
    int imageCount = 10;
    BOOL fixedCount = FALSE;   // the count comes from the given images and cannot be edited
    COLORREF color = 0xFF00FF;
    COLORREF color4 = 0xC0C0C0;
    COLORREF colorOther = 0xFF00FF;
};

// The Windows sizes and depths of the first-format dialog.
SIZE WindowsIconSizeOfIndex(int index, int customWidth, int customHeight);
int WindowsIconDepthOfIndex(int index);
SIZE MacIconSizeOfIndex(int index);
int MacIconDepthOfIndex(int index);

// The run's last-used choices of the first-format dialogs (set from the defaults at start,
// not stored).
struct NewIconLastUsed {
    int sizeIndex = 0, depthIndex = 0, customWidth = 48, customHeight = 48;
    BOOL square = TRUE;
    int macSizeIndex = 0, macDepthIndex = 0;
};
extern NewIconLastUsed g_newIconLastUsed;
// Sets the last-used choices from the stored defaults.
void ResetNewIconLastUsed();
// The run's square choice of the new-strip dialog (initially on, not stored).
extern BOOL g_newStripSquare;

BOOL RunNewWindowsIconDialog(BOOL show);
BOOL RunNewMacIconDialog(BOOL show);
BOOL RunNewImageDialog();
BOOL RunNewImageStripDialog();

// Makes the runners show the program's dialogs (the first-format dialogs of new Windows and Mac
// icons, the new-image and new-strip dialogs).
void InstallNewDocumentDialogs();
