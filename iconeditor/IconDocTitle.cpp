// The icon document's part of its frame's title: the Librarian folder it was opened from or
// saved into, and the library, library view or program it is linked to.
#include "iconeditor/IconDoc.h"

void CIconDoc::GetFrameTitleParts(FrameTitleParts& parts) const
{
    parts.fromLibrarian = m_librarianItem;
    parts.librarianFolder = m_librarianFolder;
    parts.embedded = m_sourceWindow != nullptr;
    if (!parts.embedded) return;
    // the source view names itself; without one the name the link was made with
    CString name;
    const_cast<CIconDoc*>(this)->GetSourceName(name);
    parts.sourceName = name.IsEmpty() ? m_sourceName : name;
}
