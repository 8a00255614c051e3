// Reading Photoshop documents: header, merged picture and layers (see PsdFile.h).
//
// The file is read through a cursor whose reads past the end give zeros, so short pixel data
// comes out black and transparent; every size that decides an allocation (the document, each
// layer's channels) is first checked against the bytes the file really holds.
#include "image/codecs/PsdFile.h"
#include "image/codecs/PsdCursor.h"
#include "common/StatusProgress.h"
#include "image/AlphaMask.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "resources/codecs_ids.h"
#include "globals/AppGlobals.h"
#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CPsdLayers, CObArray)

CPsdFileView::~CPsdFileView()
{
    if (m_view) UnmapViewOfFile(m_view);
    if (m_map) CloseHandle(m_map);
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
}

BOOL CPsdFileView::Open(LPCWSTR path)
{
    m_file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) return FALSE;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(m_file, &size) || size.QuadPart <= 0) return FALSE;
    m_map = CreateFileMappingW(m_file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!m_map) return FALSE;
    m_view = static_cast<const BYTE*>(MapViewOfFile(m_map, FILE_MAP_READ, 0, 0, 0));
    if (!m_view) return FALSE;
    m_size = static_cast<uint64_t>(size.QuadPart);
    return TRUE;
}

CPsdLayer::CPsdLayer()
    : m_rect{}, m_nOpacity(100), m_nChannels(0), m_channelIds{}, m_channelLengths{}, m_blendSignature{},
      m_nClipping(0), m_nFlags(0), m_bHasMask(FALSE), m_maskRect{}, m_bMaskRelative(FALSE),
      m_bMaskDisabled(FALSE), m_bMaskInverted(FALSE)
{
}

CPsdLayer::~CPsdLayer() = default;

CPsdLayers::~CPsdLayers()
{
    DeleteAll();
}

void CPsdLayers::DeleteAll()
{
    for (INT_PTR i = 0; i < GetSize(); ++i) delete GetLayer(i);
    RemoveAll();
}

namespace {

constexpr DWORD kSignature = 0x38425053;       // "8BPS"
constexpr DWORD kLayerSignature = 0x3842494D;  // "8BIM"
constexpr int kMaxLayerChannels = 30;
constexpr int kUserMaskId = 65534;
constexpr int kTransparencyId = 65535;

struct PsdHeader {
    int channels = 0;
    DWORD width = 0, height = 0;
};

// Signature, version 1, 1 to 16 channels, 8 bits per channel, RGB. A document without channels
// holds no pixel data that could vouch for its size, so it is refused.
bool ReadPsdHeader(CPsdCursor& c, PsdHeader& h)
{
    if (c.U32() != kSignature || c.U16() != 1) return false;
    c.Skip(6);
    h.channels = c.U16();
    h.height = c.U32();
    h.width = c.U32();
    const WORD depth = c.U16();
    const WORD mode = c.U16();
    return h.channels >= 1 && h.channels <= 16 && depth == 8 && mode == 3;
}

// Status-bar progress of one read: the position in the file against its size.
class PsdProgress {
public:
    PsdProgress(const StatusProgressScope& scope, uint64_t total) : m_scope(scope), m_total(total) {}
    void Step(uint64_t pos) const { m_scope.Step(std::min(pos, m_total), m_total); }

private:
    const StatusProgressScope& m_scope;
    uint64_t m_total;
};

// Writes one channel's bytes into a top-down view of a 32-bit packed bitmap's rows: the data's
// rows are dataWidth wide and start at the bitmap's top-left pixel; columns beyond the bitmap
// are dropped and writing ends after the bitmap's last row. A channel offset of -1 writes the
// byte as a grey level (blue, green and red); a null bitmap reads and drops the data.
class PlaneWriter {
public:
    PlaneWriter(BYTE* pixels, LONG width, LONG height, LONG dataWidth, LONG dataHeight, int offset)
        : m_pixels(pixels), m_width(width), m_height(height), m_dataWidth(dataWidth),
          m_rows(std::min(dataHeight, height)), m_offset(offset)
    {
    }
    bool Done() const { return m_y >= m_rows || m_dataWidth <= 0; }
    void Put(BYTE v)
    {
        if (m_pixels && m_x < m_width) {
            BYTE* p = m_pixels + (static_cast<size_t>(m_height - 1 - m_y) * m_width + m_x) * 4;
            if (m_offset < 0) p[0] = p[1] = p[2] = v;
            else p[m_offset] = v;
        }
        if (++m_x == m_dataWidth) m_x = 0, ++m_y;
    }

private:
    BYTE* m_pixels;
    LONG m_width, m_height, m_dataWidth, m_rows;
    int m_offset;
    LONG m_x = 0, m_y = 0;
};

void ReadRawPlane(CPsdCursor& c, PlaneWriter& w)
{
    while (!w.Done()) w.Put(c.U8());
}

// PackBits: n 0-127 copies the next n + 1 bytes, 129-255 repeats the next byte 257 - n times,
// 128 does nothing. Runs may cross row ends; what a run holds beyond the plane is dropped.
void ReadPackBitsPlane(CPsdCursor& c, PlaneWriter& w)
{
    while (!w.Done()) {
        const BYTE n = c.U8();
        if (n < 128) {
            for (int i = 0; i <= n; ++i) {
                const BYTE v = c.U8();
                if (!w.Done()) w.Put(v);
            }
        } else if (n > 128) {
            const BYTE v = c.U8();
            for (int i = 257 - n; i > 0 && !w.Done(); --i) w.Put(v);
        }
    }
}

// The least number of bytes a PackBits stream of count bytes can take.
uint64_t MinPackBitsBytes(uint64_t count)
{
    return (count + 127) / 128 * 2;
}

// Bitmap sides and area the readers accept before allocating.
bool AcceptableBitmapSize(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= static_cast<uint64_t>(kMaxDibSide) &&
           height <= static_cast<uint64_t>(kMaxDibSide) && width * height * 4 <= kMaxDibPixelBytes;
}

LONG RectWidth(const RECT& r)
{
    const long long w = static_cast<long long>(r.right) - r.left;
    return w > 0 && w <= kMaxDibSide ? static_cast<LONG>(w) : (w > 0 ? kMaxDibSide + 1 : 0);
}

LONG RectHeight(const RECT& r)
{
    const long long h = static_cast<long long>(r.bottom) - r.top;
    return h > 0 && h <= kMaxDibSide ? static_cast<LONG>(h) : (h > 0 ? kMaxDibSide + 1 : 0);
}

RECT ReadRect(CPsdCursor& c)
{
    RECT r;
    r.top = static_cast<LONG>(c.U32());
    r.left = static_cast<LONG>(c.U32());
    r.bottom = static_cast<LONG>(c.U32());
    r.right = static_cast<LONG>(c.U32());
    return r;
}

BOOL ReadPsdLayerRecord(CPsdCursor& c, CPsdLayers* layers)
{
    CPsdLayer* layer = new CPsdLayer;
    layer->m_rect = ReadRect(c);
    const int channels = c.U16();
    if (channels > kMaxLayerChannels) {
        delete layer;
        return FALSE;
    }
    layer->m_nChannels = channels;
    for (int i = 0; i < channels; ++i) {
        layer->m_channelIds[i] = c.U16();
        layer->m_channelLengths[i] = static_cast<int>(c.U32());
    }
    const DWORD signature = c.U32();
    if (signature != kLayerSignature) {
        delete layer;
        return FALSE;
    }
    memcpy(layer->m_blendSignature, "8BIM", 5);
    WCHAR key[5] = {};
    for (int i = 0; i < 4; ++i) key[i] = c.U8();
    layer->m_strBlendKey = key;
    layer->m_nOpacity = c.U8();
    layer->m_nClipping = c.U8();
    layer->m_nFlags = c.U8();
    c.U8();  // filler
    const DWORD extraLength = c.U32();
    const uint64_t extraStart = c.Pos();
    if (extraLength) {
        const DWORD maskLength = c.U32();
        const uint64_t maskStart = c.Pos();
        if (maskLength > 0) {
            layer->m_maskRect = ReadRect(c);
            c.U8();  // default colour: outside its rectangle the mask is always black here
            const BYTE flags = c.U8();
            layer->m_bMaskRelative = (flags & 1) != 0;
            layer->m_bMaskDisabled = (flags & 2) != 0;
            layer->m_bMaskInverted = (flags & 4) != 0;
        }
        c.Seek(maskStart + maskLength);
        c.Skip(c.U32());  // blending ranges
        const int nameLength = c.U8();
        char name[256] = {};
        for (int i = 0; i < nameLength; ++i) name[i] = static_cast<char>(c.U8());
        const int used = static_cast<int>(strnlen(name, nameLength));
        if (used > 0) {
            WCHAR wide[256] = {};
            const int n = MultiByteToWideChar(CP_THREAD_ACP, 0, name, used, wide, 256);
            layer->m_strName = CString(wide, n);
        }
    }
    c.Seek(extraStart + extraLength);
    layers->Add(layer);
    return TRUE;
}

// The rectangle a channel's data covers: the mask's for the user mask, else the layer's.
const RECT& ChannelRect(const CPsdLayer& layer, int i)
{
    return layer.m_channelIds[i] == kUserMaskId ? layer.m_maskRect : layer.m_rect;
}

// Checks, before anything is allocated, that every channel's data lies inside the file and is
// long enough for its rectangle, up to the first channel with an unknown compression (where the
// reading of the layer ends).
bool LayerDataFits(CPsdCursor& c, const CPsdLayer& layer, uint64_t start)
{
    uint64_t pos = start;
    for (int i = 0; i < layer.m_nChannels; ++i) {
        const uint64_t length = static_cast<DWORD>(layer.m_channelLengths[i]);
        if (length < 2 || pos + length > c.Size()) return false;
        c.Seek(pos);
        const WORD compression = c.U16();
        if (compression > 1) return true;
        const RECT& r = ChannelRect(layer, i);
        const uint64_t w = RectWidth(r), h = RectHeight(r);
        if (w > static_cast<uint64_t>(kMaxDibSide) || h > static_cast<uint64_t>(kMaxDibSide)) return false;
        const uint64_t need = compression == 0 ? w * h : h * 2 + MinPackBitsBytes(w * h);
        if (w && h && length - 2 < need) return false;
        pos += length;
    }
    return true;
}

int ChannelOffset(int id)
{
    switch (id) {
    case 0: return 2;                // red
    case 1: return 1;                // green
    case 2: return 0;                // blue
    case kTransparencyId: return 3;  // alpha
    default: return -2;              // read and dropped
    }
}

// Reads every channel of the layer, whose data starts at start, into the image (colours and
// transparency) and the mask (user mask); true when a channel's unknown compression ended it.
bool ReadLayerChannels(CPsdCursor& c, const CPsdLayer& layer, uint64_t start, HGLOBAL image, HGLOBAL mask,
                       LONG width, LONG height, const PsdProgress& progress)
{
    DibLock imageLock(image);
    DibLock maskLock(mask);
    if (mask) {
        DWORD* p = reinterpret_cast<DWORD*>(maskLock.Pixels());
        std::fill(p, p + static_cast<size_t>(width) * height, 0xFF000000u);
    }
    uint64_t pos = start;
    for (int i = 0; i < layer.m_nChannels; ++i) {
        const uint64_t length = static_cast<DWORD>(layer.m_channelLengths[i]);
        c.Seek(pos);
        c.SetLimit(pos + length);
        const WORD compression = c.U16();
        if (compression > 1) {
            c.ClearLimit();
            return true;
        }
        const int id = layer.m_channelIds[i];
        const RECT& r = ChannelRect(layer, i);
        const int offset = id == kUserMaskId ? -1 : ChannelOffset(id);
        BYTE* target = id == kUserMaskId ? maskLock.Pixels() : (offset >= 0 ? imageLock.Pixels() : nullptr);
        PlaneWriter w(target, width, height, RectWidth(r), RectHeight(r), offset);
        if (compression == 1) {
            c.Skip(static_cast<uint64_t>(RectHeight(r)) * 2);
            ReadPackBitsPlane(c, w);
        } else {
            ReadRawPlane(c, w);
        }
        c.ClearLimit();
        pos += length;
        progress.Step(pos);
    }
    return false;
}

// Reads the channel data of one layer from the cursor's position into its image and mask; the
// cursor ends after all of the layer's channel data.
void ReadPsdLayerImage(CPsdCursor& c, CPsdLayer& layer, const PsdProgress& progress)
{
    const uint64_t start = c.Pos();
    uint64_t total = 0;
    for (int i = 0; i < layer.m_nChannels; ++i) total += static_cast<DWORD>(layer.m_channelLengths[i]);

    // The bitmap is as wide and as high as the widest and highest channel: every channel's data
    // starts at its top-left pixel, and the layer and its mask are placed on the canvas apart.
    LONG width = 0, height = 0;
    bool hasMask = false;
    for (int i = 0; i < layer.m_nChannels; ++i) {
        const RECT& r = ChannelRect(layer, i);
        if (RectWidth(r) > 0 && RectHeight(r) > 0) {
            width = std::max(width, RectWidth(r));
            height = std::max(height, RectHeight(r));
        }
        hasMask = hasMask || layer.m_channelIds[i] == kUserMaskId;
    }
    const bool readable = AcceptableBitmapSize(width, height) && LayerDataFits(c, layer, start);
    c.Seek(start + total);
    if (!readable) return;

    HGLOBAL image = CreateDib(width, height, 32);
    HGLOBAL mask = hasMask ? CreateDib(width, height, 32) : nullptr;
    if (!image || (hasMask && !mask)) {
        if (image) GlobalFree(image);
        if (mask) GlobalFree(mask);
        return;
    }
    const bool aborted = ReadLayerChannels(c, layer, start, image, mask, width, height, progress);
    c.Seek(start + total);
    if (aborted && mask) {
        GlobalFree(mask);
        mask = nullptr;
    }
    layer.m_bHasMask = mask != nullptr;
    if (mask) layer.m_mask.SetDib(mask);
    if (!aborted && layer.m_nChannels == 3) {
        HGLOBAL opaque = ConvertDibTo24BitsOnColor(image, kNoColor);
        GlobalFree(image);
        image = opaque;
    }
    if (image) layer.m_image.SetDib(image);
}

void RemoveLayersWithoutImage(CPsdLayers* layers, INT_PTR first)
{
    for (INT_PTR i = layers->GetSize() - 1; i >= first; --i) {
        CPsdLayer* layer = layers->GetLayer(i);
        if (!layer || layer->m_image.IsEmpty()) {
            delete layer;
            layers->RemoveAt(i);
        }
    }
}

BOOL ReadPsdLayerInfo(CPsdCursor& c, CPsdLayers* layers, const PsdProgress& progress)
{
    c.U32();  // length of the layer information
    const short count = static_cast<short>(c.U16());
    layers->m_bMergedAlpha = count < 0;
    const int records = std::abs(static_cast<int>(count));
    const INT_PTR first = layers->GetSize();
    BOOL ok = TRUE;
    for (int i = 0; i < records && ok; ++i) ok = ReadPsdLayerRecord(c, layers);
    // The channel data of all layers follows the records in record order. After a damaged
    // record it cannot be found, and the layers read so far stay without images.
    for (INT_PTR i = first; ok && i < layers->GetSize(); ++i) {
        CPsdLayer* layer = layers->GetLayer(i);
        if (!layer) ok = FALSE;
        else ReadPsdLayerImage(c, *layer, progress);
    }
    // A layer without pixels is of no use to any caller (and would replace the merged picture
    // of a one-layer document with nothing), so it is dropped on every way out.
    RemoveLayersWithoutImage(layers, first);
    return ok;
}

// Everything after the header: the sections, then the merged picture.
HGLOBAL ReadPsdImageData(CPsdCursor& c, const PsdHeader& h, CPsdLayers* layers, const PsdProgress& progress)
{
    c.Skip(c.U32());  // colour mode data
    c.Skip(c.U32());  // image resources
    const DWORD layerLength = c.U32();
    if (layerLength && layers) {
        const uint64_t pos = c.Pos();
        ReadPsdLayerInfo(c, layers, progress);
        c.Seek(pos + layerLength);
    } else {
        c.Skip(layerLength);
    }
    const WORD compression = c.U16();
    if (compression > 1) return nullptr;

    // The file must hold at least the bytes of the channels that are read before the picture
    // is allocated.
    if (!AcceptableBitmapSize(h.width, h.height)) return nullptr;
    const uint64_t pixels = static_cast<uint64_t>(h.width) * h.height;
    const int planes = std::min(h.channels, 4);
    const uint64_t need = compression == 0 ? planes * pixels
                                           : static_cast<uint64_t>(h.height) * h.channels * 2 + planes * MinPackBitsBytes(pixels);
    if (need > c.Remaining()) return nullptr;

    const LONG width = static_cast<LONG>(h.width), height = static_cast<LONG>(h.height);
    HGLOBAL dib = CreateDib(width, height, 32);
    if (!dib) return nullptr;
    {
        DibLock lock(dib);
        if (!lock) {
            GlobalFree(dib);
            return nullptr;
        }
        BYTE* px = lock.Pixels();
        if (h.channels < 4) {
            for (size_t i = 0; i < pixels; ++i) px[i * 4 + 3] = 255;
        }
        if (compression == 1) c.Skip(static_cast<uint64_t>(h.height) * h.channels * 2);
        static const int kOffsets[4] = {2, 1, 0, 3};
        for (int ch = 0; ch < planes; ++ch) {
            PlaneWriter w(px, width, height, width, height, kOffsets[ch]);
            if (compression == 1) ReadPackBitsPlane(c, w);
            else ReadRawPlane(c, w);
            progress.Step(c.Pos());
        }
    }
    if (h.channels == 3) {
        HGLOBAL opaque = ConvertDibTo24BitsOnColor(dib, RGB(255, 255, 255));
        GlobalFree(dib);
        dib = opaque;
    }
    return dib;
}

// Each layer put on a document-sized canvas at its rectangle, its mask likewise on opaque
// black, and the mask applied to the layer's alpha.
void PlaceLayersOnCanvas(CPsdLayers* layers, LONG width, LONG height, BOOL applyMasks)
{
    for (INT_PTR i = 0; i < layers->GetSize(); ++i) {
        CPsdLayer* layer = layers->GetLayer(i);
        if (!layer) continue;
        if (layer->m_image.GetBitCount() == 32)
            layer->m_image.PlaceOnCanvas(width, height, 0, layer->m_rect.left, layer->m_rect.top, width, height);
        if (layer->m_bHasMask) {
            layer->m_mask.PlaceOnCanvas(width, height, 0xFF000000u, layer->m_maskRect.left, layer->m_maskRect.top,
                                        width, height);
            if (applyMasks) layer->m_image.ApplyAlphaMask(layer->m_mask);
        }
    }
}

}  // namespace

HGLOBAL ReadPsdFile(LPCWSTR path, CPsdLayers* layers, BOOL applyMasks)
{
    CPsdFileView file;
    if (!file.Open(path)) return nullptr;
    HGLOBAL result = nullptr;
    PsdHeader header;
    {
        const StatusProgressScope scope(ReadProgressEnabled(), IDS_READING);
        try {
            CPsdCursor c(file.Data(), file.Size());
            PsdProgress progress(scope, file.Size());
            if (ReadPsdHeader(c, header)) result = ReadPsdImageData(c, header, layers, progress);
        } catch (...) {
            if (result) GlobalFree(result);
            result = nullptr;
        }
    }
    // The layers go on the canvas only once the document's size is known to be sound.
    if (result && layers) PlaceLayersOnCanvas(layers, static_cast<LONG>(header.width), static_cast<LONG>(header.height), applyMasks);
    return result;
}

BOOL IsLayeredPsdFile(LPCWSTR path)
{
    CPsdFileView file;
    if (!file.Open(path)) return FALSE;
    CPsdCursor c(file.Data(), file.Size());
    PsdHeader header;
    if (!ReadPsdHeader(c, header)) return FALSE;
    c.Skip(c.U32());
    c.Skip(c.U32());
    return c.U32() != 0;
}
