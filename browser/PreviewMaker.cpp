/*
 * Makes the small picture or icon group of a list element and records the outcome in the element's
 * flags. Web files aside, LoadPreview tries the cache first; then icon kinds go to the icon
 * readers, while images and animated cursors go to CreateFilePreviewDib, which decodes a picture
 * and reduces it to the box. A fresh result is offered to SavePreviewToCache, which needs
 * m_bPreviewLoaded set and m_bPreviewFailed clear, so both are settled before that call. An image
 * file that is busy or missing does not get m_bPreviewLoaded set.
 */
#include "browser/PreviewMaker.h"
#include <memory>
#include "browser/ExplorerElement.h"
#include "common/DisplayScale.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "fx/Collections.h"
#include "globals/AppGlobals.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/Ani.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/PeIcons.h"
#include "image/Dib.h"
#include "image/PreviewScale.h"

namespace {

PreviewSourceOpenHook g_sourceOpenHook = nullptr;

void NoteSourceOpen(LPCWSTR path)
{
    if (PreviewSourceOpenHook hook = g_sourceOpenHook) hook(path);
}

enum class FileState { free, busy, missing };

// Whether another program still writes the file: opening it for reading while refusing writers
// fails with a sharing or lock violation ("busy, try later") exactly while someone holds it open
// for writing. Readers do not count: the previews of other threads and other views read the
// same file at the same time. Any other error reads the file at once (its reader reports what
// is wrong). A read-only file is not tested.
FileState TestFileBusy(LPCWSTR path)
{
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileState::missing;
    if (attributes & FILE_ATTRIBUTE_READONLY) return FileState::free;
    NoteSourceOpen(path);
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return FileState::free;
    }
    switch (GetLastError()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return FileState::busy;
    // The file can vanish between the attribute query and the open, so these errors count as
    // missing and not as the readable default.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return FileState::missing;
    default:
        return FileState::free;
    }
}

// The image count of an icon or cursor file's header (u16 at offset 4), 0 when unreadable.
int ReadIconDirectoryCount(LPCWSTR path)
{
    NoteSourceOpen(path);
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    BYTE header[6] = {};
    DWORD got = 0;
    const BOOL ok = ReadFile(file, header, sizeof header, &got, nullptr) && got == sizeof header;
    CloseHandle(file);
    // Low byte first: header bytes 4 and 5 holding 3 and 1 give 3 | 256 = 259.
    const int count = ok ? header[4] | header[5] << 8 : 0;
    return count >= 1 ? count : 0;
}

bool IsMacIconKind(int kind)
{
    return kind == FILEKIND_ICNS || kind == FILEKIND_RSRC || kind == FILEKIND_MACBINARY;
}

// Frees the groups from index from onward; the array keeps the dead pointers, so the caller must
// empty it before any further use. LoadPreview passes 1 because the element has taken group 0.
void DeleteGroups(CObArray& groups, int from)
{
    for (INT_PTR i = from; i < groups.GetSize(); ++i) delete reinterpret_cast<CIconGroup*>(groups.GetAt(i));
}

}  // namespace

PreviewSourceOpenHook SetPreviewSourceOpenHook(PreviewSourceOpenHook hook)
{
    PreviewSourceOpenHook previous = g_sourceOpenHook;
    g_sourceOpenHook = hook;
    return previous;
}

void GetPreviewBox(int& maxWidth, int& maxHeight)
{
    maxWidth = ScaleByDpi(63);
    maxHeight = ScaleByDpi(52);
}

// These classes must stay the same as iconClass in LoadPreview. The cache picks the record form by
// this function while LoadPreview fills the element by iconClass; a class in only one of them
// would be saved in the wrong form.
BOOL IsIconPreviewKind(LPCWSTR path)
{
    switch (GetFileKindClass(path)) {
    case FILECLASS_ICON:
    case FILECLASS_CURSOR:
    case FILECLASS_PROGRAM_OTHER:
    case FILECLASS_LIBRARY:
    case FILECLASS_DLL:
    case FILECLASS_PROGRAM:
    case FILECLASS_SCREENSAVER:
        return TRUE;
    default:
        return FALSE;
    }
}

CString PreviewKindPath(const CExplorerElement& element)
{
    if (!element.m_strOrigName.IsEmpty() && GetFileKind(element.m_strPath) == FILEKIND_TRASHED)
        return element.m_strOrigName;
    return element.m_strPath;
}

// Decodes under thread-local options, works out the target size, then picks the scaler from the
// display and picture depths. The caller owns the returned memory.
HGLOBAL CreateFilePreviewDib(LPCWSTR path, int maxWidth, int maxHeight, int screenDepth, LPCWSTR typeHint,
                             PreviewSourceInfo* source)
{
    // Cleared before the early returns, so a failed call leaves zeros and no sizes from an earlier
    // file.
    if (source) *source = PreviewSourceInfo();
    if (!path || !FileExists(path) || maxWidth <= 0 || maxHeight <= 0) return nullptr;
    const LPCWSTR hint = typeHint && *typeHint ? typeHint : path;
    const bool jpeg = GetFileKind(hint) == FILEKIND_JPEG;

    // This thread's own read options: reduced decoding, no progress, the smallest Photo CD size.
    ImageReadOptions options;
    options.thumbnail = TRUE;
    options.progress = FALSE;
    options.photoCDSize = 0;
    CDIB picture;
    {
        CThreadReadOptionsScope scope(options);
        NoteSourceOpen(path);
        picture.Load(path, hint, nullptr);
    }
    if (picture.IsEmpty()) return nullptr;
    // The reader may already have reduced the picture, so the file's own size comes from options
    // and not from picture.
    if (source) {
        source->width = options.readWidth;
        source->height = options.readHeight;
        source->depth = options.readDepth;
    }

    long long w = picture.GetWidth(), h = picture.GetHeight();
    if (w <= 0 || h <= 0) return nullptr;
    // With the 63 × 52 box, 800 × 600 gives h2 = 47 and so 63 × 47; 300 × 400 gives h2 = 84, too
    // tall, and so 39 × 52. A 16 × 16 picture keeps its size unless it is a JPEG, which grows to
    // 52 × 52. The divisions round down, so the result stays inside the box, and 1000 × 5 reaches
    // height 0 before the one-pixel floor below.
    if (jpeg || w > maxWidth || h > maxHeight) {
        const long long h2 = maxWidth * h / w;
        if (h2 > maxHeight) {
            w = maxHeight * w / h;
            h = maxHeight;
        } else {
            w = maxWidth;
            h = h2;
        }
    }
    // a very thin picture keeps one pixel across
    const int width = static_cast<int>(w < 1 ? 1 : w), height = static_cast<int>(h < 1 ? 1 : h);
    if (screenDepth > 8) {
        // a picture with transparency keeps its alpha: the thumbnail blends it over its frame
        if (picture.GetBitCount() == 32 && DibHasNonOpaquePixel(picture.m_hDib))
            return ScaleDibTo32BitsWithAlpha(picture.m_hDib, width, height);
        return ScaleDibTo24Bits(picture.m_hDib, width, height);
    }
    const int mode = screenDepth == 8 ? SCALE8_FIXED_PALETTE : SCALE8_EIGHT_COLORS;
    const int bits = picture.GetBitCount();
    if (bits == 1 || bits == 4 || bits == 8 || bits == 24)
        return ScaleDibTo8Bits(picture.m_hDib, width, height, nullptr, mode);
    // deeper pictures go through 24 bits at the preview size first
    HGLOBAL rgb = ScaleDibTo24Bits(picture.m_hDib, width, height);
    if (!rgb) return nullptr;
    // The size already fits, so this step only lowers the colours; rgb is then freed whether or
    // not it worked.
    HGLOBAL result = ScaleDibTo8Bits(rgb, width, height, nullptr, mode);
    GlobalFree(rgb);
    return result;
}

// The flags tell the meanings of FALSE apart: m_bHasPreview 0 for kinds listed without preview,
// m_bPreviewFailed 1 for a file that gave no picture, and m_bPreviewLoaded not set for a file to
// try again later. fromOrigName must agree with PreviewKindPath, since the cache picks the record
// form by that function and this method picks the reader by the flag.
BOOL CExplorerElement::LoadPreview(BOOL fromOrigName)
{
    const CString kindPath = fromOrigName ? m_strOrigName : m_strPath;
    int kind = 0;
    const int cls = GetFileKindClass(kindPath, &kind);

    if (cls == FILECLASS_WEB) {
        m_bPreviewLoaded = 1;
        m_bPreviewFailed = 0;
        m_bHasPreview = 0;
        return FALSE;
    }
    m_bHasPreview = 1;
    // A raster record marked failed also counts as found: the result is FALSE at once, without
    // decoding the file again. A failed icon record is deleted by the look-up, which then returns
    // FALSE, and the preview is built anew.
    if (LoadPreviewFromCache()) {
        m_bPreviewLoaded = 1;
        return m_bPreviewFailed ? FALSE : TRUE;
    }

    // Every reader below runs with this thread's options: no status-bar progress, nothing
    // program-wide switched.
    ImageReadOptions options;
    options.progress = FALSE;
    CThreadReadOptionsScope scope(options);

    auto fail = [this]() {
        m_bPreviewLoaded = 1;
        m_bPreviewFailed = 1;
        return FALSE;
    };
    // Takes over bits. The image fields get the size of the file, the preview fields that of the
    // reduced picture. m_bPreviewLoaded is left to the caller, which sets it before saving.
    auto takePicture = [this](HGLOBAL bits, const PreviewSourceInfo& source) {
        m_bPreviewFailed = 0;
        m_nImageBpp = source.depth;
        m_nImageWidth = source.width;
        m_nImageHeight = source.height;
        CDIB* picture = new CDIB;
        picture->SetDib(bits);
        m_nPreviewWidth = picture->GetWidth();
        m_nPreviewHeight = picture->GetHeight();
        SetPreview(picture);
    };

    const bool iconClass = cls == FILECLASS_ICON || cls == FILECLASS_CURSOR || cls == FILECLASS_PROGRAM_OTHER ||
                           cls == FILECLASS_LIBRARY || cls == FILECLASS_DLL || cls == FILECLASS_PROGRAM ||
                           cls == FILECLASS_SCREENSAVER;
    if (iconClass) {
        m_nImageCount = 0;
        m_nIconCount = 0;
        CObArray groups;
        bool read = true;
        const bool macFile = IsMacIconKind(kind) || kind == FILEKIND_ICONTAINER;
        // The icon and Mac readers set only m_nIconCount and leave m_nImageCount at 0, to be
        // filled in from the file further down; programs and libraries set both to the number of
        // groups.
        if (kind == FILEKIND_ICO || (macFile && cls == FILECLASS_ICON)) {
            NoteSourceOpen(m_strPath);
            if (kind == FILEKIND_ICO) {
                LoadIcoFile(m_strPath, groups);
            } else {
                CDWordArray offsets;
                ScanFileForIcnsBlocks(m_strPath, offsets);
                LoadMacIconFile(m_strPath, groups, &offsets);
            }
            m_nIconCount = static_cast<int32_t>(groups.GetSize());
        } else if (kind == FILEKIND_CUR) {
            NoteSourceOpen(m_strPath);
            LoadCurFile(m_strPath, groups);
        } else if (cls != FILECLASS_ICON && cls != FILECLASS_CURSOR) {
            NoteSourceOpen(m_strPath);
            if (kind == FILEKIND_ICONTAINER) {
                CDWordArray offsets;
                ScanFileForIcnsBlocks(m_strPath, offsets);
                LoadMacIconFile(m_strPath, groups, &offsets);
            } else {
                ExtractIconsFromExecutable(groups, m_strPath);
            }
            m_nIconCount = m_nImageCount = static_cast<int32_t>(groups.GetSize());
        } else {
            read = false;
        }

        if (read) {
            if (groups.GetSize() == 0) {
                m_nImageCount = 0;
                return fail();
            }
            // The element takes group 0 and the others are freed, so RemoveAll only drops
            // pointers. ReduceToPreviewImages works on m_pIconGroup and so has to follow
            // SetIconGroup.
            SetIconGroup(reinterpret_cast<CIconGroup*>(groups.GetAt(0)));
            DeleteGroups(groups, 1);
            groups.RemoveAll();
            m_pIconGroup->ReduceToPreviewImages();
        } else if (kind == FILEKIND_ANI) {
            // A busy animated cursor is tried again later, and one without a picture is marked
            // failed: neither may leave a cache record without its picture.
            const FileState state = TestFileBusy(m_strPath);
            if (state != FileState::free) return FALSE;
            int boxWidth = 0, boxHeight = 0;
            GetPreviewBox(boxWidth, boxHeight);
            PreviewSourceInfo source;
            HGLOBAL bits = CreateFilePreviewDib(m_strPath, boxWidth, boxHeight, GetScreenColorDepth(),
                                                fromOrigName ? m_strOrigName.GetString() : u"", &source);
            if (!bits) return fail();
            m_bPreviewLoaded = 1;
            takePicture(bits, source);
            NoteSourceOpen(m_strPath);
            m_nImageCount = CountAniFrames(m_strPath);
            SavePreviewToCache();
            return TRUE;
        }

        if (m_nImageCount == 0) {
            if (kind == FILEKIND_ICO || kind == FILEKIND_CUR) m_nImageCount = ReadIconDirectoryCount(m_strPath);
            else if (IsMacIconKind(kind)) {
                NoteSourceOpen(m_strPath);
                m_nImageCount = CountIcnsImages(-1, m_strPath);
            }
        }
        m_bPreviewLoaded = 1;
        m_bPreviewFailed = 0;
        // Icon elements get these fixed figures whatever sizes the group holds.
        m_nImageBpp = 24;
        m_nImageWidth = m_nImageHeight = 48;
        m_nPreviewWidth = m_nPreviewHeight = 48;
        SavePreviewToCache();
        return TRUE;
    }

    // Macro files, and Photoshop files that are empty or over the limit, count as done without a
    // picture, which withdraws the m_bHasPreview set above. A Photoshop file of exactly 1048576
    // bytes is still read.
    if (kind == FILEKIND_MACRO ||
        (kind == FILEKIND_PSD && (GetFileSizeIfExists(m_strPath) == 0 || GetFileSizeIfExists(m_strPath) > kMaxPreviewPsdBytes))) {
        m_bPreviewLoaded = 1;
        m_bPreviewFailed = 0;
        m_bHasPreview = 0;
        return FALSE;
    }

    // This comes before m_bPreviewLoaded is set, so a file still being written is not marked as
    // failed.
    if (TestFileBusy(m_strPath) != FileState::free) return FALSE;
    int boxWidth = 0, boxHeight = 0;
    GetPreviewBox(boxWidth, boxHeight);
    PreviewSourceInfo source;
    HGLOBAL bits = CreateFilePreviewDib(m_strPath, boxWidth, boxHeight, GetScreenColorDepth(),
                                        fromOrigName ? m_strOrigName.GetString() : u"", &source);
    m_bPreviewLoaded = 1;
    if (!bits) {
        m_bPreviewFailed = 1;
        return FALSE;
    }
    takePicture(bits, source);
    SavePreviewToCache();
    return TRUE;
}
