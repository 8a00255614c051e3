// Message maps and command targets.
//
// A class that handles messages or commands derives from CCmdTarget (windows from CWnd) and
// declares its table with DECLARE_MESSAGE_MAP() in the class body; one source file lists the
// entries between BEGIN_MESSAGE_MAP(theClass, baseClass) and END_MESSAGE_MAP(). Lookups walk
// the table of the object's class, then those of its base classes; the first entry that fits
// wins, so a derived class overrides its bases.
//
// Every entry names its handler with a fixed signature, checked when the entry is compiled:
//   ON_COMMAND(id, fn)                        void fn()
//   ON_COMMAND_RANGE(id, idLast, fn)          void fn(UINT id)
//   ON_COMMAND_EX(id, fn) / _EX_RANGE         BOOL fn(UINT id)     FALSE: routing goes on
//   ON_UPDATE_COMMAND_UI(id, fn) / _RANGE     void fn(CCmdUI*)      (range: pCmdUI->m_nID)
//   ON_CONTROL(code, id, fn), ON_BN_CLICKED(id, fn), ON_EN_CHANGE(id, fn), ...   void fn()
//   ON_CONTROL_RANGE(code, id, idLast, fn)    void fn(UINT id)
//   ON_NOTIFY(code, id, fn)                   void fn(NMHDR*, LRESULT*)
//   ON_NOTIFY_RANGE(code, id, idLast, fn)     void fn(UINT id, NMHDR*, LRESULT*)
//   ON_NOTIFY_EX(code, id, fn) / _EX_RANGE    BOOL fn(UINT id, NMHDR*, LRESULT*)
//   reflected to the control that sent them (see CWnd::OnChildNotify):
//   ON_CONTROL_REFLECT(code, fn)              void fn()
//   ON_CONTROL_REFLECT_EX(code, fn)           BOOL fn()   FALSE: the parent sees it too
//   ON_NOTIFY_REFLECT(code, fn)               void fn(NMHDR*, LRESULT*)
//   ON_NOTIFY_REFLECT_EX(code, fn)            BOOL fn(NMHDR*, LRESULT*)
//   ON_UPDATE_COMMAND_UI_REFLECT(fn)          void fn(CCmdUI*)
// Window messages (ON_MESSAGE and ON_WM_*) are declared in fx/Wnd.h.
#pragma once
#include <windows.h>
#include "fx/Object.h"

class CCmdTarget;
class CCmdUI;
class CWnd;

#ifndef afx_msg
#define afx_msg
#endif

// Reflected messages come back to the control with this offset added.
#define WM_REFLECT_BASE 0xBC00
// Sent with wParam TRUE to the main window and its descendants when the message loop is idle:
// bars update their controls through their command handlers then.
#define WM_IDLEUPDATECMDUI 0x0363
// Sent to a dialog by its modal loop while the loop is idle (wParam MSGF_DIALOGBOX, lParam the
// idle count); a non-zero answer asks for more idle calls.
#define WM_KICKIDLE 0x036A
// The Win16 message that the WM_CTLCOLORxxx messages are mapped to in message maps.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

// Command codes of OnCmdMsg.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

typedef void (CCmdTarget::*AFX_PMSG)();

// What a handler receives besides its target; the signature function unpacks it.
struct FxMsgCall {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT nID = 0;               // command or control id
    void* pExtra = nullptr;     // CCmdUI* or AFX_NOTIFY*
    BOOL bHandled = TRUE;       // FALSE from the _EX handlers and a CCmdUI that continues routing
};
typedef LRESULT (*FX_MSGSIG)(CCmdTarget* pTarget, AFX_PMSG pfn, FxMsgCall& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;     // window message, WM_COMMAND, WM_NOTIFY, or WM_REFLECT_BASE + one of them
    UINT nCode;        // notification code, CN_UPDATE_COMMAND_UI, or 0
    UINT nID;          // first command or control id (0 for window messages)
    UINT nLastID;      // last id of a range
    FX_MSGSIG pfnSig;  // unpacks the message and calls the handler
    AFX_PMSG pfn;      // the handler, of the type pfnSig expects
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Notification data passed through OnCmdMsg (pExtra) for WM_NOTIFY.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Filled by OnCmdMsg instead of calling the handler when a caller only asks whether one exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
    AFX_PMSG pmf = nullptr;
};

// The entry that fits a message, command or notification, or null.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID);

#define DECLARE_MESSAGE_MAP()                              \
protected:                                                 \
    static const AFX_MSGMAP* GetThisMessageMap();          \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                             \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }     \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                        \
    {                                                                                      \
        using ThisClass [[maybe_unused]] = theClass;                                       \
        using TheBaseClass = baseClass;                                                    \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                  \
            {0, 0, 0, 0, nullptr, nullptr}};                                               \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap;                                                                \
    }

// Stores a handler of any member-function type in an entry; the entry's signature function
// converts it back to exactly that type before calling it.
template <class PMF>
inline AFX_PMSG FxPmsg(PMF pmf)
{
    return reinterpret_cast<AFX_PMSG>(pmf);
}

// Command targets: objects that receive commands through their message map.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Routes a command (nCode CN_COMMAND), an update request (CN_UPDATE_COMMAND_UI, pExtra
    // the CCmdUI) or a notification (MAKELONG(code, WM_NOTIFY) or WM_COMMAND, pExtra an
    // AFX_NOTIFY for WM_NOTIFY) to this object's map. With pHandlerInfo the handler is only
    // looked up. TRUE when handled. Windows and documents override it to route further.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The framework's wait cursor (nested; see fx/WaitCursor.h).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // Calls the handler of an entry found for a command.
    static BOOL DispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, const AFX_MSGMAP_ENTRY* pEntry, void* pExtra);
    // The entry of this object's maps that fits, or null.
    const AFX_MSGMAP_ENTRY* FindEntry(UINT nMsg, UINT nCode, UINT nID) const;
};

// Signature functions of command entries.
LRESULT FxSig_Cmd_v(CCmdTarget*, AFX_PMSG, FxMsgCall&);          // void ()
LRESULT FxSig_Cmd_b(CCmdTarget*, AFX_PMSG, FxMsgCall&);          // BOOL ()
LRESULT FxSig_Cmd_Range(CCmdTarget*, AFX_PMSG, FxMsgCall&);      // void (UINT)
LRESULT FxSig_Cmd_Ex(CCmdTarget*, AFX_PMSG, FxMsgCall&);         // BOOL (UINT)
LRESULT FxSig_CmdUI(CCmdTarget*, AFX_PMSG, FxMsgCall&);          // void (CCmdUI*)
LRESULT FxSig_Notify(CCmdTarget*, AFX_PMSG, FxMsgCall&);         // void (NMHDR*, LRESULT*)
LRESULT FxSig_Notify_b(CCmdTarget*, AFX_PMSG, FxMsgCall&);       // BOOL (NMHDR*, LRESULT*)
LRESULT FxSig_Notify_Range(CCmdTarget*, AFX_PMSG, FxMsgCall&);   // void (UINT, NMHDR*, LRESULT*)
LRESULT FxSig_Notify_Ex(CCmdTarget*, AFX_PMSG, FxMsgCall&);      // BOOL (UINT, NMHDR*, LRESULT*)

#define FX_CMD_V(fn) FxPmsg(static_cast<void (CCmdTarget::*)()>(&ThisClass::fn))
#define FX_CMD_B(fn) FxPmsg(static_cast<BOOL (CCmdTarget::*)()>(&ThisClass::fn))
#define FX_CMD_U(fn) FxPmsg(static_cast<void (CCmdTarget::*)(UINT)>(&ThisClass::fn))
#define FX_CMD_BU(fn) FxPmsg(static_cast<BOOL (CCmdTarget::*)(UINT)>(&ThisClass::fn))
#define FX_CMD_UI(fn) FxPmsg(static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::fn))
#define FX_NOTIFY_V(fn) FxPmsg(static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::fn))
#define FX_NOTIFY_B(fn) FxPmsg(static_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::fn))
#define FX_NOTIFY_UV(fn) FxPmsg(static_cast<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::fn))
#define FX_NOTIFY_UB(fn) FxPmsg(static_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::fn))

#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), &FxSig_Cmd_v, FX_CMD_V(memberFxn)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), &FxSig_Cmd_Range, FX_CMD_U(memberFxn)},
#define ON_COMMAND_EX(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), &FxSig_Cmd_Ex, FX_CMD_BU(memberFxn)},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), &FxSig_Cmd_Ex, FX_CMD_BU(memberFxn)},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), &FxSig_CmdUI, FX_CMD_UI(memberFxn)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), &FxSig_CmdUI, FX_CMD_UI(memberFxn)},
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn) \
    {WM_COMMAND + WM_REFLECT_BASE, CN_UPDATE_COMMAND_UI, 0, 0, &FxSig_CmdUI, FX_CMD_UI(memberFxn)},

#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    {WM_COMMAND, (WORD)(wNotifyCode), (UINT)(id), (UINT)(id), &FxSig_Cmd_v, FX_CMD_V(memberFxn)},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_COMMAND, (WORD)(wNotifyCode), (UINT)(id), (UINT)(idLast), &FxSig_Cmd_Range, FX_CMD_U(memberFxn)},
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    {WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, &FxSig_Cmd_v, FX_CMD_V(memberFxn)},
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    {WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, &FxSig_Cmd_b, FX_CMD_B(memberFxn)},

#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (UINT)(id), (UINT)(id), &FxSig_Notify, FX_NOTIFY_V(memberFxn)},
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (UINT)(id), (UINT)(idLast), &FxSig_Notify_Range, FX_NOTIFY_UV(memberFxn)},
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (UINT)(id), (UINT)(id), &FxSig_Notify_Ex, FX_NOTIFY_UB(memberFxn)},
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (UINT)(id), (UINT)(idLast), &FxSig_Notify_Ex, FX_NOTIFY_UB(memberFxn)},
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    {WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, &FxSig_Notify, FX_NOTIFY_V(memberFxn)},
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
    {WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, &FxSig_Notify_b, FX_NOTIFY_B(memberFxn)},

// Control notifications (WM_COMMAND codes) of the standard controls.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
