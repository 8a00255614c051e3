// String identifiers of the program-file icon readers.
#pragma once

#define IDS_PROGRESS_LOADING 55073   // "Loading ..."
