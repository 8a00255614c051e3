// Turning a 32-bit picture by any angle as the image library turns one of 32 bits: a quarter
// turn as far as needed, then the rest (at most 45 degrees) as three shears, across, down and
// across again. Each shear slides every line by a fraction of a pixel: each pixel keeps its own
// value less the share that slides into the next pixel, a share taken towards the background.
// The results are those of the library's call to the bit; working only on the part of the
// turned picture that is asked for, line by line in memory order, makes them far sooner.
#pragma once
#include "image/Surface32.h"

// The size of the picture turned by degrees.
void ShearTurnSize(int width, int height, double degrees, int& turnedWidth, int& turnedHeight);

// The part of source (rows bottom-up) turned by degrees on the background (blue, green, red,
// alpha bytes) whose lower left corner lies at column left and stored row bottom of the turned
// picture, result's size; what lies outside the turned picture is zero. False when the working
// memory cannot be had or the part does not lie inside the turned picture.
bool ShearTurnPart(const Surface32& source, double degrees, const BYTE background[4], int left, int bottom,
                   Surface32& result);
