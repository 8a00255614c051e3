// Per-thread state of the window half of the framework: the window being created (attached by
// the creation hook), the message being processed (for Default), the notification lock-out of
// UpdateData and the temporary wrapper objects handed out by the FromHandle functions.
//
// Temporary wrappers (CWnd, CDC, CGdiObject, CMenu, CImageList made for a handle that no
// permanent object owns) live until the thread's message loop is idle: CWinApp::OnIdle deletes
// them with AfxDeleteTempMaps. They never own their handle.
#pragma once
#include <windows.h>
#include <map>
#include <utility>
#include "fx/Object.h"

class CWnd;

class FxTempObjectMap {
public:
    typedef void (*ReleaseFn)(CObject* pObject);   // forgets the handle, then deletes

    FxTempObjectMap() = default;
    FxTempObjectMap(const FxTempObjectMap&) = delete;
    FxTempObjectMap& operator=(const FxTempObjectMap&) = delete;
    ~FxTempObjectMap() { DeleteAll(); }

    CObject* Find(const void* handle, const void* kind) const;
    void Add(const void* handle, const void* kind, CObject* pObject, ReleaseFn release);
    void DeleteAll();
    size_t GetCount() const { return m_entries.size(); }

private:
    struct Entry {
        CObject* pObject;
        ReleaseFn release;
    };
    std::map<std::pair<const void*, const void*>, Entry> m_entries;
};

struct FxThreadState {
    // window creation
    CWnd* pWndInit = nullptr;       // the object the next created window is attached to
    HHOOK hHookCbt = nullptr;       // the thread's creation hook, installed on first use
    // message processing
    MSG lastSentMsg = {};           // the message the innermost window procedure handles
    HWND hLockoutNotifyWindow = nullptr;   // UpdateData in progress: control notices ignored
    // message pump
    MSG msgCur = {};                // the message last taken from the queue
    POINT ptCursorLast = {-1, -1};  // idle detection: mouse moves to the same place are not input
    UINT nMsgLast = 0;
    // temporary wrappers
    FxTempObjectMap temps;
};

// The calling thread's state, created on first use.
FxThreadState* FxGetThreadState();

// A temporary wrapper of class T for a handle. T must be default-constructible and have the
// members FxAttachTemp(handle), which stores the handle, and FxDetachTemp(), which forgets it
// without destroying it.
// The key of wrapper class T in the map: one address per class.
template <class T>
const void* FxTempKind()
{
    static const char s_kind = 0;
    return &s_kind;
}

template <class T, class H>
T* FxTempWrapper(H handle)
{
    if (!handle) return nullptr;
    FxThreadState* pState = FxGetThreadState();
    if (CObject* pFound = pState->temps.Find(handle, FxTempKind<T>())) return static_cast<T*>(pFound);
    T* pNew = new T;
    pNew->FxAttachTemp(handle);
    pState->temps.Add(handle, FxTempKind<T>(), pNew, [](CObject* p) {
        T* pT = static_cast<T*>(p);
        pT->FxDetachTemp();
        delete pT;
    });
    return pNew;
}

// Frees the calling thread's state (temporary wrappers, creation hook); the thread's entry
// point calls it as the thread ends.
void AfxTermThreadState();

// Deletes every temporary wrapper of the calling thread. Called when the message loop is idle;
// pointers from FromHandle must not be kept across that point.
void AfxDeleteTempMaps();
