// English texts of the installer's pages and strings (no template suffix, ids + 0).
#define T_SUFFIX
// With an offset of 0 and an empty suffix, English keeps the plain template names and base ids
// from which the other languages derive theirs. The language files define the same T_ names with
// different values, so the names must be undefined before another of these files is included in
// the same unit.
#define T_OFFSET 0
#define T_FONT_SIZE 8
#define T_FONT_NAME "Tahoma"

#define T_S_TITLE "Icon Library Installation"
#define T_S_UNTITLED "(untitled)"
#define T_S_FORMATS "(%d formats)"
#define T_S_SIZE "%d Kb"
#define T_S_MYICONS "My Icons"
#define T_S_BROWSE "Please choose a destination folder below:"
// The \n splits the message into two lines. The final space is part of the string and separates
// the sentence from anything appended to it.
#define T_S_READERROR "Unable to initialize install.\nError reading Icon Library data. "

#define T_BACK "< Back"
#define T_NEXT "Next >"
#define T_CANCEL "Cancel"

// The %s takes exactly one string, so a title of "Birds" gives " Birds - Installation" with the
// leading space kept. A translation must keep this single specifier, and a literal percent sign
// would have to be written as %%.
#define T_MAIN_CAPTION " %s - Installation"
#define T_MAIN_INTRO "This program will install the following icons on your computer."
// This is a promise to the user about settings and the Registry. A change that makes the installer
// write to either one must also change this text and its translations.
#define T_MAIN_NOTE "This will be done without modifying any of your Windows settings nor changing or adding any Registry entries. Only the icon files will be copied to the location of your choice."
#define T_PREVIEW " Preview "
#define T_ICONS "Icons:"
#define T_TOTAL "Total Size:"
#define T_FOOTER "This installation package was made with Quelvar Orvanta.\nOnly icon files are copied."
#define T_ABOUT_BUTTON "About..."
#define T_INSTALL "Install >"

#define T_INFO_CAPTION " %s - Important Information"
#define T_INFO_HEADING "Important Information"

#define T_AGREE_CAPTION " %s - User License Agreement"
#define T_AGREE_HEADING "User License Agreement"
#define T_AGREE_QUESTION "Do you accept all the terms of this User License Agreement?"
// Answers T_AGREE_QUESTION, and both speak of all the terms; reword them as a pair so the user
// ticks what was asked.
#define T_AGREE_CHECK "Yes, I agree all the terms"

#define T_FOLDER_CAPTION " %s - Destination Folder"
#define T_FOLDER_HEADING "Destination Folder"
#define T_FOLDER_TEXT1 "Icons will be installed in the following folder."
#define T_FOLDER_TEXT2 "To install to a different folder, click browse and select another folder. You can also specify a new folder in the edit zone below. If the folder does not exists, it will be created."
#define T_FOLDER_GROUP " Destination Folder "
#define T_BROWSE "Browse..."

#define T_COPY_CAPTION " %s - Installing Icons"
#define T_COPY_HEADING "Copying Icons"
#define T_COPY_TEXT "The program is copying the Icons to the destination folder. Please wait..."
#define T_COPY_GROUP " Copy in progress "
#define T_COPY_FILE "File: "
#define T_COPY_TO "To: "

#define T_DONE_CAPTION " %s - Installation Completed"
#define T_DONE_HEADING "Installation Successfully Completed."
#define T_DONE_TEXT "Congratulations! The icon files has been successfully copied to the folder you specified in previous screen."
#define T_DONE_GROUP " Visit our Website "
#define T_DONE_INVITE "We invite you to visit our Website to get more icon creations from us..."
#define T_DONE_VISIT "Visit our Website..."
#define T_FINISH "Finish"

#define T_ERROR_CAPTION " %s - Error during Installation!"
#define T_ERROR_HEADING "An error occured during Installation!"
#define T_ERROR_TEXT "Unfortunately, the program encountered unsolvable error(s) during the installation procedure. Please check the frequently encountered errors list below and try to launch the install procedure again if necessary:"
#define T_ERROR_GROUP " Frequently Encountered Errors  "
#define T_ERROR_CAUSE1 "Your destination volume (drive) has not enough free space. Delete some files and try again if necessary."
#define T_ERROR_CAUSE2 "The destination volume is not writeable (no CDROM, protected floppy...)"
// Windows cannot create a folder where a file of that name exists: with a file C:\Icons present,
// the path C:\Icons\Birds cannot be created.
#define T_ERROR_CAUSE3 "Bad or used subfolder name specified. Check that no name conflict exists between an existing file and a subfolder you specified in the installation full path you specified. If this is the case change the subfolder name and try again."
#define T_TRY_AGAIN "< Try Again"

#define T_ABOUT_CAPTION "About"
#define T_ABOUT_TITLE "<title>"
#define T_AUTHOR "Author:"
#define T_WEBSITE "Web Site:"
#define T_OK "OK"
