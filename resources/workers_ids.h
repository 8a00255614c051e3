// String identifiers of the searches' end: the questions and notices of the search-done handlers.
#pragma once

#define IDS_DISPLAY_FOUND_FILES 55170   // "Display found files?"
#define IDS_NO_MATCH_FOUND 55619        // "No Match Found."
