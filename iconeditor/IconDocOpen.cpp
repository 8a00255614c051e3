// Opening a file into an icon document: icon files, and raster images as a strip or as an
// image project (GIFs read frame by frame).
#include "iconeditor/IconDoc.h"
#include "iconeditor/IconDocInternal.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/UserMessages.h"
#include "fx/Resource.h"
#include "fx/WaitCursor.h"
#include "iconmodel/IconImageLayout.h"
#include "iconmodel/IconObject.h"
#include "image/PackedDib.h"
#include "image/codecs/GifFile.h"
#include "image/codecs/PsdFile.h"
#include "resources/iconeditor_ids.h"
#include "shell/NewDocumentRequest.h"
#include "shell/OpenOptions.h"
#include "globals/AppGlobals.h"
#include <new>

namespace {

// Owns the frames LoadGifFrames appended.
struct GifFrames {
    // The array holds bare pointers and does not delete them, so the destructor does. That covers
    // the early returns in OnOpenDocument.
    CObArray frames;
    ~GifFrames()
    {
        for (INT_PTR i = 0; i < frames.GetSize(); ++i) delete static_cast<CDIB*>(frames.GetAt(i));
    }
    CDIB* First() const { return frames.GetSize() ? static_cast<CDIB*>(frames.GetAt(0)) : nullptr; }
};

// The file name without its extension; a name that starts with "." is kept whole.
CString ShortNameOf(const CString& path)
{
    const CString name = GetFileNamePart(path);
    // "folder.ico" becomes "folder", but ".ico" stays ".ico".
    if (name.GetLength() && name[0] == u'.') return name;
    return StripExtension(name);
}

}  // namespace

// Returns a new format that the caller owns until it is appended, or null. A depth of 32 also
// turns alpha on.
CIconObject* CIconDoc::MakeFormat(int width, int height, int depth, BOOL mac)
{
    CIconObject* format = new (std::nothrow) CIconObject(depth, width, height, 0, depth == 32, mac);
    // The constructor cannot return a failure, so a missing colour bitmap is taken as the sign of
    // one; callers then have a single null test.
    if (format && !format->m_bmColor.GetSafeHandle()) {
        delete format;
        return nullptr;
    }
    return format;
}

// The globals g_openAsStrip and g_openingInEditor choose the mode and are used up by the call;
// with neither set the file is read as an icon. A GIF opened as an image is completed here, while
// the other cases go on to CDocument::OnOpenDocument.
BOOL CIconDoc::OnOpenDocument(LPCWSTR lpszPathName)
{
    const CString path(lpszPathName ? lpszPathName : u"");
    // An empty path succeeds before DeleteContents, so the current contents stay.
    if (path.IsEmpty()) return TRUE;
    DeleteContents();
    m_openPath = path;
    m_savePath = path;
    CWaitCursor wait;
    m_imageStrip = FALSE;
    m_imageProject = FALSE;
    m_tooLarge = FALSE;
    const int kind = GetFileKind(path);

    // Clears the mode flags so that a failed open does not change how the next file is read.
    // m_tooLarge overrides the message asked for.
    auto fail = [&](UINT id) {
        g_openAsStrip = FALSE;
        g_openingInEditor = FALSE;
        ReportUserMessage(m_tooLarge ? IDS_IMAGE_TOO_LARGE_FOR_EDITOR : id, MB_ICONERROR);
        return FALSE;
    };

    if (g_openAsStrip) {
        m_imageStrip = TRUE;
        if (kind == FILEKIND_GIF) {
            m_readError = FALSE;
            m_gifFile = TRUE;
            GifFrames gif;
            LoadGifFrames(path, gif.frames);
            CDIB* first = gif.First();
            if (!first || first->IsEmpty()) return fail(IDS_IMAGE_READ_ERROR);
            // A frame without a stored table depth gets 8 bits before it is handed on.
            if (first->m_nColorTableBits <= 0) first->StoreColorTable(8);
            // the strip reading takes the first frame instead of loading the file again
            g_preloadedImage = *first;
            m_animatedGif = gif.frames.GetSize() > 1;
        }
    } else if (g_openingInEditor) {
        m_imageProject = TRUE;
        if (kind == FILEKIND_GIF) {
            DeleteContents();
            m_readError = FALSE;
            m_gifFile = TRUE;
            GifFrames gif;
            LoadGifFrames(path, gif.frames);
            // Cleared here because this branch returns without reaching the common reset below.
            g_openAsStrip = FALSE;
            g_openingInEditor = FALSE;
            CDIB* first = gif.First();
            if (!first || first->IsEmpty()) return fail(IDS_IMAGE_READ_ERROR);
            if (first->GetWidth() > kMaxIconSide || first->GetHeight() > kMaxIconSide) {
                m_tooLarge = TRUE;
                return fail(IDS_IMAGE_READ_ERROR);
            }
            m_fileImage = *first;
            m_imageWidth = first->GetWidth();
            m_imageHeight = first->GetHeight();
            m_imageDepth = first->GetBitCount();
            CopyPaletteInto(m_imagePalette, first->m_palette);
            // The table size is a power of two: 4 bits give 16 colours, and a missing value counts
            // as 8 bits, or 256. SaveImage uses the count to write the same table again.
            const int tableBits = first->m_nColorTableBits > 0 ? first->m_nColorTableBits : 8;
            m_gifColorCount = 1 << tableBits;
            m_gifTransparentIndex = first->m_nTransparentIndex;
            m_animatedGif = gif.frames.GetSize() > 1;
            CIconObject* format = MakeFormat(m_imageWidth, m_imageHeight, m_imageDepth, FALSE);
            if (!format) return fail(IDS_IMAGE_READ_ERROR);
            // The frame's transparent index goes along, so those pixels come out transparent
            // without a corner vote.
            format->SetFromDib(first->m_hDib, FALSE, FALSE, m_gifTransparentIndex);
            if (!AppendFormat(format)) return fail(IDS_IMAGE_READ_ERROR);
            m_shortName = ShortNameOf(path);
            return TRUE;
        }
        // Remembered for OnFileSave, which asks before it writes over a layered file.
        if (kind == FILEKIND_PSD) m_layeredPsd = IsLayeredPsdFile(path);
    } else {
        m_macIcon = IsMacFileKind(kind);
    }

    // From here m_imageStrip and m_imageProject carry the mode, so the globals can be dropped
    // before the reading starts.
    g_openAsStrip = FALSE;
    g_openingInEditor = FALSE;
    // Cleared just before the reading, because a problem can be reported through this flag even
    // when the base call returns TRUE.
    m_readError = FALSE;
    if (!CDocument::OnOpenDocument(path)) return FALSE;
    if (m_readError) {
        DeleteContents();
        ReportUserMessage(m_tooLarge ? IDS_IMAGE_TOO_LARGE_FOR_EDITOR
                                     : (m_imageStrip || m_imageProject ? IDS_IMAGE_READ_ERROR : IDS_ICON_READ_ERROR),
                          MB_ICONERROR);
        return FALSE;
    }
    m_shortName = ShortNameOf(path);
    return TRUE;
}
