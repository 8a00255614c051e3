/*
 * Binds each of the two questions to its dialog template; the shared file question does the rest.
 */
#include "iconlib/AskLibraryQuestions.h"
#include "resources/iconlib_ids.h"

CDialAskOverwriteLibrary::CDialAskOverwriteLibrary(CWnd* parent)
    : CDialAskFileQuestion(IDD_ASK_OVERWRITE_LIBRARY, parent)
{
}

CDialAskSaveAllIcons::CDialAskSaveAllIcons(CWnd* parent) : CDialAskFileQuestion(IDD_ASK_SAVE_ALL_ICONS, parent) {}
