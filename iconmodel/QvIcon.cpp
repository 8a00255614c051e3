#include "iconmodel/QvIcon.h"
#include "common/ByteCursor.h"
#include "common/ReadBudget.h"
#include "iconmodel/BigEndian.h"
#include "fx/File.h"
#include "iconmodel/IconImageLayout.h"
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

IMPLEMENT_SERIAL(CQvIcon, CObject, 1)

namespace {

// The bytes of one image record, from its first byte to the end of what the file (or memory
// block) holds; reads past that end deliver fewer bytes.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    virtual ULONGLONG Available() const = 0;
    // Copies up to n bytes from offset (relative to the record's start); returns the count.
    virtual DWORD ReadAt(ULONGLONG offset, void* dst, DWORD n) = 0;
};

class MemorySource : public RecordSource {
public:
    MemorySource(const BYTE* data, DWORD size) : m_data(data), m_size(size) {}
    ULONGLONG Available() const override { return m_size; }
    DWORD ReadAt(ULONGLONG offset, void* dst, DWORD n) override
    {
        if (offset >= m_size) return 0;
        const ULONGLONG left = m_size - offset;
        if (n > left) n = static_cast<DWORD>(left);
        memcpy(dst, m_data + offset, n);
        return n;
    }
    const BYTE* Data() const { return m_data; }

private:
    const BYTE* m_data;
    DWORD m_size;
};

class FileSource : public RecordSource {
public:
    explicit FileSource(CFile& file) : m_file(file)
    {
        m_start = file.GetPosition();
        const ULONGLONG length = file.GetLength();
        m_available = length > m_start ? length - m_start : 0;
    }
    ULONGLONG Available() const override { return m_available; }
    DWORD ReadAt(ULONGLONG offset, void* dst, DWORD n) override
    {
        if (offset >= m_available) return 0;
        const ULONGLONG left = m_available - offset;
        if (n > left) n = static_cast<DWORD>(left);
        m_file.Seek(static_cast<LONGLONG>(m_start + offset), CFile::begin);
        DWORD done = 0;
        while (done < n) {
            const UINT got = m_file.Read(static_cast<BYTE*>(dst) + done, n - done);
            if (!got) break;
            done += got;
        }
        return done;
    }

private:
    CFile& m_file;
    ULONGLONG m_start = 0;
    ULONGLONG m_available = 0;
};

// How a packed icon image of a source is laid out, and how the program holds it.
struct RecordLayout {
    int width = 0, height = 0, bits = 0;
    int colors = 0;                  // held colour count: 2^bits up to 8 bits, else 0
    ULONGLONG sourceTableBytes = 0;  // colour-table bytes in the source before its rows
    DWORD rowBytes = 0;              // XOR and AND rows
    DWORD heldSize = 0;
};

// Reads the 40-byte header of a packed icon image. The header's own colours-used value only
// says where the rows start in the source: the program holds 2^bits entries up to 8 bits
// (entries missing in the source are black) and no table at 24 and 32 bits, so that every later
// step finds the table and the rows where the bit count puts them.
bool ParseRecordHeader(const BYTE* header, RecordLayout& out)
{
    const CByteCursor h(header, kIconHeaderSize);
    if (h.U32At(0) != kIconHeaderSize) return false;
    const LONG width = static_cast<LONG>(h.U32At(4));
    const LONG height = static_cast<LONG>(h.U32At(8)) / 2;   // an odd height drops its remainder
    const int bits = h.U16At(14);
    const DWORD used = h.U32At(32);
    if (width <= 0 || width > kMaxIconSide || height <= 0 || height > kMaxIconSide) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    out.width = width;
    out.height = height;
    out.bits = bits;
    out.colors = IconColorsForDepth(bits);
    const ULONGLONG sourceEntries = bits <= 8 && used == 0 ? static_cast<ULONGLONG>(out.colors) : used;
    out.sourceTableBytes = sourceEntries * 4;
    out.rowBytes = static_cast<DWORD>(height) * (IconXorStride(width, bits) + IconAndStride(width));
    out.heldSize = IconRecordSize(width, height, out.colors, bits == 32);
    return out.heldSize != 0;
}

// A new record built from the source: header, colour table and rows; bytes the source does not
// hold stay zero. The header's colours-used value is rewritten only when the table was resized.
HGLOBAL BuildRecord(RecordSource& src, const BYTE* header, const RecordLayout& layout)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, layout.heldSize);
    if (!block) return nullptr;
    BYTE* record = static_cast<BYTE*>(GlobalLock(block));
    if (!record) {
        GlobalFree(block);
        return nullptr;
    }
    memcpy(record, header, kIconHeaderSize);
    const DWORD heldTableBytes = static_cast<DWORD>(layout.colors) * 4;
    if (layout.sourceTableBytes != heldTableBytes) PutLe32(record + 32, static_cast<DWORD>(layout.colors));
    const DWORD tableCopy =
        layout.sourceTableBytes < heldTableBytes ? static_cast<DWORD>(layout.sourceTableBytes) : heldTableBytes;
    if (tableCopy) src.ReadAt(kIconHeaderSize, record + kIconHeaderSize, tableCopy);
    src.ReadAt(kIconHeaderSize + layout.sourceTableBytes, record + kIconHeaderSize + heldTableBytes, layout.rowBytes);
    GlobalUnlock(block);
    return block;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout helpers

int IconRowBits(int colors, BOOL is32Bit)
{
    if (is32Bit) return 32;
    switch (colors) {
    case 2: return 1;
    case 16: return 4;
    case 256: return 8;
    case 0: return 24;
    default: return 0;
    }
}

int IconBitDepth(int colors, BOOL is32Bit)
{
    switch (colors) {
    case 0: return is32Bit ? 32 : 24;
    case 2: return 1;
    case 256: return 8;
    default: return 4;
    }
}

DWORD IconRecordSize(int width, int height, int colors, BOOL is32Bit)
{
    if (width <= 0 || width > kMaxIconSide || height <= 0 || height > kMaxIconSide) return 0;
    if (colors != 0 && colors != 2 && colors != 16 && colors != 256) return 0;
    const int bits = IconRowBits(colors, is32Bit);
    return kIconHeaderSize + 4 * static_cast<DWORD>(colors) +
           static_cast<DWORD>(height) * (IconXorStride(width, bits) + IconAndStride(width));
}

// ---------------------------------------------------------------------------------------------
// CQvIcon

// PNG data waiting to be decoded into the record (the data itself is m_storedPng). Each image
// has its own, so that a copy decodes into a record of its own.
struct CQvIcon::PendingPng {
    INIT_ONCE once = INIT_ONCE_STATIC_INIT;
    WORD depth = 0;
    uint64_t checkedRows = 0;   // the ticket its rows were kept under when it was checked; 0: none
    std::atomic<bool> decoded{false};   // set once decoding has run, whatever its outcome
};

CQvIcon::CQvIcon() = default;

CQvIcon::~CQvIcon()
{
    FreeRecord();
    FreeCache();
    free(m_pScratch);
}

void CQvIcon::FreeRecord()
{
    if (m_hRecord) GlobalFree(m_hRecord);
    m_hRecord = nullptr;
    m_pending.reset();
    m_sourcePng.reset();
    m_storedPng.reset();
    // a rendition of the record that goes would show the old picture at the same size
    m_dibRendition.SetDib(nullptr);
    m_nRenditionWidth = m_nRenditionHeight = 0;
}

void CQvIcon::FreeCache()
{
    if (m_hCache) GlobalFree(m_hCache);
    m_hCache = nullptr;
    m_nCacheState = 0;
}

void CQvIcon::AttachRecord(HGLOBAL record, DWORD size)
{
    if (record == m_hRecord && !m_pending) return;
    FreeRecord();
    m_hRecord = record;
    m_nRecordSize = static_cast<int32_t>(size);
}

bool CQvIcon::IsDecodePending() const { return m_pending && !m_pending->decoded.load(std::memory_order_acquire); }

BOOL CALLBACK CQvIcon::DecodePendingOnce(PINIT_ONCE, PVOID self, PVOID*)
{
    const auto* icon = static_cast<const CQvIcon*>(self);
    // the data was decoded once already when it was read: the record is made from the rows
    // that check kept while they are still kept, otherwise by decoding the data again, as
    // reading it at once would have made it; the fingerprints that tell whether the PNG data
    // still holds are taken of it
    const std::vector<BYTE>* png = icon->m_storedPng.get();
    int width = 0, height = 0;
    DWORD size = 0;
    HGLOBAL record = TakeCheckedRowsAsIconImage(icon->m_pending->checkedRows, &width, &height, &size);
    if (!record && png && png->size() <= 0xFFFFFFFFu)
        record = ReadPngMemoryAsIconImage(png->data(), static_cast<DWORD>(png->size()), icon->m_pending->depth, &width,
                                          &height, &size);
    if (record && (width != icon->m_nWidth || height != icon->m_nHeight || size != static_cast<DWORD>(icon->m_nRecordSize))) {
        GlobalFree(record);
        record = nullptr;
    }
    icon->m_hRecord = record;
    if (record) {
        icon->m_sourcePngRecord = icon->m_sourcePng ? icon->RecordFingerprint() : 0;
        icon->m_storedPngRecord = icon->m_sourcePngRecord ? icon->m_sourcePngRecord : icon->RecordFingerprint();
    }
    icon->m_pending->decoded.store(true, std::memory_order_release);
    return TRUE;
}

void CQvIcon::DecodePending() const
{
    if (m_pending) InitOnceExecuteOnce(&m_pending->once, DecodePendingOnce, const_cast<CQvIcon*>(this), nullptr);
}

HGLOBAL CQvIcon::GetRecord() const
{
    DecodePending();
    return m_hRecord;
}

bool CQvIcon::HasRecord() const
{
    // The decoded flag first: once it reads set, the record handle written before it is the one
    // the decode made; read the other way round, a decode finishing in between is missed.
    if (IsDecodePending()) return true;
    return m_hRecord != nullptr;
}

SIZE_T CQvIcon::GetRecordBytes() const
{
    if (IsDecodePending()) return m_nRecordSize > 0 ? static_cast<SIZE_T>(m_nRecordSize) : 0;
    return m_hRecord ? GlobalSize(m_hRecord) : 0;
}

HGLOBAL CQvIcon::DetachRecord()
{
    HGLOBAL record = GetRecord();
    m_hRecord = nullptr;
    FreeRecord();
    return record;
}

BOOL CQvIcon::Copy(const CQvIcon& src)
{
    if (&src == this) return TRUE;
    FreeRecord();
    FreeCache();
    free(m_pScratch);
    m_pScratch = nullptr;
    m_nWidth = src.m_nWidth;
    m_nHeight = src.m_nHeight;
    m_nColors = src.m_nColors;
    m_nRecordSize = src.m_nRecordSize;
    m_b32Bit = src.m_b32Bit;
    m_bPngCompressed = src.m_bPngCompressed;
    m_nFileOffset = src.m_nFileOffset;
    m_nResId = src.m_nResId;
    m_nResLang = src.m_nResLang;
    m_nCopied = src.m_nCopied;
    m_nReserved1 = m_nReserved2 = 0;
    if (src.IsDecodePending()) {
        // PNG data not yet decoded is shared, and decoded by each image on its own when needed
        m_pending.reset(new (std::nothrow) PendingPng);
        if (m_pending) {
            m_pending->depth = src.m_pending->depth;
            m_storedPng = src.m_storedPng;
            m_sourcePng = src.m_sourcePng;
            return TRUE;
        }
    }
    HGLOBAL from = src.GetRecord();
    if (!from) return TRUE;
    const SIZE_T size = GlobalSize(from);
    // every byte is copied below: no zero-filling first (a large block costs a pass of its own)
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return FALSE;
    const void* bytes = GlobalLock(from);
    void* to = GlobalLock(block);
    if (bytes && to) memcpy(to, bytes, size);
    if (to) GlobalUnlock(block);
    if (bytes) GlobalUnlock(from);
    if (!bytes || !to) {
        GlobalFree(block);
        return FALSE;
    }
    m_hRecord = block;
    // the copy holds the same bytes, so the PNG data the source kept goes with its fingerprint:
    // whether it still holds is told, for either image, when it is used
    m_sourcePng = src.m_sourcePng;
    m_sourcePngRecord = src.m_sourcePngRecord;
    m_storedPng = src.m_storedPng;
    m_storedPngRecord = src.m_storedPngRecord;
    return TRUE;
}

namespace {

inline uint64_t Rotl64(uint64_t v, int n) { return (v << n) | (v >> (64 - n)); }

// A 64-bit fingerprint of n bytes: four independent lanes of 8-byte words, so that the multiplies
// overlap (a 256 x 256 record takes some tens of microseconds, against milliseconds for
// compressing it).
uint64_t Fingerprint(const BYTE* p, size_t n)
{
    const uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full;
    uint64_t lane[4] = {k1, k2, k1 ^ k2, n};
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        for (int j = 0; j < 4; ++j) {
            uint64_t w;
            memcpy(&w, p + i + j * 8, 8);
            lane[j] = Rotl64(lane[j] ^ (w * k2), 31) * k1;
        }
    uint64_t h = n * k1;
    for (uint64_t v : lane) h = Rotl64(h ^ v, 27) * k2 + k1;
    for (; i < n; ++i) h = Rotl64(h ^ p[i], 11) * k1;
    h ^= h >> 33;
    h *= k2;
    h ^= h >> 29;
    return h;
}

}  // namespace

uint64_t CQvIcon::RecordFingerprint() const
{
    if (!m_hRecord || m_nRecordSize <= 0) return 0;
    const SIZE_T size = GlobalSize(m_hRecord);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(m_hRecord));
    if (!bytes) return 0;
    const uint64_t h = Fingerprint(bytes, size < static_cast<SIZE_T>(m_nRecordSize) ? size : m_nRecordSize);
    GlobalUnlock(m_hRecord);
    return h ? h : 1;
}

const std::vector<BYTE>* CQvIcon::KeptPngParts() const
{
    if (!m_sourcePng || !m_b32Bit || m_nColors != 0) return nullptr;
    // a record still to be decoded is exactly what the data decodes to
    if (IsDecodePending()) return m_sourcePng.get();
    return m_hRecord && RecordFingerprint() == m_sourcePngRecord ? m_sourcePng.get() : nullptr;
}

void CQvIcon::KeepSourcePng(std::shared_ptr<const std::vector<BYTE>> png)
{
    DecodePending();   // what is kept holds for the record as it is
    m_sourcePng = std::move(png);
    m_sourcePngRecord = m_sourcePng ? RecordFingerprint() : 0;
    if (!m_sourcePngRecord) m_sourcePng.reset();
}

bool CQvIcon::GetStoredPng(std::vector<BYTE>& out) const
{
    if (!m_storedPng) return false;
    if (!IsDecodePending() && (!m_hRecord || RecordFingerprint() != m_storedPngRecord)) return false;
    try {
        out = *m_storedPng;
    } catch (...) {
        out.clear();
        return false;
    }
    return true;
}

void CQvIcon::KeepStoredPng(const BYTE* data, size_t length)
{
    DecodePending();   // the data waiting to be decoded is replaced: the record is made first
    m_storedPng.reset();
    // the fingerprint of the PNG form kept for this same record, when there is one, holds
    m_storedPngRecord = m_sourcePng && m_sourcePngRecord ? m_sourcePngRecord : RecordFingerprint();
    if (!data || !length || !m_storedPngRecord) return;
    try {
        m_storedPng = std::make_shared<const std::vector<BYTE>>(data, data + length);
    } catch (...) {
        // without memory for the copy the image is written from its record
    }
}

BOOL CQvIcon::Create(int width, int height, int colors, BOOL is32Bit)
{
    FreeRecord();
    m_nWidth = width;
    m_nHeight = height;
    m_nColors = colors;
    m_b32Bit = is32Bit ? 1 : 0;
    const DWORD size = IconRecordSize(width, height, colors, is32Bit);
    m_nRecordSize = static_cast<int32_t>(size);
    if (!size) return FALSE;
    m_hRecord = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    return m_hRecord != nullptr;
}

namespace {

void TakeRecord(CQvIcon& icon, int width, int height, int bits, HGLOBAL record, DWORD size, BOOL png)
{
    icon.FreeCache();
    icon.m_nWidth = width;
    icon.m_nHeight = height;
    icon.m_nColors = IconColorsForDepth(bits);
    icon.m_b32Bit = bits == 32;
    icon.m_bPngCompressed = png ? 1 : 0;
    icon.AttachRecord(record, size);
}

}  // namespace

// Makes the image one of PNG data that decodes into a record of width x height and recordSize
// bytes at depth (CheckPngAsIconImage32), without decoding it: the data is kept as the image's
// stored PNG data, sourcePng (when given) as its PNG form, as reading it at once keeps them.
// FALSE, with the image unchanged, when memory runs out.
BOOL TakePngToDecodeLater(CQvIcon& icon, const BYTE* data, DWORD length, WORD depth, int width, int height,
                          DWORD recordSize, std::shared_ptr<const std::vector<BYTE>> sourcePng, uint64_t checkedRows)
{
    std::unique_ptr<CQvIcon::PendingPng> pending(new (std::nothrow) CQvIcon::PendingPng);
    std::shared_ptr<const std::vector<BYTE>> stored;
    try {
        stored = std::make_shared<const std::vector<BYTE>>(data, data + length);
    } catch (...) {
        return FALSE;
    }
    if (!pending) return FALSE;
    pending->depth = depth;
    pending->checkedRows = checkedRows;
    icon.FreeCache();
    icon.FreeRecord();
    icon.m_nWidth = width;
    icon.m_nHeight = height;
    icon.m_nColors = 0;
    icon.m_b32Bit = 1;
    icon.m_bPngCompressed = 1;
    icon.m_nRecordSize = static_cast<int32_t>(recordSize);
    icon.m_storedPng = std::move(stored);
    icon.m_sourcePng = std::move(sourcePng);
    icon.m_pending = std::move(pending);
    return TRUE;
}

namespace {

// Reads one record from the source into the image; the image is left as it was on failure.
BOOL ReadRecord(CQvIcon& icon, RecordSource& src, DWORD length, WORD depth, const BYTE* pngBytes, bool decodeLater)
{
    BYTE head[kIconHeaderSize];
    const DWORD got = src.ReadAt(0, head, 4);
    if (got == 4 && IsPngRecord(head, got)) {
        // PNG data: the length comes from the directory and must lie inside the data
        if (length == 0 || length > src.Available()) return FALSE;
        // charged before decoding at the size its header declares (the record is never larger)
        BYTE ihdr[24];
        if (src.ReadAt(0, ihdr, sizeof ihdr) != sizeof ihdr) return FALSE;
        const DWORD w = GetU32BE(ihdr + 16), h = GetU32BE(ihdr + 20);
        if (w == 0 || h == 0 || w > static_cast<DWORD>(kMaxIconSide) || h > static_cast<DWORD>(kMaxIconSide)) return FALSE;
        if (!CReadBudget::Charge(IconRecordSize(static_cast<int>(w), static_cast<int>(h), 0, TRUE))) return FALSE;
        std::vector<BYTE> buffer;
        if (!pngBytes) {
            try {
                buffer.resize(length);
            } catch (...) {
                return FALSE;
            }
            if (src.ReadAt(0, buffer.data(), length) != length) return FALSE;
            pngBytes = buffer.data();
        }
        int width = 0, height = 0;
        DWORD size = 0;
        // data that every reader decodes alike may be kept as the image's PNG form
        std::shared_ptr<const std::vector<BYTE>> plain = KeepablePngParts(pngBytes, length);
        bool sameAsPng = false;
        // data that decodes (and so is taken) is made into the record only when that is needed,
        // from the rows of this check while they are kept
        const uint64_t ticket = decodeLater ? NewCheckedRowsTicket() : 0;
        if (decodeLater &&
            CheckPngAsIconImage32(pngBytes, length, depth, &width, &height, &size, plain ? &sameAsPng : nullptr, ticket) &&
            TakePngToDecodeLater(icon, pngBytes, length, depth, width, height, size, sameAsPng ? std::move(plain) : nullptr,
                                 ticket))
            return TRUE;
        sameAsPng = false;
        HGLOBAL record =
            ReadPngMemoryAsIconImage(pngBytes, length, depth, &width, &height, &size, plain ? &sameAsPng : nullptr);
        if (!record) return FALSE;
        const BYTE* made = static_cast<const BYTE*>(GlobalLock(record));
        const int bits = made ? CByteCursor(made, size).U16At(14) : 0;
        if (made) GlobalUnlock(record);
        if (!bits) {
            GlobalFree(record);
            return FALSE;
        }
        TakeRecord(icon, width, height, bits, record, size, TRUE);
        if (sameAsPng && bits == 32) icon.KeepSourcePng(std::move(plain));
        icon.KeepStoredPng(pngBytes, length);
        return TRUE;
    }
    // A packed icon image: its size comes from its own header, not from the directory.
    if (src.ReadAt(0, head, kIconHeaderSize) != kIconHeaderSize) return FALSE;
    RecordLayout layout;
    if (!ParseRecordHeader(head, layout)) return FALSE;
    // the rows the source does not hold are filled with zeros: charged as filled bytes
    const ULONGLONG held = src.Available();
    if (!CReadBudget::Charge(layout.heldSize, held < layout.heldSize ? layout.heldSize - held : 0)) return FALSE;
    HGLOBAL record = BuildRecord(src, head, layout);
    if (!record) return FALSE;
    TakeRecord(icon, layout.width, layout.height, layout.bits, record, layout.heldSize, FALSE);
    return TRUE;
}

}  // namespace

BOOL CQvIcon::Read(CFile& file, DWORD length, WORD depth, bool decodeLater)
{
    try {
        FileSource src(file);
        return ReadRecord(*this, src, length, depth, nullptr, decodeLater);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

BOOL CQvIcon::ReadFromMemory(const BYTE* data, DWORD length, WORD depth, bool decodeLater)
{
    if (!data || !length) return FALSE;
    MemorySource src(data, length);
    return ReadRecord(*this, src, length, depth, data, decodeLater);
}
