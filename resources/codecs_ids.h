// Identifiers of the image readers' and writers' resources.
#pragma once
#define IDS_WRITING_PNG 55190
#define IDS_READING 55518
#define IDS_JP2_TOO_SMALL 56250    // a picture under the JPEG 2000 writer's smallest size
