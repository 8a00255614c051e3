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
