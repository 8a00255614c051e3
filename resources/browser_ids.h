// String identifiers of the file lists: the trash.
#pragma once

#define IDS_ERROR_RESTORING_FOLDER 55211   // "Error while restoring folder "%s"."
#define IDS_ERROR_RESTORING_FILE 55212     // "Error while restoring file "%s"."
