// Favourites ("Modify Favorites", "Rename Favorite"), the deleted-items notice and the one-time
// information notes. A favourite is "name|path", split at the last bar.
#pragma once
#include "ui/QvDialog.h"

constexpr int kFavoriteNameMaxChars = 50;

// "Rename Favorite": the new name of one favourite; the path is shown in lower case.
class CDialRenameFavorites : public CQvDialog {
public:
    CDialRenameFavorites(LPCWSTR name = u"", LPCWSTR path = u"", CWnd* parent = nullptr);
    CString m_name;
    CString m_path;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Modify Favorites": renames, deletes and sorts a working copy of the favourites, which the
// caller fills before and takes back after IDOK.
class CDialModifyFavorites : public CQvDialog {
public:
    explicit CDialModifyFavorites(CWnd* parent = nullptr);
    CStringArray m_favorites;

    // Sorts favourites by name, comparing UTF-16 units (case-sensitive).
    static void SortFavorites(CStringArray& favorites);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void Refill(int selection);
    void UpdateButtons();
    afx_msg void OnRename();
    afx_msg void OnDelete();
    DECLARE_MESSAGE_MAP()

    BOOL m_filled = FALSE;
};

// The name and path of a favourite entry: the text before and after its last "|"; both empty
// without a bar.
void SplitFavoriteText(const CString& entry, CString& name, CString& path);

// A notice with one box "Do not prompt in the future." (ticked: not shown again): the
// deleted-items notice (1284) and the notes after capturing an icon (1371), importing an image
// (1372) and opening a picture for a new icon (1373).
class CDialInfoSuppress : public CQvDialog {
public:
    explicit CDialInfoSuppress(UINT templateId = 1284, CWnd* parent = nullptr);
    BOOL m_doNotPrompt = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CDialShowCaptureIconInfo : public CDialInfoSuppress {
public:
    explicit CDialShowCaptureIconInfo(CWnd* parent = nullptr);
};
class CDialShowImportImageInfo : public CDialInfoSuppress {
public:
    explicit CDialShowImportImageInfo(CWnd* parent = nullptr);
};
class CDialShowNewFromImageInfo : public CDialInfoSuppress {
public:
    explicit CDialShowNewFromImageInfo(CWnd* parent = nullptr);
};

// Shows the deleted-items notice while "LibrarianAskDeletion" is set and clears the setting when
// its box is ticked.
void ShowDeletedItemsNotice();
