// The root of the framework's class tree: CObject with run-time class information.
//
// Every class that needs its class known at run time (IsKindOf), creation by class (documents,
// views, objects read back from an archive) or archiving as an object declares itself with one
// of three macro pairs in its class body and in one source file:
//   DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC(cls, base)          class information, IsKindOf
//   DECLARE_DYNCREATE / IMPLEMENT_DYNCREATE(cls, base)      + creation by class (default ctor)
//   DECLARE_SERIAL / IMPLEMENT_SERIAL(cls, base, schema)    + archiving as an object
// A serialisable class is found by its name when an archive is read; its schema number is
// written with the class and checked on reading (OR VERSIONABLE_SCHEMA to accept older ones).
// A class is known by name once its object file is linked into the program (the IMPLEMENT_
// macro registers it at start-up); classes only ever read from archives must be referenced
// from code that is linked in.
#pragma once
#include <windows.h>
#include <new>

class CArchive;
class CObject;

// Schema value of classes that cannot be archived as objects.
#define FX_NO_SCHEMA 0xFFFF
// Or-ed into a class's schema: reading accepts any stored schema and reports it through
// CArchive::GetObjectSchema.
#define VERSIONABLE_SCHEMA 0x80000000u

struct CRuntimeClass {
    LPCSTR m_lpszClassName;          // the class name as it is written in archives (ASCII)
    int m_nObjectSize;
    UINT m_wSchema;                  // FX_NO_SCHEMA when the class cannot be archived
    CObject* (*m_pfnCreateObject)(); // null when the class cannot be created by class
    CRuntimeClass* m_pBaseClass;
    CRuntimeClass* m_pNextClass;     // the list of every class, for lookup by name

    // A new object of this class (null when it is not creatable or memory runs out).
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // The class of that name among all classes declared in the program, or null.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
    static CRuntimeClass* FromName(LPCWSTR lpszClassName);
    static CObject* CreateObject(LPCSTR lpszClassName);
    static CObject* CreateObject(LPCWSTR lpszClassName);

    // The class reference of an archive: u16 schema, u16 name length, the name's bytes.
    void Store(CArchive& ar) const;
    // Reads a class reference; null when the name is too long or names no known class.
    // Throws CArchiveException (endOfFile) when the archive ends inside the reference.
    static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

// Links a class into the list of all classes; one static instance per IMPLEMENT_ macro.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual CRuntimeClass* GetRuntimeClass() const;
    // Writes or reads the object's members; the base class has nothing to archive.
    virtual void Serialize(CArchive& ar);

    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    // True when the class was declared with DECLARE_SERIAL.
    BOOL IsSerializable() const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// CArchive::ReadObject, callable where only this header is included.
CObject* FxArchiveReadObject(CArchive& ar, const CRuntimeClass* pClassRefRequested);

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                  \
public:                                              \
    static CRuntimeClass class##class_name;          \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)  \
    DECLARE_DYNCREATE(class_name)   \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define FX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                  \
    CRuntimeClass class_name::class##class_name = {#class_name, (int)sizeof(class_name), wSchema, \
                                                   pfnNew, RUNTIME_CLASS(base_class_name), nullptr}; \
    static AFX_CLASSINIT _init_##class_name(&class_name::class##class_name);                      \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    FX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, FX_NO_SCHEMA, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                            \
    CObject* class_name::CreateObject() { return new (std::nothrow) class_name; }   \
    FX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, FX_NO_SCHEMA, class_name::CreateObject)

// The extraction operator reads an object written by WriteObject and checks that it is of
// the class (or a derived one); a wrong class throws CArchiveException (badClass).
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                            \
    CObject* class_name::CreateObject() { return new (std::nothrow) class_name; }         \
    FX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
    CArchive& operator>>(CArchive& ar, class_name*& pOb)                                   \
    {                                                                                      \
        pOb = static_cast<class_name*>(FxArchiveReadObject(ar, RUNTIME_CLASS(class_name))); \
        return ar;                                                                         \
    }

// Base of the framework's exceptions. They are thrown as pointers made with new and caught as
// pointers; the catcher ends their life with Delete():
//     try { ... } catch (CException* e) { e->Delete(); return FALSE; }
// Only file and archive exceptions are thrown, by file and archive operations, and they are
// caught where a file is read or written; none crosses a window procedure or a module boundary.
class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    void Delete() { delete this; }
    // Text for the user; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;

protected:
    CException() = default;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException() = default;
};

[[noreturn]] void AfxThrowMemoryException();
