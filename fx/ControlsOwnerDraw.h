// Owner-draw messages reflected to a control become calls of its virtual members (used by the
// control wrappers' OnChildNotify).
#pragma once
#include "fx/Wnd.h"

// WM_DRAWITEM → DrawItem (buttons, statics, list views); anything else is reflected as usual.
template <class T>
BOOL FxDrawItemChildNotify(T* pCtl, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM) return pCtl->CWnd::OnChildNotify(message, wParam, lParam, pResult);
    pCtl->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
}

// The four owner-draw messages of combo and list boxes → DrawItem, MeasureItem, CompareItem,
// DeleteItem.
template <class T>
BOOL FxListOwnerDrawChildNotify(T* pCtl, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT r = TRUE;
    switch (message) {
    case WM_DRAWITEM:
        pCtl->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        pCtl->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    case WM_COMPAREITEM:
        r = pCtl->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    case WM_DELETEITEM:
        pCtl->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        break;
    default:
        return pCtl->CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult) *pResult = r;
    return TRUE;
}
