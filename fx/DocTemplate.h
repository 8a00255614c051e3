// CDocTemplate and CMultiDocTemplate: what makes documents of one kind and shows them, each in
// frames of its own (MDI child frames) with views of one class.
//
// A template is built from one resource id that names its menu (shown while one of its frames
// is active), its icon and its document string in the string table: seven parts separated by
// "\n" (window title, document name, name in File > New, filter name, filter extension,
// registry type id, registry type name). Several templates may create the same document class
// with different frames, views and menus.
//
// OpenDocumentFile(null) makes a new, untitled document (OnNewDocument); with a path it opens
// that file (OnOpenDocument). The template does not look at the file's extension: the program
// chooses the template itself. bMakeVisible shows and activates the frame; without it the
// frame is made hidden.
#pragma once
#include <windows.h>
#include "fx/Object.h"
#include "fx/FxString.h"
#include "fx/Collections.h"
#include "fx/MsgMap.h"
#include <vector>

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    ~CDocTemplate() override;

    // Part nIndex of the document string; FALSE (and empty) when it has none.
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;

    virtual POSITION GetFirstDocPosition() const;
    virtual CDocument* GetNextDoc(POSITION& rPos) const;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    virtual CDocument* CreateNewDocument();
    // A frame for pDoc (its view included), made from the template's resource; pOther is the
    // frame the new one is a sibling of (New Window). Null on failure.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);

    // Asks every modified document whether to save it; FALSE when one answer was Cancel (or
    // its save failed).
    virtual BOOL SaveAllModified();
    // Closes every document (bEndSession: Windows is ending; the windows are left to it).
    virtual void CloseAllDocuments(BOOL bEndSession);

    virtual CDocument* OpenDocumentFile(LPCWSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    // Loads the menu and accelerators of the resource id (the application does it when the
    // template is added).
    virtual void LoadTemplate();

    UINT GetResourceID() const { return m_nIDResource; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
    HMENU m_hMenuShared = nullptr;    // the frames' menu, owned by the template
    HACCEL m_hAccelTable = nullptr;

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

    std::vector<CDocument*> m_docList;
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    ~CMultiDocTemplate() override = default;

    CDocument* OpenDocumentFile(LPCWSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    // "<document name><n>" with a count of this template's untitled documents.
    void SetDefaultTitle(CDocument* pDocument) override;

    UINT m_nUntitledCount = 0;
};
