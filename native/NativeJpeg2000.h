// JPEG 2000 writing for pictures the image library's own writer refuses. That writer always asks
// for six resolution levels, and each level below the full one halves the picture, so a side
// under 32 pixels leaves a level without pixels and the write fails. This writer takes as many
// levels as the smaller side allows and otherwise encodes as the library's writer does.
#pragma once
#include "native/NativeIo.h"

struct FIBITMAP;

namespace native {

// The resolution levels the library's own writer always asks for.
constexpr int kJp2LibraryLevels = 6;

// The resolution levels a picture of this size gets: six (the library's own choice) when its
// smaller side has 32 pixels or more, else one more than the halvings that side allows.
int Jp2ResolutionLevels(int width, int height);

// Writes the picture as a JP2 file (fileFormat) or a bare code stream with the library's save
// flags (the compression ratio X:1 in the low ten bits, 0 meaning 16:1, 1 lossless). Takes what
// the library's writer takes: 8-bit grey, 24- and 32-bit colour, 16-bit grey, 48- and 64-bit
// colour. False for anything else or when the encoder or the stream fails.
bool Jp2SaveWithLevelsForSize(FIBITMAP* dib, const NativeIo& io, bool fileFormat, int flags);

}  // namespace native
