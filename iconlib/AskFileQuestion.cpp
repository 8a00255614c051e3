/*
 * Puts a question about one file: SetFile prepares the path, size and date texts, DoDataExchange
 * shows them when the dialog opens, and the Yes and No buttons end it with their own ids.
 */
#include "iconlib/AskFileQuestion.h"
#include "iconeditor/AskOverwriteIcon.h"
#include "resources/iconlib_ids.h"

BEGIN_MESSAGE_MAP(CDialAskFileQuestion, CQvDialog)
    ON_BN_CLICKED(IDYES, CDialAskFileQuestion::OnYes)
    ON_BN_CLICKED(IDNO, CDialAskFileQuestion::OnNo)
END_MESSAGE_MAP()

CDialAskFileQuestion::CDialAskFileQuestion(UINT templateId, CWnd* parent) : CQvDialog(templateId, parent) {}

void CDialAskFileQuestion::SetFile(LPCWSTR path)
{
    m_path = path ? path : u"";
    m_sizeText.Empty();
    m_dateText.Empty();
    if (!path || !*path || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return;
    // The path text that comes back here is dropped; m_path keeps the path as it was given.
    CString shownPath;
    FillOverwriteTexts(path, shownPath, m_sizeText, m_dateText);
}

void CDialAskFileQuestion::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ASKFILE_PATH, m_path);
    DDX_Text(pDX, IDC_ASKFILE_SIZE, m_sizeText);
    DDX_Text(pDX, IDC_ASKFILE_DATE, m_dateText);
}

void CDialAskFileQuestion::OnYes() { EndDialog(IDYES); }

void CDialAskFileQuestion::OnNo() { EndDialog(IDNO); }
