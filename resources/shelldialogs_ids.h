// Identifiers of the shared dialogs of the application shell: the save-changes question, the
// naming, format, replace, rename and selection dialogs, the new-document dialogs, favourites and
// the add-text dialog.
#pragma once

#define IDD_ASK_SAVE_CHANGES 1523        // "Save changes you made to the following document?"

#define IDC_ASKSAVE_NAME 5513            // the document's name, shown with path ellipsis

// file and folder replace confirmations
#define IDD_REPLACE_FILE 1360            // "Confirm File Replace"
#define IDD_REPLACE_FOLDER 1361          // "Confirm Folder Replace"
#define IDI_REPLACE_FILE 423
#define IDI_REPLACE_FOLDER 466
#define IDI_FOLDER 115  // the folder picture of the file-kind icons (the start-up authors it)
#define IDC_REPLACE_QUESTION 5696        // "The folder '%s' already contains a file named '%s'."
#define IDC_REPLACE_EXISTING 5707        // "%s\nmodified on %s" of the existing file
#define IDC_REPLACE_NEW 5715             // the same of the new file
#define IDC_REPLACE_EXISTING_ICON 5077
#define IDC_REPLACE_NEW_ICON 5078
#define IDC_REPLACE_IFNEWER 5814         // "Y&es if newer"
#define IDC_REPLACE_YESTOALL 5815        // "Ye&s to all"
#define IDC_REPLACE_NOTOALL 5499         // "N&o to all"
#define IDC_REPLACEDIR_QUESTION 1080
#define IDC_REPLACEDIR_EXISTING 1123
#define IDC_REPLACEDIR_NEW 1125
