/*
 * Asks at the end of a job whether to see the compile messages, lists them on Yes, then empties
 * the log. The dialog reads g_compileLog itself while it initialises, so the log may be cleared
 * only after DoModal has returned. Its font is a member because the edit goes on drawing with the
 * handle after OnInitDialog ends.
 */
#include "ui/CompileMessages.h"
#include "common/CompileLog.h"
#include "resources/messages_ids.h"
#include "ui/MessageBox.h"
#include "ui/WholeCaption.h"

void OfferCompileMessages(UINT questionId)
{
    if (g_compileLog.GetSize() == 0) return;
    if (AppMessageBox(questionId ? questionId : IDS_SEE_COMPILE_MESSAGES, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        CDialViewMessages dialog;
        dialog.DoModal();
    }
    ClearCompileMessages();
}

CDialViewMessages::CDialViewMessages() : CQvDialog(IDD_VIEW_MESSAGES) {}

BOOL CDialViewMessages::OnInitDialog()
{
    const CWholeCaption caption(m_hWnd);
    const BOOL result = CQvDialog::OnInitDialog();
    caption.Restore();
    HWND edit = ::GetDlgItem(m_hWnd, IDC_VIEWMESSAGES_TEXT);
    if (!edit) return result;

    HDC screen = ::GetDC(nullptr);
    // A negative height asks for the character height without internal leading: 8 points at 96 dpi
    // give MulDiv(-8, 96, 72) = -11.
    const int height = MulDiv(-8, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, screen);
    if (m_font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, u"Courier New"))
        ::SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), TRUE);

    // a long log must not be cut at the field's default limit of text
    ::SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    for (INT_PTR i = 0; i < g_compileLog.GetSize(); ++i) {
        const CString line = g_compileLog[i] + u"\r\n";
        // Measured again for each line: an empty selection at the present end makes EM_REPLACESEL
        // append.
        const int end = ::GetWindowTextLengthW(edit);
        ::SendMessageW(edit, EM_SETSEL, end, end);
        ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
        ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(line)));
    }
    // the focus goes to the field with the caret after the last line (not all text selected)
    ::SetFocus(edit);
    const int end = ::GetWindowTextLengthW(edit);
    ::SendMessageW(edit, EM_SETSEL, end, end);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    // FALSE stops the dialog manager from moving the focus off the edit.
    return FALSE;
}
