// One entry of the program's file lists (file browser, librarian, found files): a file, a folder
// or the "Parent Folder" entry. It carries what a list shows (texts, a preview picture or icon,
// the numbers of the thumbnail caption), the item information that librarian items keep in a
// side file, and the list state saved across a rebuild.
//
// Two records go through Serialize, chosen by m_bCacheMode (little-endian, archive strings):
//   m_bCacheMode 0, item information (the whole of a ".ii" side file): former folder, former
//     name (strings), deletion date, deletion time (u32), description, author, keywords
//     (strings);
//   m_bCacheMode 1, raster preview (the whole of a raster preview cache file): failed flag (u32;
//     when not 0 the record ends), bits per pixel, width, height, preview width, preview height,
//     image count (u32 each), then the picture as an archived "CDIB" object or the null tag 00 00.
// SerializeIconPreview handles the icon form of the cache (".v03" files): the same seven u32,
// the icon count (u32), a u16 picture flag and the "CDIB" object, a u16 icon flag and the
// "CIconGroup" object.
// Readers meet files written by anything: a short or malformed record throws an archive
// exception, every size is checked against the bytes present before memory is taken for it.
#pragma once
#include <windows.h>
#include <cstdint>
#include "fx/FxString.h"
#include "fx/Object.h"

class CArchive;
class CDIB;
class CIconGroup;

// Item kinds of m_nFlags.
enum : int32_t { ELEMENT_FOLDER = 1, ELEMENT_PARENT = 2, ELEMENT_FILE = 4 };

class CExplorerElement : public CObject {
    DECLARE_SERIAL(CExplorerElement)
public:
    // Every number 0, every string empty, no pictures, m_bHasPreview 1.
    CExplorerElement();
    // Copies every member but m_strEditOldName; the picture and the icon are deep copies.
    CExplorerElement(const CExplorerElement& other);
    CExplorerElement& operator=(const CExplorerElement&) = delete;
    ~CExplorerElement() override;

    // Fills the directory members from a listing entry of folder (which ends with a backslash):
    // size (low 32 bits), local last-write DOS date and time and their sort key, kind, path,
    // folder, name, lower-case extension and the kind's display text.
    void SetDirectoryEntry(LPCWSTR folder, const WIN32_FIND_DATAW& entry);
    // year × 2^20 + month × 2^16 + day × 2^11 + hour × 2^6 + minute of a DOS date and time; 0
    // for a zero date.
    static uint32_t MakeDateKey(uint32_t dosDate, uint32_t dosTime);

    void Serialize(CArchive& ar) override;
    // The icon preview record; does nothing unless m_bCacheMode is set.
    void SerializeIconPreview(CArchive& ar);

    // --- preview cache and preview maker (PreviewCache.cpp, PreviewMaker.cpp) ---
    CString GetPreviewCachePath() const;
    CString GetIconPreviewCachePath() const;
    // Fills the element from its cache file; TRUE when a record was read and may be shown.
    BOOL LoadPreviewFromCache();
    // Writes the element's preview into a new cache file; TRUE when written.
    BOOL SavePreviewToCache();
    // Builds the preview from the cache or from the file. fromOrigName: an item of the trash,
    // whose kind is that of m_strOrigName. TRUE when the element has a preview to show.
    // Callable from worker threads (except on palette displays, see CreateFilePreviewDib): it
    // changes no program-wide state.
    BOOL LoadPreview(BOOL fromOrigName);

    // --- item information and the trash (ItemInfo.cpp) ---
    BOOL LoadItemInfo();
    BOOL SaveItemInfo();
    BOOL SaveItemInfoTo(LPCWSTR path);
    BOOL MoveToTrash();
    BOOL RestoreFromTrash();
    BOOL DeletePermanently();

    uint32_t m_dwSize = 0;
    uint32_t m_dwDateKey = 0;
    uint32_t m_dwDosDate = 0;
    uint32_t m_dwDosTime = 0;
    int32_t m_nFlags = 0;
    CString m_strPath;
    CString m_strFolder;          // with its trailing backslash
    CString m_strName;
    CString m_strExt;             // lower case, without the dot
    CString m_strType;
    CString m_strEditOldName;     // name before a running in-place rename; never copied or stored
    int32_t m_nSavedState = 0;    // selected (2) and focused (1) before a list rebuild
    CString m_strOrigFolder;      // without trailing backslash
    CString m_strOrigName;
    uint32_t m_dwDeletedDate = 0;
    uint32_t m_dwDeletedTime = 0;
    CString m_strDescription;
    CString m_strAuthor;
    CString m_strKeywords;
    CDIB* m_pPreview = nullptr;          // owned
    CIconGroup* m_pIconGroup = nullptr;  // owned
    int32_t m_bHasPreview = 1;
    int32_t m_bPreviewLoaded = 0;
    int32_t m_bPreviewFailed = 0;
    int32_t m_nImageWidth = 0;
    int32_t m_nImageHeight = 0;
    int32_t m_nImageBpp = 0;
    int32_t m_nPreviewWidth = 0;
    int32_t m_nPreviewHeight = 0;
    int32_t m_nImageCount = 0;
    int32_t m_nIconCount = 0;
    int32_t m_bCacheMode = 0;
    CString m_strCachePath;

private:
    void SetPreview(CDIB* picture);
    void SetIconGroup(CIconGroup* icon);
    void ReadCountsAndFlag(CArchive& ar, bool withIconCount);
};

// A folder or the parent entry (false for null).
inline bool IsFolderItem(const CExplorerElement* e) { return e && (e->m_nFlags & (ELEMENT_FOLDER | ELEMENT_PARENT)) != 0; }
