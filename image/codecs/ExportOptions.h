// The stored export options of the formats that need them (GIF, JPEG, JPEG 2000, WBMP, HDR, PFM,
// PNM, XPM) and the save that applies them. The options dialogs store the answers; these
// functions read them back from the application profile. Colours are stored as the decimal
// text of their 0x00BBGGRR value; text that is not a number reads as 0 (black).
#pragma once
#include <windows.h>

class CDIB;

void LoadGifExportOptions(int& transparency, COLORREF& matteColor, int& colors, int& palette, int& dither,
                          int& threshold);
void LoadJpegExportOptions(int& quality, COLORREF& backgroundColor);
void LoadJp2ExportOptions(int& lossy, int& compression);
void LoadHdrExportOptions(COLORREF& backgroundColor);
void LoadPfmExportOptions(COLORREF& backgroundColor);
void LoadXpmExportOptions(COLORREF& backgroundColor);
// mode 0 bitmap (1 bit), 1 greymap, 2 pixelmap (the default here); dithering 0 Floyd-Steinberg,
// 1 Bayer ordered, 2 clustered ordered; textForm 0 or 1.
void LoadPnmExportOptions(int& mode, int& dithering, BYTE& textForm, COLORREF& backgroundColor);
// "1bppConversionType": the dithering of WBMP files.
int LoadWbmpConversionType();

// Stores the JPEG quality the dialog chose in the profile and in the program-wide settings at
// once, so the value written at exit is the same.
void StoreJpegQualitySetting(int quality);

// The JPEG 2000 rate (X:1) of the stored options: 52 - compression when lossy, 1 (lossless)
// otherwise.
double Jp2RateFromOptions(int lossy, int compression);

// Applies the stored options of the path's format to the image (which is changed: 24-bit
// conversion over the background, dithering to 1 bit, greyscale, save hints), then saves it.
// Callers pass a copy when the unchanged image must stay.
BOOL SaveDibWithExportOptions(CDIB& image, LPCWSTR path);

// A document's save of its image. kind is the format written (0 takes the path's); JPEG and
// JPEG 2000 take their stored options only when optionsConfirmed (the user confirmed them in
// this save), otherwise the image's own quality and rate hints are written; HDR, PFM and XPM
// images that already have 24 bits and WBMP images that already have 1 bit are written as they
// are. converted (optional) tells whether the image was changed to fit the format, so that the
// written file no longer shows what it held. GIF and PSD are written as by the form above.
BOOL SaveDibForDocument(CDIB& image, LPCWSTR path, int kind, BOOL optionsConfirmed, BOOL* converted);
