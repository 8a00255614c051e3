// The swatch list, the swatch-file records, the swatch-file reader and writer, and the choice of
// reader by extension.
#include "colors/Swatches.h"
#include "colors/ColorFileBytes.h"
#include "common/AtomicFile.h"
#include "common/ColorConv.h"
#include "common/PathUtils.h"
#include <algorithm>

// Keeps a list of heap-allocated swatches and moves it to and from swatch files. LoadFromFile
// picks a reader by extension; for a swatch file, ReadSwatchBytes checks the header, then has
// CSwatch::ReadRecord decode record after record and appends the results through AddSwatch. Saving
// goes the other way: WriteRecord appends each swatch to a byte vector, and the file is written
// only once that vector is complete. The list owns its swatches and deletes them, so a pointer
// must never be in two lists.
IMPLEMENT_DYNAMIC(CSwatches, CObArray)

namespace {

// Colour spaces of swatch records.
enum : WORD { kSpaceRgb = 0, kSpaceHsb = 1, kSpaceCmyk = 2, kSpaceGrey = 8 };
const size_t kRecordValues = 10;    // colour space and four values
// With the zero added the count is at most 255, the largest value its byte can hold.
const int kMaxNameBytes = 254;      // the count byte also counts the terminating zero
const int kMaxNameChars = 258;

WORD ReadU16BE(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }

void PutU16BE(std::vector<BYTE>& out, unsigned v)
{
    out.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
    out.push_back(static_cast<BYTE>(v & 0xFF));
}

// TRUE when the whole record starting at pos lies within the bytes.
bool RecordComplete(const BYTE* data, size_t size, size_t pos, BOOL withoutName)
{
    // Testing pos first keeps the unsigned subtraction from wrapping round.
    if (pos > size || size - pos < kRecordValues) return false;
    if (withoutName) return true;
    const size_t at = pos + kRecordValues;
    // data[at] is the name's byte count. With size 20 and pos 4, at is 14 and five bytes follow
    // it, so a count up to 5 passes.
    return at < size && size - at - 1 >= data[at];
}

int ClampChannel(double v)
{
    // The cast drops the fraction: 254.9 gives 254.
    const int c = static_cast<int>(v);
    return c < 0 ? 0 : (c > 255 ? 255 : c);
}

}  // namespace

CSwatch::CSwatch(int r, int g, int b, LPCWSTR swatchName, int swatchKind)
    : red(r), green(g), blue(b), name(swatchName ? swatchName : u""), kind(swatchKind)
{
}

BOOL CSwatch::ReadRecord(const BYTE* data, size_t size, size_t& pos, BOOL withoutName)
{
    // Moving pos to the end stops a caller that loops on it from reading the same cut record
    // again.
    if (!data || pos > size || size - pos < kRecordValues) {
        pos = size;
        return FALSE;
    }
    const BYTE* p = data + pos;
    const WORD space = ReadU16BE(p);
    const double v1 = ReadU16BE(p + 2), v2 = ReadU16BE(p + 4), v3 = ReadU16BE(p + 6), v4 = ReadU16BE(p + 8);
    size_t next = pos + kRecordValues;
    CString readName;
    if (!withoutName) {
        if (next >= size) {
            pos = size;
            return FALSE;
        }
        const size_t n = data[next++];
        if (size - next < n) {
            pos = size;
            return FALSE;
        }
        // the text up to the first zero; a missing zero ends the name at the count
        const size_t len = std::find(data + next, data + next + n, 0) - (data + next);
        if (len > 0) {
            // The first call only measures. As the length is passed explicitly no terminator is
            // converted; the u16string supplies the one c_str needs.
            const int chars = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(data + next),
                                                  static_cast<int>(len), nullptr, 0);
            if (chars > 0) {
                std::u16string text(chars, u'\0');
                MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(data + next), static_cast<int>(len),
                                    text.data(), chars);
                readName = text.c_str();
            }
        }
        // Steps over the whole counted name even when a zero ended the text early, so the next
        // record starts at the right byte.
        next += n;
    }
    // Set before the colour space is examined, so a record of an unknown space is also passed.
    pos = next;

    BOOL known = TRUE;
    int r = 0, g = 0, b = 0, k = 0;
    switch (space) {
    case kSpaceRgb:
        // The high byte is the channel: 0x8000 gives 128.
        r = static_cast<int>(v1) >> 8;
        g = static_cast<int>(v2) >> 8;
        b = static_cast<int>(v3) >> 8;
        break;
    case kSpaceHsb: {
        double h = v1 / 65535.0;
        // A value of 65535 is a full turn, the same hue as 0.
        if (h >= 1.0) h = 0.0;
        double rr = 0, gg = 0, bb = 0;
        HslToRgb(h, v2 / 65535.0, v3 / 65535.0, rr, gg, bb);
        r = ClampChannel(rr * 255);
        g = ClampChannel(gg * 255);
        b = ClampChannel(bb * 255);
        // Makes WriteRecord save the swatch as HSB again; CMYK and grey records keep 0 and are
        // saved as RGB.
        k = 1;
        break;
    }
    case kSpaceCmyk: {
        // The stored values are inverted: 65535 means no ink and 0 full ink. Four values of 65535
        // therefore give white, and a fourth value of 0 gives black whatever the others are.
        auto ink = [](double v) { return std::clamp(1.0 - v / 65535.0, 0.0, 1.0); };
        const double c = ink(v1), m = ink(v2), y = ink(v3), kk = ink(v4);
        r = ClampChannel(255 * (1 - (c * (1 - kk) + kk)));
        g = ClampChannel(255 * (1 - (m * (1 - kk) + kk)));
        b = ClampChannel(255 * (1 - (y * (1 - kk) + kk)));
        break;
    }
    // The scale runs from 0 for white to 10000 for black; 5000 gives 127.
    case kSpaceGrey:
        // values past 10000 would be darker than black: they stay black
        r = g = b = ClampChannel(255 * (1 - v1 / 10000.0));
        break;
    default:
        known = FALSE;
        readName.Empty();
        break;
    }
    // The members change only here, after the early returns, so a cut record leaves the swatch as
    // it was.
    red = r;
    green = g;
    blue = b;
    kind = k;
    name = readName;
    return known;
}

std::vector<BYTE> SwatchNameBytes(LPCWSTR text)
{
    std::vector<BYTE> bytes;
    if (!text) return bytes;
    std::u16string s(text);
    if (s.size() > static_cast<size_t>(kMaxNameChars)) {
        size_t cut = kMaxNameChars;
        if (cut > 0 && s[cut - 1] >= 0xD800 && s[cut - 1] <= 0xDBFF) --cut;   // keep a surrogate pair whole
        s.resize(cut);
    }
    // character by character (a surrogate pair as one), so the cut never splits a character
    size_t i = 0;
    while (i < s.size()) {
        const size_t units = (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size()) ? 2 : 1;
        char buf[16];
        const int n = WideCharToMultiByte(CP_ACP, 0, s.data() + i, static_cast<int>(units), buf, sizeof buf, nullptr,
                                          nullptr);
        if (n <= 0) break;
        // Ends at the first character that does not fit rather than trying later ones: with 253
        // bytes used, a two-byte character is dropped and the name stays at 253.
        if (bytes.size() + n > static_cast<size_t>(kMaxNameBytes)) break;
        bytes.insert(bytes.end(), buf, buf + n);
        i += units;
    }
    return bytes;
}

BOOL CSwatch::WriteRecord(std::vector<BYTE>& out) const
{
    WORD v1, v2, v3;
    if (kind == 0) {
        // The channel goes into the high byte, where ReadRecord finds it, so RGB colours come back
        // exactly.
        v1 = static_cast<WORD>((red & 0xFF) << 8);
        v2 = static_cast<WORD>((green & 0xFF) << 8);
        v3 = static_cast<WORD>((blue & 0xFF) << 8);
    } else if (kind == 1) {
        // hue and saturation that the conversion leaves unset (greys, black) are written as 0
        double h = 0, s = 0, l = 0;
        RgbToHsl((red & 0xFF) / 255.0, (green & 0xFF) / 255.0, (blue & 0xFF) / 255.0, h, s, l);
        v1 = static_cast<WORD>(std::clamp(h, 0.0, 1.0) * 65535);
        v2 = static_cast<WORD>(std::clamp(s, 0.0, 1.0) * 65535);
        v3 = static_cast<WORD>(std::clamp(l, 0.0, 1.0) * 65535);
    } else {
        // Nothing has been appended yet, so out still ends on a whole record.
        return FALSE;
    }
    // The kinds 0 and 1 equal the codes of the RGB and HSB spaces, so the kind is written as it
    // is.
    PutU16BE(out, static_cast<unsigned>(kind));
    PutU16BE(out, v1);
    PutU16BE(out, v2);
    PutU16BE(out, v3);
    // The fourth value, which only CMYK uses, keeps the record at its fixed size.
    PutU16BE(out, 0);
    const std::vector<BYTE> bytes = SwatchNameBytes(name);
    // An empty name gives a count of 1, for the zero alone.
    out.push_back(static_cast<BYTE>(bytes.size() + 1));
    out.insert(out.end(), bytes.begin(), bytes.end());
    out.push_back(0);
    return TRUE;
}

CString FormatHtmlColor(const CSwatch& swatch)
{
    if (!swatch.name.IsEmpty()) return swatch.name;
    return ColorToHexString(swatch.GetColor());
}

CSwatches::~CSwatches()
{
    RemoveAllSwatches();
}

// Ownership passes to the list on every path, so after FALSE the caller must not use or delete the
// pointer.
BOOL CSwatches::AddSwatch(CSwatch* swatch)
{
    if (!swatch) return FALSE;
    if (IsFull()) {
        delete swatch;
        return FALSE;
    }
    Add(swatch);
    return TRUE;
}

BOOL CSwatches::InsertSwatch(INT_PTR position, CSwatch* swatch)
{
    if (!swatch) return FALSE;
    if (IsFull()) {
        delete swatch;
        return FALSE;
    }
    // A negative position inserts at the front and one past the end appends.
    InsertAt(std::clamp<INT_PTR>(position, 0, GetSize()), swatch);
    return TRUE;
}

BOOL CSwatches::AddRgb(int r, int g, int b)
{
    return AddSwatch(new CSwatch(r & 0xFF, g & 0xFF, b & 0xFF));
}

void CSwatches::RemoveAllSwatches()
{
    // The objects go first, because RemoveAll drops the pointers needed to delete them. The cast
    // relies on the list holding nothing but CSwatch objects.
    for (INT_PTR i = 0; i < GetSize(); ++i) delete static_cast<CSwatch*>(GetAt(i));
    RemoveAll();
}

BOOL CSwatches::AppendCopies(const CSwatches* source)
{
    if (!source) return FALSE;
    const INT_PTR count = source->GetSize();   // the source may be this list
    for (INT_PTR i = 0; i < count && !IsFull(); ++i) {
        const CSwatch* s = source->GetSwatch(i);
        // New objects are needed because both lists delete what they hold.
        AddSwatch(new CSwatch(s->red, s->green, s->blue, s->name, s->kind));
    }
    return TRUE;
}

BOOL CSwatches::ReadSwatchBytes(const BYTE* data, size_t size)
{
    if (!data || size < 4) return FALSE;
    const WORD version = ReadU16BE(data);
    const WORD count = ReadU16BE(data + 2);
    // Refused before anything is appended, so the list is unchanged.
    if (version > 1 || count == 0) return FALSE;
    size_t pos = 4;
    for (int i = 0; i < count; ++i) {
        // Reaching the limit counts as success, and the remaining records are ignored.
        if (IsFull()) return TRUE;
        // a record cut by the end of the file ends the reading: the file is damaged
        if (!RecordComplete(data, size, pos, version == 1)) return FALSE;
        CSwatch swatch;
        // RecordComplete has already ruled out a cut record, so FALSE here can only mean an
        // unknown colour space, and the result is ignored to keep the record's place in the list.
        swatch.ReadRecord(data, size, pos, version == 1);   // unknown colour spaces give black
        AddSwatch(new CSwatch(swatch.red, swatch.green, swatch.blue, swatch.name, swatch.kind));
    }
    return TRUE;
}

BOOL CSwatches::WriteSwatchBytes(std::vector<BYTE>& out) const
{
    // The limit of 65535 is also the largest count the 16-bit header field can carry.
    const INT_PTR count = std::min<INT_PTR>(GetSize(), kMaxSwatches);
    out.clear();
    PutU16BE(out, 0);
    PutU16BE(out, static_cast<unsigned>(count));
    for (INT_PTR i = 0; i < count; ++i)
        if (!GetSwatch(i)->WriteRecord(out)) return FALSE;
    return TRUE;
}

BOOL CSwatches::SaveToFile(LPCWSTR path) const
{
    if (!path || !*path) return FALSE;
    std::vector<BYTE> bytes;
    // One swatch of another kind makes the whole save fail here, before the file is touched.
    if (!WriteSwatchBytes(bytes)) return FALSE;
    return WriteFileAtomically(path, bytes.data(), static_cast<DWORD>(bytes.size())) ? TRUE : FALSE;
}

BOOL CSwatches::LoadSwatchFile(LPCWSTR path)
{
    std::vector<BYTE> bytes;
    if (!ReadColorFileBytes(path, bytes)) return FALSE;
    return ReadSwatchBytes(bytes.data(), bytes.size());
}

BOOL CSwatches::LoadFromFile(LPCWSTR path)
{
    if (!path) return FALSE;
    const CString ext = GetExtensionLower(path);
    if (ext == u"pal") return LoadPalFile(path);
    if (ext == u"pa8") return LoadPa8File(path);
    if (ext == u"act" || ext == u"qvct") return LoadColorTable(path);
    if (ext == u"gif" || ext == u"bmp" || ext == u"tif" || ext == u"tiff" || ext == u"pct" || ext == u"pcx")
        return LoadImagePalette(path);
    // Any other extension, or none, ends here; the header check in ReadSwatchBytes then decides
    // whether the content is accepted.
    return LoadSwatchFile(path);
}
