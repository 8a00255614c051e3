/* Resource ids of the raster-editor export module. */
#ifndef ZODAVEVO_IDS_H
#define ZODAVEVO_IDS_H

#define IDD_EXPORT_ABOUT 16000
#define IDS_EXPORT_ABOUT 16000
#define IDC_ABOUT_TEXT 100

#endif
