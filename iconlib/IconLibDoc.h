// The icon-library document: an .icl file (or a Mac icon file of several icons, or a new library
// made from a list of files) shown by one CFileIclView. The document holds no icons itself: the
// view's icon list is the content, read from the file when the view is first updated and written
// from the list on save.
#pragma once
#include <windows.h>
#include "fx/Document.h"
#include "fx/Gdi.h"
#include "shell/frame/DocumentFrames.h"

class CFileIclView;

// The questions the library document and view ask; tests replace them.
struct IconLibPrompts {
    // The save dialog: name in/out, title id; TRUE when a name was chosen.
    BOOL (*promptSaveName)(CString& name, UINT titleId) = nullptr;
    // The export dialog for count icons: name in/out; TRUE when a name was chosen.
    BOOL (*promptExportName)(CString& name, int count) = nullptr;
    // Files to import; TRUE when some were chosen.
    BOOL (*promptOpenFiles)(CStringArray& files) = nullptr;
    // Dialogs 1222 and 1228 about the file at path, 1523 about a name, 1270: their answers.
    INT_PTR (*askOverwriteLibrary)(const CString& path) = nullptr;
    INT_PTR (*askSaveAllIcons)(const CString& path) = nullptr;
    INT_PTR (*askSaveChanges)(const CString& name) = nullptr;
    INT_PTR (*askDeleteIcons)() = nullptr;
    // Dialogs 1353 (one name, in/out) and 1354 (base name and the zeros check box, in/out).
    INT_PTR (*renameIcon)(CString& name) = nullptr;
    INT_PTR (*renameIcons)(CString& base, BOOL& zeros) = nullptr;
};
extern IconLibPrompts g_iconLibPrompts;
// The real dialogs; a test that replaced some puts these back.
void ResetIconLibPrompts();

class CFileIclDoc : public CDocument, public IFrameTitleSource {
    DECLARE_DYNCREATE(CFileIclDoc)
public:
    CFileIclDoc();
    ~CFileIclDoc() override;

    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCWSTR path) override;
    BOOL OnSaveDocument(LPCWSTR path) override;
    void SetPathName(LPCWSTR path, BOOL addToRecent = TRUE) override;
    BOOL DoSave(LPCWSTR path, BOOL replace = TRUE) override;
    BOOL SaveModified() override;
    void GetFrameTitleParts(FrameTitleParts& parts) const override;

    // Save (57603, 32901) and Save As (57604).
    BOOL OnSave();
    BOOL OnSaveAs();
    CFileIclView* GetView() const;

    CPalette m_palette;
    BOOL m_bLibrarian = FALSE;
    CString m_strLibrarianFolder;
    BOOL m_bMacOrigin = FALSE;

protected:
    // The standard save to the document's own path: asks to create a missing folder.
    BOOL SaveToOwnPath();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    DECLARE_MESSAGE_MAP()
};

// The program's default 256-colour palette, made into palette (the library and program documents
// realise it).
void CreateDefaultPalette(CPalette& palette);
// TRUE when path lies in the Librarian: it begins, without regard to case over the root's
// length, with the Librarian root; folder then gets the name of the folder that holds the file.
BOOL IsLibrarianPath(const CString& path, CString& folder);

// Asks to create the missing parent folder of path (55135); FALSE after telling why nothing is
// saved (55911 on No, 55912 when the folder cannot be made). TRUE when the folder exists.
BOOL EnsureSaveFolder(const CString& path);
