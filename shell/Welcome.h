// The welcome window: while no document is open, the main window shows it inside its MDI client
// area. It holds buttons that create the common kinds of project and start the creation
// assistants, the recently opened files, the icon packs of the Librarian, a tip of the day and
// links to help pages. Its actions that create or open documents go to the main window as
// commands or through the actions the shell installs (WelcomeActions).
#pragma once
#include "ui/QvDialog.h"
#include "ui/QvPicture.h"
#include <vector>

// Stand-ins for the program's own routines that the welcome window calls (tests record the
// calls through them); a member left null calls the program's routine named beside it.
struct WelcomeActions {
    // GetFileKindImageIndex: a path's picture in g_imageList16, -1 for none.
    int (*kindImageIndex)(LPCWSTR path) = nullptr;
    // The application's OpenDocumentFile.
    void (*openDocument)(LPCWSTR path) = nullptr;
    // NewIconFromImageFile: 0 Windows, 1 Mac.
    void (*newIconFromImageFile)(int system) = nullptr;
    // PromptOpenFileNames, the multi-select open dialog.
    BOOL (*promptOpenFileNames)(CStringArray& files, CString& folder, UINT titleId, int filterType,
                                LPCWSTR defaultExt, CWnd* owner) = nullptr;
};
extern WelcomeActions g_welcomeActions;

// The tips of the day: 63 string-table texts in a fixed order.
constexpr int kTipCount = 63;
// The string id of tip index (0..62).
UINT TipStringId(int index);
// A stored tip index brought into the table's range (anything outside 0..62 starts at 0).
int NormalizeTipIndex(int stored);
// The text of the tip shown.
extern CString g_tipText;

// One entry of the icon-pack column: "label;address" (a web page) or "label;x;folder" (a folder
// below "Objects\" of the Librarian).
struct IconPackEntry {
    CString label;
    BOOL web = TRUE;
    CString address;   // a web entry's address; opened only when it is an "https://" address
    CString folder;    // a Librarian entry's folder name
};
IconPackEntry ParseIconPackEntry(const CString& text);
// An entry's folder name that stays below "Objects\" of the Librarian: not empty, relative and
// without ".." parts.
BOOL IsIconPackFolderSafe(const CString& folder);
// The icon-pack list, read once per run from section "image-objects", keys "1".."8", with the
// string-table defaults.
extern CStringArray g_iconPacks;
void LoadIconPackList();

// Opens an address of the maker's web pages with the shell when it is an "https://" address;
// FALSE (and nothing happens) otherwise.
// An https address without quotes or line breaks (the only kind handed to the shell).
BOOL IsHttpsAddress(const CString& address);
BOOL OpenHttpsAddress(const CString& address);

// The template names' pop-up of button 1005: at most 30 names, commands 50200 + index; with
// no template, the one greyed item "(empty)".
HMENU BuildTemplateMenu();

// The welcome window's pictures: squares of g_uiIconSize cut from "STARTUPWINDOWICONS" (with
// the display-scale suffix), their lightness inverted in dark mode. Start-up builds them once.
extern CImageList g_startupIcons;
void BuildStartupIcons();

class CQvStartupDialog : public CQvDialog {
public:
    CQvStartupDialog();
    ~CQvStartupDialog() override;

    CDIB m_logo;
    std::vector<CQvFlyoverButton*> m_recentButtons;
    CQvFlyoverButton* m_openFilesButton = nullptr;
    std::vector<CQvFlyoverButton*> m_packButtons;

    // Creates the window (hidden) as a child of the MDI client.
    BOOL CreateInClient(CWnd* mdiClient);
    // Destroys the recent-file buttons and "Open Files..." and builds the column anew from
    // g_recentAddresses.
    void RebuildRecentButtons();
    // The main window that receives the window's commands: the top-level window it lives in,
    // else the application's main window.
    CWnd* CommandWindow() const;

    BOOL OnInitDialog() override;

    // The window's size in an area of cx x cy pixels: the size its template gives it, but no
    // larger than the area; what it then cannot show it scrolls (scroll bars included).
    CSize FittedSize(int cx, int cy) const;
    CSize m_contentSize;   // the client size the template gives: everything the window shows
    CSize m_frameSize;     // the window's size less its client size
    CPoint m_scroll;       // how far the contents are scrolled

protected:
    void OnOK() override {}
    void OnCancel() override {}
    CQvFlyoverButton* AddButton(int id, const CString& text, CImageList* images, int image, const CRect& rect);
    void BuildColumn(int anchorId, int firstId, const UINT* stringIds, const int* pictures, int count);
    void BuildIconPackColumn();
    void GreyLinksWithoutAddress();
    // Widens the buttons of a column together to the widest label, up to the client x `right`.
    void WidenColumn(const std::vector<CQvFlyoverButton*>& buttons, int right);
    // Widens each left-aligned link whose text is wider than it, up to the next control to its right.
    void WidenLinksToTheirTexts();
    // Sets the scroll bars for the client size and scrolls back what a larger size shows.
    void UpdateScrollBars();
    void ScrollContentsTo(int x, int y);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void RunAction(int id);
    void RunIconPack(int index);
    void RunSeveralImages(int system);

    afx_msg LRESULT OnFlyoverClick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRunAction(WPARAM wParam, LPARAM lParam);
    afx_msg void OnNextTip();
    afx_msg void OnClearList();
    afx_msg void OnHideWindow();
    afx_msg void OnMakerLink(UINT id);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()

private:
    CImageList m_fileKindImages;   // borrows g_imageList16
    BOOL m_updatingScrollBars = FALSE;
};

// The one welcome window of the run.
extern CQvStartupDialog g_startupDialog;

// The main window's MDI client takes the welcome window: creates it (hidden); its window, or
// null when it could not be created.
HWND CreateWelcomeWindow(HWND mdiClient);
// Places the welcome window in the MDI client's area: centred, its top left corner never above
// or left of the area's; the program's welcome window is made no larger than the area and
// scrolls what it cannot show. Any other window keeps its size.
void PlaceWelcomeWindow(HWND client, HWND welcome);
// Hides the welcome window (before a new document is made or a file opened).
void HideWelcomeWindow();
// The recently-used list changed: the welcome window builds its recent-files column anew.
void RebuildWelcomeRecentButtons();

// Puts the welcome window, its pictures and the what's-new page into the application's start-up,
// the main window and the new-document commands (g_shellHooks, g_shellDocumentHooks).
void InstallWelcomeHooks();
