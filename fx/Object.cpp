// Run-time class information: the list of all classes, lookup by name, creation by class.
#include "fx/Object.h"
#include "fx/Archive.h"
#include <cstring>

namespace {

// Head of the list of every class declared in the program. The list is built by static
// initialisers before main runs and only read afterwards, so it needs no lock.
CRuntimeClass*& FirstClass()
{
    // Null before any dynamic initialiser runs, so classes can register from every source file in
    // whatever order the files are initialised.
    static CRuntimeClass* first = nullptr;
    return first;
}

}  // namespace

// The null base class ends each walk up the class tree.
CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), FX_NO_SCHEMA, nullptr, nullptr,
                                       nullptr};
static AFX_CLASSINIT _init_CObject(&CObject::classCObject);

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass)
{
    // Pushes at the front, so if two classes share a name, FromName finds the one registered last.
    pNewClass->m_pNextClass = FirstClass();
    FirstClass() = pNewClass;
}

CObject* CRuntimeClass::CreateObject() const
{
    // Classes declared with IMPLEMENT_DYNAMIC have no creation function and give null here.
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // Starts at the class itself, so a class counts as derived from itself. For CMemoryException
    // the walk is CMemoryException, CException, CObject.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == pBaseClass) return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (!lpszClassName) return nullptr;
    for (CRuntimeClass* c = FirstClass(); c; c = c->m_pNextClass)
        if (strcmp(c->m_lpszClassName, lpszClassName) == 0) return c;
    return nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(LPCWSTR lpszClassName)
{
    if (!lpszClassName) return nullptr;
    char narrow[64];
    size_t n = 0;
    // The buffer holds 63 characters and the terminator; a 64th character ends the lookup with
    // null.
    for (; lpszClassName[n]; ++n) {
        // class names are ASCII identifiers; anything else names no class
        if (n + 1 >= sizeof narrow || lpszClassName[n] > 0x7F) return nullptr;
        narrow[n] = static_cast<char>(lpszClassName[n]);
    }
    narrow[n] = 0;
    return FromName(narrow);
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* c = FromName(lpszClassName);
    return c ? c->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCWSTR lpszClassName)
{
    CRuntimeClass* c = FromName(lpszClassName);
    return c ? c->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    WORD nLen = static_cast<WORD>(strlen(m_lpszClassName));
    // The cast keeps the low 16 bits, so the VERSIONABLE_SCHEMA flag is not written: 0x80000003 is
    // stored as 3.
    ar << static_cast<WORD>(m_wSchema) << nLen;
    // The name goes out without a terminator. Load takes at most 63 bytes, so archived class names
    // must stay within that.
    ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wSchema = 0, nLen = 0;
    ar >> wSchema >> nLen;
    *pwSchemaNum = wSchema;
    char name[64];
    // Leaves room for the terminator added below. The name's bytes are still unread in the archive
    // when this returns null.
    if (nLen >= sizeof name) return nullptr;
    if (ar.Read(name, nLen) != nLen) AfxThrowArchiveException(CArchiveException::endOfFile);
    name[nLen] = 0;
    return FromName(name);
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&)
{
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    // The virtual call yields the object's real class, whatever the type of the pointer used.
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != FX_NO_SCHEMA;
}

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)

BOOL CException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    // Clears both outputs, so a caller that ignores the FALSE still finds an empty string.
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError) *lpszError = 0;
    return FALSE;
}

void AfxThrowMemoryException()
{
    throw new CMemoryException;
}
