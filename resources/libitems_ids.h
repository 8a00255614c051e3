// Ids of the Librarian's folder, item and trash commands: the trash questions and their texts.
#pragma once

#define IDD_ASK_PURGE_ALL 1238            // "Empty folder 'Deleted Items'"
#define IDD_ASK_PURGE_FILES 1239          // "Delete items"
#define IDD_ASK_UNDELETE 1241             // "Restore deleted items"

#define IDS_LIBRARIAN_IMPORT_FILES 55174  // "Import Files in the Librarian..."
#define IDS_LIBRARIAN_FILTER_ICON_FILES 159731  // filter code: string 59731 and "All Files (*.*)"
#define IDS_LIBRARIAN_NOT_TRASHED 57380   // the items that could not go to the trash
// texts of the string table kept elsewhere, used here by number
#define IDS_LIBITEMS_PIXELS 55651         // "%dx%d pixels"
#define IDS_LIBITEMS_ITEM_COUNT 55498     // "%d Items"
#define IDS_LIBITEMS_PICK_DESTINATION 55789  // "Please choose the destination folder for the selected items:"
