// The places where the application object and the main window call pieces of the program that
// live in higher layers (documents, views, the colour bar, the librarian, the splash and welcome
// windows, the online update). The program's entry (app/) installs them before start-up; a hook
// left null is a step that does nothing.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CWinApp;
class CDocument;
class CFrameWnd;
class CControlBar;
class CView;

struct ShellHooks {
    // ---- start-up and exit of the application
    // Registers the ten document templates in the program's order.
    void (*registerDocTemplates)(CWinApp& app) = nullptr;
    // The program's open routine for any path or address; null: the framework's opening.
    CDocument* (*openDocumentFile)(LPCWSTR path) = nullptr;
    // Builds and shows the splash window ("ShowSplashScreen" set); FALSE when none was made.
    BOOL (*showSplash)() = nullptr;
    // Destroys the splash window (a key or click while it shows, or a start-up message).
    void (*closeSplash)() = nullptr;
    // Builds the welcome window's icon list.
    void (*buildStartupIcons)() = nullptr;
    // After an update: shows the what's-new page once.
    void (*showWhatsNew)() = nullptr;
    // Builds the twelve drawing tools; deletes them at exit.
    void (*buildDrawingTools)() = nullptr;
    void (*deleteDrawingTools)() = nullptr;
    // Lists the external image editors.
    void (*listExternalEditors)() = nullptr;

    // ---- main window
    // Creates the welcome window as a child of the MDI client; returns its window.
    HWND (*createWelcomeWindow)(HWND mdiClient) = nullptr;
    // The colour bar and the librarian bar, made in the frame (null on failure: the main
    // window is not created). The bars are deleted by deleteBar.
    CControlBar* (*createColorBar)(CFrameWnd* frame) = nullptr;
    CControlBar* (*createLibrarianBar)(CFrameWnd* frame) = nullptr;
    void (*deleteBar)(CControlBar* bar) = nullptr;
    // The colour bar follows an icon editor's current format, or forgets it and goes back to
    // true colour.
    void (*colorBarFollowView)(CControlBar* colorBar, CView* iconView) = nullptr;
    void (*colorBarLeaveView)(CControlBar* colorBar) = nullptr;
    // The colour bar's side of the swatch, palette and colour commands the main window routes.
    class IColorBarCommandSink* (*colorBarCommandSink)(CControlBar* colorBar) = nullptr;
    // The librarian bar shows a folder given relative to the librarian root.
    void (*librarianGoToFolder)(const CString& folder) = nullptr;
    // The online update: the newest version's text, or empty (runs on the update-check thread).
    CString (*checkForNewVersion)() = nullptr;
    // The update flow: 0 from the new-version notice, 1 from "Check for Updates...".
    void (*runUpdate)(int interactive) = nullptr;
    // The new-version notice (its question, then the update flow on Yes).
    void (*showNewVersionNotice)() = nullptr;
    // File > Download...: the document download dialog.
    void (*downloadDocument)() = nullptr;

    // ---- searches: the main window's find commands (in the computer, on the Internet, in the
    // Librarian and its dialog); null: they do nothing and are greyed.
    void (*runSearchCommand)(UINT id) = nullptr;
};
extern ShellHooks g_shellHooks;
