/*
 * Filters key-down messages for a dialog and turns some of them into button commands, focus moves
 * or number steps. TranslateQvDialogKey picks the action from the key and the kind of the focused
 * window; for a number it finds the spin beside the edit and hands both to ApplyQvSpinStep. That
 * function takes range and position from the spin, not from the edit's text, and lets
 * StepQvSpinValue do the arithmetic without touching a window.
 */
#include "ui/DialogKeys.h"
#include <commctrl.h>
#include "ui/QvDialog.h"
#include <cstdio>

bool StepQvSpinValue(UINT key, int position, int low, int high, int& newValue)
{
    int value;
    switch (key) {
    case VK_UP:
        if (position >= high) return false;
        value = position + 1;
        break;
    case VK_DOWN:
        if (position <= low) return false;
        value = position - 1;
        break;
    case VK_PRIOR:
        if (position >= high) return false;
        // C++ division truncates toward zero: -15 goes to 0, 15 to 20
        value = (position + 10) / 10 * 10;
        // The rounded value can pass the end of the range: 95 with high 99 gives 100, cut to 99.
        if (value > high) value = high;
        break;
    case VK_NEXT:
        if (position <= low) return false;
        value = (position - 10) / 10 * 10;
        // Position 3 with low 1 gives -7 / 10 * 10 = 0, raised to 1.
        if (value < low) value = low;
        break;
    default:
        return false;
    }
    newValue = value;
    return true;
}

void ApplyQvSpinStep(HWND edit, HWND spin, UINT key)
{
    int low = 0, high = 0;
    SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    // LOWORD drops the error flag in the high word and the cast brings back the sign, so 0xFFFB
    // reads as -5. Positions must therefore fit in 16 bits.
    const int position = static_cast<short>(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)));
    int value = 0;
    if (!StepQvSpinValue(key, position, low, high, value)) return;
    char narrow[16];
    std::snprintf(narrow, sizeof narrow, "%d", value);
    WCHAR text[16];
    int i = 0;
    for (; narrow[i]; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
    text[i] = 0;
    SetWindowTextW(edit, text);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    SendMessageW(spin, UDM_SETPOS, 0, MAKELONG(static_cast<short>(value), 0));
    PostMessageW(GetParent(spin), WM_QV_VALUECOMMITTED, 0, 0);
}

BOOL TranslateQvDialogKey(HWND dialog, const MSG& msg, const QvKeyRules& rules, const std::function<int(HWND)>& kindOf)
{
    if (msg.message != WM_KEYDOWN) return FALSE;
    HWND focus = ::GetFocus();
    // GetFocus can return null, as can GetWindow below, so kindOf must accept a null window.
    const int focusKind = kindOf(focus);
    switch (msg.wParam) {
    case VK_RETURN:
        if (rules.enterOnButtons && focusKind == kSkinButton) {
            ::PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(::GetDlgCtrlID(focus)), 0);
            return TRUE;
        }
        return FALSE;
    case VK_TAB: {
        const BOOL backwards = ::GetKeyState(VK_SHIFT) < 0;
        HWND next = ::GetNextDlgTabItem(dialog, focus, backwards);
        if (next) {
            ::SetFocus(next);
            if (kindOf(next) == kSkinEdit) {
                ::SendMessageW(next, EM_SETSEL, 0, -1);
                ::SendMessageW(next, EM_SCROLLCARET, 0, 0);
            }
        }
        return TRUE;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        const bool pageKey = msg.wParam == VK_PRIOR || msg.wParam == VK_NEXT;
        const bool upDown = msg.wParam == VK_UP || msg.wParam == VK_DOWN;
        if (focusKind != kSkinEdit) {
            if (pageKey) return TRUE;   // page keys do nothing outside a skinned edit
            return rules.arrowsOnlyInLists && focusKind != kSkinList;
        }
        if (!pageKey && !upDown) return FALSE;   // Left and Right move the caret
        // The spin must directly follow its edit in the z-order, which is normally the order of
        // the dialog template.
        HWND spin = ::GetWindow(focus, GW_HWNDNEXT);
        if (kindOf(spin) != kSkinSpin) return FALSE;
        ApplyQvSpinStep(focus, spin, static_cast<UINT>(msg.wParam));
        // The key is used up even at the end of the range, where no value changes.
        return TRUE;
    }
    default:
        return FALSE;
    }
}
