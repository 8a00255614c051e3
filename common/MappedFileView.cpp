#include "common/MappedFileView.h"
#include "native/NativePages.h"
#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

// The views that are mapped, so that the handler of faults can tell a page of one of them from
// any other address.
struct MappedViewGuard {
    const BYTE* begin = nullptr;
    const BYTE* end = nullptr;
    std::atomic<bool> damaged{false};
};

namespace {

SRWLOCK g_viewsLock = SRWLOCK_INIT;
std::vector<MappedViewGuard*>* g_views = nullptr;   // under g_viewsLock

// A read of a mapped page the system cannot read (the file cut short, a failing disk) comes as
// an access violation at that address. One inside a guarded view gets a page of zeros in its
// place and the read goes on; every other exception goes on to the other handlers.
LONG CALLBACK OnUnreadablePage(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* r = info ? info->ExceptionRecord : nullptr;
    if (!r || (r->ExceptionCode != EXCEPTION_ACCESS_VIOLATION && r->ExceptionCode != EXCEPTION_IN_PAGE_ERROR) ||
        r->NumberParameters < 2 || r->ExceptionInformation[0] != 0)
        return EXCEPTION_CONTINUE_SEARCH;
    const BYTE* at = reinterpret_cast<const BYTE*>(r->ExceptionInformation[1]);
    bool mended = false;
    AcquireSRWLockShared(&g_viewsLock);
    if (g_views)
        for (MappedViewGuard* g : *g_views)
            if (at >= g->begin && at < g->end) {
                mended = native::PutZeroPageAt(at);
                if (mended) g->damaged.store(true);
                break;
            }
    ReleaseSRWLockShared(&g_viewsLock);
    return mended ? EXCEPTION_CONTINUE_EXECUTION : EXCEPTION_CONTINUE_SEARCH;
}

BOOL CALLBACK InstallHandler(PINIT_ONCE, PVOID, PVOID*)
{
    return AddVectoredExceptionHandler(1, OnUnreadablePage) != nullptr;
}

}  // namespace

BOOL CMappedFileView::Map(HANDLE file, SIZE_T size)
{
    Close();
    static INIT_ONCE installed = INIT_ONCE_STATIC_INIT;
    if (file == INVALID_HANDLE_VALUE || !file || size == 0 || !InitOnceExecuteOnce(&installed, InstallHandler, nullptr, nullptr))
        return FALSE;
    MappedViewGuard* guarded = new (std::nothrow) MappedViewGuard;
    if (!guarded) return FALSE;
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    const BYTE* view = mapping ? static_cast<const BYTE*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size)) : nullptr;
    if (mapping) CloseHandle(mapping);
    if (!view) {
        delete guarded;
        return FALSE;
    }
    guarded->begin = view;
    guarded->end = view + size;
    bool listed = false;
    AcquireSRWLockExclusive(&g_viewsLock);
    try {
        if (!g_views) g_views = new std::vector<MappedViewGuard*>;
        g_views->push_back(guarded);
        listed = true;
    } catch (...) {
        listed = false;
    }
    ReleaseSRWLockExclusive(&g_viewsLock);
    if (!listed) {
        UnmapViewOfFile(view);
        delete guarded;
        return FALSE;
    }
    m_guarded = guarded;
    return TRUE;
}

void CMappedFileView::Close()
{
    if (!m_guarded) return;
    AcquireSRWLockExclusive(&g_viewsLock);
    g_views->erase(std::remove(g_views->begin(), g_views->end(), m_guarded), g_views->end());
    ReleaseSRWLockExclusive(&g_viewsLock);
    UnmapViewOfFile(m_guarded->begin);
    delete m_guarded;
    m_guarded = nullptr;
}

const BYTE* CMappedFileView::Data() const { return m_guarded ? m_guarded->begin : nullptr; }

SIZE_T CMappedFileView::Size() const { return m_guarded ? static_cast<SIZE_T>(m_guarded->end - m_guarded->begin) : 0; }

bool CMappedFileView::IsDamaged() const { return m_guarded && m_guarded->damaged.load(); }
