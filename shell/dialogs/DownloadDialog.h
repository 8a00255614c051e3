// "Download In Progress...": downloads one address into a local file on a worker thread and
// shows the state, the percentage, the amounts, the rate and the time left; Cancel stops it.
// IDOK means the file arrived whole at m_targetPath; a failed or cancelled download leaves no
// file. The worker changes the dialog only through posted messages (CWorkerUiQueue), and the
// proxy question is asked by the user-interface thread on its behalf.
#pragma once
#include "ui/QvDialog.h"
#include "shell/DownloadChannel.h"
#include <atomic>

class CDialDownload : public CQvDialog {
public:
    explicit CDialDownload(CWnd* parent = nullptr);
    ~CDialDownload() override;

    CString m_address;      // set by the caller
    CString m_targetPath;   // set by the caller
    CString m_userName;     // server login, empty for none
    CString m_password;
    CString m_errorText;
    CString m_serverName;
    CString m_objectName;
    CString m_fileName;
    INTERNET_PORT m_port = 0;
    DWORD m_service = INTERNET_SERVICE_HTTP;
    BOOL m_secure = FALSE;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HINTERNET m_internet = nullptr;
    HINTERNET m_connection = nullptr;
    HINTERNET m_request = nullptr;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
    CWinThread* m_worker = nullptr;

    BOOL OnInitDialog() override;

    // The worker thread's body.
    static UINT DownloadWorker(LPVOID dialog);

protected:
    void OnCancel() override;
    void OnOK() override;
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnWorkerDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWorkerUpdate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Work();
    // Sets the error text (a zero error number is the thread's last error), closes and deletes
    // the file and reports the failure.
    void Fail(UINT messageId, DWORD error);
    void Finish(BOOL failed);
    // Closes and deletes the file and reports the cancelled download.
    void EndCancelled();
    void CloseFile();
    void ShowProgress(DWORD done, DWORD total, BOOL totalKnown);
    static void CALLBACK StatusCallback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD length);

    CWorkerUiQueue m_ui;
    int m_lastPercent = -1;
    DWORD m_startTick = 0;
    DWORD m_lastSpeedTick = 0;
    DWORD m_lastSpeedDone = 0;
};
