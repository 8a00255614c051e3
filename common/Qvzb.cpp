#include "common/Qvzb.h"
#include "common/AtomicFile.h"
#include "fx/File.h"
#include "fx/Resource.h"
#include "native/NativeZlib.h"
#include <cstdlib>
#include <cstring>

namespace {

const char kMagic[4] = {'Q', 'V', 'Z', 'B'};
const DWORD kExtractWriteBlock = 32767;
// A deflate stream cannot expand more than about 1032:1; a stored size beyond what the stream
// could ever produce only reserves memory, so the output room is capped by it.
const size_t kMaxInflateRatio = 1040;

bool MagicMatches(const BYTE* p)
{
    for (int i = 0; i < 4; ++i) {
        BYTE c = p[i];
        if (c >= 'a' && c <= 'z') c = static_cast<BYTE>(c - 'a' + 'A');
        if (c != static_cast<BYTE>(kMagic[i])) return false;
    }
    return true;
}

DWORD ReadU32LE(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }

void WriteU32LE(BYTE* p, DWORD v)
{
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}

// Writes the block through the sibling-temporary writer in pieces of at most 32767 bytes.
bool WriteWholeFile(LPCWSTR path, const BYTE* data, DWORD size)
{
    CAtomicFileWriter out;
    if (!out.Begin(path)) return false;
    for (DWORD done = 0; done < size;) {
        const DWORD n = size - done < kExtractWriteBlock ? size - done : kExtractWriteBlock;
        if (!out.Write(data + done, n)) return false;   // the writer's destructor drops the temporary
        done += n;
    }
    return out.Commit();
}

// The bytes of the "QVZB" or "TXT" resource: the language module first, then the program.
bool FindContainerResource(LPCWSTR type, LPCWSTR name, const BYTE** data, DWORD* size)
{
    FxResourceBytes bytes;
    if (!name || !AfxLoadResourceBytes(type, name, bytes) || !bytes.data) return false;
    *data = bytes.data;
    *size = bytes.size;
    return true;
}

}  // namespace

BYTE* CompressToQvzb(const void* data, DWORD size, DWORD* totalSizeOut)
{
    if (!data && size) return nullptr;
    // zlib's own bound holds every stream, including those of empty or incompressible data
    const size_t room = native::ZlibBound(size);
    BYTE* block = static_cast<BYTE*>(malloc(kQvzbHeaderSize + room));
    if (!block) return nullptr;
    static const BYTE empty = 0;
    const long long streamLen = native::ZlibCompressInto(size ? static_cast<const uint8_t*>(data) : &empty, size,
                                                         block + kQvzbHeaderSize, room);
    if (streamLen < 0 || kQvzbHeaderSize + static_cast<unsigned long long>(streamLen) > 0xFFFFFFFFull) {
        free(block);
        return nullptr;
    }
    memcpy(block, kMagic, 4);
    WriteU32LE(block + 4, size);
    if (totalSizeOut) *totalSizeOut = static_cast<DWORD>(kQvzbHeaderSize + streamLen);
    return block;
}

BYTE* DecompressQvzb(const void* container, DWORD containerSize, DWORD* sizeOut)
{
    if (!container || containerSize < kQvzbHeaderSize) return nullptr;
    const BYTE* c = static_cast<const BYTE*>(container);
    if (!MagicMatches(c)) return nullptr;
    const DWORD stored = ReadU32LE(c + 4);
    if (stored > 0xFFFFFFFFu - 10) return nullptr;   // the stored size plus the slack must fit 32 bits
    const size_t streamLen = containerSize - kQvzbHeaderSize;
    size_t room = stored;
    if (room > streamLen * kMaxInflateRatio + 64) room = streamLen * kMaxInflateRatio + 64;
    BYTE* block = static_cast<BYTE*>(malloc(room + 10));
    if (!block) return nullptr;
    const long long got = native::ZlibUncompress(c + kQvzbHeaderSize, streamLen, block, room);
    if (got < 0) {
        free(block);
        return nullptr;
    }
    if (sizeOut) *sizeOut = static_cast<DWORD>(got);
    return block;
}

BOOL WriteQvzbToFile(LPCWSTR path, const void* container, DWORD containerSize)
{
    DWORD size = 0;
    BYTE* data = DecompressQvzb(container, containerSize, &size);
    if (!data) return FALSE;
    const bool ok = WriteWholeFile(path, data, size);
    free(data);
    return ok;
}

// The unpacked data of the "QVZB" resource of that name (a new block), or null.
static BYTE* UnpackResource(LPCWSTR resourceName, DWORD* size)
{
    const BYTE* res = nullptr;
    DWORD resSize = 0;
    if (!FindContainerResource(FX_RT_QVZB, resourceName, &res, &resSize)) return nullptr;
    return DecompressQvzb(res, resSize, size);
}

BOOL ExtractCompressedResource(LPCWSTR resourceName, LPCWSTR path)
{
    DWORD size = 0;
    BYTE* data = UnpackResource(resourceName, &size);
    if (!data) return FALSE;
    const bool ok = WriteWholeFile(path, data, size);
    free(data);
    return ok;
}

BOOL ExtractCompressedResourceToFile(LPCWSTR resourceName, CFile* file, DWORD* sizeOut)
{
    if (!file) return FALSE;
    DWORD size = 0;
    BYTE* data = UnpackResource(resourceName, &size);
    if (!data) return FALSE;
    bool ok = true;
    try {
        file->Write(data, size);
        file->Flush();
    } catch (CException* e) {   // file and memory failures alike
        e->Delete();
        ok = false;
    }
    free(data);
    if (ok && sizeOut) *sizeOut = size;
    return ok;
}

BOOL WriteResourceToFile(LPCWSTR resourceName, LPCWSTR path)
{
    const BYTE* res = nullptr;
    DWORD resSize = 0;
    if (!FindContainerResource(FX_RT_QVZB, resourceName, &res, &resSize)) return FALSE;
    return WriteWholeFile(path, res, resSize);
}

CString LoadTextResource(LPCWSTR resourceName)
{
    const BYTE* res = nullptr;
    DWORD size = 0;
    if (!FindContainerResource(FX_RT_TXT, resourceName, &res, &size)) return CString();
    // UTF-16 LE, read up to the first zero unit; a lone last byte counts as a unit of its own
    const DWORD units = (size + 1) / 2;
    CString text;
    WCHAR* out = text.GetBuffer(static_cast<int>(units));
    DWORD n = 0;
    for (; n < units; ++n) {
        const WCHAR u = static_cast<WCHAR>(res[2 * n] | (2 * n + 1 < size ? res[2 * n + 1] << 8 : 0));
        if (!u) break;
        out[n] = u;
    }
    text.ReleaseBuffer(static_cast<int>(n));
    return text;
}
