// Keys that an edit box uses itself, which the frames leave to it instead of translating them
// as accelerators.
#pragma once
#include <windows.h>

// TRUE when the key is typed into an edit box and is one the box uses itself: typing, the caret
// keys, and Ctrl with its clipboard, undo and selection keys. Function keys and the other Ctrl
// and Alt keys stay the window's.
BOOL AfxKeyBelongsToEditBox(const MSG* pMsg);
