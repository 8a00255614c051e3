/*
 * Makes new icon files from pictures along two paths. RunBatchCreateIcons reduces each source file
 * to one picture, fills a format from it for each checked settings row and writes the result
 * beside the source under a free name. BatchCreateIconsFromSizeFolders instead gathers same-named
 * pictures from sub-folders, one format per picture, into a single ICO. The dialog passes its
 * choices to the run only through AppSettings, so it has to close before the run starts. Formats
 * are heap objects held in a CObArray, and each loop pass frees its own after writing.
 */
#include "batch/BatchCreateIcons.h"
#include "batch/BatchIconFiles.h"
#include "batch/BatchFrame.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectOps.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcnsWrite.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/IcoWrite.h"
#include "image/AlphaMask.h"
#include "image/Geometry.h"
#include "resources/batch_ids.h"
#include "shell/NewDocumentRequest.h"
#include "shell/dialogs/NewIconFromImageDialogs.h"

namespace {

// 32 bits by the transparency mode, then centred on a square; a step that fails keeps the
// picture as it was.
void MakeSquare32(CDIB& image, int mode, COLORREF key)
{
    if (HGLOBAL converted = ConvertDibTo32BitsWithTransparency(image.m_hDib, mode, key)) image.SetDib(converted);
    // The depth is tested again because a failed conversion leaves the picture at its old depth,
    // and SquareDib32 is meant for 32-bit data.
    if (image.GetBitCount() == 32)
        if (HGLOBAL squared = SquareDib32(image.m_hDib)) image.SetDib(squared);
}

// The source of an icon or cursor file: the last image of the first icon in the order that puts
// the 32-bit images last, rendered with alpha.
void IconFileSource(LPCWSTR path, int kind, CDIB& source)
{
    // A kind that no branch below handles leaves this array empty, so source stays as the caller
    // set it.
    CObArray icons;
    BOOL mac = FALSE;
    if (kind == FILEKIND_CUR)
        LoadCurFile(path, icons);
    else if (kind == FILEKIND_ICO)
        LoadIcoFile(path, icons);
    else if (kind == FILEKIND_ICNS || kind == FILEKIND_RSRC || kind == FILEKIND_MACBINARY) {
        LoadMacIconFile(path, icons);
        mac = TRUE;
    }
    // The icon belongs to the array, so it is rendered before FreeIcons releases the whole array,
    // including icons after the first that are not used.
    if (icons.GetSize())
        if (auto* icon = static_cast<CIconGroup*>(icons.GetAt(0))) RenderIconSourceImage(*icon, mac, source);
    FreeIcons(icons);
}

// Any format other than 1 or 2, including 0, gives icns.
CString MacExtension(int format)
{
    return format == 1 ? CString(u"rsc") : format == 2 ? CString(u"bin") : CString(u"icns");
}

// A depth an icon format can have for a picture of that many bits per pixel.
int FormatDepthFor(int bits)
{
    // Depths not listed move to one that is: 2 becomes 4, 16 becomes 24, and 48 or 64 becomes 32.
    if (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) return bits;
    if (bits == 2) return 4;
    return bits > 32 ? 32 : 24;
}

}  // namespace

void RenderIconSourceImage(CIconGroup& icon, BOOL mac, CDIB& source)
{
    // Emptied before the early returns, so a caller can detect failure with IsEmpty instead of
    // seeing an earlier picture.
    source.SetDib(nullptr);
    if (!icon.GetImageCount()) return;
    // The sort has to come before the index is taken, since the wanted image is simply whichever
    // one ends up last.
    icon.SortImages(TRUE);
    const CQvIcon* image = icon.GetImage(icon.GetImageCount() - 1);
    if (!image || !image->GetRecord()) return;
    CIconObject format(*image, mac);
    format.ExportToDib(source, TRUE);
}

// These four classes are the ones MakeBatchSourceImage has a branch for; a class added here alone
// would pass the filter and then be logged as skipped for each file.
BOOL IsBatchIconSource(LPCWSTR path)
{
    const int cls = GetFileKindClass(path);
    return cls == FILECLASS_ICON || cls == FILECLASS_CURSOR || cls == FILECLASS_IMAGE || cls == FILECLASS_SVG;
}

void MakeBatchSourceImage(LPCWSTR path, CDIB& source)
{
    source.SetDib(nullptr);
    int kind = 0;
    const int cls = GetFileKindClass(path, &kind);
    if (cls == FILECLASS_ICON || cls == FILECLASS_CURSOR) {
        // Icon and cursor images return here already rendered with alpha, so neither the
        // transparent colour of the settings nor the squaring is applied to them.
        IconFileSource(path, kind, source);
        return;
    }
    if (cls == FILECLASS_SVG)
        source.LoadSvgAtSize(path, 1024, 1024);
    else if (cls == FILECLASS_IMAGE)
        source.Load(path);
    // A failed load ends here with an empty source, which RunBatchCreateIcons logs as skipped.
    if (source.IsEmpty()) return;
    const BOOL keyed = AppSettings.useTransparentColorToCreateIconFromImage != 0;
    MakeSquare32(source, keyed ? kTransparencySoftKey : kTransparencyKeep,
                 keyed ? AppSettings.useTransparentColorToCreateIconFromImageValue : 0);
}

void FillBatchFormats(HGLOBAL source, BOOL mac, CObArray& formats)
{
    if (!source) return;
    // Table, row count and check array must all be picked by the same mac flag, because row i of
    // the table is switched by checks[i].
    const IconFromImageFormat* table = mac ? kMacFromImageFormats : kWindowsFromImageFormats;
    const int rows = mac ? kMacFromImageCount : kWindowsFromImageCount;
    const int* checks = mac ? AppSettings.createFormatFromImageMac : AppSettings.createFormatFromImage;
    // The filter scope lasts until the function returns, so it covers each SetFromDib call in the
    // loop.
    ResizeFilterScope filter;
    for (int row = 0; row < rows; ++row) {
        if (!checks[row]) continue;
        const IconFromImageFormat& f = table[row];
        auto* format = new CIconObject(f.bitsPerPixel, f.width, f.height, 0, f.bitsPerPixel == 32, mac);
        format->SetFromDib(source, mac, AppSettings.applyDitheringToCreateIconFromImage, -1);
        // Both sides must reach 256: a 256x256 Windows format gets the flag when the setting is
        // on, a 256x128 one would not, and Mac formats do not get it here.
        if (!mac && f.width >= 256 && f.height >= 256 && AppSettings.compressVista256x256NewIcon)
            format->m_icon.m_bPngCompressed = 1;
        formats.Add(format);
    }
}

// CObArray does not delete what its pointers refer to, so each element is cast back to the
// CIconObject it was created as. The array ends up empty, which makes a second call harmless.
void FreeBatchFormats(CObArray& formats)
{
    for (INT_PTR i = 0; i < formats.GetSize(); ++i) delete static_cast<CIconObject*>(formats.GetAt(i));
    formats.RemoveAll();
}

void RunBatchCreateIcons(const CStringArray& files, BOOL mac)
{
    const int count = static_cast<int>(files.GetSize());
    CBatchRun run(IDS_BATCH_CREATING_ICONS, count);
    for (int i = 0; i < count; ++i) {
        run.Step(i);
        const CString& path = files[i];
        CDIB source;
        MakeBatchSourceImage(path, source);
        // An unusable file costs only its own icon: it is logged and the loop goes on.
        if (source.IsEmpty()) {
            CBatchRun::LogSkippedSource(path);
            continue;
        }
        CObArray formats;
        FillBatchFormats(source.m_hDib, mac, formats);
        // The formats are already filled, so the source is dropped before the file is written; an
        // SVG at 1024 x 1024 and 32 bits alone takes 4 MB of pixels.
        source.SetDib(nullptr);
        if (formats.GetSize()) {
            CString output = path;
            MakeUniqueCopyName(output, mac ? MacExtension(AppSettings.winToMacFormat) : CString(u"ico"));
            // An empty output means that MakeUniqueCopyName found no free name, so the log line
            // carries the source path instead.
            if (output.IsEmpty())
                CBatchRun::LogNoFreeName(path);
            else if (!(mac ? WriteMacIconFile(output, formats) : WriteIcoFile(output, formats)))
                CBatchRun::LogFailedWrite(output);
        }
        FreeBatchFormats(formats);
    }
    run.Finish();
}

BOOL AskBatchCreateOptions(BOOL mac, CWnd* owner)
{
    // Both dialog objects are constructed, but only the one bound to the reference below is filled
    // and shown. The Mac dialog derives from the Windows one, so the same code serves both.
    CDialNewIconsFromImageBatch windowsDialog(owner);
    CDialNewIconsFromImageBatchMac macDialog(owner);
    CDialNewIconsFromImageBatch& dialog = mac ? static_cast<CDialNewIconsFromImageBatch&>(macDialog) : windowsDialog;
    int* checks = mac ? AppSettings.createFormatFromImageMac : AppSettings.createFormatFromImage;
    dialog.m_fileFormat = AppSettings.winToMacFormat;
    dialog.m_dithering = AppSettings.applyDitheringToCreateIconFromImage;
    dialog.m_filterOn = AppSettings.applyFilterToCreateIconFromImage;
    dialog.m_filterStrength = AppSettings.applyFilterToCreateIconFromImageValue;
    dialog.m_convertToTransparent = AppSettings.useTransparentColorToCreateIconFromImage;
    dialog.m_transparentColor = AppSettings.useTransparentColorToCreateIconFromImageValue;
    dialog.m_pngCompression = AppSettings.compressVista256x256NewIcon;
    // The check array is indexed by the dialog's own format count, so it must have at least as
    // many entries as the chosen dialog has formats.
    for (size_t i = 0; i < dialog.m_formats.size(); ++i) dialog.m_formats[i] = checks[i] != 0;

    const INT_PTR answer = dialog.DoModal();

    // the option values are kept whichever button closed the dialog
    if (mac) AppSettings.winToMacFormat = dialog.m_fileFormat;
    // The options from here to the transparent colour are shared by both dialogs, so a change made
    // in the Mac dialog also shows in the Windows one next time.
    AppSettings.applyDitheringToCreateIconFromImage = dialog.m_dithering;
    AppSettings.applyFilterToCreateIconFromImage = dialog.m_filterOn;
    AppSettings.applyFilterToCreateIconFromImageValue = dialog.m_filterStrength;
    AppSettings.useTransparentColorToCreateIconFromImage = dialog.m_convertToTransparent;
    AppSettings.useTransparentColorToCreateIconFromImageValue = dialog.m_transparentColor;
    // Only the Windows dialog writes this setting, just as only the Mac dialog writes the file
    // format, so using one leaves the other's choice alone.
    if (!mac) AppSettings.compressVista256x256NewIcon = dialog.m_pngCompression;
    if (answer == IDOK) {
        bool any = false;
        for (size_t i = 0; i < dialog.m_formats.size(); ++i) {
            checks[i] = dialog.m_formats[i] ? 1 : 0;
            any = any || checks[i];
        }
        // some format is always chosen: 48x48 at 32 bits
        if (!any) checks[mac ? 1 : 0] = 1;
    }
    NewDocumentRequest.customFormats = FALSE;
    return answer == IDOK;
}

void BatchCreateIconsFromSelection(const CStringArray& selectedFiles, BOOL mac, CWnd* owner)
{
    CStringArray files;
    // The filter runs before the dialog, so the user is not asked for options when no selected
    // file can be used.
    if (!CollectBatchFilesOrSay(selectedFiles, IsBatchIconSource, IDS_BATCH_NO_ICON_SOURCE, files)) return;
    if (!AskBatchCreateOptions(mac, owner)) return;
    RunBatchCreateIcons(files, mac);
}

void BatchCreateIconsFromSizeFolders(LPCWSTR folder)
{
    // A null folder is treated as an empty string.
    CString base = folder ? folder : u"";
    if (!base.IsEmpty() && base[base.GetLength() - 1] == u'\\') base = base.Left(base.GetLength() - 1);
    CStringArray subfolders;
    ListSubfolderNames(base, u"", subfolders);
    if (!subfolders.GetSize()) return;
    CStringArray names;
    for (INT_PTR s = 0; s < subfolders.GetSize(); ++s) ListFileNames(base + u"\\" + subfolders[s], u"", names);
    if (!names.GetSize()) return;

    const int count = static_cast<int>(names.GetSize());
    CBatchRun run(IDS_BATCH_CREATING_ICONS, count);
    for (int i = 0; i < count; ++i) {
        run.Step(i);
        const CString output = base + u"\\" + StripExtension(names[i]) + u".ico";
        CObArray formats;
        {
            ResizeFilterScope filter;
            for (INT_PTR s = 0; s < subfolders.GetSize(); ++s) {
                const CString path = base + u"\\" + subfolders[s] + u"\\" + names[i];
                // A name need not exist in every size folder; a gap is passed over without a log
                // line.
                if (!FileExists(path)) continue;
                CDIB image;
                image.Load(path);
                if (image.IsEmpty()) {
                    CBatchRun::LogSkippedSource(path);
                    continue;
                }
                // Depth and size are read before MakeSquare32, which can raise the picture to 32
                // bits. An 8-bit source therefore still gives an 8-bit format.
                const int depth = FormatDepthFor(image.GetBitCount());
                int width = image.GetWidth(), height = image.GetHeight();
                MakeSquare32(image, kTransparencyKeep, 0);
                // a squared picture keeps its proportions: the format takes the square's side
                if (image.GetBitCount() == 32 && image.GetWidth() == image.GetHeight()) width = height = image.GetWidth();
                // Sides outside 1 to kMaxIconSide are rejected before a format is created, so
                // nothing needs freeing on this path.
                if (width < 1 || height < 1 || width > kMaxIconSide || height > kMaxIconSide) {
                    CBatchRun::LogSkippedSource(path);
                    continue;
                }
                auto* format = new CIconObject(depth, width, height, 0, depth == 32, FALSE);
                format->SetFromDib(image.m_hDib, FALSE, FALSE, -1);
                // Here size alone decides the PNG flag; the compression setting is not consulted.
                if (width >= 256 && height >= 256) format->m_icon.m_bPngCompressed = 1;
                formats.Add(format);
            }
        }
        // When no picture could be used nothing is written, and an older icon of that name stays
        // as it was.
        if (formats.GetSize() && !WriteIcoFile(output, formats)) CBatchRun::LogFailedWrite(output);
        FreeBatchFormats(formats);
    }
    run.Finish();
}
