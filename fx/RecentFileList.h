// CRecentFileList: a list of the most recently used files, newest first, kept in one section of
// the application profile and shown as numbered items of a menu.
//
// Profile: the entries are string values of the section lpszSection named by lpszEntryFormat
// with the numbers 1 to the capacity ("File1", "File2", ...). WriteList replaces the section's
// entries with the list; ReadList reads them back (entries missing or empty are skipped, so the
// list read has no holes).
//
// Menu: UpdateMenu replaces the menu item it is asked to update (the list's first item: the
// placeholder such as "Recent File" while the list is empty, else entry 1) and every other item
// of the list's command range with one item per entry, "&1 name" ... "&9 name", "1&0 name",
// then "11 name" and on without a mnemonic (numbers start after the offset nStart). The names
// are shortened to the display length: a file of the current folder shows by its name alone, a
// longer path keeps its root and as many trailing folders as fit around "...". An empty list
// shows the placeholder's original text, disabled.
#pragma once
#include <windows.h>
#include "fx/FxString.h"
#include "fx/CommandIds.h"
#include <vector>

class CCmdUI;

// The display length used when none is given.
#define AFX_ABBREV_FILENAME_LEN 30

class CRecentFileList {
public:
    // nStart: offset of the displayed numbers (0: the first entry is "1"); nSize: capacity.
    CRecentFileList(UINT nStart, LPCWSTR lpszSection, LPCWSTR lpszEntryFormat, int nSize,
                    int nMaxDispLen = AFX_ABBREV_FILENAME_LEN);
    virtual ~CRecentFileList() = default;
    CRecentFileList(const CRecentFileList&) = delete;
    CRecentFileList& operator=(const CRecentFileList&) = delete;

    int GetSize() const { return m_nSize; }
    // Entry nIndex (an empty string past the last one).
    CString& operator[](int nIndex);

    // Removes entry nIndex; the later entries move up. Out-of-range indices are ignored.
    virtual void Remove(int nIndex);
    // Puts the full form of the path first; an entry for the same file (ignoring case) moves
    // there instead of appearing twice, and at capacity the oldest entry drops out. An empty
    // path is ignored.
    virtual void Add(LPCWSTR lpszPathName);
    // Fills the menu around the item of pCmdUI (see above); nothing for a non-menu item.
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    virtual void ReadList();
    virtual void WriteList();

    // The text shown for entry nIndex: shortened to the display length, the folder left out
    // when it is lpszCurDir (its first nCurDir units, ending in a backslash). With
    // bAtLeastName a name longer than the display length is shown whole. FALSE for an empty
    // entry.
    virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCWSTR lpszCurDir, int nCurDir,
                                BOOL bAtLeastName = TRUE) const;

    // The shortened form of a path for at most nMaxLength units (0 or less: unchanged).
    static CString AbbreviateName(const CString& strPath, int nMaxLength, BOOL bAtLeastName);
    // The numbered menu text of display number n (1-based) for a name: "&n ", "1&0 ", "n ",
    // with the name's ampersands doubled.
    static CString MenuText(int n, const CString& strName);

    int m_nSize;                 // capacity
    std::vector<CString> m_arrNames;
    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart;               // offset of the displayed numbers
    int m_nMaxDisplayLength;
    CString m_strOriginal;       // the placeholder item's own text, kept for an empty list
    // Command id of entry 0; entry i has m_nFirstCommandID + i. The application's standard
    // list uses ID_FILE_MRU_FIRST; a list with a command range of its own sets it.
    UINT m_nFirstCommandID = ID_FILE_MRU_FIRST;
};
