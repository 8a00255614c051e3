// SVG rendering through librsvg and cairo, behind plain types.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace native {

// Renders the UTF-8 SVG document into a width × height canvas, scaling the document's viewport
// to fill it. The result is 32-bit BGRA, top-down, with straight (not premultiplied) alpha.
bool SvgRenderBgra(const uint8_t* utf8, size_t n, int width, int height, std::vector<uint8_t>& bgra);
// The document's intrinsic size in pixels (at 96 dpi); false when it has none or fails to parse.
bool SvgIntrinsicSize(const uint8_t* utf8, size_t n, double& width, double& height);
const char* SvgVersion();

// A parsed SVG document, kept to be rendered at several scales. Documents are parsed from
// memory only, so they never load files or addresses they refer to.
struct SvgDocument;
// Parses the UTF-8 document at 96 dpi; null when it is not a valid SVG document.
SvgDocument* SvgParse(const uint8_t* utf8, size_t n);
void SvgFree(SvgDocument* doc);
// The drawing's size in pixels: its width and height, else its view box's, else the extent of
// what it draws. False when none is known.
bool SvgDocumentSize(const SvgDocument* doc, double& width, double& height);
// The size in whole pixels at which librsvg itself renders the drawing when asked for its own
// size (its dimensions call): what the program's whole-pixel size is held to. False when librsvg
// gives none.
bool SvgLibraryPixelSize(const SvgDocument* doc, int& width, int& height);
// Draws the document scaled by scale from the top-left corner into width x height pixels of
// BGRA with straight alpha: out points at the top row, rows are stride bytes apart (negative
// for a bottom-up bitmap). Pixels the drawing does not reach are transparent black.
bool SvgRenderScaled(SvgDocument* doc, double scale, int width, int height, uint8_t* out, ptrdiff_t stride);

}  // namespace native
