/*
 * Produces hot and disabled versions of pictures and icon files, and writes the images of icons as
 * bitmaps into folders named by size. Both kinds of look go through ApplyLook on a GDI bitmap: a
 * picture is copied into a 32-bit work bitmap and back, while an icon image is changed through the
 * colour bitmap of a temporary CIconObject. Each run handles its files independently inside a
 * CBatchRun, logging a failure and moving on to the next file.
 */
#include "batch/BatchHotDisabled.h"
#include "batch/BatchIconFiles.h"
#include "batch/BatchDialogs.h"
#include "batch/BatchFrame.h"
#include "common/DrawPrimitives.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"
#include "image/Adjust.h"
#include "image/AlphaMask.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/IndexedConvert.h"
#include "image/PackedDib.h"
#include "resources/batch_ids.h"
#include <cstring>
#include <vector>

namespace {

// The two disabled looks differ only in how far ApplyLook lightens the grey result: 42 for
// pictures and 50 for icons.
enum class Look { Hot, DisabledPicture, DisabledIcon };

// The look applied to a bitmap handle (blue, green and red; alpha kept).
BOOL ApplyLook(HBITMAP bitmap, Look look)
{
    if (look == Look::Hot) return AdjustBitmapLevels(bitmap, 50, 230);
    if (!GrayscaleBitmap(bitmap)) return FALSE;
    return LightenBitmap(bitmap, look == Look::DisabledIcon ? 50 : 42);
}

// Changes the picture in place and returns FALSE without touching its pixels when the depth is not
// 24 or 32, the size is unusable or the look fails.
BOOL ApplyLookToPicture(CDIB& picture, COLORREF key, Look look)
{
    const int bits = picture.GetBitCount();
    if (bits != 24 && bits != 32) return FALSE;
    DibLock lock(picture.m_hDib);
    if (!lock) return FALSE;
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    if (width <= 0 || height <= 0) return FALSE;
    // a 32-bit work bitmap with the picture's rows in the picture's order
    BITMAPINFO info = Dib32Info(width, height);
    void* bits32 = nullptr;
    HBITMAP work = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits32, nullptr, 0);
    if (!work || !bits32) {
        if (work) DeleteObject(work);
        return FALSE;
    }
    BYTE* pixels = lock.Pixels();
    // DIB rows are padded to a multiple of four bytes: a 24-bit row 5 pixels wide holds 15 bytes
    // but takes 16. The work bitmap needs no padding, as its rows are width * 4 bytes.
    const DWORD stride = DibStride(width, static_cast<WORD>(bits));
    auto* out = static_cast<BYTE*>(bits32);
    for (int y = 0; y < height; ++y) {
        const BYTE* row = pixels + static_cast<size_t>(y) * stride;
        BYTE* w = out + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            if (bits == 32) {
                memcpy(w + x * 4, row + x * 4, 4);
            } else {
                memcpy(w + x * 4, row + x * 3, 3);
                // A 24-bit source has no alpha, so the work pixel is made opaque; this byte is not
                // copied back.
                w[x * 4 + 3] = 255;
            }
        }
    }
    GdiFlush();
    const BOOL done = ApplyLook(work, look);
    // GDI may queue its drawing, so it is flushed before the bitmap's memory is read directly.
    GdiFlush();
    if (done) {
        const BYTE keyB = GetBValue(key), keyG = GetGValue(key), keyR = GetRValue(key);
        for (int y = 0; y < height; ++y) {
            BYTE* row = pixels + static_cast<size_t>(y) * stride;
            const BYTE* w = out + static_cast<size_t>(y) * width * 4;
            for (int x = 0; x < width; ++x) {
                if (bits == 32) {
                    // With 32 bits, transparency is carried by the alpha, so all four bytes are
                    // taken over and the key colour plays no part.
                    memcpy(row + x * 4, w + x * 4, 4);
                    continue;
                }
                BYTE* p = row + x * 3;
                // The test reads the original pixel before it is overwritten, so key-coloured
                // pixels keep their exact value and still work as the key. The CLR_INVALID check
                // is needed because that value splits into 255, 255, 255, and white pixels would
                // otherwise be taken for the key.
                if (key != CLR_INVALID && p[0] == keyB && p[1] == keyG && p[2] == keyR) continue;
                memcpy(p, w + x * 4, 3);
            }
        }
    }
    DeleteObject(work);
    return done;
}

// The icon file's version with the look on every image with alpha, written to output in the
// source's own format. FALSE when the source gives no icon; written tells the write's outcome.
BOOL WriteIconVersion(LPCWSTR source, const CString& output, Look look, BOOL& written)
{
    CObArray icons;
    BOOL mac = FALSE;
    // The returned icon lives in the icons array, so it is valid only until FreeIcons.
    CIconGroup* icon = ReadFirstIcon(source, icons, mac);
    if (!icon) {
        FreeIcons(icons);
        return FALSE;
    }
    for (int i = 0; i < icon->GetImageCount(); ++i) {
        CQvIcon* image = icon->GetImage(i);
        // Images without alpha are left alone but still go into the output file, unchanged.
        if (!image || !image->m_b32Bit) continue;
        CIconObject format(*image, mac);
        // The look alters only the temporary object's bitmap; UpdateIconImage carries it into
        // format.m_icon, and the Copy below brings it into the group that gets saved. If the look
        // or the update fails, the image is saved as it was.
        if (!ApplyLook(static_cast<HBITMAP>(format.m_bmColor.GetSafeHandle()), look) || !format.UpdateIconImage()) continue;
        if (!image->Copy(format.m_icon)) continue;
        // Width alone decides: 255 leaves the flag as it is, 256 sets it.
        if (image->m_nWidth > 255) image->m_bPngCompressed = 1;
    }
    // Mac files keep their own format: ICO bytes never go under a Mac name
    written = mac ? icon->SaveAsMacIcon(output, 0) : icon->SaveAsIco(output);
    FreeIcons(icons);
    return TRUE;
}

BOOL EndsWithCase(const CString& text, LPCWSTR tail)
{
    const CString t(tail);
    // The length is compared first, so a text shorter than the tail fails; the comparison respects
    // case, so a folder ending in "hot" does not match "Hot".
    return text.GetLength() >= t.GetLength() && text.Right(t.GetLength()) == t;
}

}  // namespace

BOOL IsBatchHotDisabledSource(LPCWSTR path)
{
    const int cls = GetFileKindClass(path);
    return cls == FILECLASS_IMAGE || cls == FILECLASS_ICON;
}

// For C:\img\Save.PNG, option 1 gives C:\img\Hot\Save.PNG, and any other option gives
// C:\img\Save_hot.png, with the extension in lower case. The disabled path is formed in the same
// way.
void HotDisabledOutputPaths(LPCWSTR source, int option, CString& hot, CString& disabled)
{
    const CString folder = GetFolderPart(source);
    const CString name = GetFileNamePart(source);
    if (option == 1) {
        hot = folder + u"\\Hot\\" + name;
        disabled = folder + u"\\Disabled\\" + name;
        return;
    }
    const CString base = StripExtension(name);
    const CString extension = GetExtensionLower(name);
    // The dot is added only with an extension, so a file called save becomes save_hot without a
    // trailing dot.
    const CString dot = extension.IsEmpty() ? CString() : CString(u".") + extension;
    hot = folder + u"\\" + base + u"_hot" + dot;
    disabled = folder + u"\\" + base + u"_disabled" + dot;
}

// Decides by the first stored pixel whether a 24-bit picture uses a key colour. Only pure green,
// magenta and cyan count; any other colour there, or another depth, gives CLR_INVALID, and the
// look then covers all pixels.
COLORREF HotDisabledKeyColor(const CDIB& picture)
{
    if (picture.GetBitCount() != 24) return CLR_INVALID;
    DibLock lock(picture.m_hDib);
    if (!lock || picture.GetWidth() <= 0 || picture.GetHeight() == 0) return CLR_INVALID;
    const BYTE* p = lock.Pixels();
    // Pixels are stored as blue, green, red, so the bytes are reversed for RGB.
    const COLORREF first = RGB(p[2], p[1], p[0]);
    if (first == RGB(0, 255, 0) || first == RGB(255, 0, 255) || first == RGB(0, 255, 255)) return first;
    return CLR_INVALID;
}

BOOL MakeHotPicture(CDIB& picture, COLORREF key) { return ApplyLookToPicture(picture, key, Look::Hot); }
BOOL MakeDisabledPicture(CDIB& picture, COLORREF key) { return ApplyLookToPicture(picture, key, Look::DisabledPicture); }

BOOL ShiftLastWriteSecond(LPCWSTR path)
{
    // Attribute access is enough to read and set file times, so the content is not opened for
    // reading or writing.
    HANDLE file = CreateFileW(path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    FILETIME created, accessed, written;
    BOOL done = GetFileTime(file, &created, &accessed, &written);
    SYSTEMTIME parts;
    if (done) done = FileTimeToSystemTime(&written, &parts);
    if (done) {
        // The two halves are joined into one 64-bit number so that a carry or borrow passes
        // between them.
        ULARGE_INTEGER t;
        t.LowPart = written.dwLowDateTime;
        t.HighPart = written.dwHighDateTime;
        // File times count in steps of 100 nanoseconds, so one second is 10,000,000 of them.
        constexpr ULONGLONG kSecond = 10000000ULL;
        // Second 58 moves up to 59 and second 59 moves back to 58, so the time changes by a full
        // second yet stays within the same minute.
        t.QuadPart = parts.wSecond < 59 ? t.QuadPart + kSecond : t.QuadPart - kSecond;
        written.dwLowDateTime = t.LowPart;
        written.dwHighDateTime = t.HighPart;
        // Creation and access times are written back as they were read.
        done = SetFileTime(file, &created, &accessed, &written);
    }
    CloseHandle(file);
    return done;
}

void RunBatchHotDisabled(const CStringArray& files, int option)
{
    const int count = static_cast<int>(files.GetSize());
    CBatchRun run(IDS_BATCH_CREATING_IMAGES, count);
    for (int i = 0; i < count; ++i) {
        run.Step(i);
        const CString& path = files[i];
        CString hot, disabled;
        HotDisabledOutputPaths(path, option, hot, disabled);
        // Only option 1 writes into sub-folders that may not exist yet; the other option writes
        // beside the source.
        if (option == 1) {
            CreateFolderPath(GetFolderPart(hot));
            CreateFolderPath(GetFolderPart(disabled));
        }
        // the outputs are replaced only by complete new files: a source that gives nothing
        // leaves older versions as they are
        if (GetFileKindClass(path) == FILECLASS_IMAGE) {
            CDIB source;
            source.Load(path);
            const int bits = source.GetBitCount();
            // The look functions would refuse other depths anyway; testing here gives one
            // skipped-source line instead of two failed writes.
            if (bits != 24 && bits != 32) {
                CBatchRun::LogSkippedSource(path);
                continue;
            }
            // The key is taken from the untouched source and used for both versions.
            const COLORREF key = HotDisabledKeyColor(source);
            CDIB hotPicture(source), disabledPicture(source);
            // Save is reached only when the look succeeded, so a failed look leaves an older
            // output file in place.
            if (!MakeHotPicture(hotPicture, key) || !hotPicture.Save(hot)) CBatchRun::LogFailedWrite(hot);
            if (!MakeDisabledPicture(disabledPicture, key) || !disabledPicture.Save(disabled))
                CBatchRun::LogFailedWrite(disabled);
            else
                ShiftLastWriteSecond(disabled);
            continue;
        }
        BOOL written = FALSE;
        // When the source gives no icon, the disabled version is not tried either, so the file is
        // logged once.
        if (!WriteIconVersion(path, hot, Look::Hot, written)) {
            CBatchRun::LogSkippedSource(path);
            continue;
        }
        if (!written) CBatchRun::LogFailedWrite(hot);
        // The source is read again here, so the disabled look starts from the original pixels and
        // not from the hot ones.
        if (!WriteIconVersion(path, disabled, Look::DisabledIcon, written) || !written)
            CBatchRun::LogFailedWrite(disabled);
        else
            ShiftLastWriteSecond(disabled);
    }
    run.Finish();
}

void RunBatchSizeFolderBitmaps(const CStringArray& files)
{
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
            FreeIcons(icons);
            continue;
        }
        const CString folder = GetFolderPart(path);
        for (int k = 0; k < icon->GetImageCount(); ++k) {
            const CQvIcon* image = icon->GetImage(k);
            if (!image || !image->GetRecord()) continue;
            CIconObject format(*image, mac);
            CDIB picture;
            format.ExportToDib(picture, TRUE);
            // At most two conversions are tried; a picture that already has 32 bits skips the
            // loop.
            for (int pass = 0; pass < 2 && !picture.IsEmpty() && picture.GetBitCount() < 32; ++pass)
                if (HGLOBAL converted = ConvertDibTo32BitsWithTransparency(picture.m_hDib, kTransparencyKeep, 0))
                    picture.SetDib(converted);
            HGLOBAL flat = picture.IsEmpty() ? nullptr
                                             : FlattenDib32OnColor(picture.m_hDib, RGB(225, 225, 225), 64, RGB(255, 0, 255));
            // With no flattened copy there is nothing to write or free; otherwise the handle is
            // released with GlobalFree at the end of each pass.
            if (!flat) continue;
            CString size;
            size.Format(u"%dx%d", format.m_nWidth, format.m_nHeight);
            // a Hot or Disabled folder (exactly so written) stays below the size folder
            CString target;
            // A 32x32 image of an icon in C:\img\Hot goes to C:\img\32x32\Hot, while one from
            // C:\img goes to C:\img\32x32.
            if (EndsWithCase(folder, u"Hot"))
                target = GetParentFolder(folder) + u"\\" + size + u"\\Hot";
            else if (EndsWithCase(folder, u"Disabled"))
                target = GetParentFolder(folder) + u"\\" + size + u"\\Disabled";
            else
                target = folder + u"\\" + size;
            target.Replace(u"\\\\", u"\\");
            CreateFolderPath(target);
            CString output = target + u"\\" + GetFileNamePart(path);
            // An icon can hold several images of one size at different depths. They share a
            // folder, so the free name keeps a later one from replacing an earlier one.
            MakeUniqueCopyName(output, u"bmp");
            // WriteBmpFile reports success as 0, unlike the icon writers, whose nonzero result
            // means success.
            if (output.IsEmpty())
                CBatchRun::LogNoFreeName(path);
            else if (WriteBmpFile(output, flat, AppSettings.defaultSaveBitmapPPI, AppSettings.saveBmp32V4Header) != 0)
                CBatchRun::LogFailedWrite(output);
            GlobalFree(flat);
        }
        FreeIcons(icons);
    }
    run.Finish();
}

BOOL AskHotDisabledOption(CWnd* owner, int& option)
{
    CDialBatchHotDisable dialog(owner);
    // Any stored value other than 1 is read as 0, so the dialog opens with a valid choice.
    dialog.m_option = ReadBatchProfileInt(u"BatchHotDisabledTargetFilenameOption", 0) == 1 ? 1 : 0;
    // Cancel leaves both the caller's option and the stored setting unchanged.
    if (dialog.DoModal() != IDOK) return FALSE;
    option = dialog.m_option == 1 ? 1 : 0;
    WriteBatchProfileInt(u"BatchHotDisabledTargetFilenameOption", option);
    return TRUE;
}

void BatchMakeHotDisabled(const CStringArray& selectedFiles, CWnd* owner)
{
    CStringArray files;
    // Files are filtered before the option is asked for, so the dialog appears only when there is
    // something to do.
    if (!CollectBatchFilesOrSay(selectedFiles, IsBatchHotDisabledSource, IDS_BATCH_NO_ICON_SOURCE, files)) return;
    int option = 0;
    if (AskHotDisabledOption(owner, option)) RunBatchHotDisabled(files, option);
}

void BatchWriteSizeFolderBitmaps(const CStringArray& selectedFiles)
{
    CStringArray files;
    // This command has no options dialog, so the run starts as soon as at least one icon file is
    // found.
    if (!CollectBatchFilesOrSay(selectedFiles, IsIconClassFile, IDS_BATCH_NO_ICON, files)) return;
    RunBatchSizeFolderBitmaps(files);
}
