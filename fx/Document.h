// CDocument: the data of one open file (or of a new, untitled one), shown by one or more views
// in frames that a document template made.
//
// Life: a template creates the document, then OnNewDocument (empty) or OnOpenDocument (from a
// file); the document lives while it has views and closes with OnCloseDocument, which destroys
// the frames of its views, empties it (DeleteContents) and deletes it when m_bAutoDelete.
//
// Saving: File > Save (ID_FILE_SAVE) runs DoFileSave, which saves to the document's path, or
// asks for one (DoSave with no path) when it has none or its file is read-only; File > Save As
// (ID_FILE_SAVE_AS) always asks. DoSave writes with OnSaveDocument; the base writes the
// document's Serialize output into a sibling temporary file and moves it over the target only
// when complete, so a failed save leaves the old file as it was.
//
// Closing: before its last frame closes, SaveModified asks whether to save a modified document
// (AskSaveChanges: Yes saves, No discards, Cancel keeps the document open). A document replaces
// the question by overriding AskSaveChanges.
//
// Titles: the title is the file's name (SetPathName), or the template's default name
// ("Icon1") for a new document; the frames of its views show it, with ":1", ":2" when several
// windows show one document (UpdateFrameCounts).
#pragma once
#include <windows.h>
#include "fx/Object.h"
#include "fx/FxString.h"
#include "fx/Collections.h"
#include "fx/MsgMap.h"
#include <vector>

class CView;
class CFrameWnd;
class CDocTemplate;
class CArchive;
class CFile;
class CFileException;
class CException;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    // ----- title and path
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCWSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // Takes the full form of the path and the file's name as the title; with bAddToMRU the
    // path goes to the application's recent-file list.
    virtual void SetPathName(LPCWSTR lpszPathName, BOOL bAddToMRU = TRUE);
    void ClearPathName();

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE);

    // ----- views
    // The views in the order they were added; GetNextView returns one and moves on (null
    // position after the last).
    virtual POSITION GetFirstViewPosition() const;
    virtual CView* GetNextView(POSITION& rPosition) const;
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // Calls OnUpdate of every view but pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);
    // Numbers the frames of the views (":1", ":2" in their titles when there are several) and
    // updates their titles.
    virtual void UpdateFrameCounts();

    // ----- life and files
    virtual void DeleteContents();
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCWSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCWSTR lpszPathName);
    virtual void OnCloseDocument();
    // May the frame close? Asks SaveModified when it is the document's last frame.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // TRUE when the document may close: not modified, or saved or discarded on request.
    virtual BOOL SaveModified();
    // The save-changes question for the shown name: IDYES, IDNO or IDCANCEL.
    virtual int AskSaveChanges(const CString& strName);
    // Saves to lpszPathName, or asks for a name (null); bReplace makes the saved file the
    // document's path. FALSE when cancelled or failed.
    virtual BOOL DoSave(LPCWSTR lpszPathName, BOOL bReplace = TRUE);
    // Saves to the document's own path, asking for one when there is none or the file is
    // read-only.
    virtual BOOL DoFileSave();
    // Asks for the name to save as (the file dialog); FALSE when cancelled.
    virtual BOOL PromptSaveAsName(CString& strPathName);

    virtual CFile* GetFile(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
    virtual void ReleaseFile(CFile* pFile, BOOL bAbort);
    // Tells the user about a failed open or save (the exception's own message when it has one).
    virtual void ReportSaveLoadException(LPCWSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);

    // Commands go to the document, then to its template.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // A view came or went; the base closes the document when its last view went.
    virtual void OnChangedViewList();

    BOOL m_bAutoDelete = TRUE;   // deleted when closed
    BOOL m_bEmbedded = FALSE;

    // framework use: the template that made the document
    void FxSetTemplate(CDocTemplate* pTemplate) { m_pDocTemplate = pTemplate; }

protected:
    afx_msg void OnFileClose();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    DECLARE_MESSAGE_MAP()

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_viewList;
    BOOL m_bModified = FALSE;
};
