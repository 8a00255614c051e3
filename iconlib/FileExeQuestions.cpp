/*
 * Keeps the questions behind one global table of function pointers, which a static object fills
 * with the real dialogs at start-up. The Yes and No handlers copy the check box into the dialog
 * object before closing it, so the tick travels back along with the answer. The Save As entry
 * stays null, which sends the document to its own file dialog.
 */
#include "iconlib/FileExeQuestions.h"
#include "fx/WinApp.h"
#include "globals/AppSettings.h"
#include "resources/iconlib_ids.h"
#include "resources/programfiles_ids.h"
#include "shell/FileDialogs.h"

BEGIN_MESSAGE_MAP(CDialAskOverwriteProgram, CDialAskFileQuestion)
    ON_BN_CLICKED(IDYES, CDialAskOverwriteProgram::OnYesTakeBox)
    ON_BN_CLICKED(IDNO, CDialAskOverwriteProgram::OnNoTakeBox)
END_MESSAGE_MAP()

CDialAskOverwriteProgram::CDialAskOverwriteProgram(CWnd* parent) : CDialAskFileQuestion(IDD_ASK_OVERWRITE_PROGRAM, parent) {}

void CDialAskOverwriteProgram::DoDataExchange(CDataExchange* pDX)
{
    CDialAskFileQuestion::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_ASKPROGRAM_NOPROMPT, m_doNotPrompt);
}

void CDialAskOverwriteProgram::OnYesTakeBox()
{
    // Ending the dialog does not read its controls, so the box is taken while they still exist.
    UpdateData(TRUE);
    EndDialog(IDYES);
}

void CDialAskOverwriteProgram::OnNoTakeBox()
{
    UpdateData(TRUE);
    EndDialog(IDNO);
}

namespace {

INT_PTR RealAskOverwriteProgram(const CString& path, BOOL& doNotPrompt)
{
    CDialAskOverwriteProgram dialog(AfxGetMainWnd());
    dialog.SetFile(path);
    const INT_PTR answer = dialog.DoModal();
    doNotPrompt = dialog.m_doNotPrompt;
    return answer;
}

BOOL RealPromptReplaceFile(CString& path)
{
    // The path is emptied even when the user then cancels, but the remembered folder changes only
    // after a file was chosen.
    CString folder = AppSettings.currentImportDirectory.IsEmpty() ? CString(u"C:\\") : AppSettings.currentImportDirectory;
    path.Empty();
    if (!PromptOpenFileName(path, folder, IDS_IMPORTING_ICONS, 0x26FF3, u"ico", AfxGetMainWnd())) return FALSE;
    AppSettings.currentImportDirectory = folder;
    return TRUE;
}

}  // namespace

ProgramFilePrompts g_programFilePrompts;

namespace {
struct ProgramPromptsInit {
    ProgramPromptsInit() { ResetProgramFilePrompts(); }
} g_programPromptsInit;
}  // namespace

void ResetProgramFilePrompts()
{
    g_programFilePrompts.askOverwriteProgram = RealAskOverwriteProgram;
    g_programFilePrompts.promptSaveAsName = nullptr;
    g_programFilePrompts.promptReplaceFile = RealPromptReplaceFile;
}
