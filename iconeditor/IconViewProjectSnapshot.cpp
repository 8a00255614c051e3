// CIconView: the icon snapshot command, the Scale command and the properties sheets.
#include "iconeditor/IconView.h"
#include "common/PathUtils.h"
#include "common/TextFormats.h"
#include "fx/CmdUI.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconSnapshot.h"
#include "iconeditor/IconSnapshotDialog.h"
#include "iconeditor/IconViewProjectDialogs.h"
#include "iconeditor/dialogs/AdjustDialogs.h"
#include "iconeditor/dialogs/IconOptionDialogs.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectGdi.h"
#include "image/PackedDib.h"
#include "image/Resample.h"
#include "imageeditor/DibPropertySheet.h"
#include "resources/common_ids.h"
#include "resources/imageeditor_ids.h"
#include "resources/optimizers_ids.h"
#include "shell/NewDocumentCommands.h"
#include "shell/NewDocumentRequest.h"
#include <shellapi.h>
#include <algorithm>

namespace {

// The scale dialog's proportion switch, kept for the run.
BOOL g_scaleKeepRatio = TRUE;

// Needs both the flag and a rectangle that isn't -1 on all four edges. A rectangle with only some
// edges at -1, such as one reaching just past the left border, still counts.
BOOL HasActiveSelectionRect(const CIconObject* format)
{
    const RECT& r = format->m_rcSelection;
    return format->m_bSelection && !(r.left == -1 && r.top == -1 && r.right == -1 && r.bottom == -1);
}

// The middle width x height of a bitmap (a smaller one centred, black around it); null on failure.
HBITMAP CenterCut(HBITMAP bitmap, int width, int height)
{
    BITMAP bm = {};
    if (!bitmap || !::GetObjectW(bitmap, sizeof bm, &bm)) return nullptr;
    // The offsets go negative when the bitmap is smaller than the cut: 64 wide cut to 32 starts at
    // column 16, while 16 wide cut to 32 starts at -8 and leaves 8 black columns on each side. The
    // result is a new bitmap that the caller has to delete or hand on.
    const int left = (bm.bmWidth - width) / 2, top = (bm.bmHeight - height) / 2;
    const RECT rect = {left, top, left + width, top + height};
    return CopyBitmapRect(bitmap, &rect, RGB(0, 0, 0));
}

CString FileTypeDescription(const CString& path)
{
    SHFILEINFOW info = {};
    // With SHGFI_USEFILEATTRIBUTES the shell goes by the name and the attributes passed in and
    // doesn't touch the disk, so a file that has since been moved or deleted still gets its type
    // name.
    if (::SHGetFileInfoW(path, FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES))
        return CString(info.szTypeName);
    return CString();
}

}  // namespace

// ------------------------------------------------------------------------------------- snapshot

void CIconView::OnUpdateCreateIconSnapshot(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!IsStrip());
}

void CIconView::OnCreateIconSnapshot()
{
    CIconDoc* doc = GetDocument();
    if (!doc || IsStrip()) return;
    // The title is kept in the view, so a later snapshot proposes the last accepted one; the
    // document's name without its extension is used only while it is empty.
    if (m_strSnapshotTitle.IsEmpty()) m_strSnapshotTitle = StripExtension(doc->GetTitle());
    AppSettingsValues& s = AppSettings;
    CDialIconSnapshot dialog;
    dialog.m_nOrder = s.iconSnapshotOrder;
    dialog.m_bShow32 = s.iconSnapshotFormat32bpp;
    dialog.m_bShow24 = s.iconSnapshotFormat24bpp;
    dialog.m_bShow8 = s.iconSnapshotFormat8bpp;
    dialog.m_bShow4 = s.iconSnapshotFormat4bpp;
    dialog.m_bIconTitle = s.iconSnapshotTextTitle;
    dialog.m_bFormatCaptions = s.iconSnapshotTextFormats;
    dialog.m_nBackground = s.iconSnapshotBackground;
    dialog.m_strBackgroundFile = s.iconSnapshotBackgroundFilename;
    dialog.m_nBackgroundMode = s.iconSnapshotBackgroundMode;
    dialog.m_bCustomTextColor = s.iconSnapshotTextCustomColor;
    dialog.m_crTextColor = s.iconSnapshotTextColor;
    dialog.m_strTitle = m_strSnapshotTitle;
    // Cancel leaves here before anything is written back, so the stored settings change only on
    // OK.
    if (RunProjectDialog(dialog) != IDOK) return;
    // The three choices are clamped before they are stored, so an index of -1 (nothing chosen) is
    // kept as 0 and the next dialog starts from a valid choice.
    s.iconSnapshotOrder = std::clamp(dialog.m_nOrder, 0, 1);
    s.iconSnapshotFormat32bpp = dialog.m_bShow32;
    s.iconSnapshotFormat24bpp = dialog.m_bShow24;
    s.iconSnapshotFormat8bpp = dialog.m_bShow8;
    s.iconSnapshotFormat4bpp = dialog.m_bShow4;
    s.iconSnapshotTextTitle = dialog.m_bIconTitle;
    s.iconSnapshotTextFormats = dialog.m_bFormatCaptions;
    s.iconSnapshotBackground = std::clamp(dialog.m_nBackground, 0, 5);
    s.iconSnapshotBackgroundFilename = dialog.m_strBackgroundFile;
    s.iconSnapshotBackgroundMode = std::clamp(dialog.m_nBackgroundMode, 0, 2);
    s.iconSnapshotTextCustomColor = dialog.m_bCustomTextColor;
    // Keeps the three colour bytes and clears the top one, which in a COLORREF can mark special
    // values: CLR_DEFAULT, 0xFF000000, is stored as plain black.
    s.iconSnapshotTextColor = dialog.m_crTextColor & 0xFFFFFF;
    m_strSnapshotTitle = dialog.m_strTitle;

    HGLOBAL picture = nullptr;
    {
        CWaitCursor wait;
        // Renders from the settings just written, not from the dialog, so the picture uses the
        // clamped values. The custom text colour counts only while its switch is on.
        picture = RenderIconSnapshot(doc->m_formats, s.iconSnapshotOrder == 1, m_strSnapshotTitle,
                                     s.iconSnapshotFormat32bpp, s.iconSnapshotFormat24bpp, s.iconSnapshotFormat8bpp,
                                     s.iconSnapshotFormat4bpp, s.iconSnapshotTextTitle, s.iconSnapshotTextFormats,
                                     s.iconSnapshotBackground, nullptr, nullptr, 0,
                                     s.iconSnapshotTextCustomColor ? s.iconSnapshotTextColor : kSnapshotDefaultText,
                                     s.iconSnapshotBackgroundFilename, s.iconSnapshotBackgroundMode);
    }
    if (!picture) return;
    CString format;
    format.LoadString(IDS_SNAPSHOT_DOCUMENT_TITLE);
    NewDocumentRequest.title.Format(format, static_cast<LPCWSTR>(m_strSnapshotTitle));
    // The flag is raised just for the one call that creates the document and lowered straight
    // after, so that documents created later don't take over the snapshot's title.
    NewDocumentRequest.titleGiven = TRUE;
    NewBitmapDocumentFromImage(picture);
    NewDocumentRequest.titleGiven = FALSE;
}

// ---------------------------------------------------------------------------------------- scale

void CIconView::OnScaleImage()
{
    CIconDoc* doc = GetDocument();
    CIconObject* format = GetCurrentFormat();
    if (!doc || !format || !format->m_bmColor.GetSafeHandle()) return;
    // Three cases follow, in this order of precedence: the floating pixels, the selected rectangle
    // of the picture, the whole picture. Floating needs both the colour and the mask bitmap.
    const BOOL floating = format->m_bSelection && format->m_pFloatColor && format->m_pFloatMask;
    const BOOL selection = HasActiveSelectionRect(format);
    const RECT sel = format->m_rcSelection;
    // The selection's right and bottom edges belong to it, hence the + 1: left 4 and right 11 make
    // a width of 8.
    const int oldWidth = selection ? sel.right - sel.left + 1 : format->m_nWidth;
    const int oldHeight = selection ? sel.bottom - sel.top + 1 : format->m_nHeight;

    CDialIconScale dialog;
    dialog.m_nWidth = oldWidth;
    dialog.m_nHeight = oldHeight;
    dialog.m_bKeepRatio = g_scaleKeepRatio;
    if (RunProjectDialog(dialog) != IDOK) return;
    g_scaleKeepRatio = dialog.m_bKeepRatio;
    const int width = dialog.m_nWidth, height = dialog.m_nHeight;
    if (width < 1 || height < 1 || (width == oldWidth && height == oldHeight)) return;

    // Taken before any bitmap is replaced, and only once the new size is known to be valid and
    // different, so a cancelled or unchanged scale adds no undo step.
    format->PushUndo(0);
    CWaitCursor wait;
    HBITMAP sourceColor = nullptr, sourceMask = nullptr;
    // Only the copies cut out for a selection belong to this method. In the other two cases the
    // handles are borrowed from the format's own bitmaps, and deleting them would destroy the
    // image.
    BOOL ownSource = FALSE;
    if (floating) {
        sourceColor = static_cast<HBITMAP>(format->m_pFloatColor->GetSafeHandle());
        sourceMask = static_cast<HBITMAP>(format->m_pFloatMask->GetSafeHandle());
    } else if (selection) {
        // Turns the inclusive selection into a rectangle whose right and bottom lie one past the
        // last pixel, as CenterCut also passes it.
        const RECT rect = {sel.left, sel.top, sel.right + 1, sel.bottom + 1};
        sourceColor = CopyBitmapRect(static_cast<HBITMAP>(format->m_bmColor.GetSafeHandle()), &rect, RGB(0, 0, 0));
        sourceMask = CopyBitmapRect(static_cast<HBITMAP>(format->m_bmMask.GetSafeHandle()), &rect, RGB(0, 0, 0));
        ownSource = TRUE;
    } else {
        sourceColor = static_cast<HBITMAP>(format->m_bmColor.GetSafeHandle());
        sourceMask = static_cast<HBITMAP>(format->m_bmMask.GetSafeHandle());
    }
    // Colour and mask are scaled to the same size so that they keep matching pixel for pixel; if
    // either fails, both are given up.
    HBITMAP color = sourceColor ? ResampleBitmap(sourceColor, width, height) : nullptr;
    HBITMAP mask = sourceMask ? ResampleBitmap(sourceMask, width, height) : nullptr;
    if (ownSource) {
        if (sourceColor) ::DeleteObject(sourceColor);
        if (sourceMask) ::DeleteObject(sourceMask);
    }
    if (!color || !mask) {
        // the image stays as it was (the undo step is taken)
        if (color) ::DeleteObject(color);
        if (mask) ::DeleteObject(mask);
        return;
    }
    if (floating) {
        iconfmt::ReplaceBitmap(*format->m_pFloatColor, color);
        iconfmt::ReplaceBitmap(*format->m_pFloatMask, mask);
        if (format->m_pFloatShape) {
            // the old shape no longer fits the floating pixels: the whole rectangle floats
            delete format->m_pFloatShape;
            format->m_pFloatShape = nullptr;
        }
        RECT& r = format->m_rcSelection;
        // Keeps the middle of the selection in place. With left 10, right 17 and a new width of
        // 16, left becomes 10 + 3 - 8 + 1 = 6 and right 21. Left and top must be computed first,
        // since they need the old right and bottom.
        r.left = r.left + (r.right - r.left) / 2 - width / 2 + 1;
        r.top = r.top + (r.bottom - r.top) / 2 - height / 2 + 1;
        r.right = r.left + width - 1;
        r.bottom = r.top + height - 1;
    } else {
        // Without floating pixels the picture keeps its size and the scaled result is cut or
        // padded back to the old area: a 32 x 32 image scaled to 16 x 16 ends up as a 16 x 16
        // picture in the middle of 32 x 32.
        const int targetWidth = selection ? oldWidth : format->m_nWidth;
        const int targetHeight = selection ? oldHeight : format->m_nHeight;
        if (width != targetWidth || height != targetHeight) {
            HBITMAP cutColor = CenterCut(color, targetWidth, targetHeight);
            HBITMAP cutMask = CenterCut(mask, targetWidth, targetHeight);
            ::DeleteObject(color);
            ::DeleteObject(mask);
            color = cutColor;
            mask = cutMask;
            // Nothing has been written to the format yet, so a failed cut leaves the picture
            // unchanged.
            if (!color || !mask) {
                if (color) ::DeleteObject(color);
                if (mask) ::DeleteObject(mask);
                return;
            }
        }
        if (selection) {
            // The blit copies pixels into the existing bitmaps, so the scaled ones are deleted
            // afterwards; ReplaceBitmap in the other branch is given the handles to keep.
            BlitBitmapAt(static_cast<HBITMAP>(format->m_bmColor.GetSafeHandle()), color, sel.left, sel.top);
            BlitBitmapAt(static_cast<HBITMAP>(format->m_bmMask.GetSafeHandle()), mask, sel.left, sel.top);
            ::DeleteObject(color);
            ::DeleteObject(mask);
        } else {
            iconfmt::ReplaceBitmap(format->m_bmColor, color);
            iconfmt::ReplaceBitmap(format->m_bmMask, mask);
        }
    }
    RefreshAfterProjectChange();
}

// ----------------------------------------------------------------------------------- properties

void CIconView::OnProperties()
{
    CIconDoc* doc = GetDocument();
    CIconObject* format = GetCurrentFormat();
    if (!doc || !format) return;
    if (IsIcon()) {
        CIconPropertySheet sheet;
        // The clamp keeps the index of the current format within the document's list.
        FillIconPropertySheet(sheet, *doc, std::clamp(m_nCurrentFormat, 0, doc->GetFormatCount() - 1));
        RunProjectDialog(sheet);
        return;
    }
    CDibPropertySheet sheet(IDS_IMAGE_PROPERTIES);
    CPropPageDib& page = sheet.m_page;
    const CString path = doc->GetPathName();
    // An empty path means the document has no file yet; location, type and size on disk then share
    // one placeholder text.
    if (!path.IsEmpty()) {
        page.m_strFileName = GetFileNamePart(path);
        page.m_strLocation = GetFolderPart(path) + u"\\";
        page.m_strFileType = FileTypeDescription(path);
        page.m_strMemoryOnDisk = FormatByteSizeShort(GetFileSizeByName(path));
    } else {
        page.m_strFileName.LoadString(IDS_UNTITLED_PROPERTY);
        page.m_strLocation.LoadString(55487);
        page.m_strFileType = page.m_strLocation;
        page.m_strMemoryOnDisk = page.m_strLocation;
    }
    int depth;
    if (IsStrip()) {
        // The format holds a single image of the strip, so the full size is multiplied out: 16 x
        // 16 images in 10 columns and 2 rows show as 160 x 32. A column or row count of 0 is taken
        // as 1.
        page.m_strDimensions.Format(u"%d x %d", format->m_nWidth * std::max(1, doc->m_stripColumns),
                                    format->m_nHeight * std::max(1, doc->m_stripRows));
        // A stored depth of 0 means none was recorded, and the format's own bit count is shown;
        // the same goes for m_imageDepth below.
        depth = doc->m_stripDepth ? doc->m_stripDepth : format->m_nBitCount;
    } else {
        page.m_strDimensions.Format(u"%d x %d", format->m_nWidth, format->m_nHeight);
        depth = doc->m_imageDepth ? doc->m_imageDepth : format->m_nBitCount;
    }
    page.m_strPixelDepth.Format(IDS_BITS_PER_PIXEL, depth);
    page.m_strColors = FormatColorDepth(depth);
    // A negative size is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    page.m_strMemoryInRam = FormatKilobytes(static_cast<DWORD>(std::max(0, format->GetImageDataSize())));
    // Called once all the page's texts are filled in and before the sheet is shown.
    sheet.PreparePage();
    RunProjectDialog(sheet);
}
