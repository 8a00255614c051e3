/*
 * Lets worker threads change a dialog, ask the user for logins and run the common WinINet steps
 * without touching windows themselves. Control changes go into a locked queue, and a posted
 * message makes the dialog's thread apply them, so the worker does not wait. Questions do wait:
 * they are sent to a hidden window, whose thread shows the dialog and writes the answer into a
 * struct on the asker's stack. PrepareWorkerQuestions has to run first on the user-interface
 * thread, and that thread must use WaitForWorker when it waits for a worker, or a pending question
 * would block both.
 */
#include "shell/DownloadChannel.h"
#include "globals/AppSettings.h"
#include "shell/dialogs/DownloadPrompts.h"
#include "ui/QvDialog.h"
#include "ui/QvStatic.h"

namespace {

enum ChangeKind { kChangeText, kChangeShow, kChangeRange, kChangePos };

// Messages the hidden question window answers (sent by workers, handled on its thread).
const UINT WM_QV_ASKPROXYLOGIN = WM_APP + 3;
const UINT WM_QV_ASKSERVERLOGIN = WM_APP + 4;

// Lives on the stack of the thread that asks, which stays blocked until the answer is written; the
// window procedure must not keep the pointer.
struct ProxyQuestion {
    HWND owner;
    ProxyLogin* login;
    int useBefore;
    const std::atomic<bool>* cancelled;
    BOOL answer;
};

struct ServerLoginQuestion {
    HWND owner;
    HINTERNET request;
    const std::atomic<bool>* cancelled;
    DWORD answer;
};

// The thread that created this window is the one that shows the dialogs. While it is null,
// SendQuestion fails and the callers report a cancel.
HWND g_questionWindow = nullptr;
ProxyPromptTestHook g_proxyPromptHook = nullptr;

BOOL AnswerProxyQuestion(ProxyQuestion& q)
{
    // The worker may have been cancelled between sending the question and its being handled here,
    // so no dialog is opened for it.
    if (q.cancelled && q.cancelled->load()) {
        AppSettings.useProxyAuthentication = q.useBefore;
        return FALSE;
    }
    CString login = AppSettings.proxyAuthenticationLogin;
    CString password = AppSettings.proxyAuthenticationPassword;
    int result = IDCANCEL;
    if (g_proxyPromptHook) {
        result = g_proxyPromptHook(login, password);
    } else {
        // The owner may have been destroyed while the question was waiting; the dialog then opens
        // without one.
        CWnd* owner = q.owner && ::IsWindow(q.owner) ? CWnd::FromHandle(q.owner) : nullptr;
        CDialProxyAuthentication dialog(owner);
        dialog.m_userName = login;
        dialog.m_password = password;
        result = static_cast<int>(dialog.DoModal());
        login = dialog.m_userName;
        password = dialog.m_password;
    }
    // Cancelling is possible while the dialog is open, so the flag is read again and an OK given
    // after that is dropped, leaving the stored login as it was.
    if (result != IDOK || (q.cancelled && q.cancelled->load())) {
        AppSettings.useProxyAuthentication = q.useBefore;
        return FALSE;
    }
    // the settings change here, on the user-interface thread; the worker takes copies
    AppSettings.useProxyAuthentication = 1;
    AppSettings.proxyAuthenticationLogin = login;
    AppSettings.proxyAuthenticationPassword = password;
    // The asker's own copy is updated as well, so its next request uses the new login without
    // reading the settings. A worker is blocked in its send meanwhile, so the two threads do not
    // use the copy at once.
    q.login->use = 1;
    q.login->login = login;
    q.login->password = password;
    return TRUE;
}

// Returns 1 for an answered question. An exception must not leave a window procedure, so it is
// caught and the message falls through to DefWindowProcW, whose 0 makes SendQuestion report
// failure.
LRESULT CALLBACK QuestionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        if (message == WM_QV_ASKPROXYLOGIN) {
            ProxyQuestion* q = reinterpret_cast<ProxyQuestion*>(lParam);
            q->answer = AnswerProxyQuestion(*q);
            return 1;
        }
        if (message == WM_QV_ASKSERVERLOGIN) {
            ServerLoginQuestion* q = reinterpret_cast<ServerLoginQuestion*>(lParam);
            // Set first, so that a cancelled question returns with this value and no dialog.
            q->answer = ERROR_CANCELLED;
            if (!(q->cancelled && q->cancelled->load())) {
                HWND owner = q->owner && ::IsWindow(q->owner) ? q->owner : nullptr;
                // The flags let the dialog store the entered login on the request handle itself,
                // so the worker can send the same request again.
                q->answer = InternetErrorDlg(owner, q->request, ERROR_INTERNET_INCORRECT_PASSWORD,
                                             FLAGS_ERROR_UI_FILTER_FOR_ERRORS | FLAGS_ERROR_UI_FLAGS_GENERATE_DATA |
                                                 FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS,
                                             nullptr);
            }
            return 1;
        }
    } catch (...) {
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Sends a question to the question window and waits for the answer; FALSE when there is no
// window to ask or it went away.
BOOL SendQuestion(UINT message, void* question)
{
    HWND window = g_questionWindow;
    if (!window) return FALSE;
    DWORD_PTR result = 0;
    // There is no time limit because the user may leave the dialog open. Both the send and the
    // procedure's result must be nonzero before the answer counts.
    return SendMessageTimeoutW(window, message, 0, reinterpret_cast<LPARAM>(question), SMTO_NORMAL, INFINITE, &result) && result;
}

}  // namespace

// ----- CWorkerUiQueue

CWorkerUiQueue::CWorkerUiQueue() { InitializeCriticalSection(&m_lock); }

CWorkerUiQueue::~CWorkerUiQueue() { DeleteCriticalSection(&m_lock); }

// Passing null also discards changes not yet applied, so a closing dialog leaves nothing behind.
void CWorkerUiQueue::Attach(HWND dialog)
{
    EnterCriticalSection(&m_lock);
    m_window = dialog;
    if (!dialog) m_changes.clear();
    LeaveCriticalSection(&m_lock);
}

// Only the change that finds the queue empty posts a message: three changes queued before Apply
// runs cost one message, and that Apply takes all three. The test must come before the push, which
// makes the queue non-empty. The post itself is made outside the lock, with a copy of the handle.
void CWorkerUiQueue::Queue(Change change)
{
    EnterCriticalSection(&m_lock);
    const bool post = m_window && m_changes.empty();
    if (m_window) m_changes.push_back(std::move(change));
    HWND window = m_window;
    LeaveCriticalSection(&m_lock);
    if (post) ::PostMessageW(window, WM_QV_WORKERUPDATE, 0, 0);
}

void CWorkerUiQueue::SetText(int controlId, const CString& text) { Queue({kChangeText, controlId, 0, text}); }
void CWorkerUiQueue::Show(int controlId, BOOL show) { Queue({kChangeShow, controlId, show ? 1 : 0, CString()}); }
void CWorkerUiQueue::SetProgressRange(int controlId, int maximum) { Queue({kChangeRange, controlId, maximum, CString()}); }
void CWorkerUiQueue::SetProgressPos(int controlId, int position) { Queue({kChangePos, controlId, position, CString()}); }

// Takes the whole queue in one swap and works on it unlocked, so workers can go on queuing while
// the controls change. The queue is then empty, and the next change posts a new message. Without a
// window the changes taken are dropped.
void CWorkerUiQueue::Apply(CQvDialog* dialog)
{
    std::vector<Change> changes;
    EnterCriticalSection(&m_lock);
    changes.swap(m_changes);
    LeaveCriticalSection(&m_lock);
    HWND window = dialog->GetSafeHwnd();
    if (!window) return;
    for (const Change& c : changes) {
        HWND control = c.controlId ? ::GetDlgItem(window, c.controlId) : window;
        if (!control) continue;
        switch (c.kind) {
        case kChangeText:
            ::SetWindowTextW(control, c.text);
            break;
        case kChangeShow:
            ::ShowWindow(control, c.value ? SW_SHOW : SW_HIDE);
            break;
        case kChangeRange:
        case kChangePos:
            // Progress changes go to the dialog's control object, not to a window handle; if the
            // control is not a CQvProgress, the change is ignored.
            if (CQvProgress* bar = dynamic_cast<CQvProgress*>(dialog->GetSkinnedControl(c.controlId))) {
                if (c.kind == kChangeRange) bar->SetRange(c.value);
                else bar->SetPos(c.value);
            }
            break;
        }
    }
}

// ----- questions

void ProxyLogin::FromSettings()
{
    // Reads the settings without a lock, so call it where AnswerProxyQuestion cannot be changing
    // them at the same time.
    use = AppSettings.useProxyAuthentication;
    login = AppSettings.proxyAuthenticationLogin;
    password = AppSettings.proxyAuthenticationPassword;
}

void PrepareWorkerQuestions()
{
    // If the window has been destroyed since, a new one is created.
    if (g_questionWindow && ::IsWindow(g_questionWindow)) return;
    static const WCHAR kClass[] = u"OrvantaWorkerQuestions";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = QuestionWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    // The result is not needed: when the class is already registered this call fails, and the
    // window is still created from the existing class.
    RegisterClassW(&wc);
    g_questionWindow = CreateWindowExW(0, kClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

BOOL AskProxyLoginFor(HWND owner, ProxyLogin& login, int useBefore, const std::atomic<bool>* cancelled)
{
    ProxyQuestion q = {owner, &login, useBefore, cancelled, FALSE};
    // On the window's own thread the question is answered by a direct call. An exception then
    // reaches the caller instead of being caught in QuestionWindowProc.
    if (g_questionWindow && GetWindowThreadProcessId(g_questionWindow, nullptr) == GetCurrentThreadId()) {
        q.answer = AnswerProxyQuestion(q);
        return q.answer;
    }
    if (!SendQuestion(WM_QV_ASKPROXYLOGIN, &q)) return FALSE;
    return q.answer;
}

DWORD AskServerLoginFor(HWND owner, HINTERNET request, const std::atomic<bool>* cancelled)
{
    ServerLoginQuestion q = {owner, request, cancelled, ERROR_CANCELLED};
    if (!SendQuestion(WM_QV_ASKSERVERLOGIN, &q)) return ERROR_CANCELLED;
    return q.answer;
}

// A worker waiting for an answer cannot end until this thread handles its sent message, so a plain
// wait on the handle would deadlock. Posted messages, such as WM_QV_WORKERUPDATE, stay in the
// queue until the caller's message loop runs again.
void WaitForWorker(HANDLE thread)
{
    if (!thread) return;
    for (;;) {
        const DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE);
        // With one handle, WAIT_OBJECT_0 + 1 means a sent message has arrived. The thread's end
        // and a failed wait both return.
        if (r != WAIT_OBJECT_0 + 1) return;
        MSG msg;
        // handles the messages other threads sent (a worker's question), nothing else
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

ProxyPromptTestHook SetProxyPromptTestHook(ProxyPromptTestHook hook)
{
    ProxyPromptTestHook old = g_proxyPromptHook;
    g_proxyPromptHook = hook;
    return old;
}

// ----- addresses and requests

BOOL ParseDownloadAddress(const CString& address, DownloadAddress& out)
{
    CString text = address;
    // "host/a.zip?v=2" is read as https and gives server "host", object "/a.zip?v=2" and port 443.
    if (text.Find(u"://") < 0) text = CString(u"https://") + text;
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    WCHAR host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = {};
    WCHAR path[INTERNET_MAX_PATH_LENGTH + 1] = {};
    WCHAR extra[INTERNET_MAX_PATH_LENGTH + 1] = {};
    parts.lpszHostName = host;
    parts.dwHostNameLength = INTERNET_MAX_HOST_NAME_LENGTH + 1;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = INTERNET_MAX_PATH_LENGTH + 1;
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = INTERNET_MAX_PATH_LENGTH + 1;
    if (text.GetLength() > static_cast<int>(INTERNET_MAX_URL_LENGTH) || !InternetCrackUrlW(text, 0, 0, &parts)) return FALSE;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return FALSE;
    if (!host[0]) return FALSE;
    // Written only after every check has passed, so a FALSE return leaves out unchanged.
    out.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    out.server = host;
    out.object = CString(path) + extra;
    if (out.object.IsEmpty()) out.object = u"/";
    out.port = parts.nPort;
    return TRUE;
}

void ApplyProxyLogin(HINTERNET request, const ProxyLogin& login)
{
    // An incomplete login leaves the request's options as they are.
    if (!login.Complete()) return;
    InternetSetOptionW(request, INTERNET_OPTION_PROXY_USERNAME, const_cast<LPWSTR>(login.login.GetString()),
                       login.login.GetLength() + 1);
    InternetSetOptionW(request, INTERNET_OPTION_PROXY_PASSWORD, const_cast<LPWSTR>(login.password.GetString()),
                       login.password.GetLength() + 1);
}

BOOL QueryStatusCode(HINTERNET request, DWORD& status)
{
    WCHAR text[32] = {};
    // The size is in bytes and holds back one character, so the zero-filled buffer stays
    // terminated.
    DWORD size = sizeof(text) - sizeof(WCHAR);
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE, text, &size, nullptr)) return FALSE;
    status = 0;
    // "404" builds up as 4, 40, 404. The bound stops a long run of digits at six, well before a
    // DWORD overflows; text without a leading digit gives status 0 and still TRUE.
    for (const WCHAR* p = text; *p >= u'0' && *p <= u'9' && status < 100000; ++p) status = status * 10 + (*p - u'0');
    return TRUE;
}

// A successful read of 0 bytes marks the end of the body, and a failed read ends the loop too.
// Reading to the end lets WinINet use the same connection for the next send.
void DrainResponse(HINTERNET request)
{
    char piece[50];
    DWORD got = 0;
    while (InternetReadFile(request, piece, sizeof(piece), &got) && got) {
    }
}

// The handle is taken by reference and set to null, so a second call does nothing.
void CloseInternetHandle(HINTERNET& handle)
{
    if (handle) InternetCloseHandle(handle);
    handle = nullptr;
}
