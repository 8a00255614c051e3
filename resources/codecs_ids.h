// Identifiers of the image readers' and writers' resources.
#pragma once
#define IDS_WRITING_PNG 55190
#define IDS_READING 55518
