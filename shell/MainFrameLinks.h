// What the main window needs of pieces that live in higher layers: the librarian bar (its
// commands, fields and focus windows) and the full-screen preview of a list item. The pieces
// install themselves; without them the main window takes its "not there" paths (a missing
// librarian counts as hidden, no full-screen window opens).
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CCmdUI;
class CWnd;

class ILibrarianLink {
public:
    virtual BOOL IsBarVisible() const = 0;
    virtual void ShowBar(BOOL show) = 0;
    // The bar shows an icon library (its icon list) instead of its file list.
    virtual BOOL IsIconListMode() const = 0;
    // Its icon list holds icons and is enabled.
    virtual BOOL IsIconListUsable() const = 0;
    virtual HWND GetTreeWindow() const = 0;
    virtual HWND GetFileListWindow() const = 0;
    virtual HWND GetIconListWindow() const = 0;
    virtual int GetFileListCount() const = 0;
    // 0 large icons, 1 small icons, 2 list, 3 details.
    virtual int GetViewMode() const = 0;
    virtual void ApplyViewMode(int mode) = 0;
    // 0 monochrome, 1 16 colours, 2 256 colours, 3 true colours; 0 16x16, 1 32x32, 2 48x48.
    virtual int GetDisplayColors() const = 0;
    virtual int GetDisplaySize() const = 0;
    virtual void SetIconDisplay(int colors, int size) = 0;
    virtual int GetHistoryPosition() const = 0;
    virtual int GetHistoryLength() const = 0;
    // The bar's own handler and update handler of a command (ids as the menus send them).
    virtual void RunCommand(UINT id) = 0;
    virtual void UpdateCommand(UINT id, CCmdUI* pCmdUI) = 0;

protected:
    ~ILibrarianLink() = default;
};

// The librarian bar's link (null while there is no librarian bar).
extern ILibrarianLink* g_librarianLink;

// The full-screen preview of list items (file browser, librarian, search results).
struct FullScreenLinks {
    // The item is an image item (its data has flag 4); path receives its path.
    BOOL (*isImageItem)(HWND list, int index, CString& path) = nullptr;
    // Opens the path full screen, growing from start (screen coordinates); null on failure.
    CWnd* (*create)(const CString& path, const RECT& start) = nullptr;
    // The zoom mode the window shows.
    int (*getZoomMode)(CWnd* window) = nullptr;
    void (*destroy)(CWnd* window) = nullptr;
};
extern FullScreenLinks g_fullScreenLinks;

// Opens a pasted image as a new image project (NewImageDocumentFromImage when null); tests put
// in theirs. The image is the receiver's.
extern void (*g_newImageDocumentHook)(HGLOBAL image);
// Pastes the clipboard's image ("Quelvar DIB32 Data", else CF_DIB, else CF_BITMAP; 32-bit
// bitmaps made 24-bit) as a new image project; FALSE when nothing usable was there.
BOOL PasteClipboardAsNewImage();

// The window cycle of Ctrl+Tab: the document frame to come back to and the frame the last step
// started from.
extern HWND g_windowCycleReturn;
extern HWND g_windowCycleStart;
