/*
 * Lets the user choose a host version, a plug-in folder and the sub-folder option before an
 * installation. One base class does the work; the two derived classes supply only a dialog
 * template and the first string id of their version list. The browse button writes straight into
 * the folder edit, so m_folder follows at the next saving data exchange.
 */
#include "shell/PluginDialogs.h"
#include "common/SystemInfo.h"
#include "resources/download_ids.h"
#include <commctrl.h>
#include <shlobj.h>

BEGIN_MESSAGE_MAP(CDialInstallPlugin, CQvDialog)
    ON_BN_CLICKED(IDC_PLUGIN_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CDialInstallPlugin::CDialInstallPlugin(UINT templateId, UINT firstVersionsId, CWnd* parent)
    : CQvDialog(templateId, parent), m_firstVersionsId(firstVersionsId)
{
}

CDialInstallPhotoshopPlugin::CDialInstallPhotoshopPlugin(CWnd* parent)
    : CDialInstallPlugin(IDD_INSTALL_PHOTOSHOP_PLUGIN, IDS_PHOTOSHOP_VERSIONS, parent)
{
}

CDialInstallIllustratorPlugin::CDialInstallIllustratorPlugin(CWnd* parent)
    : CDialInstallPlugin(IDD_INSTALL_ILLUSTRATOR_PLUGIN, IDS_ILLUSTRATOR_VERSIONS, parent)
{
}

void CDialInstallPlugin::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // Filled only while loading, and before DDX_CBIndex, which can select m_version only among
    // entries that already exist.
    if (!pDX->m_bSaveAndValidate) FillComboFromStringIds(IDC_PLUGIN_VERSION, m_firstVersionsId, 2);
    DDX_Text(pDX, IDC_PLUGIN_FOLDER, m_folder);
    DDX_Check(pDX, IDC_PLUGIN_SUBFOLDER, m_subFolder);
    DDX_CBIndex(pDX, IDC_PLUGIN_VERSION, m_version);
}

BOOL CDialInstallPlugin::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    // the installation asks for elevation
    if (IsWindowsVersionAtLeast(0))
        if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) ::SendMessageW(ok, BCM_SETSHIELD, 0, TRUE);
    return result;
}

void CDialInstallPlugin::OnBrowse() { BrowseForFolderIntoEdit(m_hWnd); }

void BrowseForFolderIntoEdit(HWND dialog)
{
    HWND edit = ::GetDlgItem(dialog, IDC_PLUGIN_FOLDER);
    if (!edit) return;
    WCHAR name[MAX_PATH] = {};
    ::GetWindowTextW(edit, name, MAX_PATH);
    CString title;
    title.LoadString(IDS_CHOOSE_DESTINATION_FOLDER);
    BROWSEINFOW info = {};
    info.hwndOwner = dialog;
    info.pszDisplayName = name;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = BrowseFolderInitCallback;
    // A separate copy is needed because the shell writes the chosen display name into the name
    // buffer. It must outlive the browser call, since the callback receives only its pointer.
    CString start(name);
    info.lParam = reinterpret_cast<LPARAM>(start.GetString());
    LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
    // Null means the browser was cancelled; the edit keeps its text.
    if (!chosen) return;
    WCHAR path[MAX_PATH] = {};
    const BOOL ok = SHGetPathFromIDListW(chosen, path);
    // The item list belongs to the caller and is freed before the result is tested, so that both
    // exits release it.
    CoTaskMemFree(chosen);
    if (!ok) return;
    ::SetWindowTextW(edit, path);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}
