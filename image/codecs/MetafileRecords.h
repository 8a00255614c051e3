// Checks of single metafile records before GDI plays them. The system's player trusts the counts,
// offsets and object indices inside a record, so a damaged record could make it read or write
// outside the metafile; such records are left out of what is played.
#pragma once
#include <windows.h>

// TRUE when every count, offset and size inside the enhanced-metafile record (size bytes, its
// header included) stays within the record, and every object index it uses lies in the
// metafile's object table of handles entries.
BOOL IsPlayableEnhancedRecord(const BYTE* record, size_t size, unsigned handles);

// What to do with a classic-metafile record (function and parameters of paramBytes bytes) in a
// metafile of objects table entries.
enum class ClassicRecordCheck {
    kPlay,              // sound
    kDrop,              // damaged: left out
    kReplaceByObject,   // damaged object: a null pen takes its table entry, so that the indices
                        // of the objects after it stay right
};
ClassicRecordCheck CheckClassicRecord(WORD function, const BYTE* params, size_t paramBytes, unsigned objects);
