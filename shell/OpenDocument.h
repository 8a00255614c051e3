// The program's open routine: every path, dropped file, recent entry, command-line argument,
// address and plug-in transfer file goes through OpenDocumentRoutine, which the application's
// OpenDocumentFile override calls. It decides what the thing is, picks the document template
// itself, asks where a file could be opened in more than one way, and opens or activates the
// document.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CDocument;

CDocument* OpenDocumentRoutine(LPCWSTR path);

// Puts text first in the recently-used address list (an equal entry, ignoring case, moves up)
// and refreshes the main window's lists.
void AddRecentAddress(LPCWSTR text);

// A picture that carries a template marker: loads project template `marker` with the picture
// (taken over) as its source and posts File > New, or reports why it cannot.
void OpenTemplateFile(int marker, HGLOBAL image);

// The name under which an address is downloaded into the work folder: the text after the last
// "/" (the whole address without one), without query and fragment, with the characters a file
// name may not hold replaced, and "download" in place of a name that is empty, "." or "..", or
// a device name.
CString SafeDownloadName(LPCWSTR address);

// The program's transfer folder: "zvpstmp" in the temporary folder.
CString GetTransferFolder();

// The address each open frame was downloaded from is kept here (frame window -> address).
void SetFrameAddress(HWND frame, LPCWSTR address);
CString GetFrameAddress(HWND frame);

// Extra questions asked by the open routine that other parts provide (null: the answer is
// Cancel / No).
struct OpenRoutineHooks {
    // The cursor-file question: type 0 external editor, 1 image; FALSE is Cancel.
    BOOL (*askCursorEdition)(int& type, BOOL& doNotPrompt) = nullptr;
    // The missing icon-library question: IDOK for Yes.
    int (*askCreateIconLibrary)(LPCWSTR path) = nullptr;
};
extern OpenRoutineHooks g_openRoutineHooks;

// Connects the File commands and the open routine to the program: the application's open
// routine, the save-changes question, the recent lists, the splash window, the data folder and
// the load-error dialog's file prompt. The program's entry calls it once before start-up.
void InstallDocumentShell();
