// Icons made from picture files, and pictures taken from icon files, for the commands that turn
// images into icons.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"

class CDIB;

// Appends one icon with one image made from a bitmap image file at its own size and depth;
// nothing when the file cannot be loaded.
void LoadImageFileAsIcon(CObArray& icons, CString path);
// One 32-bit picture from an icon, cursor, Mac icon, bitmap or SVG file. From icon files: the
// last image in Explorer's order, or the last of that width when width is not 0. Bitmap and SVG
// pictures (SVG at 1024 x 1024) take the transparency settings of icons made from images and are
// centred on a transparent square. The picture is emptied first; TRUE when it holds an image.
BOOL LoadImageFileForIcon(CString path, CDIB& image, int width);
// Loads an image file for pasting at the width (0 any) with its companion mask: the file
// "name.mask.ext" beside it when it exists and loads as a 32-bit image; without that file,
// "name.clip.ext" with the alpha A of each pixel turned into 255 - A. companion stays empty
// without one. FALSE when the image does not load.
BOOL LoadImageWithCompanion(const CString& path, int width, CDIB& image, CDIB& companion);
