// The File Associations, Librarian, Images, Temporary Files and Internet pages of the
// preferences, and the deletion of the preview cache files.
#include "shell/dialogs/PrefPages.h"
#include <objbase.h>
#include <shlobj.h>
#include "fx/Resource.h"
#include "fx/WaitCursor.h"
#include "globals/AppSettings.h"
#include "resources/prefs_ids.h"
#include "resources/settings_ids.h"
#include "shell/CacheTrim.h"
#include "ui/MessageBox.h"

// ============================================================================= File Associations

namespace {

// The system's window that lets the user choose which file types a program opens.
const CLSID kClsidAssociationUI = {0x1968106D, 0xF3B5, 0x44CF, {0x89, 0x0E, 0x11, 0x6F, 0xCB, 0x9E, 0xCE, 0xF1}};
const IID kIidAssociationUI = {0x1F76A169, 0xF994, 0x40AC, {0x8F, 0xC8, 0x09, 0x59, 0xE8, 0x87, 0x47, 0x10}};

// Declared by hand. A COM call goes by the position in the virtual table, so the method must stay
// the first one after the three of IUnknown and keep its signature and calling convention.
struct IAssociationUI : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE LaunchAdvancedAssociationUI(LPCWSTR appRegistryName) = 0;
};

}  // namespace

IMPLEMENT_DYNCREATE(CPropPageMediaFilesVista, CQvPropertyPage)

BEGIN_MESSAGE_MAP(CPropPageMediaFilesVista, CQvPropertyPage)
    ON_BN_CLICKED(IDC_PREF_SET_ASSOCIATIONS, OnSetFileAssociations)
END_MESSAGE_MAP()

CPropPageMediaFilesVista::CPropPageMediaFilesVista() : CQvPropertyPage(IDD_PREF_ASSOCIATIONS) {}

void CPropPageMediaFilesVista::OnSetFileAssociations()
{
    IAssociationUI* ui = nullptr;
    // COM must already be initialised on this thread; otherwise the creation fails and the handler
    // returns quietly.
    if (FAILED(::CoCreateInstance(kClsidAssociationUI, nullptr, CLSCTX_INPROC_SERVER, kIidAssociationUI,
                                  reinterpret_cast<void**>(&ui))) ||
        !ui)
        return;   // not available here: the button does nothing
    CString name;
    AfxLoadString(IDS_REGISTERED_APP_NAME, name);
    // Windows looks this name up among the registered applications, so the string must match the
    // name the program is registered under, not a display title. It is cut to 255 characters.
    if (name.GetLength() > 255) name = name.Left(255);
    ui->LaunchAdvancedAssociationUI(name);
    ui->Release();
}

// ============================================================================= Librarian

IMPLEMENT_DYNCREATE(CPropPageLibrarian, CQvPropertyPage)

BEGIN_MESSAGE_MAP(CPropPageLibrarian, CQvPropertyPage)
    ON_BN_CLICKED(IDC_PREF_LIBRARIAN_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CPropPageLibrarian::CPropPageLibrarian() : CQvPropertyPage(IDD_PREF_LIBRARIAN) {}

void CPropPageLibrarian::DoDataExchange(CDataExchange* pDX)
{
    CQvPropertyPage::DoDataExchange(pDX);
    // The path is plain text here: what OnBrowse writes into the field reaches the member only
    // when the page is saved.
    DDX_Text(pDX, IDC_PREF_LIBRARIAN_PATH, m_librarianLocation);
    DDX_Check(pDX, IDC_PREF_LIBRARIAN_ASK_DELETE, m_librarianAskDeletion);
    DDX_Check(pDX, IDC_PREF_LIBRARIAN_CONFIRM_SAVE, m_librarianConfirmSave);
    DDX_Check(pDX, IDC_PREF_LIBRARIAN_ITEM_INFO, m_librarianItemInformation);
}

void CPropPageLibrarian::OnBrowse()
{
    HWND field = ::GetDlgItem(m_hWnd, IDC_PREF_LIBRARIAN_PATH);
    WCHAR displayName[MAX_PATH] = {};
    ::GetWindowTextW(field, displayName, MAX_PATH);
    CString title;
    AfxLoadString(IDS_PREF_LIBRARIAN_BROWSE_TITLE, title);
    BROWSEINFOW info = {};
    info.hwndOwner = m_hWnd;
    // This is an output buffer that must hold MAX_PATH characters. It receives only the display
    // name of the folder; the full path comes from the returned item list.
    info.pszDisplayName = displayName;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST item = ::SHBrowseForFolderW(&info);
    // Null means the user cancelled, and the field keeps its text.
    if (!item) return;
    WCHAR path[MAX_PATH] = {};
    // The item list belongs to the caller. The result is kept in a variable so that the list is
    // freed on both outcomes, before the early return.
    const BOOL converted = ::SHGetPathFromIDListW(item, path);
    ::CoTaskMemFree(item);
    if (!converted) return;
    ::SetWindowTextW(field, path);
    ::SetFocus(field);
    ::SendMessageW(field, EM_SETSEL, 0, -1);
    ::SendMessageW(field, EM_SCROLLCARET, 0, 0);
}

// ============================================================================= Images

IMPLEMENT_DYNCREATE(CPropPageImage, CQvPropertyPage)

CPropPageImage::CPropPageImage() : CQvPropertyPage(IDD_PREF_IMAGES) {}

void CPropPageImage::DoDataExchange(CDataExchange* pDX)
{
    CQvPropertyPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_PREF_LOADER_EDITOR, m_defaultImageEditionWindowType);
    DDX_Radio(pDX, IDC_PREF_DISPLAY_SCALES, m_defaultImageSize);
    DDX_Text(pDX, IDC_PREF_JPEG_QUALITY, m_jpegQuality);
    // A value outside the range ends the exchange by exception: the fields above are then already
    // stored in their members, while those below are not read.
    DDV_MinMaxInt(pDX, m_jpegQuality, 1, 99);
    DDX_Text(pDX, IDC_PREF_WMF_WIDTH, m_defaultWmfCX);
    DDV_MinMaxInt(pDX, m_defaultWmfCX, 5, 5000);
    DDX_Text(pDX, IDC_PREF_WMF_HEIGHT, m_defaultWmfCY);
    DDV_MinMaxInt(pDX, m_defaultWmfCY, 5, 5000);
    DDX_Radio(pDX, IDC_PREF_PCD_MINI, m_photoCDSize);
    DDX_Check(pDX, IDC_PREF_BMP_V4, m_saveBmp32V4Header);
}

// ============================================================================= Temporary Files

IMPLEMENT_DYNCREATE(CPropPageTemporary, CQvPropertyPage)

BEGIN_MESSAGE_MAP(CPropPageTemporary, CQvPropertyPage)
    ON_BN_CLICKED(IDC_PREF_USE_TEMP_FILES, OnUseTempFiles)
    ON_BN_CLICKED(IDC_PREF_DELETE_FILES, OnDeleteFiles)
END_MESSAGE_MAP()

CPropPageTemporary::CPropPageTemporary() : CQvPropertyPage(IDD_PREF_TEMPORARY) {}

void CPropPageTemporary::DoDataExchange(CDataExchange* pDX)
{
    CQvPropertyPage::DoDataExchange(pDX);
    // The slider has the positions 0 to 20. As the member is TempSpace - 1, they stand for 1 to
    // 21. The range is set before the position because a trackbar keeps its position within its
    // range.
    if (!pDX->m_bSaveAndValidate)
        ::SendDlgItemMessageW(m_hWnd, IDC_PREF_TEMP_SPACE, TBM_SETRANGE, TRUE, MAKELPARAM(0, 20));
    DDX_Check(pDX, IDC_PREF_USE_TEMP_FILES, m_useTempFiles);
    DDX_Slider(pDX, IDC_PREF_TEMP_SPACE, m_tempSpaceIndex);
    DDX_Check(pDX, IDC_PREF_EXCLUDE_REMOVABLE, m_excludeTempFilesRemovable);
    DDX_Check(pDX, IDC_PREF_EXCLUDE_NETWORK, m_excludeTempFilesNetwork);
    // Comes after the exchange because it reads the check box, which must already show the loaded
    // value.
    if (!pDX->m_bSaveAndValidate) UpdateDependentControls();
}

void CPropPageTemporary::UpdateDependentControls()
{
    const BOOL enable = ::IsDlgButtonChecked(m_hWnd, IDC_PREF_USE_TEMP_FILES) == BST_CHECKED;
    // The delete button is in this list too, so cached previews can be deleted from here only
    // while the box is checked.
    for (int id : {IDC_PREF_TEMP_10MB, IDC_PREF_TEMP_100MB, IDC_PREF_TEMP_200MB, IDC_PREF_TEMP_SPACE, IDC_PREF_DELETE_FILES,
                   IDC_PREF_EXCLUDE_REMOVABLE, IDC_PREF_EXCLUDE_NETWORK})
        if (HWND control = ::GetDlgItem(m_hWnd, id)) EnableControl(control, enable);
}

void CPropPageTemporary::OnUseTempFiles()
{
    m_useTempFiles = ::IsDlgButtonChecked(m_hWnd, IDC_PREF_USE_TEMP_FILES) == BST_CHECKED;
    UpdateDependentControls();
}

void CPropPageTemporary::OnDeleteFiles()
{
    // The deletion follows the answer 1 immediately and does not wait for OK; Cancel on the sheet
    // cannot undo it.
    if (ShowMessageDialogId(IDS_PREF_ASK_DELETE_PREVIEWS, kMessageKindQuestion) != 1) return;
    CWaitCursor wait;
    DeletePreviewCacheFiles(g_previewCacheFolder);
}

// Goes through the one-character sub-folders of kCacheSubFolders, deletes the files that
// ForEachCacheFile reports, then tries to remove the bucket folders they were in. The sub-folders
// themselves stay.
int DeletePreviewCacheFiles(const CString& folder)
{
    // only an absolute folder that exists: an empty or relative setting must never reach
    // folders at the root of the current drive
    const bool absolute = (folder.GetLength() >= 3 && folder[1] == u':' && folder[2] == u'\\') ||
                          (folder.GetLength() >= 2 && folder[0] == u'\\' && folder[1] == u'\\');
    // "C:\Cache" and a network path with two leading backslashes pass; "C:Cache", "\Cache" and an
    // empty setting end here. The length tests come first so that no character past the end is
    // read.
    if (!absolute) return 0;
    const DWORD attributes = ::GetFileAttributesW(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
    // Trailing backslashes are dropped before names are joined on: "C:\Cache\" becomes "C:\Cache".
    // Stopping at three characters keeps "C:\" a root, as "C:" would mean the current folder of
    // that drive.
    CString base = folder;
    while (base.GetLength() > 3 && base[base.GetLength() - 1] == u'\\') base = base.Left(base.GetLength() - 1);
    int deleted = 0;
    for (const char16_t* c = kCacheSubFolders; *c; ++c) {
        // Declared inside the loop so that the marks start empty for each sub-folder.
        bool buckets[256] = {};
        ForEachCacheFile(base, *c, [&](int bucket, const WIN32_FIND_DATAW& found) {
            const CString path = CacheFilePathIn(base, *c, bucket, found.cFileName);
            ::SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
            // DeleteFileW refuses read-only files, which is why the attributes are reset first. A
            // file that still cannot be deleted, for instance because it is open, is not counted
            // and the walk goes on.
            if (::DeleteFileW(path)) ++deleted;
            // A negative bucket has no place in the array. The mark is set even if the deletion
            // failed, which does no harm because a folder with contents is not removed.
            if (bucket >= 0) buckets[bucket] = true;
            return true;
        });
        // the emptied bucket folders go too (a folder still holding other files stays)
        for (int b = 0; b < 256; ++b) {
            // Buckets where no file was reported are left alone. For the others no test for
            // emptiness is needed, as RemoveDirectoryW fails on a folder that still holds
            // something.
            if (!buckets[b]) continue;
            const CString inBucket = CacheFilePathIn(base, *c, b, u"");
            ::RemoveDirectoryW(inBucket.Left(inBucket.GetLength() - 1));
        }
    }
    return deleted;
}

// ============================================================================= Internet

IMPLEMENT_DYNCREATE(CPropPageInternet, CQvPropertyPage)

BEGIN_MESSAGE_MAP(CPropPageInternet, CQvPropertyPage)
    ON_BN_CLICKED(IDC_PREF_USE_PROXY, OnUseProxy)
END_MESSAGE_MAP()

CPropPageInternet::CPropPageInternet() : CQvPropertyPage(IDD_PREF_INTERNET) {}

void CPropPageInternet::DoDataExchange(CDataExchange* pDX)
{
    CQvPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PREF_USE_PROXY, m_useProxyAuthentication);
    // Name and password are exchanged whether or not the box is checked, so switching the proxy
    // login off does not clear them.
    DDX_Text(pDX, IDC_PREF_PROXY_USER, m_login);
    DDX_Text(pDX, IDC_PREF_PROXY_PASSWORD, m_password);
    if (!pDX->m_bSaveAndValidate) UpdateDependentControls();
}

void CPropPageInternet::UpdateDependentControls()
{
    const BOOL enable = ::IsDlgButtonChecked(m_hWnd, IDC_PREF_USE_PROXY) == BST_CHECKED;
    // The labels are switched together with their fields, so the whole group looks disabled.
    for (int id : {IDC_PREF_PROXY_USER_LABEL, IDC_PREF_PROXY_USER, IDC_PREF_PROXY_PASSWORD_LABEL, IDC_PREF_PROXY_PASSWORD})
        if (HWND control = ::GetDlgItem(m_hWnd, id)) EnableControl(control, enable);
}

void CPropPageInternet::OnUseProxy()
{
    // Keeps the member in step with the click; the dependent fields then follow the check box
    // itself.
    m_useProxyAuthentication = ::IsDlgButtonChecked(m_hWnd, IDC_PREF_USE_PROXY) == BST_CHECKED;
    UpdateDependentControls();
}
