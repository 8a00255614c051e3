/*
 * Asks which of four kinds of project to create and lets a second dialog choose the kind offered
 * by default. A kind is a number from 0 to 3 that indexes every table here, so their entries must
 * keep the same order. Clicking a command link turns its id into a kind, stores it in m_kind and
 * closes the dialog with IDOK. The second dialog only reports its choice; OnSetDefault of the
 * first one writes it to AppSettings.
 */
#include "shell/dialogs/NewProjectDialog.h"
#include "globals/AppSettings.h"
#include "image/codecs/ResourceImages.h"
#include "ui/MessageBox.h"
#include "resources/docframes_ids.h"
#include "resources/shelldialogs_ids.h"

namespace {

const int kQuestionLinks[4] = {IDC_NEWPROJECT_WINDOWS, IDC_NEWPROJECT_MAC, IDC_NEWPROJECT_IMAGE, IDC_NEWPROJECT_STRIP};
// The image and strip links have the same ids in both dialogs but the first two differ, so each
// dialog has to search its own table.
const int kDefaultLinks[4] = {IDC_NEWPROJECTDEF_WINDOWS, IDC_NEWPROJECTDEF_MAC, IDC_NEWPROJECT_IMAGE,
                              IDC_NEWPROJECT_STRIP};
const UINT kProjectNotes[4] = {IDS_NEWPROJECT_NOTE_WINDOWS, IDS_NEWPROJECT_NOTE_MAC, IDS_NEWPROJECT_NOTE_IMAGE,
                        IDS_NEWPROJECT_NOTE_STRIP};
const char16_t* const kPictures[4] = {u"BUTTONWIN", u"BUTTONMAC", u"BUTTONIMG", u"BUTTONTBF"};

// Gives -1 for an id that is not a link of the table, which callers use to tell links from other
// controls.
int KindOfLink(const int (&links)[4], UINT id)
{
    for (int k = 0; k < 4; ++k)
        if (links[k] == static_cast<int>(id)) return k;
    return -1;
}

// Makes the link of the kind the default command link with the focus; the others plain links.
void SetDefaultLink(HWND dialog, const int (&links)[4], int kind)
{
    for (int k = 0; k < 4; ++k) {
        HWND link = ::GetDlgItem(dialog, links[k]);
        if (!link) continue;
        // The old button type is cleared first, since the types are values and not flags that
        // could be combined. Only the low word is passed on, where the button styles are.
        const LONG_PTR style = ::GetWindowLongPtrW(link, GWL_STYLE) & ~static_cast<LONG_PTR>(BS_TYPEMASK);
        ::SendMessageW(link, BM_SETSTYLE, (style & 0xFFFF) | (k == kind ? BS_DEFCOMMANDLINK : BS_COMMANDLINK), TRUE);
    }
    // A kind outside 0 to 3 leaves four plain links and the focus where it was.
    if (kind >= 0 && kind < 4)
        if (HWND link = ::GetDlgItem(dialog, links[kind])) ::SetFocus(link);
}

}  // namespace

int NewProjectLinkOfKind(int kind)
{
    // 0 stands for no link, for a kind out of range.
    return kind >= 0 && kind < 4 ? kQuestionLinks[kind] : 0;
}

int DefaultProjectLinkOfKind(int kind)
{
    return kind >= 0 && kind < 4 ? kDefaultLinks[kind] : 0;
}

// ----- the question

BEGIN_MESSAGE_MAP(CDialNewIcon_Vista, CQvDialog)
    ON_COMMAND_EX(IDC_NEWPROJECT_WINDOWS, OnLink)
    ON_COMMAND_EX(IDC_NEWPROJECT_MAC, OnLink)
    ON_COMMAND_EX(IDC_NEWPROJECT_IMAGE, OnLink)
    ON_COMMAND_EX(IDC_NEWPROJECT_STRIP, OnLink)
    ON_BN_CLICKED(IDC_NEWPROJECT_SETDEFAULT, OnSetDefault)
END_MESSAGE_MAP()

CDialNewIcon_Vista::CDialNewIcon_Vista(CWnd* parent) : CQvDialog(IDD_NEW_PROJECT, parent)
{
    // the links keep the system's own look
    for (int id : kQuestionLinks) m_excludedIds.push_back(id);
}

CDialNewIcon_Vista::~CDialNewIcon_Vista()
{
    // The links only refer to their bitmaps, so this dialog owns them and must keep them for as
    // long as the links show them.
    for (HBITMAP& picture : m_pictures)
        if (picture) ::DeleteObject(picture);
}

void CDialNewIcon_Vista::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_NEWPROJECT_NOPROMPT, m_doNotPrompt);
}

BOOL CDialNewIcon_Vista::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    for (int k = 0; k < 4; ++k) {
        HWND link = ::GetDlgItem(m_hWnd, kQuestionLinks[k]);
        // A link absent from the dialog is skipped, and its picture entry is not loaded.
        if (!link) continue;
        CString note;
        note.LoadString(kProjectNotes[k]);
        ::SendMessageW(link, BCM_SETNOTE, 0, reinterpret_cast<LPARAM>(note.GetString()));
        m_pictures[k] = LoadPngResourceByNameToBitmap(kPictures[k]);
        // If the picture cannot be loaded the link simply shows its text and note.
        if (m_pictures[k]) ::SendMessageW(link, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_pictures[k]));
    }
    // Follows the loop so that the styles and the focus are set on finished links, using the
    // m_kind the caller put in.
    MakeDefaultLink(m_kind);
    return FALSE;   // the default link keeps the focus
}

void CDialNewIcon_Vista::MakeDefaultLink(int kind)
{
    SetDefaultLink(m_hWnd, kQuestionLinks, kind);
}

BOOL CDialNewIcon_Vista::OnLink(UINT id)
{
    const int kind = KindOfLink(kQuestionLinks, id);
    // FALSE passes the command on to other handlers.
    if (kind < 0) return FALSE;
    m_kind = kind;
    // EndDialog saves no fields by itself, so the check box is read here; otherwise m_doNotPrompt
    // would keep its value from before the dialog.
    m_doNotPrompt = ::IsDlgButtonChecked(m_hWnd, IDC_NEWPROJECT_NOPROMPT) == BST_CHECKED;
    EndDialog(IDOK);
    return TRUE;
}

void CDialNewIcon_Vista::OnSetDefault()
{
    CDialNewIcon_VistaSetDef dialog(this);
    // The second dialog starts from the stored default, not from the link now marked in this one.
    dialog.m_kind = AppSettings.newIconType;
    // Cancelling changes neither the setting nor the marked link.
    if (dialog.DoModal() != IDOK) return;
    AppSettings.newIconType = dialog.m_kind;
    // This dialog stays open, so the new default is marked here too and the user can still pick
    // another kind.
    m_kind = dialog.m_kind;
    MakeDefaultLink(m_kind);
    ShowMessageDialogId(IDS_NEW_DEFAULTS_SAVED, 2);
}

// ----- the default kind

BEGIN_MESSAGE_MAP(CDialNewIcon_VistaSetDef, CQvDialog)
    ON_COMMAND_EX(IDC_NEWPROJECTDEF_WINDOWS, OnLink)
    ON_COMMAND_EX(IDC_NEWPROJECTDEF_MAC, OnLink)
    ON_COMMAND_EX(IDC_NEWPROJECT_IMAGE, OnLink)
    ON_COMMAND_EX(IDC_NEWPROJECT_STRIP, OnLink)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDialNewIcon_VistaSetDef::CDialNewIcon_VistaSetDef(CWnd* parent) : CQvDialog(IDD_NEW_PROJECT_DEFAULT, parent)
{
    // The base class leaves the listed ids alone, as in the first dialog.
    for (int id : kDefaultLinks) m_excludedIds.push_back(id);
}

BOOL CDialNewIcon_VistaSetDef::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    SetDefaultLink(m_hWnd, kDefaultLinks, m_kind);
    // FALSE keeps the focus that SetDefaultLink has just set; TRUE would move it to the first
    // control.
    return FALSE;
}

BOOL CDialNewIcon_VistaSetDef::OnLink(UINT id)
{
    const int kind = KindOfLink(kDefaultLinks, id);
    if (kind < 0) return FALSE;
    // The caller reads m_kind after IDOK; on cancel it ignores it.
    m_kind = kind;
    EndDialog(IDOK);
    return TRUE;
}

HBRUSH CDialNewIcon_VistaSetDef::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The links get a white background and everything else the base class's. A stock brush is not
    // owned, so it needs no deleting.
    if (pWnd && KindOfLink(kDefaultLinks, static_cast<UINT>(::GetDlgCtrlID(pWnd->GetSafeHwnd()))) >= 0)
        return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    return CQvDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
