// The keys dialogs and property pages handle before the dialog manager sees them: Up, Down,
// Page Up and Page Down step the number of an edit that is followed by a spin control (the page
// keys to the next multiple of ten), within the spin's range.
#pragma once
#include <windows.h>
#include <functional>
#include "ui/SkinMessages.h"

// The value the key (VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT) steps position to within low..high;
// false when the key changes nothing (at the end of the range, or another key).
bool StepQvSpinValue(UINT key, int position, int low, int high, int& newValue);

// Steps the number of the edit by the key through its spin control: the edit shows the new value
// selected, the spin takes it, and the spin's parent is told that the value was committed.
// Nothing happens when the key changes nothing.
void ApplyQvSpinStep(HWND edit, HWND spin, UINT key);

// Where dialogs and property sheets differ in their keys.
struct QvKeyRules {
    // Enter on a skinned push button posts its command to the dialog (dialogs, not sheets).
    bool enterOnButtons = true;
    // An arrow key outside a skinned edit passes on only when a skinned list box has the focus
    // and is swallowed for any other focus (sheets); dialogs pass every such arrow key on.
    bool arrowsOnlyInLists = false;
};

// Offers a message to the keys above for the dialog (Enter on a skinned button, Tab to the next
// tab stop with a skinned edit's text selected, number stepping, page keys swallowed outside a
// skinned edit). kindOf tells the skinned kind of a window (kSkinStandard for others). TRUE when
// the key was handled here, FALSE when it goes on to the standard handling.
BOOL TranslateQvDialogKey(HWND dialog, const MSG& msg, const QvKeyRules& rules, const std::function<int(HWND)>& kindOf);
