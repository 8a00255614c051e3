// Readers of the image loader whose formats are not read yet: metafiles, PSD images and SVG
// drawings. Each returns a new packed bitmap or null; today they give null, so these kinds
// fail to load cleanly.
#pragma once
#include <windows.h>

class CPsdLayers;

HGLOBAL ReadMetafileImage(LPCWSTR path);
// With a layer list, the layers go to it and the merged picture is returned; without one, a
// single layer's own image or the merged picture.
HGLOBAL ReadPsdImage(LPCWSTR path, CPsdLayers* layers);
// The drawing at its own size.
HGLOBAL ReadSvgImage(LPCWSTR path);
// The drawing fitted into width × height; its own size goes to drawingWidth/Height when given.
HGLOBAL RasterizeSvgImage(LPCWSTR path, int width, int height, int* drawingWidth, int* drawingHeight);
