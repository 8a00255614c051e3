// The main toolbar: its fixed button table, the customisable layout kept in the settings as two
// upper-case hexadecimal digits per button ("specs"/"MainToolbarZV2016"), the label modes, and
// the plain child window (CWndToolbarContainer) that hosts the toolbar control inside the cool
// bar, answers its notifications and passes its commands to the main window.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <vector>
#include "fx/Wnd.h"

constexpr int kMainToolbarButtonCount = 29;
// The buttons the toolbar can show, index 0 the separator; the label of entry k is string
// 59000 + k and its string index is k.
extern const TBBUTTON MainToolbarButtons[kMainToolbarButtonCount];
// The layout used when none is stored and by Reset.
extern const WCHAR kDefaultMainToolbarLayout[];

// The buttons of a layout text: one table entry per pair of hexadecimal digits; a trailing odd
// character is ignored and a pair that is not two upper-case digits or lies past the table is
// skipped.
std::vector<TBBUTTON> ParseMainToolbarLayout(LPCWSTR text);
// The stored layout (or the default one) as buttons.
std::vector<TBBUTTON> LoadMainToolbarLayout(BOOL useDefault);
// The layout text of a toolbar's buttons ("00" for a separator).
CString FormatMainToolbarLayout(HWND toolbar);
// Stores the main toolbar's buttons; does nothing while it does not exist or is empty.
void SaveMainToolbarLayout();
// (Re)builds the normal, hot and disabled image lists for the theme; a missing strip leaves its
// state with an empty list.
void LoadMainToolbarImages();
// Applies "CoolBarText" to the main toolbar (0 no labels, 1 labels under every button, 2 labels
// right of the BTNS_SHOWTEXT buttons), then its height to the cool bar's band 1001.
void ApplyToolbarLabelMode();
// Makes the toolbar's band as high as the rows of buttons the toolbar holds.
void FitMainToolbarBand();
// One button of the toolbar as the rows see it.
struct MainToolbarSlot {
    int width;
    bool separator;
};
// The buttons that end a row when the buttons are laid in rows no wider than the width: every
// row but the last ends at the returned index. A row is never empty, a row never ends with a
// separator (the separator where a row ends is left out), and a button wider than the width
// stands on a row of its own.
std::vector<int> MainToolbarRowBreaks(const std::vector<MainToolbarSlot>& slots, int width);
// Lays the main toolbar's buttons in as many rows as its width needs, then fits the band.
void LayOutMainToolbarRows();
// The context menu a drop-down button opens (20, 8, 9, 21, 24, or 10 for any other command).
int MainToolbarDropDownMenu(int command);

// The toolbar control and the rebar holding it (null while they do not exist).
extern HWND g_mainToolbar;
extern HWND g_mainRebar;

class CWndToolbarContainer : public CWnd {
public:
    CWndToolbarContainer() = default;
    ~CWndToolbarContainer() override;

    // Lays out the rows that a change of width asked for, now instead of when the posted
    // request arrives; nothing when none is pending.
    void LayOutPendingRows();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCTW lpcs);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT kLayOutRowsMessage = WM_APP + 0x51;
    BOOL m_rowsPending = FALSE;
    int m_rowsWidth = -1;   // this window's width when the toolbar's rows were last laid out
    LRESULT OnToolbarNotify(NMHDR* pHdr, BOOL& handled);
    void OnDropDown(NMTOOLBARW* pTb);
    LRESULT OnCustomDraw(NMTBCUSTOMDRAW* pDraw);
};

// Shows the bars' right-click menu (context menu 7) at a screen point, owned by the main window.
void ShowCoolBarContextMenu(POINT screenPoint);
// Subclasses a window of the cool bar so that a right click shows the bars' menu.
void SubclassForCoolBarMenu(HWND window);
