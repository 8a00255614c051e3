// The questions of the program-file document and view: whether a program file may be
// overwritten in place (dialog 1506, with a box to stop asking), the name of a Save As, and the
// icon file that replaces an icon. Tests replace them through g_programFilePrompts.
#pragma once
#include "iconlib/AskFileQuestion.h"

class CDialAskOverwriteProgram : public CDialAskFileQuestion {
public:
    explicit CDialAskOverwriteProgram(CWnd* parent = nullptr);
    BOOL m_doNotPrompt = FALSE;   // control 33028

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Both answers take the state of the check box first.
    afx_msg void OnYesTakeBox();
    afx_msg void OnNoTakeBox();
    DECLARE_MESSAGE_MAP()
};

struct ProgramFilePrompts {
    // Dialog 1506 about the file at path: its answer (IDYES, IDNO or IDCANCEL), and whether its
    // "Do not prompt in the future." box ended ticked.
    INT_PTR (*askOverwriteProgram)(const CString& path, BOOL& doNotPrompt) = nullptr;
    // The Save As name (in/out); null uses the document's own file dialog.
    BOOL (*promptSaveAsName)(CString& path) = nullptr;
    // The icon file that replaces an icon (in/out); TRUE when one was chosen.
    BOOL (*promptReplaceFile)(CString& path) = nullptr;
};
extern ProgramFilePrompts g_programFilePrompts;
// The real dialogs; a test that replaced some puts these back.
void ResetProgramFilePrompts();
