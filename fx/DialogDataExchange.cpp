// Dialog data exchange (DDX_) and validation (DDV_), and CWnd::UpdateData.
#include "fx/Dialog.h"
#include "fx/WndThreadState.h"
#include "resources/fxwin_ids.h"
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <string>

// Copies data between a dialog's members and its controls, and checks what was read. UpdateData
// makes one CDataExchange and hands it to DoDataExchange, where DDX_ calls prepare a control and
// copy one way, and DDV_ calls test the value. The CDataExchange remembers the control prepared
// last, so a DDV_ call must come straight after the DDX_ call of its value. A failure throws
// CUserException, which leaves the rest of DoDataExchange undone and makes UpdateData return
// FALSE; members read before it keep their new values.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // controls changed here must not report back into the exchange (EN_CHANGE handlers that
    // read the controls again, for example)
    FxThreadState* pState = FxGetThreadState();
    // Kept and put back at the end, so an UpdateData of another window inside this one does not
    // lift the outer lockout.
    HWND hWndOldLockout = pState->hLockoutNotifyWindow;
    pState->hLockoutNotifyWindow = m_hWnd;
    BOOL bOK = FALSE;
    try {
        DoDataExchange(&dx);
        bOK = TRUE;
    } catch (CUserException* e) {
        e->Delete();   // a check failed and told the user
    }
    pState->hLockoutNotifyWindow = hWndOldLockout;
    return bOK;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (!hWndCtrl) AfxThrowUserException();   // a dialog without the control: nothing to exchange
    // Set only once the control is found, so after a throw the object still names the one before
    // it. The edit flag is cleared here, which is why PrepareEditCtrl sets it after this call.
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

void CDataExchange::Fail()
{
    // Callers show their message first and call this afterwards, because the box takes the focus
    // and would undo the choice made here. Toward the controls there is no faulty input, so the
    // focus stays and only the exception is thrown.
    if (m_bSaveAndValidate && m_idLastControl != 0) {
        HWND hWndLast = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl);
        if (hWndLast) {
            if (m_bEditLastControl) {
                // the user corrects the text: focus on it, all of it selected
                ::SetFocus(hWndLast);
                ::SendMessageW(hWndLast, EM_SETSEL, 0, -1);
            } else {
                ::SendMessageW(m_pDlgWnd->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hWndLast), 1);
            }
        }
    }
    AfxThrowUserException();
}

// --------------------------------------------------------------------------------------------- text

namespace {

CString ControlText(HWND hWnd)
{
    CString s;
    int n = ::GetWindowTextLengthW(hWnd);
    LPWSTR p = s.GetBuffer(n + 1);
    n = ::GetWindowTextW(hWnd, p, n + 1);
    s.ReleaseBuffer(n > 0 ? n : 0);
    return s;
}

// Sets the text only when it differs (no flicker, no needless change notices, caret kept).
void SetControlText(HWND hWnd, LPCWSTR lpszNew)
{
    if (ControlText(hWnd).Compare(lpszNew) != 0) ::SetWindowTextW(hWnd, lpszNew);
}

// The text as ASCII without the surrounding blanks; FALSE when it holds anything else.
bool AsciiTrimmed(const CString& text, std::string& out)
{
    CString t(text);
    t.Trim();
    out.clear();
    for (int i = 0; i < t.GetLength(); ++i) {
        WCHAR ch = t[i];
        // Without this test the cast below would turn other characters into digits: 0x0131 would
        // become 0x31, the digit 1. A zero would end the text early for the number parsers. Blank
        // text gives TRUE and an empty result, which the parsers refuse themselves.
        if (ch == 0 || ch > 0x7F) return false;
        out += static_cast<char>(ch);
    }
    return true;
}

// A whole decimal number: optional sign, digits, nothing else. FALSE on anything else or
// overflow of a 64-bit value.
bool ParseInteger(const CString& text, long long& value)
{
    std::string s;
    if (!AsciiTrimmed(text, s) || s.empty()) return false;
    size_t i = 0;
    if (s[0] == '+' || s[0] == '-') i = 1;
    if (i >= s.size()) return false;
    // The characters are checked before strtoll sees them, since strtoll would stop quietly at the
    // first odd one. So -42 passes, while 4 2, 1,000 and 12a fail; a sign alone was refused above.
    for (size_t k = i; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9') return false;
    }
    // strtoll reports overflow through errno but leaves it alone on success, so an old error must
    // be cleared first. On overflow value holds a limit and not the number, so callers use it only
    // after TRUE.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == 0;
}

bool ParseReal(const CString& text, double& value)
{
    std::string s;
    if (!AsciiTrimmed(text, s) || s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(s.c_str(), &end);
    // "nan", "inf" and hexadecimal forms are not numbers a user types in a dialog
    for (char ch : s) {
        // Together with the end test this leaves plain and exponent forms: 1e3 is 1000, but 1,5
        // and 0x10 fail on their characters, and 1e fails because strtod stops before the e. 1e999
        // overflows and is refused through errno.
        if (!(ch == '+' || ch == '-' || ch == '.' || ch == 'e' || ch == 'E' || (ch >= '0' && ch <= '9'))) return false;
    }
    return errno == 0 && end && *end == 0;
}

// Reads a signed integer within [minVal, maxVal] from the control or fails with nIDPrompt.
long long ReadInteger(CDataExchange* pDX, HWND hWndCtrl, long long minVal, long long maxVal, UINT nIDPrompt)
{
    long long v = 0;
    // Text that is no number and a number outside the limits get the same message. Fail does not
    // return, so v is handed back only when it passed.
    if (!ParseInteger(ControlText(hWndCtrl), v) || v < minVal || v > maxVal) {
        AfxMessageBox(nIDPrompt, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    return v;
}

// The range is checked in 64 bits before the cast narrows the value: for a short, 40000 is refused
// here and would otherwise become -25536. After a failure the member keeps its old value.
template <class T>
void TextSigned(CDataExchange* pDX, int nIDC, T& value, long long minVal, long long maxVal, UINT nIDPrompt)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<T>(ReadInteger(pDX, hWndCtrl, minVal, maxVal, nIDPrompt));
    } else {
        CString s;
        s.Format(u"%lld", static_cast<long long>(value));
        SetControlText(hWndCtrl, s);
    }
}

template <class T>
void TextUnsigned(CDataExchange* pDX, int nIDC, T& value, unsigned long long maxVal, UINT nIDPrompt)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // The lower limit 0 refuses -1 instead of wrapping it to a large number. maxVal must fit a
        // signed 64-bit value, since ReadInteger compares signed.
        value = static_cast<T>(ReadInteger(pDX, hWndCtrl, 0, static_cast<long long>(maxVal), nIDPrompt));
    } else {
        CString s;
        s.Format(u"%llu", static_cast<unsigned long long>(value));
        SetControlText(hWndCtrl, s);
    }
}

void TextReal(CDataExchange* pDX, int nIDC, double& value, int nDigits, double maxMagnitude)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!ParseReal(ControlText(hWndCtrl), v) || v > maxMagnitude || v < -maxMagnitude) {
            AfxMessageBox(AFX_IDP_PARSE_REAL, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = v;
    } else {
        CString s;
        // nDigits counts significant digits. With 6 of them 0.1 shows as 0.1, and 1234567 as
        // 1.23457e+06, a form that ParseReal reads back.
        s.Format(u"%.*g", nDigits, value);
        SetControlText(hWndCtrl, s);
    }
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(hWndCtrl);
    else
        SetControlText(hWndCtrl, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    TextSigned(pDX, nIDC, value, INT_MIN, INT_MAX, AFX_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    TextSigned(pDX, nIDC, value, LONG_MIN, LONG_MAX, AFX_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    TextSigned(pDX, nIDC, value, SHRT_MIN, SHRT_MAX, AFX_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    TextUnsigned(pDX, nIDC, value, UINT_MAX, AFX_IDP_PARSE_UINT);
}

void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    TextUnsigned(pDX, nIDC, value, 255, AFX_IDP_PARSE_BYTE);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    TextReal(pDX, nIDC, value, DBL_DIG, DBL_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    // TextReal needs a double, so a local one is used. When reading fails, the exception skips the
    // assignment below and the member is unchanged.
    double d = value;
    TextReal(pDX, nIDC, d, FLT_DIG, FLT_MAX);
    value = static_cast<float>(d);
}

// --------------------------------------------------------------------------------------------- buttons

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessageW(hWndCtrl, BM_GETCHECK, 0, 0));
    } else {
        // value is a reference, so a member holding 5 is itself set to 0 here, not only the
        // control.
        if (value < 0 || value > 2) value = 0;   // only unchecked, checked and indeterminate exist
        ::SendMessageW(hWndCtrl, BM_SETCHECK, value, 0);
    }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) value = -1;
    // the group runs from nIDC to the next control with WS_GROUP; only radio buttons count
    int iButton = 0;
    // The first button carries WS_GROUP itself, so the style can be tested only after the first
    // step; a plain while loop would end at once.
    do {
        // Controls that are not radio buttons get no index: with a button, a label and a button
        // the indexes are 0 and 1. Toward the controls each button is set, so -1 clears the whole
        // group.
        if (::SendMessageW(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageW(hWndCtrl, BM_GETCHECK, 0, 0) != 0) value = iButton;
            } else {
                ::SendMessageW(hWndCtrl, BM_SETCHECK, iButton == value, 0);
            }
            iButton++;
        }
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl && !(::GetWindowLongW(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

// --------------------------------------------------------------------------------------------- lists

// A number a control keeps (selection index, position): read with nGet, written with nSet,
// the value in wParam, or in lParam after a TRUE wParam (redraw) when bValueInLParam.
static void ExchangeNumber(CDataExchange* pDX, int nIDC, int& value, UINT nGet, UINT nSet, bool bValueInLParam)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(hWndCtrl, nGet, 0, 0));
    else if (bValueInLParam)
        ::SendMessageW(hWndCtrl, nSet, TRUE, value);
    else
        ::SendMessageW(hWndCtrl, nSet, static_cast<WPARAM>(value), 0);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    ExchangeNumber(pDX, nIDC, index, CB_GETCURSEL, CB_SETCURSEL, false);
}

static CString ComboItemText(HWND hWndCtrl, int nIndex)
{
    CString s;
    int n = static_cast<int>(::SendMessageW(hWndCtrl, CB_GETLBTEXTLEN, nIndex, 0));
    if (n == CB_ERR) return s;
    LPWSTR p = s.GetBuffer(n + 1);
    n = static_cast<int>(::SendMessageW(hWndCtrl, CB_GETLBTEXT, nIndex, reinterpret_cast<LPARAM>(p)));
    s.ReleaseBuffer(n == CB_ERR ? 0 : n);
    return s;
}

static void ComboString(CDataExchange* pDX, int nIDC, CString& value, UINT nFindMessage)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // Compared as a whole value, because CBS_DROPDOWNLIST (3) contains the bits of CBS_SIMPLE (1)
    // and CBS_DROPDOWN (2); a plain bit test would also be true for those.
    BOOL bDropList = (::GetWindowLongW(hWndCtrl, GWL_STYLE) & 0x0F) == CBS_DROPDOWNLIST;
    if (pDX->m_bSaveAndValidate) {
        if (bDropList) {
            int nIndex = static_cast<int>(::SendMessageW(hWndCtrl, CB_GETCURSEL, 0, 0));
            value = nIndex == CB_ERR ? CString() : ComboItemText(hWndCtrl, nIndex);
        } else {
            value = ControlText(hWndCtrl);
        }
    } else {
        // A start of -1 searches the whole list. CB_FINDSTRING takes a beginning, so Ar selects
        // Arial even in an editable box; CB_FINDSTRINGEXACT wants the whole text. Neither minds
        // case.
        int nIndex = static_cast<int>(::SendMessageW(hWndCtrl, nFindMessage, static_cast<WPARAM>(-1),
                                                     reinterpret_cast<LPARAM>(value.GetString())));
        if (nIndex != CB_ERR)
            ::SendMessageW(hWndCtrl, CB_SETCURSEL, nIndex, 0);
        else if (bDropList)
            ::SendMessageW(hWndCtrl, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        else
            SetControlText(hWndCtrl, value);   // an editable combo box shows any text
    }
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    ComboString(pDX, nIDC, value, CB_FINDSTRING);
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    ComboString(pDX, nIDC, value, CB_FINDSTRINGEXACT);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    ExchangeNumber(pDX, nIDC, index, LB_GETCURSEL, LB_SETCURSEL, false);
}

static void ListString(CDataExchange* pDX, int nIDC, CString& value, UINT nFindMessage)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Emptied first, so that no selection, or an item that cannot be read, gives an empty
        // string and not the old value.
        value.Empty();
        int nIndex = static_cast<int>(::SendMessageW(hWndCtrl, LB_GETCURSEL, 0, 0));
        if (nIndex == LB_ERR) return;
        int n = static_cast<int>(::SendMessageW(hWndCtrl, LB_GETTEXTLEN, nIndex, 0));
        if (n == LB_ERR) return;
        LPWSTR p = value.GetBuffer(n + 1);
        n = static_cast<int>(::SendMessageW(hWndCtrl, LB_GETTEXT, nIndex, reinterpret_cast<LPARAM>(p)));
        value.ReleaseBuffer(n == LB_ERR ? 0 : n);
    } else {
        int nIndex = static_cast<int>(::SendMessageW(hWndCtrl, nFindMessage, static_cast<WPARAM>(-1),
                                                     reinterpret_cast<LPARAM>(value.GetString())));
        ::SendMessageW(hWndCtrl, LB_SETCURSEL, nIndex == LB_ERR ? static_cast<WPARAM>(-1) : nIndex, 0);
    }
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    ListString(pDX, nIDC, value, LB_FINDSTRING);
}

void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    ListString(pDX, nIDC, value, LB_FINDSTRINGEXACT);
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    // TBM_SETPOS takes the redraw flag in wParam and the position in lParam, hence true.
    ExchangeNumber(pDX, nIDC, value, TBM_GETPOS, TBM_SETPOS, true);
}

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ::GetScrollPos(hWndCtrl, SB_CTL);
    else
        ::SetScrollPos(hWndCtrl, SB_CTL, value, TRUE);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // This returns before PrepareCtrl, so in later exchanges the control remembered is still the
    // one of an earlier DDX_ call.
    if (rControl.m_hWnd) return;   // bound already (a later exchange)
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl)) AfxThrowUserException();
}

// --------------------------------------------------------------------------------------------- validation

namespace {

[[noreturn]] void FailRange(CDataExchange* pDX, UINT nIDPrompt, const CString& minText, const CString& maxText)
{
    CString prompt;
    AfxFormatString2(prompt, nIDPrompt, minText, maxText);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDPrompt);
    pDX->Fail();
}

template <class T>
void CheckInteger(CDataExchange* pDX, T value, T minVal, T maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    // to_string has no form for BYTE or short and takes them as int, so a BYTE limit of 10 reads
    // 10 and not a character.
    FailRange(pDX, AFX_IDP_PARSE_INT_RANGE, CString(std::to_string(minVal).c_str()), CString(std::to_string(maxVal).c_str()));
}

void CheckReal(CDataExchange* pDX, double value, double minVal, double maxVal, int nDigits)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    CString lo, hi;
    lo.Format(u"%.*g", nDigits, minVal);
    hi.Format(u"%.*g", nDigits, maxVal);
    FailRange(pDX, AFX_IDP_PARSE_REAL_RANGE, lo, hi);
}

}  // namespace

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    CheckInteger(pDX, value, minVal, maxVal);
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    CheckInteger(pDX, value, minVal, maxVal);
}

void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal)
{
    CheckInteger(pDX, value, minVal, maxVal);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    CheckInteger(pDX, value, minVal, maxVal);
}

void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    CheckInteger(pDX, value, minVal, maxVal);
}

void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal)
{
    CheckInteger(pDX, value, minVal, maxVal);
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal)
{
    CheckReal(pDX, value, minVal, maxVal, DBL_DIG);
}

void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal)
{
    // With FLT_DIG a limit of 0.1f reads 0.1 in the message; with DBL_DIG it would read
    // 0.100000001490116.
    CheckReal(pDX, value, minVal, maxVal, FLT_DIG);
}

void DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    // The slider is found by m_idLastControl, so DDX_Slider must come just before. Only the second
    // message asks for a redraw, so the slider is not drawn with half of its new range.
    if (!pDX->m_bSaveAndValidate) {
        // members to controls: the slider of the last exchange gets the range
        if (HWND hWndCtrl = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, pDX->m_idLastControl)) {
            ::SendMessageW(hWndCtrl, TBM_SETRANGEMIN, FALSE, static_cast<LPARAM>(minVal));
            ::SendMessageW(hWndCtrl, TBM_SETRANGEMAX, TRUE, static_cast<LPARAM>(maxVal));
        }
        return;
    }
    CheckInteger(pDX, value, minVal, maxVal);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (!pDX->m_bSaveAndValidate) {
        // EM_LIMITTEXT holds back typing, not text set by the program, so the length is still
        // checked on reading. The edit flag keeps the message from controls prepared without it,
        // such as the combo boxes of DDX_CBString.
        if (pDX->m_bEditLastControl && pDX->m_idLastControl)
            ::SendDlgItemMessageW(pDX->m_pDlgWnd->m_hWnd, pDX->m_idLastControl, EM_LIMITTEXT, nChars, 0);
        return;
    }
    if (value.GetLength() <= nChars) return;
    CString count, prompt;
    count.Format(u"%d", nChars);
    AfxFormatString1(prompt, AFX_IDP_PARSE_STRING_SIZE, count);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
    pDX->Fail();
}
