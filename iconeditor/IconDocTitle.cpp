// The icon document's part of its frame's title: the Librarian folder it was opened from or
// saved into, the size, depth and count of a strip's images, and the library, library view or
// program it is linked to.
#include "iconeditor/IconDoc.h"
#include "iconmodel/IconObject.h"

void CIconDoc::GetFrameTitleParts(FrameTitleParts& parts) const
{
    parts.fromLibrarian = m_librarianItem;
    parts.librarianFolder = m_librarianFolder;
    // a strip names the size and depth of its first image and the number of images; an empty
    // strip keeps 32 x 32, 32 bits and none
    if (m_imageStrip) {
        parts.stripCount = GetFormatCount();
        if (const CIconObject* first = parts.stripCount > 0 ? GetFormat(0) : nullptr) {
            parts.stripWidth = first->m_nWidth;
            parts.stripHeight = first->m_nHeight;
            parts.stripBits = first->m_nBitCount;
        }
    }
    parts.embedded = m_sourceWindow != nullptr;
    if (!parts.embedded) return;
    // the source view names itself; without one the name the link was made with
    CString name;
    const_cast<CIconDoc*>(this)->GetSourceName(name);
    parts.sourceName = name.IsEmpty() ? m_sourceName : name;
}
