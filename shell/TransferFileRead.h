// The main program's side of the plug-in hand-over: reading the transfer file a host plug-in
// left in the temporary folder, and the template marker a picture may carry in its top-left
// corner.
#pragma once
#include <windows.h>

// Reads a transfer file ("ZVPS", u32 width, height and bytes per pixel, then the rows top
// first, R G B [A] per pixel) into a new 32-bit packed bitmap. Null when the file cannot be
// opened, its header is short or wrong, a side lies outside 1 to 4096, the pixels have fewer
// than 3 bytes, or the bitmap cannot be made. A file cut short keeps the rows it has; the
// rows missing stay as created.
HGLOBAL ReadTransferFile(LPCWSTR path);

// The template number drawn in a picture's top-left 37 × 14 pixels: a grey frame (204) with
// a white inside (255) and eight bit cells (128 marks a set bit, 255 a clear one, each after
// a 128 separator). 1 to 255, or -1 when the frame or a cell does not match or no bit is set.
int ReadTransferMarker(HGLOBAL image);
