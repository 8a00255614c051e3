// CFile, CMemFile, CStdioFile, CFileException and CFileFind.
#include "fx/File.h"
#include <cstdlib>
#include <cstring>

// Reads and writes files through Windows handles, in a memory block or as lines of text, and walks
// the files matching a pattern. CFile turns failed Windows calls into thrown CFileException
// objects, except that Open fills pError and returns FALSE, and Abort ignores them. CMemFile puts
// a buffer with its own position and length in place of the handle. CStdioFile reads ahead into
// m_buf, so the handle can stand beyond the logical position, and its seeks and writes first step
// back over the unread bytes. CFileFind holds one match in advance, so FindNextFile must follow
// FindFile before the getters describe anything.
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CFileFind, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// Name part of a path: behind the last backslash, slash or drive colon.
CString NameOfPath(const CString& path)
{
    // "C:a.txt" gives "a.txt", and a path ending in a backslash gives an empty name.
    int i = path.GetLength();
    while (i > 0 && path[i - 1] != u'\\' && path[i - 1] != u'/' && path[i - 1] != u':') --i;
    return path.Mid(i);
}

CString TitleOfName(const CString& name)
{
    // Only the last extension goes: "a.tar.gz" becomes "a.tar". A name whose only dot comes first,
    // such as ".cfg", has an empty title.
    int dot = name.ReverseFind(u'.');
    return dot >= 0 ? name.Left(dot) : name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CFileException

CFileException::CFileException(int cause, LONG lOsError, LPCWSTR lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName)
{
}

// Many system codes share one cause, so the mapping cannot be reversed; the exception keeps the
// system code beside the cause for the message text. A code not listed becomes genericException.
int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_FILENAME_EXCED_RANGE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE: return hardIO;
    default: return genericException;
    }
}

BOOL CFileException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext) *pnHelpContext = 0;
    if (!lpszError || !nMaxError) return FALSE;
    *lpszError = 0;
    // Without a system code there is no text to fetch. FALSE with an empty string lets the caller
    // choose its own message, as CDocument::ReportSaveLoadException does.
    if (m_lOsError <= 0) return FALSE;
    // Inserts are ignored because some system messages contain placeholders and no arguments are
    // passed for them.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             static_cast<DWORD>(m_lOsError), 0, lpszError, nMaxError, nullptr);
    return n > 0;
}

void AfxThrowFileException(int cause, LONG lOsError, LPCWSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

static void ThrowLastError(const CString& fileName)
{
    // Must run before any other Windows call can overwrite the thread's last error.
    LONG err = static_cast<LONG>(GetLastError());
    AfxThrowFileException(CFileException::OsErrorToException(err), err, fileName);
}

// ---------------------------------------------------------------------------------------------
// CFile

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
}

// A handle passed in stays the caller's: with m_bCloseOnDelete FALSE, neither Close, Abort nor the
// destructor closes it, they only forget it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE)
{
}

CFile::CFile(LPCWSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
    CFileException e;
    // The destructor does not run when a constructor throws, but a failed Open has left no handle
    // behind to close.
    if (!CFile::Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    // Abort rather than Close, because Close may throw and a destructor must not.
    if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Opening again drops the file held so far, without reporting an error from closing it.
    if (m_hFile != hFileNull) Abort();
    m_strFileName = lpszFileName;

    DWORD access = 0;
    // The access mode is a value in the low bits, not a set of separate flags, so it is masked out
    // and compared whole. The one value left over is refused as an invalid parameter.
    switch (nOpenFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default:
        if (pError) *pError = CFileException(CFileException::genericException, ERROR_INVALID_PARAMETER, lpszFileName);
        return FALSE;
    }
    DWORD share = 0;
    // The flags name what others are denied, while Windows wants what they are allowed, hence the
    // reversal: shareDenyWrite becomes FILE_SHARE_READ. A value not listed leaves share at 0,
    // which is exclusive use.
    switch (nOpenFlags & 0x70) {
    case shareCompat:
    case shareExclusive: share = 0; break;
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    }
    // The handle can be inherited by child processes unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, (nOpenFlags & modeNoInherit) == 0};
    DWORD create = OPEN_EXISTING;
    // modeCreate alone empties an existing file; with modeNoTruncate it keeps the contents and
    // creates the file only if it is missing. Without modeCreate the file must exist.
    if (nOpenFlags & modeCreate) create = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    DWORD attrs = FILE_ATTRIBUTE_NORMAL;
    if (nOpenFlags & osNoBuffer) attrs |= FILE_FLAG_NO_BUFFERING;
    if (nOpenFlags & osWriteThrough) attrs |= FILE_FLAG_WRITE_THROUGH;
    if (nOpenFlags & osRandomAccess) attrs |= FILE_FLAG_RANDOM_ACCESS;
    if (nOpenFlags & osSequentialScan) attrs |= FILE_FLAG_SEQUENTIAL_SCAN;

    HANDLE h = CreateFileW(lpszFileName, access, share, &sa, create, attrs, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (pError) {
            // Read before the exception object is built, since that work could change the last
            // error.
            LONG err = static_cast<LONG>(GetLastError());
            *pError = CFileException(CFileException::OsErrorToException(err), err, lpszFileName);
        }
        return FALSE;
    }
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER zero = {}, pos = {};
    if (!SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT)) ThrowLastError(m_strFileName);
    return static_cast<ULONGLONG>(pos.QuadPart);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LARGE_INTEGER off, pos = {};
    off.QuadPart = lOff;
    // Any nFrom other than begin and current counts from the end, where a negative offset moves
    // back into the file.
    DWORD method = nFrom == begin ? FILE_BEGIN : nFrom == current ? FILE_CURRENT : FILE_END;
    if (!SetFilePointerEx(m_hFile, off, &pos, method)) ThrowLastError(m_strFileName);
    return static_cast<ULONGLONG>(pos.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(m_hFile, &size)) ThrowLastError(m_strFileName);
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    // Windows cuts or extends a file at its current position, so the position moves to the new end
    // as a side effect.
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
    if (!SetEndOfFile(m_hFile)) ThrowLastError(m_strFileName);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0) return 0;
    DWORD got = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &got, nullptr)) ThrowLastError(m_strFileName);
    // Fewer bytes than asked for is not an error; at the end of the file the result is 0.
    return got;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0) return;
    DWORD done = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &done, nullptr)) ThrowLastError(m_strFileName);
    // A write that succeeds but stores only part of the data is reported as a full disk.
    if (done != nCount) AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

void CFile::Flush()
{
    if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile)) ThrowLastError(m_strFileName);
}

void CFile::Close()
{
    BOOL ok = TRUE;
    if (m_hFile != hFileNull && m_bCloseOnDelete) ok = CloseHandle(m_hFile);
    // The members are reset before the throw, so after a failed close the object is closed all the
    // same and the destructor does not try again.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (!ok) ThrowLastError(m_strFileName);
}

void CFile::Abort()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete) CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}

CString CFile::GetFileName() const
{
    return NameOfPath(m_strFileName);
}

CString CFile::GetFileTitle() const
{
    return TitleOfName(GetFileName());
}

void CFile::Rename(LPCWSTR lpszOldName, LPCWSTR lpszNewName)
{
    if (!MoveFileW(lpszOldName, lpszNewName)) ThrowLastError(lpszOldName);
}

void CFile::Remove(LPCWSTR lpszFileName)
{
    if (!DeleteFileW(lpszFileName)) ThrowLastError(lpszFileName);
}

// ---------------------------------------------------------------------------------------------
// CMemFile

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE)
{
}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr),
      m_bAutoDelete(FALSE)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    if (m_lpBuffer && m_bAutoDelete) free(m_lpBuffer);
}

// The caller's block is never freed here, as m_bAutoDelete is FALSE. With nGrowBytes 0, writing
// past its end throws diskFull; otherwise the data moves to an own block when it outgrows this
// one.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    if (m_lpBuffer && m_bAutoDelete) free(m_lpBuffer);
    m_lpBuffer = lpBuffer;
    m_nBufferSize = nBufferSize;
    m_nGrowBytes = nGrowBytes;
    // a fixed block holds data to read; a growable one starts empty and is the caller's block
    // only until it must grow (then it is copied into memory of our own)
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_nPosition = 0;
    m_bAutoDelete = FALSE;
}

// Ownership of the block passes to the caller, who has to free it if it was allocated here with
// malloc or realloc. The object is left empty.
BYTE* CMemFile::Detach()
{
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return p;
}

void CMemFile::GrowFile(SIZE_T dwNewLen)
{
    if (dwNewLen <= m_nBufferSize) return;
    // No growth step marks a fixed block, and running out of it is treated like a full disk.
    if (m_nGrowBytes == 0) AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL);
    // grow by the step, at least doubling, so that many small writes stay linear
    SIZE_T newSize = m_nBufferSize ? m_nBufferSize : m_nGrowBytes;
    // A 100-byte block with a step of 64 that needs 150 bytes doubles to 200, and the rounding
    // below makes it 256. A doubling that wraps round ends in a memory exception instead of an
    // endless loop.
    while (newSize < dwNewLen) {
        SIZE_T next = newSize * 2;
        if (next < newSize) AfxThrowMemoryException();
        newSize = next;
    }
    newSize = ((newSize + m_nGrowBytes - 1) / m_nGrowBytes) * m_nGrowBytes;
    BYTE* p;
    // An own block, or none yet, can go to realloc, which allocates when given null. The caller's
    // block must not, so its used bytes are copied and it is left alone.
    if (m_bAutoDelete) {
        p = static_cast<BYTE*>(realloc(m_lpBuffer, newSize));
    } else {
        p = static_cast<BYTE*>(malloc(newSize));
        if (p && m_lpBuffer) memcpy(p, m_lpBuffer, m_nFileSize);
    }
    // Thrown before any member changes, so the old block and its contents stay valid.
    if (!p) AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = newSize;
    m_bAutoDelete = TRUE;
}

ULONGLONG CMemFile::GetPosition() const
{
    return m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = nFrom == begin ? 0 : nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                                                          : static_cast<LONGLONG>(m_nFileSize);
    // A position beyond the end is allowed and allocates nothing; Read returns 0 there, and Write
    // fills the gap with zeros.
    LONGLONG pos = base + lOff;
    if (pos < 0) AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK);
    m_nPosition = static_cast<SIZE_T>(pos);
    return m_nPosition;
}

ULONGLONG CMemFile::GetLength() const
{
    return m_nFileSize;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > m_nBufferSize) GrowFile(static_cast<SIZE_T>(dwNewLen));
    // The added bytes are cleared, because the buffer may hold leftovers from before the file was
    // shortened.
    if (dwNewLen > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, static_cast<SIZE_T>(dwNewLen) - m_nFileSize);
    m_nFileSize = static_cast<SIZE_T>(dwNewLen);
    // Shortening pulls the position back to the new end.
    if (m_nPosition > m_nFileSize) m_nPosition = m_nFileSize;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
    SIZE_T n = m_nFileSize - m_nPosition;
    if (n > nCount) n = nCount;
    memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0) return;
    SIZE_T end = m_nPosition + nCount;
    // The sum has wrapped round; without this test a too small end would pass the size check and
    // the copy would run outside the buffer.
    if (end < m_nPosition) AfxThrowMemoryException();
    if (end > m_nBufferSize) GrowFile(end);
    // After a Seek from length 10 to 15, bytes 10 to 14 are zeroed before the new data goes in at
    // 15.
    if (m_nPosition > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    if (end > m_nFileSize) m_nFileSize = end;
}

void CMemFile::Flush()
{
}

void CMemFile::Close()
{
    if (m_lpBuffer && m_bAutoDelete) free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    // With no block left, this lets the next growth allocate an own one through realloc.
    m_bAutoDelete = TRUE;
}

void CMemFile::Abort()
{
    Close();
}

// ---------------------------------------------------------------------------------------------
// CStdioFile

CStdioFile::CStdioFile()
{
}

CStdioFile::CStdioFile(LPCWSTR lpszFileName, UINT nOpenFlags)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile()
{
}

BOOL CStdioFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    DropReadBuffer();
    m_bText = (nOpenFlags & typeBinary) == 0;
    // Open does not look at the contents; the first ReadString finds the encoding from the byte
    // order mark.
    m_encoding = encAnsi;
    m_bEncodingKnown = FALSE;
    // The text and binary flags mean something only to this class and are taken off before the
    // file is opened.
    return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

// Puts the handle back where the reader logically stands: with 4096 bytes buffered and 100 used it
// moves back 3996. Without this a write would land behind the read-ahead. CFile::Seek is named
// explicitly because this class's Seek calls back here.
void CStdioFile::DropReadBuffer()
{
    if (m_bufPos < m_buf.size() && m_hFile != hFileNull)
        CFile::Seek(-static_cast<LONGLONG>(m_buf.size() - m_bufPos), current);
    m_buf.clear();
    m_bufPos = 0;
}

ULONGLONG CStdioFile::GetPosition() const
{
    // Handle position less the bytes not yet handed out, so 4096 with 3996 unread gives 100.
    return CFile::GetPosition() - (m_buf.size() - m_bufPos);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    DropReadBuffer();
    return CFile::Seek(lOff, nFrom);
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    BYTE* out = static_cast<BYTE*>(lpBuf);
    // Buffered bytes go out first, then the handle supplies the rest, which starts exactly where
    // the buffer ends.
    UINT done = 0;
    while (done < nCount && m_bufPos < m_buf.size()) out[done++] = m_buf[m_bufPos++];
    if (done < nCount) done += CFile::Read(out + done, nCount - done);
    return done;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    DropReadBuffer();
    CFile::Write(lpBuf, nCount);
}

void CStdioFile::Close()
{
    m_buf.clear();
    m_bufPos = 0;
    CFile::Close();
}

void CStdioFile::Abort()
{
    m_buf.clear();
    m_bufPos = 0;
    CFile::Abort();
}

int CStdioFile::NextByte()
{
    if (m_bufPos >= m_buf.size()) {
        m_buf.resize(4096);
        m_bufPos = 0;
        UINT got = CFile::Read(m_buf.data(), static_cast<UINT>(m_buf.size()));
        // Cut to what was really read, as the other methods take the buffer's size as the count of
        // valid bytes. An empty buffer gives -1, the end of the file.
        m_buf.resize(got);
        if (got == 0) return -1;
    }
    return m_buf[m_bufPos++];
}

void CStdioFile::DetectEncoding()
{
    m_bEncodingKnown = TRUE;
    // A mark counts only at the very start; when reading begins further on, the encoding stays as
    // it is.
    if (GetPosition() != 0) return;
    BYTE bom[3] = {};
    UINT n = Read(bom, 3);
    if (n >= 2 && bom[0] == 0xFF && bom[1] == 0xFE) {
        m_encoding = encUtf16;
        // Up to three bytes were read but this mark has two, so the third goes back to the text.
        // The UTF-8 mark is exactly three long and needs no seek.
        Seek(2, begin);
    } else if (n == 3 && bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF) {
        m_encoding = encUtf8;
    } else {
        Seek(0, begin);
    }
}

// Returns FALSE only when not a single byte was left, so an empty line gives TRUE and a last line
// without a newline still counts. The newline is not part of the result.
BOOL CStdioFile::ReadString(CString& rString)
{
    rString.Empty();
    if (!m_bEncodingKnown) DetectEncoding();
    std::u16string line;
    std::string bytes;
    bool any = false;
    for (;;) {
        int b = NextByte();
        if (b < 0) break;
        any = true;
        if (m_encoding == encUtf16) {
            int b2 = NextByte();
            if (b2 < 0) break;
            // The low byte comes first. A lone byte at the end of the file makes no character and
            // is dropped.
            char16_t c = static_cast<char16_t>(b | (b2 << 8));
            if (c == u'\n') break;
            line += c;
        } else {
            if (b == '\n') break;
            // Bytes are gathered for the whole line and converted together, so a character of
            // several bytes is never split.
            bytes += static_cast<char>(b);
        }
    }
    if (!any) return FALSE;
    if (m_encoding == encUtf16) rString = CString(line);
    else if (m_encoding == encUtf8) rString = CString::FromUtf8(bytes.data(), static_cast<int>(bytes.size()));
    else rString = CString(bytes.data(), static_cast<int>(bytes.size()));
    if (m_bText && !rString.IsEmpty() && rString[rString.GetLength() - 1] == u'\r')
        rString.Delete(rString.GetLength() - 1);
    return TRUE;
}

LPWSTR CStdioFile::ReadString(LPWSTR lpsz, UINT nMax)
{
    if (!lpsz || nMax == 0) return nullptr;
    ULONGLONG start = GetPosition();
    CString line;
    if (!ReadString(line)) return nullptr;
    // the caller's buffer may be shorter than the line: return a piece and go on from there
    UINT room = nMax - 1;
    // The newline taken off by the other ReadString is put back when text, newline and null all
    // fit: a line of 3 characters needs nMax of 5 or more.
    if (static_cast<UINT>(line.GetLength()) + 1 <= room) {
        memcpy(lpsz, line.GetString(), line.GetLength() * sizeof(WCHAR));
        lpsz[line.GetLength()] = u'\n';
        lpsz[line.GetLength() + 1] = 0;
        return lpsz;
    }
    UINT n = static_cast<UINT>(line.GetLength()) < room ? line.GetLength() : room;
    memcpy(lpsz, line.GetString(), n * sizeof(WCHAR));
    lpsz[n] = 0;
    if (n < static_cast<UINT>(line.GetLength())) {
        // position behind the units handed out
        CString piece(line.GetString(), n);
        // The seek needs bytes in the file's encoding, not characters. Three plain letters from a
        // line at byte 100 continue at 103 in UTF-8 but at 106 in UTF-16.
        ULONGLONG used = m_encoding == encUtf16 ? n * 2ULL
                         : m_encoding == encUtf8 ? piece.ToUtf8().size()
                                                 : piece.ToAnsi().size();
        Seek(static_cast<LONGLONG>(start + used), begin);
    }
    return lpsz;
}

void CStdioFile::WriteString(LPCWSTR lpsz)
{
    if (!lpsz) return;
    CString text(lpsz);
    if (m_bText) {
        CString crlf;
        // In text mode "a\nb" is written as "a\r\nb". Every newline gets a return in front, so
        // callers pass bare newlines. No newline is added at the end.
        for (int i = 0; i < text.GetLength(); ++i) {
            if (text[i] == u'\n') crlf += u'\r';
            crlf += text[i];
        }
        text = crlf;
    }
    if (m_encoding == encUtf16) {
        Write(text.GetString(), static_cast<UINT>(text.GetLength() * sizeof(WCHAR)));
    } else {
        std::string bytes = m_encoding == encUtf8 ? text.ToUtf8() : text.ToAnsi();
        Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
}

// ---------------------------------------------------------------------------------------------
// CFileFind

CFileFind::CFileFind()
{
    // GetLength does not check for a current match, so the cleared data makes it 0 before the
    // first FindNextFile.
    memset(&m_found, 0, sizeof m_found);
    memset(&m_next, 0, sizeof m_next);
}

CFileFind::~CFileFind()
{
    Close();
}

void CFileFind::Close()
{
    if (m_hFind != INVALID_HANDLE_VALUE) FindClose(m_hFind);
    m_hFind = INVALID_HANDLE_VALUE;
    m_bHaveNext = m_bHaveCurrent = FALSE;
}

// Finds the first match but only stores it in advance; FindNextFile makes it current.
BOOL CFileFind::FindFile(LPCWSTR pstrName, DWORD)
{
    Close();
    CString pattern = pstrName ? CString(pstrName) : CString(u"*.*");
    m_hFind = FindFirstFileW(pattern, &m_next);
    if (m_hFind == INVALID_HANDLE_VALUE) return FALSE;
    m_bHaveNext = TRUE;
    // Keeps the folder part, as Windows returns bare names: "C:\dir\*.txt" gives the root
    // "C:\dir".
    int cut = pattern.GetLength();
    while (cut > 0 && pattern[cut - 1] != u'\\' && pattern[cut - 1] != u':') --cut;
    if (cut > 0 && pattern[cut - 1] == u'\\') {
        m_strRoot = pattern.Left(cut - 1);
    } else if (cut > 0) {  // "C:name": relative to that drive's current folder
        m_strRoot = pattern.Left(cut);
    } else {
        WCHAR cur[MAX_PATH];
        DWORD n = GetCurrentDirectoryW(MAX_PATH, cur);
        // A result of MAX_PATH or more means the folder did not fit; the root is then empty and
        // GetFilePath returns the name alone.
        m_strRoot = n > 0 && n < MAX_PATH ? CString(cur) : CString();
        m_strRoot.TrimRight(u'\\');
    }
    return TRUE;
}

// Makes the stored match current and fetches the one after it, so the result says whether another
// follows. The last match comes with FALSE and is still valid; a loop must use it before testing
// the result.
BOOL CFileFind::FindNextFile()
{
    if (!m_bHaveNext) return FALSE;
    m_found = m_next;
    m_bHaveCurrent = TRUE;
    m_bHaveNext = ::FindNextFileW(m_hFind, &m_next);
    return m_bHaveNext;
}

CString CFileFind::GetFileName() const
{
    return m_bHaveCurrent ? CString(m_found.cFileName) : CString();
}

CString CFileFind::GetFilePath() const
{
    if (!m_bHaveCurrent) return CString();
    CString path = m_strRoot;
    if (!path.IsEmpty() && path[path.GetLength() - 1] != u':') path += u'\\';
    return path + m_found.cFileName;
}

CString CFileFind::GetFileTitle() const
{
    return TitleOfName(GetFileName());
}

ULONGLONG CFileFind::GetLength() const
{
    // Widened before the shift, as a 32-bit value cannot be shifted by 32. High part 1 and low
    // part 5 give 4294967301.
    return (static_cast<ULONGLONG>(m_found.nFileSizeHigh) << 32) | m_found.nFileSizeLow;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const
{
    if (!m_bHaveCurrent || !pTimeStamp) return FALSE;
    *pTimeStamp = m_found.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const
{
    if (!m_bHaveCurrent || !pTimeStamp) return FALSE;
    *pTimeStamp = m_found.ftCreationTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const
{
    if (!m_bHaveCurrent || !pTimeStamp) return FALSE;
    *pTimeStamp = m_found.ftLastAccessTime;
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    // True when at least one of the mask's attributes is set, not necessarily all of them.
    return m_bHaveCurrent && (m_found.dwFileAttributes & dwMask) != 0;
}

BOOL CFileFind::IsDots() const
{
    if (!m_bHaveCurrent || !IsDirectory()) return FALSE;
    const WCHAR* n = m_found.cFileName;
    // Matches exactly "." and "..", which a recursive walk has to skip to avoid going round in
    // circles; a folder named "..a" is not matched.
    return (n[0] == u'.' && n[1] == 0) || (n[0] == u'.' && n[1] == u'.' && n[2] == 0);
}
