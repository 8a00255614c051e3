/*
 * Edits a text with its face, size, bold and italic, and draws a live preview of it. Control
 * changes arrive in OnCommand, which rebuilds the preview font when needed and invalidates the
 * preview; the WM_DRAWITEM that follows reaches PaintPreview through OnWndMsg. Bold and italic are
 * exchanged directly with the caller's AddTextStyle, which must outlive the dialog, while text,
 * face and size go into members. The rich edit module has to be loaded before the window is
 * created, so the constructor does it.
 */
#include "shell/dialogs/InsertTextDialog.h"
#include "common/DrawPrimitives.h"
#include "resources/shelldialogs_ids.h"
#include <richedit.h>
#include <algorithm>

BOOL LoadRichEditModule()
{
    // The static loads the module once and keeps the outcome, even a failed one.
    static HMODULE module = LoadLibraryW(u"riched32.dll");
    return module != nullptr;
}

namespace {

// EnumFontsW calls this with the combo's window handle in lp. The nonzero result continues the
// enumeration, also after a face that is not offered.
int CALLBACK AddFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM lp)
{
    if (CDialInsertText::IsOfferedFontType(fontType))
        ::SendMessageW(reinterpret_cast<HWND>(lp), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
    return 1;
}

}  // namespace

CDialInsertText::CDialInsertText(AddTextStyle* style, CWnd* parent) : CQvDialog(IDD_INSERT_TEXT, parent), m_style(style)
{
    LoadRichEditModule();
}

CDialInsertText::~CDialInsertText()
{
    if (m_previewFont) DeleteObject(m_previewFont);
}

BOOL CDialInsertText::OnInitDialog()
{
    // the faces are listed before the first exchange puts the stored one into the combo
    HWND combo = ::GetDlgItem(m_hWnd, IDC_ADDTEXT_FONT);
    HDC dc = ::GetDC(m_hWnd);
    EnumFontsW(dc, nullptr, AddFace, reinterpret_cast<LPARAM>(combo));
    ::ReleaseDC(m_hWnd, dc);
    CQvDialog::OnInitDialog();
    // Without a match this is CB_ERR (-1), and CB_SETCURSEL with -1 clears the selection; a later
    // save then leaves m_fontName as it was.
    const LRESULT found = ::SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(m_fontName.GetString()));
    ::SendMessageW(combo, CB_SETCURSEL, found, 0);
    ::SendDlgItemMessageW(m_hWnd, IDC_ADDTEXT_SIZE_SPIN, UDM_SETRANGE32, 1, kAddTextMaxSize);
    BuildPreviewFont();
    return TRUE;
}

void CDialInsertText::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    AddTextStyle unused;
    // Without a caller's style the boxes are exchanged with a temporary object and their state is
    // dropped.
    AddTextStyle& style = m_style ? *m_style : unused;
    DDX_Check(pDX, IDC_ADDTEXT_BOLD, style.bold);
    DDX_Check(pDX, IDC_ADDTEXT_ITALIC, style.italic);
    HWND combo = ::GetDlgItem(m_hWnd, IDC_ADDTEXT_FONT);
    if (pDX->m_bSaveAndValidate) {
        const LRESULT item = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
        if (item >= 0) {
            const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, item, 0);
            if (length >= 0 && length < LF_FACESIZE * 4) {
                // CB_GETLBTEXTLEN does not count the terminating zero, hence the extra unit.
                std::vector<WCHAR> face(static_cast<size_t>(length) + 1);
                ::SendMessageW(combo, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(face.data()));
                m_fontName = face.data();
            }
        }
    }
    DDX_Text(pDX, IDC_ADDTEXT_SIZE, m_size);
    // On saving, a size out of range stops the exchange here: the marks and the face are already
    // stored, m_text is not yet read.
    DDV_MinMaxInt(pDX, m_size, 1, kAddTextMaxSize);
    HWND edit = ::GetDlgItem(m_hWnd, IDC_ADDTEXT_TEXT);
    if (!edit) return;
    if (pDX->m_bSaveAndValidate) {
        m_text = FetchText();
        return;
    }
    // A rich edit control sends EN_CHANGE only with ENM_CHANGE in its event mask; without it the
    // preview would not follow the typing.
    const LRESULT mask = ::SendMessageW(edit, EM_GETEVENTMASK, 0, 0);
    ::SendMessageW(edit, EM_SETEVENTMASK, 0, mask | ENM_CHANGE);
    SETTEXTEX set = {ST_DEFAULT, 1200};
    ::SendMessageW(edit, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&set), reinterpret_cast<LPARAM>(m_text.GetString()));
    CHARFORMATW format = {};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR;
    format.dwEffects = CFE_AUTOCOLOR;
    // yHeight is in twips, twentieths of a point, so 250 is 12.5 points. The edit box keeps this
    // format; the chosen font shows in the preview alone.
    format.yHeight = 250;
    lstrcpynW(format.szFaceName, u"Tahoma", LF_FACESIZE);
    ::SendMessageW(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
}

CString CDialInsertText::FetchText() const
{
    // at most 127 UTF-16 units and the terminating zero
    WCHAR buffer[kAddTextMaxUnits + 1] = {};
    GETTEXTEX get = {};
    // cb counts bytes, not characters: 128 units make 256 bytes, the terminating zero included.
    get.cb = sizeof(buffer);
    get.flags = GT_RAWTEXT;
    get.codepage = 1200;
    ::SendDlgItemMessageW(m_hWnd, IDC_ADDTEXT_TEXT, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(buffer));
    buffer[kAddTextMaxUnits] = 0;
    return CString(buffer);
}

// Reads the controls and not the members, which lag behind until the next save. If the font cannot
// be created, PaintPreview draws with the font already in the device context.
void CDialInsertText::BuildPreviewFont()
{
    if (m_previewFont) {
        DeleteObject(m_previewFont);
        m_previewFont = nullptr;
    }
    BOOL ok = FALSE;
    int size = static_cast<int>(::GetDlgItemInt(m_hWnd, IDC_ADDTEXT_SIZE, &ok, TRUE));
    if (!ok) size = 1;
    // The field may be empty or out of range while the user types, so the preview limits the size
    // for itself; an empty field gives 1.
    m_previewSize = std::clamp(size, 1, kAddTextPreviewMaxSize);
    HWND combo = ::GetDlgItem(m_hWnd, IDC_ADDTEXT_FONT);
    const LRESULT item = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    WCHAR face[LF_FACESIZE] = u"MS Sans Serif";
    // The name is copied only if it fits with its zero, so at most 31 characters; otherwise the
    // default face stays.
    if (item >= 0 && ::SendMessageW(combo, CB_GETLBTEXTLEN, item, 0) < LF_FACESIZE)
        ::SendMessageW(combo, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(face));
    m_previewFace = face;
    HDC screen = ::GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    LOGFONTW lf = {};
    // A negative height means character height without internal leading, as point sizes do: 12
    // points at 96 dpi give -16.
    lf.lfHeight = -MulDiv(m_previewSize, dpi, 72);
    lf.lfWeight = ::IsDlgButtonChecked(m_hWnd, IDC_ADDTEXT_BOLD) == BST_CHECKED ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = ::IsDlgButtonChecked(m_hWnd, IDC_ADDTEXT_ITALIC) == BST_CHECKED;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    m_previewFont = CreateFontIndirectW(&lf);
}

BOOL CDialInsertText::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    const BOOL rebuild = ((id == IDC_ADDTEXT_BOLD || id == IDC_ADDTEXT_ITALIC) && code == BN_CLICKED) ||
                         (id == IDC_ADDTEXT_FONT && code == CBN_SELCHANGE) || (id == IDC_ADDTEXT_SIZE && code == EN_CHANGE);
    if (rebuild) BuildPreviewFont();
    // A change of the text needs a repaint but no new font.
    if (rebuild || (id == IDC_ADDTEXT_TEXT && code == EN_CHANGE)) {
        ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_ADDTEXT_PREVIEW), nullptr, FALSE);
        return TRUE;
    }
    return CQvDialog::OnCommand(wParam, lParam);
}

BOOL CDialInsertText::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_HELP:
    case WM_CONTEXTMENU:
        if (pResult) *pResult = TRUE;
        return TRUE;  // no help and no menu here
    case WM_DRAWITEM:
        if (wParam == IDC_ADDTEXT_PREVIEW) {
            PaintPreview(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            if (pResult) *pResult = TRUE;
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CQvDialog::OnWndMsg(message, wParam, lParam, pResult);
}

void CDialInsertText::PaintPreview(LPDRAWITEMSTRUCT dis)
{
    HDC dc = dis->hDC;
    const int saved = SaveDC(dc);
    RECT r = dis->rcItem;
    InflateRect(&r, -4, -4);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawDoubleFrame(dc, r);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    if (m_previewFont) SelectObject(dc, m_previewFont);
    // Taken from the edit control, because m_text is not updated while the user types.
    const CString text = FetchText();
    RECT t = dis->rcItem;
    InflateRect(&t, -6, -6);
    DrawTextW(dc, text, text.GetLength(), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    // Also takes m_previewFont out of the device context, so that BuildPreviewFont can delete it
    // later.
    RestoreDC(dc, saved);
}
