// The confirmations before a file or a folder replaces an existing one ("Confirm File Replace",
// "Confirm Folder Replace"), with the remembered "Ye&s to all" / "N&o to all" answer of a batch.
// InstallReplaceDialogs makes them the handlers of the AskReplaceFile and AskReplaceFolder
// questions of common/ReplaceQuestion.h, so code below the shell asks through those calls.
#pragma once
#include "ui/QvDialog.h"

// The button that ended the last confirmation (0 at start and after a caller cleared it). While
// it is "Ye&s to all" or "N&o to all" every confirmation answers at once without a dialog.
extern int g_replaceAnswer;

// A batch that confirms replacements clears the remembered answer before its first item, so a
// to-all answer holds for that batch only; the scope does it on construction and again when the
// batch ends.
class CReplaceAnswerScope {
public:
    CReplaceAnswerScope() { g_replaceAnswer = 0; }
    ~CReplaceAnswerScope() { g_replaceAnswer = 0; }
    CReplaceAnswerScope(const CReplaceAnswerScope&) = delete;
    CReplaceAnswerScope& operator=(const CReplaceAnswerScope&) = delete;
};

class CDialReplace : public CQvDialog {
public:
    explicit CDialReplace(CWnd* parent = nullptr);
    ~CDialReplace() override;

    CString m_folder, m_name;                  // of the existing file
    CString m_existingSize, m_existingDate;
    CString m_newSize, m_newDate;
    HICON m_existingIcon = nullptr;            // owned, drawn into 5077
    HICON m_newIcon = nullptr;                 // owned, drawn into 5078

    BOOL OnInitDialog() override;

protected:
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnAnswerButton(UINT id);
    DECLARE_MESSAGE_MAP()
};

class CDialReplaceDir : public CQvDialog {
public:
    explicit CDialReplaceDir(CWnd* parent = nullptr);

    CString m_folder, m_name;                  // of the existing folder
    CString m_existingSize, m_existingDate;
    CString m_newSize, m_newDate;

    BOOL OnInitDialog() override;

protected:
    afx_msg void OnAnswerButton(UINT id);
    DECLARE_MESSAGE_MAP()
};

// TRUE when a's last-write time is later than b's, both taken at the two-second precision of
// DOS times in local time (times within the same two seconds are equal). FALSE when either file
// cannot be found: nothing is replaced on missing data.
BOOL IsFileNewer(LPCWSTR a, LPCWSTR b);

// The confirmations themselves: non-zero to replace existingPath by newPath. They clear the
// cancel state first and set it when the user cancels (IsReplaceCancelled).
int ShellAskReplaceFile(LPCWSTR newPath, LPCWSTR existingPath);
int ShellAskReplaceFolder(LPCWSTR newPath, LPCWSTR existingPath);
// Installs both as the program's replace questions.
void InstallReplaceDialogs();
