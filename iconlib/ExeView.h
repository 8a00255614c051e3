// The program-file view: the icons of a program file in one CIconListBox (control 101), captioned
// by position ("Icon 1", "Icon 2" ...). It opens, replaces and exports the icons and adds them to
// the Librarian; a 16-bit program and a program with data after its sections are restricted: a
// replacement icon must have exactly the image formats of the icon it replaces. The user can
// open a program with appended data in full mode, which lifts that limit.
#pragma once
#include <windows.h>
#include "iconlib/IconListView.h"

class CFileExeDoc;

class CFileExeView : public CIconListView {
    DECLARE_DYNCREATE(CFileExeView)
public:
    CFileExeView() = default;
    ~CFileExeView() override = default;

    CFileExeDoc* GetDocument() const;

    // IIconListOwner
    int GetIconListOwnerKind() const override { return kProgramView; }
    // IMainFrameView
    int GetMainViewKind() const override { return kProgram; }
    // Reorganising the desktop arranges the window over the documents' area.
    void PlaceOwnFrame() override;
    // IIconSourceView: the icon's images, without a name (the program's icons are numbered)
    void LoadGroupIntoDoc(int serial, CObArray& formats, CString& name) override;

    // Writes the icons at the indexes (all items without indexes) as a library at path, with the
    // name list unless path is a DLL; FALSE after the writer's message.
    BOOL WriteIconsAsLibrary(const CString& path, const int* indexes, int count);
    // TRUE when the icon may replace the old one in restricted mode: the same number of images,
    // and each new image found, in order, at the same or a later position of the old icon's
    // images with the same width, height, colour count and 32-bit flag.
    static BOOL ReplacementMatches(const CIconGroup& newIcon, const CIconGroup& oldIcon);

    // printing, shared with the library view (iconlib/IconPrint.cpp): the pages, columns and
    // rows of a job of count icons on the printer; TRUE while page (from 1) is one of them.
    static BOOL CountPrintPages(CDC* pDC, int page, int count, int& pages, int& columns, int& rows);

    afx_msg void OnReplaceIcon();
    afx_msg void OnFullMode();
    void OnPrintCommand() override;
    void OnPrintPreviewCommand() override;
    afx_msg void OnUpdateReplaceIcon(CCmdUI* pCmdUI);

protected:
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    ListSettings GetListSettings() const override;
    int GetStatusLayout() const override { return 22; }
    int GetListInset() const override { return 2; }
    BOOL FocusAfterRebuild() const override { return TRUE; }
    CPalette* GetPalette() const override;
    CString SelectionCaption(int index, const CIconGroup* icon) const override;
    BOOL WriteExport(const CString& path, const int* indexes, int count) override
    {
        return WriteIconsAsLibrary(path, indexes, count);
    }
    void OpenSelected(BOOL asNew) override;

    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
