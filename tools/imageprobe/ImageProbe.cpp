// Loads an image file through the program's bitmap loader (CDIB::Load, which picks the reader by
// the file's kind) and reports what it made, for conformance tests, benchmarks and checks of
// damaged files.
//
//   imageprobe FILE              one line of JSON
//   imageprobe --png OUT FILE    also writes the decoded picture to OUT as 32-bit RGBA PNG
//
// The line: {"width":64,"height":48,"bits":8,"colors":256,"frames":3,"hash":"fnv1a64:..."}.
// "colors" is the size of the colour table (0 above 8 bits); "frames" appears for formats that
// have frames (GIF). The hash is FNV-1a (64 bits) over the picture's pixels as red, green, blue,
// alpha bytes, top row first (alpha 255 where the picture has none; a GIF's transparent index
// is transparent). Paths may be Windows paths or Linux paths. Exit code 0 when the file loaded
// (and the PNG was written), 1 otherwise.
#include "tools/ProbeCommon.h"
#include "common/FileKinds.h"
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "image/AlphaMask.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/codecs/GifFile.h"
#include "image/codecs/PngFile.h"
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using probe::Print;
using probe::HashPixels;
using probe::ToWindowsPath;

void PrintError(const std::string& text) { probe::PrintError("imageprobe", text); }

// The picture as 32 bits with alpha: its own alpha at 32 bits, the transparent index of an
// 8-bit picture, else opaque.
HGLOBAL ToRgba(const CDIB& dib)
{
    if (dib.GetBitCount() == 8 && dib.m_nTransparentIndex >= 0)
        return ConvertDib8To32WithTransparentIndex(dib.m_hDib, dib.m_nTransparentIndex);
    return ConvertDibTo32BitsWithTransparency(dib.m_hDib, kTransparencyKeep, 0);
}

int ColorCount(const CDIB& dib)
{
    DibLock lock(dib.m_hDib);
    return lock && lock.IsValidInfo() ? GetDibPaletteSize(lock.Info()) : 0;
}

int Usage()
{
    PrintError("usage: imageprobe [--png OUT] FILE");
    return 1;
}

int Run(int argc, WCHAR** argv)
{
    CString pngPath, file;
    for (int i = 1; i < argc; ++i) {
        const CString arg(argv[i]);
        if (arg == u"--png" && i + 1 < argc) pngPath = ToWindowsPath(argv[++i]);
        else if (file.IsEmpty() && arg.GetLength() && arg[0] != u'-') file = ToWindowsPath(argv[i]);
        else return Usage();
    }
    if (file.IsEmpty()) return Usage();

    CDIB dib;
    dib.Load(file);
    if (dib.IsEmpty()) {
        PrintError("the image could not be read from " + file.ToUtf8());
        return 1;
    }
    HGLOBAL rgba = ToRgba(dib);
    if (!rgba) {
        PrintError("the image could not be converted to 32 bits");
        return 1;
    }
    std::string frames;
    if (GetFileKind(file) == FILEKIND_GIF) {
        CObArray list;
        const int count = LoadGifFrames(file, list);
        for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list.GetAt(i);
        frames = ",\"frames\":" + std::to_string(count);
    }
    char text[320];
    snprintf(text, sizeof text, "{\"width\":%d,\"height\":%d,\"bits\":%d,\"colors\":%d%s,\"hash\":\"fnv1a64:%016llx\"}\n",
             dib.GetWidth(), dib.GetHeight(), dib.GetBitCount(), ColorCount(dib), frames.c_str(),
             static_cast<unsigned long long>(HashPixels(rgba)));
    Print(text);
    int result = 0;
    if (!pngPath.IsEmpty() && WritePngFile(rgba, 0, pngPath) != 0) {
        PrintError("cannot write " + pngPath.ToUtf8());
        result = 1;
    }
    GlobalFree(rgba);
    return result;
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    try {
        return Run(argc, argv);
    } catch (...) {
        PrintError("the file could not be read");
        return 1;
    }
}
