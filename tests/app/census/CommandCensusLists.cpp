// The command census of the windows that list files and icons: the file browser (its File
// Browser menu, the list's context menu with its View sub-menu, the file-selection and
// folder-tree menus and its local toolbar), the icon-library and program-file windows, the
// found-files window of both kinds, and the Librarian bar in folder and in library mode with the
// main window's Librarian menu.
#include "tests/app/census/CommandCensus.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/TestSupport.h"
#include "globals/AppGlobals.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcoFile.h"
#include "resources/librarian_ids.h"
#include "resources/commands_ids.h"
#include "resources/batch_ids.h"
#include "resources/browserfiles_ids.h"
#include "resources/programfiles_ids.h"
#include "resources/searches_ids.h"
#include "resources/mainwin_ids.h"
#include "resources/mainwincmd_ids.h"
#include "resources/browserview_ids.h"
#include "fx/CommandIds.h"
#include "resources/iconlib_ids.h"

namespace {

// Writes a library of three copies of a corpus icon at the path.
std::u16string WriteLibrary(const std::u16string& path) { return WriteHopperLibrary(path, 3); }

std::u16string CensusLibrary() { return WriteLibrary(TestTempDir() + u"\\census.icl"); }

// A copy of a corpus icon in the test's folder: the found-files windows list it (and write the
// information of the items they show beside them).
std::u16string FoundIcon()
{
    const std::u16string path = TestTempDir() + u"\\census-found.ico";
    ::CopyFileW(CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico").c_str(), path.c_str(), FALSE);
    return path;
}

// A folder of an icon file and an image, which the file browser lists.
std::u16string BrowserFolder()
{
    const std::u16string folder = TestTempDir() + u"\\census-browser";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ::CopyFileW(CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico").c_str(), (folder + u"\\hopper.ico").c_str(), FALSE);
    ::CopyFileW(TestDataPath(u"pe\\icon48.png").c_str(), (folder + u"\\icon48.png").c_str(), FALSE);
    return folder;
}

std::u16string LibrarianLibrary()
{
    CString root = g_librarianRoot;
    if (root.Right(1) != u"\\") root += u"\\";
    return WriteLibrary(std::u16string(root.GetString()) + u"census-library.icl");
}

using E = CensusExpect;
using R = CensusRoute;

// Commands of the lists that the census's state (files selected, no document open with the
// Librarian) does not enable.
const CensusGreyedTable kListCommandsGreyed{
    {ID_LIBRARIAN_ADD_IMAGE_TO_PROJECT,
     "adds the Librarian's selected image to the active icon editor: greyed while the Librarian is asked with no document open"},
    {ID_PREVIEW_RESET_COLOR, "resets the preview's own background colour: greyed while none is set"},
};

const CensusWindowTable kListWindows{
    CensusWindow{
        "FileBrowser",
        110,
        u"",
        // the list's menu, the file-selection button's and the folder tree's
        {{5, R::kMainFrame}, {0, R::kMainFrame}, {18, R::kMainFrame}, {19, R::kMainFrame}},
        {{110, R::kChildFrame}},
        // the display, sort and filter commands, previews, the batch commands (with Alt+I's icons
        // from size folders) and the new projects from an image
        {ID_EXPLORER_VIEW_LARGE, ID_EXPLORER_VIEW_SMALL, ID_EXPLORER_VIEW_LIST, ID_EXPLORER_VIEW_DETAILS,
         ID_EXPLORER_SORT_NAME, ID_EXPLORER_SORT_TYPE, ID_EXPLORER_SORT_SIZE, ID_EXPLORER_SORT_DATE,
         ID_EXPLORER_SORT_ASCENDING, ID_EXPLORER_SORT_DESCENDING, ID_EXPLORER_SHOW_FOLDERS, ID_EXPLORER_SHOW_GRID,
         ID_EXPLORER_SHOW_TIPS, ID_EXPLORER_SHOW_IMAGES, ID_EXPLORER_SHOW_PROGRAMS, ID_EXPLORER_HIDE_NO_ICON,
         ID_EXPLORER_AUTO_PREVIEW, ID_EXPLORER_AUTO_FULL_SCREEN, ID_EXPLORER_PREVIEW, ID_BATCH_CREATE_WINDOWS_ICONS,
         ID_BATCH_CREATE_MAC_ICONS, ID_BATCH_MAC_TO_WINDOWS, ID_BATCH_WINDOWS_TO_MAC, ID_BATCH_NORMALIZE_ICONS,
         ID_BATCH_IMAGES_FROM_ICONS, ID_BATCH_MERGE_IMAGES, ID_BATCH_HOT_DISABLED, ID_BATCH_CREATE_ICONS_QUICK,
         ID_EXPLORER_NEW_WINDOWS_ICON, ID_EXPLORER_NEW_MAC_ICON},
        // keys the view turns into commands itself
        {ID_EXPLORER_PARENT_FOLDER, ID_EXPLORER_NEW_FOLDER, ID_VIEW_DELETE, ID_VIEW_CUT, ID_EXPLORER_SELECT_ALL,
         ID_EXPLORER_INVERT_SELECTION, ID_VIEW_SELECT_ALL, ID_EXPLORER_SELECT_SOME, ID_EXPLORER_UNSELECT_ALL,
         ID_EXPLORER_UNSELECT_SOME, ID_VIEW_RENAME, ID_EXPLORER_PROPERTIES, ID_EXPLORER_FIRST_EDITOR},
        {
            {ID_EDIT_UNDO, E::kDisabled, "the browser has nothing to undo: greyed"},
            {ID_VIEW_BACK, E::kDisabled, "the folder shown before: greyed in a window that has shown one folder"},
            {ID_VIEW_FORWARD, E::kDisabled, "the next folder: greyed in a window that has shown one folder"},
            {ID_EXPLORER_SHELL_OPEN, E::kDisabled, "a command of the folder tree: greyed while the file list has the focus"},
            {ID_EXPLORER_SHELL_EXPLORE, E::kDisabled, "a command of the folder tree: greyed while the file list has the focus"},
            {ID_EXPLORER_SHOW_GRID, E::kDisabled, "the grid of the details display: greyed in the other displays"},
            {ID_EDIT_REDO, E::kDisabled, "the browser has nothing to redo: greyed"},
            {ID_EXPLORER_FIRST_EDITOR, E::kDisabled,
             "opens the selected file with the first external editor: greyed while none is listed (the census's machine has none)"},
            {ID_EXPLORER_EDIT_EXTERNAL, E::kDisabled,
             "edits the selected file with the first external editor: greyed while none is listed (the census's machine has none)"},
        },
        CensusOpen::kOpenRoutine,
        BrowserFolder,
    },
    CensusWindow{
        "IconLibrary",
        104,
        u"",
        // the icon list's menu and the display drop-down
        {{5, R::kMainFrame}, {25, R::kMainFrame}, {27, R::kMainFrame}},
        {{104, R::kChildFrame}},
        // opening icons, adding, deleting, renaming, sorting, selecting, the display sizes and
        // colour filters, the exports, printing, the package, the snapshot and Revert
        {ID_ICONLIST_OPEN_ICON, ID_ICONLIST_OPEN_AS_NEW, ID_ICONLIST_ADD_ICONS, ID_ICONLIST_REMOVE_ICONS,
         ID_VIEW_RENAME, ID_EXPLORER_SORT_NAME, ID_VIEW_SELECT_ALL, ID_ICONLIST_SIZE_16, ID_ICONLIST_SIZE_32,
         ID_ICONLIST_SIZE_48, ID_ICONLIST_ALL_FORMATS, ID_ICONLIST_MONOCHROME, ID_ICONLIST_16_COLORS,
         ID_ICONLIST_256_COLORS, ID_ICONLIST_TRUE_COLORS, ID_ICONLIST_ICON_INFORMATION, ID_LOCAL_TOOLBAR,
         ID_ADD_TO_LIBRARIAN, ID_ICONLIST_EXPORT_LIBRARY, ID_ICONLIST_EXPORT_ICO, ID_ICONLIST_EXPORT_MAC_ICON,
         ID_VIEW_PRINT, ID_FILE_PRINT_PREVIEW, ID_ICONLIST_COMPILE, ID_CREATE_SNAPSHOT, ID_FILE_REVERT},
        {},
        {
            {ID_EDIT_UNDO, E::kDisabled, "the library window has nothing to undo: greyed"},
            {ID_EDIT_REDO, E::kDisabled, "the library window has nothing to redo: greyed"},
            {ID_ROUTED_COPY, E::kDisabled, "the library window's commands have no Copy: its icons are copied by dragging them"},
            {ID_ROUTED_CUT, E::kDisabled, "the library window's commands have no Cut: its icons are moved by dragging them"},
        },
        CensusOpen::kOpenRoutine,
        CensusLibrary,
    },
    CensusWindow{
        "ProgramFile",
        105,
        u"b:pe-i686\\orviconprogram.exe",
        // the icon list's menu and the display drop-down
        {{5, R::kMainFrame}, {3, R::kMainFrame}, {27, R::kMainFrame}},
        {{105, R::kChildFrame}},
        {ID_ICONLIST_OPEN_ICON, ID_ICONLIST_OPEN_AS_NEW, ID_PROGRAM_REPLACE_ICON, ID_ICONLIST_EXPORT_LIBRARY,
         ID_ICONLIST_EXPORT_ICO, ID_ICONLIST_EXPORT_MAC_ICON, ID_ADD_TO_LIBRARIAN, ID_VIEW_SELECT_ALL,
         ID_ICONLIST_SIZE_16, ID_ICONLIST_SIZE_32, ID_ICONLIST_SIZE_48, ID_ICONLIST_ALL_FORMATS,
         ID_ICONLIST_MONOCHROME, ID_ICONLIST_16_COLORS, ID_ICONLIST_256_COLORS, ID_ICONLIST_TRUE_COLORS,
         ID_ICONLIST_ICON_INFORMATION, ID_LOCAL_TOOLBAR, ID_VIEW_PRINT, ID_FILE_REVERT},
        // Print: the main window's Ctrl+P sends it to the active view
        {ID_VIEW_PRINT},
        {
            {ID_EDIT_UNDO, E::kDisabled, "the program window has nothing to undo: greyed"},
            {ID_EDIT_REDO, E::kDisabled, "the program window has nothing to redo: greyed"},
            {ID_ROUTED_COPY, E::kDisabled, "the program window has no commands to add, delete, rename or sort icons: no Copy"},
            {ID_ROUTED_CUT, E::kDisabled, "the program window has no commands to add, delete, rename or sort icons: no Cut"},
            {ID_ROUTED_DELETE, E::kDisabled, "the program window has no commands to add, delete, rename or sort icons: no Delete"},
        },
    },
    CensusWindow{
        "FoundInLibrarian",
        111,
        u"",
        // the result list's menu and the selection drop-down
        {{5, R::kMainFrame}, {12, R::kMainFrame}, {18, R::kMainFrame}},
        {{111, R::kChildFrame}},
        {ID_EXPLORER_SORT_DATE, ID_EXPLORER_SORT_TYPE, ID_EXPLORER_SORT_NAME, ID_EXPLORER_SORT_SIZE,
         ID_EXPLORER_SORT_DESCENDING, ID_EXPLORER_SORT_ASCENDING, ID_EXPLORER_VIEW_LARGE, ID_EXPLORER_VIEW_SMALL,
         ID_EXPLORER_VIEW_LIST, ID_EXPLORER_VIEW_DETAILS, ID_EXPLORER_AUTO_PREVIEW, ID_EXPLORER_AUTO_FULL_SCREEN,
         ID_EXPLORER_SHOW_GRID, ID_EXPLORER_PREVIEW, ID_EXPLORER_OPEN_ITEM, ID_VIEW_OPEN_FULL_SCREEN, ID_VIEW_COPY,
         ID_EXPLORER_PROPERTIES, ID_LOCAL_TOOLBAR, ID_EXPLORER_SELECT_SOME, ID_EXPLORER_UNSELECT_SOME,
         ID_VIEW_SELECT_ALL, ID_EXPLORER_INVERT_SELECTION, ID_EXPLORER_UNSELECT_ALL, ID_FOUND_EXPORT, ID_VIEW_PRINT,
         ID_FILE_PRINT_PREVIEW, ID_EXPLORER_NEW_WINDOWS_ICON, ID_EXPLORER_NEW_MAC_ICON, ID_CREATE_SNAPSHOT,
         ID_EXPLORER_NEW_LIBRARY},
        // keys the view turns into commands itself
        {ID_EXPLORER_SELECT_ALL},
        {
            {ID_EDIT_UNDO, E::kDisabled, "the found-files window has nothing to undo: greyed"},
            {ID_EDIT_REDO, E::kDisabled, "the found-files window has nothing to redo: greyed"},
            {ID_ROUTED_CUT, E::kDisabled,
             "the found-files window copies its files but has no Cut (its Shift+Del posts Cut, which does nothing)"},
            {ID_EXPLORER_EDIT_EXTERNAL, E::kDisabled,
             "edits the selected file with the first external editor: greyed while none is listed (the census's machine has none)"},
        },
        CensusOpen::kFoundInLibrarian,
        FoundIcon,
    },
    CensusWindow{
        "FoundOnComputer",
        111,
        u"",
        {{5, R::kMainFrame}, {22, R::kMainFrame}, {18, R::kMainFrame}},
        {{111, R::kChildFrame}},
        {ID_ADD_TO_LIBRARIAN, ID_VIEW_DELETE, ID_EXPLORER_OPEN_ITEM, ID_VIEW_OPEN_FULL_SCREEN, ID_VIEW_COPY,
         ID_EXPLORER_PROPERTIES, ID_EXPLORER_NEW_WINDOWS_ICON, ID_EXPLORER_NEW_MAC_ICON, ID_CREATE_SNAPSHOT,
         ID_EXPLORER_NEW_LIBRARY},
        {ID_EXPLORER_SELECT_ALL},
        {
            {ID_EDIT_UNDO, E::kDisabled, "the found-files window has nothing to undo: greyed"},
            {ID_EDIT_REDO, E::kDisabled, "the found-files window has nothing to redo: greyed"},
            {ID_ROUTED_CUT, E::kDisabled,
             "the found-files window copies its files but has no Cut (its Shift+Del posts Cut, which does nothing)"},
            {ID_EXPLORER_EDIT_EXTERNAL, E::kDisabled,
             "edits the selected file with the first external editor: greyed while none is listed (the census's machine has none)"},
        },
        CensusOpen::kFoundOnComputer,
        FoundIcon,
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
        {ID_LIBRARIAN_NEW_FOLDER, ID_LIBRARIAN_NEW_LIBRARY, ID_LIBRARIAN_RENAME_FOLDER, ID_LIBRARIAN_DELETE_FOLDER,
         ID_LIBRARIAN_PASTE, ID_ROUTED_SNAPSHOT, ID_LIBRARIAN_OPEN_IN_BROWSER, ID_LIBRARIAN_CHANGE_ICON,
         ID_LIBRARIAN_REFRESH, ID_LIBRARIAN_RESTORE, ID_LIBRARIAN_DELETE_PERMANENTLY, ID_LIBRARIAN_EMPTY_TRASH,
         ID_LIBRARIAN_OPEN_ITEM, ID_LIBRARIAN_OPEN_FULL_SCREEN, ID_LIBRARIAN_NEW_LIBRARY_FROM_SELECTION,
         ID_LIBRARIAN_SNAPSHOT, ID_LIBRARIAN_CUT, ID_LIBRARIAN_COPY, ID_LIBRARIAN_COPY_PATHNAME,
         ID_LIBRARIAN_DELETE_ITEMS, ID_LIBRARIAN_RENAME_ITEMS, ID_LIBRARIAN_ITEM_PROPERTIES, ID_LIBRARIAN_LARGE_ICONS,
         ID_LIBRARIAN_SMALL_ICONS, ID_LIBRARIAN_LIST, ID_LIBRARIAN_DETAILS, ID_LIBRARIAN_SORT_NAME,
         ID_LIBRARIAN_SORT_TYPE, ID_LIBRARIAN_SORT_SIZE, ID_LIBRARIAN_SORT_DATE, ID_LIBRARIAN_SORT_ASCENDING,
         ID_LIBRARIAN_SORT_DESCENDING, ID_LIBRARIAN_SHOW_FOLDERS, ID_LIBRARIAN_SHOW_GRID, ID_LIBRARIAN_INFO_TIPS,
         ID_LIBRARIAN_PREVIEW, ID_LIBRARIAN_AUTO_PREVIEW, ID_LIBRARIAN_AUTO_FULL_SCREEN, ID_LIBRARIAN_SELECT,
         ID_LIBRARIAN_SELECT_ALL, ID_LIBRARIAN_INVERT_SELECTION, ID_LIBRARIAN_UNSELECT, ID_LIBRARIAN_UNSELECT_ALL,
         ID_LIBRARIAN_BACK, ID_LIBRARIAN_FORWARD, ID_FIND_IN_LIBRARIAN, ID_LIBRARIAN_OPEN_LIBRARY,
         ID_LIBRARIAN_OPEN_AS_NEW_ICON, ID_LIBRARIAN_NEW_WINDOWS_ICON, ID_LIBRARIAN_NEW_MAC_ICON,
         ID_LIBRARIAN_ADD_IMAGE_TO_PROJECT, ID_LIBRARIAN_IMPORT, ID_LIBRARIAN_EXPORT, ID_LIBRARIAN_PRINT,
         ID_LIBRARIAN_SAVE_NOW, ID_LIBRARIAN_SAVE_AS_LIBRARY, ID_LIBRARIAN_SAVE_AS_ICO, ID_LIBRARIAN_SAVE_AS_MAC_ICON,
         ID_LIBRARIAN_COMPILE, ID_LIBRARIAN_OPEN_WITH_FIRST},
        {},
        {
            {ID_LIBRARIAN_OPEN_WITH_FIRST, E::kDisabled,
             "the Open Item With menu's greyed \"(empty)\" while no external editor is listed (the census's machine has none)"},
        },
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
        {ID_LIBRARIAN_COMPILE, ID_LIBRARIAN_CHANGE_ICON, ID_LIBRARIAN_SNAPSHOT, ID_LIBRARIAN_SIZE_16,
         ID_LIBRARIAN_SIZE_32, ID_LIBRARIAN_SIZE_48, ID_LIBRARIAN_MONOCHROME, ID_LIBRARIAN_16_COLORS,
         ID_LIBRARIAN_256_COLORS, ID_LIBRARIAN_TRUE_COLORS, ID_LIBRARIAN_ICON_INFORMATION},
        {},
        {},
        CensusOpen::kOpenRoutine,
        LibrarianLibrary,
        true,
    },
};

}  // namespace
