// The online update: the version query to the update server ("800 NN.NN" for success), the
// silent background check and the update flow that downloads the package of a newer version,
// unpacks the installer and, once the user applies it and its signature proves it comes from
// the same publisher as the running program, starts it and closes the program.
#pragma once
#include "fx/FxString.h"
#include <windows.h>
#include <wininet.h>
#include <atomic>

// Results of the version query and of the update flow.
enum UpdateResult {
    kUpdateDownloaded = 0,   // the installer was downloaded and unpacked
    kUpdateCurrent = 1,      // the running version is current
    kUpdateCancelled = 9,
    kUpdateNoSession = 56072,
    kUpdateNoConnection = 56073,
    kUpdateNoCommunication = 56074,
    kUpdateInvalidData = 56075,
    kUpdateNoPackage = 56081,
    kUpdateWriteError = 56082,
    // a reply code other than 800, or a failed read or write during the download; the number
    // shown goes with it
    kUpdateOtherFailure = -1,
};

// The longest version reply read; a longer one is invalid data.
const DWORD kMaxVersionReply = 64 * 1024;

// Parses a version reply: kUpdateDownloaded (0) with the version token, kUpdateInvalidData when
// it is shorter than three characters, does not begin with a three-digit code, or has code 800
// without a version; otherwise the reply code itself.
int ParseVersionReply(const char* reply, DWORD length, CString& token);
// TRUE when the token is newer than the running version text (numeric comparison).
BOOL IsNewerVersion(const CString& token, const CString& running);
// The display text of a found version: one trailing "0", then one leading "0" removed.
CString VersionDisplayText(const CString& token);
// The four-digit code of a version token (its characters 1, 2, 4 and 5), empty when shorter.
CString VersionCode(const CString& token);

// The update server of the settings: host and port (443 unless "host:port" names another).
// FALSE when none is set.
BOOL GetUpdateServer(CString& host, INTERNET_PORT& port);

// The version query: opens the session, the connection and the request (left in the handles for
// the caller to close), sends with the proxy question on 407 and reads the reply. Returns
// kUpdateDownloaded (0) with the token, kUpdateCancelled, a failure, or kUpdateOtherFailure with
// the reply code in replyCode.
int QueryServerVersion(HWND owner, const std::atomic<bool>* cancelled, HINTERNET& session, HINTERNET& connection,
                       HINTERNET& request, CString& token, DWORD& replyCode);

// The display text of a newer version on the server, empty when there is none or anything
// failed. Runs on the background check's thread; shows nothing (a proxy login is asked on the
// user-interface thread, see PrepareWorkerQuestions).
CString CheckForNewVersion();

// The whole update flow on the user-interface thread (commands 33033 with the start page,
// 33430 without).
void RunUpdate(BOOL showStartPage);

// ----- seams of the installer's start, for tests

// Verifies the installer's signature: valid and from the running program's publisher.
typedef BOOL (*InstallerTrustSeam)(LPCWSTR installerPath);
InstallerTrustSeam SetInstallerTrustSeam(InstallerTrustSeam seam);
// Creates the installer's process as CreateProcessW would.
typedef BOOL (*InstallerStartSeam)(LPWSTR commandLine, DWORD flags, LPCWSTR folder, STARTUPINFOW* startup,
                                   PROCESS_INFORMATION* process);
InstallerStartSeam SetInstallerStartSeam(InstallerStartSeam seam);
// The signature test itself: WinVerifyTrust on the file and the same signer name as the running
// program's; FALSE when either carries no valid signature.
BOOL VerifyInstallerSignature(LPCWSTR installerPath);
