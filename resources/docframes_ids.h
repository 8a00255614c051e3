// String and resource identifiers of the document frames, the file dialogs, the new-document
// commands and the open routine.
#pragma once

#define IDS_PROJECT_NAME_FORMAT 55601     // "Project%d"
