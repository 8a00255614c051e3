// What the dialog tests of this folder do to a dialog they run: read a control's text, run the
// dialog modally with one step acting on it once it is up, and press a button.
#pragma once
#include "tests/support/TestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include <functional>

inline u16 TextOf(HWND dialog, int id)
{
    WCHAR text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

// Runs the dialog; step gets the dialog once it is shown. A dialog the step leaves open is
// cancelled after a while, so that a failing test cannot hang.
inline INT_PTR RunDialog(CDialog& dialog, const std::function<void(HWND)>& step)
{
    ModalScript script({[] {}, [&] { step(FindModalDialog()); }}, CancelModalDialog);
    return dialog.DoModal();
}

inline void Press(HWND dialog, int id) { SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0); }
