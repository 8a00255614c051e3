// The program's message boxes. Every question, warning, error and notice of the program goes
// through these functions, which show one of two skinned dialogs (ui/MessageBoxDialogs.h) in
// the program's light or dark look; the system message box is never used. All are modal and
// run on the user-interface thread; the box belongs to the application's main window.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

// Kinds of ShowMessageDialog: the symbol cell of the box, the question kind being the Yes/No box.
enum MessageDialogKind {
    kMessageKindError = 0,
    kMessageKindQuestion = 1,
    kMessageKindInformation = 2,
    kMessageKindWarning = 3,
};

// The string-table text of the id, with MB_ style flags of which the button set and the icon
// are read. MB_YESNO: the Yes/No box with the question symbol, IDYES or IDNO (also Esc and the
// close box). Otherwise the OK box with the error (MB_ICONERROR), warning (MB_ICONWARNING) or
// information symbol (any other icon), IDOK however it closes. The sets that have a way back
// (MB_OKCANCEL, MB_RETRYCANCEL, MB_YESNOCANCEL, MB_ABORTRETRYIGNORE, MB_CANCELTRYCONTINUE) ask
// with the Yes/No box too: Yes gives the set's go-ahead answer (IDOK, IDRETRY, IDYES, IDRETRY,
// IDTRYAGAIN), anything else its way back (IDCANCEL, or IDABORT for abort/retry/ignore).
// A text "Title|body" shows the title in bold above the body.
int AppMessageBox(UINT stringId, UINT flags);
int AppMessageBoxText(LPCWSTR text, UINT flags);

// The layer under both: kind 1 runs the Yes/No box and returns 1 for Yes and 2 for anything
// else; every other kind runs the OK box (symbol error for 0, warning for 3, information
// otherwise) and returns 1.
int ShowMessageDialog(LPCWSTR text, int kind);
// The same with a string-table text; a missing text shows an empty box.
int ShowMessageDialogId(UINT stringId, int kind);

// Asks for the new place of a file that could not be loaded ("Load Error"). On " Retry " the
// dialog's file name replaces path and TRUE is returned; otherwise path is left as it was.
BOOL AskLocateMissingFile(CString& path);

// Routes the framework's message boxes (AfxMessageBox, data validation) to AppMessageBoxText.
void RouteFrameworkMessageBoxes();
// Shows the messages the image core and the icon model report (common/UserMessages.h) in these
// boxes: the message's text with its arguments, through AppMessageBoxText.
void RouteUserMessages();

// ----- test hooks: answer the boxes without showing them (null shows the real dialogs)

// Gets the box's full text and kind (as ShowMessageDialog); returns 1 for Yes or OK, 2 for No,
// or a negative value to show the real box after all. Returns the previous hook.
typedef int (*MessageBoxTestHook)(LPCWSTR text, int kind);
MessageBoxTestHook SetMessageBoxTestHook(MessageBoxTestHook hook);
// Answers AskLocateMissingFile: TRUE with the new path in path, or FALSE.
typedef BOOL (*LocateFileTestHook)(CString& path);
LocateFileTestHook SetLocateFileTestHook(LocateFileTestHook hook);
