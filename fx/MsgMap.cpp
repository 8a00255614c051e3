// Message-map lookup, command routing through command targets and the command signatures.
#include "fx/MsgMap.h"
#include "fx/CmdUI.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // A null pfnSig ends a table and a null base-map pointer ends the chain, so this root map
    // stops both searches.
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP messageMap = {nullptr, &_messageEntries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

// The first match wins, so an earlier entry hides a later overlapping one. Both ends of the ID
// range count: an entry for 100 to 103 takes 103 but not 104.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID)
{
    for (; lpEntry && lpEntry->pfnSig; ++lpEntry) {
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return nullptr;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT nMsg, UINT nCode, UINT nID) const
{
    // Nearer maps are searched before their bases, so a class's entry overrides its base's for the
    // same message, code and ID.
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        if (const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(pMap->lpEntries, nMsg, nCode, nID)) return e;
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMsg;
    UINT code;
    // Tested on the whole value before the split below, which would take its high word for a
    // message number.
    if (static_cast<UINT>(nCode) == CN_UPDATE_COMMAND_UI) {
        nMsg = WM_COMMAND;
        code = CN_UPDATE_COMMAND_UI;
    } else {
        // The high word carries the message and the low word the code; a plain command code has no
        // high word and means WM_COMMAND. A notification code of -2 arrives as 0xFFFE, so its
        // entry must hold the 16-bit form.
        nMsg = HIWORD(nCode);
        code = LOWORD(nCode);
        if (nMsg == 0) nMsg = WM_COMMAND;
        // an update request reflected to a control: MAKELONG(CN_UPDATE_COMMAND_UI, reflected)
        if (code == 0xFFFF && nMsg == WM_COMMAND + WM_REFLECT_BASE) code = CN_UPDATE_COMMAND_UI;
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindEntry(nMsg, code, nID);
    if (!pEntry) return FALSE;
    // With pHandlerInfo the call is only a query: the handler is reported but not run.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pmf = pEntry->pfn;
        return TRUE;
    }
    return DispatchCmdMsg(this, nID, nCode, pEntry, pExtra);
}

BOOL CCmdTarget::DispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, const AFX_MSGMAP_ENTRY* pEntry, void* pExtra)
{
    FxMsgCall call;
    call.message = pEntry->nMessage;
    call.nID = nID;
    // Going through UINT avoids sign extension: -1 becomes 0xFFFFFFFF in a 64-bit WPARAM too.
    call.wParam = static_cast<WPARAM>(static_cast<UINT>(nCode));
    call.pExtra = pExtra;
    pEntry->pfnSig(pTarget, pEntry->pfn, call);
    // FALSE lets the caller try the next target, as CMDIFrameWnd::OnCmdMsg does after the active
    // child.
    return call.bHandled;
}

// --------------------------------------------------------------------------------------------- signatures

LRESULT FxSig_Cmd_v(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall&)
{
    (t->*pfn)();
    return 0;
}

LRESULT FxSig_Cmd_b(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    // The cast must restore the handler's real signature, so an entry's pfnSig and pfn have to be
    // paired correctly.
    c.bHandled = (t->*reinterpret_cast<BOOL (CCmdTarget::*)()>(pfn))();
    return 0;
}

LRESULT FxSig_Cmd_Range(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    (t->*reinterpret_cast<void (CCmdTarget::*)(UINT)>(pfn))(c.nID);
    return 0;
}

LRESULT FxSig_Cmd_Ex(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    c.bHandled = (t->*reinterpret_cast<BOOL (CCmdTarget::*)(UINT)>(pfn))(c.nID);
    return 0;
}

LRESULT FxSig_CmdUI(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    auto* pCmdUI = static_cast<CCmdUI*>(c.pExtra);
    if (!pCmdUI) {   // an update entry reached by a command: nothing to update
        c.bHandled = FALSE;
        return 0;
    }
    // Cleared first, so the request counts as handled unless the handler sets the flag again to
    // pass it on.
    pCmdUI->m_bContinueRouting = FALSE;
    (t->*reinterpret_cast<void (CCmdTarget::*)(CCmdUI*)>(pfn))(pCmdUI);
    c.bHandled = !pCmdUI->m_bContinueRouting;
    return 0;
}

static AFX_NOTIFY* NotifyOf(FxMsgCall& c)
{
    return static_cast<AFX_NOTIFY*>(c.pExtra);
}

LRESULT FxSig_Notify(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    AFX_NOTIFY* n = NotifyOf(c);
    // Without notification data the handler is skipped and the message stays unhandled.
    if (!n) return c.bHandled = FALSE;
    (t->*reinterpret_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(n->pNMHDR, n->pResult);
    // The handler's answer travels through pResult, not through this return value.
    return 0;
}

LRESULT FxSig_Notify_b(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    AFX_NOTIFY* n = NotifyOf(c);
    if (!n) return c.bHandled = FALSE;
    c.bHandled = (t->*reinterpret_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(n->pNMHDR, n->pResult);
    return 0;
}

LRESULT FxSig_Notify_Range(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    AFX_NOTIFY* n = NotifyOf(c);
    if (!n) return c.bHandled = FALSE;
    (t->*reinterpret_cast<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(c.nID, n->pNMHDR, n->pResult);
    return 0;
}

LRESULT FxSig_Notify_Ex(CCmdTarget* t, AFX_PMSG pfn, FxMsgCall& c)
{
    AFX_NOTIFY* n = NotifyOf(c);
    if (!n) return c.bHandled = FALSE;
    // The handler's own FALSE leaves the notification unhandled, even though it ran.
    c.bHandled = (t->*reinterpret_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(c.nID, n->pNMHDR, n->pResult);
    return 0;
}
