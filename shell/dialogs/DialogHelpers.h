// Small pieces several of the shell's dialogs share: a colour button exchanged like a field,
// the square link of two size edits, and the open dialog of their "..." buttons.
#pragma once
#include "ui/QvDialog.h"

class CQvColorButton;

// Subclasses the owner-drawn template button once and exchanges its colour with the field.
void DDX_DialogColor(CDataExchange* pDX, int nIDC, CQvColorButton& button, COLORREF& color);

// Keeps two size edits equal while a "Square" box is ticked: an edit's change is copied into
// the other one (at most 100 characters); the copy's own change notification is not echoed.
class CSquareSizeLink {
public:
    void Copy(HWND dialog, int fromId, int toId);

private:
    BOOL m_copying = FALSE;
};

// Enables or disables each control of the list (skinned or not).
void EnableDialogControls(CQvDialog& dialog, std::initializer_list<int> ids, BOOL enable);

// The system's open dialog for one file: title, "|"-separated filter, default extension and the
// path to start from (its folder, or initialFolder when it is empty). FALSE when cancelled.
typedef BOOL (*DialogOpenPrompt)(HWND owner, LPCWSTR title, LPCWSTR filter, LPCWSTR defaultExtension,
                                 LPCWSTR initialFolder, CString& path);
BOOL PromptOpenFileForDialog(HWND owner, LPCWSTR title, LPCWSTR filter, LPCWSTR defaultExtension, LPCWSTR initialFolder,
                             CString& path);
// Replaces the open dialog of the "..." buttons (the program's own prompt, or a test's answer);
// returns the previous one. Null restores the system dialog.
DialogOpenPrompt SetDialogOpenPrompt(DialogOpenPrompt prompt);
