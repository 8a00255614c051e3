// Dialogs from templates, dialog data exchange and validation, and the framework's message box.
//
// CDialog runs a template of the current resource module (fx/Resource.h) modally (DoModal: the
// owner is disabled and the framework's own modal loop runs, so PreTranslateMessage of the
// dialog and its controls sees every key) or modeless (Create). OnInitDialog runs UpdateData
// (FALSE), which calls DoDataExchange: derived dialogs list DDX_ calls there, which copy between
// members and controls in the direction of pDX->m_bSaveAndValidate, and DDV_ calls, which check
// the value just read. A failed check shows the stock message (AfxMessageBox), puts the focus
// on the control and ends the exchange: UpdateData returns FALSE and OnOK keeps the dialog open.
#pragma once
#include "fx/Wnd.h"
#include "fx/Controls.h"

// ----- the framework's message box

// Shows the framework's messages (data validation). A handler set with
// AfxSetMessageBoxHandler answers instead of the system box (the program routes the messages to
// its own message boxes; tests answer them without a window).
typedef int (*AFX_MESSAGEBOX_HANDLER)(HWND hWndOwner, LPCWSTR lpszText, UINT nType, UINT nIDHelp);
// Returns the previous handler; null restores the system message box.
AFX_MESSAGEBOX_HANDLER AfxSetMessageBoxHandler(AFX_MESSAGEBOX_HANDLER pfnHandler);
int AfxMessageBox(LPCWSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
// The text of a string-table entry with %1 (and %2) replaced.
void AfxFormatString1(CString& rString, UINT nIDS, LPCWSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCWSTR lpsz1, LPCWSTR lpsz2);
// The format with %1 .. %9 replaced by the strings rglpsz[0] .. rglpsz[nString - 1] (a null one
// by nothing); any other % stays as it is.
void AfxFormatStrings(CString& rString, LPCWSTR lpszFormat, LPCWSTR const* rglpsz, int nString);

// Thrown by a failed data check (CDataExchange::Fail); UpdateData catches it.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException() = default;
};
[[noreturn]] void AfxThrowUserException();

// ----- data exchange

class CDataExchange {
public:
    BOOL m_bSaveAndValidate;   // TRUE: controls to members (and checks); FALSE: members to controls
    CWnd* m_pDlgWnd;           // the dialog (or page) whose controls are exchanged

    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // The control of that id, remembered as the one a failed check returns to; throws
    // CUserException when the dialog has no such control.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Puts the focus on the last prepared control (selecting an edit's text) and ends the
    // exchange.
    [[noreturn]] void Fail();

    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);   // also DWORD (the same type here)
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
// check box state: 0, 1 or 2 (indeterminate)
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// nIDC is the first radio button of a group (WS_GROUP); value the index of the checked one,
// -1 for none
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// an editable combo box: its text; a drop list: the selected item's text (reading back selects
// the first item that begins with the value)
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);
// Subclasses the template control with rControl once (the control keeps id, style and text).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Range checks of the value just read back (nothing happens when members go to controls,
// except that DDV_MaxChars limits the edit and DDV_MinMaxSlider sets the slider's range).
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal);
void DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);

// ----- dialogs

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    // The template is given later (Create, CreateIndirect, InitModalIndirect).
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modeless: FALSE when the template is missing or the window could not be created.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATEW lpDialogTemplate, CWnd* pParentWnd = nullptr, void* lpDialogInit = nullptr);
    // Modal run of an in-memory template.
    BOOL InitModalIndirect(LPCDLGTEMPLATEW lpDialogTemplate, CWnd* pParentWnd = nullptr);

    // Runs the dialog modally; the value given to EndDialog, -1 when it could not be shown.
    virtual INT_PTR DoModal();
    // Ends a modal run with nResult (or hides a modeless dialog).
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnSetFont(CFont* pFont);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Dialog units to pixels of this dialog's font.
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
    void NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID) { ::SendMessageW(m_hWnd, DM_SETDEFID, nID, 0); }
    DWORD GetDefID() const { return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0)); }
    void SetHelpID(UINT nIDR) { m_nIDHelp = nIDR; }

    LPCWSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    LPCDLGTEMPLATEW m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;

protected:
    virtual void OnOK();
    virtual void OnCancel();
    // creates the window from a template (under the creation hook)
    BOOL CreateDlgIndirect(LPCDLGTEMPLATEW lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst);
    // the template of m_lpszTemplateName, from the current resource module
    LPCDLGTEMPLATEW LoadTemplate(LPCWSTR lpszTemplateName, HINSTANCE* phInst) const;

    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT HandleSetFont(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// The dialog procedure of framework dialogs: their windows are subclassed, so it handles
// nothing itself.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
