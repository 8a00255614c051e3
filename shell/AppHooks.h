// The places where the application object and the main window call pieces of the program that
// live elsewhere: in higher layers (documents, views, the colour bar, the librarian) or in the
// shell's own windows and flows that its tests run without (the splash and welcome windows, the
// online update, the document download). Each member says who fills it. Everything is filled
// by InstallProgramHooks (app/ProgramHooks.cpp) before start-up, either itself ("app/") or
// through the install function of the layer named; a hook left null is a step that does
// nothing.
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
    // Registers the ten document templates in the program's order. app/
    void (*registerDocTemplates)(CWinApp& app) = nullptr;
    // The program's open routine for any path or address; null: the framework's opening.
    // shell: InstallDocumentShell
    CDocument* (*openDocumentFile)(LPCWSTR path) = nullptr;
    // Builds and shows the splash window ("ShowSplashScreen" set); FALSE when none was made.
    // shell: InstallSplashHooks (both)
    BOOL (*showSplash)() = nullptr;
    // Destroys the splash window (a key or click while it shows, or a start-up message).
    void (*closeSplash)() = nullptr;
    // Builds the welcome window's icon list. shell: InstallWelcomeHooks
    void (*buildStartupIcons)() = nullptr;
    // After an update: shows the what's-new page once. shell: InstallWelcomeHooks
    void (*showWhatsNew)() = nullptr;
    // Builds the twelve drawing tools; deletes them at exit. app/
    void (*buildDrawingTools)() = nullptr;
    void (*deleteDrawingTools)() = nullptr;
    // Lists the external image editors. shell: InstallDownloadHooks
    void (*listExternalEditors)() = nullptr;

    // ---- main window
    // Creates the welcome window as a child of the MDI client; returns its window.
    // shell: InstallWelcomeHooks
    HWND (*createWelcomeWindow)(HWND mdiClient) = nullptr;
    // The colour bar and the librarian bar, made in the frame (null on failure: the main
    // window is not created). The bars are deleted by deleteBar. app/, the Librarian bar by
    // libraries: InstallLibrarianBar
    CControlBar* (*createColorBar)(CFrameWnd* frame) = nullptr;
    CControlBar* (*createLibrarianBar)(CFrameWnd* frame) = nullptr;
    // Makes what the Librarian bar loads first (the system's small icons for its tree, the
    // pictures of its file list), on a second thread that start-up runs while it builds the
    // other windows; the bar waits for each where it needs it. libraries: InstallLibrarianBar
    void (*prepareLibrarianBar)() = nullptr;
    void (*deleteBar)(CControlBar* bar) = nullptr;
    // The colour bar follows an icon editor's current format, or forgets it and goes back to
    // true colour. app/
    void (*colorBarFollowView)(CControlBar* colorBar, CView* iconView) = nullptr;
    void (*colorBarLeaveView)(CControlBar* colorBar) = nullptr;
    // The colour bar's side of the swatch, palette and colour commands the main window routes.
    // app/
    class IColorBarCommandSink* (*colorBarCommandSink)(CControlBar* colorBar) = nullptr;
    // The librarian bar shows a folder given relative to the librarian root.
    // libraries: InstallLibrarianBar
    void (*librarianGoToFolder)(const CString& folder) = nullptr;
    // The online update: the newest version's text, or empty (runs on the update-check thread).
    // shell: InstallDownloadHooks (with runUpdate and downloadDocument)
    CString (*checkForNewVersion)() = nullptr;
    // The update flow: 0 from the new-version notice, 1 from "Check for Updates...".
    void (*runUpdate)(int interactive) = nullptr;
    // The new-version notice (its question, then the update flow on Yes). Left null: the main
    // window shows its own; tests put in theirs.
    void (*showNewVersionNotice)() = nullptr;
    // File > Download...: the document download dialog.
    void (*downloadDocument)() = nullptr;

    // ---- searches: the main window's find commands (in the computer, on the Internet, in the
    // Librarian and its dialog); null: they do nothing and are greyed. browser: InstallSearchHooks
    void (*runSearchCommand)(UINT id) = nullptr;
};
extern ShellHooks g_shellHooks;
