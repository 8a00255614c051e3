// The main window's cool bar: a rebar with the menu bar (band 1003), the main toolbar (band 1001,
// in its host window) and the recently-used bar (band 1002), a label and a ComboBoxEx32 that lists the recently used
// files, folders and addresses and opens a typed path or address on Enter.
#pragma once
#include <windows.h>
#include "ui/CoolBar.h"
#include "shell/frame/MainToolBar.h"
#include "shell/frame/MenuBar.h"

class CDocument;

class CWndRecentlyUsed : public CWnd {
public:
    CWndRecentlyUsed() = default;
    ~CWndRecentlyUsed() override;
    int GetLabelWidth() const { return m_nLabelWidth; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW lpcs);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnThemeChanged();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strLabel;
    int m_nLabelWidth = 0;
};

class CMyCoolBar : public CCoolBar {
    DECLARE_DYNAMIC(CMyCoolBar)
public:
    CMyCoolBar() = default;
    ~CMyCoolBar() override;

    CMenuBar m_wndMenuBar;
    CWndToolbarContainer* m_pToolbarHost = nullptr;
    CWndRecentlyUsed* m_pRecentBar = nullptr;

protected:
    int CreateRebarBands() override;
    DECLARE_MESSAGE_MAP()
};

// The recently-used combo and its edit (null while they do not exist).
extern HWND g_recentCombo;
extern HWND g_recentComboEdit;
// The combo box inside it, which draws its field and drop-down mark in the theme's colours.
extern HWND g_recentInnerCombo;
// Set while item 0 of the combo is the temporary address of the active file browser.
extern BOOL g_recentComboTemporaryItem;

// What Enter does with the typed text.
enum class TypedEntryAction { kNothing, kOpen, kOpenWebPage, kBadPath };
// Decides what a typed text opens: an address as it stands; a path with "/" made "\" that must
// be a full path when it holds a "\"; a bare name of a known file kind inside the current
// folder ("CurrentOpenDirectory"). target receives what to open. The whole text is taken.
TypedEntryAction ResolveTypedEntry(const CString& typed, CString& target);
// Runs Enter in the combo: resolves the text, reports a bad path (55486) and opens the target.
void OpenTypedEntry(const CString& typed);
// Runs the pick of combo row `row`: a missing file or folder asks 55068 (Yes removes it from the
// list), anything else is opened.
void OpenRecentEntry(int row);
// A text that begins with "http:", "ftp:", "www.", "ftp." or "https:" (any case).
BOOL IsAddressText(const CString& text);

// The open routine the bar uses (the application's open routine when null); tests put in theirs.
extern CDocument* (*g_recentlyUsedOpenHook)(LPCWSTR path);

// The bar commands of the main window on the cool bar (g_mainRebar):
// The position (0 to 3) of the band with that id, or -1.
int FindCoolBarBand(UINT bandId);
// Inverts the band's setting ("ShowCoolBarToolbar" for 1001, "ShowCoolBarRecents" for 1002),
// shows or hides the band and asks for a new arrangement; nothing when the band is not there.
void ToggleCoolBarBand(UINT bandId);
// The band's setting is on.
BOOL IsCoolBarBandOn(UINT bandId);
// Sets "CoolBarText" while the main toolbar is shown, applying it when it changed.
void SetToolbarLabelModeCommand(int mode);
