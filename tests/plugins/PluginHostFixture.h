// Runs the fake host on a scenario and reads back what the plug-in did: the host's log, the
// transfer file, and the command line of a started main program. The host, the plug-ins and the
// stand-in main program are the 64-bit builds (the ones the program carries), or the 32-bit
// builds of the same code, which run in the 32-bit half of the test prefix.
// Each test gets its own folder and its own temporary folder (with a blank in its path); the
// App Paths entries of the main program are removed before and after each test.
#pragma once
#include "tests/support/TestSupport.h"
#include <map>
#include <string>
#include <utility>
#include <vector>

struct HostLog {
    std::vector<std::pair<std::string, std::string>> lines;
    bool Has(const std::string& key) const;
    std::string Get(const std::string& key) const;             // the first value, or ""
    std::vector<std::string> All(const std::string& key) const;
    std::string Text() const;                                   // for failure messages
};

struct TransferImage {
    uint32_t width = 0, height = 0, bytesPerPixel = 0;
    std::vector<uint8_t> pixels;   // R, G, B, A
    const uint8_t* At(uint32_t x, uint32_t y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The main program's location message, as both plug-ins show it.
extern const char kNotInstalledText[];

// The folders of the PE builds, by architecture.
extern const char16_t kPe64[];   // "pe-x86_64"
extern const char16_t kPe32[];   // "pe-i686"

class PluginHostFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts a case afresh: new folders, no App Paths entry, no main window.
    void NewCase();

    // Runs fakehost_<build>.exe of m_pe; the scenario's "plugin=" line is added from pluginFile
    // (a file of the same build). Returns the host's exit code; the log is in m_log.
    int RunHost(const char* build, const char* pluginFile, const std::string& scenario);

    u16 TransferFolder() const { return m_temp + u"\\zvpstmp"; }
    u16 FinishedPath() const { return TransferFolder() + u"\\zvps00001.zvp"; }
    u16 PartialPath() const { return TransferFolder() + u"\\zvps00001.zv"; }
    // Reads and checks the finished transfer file's header and size.
    ::testing::AssertionResult ReadTransfer(TransferImage& image) const;
    // True when the transfer folder is missing or holds no file.
    bool NothingWritten() const;

    // A stand-in main program "Orvanta.exe" in a folder with a blank; returns the folder.
    u16 InstallStubProgram();
    void SetAppPath(REGSAM view, const u16& folder);
    // The entry as a 32-bit installer writes it: by a 32-bit program (the prefix's 32-bit reg.exe).
    void SetAppPathFrom32BitProgram(const u16& folder);
    // The stub's record of how it was started, once it appears (empty when it never did).
    std::map<std::string, std::string> WaitForStubStart(DWORD ms);
    bool StubStarted() const;

    // A window of the main program's class in this process.
    HWND CreateMainWindow(int show);

    // True when a case needs a 32-bit program (the 32-bit build's host, or the 32-bit reg.exe)
    // and this machine runs none: the case is left out, and the test says which it left out.
    bool LeftOutWithout32Bit(bool needs32, const std::string& name);

    const char16_t* m_pe = kPe64;   // the build that RunHost and InstallStubProgram take
    u16 m_dir;
    u16 m_temp;
    u16 m_stubFolder;
    HostLog m_log;
    HWND m_mainWindow = nullptr;
};
