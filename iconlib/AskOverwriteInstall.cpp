/*
 * Gives the shared file question the template for overwriting a program.
 */
#include "iconlib/AskOverwriteInstall.h"
#include "resources/iconlib_ids.h"

CDialAskOverwriteInstall::CDialAskOverwriteInstall(CWnd* parent)
    : CDialAskFileQuestion(IDD_ASK_OVERWRITE_INSTALL, parent)
{
}
