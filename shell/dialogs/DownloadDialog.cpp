/*
 * Downloads one address to a file on a worker thread while the dialog displays progress.
 * OnInitDialog parses the address, creates the target file and starts the thread; Work connects,
 * sends the request, handles logins and copies the data. The worker reports through m_ui and ends
 * by posting WM_QV_WORKERDONE, on which OnWorkerDone closes the dialog. Cancelling only sets
 * m_cancelled, which the worker polls between its blocking calls. The internet handles stay open
 * until OnDestroy, which waits for the worker before closing them.
 */
#include "shell/dialogs/DownloadDialog.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "resources/download_ids.h"
#include "shell/DownloadTexts.h"
#include "ui/MessageBox.h"

BEGIN_MESSAGE_MAP(CDialDownload, CQvDialog)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_QV_WORKERDONE, OnWorkerDone)
    ON_MESSAGE(WM_QV_WORKERUPDATE, OnWorkerUpdate)
END_MESSAGE_MAP()

namespace {

// The text after the last "/" or "\" of the object, or the whole object when it has none or is
// shorter than 2 characters.
CString FileNameOfObject(const CString& object)
{
    if (object.GetLength() < 2) return object;
    int slash = -1;
    // "/files/setup.exe" gives "setup.exe"; an object ending in a slash gives an empty name.
    for (int i = 0; i < object.GetLength(); ++i)
        if (object[i] == u'/' || object[i] == u'\\') slash = i;
    return slash < 0 ? object : object.Mid(slash + 1);
}

}  // namespace

CDialDownload::CDialDownload(CWnd* parent) : CQvDialog(IDD_DOWNLOAD_PROGRESS, parent) {}

CDialDownload::~CDialDownload()
{
    // After OnDestroy both steps find nothing left to do; they matter when the dialog object goes
    // away without its window having been destroyed.
    CloseFile();
    delete m_worker;
}

BOOL CDialDownload::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    SetControlFont(IDC_DOWNLOAD_STATUS, CFont::FromHandle(g_uiFont10));
    // The worker's texts and progress go through m_ui, so it is attached before the thread starts.
    m_ui.Attach(m_hWnd);
    PrepareWorkerQuestions();

    DownloadAddress address;
    if (!ParseDownloadAddress(m_address, address)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_secure = address.secure;
    m_serverName = address.server;
    m_objectName = address.object;
    m_port = address.port;
    m_service = INTERNET_SERVICE_HTTP;

    // CREATE_ALWAYS empties an existing file. Opening it before any connection is made reports an
    // unwritable target without network traffic.
    m_file = CreateFileW(m_targetPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) {
        CString text;
        AfxFormatString1(text, IDS_DOWNLOAD_CREATE_ERROR, FormatDownloadNumber(GetLastError()));
        AppMessageBoxText(text, MB_OK);
        EndDialog(IDCANCEL);
        return TRUE;
    }

    m_fileName = FileNameOfObject(m_objectName);
    CString from;
    AfxFormatString2(from, IDS_DOWNLOAD_FROM, m_fileName, m_serverName);
    SetDlgItemText(IDC_DOWNLOAD_FROM, from);

    // The thread starts suspended so that automatic deletion is off before it can finish.
    // Otherwise the thread object could delete itself while m_worker still points to it.
    m_worker = AfxBeginThread(DownloadWorker, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!m_worker) {
        CloseFile();
        DeleteFileW(m_targetPath);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_worker->m_bAutoDelete = FALSE;
    m_worker->ResumeThread();
    return TRUE;
}

UINT CDialDownload::DownloadWorker(LPVOID dialog)
{
    static_cast<CDialDownload*>(dialog)->Work();
    return 0;
}

void CDialDownload::CloseFile()
{
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    // Resetting the handle lets the worker, OnDestroy and the destructor each call this without
    // closing it twice.
    m_file = INVALID_HANDLE_VALUE;
}

// Posting lets the worker go on to its end without waiting for the dialog's thread. A cancelled
// download also reports 0 here; OnWorkerDone tells it apart by m_cancelled.
void CDialDownload::Finish(BOOL failed)
{
    // the last thing the worker does with the dialog
    ::PostMessageW(m_hWnd, WM_QV_WORKERDONE, failed ? 1 : 0, 0);
}

void CDialDownload::Fail(UINT messageId, DWORD error)
{
    // Zero stands for the thread's last error, which must be read before CloseFile and DeleteFileW
    // can change it. The file is closed first because its open handle does not share deletion.
    if (error == 0) error = GetLastError();
    AfxFormatString1(m_errorText, messageId, FormatDownloadNumber(error));
    CloseFile();
    DeleteFileW(m_targetPath);
    Finish(TRUE);
}

void CALLBACK CDialDownload::StatusCallback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID, DWORD)
{
    UINT id = 0;
    switch (status) {
    case INTERNET_STATUS_RESOLVING_NAME: id = IDS_DOWNLOAD_RESOLVING; break;
    case INTERNET_STATUS_NAME_RESOLVED: id = IDS_DOWNLOAD_RESOLVED; break;
    case INTERNET_STATUS_CONNECTING_TO_SERVER: id = IDS_DOWNLOAD_CONNECTING; break;
    case INTERNET_STATUS_CONNECTED_TO_SERVER: id = IDS_DOWNLOAD_CONNECTED; break;
    case INTERNET_STATUS_REDIRECT: id = IDS_DOWNLOAD_REDIRECTING; break;
    default: return;
    }
    // The context is the dialog pointer that Work passes to InternetConnectW and HttpOpenRequestW.
    CDialDownload* self = reinterpret_cast<CDialDownload*>(context);
    if (!self) return;
    CString text;
    AfxFormatString1(text, id, u"");
    self->m_ui.SetText(IDC_DOWNLOAD_STATUS, text);
}

void CDialDownload::EndCancelled()
{
    CloseFile();
    DeleteFileW(m_targetPath);
    Finish(FALSE);
}

// Runs on the worker thread. Every way out, through Fail, EndCancelled or directly, calls Finish
// once; without that message the dialog would stay open.
void CDialDownload::Work()
{
    if (m_cancelled) return EndCancelled();
    m_internet = InternetOpenW(u"Orvanta", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    // The callback is installed before connecting so that name resolution and connection steps can
    // be shown.
    if (!m_internet || InternetSetStatusCallbackW(m_internet, StatusCallback) == INTERNET_INVALID_STATUS_CALLBACK)
        return Fail(IDS_DOWNLOAD_OPEN_ERROR, 0);

    if (m_cancelled) return EndCancelled();
    const DWORD_PTR context = reinterpret_cast<DWORD_PTR>(this);
    m_connection = InternetConnectW(m_internet, m_serverName, m_port, m_userName.IsEmpty() ? nullptr : m_userName.GetString(),
                                    m_userName.IsEmpty() ? nullptr : m_password.GetString(), m_service, 0, context);
    if (!m_connection) return Fail(IDS_DOWNLOAD_CONNECT_ERROR, 0);

    if (m_cancelled) return EndCancelled();
    LPCWSTR accept[] = {u"*/*", nullptr};
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION;
    if (m_secure) flags |= INTERNET_FLAG_SECURE;
    m_request = HttpOpenRequestW(m_connection, u"GET", m_objectName, nullptr, nullptr, accept, flags, context);
    if (!m_request) return Fail(IDS_DOWNLOAD_CONNECT_ERROR, 0);

    ProxyLogin login;
    login.FromSettings();
    // Taken before the loop, so each proxy question receives the value from the settings, whatever
    // has happened to login since.
    const int useBefore = login.use;
    // The same request handle is sent again after a login is given; only status 200 leads on to
    // the download.
    for (;;) {
        if (m_cancelled) return EndCancelled();
        ApplyProxyLogin(m_request, login);
        if (!HttpSendRequestW(m_request, nullptr, 0, nullptr, 0)) return Fail(IDS_DOWNLOAD_CONNECT_ERROR, 0);
        DWORD status = 0;
        if (!QueryStatusCode(m_request, status)) {
            m_errorText.LoadString(IDS_DOWNLOAD_NO_RESPONSE);
            CloseFile();
            DeleteFileW(m_targetPath);
            return Finish(TRUE);
        }
        if (status == HTTP_STATUS_DENIED) {
            // The body of the refusal has to be read to its end before the request can be sent
            // again.
            DrainResponse(m_request);
            if (AskServerLoginFor(m_hWnd, m_request, &m_cancelled) == ERROR_INTERNET_FORCE_RETRY) continue;
            return Fail(IDS_DOWNLOAD_HTTP_ERROR, status);
        }
        if (status == HTTP_STATUS_PROXY_AUTH_REQ) {
            DrainResponse(m_request);
            if (AskProxyLoginFor(m_hWnd, login, useBefore, &m_cancelled)) continue;
            return Fail(IDS_DOWNLOAD_HTTP_ERROR, status);
        }
        if (status != HTTP_STATUS_OK) return Fail(IDS_DOWNLOAD_HTTP_ERROR, status);
        break;
    }

    CString text;
    text.LoadString(IDS_DOWNLOAD_FILE_INFO);
    m_ui.SetText(IDC_DOWNLOAD_STATUS, text);
    DWORD total = 0, size = sizeof(total);
    // Without a Content-Length header totalKnown is false, and range, percentage and time left are
    // not shown. The range is in kilobytes, rounded to the nearest: 1600 bytes give (1600 + 512) /
    // 1024 = 2.
    const BOOL totalKnown = HttpQueryInfoW(m_request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &total, &size, nullptr);
    if (totalKnown) m_ui.SetProgressRange(IDC_DOWNLOAD_PROGRESS, static_cast<int>((static_cast<ULONGLONG>(total) + 512) / 1024));
    text.LoadString(IDS_DOWNLOAD_DOWNLOADING);
    m_ui.SetText(IDC_DOWNLOAD_STATUS, text);

    m_startTick = m_lastSpeedTick = GetTickCount();
    DWORD done = 0;
    BYTE piece[1024];
    for (;;) {
        DWORD got = 0;
        if (!InternetReadFile(m_request, piece, sizeof(piece), &got)) return Fail(IDS_DOWNLOAD_READ_ERROR, 0);
        // Zero bytes from a successful read mark the end of the response; a cancel leaves by the
        // same break and is told apart after the loop.
        if (got == 0 || m_cancelled) break;
        DWORD written = 0;
        if (!WriteFile(m_file, piece, got, &written, nullptr) || written != got) {
            const DWORD error = GetLastError();
            // A short write can leave no error code. Passing 0 would make Fail look up the last
            // error again, so a write fault is given instead.
            return Fail(IDS_DOWNLOAD_READ_ERROR, error ? error : ERROR_WRITE_FAULT);
        }
        done += got;
        ShowProgress(done, total, totalKnown);
    }
    if (m_cancelled) return EndCancelled();
    // The file is closed before the message is posted, so a caller that gets IDOK can open it.
    CloseFile();
    Finish(FALSE);
}

void CDialDownload::ShowProgress(DWORD done, DWORD total, BOOL totalKnown)
{
    if (totalKnown && total > 0) {
        // The product needs 64 bits: 50,000,000 bytes times 100 already exceeds a DWORD. Comparing
        // with the last percentage avoids rewriting the caption for every 1024-byte piece.
        const int percent = static_cast<int>(static_cast<ULONGLONG>(done) * 100 / total);
        if (percent != m_lastPercent) {
            CString caption;
            AfxFormatString2(caption, IDS_DOWNLOAD_PERCENT, FormatDownloadNumber(percent), m_fileName);
            m_ui.SetText(0, caption);
            m_ui.SetProgressPos(IDC_DOWNLOAD_PROGRESS, static_cast<int>(done / 1024));
            m_lastPercent = percent;
        }
    }
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps round to zero.
    const DWORD elapsed = now - m_lastSpeedTick;
    if (elapsed > 1000) {
        // The speed covers only the time since the last update: 512,000 bytes in 1,250 ms give 400
        // KB per second. The time left below uses the whole time since the start instead.
        const double kilobytesPerSecond = (done - m_lastSpeedDone) * 1000.0 / 1024.0 / elapsed;
        m_ui.SetText(IDC_DOWNLOAD_SPEED, FormatDownloadSpeed(kilobytesPerSecond));
        m_lastSpeedTick = now;
        m_lastSpeedDone = done;
        if (totalKnown && done > 0) {
            m_ui.SetText(IDC_DOWNLOAD_TIMELEFT,
                         FormatDownloadTimeLeft(EstimateSecondsLeft(done, total, now - m_startTick), done, total));
        }
    }
}

LRESULT CDialDownload::OnWorkerUpdate(WPARAM, LPARAM)
{
    m_ui.Apply(this);
    return 0;
}

LRESULT CDialDownload::OnWorkerDone(WPARAM wParam, LPARAM)
{
    // Applies the worker's last updates before the dialog ends.
    m_ui.Apply(this);
    // Set before the message box and EndDialog, so a cancel from here on closes the dialog instead
    // of waiting for a worker that is done.
    m_finished = true;
    if (!m_cancelled && wParam == 0) {
        EndDialog(IDOK);
    } else {
        if (!m_cancelled) AppMessageBoxText(m_errorText, MB_OK);
        EndDialog(IDCANCEL);
    }
    return 0;
}

void CDialDownload::OnOK()
{
    // Enter does not end a download
}

void CDialDownload::OnCancel()
{
    if (m_finished || !m_worker) {
        CQvDialog::OnCancel();
        return;
    }
    // While the worker runs, the dialog stays open until OnWorkerDone; a second cancel changes
    // nothing.
    if (m_cancelled) return;
    m_cancelled = true;
    if (HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL)) ::EnableWindow(cancel, FALSE);
    CString text;
    text.LoadString(IDS_DOWNLOAD_ABORTING);
    SetDlgItemText(IDC_DOWNLOAD_STATUS, text);
}

void CDialDownload::OnClose()
{
    OnCancel();
}

// The order matters: the flag asks the worker to stop, and only after the wait are the thread
// object and the handles it used released. Handles close from request to connection to session,
// and the callback is removed before the session closes.
void CDialDownload::OnDestroy()
{
    m_cancelled = true;
    m_ui.Attach(nullptr);
    if (m_worker) {
        WaitForWorker(m_worker->m_hThread);
        delete m_worker;
        m_worker = nullptr;
    }
    CloseInternetHandle(m_request);
    CloseInternetHandle(m_connection);
    if (m_internet) InternetSetStatusCallbackW(m_internet, nullptr);
    CloseInternetHandle(m_internet);
    CloseFile();
    CQvDialog::OnDestroy();
}
