// A dialog's controls read and pressed by id, and a dialog run modally with one step.
#pragma once
#include "tests/fx_windows/FxWinTestSupport.h"
#include "tests/ui/MessageBoxTestSupport.h"
#include <functional>
#include <vector>

// The text of a dialog item, whole.
inline u16 TextOf(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    std::vector<WCHAR> text(static_cast<size_t>(GetWindowTextLengthW(item)) + 2);
    GetWindowTextW(item, text.data(), static_cast<int>(text.size()));
    return text.data();
}

inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Clicks a button as the user does.
inline void Press(HWND dialog, int id) { SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0); }

// Runs the dialog modally; step acts on it once it is up. A dialog the step leaves open is cancelled.
template <class Dialog>
INT_PTR RunModal(Dialog& dialog, const std::function<void(HWND)>& step)
{
    ModalScript script({[] {}, [&] { step(FindModalDialog()); }}, CancelModalDialog);
    return dialog.DoModal();
}
