// The resource-module chain: the current resource module, then the program.
#include "fx/Resource.h"
#include "fx/FxString.h"

namespace {

// Looks up strings and binary resources in the current resource module first and in the program
// second, so a text absent from a language module still comes from the program. The two handles
// here are the whole state; a null one stands for a fallback that is worked out at each call. The
// string loaders end in AfxLoadStringRef, and both byte loaders end in the one-module overload.
HINSTANCE g_instance = nullptr;
HINSTANCE g_resource = nullptr;

// The modules to search, in order, without repeating the program's module.
int ChainModules(HINSTANCE (&mods)[2])
{
    HINSTANCE program = AfxGetInstanceHandle();
    HINSTANCE current = AfxGetResourceHandle();
    int n = 0;
    mods[n++] = current;
    // With no language module set both getters give the same handle, so n stays 1 and a failed
    // lookup is not repeated.
    if (program != current) mods[n++] = program;
    return n;
}

}  // namespace

HINSTANCE AfxGetInstanceHandle()
{
    return g_instance ? g_instance : GetModuleHandleW(nullptr);
}

void AfxSetInstanceHandle(HINSTANCE hInst)
{
    g_instance = hInst;
}

HINSTANCE AfxGetResourceHandle()
{
    return g_resource ? g_resource : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hResource)
{
    g_resource = hResource;
}

HINSTANCE AfxFindResourceHandle(LPCWSTR lpszName, LPCWSTR lpszType)
{
    HINSTANCE mods[2];
    int n = ChainModules(mods);
    for (int i = 0; i < n; ++i)
        if (FindResourceW(mods[i], lpszName, lpszType)) return mods[i];
    return nullptr;
}

int AfxLoadStringRef(UINT nID, LPCWSTR* ppText)
{
    *ppText = nullptr;
    HINSTANCE mods[2];
    int n = ChainModules(mods);
    for (int i = 0; i < n; ++i) {
        // with a zero buffer size LoadStringW hands out a read-only pointer into the resource
        LPCWSTR p = nullptr;
        int len = LoadStringW(mods[i], nID, reinterpret_cast<LPWSTR>(&p), 0);
        // An empty entry has length 0 like a missing one, so the search goes on to the next
        // module.
        if (len > 0 && p) {
            *ppText = p;
            return len;
        }
    }
    return 0;
}

BOOL AfxLoadString(UINT nID, CString& rString)
{
    LPCWSTR p = nullptr;
    int len = AfxLoadStringRef(nID, &p);
    rString = CString(p, len);
    return len > 0;
}

CString AfxLoadText(UINT nID)
{
    CString text;
    AfxLoadString(nID, text);
    return text;
}

CString AfxLoadText(UINT nID, LPCWSTR fallback)
{
    CString text;
    if (!AfxLoadString(nID, text) || text.IsEmpty()) text = fallback;
    return text;
}

BOOL AfxLoadResourceBytes(LPCWSTR lpszType, LPCWSTR lpszName, FxResourceBytes& out)
{
    // Cleared here as well, because the && below skips the other overload when no module has the
    // resource.
    out = FxResourceBytes();
    HINSTANCE mod = AfxFindResourceHandle(lpszName, lpszType);
    return mod && AfxLoadResourceBytes(mod, lpszType, lpszName, out);
}

BOOL AfxLoadResourceBytes(HINSTANCE mod, LPCWSTR lpszType, LPCWSTR lpszName, FxResourceBytes& out)
{
    out = FxResourceBytes();
    if (!mod) return FALSE;
    HRSRC res = FindResourceW(mod, lpszName, lpszType);
    HGLOBAL mem = res ? LoadResource(mod, res) : nullptr;
    const void* data = mem ? LockResource(mem) : nullptr;
    if (!data) return FALSE;
    // This points into the loaded module: nothing is copied and nothing has to be freed.
    out.data = static_cast<const BYTE*>(data);
    out.size = SizeofResource(mod, res);
    out.module = mod;
    return TRUE;
}
