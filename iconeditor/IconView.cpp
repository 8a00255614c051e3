// CIconView: state, creation, activation, the private messages, the status panes, the frame's
// format panes, the view records of the formats, the desktop grid and the hand-back to a source.
#include "iconeditor/IconView.h"
#include "common/DesktopGrid.h"
#include "common/TextFormats.h"
#include "fx/CommandIds.h"
#include "fx/Controls.h"
#include "fx/DocTemplate.h"
#include "fx/Resource.h"
#include "fx/WinApp.h"
#include "image/PackedDib.h"
#include "resources/imageeditor_ids.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconeditor/DrawTool.h"
#include "iconeditor/IconDoc.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/IconObjectOps.h"
#include "resources/iconview_ids.h"
#include "resources/iconundo_ids.h"
#include "resources/iconexport_ids.h"
#include "resources/mainwin_ids.h"
#include "resources/sidepanes_ids.h"
#include "resources/optimizers_ids.h"
#include "shell/OpenOptions.h"
#include "shell/frame/DocumentFrames.h"
#include "ui/MessageBox.h"
#include <algorithm>

// Runs the editing window of an icon, an image strip or an image project: it keeps which format is
// shown and at what zoom, offset and scroll position, and passes that on to the frame's lists, the
// status panes and the colour bar. SwitchToFormat is the central path: it saves the view record of
// the old format, changes the index, restores the record of the new one and refreshes the panes.
// Geometry runs from FitZoom through CenterImage to SetScrollSizesForZoom, all of which depend on
// the current format. GetCurrentFormat looks that format up anew for each caller and gives null
// when there is none.
IMPLEMENT_DYNCREATE(CIconView, CScrollView)

HandleDragState g_handleDrag;
// A one-shot signal for the next view: the CIconView constructor copies it into m_bFromProgram and
// clears it again.
BOOL g_editingProgramIcon = FALSE;
// Read by the constructor only while g_editingProgramIcon is set, so it has to be filled in before
// the view is created; an old value does no harm to other editors.
BOOL g_programIconFormatsLocked = FALSE;

// A range entry catches each id between its two ends, so the ids of the tools, brushes, fill modes
// and filters must stay contiguous in the resource headers, and an id added inside a range lands
// in that handler. Several ids share one handler where the same command sits in different menus.
BEGIN_MESSAGE_MAP(CIconView, CScrollView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_SIZE()
    ON_MESSAGE(WM_QV_FORMATCHANGED, CIconView::OnFormatComboChanged)
    ON_MESSAGE(WM_QV_REOPENDOCUMENT, CIconView::OnReopenSavedDocument)
    ON_MESSAGE(WM_QV_REALIZEPALETTE, CIconView::OnPaletteRealize)
    ON_MESSAGE(WM_QV_EFFECTPREVIEW, CIconView::OnEffectPreview)
    ON_MESSAGE(WM_QV_QUERYVIEWKIND, CIconView::OnQueryWindowKind)
    ON_MESSAGE(WM_QV_OFFERIMAGEVIEWER, CIconView::OnOfferImageViewer)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CIconView::OnFilePrintPreview)
    ON_COMMAND(ID_VIEW_PRINT, CIconView::OnFilePrint)
    ON_COMMAND_EX_RANGE(ID_TOOL_3DFRAME, ID_TOOL_LINE, CIconView::OnToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_3DFRAME, ID_TOOL_LINE, CIconView::OnUpdateToolCommand)
    ON_COMMAND_EX_RANGE(ID_BRUSH_SQUARE_LARGE, ID_BRUSH_CIRCLE_XLARGE, CIconView::OnBrushCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_BRUSH_SQUARE_LARGE, ID_BRUSH_CIRCLE_XLARGE, CIconView::OnUpdateBrushCommand)
    ON_COMMAND_RANGE(ID_FILL_RADIAL, ID_FILL_SOLID, CIconView::OnFillModeCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILL_RADIAL, ID_FILL_SOLID, CIconView::OnUpdateFillModeCommand)
    ON_COMMAND(ID_FILL_ANGLE, CIconView::OnFillAngle)
    ON_UPDATE_COMMAND_UI(ID_FILL_ANGLE, CIconView::OnUpdateFillModeCommand)
    ON_COMMAND(ID_FILL_REFLECTED, CIconView::OnReflectedGradient)
    ON_UPDATE_COMMAND_UI(ID_FILL_REFLECTED, CIconView::OnUpdateReflectedGradient)
    ON_COMMAND(ID_ZOOM_OUT, CIconView::OnZoomOut)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, CIconView::OnUpdateZoomOut)
    ON_COMMAND(ID_ZOOM_IN, CIconView::OnZoomIn)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, CIconView::OnUpdateZoomIn)
    ON_COMMAND(ID_ZOOM_FIT, CIconView::OnFitToWindow)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_FIT, CIconView::OnUpdateFitToWindow)
    ON_COMMAND(ID_VIEW_ICON_GRID, CIconView::OnToggleGrid)
    ON_UPDATE_COMMAND_UI(ID_VIEW_ICON_GRID, CIconView::OnUpdateToggleGrid)
    ON_COMMAND(ID_SMOOTH_EDGES, CIconView::OnSmoothEdges)
    ON_UPDATE_COMMAND_UI(ID_SMOOTH_EDGES, CIconView::OnUpdateSmoothEdges)
    ON_COMMAND(ID_PRESERVE_TRANSPARENCY, CIconView::OnPreserveTransparency)
    ON_UPDATE_COMMAND_UI(ID_PRESERVE_TRANSPARENCY, CIconView::OnUpdatePreserveTransparency)
    // image, adjustment, undo, selection and clipboard commands
    ON_COMMAND(ID_INVERT_COLORS, CIconView::OnInvertColors)
    ON_COMMAND(ID_FLIP_HORIZONTAL, CIconView::OnFlipHorizontal)
    ON_COMMAND(ID_FLIP_VERTICAL, CIconView::OnFlipVertical)
    ON_COMMAND(ID_ROTATE, CIconView::OnRotate)
    ON_COMMAND(ID_ROTATE_180, CIconView::OnRotate180)
    ON_COMMAND(ID_ROTATE_90_CW, CIconView::OnRotate90Clockwise)
    ON_COMMAND(ID_ROTATE_90_CCW, CIconView::OnRotate90CounterClockwise)
    ON_COMMAND_RANGE(ID_FILTER_ENHANCE_EDGES, ID_FILTER_SMOOTH, CIconView::OnFilterCommand)
    ON_COMMAND(ID_LAST_FILTER, CIconView::OnLastFilter)
    ON_UPDATE_COMMAND_UI(ID_LAST_FILTER, CIconView::OnUpdateLastFilter)
    ON_COMMAND(ID_GRAYSCALE, CIconView::OnGrayscale)
    ON_COMMAND(ID_MAKE_HOT_IMAGE, CIconView::OnMakeHotImage)
    ON_COMMAND(ID_MAKE_DISABLED_IMAGE, CIconView::OnMakeDisabledImage)
    ON_COMMAND(ID_ADD_TEXT, CIconView::OnAddText)
    ON_UPDATE_COMMAND_UI(ID_ADD_TEXT, CIconView::OnUpdateAddText)
    ON_COMMAND(ID_GAUSSIAN_BLUR, CIconView::OnGaussianBlur)
    ON_COMMAND(ID_COLOR_LEVELS, CIconView::OnAdjustColorLevels)
    ON_COMMAND(ID_GAMMA_CORRECTION, CIconView::OnAdjustGamma)
    ON_COMMAND(ID_BRIGHTNESS_CONTRAST, CIconView::OnAdjustBrightnessContrast)
    ON_COMMAND(ID_HUE_SATURATION, CIconView::OnAdjustHueSaturation)
    ON_COMMAND(ID_OPACITY, CIconView::OnAdjustOpacity)
    ON_COMMAND(ID_DROP_SHADOW, CIconView::OnDropShadow)
    ON_UPDATE_COMMAND_UI(ID_DROP_SHADOW, CIconView::OnUpdateDropShadow)
    ON_COMMAND(ID_EDIT_UNDO, CIconView::OnEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, CIconView::OnUpdateEditUndo)
    ON_COMMAND(ID_EDIT_REDO, CIconView::OnEditRedo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, CIconView::OnUpdateEditRedo)
    ON_COMMAND(ID_EDIT_SELECT_ALL_ICON, CIconView::OnEditSelectAll)
    // "Select all" of the view's context menus
    ON_COMMAND(ID_VIEW_SELECT_ALL, CIconView::OnEditSelectAll)
    ON_COMMAND(ID_EDIT_ERASE, CIconView::OnEditErase)
    ON_UPDATE_COMMAND_UI(ID_EDIT_ERASE, CIconView::OnUpdateEditErase)
    // Edit > Delete (Del), as the main window hands it to the view: erases, as the Del key does
    ON_COMMAND(ID_VIEW_DELETE, CIconView::OnEditErase)
    ON_UPDATE_COMMAND_UI(ID_VIEW_DELETE, CIconView::OnUpdateEditErase)
    ON_COMMAND(ID_FLOATING_TO_BACKGROUND, CIconView::OnFloatingToBackground)
    ON_UPDATE_COMMAND_UI(ID_FLOATING_TO_BACKGROUND, CIconView::OnUpdateFloatingToBackground)
    ON_COMMAND(ID_VIEW_COPY, CIconView::OnEditCopy)
    ON_COMMAND(ID_VIEW_CUT, CIconView::OnEditCut)
    ON_UPDATE_COMMAND_UI(ID_VIEW_CUT, CIconView::OnUpdateEditCut)
    ON_COMMAND(ID_VIEW_PASTE, CIconView::OnEditPaste)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PASTE, CIconView::OnUpdateEditPaste)
    ON_COMMAND(ID_COPY_ALPHA_AS_MASK, CIconView::OnCopyAlphaAsMask)
    ON_UPDATE_COMMAND_UI(ID_COPY_ALPHA_AS_MASK, CIconView::OnUpdateCopyAlphaAsMask)
    ON_COMMAND(ID_PASTE_MASK_AS_ALPHA, CIconView::OnPasteMaskAsAlpha)
    ON_UPDATE_COMMAND_UI(ID_PASTE_MASK_AS_ALPHA, CIconView::OnUpdatePasteMaskAsAlpha)
    // side panes, image-format commands, image paste and strip images
    ON_COMMAND(ID_NEW_IMAGE_FORMAT, CIconView::OnNewImageFormat)
    ON_UPDATE_COMMAND_UI(ID_NEW_IMAGE_FORMAT, CIconView::OnUpdateFormatSetCommand)
    ON_COMMAND(ID_CREATE_PROPOSED_FORMAT, CIconView::OnCreateProposedFormat)
    ON_UPDATE_COMMAND_UI(ID_CREATE_PROPOSED_FORMAT, CIconView::OnUpdateFormatSetCommand)
    ON_COMMAND(ID_REMOVE_IMAGE_FORMAT, CIconView::OnRemoveImageFormat)
    ON_UPDATE_COMMAND_UI(ID_REMOVE_IMAGE_FORMAT, CIconView::OnUpdateFormatSetCommand)
    ON_COMMAND(ID_PNG_COMPRESSED_FORMAT, CIconView::OnTogglePngCompression)
    ON_UPDATE_COMMAND_UI(ID_PNG_COMPRESSED_FORMAT, CIconView::OnUpdateTogglePngCompression)
    ON_COMMAND(ID_FORMATS_IMPORT_IMAGES, CIconView::OnImportImagesAsFormats)
    ON_COMMAND(ID_LOCAL_TOOLBAR, CIconView::OnToggleLocalToolbar)
    ON_UPDATE_COMMAND_UI(ID_LOCAL_TOOLBAR, CIconView::OnUpdateToggleLocalToolbar)
    ON_COMMAND(ID_LOCAL_TOOLBAR_HIDE, CIconView::OnToggleLocalToolbar)
    ON_COMMAND(ID_FORMATS_SHOW_FORMAT_BAR, CIconView::OnToggleFormatBar)
    ON_UPDATE_COMMAND_UI(ID_FORMATS_SHOW_FORMAT_BAR, CIconView::OnUpdateToggleFormatBar)
    ON_COMMAND(ID_FORMATS_FORMAT_BAR_LEFT, CIconView::OnFormatBarLeft)
    ON_UPDATE_COMMAND_UI(ID_FORMATS_FORMAT_BAR_LEFT, CIconView::OnUpdateFormatBarSide)
    ON_COMMAND(ID_FORMATS_FORMAT_BAR_RIGHT, CIconView::OnFormatBarRight)
    ON_UPDATE_COMMAND_UI(ID_FORMATS_FORMAT_BAR_RIGHT, CIconView::OnUpdateFormatBarSide)
    ON_COMMAND(ID_FORMATS_SHOW_LAYER_BAR, CIconView::OnToggleLayerBar)
    ON_UPDATE_COMMAND_UI(ID_FORMATS_SHOW_LAYER_BAR, CIconView::OnUpdateToggleLayerBar)
    ON_COMMAND(ID_FORMATS_LAYER_BAR_LEFT, CIconView::OnLayerBarLeft)
    ON_UPDATE_COMMAND_UI(ID_FORMATS_LAYER_BAR_LEFT, CIconView::OnUpdateLayerBarSide)
    ON_COMMAND(ID_FORMATS_LAYER_BAR_RIGHT, CIconView::OnLayerBarRight)
    ON_UPDATE_COMMAND_UI(ID_FORMATS_LAYER_BAR_RIGHT, CIconView::OnUpdateLayerBarSide)
    ON_COMMAND(ID_COLORS_MENU, CIconView::OnColorsMenuButton)
    ON_COMMAND(ID_FORMATS_TRANSFORM_MENU, CIconView::OnTransformMenuButton)
    ON_COMMAND(ID_FORMATS_EXPORT_MENU, CIconView::OnExportMenuButton)
    ON_COMMAND(ID_FILTERS_MENU, CIconView::OnFiltersMenuButton)
    ON_COMMAND(ID_PASTE_IMPORT_BITMAP, CIconView::OnImportImage)
    ON_COMMAND(ID_PASTE_IMPORT_IMAGE, CIconView::OnImportImage)
    ON_COMMAND(ID_INSERT_STRIP_IMAGE, CIconView::OnInsertStripImage)
    ON_COMMAND(ID_STRIP_REMOVE_IMAGE, CIconView::OnRemoveStripImage)
    ON_UPDATE_COMMAND_UI(ID_STRIP_REMOVE_IMAGE, CIconView::OnUpdateRemoveStripImage)
    // project commands, icon snapshots, scale and properties
    ON_COMMAND(ID_IMAGE_TO_32_BITS, CIconView::OnConvertTo32Bits)
    ON_COMMAND(ID_IMAGE_TO_24_BITS, CIconView::OnConvertTo24Bits)
    ON_COMMAND(ID_IMAGE_TO_8_BITS, CIconView::OnConvertTo8Bits)
    ON_COMMAND(ID_ICON_TO_4_BITS, CIconView::OnConvertTo4Bits)
    ON_COMMAND(ID_ICON_TO_1_BIT, CIconView::OnConvertTo1Bit)
    ON_UPDATE_COMMAND_UI(ID_IMAGE_TO_32_BITS, CIconView::OnUpdateConvertDepth)
    ON_UPDATE_COMMAND_UI(ID_IMAGE_TO_24_BITS, CIconView::OnUpdateConvertDepth)
    ON_UPDATE_COMMAND_UI(ID_IMAGE_TO_8_BITS, CIconView::OnUpdateConvertDepth)
    ON_UPDATE_COMMAND_UI(ID_ICON_TO_4_BITS, CIconView::OnUpdateConvertDepth)
    ON_UPDATE_COMMAND_UI(ID_ICON_TO_1_BIT, CIconView::OnUpdateConvertDepth)
    ON_COMMAND(ID_ICON_SET_BACKGROUND_COLOR, CIconView::OnSetBackgroundColor)
    ON_UPDATE_COMMAND_UI(ID_ICON_SET_BACKGROUND_COLOR, CIconView::OnUpdateSetBackgroundColor)
    ON_COMMAND(ID_ICON_FILL_TRANSPARENCY, CIconView::OnFillTransparency)
    ON_UPDATE_COMMAND_UI(ID_ICON_FILL_TRANSPARENCY, CIconView::OnUpdateFillTransparency)
    ON_COMMAND(ID_RELOAD_AS_STRIP, CIconView::OnReloadAsImageStrip)
    ON_COMMAND(ID_ICON_RELOAD_AS_IMAGE, CIconView::OnReloadAsImage)
    ON_COMMAND(ID_RELOAD_IN_IMAGE_VIEWER, CIconView::OnReloadInImageViewer)
    ON_COMMAND(ID_SAVE_AS_MAC_ICON, CIconView::OnSaveAsOtherPlatform)
    ON_COMMAND(ID_SAVE_AS_OTHER_ICON, CIconView::OnSaveAsOtherPlatform)
    ON_COMMAND(ID_SAVE_AS_WINDOWS_ICON, CIconView::OnSaveAsOtherPlatform)
    ON_COMMAND(ID_ADD_SEVERAL_FORMATS, CIconView::OnAddFormatsFromImage)
    ON_COMMAND(ID_ICON_NEW_WINDOWS_FROM_IMAGE, CIconView::OnNewWindowsIconFromImage)
    ON_COMMAND(ID_ICON_NEW_MAC_FROM_IMAGE, CIconView::OnNewMacIconFromImage)
    ON_COMMAND(ID_CAPTURE_ICON, CIconView::OnCaptureIcon)
    ON_COMMAND(ID_ICON_CANVAS_SIZE, CIconView::OnCanvasSize)
    ON_COMMAND(ID_IMAGE_SIZE, CIconView::OnImageSize)
    ON_COMMAND(ID_IMAGE_CROP, CIconView::OnCrop)
    ON_UPDATE_COMMAND_UI(ID_ICON_CANVAS_SIZE, CIconView::OnUpdateImageProjectSize)
    ON_UPDATE_COMMAND_UI(ID_IMAGE_SIZE, CIconView::OnUpdateImageProjectSize)
    ON_UPDATE_COMMAND_UI(ID_IMAGE_CROP, CIconView::OnUpdateCrop)
    ON_COMMAND(ID_CREATE_SNAPSHOT, CIconView::OnCreateIconSnapshot)
    ON_UPDATE_COMMAND_UI(ID_CREATE_SNAPSHOT, CIconView::OnUpdateCreateIconSnapshot)
    ON_COMMAND(ID_SCALE_IMAGE, CIconView::OnScaleImage)
    ON_COMMAND(ID_VIEW_PROPERTIES, CIconView::OnProperties)
    // exports and Add to the Librarian
    ON_COMMAND(ID_ICONVIEW_SAVE_AS_BMP, CIconView::OnExportBitmap)
    ON_COMMAND(ID_ICONVIEW_EXPORT_BMP, CIconView::OnExportBitmap)
    ON_COMMAND(ID_ICONVIEW_EXPORT_PSD, CIconView::OnExportPsd)
    ON_COMMAND(ID_ICONVIEW_EXPORT_PNG, CIconView::OnExportPng)
    ON_COMMAND(ID_ICONVIEW_EXPORT_GIF, CIconView::OnExportGif)
    ON_COMMAND(ID_ICONVIEW_EXPORT_JP2, CIconView::OnExportJp2)
    ON_COMMAND(ID_ICONVIEW_EXPORT_OTHER, CIconView::OnExportOtherFormat)
    ON_COMMAND(ID_ICONVIEW_EXPORT_ALL, CIconView::OnExportAllFormats)
    ON_UPDATE_COMMAND_UI(ID_ICONVIEW_EXPORT_ALL, CIconView::OnUpdateExportAllFormats)
    ON_COMMAND(ID_ADD_TO_LIBRARIAN, CIconView::OnAddToLibrarian)
    ON_UPDATE_COMMAND_UI(ID_ADD_TO_LIBRARIAN, CIconView::OnUpdateAddToLibrarian)
    ON_COMMAND(ID_ICONVIEW_ADD_IMAGE_OBJECT, CIconView::OnAddToLibrarianAsImageObject)
    ON_UPDATE_COMMAND_UI(ID_ICONVIEW_ADD_IMAGE_OBJECT, CIconView::OnUpdateAddToLibrarianAsImageObject)
END_MESSAGE_MAP()

namespace {

// The first list box among the bar's descendants, as a temporary wrapper; null without one.
CListBox* FindListBoxIn(CControlBar* bar)
{
    // A frame without this pane passes null here, and a pane may exist as an object before or
    // after its window does; both count as having no list.
    if (!bar || !bar->m_hWnd || !::IsWindow(bar->m_hWnd)) return nullptr;
    struct Search {
        HWND found = nullptr;
        static BOOL CALLBACK Visit(HWND window, LPARAM lp)
        {
            WCHAR name[32] = {};
            ::GetClassNameW(window, name, 32);
            // The comparison ignores case and wants the whole class name, so a list registered
            // under a class name of its own is not found.
            if (lstrcmpiW(name, u"ListBox") == 0) {
                reinterpret_cast<Search*>(lp)->found = window;
                // FALSE stops the enumeration, which makes the first match win. EnumChildWindows
                // also goes into the children of children, so the list may sit deeper in the bar.
                return FALSE;
            }
            return TRUE;
        }
    } search;
    ::EnumChildWindows(bar->m_hWnd, Search::Visit, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return nullptr;
    // Callers fetch the pointer anew each time they need it; it should not be stored, since a
    // temporary wrapper does not outlive the message handling for long.
    return static_cast<CListBox*>(CWnd::FromHandle(search.found));
}

// Repaints just the selected row, without erasing it first, so that frequent refreshes while
// drawing don't redraw the whole list. A missing list or no selection is fine and does nothing.
void InvalidateSelectedItem(CListBox* list)
{
    if (!list) return;
    const int index = list->GetCurSel();
    if (index < 0) return;
    RECT rc;
    if (list->GetItemRect(index, &rc) != LB_ERR) list->InvalidateRect(&rc, FALSE);
}

}  // namespace

// ------------------------------------------------------------------------------------ arithmetic

int FitIconZoom(int clientWidth, int clientHeight, int formatWidth)
{
    // Guards the division below against a format without a width.
    if (formatWidth <= 0) return kIconZoomMin;
    // The shorter side of the window less 20 pixels is shared out over the format's width, rounded
    // down. A client area of 660 x 500 and a width of 48 give (500 - 20) / 48 = 10 before the
    // clamp. In a window smaller than 20 pixels the result is zero or negative, and the clamp
    // lifts it to the minimum.
    const int zoom = (std::min(clientWidth, clientHeight) - 20) / formatWidth;
    return std::clamp(zoom, kIconZoomMin, kIconZoomMax);
}

// The step shrinks as the zoom grows: 0 at zoom 1, 4 at zoom 2, 2 at zooms 3 and 4, and 1 from 5
// on. Step times zoom is therefore never below 5 once there is a step: 2 x 4 = 8, 3 x 2 = 6, 4 x 2
// = 8, 5 x 1 = 5.
int IconGridStep(int zoom)
{
    if (zoom < 2) return 0;
    if (zoom < 3) return 4;
    if (zoom <= 4) return 2;
    return 1;
}

// ------------------------------------------------------------------------------- construction

CIconView::CIconView()
{
    // The defaults come from globals, so they are forced into range before they are used as
    // indexes; the tool number later selects from g_drawTools.
    m_nCurrentTool = std::clamp(g_defaultTool, 0, kDrawToolCount - 1);
    m_nBrushShape = std::clamp(g_defaultBrush, 0, 11);
    m_bShowGrid = AppSettings.showGrid ? 1 : 0;
    m_bAutoZoom = AppSettings.defaultZoomAuto ? 1 : 0;
    m_bSmoothEdges = AppSettings.smooth32BppDraw ? 1 : 0;
    m_rcHoverPreview.SetRectEmpty();
    // the program view's "edit icon" command leaves these for the editor it opens
    m_bFromProgram = g_editingProgramIcon;
    // The locked flag counts only together with the program flag. Clearing the program flag here
    // keeps the next icon opened in the ordinary way from being taken for a program's icon.
    if (m_bFromProgram) {
        m_bFormatListLocked = g_programIconFormatsLocked;
        g_editingProgramIcon = FALSE;
    }
}

CIconView::~CIconView()
{
    FreeHandleDragCopies();
}

CIconDoc* CIconView::GetDocument() const
{
    // Gives null both when no document is attached and when it is of another class, so callers
    // test the result before use.
    return dynamic_cast<CIconDoc*>(m_pDocument);
}

CIconObject* CIconView::GetCurrentFormat() const
{
    CIconDoc* doc = GetDocument();
    if (!doc || doc->GetFormatCount() == 0) return nullptr;
    // The index is clamped for the lookup only and m_nCurrentFormat keeps its value. If it is 5
    // while the document is down to three formats, the last one, index 2, is returned.
    return doc->GetFormat(std::clamp(m_nCurrentFormat, 0, doc->GetFormatCount() - 1));
}

BOOL CIconView::IsStrip() const
{
    CIconDoc* doc = GetDocument();
    return doc && doc->m_imageStrip;
}

BOOL CIconView::IsImageProject() const
{
    CIconDoc* doc = GetDocument();
    // The strip flag wins: a document with both flags set is treated as a strip and not as an
    // image project.
    return doc && doc->m_imageProject && !doc->m_imageStrip;
}

CDrawTool* CIconView::GetCurrentTool() const
{
    // An index outside the tool table gives null instead of reading past its ends.
    if (m_nCurrentTool < 0 || m_nCurrentTool >= kDrawToolCount) return nullptr;
    return g_drawTools[m_nCurrentTool];
}

int CIconView::OnCreate(LPCREATESTRUCTW lpcs)
{
    // Passing on -1 makes Windows give up the creation of the window.
    if (CScrollView::OnCreate(lpcs) == -1) return -1;
    // the marching stripes of the selection frame
    HINSTANCE module = g_resourceModule ? g_resourceModule : ::GetModuleHandleW(nullptr);
    // The pattern is looked for in the separate resource module first, when there is one, and then
    // in the program itself.
    HBITMAP pattern = ::LoadBitmapW(module, MAKEINTRESOURCEW(IDB_SELECTION_PATTERN));
    if (!pattern && module != ::GetModuleHandleW(nullptr))
        pattern = ::LoadBitmapW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_SELECTION_PATTERN));
    if (pattern) {
        // The member takes over the bitmap handle and frees it together with the view.
        m_bmSelectionPattern.Attach(pattern);
        m_brSelectionPattern.CreatePatternBrush(&m_bmSelectionPattern);
    }
    // Reached without a brush when the bitmap is missing or the pattern brush could not be made;
    // the hatch brush then stands in, so the selection frame still has something to be drawn with.
    if (!m_brSelectionPattern.GetSafeHandle()) m_brSelectionPattern.CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
    return 0;
}

void CIconView::OnDestroy()
{
    // The capture is given back only when this window holds it, so that a drag in another window
    // is not broken off.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // The hover flag is shared by the icon views. Only the view that hovers may clear it, and it
    // must do so here because no further mouse message will arrive.
    if (m_bHoverCapture) g_iconViewHovering = FALSE;
    if (g_mainFrame && g_mainFrame->m_pColorBar) {
        auto* bar = dynamic_cast<CToolBarColors*>(g_mainFrame->m_pColorBar);
        // The colour bar may already serve another icon view, and then it is left alone. The cast
        // brings this object to the interface type the bar stores, so the same kind of pointer is
        // compared on both sides.
        if (bar && bar->m_pIconView == static_cast<IColorBarIconView*>(this)) {
            // Takes the bar's pointer to this view away before the view is gone; otherwise the bar
            // would go on calling a destroyed object.
            bar->SyncWithIconView(nullptr);
            if (bar->m_nMode != 32) {
                bar->SetColorMode(32, nullptr);
                bar->RedrawNow();
            }
        }
    }
    m_viewStates.clear();
    CScrollView::OnDestroy();
}

// ---------------------------------------------------------------------------- initial update

void CIconView::OnInitialUpdate()
{
    m_nCurrentFormat = 0;
    // Zero means that no poster size has been set yet; a size that is already there is kept.
    if (m_nPrintWidth == 0) {
        // poster sizes are in centimetres in the French interface, else in inches
        m_nPrintWidth = g_uiLanguage == 2 ? 50 : 20;
        m_nPrintHeight = m_nPrintWidth;
    }
    // Has to come before the zoom is fitted: moving the frame changes the client area that FitZoom
    // measures.
    if (AppSettings.reorganiseAuto) PlaceInDesktopGrid();
    CScrollView::OnInitialUpdate();
    // The order matters. CenterImage and SetScrollSizesForZoom both multiply by the zoom, so it
    // must be settled before they run.
    FitZoom();
    CenterImage();
    SetScrollSizesForZoom();
    FillFormatList();
    CIconDoc* doc = GetDocument();
    if (IsStrip()) {
        // FillFormatList has just selected row 0 in the panes, and these calls set them to the
        // current format.
        if (CComboBox* combo = GetFormatCombo()) combo->SetCurSel(m_nCurrentFormat);
        if (CListBox* list = GetStripListBox()) {
            list->SetCurSel(m_nCurrentFormat);
            list->SetFocus();
        }
    } else if (IsIcon()) {
        if (CComboBox* combo = GetFormatCombo()) combo->SetCurSel(m_nCurrentFormat);
        CListBox* list = GetFormatListBox();
        if (list) list->SetCurSel(m_nCurrentFormat);
        auto* frame = dynamic_cast<CIconDocMDI*>(GetParentFrame());
        // The button at index 4 is changed below, so the toolbar must hold at least five.
        if (doc && doc->m_macIcon && frame && frame->m_wndToolBar.m_hWnd && frame->m_wndToolBar.GetCount() > 4) {
            // a Mac project's save button saves as a Windows icon
            UINT id = 0, style = 0;
            int image = 0;
            // Reads the button's present style so that it can be handed back unchanged; only the
            // command and the picture are replaced.
            frame->m_wndToolBar.GetButtonInfo(4, id, style, image);
            frame->m_wndToolBar.SetButtonInfo(4, ID_SAVE_AS_WINDOWS_ICON, style, 9);
        }
        // The focus goes to the list only when the format bar can be seen, or else the keyboard
        // would work on a hidden window.
        if (list && frame && frame->m_pFormatBar && frame->m_pFormatBar->IsWindowVisible()) list->SetFocus();
        // Sets up one view record per format, so that the first switch finds a list of the right
        // length.
        RebuildFormatViewStates();
    }
    // an animated GIF or a layered PSD opened as a project: offer the image viewer, unless the
    // viewer itself just reloaded the file into the editor
    if (doc && IsImageProject() && !g_reloadInEditor) {
        // The offer is posted, not shown here, so the question comes up after this initial update
        // has returned. An animated picture is checked first, and only one question is asked. The
        // numbers 1 and 2 are read again in OnOfferImageViewer.
        if (doc->m_animatedGif)
            PostMessage(WM_QV_OFFERIMAGEVIEWER, 1);
        else if (doc->m_layeredPsd)
            PostMessage(WM_QV_OFFERIMAGEVIEWER, 2);
    }
}

void CIconView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, std::max(0, cx - 4), std::max(0, cy - 4));
    // With automatic zoom the factor follows the window, and it has to be fitted before the image
    // is centred with it.
    if (m_bAutoZoom) FitZoom();
    CenterImage();
    // A null sender means that this view is updated as well, and it is through OnUpdate that the
    // scroll sizes are set after a change of size. While the window is being created there may be
    // no document yet.
    if (CDocument* doc = m_pDocument) doc->UpdateAllViews(nullptr);
    UpdateStatusBar();
}

// The sender and the hints are ignored: whatever changed, the image is centred again, the scroll
// range is set and the whole view is repainted. The zoom stays as it is.
void CIconView::OnUpdate(CView*, LPARAM, CObject*)
{
    CenterImage();
    SetScrollSizesForZoom();
    Invalidate(FALSE);
}

void CIconView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    RefreshSidePreviews();
    m_bActive = bActivate;
    if (bActivate) {
        UpdateStatusBar();
        // The view passes its own handle as the message parameter, which tells OnPaletteRealize to
        // realize the palette in the foreground.
        OnPaletteRealize(reinterpret_cast<WPARAM>(m_hWnd), 0);
    }
    Invalidate(FALSE);
}

// -------------------------------------------------------------------------------- zoom, centring

void CIconView::FitZoom()
{
    CIconObject* format = GetCurrentFormat();
    // Without a format or a window there is nothing to measure, and the zoom keeps its last value.
    if (!format || !m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    m_nZoom = FitIconZoom(rc.Width(), rc.Height(), format->m_nWidth);
}

void CIconView::CenterImage()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    // Centres the image but keeps at least 10 pixels at the left and the top. With a client width
    // of 660, 48 pixels at zoom 10 give (660 - 480) / 2 = 90; an image 700 pixels wide would give
    // -20 and gets 10 instead, and the rest is reached by scrolling.
    m_ptOffset.x = std::max(10, (rc.Width() - format->m_nWidth * m_nZoom) / 2);
    m_ptOffset.y = std::max(10, (rc.Height() - format->m_nHeight * m_nZoom) / 2);
}

void CIconView::SetScrollSizesForZoom()
{
    CIconObject* format = GetCurrentFormat();
    if (!format || !m_hWnd) return;
    // The scroll area is the zoomed image plus 23 pixels each way, for example 48 x 10 + 23 = 503.
    // At the smallest offset of 10 that leaves 13 pixels past the right and bottom edges.
    m_sizeScroll = CSize(format->m_nWidth * m_nZoom + 23, format->m_nHeight * m_nZoom + 23);
    SetScrollSizes(MM_TEXT, m_sizeScroll);
}

// Returns whether the point lies on the image and sets the pixel in either case, except when there
// is no format or no zoom. The result is the pixel's corner in zoomed units relative to the image,
// not its index: with offset (90, 10) and zoom 10, the point (317, 125) is 227, 115 from the
// corner, so it hits pixel 22, 11 and gives (220, 110). The scroll position takes no part here.
BOOL CIconView::ClientToImage(CPoint point, CPoint& pixel) const
{
    CIconObject* format = GetCurrentFormat();
    if (!format || m_nZoom <= 0) return FALSE;
    const int dx = point.x - m_ptOffset.x, dy = point.y - m_ptOffset.y;
    int px = dx / m_nZoom, py = dy / m_nZoom;
    // The signs of dx and dy are tested and not those of px and py, because integer division
    // rounds towards zero: -5 / 10 is 0 and would pass for the first pixel.
    const BOOL inside = dx >= 0 && dy >= 0 && px < format->m_nWidth && py < format->m_nHeight;
    // A point outside snaps to the nearest edge pixel. The inner maximum keeps the upper bound
    // from falling below zero, which std::clamp does not allow.
    px = std::clamp(px, 0, std::max(0, format->m_nWidth - 1));
    py = std::clamp(py, 0, std::max(0, format->m_nHeight - 1));
    pixel = CPoint(px * m_nZoom, py * m_nZoom);
    return inside;
}

// ------------------------------------------------------------------------------- status panes

void CIconView::SetStatusPane(int pane, const CString& text)
{
    // The pane numbers used in this class belong to status layout 20; under another layout nothing
    // is written.
    if (!g_mainFrame || g_mainFrame->m_nStatusLayout != 20 || !g_mainFrame->m_wndStatusBar.m_hWnd) return;
    // The text is compared first so that an unchanged pane is not set and repainted again; this
    // runs very often.
    if (g_mainFrame->m_wndStatusBar.GetPaneText(pane) != text) g_mainFrame->m_wndStatusBar.SetPaneText(pane, text);
}

void CIconView::UpdateStatusBar()
{
    if (!g_mainFrame || g_mainFrame->m_nStatusLayout != 20) return;
    CIconDoc* doc = GetDocument();
    CIconObject* format = GetCurrentFormat();
    if (!doc || !format) return;

    // 1: the file name
    CString path = doc->GetPathName();
    // ReverseFind gives -1 when there is no backslash, and Mid(0) then takes the whole path. A
    // document that has never been saved shows its title.
    CString name = path.IsEmpty() ? doc->GetTitle() : path.Mid(path.ReverseFind(u'\\') + 1);
    SetStatusPane(1, u" " + name);

    // 2: the number of formats or images and the data size
    CString text;
    if (IsImageProject()) {
        DWORD size = 0;
        WIN32_FILE_ATTRIBUTE_DATA data;
        // The size of the file on disk is shown when there is one; an unsaved project, or a path
        // that can't be read, falls back to the size of the image data.
        if (!path.IsEmpty() && ::GetFileAttributesExW(path, GetFileExInfoStandard, &data) &&
            !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            size = data.nFileSizeLow;
        else
            size = static_cast<DWORD>(format->GetImageDataSize());
        text = FormatKilobytes(size);
    } else {
        // Negative sizes count as zero, because the cast to DWORD would turn them into huge
        // numbers.
        DWORD total = 0;
        for (int i = 0; i < doc->GetFormatCount(); ++i)
            if (CIconObject* f = doc->GetFormat(i)) total += static_cast<DWORD>(std::max(0, f->GetImageDataSize()));
        CString count;
        // The loaded text serves as the format string, so the translations of both strings must
        // keep one integer placeholder.
        count.Format(AfxLoadText(IsStrip() ? IDS_STATUS_IMAGE_COUNT : IDS_STATUS_FORMAT_COUNT), doc->GetFormatCount());
        text.Format(u"%s %s", static_cast<LPCWSTR>(count), static_cast<LPCWSTR>(FormatKilobytes(total)));
    }
    SetStatusPane(2, text);

    // 3: the current format
    if (IsImageProject()) {
        LPCWSTR depth = GetColorDepthShortName(format->m_nBitCount, format->m_bAlpha);
        // The resolution is left out when the document has none.
        if (doc->m_resolution > 0)
            text.Format(u"%dx%d - %s - %d BPP - %d PPI", format->m_nWidth, format->m_nHeight, depth, format->m_nBitCount,
                        doc->m_resolution);
        else
            text.Format(u"%dx%d - %s - %d BPP", format->m_nWidth, format->m_nHeight, depth, format->m_nBitCount);
    } else {
        text.Format(u"%s (%s)", static_cast<LPCWSTR>(format->m_strCaption),
                    static_cast<LPCWSTR>(FormatKilobytes(static_cast<DWORD>(std::max(0, format->GetImageDataSize())))));
    }
    SetStatusPane(3, text);

    // 4 and 5: position and size
    if (g_handleDrag.active) {
        // Right and bottom of the selection are its last pixels, not one past them, hence the + 1
        // for the size: left 4 and right 11 make a width of 8.
        const RECT& r = format->m_rcSelection;
        text.Format(u"@0  %d,%d", r.left, r.top);
        SetStatusPane(4, text);
        text.Format(u"@1  %d,%d", r.right - r.left + 1, r.bottom - r.top + 1);
        SetStatusPane(5, text);
    } else {
        // A negative x stands for no current pixel, and the pane then shows no position.
        if (m_ptCurrentPixel.x < 0)
            text = u"@0 ";
        else
            text.Format(u"@0  %d,%d", m_ptCurrentPixel.x, m_ptCurrentPixel.y);
        SetStatusPane(4, text);
        // While something is being tracked, pane 5 keeps the text it has. Otherwise
        // ShowSelectionInfo comes after pane 4 was written, since with the selection tool it
        // replaces that position with the corner of the selection.
        if (!m_bTracking) ShowSelectionInfo(nullptr);
    }

    // 6: the zoom
    text.Format(AfxLoadText(IDS_STATUS_ZOOM), m_nZoom * 100);
    // The zoom is a whole factor, so 3 appears as 300.
    SetStatusPane(6, text);

    UpdateModifiedIndicator();
}

void CIconView::ShowSelectionInfo(const RECT* rect)
{
    CString text;
    // A given rectangle may run in any direction, as its corners are taken without being sorted:
    // left 20 and right 5 give a width of |5 - 20| + 1 = 16. The position shown is the larger x
    // and the larger y of the two corners.
    if (rect) {
        const int w = std::abs(rect->right - rect->left) + 1, h = std::abs(rect->bottom - rect->top) + 1;
        text.Format(u"@1  %dx%d", w, h);
        SetStatusPane(5, text);
        text.Format(u"@0  %d,%d", std::max(rect->left, rect->right), std::max(rect->top, rect->bottom));
        SetStatusPane(4, text);
        return;
    }
    CIconObject* format = GetCurrentFormat();
    // Without a rectangle the format's own selection is described. Here left and top are expected
    // to be the smaller values, as the differences are used directly.
    if (format && format->m_bSelection) {
        const RECT& r = format->m_rcSelection;
        text.Format(u"@1  %dx%d", r.right - r.left + 1, r.bottom - r.top + 1);
        SetStatusPane(5, text);
        if (m_nCurrentTool == kToolSelection) {
            text.Format(u"@0  %d,%d", r.left, r.top);
            SetStatusPane(4, text);
        }
        return;
    }
    SetStatusPane(5, u"@1 ");
}

void CIconView::UpdateModifiedIndicator()
{
    CDocument* doc = m_pDocument;
    SetStatusPane(7, doc && doc->IsModified() ? CString(u"@3 ") : CString(u"   "));
    // The frame's title is refreshed even when the status bar shows another layout and
    // SetStatusPane has done nothing.
    if (auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame())) frame->RefreshTitle();
}

// --------------------------------------------------------------------------------- messages

BOOL CIconView::OnEraseBkgnd(CDC*)
{
    // Tells Windows that the background is dealt with, which avoids flicker; the painting code
    // therefore has to cover the whole client area itself.
    return TRUE;
}

HBRUSH CIconView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Only list boxes that are direct children of this view get the theme colours; other controls
    // keep the standard handling.
    if (nCtlColor == CTLCOLOR_LISTBOX && pWnd && ::GetParent(pWnd->m_hWnd) == m_hWnd) {
        // Windows uses the brush after this handler has returned, so it is made once and kept in a
        // member rather than in a local object.
        if (!m_brCtlColor.GetSafeHandle()) m_brCtlColor.CreateSolidBrush(ThemeColors.clrWindowBack);
        pDC->SetBkColor(ThemeColors.clrWindowBack);
        pDC->SetTextColor(ThemeColors.clrText);
        return static_cast<HBRUSH>(m_brCtlColor.GetSafeHandle());
    }
    return CScrollView::OnCtlColor(pDC, pWnd, nCtlColor);
}

LRESULT CIconView::OnQueryWindowKind(WPARAM, LPARAM)
{
    // A fixed answer by which the sender of the message can tell an icon view from other windows.
    return kIconViewKindAnswer;
}

LRESULT CIconView::OnOfferImageViewer(WPARAM wParam, LPARAM)
{
    // 1 and 2 are the values posted by OnInitialUpdate; any other value asks nothing.
    const UINT text = wParam == 1 ? IDS_OFFER_VIEWER_ANIMATED_GIF : wParam == 2 ? IDS_OFFER_VIEWER_LAYERED_PSD : 0;
    // The command is posted so that this handler has returned before the document is reloaded.
    if (text && ShowMessageDialogId(text, kMessageKindQuestion) == 1) PostMessage(WM_COMMAND, ID_RELOAD_IN_IMAGE_VIEWER);
    return 0;
}

LRESULT CIconView::OnPaletteRealize(WPARAM wParam, LPARAM)
{
    CIconObject* format = GetCurrentFormat();
    // Formats without a palette need no work here.
    if (!format || !format->m_palette.GetSafeHandle() || !g_mainFrame || !g_mainFrame->m_hWnd) return 0;
    HDC dc = ::GetDC(g_mainFrame->m_hWnd);
    if (!dc) return 0;
    // The palette goes to the foreground only if the message names this very window; for other
    // senders it is matched in the background and leaves the system colours of the active window
    // alone.
    const BOOL background = !(reinterpret_cast<HWND>(wParam) == m_hWnd);
    HPALETTE old = ::SelectPalette(dc, static_cast<HPALETTE>(format->m_palette.GetSafeHandle()), background);
    const UINT changed = ::RealizePalette(dc);
    // A changed mapping means that what is on the screen may now have wrong colours, so the views
    // are redrawn.
    if (changed != GDI_ERROR && changed > 0 && m_pDocument) m_pDocument->UpdateAllViews(nullptr);
    // The old palette goes back before the device context is released, so the format's palette is
    // no longer selected anywhere in it.
    if (old) ::SelectPalette(dc, old, TRUE);
    ::ReleaseDC(g_mainFrame->m_hWnd, dc);
    return 0;
}

LRESULT CIconView::OnFormatComboChanged(WPARAM, LPARAM)
{
    CComboBox* combo = GetFormatCombo();
    if (!combo) return 0;
    const int index = combo->GetCurSel();
    // SwitchToFormat selects the same row in the combo again. That causes no loop, because
    // CB_SETCURSEL sends no selection-change notice.
    if (index >= 0) SwitchToFormat(index);
    return 0;
}

LRESULT CIconView::OnReopenSavedDocument(WPARAM, LPARAM)
{
    CDocument* doc = m_pDocument;
    if (!doc) return 0;
    // The path is copied first: closing the frame can destroy the document and this view, so after
    // the message only local values may be used.
    const CString path = doc->GetPathName();
    CFrameWnd* frame = GetParentFrame();
    if (frame) frame->SendMessage(WM_CLOSE);
    if (!path.IsEmpty())
        if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(path);
    return 0;
}

void CIconView::OnColorBarPaletteChanged(BOOL formatChanged)
{
    // Only a change to the format itself makes the document modified; for any other change a
    // repaint is enough.
    if (formatChanged && m_pDocument) {
        m_pDocument->SetModifiedFlag(TRUE);
        UpdateModifiedIndicator();
    }
    Invalidate(FALSE);
    RefreshSidePreviews();
}

// ------------------------------------------------------------------------------ preview bar

BOOL CIconView::GetPreviewPicture(PreviewPicture& picture)
{
    // The picture normally borrows the format's own handles, which the receiver must not delete.
    // Each successful call needs a ReleasePreviewPicture once the drawing is done, because merged
    // copies may have been made.
    CIconObject* format = GetCurrentFormat();
    if (!format || !format->m_bmColor.GetSafeHandle() || !format->m_bmMask.GetSafeHandle()) return FALSE;
    picture = PreviewPicture{};
    picture.color = static_cast<HBITMAP>(format->m_bmColor.GetSafeHandle());
    picture.mask = static_cast<HBITMAP>(format->m_bmMask.GetSafeHandle());
    picture.palette = static_cast<HPALETTE>(format->m_palette.GetSafeHandle());
    picture.hasAlpha = format->m_bAlpha != 0;
    picture.width = format->m_nWidth;
    picture.height = format->m_nHeight;
    if (format->m_bSelection && format->m_pFloatColor && format->m_pFloatMask) {
        // the floating selection shows in place: merged copies, freed after the drawing
        HBITMAP color = CopyBitmapToScreenFormat(picture.color);
        // The merge below writes into these copies, so the format's own bitmaps stay as they were
        // while the selection floats.
        HBITMAP mask = CopyBitmapToScreenFormat(picture.mask);
        if (color && mask) {
            CBitmap c, m;
            c.Attach(color);
            m.Attach(mask);
            format->MergeImage(&c, &m, format->m_pFloatColor, format->m_pFloatMask, AppSettings.transparentCopy,
                               GetFormatDropKey(), 0, format->m_bPasteBehind, format->m_pFloatShape,
                               format->m_rcSelection.left, format->m_rcSelection.top, format->m_rcSelection.right,
                               format->m_rcSelection.bottom);
            // Detach takes the handles out of the local wrappers, whose destructors would
            // otherwise delete the bitmaps before they are drawn.
            picture.color = static_cast<HBITMAP>(c.Detach());
            picture.mask = static_cast<HBITMAP>(m.Detach());
            // Remembered so that ReleasePreviewPicture can tell its own copies from the borrowed
            // handles.
            m_mergedPreview[0] = picture.color;
            m_mergedPreview[1] = picture.mask;
        } else {
            // If just one copy could be made it is freed again, and the preview shows the format
            // without the floating part.
            if (color) ::DeleteObject(color);
            if (mask) ::DeleteObject(mask);
        }
    }
    return TRUE;
}

void CIconView::ReleasePreviewPicture(PreviewPicture& picture)
{
    // Deletes a bitmap only if it is both a remembered copy and part of this picture. For a
    // borrowed picture the entries are null and nothing is freed; clearing them prevents a second
    // deletion.
    for (HBITMAP& merged : m_mergedPreview) {
        if (merged && (merged == picture.color || merged == picture.mask)) ::DeleteObject(merged);
        merged = nullptr;
    }
}

void CIconView::RefreshSidePreviews()
{
    if (g_mainFrame && g_mainFrame->m_wndPreviewBar.m_hWnd) {
        if (HWND button = ::GetDlgItem(g_mainFrame->m_wndPreviewBar.m_hWnd, IDC_PREVIEW_BUTTON))
            ::InvalidateRect(button, nullptr, FALSE);
    }
    // A strip shows its images in another pane, so the format bar is not looked at.
    if (IsStrip()) {
        InvalidateSelectedItem(GetStripListBox());
        return;
    }
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    if (frame && frame->m_pFormatBar && frame->m_pFormatBar->m_hWnd && frame->m_pFormatBar->IsWindowVisible())
        InvalidateSelectedItem(GetFormatListBox());
}

// ------------------------------------------------------------------------------- frame panes

CComboBox* CIconView::GetFormatCombo()
{
    CFrameWnd* frame = GetParentFrame();
    CIconToolBar* bar = nullptr;
    if (auto* icon = dynamic_cast<CIconDocMDI*>(frame)) bar = &icon->m_wndToolBar;
    if (auto* strip = dynamic_cast<CTbfDocMDI*>(frame)) bar = &strip->m_wndToolBar;
    // The toolbar may exist while its combo has not been created, or is already gone; callers get
    // null and skip the combo.
    if (!bar || !bar->m_wndCombo.m_hWnd || !::IsWindow(bar->m_wndCombo.m_hWnd)) return nullptr;
    return &bar->m_wndCombo;
}

CListBox* CIconView::GetFormatListBox()
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    return frame ? FindListBoxIn(frame->m_pFormatBar) : nullptr;
}

CListBox* CIconView::GetStripListBox()
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    return frame ? FindListBoxIn(frame->m_pImageBar) : nullptr;
}

CListBox* CIconView::GetPaneListBox()
{
    auto* frame = dynamic_cast<CQuelvarMDI*>(GetParentFrame());
    return frame ? FindListBoxIn(frame->m_pLayersBar) : nullptr;
}

void CIconView::FillFormatList()
{
    CIconDoc* doc = GetDocument();
    // An image project has a single picture and no list to choose from.
    if (!doc || IsImageProject()) return;
    // each pane is filled when the frame has it
    CComboBox* combo = GetFormatCombo();
    CListBox* list = IsStrip() ? GetStripListBox() : GetFormatListBox();
    if (combo) combo->ResetContent();
    if (list) list->ResetContent();
    const CString imageText = AfxLoadText(IDS_LAYER_IMAGE);
    // The rows must stay in document order: SwitchToFormat uses one index for the document, the
    // combo and the list.
    for (int i = 0; i < doc->GetFormatCount(); ++i) {
        CIconObject* format = doc->GetFormat(i);
        if (!format) continue;
        CString text;
        if (IsStrip())
            text.Format(imageText, i);
        else
            text = format->m_strCaption;
        if (combo) combo->AddString(text);
        // The row carries a plain pointer to the format and does not own it, so the list has to be
        // filled again whenever formats are added or removed.
        if (list) list->SetItemDataPtr(list->AddString(u""), format);
    }
    // The first row is selected whatever the current format is; a caller showing another one must
    // select it afterwards, as OnInitialUpdate does.
    if (combo) combo->SetCurSel(0);
    if (list) list->SetCurSel(0);
}

// ------------------------------------------------------------------------------- view records

void CIconView::RebuildFormatViewStates()
{
    CIconDoc* doc = GetDocument();
    if (!doc || !IsIcon()) return;
    // The new records are built beside the old ones, because the search below still reads the old
    // list. Matching by size and depth and not by index lets a record follow its format: when the
    // second of three is removed, the record of the third moves from index 2 to index 1.
    std::vector<FormatViewState> rebuilt(static_cast<size_t>(doc->GetFormatCount()));
    for (int i = 0; i < doc->GetFormatCount(); ++i) {
        CIconObject* f = doc->GetFormat(i);
        if (!f) continue;
        FormatViewState& s = rebuilt[static_cast<size_t>(i)];
        s.width = f->m_nWidth;
        s.height = f->m_nHeight;
        s.depth = f->m_nBitCount;
        // a record of a format of the same size and depth is carried over
        for (const FormatViewState& old : m_viewStates)
            if (old.valid && old.width == s.width && old.height == s.height && old.depth == s.depth) {
                // The first match is taken, so two formats of equal size and depth end up with the
                // same record.
                s = old;
                break;
            }
    }
    m_viewStates.swap(rebuilt);
}

void CIconView::SaveFormatViewState()
{
    if (!IsIcon() || !m_hWnd) return;
    CIconObject* format = GetCurrentFormat();
    if (!format) return;
    // A differing count shows that formats came or went since the records were made, and the
    // indexes no longer fit.
    if (m_viewStates.size() != static_cast<size_t>(GetDocument()->GetFormatCount())) RebuildFormatViewStates();
    // GetCurrentFormat clamps the index but this access does not, so it is checked here.
    if (m_nCurrentFormat < 0 || static_cast<size_t>(m_nCurrentFormat) >= m_viewStates.size()) return;
    FormatViewState& s = m_viewStates[static_cast<size_t>(m_nCurrentFormat)];
    s.valid = TRUE;
    s.offset = m_ptOffset;
    s.scrollSize = m_sizeScroll;
    s.scrollPos = GetScrollPosition();
    s.zoom = m_nZoom;
    // The client area is stored because the offset is only right for a window of this size.
    GetClientRect(&s.client);
    s.width = format->m_nWidth;
    s.height = format->m_nHeight;
    s.depth = format->m_nBitCount;
}

void CIconView::RestoreFormatViewState()
{
    // Strips keep the present zoom, offset and scroll position from one image to the next.
    if (IsStrip() || !m_hWnd) return;
    const FormatViewState* s = nullptr;
    if (IsIcon() && m_nCurrentFormat >= 0 && static_cast<size_t>(m_nCurrentFormat) < m_viewStates.size() &&
        m_viewStates[static_cast<size_t>(m_nCurrentFormat)].valid)
        s = &m_viewStates[static_cast<size_t>(m_nCurrentFormat)];
    // Automatic zoom takes precedence over the recorded zoom.
    if (s && m_bAutoZoom) {
        FitZoom();
        CenterImage();
    } else if (s) {
        m_nZoom = std::clamp(s->zoom, kIconZoomMin, kIconZoomMax);
        CRect client;
        GetClientRect(&client);
        // Only in a window of unchanged size does the recorded offset still centre the image;
        // otherwise it is worked out anew with the restored zoom.
        if (::EqualRect(&client, &s->client))
            m_ptOffset = s->offset;
        else
            CenterImage();
        ScrollToPosition(s->scrollPos);
        m_sizeScroll = s->scrollSize;
        SetScrollSizes(MM_TEXT, m_sizeScroll);
        // Applied again because SetScrollSizes can move the position while it adapts the scroll
        // bars to the new range.
        ScrollToPosition(s->scrollPos);
    } else {
        // A format that has not been shown yet, or an image project, starts with a fitted zoom.
        FitZoom();
        CenterImage();
        SetScrollSizesForZoom();
    }
    if (s && g_mainFrame && g_mainFrame->m_pColorBar)
        if (auto* bar = dynamic_cast<CToolBarColors*>(g_mainFrame->m_pColorBar)) bar->SyncWithIconView(this);
    Invalidate(FALSE);
}

void CIconView::SwitchToFormat(int index)
{
    CIconDoc* doc = GetDocument();
    if (!doc || index < 0 || index >= doc->GetFormatCount()) return;
    // Must run before the index changes, or the zoom and position of the old format would be
    // stored under the new one. The restore in turn needs the new index.
    SaveFormatViewState();
    m_nCurrentFormat = index;
    RestoreFormatViewState();
    if (CComboBox* combo = GetFormatCombo()) combo->SetCurSel(index);
    if (CListBox* list = IsStrip() ? GetStripListBox() : GetFormatListBox()) list->SetCurSel(index);
    RefreshSidePreviews();
    UpdateStatusBar();
}

// ------------------------------------------------------------------------------ desktop grid

void CIconView::PlaceInDesktopGrid()
{
    if (!g_mainFrame || !g_mainFrame->m_hWnd) return;
    CFrameWnd* frame = GetParentFrame();
    // A minimised frame is left alone.
    if (!frame || !frame->m_hWnd || frame->IsIconic()) return;
    CRect area;
    g_mainFrame->GetArrangeArea(area);
    const int count = g_mainFrame->CountOpenChildren();
    // The whole area is the default. The grid is used only with two or more open children and when
    // the organization type is not 0, and a cell that can't be found falls back to the whole area.
    RECT cell = area;
    if (count >= 2 && AppSettings.windowOrganizationType != 0)
        if (!GetDesktopGridCell(area, count, g_mainFrame->GetChildRank(this), cell)) cell = area;
    // SetWindowPos wants a width and a height, not the far edges: a cell from 100 to 500 becomes
    // 400 wide. The flags keep the activation and the stacking order as they are.
    frame->SetWindowPos(nullptr, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top,
                        SWP_NOACTIVATE | SWP_NOZORDER);
}

// --------------------------------------------------------------------------- hand back, close

void CIconView::CommitToSourceAndClose(BOOL save)
{
    CIconDoc* doc = GetDocument();
    if (!doc) return;
    // Without any of the three marks of a source there is nowhere to hand the icon back to, and
    // the window stays open.
    if (doc->m_sourceName.IsEmpty() && doc->m_sourceIndex == 0 && !doc->m_sourceWindow) return;
    // Floating selections go into their formats first, so that the images built below contain
    // them.
    DropAllFloatingSelections();
    if (doc->IsModified()) {
        // Brings the icon data of every format up to date with its edited bitmaps before the
        // document is written.
        for (int i = 0; i < doc->GetFormatCount(); ++i)
            if (CIconObject* format = doc->GetFormat(i)) format->UpdateIconImage();
    }
    if (save) {
        // A failed save leaves the modified flag set, so the edits are not silently marked as
        // stored. Without saving, the flag is cleared on purpose, which drops the changes.
        if (doc->OnSaveDocument(u"")) doc->SetModifiedFlag(FALSE);
    } else
        doc->SetModifiedFlag(FALSE);
    // This call closes the frame before it returns and may destroy this view, so nothing may
    // follow that uses a member.
    if (CFrameWnd* frame = GetParentFrame()) frame->SendMessage(WM_CLOSE);
}
