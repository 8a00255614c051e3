// Identifiers of the export-option dialogs: templates, controls, logos and the texts of the
// GIF dialog's combo boxes.
#pragma once

// templates
#define IDD_EXPORT_GIF 1487
#define IDD_EXPORT_JP2 1495
#define IDD_EXPORT_JPEG 1548
#define IDD_EXPORT_WBMP 1578
#define IDD_EXPORT_HDR 1579
#define IDD_EXPORT_PFM 1580
#define IDD_EXPORT_PNM 1581
#define IDD_EXPORT_XPM 1582

// items of the GIF combo boxes: colours, palette, dither
#define IDS_EXPORT_GIF_COLORS 56208
#define IDS_EXPORT_GIF_PALETTES 56209
#define IDS_EXPORT_GIF_DITHER 56210

// controls of the preview dialogs
#define IDC_EXPORT_COLOR 5150          // background colour button (JPEG, HDR, PFM, PNM, XPM)
#define IDC_EXPORT_GIF_COLORS 5161
#define IDC_EXPORT_GIF_DITHER 5162
#define IDC_EXPORT_GIF_PALETTE 5163
#define IDC_EXPORT_GIF_PRESERVE 5841
#define IDC_EXPORT_GIF_OPAQUE 5842
#define IDC_EXPORT_LABEL 5860          // "&Threshold:" (GIF), "&Quality:" (JPEG 2000)
#define IDC_EXPORT_LABEL2 5861         // the threshold trackbar (GIF), "Low" (JPEG 2000)
#define IDC_EXPORT_SOURCE 5862         // source preview button
#define IDC_EXPORT_GIF_RESULT 5863
#define IDC_EXPORT_SOURCE_SIZE 5864
#define IDC_EXPORT_GIF_RESULT_SIZE 5865
#define IDC_EXPORT_LABEL3 5866         // matte colour button (GIF), "High" (JPEG 2000)
#define IDC_EXPORT_QUALITY 5891        // quality trackbar (JPEG 2000, JPEG)
#define IDC_EXPORT_JP2_LOSSLESS 5892
#define IDC_EXPORT_JP2_LOSSY 5893
#define IDC_EXPORT_JP2_RESULT 5894
#define IDC_EXPORT_JP2_RESULT_SIZE 5895
#define IDC_EXPORT_DESCRIPTION 5960
#define IDC_EXPORT_JPEG_BACKHEAD 5966
#define IDC_EXPORT_JPEG_RESULT 6024
#define IDC_EXPORT_JPEG_RESULT_SIZE 6025

// controls of the other dialogs
#define IDC_EXPORT_NOTE 5696           // description text
#define IDC_EXPORT_WBMP_FS 5591
#define IDC_EXPORT_WBMP_BAYER 5592
#define IDC_EXPORT_WBMP_CLUSTER 5593
#define IDC_EXPORT_PNM_DITHER_FS 6037
#define IDC_EXPORT_PNM_DITHER_BAYER 6038
#define IDC_EXPORT_PNM_DITHER_CLUSTER 6039
#define IDC_EXPORT_PNM_ASCII 6040
#define IDC_EXPORT_PNM_BITMAP 6041
#define IDC_EXPORT_PNM_GREYMAP 6042
#define IDC_EXPORT_PNM_PIXELMAP 6043
