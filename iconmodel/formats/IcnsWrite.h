// Writing Apple icon data: an "icns" block (see IcnsFormat.h) made from a list of pictures, each
// a size at a depth the Mac formats know. Elements are written in the fixed write order; the
// 1, 4 and 8-bit pictures share the 1-bit mask element of their size ("ICN#", "ics#", "icm#",
// "ich#"), the 32-bit pictures up to 128 pixels get an 8-bit mask element, larger ones are
// stored as JPEG 2000 (up to 512 pixels) or PNG files.
#pragma once
#include <windows.h>
#include <vector>
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "iconmodel/formats/IcnsFormat.h"

class CFile;

// One picture to write: its depth (1, 4, 8, 24 or 32) and its pixels as a 32-bit packed bitmap
// with alpha (borrowed, not freed).
struct IcnsPicture {
    int depth = 32;
    HGLOBAL dib32 = nullptr;
};

// Where the block ("icns") or one element starts in the file, for the resource map.
struct IcnsOffsetEntry {
    char type[5] = {};
    DWORD position = 0;
};

// The element records for the pictures, in picture order; pictures of 24 bits or of a size the
// table does not hold at their depth are left out. FALSE only when memory runs out.
BOOL BuildIcnsElements(const std::vector<IcnsPicture>& pictures, std::vector<IcnsElement>& elements);
// Writes one "icns" block of the pictures at the file's position; with offsets, appends where
// the block and each element start. FALSE, with nothing written, when no picture gives an
// element (with warn set the user is told so). File exceptions pass to the caller.
BOOL WriteIcnsFile(CFile& file, const std::vector<IcnsPicture>& pictures, int warn,
                   std::vector<IcnsOffsetEntry>* offsets = nullptr);
// Writes the element records (sorted into the write order first) as one block; as WriteIcnsFile.
BOOL WriteIcnsElements(CFile& file, std::vector<IcnsElement>& elements, int warn,
                       std::vector<IcnsOffsetEntry>* offsets = nullptr);

// The run-length form of one channel: packets of a control byte and data, a run of 3 to 130
// equal bytes as (count - 3) | 0x80 and the byte, a literal of 1 to 128 bytes as count - 1 and
// the bytes. Runs are formed from the end of the channel.
std::vector<BYTE> EncodeIcnsRle(const BYTE* channel, int length);

// Element data of a 32-bit picture (false when it is not one). Rows top row first.
// 24-bit: the red, green and blue planes run-length coded one after the other; mask: the alpha
// bytes.
bool EncodeIcns24BitElement(HGLOBAL dib32, std::vector<BYTE>& data, std::vector<BYTE>& mask);
// 8 and 4-bit: the index of each pixel's nearest colour in the Mac 256 or 16-colour palette;
// 1-bit: 1 (black) where the mean of red, green and blue is below 128. The mask is 1-bit, 1
// where alpha is not 0.
bool EncodeIcns8BitElement(HGLOBAL dib32, std::vector<BYTE>& data, std::vector<BYTE>& mask);
bool EncodeIcns4BitElement(HGLOBAL dib32, std::vector<BYTE>& data, std::vector<BYTE>& mask);
bool EncodeIcns1BitElement(HGLOBAL dib32, std::vector<BYTE>& data, std::vector<BYTE>& mask);
// The bytes of a lossless JPEG 2000 file or of a PNG file of a 32-bit picture.
bool EncodeIcnsJpeg2000Element(HGLOBAL dib32, std::vector<BYTE>& data);
bool EncodeIcnsPngElement(HGLOBAL dib32, std::vector<BYTE>& data);

// Whether an ICNS file can hold an image of this size and depth (32 for 32-bit with alpha).
BOOL IsMacIconFormat(int width, int height, int depth);

// The same for a list of image formats (CIconObject, iconmodel/formats/IcnsFormats.cpp): each
// format's embedded icon image is refreshed from its bitmaps and the format is written at its
// depth.
BOOL BuildIcnsElements(const CObArray& formats, std::vector<IcnsElement>& elements);
BOOL WriteIcnsFile(CFile& file, const CObArray& formats, int warn, std::vector<IcnsOffsetEntry>* offsets = nullptr);
// Writes the formats as the Mac file the path's kind asks for (see WriteMacIconPictures), never
// telling the user anything; FALSE for an empty list.
BOOL WriteMacIconFile(CString path, CObArray& formats);

// Writes the pictures as the Mac file the path's file kind asks for: an ICNS file, a resource
// fork (".rsrc", ".rsc") or a MacBinary file (".bin"). The file is written beside the target
// and replaces it only when complete. FALSE for any other kind, when no picture can be written
// (with warn set the user is told so) or when the file cannot be written.
BOOL WriteMacIconPictures(CString path, const std::vector<IcnsPicture>& pictures, int warn);
