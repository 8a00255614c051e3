// CDocTemplate and CMultiDocTemplate: making documents with their frames and views.
#include "fx/DocTemplate.h"
#include "fx/DocumentRead.h"
#include "fx/Dialog.h"
#include "fx/Document.h"
#include "fx/FrameWnd.h"
#include "fx/MDIFrameWnd.h"
#include "fx/Resource.h"
#include "fx/View.h"
#include "fx/WinApp.h"
#include "resources/fxwin_ids.h"
#include <algorithm>

// Makes documents of one kind, each with a frame and view, from the runtime classes given to the
// constructor. OpenDocumentFile drives the work: CreateNewDocument builds the document and enters
// it in m_docList, CreateNewFrame hands it to the new frame through a CCreateContext, then the
// document is filled and InitialUpdateFrame runs last. The list holds plain pointers, and
// AddDocument and RemoveDocument change it in step with the document's pointer back to its
// template.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
    m_strDocStrings.LoadString(nIDResource);
}

CDocTemplate::~CDocTemplate()
{
    // documents still open lose their template; they are not ours to delete
    for (CDocument* pDoc : m_docList) pDoc->FxSetTemplate(nullptr);
    m_docList.clear();
    // A menu loaded with LoadMenuW and not attached to a window has to be destroyed by hand; an
    // accelerator table loaded from a resource is released by Windows.
    if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
}

void CDocTemplate::LoadTemplate()
{
    // The constructor has tried this already. This test and the two on the handles let the method
    // run again without loading, and leaking, a second menu.
    if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
    LPCWSTR name = MAKEINTRESOURCEW(m_nIDResource);
    if (!m_hMenuShared) {
        HINSTANCE hInst = AfxFindResourceHandle(name, reinterpret_cast<LPCWSTR>(RT_MENU));
        if (hInst) m_hMenuShared = ::LoadMenuW(hInst, name);
    }
    if (!m_hAccelTable) {
        HINSTANCE hInst = AfxFindResourceHandle(name, reinterpret_cast<LPCWSTR>(RT_ACCELERATOR));
        if (hInst) m_hAccelTable = ::LoadAcceleratorsW(hInst, name);
    }
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    rString.Empty();
    // An empty part counts as missing: with "\nSheet\n", docName (1) gives "Sheet" and TRUE, while
    // windowTitle (0) gives FALSE.
    return AfxExtractSubString(rString, m_strDocStrings, static_cast<int>(index), u'\n') && !rString.IsEmpty();
}

POSITION CDocTemplate::GetFirstDocPosition() const
{
    // A position is a one-based index cast to a pointer, because index 0 would be the null that
    // ends a walk.
    return m_docList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(1));
}

CDocument* CDocTemplate::GetNextDoc(POSITION& rPos) const
{
    auto i = static_cast<size_t>(reinterpret_cast<INT_PTR>(rPos));
    if (i == 0 || i > m_docList.size()) {
        rPos = nullptr;
        return nullptr;
    }
    // With three documents, position 1 returns m_docList[0] and moves to 2; position 3 returns
    // m_docList[2] and becomes null. Removing a document in mid-walk shifts the later ones down,
    // so the walk would skip one.
    rPos = i < m_docList.size() ? reinterpret_cast<POSITION>(static_cast<INT_PTR>(i + 1)) : nullptr;
    return m_docList[i - 1];
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    // Refusing duplicates keeps one entry for each document, which is why RemoveDocument erases
    // only one.
    if (!pDoc || std::find(m_docList.begin(), m_docList.end(), pDoc) != m_docList.end()) return;
    m_docList.push_back(pDoc);
    pDoc->FxSetTemplate(this);
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    auto it = std::find(m_docList.begin(), m_docList.end(), pDoc);
    // A document that is not in this list keeps its template pointer, which may name another
    // template.
    if (it == m_docList.end()) return;
    m_docList.erase(it);
    pDoc->FxSetTemplate(nullptr);
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass) return nullptr;
    CObject* pObject = m_pDocClass->CreateObject();
    if (!pObject) return nullptr;
    if (!pObject->IsKindOf(RUNTIME_CLASS(CDocument))) {
        delete pObject;
        return nullptr;
    }
    auto* pDoc = static_cast<CDocument*>(pObject);
    AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    if (!m_pFrameClass) return nullptr;
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* pObject = m_pFrameClass->CreateObject();
    if (!pObject) return nullptr;
    if (!pObject->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        delete pObject;
        return nullptr;
    }
    auto* pFrame = static_cast<CFrameWnd*>(pObject);
    // a frame that cannot be made deletes itself
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified()
{
    // SaveModified can run code that closes documents, so the loop walks a copy and looks each
    // pointer up in the live list before using it.
    std::vector<CDocument*> docs = m_docList;
    for (CDocument* pDoc : docs) {
        if (std::find(m_docList.begin(), m_docList.end(), pDoc) == m_docList.end()) continue;
        if (!pDoc->SaveModified()) return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL bEndSession)
{
    // Starts again from the front on each pass, because OnCloseDocument may delete the document.
    // After that call pDoc is only compared, and used again only if the list still holds it.
    while (!m_docList.empty()) {
        CDocument* pDoc = m_docList.front();
        if (bEndSession) {
            // Windows is ending: the windows go with it; only the documents' contents are let go
            POSITION pos = pDoc->GetFirstViewPosition();
            std::vector<CView*> views;
            while (pos) views.push_back(pDoc->GetNextView(pos));
            BOOL bAutoDelete = pDoc->m_bAutoDelete;
            // Losing its last view would otherwise let the document delete itself here, before
            // OnCloseDocument is called on it below.
            pDoc->m_bAutoDelete = FALSE;
            for (CView* pView : views) pDoc->RemoveView(pView);
            pDoc->m_bAutoDelete = bAutoDelete;
        }
        pDoc->OnCloseDocument();
        // a document that stays (not deleting itself) leaves the list all the same
        if (!m_docList.empty() && m_docList.front() == pDoc) RemoveDocument(pDoc);
    }
}

BOOL CDocTemplate::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// --------------------------------------------------------------------------------------------- multiple documents

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name;
    if (!GetDocString(name, docName)) {
        if (!name.LoadString(AFX_IDS_UNTITLED)) name = u"Untitled";
    }
    CString title;
    // The count rises only after OnNewDocument succeeds, hence the + 1: with "Sheet" and a count
    // of 2 the title is "Sheet3", and a document that fails does not use up its number.
    title.Format(u"%s%u", name.GetString(), m_nUntitledCount + 1);
    pDocument->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCWSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDoc = CreateNewDocument();
    if (!pDoc) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // a file the document refuses leaves no window behind, not even for a moment
    auto* reader = dynamic_cast<IReadBeforeWindow*>(pDoc);
    if (reader && lpszPathName && *lpszPathName && !reader->OnReadDocument(lpszPathName)) {
        delete pDoc;
        return nullptr;
    }
    // the document stays while its frame is made, whatever happens to the frame
    BOOL bAutoDelete = pDoc->m_bAutoDelete;
    // If the frame fails after its view has joined the document, losing that view must not delete
    // pDoc, because the failure branch below deletes it.
    pDoc->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete pDoc;
        return nullptr;
    }
    if (!lpszPathName || !*lpszPathName) {
        SetDefaultTitle(pDoc);
        if (!pDoc->OnNewDocument()) {
            // the document goes with its frame
            pFrame->DestroyWindow();
            return nullptr;
        }
        m_nUntitledCount++;
    } else {
        if (!pDoc->OnOpenDocument(lpszPathName)) {
            pFrame->DestroyWindow();
            return nullptr;
        }
        pDoc->SetPathName(lpszPathName);
    }
    // Runs after the document is filled, so the views' first update finds its contents in place.
    InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return pDoc;
}
