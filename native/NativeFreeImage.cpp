#include "native/NativeFreeImage.h"
#include <FreeImage.h>
#include <cstring>

namespace native {

namespace {

unsigned DLL_CALLCONV ReadProc(void* buf, unsigned size, unsigned count, fi_handle h)
{
    auto* io = static_cast<const NativeIo*>(h);
    if (!size) return 0;
    size_t got = io->read(io->ctx, buf, static_cast<size_t>(size) * count);
    return static_cast<unsigned>(got / size);
}
unsigned DLL_CALLCONV WriteProc(void* buf, unsigned size, unsigned count, fi_handle h)
{
    auto* io = static_cast<const NativeIo*>(h);
    if (!size || !io->write) return 0;
    size_t put = io->write(io->ctx, buf, static_cast<size_t>(size) * count);
    return static_cast<unsigned>(put / size);
}
int DLL_CALLCONV SeekProc(fi_handle h, long offset, int origin)
{
    auto* io = static_cast<const NativeIo*>(h);
    return io->seek(io->ctx, offset, origin) ? 0 : -1;
}
long DLL_CALLCONV TellProc(fi_handle h)
{
    auto* io = static_cast<const NativeIo*>(h);
    return static_cast<long>(io->tell(io->ctx));
}
FreeImageIO MakeIo() { return FreeImageIO{ReadProc, WriteProc, SeekProc, TellProc}; }

}  // namespace

void FiInitialise()
{
    static bool done = false;
    if (!done) {
        FreeImage_Initialise(FALSE);
        done = true;
    }
}

const char* FiVersion() { return FreeImage_GetVersion(); }

int FiDetectFormat(const NativeIo& io)
{
    FiInitialise();
    FreeImageIO fio = MakeIo();
    int64_t pos = io.tell(io.ctx);
    FREE_IMAGE_FORMAT f = FreeImage_GetFileTypeFromHandle(&fio, const_cast<NativeIo*>(&io), 0);
    io.seek(io.ctx, pos, 0);
    return static_cast<int>(f);
}

bool FiProbe(const NativeIo& io, FiInfo& info)
{
    info = FiInfo();
    int fif = FiDetectFormat(io);
    if (fif < 0 || !FreeImage_FIFSupportsReading(static_cast<FREE_IMAGE_FORMAT>(fif))) return false;
    FreeImageIO fio = MakeIo();
    FIBITMAP* dib = FreeImage_LoadFromHandle(static_cast<FREE_IMAGE_FORMAT>(fif), &fio,
                                             const_cast<NativeIo*>(&io), FIF_LOAD_NOPIXELS);
    if (!dib) return false;
    info.format = fif;
    info.width = static_cast<int>(FreeImage_GetWidth(dib));
    info.height = static_cast<int>(FreeImage_GetHeight(dib));
    info.bpp = static_cast<int>(FreeImage_GetBPP(dib));
    FreeImage_Unload(dib);
    return info.width > 0 && info.height > 0;
}

bool FiLoadBgra32(const NativeIo& io, FiInfo& info, std::vector<uint8_t>& bgra, int maxSide)
{
    int64_t start = io.tell(io.ctx);
    if (!FiProbe(io, info)) return false;
    if (info.width > maxSide || info.height > maxSide) return false;
    io.seek(io.ctx, start, 0);
    FreeImageIO fio = MakeIo();
    FIBITMAP* dib = FreeImage_LoadFromHandle(static_cast<FREE_IMAGE_FORMAT>(info.format), &fio,
                                             const_cast<NativeIo*>(&io), 0);
    if (!dib) return false;
    FIBITMAP* d32 = FreeImage_ConvertTo32Bits(dib);
    FreeImage_Unload(dib);
    if (!d32) return false;
    int w = static_cast<int>(FreeImage_GetWidth(d32)), h = static_cast<int>(FreeImage_GetHeight(d32));
    bgra.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)   // the library keeps rows bottom-up
        memcpy(bgra.data() + static_cast<size_t>(y) * w * 4, FreeImage_GetScanLine(d32, h - 1 - y),
               static_cast<size_t>(w) * 4);
    FreeImage_Unload(d32);
    info.width = w;
    info.height = h;
    return true;
}

}  // namespace native
