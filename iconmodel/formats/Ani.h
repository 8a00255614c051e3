// Animated cursors (ANI) for the bitmap viewer and the file browser. The file is RIFF,
// little-endian: "RIFF", u32 size, form type "ACON", then chunks, each a four-character id, a
// u32 size and the data padded to an even length. Chunks used:
//   "anih": nine u32: header size, frames, steps, width, height, bit count, planes, default rate
//           (jiffies, 1/60 s), flags; bit 0 of flags (the frames are icons) must be set and
//           frames must not be 0. There must be exactly one, before "rate", "seq " and "fram".
//   "rate": u32 per step, the step's display time in jiffies.
//   "seq ": u32 per step, the index of the frame shown at that step.
//   "LIST" "fram": "icon" sub-chunks, each a complete ICO or CUR file holding the frame (its first
//           directory entry is used; a cursor's entry gives the hotspot).
//   "LIST" "INFO": "INAM" (title) and "IART" (artist), ANSI text, at most 80 bytes kept.
// Other chunks and other LIST types are skipped. Counts are bounded by the bytes present: more
// frames than the header gives, and rate or sequence entries past its step count, are ignored.
#pragma once
#include <windows.h>
#include <cstdint>
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "fx/Object.h"
#include "image/Dib.h"

class CAniObject : public CObject {
    DECLARE_SERIAL(CAniObject)
public:
    CAniObject() = default;
    CAniObject(const CAniObject&) = delete;
    CAniObject& operator=(const CAniObject&) = delete;

    int32_t m_nReserved = 0;
    CDIB m_dib;                // the step's picture, 32-bit with alpha; its frame delay is the rate
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nBitCount = 0;   // planes × bit count of the frame's image
    int32_t m_nHotspotX = 0;
    int32_t m_nHotspotY = 0;
    int32_t m_nRate = 0;       // display time of the step in jiffies (16 bits significant)
};

// Title and artist of the last animated cursor read; empty when it had none.
extern CString g_strAniTitle;
extern CString g_strAniArtist;

// Appends one CAniObject per step of the file that shows a frame, in step order; the number
// appended. 0, with nothing appended, for a file that is not a valid animated cursor.
int LoadAniFile(CString path, CObArray& frames);
// The number of "icon" frames of the file; 0 when it is not a valid animated cursor.
int CountAniFrames(CString path);
