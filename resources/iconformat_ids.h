// String identifiers of the editable image formats.
#pragma once

#define IDS_FORMAT_CAPTION 55757        // "%dx%d - %s"
#define IDS_FORMAT_SHORT_CAPTION 55761  // "%dx%d - %s"
