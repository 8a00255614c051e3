// CMainFrame: the program's one top-level window, an MDI frame holding the document windows in
// its MDI client, with the drawing-tools bar, the 1:1 preview bar, the colour bar, the librarian
// bar and the status bar around them. It receives a second instance's command line, runs the
// timer jobs and the idle update of the interface (status-bar layouts of the active view kind),
// draws long operations' progress in the status bar, and gives the views the area and cell in
// which they place their frames.
#pragma once
#include <windows.h>
#include <atomic>
#include <ctime>
#include <string>
#include <map>
#include "common/StatusProgress.h"
#include "fx/MDIFrameWnd.h"
#include "shell/frame/ColorBarCommands.h"
#include "shell/frame/CoolBarMain.h"
#include "shell/frame/DrawTools.h"
#include "shell/frame/PreviewBar.h"
#include "shell/frame/StatusBarEx.h"
#include "globals/SearchState.h"

class CView;
class CQvDialog;
struct MainRoute;

// What the idle update needs of the active document window's view. The views of the editors,
// the browser, the search results and the library and program files implement it.
class IMainFrameView {
public:
    enum Kind { kOther = 0, kIconEditor, kProgram, kLibrary, kBrowser, kFoundFiles, kBitmap };
    virtual int GetMainViewKind() const = 0;
    // Writes the pane texts of the status layout in force.
    virtual void UpdateStatusBar() {}
    // Browser and found files: automatic previews are on and not all built yet.
    virtual BOOL ArePreviewsPending() const { return FALSE; }
    // Bitmap view: its mouse mode is the move mode.
    virtual BOOL IsMoveMode() const { return FALSE; }
    // The view's step of every idle pass (selection frame, browser step, found-files listing).
    virtual void OnMainIdle() {}
    // Places its own frame in the desktop (grid cell or arrangement) for "Reorganize Desktop Now".
    virtual void PlaceOwnFrame() {}

protected:
    ~IMainFrameView() = default;
};

// What the idle update and the hand-over need of the librarian bar.
class ILibrarianBarIdle {
public:
    // The focus is in one of its three lists (file list, icon list, folder tree).
    virtual BOOL HasFocusInLists(HWND focus) const = 0;
    // Its file list shows automatic previews and has not built them all.
    virtual BOOL ArePreviewsPending() const = 0;
    virtual void UpdateStatusBar() = 0;
    virtual void OnIdleUpdate() = 0;

protected:
    ~ILibrarianBarIdle() = default;
};

class CMainFrame : public CMDIFrameWnd, public IStatusProgressSink {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // The commands of the routing table (shell/MainRoutes.h) go where their entry says; the
    // others take the framework's routing through the active document window.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // ---- geometry of the document windows
    // Document windows (MDI children with an active view) not minimised; pMinimized receives
    // the number of minimised ones.
    int CountOpenChildren(int* pMinimized = nullptr);
    // The view's cell index in the desktop grid: among the document windows in the same
    // minimised state, those created before its frame; 0 while one window is maximised.
    int GetChildRank(CView* pView);
    // The MDI client's client area less the rows of minimised document windows.
    void GetArrangeArea(CRect& rect);
    void SubclassMdiClient();
    // Repaints every window two levels down and the windows inside them (a window that clips its
    // children would leave them unpainted where one of its ancestors erased over them); with
    // screenArea, only what lies in that rectangle of the screen.
    void RepaintAllViews(const RECT* screenArea = nullptr);
    void RefreshRecentLists();
    // Refills the recently-used combo from the recently-used list.
    void FillRecentCombo();
    // Keeps the recently-used combo on the active document's address; a file browser's folder
    // that the list lacks is shown as a temporary first item with this picture.
    void UpdateAddressCombo(BOOL bForce);
    static constexpr int kTemporaryAddressPicture = 15;
    // Order in which the MDI client created the window (-1 when not known).
    int GetCreationIndex(HWND hWndChild) const;

    // ---- timer jobs and idle update
    void RunTimerJobs();
    void UpdateIdleUI();
    BOOL SetStatusLayout0();
    BOOL SetStatusLayout1();
    BOOL SetStatusLayout2();
    BOOL SetStatusLayout3();
    BOOL SetStatusLayout4();
    BOOL SetStatusLayout10();
    BOOL SetStatusLayout11();
    BOOL SetStatusLayout20();
    BOOL SetStatusLayout22();
    BOOL SetStatusLayout23();
    // Installs a layout: pane 0 takes what the others (widths at 96 dpi) leave.
    BOOL InstallStatusLayout(int layout, const int* widths, int count);
    // The path of the plug-ins' transfer file in the user's temporary folder.
    static CString TransferFilePath();

    // ---- status-bar progress
    void BeginStatusProgress(LPCWSTR text) override;
    void StepStatusProgress(UINT done, UINT total) override;
    void EndStatusProgress() override;
    void DrawStatusProgress();
    // Cells that fit a first pane of that width: what the text (130) or its absence (30)
    // leaves, in cells of 4 pixels, at most 100.
    static int ProgressCellCount(int paneWidth, BOOL hasText);

    // ---- commands of no document (window arrangement, librarian forwarders, focus routing,
    // favourites, paste as image, links, notes, window cycling, the new-version notice)
    // Handles (or updates) a command of the routing table that the main window carries out or
    // hands on itself; FALSE for the others.
    BOOL RouteMainCommand(UINT id, int code, void* extra);
    // A focus-routed command: to the Librarian bar, the address box or the active view.
    BOOL RouteFocusCommand(const MainRoute& route, UINT id, BOOL update, CCmdUI* ui);
    // Whether the window a focus-routed command goes to has a handler for what it becomes.
    BOOL FocusRouteHandled(const MainRoute& route, AFX_CMDHANDLERINFO* pHandlerInfo);
    void OnReorganizeDesktopNow();
    void ToggleLibrarian();
    // Adds the document of that view kind and path to the favourites (asking its name).
    void AddFavorite(int kind, const CString& path);
    // Asks the name until it is new and not empty; FALSE when the user gives up.
    BOOL AskFavoriteName(CString& name, const CString& path, int existing);
    void ShowNote(UINT id);
    void ShowNewVersionNotice();
    void OnNextWindow(BOOL previous);
    // The Ctrl key went up: the window cycle's start becomes the window to come back to.
    void OnCtrlReleased();
    CMDIChildWnd* NextDocumentFrame(HWND from, BOOL toLast) const;

    // ---- the full-screen preview of list items
    void ShowFullScreenItem(HWND list, int index);
    void CloseFullScreen();
    CWnd* m_pFullScreen = nullptr;
    CWnd* m_pFullScreenPrevious = nullptr;
    HWND m_hWndFullScreenList = nullptr;
    HWND m_hWndFullScreenPreviousList = nullptr;
    int m_nFullScreenIndex = 0;
    BOOL m_bFullScreenSwitching = FALSE;
    BOOL m_bFullScreenReady = TRUE;

    // ---- the second instance's command line
    // The text of a finished hand-over: the librarian folder or the open routine.
    void OnCommandLineText(CString text);

    // Status layout in force (-1 before creation).
    int m_nStatusLayout = -1;
    // Progress state.
    int m_nProgressCells = 0;
    int m_nLastDrawnCells = -1;
    BOOL m_bProgressActive = FALSE;
    BOOL m_bProgressAvailable = FALSE;
    int m_nProgressPercent = 0;
    int m_nProgressCellCount = 0;
    CString m_strProgressText;
    CString m_strProgressSaved;
    int m_nProgressDraws = 0;   // drawings since the start (for the status bar's owner)

    HWND m_hWndMdiClientHooked = nullptr;
    // Where the window is made, hidden: where it will be shown, so that its bars are laid out
    // once, at their final size (set before LoadFrame; FALSE leaves the default place).
    BOOL m_bCreateAtPlacement = FALSE;
    WINDOWPLACEMENT m_createPlacement = {};
    UINT_PTR m_nTimerId = 0;
    UINT m_nTick = 0;
    int m_nTrimStarts = 0;
    int m_nUpdateStarts = 0;
    BOOL m_bInIdleUpdate = FALSE;

    CMyCoolBar m_wndCoolBar;
    CString m_strShownAddress;   // the address the recently-used combo last showed
    CStatusBarEx m_wndStatusBar;
    CDrawTools m_wndDrawTools;
    CToolBarApercu m_wndPreviewBar;
    CControlBar* m_pColorBar = nullptr;
    CControlBar* m_pLibrarianBar = nullptr;
    HWND m_hWndWelcome = nullptr;
    CColorBarCommands m_colorCommands;

    // The hand-over buffer: up to 32,767 units (the longest command line); a longer text is
    // dropped whole.
    std::u16string m_commandLine;
    BOOL m_bCommandLineOverflow = FALSE;

    // ---- the searches' end
    // The records the two search progress dialogs share with their workers; the done handlers
    // read whether the search was cancelled from them.
    SearchProgress m_librarianSearchProgress;
    SearchProgress m_computerSearchProgress;
    // WM_QV_LIBRARIANSEARCHDONE, WM_QV_COMPUTERSEARCHDONE (no arguments): a cancelled search
    // with results asks whether to show them, a finished one without results says so; found
    // files that are to be shown open in a new found-files window; the document windows are
    // re-arranged at the next idle pass in every case. Return 0.
    afx_msg LRESULT OnLibrarianSearchDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnComputerSearchDone(WPARAM wParam, LPARAM lParam);

protected:
    // Seconds since the C run-time's epoch; tests put in their own clock.
    virtual time_t Now() const;
    // The two worker threads of the timer; FALSE when the thread could not be made.
    virtual BOOL StartTrimThread();
    virtual BOOL StartUpdateCheckThread();
    // The views and bars as the idle update sees them.
    virtual IMainFrameView* GetIdleView(CView* pView) const;
    virtual ILibrarianBarIdle* GetLibrarianIdle() const;
    // The dialogs of the commands; tests put in their answers.
    virtual int RunFavoriteDialog(CQvDialog& dialog, CString& name);
    // A one-time note; TRUE when its "Do not prompt in the future" box was ticked.
    virtual BOOL RunNoteDialog(UINT id);
    // The program-file notices: kind 1 gives the dialog's result, kind 0 whether its box was
    // ticked.
    virtual int RunProgramInfoDialog(int kind);

    afx_msg LRESULT OnFullScreenClosed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFullScreenStep(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProgramInfo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppCommand(WPARAM wParam, LPARAM lParam);

    afx_msg int OnCreate(LPCREATESTRUCTW lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnSysColorChange();
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg LRESULT OnCommandLineChar(WPARAM wParam, LPARAM lParam);
    afx_msg void OnUpdateStatusPane(CCmdUI* pCmdUI);
    afx_msg void OnViewWelcome();
    afx_msg void OnUpdateViewWelcome(CCmdUI* pCmdUI);
    afx_msg BOOL OnBarToggle(UINT nID);
    afx_msg void OnHideDockedBar();
    afx_msg void OnUpdateBarToggle(CCmdUI* pCmdUI);
    afx_msg void OnNewVersionNotice();
    afx_msg void OnInstallPhotoshopPlugin();
    afx_msg void OnInstallIllustratorPlugin();
    afx_msg void OnUpdateInstallPlugin(CCmdUI* pCmdUI);
    afx_msg void OnCheckForUpdates();
    afx_msg void OnPreferences();
    afx_msg void OnUpdateHookedCommand(CCmdUI* pCmdUI);
    afx_msg void OnCoolBarBand(UINT nID);
    afx_msg void OnUpdateCoolBarBand(CCmdUI* pCmdUI);
    afx_msg void OnToolbarLabels(UINT nID);
    afx_msg void OnUpdateToolbarLabels(CCmdUI* pCmdUI);
    afx_msg void OnCustomizeToolbar(UINT nID);
    afx_msg void OnUpdateCustomizeToolbar(CCmdUI* pCmdUI);
    afx_msg void OnPreviewFloatingOnly();
    afx_msg void OnUpdatePreviewFloatingOnly(CCmdUI* pCmdUI);
    afx_msg void OnPreview128();
    afx_msg void OnUpdatePreview128(CCmdUI* pCmdUI);
    afx_msg void OnPreview256();
    afx_msg void OnUpdatePreview256(CCmdUI* pCmdUI);
    // searches: the find commands go to the searches' hook
    afx_msg BOOL OnSearchCommand(UINT nID);
    afx_msg void OnUpdateSearchCommand(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    std::map<HWND, int> m_creationIndex;
    int m_nNextCreationIndex = 0;
    friend LRESULT CALLBACK MdiClientWndProc(HWND, UINT, WPARAM, LPARAM);

private:
    BOOL CreateBars();
    // Floats the preview bar near the main window's bottom right corner.
    void FloatPreviewBar();
    void PlaceSideDockBarsFirst();
    void LayOutDrawToolsRows();
    void UpdateStatusForFocus();
};

extern CMainFrame* g_mainFrame;
extern time_t g_startTime;

// The update check's shared state: the newest version found (handed over under a lock) and the
// flags of the thread.
CString GetNewVersionText();
void SetNewVersionText(const CString& text);
extern std::atomic<LONG> g_updateCheckRunning;
extern std::atomic<LONG> g_newVersionNoticePending;
// The update-check thread: asks the online update for the newest version and leaves its text.
DWORD WINAPI UpdateCheckThreadProc(LPVOID);
