// An application object whose profile is a registry key of this test process alone (test
// programs run side by side in one Wine prefix), removed when the object goes.
#pragma once
#include "fx/WinApp.h"

struct TestProfileApp {
    CWinApp app;
    CString company;
    explicit TestProfileApp(LPCWSTR appName) : app(appName)
    {
        company.Format(u"Orvanta%s%lu", appName, GetCurrentProcessId());
        app.SetRegistryKey(company);
    }
    ~TestProfileApp() { RegDeleteTreeW(HKEY_CURRENT_USER, (CString(u"Software\\") + company).GetString()); }
};
