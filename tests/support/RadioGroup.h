// The buttons of a dialog's radio group as the user meets them: the group that starts at a
// control, which of its buttons is checked, and a click on another one.
#pragma once
#include <windows.h>
#include <vector>

// The group's radio buttons in order, from the control to the next one that starts a group, as
// the dialogs exchange them: disabled buttons count too (a dialog keeps their choice).
inline std::vector<HWND> RadioGroupButtons(HWND dialog, int firstId)
{
    std::vector<HWND> group;
    HWND button = ::GetDlgItem(dialog, firstId);
    if (!button) return group;
    do {
        if (::SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) group.push_back(button);
        button = ::GetWindow(button, GW_HWNDNEXT);
    } while (button && !(::GetWindowLongW(button, GWL_STYLE) & WS_GROUP));
    return group;
}

// The index of the checked button of the group, -1 when none is checked.
inline int CheckedRadioIndex(HWND dialog, int firstId)
{
    const std::vector<HWND> group = RadioGroupButtons(dialog, firstId);
    for (size_t i = 0; i < group.size(); ++i)
        if (::SendMessageW(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
    return -1;
}

// Clicks the group's last button, or its first where the last is the one to avoid.
inline void ClickOtherRadio(HWND dialog, int firstId, int avoid = -1)
{
    const std::vector<HWND> group = RadioGroupButtons(dialog, firstId);
    if (group.empty()) return;
    const size_t last = group.size() - 1;
    ::SendMessageW(group[static_cast<int>(last) == avoid ? 0 : last], BM_CLICK, 0, 0);
}
