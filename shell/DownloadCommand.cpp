#include "shell/DownloadCommand.h"
#include "common/FileKinds.h"
#include "shell/App.h"
#include "shell/dialogs/DownloadPrompts.h"
#include "ui/MessageBox.h"

namespace {
const UINT IDS_FILE_TYPE_NOT_SUPPORTED = 55296;
}

void RunDownloadCommand(OpenAddressFunction open)
{
    CDialDownloadFile dialog(AfxGetMainWnd());
    if (dialog.DoModal() != IDOK) return;
    CString address = dialog.m_address;
    address.Trim(u' ');
    if (address.IsEmpty()) return;
    if (GetFileKindClass(address) != 0) {
        if (open) open(address);
        return;
    }
    CString format, text;
    if (!format.LoadString(IDS_FILE_TYPE_NOT_SUPPORTED))
        format = u"File \"%s\" cannot be opened.\nThis file type is not supported by Quelvar Orvanta.";
    text.Format(format, address.GetString());
    AppMessageBoxText(text, MB_OK | MB_ICONERROR);
}

void CQvApp::OnFileDownload()
{
    RunDownloadCommand([](const CString& address) {
        if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(address);
    });
}
