/*
 * Bridges the colour button to the picker dialog; chosen is left untouched unless the dialog ends
 * with OK.
 */
#include "ui/ColorButton.h"
#include "ui/ColorPickerDialog.h"

BOOL RunColorPicker(COLORREF initial, HWND previewOwner, COLORREF& chosen)
{
    CGTColorDialogDlg picker;
    picker.m_initialColor = picker.m_oldColor = initial;
    picker.m_ownerWindow = previewOwner;
    if (picker.DoModal() != IDOK) return FALSE;
    chosen = picker.m_resultColor;
    return TRUE;
}
