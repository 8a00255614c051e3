// Windows metafiles: enhanced (EMF) and classic (WMF, with or without the placeable header)
// opened as enhanced metafiles and rendered through GDI into 32-bit packed bitmaps whose
// undrawn background is transparent. Failures give null and show no message.
#pragma once
#include <windows.h>

// The file as an enhanced metafile (the caller deletes it with DeleteEnhMetaFile), or null
// when it cannot be read or its records do not lie within the file.
HENHMETAFILE OpenMetafile(LPCWSTR path);
// The metafile rendered at its own size in thumbnail mode (ReadThumbnailMode), otherwise fitted
// into "DefaultWmfCX" x "DefaultWmfCY"; null when it cannot be opened or its frame is empty.
HGLOBAL LoadMetafileToDib(LPCWSTR path);
