/*
 * Writes pictures taken from icon files, and pictures merged with one fixed image, through a
 * shared format table and writer. Each of the two commands filters the selected files, fills its
 * dialog from the profile, stores the accepted choices and then runs over the files. GIF and JPEG
 * 2000 settings do not travel with the other options: the writer loads the stored ones for every
 * picture, so their dialogs have to come before the run. A source that cannot be read or a picture
 * that cannot be written is logged, and the run goes on with the next.
 */
#include "batch/BatchImages.h"
#include "batch/BatchIconFiles.h"
#include "batch/BatchFrame.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"
#include "image/AlphaMask.h"
#include "image/Dib.h"
#include "image/PackedDib.h"
#include "image/Resample.h"
#include "image/codecs/ExportOptions.h"
#include "image/codecs/ImageLibrary.h"
#include "image/codecs/PsdFile.h"
#include "imagedialogs/ExportDialogs.h"
#include "fx/WinApp.h"
#include "resources/batch_ids.h"
#include "shell/dialogs/BatchMergeDialog.h"
#include "shell/dialogs/NewIconFromImageDialogs.h"
#include "ui/MessageBox.h"
#include <cwchar>

namespace {

// The position in this table is the format number kept in the profile and switched on in
// WriteBatchImage. A new or moved entry therefore also needs that switch, kBatchImageFormats and
// the three constants below adjusted.
constexpr LPCWSTR kExtensions[kBatchImageFormats] = {u"png", u"psd", u"bmp", u"gif", u"jp2"};
constexpr int kGif = 3;
constexpr int kJp2 = 4;
constexpr int kPsd = 1;

// A colour kept in the profile's "colors" section as the decimal text of its value; empty (or
// no value) is white.
COLORREF ReadColorSetting(LPCWSTR key)
{
    CWinApp* app = AfxGetApp();
    const CString text = app ? app->GetProfileString(u"colors", key, u"") : CString();
    if (text.IsEmpty()) return RGB(255, 255, 255);
    // The mask drops the high byte, which is no part of an RGB value. COLORREF keeps red lowest,
    // so the text 255 reads as pure red and 16711680 as pure blue.
    return static_cast<COLORREF>(ParseSettingNumber(text)) & 0x00FFFFFF;
}

void WriteColorSetting(LPCWSTR key, COLORREF color)
{
    CString text;
    text.Format(u"%lu", static_cast<unsigned long>(color & 0x00FFFFFF));
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString(u"colors", key, text);
}

void RenderImage(const CQvIcon& image, BOOL mac, CDIB& picture)
{
    // Emptied first, so that an image without a record leaves an empty picture rather than the
    // previous one; the callers test IsEmpty for this.
    picture.SetDib(nullptr);
    if (!image.GetRecord()) return;
    CIconObject format(image, mac);
    format.ExportToDib(picture, TRUE);
}

BOOL IsRasterImageFile(LPCWSTR path) { return GetFileKindClass(path) == FILECLASS_IMAGE; }

}  // namespace

LPCWSTR BatchImageExtension(int format) { return kExtensions[format >= 0 && format < kBatchImageFormats ? format : 0]; }

CString BatchImageSubfolder(int format)
{
    CString name = BatchImageExtension(format);
    name.MakeLower();
    // Plain arithmetic on the letter is enough because every extension in the table starts with a
    // to z: jp2 becomes Jp2.
    if (!name.IsEmpty()) name.SetAt(0, static_cast<WCHAR>(name[0] - u'a' + u'A'));
    return name;
}

void WriteBatchImageOrLog(const CDIB& picture, int format, LPCWSTR path)
{
    if (!WriteBatchImage(picture, format, path))
        CBatchRun::LogFailedWrite(path);
}

BOOL WriteBatchImage(const CDIB& picture, int format, LPCWSTR path)
{
    // An empty picture counts as a failed write, so WriteBatchImageOrLog logs it and no encoder is
    // called.
    if (picture.IsEmpty()) return FALSE;
    switch (format) {
    // This writer and those for PSD, BMP and JPEG 2000 report success as 0, hence the comparisons;
    // the GIF case passes its result on unchanged.
    case 0: return SaveDibAsPng(picture.m_hDib, AppSettings.defaultSaveBitmapPPI, path) == 0;
    case 1: return SaveDibAsPsd(picture.m_hDib, path) == 0;
    case 2: return WriteBmpFile(path, picture.m_hDib, 0, AppSettings.saveBmp32V4Header) == 0;
    case 3: {
        // the stored GIF options: colour count 2^(n + 2), the threshold times 6
        CDIB copy(picture);
        // The export works on the copy, which leaves the caller's picture as it was.
        return SaveDibWithExportOptions(copy, path);
    }
    case 4: {
        int lossy = 0, compression = 10;
        LoadJp2ExportOptions(lossy, compression);
        // Lossless is asked for with rate 0.0; the compression value counts only when lossy is
        // set.
        return SaveDibAsJp2(picture.m_hDib, lossy ? Jp2RateFromOptions(lossy, compression) : 0.0, path) == 0;
    }
    default: return FALSE;
    }
}

// ----- pictures from icons

int IconToImageDepthClass(int depthIndex)
{
    static const int classes[5] = {66, 49, 33, 18, 1};
    // An index outside 0 to 4 falls back to the first entry, the 32-bit class.
    return classes[depthIndex >= 0 && depthIndex < 5 ? depthIndex : 0];
}

int IconToImageSize(int sizeIndex)
{
    // The closing 0 stands for all sizes and is reached by index 12 alone. A bad index such as 13
    // gives 1024, so it cannot turn a run for one size into a run for all.
    static const int sizes[13] = {1024, 512, 256, 128, 96, 80, 72, 64, 48, 32, 24, 16, 0};
    return sizes[sizeIndex >= 0 && sizeIndex < 13 ? sizeIndex : 0];
}

void ReadIconToImageOptions(IconToImageOptions& o)
{
    o.depthIndex = ReadBatchProfileInt(u"BatchIconToImageColors", 0);
    o.sizeIndex = ReadBatchProfileInt(u"BatchIconToImageSize", 0);
    o.format = ReadBatchProfileInt(u"BatchIconToImageFormat", 0);
    o.removeTransparency = ReadBatchProfileInt(u"BatchIconToImageTransparency", 0) ? 1 : 0;
    o.allFormats = ReadBatchProfileInt(u"BatchIconToImageAllFormats", 0) ? 1 : 0;
    o.background = ReadColorSetting(u"BatchIconToImageTransparent");
    // The indexes come from the profile and may hold anything, so one out of range goes back to
    // the first choice. Size index 12 is valid here, since it means all sizes.
    if (o.depthIndex < 0 || o.depthIndex > 4) o.depthIndex = 0;
    if (o.sizeIndex < 0 || o.sizeIndex > 12) o.sizeIndex = 0;
    if (o.format < 0 || o.format >= kBatchImageFormats) o.format = 0;
}

void WriteIconToImageOptions(const IconToImageOptions& o)
{
    WriteBatchProfileInt(u"BatchIconToImageColors", o.depthIndex);
    WriteBatchProfileInt(u"BatchIconToImageSize", o.sizeIndex);
    WriteBatchProfileInt(u"BatchIconToImageFormat", o.format);
    WriteBatchProfileInt(u"BatchIconToImageTransparency", o.removeTransparency);
    WriteBatchProfileInt(u"BatchIconToImageAllFormats", o.allFormats);
    WriteColorSetting(u"BatchIconToImageTransparent", o.background);
}

void IconToImageSample(LPCWSTR path, const IconToImageOptions& options, CDIB& picture)
{
    picture.SetDib(nullptr);
    CObArray icons;
    BOOL mac = FALSE;
    if (CIconGroup* icon = ReadFirstIcon(path, icons, mac)) {
        const int size = IconToImageSize(options.sizeIndex);
        // With all sizes chosen there is no single size to look for, so the sample is the image
        // nearest to 1024.
        const int index = icon->FindNearestImage(size ? size : 1024, IconToImageDepthClass(options.depthIndex));
        if (index >= 0) RenderImage(*icon->GetImage(index), mac, picture);
    }
    // The icon points into this array, so the picture has to be rendered before the icons are
    // freed.
    FreeIcons(icons);
}

void RunBatchImagesFromIcons(const CStringArray& files, const IconToImageOptions& options)
{
    const int size = IconToImageSize(options.sizeIndex);
    const int depthClass = IconToImageDepthClass(options.depthIndex);
    const int count = static_cast<int>(files.GetSize());
    CBatchRun run(IDS_BATCH_CREATING_IMAGES, count);
    for (int i = 0; i < count; ++i) {
        run.Step(i);
        const CString& path = files[i];
        CObArray icons;
        BOOL mac = FALSE;
        CIconGroup* icon = ReadFirstIcon(path, icons, mac);
        if (!icon) {
            CBatchRun::LogSkippedSource(path);
            // ReadFirstIcon can return null and still leave icons in the array, for instance when
            // the first one has no image, so this path frees them too.
            FreeIcons(icons);
            continue;
        }
        // Holds image indexes of the icon: the one nearest to the chosen size and depth, or all of
        // them when size is 0. The depth choice plays no part in the second case.
        CDWordArray chosen;
        if (size) {
            const int index = icon->FindNearestImage(size, depthClass);
            if (index >= 0) chosen.Add(static_cast<DWORD>(index));
        } else {
            for (int k = 0; k < icon->GetImageCount(); ++k) chosen.Add(static_cast<DWORD>(k));
        }
        for (INT_PTR c = 0; c < chosen.GetSize(); ++c) {
            CDIB picture;
            RenderImage(*icon->GetImage(static_cast<int>(chosen[c])), mac, picture);
            if (picture.IsEmpty()) continue;
            for (int format = 0; format < kBatchImageFormats; ++format) {
                if (!options.allFormats && format != options.format) continue;
                // Each format starts again from the rendered picture. With all formats on, PNG may
                // be flattened onto the background, yet PSD, next in turn, still needs the alpha
                // channel.
                CDIB copy(picture);
                // GIF makes transparency its own way; PSD always keeps the alpha channel
                if (options.removeTransparency && format != kGif && format != kPsd) copy.ConvertTo24Bits(options.background);
                // With one format and one size this stays the icon file's own path, and the
                // picture's extension comes in only through MakeUniqueCopyName below.
                CString output = path;
                if (options.allFormats) {
                    const CString folder = GetFolderPart(path) + u"\\" + BatchImageSubfolder(format);
                    CreateFolderPath(folder);
                    output = folder + u"\\" + StripExtension(GetFileNamePart(path)) + u"." + BatchImageExtension(format);
                }
                if (!size) {
                    CString sizeFolder;
                    // The size folder goes inside the format folder, if there is one, and is named
                    // after the picture's real dimensions. For C:\a\app.ico with all formats and
                    // all sizes, the 48 x 48 PNG is headed for C:\a\Png\48x48\app.png.
                    sizeFolder.Format(u"%s\\%dx%d", GetFolderPart(output).GetString(), picture.GetWidth(), picture.GetHeight());
                    CreateFolderPath(sizeFolder);
                    output = sizeFolder + u"\\" + GetFileNamePart(output);
                }
                // Images of equal size but different depth arrive here with the same path, so a
                // free name has to be found for each picture just before it is written.
                MakeUniqueCopyName(output, BatchImageExtension(format));
                // An empty path means that no free name was found; the log then names the source,
                // as there is no output to name.
                if (output.IsEmpty())
                    CBatchRun::LogNoFreeName(path);
                else
                    WriteBatchImageOrLog(copy, format, output);
            }
        }
        FreeIcons(icons);
    }
    run.Finish();
}

void BatchImagesFromIcons(const CStringArray& selectedFiles, CWnd* owner)
{
    CStringArray files;
    if (!CollectBatchFilesOrSay(selectedFiles, IsIconClassFile, IDS_BATCH_NO_ICON, files)) return;
    IconToImageOptions options;
    ReadIconToImageOptions(options);
    CDialBatchCreateImagesFromIcons dialog(owner);
    dialog.m_depthIndex = options.depthIndex;
    dialog.m_sizeIndex = options.sizeIndex;
    dialog.m_fileFormat = options.format;
    dialog.m_transparency = options.removeTransparency;
    dialog.m_backgroundColor = options.background;
    dialog.m_allFormats = options.allFormats;
    if (dialog.DoModal() != IDOK) return;
    options.depthIndex = dialog.m_depthIndex;
    options.sizeIndex = dialog.m_sizeIndex;
    options.format = dialog.m_fileFormat;
    options.removeTransparency = dialog.m_transparency ? 1 : 0;
    options.background = dialog.m_backgroundColor;
    options.allFormats = dialog.m_allFormats ? 1 : 0;
    // Stored before the format's own options are asked, so these choices are kept even if the
    // command ends in the next step.
    WriteIconToImageOptions(options);

    if (!options.allFormats && (options.format == kGif || options.format == kJp2)) {
        for (INT_PTR i = 0; i < files.GetSize(); ++i) {
            CDIB sample;
            IconToImageSample(files[i], options, sample);
            // A file that gives no sample is passed over, so the JPEG 2000 dialog shows the first
            // file that does give one.
            if (sample.IsEmpty()) continue;
            if (options.format == kGif) {
                int transparency, colors, palette, dither, threshold;
                COLORREF matte;
                LoadGifExportOptions(transparency, matte, colors, palette, dither, threshold);
                // A false result ends the whole command here, before any picture is written.
                if (!RunGifExportOptions(sample, transparency, matte, colors, palette, dither, threshold)) return;
            } else {
                int lossy, compression;
                LoadJp2ExportOptions(lossy, compression);
                if (!RunJp2ExportOptions(sample, lossy, compression)) return;
                break;   // the JPEG 2000 options are asked once
            }
        }
    }
    RunBatchImagesFromIcons(files, options);
}

// ----- merging with a fixed image

void ReadMergeOptions(MergeOptions& o)
{
    CWinApp* app = AfxGetApp();
    o.fixedImage = app ? app->GetProfileString(u"specs", u"BatchMergeImagesCommonImagePathname", u"") : CString();
    o.position = ReadBatchProfileInt(u"BatchMergeImagesCommonImagePosition", 0) ? 1 : 0;
    o.target = ReadBatchProfileInt(u"BatchMergeImagesTargetFilenameOption", 0);
    o.format = ReadBatchProfileInt(u"BatchMergeImagesImageFormat", 0);
    o.removeTransparency = ReadBatchProfileInt(u"BatchMergeImagesTransparency", 0) ? 1 : 0;
    o.resize = ReadBatchProfileInt(u"BatchMergeImagesResizeOptions", 0) ? 1 : 0;
    o.width = ReadBatchProfileInt(u"BatchMergeImagesResizeWidth", 32);
    o.height = ReadBatchProfileInt(u"BatchMergeImagesResizeHeight", 32);
    o.square = ReadBatchProfileInt(u"BatchMergeImagesResizeSquare", 1) ? 1 : 0;
    o.background = ReadColorSetting(u"BatchMergeImagesTransparent");
    // An unknown target or format from the profile falls back to 0, so a stored target of 3 gives
    // the "back - front" name.
    if (o.target < 0 || o.target > 2) o.target = 0;
    if (o.format < 0 || o.format >= kBatchImageFormats) o.format = 0;
}

void WriteMergeOptions(const MergeOptions& o)
{
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString(u"specs", u"BatchMergeImagesCommonImagePathname", o.fixedImage);
    WriteBatchProfileInt(u"BatchMergeImagesCommonImagePosition", o.position);
    WriteBatchProfileInt(u"BatchMergeImagesTargetFilenameOption", o.target);
    WriteBatchProfileInt(u"BatchMergeImagesImageFormat", o.format);
    WriteBatchProfileInt(u"BatchMergeImagesTransparency", o.removeTransparency);
    WriteBatchProfileInt(u"BatchMergeImagesResizeOptions", o.resize);
    WriteBatchProfileInt(u"BatchMergeImagesResizeWidth", o.width);
    WriteBatchProfileInt(u"BatchMergeImagesResizeHeight", o.height);
    WriteBatchProfileInt(u"BatchMergeImagesResizeSquare", o.square);
    WriteColorSetting(u"BatchMergeImagesTransparent", o.background);
}

// The result always lies in or below the source's folder, never the fixed image's. For
// C:\a\cat.bmp, fixed image D:\frame.png and PNG output, target 0 gives C:\a\frame - cat.png with
// the fixed image behind and C:\a\cat - frame.png with it in front. Target 1 gives C:\a\cat.png,
// and target 2 gives C:\a\frame\cat.png.
CString MergeOutputPath(LPCWSTR source, const MergeOptions& options)
{
    const CString folder = GetFolderPart(source);
    const CString sourceName = StripExtension(GetFileNamePart(source));
    const CString fixedName = StripExtension(GetFileNamePart(options.fixedImage));
    const CString extension = BatchImageExtension(options.format);
    if (options.target == 1) return folder + u"\\" + sourceName + u"." + extension;
    if (options.target == 2) return folder + u"\\" + fixedName + u"\\" + sourceName + u"." + extension;
    const CString& back = options.position == 0 ? fixedName : sourceName;
    const CString& front = options.position == 0 ? sourceName : fixedName;
    return folder + u"\\" + back + u" - " + front + u"." + extension;
}

void RunBatchMergeImages(const CStringArray& files, const CDIB& fixedImage, const MergeOptions& options)
{
    const int count = static_cast<int>(files.GetSize());
    CBatchRun run(IDS_BATCH_CREATING_IMAGES, count);
    for (int i = 0; i < count; ++i) {
        run.Step(i);
        const CString& path = files[i];
        CDIB source;
        source.Load(path);
        if (source.IsEmpty()) {
            CBatchRun::LogSkippedSource(path);
            continue;
        }
        // The picture that lies behind is copied and the other one blended onto it from position
        // 0, 0. Each file needs a new copy because the fixed image serves the whole run.
        CDIB merged(options.position == 0 ? fixedImage : source);
        if (!merged.BlendImageAt(options.position == 0 ? source : fixedImage, 0, 0)) {
            CBatchRun::LogSkippedSource(path);
            continue;
        }
        const CString output = MergeOutputPath(path, options);
        // Target 2 is the one choice whose folder may not exist yet; the others write beside the
        // source.
        if (options.target == 2) CreateFolderPath(GetFolderPart(output));
        // Resizing comes before flattening, so the resampler still gets the alpha channel.
        // Pictures below 24 bits keep their size, and when no resized picture comes back the
        // merged one is used as it is.
        if (options.resize && merged.GetBitCount() >= 24)
            if (HGLOBAL resized = ResampleDib(merged.m_hDib, options.width, options.height)) merged.SetDib(resized);
        // GIF and PSD keep their transparency, as in the icon command. Pictures below 8 bits are
        // left alone, and a failed conversion leaves the merged picture unchanged.
        if (options.format != kGif && options.removeTransparency && options.format != kPsd && merged.GetBitCount() >= 8)
            if (HGLOBAL flat = ConvertDibTo24BitsOnColor(merged.m_hDib, options.background)) merged.SetDib(flat);
        // the writers replace an older file (the source itself with the same name) only when the
        // new one is complete
        WriteBatchImageOrLog(merged, options.format, output);
    }
    run.Finish();
}

void BatchMergeImages(const CStringArray& selectedFiles, CWnd* owner)
{
    CStringArray files;
    if (!CollectBatchFilesOrSay(selectedFiles, IsRasterImageFile, IDS_BATCH_NO_ICON_SOURCE, files)) return;
    MergeOptions options;
    ReadMergeOptions(options);
    CDialBatchMergeImages dialog(owner);
    dialog.m_fixedImagePath = options.fixedImage;
    dialog.m_position = options.position;
    dialog.m_target = options.target;
    dialog.m_format = options.format;
    dialog.m_transparency = options.removeTransparency;
    dialog.m_backgroundColor = options.background;
    dialog.m_sizeMode = options.resize;
    dialog.m_width = options.width;
    dialog.m_height = options.height;
    // The square choice matters to the dialog and the profile alone; the run resizes by width and
    // height.
    dialog.m_square = options.square;
    if (dialog.DoModal() != IDOK) return;
    options.fixedImage = dialog.m_fixedImagePath;
    options.position = dialog.m_position ? 1 : 0;
    options.target = dialog.m_target;
    options.format = dialog.m_format;
    options.removeTransparency = dialog.m_transparency ? 1 : 0;
    options.background = dialog.m_backgroundColor;
    options.resize = dialog.m_sizeMode ? 1 : 0;
    options.width = dialog.m_width;
    options.height = dialog.m_height;
    options.square = dialog.m_square ? 1 : 0;
    WriteMergeOptions(options);

    CDIB fixedImage;
    if (!options.fixedImage.IsEmpty()) fixedImage.Load(options.fixedImage);
    // A path left blank and a file that does not load both end here. The options are already
    // stored by then, so the dialog offers the same path next time.
    if (fixedImage.IsEmpty()) {
        AppMessageBox(IDS_BATCH_IMAGE_LOAD_FAILED, MB_ICONERROR);
        return;
    }
    // The format's options are asked once, with the fixed image as the sample. The values are not
    // passed to the run, which uses the stored options when it writes.
    if (options.format == kGif) {
        int transparency, colors, palette, dither, threshold;
        COLORREF matte;
        LoadGifExportOptions(transparency, matte, colors, palette, dither, threshold);
        if (!RunGifExportOptions(fixedImage, transparency, matte, colors, palette, dither, threshold)) return;
    } else if (options.format == kJp2) {
        int lossy, compression;
        LoadJp2ExportOptions(lossy, compression);
        if (!RunJp2ExportOptions(fixedImage, lossy, compression)) return;
    }
    RunBatchMergeImages(files, fixedImage, options);
}
