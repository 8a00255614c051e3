// Batch commands that write ordinary image files: pictures taken from icons (one chosen size and
// depth, or every image; in one format or in all five), and pictures merged with one fixed image
// that lies behind or in front of each. Both write PNG, PSD, BMP, GIF (with the stored GIF
// options) or JPEG 2000 (at the stored options' rate).
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "image/codecs/ExportOptions.h"

class CWnd;
class CDIB;

// The image file formats of both commands, by index: PNG, PSD, BMP, GIF, JPEG 2000.
constexpr int kBatchImageFormats = 5;
LPCWSTR BatchImageExtension(int format);     // "png" .. "jp2"
CString BatchImageSubfolder(int format);     // "Png" .. "Jp2"
// Writes the picture in the format; FALSE when the writer failed.
BOOL WriteBatchImage(const CDIB& picture, int format, LPCWSTR path);
// Writes the picture; a picture too small for JPEG 2000 or a failed write goes to the batch's log.
void WriteBatchImageOrLog(const CDIB& picture, int format, LPCWSTR path);

// ----- pictures from icons

struct IconToImageOptions {
    int depthIndex = 0;      // 32, 24, 8, 4, 1 bits
    int sizeIndex = 0;       // 1024, 512, 256, 128, 96, 80, 72, 64, 48, 32, 24, 16; 12 all sizes
    int format = 0;
    int removeTransparency = 0;
    COLORREF background = RGB(255, 255, 255);
    int allFormats = 0;
};
// The depth class the choice asks for (FindNearestImage's scale) and the size (0: all).
int IconToImageDepthClass(int depthIndex);
int IconToImageSize(int sizeIndex);
void ReadIconToImageOptions(IconToImageOptions& options);
void WriteIconToImageOptions(const IconToImageOptions& options);
// The icon file's chosen image (nearest to the size, 1024 for all sizes, and the depth class)
// rendered with alpha; empty when the file gives none.
void IconToImageSample(LPCWSTR path, const IconToImageOptions& options, CDIB& picture);
void RunBatchImagesFromIcons(const CStringArray& files, const IconToImageOptions& options);
// The whole command: filter (icon files), nothing-found message, dialog, the GIF or JPEG 2000
// options (not with all formats), the run.
void BatchImagesFromIcons(const CStringArray& selectedFiles, CWnd* owner);

// ----- merging with a fixed image

struct MergeOptions {
    CString fixedImage;
    int position = 0;        // 0 the fixed image behind, 1 in front
    int target = 0;          // 0 "back - front" name, 1 the source's name, 2 a sub-folder named after the fixed image
    int format = 0;
    int removeTransparency = 0;
    COLORREF background = RGB(255, 255, 255);
    int resize = 0;
    int width = 32;
    int height = 32;
    int square = 1;
};
void ReadMergeOptions(MergeOptions& options);
void WriteMergeOptions(const MergeOptions& options);
// The output path of a source for the options (the sub-folder of target 2 is not created here).
CString MergeOutputPath(LPCWSTR source, const MergeOptions& options);
// Merges every file with the loaded fixed image and writes the results.
void RunBatchMergeImages(const CStringArray& files, const CDIB& fixedImage, const MergeOptions& options);
void BatchMergeImages(const CStringArray& selectedFiles, CWnd* owner);
