// The places of the colour bar's zones, for a client width at the display scale: the colour
// grid, the marker boxes, the sliders, the colour squares, the read-out and the HTML zones.
// Lengths are designed for 96 DPI and each is scaled on its own (ScaleByDpi).
#pragma once
#include <windows.h>

// Tool ids of the zones (also the click zones); 1-256 are the grid cells.
enum ColorBarTool : UINT {
    kToolTransparentBox = 257,   // or the opacity slider in mode 32
    kToolInverseBox = 258,       // or the opacity slider in mode 32
    kToolSlider1 = 259,
    kToolSlider2 = 260,
    kToolSlider3 = 261,
    kToolHtmlValue = 262,
    kToolCopyHtml = 263,
    kToolPasteHtml = 264,
    kToolReadout = 265,
    kToolForeground = 266,
    kToolBackground = 267,
    kToolBackgroundCorner = 268,
    kToolSwap = 269,
    kToolReset = 270,
};

struct ColorBarLayout {
    int cell;      // c: the grid's cell pitch
    int left;      // L: the grid's left edge
    int top;       // T: the grid's top edge
    int bottom;    // G: T + 16 c
    int y0, y1, y2, y3, y4;   // rows of the marker boxes or opacity slider, the sliders, the squares

    static ColorBarLayout ForClientWidth(int clientWidth);
    // The rectangle of a zone tool (257-270), or of grid cell tool 1-256.
    RECT ToolRect(UINT tool) const;
};

// The fixed size of the bar at 96 DPI.
constexpr int kColorBarWidth = 160;
constexpr int kColorBarHeight = 309;
