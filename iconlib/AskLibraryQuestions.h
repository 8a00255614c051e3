// The two questions of the icon-library document: whether an existing library file may be
// replaced (Yes, No) and whether the changes of the icon editors linked to a library are saved
// (Yes, No, Cancel). Fill the texts with SetFile (path) before DoModal.
#pragma once
#include "iconlib/AskFileQuestion.h"

class CDialAskOverwriteLibrary : public CDialAskFileQuestion {
public:
    explicit CDialAskOverwriteLibrary(CWnd* parent = nullptr);
};

class CDialAskSaveAllIcons : public CDialAskFileQuestion {
public:
    explicit CDialAskSaveAllIcons(CWnd* parent = nullptr);
};
