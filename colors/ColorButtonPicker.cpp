#include "colors/ColorButton.h"

BOOL RunColorPicker(COLORREF initial, HWND previewOwner, COLORREF& chosen)
{
    // no full picker in this build yet: the choice counts as cancelled
    (void)initial;
    (void)previewOwner;
    (void)chosen;
    return FALSE;
}
