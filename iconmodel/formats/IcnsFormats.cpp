// Mac icon writing from image formats: each format is rendered as a 32-bit picture of its
// depth and handed to the picture writers.
#include "fx/File.h"
#include "iconmodel/IconObject.h"
#include "iconmodel/formats/IcnsWrite.h"
#include "iconmodel/formats/MacBinary.h"
#include "iconmodel/formats/MacResourceFork.h"

namespace {

// The pictures of a list of formats (owned); formats without bitmaps are left out.
class FormatPictures {
public:
    explicit FormatPictures(const CObArray& formats)
    {
        for (INT_PTR i = 0; i < formats.GetSize(); ++i) {
            auto* format = static_cast<CIconObject*>(formats.GetAt(i));
            if (!format) continue;
            format->UpdateIconImage();   // the embedded image follows the bitmaps
            HGLOBAL dib = format->ToDib32();
            if (dib) m_list.push_back({format->m_nBitCount, dib});
        }
    }
    ~FormatPictures()
    {
        for (const IcnsPicture& p : m_list) GlobalFree(p.dib32);
    }
    FormatPictures(const FormatPictures&) = delete;
    FormatPictures& operator=(const FormatPictures&) = delete;
    const std::vector<IcnsPicture>& List() const { return m_list; }

private:
    std::vector<IcnsPicture> m_list;
};

}  // namespace

BOOL BuildIcnsElements(const CObArray& formats, std::vector<IcnsElement>& elements)
{
    const FormatPictures pictures(formats);
    return BuildIcnsElements(pictures.List(), elements);
}

BOOL WriteIcnsFile(CFile& file, const CObArray& formats, int warn, std::vector<IcnsOffsetEntry>* offsets)
{
    const FormatPictures pictures(formats);
    return WriteIcnsFile(file, pictures.List(), warn, offsets);
}

BOOL WriteMacResourceFork(CFile& file, const CObArray& formats, int warn)
{
    const FormatPictures pictures(formats);
    return WriteMacResourceFork(file, pictures.List(), warn);
}

BOOL WriteMacBinaryFile(const CObArray& formats, CFile& file, CString path, int warn)
{
    const FormatPictures pictures(formats);
    return WriteMacBinaryFile(pictures.List(), file, path, warn);
}

BOOL WriteMacIconFile(CString path, CObArray& formats)
{
    if (formats.GetSize() == 0) return FALSE;
    const FormatPictures pictures(formats);
    return WriteMacIconPictures(path, pictures.List(), 0);
}
