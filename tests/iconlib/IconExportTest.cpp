// The ICO and Mac exports of the library and program views: the names proposed for one icon,
// the questions before a file is replaced, a failed write reported with the old file kept, and
// several icons written into a folder under free names, read back by icoutils and icnsutils.
#include "tests/iconlib/LibraryViewSupport.h"
#include "common/PathUtils.h"
#include "globals/AppSettings.h"
#include "iconlib/ExeView.h"
#include "iconlib/FileExeDoc.h"
#include "iconlib/IconExportCmds.h"
#include "iconlib/IconLibHooks.h"
#include "iconlib/IconPrint.h"
#include "shell/frame/DocumentFrames.h"
#include "ui/MessageBox.h"
#include <cstdio>

namespace {

// Answers of the export questions, and what was asked.
class CTestExportPrompts : public IIconListExportPrompts {
public:
    std::vector<u16> names;        // what the save dialog returns, in turn
    std::vector<u16> proposed;     // what it was shown with
    std::vector<int> overwrite;    // answers to the overwrite question, in turn
    int overwriteAsked = 0;
    int macFormat = -1;            // the format chosen (-1: Cancel)
    int macFormatShown = -1;
    u16 folder;                    // the folder chosen (empty: Cancel)
    u16 folderShown;

    BOOL PromptFileName(CString& path, BOOL) override
    {
        proposed.push_back(path.GetString());
        if (names.empty()) return FALSE;
        path = names.front().c_str();
        names.erase(names.begin());
        return TRUE;
    }
    int AskOverwrite(const CString&, BOOL) override
    {
        ++overwriteAsked;
        if (overwrite.empty()) return IDCANCEL;
        const int a = overwrite.front();
        overwrite.erase(overwrite.begin());
        return a;
    }
    BOOL AskMacFormat(int& format) override
    {
        macFormatShown = format;
        if (macFormat < 0) return FALSE;
        format = macFormat;
        return TRUE;
    }
    BOOL BrowseFolder(CWnd*, CString& chosen) override
    {
        folderShown = chosen.GetString();
        if (folder.empty()) return FALSE;
        chosen = folder.c_str();
        return TRUE;
    }
};

struct ExportScope {
    CTestExportPrompts prompts;
    ExportScope()
    {
        g_iconListExportPrompts = &prompts;
        InstallIconListPrintAndExport();
        RouteUserMessages();
    }
    ~ExportScope()
    {
        g_iconListExportPrompts = nullptr;
        g_iconLibActions = IconLibActions();
    }
};

std::string ReadFileText(const u16& path)
{
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes)) return std::string();
    return std::string(bytes.begin(), bytes.end());
}

// A new folder of the test's temporary folder.
u16 NewFolder(const char16_t* name)
{
    const u16 folder = TestTempDir() + u"\\" + name;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// The output of a command line run on the Linux side.
std::string RunTool(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
}

CFileIclView* LibraryWith(LibraryFixture& f, const std::vector<const char16_t*>& names, const char16_t* file)
{
    const u16 path = TestTempDir() + u"\\" + file;
    WriteLibrary(path, names);
    CFileIclDoc* doc = f.Open(&path);
    return doc ? f.ViewOf(doc) : nullptr;
}

}  // namespace

TEST(IconExport, NamesComeFromTheIconOrTheProgramAndAreCleaned)
{
    LibraryFixture f;
    CFileIclView* view = LibraryWith(f, {u"A:B", u"", u"con", u"..", u"ok name"}, u"names.icl");
    ASSERT_NE(view, nullptr);
    view->GetList().GetGroup(1)->m_strName.Empty();   // the reader names unnamed icons
    const char* expected[] = {"A_B", "Untitled", "_con", "Untitled", "ok name"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(IconExportName(view, i).ToUtf8(), expected[i]) << i;

    // a program: its title without extension and the 1-based position in three digits
    auto* programs = new CMultiDocTemplate(105, RUNTIME_CLASS(CFileExeDoc), RUNTIME_CLASS(CFileExeMDI), RUNTIME_CLASS(CFileExeView));
    f.app.AddDocTemplate(programs);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(BuildPath(u"pe-i686\\orviconprogram.exe"), bytes));
    const u16 notepad = TestTempDir() + u"\\notepad.exe";
    ASSERT_TRUE(WriteFileBytes(notepad, bytes.data(), bytes.size()));
    auto* doc = dynamic_cast<CFileExeDoc*>(programs->OpenDocumentFile(notepad.c_str()));
    PumpMessages();
    ASSERT_NE(doc, nullptr);
    CFileExeView* program = doc->GetView();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(IconExportName(program, 2).ToUtf8(), "notepad 003");

    // the single export proposes it
    ExportScope scope;
    SelectOnly(program->GetList(), {2});
    program->SendMessage(WM_COMMAND, 33136);
    ASSERT_EQ(scope.prompts.proposed.size(), 1u);
    EXPECT_EQ(Narrow(scope.prompts.proposed[0]), "notepad 003");
    doc->SetModifiedFlag(FALSE);
}

TEST(IconExport, OneIconAsksBeforeReplacingAFileAndReportsAFailedWrite)
{
    LibraryFixture f;
    CFileIclView* view = LibraryWith(f, {u"first", u"second"}, u"single.icl");
    ASSERT_NE(view, nullptr);
    ExportScope scope;
    const u16 folder = NewFolder(u"single");
    const u16 target = folder + u"\\taken.ico";
    const u16 other = folder + u"\\other.ico";
    ASSERT_TRUE(WriteFileBytes(target, "old", 3));
    SelectOnly(view->GetList(), {1});

    // No: the dialog again with the chosen name; then a free name is written without a question
    scope.prompts.names = {target, other};
    scope.prompts.overwrite = {IDNO};
    view->SendMessage(WM_COMMAND, 33136);
    ASSERT_EQ(scope.prompts.proposed.size(), 2u);
    EXPECT_EQ(Narrow(scope.prompts.proposed[0]), "second");
    EXPECT_EQ(scope.prompts.proposed[1], target);
    EXPECT_EQ(scope.prompts.overwriteAsked, 1);
    EXPECT_EQ(ReadFileText(target), "old");
    EXPECT_NE(RunTool("icotool -l '" + UnixPath(other) + "' 2>&1").find("--width=32"), std::string::npos);

    // closing the question writes nothing; Yes replaces the file
    scope.prompts.names = {target};
    scope.prompts.overwrite = {IDCANCEL};
    view->SendMessage(WM_COMMAND, 33136);
    EXPECT_EQ(ReadFileText(target), "old");
    scope.prompts.names = {target};
    scope.prompts.overwrite = {IDYES};
    view->SendMessage(WM_COMMAND, 33136);
    EXPECT_NE(RunTool("icotool -l '" + UnixPath(target) + "' 2>&1").find("--width=16"), std::string::npos);

    // a write that cannot be done is reported with the path
    MessageBoxAnswers boxes(IDOK);
    const u16 nowhere = folder + u"\\missing\\icon.ico";
    scope.prompts.names = {nowhere};
    view->SendMessage(WM_COMMAND, 33136);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(Narrow(boxes.Texts()[0]).find(Narrow(nowhere)), std::string::npos);
}

TEST(IconExport, SeveralIconsGoIntoTheChosenFolderUnderFreeNames)
{
    LibraryFixture f;
    CFileIclView* view = LibraryWith(f, {u"A:B", u"A:B", u"solo"}, u"several.icl");
    ASSERT_NE(view, nullptr);
    ExportScope scope;
    const u16 folder = NewFolder(u"several");
    AppSettings.currentOpenDirectory = u"C:\\";
    scope.prompts.folder = folder;
    SelectOnly(view->GetList(), {0, 1});
    view->SendMessage(WM_COMMAND, 33136);
    EXPECT_EQ(Narrow(scope.prompts.folderShown), "C:\\");
    EXPECT_EQ(u16(AppSettings.currentOpenDirectory.GetString()), folder);
    for (const char16_t* name : {u"\\A_B.ico", u"\\A_B (2).ico"}) {
        const std::string listing = RunTool("icotool -l '" + UnixPath(folder + name) + "' 2>&1");
        EXPECT_NE(listing.find("--width=32"), std::string::npos) << Narrow(name) << listing;
    }
    // nothing is asked and nothing replaced: a third run adds a third name
    view->SendMessage(WM_COMMAND, 33136);
    EXPECT_TRUE(FileExists((folder + u"\\A_B (3).ico").c_str()));
    EXPECT_EQ(scope.prompts.overwriteAsked, 0);

    // Cancel in the folder browser writes nothing
    scope.prompts.folder.clear();
    SelectOnly(view->GetList(), {1, 2});
    view->SendMessage(WM_COMMAND, 33136);
    EXPECT_FALSE(FileExists((folder + u"\\solo.ico").c_str()));
}

TEST(IconExport, SeveralMacIconsFollowTheStoredFormat)
{
    LibraryFixture f;
    CFileIclView* view = LibraryWith(f, {u"one", u"two"}, u"mac.icl");
    ASSERT_NE(view, nullptr);
    ExportScope scope;
    struct Case {
        int format;
        const char16_t* folder;
        const char16_t* extension;
    } cases[] = {{2, u"macbin", u".bin"}, {0, u"macicns", u".icns"}, {1, u"macrsc", u".rsc"}};
    AppSettings.exportIconMacFormat = 0;
    SelectOnly(view->GetList(), {0, 1});
    int stored = 0;
    for (const Case& c : cases) {
        const u16 folder = NewFolder(c.folder);
        scope.prompts.folder = folder;
        scope.prompts.macFormat = c.format;
        view->SendMessage(WM_COMMAND, 33333);
        EXPECT_EQ(scope.prompts.macFormatShown, stored);
        EXPECT_EQ(AppSettings.exportIconMacFormat, c.format);
        stored = c.format;
        for (const char16_t* name : {u"\\one", u"\\two"})
            EXPECT_TRUE(FileExists((folder + name + c.extension).c_str())) << Narrow(folder + name + c.extension);
    }
    const std::string listing = RunTool("icns2png -l '" + UnixPath(TestTempDir() + u"\\macicns\\one.icns") + "' 2>&1");
    EXPECT_NE(listing.find("32x32"), std::string::npos) << listing;
    // Cancel in the format dialog: nothing asked further, nothing stored
    scope.prompts.macFormat = -1;
    scope.prompts.folderShown.clear();
    view->SendMessage(WM_COMMAND, 33333);
    EXPECT_TRUE(scope.prompts.folderShown.empty());
    EXPECT_EQ(AppSettings.exportIconMacFormat, 1);
}

TEST(IconExport, AMacExportOfAnIconWithoutMacImagesSaysSo)
{
    LibraryFixture f;
    CFileIclDoc* doc = f.Open(nullptr);
    ASSERT_NE(doc, nullptr);
    CFileIclView* view = f.ViewOf(doc);
    OwnedIcons icons;
    icons.icons.Add(MakeIcon(u"odd", 0, {{MakePatternRecord(20, 20, 4), false}}));
    view->GetList().AddGroup(icons[0]);
    SelectOnly(view->GetList(), {0});
    ExportScope scope;
    MessageBoxAnswers boxes(IDOK);
    const u16 target = NewFolder(u"nomac") + u"\\odd.icns";
    scope.prompts.names = {target};
    view->SendMessage(WM_COMMAND, 33333);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(Narrow(boxes.Texts()[0]).find("Unable to save changes"), std::string::npos) << Narrow(boxes.Texts()[0]);
    EXPECT_FALSE(FileExists(target.c_str()));
    doc->SetModifiedFlag(FALSE);
}
