// The resource-module chain. The current resource module is the loaded language module (set
// by the start-up language loader with AfxSetResourceHandle) or, while none is loaded, the
// program itself. Strings and custom resources are looked up in the current resource module
// first and then in the program; menus and dialogs come from the current module alone.
#pragma once
#include <windows.h>

class CString;

// Custom resource types the program carries.
#define FX_RT_PNG u"PNG"
#define FX_RT_SVG u"SVG"
#define FX_RT_JPEG u"JPEG"
#define FX_RT_QVZB u"QVZB"
#define FX_RT_TXT u"TXT"

// The program's own module (the executable).
HINSTANCE AfxGetInstanceHandle();
void AfxSetInstanceHandle(HINSTANCE hInst);
// The current resource module; the program's module until one is set.
HINSTANCE AfxGetResourceHandle();
// Sets the current resource module; null returns to the program's module.
void AfxSetResourceHandle(HINSTANCE hResource);

// The module of the chain that holds the resource, or null.
HINSTANCE AfxFindResourceHandle(LPCWSTR lpszName, LPCWSTR lpszType);

// String-table text nID through the chain: a pointer into the module's resource (not
// terminated) and its length; 0 when no module of the chain has it (or it is empty).
int AfxLoadStringRef(UINT nID, LPCWSTR* ppText);
// The text as a string; FALSE when it is missing.
BOOL AfxLoadString(UINT nID, CString& rString);
// The text itself; empty when it is missing.
CString AfxLoadText(UINT nID);
// The text itself; the fallback when it is missing or empty.
CString AfxLoadText(UINT nID, LPCWSTR fallback);

// The bytes of a resource found through the chain; they stay valid while the module is loaded.
struct FxResourceBytes {
    const BYTE* data = nullptr;
    DWORD size = 0;
    HINSTANCE module = nullptr;
};
BOOL AfxLoadResourceBytes(LPCWSTR lpszType, LPCWSTR lpszName, FxResourceBytes& out);
// The same from one module, without the chain.
BOOL AfxLoadResourceBytes(HINSTANCE module, LPCWSTR lpszType, LPCWSTR lpszName, FxResourceBytes& out);
