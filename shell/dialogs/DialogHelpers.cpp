/*
 * Exchanges a colour button with a field, mirrors one edit into another, enables groups of
 * controls and asks for a file to open. The file prompt goes through the replaceable pointer
 * g_openPrompt, shared by all dialogs that use it and set to the system dialog at first.
 */
#include "shell/dialogs/DialogHelpers.h"
#include "common/PathUtils.h"
#include "fx/FileDialog.h"
#include "ui/ColorButton.h"

void DDX_DialogColor(CDataExchange* pDX, int nIDC, CQvColorButton& button, COLORREF& color)
{
    DDX_Control(pDX, nIDC, button);
    if (pDX->m_bSaveAndValidate) {
        // Only the 24 colour bits are kept: 0x02FFFFFF is stored as 0x00FFFFFF.
        color = button.m_color & 0xFFFFFF;
        return;
    }
    button.m_color = color;
    button.Invalidate();
}

void CSquareSizeLink::Copy(HWND dialog, int fromId, int toId)
{
    if (m_copying) return;
    WCHAR text[101] = {};
    GetDlgItemTextW(dialog, fromId, text, 101);
    // SetDlgItemTextW raises the target's EN_CHANGE before it returns, and its handler may call
    // Copy the other way round; the flag stops that call, which would otherwise bounce back
    // endlessly.
    m_copying = TRUE;
    SetDlgItemTextW(dialog, toId, text);
    m_copying = FALSE;
}

void EnableDialogControls(CQvDialog& dialog, std::initializer_list<int> ids, BOOL enable)
{
    for (int id : ids)
        if (HWND control = ::GetDlgItem(dialog.m_hWnd, id)) dialog.EnableControl(control, enable);
}

namespace {

BOOL SystemOpenPrompt(HWND owner, LPCWSTR title, LPCWSTR filter, LPCWSTR defaultExtension, LPCWSTR initialFolder,
                      CString& path)
{
    CFileDialog dialog(TRUE, defaultExtension, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter,
                       owner ? CWnd::FromHandle(owner) : nullptr);
    // This string must live until DoModal returns, because lpstrInitialDir points into its buffer.
    const CString folder = path.IsEmpty() ? CString(initialFolder ? initialFolder : u"") : GetFolderPart(path);
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = folder.IsEmpty() ? nullptr : folder.GetString();
    if (dialog.DoModal() != IDOK) return FALSE;
    path = dialog.GetPathName();
    return TRUE;
}

DialogOpenPrompt g_openPrompt = SystemOpenPrompt;

}  // namespace

BOOL PromptOpenFileForDialog(HWND owner, LPCWSTR title, LPCWSTR filter, LPCWSTR defaultExtension, LPCWSTR initialFolder,
                             CString& path)
{
    return g_openPrompt(owner, title, filter, defaultExtension, initialFolder, path);
}

DialogOpenPrompt SetDialogOpenPrompt(DialogOpenPrompt prompt)
{
    DialogOpenPrompt previous = g_openPrompt;
    g_openPrompt = prompt ? prompt : SystemOpenPrompt;
    return previous;
}
