// SVG drawings (files and the program's "SVG" resources) rasterised into 32-bit packed bitmaps
// with straight alpha, rows bottom-up as every packed bitmap. Text is read by its byte-order
// mark (UTF-8, UTF-16 little- or big-endian), else as UTF-8, and parsed at 96 dpi in pixels.
// Every function returns null (or FALSE) on failure and shows no message; the caller owns what
// it receives.
#pragma once
#include <windows.h>
#include "fx/FxString.h"
#include "native/NativeSvg.h"

// A parsed drawing, kept to be rasterised again at other scales; delete it with DeleteSvgImage.
using SvgImage = native::SvgDocument;

// The file parsed as it stands (without the class step); null when it cannot be read or parsed.
SvgImage* ParseSvgFile(LPCWSTR path);
// The text parsed; null when it is not a valid SVG document.
SvgImage* ParseSvgText(const CString& text);
void DeleteSvgImage(SvgImage* image);
// The drawing's width and height in whole pixels, rounded as librsvg rounds the size it renders
// a drawing at (to the nearest, halves up); FALSE when it has no size.
BOOL GetSvgImageSize(const SvgImage* image, int* width, int* height);

// The file's text (lines up to a total of 1,048,576 characters, each ended by CR LF) with the
// class rules of its style element written into the elements that use them as presentation
// attributes; empty when the file cannot be read.
CString ExpandSvgCssClasses(LPCWSTR path);
// The same for a document's whole text.
CString ExpandSvgCssClassesOfText(const CString& whole);
// The content of the first tag element of text, from the ">" that ends its opening tag up to its
// closing tag; fallback and FALSE when either tag is missing or the opening tag does not end
// before the closing one.
BOOL ExtractXmlElementText(const CString& text, LPCWSTR tag, LPCWSTR fallback, CString& out);

// The file (class rules expanded) at scale: (int)(width x scale) x (int)(height x scale) of its
// whole-pixel size (GetSvgImageSize).
HGLOBAL LoadSvgFileToDib(LPCWSTR path, double scale);
// The same for a document's whole text (as read from a file).
HGLOBAL LoadSvgTextToDib(const CString& whole, double scale);
// The parsed drawing at scale; the image stays the caller's.
HGLOBAL RasterizeSvgImage(const SvgImage* image, double scale);
// The file at the largest scale that fits boxWidth x boxHeight; the drawing's own size goes to
// outWidth and outHeight (when given and the file could be parsed).
HGLOBAL RasterizeSvgFileToSize(LPCWSTR path, int boxWidth, int boxHeight, int* outWidth, int* outHeight);
HGLOBAL RasterizeSvgTextToSize(const CString& whole, int boxWidth, int boxHeight, int* outWidth, int* outHeight);

// The same for "SVG" resources (language module first, then the program), rendered from the
// resource's bytes as from a file holding them; null when there is no such resource.
HGLOBAL LoadSvgResourceToDib(LPCWSTR name, double scale);
HGLOBAL LoadSvgResourceByName(LPCWSTR name, double scale);
HGLOBAL LoadSvgResourceFitted(LPCWSTR name, int boxWidth, int boxHeight, int* outWidth, int* outHeight);
// A strip of frameCount equal frames side by side, at the largest scale at which one frame fits
// the box; the frame's width and the strip's height (unscaled) go to the out values.
HGLOBAL LoadSvgResourceScaled(LPCWSTR name, int boxWidth, int boxHeight, int frameCount, int* outFrameWidth,
                              int* outHeight);
// As LoadSvgResourceToDib, as a DIB-section bitmap.
HBITMAP LoadSvgResourceToBitmap(LPCWSTR name, double scale);
HBITMAP LoadSvgResourceByNameToBitmap(LPCWSTR name, double scale);
