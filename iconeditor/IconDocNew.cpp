// A new icon document built from the shell's new-document request: an image strip, an image
// project, or an icon project (from the view an icon was taken from, a project template, an
// image, image files, or blank).
#include "iconeditor/IconDoc.h"
#include "fx/Resource.h"
#include "iconeditor/IconDocInternal.h"
#include "shell/NewDocumentRequest.h"
#include "shell/OpenOptions.h"
#include "globals/AppGlobals.h"
#include "common/PathUtils.h"
#include "common/StatusProgress.h"
#include "common/UserMessages.h"
#include "fx/WaitCursor.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconImageLayout.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectOps.h"
#include "iconmodel/formats/IcnsWrite.h"
#include "iconmodel/templates/ZvTemplate.h"
#include "image/AlphaMask.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "resources/iconeditor_ids.h"
#include "resources/iconmodel_ids.h"
#include <algorithm>
#include <iterator>

namespace {

// Turns the shared NewDocumentRequest into the first contents of a document. OnNewDocument chooses
// the strip, image or icon builder, and the icon builder chooses again among its possible sources.
// The builders share one pattern: MakeFormat allocates a format, SetFromDib or FillFromImage puts
// pixels in it, and AppendFormat adds it to the document. The request is state that outlives the
// document, so one-shot fields are cleared once they are read. The title and the Mac flag have to
// be settled before formats are made, because MakeFormat is given the Mac flag.
IIconSourceView* SourceViewOf(CWnd* window) { return window && g_pfnIconSourceView ? g_pfnIconSourceView(window) : nullptr; }

// A 32-bit picture whose alpha is 0 everywhere (fully transparent), or whose pixels are all equal.
void Survey32(HGLOBAL dib, bool& allTransparent, bool& allEqual)
{
    // Both answers stay false for a picture that is not 32 bits deep or cannot be locked, so such
    // a picture is used as it stands.
    allTransparent = allEqual = false;
    DibLock lock(dib);
    if (!lock || !lock.IsValidInfo() || lock.Info()->biBitCount != 32) return;
    const LONG width = lock.Info()->biWidth, height = std::abs(lock.Info()->biHeight);
    const auto* p = reinterpret_cast<const uint32_t*>(lock.Pixels());
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    allTransparent = allEqual = true;
    // The scan ends as soon as both answers are disproved, so an ordinary picture costs a few
    // pixels and only a uniform or transparent one is read to its end.
    for (size_t i = 0; i < count && (allTransparent || allEqual); ++i) {
        // The top byte of a pixel is its alpha: 0x01000000 >> 24 is 1, so even one barely visible
        // pixel clears the flag.
        if (p[i] >> 24) allTransparent = false;
        if (p[i] != p[0]) allEqual = false;
    }
}

// Gives 0 for a block that cannot be locked, which no caller mistakes for a 32-bit picture.
int BitCountOf(HGLOBAL dib)
{
    DibLock lock(dib);
    return lock ? DibBitCount(lock.Header()) : 0;
}

// Sets g_makingIconFromImage for the lifetime of the scope.
struct MakingFromImage {
    // The earlier value is kept and put back, so a scope inside another one does not switch the
    // flag off too soon, and an early return restores it as well.
    BOOL saved = g_makingIconFromImage;
    MakingFromImage() { g_makingIconFromImage = TRUE; }
    ~MakingFromImage() { g_makingIconFromImage = saved; }
};

}  // namespace

// Accepts null, so a failed MakeFormat can be passed straight in. Both sides must reach 256:
// 256x256 is marked, 256x128 is not.
void CIconDoc::MarkPngIfLarge(CIconObject* format)
{
    if (format && AppSettings.compressVista256x256NewIcon && format->m_nWidth >= 256 && format->m_nHeight >= 256)
        format->m_icon.m_bPngCompressed = 1;
}

// A path wins over the title: "Icon1" with a path ending in "b.ico" is shown as "b.ico". With an
// empty path the given title stays.
void CIconDoc::SetNewTitle(const CString& title, const CString& path)
{
    SetTitle(title);
    if (!path.IsEmpty()) {
        CDocument::SetPathName(path, FALSE);
        SetTitle(GetFileNamePart(path));
    }
}

// The caller keeps the dib. FALSE comes back only when it cannot be locked. key is written only
// when the corners vote for a key colour, so the caller must set a default first; a 32-bit picture
// leaves it untouched. keyedDither matters only for 32-bit pictures, where it forces dithering on.
BOOL CIconDoc::FillFromImage(CIconObject* format, HGLOBAL dib, COLORREF* key, BOOL keyedDither)
{
    int width = 0, height = 0;
    {
        // The lock lives in its own block, so that it is released before the handle goes to the
        // functions below.
        DibLock lock(dib);
        if (!lock) return FALSE;
        width = DibWidth(lock.Header());
        // A top-down DIB has a negative height, hence the absolute value.
        height = std::abs(static_cast<int>(DibHeight(lock.Header())));
    }
    // A 32-bit picture carries its own alpha, so no corner colour is looked for.
    if (BitCountOf(dib) == 32) {
        format->SetFromDib(dib, FALSE, keyedDither ? TRUE : AppSettings.applyDitheringToCreateIconFromImage, -1);
        return TRUE;
    }
    // an opaque picture: its corners say which colour stands for transparency
    const COLORREF winner = CornerVoteColor(dib, width, height);
    const BOOL keyed = IsKeyColor(winner);
    if (key && keyed) *key = winner;
    // With magenta corners, magenta becomes the key and those pixels turn transparent; with
    // corners of an ordinary colour, the keep mode is passed and the key argument is 0.
    HGLOBAL converted = ConvertDibTo32BitsWithTransparency(dib, keyed ? kTransparencyColorKey : kTransparencyKeep,
                                                           keyed ? winner : 0);
    // Without memory for the conversion the picture is still used, opaque as it came.
    if (!converted) {
        format->SetFromDib(dib, FALSE, AppSettings.applyDitheringToCreateIconFromImage, -1);
        return TRUE;
    }
    format->SetFromDib(converted, FALSE, TRUE, -1);
    // The converted block was made here and belongs to this method; the caller's dib is left
    // alone.
    GlobalFree(converted);
    return TRUE;
}

// The strip flag is tested before the image flag, so it wins if both are set. A builder's failure
// is returned only after the request has been cleaned.
BOOL CIconDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument()) return FALSE;
    BOOL built = FALSE;
    if (NewDocumentRequest.strip)
        built = NewStrip();
    else if (NewDocumentRequest.imageDocument)
        built = NewImageProject();
    else
        built = NewIconProject();
    // The source fields are cleared on success and failure alike. A sourceObject left behind would
    // send the next icon project into the branch that copies from a view.
    NewDocumentRequest.sourcePath.Empty();
    NewDocumentRequest.itemIndex = 0;
    NewDocumentRequest.sourceObject = nullptr;
    return built;
}

BOOL CIconDoc::NewStrip()
{
    const CString title = NewDocumentRequest.projectName;
    SetNewTitle(title, NewDocumentRequest.originPath);
    m_imageStrip = TRUE;
    m_stripRows = 1;
    m_stripDepth = AppSettings.newFilmstripBpp;
    m_tileWidth = AppSettings.newFilmstripWidth;
    m_tileHeight = AppSettings.newFilmstripHeight;
    // Depth 24 has its own background colour, 1 and 4 share one, and the remaining depths, such as
    // 8 and 32, use the general one.
    m_stripTransparentColor = m_stripDepth == 24  ? AppSettings.newFilmstripBackgroundColor24bpp
                              : m_stripDepth <= 4 ? AppSettings.newFilmstripBackgroundColor4bpp
                                                  : AppSettings.newFilmstripBackgroundColor;
    CStringArray files;
    // The file list and the strip flag are taken out of the request before the first return that
    // can fail, so a refused strip does not affect the next new document.
    files.Copy(NewDocumentRequest.imageFiles);
    NewDocumentRequest.imageFiles.RemoveAll();
    NewDocumentRequest.strip = FALSE;
    // The limit is checked before a single tile is allocated.
    if (m_tileWidth > kMaxIconSide || m_tileHeight > kMaxIconSide) {
        ReportUserMessage(IDS_IMAGE_TOO_LARGE_FOR_EDITOR, MB_ICONERROR);
        return FALSE;
    }
    if (NewDocumentRequest.palette.palNumEntries) m_stripPalette.CreatePalette(NewDocumentRequest.palette.AsLogPalette());
    const int depth = m_stripDepth;
    if (files.GetSize()) {
        CWaitCursor wait;
        for (INT_PTR i = 0; i < files.GetSize(); ++i) {
            CDIB image;
            image.Load(files[i]);
            // An unreadable file is passed over and counted afterwards by comparing the number of
            // formats with the number of files.
            if (image.IsEmpty()) continue;
            // Each tile gets the common size, whatever the picture's own size, because
            // BuildStripDib places tiles by multiples of the first one's width.
            CIconObject* format = MakeFormat(m_tileWidth, m_tileHeight, depth, FALSE);
            if (!format) continue;
            format->SetFromDib(image.m_hDib, FALSE, AppSettings.applyDitheringToCreateIconFromImage, -1);
            AppendFormat(format);
        }
        if (GetFormatCount() == 0) {
            ReportUserMessage(IDS_NO_STRIP_FROM_FILES, MB_ICONERROR);
            return FALSE;
        }
        // Five files of which one is unreadable give four formats, and 4 < 5 brings the warning;
        // the strip is still made.
        if (GetFormatCount() < files.GetSize()) ReportUserMessage(IDS_SOME_STRIP_FILES_SKIPPED, MB_ICONWARNING);
    } else {
        for (int i = 0; i < AppSettings.newFilmstripNbImages; ++i)
            if (CIconObject* format = MakeFormat(m_tileWidth, m_tileHeight, depth, FALSE)) AppendFormat(format);
        if (GetFormatCount() == 0) return FALSE;
    }
    // The column count comes from the formats really made, not from the number asked for.
    m_stripColumns = GetFormatCount();
    return TRUE;
}

// Works in two ways: a picture in the request gives the project its size, depth and palette, while
// without one these come from the settings and the format starts blank.
BOOL CIconDoc::NewImageProject()
{
    SetNewTitle(NewDocumentRequest.projectName, NewDocumentRequest.originPath);
    m_imageProject = TRUE;
    NewDocumentRequest.imageDocument = FALSE;
    HGLOBAL dib = NewDocumentRequest.image;
    // The request gives up the handle before the CDIB adopts it, so there is one owner on every
    // way out, including the refusals below.
    NewDocumentRequest.image = nullptr;
    if (dib) {
        CDIB image;
        image.SetDib(dib);   // taken over
        m_imageWidth = image.GetWidth();
        m_imageHeight = image.GetHeight();
        m_imageDepth = image.GetBitCount();
        // -1 means no key colour. FillFromImage replaces it when the corners vote for one; if it
        // stays, ReduceToDepth later flattens onto black.
        m_imageTransparentColor = static_cast<COLORREF>(-1);
        if (m_imageWidth > kMaxIconSide || m_imageHeight > kMaxIconSide) {
            ReportUserMessage(IDS_IMAGE_TOO_LARGE_FOR_EDITOR, MB_ICONERROR);
            return FALSE;
        }
        if (m_imageDepth <= 8) CopyPaletteInto(m_imagePalette, image.m_palette);
        CIconObject* format = MakeFormat(m_imageWidth, m_imageHeight, m_imageDepth, FALSE);
        if (!format) return FALSE;
        FillFromImage(format, image.m_hDib, &m_imageTransparentColor, TRUE);
        if (!AppendFormat(format)) return FALSE;
        // Marks the picture as unsaved, since SaveModified asks its question only for a modified
        // document.
        SetModifiedFlag(TRUE);
        return TRUE;
    }
    m_imageDepth = AppSettings.newPicBpp;
    m_imageWidth = AppSettings.newPicWidth;
    m_imageHeight = AppSettings.newPicHeight;
    // A 32-bit image has alpha and needs no key colour, so it gets -1; the other depths are split
    // as for strips.
    m_imageTransparentColor = m_imageDepth == 32   ? static_cast<COLORREF>(-1)
                              : m_imageDepth == 24 ? AppSettings.newPicBackgroundColor24bpp
                              : m_imageDepth <= 4  ? AppSettings.newPicBackgroundColor4bpp
                                                   : AppSettings.newPicBackgroundColor;
    if (m_imageWidth > kMaxIconSide || m_imageHeight > kMaxIconSide) {
        ReportUserMessage(IDS_IMAGE_TOO_LARGE_FOR_EDITOR, MB_ICONERROR);
        return FALSE;
    }
    const int preset = NewDocumentRequest.imagePreset;
    if (NewDocumentRequest.palette.palNumEntries) m_imagePalette.CreatePalette(NewDocumentRequest.palette.AsLogPalette());
    // Presets 6 to 9, 11 to 14 and 16 to 20 give a resolution of 72; the gaps, 10 and 15, and the
    // rest give 96. SaveImage writes this value unless the file image has a resolution of its own.
    const bool printPreset = (preset >= 6 && preset <= 9) || (preset >= 11 && preset <= 14) || (preset >= 16 && preset <= 20);
    m_resolution = printPreset ? 72 : 96;
    CIconObject* format = MakeFormat(m_imageWidth, m_imageHeight, m_imageDepth, FALSE);
    return format && AppendFormat(format);
}

// Sources are tried in a fixed order: the linked window, the request's source object, a template,
// the preset image, the image files, and finally a blank format. The first one present decides.
BOOL CIconDoc::NewIconProject()
{
    if (NewDocumentRequest.creating) {
        const CString& origin = NewDocumentRequest.originPath;
        SetNewTitle(origin.IsEmpty() ? NewDocumentRequest.projectName : GetFileNamePart(origin), origin);
        // Set before the builders run, because they pass it to MakeFormat.
        m_macIcon = NewDocumentRequest.kind != 0;
    }
    // The formats are emptied first, since the branches below add to the list and NewFromFiles
    // compares new pictures with what is already in it.
    DeleteContents();

    if (m_sourceWindow) {
        // linked: the source view fills the formats and names the icon
        if (IIconSourceView* view = SourceViewOf(m_sourceWindow)) view->LoadGroupIntoDoc(m_sourceIndex, m_formats, m_shortName);
        SetTitle(m_shortName);
        SortFormats();
        m_macIcon = NewDocumentRequest.kind != 0;
        return TRUE;
    }
    // Unlike the linked case, m_sourceWindow is not set here, so saving goes to a file. The
    // document is marked modified because the copy is not stored anywhere yet.
    if (NewDocumentRequest.sourceObject) {
        // an unlinked copy of the request's item (a library's first icon too)
        CString name = NewDocumentRequest.sourcePath;
        if (IIconSourceView* view = SourceViewOf(NewDocumentRequest.sourceObject))
            view->LoadGroupIntoDoc(NewDocumentRequest.itemIndex, m_formats, name);
        // The request's path is the starting name handed to the view; if the name is empty
        // afterwards, the untitled text is shown.
        SetTitle(name.IsEmpty() ? AfxLoadText(IDS_ICON_UNTITLED, u"Untitled") : name);
        SortFormats();
        SetModifiedFlag(TRUE);
        m_macIcon = NewDocumentRequest.kind != 0;
        return TRUE;
    }
    if (NewDocumentRequest.pendingTemplate) return NewFromTemplate();
    // the request tells while formats are being made from pictures
    NewDocumentRequest.buildingFromImage = TRUE;
    BOOL built = FALSE;
    if (!NewDocumentRequest.presetImage.IsEmpty())
        built = NewFromImage();
    else if (NewDocumentRequest.imageFiles.GetSize())
        built = NewFromFiles();
    else
        built = NewBlankIcon();
    // The builders report failure by their return value, so this line is reached whichever way
    // they end.
    NewDocumentRequest.buildingFromImage = FALSE;
    return built;
}

// Also the fallback of NewFromTemplate, which by then has set m_macIcon from the template.
BOOL CIconDoc::NewBlankIcon()
{
    CIconObject* format = MakeFormat(NewDocumentRequest.formatWidth, NewDocumentRequest.formatHeight,
                                     NewDocumentRequest.formatBitsPerPixel, m_macIcon);
    if (!format) return FALSE;
    MarkPngIfLarge(format);
    return AppendFormat(format);
}

// Runs in two passes. The first makes formats from the template's own images and marks the uniform
// ones as blank; the second fills those from another image of the template. The second pass needs
// the first one finished, because FindBestSourceFormat looks among the formats already made.
BOOL CIconDoc::NewFromTemplate()
{
    CZvTemplate* projectTemplate = NewDocumentRequest.pendingTemplate;
    // The template's target replaces the kind that came with the request.
    m_macIcon = projectTemplate->m_nTargetOs == kTargetMacintosh;
    const BOOL dither = projectTemplate->m_nType == kTemplateTypeIcon ? FALSE : AppSettings.applyDitheringToCreateIconFromImage;
    const int count = projectTemplate->GetFormatCount();
    for (int i = 0; i < count; ++i) {
        CZvTemplateFormat* f = projectTemplate->GetFormat(i);
        if (!f || !f->m_hImage) continue;
        if (BitCountOf(f->m_hImage) == 32) {
            bool transparent = false, equal = false;
            Survey32(f->m_hImage, transparent, equal);
            // Tested before equality, because a picture of nothing but 0x00000000 is both
            // transparent and uniform and has to be dropped, not filled.
            if (transparent) {
                GlobalFree(f->m_hImage);
                // The null handle makes the second pass and both searches for a source skip this
                // entry.
                f->m_hImage = nullptr;
                continue;
            }
            // For example, every pixel 0xFFFFFFFF. The image is kept, as the second pass asks for
            // a handle as well as the blank mark.
            if (equal) {
                f->m_bBlank = TRUE;   // made from another format's image below
                continue;
            }
        }
        CIconObject* format = MakeFormat(f->m_nWidth, f->m_nHeight, f->m_nBpp, m_macIcon);
        if (!format) continue;
        format->SetFromDib(f->m_hImage, m_macIcon, dither, -1);
        // PNG storage follows the template's own compression here, not the setting that
        // MarkPngIfLarge reads.
        if (f->m_nWidth >= 256 && f->m_nHeight >= 256 && f->m_nCompression == kZvCompressPng) format->m_icon.m_bPngCompressed = 1;
        if (AppendFormat(format)) SetModifiedFlag(TRUE);
    }
    if (GetFormatCount() == 0) return NewBlankIcon();

    static const int kMacLookup[] = {128, 48, 32, 16, 12};
    // Only the position in the table is passed on, so the order matters. Width 48 gives 3 here and
    // 1 in the Mac table. std::find stops at the first match, so 768 gives 0 and 32 gives 5 in
    // spite of the repeats at the end.
    static const int kWinLookup[] = {768, 256, 64, 48, 40, 32, 24, 20, 16, 512, 128, 96, 80, 72, 768, 32};
    for (int i = 0; i < count; ++i) {
        CZvTemplateFormat* f = projectTemplate->GetFormat(i);
        if (!f || !f->m_hImage || !f->m_bBlank) continue;
        int sizeIndex = 0;
        if (m_macIcon) {
            const int* at = std::find(std::begin(kMacLookup), std::end(kMacLookup), f->m_nWidth);
            // A width that is not in the table, such as 100, is treated like the first entry.
            sizeIndex = at == std::end(kMacLookup) ? 0 : static_cast<int>(at - std::begin(kMacLookup));
        } else {
            const int* at = std::find(std::begin(kWinLookup), std::end(kWinLookup), f->m_nWidth);
            sizeIndex = at == std::end(kWinLookup) ? 0 : static_cast<int>(at - std::begin(kWinLookup));
        }
        const int best = FindBestSourceFormat(sizeIndex, 0);
        const int width = best >= 0 ? GetFormat(best)->m_nWidth : 0;
        HGLOBAL source = nullptr;
        // The format found is in the document, but the pixels are taken from the template image of
        // the same width, which has not been through a conversion to the format's depth.
        for (int j = 0; j < count && !source; ++j) {
            CZvTemplateFormat* g = projectTemplate->GetFormat(j);
            if (g && g->m_hImage && !g->m_bBlank && g->m_nWidth == width) source = g->m_hImage;
        }
        // If no template image has that width, the first one that is not blank serves.
        for (int j = 0; j < count && !source; ++j) {
            CZvTemplateFormat* g = projectTemplate->GetFormat(j);
            if (g && g->m_hImage && !g->m_bBlank) source = g->m_hImage;
        }
        if (!source) continue;
        CIconObject* format = MakeFormat(f->m_nWidth, f->m_nHeight, f->m_nBpp, m_macIcon);
        if (!format) continue;
        format->SetFromDib(source, m_macIcon, AppSettings.applyDitheringToCreateIconFromImage, -1);
        if (f->m_nWidth >= 256 && f->m_nHeight >= 256 && f->m_nCompression == kZvCompressPng) format->m_icon.m_bPngCompressed = 1;
        AppendFormat(format);
    }
    // Sorting waits for both passes, as the second appends formats out of order.
    SortFormats();
    return TRUE;
}

// The preset image stays with the request; its handle is only read here, once for each format
// made.
BOOL CIconDoc::NewFromImage()
{
    CWaitCursor wait;
    MakingFromImage making;
    HGLOBAL source = NewDocumentRequest.presetImage.m_hDib;
    const int dither = AppSettings.applyDitheringToCreateIconFromImage;
    if (NewDocumentRequest.customFormats) {
        // One-shot: cleared before use, so a failure below does not force a single format on the
        // next request.
        NewDocumentRequest.customFormats = FALSE;
        CIconObject* format = MakeFormat(NewDocumentRequest.formatWidth, NewDocumentRequest.formatHeight,
                                         NewDocumentRequest.formatBitsPerPixel, m_macIcon);
        if (!format) return FALSE;
        format->SetFromDib(source, m_macIcon, dither, -1);
        MarkPngIfLarge(format);
        if (!AppendFormat(format)) return FALSE;
        SetModifiedFlag(TRUE);
        return TRUE;
    }
    const IconImageRow* rows = m_macIcon ? fromImageFormatsMac : fromImageFormatsWindows;
    const int rowCount = m_macIcon ? static_cast<int>(std::size(fromImageFormatsMac)) : static_cast<int>(std::size(fromImageFormatsWindows));
    // The check marks run parallel to the rows: checks[i] belongs to rows[i], so the settings
    // array and the table must keep the same order and length.
    const int* checks = m_macIcon ? AppSettings.createFormatFromImageMac : AppSettings.createFormatFromImage;
    StatusProgressScope progress(NewDocumentRequest.showProgress && g_progressEnabled, IDS_CREATING_IMAGES);
    for (int i = 0; i < rowCount; ++i) {
        if (checks[i]) {
            CIconObject* format = MakeFormat(rows[i].width, rows[i].height, rows[i].depth, m_macIcon);
            if (format) {
                format->SetFromDib(source, m_macIcon, dither, -1);
                MarkPngIfLarge(format);
                AppendFormat(format);
            }
        }
        // Stepped for unchecked rows too, so the bar reaches its end however few formats are
        // chosen.
        progress.Step(i + 1, rowCount);
    }
    SortFormats();
    SetModifiedFlag(TRUE);
    return TRUE;
}

// Makes one format for each distinct size and depth. Pictures that are unreadable, repeated or not
// fit for a Mac icon are left out, and the result fails only if none remains.
BOOL CIconDoc::NewFromFiles()
{
    CWaitCursor wait;
    CStringArray files;
    files.Copy(NewDocumentRequest.imageFiles);
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        CDIB image;
        image.Load(files[i]);
        if (image.IsEmpty()) continue;
        const int depth = image.GetBitCount();
        // Large pictures are cut down to the limit rather than refused, and the duplicate test
        // uses the reduced size.
        const int width = std::min(image.GetWidth(), kMaxIconSide);
        const int height = std::min(image.GetHeight(), kMaxIconSide);
        bool exists = false;
        for (int j = 0; j < GetFormatCount() && !exists; ++j) {
            const CIconObject* f = GetFormat(j);
            // A format with alpha counts as 32 bits. After a 48x48 picture of 32 bits a second one
            // is skipped, while one of 24 bits is kept.
            exists = f->m_nWidth == width && f->m_nHeight == height && (f->m_bAlpha ? 32 : f->m_nBitCount) == depth;
        }
        if (exists || (m_macIcon && !IsMacIconFormat(width, height, depth))) continue;
        CIconObject* format = MakeFormat(width, height, depth, m_macIcon);
        if (!format) continue;
        FillFromImage(format, image.m_hDib, nullptr, FALSE);
        MarkPngIfLarge(format);
        AppendFormat(format);
    }
    if (GetFormatCount() == 0) {
        ReportUserMessage(IDS_NO_ICON_FROM_FILES, MB_ICONERROR);
        return FALSE;
    }
    // Duplicates count as skipped too: three files with two alike give two formats, and the
    // warning appears.
    if (GetFormatCount() < files.GetSize()) ReportUserMessage(IDS_SOME_ICON_FILES_SKIPPED, MB_ICONWARNING);
    SortFormats();
    return TRUE;
}
