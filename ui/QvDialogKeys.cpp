// Keys a dialog handles before the dialog manager: Enter on a skinned push button, Tab, and the
// number stepping of an edit followed by a spin control.
#include "ui/QvDialog.h"
#include "ui/DialogKeys.h"

BOOL CQvDialog::PreTranslateMessage(MSG* pMsg)
{
    const QvKeyRules rules;
    if (TranslateQvDialogKey(m_hWnd, *pMsg, rules, [this](HWND window) { return GetSkinnedKind(window); })) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}
