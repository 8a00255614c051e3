// The command census of the file browser: its File Browser menu, the list's context menu with
// its View sub-menu, the file-selection and folder-tree menus and its local toolbar.
#include "tests/app/census/CommandCensus.h"

namespace {

using E = CensusExpect;
using R = CensusRoute;

const CensusWindowTable kListWindows{
    CensusWindow{
        "FileBrowser",
        110,
        u"t:iconlib",
        // the list's menu, the file-selection button's and the folder tree's
        {{0, R::kMainFrame}, {18, R::kMainFrame}, {19, R::kMainFrame}},
        {{110, R::kChildFrame}},
        // the display, sort and filter commands, previews, the batch commands and the
        // new projects from an image
        {33264, 33268, 33266, 33262, 33199, 33197, 33201, 33195, 33205, 33203, 33180, 33182, 33186, 33253, 33256,
         33258, 32807, 32805, 33096, 33310, 33335, 33311, 33331, 33336, 33312, 33383, 33425, 33337, 33342},
        // keys the view turns into commands itself
        {33243, 33021, 32841, 32836, 33152, 33154, 33149, 33146, 33240, 33237, 33124, 32979, 50600},
        {
            {57643, E::kDisabled, "the browser has nothing to undo: greyed"},
            {57644, E::kDisabled, "the browser has nothing to redo: greyed"},
        },
    },
};

}  // namespace
