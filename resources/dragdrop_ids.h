// Identifiers of drag and drop between the lists: the shell-drop texts and the dialog that
// adds dragged icons to the Librarian's folder.
#pragma once

#define IDD_ADD_ICONS_TO_LIBRARIAN 1205      // "Add Icons to the Librarian"
#define IDS_DROP_COPYING 55141               // "Copying..."
#define IDS_DROP_NOTHING_COMPATIBLE 55607    // "No file compatible with Orvanta specified."
