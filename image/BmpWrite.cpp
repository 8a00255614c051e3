// The BMP file writer. The file is written to a sibling temporary file that replaces the target
// only when complete, so a failed write leaves the previous file as it was.
#include "image/PackedDib.h"
#include "image/DibAccess.h"
#include "common/AtomicFile.h"
#include "common/ByteCursor.h"
#include "common/StatusProgress.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/image_ids.h"
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kProgressPiece = 32767;
constexpr DWORD kV4HeaderSize = 108;

// Pels per metre of a resolution in dpi; 0 takes the setting "DefaultSaveBitmapPPI".
LONG PelsPerMeter(int dpi)
{
    if (dpi <= 0) dpi = AppSettings.defaultSaveBitmapPPI;
    if (dpi <= 0) return 0;
    long long pels = static_cast<long long>(dpi) * 3937 / 100;
    return pels > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(pels);
}

void LoadText(UINT id, WCHAR* text, int size)
{
    text[0] = 0;
    if (g_resourceModule && LoadStringW(g_resourceModule, id, text, size) > 0) return;
    LoadStringW(GetModuleHandleW(nullptr), id, text, size);
}

// The parts of a locked packed bitmap that the file holds: its header and table (the block up to
// the pixels) and the pixel bytes. False when the header is not one the writer understands or
// the block is shorter than the header says.
bool MeasureBody(const DibLock& lock, DWORD& headAndTable, DWORD& imageBytes)
{
    const void* header = lock.Header();
    LONG width = DibWidth(header), height = DibHeight(header);
    WORD bits = DibBitCount(header);
    if (width < 0 || height < 0) return false;
    switch (bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    headAndTable = static_cast<DWORD>(DibPixels(header) - static_cast<const BYTE*>(header));
    unsigned long long bytes = static_cast<unsigned long long>(DibStride(width, bits)) * height;
    if (*static_cast<const DWORD*>(header) != sizeof(BITMAPCOREHEADER)) {
        DWORD compression = lock.Info()->biCompression;
        if (compression == BI_RLE8 || compression == BI_RLE4) bytes = lock.Info()->biSizeImage;
    }
    if (headAndTable + bytes > lock.Size() || bytes > kMaxDibPixelBytes) return false;
    imageBytes = static_cast<DWORD>(bytes);
    return true;
}

}  // namespace

DWORD WriteBytesWithProgress(HANDLE file, const void* bytes, DWORD count)
{
    bool progress = g_progressEnabled != FALSE;
    if (progress) {
        WCHAR text[64];
        LoadText(IDS_WRITING_BMP, text, 64);
        BeginStatusProgress(text);
    }
    const BYTE* p = static_cast<const BYTE*>(bytes);
    DWORD done = 0;
    bool ok = true;
    while (ok && done < count) {
        DWORD piece = count - done > kProgressPiece ? kProgressPiece : count - done, put = 0;
        ok = WriteFile(file, p + done, piece, &put, nullptr) && put == piece;
        if (ok) {
            done += piece;
            if (progress) StepStatusProgress(done, count);
        }
    }
    if (progress) EndStatusProgress();
    return ok ? count : 0;
}

int WriteBmpFile(LPCWSTR path, HGLOBAL dib, int dpi, BOOL v4Header)
{
    if (!dib) return 20;
    DibLock lock(dib);
    DWORD headAndTable = 0, imageBytes = 0;
    if (!lock || !MeasureBody(lock, headAndTable, imageBytes)) return 3;
    const void* header = lock.Header();
    const bool core = *static_cast<const DWORD*>(header) == sizeof(BITMAPCOREHEADER);
    const LONG pels = PelsPerMeter(dpi);

    std::vector<BYTE> head;
    const BYTE* body = static_cast<const BYTE*>(header);
    DWORD bodyBytes = headAndTable + imageBytes;
    if (v4Header && !core && lock.Info()->biBitCount == 32) {
        // V4 form: 32-bit bit fields with an alpha mask, followed by the rows as stored.
        const BITMAPINFOHEADER* info = lock.Info();
        head.assign(14 + kV4HeaderSize, 0);
        PutLe32(&head[14], kV4HeaderSize);
        PutLe32(&head[18], static_cast<DWORD>(info->biWidth));
        PutLe32(&head[22], static_cast<DWORD>(info->biHeight));
        PutLe16(&head[26], 1);
        PutLe16(&head[28], 32);
        PutLe32(&head[30], BI_BITFIELDS);
        PutLe32(&head[34], imageBytes);
        PutLe32(&head[38], static_cast<DWORD>(pels));
        PutLe32(&head[42], static_cast<DWORD>(pels));
        PutLe32(&head[54], 0x00FF0000);
        PutLe32(&head[58], 0x0000FF00);
        PutLe32(&head[62], 0x000000FF);
        PutLe32(&head[66], 0xFF000000);
        body = DibPixels(header);
        bodyBytes = imageBytes;
    } else {
        // Plain form: the file header, then the block itself. The block's own header is brought up
        // to date first (image size and resolution), and keeps those values.
        head.assign(14, 0);
        if (!core) {
            BITMAPINFOHEADER* info = lock.Info();
            info->biSizeImage = imageBytes;
            info->biXPelsPerMeter = pels;
            info->biYPelsPerMeter = pels;
        }
    }
    head[0] = 'B';
    head[1] = 'M';
    const DWORD offBits = static_cast<DWORD>(head.size()) + (body == header ? headAndTable : 0);
    PutLe32(&head[2], static_cast<DWORD>(head.size()) + bodyBytes);
    PutLe32(&head[10], offBits);

    CAtomicFileWriter out;
    if (!path || !out.Begin(path)) return 4;
    if (!out.Write(head.data(), static_cast<DWORD>(head.size()))) return 4;
    if (WriteBytesWithProgress(out.Handle(), body, bodyBytes) != bodyBytes) return 4;
    return out.Commit() ? 0 : 4;
}
