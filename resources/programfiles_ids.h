// Identifiers of the program-file document and view: the question asked before a program file
// is overwritten, the menu of the program window and their strings.
#pragma once

#define IDD_ASK_OVERWRITE_PROGRAM 1506  // "Overwrite this Program file?"
#define IDC_ASKPROGRAM_NOPROMPT 33028   // "&Do not prompt in the future."
#define IDC_ASKPROGRAM_SYMBOL 5053

#define IDS_SAVE_LINKED_EDITORS 55674   // "Save changes in the all edit windows associated with the file "%s" ?"
#define IDS_REPLACE_NOT_MATCHING 55994  // "The icon does not have the same properties as ..."

#define ID_PROGRAM_REPLACE_ICON 33371
