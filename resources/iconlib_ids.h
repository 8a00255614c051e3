// String identifiers of the icon-library writer and the program-file icons.
#pragma once

#define IDS_PROGRESS_SAVING 55195       // "Saving ..."
#define IDS_UNABLE_TO_SAVE_FILE 55776   // "Unable to save changes to file "%s"."
#define IDS_NO_ICONS_IN_FILE 55616      // "The specified file does not contains icons or is invalid"
#define IDS_TRY_SAVE_AS 55984           // "\nPlease try to use the command "Save As" specifying another filename."

// The questions about one file: its path, size and date lines.
#define IDD_ASK_OVERWRITE_INSTALL 1221  // "Overwrite this Program file?"
#define IDC_ASKFILE_PATH 5513
#define IDC_ASKFILE_SIZE 5329
#define IDC_ASKFILE_DATE 5331
#define IDC_ASKFILE_WARNING_PICTURE 5721
#define IDC_ASKFILE_DOCUMENT_PICTURE 5696
#define IDD_ASK_OVERWRITE_LIBRARY 1222  // "Overwrite this Library file?"
#define IDD_ASK_SAVE_ALL_ICONS 1228     // "Save the changes you made in the documents associated with this library?"

// The icon lists and the icon-library view.
#define IDC_ICON_LIST 101
#define IDS_NO_ICON_SELECTED 55467      // "No Icon Selected"
#define IDS_NO_ICON 55470               // "No Icon"
#define IDS_ICON_NUMBER 55473           // "Icon %d"
#define IDS_IMPORTING 55481             // "Importing ..."
#define IDS_SOME_FILES_WITHOUT_ICONS 55617  // "One or more selected files had no icon."
#define IDS_IMPORTING_ICONS 55172       // "Importing Icons..."
#define IDS_RENAME_BASE 55599           // "Icon"
#define IDS_NEW_PROJECT_NAME 55600      // "New Project "%s""
#define IDS_SORT_ALL_QUESTION 55819     // "There is only one icon selected.\nDo you want to apply the sort on all icons?"
#define IDS_EXPORT_LIBRARY_FILTER 55361 // "Library Files (*.icl;*.il; *.nil)|...|DLL Files (*.dll)|...||"
#define IDS_EXPORT_ONE_TITLE 55249      // "Export icon to ICL or DLL..."
#define IDS_EXPORT_MANY_TITLE 55250     // "Export %d icons to ICL or DLL..."
#define IDS_MAC_LIBRARY_SAVE 55057      // "Unable to save as Macintosh Icon Library format|..."
#define IDS_SAVE_LIBRARY 55779          // "Save Icon Library..."
#define IDS_SAVE_LIBRARY_AS 55780       // "Save Icon Library As..."
#define IDS_LIBRARY_FILTER 55363        // "Icon Library Files (*.icl;*.il; *.nil)|*.icl;*.il;*.nil|All files (*.*)|*.*||"
#define IDS_TOTAL_ICONS 55468           // "Total: %d Icons"
#define IDS_SELECTION_ONE 55471         // "Selection: %s %s"
#define IDS_SELECTION_MANY 55469        // "Selection: %d Icons"

// Commands of the icon-library and program-file views (their shared icon list).
#define ID_ICONLIST_OPEN_ICON 33010
#define ID_ICONLIST_OPEN_AS_NEW 33011
#define ID_ICONLIST_ADD_ICONS 32973
#define ID_ICONLIST_REMOVE_ICONS 33373
#define ID_ICONLIST_SIZE_16 33163
#define ID_ICONLIST_SIZE_32 33169
#define ID_ICONLIST_SIZE_48 33171
#define ID_ICONLIST_ALL_FORMATS 33372
#define ID_ICONLIST_MONOCHROME 33165
#define ID_ICONLIST_16_COLORS 33173
#define ID_ICONLIST_256_COLORS 33175
#define ID_ICONLIST_TRUE_COLORS 33167
#define ID_ICONLIST_ICON_INFORMATION 33178
#define ID_ICONLIST_EXPORT_LIBRARY 32886
#define ID_ICONLIST_EXPORT_ICO 33136
#define ID_ICONLIST_EXPORT_MAC_ICON 33333
#define ID_ICONLIST_COMPILE 32824
