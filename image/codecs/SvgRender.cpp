// SVG drawings rasterised into 32-bit packed bitmaps (see SvgRender.h).
#include "image/codecs/SvgRender.h"
#include "common/PathUtils.h"
#include "common/StringTools.h"
#include "common/TempFiles.h"
#include "fx/Collections.h"
#include "fx/Resource.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include <cmath>
#include <string>
#include <vector>

namespace {

// The CSS step reads lines until their count, 2 per line included, exceeds this.
constexpr int kMaxSvgTextLength = 1048576;
// Files larger than this are not read as SVG text.
constexpr LONGLONG kMaxSvgFileBytes = 0x40000000;

// The file's text decoded by its byte-order mark (UTF-8, UTF-16LE, UTF-16BE), else as UTF-8.
void DecodeSvgBytes(const BYTE* b, size_t n, CString& text);

BOOL ReadSvgFileText(LPCWSTR path, CString& text)
{
    text.Empty();
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    LARGE_INTEGER size = {};
    std::vector<BYTE> bytes;
    BOOL ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart <= kMaxSvgFileBytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                               read == bytes.size());
    }
    CloseHandle(file);
    if (!ok) return FALSE;
    DecodeSvgBytes(bytes.data(), bytes.size(), text);
    return TRUE;
}

// The text of an SVG document's bytes: UTF-16 with its byte-order mark, else UTF-8 (a UTF-8
// byte-order mark skipped).
void DecodeSvgBytes(const BYTE* b, size_t n, CString& text)
{
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        const bool little = b[0] == 0xFF;
        std::u16string units;
        units.reserve((n - 2) / 2);
        for (size_t i = 2; i + 1 < n; i += 2)
            units.push_back(static_cast<char16_t>(little ? (b[i] | (b[i + 1] << 8)) : ((b[i] << 8) | b[i + 1])));
        text = CString(units);
    } else {
        const size_t skip = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
        text = CString::FromUtf8(reinterpret_cast<const char*>(b + skip), static_cast<int>(n - skip));
    }
}

// The UTF-8 bytes librsvg receives: the text, with an encoding named in its XML declaration
// (which no longer describes these bytes) replaced by UTF-8.
std::string ToSvgUtf8(const CString& text)
{
    CString source = text;
    if (source.Left(5) == CString(u"<?xml")) {
        const int end = source.Find(u"?>");
        const int at = source.Find(u"encoding");
        if (end > 0 && at > 0 && at < end) {
            int quote = at;
            while (quote < end && source[quote] != u'"' && source[quote] != u'\'') ++quote;
            const int close = quote < end ? source.Find(source[quote], quote + 1) : -1;
            if (close > quote && close < end) source = source.Left(at) + u"encoding=\"UTF-8\"" + source.Mid(close + 1);
        }
    }
    return source.ToUtf8();
}

// Lines of the text as a line reader gives them (LF ends a line, a CR before it is dropped),
// each followed by CR LF, until the running count passes the limit.
CString JoinLinesUpToLimit(const CString& text)
{
    CString out;
    long long count = 0;
    int pos = 0;
    const int length = text.GetLength();
    while (pos < length && count <= kMaxSvgTextLength) {
        int end = text.Find(u'\n', pos);
        const int next = end < 0 ? length : end + 1;
        if (end < 0) end = length;
        int lineEnd = end;
        if (next == end + 1 && lineEnd > pos && text[lineEnd - 1] == u'\r') --lineEnd;
        out.Append(text.GetString() + pos, lineEnd - pos);
        out += u"\r\n";
        count += (lineEnd - pos) + 2;
        pos = next;
    }
    return out;
}

// The attribute text of one rule's declarations: property="value" followed by a space, for each.
CString DeclarationsToAttributes(const CString& declarations)
{
    CStringArray parts;
    SplitString(declarations, u';', parts);
    CString attributes;
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
        if (parts[i].IsEmpty()) continue;
        CString property, value;
        SplitAtChar(':', property, parts[i], value);
        attributes += property + u"=\"" + value + u"\" ";
    }
    return attributes;
}

// The smaller of the two fitting scales (the height's when they are equal); 0 when the drawing
// has no size.
double FitScale(int boxWidth, int boxHeight, double width, double height)
{
    if (!(width > 0) || !(height > 0)) return 0;
    const double sx = boxWidth / width, sy = boxHeight / height;
    return sx < sy ? sx : sy;
}

// A drawing's size in whole pixels: the nearest whole number, halves up, as librsvg sizes a
// drawing it renders at its own size (10.5 pixels wide are 11, 10.3 are 10). Sizes past any
// bitmap's are held at a bound that every caller refuses.
int SvgPixels(double size)
{
    if (!(size > 0)) return 0;
    return size < (1 << 30) ? static_cast<int>(std::round(size)) : (1 << 30);
}

}  // namespace

SvgImage* ParseSvgText(const CString& text)
{
    const std::string utf8 = ToSvgUtf8(text);
    return native::SvgParse(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
}

SvgImage* ParseSvgFile(LPCWSTR path)
{
    CString text;
    if (!ReadSvgFileText(path, text)) return nullptr;
    return ParseSvgText(text);
}

void DeleteSvgImage(SvgImage* image)
{
    native::SvgFree(image);
}

BOOL GetSvgImageSize(const SvgImage* image, int* width, int* height)
{
    double w = 0, h = 0;
    if (!native::SvgDocumentSize(image, w, h)) return FALSE;
    if (width) *width = SvgPixels(w);
    if (height) *height = SvgPixels(h);
    return TRUE;
}

BOOL ExtractXmlElementText(const CString& text, LPCWSTR tag, LPCWSTR fallback, CString& out)
{
    CString opening, closing;
    opening.Format(u"<%s", tag);
    closing.Format(u"</%s>", tag);
    const int open = text.Find(opening);
    const int close = text.Find(closing);
    if (open < 0 || close < 0) {
        out = fallback;
        return FALSE;
    }
    int pos = text.Find(u'>', open + opening.GetLength());
    if (pos < 0) pos = text.GetLength();
    if (pos == close) {
        out.Empty();
        return TRUE;
    }
    if (pos > close) {
        out = fallback;
        return FALSE;
    }
    out = text.Mid(pos, close - pos);
    return TRUE;
}

CString ExpandSvgCssClasses(LPCWSTR path)
{
    CString whole;
    if (!ReadSvgFileText(path, whole)) return CString();
    return ExpandSvgCssClassesOfText(whole);
}

CString ExpandSvgCssClassesOfText(const CString& whole)
{
    CString text = JoinLinesUpToLimit(whole);
    CString css;
    if (!ExtractXmlElementText(text, u"style", u"", css)) return text;
    css.Remove(u'>');
    css.Remove(u'\t');
    css.Replace(u"\r\n", u"|");
    CStringArray pieces;
    SplitString(css, u'|', pieces);
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
        if (pieces[i].IsEmpty()) continue;
        CString selector, declarations;
        SplitAtChar('{', selector, pieces[i], declarations);
        declarations.Remove(u'}');
        if (selector.IsEmpty() || declarations.IsEmpty()) continue;
        selector.Remove(u'.');
        const CString attributes = DeclarationsToAttributes(declarations);
        text.Replace(u"class=\"" + selector + u"\"", attributes);
    }
    return text;
}

HGLOBAL RasterizeSvgImage(const SvgImage* image, double scale)
{
    int iw = 0, ih = 0;
    if (!GetSvgImageSize(image, &iw, &ih) || !(scale > 0)) return nullptr;
    const double fw = iw * scale, fh = ih * scale;
    if (!(fw >= 1) || !(fh >= 1) || fw > kMaxDibSide || fh > kMaxDibSide) return nullptr;
    const int width = static_cast<int>(fw), height = static_cast<int>(fh);
    if (static_cast<long long>(width) * height >= (1LL << 30) ||
        static_cast<unsigned long long>(width) * height * 4 > kMaxDibPixelBytes)
        return nullptr;
    HGLOBAL dib = CreateDib(width, height, 32);
    if (!dib) return nullptr;
    bool ok;
    {
        DibLock lock(dib);
        const ptrdiff_t stride = static_cast<ptrdiff_t>(width) * 4;
        // the drawing's top row is the bitmap's last stored row
        ok = lock && native::SvgRenderScaled(const_cast<SvgImage*>(image), scale, width, height,
                                             lock.Pixels() + (height - 1) * stride, -stride);
    }
    if (!ok) {
        GlobalFree(dib);
        return nullptr;
    }
    return dib;
}

HGLOBAL LoadSvgFileToDib(LPCWSTR path, double scale)
{
    CString whole;
    if (!ReadSvgFileText(path, whole)) return nullptr;
    return LoadSvgTextToDib(whole, scale);
}

HGLOBAL LoadSvgTextToDib(const CString& whole, double scale)
{
    const CString text = ExpandSvgCssClassesOfText(whole);
    if (text.IsEmpty()) return nullptr;
    SvgImage* image = ParseSvgText(text);
    if (!image) return nullptr;
    HGLOBAL dib = RasterizeSvgImage(image, scale);
    DeleteSvgImage(image);
    return dib;
}

HGLOBAL RasterizeSvgFileToSize(LPCWSTR path, int boxWidth, int boxHeight, int* outWidth, int* outHeight)
{
    CString whole;
    if (!ReadSvgFileText(path, whole)) return nullptr;
    return RasterizeSvgTextToSize(whole, boxWidth, boxHeight, outWidth, outHeight);
}

HGLOBAL RasterizeSvgTextToSize(const CString& whole, int boxWidth, int boxHeight, int* outWidth, int* outHeight)
{
    SvgImage* image = ParseSvgText(whole);
    if (!image) return nullptr;
    int w = 0, h = 0;
    const BOOL sized = GetSvgImageSize(image, &w, &h);
    DeleteSvgImage(image);
    if (!sized) return nullptr;
    if (outWidth) *outWidth = w;
    if (outHeight) *outHeight = h;
    const double scale = FitScale(boxWidth, boxHeight, w, h);
    return scale > 0 ? LoadSvgTextToDib(whole, scale) : nullptr;
}

namespace {

// Renders the text of the "SVG" resource (the language module's first, then the program's) with
// render, straight from the resource's bytes: the same text a file written from them would give,
// without a temporary file's creation, writing, reading and deletion (a few round trips to Wine's
// server each, for every interface picture of the start-up).
template <typename Render>
auto WithSvgResourceText(LPCWSTR name, Render render) -> decltype(render(CString()))
{
    FxResourceBytes res;
    if (!name || !AfxLoadResourceBytes(u"SVG", name, res) || !res.data) return nullptr;
    CString whole;
    DecodeSvgBytes(res.data, res.size, whole);
    return render(whole);
}

}  // namespace

HGLOBAL LoadSvgResourceToDib(LPCWSTR name, double scale)
{
    return WithSvgResourceText(name, [scale](const CString& whole) { return LoadSvgTextToDib(whole, scale); });
}

HGLOBAL LoadSvgResourceByName(LPCWSTR name, double scale)
{
    return LoadSvgResourceToDib(name, scale);
}

HGLOBAL LoadSvgResourceFitted(LPCWSTR name, int boxWidth, int boxHeight, int* outWidth, int* outHeight)
{
    return WithSvgResourceText(name, [&](const CString& whole) {
        return RasterizeSvgTextToSize(whole, boxWidth, boxHeight, outWidth, outHeight);
    });
}

HGLOBAL LoadSvgResourceScaled(LPCWSTR name, int boxWidth, int boxHeight, int frameCount, int* outFrameWidth,
                              int* outHeight)
{
    if (frameCount <= 0) return nullptr;
    return WithSvgResourceText(name, [&](const CString& whole) -> HGLOBAL {
        SvgImage* image = ParseSvgText(whole);
        if (!image) return nullptr;
        double w = 0, h = 0;
        const bool sized = native::SvgDocumentSize(image, w, h);
        DeleteSvgImage(image);
        if (!sized) return nullptr;
        const int frameWidth = static_cast<int>(static_cast<float>(w) / frameCount);
        const int height = SvgPixels(h);
        if (outFrameWidth) *outFrameWidth = frameWidth;
        if (outHeight) *outHeight = height;
        const double scale = FitScale(boxWidth, boxHeight, frameWidth, height);
        return scale > 0 ? LoadSvgTextToDib(whole, scale) : nullptr;
    });
}

HBITMAP LoadSvgResourceToBitmap(LPCWSTR name, double scale)
{
    HGLOBAL dib = LoadSvgResourceToDib(name, scale);
    if (!dib) return nullptr;
    HBITMAP bitmap = DibToDibSection(dib);
    GlobalFree(dib);
    return bitmap;
}

HBITMAP LoadSvgResourceByNameToBitmap(LPCWSTR name, double scale)
{
    return LoadSvgResourceToBitmap(name, scale);
}
