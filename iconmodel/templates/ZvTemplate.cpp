/*
 * Finds project template files, reads their tags and cuts the images they describe out of one
 * source picture. ScanTemplates and FindTemplateFile walk the same folder, the first to fill the
 * global lists, the second to find a file by its number. Loading reads the TEMPLATE element, then
 * makes a format object for each FORMAT element, which parses its keys before it extracts its
 * image. The caller must set m_hSource before Load. Images are global memory handles, and each
 * intermediate one is freed as soon as its successor exists.
 */
#include "iconmodel/templates/ZvTemplate.h"
#include "iconmodel/templates/TagText.h"
#include "image/Geometry.h"
#include "image/PackedDib.h"
#include "image/Resample.h"
#include <algorithm>

// ScanTemplates adds to both lists together, so an index means the same template in each; a
// further scan appends to what is there.
CStringArray g_templatePaths;
CStringArray g_templateNames;

IMPLEMENT_DYNCREATE(CZvTemplateFormat, CObject)
IMPLEMENT_DYNCREATE(CZvTemplate, CObject)

namespace {

// BPP values fall into the depths an image format can have.
int DepthClass(int bpp)
{
    // Depths are rounded up to the next class: 16 becomes 24 and 48 becomes 32, while 0 and
    // negative values become 1.
    if (bpp <= 1) return 1;
    if (bpp <= 4) return 4;
    if (bpp <= 8) return 8;
    if (bpp <= 24) return 24;
    return 32;
}

int CompressionFromText(const CString& text)
{
    if (text.CompareNoCase(u"png") == 0) return kZvCompressPng;
    if (text.CompareNoCase(u"j2k") == 0 || text.CompareNoCase(u"jpeg2000") == 0 || text.CompareNoCase(u"jpeg2k") == 0)
        return kZvCompressJpeg2000;
    // Unknown or missing text means no compression and does not make the format fail.
    return kZvCompressNone;
}

// The non-empty value of a TEMPLATE key.
BOOL GetRequired(LPCWSTR text, LPCWSTR tag, CString& out)
{
    return GetXmlElement(text, tag, u"", out) && !out.IsEmpty();
}

// Calls visit(fullPath) for every file of dataFolder\Templates\*.xml in enumeration order until it
// returns false.
template <class Visit>
void ForEachTemplateFile(LPCWSTR dataFolder, Visit visit)
{
    const CString folder = CString(dataFolder ? dataFolder : u"") + u"Templates\\";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(folder + u"*.xml", &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        // In a do-while loop, continue goes to the condition, so the next file is still fetched.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || data.cFileName[0] == 0) continue;
        if (!visit(folder + data.cFileName)) break;
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

void FreeDib(HGLOBAL& dib)
{
    if (dib) GlobalFree(dib);
    dib = nullptr;
}

// Replaces image by next (freeing the old one); FALSE, and image freed, when next is null.
BOOL Advance(HGLOBAL& image, HGLOBAL next)
{
    // The caller's argument, often computed from image itself, is complete before this call
    // starts, so the old image can go now. When next is null, image ends up null and an early
    // return has nothing left to free.
    FreeDib(image);
    image = next;
    return image != nullptr;
}

}  // namespace

CString ReadTemplateName(LPCWSTR path)
{
    CString templ, name;
    if (!GetXmlElement(ReadTextFile(path), u"TEMPLATE", u"", templ)) return CString();
    // The search is confined to the TEMPLATE content, so a NAME elsewhere in the file does not
    // count.
    GetXmlElement(templ, u"NAME", u"", name);
    return name;
}

int ReadTemplateRef(LPCWSTR path)
{
    CString templ, ref;
    if (!GetXmlElement(ReadTextFile(path), u"TEMPLATE", u"", templ)) return -1;
    if (!GetRequired(templ, u"REF", ref)) return -1;
    return ParseTagInt(ref);
}

void ScanTemplates(LPCWSTR dataFolder)
{
    ForEachTemplateFile(dataFolder, [](const CString& path) {
        const CString name = ReadTemplateName(path);
        if (!name.IsEmpty()) {
            g_templatePaths.Add(path);
            g_templateNames.Add(name);
        }
        return true;
    });
}

CString FindTemplateFile(LPCWSTR dataFolder, int ref)
{
    CString found;
    ForEachTemplateFile(dataFolder, [&](const CString& path) {
        // Each file is read in full until one matches; returning false then ends the walk.
        if (ReadTemplateRef(path) != ref) return true;
        found = path;
        return false;
    });
    return found;
}

// ---------------------------------------------------------------------------------------------

CZvTemplateFormat::~CZvTemplateFormat() { FreeDib(m_hImage); }

BOOL CZvTemplateFormat::Parse(LPCWSTR formatText)
{
    int width = 0, height = 0, bpp = 0;
    if (!GetXmlElementInt(formatText, u"WIDTH", width) || !GetXmlElementInt(formatText, u"HEIGHT", height) ||
        !GetXmlElementInt(formatText, u"BPP", bpp))
        return FALSE;
    // Sizes outside 8 to 1024 are limited, not refused: a WIDTH of 4 gives 8.
    m_nWidth = std::clamp(width, 8, 1024);
    m_nHeight = std::clamp(height, 8, 1024);
    m_nBpp = DepthClass(bpp);

    CString compression;
    GetXmlElement(formatText, u"COMPRESSION", u"", compression);
    m_nCompression = CompressionFromText(compression);

    // Each optional value keeps its initial value when missing; given ones are clamped.
    struct Key { LPCWSTR tag; int* field; bool given; };
    // The order matters: the tests below address the position as entries 0 and 1 and the rectangle
    // as entries 2 to 5.
    Key keys[] = {
        {u"X_POS", &m_nXPos, false},          {u"Y_POS", &m_nYPos, false},
        {u"SRC_X", &m_nSrcX, false},          {u"SRC_Y", &m_nSrcY, false},
        {u"SRC_WIDTH", &m_nSrcWidth, false},  {u"SRC_HEIGHT", &m_nSrcHeight, false},
        {u"BASE_WIDTH", &m_nBaseWidth, false}, {u"BASE_HEIGHT", &m_nBaseHeight, false},
        {u"BASE_MARGIN_STRIP", &m_nBaseMarginStrip, false},
    };
    for (Key& key : keys) {
        int value = 0;
        key.given = GetXmlElementInt(formatText, key.tag, value) != FALSE;
        if (key.given) *key.field = std::clamp(value, 0, 4096);
    }
    // A complete position wins over a rectangle. The losing set is put back to -1, even if partly
    // given, because ExtractImage chooses its way by the signs of these members.
    if (keys[0].given && keys[1].given) {
        m_nSrcX = m_nSrcY = m_nSrcWidth = m_nSrcHeight = -1;
        return TRUE;
    }
    if (keys[2].given && keys[3].given && keys[4].given && keys[5].given) {
        m_nXPos = m_nYPos = -1;
        return TRUE;
    }
    return FALSE;
}

BOOL CZvTemplateFormat::ExtractImage(HGLOBAL source)
{
    // The high bit of GetAsyncKeyState tells that the key is down at this moment.
    const BOOL keys = (GetAsyncKeyState(VK_SHIFT) & 0x8000) || (GetAsyncKeyState(VK_CONTROL) & 0x8000);
    return ExtractImage(source, keys);
}

BOOL CZvTemplateFormat::ExtractImage(HGLOBAL source, BOOL exactReduction)
{
    if (!source) return FALSE;
    const void* header = GlobalLock(source);
    if (!header) return FALSE;
    const int sourceWidth = DibWidth(header);
    // A DIB stored top-down has a negative height; the bounds checks need the number of rows.
    const int sourceHeight = std::abs(static_cast<int>(DibHeight(header)));
    GlobalUnlock(source);
    // From here on a failure leaves the format without an image, not with the previous one.
    FreeDib(m_hImage);

    if (m_nXPos >= 0 && m_nYPos >= 0) {
        if (m_nXPos + m_nWidth > sourceWidth || m_nYPos + m_nHeight > sourceHeight) return FALSE;
        // The crop corners are inclusive: X_POS 10 with WIDTH 16 covers columns 10 to 25.
        m_hImage = CropDib(source, m_nXPos, m_nYPos, m_nXPos + m_nWidth - 1, m_nYPos + m_nHeight - 1);
        return m_hImage != nullptr;
    }
    // A rectangle without pixels holds no image.
    if (m_nSrcX < 0 || m_nSrcY < 0 || m_nSrcWidth <= 0 || m_nSrcHeight <= 0) return FALSE;
    if (m_nSrcX + m_nSrcWidth > sourceWidth || m_nSrcY + m_nSrcHeight > sourceHeight) return FALSE;
    HGLOBAL image = CropDib(source, m_nSrcX, m_nSrcY, m_nSrcX + m_nSrcWidth - 1, m_nSrcY + m_nSrcHeight - 1);
    if (!image) return FALSE;

    // With a design size given, the reduction goes through it: SRC_WIDTH 512, BASE_WIDTH 56 and a
    // strip of 4 give 56 columns, then columns 4 to 51, which are 48. A WIDTH of 48 then needs no
    // further step; another width is reached by nearest-pixel resizing. Otherwise the rectangle is
    // resampled straight to the format's size.
    if (m_nBaseWidth != 0 && m_nBaseHeight != 0 && exactReduction) {
        if ((m_nBaseWidth != m_nSrcWidth || m_nBaseHeight != m_nSrcHeight) &&
            !Advance(image, ResampleDib(image, m_nBaseWidth, m_nBaseHeight)))
            return FALSE;
        const int m = m_nBaseMarginStrip;
        // A strip that would leave no pixels is ignored, such as 28 on a base of 56.
        if (m > 0 && m_nBaseWidth - 2 * m > 0 && m_nBaseHeight - 2 * m > 0) {
            if (!Advance(image, CropDib(image, m, m, m_nBaseWidth - m - 1, m_nBaseHeight - m - 1))) return FALSE;
            // The base members now hold the stripped size, which the comparison with the format's
            // size below relies on.
            m_nBaseWidth -= 2 * m;
            m_nBaseHeight -= 2 * m;
        }
        if ((m_nBaseWidth != m_nWidth || m_nBaseHeight != m_nHeight) &&
            !Advance(image, ResizeDibNearest(image, m_nWidth, m_nHeight)))
            return FALSE;
    } else if ((m_nSrcWidth != m_nWidth || m_nSrcHeight != m_nHeight) &&
               !Advance(image, ResampleDib(image, m_nWidth, m_nHeight))) {
        return FALSE;
    }
    // Ownership passes to the member here; the destructor or the next extraction frees it.
    m_hImage = image;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------

CZvTemplate::~CZvTemplate()
{
    // The array holds bare pointers, so the formats are deleted one by one; pointers obtained from
    // GetFormat end with the template.
    for (INT_PTR i = 0; i < m_formats.GetSize(); ++i) delete m_formats.GetAt(i);
    m_formats.RemoveAll();
    FreeDib(m_hSource);
}

// The -1 stands for no choice made: each format then looks at the keyboard itself.
BOOL CZvTemplate::Load(LPCWSTR path) { return LoadWith(path, -1); }

BOOL CZvTemplate::Load(LPCWSTR path, BOOL exactReduction) { return LoadWith(path, exactReduction ? 1 : 0); }

BOOL CZvTemplate::LoadWith(LPCWSTR path, int exactReduction)
{
    const CString text = ReadTextFile(path);
    if (text.IsEmpty()) return FALSE;
    CString templ, ref, type, os;
    if (!GetXmlElement(text, u"TEMPLATE", u"", templ)) return FALSE;
    if (!GetRequired(templ, u"REF", ref)) return FALSE;
    m_nRef = ParseTagInt(ref);
    if (!GetRequired(templ, u"NAME", m_strName)) return FALSE;
    if (!GetRequired(templ, u"TYPE", type)) return FALSE;
    // Lower-casing makes the comparison ignore case, so "Icon" is accepted; any other word fails
    // the load.
    type.MakeLower();
    if (type == u"icon") m_nType = kTemplateTypeIcon;
    else if (type == u"project") m_nType = kTemplateTypeProject;
    else return FALSE;
    if (!GetRequired(templ, u"TARGET_OS", os)) return FALSE;
    os.MakeLower();
    if (os == u"windows") m_nTargetOs = kTargetWindows;
    else if (os == u"macintosh") m_nTargetOs = kTargetMacintosh;
    else if (os == u"linux") m_nTargetOs = kTargetLinux;
    else return FALSE;

    CStringArray formats;
    GetXmlElementList(templ, u"FORMAT", &formats);
    if (formats.GetSize() == 0) return FALSE;
    for (INT_PTR i = 0; i < formats.GetSize(); ++i) {
        // Without a source picture the load fails here, after the number, name, type and system
        // have been stored.
        if (!m_hSource) return FALSE;
        CZvTemplateFormat* format = new (std::nothrow) CZvTemplateFormat;
        if (!format) return FALSE;
        // Parse has to come first, since extraction works from the members it fills.
        const BOOL made = format->Parse(formats[i]) &&
                          (exactReduction < 0 ? format->ExtractImage(m_hSource)
                                              : format->ExtractImage(m_hSource, exactReduction != 0));
        if (!made) {
            delete format;
            return FALSE;
        }
        // The template owns the format from this point; one that failed was deleted above and is
        // not in the list.
        m_formats.Add(format);
    }
    return TRUE;
}
