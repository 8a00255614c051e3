// What both plug-ins share: finding the main program, starting it or waking its window, and
// the transfer file's failure paths.
#include "tests/support/PumpUntil.h"
#include "tests/plugins/PluginHostFixture.h"

namespace {

// Both scenarios end in a 16 x 8 picture, so the tests can check either plug-in's file with the
// same numbers.
const char kRasterScenario[] =
    "kind=raster\r\nselectors=4,1,3\r\n[image]\r\nmode=3\r\nwidth=16\r\nheight=8\r\nplanes=3\r\nalpha=1\r\n";
const char kVectorScenario[] =
    "kind=vector\r\ncalls=startup,started,go,shutdown\r\n[vector]\r\ndocument=200 100\r\nart=1\r\n"
    "art1=0 0 0 100 -50 0\r\nraster=16 8\r\nparams=0 0 96 4 0\r\n";

// What a test needs to run either plug-in through the same steps. The caption is the part before
// the bar in a logged message, and the one part of the shared messages that differs.
struct PluginKind {
    const char* name;
    const char* host;
    const char* file;
    const char* scenario;
    const char* caption;
};
const PluginKind kRaster = {"raster module", "cc2023", "Zodavevo_cc2023.8be", kRasterScenario, "Quelvar Orvanta Plug-in"};
const PluginKind kVector = {"vector plug-in", "cc2023", "TransferToOrvanta.aip", kVectorScenario,
                            "Quelvar Orvanta Transfer Plug-in"};

using MainProgramLocation = PluginHostFixture;

}  // namespace

TEST_F(MainProgramLocation, WithoutWindowOrAppPathsEntryNothingIsWritten)
{
    // The fixture itself makes no main window, so neither way of finding the program is open here.
    for (const PluginKind& p : {kRaster, kVector}) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(RunHost(p.host, p.file, p.scenario), 0);
        // The program is looked for before any other work: one message, and then the image is not
        // touched and no folder is made.
        EXPECT_EQ(m_log.All("message"), std::vector<std::string>{std::string(p.caption) + "|" + kNotInstalledText})
            << m_log.Text();
        EXPECT_FALSE(m_log.Has("read"));        // the image was not read
        EXPECT_FALSE(m_log.Has("rasterize"));   // nor rasterised
        EXPECT_FALSE(FileExists(TransferFolder()));
    }
}

TEST_F(MainProgramLocation, AnAppPathsEntryWithoutTheProgramIsNotEnough)
{
    // The entry names a folder that was never created. It counts only if the program is really
    // there, so the outcome is the same as with no entry.
    SetAppPath(KEY_WOW64_32KEY, m_dir + u"\\Nowhere");
    ASSERT_EQ(RunHost(kRaster.host, kRaster.file, kRaster.scenario), 0);
    EXPECT_EQ(m_log.All("message"), std::vector<std::string>{std::string(kRaster.caption) + "|" + kNotInstalledText});
    EXPECT_FALSE(FileExists(TransferFolder()));
}

TEST_F(MainProgramLocation, StartsTheProgramWithBothPathsQuoted)
{
    // the installer of a 32-bit program writes the 32-bit view, which a 64-bit process sees
    // under Wow6432Node; both views are read by both plug-ins, in their 64-bit and their 32-bit
    // builds
    enum Writer { kView32, kView64, kThirtyTwoBitProgram };
    const struct {
        const PluginKind* plugin;
        const char16_t* pe;
        Writer writer;
        const char* name;
    } cases[] = {
        {&kRaster, kPe64, kView32, "raster module, 32-bit view"},
        {&kRaster, kPe64, kView64, "raster module, 64-bit view"},
        {&kVector, kPe64, kView32, "vector plug-in, 32-bit view"},
        {&kVector, kPe64, kView64, "vector plug-in, 64-bit view"},
        {&kRaster, kPe64, kThirtyTwoBitProgram, "raster module, entry written by a 32-bit program"},
        {&kRaster, kPe32, kThirtyTwoBitProgram, "32-bit raster module, entry written by a 32-bit program"},
        {&kVector, kPe32, kThirtyTwoBitProgram, "32-bit vector plug-in, entry written by a 32-bit program"},
        {&kRaster, kPe32, kView64, "32-bit raster module, 64-bit view"},
        {&kVector, kPe32, kView64, "32-bit vector plug-in, 64-bit view"},
    };
    for (const auto& c : cases) {
        // Either side can need 32-bit support: the host and plug-in of the case, or the program
        // that writes the entry.
        if (LeftOutWithout32Bit(c.pe == kPe32 || c.writer == kThirtyTwoBitProgram, c.name)) continue;
        SCOPED_TRACE(c.name);
        // Removes the entry of the case before. Otherwise an entry in the other registry view
        // could start the program and hide that this view is not read.
        NewCase();
        // Set before InstallStubProgram, which takes its build from m_pe just as RunHost does.
        m_pe = c.pe;
        const u16 folder = InstallStubProgram();
        if (c.writer == kThirtyTwoBitProgram) SetAppPathFrom32BitProgram(folder);
        else SetAppPath(c.writer == kView32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY, folder);
        ASSERT_EQ(RunHost(c.plugin->host, c.plugin->file, c.plugin->scenario), 0);
        EXPECT_FALSE(m_log.Has("message")) << m_log.Text();
        // a new Wine process can take many seconds to start on a busy machine; the wait ends as
        // soon as the stub has written its record
        std::map<std::string, std::string> started = WaitForStubStart(60000);
        // Has to stop here, since operator[] below would add empty values for missing keys and
        // blur the cause.
        ASSERT_FALSE(started.empty()) << "the main program was not started";
        // Two arguments are the program and the transfer file. Both paths contain a blank, so
        // without quotes the command line would split into more.
        EXPECT_EQ(started["argc"], "2") << started["cmdline"];
        EXPECT_EQ(started["arg1"], Narrow(FinishedPath()));
        EXPECT_EQ(started["show"], "5");   // SW_SHOW
        TransferImage image;
        EXPECT_TRUE(ReadTransfer(image));
        EXPECT_EQ(image.width, 16u);
        EXPECT_EQ(image.height, 8u);
    }
}

TEST_F(MainProgramLocation, WakesTheRunningMainWindowInsteadOfStartingTheProgram)
{
    for (const char16_t* pe : {kPe64, kPe32})
    for (const PluginKind& p : {kRaster, kVector}) {
        if (LeftOutWithout32Bit(pe == kPe32, std::string(p.name) + " of " + Narrow(pe))) continue;
        SCOPED_TRACE(std::string(p.name) + " of " + Narrow(pe));
        NewCase();
        m_pe = pe;
        // The program is installed and registered, so starting it would work. That no start is
        // recorded shows that the window is preferred.
        SetAppPath(KEY_WOW64_32KEY, InstallStubProgram());
        HWND main = CreateMainWindow(SW_SHOWMINIMIZED);
        // If the window were not minimised to begin with, the check for its restoring would pass
        // without any wake-up.
        ASSERT_TRUE(IsIconic(main));
        ASSERT_EQ(RunHost(p.host, p.file, p.scenario), 0);
        // The window belongs to this process, so the wait has to keep handling messages for the
        // host's request to take effect.
        EXPECT_TRUE(PumpFor("the woken main window to be restored", [&] { return !IsIconic(main); }));
        EXPECT_FALSE(m_log.Has("message")) << m_log.Text();
        TransferImage image;
        EXPECT_TRUE(ReadTransfer(image));
        // With no start expected, this wait runs for its full second, hence the short limit
        // compared with the 60 seconds above.
        EXPECT_TRUE(WaitForStubStart(1000).empty());
    }
}

TEST_F(MainProgramLocation, FailedFileStepsAreReportedAndLeaveNoPartialFile)
{
    struct Case {
        const char* name;
        const char* text;
        // Gets the transfer folder's path and blocks one step: a file where the folder should go,
        // or a folder where a file should go.
        void (*prepare)(const u16& folder);
    };
    const Case cases[] = {
        {"transfer folder cannot be created", "Unable to create Temporary File Folder.\\nTransfer Aborted.",
         [](const u16& folder) { WriteFileBytes(folder, "x", 1); }},
        {"partial file cannot be created", "Unable to create Temporary File.\\nTransfer Aborted.",
         [](const u16& folder) {
             CreateDirectoryW(folder.c_str(), nullptr);
             CreateDirectoryW((folder + u"\\zvps00001.zv").c_str(), nullptr);
         }},
        {"finished name is taken", "Unable to complete Temporary File.\\nTransfer Aborted.",
         [](const u16& folder) {
             CreateDirectoryW(folder.c_str(), nullptr);
             CreateDirectoryW((folder + u"\\zvps00001.zvp").c_str(), nullptr);
             // The file inside keeps the folder from being removed as an empty one, so the
             // finished name stays taken.
             WriteFileBytes(folder + u"\\zvps00001.zvp\\keep", "x", 1);
         }},
    };
    for (const PluginKind& p : {kRaster, kVector})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.name);
            NewCase();
            // Lets the plug-in get past the search for the main program to the file steps. It
            // comes after NewCase, which leaves no main window.
            CreateMainWindow(SW_HIDE);
            // Also after NewCase, because TransferFolder() is built from the temporary folder that
            // NewCase renews.
            c.prepare(TransferFolder());
            ASSERT_EQ(RunHost(p.host, p.file, p.scenario), 0);
            EXPECT_EQ(m_log.All("message"), std::vector<std::string>{std::string(p.caption) + "|" + c.text})
                << m_log.Text();
            // In the second case the partial name is the folder made by prepare, which may stay;
            // what must be gone is a plain file.
            EXPECT_FALSE(FileExists(PartialPath()) && !(GetFileAttributesW(PartialPath().c_str()) & FILE_ATTRIBUTE_DIRECTORY));
            DWORD finished = GetFileAttributesW(FinishedPath().c_str());
            // Either nothing is there, or the blocking folder of the third case. A plain file
            // would mean that a failed transfer was still handed over.
            EXPECT_TRUE(finished == INVALID_FILE_ATTRIBUTES || (finished & FILE_ATTRIBUTE_DIRECTORY));
        }
}
