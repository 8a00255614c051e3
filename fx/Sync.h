// Synchronisation objects over the Win32 ones, and CSingleLock that holds one for a scope.
#pragma once
#include <windows.h>
#include "fx/Object.h"

// Puts kernel synchronisation handles and a critical section behind one Lock and Unlock pair, so
// that CSingleLock can hold either kind through a base pointer. The handle classes create their
// object in the constructor, wait with the base Lock and leave closing to the base destructor. The
// critical section has no handle and replaces Lock itself. CSingleLock does not own its object,
// which must outlive it.
class CSyncObject : public CObject {
public:
    ~CSyncObject() override
    {
        if (m_hObject) CloseHandle(m_hObject);
    }
    // A copy would close the same handle a second time.
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    // TRUE when the object was acquired within the time-out (an abandoned mutex counts).
    virtual BOOL Lock(DWORD dwTimeout = INFINITE)
    {
        DWORD r = WaitForSingleObject(m_hObject, dwTimeout);
        // After an abandoned mutex the guarded data may be half changed, and the caller is not
        // told.
        return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    }
    virtual BOOL Unlock() = 0;
    operator HANDLE() const { return m_hObject; }

    HANDLE m_hObject = nullptr;

protected:
    CSyncObject() = default;
};

// A critical section: the cheap lock between threads of the process.
class CCriticalSection : public CSyncObject {
public:
    CCriticalSection() { InitializeCriticalSection(&m_sect); }
    ~CCriticalSection() override { DeleteCriticalSection(&m_sect); }
    // Called through the base, Lock() arrives at the overload below with INFINITE and from there
    // comes here. A thread may enter again, with one Unlock for each entry.
    BOOL Lock() { EnterCriticalSection(&m_sect); return TRUE; }
    // Time-outs other than INFINITE try once and give FALSE when the section is taken.
    BOOL Lock(DWORD dwTimeout) override
    {
        if (dwTimeout == INFINITE) return Lock();
        return TryEnterCriticalSection(&m_sect);
    }
    BOOL Unlock() override { LeaveCriticalSection(&m_sect); return TRUE; }
    operator CRITICAL_SECTION*() { return &m_sect; }

    CRITICAL_SECTION m_sect;
};

class CEvent : public CSyncObject {
public:
    explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCWSTR lpszName = nullptr,
                    LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr)
    {
        // bInitiallyOwn means initially signalled here, and the API takes the two flags in the
        // opposite order.
        m_hObject = CreateEventW(lpsaAttribute, bManualReset, bInitiallyOwn, lpszName);
    }
    BOOL SetEvent() { return ::SetEvent(m_hObject); }
    BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
    BOOL PulseEvent() { return ::PulseEvent(m_hObject); }
    BOOL Unlock() override { return TRUE; }
};

class CMutex : public CSyncObject {
public:
    explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCWSTR lpszName = nullptr, LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr)
    {
        m_hObject = CreateMutexW(lpsaAttribute, bInitiallyOwn, lpszName);
    }
    // Only the thread that owns the mutex can release it.
    BOOL Unlock() override { return ReleaseMutex(m_hObject); }
};

class CSemaphore : public CSyncObject {
public:
    explicit CSemaphore(LONG lInitialCount = 1, LONG lMaxCount = 1, LPCWSTR lpszName = nullptr,
                        LPSECURITY_ATTRIBUTES lpsaAttributes = nullptr)
    {
        m_hObject = CreateSemaphoreW(lpsaAttributes, lInitialCount, lMaxCount, lpszName);
    }
    BOOL Unlock() override { return ReleaseSemaphore(m_hObject, 1, nullptr); }
    BOOL Unlock(LONG lCount, LPLONG lpPrevCount = nullptr) { return ReleaseSemaphore(m_hObject, lCount, lpPrevCount); }
};

// Holds a synchronisation object for its lifetime once locked; unlocks on destruction.
class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE) : m_pObject(pObject)
    {
        if (bInitialLock) Lock();
    }
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD dwTimeout = INFINITE)
    {
        // Locking again while held does not nest, so one Unlock is enough.
        if (!m_bAcquired && m_pObject) m_bAcquired = m_pObject->Lock(dwTimeout);
        return m_bAcquired;
    }
    BOOL Unlock()
    {
        // If the release fails the lock still counts as held, and the destructor tries again.
        if (m_bAcquired && m_pObject) m_bAcquired = !m_pObject->Unlock();
        return !m_bAcquired;
    }
    BOOL IsLocked() const { return m_bAcquired; }

private:
    CSyncObject* m_pObject;
    BOOL m_bAcquired = FALSE;
};
