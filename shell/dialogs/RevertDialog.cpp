/*
 * Reverts a modified document by opening its file again as a new document and closing the old
 * frame. RevertDocument confirms with CDialAskRevert, detaches the old document from its path and
 * asks the application to open the file. If no other document results, the path and the modified
 * flag are put back.
 */
#include "shell/dialogs/RevertDialog.h"
#include "common/TextFormats.h"
#include "fx/CmdUI.h"
#include "fx/Document.h"
#include "fx/FrameWnd.h"
#include "fx/View.h"
#include "fx/WinApp.h"
#include "resources/splash_ids.h"

BEGIN_MESSAGE_MAP(CDialAskRevert, CQvDialog)
    ON_BN_CLICKED(IDYES, OnYes)
    ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

CDialAskRevert::CDialAskRevert(CWnd* parent) : CQvDialog(IDD_ASK_REVERT, parent) {}

void CDialAskRevert::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_REVERT_PATH, m_path);
    DDX_Text(pDX, IDC_REVERT_SIZE, m_fileSize);
    DDX_Text(pDX, IDC_REVERT_DATE, m_dateTime);
}

void CDialAskRevert::OnYes()
{
    EndDialog(IDYES);
}

void CDialAskRevert::OnNo()
{
    EndDialog(IDNO);
}

namespace {

// Returns null without a view, a document, a path or changes. The command and its update handler
// both use it, so they agree on when a revert is possible.
CDocument* RevertableDocument(CView* view)
{
    CDocument* doc = view ? view->GetDocument() : nullptr;
    return doc && !doc->GetPathName().IsEmpty() && doc->IsModified() ? doc : nullptr;
}

}  // namespace

void RevertDocument(CView* view)
{
    CDocument* doc = RevertableDocument(view);
    if (!doc) return;
    // A copy is needed because the document's own path is cleared before the file is opened again.
    const CString path = doc->GetPathName();
    CDialAskRevert dialog(view);
    dialog.m_path = path;
    CString sizeText, dateText;
    GetFileSizeAndDateText(path, sizeText, dateText);
    CString sizeLabel, dateLabel;
    sizeLabel.LoadString(55996);
    dateLabel.LoadString(56022);
    dialog.m_fileSize = sizeLabel + u" " + sizeText;
    dialog.m_dateTime = dateLabel + u" " + dateText;
    ::MessageBeep(MB_ICONEXCLAMATION);
    if (dialog.DoModal() != IDYES) return;
    // Without its path the document is not the one the application finds open for the file,
    // so the file opens as a new document; the old frame closes only once it did.
    doc->ClearPathName();
    // With the flag cleared, closing the old frame does not ask to save the changes being dropped.
    doc->SetModifiedFlag(FALSE);
    CFrameWnd* frame = view->GetParentFrame();
    CDocument* reopened = AfxGetApp() ? AfxGetApp()->OpenDocumentFile(path) : nullptr;
    if (reopened && reopened != doc) {
        // Posted rather than sent, so the frame closes after this function has finished with the
        // view and document.
        if (frame) frame->PostMessage(WM_CLOSE);
        return;
    }
    // FALSE leaves the path out of the recent-file list.
    doc->SetPathName(path, FALSE);
    doc->SetModifiedFlag(TRUE);
}

void UpdateRevertDocument(CView* view, CCmdUI* pCmdUI)
{
    pCmdUI->Enable(RevertableDocument(view) != nullptr);
}
