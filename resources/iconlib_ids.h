// String identifiers of the icon-library writer.
#pragma once

#define IDS_PROGRESS_SAVING 55195       // "Saving ..."
#define IDS_UNABLE_TO_SAVE_FILE 55776   // "Unable to save changes to file "%s"."
