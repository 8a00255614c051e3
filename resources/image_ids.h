// String identifiers of the bitmap image core.
#pragma once

#define IDS_WRITING_BMP 55188
