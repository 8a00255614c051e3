// The exports of the selected icons of a library or program view as Windows icon files (ICO)
// or Mac icon files (ICNS, resource fork, MacBinary): one icon through the save dialog, several
// icons into a folder, each in a file of its own named after the icon.
#pragma once
#include <windows.h>
#include <functional>
#include "fx/FxString.h"

class CWnd;
class CView;
class CIconListBox;
class CIconListView;

// The questions of the exports: the program's dialogs, or a test's answers.
class IIconListExportPrompts {
public:
    virtual ~IIconListExportPrompts() = default;
    // The save dialog for an ICO or a Mac file: path in/out. FALSE on Cancel.
    virtual BOOL PromptFileName(CString& path, BOOL mac) = 0;
    // Beep and the overwrite question (1219 ICO, 1522 Mac): IDYES, IDNO or IDCANCEL.
    virtual int AskOverwrite(const CString& path, BOOL mac) = 0;
    // The Mac format of several icons (1496): 0 ICNS, 1 resource fork, 2 MacBinary; in/out.
    virtual BOOL AskMacFormat(int& format) = 0;
    // The destination folder of several icons: folder in/out. FALSE on Cancel or for a
    // folder without a file-system path.
    virtual BOOL BrowseFolder(CWnd* owner, CString& folder) = 0;
};
IIconListExportPrompts& ProgramIconListExportPrompts();
// The prompts the exports use: tests install their own; null means the program's dialogs.
extern IIconListExportPrompts* g_iconListExportPrompts;

// The name a view gives an exported icon, cleaned for a file name (see MakeSafeFileName): the
// library's icon name ("Untitled" when it has none), or the program's title without extension
// followed by its 1-based list position in three digits ("notepad 003").
CString IconExportName(CIconListView* view, int index);
// The export commands (mac: 33333, else 33136) of the view's selected icons.
void ExportSelectedIcons(CView* view, BOOL mac);
// The same exports of the selected icons of any icon list: nameOf gives the file name (without
// extension) of the icon at a list index; owner is the folder browser's owner.
void ExportSelectedListIcons(CIconListBox& list, CWnd* owner, BOOL mac, const std::function<CString(int)>& nameOf);
