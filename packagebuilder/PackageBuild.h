// One package build on a worker thread: writes the installable package of g_installBuildJob
// with the given icons and reports its stage, percentage and result through the record. The
// progress dialog owns the record and polls it.
#pragma once
#include <windows.h>

class CObArray;

// Result codes of a build.
enum InstallBuildResult : LONG {
    kInstallBuildOk = 0,            // the package was written
    kInstallBuildStopConfirmed = 1, // set by the dialog when the user confirms "stop"
    kInstallBuildFailed = 2,
    kInstallBuildRuntimeFailed = 3, // the installer program could not be written
    kInstallBuildStopped = 9,       // the thread saw the stop request and stopped
};

struct InstallBuildThreadParams {
    volatile LONG result = 0;
    volatile LONG finished = 0;          // 1 as the thread's last act
    volatile LONG* stopRequest = nullptr;
    volatile LONG* percentage = nullptr; // 0 to 100
    volatile LONG* stage = nullptr;      // 0 to 4
    CObArray* icons = nullptr;           // CIconGroup*, owned by the caller
    // While the stop question is open the dialog resets this manual-reset event; the build
    // waits for it before each progress report and stop check. Null: the build is never held.
    HANDLE resume = nullptr;
};

// The thread routine (the record is its parameter); exit code 0 whatever the outcome.
DWORD WINAPI BuildInstallPackageThread(LPVOID params);
