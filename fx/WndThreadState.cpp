// Per-thread state of the window half of the framework, kept in a TLS slot.
#include "fx/WndThreadState.h"
#include <vector>

CObject* FxTempObjectMap::Find(const void* handle, const void* kind) const
{
    auto it = m_entries.find(std::make_pair(handle, kind));
    return it == m_entries.end() ? nullptr : it->second.pObject;
}

void FxTempObjectMap::Add(const void* handle, const void* kind, CObject* pObject, ReleaseFn release)
{
    m_entries[std::make_pair(handle, kind)] = Entry{pObject, release};
}

void FxTempObjectMap::DeleteAll()
{
    // a release may not add entries, but take the list first so the map is consistent meanwhile
    std::vector<Entry> all;
    all.reserve(m_entries.size());
    for (auto& kv : m_entries) all.push_back(kv.second);
    m_entries.clear();
    for (Entry& e : all) e.release(e.pObject);
}

static DWORD s_tlsIndex = TLS_OUT_OF_INDEXES;

FxThreadState* FxGetThreadState()
{
    DWORD index = s_tlsIndex;
    if (index == TLS_OUT_OF_INDEXES) {
        DWORD fresh = TlsAlloc();
        LONG prev = InterlockedCompareExchange(reinterpret_cast<volatile LONG*>(&s_tlsIndex),
                                               static_cast<LONG>(fresh), static_cast<LONG>(TLS_OUT_OF_INDEXES));
        if (prev != static_cast<LONG>(TLS_OUT_OF_INDEXES)) TlsFree(fresh);
        index = s_tlsIndex;
    }
    auto* pState = static_cast<FxThreadState*>(TlsGetValue(index));
    if (!pState) {
        pState = new FxThreadState;
        TlsSetValue(index, pState);
    }
    return pState;
}

void AfxDeleteTempMaps()
{
    FxGetThreadState()->temps.DeleteAll();
}

void AfxTermThreadState()
{
    if (s_tlsIndex == TLS_OUT_OF_INDEXES) return;
    auto* pState = static_cast<FxThreadState*>(TlsGetValue(s_tlsIndex));
    if (!pState) return;
    TlsSetValue(s_tlsIndex, nullptr);
    if (pState->hHookCbt) UnhookWindowsHookEx(pState->hHookCbt);
    delete pState;   // deletes the temporary wrappers with it
}
