// "Revert to the last saved version of this file?": asked before a document goes back to its
// saved file. The caller fills the path, size and date texts; Yes ends with IDYES (6), No with
// IDNO (7).
#pragma once
#include "ui/QvDialog.h"

class CView;
class CCmdUI;

class CDialAskRevert : public CQvDialog {
public:
    explicit CDialAskRevert(CWnd* parent = nullptr);

    CString m_path;
    CString m_fileSize;
    CString m_dateTime;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnYes();
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()
};

// The revert command the document windows share (F12): when the view's document has a path and
// is modified, beeps and asks with the file's size and date; on Yes the file is opened again
// through the application and the view's frame closes. A file that does not open again leaves
// the document with its path and its changes.
void RevertDocument(CView* view);
// Its update handler: enabled exactly when the view's document has a path and is modified.
void UpdateRevertDocument(CView* view, CCmdUI* pCmdUI);
