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

}  // namespace native
