// The preview cache: one small file per previewed file state, named after the file's name, size
// and last-write time, in sub-folders "0"-"9", "A"-"Z" and "@" of the cache folder.
#include "browser/ExplorerElement.h"
#include "browser/PreviewCacheRecord.h"
#include "browser/PreviewMaker.h"
#include "common/AtomicFile.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "fx/Archive.h"
#include "fx/File.h"
#include "globals/AppSettings.h"
#include "iconmodel/IconGroup.h"
#include "image/Dib.h"

namespace {

// A plain attribute look-up: cheaper than a directory search in a sub-folder of many files.
bool IsFile(const CString& path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const CString& path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

WCHAR SubfolderChar(const CString& name)
{
    const WCHAR c = name.GetAt(0);
    if (c >= u'a' && c <= u'z') return static_cast<WCHAR>(c - u'a' + u'A');
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return c;
    return u'@';
}

CString CacheFilePath(const CExplorerElement& e, bool icon)
{
    CString name = e.m_strName;
    name.Replace(u'.', u'_');
    CString path;
    path.Format(icon ? u"%s\\%c\\%08x_%s_%08x.v03" : u"%s\\%c\\%08x_%s_%08x", PreviewCacheFolder().GetString(),
                SubfolderChar(e.m_strName), static_cast<unsigned>((e.m_dwDosDate << 16) + e.m_dwDosTime),
                name.GetString(), static_cast<unsigned>(e.m_dwSize));
    return path;
}

// Reads the record of the cache file at path.
BOOL ReadCacheFile(const CString& path, bool icon, CExplorerElement& into)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
    return ReadPreviewCacheRecord(file, path, icon, true, into);
}

}  // namespace

bool PreviewCacheAllowed(const CString& path)
{
    if (!AppSettings.useTempFiles) return false;
    if (AppSettings.excludeTempFilesRemovable == 1 && IsRemovableDrive(path)) return false;
    if (AppSettings.excludeTempFilesNetwork == 1 && path.GetLength() >= 2 && path[0] == u'\\' && path[1] == u'\\')
        return false;
    return true;
}

CString PreviewCacheFolder()
{
    CString folder = g_previewCacheFolder;
    while (folder.GetLength() > 3 && folder[folder.GetLength() - 1] == u'\\') folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

BOOL ReadPreviewCacheRecord(CFile& file, const CString& name, bool icon, bool acceptFailed, CExplorerElement& into)
{
    CExplorerElement scratch;
    scratch.m_bCacheMode = 1;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_strFileName = name;
        if (icon) scratch.SerializeIconPreview(ar);
        else scratch.Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    if (scratch.m_bPreviewFailed && !acceptFailed) return FALSE;
    into.m_bPreviewFailed = scratch.m_bPreviewFailed;
    if (!scratch.m_bPreviewFailed) {
        into.m_nImageBpp = scratch.m_nImageBpp;
        into.m_nImageWidth = scratch.m_nImageWidth;
        into.m_nImageHeight = scratch.m_nImageHeight;
        into.m_nPreviewWidth = scratch.m_nPreviewWidth;
        into.m_nPreviewHeight = scratch.m_nPreviewHeight;
        into.m_nImageCount = scratch.m_nImageCount;
        if (icon) into.m_nIconCount = scratch.m_nIconCount;
        std::swap(into.m_pPreview, scratch.m_pPreview);
        if (icon) std::swap(into.m_pIconGroup, scratch.m_pIconGroup);
    }
    return TRUE;
}

bool MakePreviewCacheRecord(CExplorerElement& e, bool icon, std::vector<BYTE>& bytes)
{
    CMemFile memory(4096);
    e.m_bCacheMode = 1;
    try {
        CArchive ar(&memory, CArchive::store, 4096);
        if (icon) e.SerializeIconPreview(ar);
        else e.Serialize(ar);
        ar.Close();
    } catch (CException* x) {
        x->Delete();
        e.m_bCacheMode = 0;
        return false;
    }
    e.m_bCacheMode = 0;
    const ULONGLONG size = memory.GetLength();
    if (size > 0xFFFFFFFFull) return false;
    BYTE* data = memory.Detach();
    bytes.assign(data, data + size);
    free(data);
    return true;
}

CString CExplorerElement::GetPreviewCachePath() const { return CacheFilePath(*this, false); }

CString CExplorerElement::GetIconPreviewCachePath() const { return CacheFilePath(*this, true); }

BOOL CExplorerElement::LoadPreviewFromCache()
{
    if (!PreviewCacheAllowed(m_strPath)) return FALSE;
    // The kind decides which record can exist, so only that one is looked for: a look-up of a
    // name that is not there costs a search through the whole sub-folder, which in a cache of
    // many files would make every item's look-up grow with the cache.
    if (!IsIconPreviewKind(PreviewKindPath(*this))) {
        const CString rasterPath = GetPreviewCachePath();
        if (!IsFile(rasterPath) || !ReadCacheFile(rasterPath, false, *this)) return FALSE;
        m_strCachePath = rasterPath;
        return TRUE;
    }
    const CString iconPath = GetIconPreviewCachePath();
    if (IsFile(iconPath)) {
        if (!ReadCacheFile(iconPath, true, *this)) return FALSE;
        if (!m_bPreviewFailed) {
            m_strCachePath = iconPath;
            return TRUE;
        }
        // a failed icon record is never kept: the preview is built again
        m_bPreviewFailed = 0;
        m_bPreviewLoaded = 0;
        DeleteFileW(iconPath);
    }
    return FALSE;
}

BOOL CExplorerElement::SavePreviewToCache()
{
    if (!PreviewCacheAllowed(m_strPath)) return FALSE;
    if (!m_bPreviewLoaded || m_bPreviewFailed) return FALSE;
    const bool icon = IsIconPreviewKind(PreviewKindPath(*this)) != FALSE;
    const CString path = icon ? GetIconPreviewCachePath() : GetPreviewCachePath();
    if (IsFile(path)) return FALSE;
    CString folder, name;
    SplitPath(path, folder, name);
    if (!IsFolder(folder) && !CreateDirectoryW(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return FALSE;

    // The record is made in memory and written through a temporary file moved into place when
    // complete, so a failed write leaves no partial cache file that would block the name.
    std::vector<BYTE> record;
    if (!MakePreviewCacheRecord(*this, icon, record)) return FALSE;
    const bool written = WriteFileAtomically(path, record.data(), static_cast<DWORD>(record.size()));
    if (!written) return FALSE;
    if (!m_strCachePath.IsEmpty() && m_strCachePath.CompareNoCase(path) != 0 && IsFile(m_strCachePath))
        DeleteFileW(m_strCachePath);
    m_strCachePath = path;
    return TRUE;
}
