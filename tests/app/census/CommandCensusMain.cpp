// The command census of the main window with no document open: its menu, the context menus of
// its bars and of the main toolbar's drop-down buttons, and the main toolbar's buttons.
#include "tests/app/census/CommandCensus.h"

namespace {

using E = CensusExpect;
using R = CensusRoute;

const CensusWindowTable kMainWindow{
    CensusWindow{
        "MainWindow",
        0,
        u"",
        // docking bars, the bars' menu, favourites, desktop, web links, search, help, new,
        // the colour bar's swatches and palette, the preview bar
        {{6, R::kMainFrame}, {7, R::kMainFrame}, {8, R::kMainFrame}, {9, R::kMainFrame}, {10, R::kMainFrame},
         {20, R::kMainFrame}, {21, R::kMainFrame}, {24, R::kMainFrame}, {28, R::kMainFrame}, {29, R::kMainFrame},
         {36, R::kMainFrame}},
        {},
        // the commands that belong to no document: new documents and the File commands, window
        // arrangement, bars and labels, preferences, favourites, paste as a new image, help and
        // web links, updates, the about box
        {33322, 33323, 32905, 33417, 32904, 33346, 33400, 33418, 32909, 32908, 32907, 57601, 33390, 33393, 32917,
         57606, 57665, 57649, 57650, 57651, 33127, 32771, 33126, 33130, 33131, 33261, 32831, 33257, 32830, 33087,
         33088, 33089, 33085, 33250, 59393, 33254, 33404, 33046, 32892, 32891, 32893, 32896, 57667, 33293, 33294,
         33381, 32982, 33270, 33281, 33283, 33284, 33271, 33272, 33285, 33286, 33360, 33033, 57664, 33255, 33252,
         33249},
        {},
        {
            {32937, E::kException, "a drop-down button: it opens the help menu (context menu 21) instead of a command"},
            {33159, E::kDisabled, "sending by e-mail is offered by no window: the button stays greyed"},
            {57643, E::kDisabled, "the active editor's undo: greyed while no document window is open"},
            {57644, E::kDisabled, "the active editor's redo: greyed while no document window is open"},
        },
    },
};

}  // namespace
