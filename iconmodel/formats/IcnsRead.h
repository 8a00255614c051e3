// Reading Apple icon data: plain ICNS files, "icns" blocks inside Mac resource forks and
// MacBinary files, and any other file that embeds such a block (see IcnsFormat.h for the
// layout). A block becomes one icon (CIconGroup of the Mac kind) whose images are the block's
// image elements, each decoded with the mask element it pairs with. Readers append newly
// allocated icons to the caller's array, which owns them, and show nothing to the user.
#pragma once
#include <windows.h>
#include <memory>
#include <vector>
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "iconmodel/formats/IcnsFormat.h"

class CFile;
class CQvIcon;

// Positions the file on its first "icns" block: offset 0 when the file starts with the magic
// (in any case), else the first "icns" found from offset 128 (when the file starts with four
// zero bytes, a MacBinary header) or offset 4. FALSE, rewound to 0, when there is none.
BOOL SeekToIcns(CFile& file);
// The first occurrence of the (NUL-terminated) pattern within the first length bytes of the
// buffer, or null.
const char* FindBytes(const char* buffer, const char* pattern, int length);
// File offsets of every "icns" and "odrp" marker (exact bytes) of the file, each chunk's "icns"
// markers before its "odrp" markers; markers within the last 3072 bytes of the scanned length
// are not recorded. A MacBinary file ("mBIN" at offset 102) is scanned from offset 128. Returns
// the number of offsets.
int ScanFileForIcnsBlocks(CString path, CDWordArray& offsets);
// The number of image elements (mask-only elements not counted) of the block at offset (-1: the
// first block found); 0 when the file, the block or one of its element lengths is not valid.
int CountIcnsImages(int offset, CString path);
// Appends one icon per block: for every given offset, or for the first block found when the list
// is null or empty.
void LoadMacIconFile(CString path, CObArray& groups, const CDWordArray* offsets = nullptr);
// Appends one single-image icon per decodable element of the first block found.
void LoadMacIconFileAsSeparateIcons(CObArray& groups, CString path);

// Decodes the block at the file's position into one new icon of the Mac kind and appends it
// when it has at least one image. FALSE when nothing was appended.
BOOL ReadIcnsBlock(CObArray& groups, CFile& file);
// Decodes the block at the file's position into one new icon per decoded element.
BOOL ReadIcnsBlockAsSeparateIcons(CObArray& groups, CFile& file);

// Reads the block header at the file's position and the records of its known elements, in file
// order. FALSE when the magic is neither "icns" nor "odrp", or when the block length or an
// element length is out of range (below 8, above 4 MiB, or passing the end of the block); the
// list is then emptied. An element whose payload does not fit its row, or that the file does not
// hold in full, is dropped and the rest of the block is still read.
BOOL ReadIcnsElements(CFile& file, std::vector<IcnsElement>& elements);
// Decodes the three run-length coded channels (red, green, blue) of an RGB element into
// width x height pixels of blue, green, red. Packets that would pass the end of a channel end
// that channel; what the data does not cover stays 0.
std::vector<BYTE> DecodeIcnsRgbChannels(const BYTE* data, size_t size, int width, int height);

// The icon image of an image element decoded with the mask of maskRecord (the element it pairs
// with; none is needed for compressed elements), or null.
std::unique_ptr<CQvIcon> DecodeIcnsElement(const IcnsElement& record, const IcnsElement* maskRecord);
// The element decoders. image holds the element's rows, mask the paired element's mask (1-bit
// for the 1, 4 and 8-bit decoders, 8-bit for the RGB decoder). Null when a part is too short.
std::unique_ptr<CQvIcon> DecodeIcns1BitElement(int width, int height, const std::vector<BYTE>& image,
                                               const std::vector<BYTE>& mask);
std::unique_ptr<CQvIcon> DecodeIcns4BitElement(int width, int height, const std::vector<BYTE>& image,
                                               const std::vector<BYTE>& mask);
std::unique_ptr<CQvIcon> DecodeIcns8BitElement(int width, int height, const std::vector<BYTE>& image,
                                               const std::vector<BYTE>& mask);
std::unique_ptr<CQvIcon> DecodeIcns24BitElement(int width, int height, const std::vector<BYTE>& image,
                                                const std::vector<BYTE>& mask);
// A PNG (signature 89 50 4E 47) or JPEG 2000 payload; the picture must have the element's size
// (one without alpha becomes opaque). A payload starting with "ARGB" holds four run-length coded
// channels (alpha, red, green, blue) of the element's size.
std::unique_ptr<CQvIcon> DecodeIcnsCompressedElement(int width, int height, const BYTE* payload, size_t size);
