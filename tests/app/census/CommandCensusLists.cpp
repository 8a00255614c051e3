// The command census of the windows that list files and icons: the file browser (its File
// Browser menu, the list's context menu with its View sub-menu, the file-selection and
// folder-tree menus and its local toolbar), the icon-library and program-file windows, the
// found-files window of both kinds, and the Librarian bar in folder and in library mode with the
// main window's Librarian menu.
#include "tests/app/census/CommandCensus.h"
#include "tests/support/TestSupport.h"
#include "globals/AppGlobals.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcoFile.h"

namespace {

// Writes a library of three copies of a corpus icon at the path.
std::u16string WriteLibrary(const std::u16string& path)
{
    CObArray read, icons;
    LoadIconFileGroups(CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico").c_str(), read);
    if (read.GetSize() > 0)
        for (int i = 0; i < 3; ++i) {
            auto* copy = new CIconGroup(static_cast<CIconGroup*>(read[0]));
            copy->m_strName.Format(u"icon%d", i);
            icons.Add(copy);
        }
    WriteIconLibraryFile(path.c_str(), icons, TRUE);
    for (INT_PTR i = 0; i < read.GetSize(); ++i) delete static_cast<CIconGroup*>(read[i]);
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons[i]);
    return path;
}

std::u16string CensusLibrary() { return WriteLibrary(TestTempDir() + u"\\census.icl"); }

std::u16string LibrarianLibrary()
{
    CString root = g_librarianRoot;
    if (root.Right(1) != u"\\") root += u"\\";
    return WriteLibrary(std::u16string(root.GetString()) + u"census-library.icl");
}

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
        // the display, sort and filter commands, previews, the batch commands (with Alt+I's icons
        // from size folders) and the new projects from an image
        {33264, 33268, 33266, 33262, 33199, 33197, 33201, 33195, 33205, 33203, 33180, 33182, 33186, 33253, 33256,
         33258, 32807, 32805, 33096, 33310, 33335, 33311, 33331, 33336, 33312, 33383, 33425, 33426, 33337, 33342},
        // keys the view turns into commands itself
        {33243, 33021, 32841, 32836, 33152, 33154, 33149, 33146, 33240, 33237, 33124, 32979, 50600},
        {
            {57643, E::kDisabled, "the browser has nothing to undo: greyed"},
            {57644, E::kDisabled, "the browser has nothing to redo: greyed"},
        },
    },
    CensusWindow{
        "IconLibrary",
        104,
        u"",
        // the icon list's menu and the display drop-down
        {{25, R::kMainFrame}, {27, R::kMainFrame}},
        {{104, R::kChildFrame}},
        // opening icons, adding, deleting, renaming, sorting, selecting, the display sizes and
        // colour filters, the exports, printing, the package, the snapshot and Revert
        {33010, 33011, 32973, 33373, 33124, 33199, 33149, 33163, 33169, 33171, 33372, 33165, 33173, 33175,
         33167, 33178, 33259, 32770, 32886, 33136, 33333, 32900, 57609, 32824, 33303, 33394},
        {},
        {
            {57643, E::kDisabled, "the library window has nothing to undo: greyed"},
            {57644, E::kDisabled, "the library window has nothing to redo: greyed"},
        },
        CensusOpen::kOpenRoutine,
        CensusLibrary,
    },
    CensusWindow{
        "ProgramFile",
        105,
        u"b:pe-i686\\orviconprogram.exe",
        // the icon list's menu and the display drop-down
        {{3, R::kMainFrame}, {27, R::kMainFrame}},
        {{105, R::kChildFrame}},
        {33010, 33011, 33371, 32886, 33136, 33333, 32770, 33149, 33163, 33169, 33171, 33372, 33165, 33173, 33175, 33167,
         33178, 33259, 32900, 33394},
        // Print: the main window's Ctrl+P sends it to the active view
        {32900},
        {
            {57643, E::kDisabled, "the program window has nothing to undo: greyed"},
            {57644, E::kDisabled, "the program window has nothing to redo: greyed"},
        },
    },
    CensusWindow{
        "FoundInLibrarian",
        111,
        u"c:ico\\python-pillow_Pillow__hopper.ico",
        // the result list's menu and the selection drop-down
        {{12, R::kMainFrame}, {18, R::kMainFrame}},
        {{111, R::kChildFrame}},
        {33195, 33197, 33199, 33201, 33203, 33205, 33264, 33268, 33266, 33262, 32807, 32805, 33182, 33096, 33035, 33036,
         32833, 32979, 33259, 33146, 33237, 33149, 33154, 33240, 33143, 32900, 57609, 33337, 33342, 33303, 33308},
        // keys the view turns into commands itself
        {33152},
        {
            {57643, E::kDisabled, "the found-files window has nothing to undo: greyed"},
            {57644, E::kDisabled, "the found-files window has nothing to redo: greyed"},
        },
        CensusOpen::kFoundInLibrarian,
    },
    CensusWindow{
        "FoundOnComputer",
        111,
        u"c:ico\\python-pillow_Pillow__hopper.ico",
        {{22, R::kMainFrame}, {18, R::kMainFrame}},
        {{111, R::kChildFrame}},
        {32770, 32841, 33035, 33036, 32833, 32979, 33337, 33342, 33303, 33308},
        {33152},
        {
            {57643, E::kDisabled, "the found-files window has nothing to undo: greyed"},
            {57644, E::kDisabled, "the found-files window has nothing to redo: greyed"},
        },
        CensusOpen::kFoundOnComputer,
    },
    CensusWindow{
        "LibrarianFolders",
        0,
        u"",
        // the tree's folder and trash menus, the file list's item and trash-item menus, its
        // display and selection drop-downs
        {{11, R::kMainFrame}, {23, R::kMainFrame}, {13, R::kMainFrame}, {14, R::kMainFrame}, {15, R::kMainFrame},
         {16, R::kMainFrame}},
        {{1015, R::kMainFrame}, {1016, R::kMainFrame}},
        // new folder and library, rename, delete, paste, snapshot, Change Icon, refresh, trash,
        // open, copy, export, properties; and on the main window's Librarian menu: the view
        // modes, sorting, the display switches, previews, selection, history, Find, opening a
        // library or an icon, the new projects and Add Image, import, export, printing, the
        // library's saves and the external editors
        {33022, 33023, 33123, 32839, 33066, 33307, 33345, 32819, 32993, 33114, 33248, 33247, 33038, 33037, 33309, 33306,
         32837, 32834, 33380, 32842, 33125, 32980, 33265, 33269, 33267, 33263, 33200, 33198, 33202, 33196, 33206, 33204,
         33181, 33183, 33187, 33097, 32808, 32806, 33148, 33151, 33156, 33239, 33242, 32812, 32926, 32924, 33292, 33012,
         33338, 33341, 33340, 32975, 32889, 32912, 32920, 32887, 33137, 33334, 32825, 50550},
        {},
        {},
        CensusOpen::kOpenRoutine,
        nullptr,
        true,
    },
    CensusWindow{
        "LibrarianLibrary",
        0,
        u"",
        // the icon list's menu and display drop-down, the tree's folder menu
        {{26, R::kMainFrame}, {27, R::kMainFrame}, {11, R::kMainFrame}},
        {{1015, R::kMainFrame}, {1017, R::kMainFrame}},
        // the library's commands: the package, Change Icon, the snapshot, the icon display
        {32825, 32819, 33306, 33164, 33170, 33172, 33166, 33174, 33176, 33168, 33177},
        {},
        {},
        CensusOpen::kOpenRoutine,
        LibrarianLibrary,
        true,
    },
};

}  // namespace
