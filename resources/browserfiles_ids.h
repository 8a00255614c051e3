// Identifiers of the file browser view's file commands, label edits and drops.
#pragma once

// commands
#define ID_EXPLORER_HIDE_TOOLBAR 33008
#define ID_EXPLORER_LOCAL_TOOLBAR 33259
#define ID_EXPLORER_SELECTION_MENU 33157
#define ID_EXPLORER_SHELL_OPEN 33161
#define ID_EXPLORER_SHELL_EXPLORE 33160
#define ID_EXPLORER_EDIT_PROPERTIES 33112
#define ID_EXPLORER_ADD_TO_LIBRARIAN 32770
#define ID_EXPLORER_COPY_PATHNAME 33377
#define ID_EXPLORER_COPY 32833
#define ID_EXPLORER_PASTE 33065
#define ID_EXPLORER_NEW_LIBRARY 33308
#define ID_EXPLORER_NEW_WINDOWS_ICON 33337
#define ID_EXPLORER_NEW_MAC_ICON 33342

// strings
#define IDS_RENAME_NAME_EXISTS 55065   // "A file or folder already exists with this name. ..." (text in libview.rci)
