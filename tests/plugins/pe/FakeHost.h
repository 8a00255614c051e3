// A small stand-in for the two host applications: it loads a plug-in, calls its entry point
// with records prepared from a scenario file, answers the plug-in's calls, closes the
// dialogs and message boxes the plug-in shows, and logs everything as "key=value" lines for
// the tests to check.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// The scenario: an INI file written by the test.
class Scenario {
public:
    explicit Scenario(std::string path) : m_path(std::move(path)) {}
    std::string Get(const char* section, const char* key, const char* fallback = "") const;
    bool Has(const char* section, const char* key) const;
    long long Int(const char* section, const char* key, long long fallback) const;
    std::vector<double> Numbers(const char* section, const char* key) const;
    std::vector<std::string> List(const char* section, const char* key) const;

private:
    std::string m_path;
};

bool OpenLog(const char* path);
void CloseLog();
void Log(const std::string& key, const std::string& value);
void LogF(const char* key, const char* format, ...);

// Closes the plug-in's modal windows while they run; the options dialog is filled from the
// scenario's sections "dialog1", "dialog2", ... in the order the dialogs appear.
void StartDialogAutomation(const Scenario* scenario, HWND hostWindow);
void StopDialogAutomation();

int RunRasterHost(const Scenario& scenario, HMODULE plugin);
int RunVectorHost(const Scenario& scenario, HMODULE plugin);
