// The command census of the editors' windows: the icon editor's Windows and Mac icon projects,
// image projects and toolbar image strips, and the bitmap and vector image windows, each opened
// on a small real file, with their menus, context menus, drop-down menus and local toolbars.
#include "tests/app/census/CommandCensus.h"

namespace {

using E = CensusExpect;
using R = CensusRoute;

// The filters: the twelve convolution filters, the Gaussian blur and Last Filter.
#define CENSUS_FILTERS 32965, 32964, 32957, 32956, 32962, 32963, 32959, 32961, 32954, 32955, 32958, 32960, 33407, 32967
// The icon editor's image commands of every kind: transforms, grey levels, adjustments, text,
// new projects from the image, capture, the viewer reload, and the tool, zoom and view switches.
#define CENSUS_ICON_IMAGE                                                                                            \
    32849, 32851, 32852, 32853, 32943, 32944, 32945, 33411, 33410, 33409, 32952, 32966, 33412, 33413, 32968, 32953, \
        32855, 33305, 33324, 32846, 33421, 32934, 33194, 33235, 33291, 33289, 33290, 57643, 57644, 33112
// The keys the icon view handles itself: Scale (S) and Properties (Alt+Enter).
#define CENSUS_ICON_KEYS 32946, 33112
// The image project's and the strip's own commands: colour depths, background and transparency,
// canvas, size and crop, the strip's images and the reloads between the two.
#define CENSUS_IMAGE_PROJECT 32860, 32859, 32861, 32872, 32873, 33401, 33402, 33405, 32864, 32863, 33399, 33366, 32918
#define CENSUS_STRIP 33396, 33395, 33401, 33402, 33398, 33366, 32918
// The bitmap view's commands of its menus and toolbar.
#define CENSUS_BITMAP                                                                                                \
    33399, 33420, 32770, 32862, 33325, 32868, 32867, 33368, 32864, 32863, 32952, 32966, 32968, 32849, 32860, 32859, \
        32861, 32858, 32823, 33314, 57643, 57644, 33112, 33149, 32971, 32972, 33039, 33040, 33041, 32970

// A Windows or Mac icon project window (the two differ by the Save As command of the other
// kind): the view's menu, the format list, the colour, export and filter drop-downs and the
// layers, and the icon toolbar with its format combo.
CensusWindow IconProjectWindow(const char* name, UINT templateId, std::u16string file, UINT saveAsOtherKind)
{
    return CensusWindow{
        name,
        templateId,
        std::move(file),
        {{30, R::kMainFrame}, {31, R::kMainFrame}, {33, R::kMainFrame}, {34, R::kMainFrame}, {35, R::kMainFrame},
         {43, R::kMainFrame}},
        {{101, R::kChildFrame}},
        {CENSUS_FILTERS, CENSUS_ICON_IMAGE, 33024, 32844, 33344, 33419, 33347, saveAsOtherKind, 32947, 32431},
        {CENSUS_ICON_KEYS},
        {
            {29, E::kException, "the place of the toolbar's format combo, not a command"},
        },
    };
}

const CensusWindowTable kEditorWindows{
    IconProjectWindow("IconEditorWindowsIcon", 101, u"c:ico\\python-pillow_Pillow__hopper.ico", 33327),
    CensusWindow{
        "BitmapImage",
        109,
        u"c:bmp\\python-pillow_Pillow__bmp__g__pal8.bmp",
        // the selection menu, the colour and filter drop-downs
        {{1, R::kMainFrame}, {32, R::kMainFrame}, {35, R::kMainFrame}},
        {{109, R::kChildFrame}},
        {CENSUS_FILTERS, CENSUS_BITMAP},
        {},
        {
            {33407, E::kException, "the filter list names the Gaussian blur, which only the icon editor runs: greyed here"},
        },
        CensusOpen::kTemplate,
    },
    IconProjectWindow("IconEditorMacIcon", 113, u"c:icns\\python-pillow_Pillow__pillow2.icns", 33328),
    CensusWindow{
        "IconEditorImageProject",
        114,
        u"t:pe\\icon48.png",
        // the view's menu, the colour, transform, export and filter drop-downs, the layers
        {{42, R::kMainFrame}, {40, R::kMainFrame}, {41, R::kMainFrame}, {34, R::kMainFrame}, {35, R::kMainFrame},
         {43, R::kMainFrame}},
        {{114, R::kChildFrame}},
        {CENSUS_FILTERS, CENSUS_ICON_IMAGE, CENSUS_IMAGE_PROJECT, 32431},
        {CENSUS_ICON_KEYS},
        {},
    },
    CensusWindow{
        "IconEditorImageStrip",
        121,
        // a strip's name: the image beside it opens as a strip
        u"t:pe\\icon48.tbf",
        // the view's menu, the strip's image list, the colour, transform, export and filter drop-downs
        {{37, R::kMainFrame}, {38, R::kMainFrame}, {40, R::kMainFrame}, {41, R::kMainFrame}, {34, R::kMainFrame},
         {35, R::kMainFrame}},
        {{121, R::kChildFrame}},
        {CENSUS_FILTERS, CENSUS_ICON_IMAGE, CENSUS_STRIP},
        {CENSUS_ICON_KEYS},
        {
            {29, E::kException, "the place of the toolbar's image-size combo, not a command"},
        },
    },
    CensusWindow{
        "VectorImage",
        122,
        u"t:svg\\strip.svg",
        // the selection menu
        {{1, R::kMainFrame}},
        {{122, R::kChildFrame}},
        {CENSUS_FILTERS, 33399, 33420, 32770, 32862, 33325, 32868, 32867, 33368, 32864, 32863, 32952, 32966, 32968,
         32849, 32860, 32859, 32861, 32858, 57643, 57644, 33112, 33149, 32971, 32972, 33039, 33040, 33041, 32970},
        {},
        {
            {33407, E::kException, "the filter list names the Gaussian blur, which only the icon editor runs: greyed here"},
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
