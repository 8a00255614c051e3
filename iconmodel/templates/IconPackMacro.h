// Icon-pack macros: "zvxml" files that compose icon images from layered picture files and save
// each into one output folder next to the macro. Progress and every problem go only to the
// compile message log. The runner keeps program-wide values (margin, overlay folder, and the
// trim tolerance of the bitmap core), so it is not re-entrant.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CDIB;

// Margin of the running macro (MARGIN) and the text that replaces "%OV_FOLDER%" in layer paths.
extern int g_macroMargin;
extern CString g_macroOverlayFolder;

// TRUE when the macro ran to its end (also without MAKE_ICON_PACK); FALSE when the file cannot be
// read, has no MACRO, its pack has no ICON, or the pack's name or format is refused.
BOOL RunIconPackMacro(LPCWSTR path);
// Composes one ICON and saves it as outputFolder\NAME.extension; TRUE when it was saved.
BOOL RunMacroIconObject(BOOL dynamicScale, LPCWSTR iconText, LPCWSTR macroFolder, LPCWSTR outputFolder,
                        LPCWSTR extension);
// Loads, recolours, places and composites one INCLUDE layer onto the canvas; TRUE when composited.
BOOL MakeMacroIconImage(CDIB& canvas, BOOL dynamicScale, LPCWSTR includeText, LPCWSTR macroFolder,
                        LPCWSTR iconName);

// Layer effects on 24- and 32-bit images, in place (colour channels only); other depths and
// empty images are left unchanged.
void ApplyGreyEffect(CDIB& dib);
void ApplyHotEffect(CDIB& dib, int value);
void ApplyHueEffect(CDIB& dib, int value);
void ApplyLightEffect(CDIB& dib, int value);

// A name the macro may write under: not empty, no path separator, drive colon or "..", not only dots.
BOOL IsMacroOutputName(LPCWSTR name);
