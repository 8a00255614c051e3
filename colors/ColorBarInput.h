// Seams of the colour bar's input: the mouse button state the drag loops watch, the slider-value
// question, the colour picker and the context menu. Tests replace them; null restores the
// program's own.
#pragma once
#include <windows.h>
#include "fx/FxString.h"
#include <vector>

struct ColorBarInputHooks {
    // TRUE while the left button is held (the drag and repeat loops end when it is not).
    BOOL (*isLeftButtonDown)() = nullptr;
    // Asks for a slider value with the label; FALSE when cancelled.
    BOOL (*askSliderValue)(HWND owner, LPCWSTR label, int& value) = nullptr;
    // The colour picker on a colour: the chosen colour, or the given one when cancelled.
    COLORREF (*pickColor)(HWND owner, COLORREF color) = nullptr;
    // The new-swatch dialog: its colour, name and whether to insert at the current place;
    // FALSE when cancelled.
    BOOL (*askNewSwatch)(HWND owner, COLORREF& color, CString& name, BOOL& insert) = nullptr;
    // Asks for a swatch's new name; FALSE when cancelled.
    BOOL (*askSwatchName)(HWND owner, CString& name) = nullptr;
    // The gradient dialogs: count (swatches only), the two colours and whether to insert at the
    // current place (swatches only); FALSE when cancelled.
    BOOL (*askSwatchGradient)(HWND owner, int& count, COLORREF& from, COLORREF& to, BOOL& insert) = nullptr;
    BOOL (*askPaletteGradient)(HWND owner, int fromIndex, int toIndex, COLORREF& from, COLORREF& to) = nullptr;
    // The file dialogs: save or open, with the initial folder; FALSE when cancelled, the
    // folder then holds the folder to remember (also when cancelled).
    BOOL (*askFileName)(HWND owner, BOOL save, LPCWSTR title, CString& folder, CString& path) = nullptr;
    // The replace question on a file's path or a text: IDYES replace, 7 append, IDCANCEL.
    int (*askReplaceSwatches)(HWND owner, LPCWSTR text) = nullptr;
    // The HTML colour dialog; FALSE when cancelled.
    BOOL (*askHtmlValue)(HWND owner, CString& text) = nullptr;
    // Shows context menu n (28 swatches, 29 palette) at a screen point.
    void (*showContextMenu)(int menuNumber, POINT screen) = nullptr;
};

void SetColorBarInputHooks(const ColorBarInputHooks* hooks);
const ColorBarInputHooks& CurrentInputHooks();

// n colours from one colour to another: channel (i * to + (n - 1 - i) * from) / (n - 1).
std::vector<COLORREF> MakeColorGradient(int n, COLORREF from, COLORREF to);
