// The command census of the main window with no document open: its menu, the context menus of
// its bars and of the main toolbar's drop-down buttons, and the main toolbar's buttons.
#include "tests/app/census/CommandCensus.h"
#include "resources/commands_ids.h"
#include "resources/mainbar_ids.h"
#include "resources/mainwin_ids.h"
#include "resources/colorbar_ids.h"
#include "resources/librarian_ids.h"
#include "resources/mainwincmd_ids.h"
#include "fx/CommandIds.h"

namespace {

using E = CensusExpect;
using R = CensusRoute;

// Commands greyed in every window of the census for a state that no census window has: the
// program ships no site or help page of its own, the census's clipboard is empty and its
// colour bar shows true colour.
const CensusGreyedTable kGreyedByTheProgramsState{
    {ID_WEB_HOME, "a page of the maker's site: greyed while no site address is set"},
    {ID_WEB_ICONS, "a page of the maker's site: greyed while no site address is set"},
    {ID_WEB_ORVANTA_HOME, "a page of the maker's site: greyed while no site address is set"},
    {ID_WEB_CUSTOMER_FAQ, "a page of the maker's site: greyed while no site address is set"},
    {ID_WEB_PRODUCT_FAQ, "a page of the maker's site: greyed while no site address is set"},
    {ID_WEB_TUTORIALS, "a page of the maker's site: greyed while no site address is set"},
    {ID_WEB_BLOG, "a page of the maker's site: greyed while no site address is set"},
    {ID_WEB_STORE, "a page of the maker's site: greyed while no site address is set"},
    {ID_WEB_FREE_ICONS, "a page of the maker's site: greyed while no site address is set"},
    {ID_WEB_CUSTOMER_SUPPORT, "a page of the maker's site: greyed while no site address is set"},
    {ID_WEB_CONTACT, "a page of the maker's site: greyed while no site address is set"},
    {ID_INTERNET_BROWSER, "opens the maker's site: greyed while no site address is set"},
    {ID_HELP_GETTING_STARTED, "a help topic: greyed while the settings name no help page"},
    {ID_HELP_HOW_TO, "a help topic: greyed while the settings name no help page"},
    {ID_PASTE_AS_NEW_IMAGE, "pastes the clipboard's image: greyed while it holds none"},
    {ID_VIEW_PASTE, "pastes the clipboard: greyed while it holds nothing the window takes"},
    {ID_ROUTED_PASTE, "pastes the clipboard: greyed while it holds nothing the window takes"},
    {ID_LIBRARIAN_PASTE, "pastes the clipboard's files: greyed while it holds none"},
    {ID_COLOR_PASTE_HTML, "pastes an HTML colour from the clipboard: greyed while it holds none"},
    {ID_PALETTE_GRADIENT, "the palette's commands: greyed while the colour bar shows true colour"},
    {ID_PALETTE_LOAD, "the palette's commands: greyed while the colour bar shows true colour"},
    {ID_PALETTE_SAVE, "the palette's commands: greyed while the colour bar shows true colour"},
    {ID_PALETTE_MODIFY, "the palette's commands: greyed while the colour bar shows true colour"},
    {ID_FAVORITES_MODIFY, "edits the favourites: greyed while there is none"},
    {ID_FAVORITES_ADD, "adds the active document to the favourites: greyed where the keys and bars offer it without a document"},
    {ID_FAVORITES_TOOLBAR, "adds the active document to the favourites: greyed where the keys and bars offer it without a document"},
    {ID_LAST_FILTER, "runs the last filter again: greyed until a filter has run"},
    {ID_LIBRARIAN_FORWARD, "the Librarian's next folder: greyed while it has not gone back"},
    {ID_ROUTED_FORWARD, "the Librarian's next folder: greyed while it has not gone back"},
    {ID_LIBRARIAN_SAVE_NOW, "saves the library the Librarian shows: greyed while it is unchanged"},
    {ID_ROUTED_SAVE, "saves the library the Librarian shows: greyed while it is unchanged"},
    {ID_LIBRARIAN_RESTORE, "the trash's commands: greyed while the Librarian's list does not show the trash"},
    {ID_LIBRARIAN_EMPTY_TRASH, "the trash's commands: greyed while the Librarian's list does not show the trash"},
    {ID_LIBRARIAN_DELETE_PERMANENTLY, "the trash's commands: greyed while the Librarian's list does not show the trash"},
    {ID_LIBRARIAN_SHOW_GRID, "the grid of the details display: greyed in the Librarian's other displays"},
};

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
        {ID_NEW_WINDOWS_ICON_PROJECT, ID_NEW_MAC_ICON_PROJECT, ID_NEW_ICON_FROM_IMAGE,
         ID_NEW_ICON_FROM_SEVERAL_IMAGES, ID_NEW_ICON_FROM_CLIPBOARD, ID_NEW_IMAGE_PROJECT, ID_NEW_IMAGE_STRIP,
         ID_NEW_STRIP_FROM_SEVERAL_IMAGES, ID_NEW_ICON_LIBRARY, ID_NEW_FILE_BROWSER, ID_INTERNET_BROWSER,
         ID_FILE_OPEN, ID_FILE_DOWNLOAD, ID_FILE_CLOSE_ALL, ID_FILE_SAVE_ALL, ID_FILE_PRINT_SETUP, ID_APP_EXIT,
         ID_WINDOW_ARRANGE, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_REORGANIZE_NOW, ID_WINDOW_DISPLAY,
         ID_WINDOW_REORGANIZE_AUTO, ID_WINDOW_FULL_REORGANIZATION, ID_WINDOW_TILE_REORGANIZATION,
         ID_VIEW_MAIN_TOOLBAR, ID_VIEW_STANDARD_BUTTONS, ID_VIEW_RECENTS_BAR, ID_VIEW_RECENTS_BAR_MENU,
         ID_TOOLBAR_NO_LABELS, ID_TOOLBAR_ALL_LABELS, ID_TOOLBAR_SELECTIVE_LABELS, ID_TOOLBAR_CUSTOMIZE,
         ID_CUSTOMIZE_MAIN_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_LIBRARIAN, ID_VIEW_WELCOME, ID_TOOLS_PREFERENCES,
         ID_FAVORITES_ADD, ID_FAVORITES_TOOLBAR, ID_FAVORITES_MODIFY, ID_PASTE_AS_NEW_IMAGE, ID_HELP_CONTENTS,
         ID_HELP_GETTING_STARTED, ID_HELP_HOW_TO, ID_HELP_DATA_FOLDER, ID_WEB_HOME, ID_WEB_ICONS, ID_WEB_ORVANTA_HOME,
         ID_WEB_CUSTOMER_FAQ, ID_WEB_PRODUCT_FAQ, ID_WEB_TUTORIALS, ID_WEB_BLOG, ID_WEB_STORE, ID_WEB_FREE_ICONS,
         ID_WEB_CONTENT_PACKS, ID_HELP_CHECK_UPDATES, ID_APP_ABOUT, ID_VIEW_PREVIEW, ID_VIEW_DRAW_TOOLS,
         ID_VIEW_COLORS},
        {},
        {
            {ID_HELP_DROPDOWN, E::kException,
             "a drop-down button: it opens the help menu (context menu 21) instead of a command"},
            {ID_SEND_BY_MAIL, E::kDisabled, "sending by e-mail is offered by no window: the button stays greyed"},
            {ID_EDIT_UNDO, E::kDisabled, "the active editor's undo: greyed while no document window is open"},
            {ID_EDIT_REDO, E::kDisabled, "the active editor's redo: greyed while no document window is open"},
            {ID_HELP_CONTENTS, E::kDisabled, "the help topics open on the help page the settings name: greyed while none is set"},
        },
    },
};

}  // namespace
