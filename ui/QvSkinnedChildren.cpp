/*
 * Keeps the skinned controls of one sheet or page, each with the kind it became, and owns the
 * objects from Add until Release. Lookups go through the entries by window handle or by control
 * id, and the stored kind decides how a control is enabled or whether it can be filled as a combo
 * box.
 */
#include "ui/QvSkinnedChildren.h"
#include "common/StringTools.h"
#include "fx/Collections.h"
#include "fx/Wnd.h"
#include "ui/QvDialog.h"
#include "ui/QvDialogControls.h"

void CQvSkinnedChildren::Add(CWnd* control, int kind)
{
    // There is no check for duplicates: a control must be added once only, because Release deletes
    // each entry.
    if (control) m_entries.push_back({control, kind});
}

void CQvSkinnedChildren::Release()
{
    std::vector<Entry> entries;
    // The member list is emptied first, so a lookup made while windows are being unsubclassed
    // finds nothing instead of a deleted object.
    entries.swap(m_entries);
    for (const Entry& entry : entries) {
        // The window must get its former procedure back before the object goes. A null handle
        // means there is no window left to restore.
        if (entry.control->m_hWnd) entry.control->UnsubclassWindow();
        delete entry.control;
    }
}

const CQvSkinnedChildren::Entry* CQvSkinnedChildren::Find(HWND window) const
{
    // Without this test a null handle would match an entry whose window is already gone.
    if (!window) return nullptr;
    for (const Entry& entry : m_entries)
        if (entry.control->m_hWnd == window) return &entry;
    return nullptr;
}

const CQvSkinnedChildren::Entry* CQvSkinnedChildren::FindById(int controlId) const
{
    for (const Entry& entry : m_entries) {
        HWND window = entry.control->m_hWnd;
        // If several controls share an id, the one added first is found.
        if (window && ::IsWindow(window) && ::GetDlgCtrlID(window) == controlId) return &entry;
    }
    return nullptr;
}

CWnd* CQvSkinnedChildren::ControlOf(HWND window) const
{
    const Entry* entry = Find(window);
    return entry ? entry->control : nullptr;
}

CWnd* CQvSkinnedChildren::ControlById(int controlId) const
{
    const Entry* entry = FindById(controlId);
    return entry ? entry->control : nullptr;
}

int CQvSkinnedChildren::KindOf(HWND window) const
{
    const Entry* entry = Find(window);
    return entry ? entry->kind : kSkinStandard;
}

void CQvSkinnedChildren::Enable(HWND window, BOOL enable) const
{
    const Entry* entry = Find(window);
    // An unlisted window counts as standard and takes the plain path at the end.
    const int kind = entry ? entry->kind : kSkinStandard;
    switch (kind) {
    case kSkinButton:
    case kSkinGroup:
    case kSkinCheck:
    case kSkinRadio:
    case kSkinStatic:
    case kSkinSlider:
    case kSkinEdit:
    case kSkinCombo:
    case kSkinList:
        ::SendMessageW(window, WM_SETREDRAW, FALSE, 0);
        ::EnableWindow(window, enable);
        ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(window, nullptr, TRUE);
        ::UpdateWindow(window);
        // Cases that reach this point have a listed kind, so entry is not null here.
        if (kind == kSkinEdit) SetQvSkinnedEditEnabled(entry->control, enable);
        return;
    case kSkinProgress:
        EnableQvSkinnedProgress(entry->control, enable);
        return;
    default:
        break;
    }
    if (!window || !::IsWindow(window)) return;
    // Read before the change, because only a switch from enabled to disabled needs the forced
    // repaint.
    const BOOL wasEnabled = ::IsWindowEnabled(window);
    ::EnableWindow(window, enable);
    // a control that was just disabled is shown again at once so that it repaints; a hidden
    // control stays hidden
    if (!enable && wasEnabled && ::IsWindowVisible(window)) {
        ::ShowWindow(window, SW_HIDE);
        ::ShowWindow(window, SW_SHOW);
        ::UpdateWindow(window);
    }
}

void CQvSkinnedChildren::FillCombo(int controlId, const std::vector<CString>& texts) const
{
    const Entry* entry = FindById(controlId);
    // An unknown id or another kind of control is left untouched, contents included.
    if (!entry || entry->kind != kSkinCombo) return;
    HWND combo = entry->control->m_hWnd;
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // an empty piece is a separator line of 22 horizontal bars
    const CString separator(u"\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015"
                            u"\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015\u2015");
    for (const CString& text : texts) {
        CStringArray pieces;
        SplitString(text, u';', pieces);
        for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
            // The text "A;;B" adds three items: A, the bar line and B.
            const CString& piece = pieces[i].IsEmpty() ? separator : pieces[i];
            ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(piece)));
        }
    }
}
