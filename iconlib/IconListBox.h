// CIconListBox: the owner-drawn list of icons of the icon-library view, the program view and the
// Librarian. Each item's data is a CIconGroup that the list owns. The list draws an icon as a
// tile (one image, its name and a formats line) or, at display size 3, as a strip of all its
// images; it opens its owner's context menu, turns keys into its owner's commands and answers
// the drop-target question WM_QV_QUERYICONLISTKIND.
//
// The list knows its owner only through IIconListOwner, which the owning window implements.
#pragma once
#include <windows.h>
#include <vector>
#include "fx/Collections.h"
#include "fx/Controls.h"
#include "fx/Gdi.h"

class CIconGroup;

#define WM_QV_QUERYICONLISTKIND 0x510
// The answers of WM_QV_QUERYICONLISTKIND by owner.
enum : LRESULT {
    kIconListOfLibraryView = 0x0BFBFBF0,
    kIconListOfProgramView = 0x0BFBFBF1,
    kIconListOfLibrarian = 0x0BFBFBF2,
};

// What the list needs of the window that owns it.
class IIconListOwner {
public:
    enum Kind { kLibraryView = 0, kProgramView = 1, kLibrarian = 2 };
    virtual int GetIconListOwnerKind() const = 0;
    // Activates the owner's document frame before its context menu opens (the views do).
    virtual void ActivateOwnerFrame() {}

protected:
    ~IIconListOwner() = default;
};

class CIconListBox : public CListBox {
    DECLARE_DYNCREATE(CIconListBox)
public:
    CIconListBox();
    ~CIconListBox() override;

    // Adds a copy of the icon (new images, new serial number). With a position that is not -1 the
    // copy goes in there, is selected and the position advances; otherwise it is appended,
    // selected and scrolled to the top. The caller keeps its icon.
    void AddGroup(const CIconGroup* icon, int* position = nullptr);
    // Empties the list and takes every icon of the array (CIconGroup*), emptying the array;
    // selects item 0 when there is one.
    void SetGroups(CObArray& icons);
    // The item whose icon has the serial number (its index to index when given); null when none.
    CIconGroup* GetGroupAt(int serial, int* index = nullptr) const;
    // The icon of item index, or null.
    CIconGroup* GetGroup(int index) const;
    // Replaces the images and the name of the icon with the serial number by the formats
    // (CIconObject*) of an icon document and marks it modified; with no formats only repaints it.
    void UpdateGroupFromDoc(int serial, const CObArray* formats, const CString* name);
    // The item whose rectangle holds the client point, -1 when none.
    int ItemFromPoint(POINT point) const;
    // Paints the item with (on) or without the drop outline at once; the outline stays until the
    // item is next painted.
    void HighlightDropItem(int index, BOOL on);
    // The selected indexes, ascending.
    std::vector<int> GetSelectedIndexes() const;
    void SelectAllItems(BOOL select);
    // The owner's kind, -1 without an owner.
    int OwnerKind() const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

    CFont m_font;
    BOOL m_keepItems = FALSE;       // deleting an item does not free its icon
    int m_dropHighlight = -1;
    int m_anchor = -1;
    int m_displaySize = 1;          // 0 16, 1 32, 2 48 pixel tiles; 3 strips of all images
    int m_colorFilter = 1;          // 0 monochrome, 1 16 colours, 2 256 colours, 3 true colours
    BOOL m_showInfo = TRUE;
    BOOL m_numberedCaptions = FALSE;
    UINT_PTR m_dragTimer = 0;

    // The item's size for the display size, captions and the icon's images (96 dpi lengths
    // scaled by the display).
    static SIZE ItemSize(const CIconGroup* icon, int displaySize, BOOL showInfo, SIZE current);
    // The tile's first caption line and its second line.
    CString CaptionText(int index, const CIconGroup* icon) const;
    static CString FormatsLineText(const CIconGroup* icon);

protected:
    void DrawItemDetailed(LPDRAWITEMSTRUCT dis);
    void DrawItemCompact(LPDRAWITEMSTRUCT dis);
    void OpenContextMenu(POINT client);
    void InvalidateSelectedItems();

    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnQueryIconListKind(WPARAM, LPARAM);

    // --- icon drag and drop (IconListDrag.cpp) ---
public:
    // Writes the selected icons into a folder as icon files or one new icon library: the folder
    // the Librarian shows (toLibrarian) or the one of the file list dropped on.
    void DropFiles(BOOL toLibrarian);

protected:
    void TrackIconDrag(POINT screen);
    void DropIconDrag();
    void EndIconDrag();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg LRESULT OnCancelDrag(WPARAM, LPARAM);
    // The Ctrl key while an icon drag runs: the cursor follows it; TRUE when handled.
    BOOL OnDragCtrlKey(UINT nChar, BOOL down);
    DECLARE_MESSAGE_MAP()
};

// The badge pictures of the lists, loaded on first use and kept for the run (null when missing).
HGLOBAL IconListOverlayBadges();
HGLOBAL IconListCompressedBadge();
