// The prompts and tooltips of commands: each command's string reads "prompt\ntooltip"; the bars
// show the tooltip beside the button under the pointer and the prompt in the status bar.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

// The parts of a command's string "prompt\ntooltip": the tooltip (empty without a newline) or
// the prompt (the whole string without a newline); empty when the string is missing.
CString LoadCommandTipPart(UINT nID, BOOL bTooltip);
// Shows the prompt of command nID in pane 0 of the status bar of hWndFrom's frame, keeping the
// text it covers; nID 0 (or a command without a prompt) gives the covered text back.
void ShowCommandPrompt(HWND hWndFrom, UINT nID);
