// The question asked before a compiled installable package replaces an existing program file:
// "Overwrite this Program file?" with the file's path, size and date; Yes (IDYES) or No (IDNO),
// Escape gives IDCANCEL. Fill the texts with SetFile (path) before DoModal.
#pragma once
#include "iconlib/AskFileQuestion.h"

class CDialAskOverwriteInstall : public CDialAskFileQuestion {
public:
    explicit CDialAskOverwriteInstall(CWnd* parent = nullptr);
};
