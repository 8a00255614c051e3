// Property sheets and pages with the look of the program's dialogs. A sheet skins its own push
// buttons (OK, Cancel, Apply: 4 pixels narrower, 23 high, left edge kept) and, in dark mode,
// paints its tab control itself; each page substitutes its controls by the skinned controls as a
// dialog does, gives its controls the body font and the fonts of their style characters, and
// colours its children by the dialog rules. The program's sheets derive from CQvPropertySheet and
// their pages from CQvPropertyPage.
#pragma once
#include "fx/PropSheet.h"
#include "ui/QvSkinnedChildren.h"
#include <vector>

class CQvPropertyPage : public CPropertyPage {
    DECLARE_DYNCREATE(CQvPropertyPage)
public:
    CQvPropertyPage();
    // The page's caption (its tab text) comes from its template.
    explicit CQvPropertyPage(UINT templateId);
    ~CQvPropertyPage() override;

    // ----- services for derived pages (they act on skinned children only)
    CWnd* GetSkinnedControl(int controlId) const;
    // The kind the child became, kSkinStandard for a window that is not a skinned child.
    int GetSkinnedKind(HWND window) const;
    void EnableControl(HWND window, BOOL enable);
    // Empties the skinned combo box and adds the ";"-separated pieces of one string-table text
    // (an empty piece is a separator line); nothing is added for an empty or missing text.
    void FillComboFromStringId(int controlId, UINT stringId);

    BOOL OnInitDialog() override;

    // Ids that keep their standard control (set before the page's window is made).
    std::vector<int> m_excludedIds;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The dialog's factory, except that push buttons are only shifted and sized (never moved
    // into a button band) and group boxes mark no band line.
    virtual void CreateSkinnedControl(HWND window, int controlId, int kind);

    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg BOOL OnQueryNewPalette();
    DECLARE_MESSAGE_MAP()

private:
    void PrepareLook(CDataExchange* pDX);
    void SubstituteChildren();
    BOOL IsControlExcluded(int controlId) const;

    BOOL m_skinned = FALSE;  // the one-shot preparation ran for the current window
    CDataExchange* m_pExchange = nullptr;
    CQvSkinnedChildren m_skinnedControls;
};

class CQvPropertySheet : public CPropertySheet {
    DECLARE_DYNAMIC(CQvPropertySheet)
public:
    // Caption from the string table, no parent window, the first page selected.
    explicit CQvPropertySheet(UINT captionId);
    ~CQvPropertySheet() override;

    BOOL OnInitDialog() override;
    // The dialog keys (no Enter rule); arrow keys outside a skinned edit reach the sheet only
    // for a skinned list box and are swallowed otherwise.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The kind of skinned control the window is: a button of the sheet or a control of one of
    // its skinned pages; kSkinStandard for any other window.
    int GetSkinnedKind(HWND window) const;

protected:
    // Subclasses one of the sheet's push buttons with a skinned button and sizes it.
    virtual void CreateSkinnedButton(HWND button);

    afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg BOOL OnQueryNewPalette();
    DECLARE_MESSAGE_MAP()

private:
    void SkinButtons();
    void PaintTabsDark();

    BOOL m_skinned = FALSE;  // the buttons were substituted for the current window
    CQvSkinnedChildren m_skinnedButtons;
};

// Fills the client area of a sheet or page with the dialog body colour (no bands, lines, logos
// or title); what both answer to WM_ERASEBKGND.
void FillQvSheetBackground(HWND window, HDC dc);

// The window procedure that paints a sheet's tab control in dark mode: the body colour, a frame,
// the tab texts (the current one strong) and an accent underline under the current tab. Other
// messages go to the procedure the tab control had before.
LRESULT CALLBACK TabControlDarkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
