// One image of an icon: one size at one colour depth, held as a packed icon image (see
// iconmodel/IconImageLayout.h) in one block of movable global memory, with a flag telling that
// ICO files store it PNG-compressed. Icons (CIconGroup), the icon readers and writers and the
// extraction from program files hand images around in this form. An image read from PNG data may
// hold only that data until its record is first asked for (GetRecord), so that files read only to
// be written again (ICO files out of a program file) never decode their large images. The free
// functions convert a packed icon image to and from a 32-bit bitmap with alpha and to and from PNG.
#pragma once
#include <windows.h>
#include "fx/FxString.h"
#include "fx/Object.h"
#include "iconmodel/IconImageLayout.h"
#include "image/Dib.h"
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CFile;
class CBitmap;
class CDC;

class CQvIcon : public CObject {
    DECLARE_SERIAL(CQvIcon)
public:
    CQvIcon();
    ~CQvIcon() override;
    CQvIcon(const CQvIcon&) = delete;
    CQvIcon& operator=(const CQvIcon&) = delete;

    // Deep copy of the record and the descriptive fields; the cached block, the scratch buffer
    // and the rendition of this image are dropped. PNG data not yet decoded is shared instead,
    // and each image decodes it into a record of its own when needed. FALSE when the record
    // cannot be allocated (this image is then left without one).
    BOOL Copy(const CQvIcon& src);
    // Sets the size, colour count and 32-bit flag and allocates a new zeroed record for them
    // (the previous one is freed). FALSE for a size outside 1..kMaxIconSide, a colour count
    // other than 0, 2, 16 or 256, or when memory runs out; the image then has no record.
    BOOL Create(int width, int height, int colors, BOOL is32Bit);
    // Reads one image record at the file's current position: PNG data of length bytes (decoded
    // at depth, 0 meaning 32) or a packed icon image (its size from its own header). The record
    // never reaches past the end of the file: bytes missing at the end read as zeros. FALSE,
    // with the image unchanged, for a record that cannot be held.
    // PNG data of a 32-bit image is decoded once to check it, as every reader of it needs, and
    // then, with decodeLater, only kept: it is made into the record when that is first asked
    // for (GetRecord), which writing the image back as the PNG data it was read from never does.
    // The rows that check decoded are kept a while (the last few images checked): an image asked
    // for soon after it was read is not decoded a second time.
    BOOL Read(CFile& file, DWORD length, WORD depth, bool decodeLater = true);
    // The same over length bytes of memory (resource data).
    BOOL ReadFromMemory(const BYTE* data, DWORD length, WORD depth, bool decodeLater = true);

    // A palette from the colour table (null for 24- and 32-bit images); clears
    // m_bStandardPalette when a 256-entry table differs from the Windows system palette.
    HPALETTE CreatePalette();
    // The colour and AND-mask bitmaps of the image, attached to the two objects.
    void GetBitmaps(CBitmap& color, CBitmap& mask, HPALETTE palette = nullptr);
    // Captures colour and mask bitmaps into the record made by Create.
    void SetFromBitmaps(CBitmap* color, CBitmap* mask, HPALETTE palette);
    // Draws the image at (x, y) scaled to cx x cy (0: the image's own size). Smooth or dimmed
    // drawing goes through a resampled 32-bit rendition kept for the last size (dimmed: opacity
    // 66 of 255); otherwise 32-bit images are alpha-blended and the others drawn through their
    // AND mask.
    void Draw(CDC* dc, int x, int y, int cx = 0, int cy = 0, BOOL smooth = FALSE, BOOL dimmed = FALSE);
    // The same at 32 x 32 at (x, y), respectively 16 x 16 at (0, 0); a mask DC, when given,
    // receives the AND mask of an image below 32 bits.
    void DrawLarge(CDC* dc, int x, int y, CDC* maskDc);
    void DrawSmall(CDC* dc, CDC* maskDc);

    // Bit depth by the colour count and the 32-bit flag (1, 4, 8, 24 or 32).
    int GetBitDepth() const { return IconBitDepth(m_nColors, m_b32Bit); }
    // Replaces the record by a block the caller made with Create's layout; the image owns it.
    void AttachRecord(HGLOBAL record, DWORD size);
    // Frees the cached block that lists attach and clears its state.
    void FreeCache();

    // The PNG form of this 32-bit image made from the PNG data it was decoded from, while the
    // record still holds exactly the pixels of that data: the data's image header and compressed
    // rows as they are, with the chunks a PNG of the record would carry around them (the
    // resolution of WritePngFile's default). Writing the image as PNG again so spares compressing
    // the same pixels anew. False when there is no such data or the record has changed in any way
    // since (whoever changed it): its PNG form is then made from the record as before.
    bool GetSourcePng(std::vector<BYTE>& out) const;
    // Keeps parts (from KeepablePngParts) as the PNG form of the record as it is now. Only data
    // whose pixels decode to exactly the record's colour rows may be kept: callers check that.
    void KeepSourcePng(std::shared_ptr<const std::vector<BYTE>> png);
    // The PNG data this image was read from, byte for byte, while the record still holds what
    // was decoded from it (an image read from a file and not changed since is written back as
    // it was). False when there is none or the record has changed in any way.
    bool GetStoredPng(std::vector<BYTE>& out) const;
    // Keeps length bytes of PNG data as the stored form of the record as it is now.
    void KeepStoredPng(const BYTE* data, size_t length);

    // The packed icon image; null when the image has none. PNG data read with decodeLater is
    // decoded into it here, once, when any thread first asks for it (the record is the same,
    // byte for byte, as decoding at once would have made).
    HGLOBAL GetRecord() const;
    // Whether the image has a record, or PNG data read but not yet decoded into one: what
    // writing its stored PNG data needs, without decoding it.
    bool HasRecord() const;
    // The bytes the record holds (GlobalSize), or will hold once PNG data waiting for it is
    // decoded; 0 when there is none.
    SIZE_T GetRecordBytes() const;
    // The record handed to the caller, who frees it (decoded first when it waits); the image is
    // left without one.
    HGLOBAL DetachRecord();
    // Whether the image holds PNG data read but not yet decoded into its record.
    bool IsDecodePending() const;

    HGLOBAL m_hCache = nullptr;        // a cached block that list views may attach
    int32_t m_nCacheState = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;             // the real height, not the doubled header height
    int32_t m_nColors = 0;             // 2, 16 or 256; 0 for 24- and 32-bit images
    int32_t m_nRecordSize = 0;         // bytes of the packed icon image
    int32_t m_nReserved1 = 0;
    int32_t m_nReserved2 = 0;
    int32_t m_nFileOffset = 0;         // offset inside a 16-bit program file it came from
    int32_t m_bStandardPalette = 1;
    int32_t m_b32Bit = 0;              // colour with alpha
    int32_t m_bPngCompressed = 0;      // stored PNG-compressed in ICO files
    void* m_pScratch = nullptr;        // scratch buffer (malloc), freed with the image
    int32_t m_nReserved3 = 0;
    int32_t m_nCopied = 0;             // a word Copy carries over
    int32_t m_nResId = -1;             // resource id inside a program file; -1 when none
    int32_t m_nResLang = -1;           // resource language inside a program file; -1 when none
    int32_t m_nRenditionWidth = 0;     // size of the cached rendition (0 when none)
    int32_t m_nRenditionHeight = 0;
    CDIB m_dibRendition;               // 32-bit rendition for smooth or dimmed drawing

private:
    friend BOOL TakePngToDecodeLater(CQvIcon& icon, const BYTE* data, DWORD length, WORD depth, int width, int height,
                                     DWORD recordSize, std::shared_ptr<const std::vector<BYTE>> sourcePng,
                                     uint64_t checkedRows);
    struct PendingPng;
    void FreeRecord();
    // Decodes the PNG data waiting for the record, once (callers on other threads wait for it).
    void DecodePending() const;
    static BOOL CALLBACK DecodePendingOnce(PINIT_ONCE once, PVOID self, PVOID* context);
    // a fingerprint of the record's bytes, for telling whether the kept PNG data still holds
    uint64_t RecordFingerprint() const;
    // the kept PNG parts while they still hold for the record; null otherwise
    const std::vector<BYTE>* KeptPngParts() const;

    // The record and the fingerprints below are set by DecodePending from const calls too.
    mutable HGLOBAL m_hRecord = nullptr;   // the packed icon image; null when the image has none
    std::shared_ptr<const std::vector<BYTE>> m_sourcePng;   // shared by copies of the image
    mutable uint64_t m_sourcePngRecord = 0;   // the record's fingerprint when the data was kept
    std::shared_ptr<const std::vector<BYTE>> m_storedPng;   // the PNG data as read, shared by copies
    mutable uint64_t m_storedPngRecord = 0;   // the record's fingerprint when it was read
    // PNG data read (m_storedPng) that is decoded into the record when it is first needed
    std::unique_ptr<PendingPng> m_pending;
    // Draws through the colour and mask bitmaps scaled to cx x cy; the mask also goes to maskDc
    // (when given) for images below 32 bits.
    void DrawBitmaps(HDC dc, int x, int y, int cx, int cy, HDC maskDc);
};

// Fills a record of the right size (recordSize bytes when not 0) from a 32-bit packed bitmap at
// depth 1, 4, 8, 24 or 32. A pixel is transparent when its alpha is 0: its AND bit is set and
// its colour bits stay 0. FALSE when the bitmap cannot be read or the record is too small.
BOOL IconImageFromDib32(BYTE* record, HGLOBAL dib32, int depth, SIZE_T recordSize = 0);
// A new 32-bit packed bitmap with alpha from a locked packed icon image (of recordSize bytes
// when not 0); null when the record is not one the program holds.
HGLOBAL IconImageToDib32(const BITMAPINFOHEADER* record, SIZE_T recordSize = 0);
// Appends the PNG form of a 32-bit packed bitmap to an open file; its length in *bytesWritten.
BOOL WriteDib32AsPng(CFile& out, HGLOBAL dib32, DWORD* bytesWritten);
// The parts of PNG data that a 32-bit image can keep as its PNG form: the signature, the image
// header and the compressed rows (IDAT chunks), when the data holds 8-bit colour or grey rows
// with alpha, those chunks are intact, and nothing in it changes how the rows decode (a gamma
// other than 1/2.2 does; colour profiles, text and the like, which this program's PNG form does
// not carry, are left out). Null for any other data.
std::shared_ptr<const std::vector<BYTE>> KeepablePngParts(const BYTE* data, size_t length);
// The PNG form of an image: the PNG data it keeps (GetSourcePng), otherwise its record (of
// recordSize bytes; 0: its whole block) encoded as WriteIconImageAsPng encodes it. False when the
// image has no record or it cannot be encoded.
bool GetIconImagePng(const CQvIcon& image, std::vector<BYTE>& png, SIZE_T recordSize = 0);
// Writes the image's PNG form (GetIconImagePng) as a PNG file; FALSE when it cannot be written.
BOOL WriteIconImagePngFile(const CQvIcon& image, LPCWSTR path);
// Writes each image as a PNG file at the path beside it, as WriteIconImagePngFile does, several
// files at once (CAtomicFileBatch: every replaced file keeps its old content until all the
// replacements are durable); the result holds for every pair whether its file was written.
// Paths must differ.
std::vector<BOOL> WriteIconImagePngFiles(const std::vector<std::pair<const CQvIcon*, CString>>& files);
// A new packed icon image of the depth (0 means 32) decoded from a PNG file, or null.
HGLOBAL ReadPngFileAsIconImage(LPCWSTR path, WORD depth, int* width, int* height, DWORD* recordSize);
// The same from PNG data in memory. With sameAsPng, it tells whether the record is a 32-bit one
// whose colour rows are exactly the decoded pixels (no colour under a transparent pixel, which
// the record clears).
HGLOBAL ReadPngMemoryAsIconImage(const BYTE* data, DWORD length, WORD depth, int* width, int* height,
                                 DWORD* recordSize, bool* sameAsPng = nullptr);
// Decodes PNG data as ReadPngMemoryAsIconImage does without making the record: true when that
// would make a 32-bit record (depth 0 or 32) of the size, width and height told here from its
// rows, which are decoded into memory kept for the thread; sameAsPng as there. False for data it
// would refuse or decode another way (another depth, a PNG without alpha rows).
// With keepTicket (NewCheckedRowsTicket), the decoded rows are kept a while under the ticket, for
// TakeCheckedRowsAsIconImage: an image read and soon shown is then decoded once.
bool CheckPngAsIconImage32(const BYTE* data, DWORD length, WORD depth, int* width, int* height, DWORD* recordSize,
                           bool* sameAsPng = nullptr, uint64_t keepTicket = 0);
// A ticket no rows were kept under before.
uint64_t NewCheckedRowsTicket();
// The 32-bit record made from the rows kept under the ticket, which are then let go: the record
// ReadPngMemoryAsIconImage would make of the data checked. Null when they are kept no longer
// (only the last few checks' rows are), or memory runs out.
HGLOBAL TakeCheckedRowsAsIconImage(uint64_t ticket, int* width, int* height, DWORD* recordSize);
// How often PNG data of icon images was decoded since the program started, on every thread.
uint64_t IconPngDecodeCount();
