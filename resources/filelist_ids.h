// Identifiers of the file list: its texts and its drag cursors.
#pragma once

#define IDS_FILELIST_FOLDER 55167        // "Folder"
#define IDS_FILELIST_PARENT_NAME 55168   // "Parent Folder" (the parent entry's name)
#define IDS_FILELIST_PARENT_TYPE 55169   // "Parent Folder" (the parent entry's kind)
#define IDS_FILELIST_ERROR 55234         // "Error"
#define IDS_FILELIST_LOAD_ERROR 55549    // "Load error"

#define IDC_FILEDRAG_ONE_MOVE 5195
#define IDC_FILEDRAG_ONE_COPY 5196
#define IDC_FILEDRAG_MANY_COPY 5197
#define IDC_FILEDRAG_MANY_MOVE 5198
