// The installer's wizard: a hidden main window that runs the pages (welcome, readme, licence
// agreement, target folder, copy, done or error) as modal dialogs, one after the other, in the
// user's language.
#pragma once
#include <windows.h>
#include "installer/InstallFiles.h"
#include "installer/PayloadReader.h"

// What the pages share for the whole run.
struct InstallerWizardState {
    HINSTANCE instance = nullptr;
    HWND mainWindow = nullptr;
    WString target;              // the target folder, as the user last gave it
    bool agreed = false;         // "Yes, I agree all the terms" is checked
    HFONT itemFont = nullptr;    // 7 points: the icon list and the welcome footer
    HFONT boldFont = nullptr;    // 10 points, bold: headings, copyright, counts
    HFONT titleFont = nullptr;   // 16 points: the package title
    int currentCommand = 0;      // the page command whose page is up, 0 between pages
    HWND currentPage = nullptr;
};
extern InstallerWizardState g_wizard;

// What the installer asks of the system that tests replace: "open" of a folder or a web address,
// and the user's documents folder.
struct InstallerSeams {
    bool (*openWithShell)(HWND owner, const WCHAR* target);
    bool (*documentsFolder)(WString* folder);
};
void SetInstallerSeamsForTesting(const InstallerSeams* seams);   // null: the system's own

// The program: reads the payload, runs the wizard, returns the exit code.
int RunInstaller(HINSTANCE instance);
// Reads the payload; without one shows string 513 and returns false. Else makes the fonts,
// registers the main window's class and sets the default target folder.
bool StartInstaller(HINSTANCE instance);
// The part of StartInstaller after the payload was read.
void PrepareInstallerWizard(HINSTANCE instance);
// Creates the main window and runs the pages until the program ends; the quit code.
int RunInstallerWizard();
LRESULT CALLBACK InstallerWizardProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The page that follows page on result (PAGE_NEXT, PAGE_BACK, PAGE_CANCEL).
int NextPageCommand(int page, int result);

// Language: the string-id offset and the template suffix of the user's language.
int GetLanguageStringOffset();
const WCHAR* GetLanguageTemplateSuffix();
WString LoadLocalizedString(UINT id);
WString GetLocalizedTemplateName(const WCHAR* name);

// "<documents>\My Icons\<title>" with the title cleaned as a folder name.
WString DefaultTargetFolder();

// The preview shown for an item: the one closest to 48 x 48 at 24 or 32 bits.
const PreviewImage* ChoosePreview(const IconItem& item);
// The two text lines under an item's preview: its name (or "(untitled)") and "(%d formats)".
void GetCellTexts(const IconItem& item, WString* name, WString* formats);
// Draws one 67 x 88 cell of the icon list.
void DrawPreviewCell(HDC dc, const RECT& cell, const IconItem& item);
const int kCellWidth = 67;
const int kCellHeight = 88;

// An address the done page may open: "http://" or "https://" and nothing that a command line
// could split.
bool IsOpenableWebAddress(const WCHAR* address);

void CenterDialogInWorkArea(HWND dialog);
void PaintPageHeader(HWND page, HDC dc);
int CALLBACK BrowseFolderCallback(HWND hwnd, UINT msg, LPARAM lParam, LPARAM data);

INT_PTR CALLBACK MainPageDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK InformationDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK AgreementDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK ChooseFolderDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK CopyProgressDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK InstallDoneDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK InstallErrorDlgProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK AboutDlgProc(HWND, UINT, WPARAM, LPARAM);
