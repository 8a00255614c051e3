// The program's file dialogs: filter strings by file kind, the plain open dialogs (one file or
// several), the save dialog every Save As and export uses, and File > Open. The folders they
// start in are remembered in the settings "CurrentOpenDirectory" and "CurrentImportDirectory".
#pragma once
#include <windows.h>
#include <cstdint>
#include "fx/FxString.h"
#include "fx/Collections.h"
#include "fx/FileDialog.h"

class CWnd;

// The save dialog of every Save As and export: accepts every name the user gives, and on
// systems before Vista puts the newly selected filter's extension on the name in the box.
class CQvFileDialog : public CFileDialog {
    DECLARE_DYNAMIC(CQvFileDialog)
public:
    using CFileDialog::CFileDialog;

protected:
    BOOL OnFileNameOK() override;
    void OnTypeChange() override;
    DECLARE_MESSAGE_MAP()
};

// The filter that File > Open selected last; 1 at start, not saved.
extern int32_t g_openFilterIndex;

// The filter string of a filter type: 0 every supported file, 1 images the program reads, 2
// images it writes, 3..100000 string-table text n alone, above 100000 text n - 100000 followed
// by "All Files (*.*)". Pairs of description and pattern list, each followed by "|", the whole
// ending with an extra "|".
CString BuildFileFilter(int type);

// An open dialog for one existing file. path and folder are in/out: the dialog starts in the
// folder of path, else in folder, else in "CurrentOpenDirectory"; on OK path is the file chosen
// and folder its folder. A name without extension (or with one longer than 4 characters) that
// names no file gets "." + defaultExt when defaultExt is not empty. TRUE when a file was chosen.
BOOL PromptOpenFileName(CString& path, CString& folder, UINT titleId, int filterType, LPCWSTR defaultExt,
                        CWnd* owner);

// An open dialog for several files, starting in "CurrentImportDirectory": appends the chosen
// paths in the dialog's order to files (the caller empties it), each completed as above, and
// leaves "CurrentImportDirectory" at the folder of the last. folder is not read. TRUE on OK.
BOOL PromptOpenFileNames(CStringArray& files, CString& folder, UINT titleId, int filterType, LPCWSTR defaultExt,
                         CWnd* owner);

// The save dialog. path is in/out: a known extension is replaced by that of the selected filter
// (an empty name becomes "Untitled"); the dialog starts in its folder, else in
// "CurrentOpenDirectory". filterIndex, when given, is the 1-based filter in/out. On OK a name
// without extension gets the chosen filter's extension, "CurrentOpenDirectory" takes the folder,
// and a missing or over-long extension gets defaultExt. TRUE when a name was chosen.
BOOL PromptFileNameWithPreview(CString& path, UINT titleId, int filterType, LPCWSTR defaultExt,
                               int32_t* filterIndex = nullptr);

// File > Open: the open dialog for several files of every supported kind, starting in
// "CurrentOpenDirectory" with the filter chosen last; each file picked is opened in the
// dialog's order through the application's OpenDocumentFile, and "CurrentOpenDirectory" follows
// it.
void RunFileOpenCommand();

// Makes the load-error dialog's "Browse.." use PromptOpenFileName (the application calls it at
// start).
void InstallShellFilePrompts();
