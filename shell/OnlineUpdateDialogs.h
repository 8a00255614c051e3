// The dialogs of the update flow: the start page, the progress dialog whose worker asks the
// server, downloads and unpacks the update, and the failure notice.
#pragma once
#include "ui/QvDialog.h"
#include "shell/DownloadChannel.h"
#include <atomic>

// "Check Online for Updates": OK (5494) goes on, Cancel ends the flow.
class CWizUpdateStart : public CQvDialog {
public:
    explicit CWizUpdateStart(CWnd* parent = nullptr);

protected:
    afx_msg void OnGoOn();
    DECLARE_MESSAGE_MAP()
};

// "Check for Updates Failed" with the reason.
class CDialUpdateFailed : public CQvDialog {
public:
    explicit CDialUpdateFailed(CWnd* parent = nullptr);
    CString m_message;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Check for Updates": contacting, then up to date, or downloading and then Apply Update.
class CDialUpdateProgress : public CQvDialog {
public:
    explicit CDialUpdateProgress(CWnd* parent = nullptr);
    ~CDialUpdateProgress() override;

    CString m_packagePath;   // the package, then the installer after unpacking
    std::atomic<int> m_result{0};
    CString m_serverName;
    CString m_requestPath;
    INTERNET_PORT m_port = INTERNET_DEFAULT_HTTPS_PORT;
    DWORD m_service = INTERNET_SERVICE_HTTP;
    HINTERNET m_session = nullptr;
    HINTERNET m_connection = nullptr;
    HINTERNET m_request = nullptr;
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<bool> m_done{false};
    HANDLE m_file = INVALID_HANDLE_VALUE;
    CWinThread* m_worker = nullptr;
    std::atomic<DWORD> m_errorNumber{0};   // shown with a failure of no text of its own
    DWORD ErrorNumber() const { return m_errorNumber; }

    BOOL OnInitDialog() override;
    // Puts the text of the string into the status line (through the worker queue).
    void SetStatusText(UINT stringId);
    // Stores a failure and reports it.
    void PostResult(int result);

    static UINT DownloadUpdateWorker(LPVOID dialog);

protected:
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnWorkerDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWorkerUpdate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Work();
    void Finish(BOOL failed);
    void UpdateDownloadProgress(DWORD startTick, DWORD& lastTick, DWORD bytesRead, int& lastPercent, BOOL lengthKnown,
                                DWORD length);
    BOOL m_applyShown = FALSE;
    CWorkerUiQueue m_ui;
};
