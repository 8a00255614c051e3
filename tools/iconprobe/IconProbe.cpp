// Loads an icon-bearing file through the program's icon readers and reports what they made, for
// conformance tests and benchmarks that compare the program with independent tools.
//
//   iconprobe FILE               one line of JSON per icon
//   iconprobe --png DIR FILE     also writes DIR\<icon>-<image>.png (32-bit RGBA, straight alpha,
//                                icon and image numbered from 0 in the icon's image order)
//   iconprobe --resave OUT FILE  also writes the first icon back: as an Apple icon file when OUT
//                                ends in .icns, .rsrc, .rsc or .bin, else as an ICO file
//   iconprobe FILE FILE...       the lines of each file after a line {"file":"<FILE as given>"}
//
// The reader is chosen by the file's first bytes (program files, ICO, CUR and Apple icon files,
// and resource forks that begin as ICO or CUR files do: LoadIconFileByContent), by its
// extension otherwise. Program files and icon libraries give their icons the same way; an icon
// from a program file also tells its resource ("res": the group's name or number, "lang": its
// language), and each of its images its icon resource ("id"). An animated cursor gives one line
// per step: {"step":0,"width":32,"height":32,"bits":4,"hotspot":[3,4],
// "rate":10,"hash":"fnv1a64:..."}.
//
// A line: {"icon":0,"name":"","kind":"windows","images":[{"width":16,"height":16,"colors":16,
// "bits":4,"alpha":false,"png":false,"hash":"fnv1a64:..."}]}. The hash is FNV-1a (64 bits) over
// the decoded image's pixels as red, green, blue, alpha bytes, top row first. Paths may be
// Windows paths or Linux paths. Exit code 0 when the file gave at least one icon (and every
// requested output was written), 1 otherwise.
#include "tools/ProbeCommon.h"
#include "common/PathUtils.h"
#include "fx/Collections.h"
#include "fx/FxString.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "common/FileKinds.h"
#include "iconmodel/formats/Ani.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/PeIcons.h"
#include "image/DibAccess.h"
#include "image/codecs/PngFile.h"
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using probe::Print;
using probe::HashPixels;
using probe::ToWindowsPath;

void PrintError(const std::string& text) { probe::PrintError("iconprobe", text); }

std::string JsonString(const CString& text)
{
    std::string utf8 = text.ToUtf8(), out = "\"";
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The image decoded to 32 bits with alpha, or null.
HGLOBAL DecodeImage(const CQvIcon& image)
{
    if (!image.GetRecord()) return nullptr;
    const auto* record = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image.GetRecord()));
    if (!record) return nullptr;
    HGLOBAL dib = IconImageToDib32(record, GlobalSize(image.GetRecord()));
    GlobalUnlock(image.GetRecord());
    return dib;
}

std::string DescribeImage(const CQvIcon& image, HGLOBAL dib32)
{
    char text[320];
    snprintf(text, sizeof text,
             "{%s\"width\":%d,\"height\":%d,\"colors\":%d,\"bits\":%d,\"alpha\":%s,\"png\":%s,\"hash\":\"fnv1a64:%016llx\"}",
             image.m_nResId >= 0 ? ("\"id\":" + std::to_string(image.m_nResId) + ",").c_str() : "", image.m_nWidth, image.m_nHeight, image.m_nColors, image.GetBitDepth(), image.m_b32Bit ? "true" : "false",
             image.m_bPngCompressed ? "true" : "false", static_cast<unsigned long long>(dib32 ? HashPixels(dib32) : 0));
    return text;
}

bool Resave(CIconGroup& icon, const CString& path)
{
    const CString extension = GetExtensionLower(path);
    if (extension == u"icns" || extension == u"rsrc" || extension == u"rsc" || extension == u"bin")
        return icon.SaveAsMacIcon(path, 0) != FALSE;
    return icon.SaveAsIco(path) != FALSE;
}

// Where an icon of a program file came from; empty for other files.
std::string DescribeResource(const CIconGroup& icon)
{
    if (icon.m_nResLang < 0) return "";
    const std::string res = icon.m_strResName.IsEmpty() ? std::to_string(icon.m_nResId) : JsonString(icon.m_strResName);
    return ",\"res\":" + res + ",\"lang\":" + std::to_string(icon.m_nResLang);
}

// One line per step of an animated cursor; the exit code.
int ProbeAnimatedCursor(const CString& file)
{
    CObArray steps;
    const int count = LoadAniFile(file, steps);
    if (count == 0) PrintError("no step could be read from " + file.ToUtf8());
    for (int i = 0; i < count; ++i) {
        const auto* step = static_cast<const CAniObject*>(steps.GetAt(i));
        char text[256];
        snprintf(text, sizeof text,
                 "{\"step\":%d,\"width\":%d,\"height\":%d,\"bits\":%d,\"hotspot\":[%d,%d],\"rate\":%d,"
                 "\"hash\":\"fnv1a64:%016llx\"}\n",
                 i, step->m_nWidth, step->m_nHeight, step->m_nBitCount, step->m_nHotspotX, step->m_nHotspotY, step->m_nRate,
                 static_cast<unsigned long long>(HashPixels(step->m_dib.m_hDib)));
        Print(text);
        delete step;
    }
    return count ? 0 : 1;
}

int Usage()
{
    PrintError("usage: iconprobe [--png DIR] [--resave OUT] FILE, or iconprobe FILE FILE...");
    return 1;
}

// The lines of one file; false when it gave no icon or an output could not be written.
bool ProbeFile(const CString& file, const CString& pngFolder, const CString& resavePath)
{
    if (GetFileKind(file) == FILEKIND_ANI) return ProbeAnimatedCursor(file) == 0;
    CObArray icons;
    const int count = LoadIconFileByContent(file, icons);
    bool failed = count == 0;
    if (failed) PrintError("no icon could be read from " + file.ToUtf8());
    for (int i = 0; i < count; ++i) {
        CIconGroup* icon = static_cast<CIconGroup*>(icons.GetAt(i));
        std::string line = "{\"icon\":" + std::to_string(i) + ",\"name\":" + JsonString(icon->m_strName) +
                           ",\"kind\":\"" + (icon->m_nKind ? "mac" : "windows") + "\"" + DescribeResource(*icon) +
                           ",\"images\":[";
        for (int j = 0; j < icon->GetImageCount(); ++j) {
            const CQvIcon* image = icon->GetImage(j);
            HGLOBAL dib = DecodeImage(*image);
            line += (j ? "," : "") + DescribeImage(*image, dib);
            if (!pngFolder.IsEmpty()) {
                CString name;
                name.Format(u"%s\\%d-%d.png", pngFolder.GetString(), i, j);
                if (!dib || !WriteIconImagePngFile(*image, name)) {
                    PrintError("cannot write " + name.ToUtf8());
                    failed = true;
                }
            }
            if (dib) GlobalFree(dib);
        }
        Print(line + "]}\n");
    }
    if (count && !resavePath.IsEmpty() && !Resave(*static_cast<CIconGroup*>(icons.GetAt(0)), resavePath)) {
        PrintError("cannot write " + resavePath.ToUtf8());
        failed = true;
    }
    for (int i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons.GetAt(i));
    return !failed;
}

int Run(int argc, WCHAR** argv)
{
    CString pngFolder, resavePath;
    std::vector<CString> files;
    for (int i = 1; i < argc; ++i) {
        const CString arg(argv[i]);
        if (arg == u"--png" && i + 1 < argc) pngFolder = ToWindowsPath(argv[++i]);
        else if (arg == u"--resave" && i + 1 < argc) resavePath = ToWindowsPath(argv[++i]);
        else if (arg.GetLength() && arg[0] != u'-') files.push_back(ToWindowsPath(argv[i]));
        else return Usage();
    }
    if (files.empty() || (files.size() > 1 && (!pngFolder.IsEmpty() || !resavePath.IsEmpty()))) return Usage();
    if (!pngFolder.IsEmpty()) CreateDirectoryW(pngFolder, nullptr);
    if (files.size() == 1) return ProbeFile(files[0], pngFolder, resavePath) ? 0 : 1;
    // several files: each one's lines follow a line naming it as it was given
    bool failed = false;
    for (size_t i = 0; i < files.size(); ++i) {
        Print("{\"file\":" + JsonString(CString(argv[i + 1])) + "}\n");
        failed |= !ProbeFile(files[i], CString(), CString());
    }
    return failed ? 1 : 0;
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    try {
        return Run(argc, argv);
    } catch (...) {
        PrintError("unexpected failure");
        return 1;
    }
}
