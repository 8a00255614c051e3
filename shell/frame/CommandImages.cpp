// The command image table, the shared image sets and the button faces.
#include "shell/frame/CommandImages.h"
#include "common/DarkMode.h"
#include "common/DisplayScale.h"
#include "globals/AppGlobals.h"
#include "image/Adjust.h"
#include "image/Composite.h"
#include "image/codecs/ResourceImages.h"
#include <cstring>

// Turns a command id into a picture and draws it: ids map to cells of one grid, and copies of that
// grid, reprocessed for each look, are kept in global memory blocks. LoadToolbarButtonImages has
// to run before the three bar sets exist; MenuItemImageGrid then hands out one of them, or a light
// copy it builds on demand. A caller passes that set and the result of FindCommandImageCell to
// DrawCommandImageCell, usually over a face from DrawToolbarButtonFace. Loading again frees the
// earlier blocks, so callers should fetch a set when they draw and not keep its handle.
const CommandImageEntry CommandImageTable[] = {
    {0, 32811}, {1, 32925}, {2, 32770}, {3, 33035}, {3, 57601}, {3, 33007}, {3, 33006}, {4, 33036},
    {4, 32970}, {5, 32979}, {5, 33110}, {5, 32980}, {5, 33107}, {5, 33112}, {5, 33111}, {6, 32884},
    {6, 33010}, {6, 33038}, {7, 33021}, {7, 33022}, {8, 32841}, {8, 32839}, {8, 32842}, {9, 32836},
    {9, 32838}, {9, 57635}, {9, 32837}, {10, 32833}, {10, 32835}, {10, 57634}, {10, 32834}, {11, 33065},
    {11, 33067}, {11, 57637}, {11, 33066}, {12, 33157}, {12, 33158}, {13, 33199}, {13, 33200}, {14, 33197},
    {15, 33201}, {16, 33195}, {17, 33205}, {18, 33203}, {19, 33264}, {20, 33268}, {21, 33266}, {22, 33262},
    {23, 32807}, {24, 32805}, {24, 32806}, {25, 32900}, {25, 57607}, {25, 32913}, {25, 32912}, {26, 57609},
    {26, 32915}, {28, 33246}, {28, 57603}, {28, 32920}, {28, 32921}, {28, 33140}, {28, 33139}, {29, 32971},
    {29, 33291}, {30, 32972}, {30, 33289}, {31, 33039}, {32, 33040}, {33, 33041}, {34, 33045}, {35, 32802},
    {35, 33103}, {35, 33211}, {36, 33214}, {36, 33104}, {37, 33212}, {37, 33105}, {37, 32803}, {38, 57667},
    {39, 33115}, {40, 32815}, {41, 32986}, {42, 32987}, {43, 32985}, {44, 33244}, {44, 33243}, {45, 33123},
    {46, 32924}, {47, 32869}, {48, 33143}, {49, 33208}, {50, 33209}, {51, 33213}, {52, 33207}, {53, 57643},
    {54, 57644}, {55, 33024}, {56, 33290}, {57, 32899}, {58, 33253}, {58, 33299}, {59, 33256}, {60, 33258},
    {61, 32886}, {61, 32887}, {62, 33136}, {62, 33137}, {63, 33163}, {63, 33164}, {64, 33169}, {64, 33170},
    {65, 33171}, {65, 33172}, {66, 33178}, {66, 33177}, {67, 33165}, {67, 33166}, {68, 33173}, {68, 33174},
    {69, 33175}, {69, 33176}, {70, 33167}, {70, 33168}, {71, 32975}, {72, 33124}, {72, 33125}, {73, 33023},
    {74, 32947}, {75, 32934}, {76, 33235}, {77, 32918}, {78, 32848}, {79, 33059}, {79, 32868}, {80, 33053},
    {81, 33048}, {82, 33052}, {83, 33058}, {84, 33054}, {85, 33060}, {86, 33047}, {87, 33056}, {88, 33057},
    {89, 33049}, {90, 33050}, {91, 33077}, {92, 33069}, {93, 33068}, {94, 33070}, {95, 33080}, {96, 33079},
    {97, 33078}, {98, 33081}, {99, 33073}, {100, 33074}, {101, 33072}, {102, 33071}, {103, 33120},
    {104, 33118}, {105, 33119}, {106, 33117}, {107, 32852}, {108, 32851}, {109, 32853}, {110, 32855},
    {111, 32844}, {112, 33127}, {113, 32908}, {114, 32933}, {114, 32932}, {115, 33162}, {116, 32867},
    {117, 32863}, {118, 33405}, {119, 33194}, {120, 32824}, {120, 32825}, {121, 33304}, {136, 33314},
    {137, 32823}, {138, 33315}, {139, 33316}, {140, 33019}, {141, 32840}, {142, 32832}, {143, 33317},
    {145, 32862}, {145, 33338}, {145, 33337}, {145, 33322}, {146, 33325}, {146, 33341}, {146, 33342},
    {146, 33323}, {147, 33328}, {148, 33327}, {149, 33340}, {149, 32973}, {151, 32809}, {151, 32907},
    {153, 33347}, {154, 33359}, {155, 33360}, {155, 33390}, {156, 33366}, {158, 33372}, {159, 33368},
    {160, 33371}, {161, 33373}, {162, 33333}, {162, 33334}, {164, 33344}, {166, 33396}, {167, 33395},
    {173, 33305}, {174, 33324}, {175, 32909}, {176, 57606}, {177, 33313}, {178, 33367}, {179, 57650},
    {180, 57651}, {181, 33046}, {182, 32929}, {183, 33307}, {183, 33303}, {185, 57664}, {185, 32768},
    {186, 32983}, {187, 32938}, {188, 32936}, {189, 33293}, {190, 32892}, {191, 33300}, {192, 33301},
    {193, 33302}, {194, 33319}, {195, 33332}, {196, 32922}, {197, 32923}, {199, 33033}, {202, 33398},
    {203, 33399}, {204, 33400}, {210, 57604}, {211, 32864}, {212, 33403}, {213, 33346}, {214, 32905},
    {215, 33417}, {216, 33418}, {217, 33422}, {218, 33270}, {219, 32431},
};
// Taken from the array itself, so a row can be added to the table without touching a count.
const int CommandImageTableSize = static_cast<int>(sizeof CommandImageTable / sizeof CommandImageTable[0]);

// These blocks are owned here and released by FreeToolbarButtonImages. The disabled and hot sets
// can be null while the normal one exists, because each is a separate copy that may fail to
// allocate.
HGLOBAL g_barImageNormal = nullptr, g_barImageDisabled = nullptr, g_barImageHot = nullptr;

namespace {

// The grid as drawn, for menus that keep the light look in dark mode, with its greyed and
// boosted copies (each made on first use).
HGLOBAL g_barImageLight = nullptr, g_barImageLightGreyed = nullptr, g_barImageLightBoosted = nullptr;

// Ten columns by 23 rows allow cells 0 to 229. The column count also splits a cell number into row
// and column, so it must match the layout of the picture.
const int kGridColumns = 10;
const int kGridRows = 23;

// Takes the handle by reference and nulls it, so freeing twice does nothing and the tests for a
// missing set work again.
void FreeDib(HGLOBAL& dib)
{
    if (dib) GlobalFree(dib);
    dib = nullptr;
}

// Duplicates the whole memory block, header and pixels, into a new one that the caller owns. Null
// input, an empty block, or a failed allocation or lock gives null.
HGLOBAL CopyDib(HGLOBAL dib)
{
    if (!dib) return nullptr;
    SIZE_T size = GlobalSize(dib);
    HGLOBAL copy = size ? GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
    if (!copy) return nullptr;
    const void* from = GlobalLock(dib);
    void* to = GlobalLock(copy);
    if (from && to) std::memcpy(to, from, size);
    // Each lock is released only if it was obtained, and before the failure path below frees the
    // new block.
    if (to) GlobalUnlock(copy);
    if (from) GlobalUnlock(dib);
    if (!from || !to) {
        GlobalFree(copy);
        return nullptr;
    }
    return copy;
}

// Height of the packed bitmap in pixels (0 when it is not one).
int DibBlockHeight(HGLOBAL dib)
{
    auto* info = dib ? static_cast<BITMAPINFOHEADER*>(GlobalLock(dib)) : nullptr;
    if (!info) return 0;
    // A negative height in the header marks a top-down bitmap; only the size matters here, so the
    // sign is dropped.
    int h = info->biHeight < 0 ? -info->biHeight : info->biHeight;
    GlobalUnlock(dib);
    return h;
}

}  // namespace

// A linear search that stops at the first match: command 57603, for example, gives cell 28. The -1
// for an unknown command can go straight to DrawCommandImageCell, which refuses negative cells.
int FindCommandImageCell(UINT command)
{
    for (int i = 0; i < CommandImageTableSize; ++i)
        if (CommandImageTable[i].command == command) return CommandImageTable[i].cell;
    return -1;
}

// Also drops the light copies, so that MenuItemImageGrid rebuilds them from the resource for the
// current display scale.
void FreeToolbarButtonImages()
{
    FreeDib(g_barImageLight);
    FreeDib(g_barImageLightGreyed);
    FreeDib(g_barImageLightBoosted);
    FreeDib(g_barImageNormal);
    FreeDib(g_barImageDisabled);
    FreeDib(g_barImageHot);
}

void LoadToolbarButtonImages(BOOL reload)
{
    // Only the normal set is tested; a missing disabled or hot copy is not retried until a reload
    // is asked for.
    if (!reload && g_barImageNormal) return;
    FreeToolbarButtonImages();
    CString name = AddDpiSuffix(u"SMALL_TOOLBAR_FLAT");
    HGLOBAL normal = LoadPngResourceToDib(name);
    // The old sets are already gone at this point, so a failed load leaves them all null and
    // drawing returns FALSE.
    if (!normal) return;
    if (g_darkMode) {
        // The order counts: the first adjustment works on the colours as drawn, the inversion then
        // swaps light and dark, and the last adjustment works on the inverted result.
        AdjustDibBrightnessContrast(normal, -20, -10, -1, -1, -1, -1);
        InvertDibLightness(normal, -1, -1, -1, -1);
        AdjustDibBrightnessContrast(normal, 40, 5, -1, -1, -1, -1);
    }
    g_barImageNormal = normal;
    // Both copies are made after the dark-mode steps, so they inherit the dark colours; copying
    // earlier would leave them light.
    g_barImageDisabled = CopyDib(normal);
    if (g_barImageDisabled) {
        GrayOutDib32(g_barImageDisabled);
        if (g_darkMode) AdjustDibBrightnessContrast(g_barImageDisabled, -40, -10, -1, -1, -1, -1);
    }
    g_barImageHot = CopyDib(normal);
    if (g_barImageHot) BoostDib32Levels(g_barImageHot);
}

HGLOBAL MenuItemImageGrid(int state)
{
    // A state other than greyed or boosted falls through to the normal set.
    HGLOBAL barSet = state == kMenuImageGreyed ? g_barImageDisabled : state == kMenuImageBoosted ? g_barImageHot : g_barImageNormal;
    // menu pop-ups turn dark only through the system's dark-mode entry points; without them
    // they keep the light look, on which the pictures reprocessed for the dark bars would fade
    if (!g_darkMode || g_darkModeSupported || !g_barImageNormal) return barSet;
    if (!g_barImageLight) g_barImageLight = LoadPngResourceToDib(AddDpiSuffix(u"SMALL_TOOLBAR_FLAT"));
    if (!g_barImageLight) return barSet;
    if (state == kMenuImageGreyed) {
        // The copy is greyed only in the call that creates it, since a second pass would alter it
        // again. If the copy fails, the bar set stands in and the next call retries.
        if (!g_barImageLightGreyed && (g_barImageLightGreyed = CopyDib(g_barImageLight))) GrayOutDib32(g_barImageLightGreyed);
        return g_barImageLightGreyed ? g_barImageLightGreyed : barSet;
    }
    if (state == kMenuImageBoosted) {
        if (!g_barImageLightBoosted && (g_barImageLightBoosted = CopyDib(g_barImageLight))) BoostDib32Levels(g_barImageLightBoosted);
        return g_barImageLightBoosted ? g_barImageLightBoosted : barSet;
    }
    return g_barImageLight;
}

// Cell 28 lies in row 2, column 8. With cells 16 pixels high and a grid 368 high, its source row
// is 368 - 3 * 16 = 320 and its source column is 8 times the cell width.
BOOL DrawCommandImageCell(HDC dc, HGLOBAL set, int cell, int x, int y, int opacity)
{
    if (!set || cell < 0 || cell >= kGridColumns * kGridRows) return FALSE;
    const int cw = g_frameBarButtonSize, ch = g_frameBarImageSize;
    const int height = DibBlockHeight(set);
    const int row = cell / kGridColumns, column = cell % kGridColumns;
    // stored rows run bottom-up: the cell's lowest row is counted from the bottom of the grid
    const int sourceRow = height - (row + 1) * ch;
    // Catches a picture with fewer rows than the grid expects, and also a block that could not be
    // locked, whose height comes back as 0.
    if (sourceRow < 0) return FALSE;
    return AlphaBlendDib(dc, x, y, cw, ch, set, column * cw, sourceRow, cw, ch, opacity);
}

COLORREF ToolbarButtonFrameColor()
{
    // Mixes one ninth of white into the border colour: a channel of 0 becomes 28, and 255 stays
    // 255.
    COLORREF c = ThemeColors.clrBorder;
    auto f = [](int v) { return (8 * v + 255) / 9; };
    return RGB(f(GetRValue(c)), f(GetGValue(c)), f(GetBValue(c)));
}

COLORREF ToolbarCheckedFillColor()
{
    // Darkens the window colour by a ninth, rounding down: 255 becomes 226 and 0 stays 0.
    COLORREF c = ThemeColors.clrWindowBack;
    auto f = [](int v) { return 8 * v / 9; };
    return RGB(f(GetRValue(c)), f(GetGValue(c)), f(GetBValue(c)));
}

void DrawToolbarButtonFace(HDC dc, const RECT& rc, int kind)
{
    const int saved = SaveDC(dc);
    // A kind that is neither hot nor checked gets the plain bar colour and no frame.
    COLORREF fill = kind == kFaceHot ? ThemeColors.clrDoubleFrameInner
                    : kind == kFaceChecked ? ToolbarCheckedFillColor()
                                           : ThemeColors.clrBarBack;
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    if (kind == kFaceHot || kind == kFaceChecked) {
        // The frame is drawn after the fill because it lies inside the same rectangle and would
        // otherwise be covered.
        HBRUSH frame = CreateSolidBrush(ToolbarButtonFrameColor());
        FrameRect(dc, &rc, frame);
        DeleteObject(frame);
    }
    RestoreDC(dc, saved);
}
