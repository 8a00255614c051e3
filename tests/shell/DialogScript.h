// The dialog script (tests/support/DialogScript.h) and steps for the system's file dialogs and
// screenshots of dialogs.
#pragma once
#include "tests/support/DialogScript.h"

// Steps for the system's file dialogs.
inline DialogScript::Step TypeFileName(const u16& name)
{
    return [name](HWND dialog) {
        ::SetDlgItemTextW(dialog, 0x47C, name.c_str());   // the name combo (cmb13)
        ::SetDlgItemTextW(dialog, 0x480, name.c_str());   // the name edit (edt1)
    };
}
inline DialogScript::Step PressButton(int id)
{
    return [id](HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, id, 0); };
}
// Picks filter n (from 1) in a file dialog's type list.
inline DialogScript::Step PickFilter(int n)
{
    return [n](HWND dialog) {
        HWND combo = ::GetDlgItem(dialog, 0x470);
        ::SendMessageW(combo, CB_SETCURSEL, n - 1, 0);
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
    };
}

// Saves the dialog as the screen shows it (children included) under screenshots\<name>.png,
// without letting messages run: a script's next step must not start inside a step.
inline bool SaveShownDialog(HWND dialog, const char* name)
{
    ::SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT rc;
    ::GetWindowRect(dialog, &rc);
    const bool saved = SaveScreenScreenshot(rc, name);
    ::SetWindowPos(dialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return saved;
}
