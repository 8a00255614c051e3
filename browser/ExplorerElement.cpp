/*
 * Fills, copies and archives one entry of a file list. A directory listing enters through
 * SetDirectoryEntry, which derives the texts, the kind and the sort key from it. The archive
 * methods write and read the same members in the same order, so a change on the storing side needs
 * its match on the loading side. Objects read from an archive come from ReadOwnedObject and end in
 * SetPreview or SetIconGroup, which replace the owned pointers. m_bCacheMode selects the record
 * and is not stored in it, so it must be set before archiving.
 */
#include "browser/ExplorerElement.h"
#include <memory>
#include <new>
#include "common/FileKinds.h"
#include "fx/Archive.h"
#include "iconmodel/IconGroup.h"
#include "image/Dib.h"

IMPLEMENT_SERIAL(CExplorerElement, CObject, 1)

namespace {

// An archived object of exactly class T, or null for the null tag. The object is owned here
// until it has been read whole, so a damaged record leaks nothing; a reference to an object
// read earlier never occurs in these records and is refused.
template <class T>
T* ReadOwnedObject(CArchive& ar, CRuntimeClass* wanted)
{
    UINT schema = 0;
    DWORD tag = 0;
    CRuntimeClass* cls = ar.ReadClass(wanted, &schema, &tag);
    // No class comes back in two cases: tag 0 is the null object and a valid answer, while another
    // tag refers to an object read earlier and is refused.
    if (!cls) {
        if (tag == 0) return nullptr;
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
    if (cls != wanted) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    // The non-throwing new lets a failed allocation be reported as the framework's memory
    // exception instead of std::bad_alloc.
    std::unique_ptr<T> object(new (std::nothrow) T);
    if (!object) AfxThrowMemoryException();
    // The object is entered in the archive's table before its contents are read, so it gets its
    // number ahead of anything nested in it, as in MFC's own object reading.
    ar.MapObject(object.get());
    ar.SetObjectSchema(schema);
    object->Serialize(ar);
    // Ownership passes to the caller only here; an exception from Serialize leaves the object to
    // the unique_ptr.
    return object.release();
}

}  // namespace

CExplorerElement::CExplorerElement() = default;

CExplorerElement::CExplorerElement(const CExplorerElement& o)
    : CObject(),
      m_dwSize(o.m_dwSize),
      m_dwDateKey(o.m_dwDateKey),
      m_dwDosDate(o.m_dwDosDate),
      m_dwDosTime(o.m_dwDosTime),
      m_nFlags(o.m_nFlags),
      m_strPath(o.m_strPath),
      m_strFolder(o.m_strFolder),
      m_strName(o.m_strName),
      m_strExt(o.m_strExt),
      m_strType(o.m_strType),
      m_nSavedState(o.m_nSavedState),
      m_strOrigFolder(o.m_strOrigFolder),
      m_strOrigName(o.m_strOrigName),
      m_dwDeletedDate(o.m_dwDeletedDate),
      m_dwDeletedTime(o.m_dwDeletedTime),
      m_strDescription(o.m_strDescription),
      m_strAuthor(o.m_strAuthor),
      m_strKeywords(o.m_strKeywords),
      m_bHasPreview(o.m_bHasPreview),
      m_bPreviewLoaded(o.m_bPreviewLoaded),
      m_bPreviewFailed(o.m_bPreviewFailed),
      m_nImageWidth(o.m_nImageWidth),
      m_nImageHeight(o.m_nImageHeight),
      m_nImageBpp(o.m_nImageBpp),
      m_nPreviewWidth(o.m_nPreviewWidth),
      m_nPreviewHeight(o.m_nPreviewHeight),
      m_nImageCount(o.m_nImageCount),
      m_nIconCount(o.m_nIconCount),
      m_bCacheMode(o.m_bCacheMode),
      m_strCachePath(o.m_strCachePath)
{
    // Both pointers start as null through their member initialisers, so a source without picture
    // or icon gives a copy without them. Copying the pointers themselves would make two
    // destructors delete one object.
    if (o.m_pPreview) m_pPreview = new CDIB(*o.m_pPreview);
    if (o.m_pIconGroup) m_pIconGroup = new CIconGroup(o.m_pIconGroup);
}

CExplorerElement::~CExplorerElement()
{
    delete m_pPreview;
    delete m_pIconGroup;
}

// Takes ownership of the picture and deletes the previous one; null just clears it.
void CExplorerElement::SetPreview(CDIB* picture)
{
    // Setting the picture already held must do nothing, or it would be deleted and then kept as a
    // dangling pointer.
    if (picture == m_pPreview) return;
    delete m_pPreview;
    m_pPreview = picture;
}

void CExplorerElement::SetIconGroup(CIconGroup* icon)
{
    if (icon == m_pIconGroup) return;
    delete m_pIconGroup;
    m_pIconGroup = icon;
}

uint32_t CExplorerElement::MakeDateKey(uint32_t dosDate, uint32_t dosTime)
{
    if (!dosDate) return 0;
    // 15 March 2004, 14:30 is date 12399 and time 29632: the shifts give 24 + 1980, 3, 15, 14 and
    // 30.
    const uint32_t year = ((dosDate >> 9) & 0x7F) + 1980, month = (dosDate >> 5) & 0x0F, day = dosDate & 0x1F;
    const uint32_t hour = (dosTime >> 11) & 0x1F, minute = (dosTime >> 5) & 0x3F;
    // Each field fits below the next, so keys compare in time order; the example gives 2101574558.
    // Seconds are dropped, so two times in the same minute have equal keys.
    return (year << 20) + (month << 16) + (day << 11) + (hour << 6) + minute;
}

void CExplorerElement::SetDirectoryEntry(LPCWSTR folder, const WIN32_FIND_DATAW& entry)
{
    const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    m_nFlags = isFolder ? ELEMENT_FOLDER : ELEMENT_FILE;
    m_dwSize = isFolder ? 0 : entry.nFileSizeLow;
    FILETIME local = {};
    WORD date = 0, time = 0;
    // The conversion fails for times that a DOS date cannot hold, such as those before 1980; date,
    // time and key are then all 0.
    if (FileTimeToLocalFileTime(&entry.ftLastWriteTime, &local) && FileTimeToDosDateTime(&local, &date, &time)) {
        m_dwDosDate = date;
        m_dwDosTime = time;
    } else {
        m_dwDosDate = m_dwDosTime = 0;
    }
    m_dwDateKey = MakeDateKey(m_dwDosDate, m_dwDosTime);
    m_strFolder = folder ? folder : u"";
    m_strName = entry.cFileName;
    // Plain joining, which relies on the folder's trailing backslash.
    m_strPath = m_strFolder + m_strName;
    const int dot = m_strName.ReverseFind(u'.');
    // "photo.old.ICO" gives "ico" after lowering, and a name without dot gives an empty extension.
    // Folder names are split in the same way.
    m_strExt = dot >= 0 ? m_strName.Mid(dot + 1) : CString();
    m_strExt.MakeLower();
    m_strType = GetFileKindName(m_strName);
}

// Reads the numbers that follow the failed flag; the caller must have read that flag already,
// since it decides whether they are there.
void CExplorerElement::ReadCountsAndFlag(CArchive& ar, bool withIconCount)
{
    ar >> m_nImageBpp >> m_nImageWidth >> m_nImageHeight >> m_nPreviewWidth >> m_nPreviewHeight >> m_nImageCount;
    if (withIconCount) ar >> m_nIconCount;
}

void CExplorerElement::Serialize(CArchive& ar)
{
    if (!m_bCacheMode) {
        if (ar.IsStoring()) {
            ar << m_strOrigFolder << m_strOrigName << static_cast<UINT>(m_dwDeletedDate)
               << static_cast<UINT>(m_dwDeletedTime) << m_strDescription << m_strAuthor << m_strKeywords;
        } else {
            UINT date = 0, time = 0;
            ar >> m_strOrigFolder >> m_strOrigName >> date;
            m_dwDeletedDate = date;
            ar >> time;
            m_dwDeletedTime = time;
            ar >> m_strDescription >> m_strAuthor >> m_strKeywords;
        }
        return;
    }

    if (ar.IsStoring()) {
        ar << m_bPreviewFailed;
        if (m_bPreviewFailed) return;
        ar << m_nImageBpp << m_nImageWidth << m_nImageHeight << m_nPreviewWidth << m_nPreviewHeight << m_nImageCount;
        ar.WriteObject(m_pPreview);
        return;
    }
    ar >> m_bPreviewFailed;
    if (m_bPreviewFailed) return;
    ReadCountsAndFlag(ar, false);
    // The old picture is replaced only after the new one was read whole; a null tag in the record
    // leaves the element without a picture.
    SetPreview(ReadOwnedObject<CDIB>(ar, RUNTIME_CLASS(CDIB)));
}

void CExplorerElement::SerializeIconPreview(CArchive& ar)
{
    // Returns before touching the archive, so its position stays where it was.
    if (!m_bCacheMode) return;
    if (ar.IsStoring()) {
        ar << m_bPreviewFailed;
        if (m_bPreviewFailed) return;
        ar << m_nImageBpp << m_nImageWidth << m_nImageHeight << m_nPreviewWidth << m_nPreviewHeight << m_nImageCount
           << m_nIconCount;
        ar << static_cast<WORD>(m_pPreview ? 1 : 0);
        if (m_pPreview) ar.WriteObject(m_pPreview);
        ar << static_cast<WORD>(m_pIconGroup ? 1 : 0);
        if (m_pIconGroup) ar.WriteObject(m_pIconGroup);
        return;
    }
    ar >> m_bPreviewFailed;
    if (m_bPreviewFailed) return;
    ReadCountsAndFlag(ar, true);
    WORD flag = 0;
    ar >> flag;
    // a set flag must be followed by an object: the null tag there is a damaged record
    std::unique_ptr<CDIB> picture(flag ? ReadOwnedObject<CDIB>(ar, RUNTIME_CLASS(CDIB)) : nullptr);
    if (flag && !picture) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    ar >> flag;
    std::unique_ptr<CIconGroup> icon(flag ? ReadOwnedObject<CIconGroup>(ar, RUNTIME_CLASS(CIconGroup)) : nullptr);
    if (flag && !icon) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    // Both objects are handed over only now: if reading the icon throws, the new picture is freed
    // and the element keeps its former pair.
    SetPreview(picture.release());
    SetIconGroup(icon.release());
}
