// The folder tree of the file browser: a tree control whose items are the shell's folders, each
// carrying a ShellFolderItemData record. The browser view fills it, follows its selection and
// expansion and frees the records when items are deleted (ExplorerView*.cpp); the control itself
// takes dropped files into the browser's list, answers the drop-target question, removes its
// selected item on request and swallows the key releases that the view turns into commands.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include "browser/FolderTreeShared.h"
#include "fx/Controls.h"
#include "fx/FxString.h"

// The data value of every folder-tree item, allocated with the shell's allocator.
struct ShellFolderItemData {
    IShellFolder* parentFolder;     // the folder that enumerated the item (a counted reference)
    LPITEMIDLIST relativeIdList;    // relative to parentFolder
    LPITEMIDLIST absoluteIdList;    // from the desktop
};

// A new record holding a reference on parent and copies of both id lists; null when out of
// memory.
ShellFolderItemData* NewShellFolderItemData(IShellFolder* parent, LPCITEMIDLIST relative, LPCITEMIDLIST absolute);
// Releases the parent folder and frees both id lists and the record (null does nothing).
void FreeShellFolderItemData(ShellFolderItemData* data);
// Records made and not yet freed (leak check of the tests).
LONG ShellFolderItemDataLiveCount();

// The file-system path of an absolute id list, without a trailing backslash when it has two
// characters or more ("C:\" gives "C:"); empty when the list has no file-system path.
CString IdListFolderPath(LPCITEMIDLIST absolute);

// TRUE when the folder has a sub-folder whose extension is not "zip", or else holds a file
// matching "*.acl"; a folder that cannot be searched has none.
BOOL FolderHasSubFolders(const CString& path);

class CExplorerTreeCtrl : public CTreeCtrl {
    DECLARE_DYNAMIC(CExplorerTreeCtrl)
public:
    CExplorerTreeCtrl() = default;
    ~CExplorerTreeCtrl() override = default;

    // Deletes the item's direct children, then the item; the number of children deleted.
    int DeleteItemWithChildren(HTREEITEM item) { return ::DeleteItemWithChildren(*this, item); }
    // The file-system path of the item's absolute id list (IdListFolderPath); empty for an item
    // without record or without path.
    CString GetItemFolderPath(HTREEITEM item) const;
    ShellFolderItemData* GetFolderData(HTREEITEM item) const
    {
        return item ? reinterpret_cast<ShellFolderItemData*>(GetItemData(item)) : nullptr;
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnQueryTreeKind(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRemoveSelectedItem(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
