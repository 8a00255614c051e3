// Identifiers of the main window's own commands, its forwarders to the librarian bar, its
// messages and its dialogs (add-favourite, program-file notices, new-version notice).
#pragma once
#include "commands_ids.h"
#include "librarian_ids.h"
#include "mainwin_ids.h"

// private messages to the main window
#define WM_QV_FULLSCREEN_CLOSED 0x415
#define WM_QV_FULLSCREEN_STEP 0x416
#define WM_QV_PROGRAM_INFO 0x41A

// dialogs
#define IDD_ADD_FAVORITE 1201
#define IDC_ADDFAV_NAME 5591
#define IDC_ADDFAV_PATH 5592
#define IDD_PROGRAM_APPENDED_DATA 1509
#define IDD_PROGRAM_INFO 1388
#define IDD_NEW_VERSION 1591
#define IDC_NEW_VERSION_TEXT 5593

// strings
#define IDS_FAVORITE_PATH_EXISTS 55262   // "A shortcut to the file/folder '%1' already exists ..."
#define IDS_FAVORITE_FOLDER 55313        // "Folder "%1""
#define IDS_FAVORITE_ICON 55462
#define IDS_FAVORITE_LIBRARY 55362
#define IDS_FAVORITE_PROGRAM 55245
#define IDS_FAVORITE_IMAGE 55479

// window arrangement
#define ID_WINDOW_DISPLAY 32771
// favourites
#define ID_FAVORITES_ADD 32892
#define ID_FAVORITES_TOOLBAR 32891
#define ID_FAVORITES_MODIFY 32893
#define ID_FAVORITE_FIRST 50000
#define ID_FAVORITE_LAST 50199
// paste as a new image
#define ID_PASTE_AS_NEW_IMAGE 32896
// help and web links
#define ID_HELP_CONTENTS 57667     // Help > Contents and Index: the help's welcome topic
#define ID_HELP_GETTING_STARTED 33293
#define ID_HELP_HOW_TO 33294
#define ID_HELP_DATA_FOLDER 33381
#define ID_HELP_DROPDOWN 32937      // the toolbar's Help button: its menu
#define ID_WEB_HOME 32982
#define ID_WEB_ICONS 33270
#define ID_WEB_ORVANTA_HOME 33281
#define ID_WEB_CUSTOMER_FAQ 33283
#define ID_WEB_PRODUCT_FAQ 33284
#define ID_WEB_TUTORIALS 33271
#define ID_WEB_BLOG 33272
#define ID_WEB_STORE 33285
#define ID_WEB_FREE_ICONS 33286
#define ID_WEB_CONTENT_PACKS 33360
#define ID_WEB_CUSTOMER_SUPPORT 32936
#define ID_WEB_CONTACT 32984
// the toolbar's Send button: the selected items by e-mail
#define ID_SEND_BY_MAIL 33159
// notes
#define ID_NOTE_NEW_FROM_IMAGE 33185
#define ID_NOTE_IMPORT_IMAGE 33184
#define ID_NOTE_CAPTURE_ICON 33179
// document windows
#define ID_WINDOW_NEXT 33026
#define ID_WINDOW_PREVIOUS 33095
#define ID_WINDOW_CLOSE 32822
// focus-routed commands of the toolbar and menus
#define ID_ROUTED_COPY 32835
#define ID_ROUTED_CUT 32838
#define ID_ROUTED_PASTE 33067
#define ID_ROUTED_DELETE 32843
#define ID_ROUTED_REFRESH 33116
#define ID_ROUTED_PROPERTIES 33111
#define ID_ROUTED_SNAPSHOT 33307
#define ID_ROUTED_COMPILE 32826
#define ID_ROUTED_SAVE 32921
#define ID_ROUTED_FULL_SCREEN 32928
#define ID_ROUTED_BACK 32813
#define ID_ROUTED_FORWARD 32927
#define ID_ROUTED_PRINT 32913
#define ID_ROUTED_PRINT_PREVIEW 32915
#define ID_PROGRAM_FULL_MODE 33382
