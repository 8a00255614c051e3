// Small pieces shared by the skinned controls: the hand cursor of links and flyover buttons,
// and the background colour of statics painted in a dialog's band area.
#pragma once
#include <windows.h>
#include "fx/fx.h"

// The program-wide hand cursor (cursor resource 5199), loaded into g_handCursor on first use
// and kept for the run; null when it cannot be loaded.
HCURSOR EnsureHandCursor();
// Hit test answer and cursor of controls that take mouse input with the hand cursor.
BOOL SetHandCursor();

// The background of a static or link: the footer colour below the band line, else the body.
COLORREF StaticBackColor(BOOL belowBand);
// The text colour of a hovered link: each channel becomes seven ninths of itself and two ninths
// of white.
COLORREF LightenLinkColor(COLORREF color);

// The dialogs' body font (12 pixels), or the system's GUI font before the shared fonts exist.
HFONT SkinUiFont();
// The window's own font (WM_GETFONT), else SkinUiFont().
HFONT SkinWindowFont(HWND window);
// The width and height of one line of text in a font (DrawText's DT_CALCRECT with
// DT_SINGLELINE and the extra flags), measured in a memory DC the calling thread keeps: no
// window's DC is taken, which costs the platform a round of requests each time.
CSize MeasureTextLine(HFONT font, LPCWSTR text, int length, UINT extraFlags = 0);
// DT_CENTER for SS_CENTER statics, DT_RIGHT for SS_RIGHT, else 0.
UINT StaticAlignFlags(HWND window);
// Redraws a window at once: invalidate (erasing) and update.
void RepaintNow(HWND window);
// The hover state of a control that lights up under the mouse (links, flyover buttons): a move
// inside the window starts hovering (capturing the mouse, so that leaving is seen) and repaints;
// a move outside ends it, releases the capture and repaints. With captureEachMove the capture is
// taken again on every move inside.
void TrackHover(CWnd* control, CPoint clientPoint, BOOL& hover, bool captureEachMove);
