// The file browser's document: a browser is opened, titled and listed like any document, and
// holds nothing but the folder it shows (its path name, which may be empty). Nothing is read
// from or written to a file; the ".exp" extension of its template only identifies the kind.
#pragma once
#include "fx/Document.h"

class CExplorerDoc : public CDocument {
    DECLARE_DYNCREATE(CExplorerDoc)
public:
    CExplorerDoc() = default;
    ~CExplorerDoc() override = default;

    // A browser without folder: the view starts where the last browser was.
    BOOL OnNewDocument() override;
    // The path (a folder) becomes the path name; nothing is read.
    BOOL OnOpenDocument(LPCWSTR lpszPathName) override;
    // Stores the path; the title becomes its file title when the system gives one (else it
    // stays); with bAddToMRU the path goes first into the recently-used address list.
    void SetPathName(LPCWSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
    // Sets the shown folder as the path name, leaving the title and the recent list alone.
    void SetShownFolder(const CString& folder) { m_strPathName = folder; }

    // Save and Save As are disabled: a browser has nothing to write (they would end in the
    // framework's failure message).
    afx_msg void OnUpdateNothingToSave(CCmdUI* pCmdUI);

protected:
    DECLARE_MESSAGE_MAP()
};
