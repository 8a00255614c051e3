// Dialogs whose caption is a title alone: a "/" in it separates words (as in "Error/Warning
// Messages"), not the options the dialog framework reads from a caption and takes off it.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CWholeCaption {
public:
    // Keeps the caption as the template gives it (before the dialog's preparation reads it).
    explicit CWholeCaption(HWND dialog);
    // Shows the kept caption again, whole.
    void Restore() const;

private:
    HWND m_hWnd;
    CString m_text;
};
