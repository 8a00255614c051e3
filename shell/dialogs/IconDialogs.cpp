/*
 * Asks small questions for the icon commands and hands back the answers as member fields and the
 * DoModal result. The naming dialogs share the exchange of CDialLibraryName, while the derived
 * classes choose the template, the format texts and the starting format. A format combo is filled
 * before its index is exchanged, since an index can select only a row that exists. Some dialogs
 * end with a button's own id, so their callers have to expect more than IDOK and IDCANCEL.
 */
#include "shell/dialogs/IconDialogs.h"
#include "resources/shelldialogs_ids.h"

// ----- naming dialogs

CDialLibraryName::CDialLibraryName(UINT templateId, UINT formatListId, int formatListCount, CWnd* parent)
    : CQvDialog(templateId, parent), m_formatListId(formatListId), m_formatListCount(formatListCount)
{
}

void CDialLibraryName::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // A zero list id marks a template without a format combo; m_formatIndex then keeps its value.
    if (m_formatListId) {
        if (!pDX->m_bSaveAndValidate && !m_filled) {
            FillComboFromStringIds(IDC_LIBNAME_FORMAT, m_formatListId, m_formatListCount);
            m_filled = TRUE;
        }
        DDX_CBIndex(pDX, IDC_LIBNAME_FORMAT, m_formatIndex);
    }
    DDX_Text(pDX, IDC_LIBNAME_NAME, m_name);
    DDV_MaxChars(pDX, m_name, kLibraryNameMaxChars);
}

CDialAddIconToLib::CDialAddIconToLib(CWnd* parent) : CDialLibraryName(IDD_ADD_ICON_TO_LIB, 0, 0, parent) {}

BEGIN_MESSAGE_MAP(CDialAddImageToLib, CDialLibraryName)
    ON_BN_CLICKED(IDC_ADDIMAGE_CONVERT, OnConvert)
END_MESSAGE_MAP()

CDialAddImageToLib::CDialAddImageToLib(CWnd* parent) : CDialLibraryName(IDD_ADD_IMAGE_TO_LIB, 0, 0, parent) {}

void CDialAddImageToLib::OnConvert()
{
    // The exchange comes first so that m_name is filled for this result as well. A name over 120
    // characters makes it fail, and the dialog stays open.
    if (UpdateData(TRUE)) EndDialog(IDC_ADDIMAGE_CONVERT);
}

CDialAddIconToLibMac::CDialAddIconToLibMac(CWnd* parent)
    : CDialLibraryName(IDD_ADD_ICON_TO_LIB_MAC, IDS_MAC_FILE_FORMATS, 1, parent)
{
}

CDialAddNewImageObjectToLib::CDialAddNewImageObjectToLib(CWnd* parent)
    : CDialAddNewImageObjectToLib(IDD_ADD_IMAGE_OBJECT_TO_LIB, parent)
{
}

CDialAddNewImageObjectToLib::CDialAddNewImageObjectToLib(UINT templateId, CWnd* parent)
    : CDialLibraryName(templateId, IDS_IMAGE_FILE_FORMATS, 2, parent)
{
}

CDialAddNewImageConvertToLib::CDialAddNewImageConvertToLib(CWnd* parent)
    : CDialAddNewImageObjectToLib(IDD_ADD_IMAGE_CONVERT_TO_LIB, parent)
{
    // Set in the body because the field belongs to a base class. It is still -1 after OK if no
    // format was picked, so the caller must allow for that.
    m_formatIndex = -1;
}

// ----- Mac export format

CDialExportMacIconsFormat::CDialExportMacIconsFormat(CWnd* parent) : CQvDialog(IDD_EXPORT_MAC_FORMAT, parent) {}

void CDialExportMacIconsFormat::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate && !m_filled) {
        FillComboFromStringIds(IDC_LIBNAME_FORMAT, IDS_MAC_FILE_FORMATS, 1);
        m_filled = TRUE;
    }
    DDX_CBIndex(pDX, IDC_LIBNAME_FORMAT, m_formatIndex);
}

// ----- export of dragged icons

BEGIN_MESSAGE_MAP(CDialExtractIconsDragDrop, CQvDialog)
    ON_BN_CLICKED(IDC_EXTRACT_SEPARATE, OnModeClicked)
    ON_BN_CLICKED(IDC_EXTRACT_GROUPED, OnModeClicked)
END_MESSAGE_MAP()

CDialExtractIconsDragDrop::CDialExtractIconsDragDrop(CWnd* parent) : CQvDialog(IDD_EXTRACT_ICONS, parent) {}

CDialExtractIconsDragDrop::CDialExtractIconsDragDrop(UINT templateId, CWnd* parent) : CQvDialog(templateId, parent) {}

void CDialExtractIconsDragDrop::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LIBNAME_NAME, m_fileName);
    DDV_MaxChars(pDX, m_fileName, kLibraryNameMaxChars);
    // DDX_Radio counts from the first button of the group, so IDC_EXTRACT_SEPARATE gives 0 and the
    // button after it 1.
    DDX_Radio(pDX, IDC_EXTRACT_SEPARATE, m_mode);
}

BOOL CDialExtractIconsDragDrop::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    UpdateEnabling();
    if (m_mode == 1) {
        HWND edit = ::GetDlgItem(m_hWnd, IDC_LIBNAME_NAME);
        ::SetFocus(edit);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        // FALSE keeps the focus just set; TRUE would let the dialog manager give it to the default
        // control.
        return FALSE;
    }
    return TRUE;
}

void CDialExtractIconsDragDrop::UpdateEnabling()
{
    const BOOL grouped = m_mode == 1;
    for (int id : {IDC_LIBNAME_NAME, IDC_EXTRACT_NAME_LABEL, IDC_EXTRACT_ICL_TEXT}) EnableControl(::GetDlgItem(m_hWnd, id), grouped);
}

void CDialExtractIconsDragDrop::OnModeClicked()
{
    // Must come first: UpdateEnabling goes by m_mode, which holds the former choice until the
    // exchange has read the buttons.
    UpdateData(TRUE);
    UpdateEnabling();
}

// ----- missing library

BEGIN_MESSAGE_MAP(CDialAskToCreateIcl, CQvDialog)
    ON_BN_CLICKED(IDC_ASKCREATEICL_NO, OnNo)
END_MESSAGE_MAP()

CDialAskToCreateIcl::CDialAskToCreateIcl(LPCWSTR path, CWnd* parent) : CQvDialog(IDD_ASK_CREATE_ICL, parent), m_path(path) {}

BOOL CDialAskToCreateIcl::OnInitDialog()
{
    const BOOL result = CQvDialog::OnInitDialog();
    SetDlgItemText(IDC_ASKCREATEICL_PATH, m_path);
    return result;
}

// Ends with the button's own id, so that the caller can tell a refusal from Cancel.
void CDialAskToCreateIcl::OnNo() { EndDialog(IDC_ASKCREATEICL_NO); }

// ----- removal of icons

CDialDeleteIcons::CDialDeleteIcons(CWnd* parent) : CQvDialog(IDD_DELETE_ICONS, parent) {}

BOOL CDialDeleteIcons::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    return FALSE;  // no control is given the focus
}

// ----- trash icons

BEGIN_MESSAGE_MAP(CDialChangeTrashIcon, CQvDialog)
    ON_COMMAND_RANGE(IDC_TRASH_EMPTY, IDC_TRASH_FULL, OnChoice)
END_MESSAGE_MAP()

CDialChangeTrashIcon::CDialChangeTrashIcon(CWnd* parent) : CQvDialog(IDD_CHANGE_TRASH_ICON, parent) {}

// The id of the pressed button becomes the result. Any new button whose id lies within the mapped
// range would end the dialog too.
void CDialChangeTrashIcon::OnChoice(UINT id) { EndDialog(static_cast<int>(id)); }
