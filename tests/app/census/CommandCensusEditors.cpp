// The command census of the editors' windows: the icon editor's Windows and Mac icon projects,
// image projects and toolbar image strips, and the bitmap and vector image windows, each opened
// on a small real file, with their menus, context menus, drop-down menus and local toolbars.
#include "tests/app/census/CommandCensus.h"
#include "resources/commands_ids.h"
#include "resources/mainwincmd_ids.h"
#include "resources/iconview_ids.h"
#include "resources/dibview_ids.h"
#include "resources/sidepanes_ids.h"
#include "resources/optimizers_ids.h"
#include "resources/iconexport_ids.h"
#include "resources/iconundo_ids.h"

namespace {

using E = CensusExpect;
using R = CensusRoute;

// The filters: the twelve convolution filters, the Gaussian blur and Last Filter.
#define CENSUS_FILTERS ID_FILTER_SMOOTH, ID_FILTER_SMOOTH_MORE, ID_FILTER_BLUR, ID_FILTER_BLUR_MORE,             \
    ID_FILTER_SHARPEN, ID_FILTER_SHARPEN_MORE, ID_FILTER_DETAILS, ID_FILTER_FIND_EDGES, ID_FILTER_ENHANCE_EDGES, \
    ID_FILTER_ENHANCE_EDGES_MORE, ID_FILTER_CONTOUR, ID_FILTER_EMBOSS, ID_GAUSSIAN_BLUR, ID_LAST_FILTER
// The icon editor's image commands of every kind: transforms, grey levels, adjustments, text,
// new projects from the image, capture, the viewer reload, and the tool, zoom and view switches.
#define CENSUS_ICON_IMAGE ID_INVERT_COLORS, ID_FLIP_HORIZONTAL, ID_FLIP_VERTICAL, ID_ROTATE, ID_ROTATE_180,           \
    ID_ROTATE_90_CW, ID_ROTATE_90_CCW, ID_GRAYSCALE, ID_MAKE_HOT_IMAGE, ID_MAKE_DISABLED_IMAGE,                       \
    ID_BRIGHTNESS_CONTRAST, ID_HUE_SATURATION, ID_COLOR_LEVELS, ID_GAMMA_CORRECTION, ID_OPACITY, ID_DROP_SHADOW,      \
    ID_ADD_TEXT, ID_ICON_NEW_WINDOWS_FROM_IMAGE, ID_ICON_NEW_MAC_FROM_IMAGE, ID_CAPTURE_ICON,                         \
    ID_RELOAD_IN_IMAGE_VIEWER, ID_VIEW_ICON_GRID, ID_SMOOTH_EDGES, ID_PRESERVE_TRANSPARENCY, ID_ZOOM_IN, ID_ZOOM_OUT, \
    ID_ZOOM_FIT, ID_EDIT_UNDO, ID_EDIT_REDO, ID_VIEW_PROPERTIES
// The keys the icon view handles itself: Scale (S) and Properties (Alt+Enter).
#define CENSUS_ICON_KEYS ID_SCALE_IMAGE, ID_VIEW_PROPERTIES
// The image project's and the strip's own commands: colour depths, background and transparency,
// canvas, size and crop, the strip's images and the reloads between the two.
#define CENSUS_IMAGE_PROJECT ID_IMAGE_TO_32_BITS, ID_IMAGE_TO_24_BITS, ID_IMAGE_TO_8_BITS, ID_ICON_TO_4_BITS,      \
    ID_ICON_TO_1_BIT, ID_ICON_SET_BACKGROUND_COLOR, ID_ICON_FILL_TRANSPARENCY, ID_ICON_CANVAS_SIZE, ID_IMAGE_SIZE, \
    ID_IMAGE_CROP, ID_RELOAD_AS_STRIP, ID_ICONVIEW_ADD_IMAGE_OBJECT, ID_ICONVIEW_SAVE_AS_BMP
#define CENSUS_STRIP ID_INSERT_STRIP_IMAGE, ID_STRIP_REMOVE_IMAGE, ID_ICON_SET_BACKGROUND_COLOR, \
    ID_ICON_FILL_TRANSPARENCY, ID_ICON_RELOAD_AS_IMAGE, ID_ICONVIEW_ADD_IMAGE_OBJECT, ID_ICONVIEW_SAVE_AS_BMP
// The bitmap view's commands of its menus and toolbar.
#define CENSUS_BITMAP ID_RELOAD_AS_STRIP, ID_FILE_RELOAD_IN_IMAGE_EDITOR, ID_ADD_TO_LIBRARIAN,                        \
    ID_DIBVIEW_WINDOWS_ICON, ID_DIBVIEW_MAC_ICON, ID_DIBVIEW_SELECTION_MODE, ID_DIBVIEW_MOVE_MODE,                    \
    ID_DIBVIEW_TRANSPARENT_MODE, ID_IMAGE_SIZE, ID_IMAGE_CROP, ID_BRIGHTNESS_CONTRAST, ID_HUE_SATURATION, ID_OPACITY, \
    ID_INVERT_COLORS, ID_IMAGE_TO_32_BITS, ID_IMAGE_TO_24_BITS, ID_IMAGE_TO_8_BITS, ID_DIBVIEW_LOAD_PALETTE,          \
    ID_COLORS_MENU, ID_FILTERS_MENU, ID_EDIT_UNDO, ID_EDIT_REDO, ID_VIEW_PROPERTIES, ID_VIEW_SELECT_ALL,              \
    ID_DIBVIEW_ZOOM_IN, ID_DIBVIEW_ZOOM_OUT, ID_DIBVIEW_NORMAL_DISPLAY, ID_DIBVIEW_BEST_FIT, ID_DIBVIEW_MAXIMIZED,    \
    ID_DIBVIEW_FULL_SCREEN

// A Windows or Mac icon project window (the two differ by the Save As command of the other
// kind): the view's menu, the format list, the colour, export and filter drop-downs and the
// layers, and the icon toolbar with its format combo.
CensusWindow IconProjectWindow(const char* name, UINT templateId, std::u16string file, UINT saveAsOtherKind)
{
    return CensusWindow{
        name,
        templateId,
        std::move(file),
        {{5, R::kMainFrame}, {30, R::kMainFrame}, {31, R::kMainFrame}, {33, R::kMainFrame}, {34, R::kMainFrame}, {35, R::kMainFrame},
         {43, R::kMainFrame}},
        {{101, R::kChildFrame}},
        {CENSUS_FILTERS, CENSUS_ICON_IMAGE, ID_NEW_IMAGE_FORMAT, ID_REMOVE_IMAGE_FORMAT, ID_ADD_SEVERAL_FORMATS,
         ID_FORMATS_IMPORT_IMAGES, ID_PNG_COMPRESSED_FORMAT, saveAsOtherKind, ID_FORMATS_SHOW_FORMAT_BAR,
         ID_FORMATS_SHOW_LAYER_BAR},
        {CENSUS_ICON_KEYS},
        {
            {29, E::kException, "the place of the toolbar's format combo, not a command"},
            {ID_FLOATING_TO_BACKGROUND, E::kDisabled, "sets a floating selection down: greyed while there is none"},
            {ID_PASTE_MASK_AS_ALPHA, E::kDisabled, "pastes the clipboard's image as the mask: greyed while it holds none"},
            {ID_WEB_CONTENT_PACKS, E::kDisabled, "the content packs' page of the maker's site: greyed while none is set"},
        },
    };
}

const CensusWindowTable kEditorWindows{
    IconProjectWindow("IconEditorWindowsIcon", 101, u"c:ico\\python-pillow_Pillow__hopper.ico", ID_SAVE_AS_OTHER_ICON),
    CensusWindow{
        "BitmapImage",
        109,
        u"c:bmp\\python-pillow_Pillow__bmp__g__pal8.bmp",
        // the selection menu, the colour and filter drop-downs
        {{5, R::kMainFrame}, {1, R::kMainFrame}, {32, R::kMainFrame}, {35, R::kMainFrame}},
        {{109, R::kChildFrame}},
        {CENSUS_FILTERS, CENSUS_BITMAP},
        {},
        {
            {ID_GAUSSIAN_BLUR, E::kException,
             "the filter list names the Gaussian blur, which only the icon editor runs: greyed here"},
            {ID_FILE_REVERT, E::kDisabled, "Revert goes back to the file as saved: greyed while the image is unchanged"},
            {ID_IMAGE_CROP, E::kDisabled, "crops the image to the selection: greyed while there is none"},
            {ID_DIBVIEW_LAYERS_LEFT, E::kDisabled, "the side of the layers list: greyed while the list is hidden (an image of one layer)"},
            {ID_DIBVIEW_LAYERS_RIGHT, E::kDisabled, "the side of the layers list: greyed while the list is hidden (an image of one layer)"},
            {ID_ROUTED_CUT, E::kDisabled, "the bitmap window copies its image or selection but has no Cut"},
            {ID_ROUTED_DELETE, E::kDisabled, "the bitmap window copies its image or selection but has no Delete"},
        },
        CensusOpen::kTemplate,
    },
    IconProjectWindow("IconEditorMacIcon", 113, u"c:icns\\python-pillow_Pillow__pillow2.icns", ID_SAVE_AS_WINDOWS_ICON),
    CensusWindow{
        "IconEditorImageProject",
        114,
        u"t:pe\\icon48.png",
        // the view's menu, the colour, transform, export and filter drop-downs, the layers
        {{5, R::kMainFrame}, {42, R::kMainFrame}, {40, R::kMainFrame}, {41, R::kMainFrame}, {34, R::kMainFrame}, {35, R::kMainFrame},
         {43, R::kMainFrame}},
        {{114, R::kChildFrame}},
        {CENSUS_FILTERS, CENSUS_ICON_IMAGE, CENSUS_IMAGE_PROJECT, ID_FORMATS_SHOW_LAYER_BAR},
        {CENSUS_ICON_KEYS},
        {
            {ID_ICON_SET_BACKGROUND_COLOR, E::kDisabled,
             "an image's background colour is set below its transparency: greyed for a 32-bit image"},
        },
    },
    CensusWindow{
        "IconEditorImageStrip",
        121,
        // a strip's name: the image beside it opens as a strip
        u"t:pe\\icon48.tbf",
        // the view's menu, the strip's image list, the colour, transform, export and filter drop-downs
        {{5, R::kMainFrame}, {37, R::kMainFrame}, {38, R::kMainFrame}, {40, R::kMainFrame}, {41, R::kMainFrame}, {34, R::kMainFrame},
         {35, R::kMainFrame}},
        {{121, R::kChildFrame}},
        {CENSUS_FILTERS, CENSUS_ICON_IMAGE, CENSUS_STRIP},
        {CENSUS_ICON_KEYS},
        {
            {29, E::kException, "the place of the toolbar's image-size combo, not a command"},
            {ID_STRIP_REMOVE_IMAGE, E::kDisabled, "a strip keeps at least one image: greyed while it has one"},
        },
    },
    CensusWindow{
        "VectorImage",
        122,
        u"t:svg\\strip.svg",
        // the selection menu
        {{5, R::kMainFrame}, {1, R::kMainFrame}},
        {{122, R::kChildFrame}},
        {CENSUS_FILTERS, ID_RELOAD_AS_STRIP, ID_FILE_RELOAD_IN_IMAGE_EDITOR, ID_ADD_TO_LIBRARIAN, ID_DIBVIEW_WINDOWS_ICON, ID_DIBVIEW_MAC_ICON, ID_DIBVIEW_SELECTION_MODE, ID_DIBVIEW_MOVE_MODE, ID_DIBVIEW_TRANSPARENT_MODE, ID_IMAGE_SIZE, ID_IMAGE_CROP, ID_BRIGHTNESS_CONTRAST, ID_HUE_SATURATION, ID_OPACITY,
         ID_INVERT_COLORS, ID_IMAGE_TO_32_BITS, ID_IMAGE_TO_24_BITS, ID_IMAGE_TO_8_BITS, ID_DIBVIEW_LOAD_PALETTE, ID_EDIT_UNDO, ID_EDIT_REDO, ID_VIEW_PROPERTIES, ID_VIEW_SELECT_ALL, ID_DIBVIEW_ZOOM_IN, ID_DIBVIEW_ZOOM_OUT, ID_DIBVIEW_NORMAL_DISPLAY, ID_DIBVIEW_BEST_FIT, ID_DIBVIEW_MAXIMIZED, ID_DIBVIEW_FULL_SCREEN},
        {},
        {
            {ID_GAUSSIAN_BLUR, E::kException,
             "the filter list names the Gaussian blur, which only the icon editor runs: greyed here"},
            {ID_ROUTED_CUT, E::kDisabled, "the vector image's window (a bitmap view) copies its image or selection but has no Cut"},
            {ID_ROUTED_DELETE, E::kDisabled, "the vector image's window (a bitmap view) copies its image or selection but has no Delete"},
        },
    },
};

#undef CENSUS_FILTERS
#undef CENSUS_ICON_IMAGE
#undef CENSUS_BITMAP
#undef CENSUS_IMAGE_PROJECT
#undef CENSUS_STRIP
#undef CENSUS_ICON_KEYS

}  // namespace
