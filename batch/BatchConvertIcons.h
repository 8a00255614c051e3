// Batch commands that rewrite existing icons image by image: Mac icons to Windows ICO files,
// Windows icons to Mac files, normalising the image formats of Windows and Mac icons (keeping the
// chosen formats, optionally creating the chosen ones they lack), and rewriting ICO files in
// place in the program's image order.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"

class CWnd;
class CIconGroup;
class CQvIcon;

// One row of the conversion or normalisation table.
struct BatchIconRow {
    int width;
    int height;
    int depth;
};
extern const BatchIconRow kConversionTable[18];
extern const BatchIconRow kNormalizeTable[48];
extern const int kNormalizeDefaults[48];

// The depth the tables compare: 32 with alpha, 24 without, 1, 8, or 4 for any other count.
int BatchImageDepth(const CQvIcon& image);
// The index of the first row of table[first .. first + count) that the image matches, or -1.
int FindBatchRow(const CQvIcon& image, const BatchIconRow* table, int first, int count);
// Removes and frees (last to first) every image that matches no row of the range or whose row is
// off in states (indexed like the table).
void RemoveUnchosenImages(CIconGroup& icon, const BatchIconRow* table, int first, int count, const int* states);

// File tests of the commands.
BOOL IsBatchMacIconFile(LPCWSTR path);         // ICNS, resource file, MacBinary
BOOL IsBatchWindowsIconFile(LPCWSTR path);     // ICO
BOOL IsBatchNormalizableIcon(LPCWSTR path);    // ICO, ICNS, resource file, MacBinary

// Output path of the conversions, before a free name is sought.
CString MacToWindowsOutputPath(LPCWSTR source);
CString WindowsToMacOutputPath(LPCWSTR source, int macFormat);

// The runs over the kept files with the current settings (dialogs already shown).
void RunBatchConvertMacToWindows(const CStringArray& files);
void RunBatchConvertWindowsToMac(const CStringArray& files);
// Options of the normalisation, read from and written to the profile by the command.
struct BatchNormalizeOptions {
    int rows[48];
    int writeOption = 2;     // 0 over the source, 1 a new name, 2 a new folder
    int createMissing = 1;
};
void ReadBatchNormalizeOptions(BatchNormalizeOptions& options);
void WriteBatchNormalizeOptions(const BatchNormalizeOptions& options);
void RunBatchNormalizeIcons(const CStringArray& files, const BatchNormalizeOptions& options);
void RunBatchRewriteIcons(const CStringArray& files);

// The options dialogs with their checks; FALSE on Cancel.
BOOL AskMacToWindowsOptions(CWnd* owner);
BOOL AskWindowsToMacOptions(CWnd* owner);
BOOL AskNormalizeOptions(CWnd* owner, BatchNormalizeOptions& options);

// The whole commands on the browser's selected files.
void BatchConvertMacToWindows(const CStringArray& selectedFiles, CWnd* owner);
void BatchConvertWindowsToMac(const CStringArray& selectedFiles, CWnd* owner);
void BatchNormalizeIcons(const CStringArray& selectedFiles, CWnd* owner);
void BatchRewriteIconsInOrder(const CStringArray& selectedFiles);
