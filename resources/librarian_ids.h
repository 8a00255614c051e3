// Resource ids of the Librarian bar and its folder tree.
#pragma once

#define IDS_LIBRARIAN_PRODUCT_NAME 1001
// the file list's column names, shared with the file browser's (browserview.rci)
#define IDS_LIBRARIAN_COLUMN_NAME 55345
#define IDS_LIBRARIAN_COLUMN_SIZE 55347
#define IDS_LIBRARIAN_COLUMN_MODIFIED 55348
#define IDS_LIBRARIAN_COLUMN_PROPERTIES 55349
#define IDS_LIBRARIAN_TRASH_LABEL 55526
#define IDS_LIBRARIAN_ROOT_LABEL 55540
#define IDS_LIBRARIAN_NEW_FOLDER 55590
#define IDS_LIBRARIAN_LIBRARY_EXISTS 55597
#define IDS_LIBRARIAN_NEW_LIBRARY 55598
// the caption text: the bar title of the main window's strings (55853, "Librarian")
#define IDS_LIBRARIAN_CAPTION 55853

#define IDR_LIBRARIAN_TOOLBAR_TREE 1015
#define IDR_LIBRARIAN_TOOLBAR_FOLDER 1016
#define IDR_LIBRARIAN_TOOLBAR_LIBRARY 1017
