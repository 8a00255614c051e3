// CArchive: buffered little-endian primitives, strings, counts and object framing.
#include "fx/Archive.h"
#include <cstring>

IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

// Each object or class in the stream starts with a 16-bit tag: 0 is null, 0xFFFF announces a new
// class, a set top bit refers to a known class, and other values refer to a known object.
const WORD kNullTag = 0;
const WORD kNewClassTag = 0xFFFF;
const WORD kClassTag = 0x8000;
// The class bit of the 32-bit form, which follows when the 16-bit tag is 0x7FFF.
const DWORD kBigClassTag = 0x80000000;
const WORD kBigObjectTag = 0x7FFF;
// Keeps indexes well below bit 31, so an index can never be mistaken for one with the class bit
// set.
const DWORD kMaxMapCount = 0x3FFFFFFE;
// Objects nested deeper than this are taken as a damaged archive: each level costs a few bytes
// of input but a stack frame of Serialize, and the stack must not overflow on hostile data.
const int kMaxReadDepth = 1000;
// Strings are read in pieces of this many bytes so that memory grows only with data present.
const UINT kStringPiece = 1 << 20;

}  // namespace

CArchiveException::CArchiveException(int cause, LPCWSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

void AfxThrowArchiveException(int cause, LPCWSTR lpszArchiveName)
{
    // Thrown as a heap pointer, so whoever catches it and does not rethrow must call Delete on it.
    throw new CArchiveException(cause, lpszArchiveName);
}

CObject* FxArchiveReadObject(CArchive& ar, const CRuntimeClass* pClassRefRequested)
{
    return ar.ReadObject(pClassRefRequested);
}

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf) : m_pFile(pFile), m_nMode(nMode)
{
    // The size is raised even when the caller supplies the buffer, so lpBuf must hold at least 128
    // bytes; it stays the caller's and must outlive the archive. The minimum also guarantees that
    // any 8-byte value fits into an empty buffer.
    if (nBufSize < 128) nBufSize = 128;
    m_bufSize = static_cast<UINT>(nBufSize);
    if (lpBuf) {
        m_buf = static_cast<BYTE*>(lpBuf);
    } else {
        m_ownBuf.resize(m_bufSize);
        m_buf = m_ownBuf.data();
    }
    m_cur = m_buf;
    // m_max means two things: when loading it is the end of the bytes read so far, so the buffer
    // starts empty and the first read fills it; when storing it is the end of the buffer's room.
    m_max = IsLoading() ? m_buf : m_buf + m_bufSize;
    if (pFile) m_strFileName = pFile->GetFilePath();
    m_loadArray.push_back({nullptr, false, 0});   // index 0: the null object
}

CArchive::~CArchive()
{
    if (m_bClosed || !m_pFile) return;
    if (m_nMode & bNoFlushOnDelete) {
        Abort();
        return;
    }
    try {
        Close();
    } catch (CException* e) {
        // An exception must not leave the destructor, so a failure of the last write is dropped
        // here. Code that needs to know about it has to call Close itself first.
        e->Delete();
        Abort();
    }
}

void CArchive::Throw(int cause) const
{
    AfxThrowArchiveException(cause, m_strFileName);
}

void CArchive::FlushStore()
{
    if (m_cur != m_buf) {
        UINT n = static_cast<UINT>(m_cur - m_buf);
        // Reset before writing: if Write throws, the buffer already counts as empty, and the Close
        // in the destructor does not send the same bytes again.
        m_cur = m_buf;
        m_pFile->Write(m_buf, n);
    }
}

void CArchive::Flush()
{
    if (!m_pFile) return;
    if (IsStoring()) {
        FlushStore();
    } else {
        // The file is ahead of the reader by the bytes still in the buffer. With 4096 bytes
        // buffered and 100 consumed it moves back 3996, so that direct use of the file goes on
        // where the archive stopped.
        if (m_max != m_cur) m_pFile->Seek(-static_cast<LONGLONG>(m_max - m_cur), CFile::current);
        m_cur = m_max = m_buf;
    }
}

void CArchive::Close()
{
    if (m_bClosed) return;
    // If this throws, the archive stays open and attached. The CFile itself is only detached
    // below, not closed.
    Flush();
    m_pFile = nullptr;
    m_bClosed = TRUE;
}

void CArchive::Abort()
{
    m_cur = m_max = m_buf;
    m_pFile = nullptr;
    m_bClosed = TRUE;
}

void CArchive::FillBuffer(UINT nBytesNeeded)
{
    if (IsStoring()) Throw(CArchiveException::writeOnly);
    if (!m_pFile) Throw(CArchiveException::genericException);
    UINT have = static_cast<UINT>(m_max - m_cur);
    // The unread tail moves to the front to make room behind it; the ranges can overlap, hence
    // memmove.
    if (have && m_cur != m_buf) memmove(m_buf, m_cur, have);
    m_cur = m_buf;
    m_max = m_buf + have;
    // A file may deliver less than was asked for, so reading repeats until the need is met or
    // nothing more comes. The need must not exceed m_bufSize, because the request shrinks to 0
    // once the buffer is full and that counts as the end of the file.
    while (have < nBytesNeeded) {
        UINT got = m_pFile->Read(m_buf + have, m_bufSize - have);
        if (got == 0) break;
        have += got;
        m_max = m_buf + have;
    }
    if (have < nBytesNeeded) Throw(CArchiveException::endOfFile);
}

CArchive& CArchive::WriteLE(ULONGLONG v, int n)
{
    if (IsLoading()) Throw(CArchiveException::readOnly);
    // The buffer is emptied first when the value does not fit whole, so the loop needs no check
    // for each byte.
    if (m_max - m_cur < n) FlushStore();
    for (int i = 0; i < n; ++i) *m_cur++ = static_cast<BYTE>(v >> (8 * i));
    return *this;
}

ULONGLONG CArchive::ReadLE(int n)
{
    if (IsStoring()) Throw(CArchiveException::writeOnly);
    if (m_max - m_cur < n) FillBuffer(n);
    ULONGLONG v = 0;
    // Bytes are combined by shifting, so the result does not depend on the host's byte order: 34
    // 12 gives 0x1234.
    for (int i = 0; i < n; ++i) v |= static_cast<ULONGLONG>(m_cur[i]) << (8 * i);
    m_cur += n;
    return v;
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (IsStoring()) Throw(CArchiveException::writeOnly);
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    // Buffered bytes are used up before the file is touched, which keeps the order. At the end of
    // the file the count comes back short without an exception, so callers must compare it with
    // nMax.
    while (done < nMax) {
        UINT have = static_cast<UINT>(m_max - m_cur);
        if (have) {
            UINT n = nMax - done < have ? nMax - done : have;
            memcpy(out + done, m_cur, n);
            m_cur += n;
            done += n;
            continue;
        }
        if (!m_pFile) break;
        if (nMax - done >= m_bufSize) {  // large blocks go straight from the file
            UINT got = m_pFile->Read(out + done, nMax - done);
            if (got == 0) break;
            done += got;
        } else {
            m_cur = m_max = m_buf;
            UINT got = m_pFile->Read(m_buf, m_bufSize);
            if (got == 0) break;
            m_max = m_buf + got;
        }
    }
    return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (IsLoading()) Throw(CArchiveException::readOnly);
    if (nMax == 0) return;
    if (static_cast<UINT>(m_max - m_cur) >= nMax) {
        memcpy(m_cur, lpBuf, nMax);
        m_cur += nMax;
        return;
    }
    // Older bytes must reach the file before this block, whether it then goes out directly or into
    // the emptied buffer.
    FlushStore();
    if (nMax >= m_bufSize) {
        m_pFile->Write(lpBuf, nMax);
    } else {
        memcpy(m_cur, lpBuf, nMax);
        m_cur += nMax;
    }
}

CArchive& CArchive::operator<<(float f)
{
    // The bit pattern is copied unchanged into an integer so that it takes the same little-endian
    // path as the integers.
    uint32_t bits;
    memcpy(&bits, &f, 4);
    return WriteLE(bits, 4);
}

CArchive& CArchive::operator<<(double d)
{
    uint64_t bits;
    memcpy(&bits, &d, 8);
    return WriteLE(bits, 8);
}

CArchive& CArchive::operator>>(float& f)
{
    uint32_t bits = static_cast<uint32_t>(ReadLE(4));
    memcpy(&f, &bits, 4);
    return *this;
}

CArchive& CArchive::operator>>(double& d)
{
    uint64_t bits = ReadLE(8);
    memcpy(&d, &bits, 8);
    return *this;
}

CArchive& CArchive::operator<<(const CString& s)
{
    ULONGLONG n = static_cast<ULONGLONG>(s.GetLength());
    *this << BYTE(0xFF) << WORD(0xFFFE);   // the Unicode marker
    // The length takes the smallest form that holds it: 3 characters give FF FE FF 03, and 300
    // give FF FE FF FF 2C 01.
    if (n < 0xFF) {
        *this << BYTE(n);
    } else {
        *this << BYTE(0xFF);
        // 0xFFFE is left out because that word is the Unicode marker, and 0xFFFF announces a
        // 32-bit length.
        if (n < 0xFFFE) {
            *this << WORD(n);
        } else {
            *this << WORD(0xFFFF);
            if (n < 0xFFFFFFFF) *this << DWORD(n);
            else *this << DWORD(0xFFFFFFFF) << ULONGLONG(n);
        }
    }
    // the units in little-endian order: the host order here
    const BYTE* p = reinterpret_cast<const BYTE*>(s.GetString());
    ULONGLONG bytes = n * sizeof(WCHAR);
    while (bytes) {
        UINT piece = bytes > kStringPiece ? kStringPiece : static_cast<UINT>(bytes);
        Write(p, piece);
        p += piece;
        bytes -= piece;
    }
    return *this;
}

CArchive& CArchive::operator>>(CString& s)
{
    // the length prefix: a narrow length, or the Unicode marker FF FE FF and a wide length
    int charSize = 1;
    ULONGLONG n = 0;
    BYTE b;
    WORD w;
    *this >> b;
    if (b < 0xFF) {
        n = b;
    } else {
        *this >> w;
        if (w == 0xFFFE) {
            charSize = 2;
            *this >> b;
            if (b < 0xFF) {
                n = b;
                w = 0;
            } else {
                *this >> w;
            }
        }
        // b is still 0xFF only if the length did not fit in one byte. w then holds the next word
        // in both cases: the one read first for narrow text, the one after the marker for wide
        // text.
        if (b == 0xFF) {
            if (w < 0xFFFF) {
                n = w;
            } else {
                DWORD dw;
                *this >> dw;
                if (dw < 0xFFFFFFFF) {
                    n = dw;
                } else {
                    ULONGLONG q;
                    *this >> q;
                    n = q;
                }
            }
        }
    }
    // CString lengths are ints. The limit also keeps the multiplication by charSize from
    // overflowing.
    if (n > 0x7FFFFFFF) Throw(CArchiveException::genericException);
    // Checked before anything is allocated, so a false length in a short file fails at once.
    CheckRemaining(n * charSize);

    std::u16string units;
    std::string narrow;
    ULONGLONG left = n * charSize;
    ULONGLONG got = 0;
    while (left) {
        UINT piece = left > kStringPiece ? kStringPiece : static_cast<UINT>(left);
        BYTE* dst;
        if (charSize == 2) {
            // The string grows by one piece at a time, and dst is worked out anew because resizing
            // can move the data. Pieces have an even size, so no 16-bit unit is split between two
            // of them.
            units.resize((got + piece) / 2);
            dst = reinterpret_cast<BYTE*>(&units[0]) + got;
        } else {
            narrow.resize(got + piece);
            dst = reinterpret_cast<BYTE*>(&narrow[0]) + got;
        }
        if (Read(dst, piece) != piece) Throw(CArchiveException::endOfFile);
        got += piece;
        left -= piece;
    }
    if (charSize == 2) s = CString(units);
    else s = CString(narrow.data(), static_cast<int>(narrow.size()));
    return *this;
}

void CArchive::CheckRemaining(ULONGLONG nBytes)
{
    ULONGLONG buffered = static_cast<ULONGLONG>(m_max - m_cur);
    // Without a file, the buffered bytes are all there is.
    if (nBytes <= buffered || !m_pFile) {
        if (nBytes > buffered) Throw(CArchiveException::endOfFile);
        return;
    }
    ULONGLONG length = 0, pos = 0;
    try {
        length = m_pFile->GetLength();
        pos = m_pFile->GetPosition();
    } catch (CException* e) {   // a stream whose length cannot be known: the pieces check
        e->Delete();
        return;
    }
    // A position beyond the end counts as nothing left; the unsigned subtraction would otherwise
    // wrap to a huge number. With 500 bytes buffered and 1000 left in the file, a claim of 2000
    // needs 1500 more and throws.
    ULONGLONG inFile = length > pos ? length - pos : 0;
    if (nBytes - buffered > inFile) Throw(CArchiveException::endOfFile);
}

void CArchive::WriteString(LPCWSTR lpsz)
{
    if (!lpsz) return;
    size_t n = std::char_traits<char16_t>::length(lpsz);
    // Neither a length nor a terminator is written. Text meant for ReadString needs its own line
    // feed.
    Write(lpsz, static_cast<UINT>(n * sizeof(WCHAR)));
}

BOOL CArchive::ReadString(CString& rString)
{
    rString.Empty();
    std::u16string line;
    bool any = false;
    for (;;) {
        char16_t c;
        if (Read(&c, sizeof c) != sizeof c) break;
        any = true;
        if (c == u'\n') break;
        line += c;
    }
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    rString = CString(line);
    // A blank line returns TRUE with an empty string; FALSE means that not even one character
    // could be read.
    return any;
}

LPWSTR CArchive::ReadString(LPWSTR lpsz, UINT nMax)
{
    if (!lpsz || nMax == 0) return nullptr;
    UINT n = 0;
    bool any = false;
    // One place is kept for the terminator. The rest of a longer line stays in the archive for the
    // next call.
    while (n + 1 < nMax) {
        char16_t c;
        if (Read(&c, sizeof c) != sizeof c) break;
        any = true;
        if (c == u'\n') {
            if (n > 0 && lpsz[n - 1] == u'\r') --n;
            break;
        }
        lpsz[n++] = c;
    }
    lpsz[n] = 0;
    return any ? lpsz : nullptr;
}

void CArchive::WriteCount(ULONGLONG dwCount)
{
    // 0xFFFF is the escape to the wider form, so 65535 itself already needs it: 70000 is written
    // as FFFF and then a DWORD. ReadCount follows the same steps.
    if (dwCount < 0xFFFF) {
        *this << WORD(dwCount);
        return;
    }
    *this << WORD(0xFFFF);
    if (dwCount < 0xFFFFFFFF) *this << DWORD(dwCount);
    else *this << DWORD(0xFFFFFFFF) << ULONGLONG(dwCount);
}

ULONGLONG CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF) return w;
    DWORD dw;
    *this >> dw;
    if (dw != 0xFFFFFFFF) return dw;
    ULONGLONG q;
    *this >> q;
    return q;
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    if (!pClassRef || pClassRef->m_wSchema == FX_NO_SCHEMA) Throw(CArchiveException::badClass);
    auto it = m_storeMap.find(pClassRef);
    if (it != m_storeMap.end()) {
        DWORD index = it->second;
        // Index 0x7FFF must use the long form, since 0x8000 | 0x7FFF would be 0xFFFF, the new
        // class tag. Index 5 is written as 0x8005.
        if (index < kBigObjectTag) *this << WORD(kClassTag | index);
        else *this << kBigObjectTag << DWORD(kBigClassTag | index);
        return;
    }
    *this << kNewClassTag;
    pClassRef->Store(*this);
    if (m_nStoreCount >= kMaxMapCount) Throw(CArchiveException::badIndex);
    // Classes and objects share one numbering, which has to advance exactly as m_loadArray grows
    // when the archive is read.
    m_storeMap[pClassRef] = m_nStoreCount++;
}

void CArchive::WriteObject(const CObject* pOb)
{
    if (!pOb) {
        *this << kNullTag;
        return;
    }
    // Objects are recognised by address, so each must stay alive until storing is finished; a new
    // object at a reused address would be written as a reference to the old one.
    auto it = m_storeMap.find(pOb);
    if (it != m_storeMap.end()) {
        DWORD index = it->second;
        if (index < kBigObjectTag) *this << WORD(index);
        else *this << kBigObjectTag << DWORD(index);
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    if (m_nStoreCount >= kMaxMapCount) Throw(CArchiveException::badIndex);
    // The object is entered before its contents are written, so a pointer back to it from inside
    // becomes a reference instead of endless recursion. It comes after WriteClass because the
    // reader also numbers the class first.
    m_storeMap[pOb] = m_nStoreCount++;
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    WORD wTag;
    *this >> wTag;
    DWORD obTag;
    if (wTag == kBigObjectTag) {
        *this >> obTag;
    } else {
        // Widens the short tag to the long layout by moving the class bit to bit 31: 0x8005
        // becomes 0x80000005, while 0x0005 stays 5.
        obTag = (static_cast<DWORD>(wTag & kClassTag) << 16) | (wTag & ~kClassTag);
    }

    CRuntimeClass* pClassRef;
    UINT nSchema;
    if (wTag == kNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        if (!pClassRef || pClassRef->m_wSchema == FX_NO_SCHEMA) Throw(CArchiveException::badClass);
        // A different schema is accepted only for a versionable class, whose Serialize can ask for
        // the stored number through GetObjectSchema.
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema && !(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
            Throw(CArchiveException::badSchema);
        if (m_loadArray.size() >= kMaxMapCount) Throw(CArchiveException::badIndex);
        // The schema is kept with the class because later references to the class carry only its
        // index.
        m_loadArray.push_back({pClassRef, true, nSchema});
    } else if (!(obTag & kBigClassTag)) {
        // an object reference (or the null object), no class
        if (!pObTag) Throw(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    } else {
        DWORD index = obTag & ~kBigClassTag;
        // The entry must be marked as a class before its untyped pointer is cast; index 0 is the
        // null object.
        if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].isClass)
            Throw(CArchiveException::badIndex);
        pClassRef = static_cast<CRuntimeClass*>(m_loadArray[index].p);
        nSchema = m_loadArray[index].schema;
    }
    if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested)) Throw(CArchiveException::badClass);
    if (pSchema) *pSchema = nSchema;
    if (pObTag) *pObTag = 0;
    return pClassRef;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    // The destructor lowers the depth on every way out, including exceptions thrown by nested
    // reads.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_nReadDepth);
    if (m_nReadDepth > kMaxReadDepth) Throw(CArchiveException::genericException);

    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (!pClassRef) {
        // The reverse check: a class entry must not be cast to CObject.
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].isClass) Throw(CArchiveException::badIndex);
        CObject* pOb = static_cast<CObject*>(m_loadArray[obTag].p);
        if (pOb && pClassRefRequested && !pOb->IsKindOf(pClassRefRequested)) Throw(CArchiveException::badClass);
        // Every reference to an object returns the same pointer, so several readers can end up
        // holding it and must agree on who deletes it.
        return pOb;
    }
    if (!pClassRef->m_pfnCreateObject) Throw(CArchiveException::badClass);
    CObject* pOb = pClassRef->CreateObject();
    if (!pOb) AfxThrowMemoryException();
    // entered before it is read, so that references to it from inside resolve
    m_loadArray.push_back({pOb, false, 0});
    // Set directly before Serialize, because reading a nested object overwrites it. Serialize must
    // fetch the schema before it reads any object of its own.
    m_nObjectSchema = nSchema;
    pOb->Serialize(*this);
    return pOb;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring()) WriteClass(pClassRef);
    else ReadClass(pClassRef, &m_nObjectSchema);
}

UINT CArchive::GetObjectSchema()
{
    UINT n = m_nObjectSchema;
    // The schema can be fetched once per object; a second call gets -1.
    m_nObjectSchema = static_cast<UINT>(-1);
    return n;
}

void CArchive::MapObject(const CObject* pOb)
{
    // Numbers an object without writing or reading anything, so that later references to it
    // resolve. Storing skips null and already known objects while loading adds an entry on each
    // call, so both sides must call it once per object and at the same point of the stream.
    if (IsStoring()) {
        if (pOb && m_storeMap.find(pOb) == m_storeMap.end()) {
            if (m_nStoreCount >= kMaxMapCount) Throw(CArchiveException::badIndex);
            m_storeMap[pOb] = m_nStoreCount++;
        }
    } else {
        if (m_loadArray.size() >= kMaxMapCount) Throw(CArchiveException::badIndex);
        m_loadArray.push_back({const_cast<CObject*>(pOb), false, 0});
    }
}
