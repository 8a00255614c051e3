// Private messages that the skinned controls send or post to their parents.
#pragma once
#include <windows.h>

// Posted (wParam 0, lParam 0) when the user has finished changing a value: a skinned edit,
// combo box or list box lost the focus, a skinned spin control stepped, or a colour button
// changed its choice. The dialog re-reads its controls.
#define WM_QV_VALUECOMMITTED (WM_USER + 25)
// Sent by the angle picker while the needle is dragged (wParam its window, lParam the angle).
#define WM_QV_ANGLECHANGING (WM_USER + 8)
// Sent by the angle picker when the drag ends (wParam its window, lParam the angle).
#define WM_QV_ANGLECHANGED (WM_USER + 9)
// Sent by a flyover button when it is clicked (wParam its control id, lParam 0).
#define WM_QV_FLYOVERCLICK (WM_USER + 1)
