// CArchive: the binary archive that documents, preview caches and side files are written
// and read through. Everything is little-endian and of fixed size:
//   BYTE, char 1 byte; WORD, short, WCHAR 2; int, UINT, LONG, DWORD, float 4;
//   double, LONGLONG, ULONGLONG (and so C++ `long`, which is 8 bytes here) 8. Archive fields
//   of 4 bytes are LONG/DWORD/int or <cstdint> types, never `long`.
// Strings: the Unicode marker FF FE FF, then the length in UTF-16 units as one byte when below
//   255, else FF and a u16 when below 0xFFFE, else FF FF FF and a u32 (FF FF FF FF FF FF FF
//   and a u64 beyond), then the units without terminator. Reading also accepts the narrow form
//   (the same length prefix without the marker, then bytes of the ANSI code page).
// Objects (WriteObject/ReadObject, operator<< of a CObject*): a null pointer is the u16 0.
//   A class met for the first time is written as FF FF, u16 schema, u16 name length and the
//   name's ASCII bytes; later objects of that class write the u16 0x8000 | class index. An
//   object already written is written again as its u16 index alone (shared references are
//   stored once). Classes and objects are numbered together from 1 in order of appearance;
//   indexes from 0x7FFF on are written as 7F FF and a u32 (with bit 31 set for a class).
// Counts (WriteCount/ReadCount, used by the collections): u16 below 0xFFFF, else FF FF and u32.
//
// Exception policy. Reading past the end of the data, a malformed value (unknown class,
// wrong schema, bad index, wrong object class) or a failed write throws
// CArchiveException* (or CFileException* from the file underneath, CMemoryException* when an
// allocation fails). Every place that reads or writes a file through an archive catches them
// (catch (CException* e) { e->Delete(); ... }) and returns a failure; no exception leaves that
// function, a window procedure or a callback. Sizes read from an archive are checked against
// the bytes that remain before memory is allocated for them.
#pragma once
#include <windows.h>
#include <cstdint>
#include <unordered_map>
#include <vector>
#include "fx/Object.h"
#include "fx/FxString.h"
#include "fx/File.h"

class CDocument;

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
        bufferFull
    };
    explicit CArchiveException(int cause = none, LPCWSTR lpszArchiveName = nullptr);
    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCWSTR lpszArchiveName = nullptr);

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // The archive works on pFile through a buffer of nBufSize bytes (at least 128).
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    BOOL IsBufferEmpty() const { return m_cur == m_max; }
    // The file underneath. Before using it directly call Flush, which writes the pending bytes
    // (storing) or moves the file back to the archive's reading position (loading).
    CFile* GetFile() const { return m_pFile; }
    void Flush();
    // Flushes and detaches from the file (the file stays open).
    void Close();
    // Detaches without writing pending bytes and without throwing.
    void Abort();

    // Raw bytes. Read returns the bytes read (fewer at the end of the data, no exception).
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Lines of UTF-16 text: WriteString writes the units as they are (no terminator);
    // ReadString reads up to and without "\n" (a "\r" before it is dropped).
    void WriteString(LPCWSTR lpsz);
    BOOL ReadString(CString& rString);
    LPWSTR ReadString(LPWSTR lpsz, UINT nMax);

    CArchive& operator<<(BYTE by) { return WriteLE(by, 1); }
    CArchive& operator<<(char ch) { return WriteLE(static_cast<BYTE>(ch), 1); }
    CArchive& operator<<(signed char ch) { return WriteLE(static_cast<BYTE>(ch), 1); }
    CArchive& operator<<(WORD w) { return WriteLE(w, 2); }
    CArchive& operator<<(short w) { return WriteLE(static_cast<WORD>(w), 2); }
    CArchive& operator<<(char16_t ch) { return WriteLE(ch, 2); }
    CArchive& operator<<(int i) { return WriteLE(static_cast<uint32_t>(i), 4); }
    CArchive& operator<<(UINT u) { return WriteLE(u, 4); }
    CArchive& operator<<(LONGLONG q) { return WriteLE(static_cast<uint64_t>(q), 8); }
    CArchive& operator<<(ULONGLONG q) { return WriteLE(q, 8); }
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(long long q) { return WriteLE(static_cast<uint64_t>(q), 8); }
    CArchive& operator<<(unsigned long long q) { return WriteLE(q, 8); }
    CArchive& operator<<(bool) = delete;

    CArchive& operator>>(BYTE& by) { by = static_cast<BYTE>(ReadLE(1)); return *this; }
    CArchive& operator>>(char& ch) { ch = static_cast<char>(ReadLE(1)); return *this; }
    CArchive& operator>>(signed char& ch) { ch = static_cast<signed char>(ReadLE(1)); return *this; }
    CArchive& operator>>(WORD& w) { w = static_cast<WORD>(ReadLE(2)); return *this; }
    CArchive& operator>>(short& w) { w = static_cast<short>(ReadLE(2)); return *this; }
    CArchive& operator>>(char16_t& ch) { ch = static_cast<char16_t>(ReadLE(2)); return *this; }
    CArchive& operator>>(int& i) { i = static_cast<int>(static_cast<uint32_t>(ReadLE(4))); return *this; }
    CArchive& operator>>(UINT& u) { u = static_cast<UINT>(ReadLE(4)); return *this; }
    CArchive& operator>>(LONGLONG& q) { q = static_cast<LONGLONG>(ReadLE(8)); return *this; }
    CArchive& operator>>(ULONGLONG& q) { q = ReadLE(8); return *this; }
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(CString& s);
    CArchive& operator>>(long long& q) { q = static_cast<long long>(ReadLE(8)); return *this; }
    CArchive& operator>>(unsigned long long& q) { q = ReadLE(8); return *this; }
    CArchive& operator>>(bool&) = delete;

    // Objects with their class (see the top of this file).
    void WriteObject(const CObject* pOb);
    // Reads an object, or null; when pClassRefRequested is given the object must be of that
    // class or a class derived from it (else badClass).
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    // A class reference alone.
    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);
    // Schema of the object being read, as stored (once: later calls give (UINT)-1).
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }
    // Enters an object into the map without writing it, so later references to it are
    // written (or read) as an index.
    void MapObject(const CObject* pOb);

    // Element counts of collections.
    void WriteCount(ULONGLONG dwCount);
    ULONGLONG ReadCount();
    // Throws endOfFile when fewer than nBytes remain to be read (when that can be known);
    // readers call it before allocating for a count taken from the archive.
    void CheckRemaining(ULONGLONG nBytes);

    CDocument* m_pDocument = nullptr;
    // The archive's name in exceptions (the file's path).
    CString m_strFileName;

private:
    CArchive& WriteLE(ULONGLONG v, int n);
    ULONGLONG ReadLE(int n);
    void FillBuffer(UINT nBytesNeeded);
    void FlushStore();
    [[noreturn]] void Throw(int cause) const;

    struct LoadEntry {
        void* p;          // CObject* or CRuntimeClass*
        bool isClass;
        UINT schema;
    };

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_ownBuf;
    BYTE* m_buf = nullptr;
    UINT m_bufSize = 0;
    BYTE* m_cur = nullptr;
    BYTE* m_max = nullptr;
    BOOL m_bClosed = FALSE;
    UINT m_nObjectSchema = static_cast<UINT>(-1);
    int m_nReadDepth = 0;
    DWORD m_nStoreCount = 1;   // next index of the store map; 0 is the null object
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
};

inline CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}
inline CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}
inline CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

// Rectangles, points and sizes as their 32-bit fields in order (16, 8 and 8 bytes).
inline CArchive& operator<<(CArchive& ar, const RECT& r) { return ar << r.left << r.top << r.right << r.bottom; }
inline CArchive& operator<<(CArchive& ar, const POINT& p) { return ar << p.x << p.y; }
inline CArchive& operator<<(CArchive& ar, const SIZE& s) { return ar << s.cx << s.cy; }
inline CArchive& operator>>(CArchive& ar, RECT& r) { return ar >> r.left >> r.top >> r.right >> r.bottom; }
inline CArchive& operator>>(CArchive& ar, POINT& p) { return ar >> p.x >> p.y; }
inline CArchive& operator>>(CArchive& ar, SIZE& s) { return ar >> s.cx >> s.cy; }
