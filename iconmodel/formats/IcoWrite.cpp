/*
 * Sorts lists of image formats in place and turns such a list into an icon file. Writing reorders
 * the caller's own list, rebuilds each format's embedded image, gathers copies in a temporary
 * CIconGroup and leaves the file work to its SaveAsIco. The orders share one exchange sort and
 * differ in the comparison passed to it.
 */
#include "iconmodel/formats/IcoWrite.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/IconObject.h"
#include "globals/AppSettings.h"
#include <memory>

namespace {

const CIconObject* At(const CObArray& formats, INT_PTR i) { return static_cast<const CIconObject*>(formats.GetAt(i)); }

// A format with alpha counts as 32 bits whatever its m_nBitCount says.
int Depth(const CIconObject& f) { return f.m_bAlpha ? 32 : f.m_nBitCount; }

// Repeated passes exchanging neighbours that are out of order until a pass exchanges none.
template <class Before>
void ExchangeSort(CObArray& formats, Before before)
{
    const INT_PTR count = formats.GetSize();
    if (count < 2) return;
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (INT_PTR i = 0; i + 1 < count; ++i) {
            const CIconObject* a = At(formats, i);
            const CIconObject* b = At(formats, i + 1);
            // The comparison must be strict: if it held for equal formats, they would change
            // places in each pass and the loop would not end. A null entry stays where it is, and
            // formats do not move past it.
            if (a && b && before(*b, *a)) {
                formats.SetAt(i, const_cast<CIconObject*>(b));
                formats.SetAt(i + 1, const_cast<CIconObject*>(a));
                exchanged = true;
            }
        }
    }
}

}  // namespace

void SortIconObjectsForSave(CObArray& formats)
{
    if (!AppSettings.winExplorerCompatibleOrder) {
        ExchangeSort(formats, [](const CIconObject& a, const CIconObject& b) {
            if (Depth(a) != Depth(b)) return Depth(a) < Depth(b);
            if (a.m_nWidth != b.m_nWidth) return a.m_nWidth > b.m_nWidth;
            return a.m_nHeight > b.m_nHeight;
        });
        return;
    }
    ExchangeSort(formats, [](const CIconObject& a, const CIconObject& b) {
        const bool a32 = Depth(a) == 32, b32 = Depth(b) == 32;
        if (a32 != b32) return !a32;
        if (a.m_nWidth != b.m_nWidth) return a.m_nWidth < b.m_nWidth;
        return !a32 && Depth(a) < Depth(b);
    });
}

void SortIconObjectsBySize(CObArray& formats)
{
    ExchangeSort(formats, [](const CIconObject& a, const CIconObject& b) {
        if (Depth(a) != Depth(b)) return Depth(a) > Depth(b);
        if (a.m_nWidth != b.m_nWidth) return a.m_nWidth > b.m_nWidth;
        return a.m_nHeight > b.m_nHeight;
    });
}

BOOL WriteIcoFile(CString path, CObArray& formats)
{
    if (formats.GetSize() == 0) return FALSE;
    SortIconObjectsForSave(formats);
    // the embedded images, rebuilt from the formats, written in list order by the icon writer
    CIconGroup icon;
    for (INT_PTR i = 0; i < formats.GetSize(); ++i) {
        CIconObject* format = static_cast<CIconObject*>(formats.GetAt(i));
        // A null format or a failed rebuild returns before SaveAsIco is reached, but the caller's
        // list stays sorted.
        if (!format || !format->UpdateIconImage()) return FALSE;
        std::unique_ptr<CQvIcon> copy(new CQvIcon);
        if (!copy->Copy(format->m_icon)) return FALSE;
        icon.m_images.Add(copy.release());
    }
    return icon.SaveAsIco(path);
}
