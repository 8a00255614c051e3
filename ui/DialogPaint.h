// Dialog painting shared by the program's dialogs and property pages: the two brushes every
// dialog hands to its children, the colours of a child by its kind and font, the hand cursor,
// and the background of a dialog (picture, or body colour with band, footer, logos and a header
// title).
#pragma once
#include <windows.h>

class CDIB;
class CString;

// Solid brushes of the dialog body and of edit and list fields, made at their first use with the
// theme colours then in force and kept for the run.
HBRUSH GetQvDialogBrush();
HBRUSH GetQvFieldBrush();

// The hand cursor (cursor 5199 of the current resource module, else of the program), loaded into
// the shared slot at its first use.
HCURSOR GetQvHandCursor();

// What a dialog answers to a WM_CTLCOLOR message.
struct QvCtlColors {
    COLORREF back;
    COLORREF text;
    HBRUSH brush;  // the dialog brush, the field brush or the hollow stock brush
};
// ctlType is the CTLCOLOR_ kind of the child, font the child's font (null for none).
QvCtlColors ChooseQvCtlColors(UINT ctlType, HFONT font, BOOL enabled);
// Answers a WM_CTLCOLOR message for the child by those rules (its font and enabled state asked
// from the child): sets the DC's colours and returns the brush.
HBRUSH AnswerQvCtlColor(HDC dc, HWND child, UINT ctlType);

// Everything the background of a dialog is painted from.
struct QvDialogLook {
    RECT client = {};
    int bandLine = -1;
    int footerLine = -1;
    BOOL makerLogoFooter = FALSE;
    int decoration = 0;
    const CDIB* background = nullptr;
    const CDIB* logo = nullptr;
    const CDIB* makerLogo = nullptr;
    const CString* headerTitle = nullptr;
    POINT headerOrigin = {};  // where the header title starts, in client pixels
};
void PaintQvDialogBackground(HDC dc, const QvDialogLook& look);
