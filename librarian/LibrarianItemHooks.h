// The places where the Librarian's folder, item and trash commands leave the bar: the program's
// questions and dialogs, the shell's pickers and property dialogs, and the opening of documents
// and of the full-screen preview. Each is a function pointer whose default does the real thing;
// tests put in their own answers.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"

class CDialog;
class CPropertySheet;
class CWnd;

struct LibrarianItemHooks {
    // Runs a dialog modally and returns how it ended (the dialog keeps its members).
    INT_PTR (*runDialog)(CDialog& dialog) = nullptr;
    INT_PTR (*runSheet)(CPropertySheet& sheet) = nullptr;
    // The open dialog for several files: files gets the chosen paths; FALSE on Cancel.
    BOOL (*promptOpenFiles)(CStringArray& files, UINT titleId, int filterType, CWnd* owner) = nullptr;
    // The shell's folder chooser (file-system folders only); FALSE when none was chosen.
    BOOL (*chooseFolder)(HWND owner, UINT titleId, CString& folder) = nullptr;
    // Opens a file as a document of the program.
    void (*openDocument)(const CString& path) = nullptr;
    // Shows a file-list item in the full-screen preview.
    void (*showFullScreen)(HWND list, int index) = nullptr;
    // Opens an icon of the shown library in an icon editor linked to the bar.
    void (*openIconItem)(const CString& sourceName, int serial, CWnd* source, BOOL mac) = nullptr;
    // The shell's property dialog of items (all in one folder) and of one folder; FALSE when
    // the shell showed none.
    BOOL (*shellProperties)(HWND owner, const CStringArray& paths) = nullptr;
    BOOL (*folderProperties)(HWND owner, const CString& folder) = nullptr;
    // The "Deleted items" notice after items went to the trash.
    void (*showDeletedNotice)() = nullptr;
    // Tracks a drop-down pop-up menu for the owner at a screen point with TPM_ flags.
    void (*trackPopup)(HMENU popup, UINT flags, int x, int y, HWND owner) = nullptr;
};

// The hooks in use: the defaults until a test replaces them.
extern LibrarianItemHooks g_librarianItemHooks;
// The defaults (a test restores them from here).
LibrarianItemHooks DefaultLibrarianItemHooks();
