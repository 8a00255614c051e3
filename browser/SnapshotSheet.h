// Icon snapshot sheets: one picture that shows many icons, either one format of each icon in a
// grid (the quick sheet) or one snapshot row of each icon stacked under a main title (the
// detailed sheet). The quick sheet has two forms: the browser's (margins grow with the icon
// size, names without "_" and "-") and the library form of the library views, the search
// results and the Librarian. Both sheets come back as new packed 24-bit bitmaps.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"
#include <memory>
#include <vector>

class CIconGroup;

// One icon of a sheet: its formats (CIconObject*, owned, sorted by depth, width and height from
// the largest down) and its name.
struct SnapshotEntry {
    SnapshotEntry() = default;
    ~SnapshotEntry();
    SnapshotEntry(const SnapshotEntry&) = delete;
    SnapshotEntry& operator=(const SnapshotEntry&) = delete;
    CObArray formats;
    CString name;
};
using SnapshotEntryList = std::vector<std::unique_ptr<SnapshotEntry>>;

// Reads the formats of a file into the (empty) list, sorted: an ICO file one per image, another
// icon file one per image of its first Mac icon block (marked as Mac formats), an image file
// (asImage) the picture as one format. FALSE, with the list empty, when nothing was read.
BOOL ReadSnapshotFormats(LPCWSTR path, BOOL asImage, CObArray& formats);
// Every image of a library icon as a Windows format, sorted.
void SnapshotFormatsOfIcon(const CIconGroup& icon, CObArray& formats);
void FreeSnapshotFormats(CObArray& formats);

enum SnapshotSheetForm { kBrowserSheetForm = 0, kLibrarySheetForm = 1 };

// Where everything stands on a quick sheet.
struct QuickSheetLayout {
    SnapshotSheetForm form = kBrowserSheetForm;
    int count = 0;
    int size = 0;          // the icon box
    int margin = 0;        // around the icon inside its cell
    int captionBand = 0;
    int titleBand = 0;
    int cellWidth = 0, cellHeight = 0;
    int columns = 0, rows = 0;
    int width = 0, height = 0;   // of the sheet
    int top = 0;                 // the first row's top

    // The top-left corner of entry i's cell (a last row that is not full is centred).
    POINT CellOrigin(int i) const;
    // The size x size box of entry i.
    RECT IconBox(int i) const;
    RECT CaptionRect(int i) const;
    RECT TitleRect() const;
};
// The layout of count entries on a sheet width pixels wide. A width too narrow for one cell
// still gets one column; the sheet is then as wide as that column needs.
QuickSheetLayout ComputeQuickSheetLayout(SnapshotSheetForm form, int width, int size, int count, BOOL names,
                                         BOOL mainTitle);

// The guide lines of the browser's quick sheet for an icon-size index: count lines, spacing
// pixels apart, the first start pixels above each row's middle.
struct QuickSheetGuides {
    int count, spacing, start;
};
QuickSheetGuides GetQuickSheetGuides(int sizeIndex);

struct QuickSheetOptions {
    SnapshotSheetForm form = kBrowserSheetForm;
    int width = 640;
    int sizeIndex = 5;
    BOOL names = TRUE;
    BOOL mainTitle = TRUE;
    int background = 0;              // 0..3 a tile of the strip, 4 the picture file
    int backgroundMode = 0;          // 0 tiled, 1 stretched, 2 centred
    CString backgroundFile;
    COLORREF textColor = static_cast<COLORREF>(-1);   // -1: the sheet's own colours
    CString title;
    BOOL guides = FALSE;             // the reddish guide lines (browser form only)
};
// The quick sheet as a new packed 24-bit bitmap (the display's depth when that conversion
// fails); null when the sheet bitmap cannot be made.
HGLOBAL RenderQuickSheet(const SnapshotEntryList& entries, const QuickSheetOptions& options);

struct DetailedSheetOptions {
    BOOL reverse = FALSE;            // smallest format first
    BOOL show32 = TRUE, show24 = FALSE, show8 = TRUE, show4 = FALSE;
    BOOL iconTitle = TRUE;
    BOOL mainTitle = TRUE;
    BOOL captions = TRUE;
    int background = 0;              // 0..3 tiles, 4 (transparent) white, 5 the picture file
    int backgroundMode = 0;
    CString backgroundFile;
    COLORREF textColor = static_cast<COLORREF>(-1);
    CString title;
};
// The detailed sheet: every entry's snapshot row one under the other; an entry without an
// included format takes no room. Null when no entry has a row or the bitmap cannot be made.
HGLOBAL RenderDetailedSheet(const SnapshotEntryList& entries, const DetailedSheetOptions& options);
