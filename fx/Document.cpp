// CDocument: title, path, views, the save and close flows.
#include "fx/Document.h"
#include "fx/Archive.h"
#include "fx/CommandIds.h"
#include "fx/Dialog.h"
#include "fx/DocTemplate.h"
#include "fx/File.h"
#include "fx/FileDialog.h"
#include "fx/FrameWnd.h"
#include "fx/View.h"
#include "fx/WinApp.h"
#include "resources/fxwin_ids.h"
#include <algorithm>

// Opens, saves and closes one document and keeps the frames that show it in step. The view list
// drives its life: AddView and RemoveView both end in OnChangedViewList, which renumbers the
// frames or, once the last view has gone, closes an auto-deleted document. File > Save and a Yes
// in SaveModified go through DoFileSave to DoSave and OnSaveDocument, and a new path is taken over
// only after the write succeeded. OnCloseDocument may delete the object, so code that can reach it
// must not touch members afterwards.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

CString LoadFxString(UINT nID, LPCWSTR lpszFallback)
{
    // The fallback text keeps messages readable when the string resource cannot be loaded.
    CString s;
    if (!s.LoadString(nID)) s = lpszFallback;
    return s;
}

// The name part of a path (after the last backslash or slash).
CString FileTitleOf(const CString& path)
{
    // ReverseFind gives -1 when nothing is found, so a bare name comes back whole. For
    // "C:\a\b.txt" cut is 4 and Mid(5) gives "b.txt".
    int cut = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
    return path.Mid(cut + 1);
}

}  // namespace

CDocument::CDocument() = default;

// Clears the views' pointers directly instead of through RemoveView, whose OnChangedViewList would
// close the document, and with m_bAutoDelete set delete it a second time.
CDocument::~CDocument()
{
    // views still around (a document deleted by its owner) forget it
    for (CView* pView : m_viewList) pView->FxSetDocument(nullptr);
    m_viewList.clear();
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCWSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCWSTR lpszPathName, BOOL bAddToMRU)
{
    CString path(lpszPathName);
    if (!path.IsEmpty()) {
        // Asked with no buffer, the call returns the size including the null; with a large enough
        // one, the length without it. For "C:\a.txt" n is 9 and got is 8. If got is not below n
        // the result did not fit, the buffer is emptied and the path stays as it was passed in.
        DWORD n = ::GetFullPathNameW(lpszPathName, 0, nullptr, nullptr);
        if (n > 0 && n < 32768) {
            CString full;
            DWORD got = ::GetFullPathNameW(lpszPathName, n, full.GetBuffer(static_cast<int>(n)), nullptr);
            full.ReleaseBuffer(got < n ? static_cast<int>(got) : 0);
            if (!full.IsEmpty()) path = full;
        }
    }
    m_strPathName = path;
    SetTitle(FileTitleOf(path));
    if (bAddToMRU && !path.IsEmpty()) {
        if (CWinApp* pApp = AfxGetApp()) pApp->AddToRecentFileList(path);
    }
}

void CDocument::ClearPathName()
{
    // The title stays, so the next save asks for a name and proposes that title.
    m_strPathName.Empty();
}

void CDocument::SetModifiedFlag(BOOL bModified)
{
    m_bModified = bModified;
}

// --------------------------------------------------------------------------------------------- views

POSITION CDocument::GetFirstViewPosition() const
{
    // A POSITION here is an index counted from 1, because 0 has to mean the null position.
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(1));
}

// With two views, position 1 returns the first and becomes 2; position 2 returns the second and
// becomes null. As it is an index and not a pointer, removing an earlier view during the walk
// shifts the rest and one is skipped.
CView* CDocument::GetNextView(POSITION& rPosition) const
{
    auto i = static_cast<size_t>(reinterpret_cast<INT_PTR>(rPosition));
    if (i == 0 || i > m_viewList.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    CView* pView = m_viewList[i - 1];
    rPosition = i < m_viewList.size() ? reinterpret_cast<POSITION>(static_cast<INT_PTR>(i + 1)) : nullptr;
    return pView;
}

void CDocument::AddView(CView* pView)
{
    // A view is listed once at most; RemoveView erases a single entry and relies on that.
    if (!pView || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end()) return;
    m_viewList.push_back(pView);
    pView->FxSetDocument(this);
    OnChangedViewList();
}

// Losing the last view can delete this document through OnChangedViewList, so callers must not use
// it afterwards unless they know it survives.
void CDocument::RemoveView(CView* pView)
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end()) return;
    m_viewList.erase(it);
    pView->FxSetDocument(nullptr);
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    // the last view gone (its frame closed without closing the document): the document goes
    if (m_viewList.empty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    std::vector<CView*> views = m_viewList;   // a view may close itself while updated
    for (CView* pView : views) {
        // The copy may hold pointers to views destroyed by an earlier OnUpdate, so each one is
        // looked up in the live list before it is called.
        if (pView != pSender && std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::UpdateFrameCounts()
{
    // the distinct visible frames of the views, in view order
    std::vector<CFrameWnd*> frames;
    for (CView* pView : m_viewList) {
        if (!pView->m_hWnd) continue;
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && std::find(frames.begin(), frames.end(), pFrame) == frames.end()) frames.push_back(pFrame);
    }
    int n = static_cast<int>(frames.size());
    for (int i = 0; i < n; i++) {
        // A single frame gets 0, which means no number; three frames get 1, 2 and 3. A frame
        // holding several views of the document counts once.
        frames[i]->m_nWindow = n > 1 ? i + 1 : 0;
        frames[i]->OnUpdateFrameTitle(TRUE);
    }
}

// --------------------------------------------------------------------------------------------- life

void CDocument::DeleteContents()
{
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    // Cleared after DeleteContents, since an override of that may mark the document modified.
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The caller owns the returned file and hands it back through ReleaseFile, which deletes it.
CFile* CDocument::GetFile(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    auto* pFile = new CFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return nullptr;
    }
    return pFile;
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    if (!pFile) return;
    // Abort gives up the handle without reporting errors, which suits the catch blocks; Close
    // throws when closing fails.
    if (bAbort)
        pFile->Abort();
    else
        pFile->Close();
    delete pFile;
}

void CDocument::ReportSaveLoadException(LPCWSTR, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    WCHAR text[512] = {};
    // The exception's own text comes first, then the caller's nIDPDefault, then the general save
    // or open message. A null exception or an empty text goes straight to the fallback.
    if (!e || !e->GetErrorMessage(text, 512) || !text[0]) {
        UINT nID = nIDPDefault ? nIDPDefault : (bSaving ? AFX_IDP_FAILED_TO_SAVE_DOC : AFX_IDP_FAILED_TO_OPEN_DOC);
        CString s = LoadFxString(nID, bSaving ? u"Failed to save document." : u"Failed to open document.");
        lstrcpynW(text, s, 512);
    }
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

BOOL CDocument::OnOpenDocument(LPCWSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (!pFile) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    // Emptied only once the file is open, so a file that cannot be opened leaves the present
    // contents alone.
    DeleteContents();
    SetModifiedFlag(TRUE);   // dirty while the contents are half read
    try {
        // Declared inside the try block so that it is destroyed before a handler runs; the
        // handlers delete the file the archive works on.
        CArchive ar(pFile, CArchive::load);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        ReleaseFile(pFile, TRUE);
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    ReleaseFile(pFile, FALSE);
    // Cleared after Serialize, which may itself have set the flag while filling the document.
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCWSTR lpszPathName)
{
    // the document is written beside its target and moved over it only when complete
    CString target(lpszPathName);
    CString temp;
    // Process id 6700 turns "a.ico" into "a.ico.1a2c.tmp". The temporary shares the target's
    // folder because the move below is not allowed to copy between volumes.
    temp.Format(u"%s.%lx.tmp", target.GetString(), static_cast<unsigned long>(::GetCurrentProcessId()));
    CFileException fe;
    CFile* pFile = GetFile(temp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &fe);
    if (!pFile) {
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    try {
        CArchive ar(pFile, CArchive::store);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        // Brings a late write error out here, while the old target is still untouched.
        pFile->Flush();
    } catch (CException* e) {
        // The file is open for exclusive use, so it has to be closed before it can be deleted.
        ReleaseFile(pFile, TRUE);
        ::DeleteFileW(temp);
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    } catch (...) {
        // memory ran out: the temporary goes as on any failure, and the caller hears of it
        ReleaseFile(pFile, TRUE);
        ::DeleteFileW(temp);
        throw;
    }
    // Closed before the move, which the exclusive handle would otherwise block.
    ReleaseFile(pFile, FALSE);
    if (!::MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temp);
        ReportSaveLoadException(lpszPathName, nullptr, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // the frames go first; while they do, losing the views must not close the document again
    BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    // Takes the front view anew each time, because destroying one frame may remove several views.
    // After DestroyWindow pView may be gone, so it is only compared as an address until the list
    // proves it is still there.
    while (!m_viewList.empty()) {
        CView* pView = m_viewList.front();
        CFrameWnd* pFrame = pView->m_hWnd ? pView->GetParentFrame() : nullptr;
        if (pFrame && pFrame->m_hWnd) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        }
        // a view whose frame did not take it along leaves the list all the same
        if (!m_viewList.empty() && m_viewList.front() == pView) RemoveView(pView);
    }
    // Restored before the test below, which would otherwise never delete the document.
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    // another frame still shows the document: this one may go without asking
    for (CView* pView : m_viewList) {
        CFrameWnd* pFrame = pView->m_hWnd ? pView->GetParentFrame() : nullptr;
        if (pFrame && pFrame != pFrameArg) return TRUE;
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*)
{
}

int CDocument::AskSaveChanges(const CString& strName)
{
    CString prompt;
    prompt.Format(LoadFxString(AFX_IDP_ASK_TO_SAVE, u"Save changes to %s?").GetString(), strName.GetString());
    return AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
}

BOOL CDocument::SaveModified()
{
    if (!IsModified()) return TRUE;
    CString name = m_strPathName;
    if (name.IsEmpty()) name = m_strTitle;
    if (name.IsEmpty()) name = LoadFxString(AFX_IDS_UNTITLED, u"Untitled");
    switch (AskSaveChanges(name)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // A save that fails or is cancelled returns FALSE too, so the document stays open and
        // nothing is lost.
        return DoFileSave();
    case IDNO:
        return TRUE;
    default:
        return FALSE;   // an answer the question does not give keeps the document open
    }
}

BOOL CDocument::PromptSaveAsName(CString& strPathName)
{
    CString filter;
    if (m_pDocTemplate) {
        CString name, ext;
        // The name "Icons (*.ico)" with the extension ".ico" gives "Icons (*.ico)|*.ico|"; the
        // extension brings its own dot. The double bar added below ends the list.
        if (m_pDocTemplate->GetDocString(name, CDocTemplate::filterName) &&
            m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty())
            filter = name + u"|*" + ext + u"|";
    }
    filter += LoadFxString(AFX_IDS_ALLFILTER, u"All Files (*.*)") + u"|*.*||";
    CString initial = strPathName.IsEmpty() ? m_strTitle : strPathName;
    CFileDialog dlg(FALSE, nullptr, initial, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, filter);
    if (dlg.DoModal() != IDOK) return FALSE;
    strPathName = dlg.GetPathName();
    return !strPathName.IsEmpty();
}

BOOL CDocument::DoSave(LPCWSTR lpszPathName, BOOL bReplace)
{
    CString path(lpszPathName);
    // A null or empty path means ask; the present path, or the title if there is none, is what the
    // dialog proposes.
    if (path.IsEmpty()) {
        path = m_strPathName;
        if (!PromptSaveAsName(path)) return FALSE;
    }
    if (!OnSaveDocument(path)) return FALSE;
    if (bReplace) SetPathName(path);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    // INVALID_FILE_ATTRIBUTES has every bit set, so it must be ruled out before the read-only bit
    // is tested. A file that no longer exists is therefore written again at its old path.
    DWORD attr = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(m_strPathName);
    // no path, or a read-only file: ask where to save
    if (m_strPathName.IsEmpty() || (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY)))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::OnFileClose()
{
    if (!SaveModified()) return;
    // May delete this document, so nothing can follow.
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(nullptr);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
