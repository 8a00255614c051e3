// Checks of single enhanced-metafile records (see MetafileRecords.h).
#include "image/codecs/MetafileRecords.h"
#include <cstdint>

namespace {

class RecordView {
public:
    RecordView(const BYTE* r, size_t size) : m_r(r), m_size(size) {}
    size_t Size() const { return m_size; }
    DWORD U32(size_t at) const
    {
        if (at + 4 > m_size) return 0;
        return m_r[at] | (m_r[at + 1] << 8) | (m_r[at + 2] << 16) | (static_cast<DWORD>(m_r[at + 3]) << 24);
    }
    WORD U16(size_t at) const { return at + 2 > m_size ? 0 : static_cast<WORD>(m_r[at] | (m_r[at + 1] << 8)); }
    LONG I32(size_t at) const { return static_cast<LONG>(U32(at)); }
    // length bytes from offset lie inside the record
    bool Fits(uint64_t offset, uint64_t length) const { return offset <= m_size && length <= m_size - offset; }

private:
    const BYTE* m_r;
    size_t m_size;
};

// An index that receives a new object: 0 is the metafile itself.
bool NewObjectIndex(DWORD index, unsigned handles) { return index > 0 && index < handles; }
// An index that is used: a stock object (high bit) or an entry of the table.
bool UsedObjectIndex(DWORD index, unsigned handles) { return (index & 0x80000000u) || index < handles; }

// The bytes a packed bitmap at at asks for: its header with the colour table, and its pixel
// bits. False for an unknown header, a bad size or depth, or bits this program does not draw.
bool BitmapNeeds(const RecordView& v, size_t at, uint64_t& infoBytes, uint64_t& bitsBytes)
{
    const DWORD headerSize = v.U32(at);
    long long width, height;
    unsigned bits, compression = 0, used = 0;
    if (headerSize == 12) {
        width = v.U16(at + 4), height = v.U16(at + 6), bits = v.U16(at + 10);
    } else if (headerSize >= 40 && v.Fits(at, headerSize)) {
        width = v.I32(at + 4), height = v.I32(at + 8), bits = v.U16(at + 14);
        compression = v.U32(at + 16), used = v.U32(at + 32);
    } else {
        return false;
    }
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // the colour table as GDI reads it: a header's count of used colours (up to 256) at any
    // depth, even one larger than the depth can index, else the whole palette of the depth
    uint64_t table = 0;
    if (headerSize == 12) table = bits <= 8 ? 3u << bits : 0;
    else table = 4 * static_cast<uint64_t>(used ? (used < 256 ? used : 256) : (bits <= 8 ? 1u << bits : 0));
    if (compression == BI_BITFIELDS && headerSize == 40) table += 12;
    infoBytes = headerSize + table;
    const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    switch (compression) {
    case BI_RGB:
    case BI_BITFIELDS: bitsBytes = stride * height; return true;
    case BI_RLE8:
    case BI_RLE4: bitsBytes = v.U32(at + 20); return true;
    default: return false;  // JPEG and PNG bits are not drawn here
    }
}

// A bitmap given by the offset and size of its header and of its bits (four fields from at):
// absent when the header size is 0; else both inside the record and as large as the header
// asks for.
bool BitmapFits(const RecordView& v, size_t at)
{
    const DWORD offInfo = v.U32(at), cbInfo = v.U32(at + 4), offBits = v.U32(at + 8), cbBits = v.U32(at + 12);
    if (cbInfo == 0) return true;
    if (!v.Fits(offInfo, cbInfo) || !v.Fits(offBits, cbBits) || cbInfo < 12) return false;
    uint64_t infoBytes = 0, bitsBytes = 0;
    return BitmapNeeds(v, offInfo, infoBytes, bitsBytes) && infoBytes <= cbInfo && bitsBytes <= cbBits;
}

// Region data of cb bytes at offset: its header and its rectangles inside the record.
bool RegionFits(const RecordView& v, size_t offset, DWORD cb)
{
    if (!v.Fits(offset, cb) || cb < 32) return false;
    return 32 + static_cast<uint64_t>(v.U32(offset + 8)) * 16 <= cb;
}

// One text entry of a text-out record at at: its characters (units of unit bytes) and spacing.
bool TextFits(const RecordView& v, size_t at, unsigned unit)
{
    const uint64_t chars = v.U32(at + 8);
    const DWORD offString = v.U32(at + 12), options = v.U32(at + 16), offDx = v.U32(at + 36);
    if (chars && !v.Fits(offString, chars * unit)) return false;
    return !offDx || v.Fits(offDx, chars * ((options & ETO_PDY) ? 8 : 4));
}

// Polygons: count polygons with their point counts at 32, then total points of pointSize bytes.
bool PolyPolyFits(const RecordView& v, unsigned pointSize)
{
    const uint64_t polys = v.U32(24), points = v.U32(28);
    if (!v.Fits(32, polys * 4 + points * pointSize)) return false;
    uint64_t sum = 0;
    for (uint64_t i = 0; i < polys; ++i) sum += v.U32(32 + static_cast<size_t>(i) * 4);
    return sum <= points;
}

bool GradientFits(const RecordView& v)
{
    const uint64_t vertices = v.U32(24), shapes = v.U32(28);
    const DWORD mode = v.U32(32);
    const unsigned shapeSize = mode == GRADIENT_FILL_TRIANGLE ? 12 : 8;
    if (!v.Fits(36, vertices * 16 + shapes * shapeSize)) return false;
    const size_t first = 36 + static_cast<size_t>(vertices) * 16;
    for (uint64_t i = 0; i < shapes * (shapeSize / 4); ++i)
        if (v.U32(first + static_cast<size_t>(i) * 4) >= vertices) return false;
    return true;
}

}  // namespace

BOOL IsPlayableEnhancedRecord(const BYTE* record, size_t size, unsigned handles)
{
    const RecordView v(record, size);
    const DWORD type = v.U32(0);
    switch (type) {
    case EMR_HEADER: return FALSE;  // only the first record is the header
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO: case EMR_POLYLINETO:
        return size >= 28 && v.Fits(28, static_cast<uint64_t>(v.U32(24)) * 8);
    case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16: case EMR_POLYLINETO16:
        return size >= 28 && v.Fits(28, static_cast<uint64_t>(v.U32(24)) * 4);
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: return size >= 32 && PolyPolyFits(v, 8);
    case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16: return size >= 32 && PolyPolyFits(v, 4);
    case EMR_POLYDRAW: return size >= 28 && v.Fits(28, static_cast<uint64_t>(v.U32(24)) * 9);
    case EMR_POLYDRAW16: return size >= 28 && v.Fits(28, static_cast<uint64_t>(v.U32(24)) * 5);
    case EMR_EXTTEXTOUTA: return size >= 76 && TextFits(v, 36, 1);
    case EMR_EXTTEXTOUTW: return size >= 76 && TextFits(v, 36, 2);
    case EMR_POLYTEXTOUTA: case EMR_POLYTEXTOUTW: {
        const uint64_t count = v.U32(36);
        if (size < 40 || !v.Fits(40, count * 40)) return FALSE;
        for (uint64_t i = 0; i < count; ++i)
            if (!TextFits(v, 40 + static_cast<size_t>(i) * 40, type == EMR_POLYTEXTOUTW ? 2 : 1)) return FALSE;
        return TRUE;
    }
    case EMR_CREATEPEN: return size >= 28 && NewObjectIndex(v.U32(8), handles);
    case EMR_CREATEBRUSHINDIRECT: return size >= 24 && NewObjectIndex(v.U32(8), handles);
    case EMR_EXTCREATEFONTINDIRECTW: return size >= 12 + sizeof(LOGFONTW) && NewObjectIndex(v.U32(8), handles);
    case EMR_CREATEPALETTE:
        return size >= 16 && NewObjectIndex(v.U32(8), handles) && v.Fits(16, static_cast<uint64_t>(v.U16(14)) * 4);
    case EMR_CREATECOLORSPACE: case EMR_CREATECOLORSPACEW: return size >= 12 && NewObjectIndex(v.U32(8), handles);
    case EMR_SETPALETTEENTRIES:
        return size >= 20 && UsedObjectIndex(v.U32(8), handles) && v.Fits(20, static_cast<uint64_t>(v.U32(16)) * 4);
    case EMR_RESIZEPALETTE: case EMR_SELECTOBJECT: case EMR_SELECTPALETTE: case EMR_SETCOLORSPACE:
        return size >= 12 && UsedObjectIndex(v.U32(8), handles);
    case EMR_DELETEOBJECT: case EMR_DELETECOLORSPACE: return size >= 12 && NewObjectIndex(v.U32(8), handles);
    case EMR_CREATEMONOBRUSH: case EMR_CREATEDIBPATTERNBRUSHPT:
        return size >= 32 && NewObjectIndex(v.U32(8), handles) && BitmapFits(v, 16);
    case EMR_EXTCREATEPEN:
        return size >= 52 && NewObjectIndex(v.U32(8), handles) && v.Fits(52, static_cast<uint64_t>(v.U32(48)) * 4) &&
               BitmapFits(v, 12);
    case EMR_FILLRGN: return size >= 32 && UsedObjectIndex(v.U32(28), handles) && RegionFits(v, 32, v.U32(24));
    case EMR_FRAMERGN: return size >= 40 && UsedObjectIndex(v.U32(28), handles) && RegionFits(v, 40, v.U32(24));
    case EMR_INVERTRGN: case EMR_PAINTRGN: return size >= 28 && RegionFits(v, 28, v.U32(24));
    case EMR_EXTSELECTCLIPRGN: return size >= 16 && (v.U32(8) == 0 || RegionFits(v, 16, v.U32(8)));
    case EMR_BITBLT: return size >= 100 && BitmapFits(v, 84);
    case EMR_STRETCHBLT: case EMR_ALPHABLEND: case EMR_TRANSPARENTBLT: return size >= 108 && BitmapFits(v, 84);
    case EMR_MASKBLT: return size >= 128 && BitmapFits(v, 84) && BitmapFits(v, 112);
    case EMR_PLGBLT: return size >= 140 && BitmapFits(v, 96) && BitmapFits(v, 124);
    case EMR_SETDIBITSTODEVICE: return size >= 76 && v.U32(52) != 0 && BitmapFits(v, 48);
    case EMR_STRETCHDIBITS: return size >= 80 && BitmapFits(v, 48);
    case EMR_GRADIENTFILL: return size >= 36 && GradientFits(v);
    case EMR_GDICOMMENT: return size >= 12 && v.Fits(12, v.U32(8));
    default: return TRUE;
    }
}

namespace {

// Classic metafile functions whose records are looked into.
enum : WORD {
    kMetaSetPalEntries = 0x0037, kMetaCreatePalette = 0x00F7, kMetaInvertRegion = 0x012A,
    kMetaPaintRegion = 0x012B, kMetaSelectClipRegion = 0x012C, kMetaSelectObject = 0x012D,
    kMetaDibCreatePatternBrush = 0x0142, kMetaDeleteObject = 0x01F0, kMetaCreatePatternBrush = 0x01F9,
    kMetaFillRegion = 0x0228, kMetaSelectPalette = 0x0234, kMetaCreateFontIndirect = 0x02FB,
    kMetaPolygon = 0x0324, kMetaPolyline = 0x0325, kMetaFrameRegion = 0x0429, kMetaTextOut = 0x0521,
    kMetaPolyPolygon = 0x0538, kMetaEscape = 0x0626, kMetaCreateRegion = 0x06FF, kMetaBitBlt = 0x0922,
    kMetaDibBitBlt = 0x0940, kMetaExtTextOut = 0x0A32, kMetaStretchBlt = 0x0B23, kMetaDibStretchBlt = 0x0B41,
    kMetaSetDibToDev = 0x0D33, kMetaStretchDib = 0x0F43,
};

// A packed bitmap (header, colour table, bits) inside the parameters from at.
bool PackedBitmapFits(const RecordView& v, size_t at)
{
    uint64_t infoBytes = 0, bitsBytes = 0;
    return BitmapNeeds(v, at, infoBytes, bitsBytes) && v.Fits(at, infoBytes + bitsBytes);
}

bool TextOutFits(const RecordView& v)
{
    const uint64_t chars = v.U16(0);
    return v.Fits(2, (chars + 1) / 2 * 2 + 4);
}

bool ExtTextOutFits(const RecordView& v)
{
    const uint64_t chars = v.U16(4);
    const size_t rect = (v.U16(6) & (ETO_OPAQUE | ETO_CLIPPED)) ? 8 : 0;
    return v.Size() >= 8 && v.Fits(8 + rect, chars);
}

bool PolyPolygonFits(const RecordView& v)
{
    const uint64_t polys = v.U16(0);
    if (!v.Fits(2, polys * 2)) return false;
    uint64_t points = 0;
    for (uint64_t i = 0; i < polys; ++i) points += v.U16(2 + static_cast<size_t>(i) * 2);
    return v.Fits(2 + polys * 2, points * 4);
}

}  // namespace

ClassicRecordCheck CheckClassicRecord(WORD function, const BYTE* params, size_t paramBytes, unsigned objects)
{
    const RecordView v(params, paramBytes);
    auto drawing = [](bool ok) { return ok ? ClassicRecordCheck::kPlay : ClassicRecordCheck::kDrop; };
    auto object = [](bool ok) { return ok ? ClassicRecordCheck::kPlay : ClassicRecordCheck::kReplaceByObject; };
    auto index = [&](size_t at) { return paramBytes >= at + 2 && v.U16(at) < objects; };
    switch (function) {
    case kMetaPolygon: case kMetaPolyline: return drawing(paramBytes >= 2 && v.Fits(2, v.U16(0) * 4ull));
    case kMetaPolyPolygon: return drawing(PolyPolygonFits(v));
    case kMetaTextOut: return drawing(TextOutFits(v));
    case kMetaExtTextOut: return drawing(ExtTextOutFits(v));
    case kMetaEscape: return drawing(paramBytes >= 4 && v.Fits(4, v.U16(2)));
    case kMetaSetPalEntries: return drawing(paramBytes >= 4 && v.Fits(4, v.U16(2) * 4ull));
    case kMetaDibBitBlt: return drawing(paramBytes <= 18 || PackedBitmapFits(v, 16));
    case kMetaDibStretchBlt: return drawing(paramBytes <= 22 || PackedBitmapFits(v, 20));
    case kMetaStretchDib: return drawing(PackedBitmapFits(v, 22));
    case kMetaSetDibToDev: return drawing(PackedBitmapFits(v, 18));
    case kMetaBitBlt: case kMetaStretchBlt: return ClassicRecordCheck::kDrop;  // device bitmaps of old files
    case kMetaSelectObject: case kMetaDeleteObject: case kMetaSelectPalette: case kMetaSelectClipRegion:
    case kMetaInvertRegion: case kMetaPaintRegion: return drawing(index(0));
    case kMetaFillRegion: return drawing(index(0) && index(2));
    case kMetaFrameRegion: return drawing(index(0) && index(2));
    case kMetaCreatePalette: return object(paramBytes >= 4 && v.Fits(4, v.U16(2) * 4ull));
    case kMetaDibCreatePatternBrush: return object(PackedBitmapFits(v, 4));
    case kMetaCreatePatternBrush: return ClassicRecordCheck::kReplaceByObject;  // device bitmap of old files
    case kMetaCreateFontIndirect: return object(paramBytes >= 18);
    case kMetaCreateRegion: return object(paramBytes >= 22);
    default: return ClassicRecordCheck::kPlay;
    }
}
