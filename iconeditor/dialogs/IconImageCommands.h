// The pixel work of the icon editor's in-place image commands on one format: colour inversion,
// flips, rotations, the convolution filters and the Gaussian blur, grey levels, hot and disabled
// images. The view's command handlers call these and then refresh (modified flag, status bar,
// view, previews, other views); the functions here take the undo step, choose the target and
// show the wait cursor.
//
// The target of a command: the floating selection when the format has a selection rectangle
// and floating bitmaps; else the selected rectangle (copied out, worked on, blitted back); else
// the whole picture.
#pragma once
#include <windows.h>
#include "fx/FxString.h"

class CWnd;
class CDialog;

class CIconObject;

enum IconTargetMode {
    kIconTargetWhole = 0,
    kIconTargetFloating = 1,
    kIconTargetRectangle = 2,
};
int GetIconTargetMode(const CIconObject& format);
// The format has a selection rectangle (its rectangle is not the "none" value -1, -1, -1, -1).
bool HasSelectionRect(const CIconObject& format);

// The bitmaps a command or an effect works on: the picture's, the floating selection's, or copies
// of the selected rectangle that PutBack blits into the picture.
class CIconCommandTarget {
public:
    explicit CIconCommandTarget(CIconObject& format);
    ~CIconCommandTarget();
    CIconCommandTarget(const CIconCommandTarget&) = delete;
    CIconCommandTarget& operator=(const CIconCommandTarget&) = delete;

    int Mode() const { return m_mode; }

    // False when the bitmaps are missing or the copies cannot be made.
    bool Take(bool withMask);
    HBITMAP Color() const;
    HBITMAP Mask() const;

    // Takes a new bitmap of the target's size in place of the colour or the mask. A mask of a
    // format without alpha stays one bit per pixel.
    bool SetColor(HBITMAP result) { return Store(result, false); }
    bool SetMask(HBITMAP result) { return Store(result, true); }

    // Rectangle mode: the copies go back into the picture at the rectangle's corner.
    void PutBack();

    // The picture's colour and mask after the work (for the checks of formats without alpha).
    HBITMAP FinalColor() const;
    HBITMAP FinalMask() const;
    COLORREF MaskFill() const;

private:
    bool Store(HBITMAP result, bool mask);

    CIconObject& m_format;
    int m_mode;
    bool m_withMask = false;
    HBITMAP m_colorCopy = nullptr;
    HBITMAP m_maskCopy = nullptr;
};

// Values kept for the run (not saved): the last filter (-1 before any; 13 the Gaussian blur) and
// the rotate dialog's direction (0 Left, 1 Right), choice (0 90°, 1 180°, 2 270°, 3 free) and free
// angle.
extern int g_lastFilter;
extern int g_rotateDirection;
extern int g_rotateChoice;
extern int g_rotateFreeAngle;

// Outcome of a command that may refuse the format.
enum IconCommandResult {
    kIconCommandDone = 0,
    kIconCommandWrongDepth = 1,   // the caller shows its message; nothing changed
    kIconCommandFailed = 2,       // out of memory or no picture; the undo step may exist
};

// Which bitmaps a filter changes: Ctrl held filters only the alpha, Shift held without Ctrl only
// the colours (the keys as the command reads them when it runs).
struct IconFilterKeys {
    bool shift = false;
    bool control = false;
};
IconFilterKeys ReadIconFilterKeys();

// The convolution filter 1 (Smooth) .. 12 (Emboss) on a 24- or 32-bit format; 13 is the Gaussian
// blur with the remembered radius. Contour (11) and Emboss (12) never touch the alpha. Formats
// below 32 bits keep black under their transparent pixels.
int ApplyIconFilter(CIconObject& format, int filter, IconFilterKeys keys);
// The Gaussian blur of a 24- or 32-bit format (colours and alpha blurred together); radius 0
// means the setting "iGaussianBlurRadius". Sets g_lastFilter to 13.
int ApplyIconGaussianBlur(CIconObject& format, int radius);

// The inverted colours of the target (the mask untouched).
int InvertIconColors(CIconObject& format);
// The target mirrored left to right, or turned upside down (colours and mask).
int FlipIconImage(CIconObject& format, BOOL vertical);
// The target turned by degrees counter-clockwise. A whole picture keeps its size (the centred
// part of the turned one); a selected rectangle is lifted into a floating selection first, and
// the floating selection keeps the turned size, centred on the old rectangle. Free angles of
// alpha formats go through the image library; other formats leave transparent corners.
int RotateIconImage(CIconObject& format, int degrees);

// The tone commands on formats of 24 bits or with alpha (the colours only).
enum IconToneCommand {
    kToneGrayscale = 0,   // grey = 0.299 R + 0.587 G + 0.114 B
    kToneHot = 1,         // levels 50 .. 230
    kToneDisabled = 2,    // grey levels, then lightened by 50
};
int ApplyIconTone(CIconObject& format, int command);

// The commands as the view runs them: a format of the wrong depth shows the information box
// "This features is available for RGB (24 Bpp) or RGB/A (32 Bpp) images only." and nothing
// changes. Filters read the Shift and Ctrl keys.
int RunIconFilterCommand(CIconObject& format, int filter);
int RunIconToneCommand(CIconObject& format, int command);
// Last Filter: enabled once a filter ran in this run; repeats it (after a Gaussian blur with the
// remembered radius).
BOOL CanRepeatIconFilter();
int RepeatLastIconFilter(CIconObject& format);

// ----- Add Text

// What the text command draws: the text on one line in the font, and whether the view draws
// with smooth edges (alpha formats then draw at three times the size and reduce the picture).
struct IconTextRequest {
    CString text;
    CString face;
    int size = 8;        // points
    BOOL bold = FALSE;
    BOOL italic = FALSE;
    BOOL smoothEdges = FALSE;
};

// Turns the white-on-black text picture, drawn at factor times the format's pixels, into new
// colour and mask bitmaps of the format's kind (reduced by the factor); the view supplies its
// shape fill (alpha formats: the colour bar's colours and the fill mode) or its text-colour fill
// (other formats). FALSE on failure.
using IconTextFill = BOOL (*)(HBITMAP textPicture, int factor, const CIconObject& format, void* context,
                              HBITMAP* color, HBITMAP* mask);

// A text picture is refused when a side would pass this many pixels times the factor.
constexpr int kMaxIconTextSide = 1024;

// The text as a new floating selection at the top-left corner of the format (a floating
// selection there before is dropped first; one undo step). An empty face or text, or a text too
// large for kMaxIconTextSide, beeps and changes nothing (kIconCommandRefused).
constexpr int kIconCommandRefused = 3;
int AddTextToIcon(CIconObject& format, const IconTextRequest& request, IconTextFill fill, void* context);
// The picture size AddTextToIcon would draw (factor included); FALSE when the font cannot be made.
BOOL MeasureIconText(const IconTextRequest& request, BOOL alphaFormat, int* width, int* height, int* factor);

// The add-text dialog opened with the text settings and the text entered last in this run; on
// OK the settings and the text take its values and the request is filled (smoothEdges is left to
// the caller). FALSE on Cancel.
BOOL AskIconText(CWnd* parent, IconTextRequest& request);

// The rotate dialog opened with the remembered direction, choice and free angle; on OK they are
// remembered and the angle counter-clockwise is returned (Right turns 360 - a), on Cancel 0.
int AskIconRotation(CWnd* parent);

// The filter number (1 Smooth .. 12 Emboss) of a filter command of the icon menus, 0 for other
// commands.
int IconFilterForCommand(UINT commandId);

// Runs a dialog of the icon editor's commands modally. While g_iconDialogHook is set (tests) the
// hook answers instead: it gets the dialog with its values loaded, may change them, and returns
// IDOK or IDCANCEL; no window is shown.
using IconDialogHook = INT_PTR (*)(CDialog& dialog);
extern IconDialogHook g_iconDialogHook;
INT_PTR RunIconDialog(CDialog& dialog);
