// Icon snapshots: one picture that shows the image formats of an icon side by side, each with a
// two-line caption under it, below an optional title, on a chosen background. The icon editor's
// snapshot command and the file browser, the search results and the librarian all draw through
// RenderIconSnapshot; the librarian also measures with it and draws into sheets of its own.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include <vector>

// Backgrounds of a snapshot (the radio buttons of the snapshot dialog, in order).
enum IconSnapshotBackground {
    kSnapshotChecker = 0,
    kSnapshotMacintosh = 1,
    kSnapshotWhite = 2,
    kSnapshotBlack = 3,
    kSnapshotTransparent = 4,
    kSnapshotCustomImage = 5,
};
// The strip of the four 16 x 16 background tiles (tile n at x = 16 n), loaded once per run and
// shared with the snapshot sheets; null when the picture is missing.
HBITMAP SnapshotBackgroundTiles();

// "No text colour given": captions and title keep their own colours.
constexpr COLORREF kSnapshotDefaultText = static_cast<COLORREF>(-1);

// The picture of the formats (CIconObject*, display order; from the end with reverse). Only
// formats of the included depths take part (32, 24, 8, and 4 with 1); 15 and 16 bits never do.
// sizeOut non-null: measures only ({width, height}; 0 x 0 when nothing is included) and returns
// null. target non-null: draws the formats and texts into it at the vertical offset, without a
// background, and returns null. Otherwise a new packed 24-bit bitmap (32-bit with alpha for the
// transparent background) that the caller owns; null when no format is included or the picture
// cannot be made. A background picture that cannot be drawn leaves the sheet white.
HGLOBAL RenderIconSnapshot(const CObArray& formats, BOOL reverse, LPCWSTR title, BOOL include32, BOOL include24,
                           BOOL include8, BOOL include4, BOOL showTitle, BOOL showCaptions, int background,
                           int* sizeOut, HBITMAP target, int offsetY, COLORREF textColor, LPCWSTR backgroundFile,
                           int backgroundMode);
// The transparent-background picture (a new packed 32-bit bitmap with alpha, or null).
HGLOBAL RenderIconSnapshotWithAlpha(const CObArray& formats, BOOL reverse, LPCWSTR title, BOOL include32,
                                    BOOL include24, BOOL include8, BOOL include4, BOOL showTitle,
                                    BOOL showCaptions);

// Where each included format stands in a snapshot; what RenderIconSnapshot lays out.
struct IconSnapshotCell {
    int index;        // into the format list
    RECT cell;        // left, right of the cell (without the 10-pixel gap); top and bottom unused
    POINT image;      // top-left of the picture at actual size
    RECT caption;     // the caption's rectangle
};
struct IconSnapshotLayout {
    int width = 0, height = 0;   // of the picture
    int total = 0;               // sum of the cells with their gaps
    int tallest = 0;             // largest format height + 10
    int titleBand = 0;           // 40, 20 or 0
    std::vector<IconSnapshotCell> cells;
};
// The layout for a new picture (measuring or target: measured set) at the vertical offset.
void ComputeIconSnapshotLayout(const CObArray& formats, BOOL reverse, BOOL include32, BOOL include24,
                               BOOL include8, BOOL include4, BOOL showTitle, BOOL showCaptions, BOOL measured,
                               int offsetY, IconSnapshotLayout& layout);
