// The program-wide settings: read once at start-up, written back once at exit, read and changed
// in memory by every part of the program. Each member is one key of the profile; its name is
// the key's name with a lower-case first letter, its initial value the key's default.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

struct AppSettingsValues {
    // section "prefs"
    int darkModeOption = 0;               // "DarkModeOption": 0 follow Windows, 1 light, 2 dark
    COLORREF gridColorA = 0xA0A0A0;       // "GridColorA": checker colour of transparent pixels
    int gridStyle = 1;                    // "GridStyle": 0 plain pattern, else one-pixel checkerboard
    COLORREF transparentColor1A = 0xEBEBEB;  // "TransparentColor1A"
    COLORREF transparentColor2A = 0xFFFFFF;  // "TransparentColor2A"
    int defaultSaveBitmapPPI = 96;        // "DefaultSaveBitmapPPI": dpi written into images without one
    int saveBmp32V4Header = 0;            // "SaveBmp32V4Header"
    int jpegQuality = 80;                 // "JpegQuality"
    int defaultWmfCX = 512;               // "DefaultWmfCX"
    int defaultWmfCY = 512;               // "DefaultWmfCY"
    int photoCDSize = 2;                  // "PhotoCDSize": 0 mini .. 3 maxi
    int winExplorerCompatibleOrder = 0;   // "WinExplorerCompatibleOrder": icon images in Explorer's order
    CString helpPageAddress;              // "HelpPageAddress": the online help page (none by default)
    int useTempFiles = 1;                 // "UseTempFiles": keep previews in the preview cache
    int excludeTempFilesRemovable = 0;    // "ExcludeTempFilesRemovable": no cache for removable drives
    int excludeTempFilesNetwork = 0;      // "ExcludeTempFilesNetwork": no cache for "\\server" paths
    int librarianItemInformation = 1;     // "LibrarianItemInformation": write item-information files

    // section "folders" of the maker-wide key
    CString previewTempDir;               // "PreviewTempDir": the preview cache folder

    // section "specs"
    int transparentCopy = 1;              // "TransparentCopy": dropped selections skip the key colour
    int ditheringWhileCopyNewformatIcon = 1;  // "DitheringWhileCopyNewformatIcon": dither pasted pictures
    int applyFilterToCreateIconFromImage = 0;        // "ApplyFilterToCreateIconFromImage"
    int applyFilterToCreateIconFromImageValue = 10;  // "ApplyFilterToCreateIconFromImageValue": 10 = none
    int useTransparentColorToCreateIconFromImage = 0;  // "UseTransparentColorToCreateIconFromImage": mode
    COLORREF useTransparentColorToCreateIconFromImageValue = 16711935;  // "UseTransparentColorToCreateIconFromImageValue"
};
extern AppSettingsValues AppSettings;
// The preview cache folder under the name the file lists use.
inline CString& g_previewCacheFolder = AppSettings.previewTempDir;
