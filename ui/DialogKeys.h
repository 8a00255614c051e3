// The keys dialogs and property pages handle before the dialog manager sees them: Up, Down,
// Page Up and Page Down step the number of an edit that is followed by a spin control (the page
// keys to the next multiple of ten), within the spin's range.
#pragma once
#include <windows.h>
#include "ui/SkinMessages.h"

// The value the key (VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT) steps position to within low..high;
// false when the key changes nothing (at the end of the range, or another key).
bool StepQvSpinValue(UINT key, int position, int low, int high, int& newValue);

// Steps the number of the edit by the key through its spin control: the edit shows the new value
// selected, the spin takes it, and the spin's parent is told that the value was committed.
// Nothing happens when the key changes nothing.
void ApplyQvSpinStep(HWND edit, HWND spin, UINT key);
