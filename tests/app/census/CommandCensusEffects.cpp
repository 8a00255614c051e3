// What the hooks installed at start-up do: after the program has installed its hooks and built
// its main window as its start does, each hook of this table shows the effect it is there for.
// A hook given another function of the same type (the drawing tools' builder given their
// deleter, a colour bar hook given the Librarian bar's) is set, and passes the hook list, but
// fails here.
#include "tests/app/census/CommandCensus.h"
#include "tests/support/TestSupport.h"
#include "app/DocTemplates.h"
#include "colors/ToolBarColors.h"
#include "common/StatusProgress.h"
#include "common/UserMessages.h"
#include "fx/DocTemplate.h"
#include "fx/Document.h"
#include "globals/AppGlobals.h"
#include "globals/StartupState.h"
#include "iconeditor/ToolClasses.h"
#include "iconeditor/IconDoc.h"
#include "librarian/LibraryBar.h"
#include "shell/App.h"
#include "shell/AppHooks.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameLinks.h"
#include "shell/NewDocumentCommands.h"
#include "shell/Welcome.h"
#include "ui/MessageBox.h"
#include <vector>

namespace {

// One hook and the effect that shows it is the right one: the check returns an empty text when
// it sees the effect, else what it saw.
struct HookEffect {
    const char* hook;
    const char* effect;
    std::string (*check)(CMainFrame& frame);
};

std::string Expect(bool ok, const std::string& seen) { return ok ? std::string() : seen; }

std::string DrawingToolsBuilt()
{
    for (int i = 0; i < kDrawToolCount; ++i)
        if (!g_drawTools[i]) return "tool " + std::to_string(i) + " is missing";
    if (!dynamic_cast<CSelectTool*>(g_drawTools[kToolSelection]) || !dynamic_cast<CRect3DTool*>(g_drawTools[kTool3DFrame]))
        return "the tools are not the selection ... 3D frame tools in their places";
    return {};
}

const HookEffect kHookEffects[] = {
    {"g_shellHooks.registerDocTemplates", "the application holds the ten document templates in the program's order",
     [](CMainFrame&) {
         std::vector<UINT> ids;
         CWinApp* app = AfxGetApp();
         for (POSITION pos = app ? app->GetFirstDocTemplatePosition() : nullptr; pos;)
             ids.push_back(app->GetNextDocTemplate(pos)->GetResourceID());
         return Expect(ids == std::vector<UINT>(kDocTemplateIds, kDocTemplateIds + 10),
                       std::to_string(ids.size()) + " templates, not the program's ten in order");
     }},
    {"g_shellHooks.buildDrawingTools", "the drawing-tools palette's twelve tools exist",
     [](CMainFrame&) { return DrawingToolsBuilt(); }},
    {"g_shellHooks.deleteDrawingTools", "the tools are gone after it (and the builder brings them back)",
     [](CMainFrame&) {
         g_shellHooks.deleteDrawingTools();
         bool gone = true;
         for (int i = 0; i < kDrawToolCount; ++i) gone = gone && !g_drawTools[i];
         g_shellHooks.buildDrawingTools();
         if (!gone) return std::string("a tool is still there");
         return DrawingToolsBuilt();
     }},
    {"g_shellHooks.createColorBar", "the main window's colour bar is the colour bar, with its window",
     [](CMainFrame& frame) {
         auto* bar = dynamic_cast<CToolBarColors*>(frame.m_pColorBar);
         return Expect(bar && ::IsWindow(bar->m_hWnd), "no colour bar window");
     }},
    {"g_shellHooks.createLibrarianBar", "the main window's Librarian bar is the Librarian bar, with its window",
     [](CMainFrame& frame) {
         auto* bar = dynamic_cast<CLibraryBar*>(frame.m_pLibrarianBar);
         return Expect(bar && bar == g_libraryBar && ::IsWindow(bar->m_hWnd), "no Librarian bar window");
     }},
    {"g_shellHooks.colorBarCommandSink", "the colour commands' sink is the colour bar itself",
     [](CMainFrame& frame) {
         IColorBarCommandSink* sink = g_shellHooks.colorBarCommandSink(frame.m_pColorBar);
         return Expect(sink && sink == dynamic_cast<IColorBarCommandSink*>(frame.m_pColorBar), "another sink");
     }},
    {"g_shellHooks.colorBarLeaveView", "the colour bar goes back to true colour",
     [](CMainFrame& frame) {
         auto* bar = dynamic_cast<CToolBarColors*>(frame.m_pColorBar);
         if (!bar) return std::string("no colour bar");
         bar->SetColorMode(8, nullptr);
         g_shellHooks.colorBarLeaveView(bar);
         return Expect(bar->m_nMode == 32, "mode " + std::to_string(bar->m_nMode) + " after it");
     }},
    {"g_shellHooks.openDocumentFile", "an icon file opens in an icon editor",
     [](CMainFrame&) {
         CDocument* doc = g_shellHooks.openDocumentFile(CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico").c_str());
         PumpMessages(50);
         const bool icon = dynamic_cast<CIconDoc*>(doc) != nullptr;
         if (doc) doc->OnCloseDocument();
         PumpMessages(20);
         return Expect(icon, doc ? "another kind of document" : "no document");
     }},
    {"g_librarianLink", "the link answers with the Librarian bar's windows and state",
     [](CMainFrame&) {
         return Expect(g_libraryBar && g_librarianLink->GetFileListWindow() == g_libraryBar->m_fileList.m_hWnd &&
                           g_librarianLink->IsBarVisible() == g_libraryBar->IsWindowVisible(),
                       "its windows are not the bar's");
     }},
    {"SetStatusProgressSink()", "long operations draw their progress in the main window's status bar",
     [](CMainFrame& frame) {
         return Expect(GetStatusProgressSink() == static_cast<IStatusProgressSink*>(&frame), "another sink");
     }},
    {"SetUserMessageSink()", "a message of the image core appears in the program's message box",
     [](CMainFrame&) {
         static std::u16string shown;
         shown.clear();
         const MessageBoxTestHook old = SetMessageBoxTestHook([](LPCWSTR text, int) {
             shown = text;
             return 1;
         });
         ReportUserMessageText(u"Census|a message of the image core", MB_OK);
         SetMessageBoxTestHook(old);
         return Expect(shown.find(u"a message of the image core") != std::u16string::npos, "no box showed it");
     }},
    {"g_pfnNoteSavedProject", "a name chosen in an editor's save dialog heads the recently used list",
     [](CMainFrame&) {
         CStringArray before;
         before.Copy(g_recentAddresses);
         g_pfnNoteSavedProject(u"Z:\\census\\saved.ico");
         const bool first = g_recentAddresses.GetSize() > 0 && g_recentAddresses[0] == u"Z:\\census\\saved.ico";
         g_recentAddresses.Copy(before);
         return Expect(first, "the list does not start with it");
     }},
    {"g_shellDocumentHooks.appDataFolder", "the program's data folder",
     [](CMainFrame&) {
         return Expect(g_shellDocumentHooks.appDataFolder() == g_appDataFolder, "another folder");
     }},
    {"g_welcomeActions.kindImageIndex", "addresses have no picture, icon files have one",
     [](CMainFrame&) {
         return Expect(g_welcomeActions.kindImageIndex(u"https://example.org/") == -1 &&
                           g_welcomeActions.kindImageIndex(u"Z:\\census\\a.ico") >= 0,
                       "the pictures are not the file kinds'");
     }},
};

}  // namespace

// After start-up as the program does it, each hook of the table shows its effect.
TEST(CommandCensusHooks, InstalledHooksDoWhatTheyAreThereFor)
{
    CMainFrame* frame = CensusMainFrame();
    ASSERT_NE(frame, nullptr) << "the main window was not built";
    for (const HookEffect& e : kHookEffects) {
        SCOPED_TRACE(e.hook);
        const std::string seen = e.check(*frame);
        EXPECT_TRUE(seen.empty()) << e.hook << " should give: " << e.effect << "; it gives: " << seen;
    }
}
