// Batch hot and disabled versions of pictures and icons (brighter levels for the hot look, grey
// and lightened for the disabled one), and the per-size bitmaps of icon images that keep a Hot or
// Disabled folder level so that the images of one size and state end up side by side.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"

class CWnd;
class CDIB;

// Raster pictures and icon files pass.
BOOL IsBatchHotDisabledSource(LPCWSTR path);

// The two output paths of a source: option 0 folder\name_hot.ext and folder\name_disabled.ext
// (extension in lower case), option 1 folder\Hot\name and folder\Disabled\name.
void HotDisabledOutputPaths(LPCWSTR source, int option, CString& hot, CString& disabled);

// The key colour of a 24-bit picture: its first stored pixel when that is pure green, magenta or
// cyan; CLR_INVALID otherwise (and for every other depth).
COLORREF HotDisabledKeyColor(const CDIB& picture);
// A 24- or 32-bit picture made hot or disabled in place (pixels of the key colour kept); FALSE
// for another depth.
BOOL MakeHotPicture(CDIB& picture, COLORREF key);
BOOL MakeDisabledPicture(CDIB& picture, COLORREF key);

// Moves the file's last-write time by one second (up, or down from second 59) so that the
// disabled version sorts apart from the hot one in time. FALSE when the file cannot be opened.
BOOL ShiftLastWriteSecond(LPCWSTR path);

// The runs over the kept files; the option as above.
void RunBatchHotDisabled(const CStringArray& files, int option);
void RunBatchSizeFolderBitmaps(const CStringArray& files);

// The dialog: the option from the profile ("BatchHotDisabledTargetFilenameOption"), written back
// on OK. FALSE on Cancel.
BOOL AskHotDisabledOption(CWnd* owner, int& option);

// The whole commands on the browser's selected files.
void BatchMakeHotDisabled(const CStringArray& selectedFiles, CWnd* owner);
void BatchWriteSizeFolderBitmaps(const CStringArray& selectedFiles);
