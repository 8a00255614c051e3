// Writing a packed bitmap as a one-layer RGBA Photoshop document. The document is built in
// memory and written through the atomic writer, so a failed write leaves the previous file.
#include "image/codecs/PsdFile.h"
#include "common/AtomicFile.h"
#include "image/AlphaMask.h"
#include "image/DibAccess.h"
#include <vector>

namespace {

class PsdBytes {
public:
    void U8(BYTE v) { m_bytes.push_back(v); }
    void U16(WORD v) { U8(static_cast<BYTE>(v >> 8)), U8(static_cast<BYTE>(v)); }
    void U32(DWORD v) { U16(static_cast<WORD>(v >> 16)), U16(static_cast<WORD>(v)); }
    void Text(const char* four) { for (int i = 0; i < 4; ++i) U8(static_cast<BYTE>(four[i])); }
    void PutU32At(size_t pos, DWORD v)
    {
        for (int i = 0; i < 4; ++i) m_bytes[pos + i] = static_cast<BYTE>(v >> (24 - 8 * i));
    }
    size_t Size() const { return m_bytes.size(); }
    std::vector<BYTE>& Bytes() { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// The red, green, blue and alpha planes one after the other, rows from the top; each plane
// preceded by a raw-compression word when withCompression is set.
void PutPlanes(PsdBytes& out, const BYTE* pixels, LONG width, LONG height, bool withCompression)
{
    static const int kOffsets[4] = {2, 1, 0, 3};
    for (int offset : kOffsets) {
        if (withCompression) out.U16(0);
        for (LONG y = 0; y < height; ++y) {
            const BYTE* row = pixels + static_cast<size_t>(height - 1 - y) * width * 4;
            for (LONG x = 0; x < width; ++x) out.U8(row[x * 4 + offset]);
        }
    }
}

bool BuildPsd(PsdBytes& out, const BYTE* pixels, LONG width, LONG height)
{
    const DWORD planeBytes = static_cast<DWORD>(width) * static_cast<DWORD>(height);
    out.Bytes().reserve(static_cast<size_t>(planeBytes) * 8 + 256);
    out.Text("8BPS");
    out.U16(1);                                 // version
    for (int i = 0; i < 6; ++i) out.U8(0);      // reserved
    out.U16(4);                                 // channels
    out.U32(static_cast<DWORD>(height));
    out.U32(static_cast<DWORD>(width));
    out.U16(8);                                 // bits per channel
    out.U16(3);                                 // RGB
    out.U32(0);                                 // colour mode data
    out.U32(0);                                 // image resources
    const size_t layerMaskLengthAt = out.Size();
    out.U32(0);                                 // layer and mask information length (below)
    const size_t layerInfoLengthAt = out.Size();
    out.U32(0);                                 // layer information length (below)
    out.U16(1);                                 // one layer
    out.U32(0), out.U32(0);                     // top, left
    out.U32(static_cast<DWORD>(height));        // bottom
    out.U32(static_cast<DWORD>(width));         // right
    out.U16(4);                                 // channels of the layer
    static const WORD kIds[4] = {0, 1, 2, 0xFFFF};
    for (WORD id : kIds) out.U16(id), out.U32(planeBytes + 2);
    out.Text("8BIM");
    out.Text("norm");
    out.U8(255);                                // opacity
    out.U8(0);                                  // clipping
    out.U8(0xC0);                               // flags
    out.U8(0);                                  // filler
    out.U32(0);                                 // extra data: no mask, ranges or name
    PutPlanes(out, pixels, width, height, true);
    size_t layerInfo = out.Size() - (layerInfoLengthAt + 4);
    if (layerInfo & 1) out.U8(0), ++layerInfo;
    out.PutU32At(layerInfoLengthAt, static_cast<DWORD>(layerInfo));
    out.U32(0);                                 // global layer mask information
    out.PutU32At(layerMaskLengthAt, static_cast<DWORD>(out.Size() - (layerMaskLengthAt + 4)));
    out.U16(0);                                 // merged picture: raw
    PutPlanes(out, pixels, width, height, false);
    return out.Size() <= MAXDWORD;
}

}  // namespace

int SaveDibAsPsd(HGLOBAL dib, LPCWSTR path)
{
    HGLOBAL converted = nullptr;
    {
        DibLock lock(dib);
        if (!lock || !lock.IsValidInfo()) return 1;
        if (lock.Info()->biBitCount != 32) {
            converted = ConvertDibTo32BitsWithTransparency(dib, kTransparencyKeep, kNoColor);
            if (!converted) return 1;
        }
    }
    int result = 0;
    {
        DibLock lock(converted ? converted : dib);
        const LONG width = lock.Info()->biWidth, height = lock.Info()->biHeight;
        PsdBytes out;
        bool built = false;
        if (lock.IsValidInfo() && width > 0 && height > 0) {
            try {
                built = BuildPsd(out, lock.Pixels(), width, height);
            } catch (...) {
                built = false;
            }
        }
        if (!built) {
            result = 1;
        } else {
            CAtomicFileWriter writer;
            if (!writer.Begin(path)) result = 2;
            else if (!writer.Write(out.Bytes().data(), static_cast<DWORD>(out.Size())) || !writer.Commit()) result = 3;
        }
    }
    if (converted) GlobalFree(converted);
    return result;
}
