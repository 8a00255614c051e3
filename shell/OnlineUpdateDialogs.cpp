/*
 * Runs the windows of the update flow; the progress dialog hands the network and file work to a
 * worker thread so its window stays responsive. OnInitDialog starts Work, which asks for the
 * server's version, downloads the package into the work folder, unpacks it and renames the result
 * to .exe. Work queues its control changes in m_ui, which the dialog's own thread applies, and
 * leaves with one posted WM_QV_WORKERDONE, whose handler chooses the final screen. Cancelling only
 * raises m_cancelRequested, which Work tests between steps. OnDestroy has to wait for the worker
 * before it closes the internet handles they share.
 */
#include "shell/OnlineUpdateDialogs.h"
#include "common/PathUtils.h"
#include "common/Qvzb.h"
#include "common/TempFiles.h"
#include "globals/AppGlobals.h"
#include "resources/download_ids.h"
#include "resources/settings_ids.h"
#include "shell/DownloadTexts.h"
#include "shell/OnlineUpdate.h"
#include <commctrl.h>
#include <stdlib.h>

// ----- CWizUpdateStart

BEGIN_MESSAGE_MAP(CWizUpdateStart, CQvDialog)
    ON_BN_CLICKED(IDC_UPDATE_START_OK, OnGoOn)
END_MESSAGE_MAP()

CWizUpdateStart::CWizUpdateStart(CWnd* parent) : CQvDialog(IDD_UPDATE_START, parent) {}

// DoModal returns the button's own id here, not IDOK, so a caller has to compare with
// IDC_UPDATE_START_OK.
void CWizUpdateStart::OnGoOn() { EndDialog(IDC_UPDATE_START_OK); }

// ----- CDialUpdateFailed

CDialUpdateFailed::CDialUpdateFailed(CWnd* parent) : CQvDialog(IDD_UPDATE_FAILED, parent) {}

void CDialUpdateFailed::DoDataExchange(CDataExchange* pDX)
{
    CQvDialog::DoDataExchange(pDX);
    // The text reaches the control when the dialog initializes, so m_message must be set before
    // DoModal.
    DDX_Text(pDX, IDC_UPDATE_FAILED_MESSAGE, m_message);
}

// ----- CDialUpdateProgress

BEGIN_MESSAGE_MAP(CDialUpdateProgress, CQvDialog)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_QV_WORKERDONE, OnWorkerDone)
    ON_MESSAGE(WM_QV_WORKERUPDATE, OnWorkerUpdate)
END_MESSAGE_MAP()

namespace {

// Hidden together once the download display is over. The status line is left out because it
// carries the closing message.
const int kDownloadControls[] = {IDC_DOWNLOAD_PROGRESS, IDC_DOWNLOAD_FROM, IDC_DOWNLOAD_TIMELEFT_LABEL, IDC_DOWNLOAD_TIMELEFT};

}  // namespace

CDialUpdateProgress::CDialUpdateProgress(CWnd* parent) : CQvDialog(IDD_UPDATE_PROGRESS, parent) {}

CDialUpdateProgress::~CDialUpdateProgress()
{
    // Work closes the file on each way out after opening it, and OnDestroy clears m_worker, so
    // after a normal run neither line has anything left to do.
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    delete m_worker;
}

BOOL CDialUpdateProgress::OnInitDialog()
{
    CQvDialog::OnInitDialog();
    SetControlFont(IDC_DOWNLOAD_STATUS, CFont::FromHandle(g_uiFont10));
    SetControlFont(IDC_DOWNLOAD_FROM, CFont::FromHandle(g_uiFont10));
    for (int id : {static_cast<int>(IDOK), IDC_UPDATE_OK_PICTURE, IDC_DOWNLOAD_PROGRESS, IDC_DOWNLOAD_FROM,
                   IDC_DOWNLOAD_TIMELEFT_LABEL, IDC_DOWNLOAD_TIMELEFT})
        if (HWND control = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(control, SW_HIDE);
    if (HWND waiting = ::GetDlgItem(m_hWnd, IDC_UPDATE_WAITING)) ::ShowWindow(waiting, SW_SHOW);
    // The queue needs its window before the worker runs, since Work queues a status text at once.
    m_ui.Attach(m_hWnd);
    // Has to happen on this thread and before the worker starts: a proxy login needed by the
    // version query is asked on the user-interface thread.
    PrepareWorkerQuestions();
    // Created suspended so that m_bAutoDelete is cleared before the thread can end. Otherwise MFC
    // could delete the thread object first, and OnDestroy would wait on and delete freed memory.
    m_worker = AfxBeginThread(DownloadUpdateWorker, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!m_worker) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_worker->m_bAutoDelete = FALSE;
    m_worker->ResumeThread();
    return TRUE;
}

void CDialUpdateProgress::SetStatusText(UINT stringId)
{
    CString text;
    text.LoadString(stringId);
    m_ui.SetText(IDC_DOWNLOAD_STATUS, text);
}

// Posted, not sent: a sent message would block the worker while the dialog may itself be waiting
// for it in OnDestroy.
void CDialUpdateProgress::Finish(BOOL failed) { ::PostMessageW(m_hWnd, WM_QV_WORKERDONE, failed ? 1 : 0, 0); }

void CDialUpdateProgress::PostResult(int result)
{
    // Stored before the message is posted, because OnWorkerDone chooses the screen by m_result.
    m_result = result;
    Finish(TRUE);
}

UINT CDialUpdateProgress::DownloadUpdateWorker(LPVOID dialog)
{
    static_cast<CDialUpdateProgress*>(dialog)->Work();
    return 0;
}

void CDialUpdateProgress::Work()
{
    m_result = kUpdateDownloaded;
    SetStatusText(IDS_UPDATE_CONTACTING);
    m_ui.Show(IDC_UPDATE_WAITING, TRUE);
    Sleep(500);

    CString token;
    DWORD replyCode = 0;
    const int query = QueryServerVersion(m_hWnd, &m_cancelRequested, m_session, m_connection, m_request, token, replyCode);
    // Only the query's request and connection are closed; the session stays open because the
    // download makes its own connection on it.
    CloseInternetHandle(m_request);
    CloseInternetHandle(m_connection);
    if (query == kUpdateCancelled || m_cancelRequested) return Finish(FALSE);
    if (query == kUpdateOtherFailure) {
        m_errorNumber = replyCode;
        return PostResult(kUpdateOtherFailure);
    }
    if (query != kUpdateDownloaded) return PostResult(query);

    CString running;
    running.LoadString(IDS_PROGRAM_VERSION);
    if (!IsNewerVersion(token, running)) {
        m_result = kUpdateCurrent;
        return Finish(FALSE);
    }
    // m_result still says kUpdateDownloaded here; OnWorkerDone turns it into kUpdateCancelled
    // because the flag is set.
    if (m_cancelRequested) return Finish(FALSE);
    Sleep(500);
    if (m_cancelRequested) return Finish(FALSE);
    const CString newCode = VersionCode(token);
    const CString currentCode = VersionCode(running);
    // The code names both the package on the server and the local files, so a token too short to
    // give one ends the update. The token 07.20 gives 0720.
    if (newCode.IsEmpty()) return PostResult(kUpdateInvalidData);

    m_ui.Show(IDC_DOWNLOAD_STATUS, FALSE);
    for (int id : {IDC_UPDATE_WAITING, IDC_DOWNLOAD_PROGRESS, IDC_DOWNLOAD_TIMELEFT_LABEL, IDC_DOWNLOAD_TIMELEFT}) m_ui.Show(id, TRUE);
    CString format, text;
    format.LoadString(IDS_UPDATE_NEW_VERSION);
    // Drops a single leading zero, so 07.20 is shown as 7.20. Reading token[0] needs a token that
    // isn't empty, which the test of newCode above ensures.
    text.Format(format, (token[0] == u'0' ? token.Mid(1) : token).GetString());
    m_ui.SetText(IDC_DOWNLOAD_FROM, text);
    m_ui.Show(IDC_DOWNLOAD_FROM, TRUE);

    CString host, product;
    INTERNET_PORT port = 0;
    GetUpdateServer(host, port);
    product.LoadString(IDS_PRODUCT_CODE);
    m_serverName = host;
    m_port = port;
    m_connection = InternetConnectW(m_session, host, port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (!m_connection) return PostResult(kUpdateNoConnection);
    m_requestPath.Format(u"/updates/%s/%s.qvzb", product.GetString(), newCode.GetString());
    LPCWSTR accept[] = {u"*/*", nullptr};
    m_request = HttpOpenRequestW(m_connection, u"GET", m_requestPath, nullptr, nullptr, accept,
                                 INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_SECURE |
                                     INTERNET_FLAG_KEEP_CONNECTION,
                                 0);
    if (!m_request) {
        CloseInternetHandle(m_connection);
        return PostResult(kUpdateNoConnection);
    }
    ProxyLogin login;
    login.FromSettings();
    ApplyProxyLogin(m_request, login);
    if (!HttpSendRequestW(m_request, nullptr, 0, nullptr, 0)) return PostResult(kUpdateNoCommunication);
    DWORD status = 0;
    if (!QueryStatusCode(m_request, status)) return PostResult(kUpdateNoCommunication);
    if (status == HTTP_STATUS_NOT_FOUND) {
        CloseInternetHandle(m_request);
        return PostResult(kUpdateNoPackage);
    }
    // A 407 is not answered with a login question here; like other statuses besides 200 and 404 it
    // ends as kUpdateNoCommunication.
    if (status != HTTP_STATUS_OK) return PostResult(kUpdateNoCommunication);

    DWORD length = 0, size = sizeof(length);
    // Without a content length the download still runs until the data ends, but shows no
    // percentage or time left.
    const BOOL lengthKnown =
        HttpQueryInfoW(m_request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr);
    // The range is in kilobytes, rounded to the nearest: 1536 bytes give (1536 + 512) / 1024 = 2.
    // The 64-bit sum keeps a length near 4 GB from wrapping to a tiny range.
    if (lengthKnown) m_ui.SetProgressRange(IDC_DOWNLOAD_PROGRESS, static_cast<int>((static_cast<ULONGLONG>(length) + 512) / 1024));

    CString folder = g_workFolder;
    // An empty folder stays empty; a lone backslash would point to the root of the current drive.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u"\\";
    CString base;
    // With folder C:\Work, product P and codes 0710 and 0720 the base is C:\Work\P-0710-0720; the
    // package, the unpacked file and the installer differ only in their extension.
    base.Format(u"%s%s-%s-%s", folder.GetString(), product.GetString(), currentCode.GetString(), newCode.GetString());
    m_packagePath = base + u".qvzb";
    m_file = CreateFileW(m_packagePath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) {
        DeleteFileW(m_packagePath);
        return PostResult(kUpdateWriteError);
    }

    const DWORD startTick = GetTickCount();
    DWORD lastTick = startTick, bytesRead = 0;
    int lastPercent = -1;
    BYTE piece[1024];
    for (;;) {
        DWORD got = 0;
        if (!InternetReadFile(m_request, piece, sizeof(piece), &got)) {
            // The error is read before the cleanup, since CloseHandle and DeleteFileW can replace
            // it.
            m_errorNumber = GetLastError();
            CloseHandle(m_file);
            m_file = INVALID_HANDLE_VALUE;
            DeleteFileW(m_packagePath);
            return PostResult(kUpdateOtherFailure);
        }
        // A successful read of zero bytes marks the end of the data. Cancelling leaves the loop
        // the same way, so the flag is tested again after the file is closed.
        if (got == 0 || m_cancelRequested) break;
        DWORD written = 0;
        if (!WriteFile(m_file, piece, got, &written, nullptr) || written != got) {
            m_errorNumber = GetLastError();
            CloseHandle(m_file);
            m_file = INVALID_HANDLE_VALUE;
            DeleteFileW(m_packagePath);
            return PostResult(kUpdateOtherFailure);
        }
        bytesRead += got;
        UpdateDownloadProgress(startTick, lastTick, bytesRead, lastPercent, lengthKnown, length);
    }
    // The handle shares reading only, so DeleteFileW would fail while it is open.
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    if (m_cancelRequested) {
        DeleteFileW(m_packagePath);
        return Finish(FALSE);
    }

    DWORD packageSize = 0;
    BYTE* package = ReadWholeFile(m_packagePath, &packageSize);
    if (!package) {
        DeleteFileW(m_packagePath);
        return PostResult(kUpdateWriteError);
    }
    const CString unpacked = base + u".tex";
    const CString installer = base + u".exe";
    // Unpacked under another extension first, so the .exe name appears only after the whole
    // package was written.
    const BOOL written = WriteQvzbToFile(unpacked, package, packageSize);
    free(package);
    DeleteFileW(m_packagePath);
    if (!written) {
        DeleteFileW(unpacked);
        return PostResult(kUpdateWriteError);
    }
    // MoveFileW fails when the target exists, so an installer left from an earlier run must go
    // first. If it can't be deleted, the move fails and reports kUpdateWriteError.
    DeleteFileW(installer);
    if (!MoveFileW(unpacked, installer)) {
        DeleteFileW(unpacked);
        return PostResult(kUpdateWriteError);
    }
    m_packagePath = installer;
    m_result = kUpdateDownloaded;
    Finish(FALSE);
}

void CDialUpdateProgress::UpdateDownloadProgress(DWORD startTick, DWORD& lastTick, DWORD bytesRead, int& lastPercent,
                                                 BOOL lengthKnown, DWORD length)
{
    // A reported length of zero would divide by zero below.
    if (lengthKnown && length > 0) {
        // The product needs 64 bits: 50,000,000 bytes times 100 exceeds a DWORD. Of 80,000,000
        // bytes that is 62 percent, rounded down.
        const int percent = static_cast<int>(static_cast<ULONGLONG>(bytesRead) * 100 / length);
        // Pieces hold at most 1024 bytes, so 80,000,000 bytes take at least 78,125 reads;
        // redrawing only on a new percentage keeps the queue short.
        if (percent != lastPercent) {
            CString title;
            AfxFormatString1(title, IDS_UPDATE_PERCENT, FormatDownloadNumber(percent));
            m_ui.SetText(0, title);
            m_ui.SetProgressPos(IDC_DOWNLOAD_PROGRESS, static_cast<int>(bytesRead / 1024));
            lastPercent = percent;
        }
    }
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000400 is
    // 1280 ms.
    if (now - lastTick >= 1001) {
        lastTick = now;
        if (lengthKnown && bytesRead > 0) {
            m_ui.SetText(IDC_DOWNLOAD_TIMELEFT,
                         FormatDownloadTimeLeft(EstimateSecondsLeft(bytesRead, length, now - startTick), bytesRead, length));
        }
    }
}

LRESULT CDialUpdateProgress::OnWorkerUpdate(WPARAM, LPARAM)
{
    m_ui.Apply(this);
    return 0;
}

LRESULT CDialUpdateProgress::OnWorkerDone(WPARAM, LPARAM)
{
    // Applies what the worker still has queued before the final screen is set up; applied later,
    // it could show download controls again.
    m_ui.Apply(this);
    // From here on OnCancel closes the dialog at once instead of asking the worker to stop.
    m_done = true;
    // Tested before the result, because Cancel can be pressed after the worker has posted its
    // message but before it is handled here.
    if (m_cancelRequested) {
        // an installer that arrived just before the cancel is not kept
        if (m_result == kUpdateDownloaded && !m_packagePath.IsEmpty()) DeleteFileW(m_packagePath);
        m_result = kUpdateCancelled;
        EndDialog(IDCANCEL);
        return 0;
    }
    auto show = [&](int id, BOOL visible) {
        if (HWND control = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(control, visible ? SW_SHOW : SW_HIDE);
    };
    const int result = m_result;
    if (result == kUpdateCurrent) {
        CString format, shown, text;
        format.LoadString(IDS_UPDATE_CURRENT);
        shown.LoadString(IDS_PROGRAM_VERSION_SHOWN);
        text.Format(format, shown.GetString());
        SetDlgItemText(IDC_DOWNLOAD_STATUS, text);
        show(IDC_UPDATE_WAITING, FALSE);
        show(IDC_UPDATE_OK_PICTURE, TRUE);
        for (int id : kDownloadControls) show(id, FALSE);
        CString ok;
        ok.LoadString(IDS_UPDATE_OK);
        // The Cancel button becomes the closing button, so this outcome also returns IDCANCEL;
        // m_result tells it apart.
        SetDlgItemText(IDCANCEL, ok);
        return 0;
    }
    if (result == kUpdateDownloaded) {
        show(IDC_UPDATE_WAITING, FALSE);
        show(IDC_UPDATE_OK_PICTURE, TRUE);
        for (int id : kDownloadControls) show(id, FALSE);
        CString text;
        text.LoadString(IDS_UPDATE_DOWNLOADED);
        SetDlgItemText(IDC_DOWNLOAD_STATUS, text);
        // Work hid the status line when the download began, so it must be shown again, unlike in
        // the branch above.
        show(IDC_DOWNLOAD_STATUS, TRUE);
        if (HWND apply = ::GetDlgItem(m_hWnd, IDOK)) {
            ::ShowWindow(apply, SW_SHOW);
            ::EnableWindow(apply, TRUE);
            SetDefID(IDOK);
            ::SetFocus(apply);
            ::SendMessageW(apply, BCM_SETSHIELD, 0, TRUE);
        }
        // Takes the default frame off Cancel, now that Enter belongs to the Apply button.
        if (HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL)) ::SendMessageW(cancel, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        m_applyShown = TRUE;
        CString title;
        title.LoadString(IDS_UPDATE_COMPLETE);
        SetWindowText(title);
        return 0;
    }
    // Failures get no screen here; the reason stays in m_result, with m_errorNumber for
    // kUpdateOtherFailure.
    EndDialog(IDCANCEL);
    return 0;
}

void CDialUpdateProgress::OnOK()
{
    // Enter can send IDOK while the button is still hidden, so the dialog accepts it only once the
    // installer is ready.
    if (m_done && m_applyShown) EndDialog(IDOK);
}

void CDialUpdateProgress::OnCancel()
{
    // With no worker running there is nothing to stop. Otherwise the dialog stays open until
    // OnWorkerDone sees the flag and ends it.
    if (m_done || !m_worker) {
        CQvDialog::OnCancel();
        return;
    }
    if (m_cancelRequested) return;
    for (int id : kDownloadControls)
        if (HWND control = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(control, SW_HIDE);
    CString text;
    text.LoadString(IDS_DOWNLOAD_ABORTING);
    SetDlgItemText(IDC_DOWNLOAD_STATUS, text);
    if (HWND status = ::GetDlgItem(m_hWnd, IDC_DOWNLOAD_STATUS)) ::ShowWindow(status, SW_SHOW);
    m_cancelRequested = true;
    if (HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL)) ::EnableWindow(cancel, FALSE);
}

void CDialUpdateProgress::OnClose() { OnCancel(); }

void CDialUpdateProgress::OnDestroy()
{
    // Raised before the wait so that Work leaves at its next test instead of finishing the
    // download.
    m_cancelRequested = true;
    m_ui.Attach(nullptr);
    if (m_worker) {
        WaitForWorker(m_worker->m_hThread);
        // Deleted by hand because m_bAutoDelete is off; clearing the pointer keeps the destructor
        // from deleting it twice.
        delete m_worker;
        m_worker = nullptr;
    }
    // Closes the session and whatever Work left open on its failure paths. This comes after the
    // wait because the worker uses these handles until it ends.
    CloseInternetHandle(m_request);
    CloseInternetHandle(m_connection);
    CloseInternetHandle(m_session);
    CQvDialog::OnDestroy();
}
