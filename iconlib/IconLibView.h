// The icon-library view: a thin owner of one CIconListBox (control 101) filling its client area.
// It reads the library into the list when first updated, writes the list on save, and carries
// the library's commands: open, add, delete, rename, sort, select, display modes, export, and
// the drops of icons and files onto its list.
#pragma once
#include <windows.h>
#include "iconlib/IconListView.h"

class CFileIclDoc;

class CFileIclView : public CIconListView {
    DECLARE_DYNCREATE(CFileIclView)
public:
    CFileIclView();
    ~CFileIclView() override;

    CFileIclDoc* GetDocument() const;

    // IIconListOwner
    int GetIconListOwnerKind() const override { return kLibraryView; }
    // IMainFrameView
    int GetMainViewKind() const override { return kLibrary; }
    // Reorganising the desktop arranges the window over the documents' area.
    void PlaceOwnFrame() override;

    // Writes the icons of the list (all in list order without indexes, else those at the
    // indexes in their order) as a library at path; FALSE after the writer's message.
    BOOL WriteLibraryFile(const CString& path, const int* indexes, int count);
    // Reads every icon of the file into the list (see the definition); the number read.
    int LoadLibraryFile(const CString& path, int* firstIndex = nullptr, BOOL* deselectOnce = nullptr);
    // Imports the files in order with status progress, then reports files without icons once.
    void ImportFiles(const CStringArray& files, int* firstIndex = nullptr, BOOL* deselectOnce = nullptr);
    // The drop of the drag record's icons (kind 4) or files (kind 11) onto this list.
    void DropDraggedIcons();

    // commands
    afx_msg void OnAddIcons();
    afx_msg void OnDeleteIcons();
    afx_msg void OnRenameIcons();
    afx_msg void OnSortByName();
    void OnPrintCommand() override;
    void OnPrintPreviewCommand() override;
    afx_msg void OnCompileInstallPackage();
    afx_msg void OnCreateIconSnapshot();

    // icon snapshots: the title the sheet dialogs offer, the document's title at first
    CString m_strSnapshotTitle;

    // The name given to the k-th of several renamed icons (k from 1) of count.
    static CString NumberedName(const CString& base, int k, int count, BOOL zeros);

protected:
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    ListSettings GetListSettings() const override;
    int GetStatusLayout() const override { return 23; }
    CPalette* GetPalette() const override;
    BOOL WriteExport(const CString& path, const int* indexes, int count) override { return WriteLibraryFile(path, indexes, count); }
    void OpenSelected(BOOL asNew) override;

    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
