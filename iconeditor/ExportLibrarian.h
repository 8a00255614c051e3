// The icon editor's two commands that put the document into the Librarian's current place:
// Add to the Librarian (the whole document: an icon file, new icons of the current icon library,
// or an image file) and Add to the Librarian as Image Object (the current format alone as a PNG,
// JPEG 2000 or BMP file).
//
// The Librarian bar lives in a higher layer: the editor reaches it only through
// ILibrarianEditorLink, which the program installs (app/); without one the commands are not
// available and do nothing.
#pragma once
#include <windows.h>
#include <functional>
#include "fx/FxString.h"
#include "shell/dialogs/IconDialogs.h"

class CIconDoc;
class CWnd;

// What the commands read of the Librarian bar and the one thing they ask it to do.
class ILibrarianEditorLink {
public:
    // Kind of the selected tree node: 0 none, 1 top node, 2 root, 3 trash, 4 folder, 5 icon library.
    virtual int GetSelectedNodeKind() = 0;
    // The selected node's text (a folder's or a library's name).
    virtual CString GetSelectedNodeText() = 0;
    // The file-system path of the current folder.
    virtual CString GetCurrentFolder() = 0;
    // The current node is an icon library (its icon list is shown).
    virtual BOOL IsLibraryMode() = 0;
    // The current library is also open in a library window.
    virtual BOOL IsLibraryOpenInWindow() = 0;
    // The current library's icon list: a list box whose item data is the icon of each entry.
    virtual HWND GetIconList() = 0;
    // Reads the icons of the file into the current library under the name, inserted at position
    // (-1 appends); position receives where the added icon went. FALSE when nothing was added.
    virtual BOOL AddIconsFromFile(LPCWSTR path, LPCWSTR name, int& position) = 0;
    // The bar window that documents taken from the library are linked to.
    virtual CWnd* GetBarWindow() = 0;
    // What a document linked to the icon at a list position keeps as its source index: the
    // number by which the bar finds that icon again when the document is saved (here the
    // position itself; the program's Librarian answers with the icon's serial number).
    virtual int GetLinkIndex(int position) { return position; }

protected:
    ~ILibrarianEditorLink() = default;
};
extern ILibrarianEditorLink* g_librarianEditorLink;

// The commands are available: a Librarian is there and its selected node is neither the top
// node nor the trash.
BOOL LibrarianTakesItems();
// Enabling of the two commands for a document (the rules of their update handlers).
BOOL CanAddDocumentToLibrarian(const CIconDoc& doc);
BOOL CanAddImageObjectToLibrarian();

// Remembered for the run (not settings).
struct LibrarianEditorMemory {
    CString iconName;       // the last name typed for a Windows icon
    int macFormat = 0;      // 0 ".icns", 1 ".rsc", 2 ".bin"
    CString imageName;      // the last name typed for an image or strip
    int imageFormat = 0;    // its format index (13 image types)
};
extern LibrarianEditorMemory g_librarianEditorMemory;

// A typed name that may become a file name inside the Librarian folder: not empty, none of
// \ / : * ? " < > |, no "..", no device name.
BOOL IsSafeLibrarianFileName(const CString& name);
// A name typed for an icon: the text after its last dot goes unless it is "mask" or "clip".
CString IconNameWithoutExtension(const CString& name);
// The extension (dot included) of a format index of the image dialog; BMP outside 1..12.
LPCWSTR LibrarianImageExtension(int formatIndex);
// The format index of a file kind, -1 for kinds that are none of the thirteen.
int LibrarianImageFormatOfKind(int kind);
// folder + "\" (unless it ends with one) + name.
CString LibrarianTargetPath(const CString& folder, const CString& name);

// What the commands need of the view: whether Shift is held, the frame's recorded address (an
// address the document was opened from, else empty), the current image's index, dropping the
// floating selection, and recomposing the frame's title.
struct LibrarianCommandContext {
    BOOL shift = FALSE;
    CString frameAddress;
    int currentFormat = 0;
    std::function<void()> dropSelection;
    std::function<void()> refreshTitle;
};

// Add to the Librarian. TRUE when something was stored.
BOOL AddDocumentToLibrarian(CIconDoc& doc, const LibrarianCommandContext& context);
// Add to the Librarian as Image Object. TRUE when the file was written.
BOOL AddImageObjectToLibrarian(CIconDoc& doc, const LibrarianCommandContext& context);

// "Add a New Image Object to the Librarian" with the three types the command writes, in the
// order of its outcomes: PNG, JPEG 2000, Windows Bitmap.
class CDialAddImageObjectToLibrarian : public CDialAddNewImageObjectToLib {
public:
    explicit CDialAddImageObjectToLibrarian(CWnd* parent = nullptr);
};
