// What the download and update workers share: the queue through which a worker changes its
// dialog (the worker posts, the user-interface thread applies, so a worker never waits on a
// window), the proxy-login and Internet-error questions that the user-interface thread asks on
// a worker's behalf, the parsing of an address and the WinINet steps every request takes.
#pragma once
#include "fx/FxString.h"
#include "fx/Thread.h"
#include <windows.h>
#include <wininet.h>
#include <atomic>
#include <vector>

#ifndef WM_QV_WORKERDONE
// Posted once by a download or update worker to its dialog: wParam 0 success or cancelled,
// 1 failure.
#define WM_QV_WORKERDONE (WM_APP + 1)
#endif
// Posted by a worker when it queued changes for its dialog (CWorkerUiQueue).
#define WM_QV_WORKERUPDATE (WM_APP + 2)

class CQvDialog;

// Changes of a dialog's controls queued by a worker thread and applied on the dialog's thread.
class CWorkerUiQueue {
public:
    CWorkerUiQueue();
    ~CWorkerUiQueue();
    CWorkerUiQueue(const CWorkerUiQueue&) = delete;
    CWorkerUiQueue& operator=(const CWorkerUiQueue&) = delete;

    // The window that receives WM_QV_WORKERUPDATE; null drops what is queued later.
    void Attach(HWND dialog);
    // Control id 0 stands for the dialog's caption.
    void SetText(int controlId, const CString& text);
    void Show(int controlId, BOOL show);
    void SetProgressRange(int controlId, int maximum);
    void SetProgressPos(int controlId, int position);
    // Applies everything queued, in order (user-interface thread).
    void Apply(CQvDialog* dialog);

private:
    struct Change {
        int kind;
        int controlId;
        int value;
        CString text;
    };
    void Queue(Change change);
    CRITICAL_SECTION m_lock;
    HWND m_window = nullptr;
    std::vector<Change> m_changes;
};

// ----- questions a worker has the user-interface thread ask

// The proxy values a worker works with: copies of the settings taken when it starts, replaced
// by the answers of the proxy question.
struct ProxyLogin {
    int use = 0;
    CString login;
    CString password;
    void FromSettings();
    // TRUE when the request should carry the login: the flag is set and both values are there.
    BOOL Complete() const { return use && !login.IsEmpty() && !password.IsEmpty(); }
};

// Creates the hidden window through which workers ask their questions; called on the
// user-interface thread (once is enough, later calls do nothing). Without it a worker's question
// is answered with Cancel.
void PrepareWorkerQuestions();
// Asks the proxy question on the user-interface thread, owned by owner, and waits for the
// answer. OK sets the settings' use flag to 1 and their login and password to the answer (which
// also goes to login); Cancel gives the use flag back the value useBefore. When cancelled is set
// the answer is Cancel without asking. Called on a worker thread or on the user-interface thread.
BOOL AskProxyLoginFor(HWND owner, ProxyLogin& login, int useBefore, const std::atomic<bool>* cancelled);
// Shows the Internet error dialog for a server login on the user-interface thread; its result
// (ERROR_INTERNET_FORCE_RETRY to send again).
DWORD AskServerLoginFor(HWND owner, HINTERNET request, const std::atomic<bool>* cancelled);
// Processes the questions sent to this thread while it waits for a worker to end.
void WaitForWorker(HANDLE thread);

// Test hook: answers the proxy question instead of the dialog (IDOK with login and password set,
// or IDCANCEL). Returns the previous hook.
typedef int (*ProxyPromptTestHook)(CString& login, CString& password);
ProxyPromptTestHook SetProxyPromptTestHook(ProxyPromptTestHook hook);

// ----- addresses and requests

struct DownloadAddress {
    BOOL secure = FALSE;    // https: the request uses TLS
    CString server;
    CString object;         // path and query, "/" when the address has none
    INTERNET_PORT port = 0;
};
// Parses an http or https address; an address without a scheme is read as https. FALSE when
// it cannot be parsed.
BOOL ParseDownloadAddress(const CString& address, DownloadAddress& out);

// Sets the proxy login on the request when it is complete.
void ApplyProxyLogin(HINTERNET request, const ProxyLogin& login);
// The HTTP status of a sent request; FALSE when it cannot be read.
BOOL QueryStatusCode(HINTERNET request, DWORD& status);
// Reads and drops a response body in 50-byte pieces.
void DrainResponse(HINTERNET request);
// Closes an Internet handle and empties it.
void CloseInternetHandle(HINTERNET& handle);
