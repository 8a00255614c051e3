// The File commands of the application that make, open and close documents: File > New and the
// New submenu, the new-project questions, icon library, file browser, internet browser, Close
// All and Save All, the project templates of the image host, and the calls with which other
// parts open an icon of a library or program, or turn an image into a new document.
//
// Every new document is asked of one of the ten document templates, counted in the order the
// application registered them (1 Windows icon ... 10 vector image); what it is to contain is
// described beforehand in NewDocumentRequest. The application's command routing hands the
// commands to CNewDocumentCommands (its message map holds them all).
#pragma once
#include <windows.h>
#include <cstdint>
#include "fx/FxString.h"
#include "fx/MsgMap.h"
#include "resources/mainwin_ids.h"   // the File commands

class CDocTemplate;
class CDocument;
class CFrameWnd;
class CWnd;

// The registered templates, by number.
enum DocumentTemplateNumber : int {
    kTemplateWindowsIcon = 1,
    kTemplateMacIcon = 2,
    kTemplateIconLibrary = 3,
    kTemplateFileBrowser = 4,
    kTemplateFoundFiles = 5,
    kTemplateProgram = 6,
    kTemplateBitmap = 7,
    kTemplateImageProject = 8,
    kTemplateImageStrip = 9,
    kTemplateVector = 10,
};

// Template n of the application (1-based), or null.
CDocTemplate* GetDocTemplateByNumber(int n);
// The number of the template (1-based), or 0.
int GetDocTemplateNumber(const CDocTemplate* pTemplate);
// Asks template n for a new, untitled, visible document; null when it made none.
CDocument* NewDocumentFromTemplate(int n);
// Opens path with template n, visible; null when it could not.
CDocument* OpenDocumentWithTemplate(int n, LPCWSTR path);
// The frame of the document's first view, or null.
CFrameWnd* GetFirstFrameOfDocument(CDocument* pDoc);
// Restores the frame when minimised and makes it the active document frame.
void ActivateDocumentFrame(CFrameWnd* pFrame);

// What parts above the shell do for the File commands and the open routine; each may stay
// null, and then the step does nothing (or takes the plain form named).
struct ShellDocumentHooks {
    // Hides the welcome window.
    void (*hideWelcomeWindow)() = nullptr;
    // Refreshes the main window's recent lists (address combo, recently-used bar).
    void (*refreshRecentLists)() = nullptr;
    // The first open of a run: destroys the splash window and repaints the main window's views.
    void (*firstOpenOfRun)() = nullptr;
    // Offers a path to the program's recent-file manager (plain: the application's list).
    void (*addToRecentFiles)(LPCWSTR path) = nullptr;
    // The folder of the program's data (project templates, scripts), with a trailing backslash.
    CString (*appDataFolder)() = nullptr;
    // The image host's program file, or empty.
    CString (*findPhotoshopProgram)() = nullptr;
    // The external cursor editor's program file, or empty.
    CString (*findDravelleProgram)() = nullptr;
    // Downloads address into the file target (the download dialog); TRUE when it is there.
    BOOL (*downloadAddress)(LPCWSTR address, LPCWSTR target) = nullptr;
    // The save-changes question for a document (IDYES, IDNO, IDCANCEL); plain: the document's
    // own question.
    int (*askSaveChanges)(CDocument* pDoc, LPCWSTR path) = nullptr;
    // The first-format dialogs of new icons and the new-image and new-strip dialogs (the
    // runners call them when they show a dialog; FALSE is Cancel).
    BOOL (*showNewWindowsIconDialog)(struct NewWindowsIconChoice& choice) = nullptr;
    BOOL (*showNewMacIconDialog)(struct NewMacIconChoice& choice) = nullptr;
    BOOL (*showNewImageDialog)(struct NewImageChoice& choice) = nullptr;
    BOOL (*showNewImageStripDialog)(struct NewImageStripChoice& choice) = nullptr;
    // The from-image dialogs: 1 OK, 0 Cancel, 3 "Other Image Format..." (Windows only).
    int (*showNewIconFromImageDialog)(BOOL mac) = nullptr;
    // The view can take a pasted image as a floating selection, and pastes it (taking it over).
    BOOL (*canPasteImageInto)(CWnd* pView) = nullptr;
    void (*pasteImageAsSelection)(CWnd* pView, HGLOBAL image) = nullptr;
};
extern ShellDocumentHooks g_shellDocumentHooks;
// Hides the welcome window through its hook; nothing when none is installed.
void CallHideWelcomeWindowHook();

// Documents linked to an item of a library, program or librarian implement this, so that
// OpenIconItem finds an item that is already open.
class IIconItemLink {
public:
    virtual ~IIconItemLink() = default;
    // The document's link: source path, item index and source window (all empty: no link).
    virtual void GetIconItemLink(CString& sourcePath, int32_t& itemIndex, CWnd*& sourceWindow) const = 0;
};

// An icon of a library, program or the librarian.
struct IconItem {
    CString path;
    int32_t index = 0;
    CWnd* source = nullptr;
};

void OpenIconItem(const IconItem& item);
void OpenMacIconItem(const IconItem& item);
void OpenIconItemAsNew(const IconItem& item);
void OpenMacIconItemAsNew(const IconItem& item);

// New image project (template 8) or bitmap document (template 7) from a packed bitmap that the
// document takes over; null does nothing.
void NewImageDocumentFromImage(HGLOBAL image);
void NewBitmapDocumentFromImage(HGLOBAL image);
// The welcome window's new icon from an image file: 0 Windows, 1 Mac.
void NewIconFromImageFile(int mac);

// The project-type question: -1 cancelled, else 0 to 3.
int AskProjectType();
// The project-type question followed by the format question of the chosen system.
BOOL AskNewProject();
BOOL AskNewWindowsIconFormats();
BOOL AskNewMacIconFormats();
BOOL RunNewIconFromImageDialog();
BOOL RunNewMacIconFromImageDialog();
// Writes the image host's script that opens the template's picture, and starts the host.
BOOL OpenPhotoshopTemplate(LPCWSTR templatePath);

// The command handlers.
void OnFileNewCommand();                 // 57600
void OnNewWindowsIconProject();          // 33322
void OnNewMacIconProject();              // 33323
void OnNewImageProject();                // 33346
void OnNewImageStrip();                  // 33400
void OnNewIconFromImage();               // 32905
void OnNewIconFromSeveralImages();       // 33417
void OnNewStripFromSeveralImages();      // 33418
void OnNewIconFromClipboard();           // 32904
void OnFileNewIconLibrary();             // 32909
void OnNewFileBrowser();                 // 32908
void OnInternetBrowser();                // 32907: the maker's site, while its address is set
void OnFileCloseAll();                   // 33393
void OnFileSaveAll();                    // 32917

// Maps an id of 50200 .. 50499 to a project-template file (installed by the main window).
extern CString (*g_photoshopTemplateForCommand)(UINT id);

// The commands as a command target: the application hands it its commands (OnCmdMsg).
class CNewDocumentCommands : public CCmdTarget {
public:
    afx_msg void OnFileNew() { OnFileNewCommand(); }
    afx_msg void OnFileOpen();
    afx_msg void OnNewWindowsIcon() { OnNewWindowsIconProject(); }
    afx_msg void OnNewMacIcon() { OnNewMacIconProject(); }
    afx_msg void OnNewImage() { OnNewImageProject(); }
    afx_msg void OnNewStrip() { OnNewImageStrip(); }
    afx_msg void OnIconFromImage() { OnNewIconFromImage(); }
    afx_msg void OnIconFromSeveral() { OnNewIconFromSeveralImages(); }
    afx_msg void OnStripFromSeveral() { OnNewStripFromSeveralImages(); }
    afx_msg void OnIconFromClipboard() { OnNewIconFromClipboard(); }
    afx_msg void OnIconLibrary() { OnFileNewIconLibrary(); }
    afx_msg void OnFileBrowser() { OnNewFileBrowser(); }
    afx_msg void OnBrowser() { OnInternetBrowser(); }
    afx_msg void OnUpdateBrowser(CCmdUI* pCmdUI);
    afx_msg void OnCloseAll() { OnFileCloseAll(); }
    afx_msg void OnSaveAll() { OnFileSaveAll(); }
    afx_msg BOOL OnPhotoshopTemplate(UINT id);
    DECLARE_MESSAGE_MAP()
};
