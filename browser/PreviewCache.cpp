// The preview cache: one small file per previewed file state, named after the file's name, size
// and last-write time, in sub-folders "0"-"9", "A"-"Z" and "@" of the cache folder, each spread
// over bucket folders "00"-"FF" chosen from a hash of the record's name (see shell/CacheTrim.h).
// Records that earlier versions wrote straight into a sub-folder are still read.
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
#include "shell/CacheTrim.h"
#include <cstdint>
#include <mutex>
#include <vector>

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

// The record's name of an element's present state, without the icon form's ending.
CString RecordName(const CExplorerElement& e)
{
    CString name = e.m_strName;
    name.Replace(u'.', u'_');
    CString record;
    record.Format(u"%08x_%s_%08x", static_cast<unsigned>((e.m_dwDosDate << 16) + e.m_dwDosTime), name.GetString(),
                  static_cast<unsigned>(e.m_dwSize));
    return record;
}

// The path of the element's record of a form: in its bucket, or at its sub-folder's top level
// (flat) where earlier versions wrote it. Both forms of one file state share a bucket.
CString CacheFilePath(const CExplorerElement& e, bool icon, bool flat)
{
    const CString record = RecordName(e);
    return CacheFilePathIn(PreviewCacheFolder(), SubfolderChar(e.m_strName), flat ? -1 : PreviewCacheBucket(record),
                           icon ? record + u".v03" : record);
}

// The path of the element's existing record of a form, in its bucket or, failing that, at the
// flat place; empty when there is none.
CString ExistingCacheFile(const CExplorerElement& e, bool icon)
{
    const CString path = CacheFilePath(e, icon, false);
    if (IsFile(path)) return path;
    const CString flat = CacheFilePath(e, icon, true);
    CString subfolder, name;
    SplitPath(flat, subfolder, name);
    return HoldsFlatCacheFiles(subfolder) && IsFile(flat) ? flat : CString();
}

// Reads the record of the cache file at path.
BOOL ReadCacheFile(const CString& path, bool icon, CExplorerElement& into)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
    return ReadPreviewCacheRecord(file, path, icon, true, into);
}

}  // namespace

int PreviewCacheBucket(const CString& name)
{
    uint32_t hash = 2166136261u;
    for (int i = 0; i < name.GetLength(); ++i) {
        WCHAR c = name[i];
        if (c >= u'a' && c <= u'z') c = static_cast<WCHAR>(c - u'a' + u'A');
        hash = (hash ^ (c & 0xFF)) * 16777619u;
        hash = (hash ^ (c >> 8)) * 16777619u;
    }
    return static_cast<int>((hash ^ (hash >> 8) ^ (hash >> 16) ^ (hash >> 24)) & 0xFF);
}

bool HoldsFlatCacheFiles(const CString& subfolder)
{
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (!GetFileAttributesExW(subfolder, GetFileExInfoStandard, &attributes) ||
        !(attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    struct Known {
        CString folder;
        FILETIME changed;
        bool holds;
    };
    static std::mutex lock;
    static std::vector<Known> known;
    const FILETIME changed = attributes.ftLastWriteTime;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const Known& k : known)
            if (CompareFileTime(&k.changed, &changed) == 0 && k.folder.CompareNoCase(subfolder) == 0) return k.holds;
    }
    // the folder changed since it was last read (or never was): read it up to its first cache file
    bool holds = false;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(subfolder + u"\\*", &data);
    if (find != INVALID_HANDLE_VALUE) {
        do holds = !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsCacheFileName(data.cFileName);
        while (!holds && FindNextFileW(find, &data));
        FindClose(find);
    }
    std::lock_guard<std::mutex> guard(lock);
    for (Known& k : known) {
        if (k.folder.CompareNoCase(subfolder) == 0) {
            k.changed = changed;
            k.holds = holds;
            return holds;
        }
    }
    if (known.size() >= 64) known.erase(known.begin());   // a few cache folders over a run
    known.push_back({subfolder, changed, holds});
    return holds;
}

bool MakePreviewCacheFolders(const CString& path)
{
    // the bucket's folder and the sub-folder above it (the cache folder itself exists)
    CString bucket, name, subfolder;
    SplitPath(path, bucket, name);
    if (IsFolder(bucket)) return true;
    SplitPath(bucket, subfolder, name);
    if (!IsFolder(subfolder) && !CreateDirectoryW(subfolder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    return CreateDirectoryW(bucket, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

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

CString CExplorerElement::GetPreviewCachePath() const { return CacheFilePath(*this, false, false); }

CString CExplorerElement::GetIconPreviewCachePath() const { return CacheFilePath(*this, true, false); }

BOOL CExplorerElement::LoadPreviewFromCache()
{
    if (!PreviewCacheAllowed(m_strPath)) return FALSE;
    // The kind decides which record can exist, so only that one is looked for: a look-up of a
    // name that is not there costs a search through its whole folder.
    if (!IsIconPreviewKind(PreviewKindPath(*this))) {
        const CString rasterPath = ExistingCacheFile(*this, false);
        if (rasterPath.IsEmpty() || !ReadCacheFile(rasterPath, false, *this)) return FALSE;
        m_strCachePath = rasterPath;
        return TRUE;
    }
    const CString iconPath = ExistingCacheFile(*this, true);
    if (!iconPath.IsEmpty()) {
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
    if (IsFile(path) || !MakePreviewCacheFolders(path)) return FALSE;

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
