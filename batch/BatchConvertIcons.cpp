/*
 * Runs the batch conversions between Mac and Windows icon files, the normalising of their image
 * formats and the in-place rewrite of ICO files. A command filters the selected files, asks for
 * its options where it has any, and then works through the files one by one, logging those it
 * cannot read or write and carrying on. Images are chosen by matching size and depth to a table
 * row whose index also selects the row's check box. Tables, saved settings and dialog rows
 * therefore share one numbering, and a table cannot be reordered alone.
 */
#include "batch/BatchConvertIcons.h"
#include "batch/BatchCreateIcons.h"
#include "batch/BatchIconFiles.h"
#include "batch/BatchDialogs.h"
#include "batch/BatchFrame.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectOps.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"
#include "resources/batch_ids.h"
#include "ui/MessageBox.h"

// The row index is also the index into macToWinSelectedFormat and winToMacSelectedFormat, so
// moving a row would change the meaning of choices already stored.
const BatchIconRow kConversionTable[18] = {
    {128, 128, 32}, {48, 48, 32}, {32, 32, 32}, {16, 16, 32}, {48, 48, 8}, {32, 32, 8},
    {16, 16, 8},    {16, 12, 8},  {48, 48, 4},  {32, 32, 4},  {16, 16, 4}, {16, 12, 4},
    {48, 48, 1},    {32, 32, 1},  {16, 16, 1},  {16, 12, 1},  {256, 256, 32}, {512, 512, 32},
};

// Windows rows take indexes 0 to 28 and Mac rows 29 to 47. Some formats stand in both parts, such
// as 48x48 at 32 bits in rows 0 and 30, so a search has to be limited to the part that fits the
// file.
const BatchIconRow kNormalizeTable[48] = {
    // Windows rows
    {48, 48, 32}, {32, 32, 32}, {24, 24, 32}, {16, 16, 32}, {48, 48, 8}, {32, 32, 8}, {24, 24, 8}, {16, 16, 8},
    {48, 48, 4}, {32, 32, 4}, {24, 24, 4}, {16, 16, 4}, {48, 48, 1}, {32, 32, 1}, {24, 24, 1}, {16, 16, 1},
    {768, 768, 32}, {512, 512, 32}, {256, 256, 32}, {256, 256, 8}, {256, 256, 4}, {128, 128, 32}, {96, 96, 32},
    {80, 80, 32}, {72, 72, 32}, {64, 64, 32}, {60, 60, 32}, {40, 40, 32}, {20, 20, 32},
    // Mac rows
    {128, 128, 32}, {48, 48, 32}, {32, 32, 32}, {16, 16, 32}, {48, 48, 8}, {32, 32, 8}, {16, 16, 8}, {16, 12, 8},
    {48, 48, 4}, {32, 32, 4}, {16, 16, 4}, {16, 12, 4}, {48, 48, 1}, {32, 32, 1}, {16, 16, 1}, {16, 12, 1},
    {256, 256, 32}, {512, 512, 32}, {1024, 1024, 32},
};

// Parallel to kNormalizeTable, one default per row. Index 2 is 0, for example, so 24x24 at 32 bits
// starts unchecked.
const int kNormalizeDefaults[48] = {
    1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0,
};

namespace {

// The Mac part begins where the Windows part ends, so kNormalizeWindowsRows has to equal the
// number of Windows rows in the table.
constexpr int kMacRowsFirst = kNormalizeWindowsRows;
constexpr int kMacRowsCount = kNormalizeRows - kNormalizeWindowsRows;

BOOL EndsWithNoCase(const CString& text, LPCWSTR tail)
{
    // The length test comes first so that a text shorter than the tail is never taken as a match.
    const CString t(tail);
    return text.GetLength() >= t.GetLength() && text.Right(t.GetLength()).CompareNoCase(t) == 0;
}

// A taken output path becomes the first free one of the same extension; empty when none is free.
void MakeFreeOutputPath(CString& output)
{
    if (FileExists(output)) MakeUniqueCopyName(output, u"");
}

// Both sides must reach 256, so a 256x128 image is left alone. The flag is only ever set here,
// never cleared.
void MarkLargeImagesPng(CIconGroup& icon)
{
    for (int i = 0; i < icon.GetImageCount(); ++i)
        if (CQvIcon* image = icon.GetImage(i))
            if (image->m_nWidth >= 256 && image->m_nHeight >= 256) image->m_bPngCompressed = 1;
}

// One step of a batch run for every file: its first icon (read as a Macintosh icon file when
// mac is set, else as an ICO file) goes to work; a file that gives no icon with images is
// logged as skipped. The icons read are freed after each file.
template <class Work>
void ForEachFirstIcon(const CStringArray& files, UINT caption, BOOL mac, Work work)
{
    // The icon passed to work is freed before the next file is read, so work must not keep a
    // reference to it. It may delete images from the icon, as the filters do.
    const int count = static_cast<int>(files.GetSize());
    CBatchRun run(caption, count);
    for (int i = 0; i < count; ++i) {
        run.Step(i);
        CObArray icons;
        if (mac)
            LoadMacIconFile(files[i], icons);
        else
            LoadIcoFile(files[i], icons);
        CIconGroup* icon = FirstIcon(icons);
        if (!icon || !icon->GetImageCount())
            CBatchRun::LogSkippedSource(files[i]);
        else
            work(files[i], *icon);
        FreeIcons(icons);
    }
    run.Finish();
}

BOOL AnySet(const int* states, int count)
{
    for (int i = 0; i < count; ++i)
        if (states[i]) return TRUE;
    return FALSE;
}

}  // namespace

// A colour count of 0 stands for true colour, where the alpha flag decides between 32 and 24.
// Neither table has a 24-bit row, so an image without alpha at that depth matches nothing and is
// dropped whenever a filter runs.
int BatchImageDepth(const CQvIcon& image)
{
    switch (image.m_nColors) {
    case 0: return image.m_b32Bit ? 32 : 24;
    case 2: return 1;
    case 256: return 8;
    default: return 4;
    }
}

// Returns an index into the whole table, not one relative to first. With first at 29, a 48x48
// image at 32 bits gives 30, which can be used directly on the states array.
int FindBatchRow(const CQvIcon& image, const BatchIconRow* table, int first, int count)
{
    const int depth = BatchImageDepth(image);
    for (int row = first; row < first + count; ++row)
        if (table[row].width == image.m_nWidth && table[row].height == image.m_nHeight && table[row].depth == depth)
            return row;
    return -1;
}

void RemoveUnchosenImages(CIconGroup& icon, const BatchIconRow* table, int first, int count, const int* states)
{
    // Going from the last image to the first keeps the indexes still to be visited valid after
    // RemoveAt.
    for (int i = icon.GetImageCount() - 1; i >= 0; --i) {
        CQvIcon* image = icon.GetImage(i);
        const int row = image ? FindBatchRow(*image, table, first, count) : -1;
        if (row >= 0 && states[row]) continue;
        delete image;
        icon.m_images.RemoveAt(i);
    }
    // The display order was made for the old set of images, so it is emptied once images may have
    // gone.
    icon.m_displayOrder.RemoveAll();
}

BOOL IsBatchMacIconFile(LPCWSTR path)
{
    const int kind = GetFileKind(path);
    return kind == FILEKIND_ICNS || kind == FILEKIND_RSRC || kind == FILEKIND_MACBINARY;
}

BOOL IsBatchWindowsIconFile(LPCWSTR path) { return GetFileKind(path) == FILEKIND_ICO; }

BOOL IsBatchNormalizableIcon(LPCWSTR path) { return IsBatchWindowsIconFile(path) || IsBatchMacIconFile(path); }

// Only a known Mac extension is cut off; any other name keeps its own and gets the new one added.
// "a.icns" becomes "a.ico", while "a.dat" becomes "a.dat.ico". A null source counts as empty text.
CString MacToWindowsOutputPath(LPCWSTR source)
{
    CString output = source ? source : u"";
    if (EndsWithNoCase(output, u".rsc") || EndsWithNoCase(output, u".bin"))
        output = output.Left(output.GetLength() - 4);
    else if (EndsWithNoCase(output, u".icns") || EndsWithNoCase(output, u".rsrc"))
        output = output.Left(output.GetLength() - 5);
    return output + u".ico";
}

CString WindowsToMacOutputPath(LPCWSTR source, int macFormat)
{
    CString output = source ? source : u"";
    if (EndsWithNoCase(output, u".ico")) output = output.Left(output.GetLength() - 4);
    // Format 1 gives .rsc and 2 gives .bin; any other value falls back to .icns.
    return output + (macFormat == 1 ? u".rsc" : macFormat == 2 ? u".bin" : u".icns");
}

// The output name is sought when the file's turn comes, after earlier results are on disk. If
// "a.rsc" and "a.bin" are both converted, the second finds "a.ico" taken and gets another name.
void RunBatchConvertMacToWindows(const CStringArray& files)
{
    ForEachFirstIcon(files, IDS_BATCH_CONVERTING, TRUE, [](const CString& path, CIconGroup& icon) {
        CString output = MacToWindowsOutputPath(path);
        MakeFreeOutputPath(output);
        if (AppSettings.macToWinFilter == 1)
            RemoveUnchosenImages(icon, kConversionTable, 0, kConversionRows, AppSettings.macToWinSelectedFormat);
        // When the filter has removed every image, the file is passed over without a result or a
        // log entry.
        if (!icon.GetImageCount()) return;
        icon.SortImages(FALSE);
        if (AppSettings.compressVista256x256NewIcon) MarkLargeImagesPng(icon);
        if (output.IsEmpty())
            CBatchRun::LogNoFreeName(path);
        else if (!icon.SaveAsIco(output))
            CBatchRun::LogFailedWrite(output);
    });
}

// Mirrors the Mac to Windows run, but the images are neither sorted nor marked for PNG before
// saving.
void RunBatchConvertWindowsToMac(const CStringArray& files)
{
    ForEachFirstIcon(files, IDS_BATCH_CONVERTING, FALSE, [](const CString& path, CIconGroup& icon) {
        CString output = WindowsToMacOutputPath(path, AppSettings.winToMacFormat);
        MakeFreeOutputPath(output);
        if (AppSettings.winToMacFilter == 1)
            RemoveUnchosenImages(icon, kConversionTable, 0, kConversionRows, AppSettings.winToMacSelectedFormat);
        if (!icon.GetImageCount()) return;
        if (output.IsEmpty())
            CBatchRun::LogNoFreeName(path);
        else if (!icon.SaveAsMacIcon(output, 0))
            CBatchRun::LogFailedWrite(output);
    });
}

void ReadBatchNormalizeOptions(BatchNormalizeOptions& options)
{
    for (int i = 0; i < kNormalizeRows; ++i) {
        CString key;
        // Keys count from 01 while rows count from 0, so row 0 is stored under Sel01 and row 47
        // under Sel48. Inserting a table row in the middle would attach stored choices to the
        // wrong formats.
        key.Format(u"BatchNormalizeIconsSel%02d", i + 1);
        options.rows[i] = ReadBatchProfileInt(key, kNormalizeDefaults[i]) ? 1 : 0;
    }
    options.writeOption = ReadBatchProfileInt(u"BatchNormalizeIconsWriteOption", 2);
    // A stored value outside 0 to 2 is replaced by 2, the new folder, which leaves the source
    // files untouched.
    if (options.writeOption < 0 || options.writeOption > 2) options.writeOption = 2;
    options.createMissing = ReadBatchProfileInt(u"BatchNormalizeIconsCreateFormats", 1) ? 1 : 0;
}

void WriteBatchNormalizeOptions(const BatchNormalizeOptions& options)
{
    for (int i = 0; i < kNormalizeRows; ++i) {
        CString key;
        key.Format(u"BatchNormalizeIconsSel%02d", i + 1);
        WriteBatchProfileInt(key, options.rows[i]);
    }
    WriteBatchProfileInt(u"BatchNormalizeIconsWriteOption", options.writeOption);
    WriteBatchProfileInt(u"BatchNormalizeIconsCreateFormats", options.createMissing);
}

namespace {

// Uses the same size and depth test as FindBatchRow, so a 24-bit image does not count as having
// the 32-bit row.
BOOL HasImageOfRow(const CIconGroup& icon, const BatchIconRow& row)
{
    for (int i = 0; i < icon.GetImageCount(); ++i) {
        const CQvIcon* image = icon.GetImage(i);
        if (image && image->m_nWidth == row.width && image->m_nHeight == row.height && BatchImageDepth(*image) == row.depth)
            return TRUE;
    }
    return FALSE;
}

// The checked rows the icon lacks, made from the source picture and appended.
void CreateMissingImages(CIconGroup& icon, HGLOBAL source, BOOL mac, const int* rows)
{
    const int first = mac ? kMacRowsFirst : 0;
    const int count = mac ? kMacRowsCount : kNormalizeWindowsRows;
    ResizeFilterScope filter;
    for (int r = first; r < first + count; ++r) {
        const BatchIconRow& row = kNormalizeTable[r];
        // Only checked rows that are still absent are built, so existing artwork is not replaced
        // by a resized picture.
        if (!rows[r] || HasImageOfRow(icon, row)) continue;
        CIconObject format(row.depth, row.width, row.height, 0, row.depth == 32, mac);
        format.SetFromDib(source, mac, AppSettings.applyDitheringToCreateIconFromImage, -1);
        if (!format.UpdateIconImage()) continue;
        auto* image = new CQvIcon;
        // The format object lives for one pass of the loop, so its image is copied to the heap
        // before the icon takes it over. If the copy fails, the new image is freed and that row is
        // simply left out.
        if (!image->Copy(format.m_icon)) {
            delete image;
            continue;
        }
        // Testing the width alone is enough because the rows wider than 255 are square. Mac icons
        // are not marked.
        if (!mac && row.width > 255 && AppSettings.compressVista256x256NewIcon) image->m_bPngCompressed = 1;
        icon.AdoptImage(image, FALSE);
    }
}

// Normalises one icon file into the output path; FALSE when the source gave no icon.
BOOL NormalizeIconFile(const CString& path, const CString& output, const BatchNormalizeOptions& options)
{
    // The kind of file decides the reader, the half of the table and the writer, so it is settled
    // once at the start.
    const BOOL mac = IsBatchMacIconFile(path);
    CObArray icons;
    if (mac)
        LoadMacIconFile(path, icons);
    else
        LoadIcoFile(path, icons);
    CIconGroup* icon = FirstIcon(icons);
    if (!icon || !icon->GetImageCount()) {
        FreeIcons(icons);
        return FALSE;
    }
    CDIB source;
    // The source picture has to be rendered before unchosen images are removed, because one of
    // those may be what the missing sizes are made from.
    if (options.createMissing) RenderIconSourceImage(*icon, mac, source);
    RemoveUnchosenImages(*icon, kNormalizeTable, mac ? kMacRowsFirst : 0, mac ? kMacRowsCount : kNormalizeWindowsRows,
                         options.rows);
    if (options.createMissing && !source.IsEmpty()) CreateMissingImages(*icon, source.m_hDib, mac, options.rows);
    // An icon left without images writes nothing, yet the function still returns TRUE, since the
    // result only tells whether the source could be read. Write failures are logged here instead.
    if (icon->GetImageCount()) {
        if (output.IsEmpty())
            CBatchRun::LogNoFreeName(path);
        else {
            BOOL written = FALSE;
            if (mac)
                written = icon->SaveAsMacIcon(output, 0);
            else {
                icon->SortImages(FALSE);
                written = icon->SaveAsIco(output);
            }
            if (!written) CBatchRun::LogFailedWrite(output);
        }
    }
    FreeIcons(icons);
    return TRUE;
}

}  // namespace

void RunBatchNormalizeIcons(const CStringArray& files, const BatchNormalizeOptions& options)
{
    const int count = static_cast<int>(files.GetSize());
    CBatchRun run(IDS_BATCH_NORMALIZING, count);
    CString outputFolder;
    for (int i = 0; i < count; ++i) {
        run.Step(i);
        const CString& path = files[i];
        if (i == 0) {
            // every output of the run goes into the folder fixed at the first file
            outputFolder = GetFolderPart(path) + u"\\";
            // The folder is made once, from the first file's folder. If no name is free or
            // creation fails, the error is logged and the run ends before any file is written.
            if (options.writeOption == 2) {
                const CString folder = MakeUniqueFolderName(GetFolderPart(path));
                if (folder.IsEmpty() || !CreateFolderPath(folder)) {
                    CBatchRun::LogNoFreeName(GetFolderPart(path));
                    break;
                }
                outputFolder = folder + u"\\";
            }
        }
        // Option 0 writes back to the source path. Options 1 and 2 join the file's name to the
        // folder set at the first file.
        CString output = options.writeOption == 0 ? path : outputFolder + GetFileNamePart(path);
        // For a file in the first file's folder the joined path is the source itself, so option 1
        // must pick another name to leave it intact.
        if (options.writeOption == 1) MakeUniqueCopyName(output, u"");
        if (!NormalizeIconFile(path, output, options)) CBatchRun::LogSkippedSource(path);
    }
    run.Finish();
}

// Each file is written back over itself with its images sorted and none removed. A file that
// yields no icon is skipped and stays as it was.
void RunBatchRewriteIcons(const CStringArray& files)
{
    ForEachFirstIcon(files, IDS_BATCH_UPDATING_ICONS, FALSE, [](const CString& path, CIconGroup& icon) {
        icon.SortImages(FALSE);
        if (!icon.SaveAsIco(path)) CBatchRun::LogFailedWrite(path);
    });
}

// Loops until the choice is usable or the user cancels. Filter value 1 keeps only checked rows, so
// it needs at least one; any other value keeps all images and is accepted as it is.
BOOL AskMacToWindowsOptions(CWnd* owner)
{
    for (;;) {
        CDialConvertMacIconsToWin dialog(owner);
        dialog.m_choice = AppSettings.macToWinFilter == 1 ? 1 : 0;
        dialog.m_pngCompression = AppSettings.compressVista256x256NewIcon;
        for (int i = 0; i < kConversionRows; ++i) dialog.m_rows[i] = AppSettings.macToWinSelectedFormat[i] ? 1 : 0;
        if (dialog.DoModal() != IDOK) return FALSE;
        // Settings are stored before the check so that the dialog shown again after an error still
        // holds what the user entered. A Cancel at that point keeps them.
        AppSettings.macToWinFilter = dialog.m_choice;
        AppSettings.compressVista256x256NewIcon = dialog.m_pngCompression;
        for (int i = 0; i < kConversionRows; ++i) AppSettings.macToWinSelectedFormat[i] = dialog.m_rows[i];
        if (dialog.m_choice != 1 || AnySet(dialog.m_rows, kConversionRows)) return TRUE;
        AppMessageBox(IDS_BATCH_SELECT_ONE_FORMAT, MB_ICONERROR);
    }
}

// Follows the same loop as AskMacToWindowsOptions, with the Mac file format in place of the PNG
// choice.
BOOL AskWindowsToMacOptions(CWnd* owner)
{
    for (;;) {
        CDialConvertWinIconsToMac dialog(owner);
        dialog.m_choice = AppSettings.winToMacFilter == 1 ? 1 : 0;
        dialog.m_macFormat = AppSettings.winToMacFormat;
        for (int i = 0; i < kConversionRows; ++i) dialog.m_rows[i] = AppSettings.winToMacSelectedFormat[i] ? 1 : 0;
        if (dialog.DoModal() != IDOK) return FALSE;
        AppSettings.winToMacFilter = dialog.m_choice;
        AppSettings.winToMacFormat = dialog.m_macFormat;
        for (int i = 0; i < kConversionRows; ++i) AppSettings.winToMacSelectedFormat[i] = dialog.m_rows[i];
        if (dialog.m_choice != 1 || AnySet(dialog.m_rows, kConversionRows)) return TRUE;
        AppMessageBox(IDS_BATCH_SELECT_ONE_FORMAT, MB_ICONERROR);
    }
}

BOOL AskNormalizeOptions(CWnd* owner, BatchNormalizeOptions& options)
{
    // Fills the whole structure from the profile first, so the caller may pass it with its rows
    // unset.
    ReadBatchNormalizeOptions(options);
    for (;;) {
        CDialBatchNormalizeIcons dialog(owner);
        dialog.m_writeOption = options.writeOption;
        dialog.m_createMissing = options.createMissing;
        dialog.m_pngCompression = AppSettings.compressVista256x256NewIcon;
        for (int i = 0; i < kNormalizeRows; ++i) dialog.m_rows[i] = options.rows[i];
        if (dialog.DoModal() != IDOK) return FALSE;
        options.writeOption = dialog.m_writeOption;
        options.createMissing = dialog.m_createMissing ? 1 : 0;
        for (int i = 0; i < kNormalizeRows; ++i) options.rows[i] = dialog.m_rows[i] ? 1 : 0;
        // Saved before the row checks, so a rejected choice is also remembered and reappears in
        // the next round of the dialog.
        WriteBatchNormalizeOptions(options);
        AppSettings.compressVista256x256NewIcon = dialog.m_pngCompression;
        // Each half needs a checked row, even if the selected files are all of one kind. With an
        // empty half, icons of that kind would lose all their images and produce no output.
        if (!AnySet(options.rows, kNormalizeWindowsRows))
            AppMessageBox(IDS_BATCH_SELECT_WINDOWS_ROW, MB_ICONERROR);
        else if (!AnySet(options.rows + kMacRowsFirst, kMacRowsCount))
            AppMessageBox(IDS_BATCH_SELECT_MAC_ROW, MB_ICONERROR);
        else
            return TRUE;
    }
}

void BatchConvertMacToWindows(const CStringArray& selectedFiles, CWnd* owner)
{
    CStringArray files;
    // Files are filtered before the dialog opens, so the user is not asked for options when
    // nothing in the selection fits.
    if (!CollectBatchFilesOrSay(selectedFiles, IsBatchMacIconFile, IDS_BATCH_NO_MAC_ICON, files)) return;
    if (AskMacToWindowsOptions(owner)) RunBatchConvertMacToWindows(files);
}

void BatchConvertWindowsToMac(const CStringArray& selectedFiles, CWnd* owner)
{
    CStringArray files;
    if (!CollectBatchFilesOrSay(selectedFiles, IsBatchWindowsIconFile, IDS_BATCH_NO_WINDOWS_ICON, files)) return;
    if (AskWindowsToMacOptions(owner)) RunBatchConvertWindowsToMac(files);
}

void BatchNormalizeIcons(const CStringArray& selectedFiles, CWnd* owner)
{
    CStringArray files;
    if (!CollectBatchFilesOrSay(selectedFiles, IsBatchNormalizableIcon, IDS_BATCH_NO_MAC_ICON, files)) return;
    BatchNormalizeOptions options;
    // Cancel returns FALSE and no file is touched.
    if (AskNormalizeOptions(owner, options)) RunBatchNormalizeIcons(files, options);
}

// Has no options and so no dialog: the files are overwritten as soon as the selection has been
// filtered.
void BatchRewriteIconsInOrder(const CStringArray& selectedFiles)
{
    CStringArray files;
    if (!CollectBatchFilesOrSay(selectedFiles, IsBatchWindowsIconFile, IDS_BATCH_NO_WINDOWS_ICON, files)) return;
    RunBatchRewriteIcons(files);
}
