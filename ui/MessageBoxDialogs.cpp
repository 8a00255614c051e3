#include "ui/MessageBoxDialogs.h"
#include "common/DisplayScale.h"
#include "fx/Resource.h"
#include "image/Composite.h"
#include "image/codecs/SvgRender.h"
#include "resources/messages_ids.h"
#include "resources/resource.h"
#include "globals/AppGlobals.h"

namespace {

// The strip lives until the process ends; it is made at the first painting that succeeds.
HGLOBAL s_symbolStrip = nullptr;

}  // namespace

HGLOBAL GetMessageSymbolStrip()
{
    if (!s_symbolStrip)
        s_symbolStrip = LoadSvgResourceToDib(g_darkMode ? u"symbols_notes_dark" : u"symbols_notes", 1.7 * g_dpiScale);
    return s_symbolStrip;
}

void SplitMessageTitle(const CString& text, CString& title, CString& message)
{
    const int bar = text.Find(u'|');
    if (text.IsEmpty() || bar < 0) {
        title.Empty();
        message = text;
        return;
    }
    title = text.Left(bar);
    message = text.Mid(bar + 1);
}

// ----------------------------------------------------------------------------- shared set-up

BEGIN_MESSAGE_MAP(CMessageDialogBase, CQvDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CMessageDialogBase::CMessageDialogBase(UINT templateId, int symbolCell) : CQvDialog(templateId), m_symbolCell(symbolCell) {}

void CMessageDialogBase::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) return;

    CString caption;
    AfxLoadString(IDS_PRODUCT_NAME, caption);
    SetWindowText(caption);

    const CString text = m_message;
    SplitMessageTitle(text, m_title, m_message);

    // the body's height at the width it is painted with
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    RECT measure = {0, 0, client.right - ScaleByDpi(110), 0};
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ oldFont = ::SelectObject(dc, g_uiFont09);
    ::DrawTextW(dc, m_message, m_message.GetLength(), &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(m_hWnd, dc);
    m_textHeight = measure.bottom;

    RECT window = {};
    ::GetWindowRect(m_hWnd, &window);
    const int titleSpace = ScaleByDpi(m_title.IsEmpty() ? 5 : 20);
    const int height = GrownHeight(window.bottom - window.top, m_textHeight, titleSpace);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // grown to its message, the box opens centred on the window that opened it (the main window,
    // or the dialog that asks), kept on that window's screen: a box centred on the desktop lies
    // beside a main window that does not fill the screen, and its growth moves it down
    CenterWindow();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);

    // the buttons sit in the band at the bottom, 24 pixels high, at an odd top
    ::GetClientRect(m_hWnd, &client);
    const int top = 2 * ((client.bottom - ScaleByDpi(34)) / 2) - 1;
    for (const int* id = ButtonIds(); *id; ++id) {
        HWND button = ::GetDlgItem(m_hWnd, *id);
        if (!button) continue;
        RECT r = {};
        ::GetWindowRect(button, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        ::SetWindowPos(button, nullptr, r.left, top, r.right - r.left, ScaleByDpi(24),
                       SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    }
    m_bandLine = client.bottom - ScaleByDpi(50);
}

void CMessageDialogBase::OnPaint()
{
    CPaintDC paint(this);
    HDC dc = paint.GetSafeHdc();
    if (!dc) return;
    if (HGLOBAL strip = GetMessageSymbolStrip()) {
        const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(strip));
        const int cellWidth = header ? header->biWidth / 4 : 0;
        const int height = header ? (header->biHeight < 0 ? -header->biHeight : header->biHeight) : 0;
        ::GlobalUnlock(strip);
        if (cellWidth > 0 && height > 0)
            AlphaBlendDib(dc, ScaleByDpi(20), ScaleByDpi(20), cellWidth, height, strip, m_symbolCell * cellWidth, 0, 0, 0, 255);
    }

    RECT r = {};
    ::GetClientRect(m_hWnd, &r);
    r.left += ScaleByDpi(90);
    r.top += ScaleByDpi(15);
    r.right -= ScaleByDpi(20);
    r.bottom -= ScaleByDpi(40);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ThemeColors.clrText);
    HGDIOBJ oldFont = nullptr;
    if (!m_title.IsEmpty()) {
        oldFont = ::SelectObject(dc, g_uiFont10);
        ::DrawTextW(dc, m_title, m_title.GetLength(), &r, DT_WORDBREAK | DT_NOPREFIX);
        r.top += ScaleByDpi(24);
        ::SelectObject(dc, g_uiFont09);
    } else {
        oldFont = ::SelectObject(dc, g_uiFont09);
        r.top += ScaleByDpi(7);
        // a short message is centred in the band beside the symbol
        if (m_textHeight < ScaleByDpi(45)) r.top += (ScaleByDpi(45) - m_textHeight) / 2;
    }
    ::DrawTextW(dc, m_message, m_message.GetLength(), &r, DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, oldFont);
    ::SetBkMode(dc, oldMode);
}

// ----------------------------------------------------------------------------- the two boxes

CDialMessageOk::CDialMessageOk() : CMessageDialogBase(IDD_MESSAGE_OK, kSymbolCellInformation) {}

int CDialMessageOk::GrownHeight(int templateHeight, int textHeight, int titleSpace) const
{
    const int least = templateHeight + ScaleByDpi(30);
    const int needed = templateHeight + textHeight + titleSpace;
    return needed > least ? needed : least;
}

const int* CDialMessageOk::ButtonIds() const
{
    static const int ids[] = {IDOK, 0};
    return ids;
}

CDialMessageYesNo::CDialMessageYesNo() : CMessageDialogBase(IDD_MESSAGE_YESNO, kSymbolCellQuestion) {}

int CDialMessageYesNo::GrownHeight(int templateHeight, int textHeight, int titleSpace) const
{
    const int least = templateHeight + ScaleByDpi(20);
    const int needed = templateHeight - ScaleByDpi(10) + textHeight + titleSpace;
    return needed > least ? needed : least;
}

const int* CDialMessageYesNo::ButtonIds() const
{
    static const int ids[] = {IDOK, IDCANCEL, 0};
    return ids;
}
