/*
 * Runs an XML-like macro that builds a folder of icon image files out of layered pictures.
 * RunIconPackMacro reads the pack settings, then hands each ICON text to RunMacroIconObject, which
 * passes its INCLUDE texts in order to MakeMacroIconImage and saves the resulting canvas. Layers
 * share that one canvas: the first one loaded gives it its size, and later ones are blended over
 * it. The margin and overlay folder travel through globals, so they must be set before any icon is
 * made. Problems are reported to the compile log, and a failed layer or icon does not stop the
 * ones after it.
 */
#include "iconmodel/templates/IconPackMacro.h"
#include "common/CompileLog.h"
#include "common/PathUtils.h"
#include "fx/Collections.h"
#include "iconmodel/templates/TagText.h"
#include "image/Adjust.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "image/Geometry.h"
#include "image/PackedDib.h"
#include "image/codecs/ImageLibrary.h"
#include "globals/AppSettings.h"
#include <algorithm>

// Reset by each RunIconPackMacro and read only for layers with a non-zero ALIGN, where it is
// clamped at the point of use.
int g_macroMargin = 0;
CString g_macroOverlayFolder;

namespace {

// Offsets (X, Y) are kept within a layer's width either way.
constexpr int kOffsetLimit = 32;
// Bounds of the values a macro gives unchecked: positions and margins stay far inside int range,
// and the effects get values they are defined for.
constexpr long long kPositionLimit = 1 << 20;
constexpr int kMarginLimit = 65536;
constexpr int kHotLimit = 127;            // input levels HOT .. 255 - HOT stay ordered
constexpr int kLightMin = -100, kLightMax = 255 * 150;  // black .. every value white

// The lookup's result is ignored: value starts as the default, which stands unless the call
// changes it.
int GetTagInt(LPCWSTR text, LPCWSTR tag, int defaultValue)
{
    int value = defaultValue;
    GetXmlElementInt(text, tag, value);
    return value;
}

// A path that would reach another machine; the macro reads only local files.
bool IsNetworkPath(const CString& path)
{
    // Either slash counts in either place, so "//host/a.png" is caught as well as the backslash
    // form, while "C:\a.png" is not.
    const WCHAR a = path.GetAt(0), b = path.GetAt(1);
    return (a == u'\\' || a == u'/') && (b == u'\\' || b == u'/');
}

// The shared frame of the effects: the whole 24- or 32-bit image through a 32-bit section.
void RunEffect(CDIB& dib, const std::function<BOOL(HBITMAP)>& work)
{
    // An image of another depth is left as it is, without a message.
    const int bits = dib.GetBitCount();
    if (bits != 24 && bits != 32) return;
    RunOnDibArea(dib.m_hDib, -1, -1, -1, -1, false, work);
}

// The image saved in the format its extension names; only known extensions are written.
BOOL SaveMacroImage(const CDIB& canvas, LPCWSTR path, const CString& extension)
{
    // The writers return 0 for success. The extension must already be in lower case, as the
    // comparisons are exact.
    if (extension == u"png") return SaveDibAsPng(canvas.m_hDib, canvas.m_nDpi, path) == 0;
    if (extension == u"bmp") return WriteBmpFile(path, canvas.m_hDib, canvas.m_nDpi, TRUE) == 0;
    if (extension == u"jpg" || extension == u"jpeg") {
        // JPEG has no alpha channel, so a copy is brought down to 24 bits against white; the
        // canvas itself is const here.
        CDIB flat(canvas);
        if (!flat.ConvertTo24Bits(RGB(255, 255, 255))) return FALSE;
        return SaveDibAsJpeg(flat.m_hDib, AppSettings.jpegQuality, path) == 0;
    }
    return FALSE;
}

// Keep this list in step with the branches of SaveMacroImage: a format known only here would pass
// the check at the start and then fail on every icon.
bool IsKnownExtension(const CString& extension)
{
    return extension == u"png" || extension == u"bmp" || extension == u"jpg" || extension == u"jpeg";
}

// Opaque parts of a 32-bit mask picture become holes: each alpha a turns into 255 - a, which then
// multiplies the canvas's alpha under the layer.
void ApplyCompanionMask(CDIB& canvas, const CString& layerPath, int x, int y)
{
    // For "star.PNG" the mask is "star.mask.png" in the same folder; without that file the canvas
    // stays unmasked.
    const CString maskPath = RemoveExtension(layerPath) + u".mask." + GetExtensionLower(GetFileNamePart(layerPath));
    if (!FileExists(maskPath)) return;
    CDIB mask;
    mask.SetDib(LoadImageFileToDib(maskPath));
    if (mask.GetBitCount() != 32) return;
    {
        // The inner scope ends the lock before the mask is handed to MaskWithImageAt.
        DibLock lock(mask.m_hDib);
        if (!lock.IsValidInfo() || lock.Info()->biCompression != BI_RGB) return;
        // Rows of 32-bit pixels have no padding, so one running index covers the picture. The
        // height is negative in a top-down DIB, hence the abs.
        const size_t count = static_cast<size_t>(lock.Info()->biWidth) * std::abs(lock.Info()->biHeight);
        BYTE* p = lock.Pixels();
        for (size_t i = 0; i < count; ++i) p[i * 4 + 3] = static_cast<BYTE>(255 - p[i * 4 + 3]);
    }
    canvas.MaskWithImageAt(mask, x, y);
}

}  // namespace

// Refuses whatever could lead out of the output folder: separators, a drive colon, and ".."
// anywhere, so even "a..b" fails. "star.v2" passes.
BOOL IsMacroOutputName(LPCWSTR name)
{
    const CString text(name);
    if (text.IsEmpty()) return FALSE;
    if (text.Find(u"..") >= 0) return FALSE;
    bool onlyDots = true;
    for (int i = 0; i < text.GetLength(); ++i) {
        const WCHAR c = text[i];
        if (c == u'\\' || c == u'/' || c == u':') return FALSE;
        // Windows drops trailing dots and spaces, so a name made only of these would not name an
        // entry of its own.
        if (c != u'.' && c != u' ') onlyDots = false;
    }
    return !onlyDots;
}

void ApplyGreyEffect(CDIB& dib)
{
    RunEffect(dib, [](HBITMAP section) { return GrayscaleBitmap(section) && AdjustBitmapLevels(section, 20, 255); });
}

void ApplyHotEffect(CDIB& dib, int value)
{
    // HOT 10 gives input levels 10 to 245; HOT 200 is cut to 127 and gives 127 to 128, still in
    // order.
    const int hot = std::clamp(value, 0, kHotLimit);
    RunEffect(dib, [hot](HBITMAP section) { return AdjustBitmapLevels(section, hot, 255 - hot); });
}

void ApplyHueEffect(CDIB& dib, int value)
{
    // The remainder keeps its sign: 400 becomes 40 and -400 becomes -40.
    const int degrees = value % 360;  // a whole turn changes nothing
    RunEffect(dib, [degrees](HBITMAP section) { return ShiftBitmapHue(section, degrees); });
}

void ApplyLightEffect(CDIB& dib, int value)
{
    const int light = std::clamp(value, kLightMin, kLightMax);
    RunEffect(dib, [light](HBITMAP section) { return AdjustBitmapBrightness(section, light); });
}

// Adds one layer to the canvas. FALSE means the layer was left out; the canvas then keeps what
// earlier layers put there.
BOOL MakeMacroIconImage(CDIB& canvas, BOOL dynamicScale, LPCWSTR includeText, LPCWSTR macroFolder, LPCWSTR iconName)
{
    CString file;
    if (!GetXmlElement(includeText, u"FILE", u"", file) || file.IsEmpty()) {
        AddCompileErrorFormat(u"No FILE in icon object %s.", iconName);
        return FALSE;
    }
    int x = std::clamp(GetTagInt(includeText, u"X", 0), -kOffsetLimit, kOffsetLimit);
    int y = std::clamp(GetTagInt(includeText, u"Y", 0), -kOffsetLimit, kOffsetLimit);
    const int align = GetTagInt(includeText, u"ALIGN", 0);
    const int grey = GetTagInt(includeText, u"GREY", 0);
    const int hot = GetTagInt(includeText, u"HOT", 0);
    const int hue = GetTagInt(includeText, u"HUE", 0);
    const int light = GetTagInt(includeText, u"LIGHT", 0);
    const int hclip = std::clamp(GetTagInt(includeText, u"HCLIP", 100), 0, 100);
    const int vclip = std::clamp(GetTagInt(includeText, u"VCLIP", 100), 0, 100);

    CString layerPath = CString(macroFolder) + u"\\" + file;
    layerPath.Replace(u"%OV_FOLDER%", g_macroOverlayFolder);
    // The tag values are tested, not the joined path, because the macro folder in front would hide
    // their leading slashes. This has to come before the load, which would already reach the other
    // machine.
    if (IsNetworkPath(file) || IsNetworkPath(g_macroOverlayFolder)) {
        AddCompileErrorFormat(u"Network path %s refused in icon object %s.", layerPath, iconName);
        return FALSE;
    }
    CDIB layer;
    layer.SetDib(LoadImageFileToDib(layerPath));
    if (layer.IsEmpty()) {
        AddCompileErrorFormat(u"Unable to open %s include file in icon object %s.", layerPath, iconName);
        return FALSE;
    }
    const int layerWidth = layer.GetWidth(), layerHeight = layer.GetHeight();
    // With scaling on, offsets count in 32nds of the layer's size: X 4 on a layer 256 wide moves
    // it 32 pixels. The division truncates, so X 1 on a 16-pixel layer moves nothing.
    if (dynamicScale) {
        x = x * layerWidth / 32;
        y = y * layerHeight / 32;
    }
    // Effects change the layer before it is blended, so layers already on the canvas are
    // untouched. They run in this fixed order whatever the order of the tags, and 0 leaves an
    // effect out.
    if (grey) ApplyGreyEffect(layer);
    if (hot) ApplyHotEffect(layer, hot);
    if (hue) ApplyHueEffect(layer, hue);
    if (light) ApplyLightEffect(layer, light);

    if (canvas.IsEmpty()) {
        HGLOBAL blank = CreateDib(layerWidth, layerHeight, 32);
        if (!blank) return FALSE;
        canvas.SetDib(blank);
        canvas.m_nDpi = layer.m_nDpi;
    }
    const long long w = canvas.GetWidth(), h = canvas.GetHeight();
    // A non-zero ALIGN replaces X and Y altogether and places the layer by the box of its content
    // rather than its full size. The sums use long long so that large sizes and margins cannot
    // overflow.
    if (align != 0) {
        RECT box = {0, 0, 0, 0};
        TrimDib32ToContent(layer.m_hDib, &box);
        const long long l = box.left, t = box.top, r = box.right, b = box.bottom;
        // HCLIP and VCLIP shrink the area aligned to, by the same amount on both sides: width 64
        // with HCLIP 50 gives an inset of (64 - 32) / 2 = 16.
        const long long mx = hclip < 100 ? (w - w * hclip / 100) / 2 : 0;
        const long long my = vclip < 100 ? (h - h * vclip / 100) / 2 : 0;
        const long long m = std::clamp(g_macroMargin, -kMarginLimit, kMarginLimit);
        long long px = 0, py = 0;
        // 1 to 4 are the corners, clockwise from top left. With w 64, r 40, no inset and margin 2,
        // case 2 gives px 21, so the content's right edge lands at 61. An unlisted value leaves
        // the layer at 0, 0.
        switch (align) {
        case 1: px = mx - l + m; py = my - t + m; break;
        case 2: px = w - r - mx - m - 1; py = my - t + m; break;
        case 3: px = w - r - mx - m - 1; py = h - b - my - m - 1; break;
        case 4: px = mx - l + m; py = h - b - my - m - 1; break;
        // 14 and 23 sit at the left and right edge, centred vertically, and ignore margin and
        // clip. With h 64, t 10 and b 30, py is 64 - 22 - 30 - 1 = 11, which puts the content at
        // 21 to 41.
        case 14: px = -l; py = h - (h + t - b) / 2 - b - 1; break;
        case 23: px = w - r - 1; py = h - (h + t - b) / 2 - b - 1; break;
        default: break;
        }
        x = static_cast<int>(std::clamp(px, -kPositionLimit, kPositionLimit));
        y = static_cast<int>(std::clamp(py, -kPositionLimit, kPositionLimit));
    }
    // The mask must cut the canvas before the blend; afterwards it would cut holes in the new
    // layer too.
    ApplyCompanionMask(canvas, layerPath, x, y);
    canvas.BlendImageAt(layer, x, y);
    return TRUE;
}

BOOL RunMacroIconObject(BOOL dynamicScale, LPCWSTR iconText, LPCWSTR macroFolder, LPCWSTR outputFolder,
                        LPCWSTR extension)
{
    CString name;
    if (!GetXmlElement(iconText, u"NAME", u"", name) || name.IsEmpty()) {
        AddCompileError(u"No NAME in icon object.");
        return FALSE;
    }
    // Checked before the name becomes part of outputPath.
    if (!IsMacroOutputName(name)) {
        AddCompileErrorFormat(u"Icon object name %s refused: it must be a plain file name.", name);
        return FALSE;
    }
    const CString outputPath = CString(outputFolder) + u"\\" + name + u"." + extension;
    CStringArray includes;
    GetXmlElementList(iconText, u"INCLUDE", &includes);
    if (includes.GetSize() == 0) {
        AddCompileErrorFormat(u"No INCLUDE defined in icon object %s.", name);
        return FALSE;
    }
    CDIB canvas;
    // Results are ignored on purpose of the loop going on: one layer that loads is enough for the
    // icon to be saved.
    for (INT_PTR i = 0; i < includes.GetSize(); ++i)
        MakeMacroIconImage(canvas, dynamicScale, includes[i], macroFolder, name);
    if (canvas.IsEmpty()) {
        AddCompileErrorFormat(u"No image saved for icon object %s (null HDIB).", name);
        return FALSE;
    }
    // Only the format test uses lower case; the file name keeps the extension as the macro wrote
    // it, so "PNG" gives "star.PNG".
    CString lowerExtension(extension);
    lowerExtension.MakeLower();
    if (!SaveMacroImage(canvas, outputPath, lowerExtension)) {
        AddCompileErrorFormat(u"Cannot save %s for icon object %s.", outputPath, name);
        return FALSE;
    }
    return TRUE;
}

// TRUE means the macro ran to its end, not that every icon was saved; failures of single icons
// appear only in the compile log.
BOOL RunIconPackMacro(LPCWSTR path)
{
    // Cleared first, so that a macro without MARGIN or OV_FOLDER does not inherit them from the
    // run before.
    g_macroMargin = 0;
    g_macroOverlayFolder.Empty();
    const CString text = ReadTextFile(path);
    if (text.IsEmpty()) {
        AddCompileErrorFormat(u"Cannot open file %s", path);
        return FALSE;
    }
    CString macro;
    if (!GetXmlElement(text, u"MACRO", u"", macro)) {
        AddCompileError(u"No MACRO object defined.");
        return FALSE;
    }
    AddCompileMessage(u"Starting Macro...");
    CString pack;
    if (GetXmlElement(macro, u"MAKE_ICON_PACK", u"", pack)) {
        CString name, format, dynamic, overlay;
        if (!GetXmlElement(pack, u"NAME", u"", name) || name.IsEmpty()) name = u"Untitled Icon Pack";
        if (!GetXmlElement(pack, u"FORMAT", u"", format) || format.IsEmpty()) format = u"png";
        GetXmlElement(pack, u"DYNAMIC_SCALE", u"", dynamic);
        // Scaling is on unless the tag says "no" in any case; a missing tag leaves it on.
        const BOOL dynamicScale = dynamic.CompareNoCase(u"no") != 0;
        GetXmlElementInt(pack, u"MARGIN", g_macroMargin);
        GetXmlElementInt(pack, u"TRIM_TOLERANCE", g_trimTolerance);
        if (GetXmlElement(pack, u"OV_FOLDER", u"", overlay)) g_macroOverlayFolder = overlay;

        AddCompileMessageFormat(u"Making Icon Pack \"%s\"...", name);
        // Name and format are both checked before the folder is created, so a refused pack leaves
        // nothing on disk.
        if (!IsMacroOutputName(name)) {
            AddCompileErrorFormat(u"Icon pack name %s refused: it must be a plain folder name.", name);
            return FALSE;
        }
        CString lowerFormat(format);
        lowerFormat.MakeLower();
        if (!IsKnownExtension(lowerFormat)) {
            AddCompileErrorFormat(u"Image format %s refused: use png, bmp, jpg or jpeg.", format);
            return FALSE;
        }
        const CString macroFolder = GetFolderPart(path);
        const CString outputFolder = macroFolder + u"\\" + name;
        if (!FolderExists(outputFolder)) CreateFolderPath(outputFolder);

        CStringArray icons;
        GetXmlElementList(pack, u"ICON", &icons);
        if (icons.GetSize() == 0) {
            AddCompileError(u"No ICON objects.");
            return FALSE;
        }
        for (INT_PTR i = 0; i < icons.GetSize(); ++i)
            RunMacroIconObject(dynamicScale, icons[i], macroFolder, outputFolder, format);
    }
    AddCompileMessage(u"End of Macro...");
    return TRUE;
}
