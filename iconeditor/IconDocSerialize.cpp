// Reading an icon document's file (ICO and CUR, Mac icon files, image strips and single images)
// and writing its icon files (ICO, and the Mac kinds through the Mac writers). Strips and images
// are written by the save (IconDocSave.cpp), not here.
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconDocInternal.h"
#include "common/FileKinds.h"
#include "common/SystemInfo.h"
#include "fx/Archive.h"
#include "fx/File.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconImageLayout.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcnsWrite.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/MacBinary.h"
#include "iconmodel/formats/MacResourceFork.h"
#include "image/AlphaMask.h"
#include "image/PackedDib.h"
#include "shell/NewDocumentRequest.h"
#include "shell/OpenOptions.h"
#include "globals/AppGlobals.h"
#include <memory>
#include <new>
#include <vector>

namespace {

// The red and blue bytes are equal in each of these values, so they read the same as 0xRRGGBB and
// in the 0x00BBGGRR order of a COLORREF.
constexpr COLORREF kKeyGreen = 0x00FF00, kKeyGrey = 0x808080, kKeyMagenta = 0xFF00FF;

// Frees the objects of a list of CObject pointers when it goes.
template <class T>
struct OwnedList {
    // CObArray holds bare pointers and does not delete the objects behind them. The destructor
    // does that, so the early returns and exceptions in the readers need no cleanup of their own.
    CObArray items;
    ~OwnedList()
    {
        for (INT_PTR i = 0; i < items.GetSize(); ++i) delete static_cast<T*>(items.GetAt(i));
    }
};

}  // namespace

// The match is exact: 0x00FE00 is not a key colour. CLR_INVALID matches none of the three either,
// so a vote without a result needs no test of its own.
BOOL IsKeyColor(COLORREF color) { return color == kKeyGreen || color == kKeyGrey || color == kKeyMagenta; }

BOOL IsMacFileKind(int kind) { return kind == FILEKIND_ICNS || kind == FILEKIND_RSRC || kind == FILEKIND_MACBINARY; }

// Gives the target its own copy, so that either palette can be deleted without harming the other.
// The target is emptied first: with a null source or a failed copy it ends up without a palette
// and the result is FALSE.
BOOL CopyPaletteInto(CPalette& target, HPALETTE source)
{
    target.DeleteObject();
    if (!source) return FALSE;
    HPALETTE copy = CopyPalette(source);
    return copy && target.Attach(copy);
}

// The strip and project flags and the path must be set before the call, as they choose the route.
// Writing reports failure by throwing an archive exception with the save path. The readers set
// m_readError instead, with m_tooLarge for an oversized picture, so a caller has to look at these
// flags after loading.
void CIconDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // strips and images are written by the save itself
        if (m_imageStrip || m_imageProject) return;
        // The writers work on the CFile directly, so anything the archive still buffers has to
        // reach the file before them.
        ar.Flush();
        CFile& file = *ar.GetFile();
        const int kind = GetFileKind(m_savePath);
        if (!m_macIcon && !IsMacFileKind(kind)) {
            WriteIco(file);
            return;
        }
        // Stays FALSE for a kind without a case, so that ends in the same exception as a writer
        // that failed.
        BOOL written = FALSE;
        switch (kind) {
        case FILEKIND_ICNS: written = WriteIcnsFile(file, m_formats, 1); break;
        case FILEKIND_RSRC: written = WriteMacResourceFork(file, m_formats, 1); break;
        case FILEKIND_MACBINARY: written = WriteMacBinaryFile(m_formats, file, m_savePath, 1); break;
        default: break;   // refused before: a Mac project is written as a Mac kind or as ICO
        }
        if (!written) AfxThrowArchiveException(CArchiveException::genericException, m_savePath);
        return;
    }

    // The readers append to the format list, so the previous contents must go first.
    DeleteContents();
    m_tooLarge = FALSE;
    const int kind = GetFileKind(m_openPath);
    // Neither image reader uses the archive: both get their pixels through TakeFileImage, from the
    // preloaded image or from m_openPath.
    if (m_imageStrip) {
        ReadImageStrip();
        return;
    }
    if (m_imageProject) {
        ReadImageProject(kind);
        return;
    }
    ar.Flush();
    CFile& file = *ar.GetFile();
    if (IsMacFileKind(kind))
        ReadMacIcon(file);
    else
        ReadWindowsIcon(file);
}

// Puts the formats in save order for the time of the writing and sorts them back on both ways out.
// The failure exception is thrown after that, so a failed save does not leave the list in save
// order.
void CIconDoc::WriteIco(CFile& file)
{
    SortFormatsForSave();
    BOOL written = FALSE;
    try {
        std::vector<const CQvIcon*> images;
        BOOL ready = TRUE;
        for (int i = 0; i < GetFormatCount(); ++i) {
            CIconObject* format = GetFormat(i);
            // One format that is missing or cannot update its image fails the whole save: the
            // writer is then not called at all, rather than given a shorter list.
            if (!format || !format->UpdateIconImage()) {
                ready = FALSE;
                break;
            }
            // The vector points into the formats themselves, so they must stay alive and in place
            // until WriteIcoImages returns.
            images.push_back(&format->m_icon);
        }
        written = ready && WriteIcoImages(file, images.data(), static_cast<int>(images.size()));
    } catch (...) {
        SortFormats();
        throw;
    }
    SortFormats();
    if (!written) AfxThrowArchiveException(CArchiveException::genericException, m_savePath);
}

void CIconDoc::ReadWindowsIcon(CFile& file)
{
    OwnedList<CQvIcon> images;
    file.SeekToBegin();
    if (!ReadIcoImages(file, images.items)) m_readError = TRUE;
    // the images read before a damaged one stay in the list
    for (INT_PTR i = 0; i < images.items.GetSize(); ++i) {
        const CQvIcon* image = static_cast<const CQvIcon*>(images.items.GetAt(i));
        // The format is built from an image that the list still owns and deletes on return. With
        // nothrow, a lack of memory gives null here and becomes a read error.
        CIconObject* format = new (std::nothrow) CIconObject(*image, m_macIcon);
        if (!format || !AppendFormat(format)) {
            m_readError = TRUE;
            break;
        }
    }
    SortFormats();
}

void CIconDoc::ReadMacIcon(CFile& file)
{
    // Set before anything is read, so it holds even when the read fails. In Serialize this flag
    // sends a later save to the Mac writers.
    m_macIcon = TRUE;
    OwnedList<CIconGroup> groups;
    // Without an icon block the list stays empty, and the test below turns that into the read
    // error.
    if (SeekToIcns(file)) ReadIcnsBlockAsSeparateIcons(groups.items, file);
    if (groups.items.GetSize() == 0) {
        m_readError = TRUE;
        return;
    }
    for (INT_PTR i = 0; i < groups.items.GetSize(); ++i) {
        const CIconGroup* group = static_cast<const CIconGroup*>(groups.items.GetAt(i));
        // The blocks were read as separate icons, so image 0 of each group is taken; a group
        // without images is passed over.
        if (!group || group->GetImageCount() == 0) continue;
        CIconObject* format = new (std::nothrow) CIconObject(*group->GetImage(0), TRUE);
        if (format) AppendFormat(format);
    }
    SortFormats();
}

// Prefers the preloaded image to the file on disk. On failure it returns FALSE and leaves
// m_fileImage as it was.
BOOL CIconDoc::TakeFileImage(CDIB& image)
{
    if (!g_preloadedImage.IsEmpty()) {
        image = g_preloadedImage;
        // The preloaded image serves one load: once emptied, it makes the next load read from
        // m_openPath.
        g_preloadedImage.SetDib(nullptr);
        g_preloadedImage.m_palette.DeleteObject();
    } else {
        image.Load(m_openPath);
    }
    if (image.IsEmpty()) return FALSE;
    // a copy of the image as read, with its palette, colour table and save hints
    m_fileImage = image;
    return TRUE;
}

void CIconDoc::ReadImageStrip()
{
    CDIB image;
    if (!TakeFileImage(image)) {
        m_readError = TRUE;
        g_stripImageCount = 0;
        return;
    }
    const int width = image.GetWidth(), height = image.GetHeight();
    int columns = 1, rows = 1;
    // A preset count means one row with that many columns. Otherwise the layout is detected, and
    // an unusable answer makes the whole picture a single tile.
    if (g_stripImageCount > 0) {
        columns = g_stripImageCount;
    } else if (!DetectImageStripLayout(image.m_hDib, &columns, &rows) || columns < 1 || rows < 1) {
        columns = rows = 1;
    }
    // The preset is used up here, so it cannot divide the next strip that is opened.
    g_stripImageCount = 0;
    // Whole-number division: 100 pixels in 3 columns give tiles 33 wide. More columns than pixels
    // give 0, which is refused below.
    const int tileWidth = width / columns, tileHeight = height / rows;
    if (tileWidth < 1 || tileHeight < 1) {
        m_readError = TRUE;
        return;
    }
    // an editable format holds at most kMaxIconSide pixels a side
    if (tileWidth > kMaxIconSide || tileHeight > kMaxIconSide) {
        m_readError = TRUE;
        m_tooLarge = TRUE;
        return;
    }
    m_stripColumns = columns;
    m_stripRows = rows;
    m_stripDepth = image.GetBitCount();
    m_tileWidth = tileWidth;
    m_tileHeight = tileHeight;
    if (m_stripDepth < 32) {
        const COLORREF key = CornerVoteColor(image.m_hDib, tileWidth, tileHeight);
        // If the vote returns CLR_INVALID, the key becomes 0, which is black.
        m_stripTransparentColor = key == CLR_INVALID ? 0 : key;
    }
    if (m_stripDepth <= 8) CopyPaletteInto(m_stripPalette, image.m_palette);
    const int depth = m_stripDepth == 32 ? 32 : m_stripDepth;
    for (int i = 0; i < columns * rows; ++i) {
        CIconObject* format = MakeFormat(tileWidth, tileHeight, depth, FALSE);
        if (!format) continue;
        format->SetFromDibPlaced(image.m_hDib, columns, rows, i, 0, static_cast<int>(m_stripTransparentColor),
                                 m_stripDepth <= 8 && m_stripPalette.GetSafeHandle() ? &m_stripPalette : nullptr);
        AppendFormat(format);
    }
}

void CIconDoc::ReadImageProject(int kind)
{
    CDIB image;
    if (!TakeFileImage(image)) {
        m_readError = TRUE;
        return;
    }
    if (image.GetWidth() > kMaxIconSide || image.GetHeight() > kMaxIconSide) {
        m_readError = TRUE;
        m_tooLarge = TRUE;
        return;
    }
    m_imageWidth = image.GetWidth();
    m_imageHeight = image.GetHeight();
    m_imageDepth = image.GetBitCount();
    // The value -1 stands for no colour key. A 32-bit image keeps it, as the corner vote is held
    // just for lower depths.
    m_imageTransparentColor = static_cast<COLORREF>(-1);
    m_resolution = image.m_nDpi;
    CIconObject* format = MakeFormat(m_imageWidth, m_imageHeight, m_imageDepth, FALSE);
    if (!format) {
        m_readError = TRUE;
        return;
    }
    if (m_imageDepth == 32) {
        format->SetFromDib(image.m_hDib, FALSE, TRUE, -1);
    } else {
        const COLORREF winner = CornerVoteColor(image.m_hDib, m_imageWidth, m_imageHeight);
        // a JPEG's corners are never exact: it gets no colour key
        if (kind != FILEKIND_JPEG && IsKeyColor(winner)) m_imageTransparentColor = winner;
        if (m_imageDepth <= 8) CopyPaletteInto(m_imagePalette, image.m_palette);
        const BOOL keyed = m_imageTransparentColor != static_cast<COLORREF>(-1);
        // The converted block belongs to this function, which frees it once the format has been
        // filled from it.
        HGLOBAL converted = ConvertDibTo32BitsWithTransparency(
            image.m_hDib, keyed ? kTransparencyColorKey : kTransparencyKeep, keyed ? m_imageTransparentColor : 0);
        if (!converted) {
            // The format is not in the document's list yet, so it must be deleted here.
            delete format;
            m_readError = TRUE;
            return;
        }
        format->SetFromDib(converted, FALSE, TRUE, -1);
        GlobalFree(converted);
    }
    AppendFormat(format);
}
