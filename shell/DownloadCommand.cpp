/*
 * Sees one address prompt through to its end: a cancelled or blank entry leaves silently, a known
 * kind goes to the callback, and another address is named in an error box.
 */
#include "shell/DownloadCommand.h"
#include "common/FileKinds.h"
#include "resources/docframes_ids.h"
#include "shell/dialogs/DownloadPrompts.h"
#include "ui/MessageBox.h"

void RunDownloadCommand(OpenAddressFunction open)
{
    CDialDownloadFile dialog(AfxGetMainWnd());
    if (dialog.DoModal() != IDOK) return;
    CString address = dialog.m_address;
    address.Trim(u' ');
    if (address.IsEmpty()) return;
    if (GetFileKindClass(address) != 0) {
        // With a null callback a supported address has no effect and shows no message.
        if (open) open(address);
        return;
    }
    CString format, text;
    format.LoadString(IDS_FILE_NOT_SUPPORTED);
    text.Format(format, address.GetString());
    AppMessageBoxText(text, MB_OK | MB_ICONERROR);
}
