// What the hooks installed at start-up do: after the program has installed its hooks and built
// its main window as its start does, each hook of this table shows the effect it is there for.
// A hook given another function of the same type (the drawing tools' builder given their
// deleter, a colour bar hook given the Librarian bar's) is set, and passes the hook list, but
// fails here.
#include "tests/app/census/CommandCensus.h"
#include "tests/support/TestSupport.h"
#include "browser/DropTable.h"
#include "browser/ExplorerView.h"
#include "browser/FileCommands.h"
#include "iconeditor/IconView.h"
#include "iconlib/IconLibHooks.h"
#include "imageeditor/DibDoc.h"
#include "search/SearchLinks.h"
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
#include <commctrl.h>
#include <shellapi.h>
#include <map>
#include <set>
#include <vector>

namespace {

// One hook and the effect that shows it is the right one: the check returns an empty text when
// it sees the effect, else what it saw.
struct HookEffect {
    // Only printed, in the trace and the failure text. Nothing ties it to the hook list or to the
    // check, so a renamed hook must be changed here and inside its check.
    const char* hook;
    const char* effect;
    // A plain function pointer, so the lambdas in the table can capture nothing; whatever a check
    // needs comes from the frame or from globals.
    std::string (*check)(CMainFrame& frame);
};

// Both arguments are worked out before the call, so the text is built even when ok is true. A text
// that reads through a pointer therefore needs its null test before the call, not inside ok.
std::string Expect(bool ok, const std::string& seen) { return ok ? std::string() : seen; }

// Used for the builder's check and again after the deleter's, where it shows that the tools were
// built a second time.
std::string DrawingToolsBuilt()
{
    for (int i = 0; i < kDrawToolCount; ++i)
        if (!g_drawTools[i]) return "tool " + std::to_string(i) + " is missing";
    // Slots that are filled can still be in the wrong order. Casting the objects at two known
    // places catches that: were the tools shifted by one place, the cast would meet another class
    // and give null.
    if (!dynamic_cast<CSelectTool*>(g_drawTools[kToolSelection]) || !dynamic_cast<CRect3DTool*>(g_drawTools[kTool3DFrame]))
        return "the tools are not the selection ... 3D frame tools in their places";
    return {};
}


// Whether the name, noted by the hook, heads the recently used list (the list is put back).
template <typename Note>
std::string HeadsTheRecentList(Note note, LPCWSTR name)
{
    // The whole list is kept, not just its head, since noting a name may also move or drop other
    // entries.
    CStringArray before;
    before.Copy(g_recentAddresses);
    note(name);
    // The size is tested first because an empty list has no element 0. The answer is taken before
    // the list is put back, which would wipe it out.
    const bool first = g_recentAddresses.GetSize() > 0 && g_recentAddresses[0] == name;
    // Without this the made-up census names would stay in the program's recently used list for the
    // checks that follow.
    g_recentAddresses.Copy(before);
    return Expect(first, "the list does not start with it");
}

// An icon editor opened on a corpus icon for the length of a case (closed unchanged).
struct EditorUnderTest {
    // Null when the file did not open; the destructor then has nothing to close.
    CDocument* doc = nullptr;
    // Null when the open failed, when the document has no view, or when its first view is of
    // another class. Users of the struct test this pointer, which covers all three cases.
    CIconView* view = nullptr;
    EditorUnderTest()
    {
        doc = AfxGetApp()->OpenDocumentFile(CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico").c_str());
        // Lets the messages queued by the opening run before the view is looked up.
        PumpMessages(50);
        if (!doc) return;
        POSITION pos = doc->GetFirstViewPosition();
        view = pos ? dynamic_cast<CIconView*>(doc->GetNextView(pos)) : nullptr;
    }
    ~EditorUnderTest()
    {
        if (!doc) return;
        // The flag is cleared before closing so that the document does not count as having changes
        // to save.
        doc->SetModifiedFlag(FALSE);
        // In MFC, closing a document destroys its windows and normally deletes the document too,
        // so neither doc nor view may be used from here on.
        doc->OnCloseDocument();
        PumpMessages(20);
    }
};

// The checks run from top to bottom on one main window, so each one sees what those before it
// left. That is why they rebuild deleted tools, restore lists and hooks, and close the documents
// they open.
const HookEffect kHookEffects[] = {
    {"g_shellHooks.registerDocTemplates", "the application holds the ten document templates in the program's order",
     [](CMainFrame&) {
         // The ids are gathered in the order the application holds its templates. With no
         // application the list stays empty and the check reports 0 templates.
         std::vector<UINT> ids;
         CWinApp* app = AfxGetApp();
         for (POSITION pos = app ? app->GetFirstDocTemplatePosition() : nullptr; pos;)
             ids.push_back(app->GetNextDocTemplate(pos)->GetResourceID());
         // The vectors must match in length and order, so a missing, extra or swapped template
         // fails. For a wrong order the text still says 10 templates, since only the count is
         // printed.
         return Expect(ids == std::vector<UINT>(kDocTemplateIds, kDocTemplateIds + 10),
                       std::to_string(ids.size()) + " templates, not the program's ten in order");
     }},
    {"g_shellHooks.buildDrawingTools", "the drawing-tools palette's twelve tools exist",
     [](CMainFrame&) { return DrawingToolsBuilt(); }},
    {"g_shellHooks.deleteDrawingTools", "the tools are gone after it (and the builder brings them back)",
     [](CMainFrame&) {
         g_shellHooks.deleteDrawingTools();
         bool gone = true;
         // One tool still present turns the flag false for good. The slots themselves are read, so
         // the hook has to null each pointer as well as free the tool.
         for (int i = 0; i < kDrawToolCount; ++i) gone = gone && !g_drawTools[i];
         // The tools are rebuilt before the result is judged, so that a failure here does not
         // leave the later checks without a palette.
         g_shellHooks.buildDrawingTools();
         if (!gone) return std::string("a tool is still there");
         return DrawingToolsBuilt();
     }},
    {"g_shellHooks.createColorBar", "the main window's colour bar is the colour bar, with its window",
     [](CMainFrame& frame) {
         // The cast gives null both for a missing bar and for a bar of another class, such as the
         // Librarian's, and the window is only looked at when it succeeds.
         auto* bar = dynamic_cast<CToolBarColors*>(frame.m_pColorBar);
         return Expect(bar && ::IsWindow(bar->m_hWnd), "no colour bar window");
     }},
    {"g_shellHooks.createLibrarianBar", "the main window's Librarian bar is the Librarian bar, with its window",
     [](CMainFrame& frame) {
         auto* bar = dynamic_cast<CLibraryBar*>(frame.m_pLibrarianBar);
         // The frame's bar must also be the object in g_libraryBar, because the Librarian checks
         // further down compare their hooks with that global.
         return Expect(bar && bar == g_libraryBar && ::IsWindow(bar->m_hWnd), "no Librarian bar window");
     }},
    {"g_shellHooks.prepareLibrarianBar", "what the Librarian loads first is ready: the system's small icons and "
                                         "a file list's kind pictures and thumbnail frames",
     [](CMainFrame& frame) {
         // The check calls the hook itself, with the bar already built, so the hook has to work at
         // that point too.
         g_shellHooks.prepareLibrarianBar();
         SHFILEINFOW info = {};
         // With SHGFI_SYSICONINDEX the call returns the system's own image list, which must not be
         // destroyed here.
         const auto system = reinterpret_cast<HIMAGELIST>(
             ::SHGetFileInfoW(u"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
         auto* bar = dynamic_cast<CLibraryBar*>(frame.m_pLibrarianBar);
         if (!bar) return std::string("no Librarian bar");
         // The counts are lower limits: 22 small pictures or more pass, 21 fail, so adding
         // pictures does not break the check.
         return Expect(system && ImageList_GetImageCount(system) > 0 && bar->m_fileList.m_imlSmall.GetImageCount() >= 22 &&
                           bar->m_fileList.m_imlThumbs.GetImageCount() >= 7,
                       "no system icons, or the list lacks its pictures");
     }},
    {"g_shellHooks.colorBarCommandSink", "the colour commands' sink is the colour bar itself",
     [](CMainFrame& frame) {
         IColorBarCommandSink* sink = g_shellHooks.colorBarCommandSink(frame.m_pColorBar);
         // The cast is compared rather than the bar's own address, since an interface base can lie
         // at another address within the object. The null test comes first because a null sink
         // would equal a failed cast.
         return Expect(sink && sink == dynamic_cast<IColorBarCommandSink*>(frame.m_pColorBar), "another sink");
     }},
    {"g_shellHooks.colorBarLeaveView", "the colour bar goes back to true colour",
     [](CMainFrame& frame) {
         auto* bar = dynamic_cast<CToolBarColors*>(frame.m_pColorBar);
         if (!bar) return std::string("no colour bar");
         // Moves the bar away from 32 first. Otherwise a hook that does nothing would pass on a
         // bar already in that mode; now the mode must go from 8 to 32.
         bar->SetColorMode(8, nullptr);
         g_shellHooks.colorBarLeaveView(bar);
         return Expect(bar->m_nMode == 32, "mode " + std::to_string(bar->m_nMode) + " after it");
     }},
    {"g_shellHooks.openDocumentFile", "an icon file opens in an icon editor",
     [](CMainFrame&) {
         CDocument* doc = g_shellHooks.openDocumentFile(CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico").c_str());
         PumpMessages(50);
         // The kind is read while the document is still open. A failed open gives a null doc,
         // which the cast turns into false.
         const bool icon = dynamic_cast<CIconDoc*>(doc) != nullptr;
         if (doc) doc->OnCloseDocument();
         PumpMessages(20);
         return Expect(icon, doc ? "another kind of document" : "no document");
     }},
    {"g_librarianLink", "the link answers with the Librarian bar's windows and state",
     [](CMainFrame&) {
         // The link must agree with the bar, whether the bar is shown or hidden; visibility itself
         // is not required here.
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
         // Static because the lambda below is passed as a plain function and cannot capture a
         // local. It outlives the check, so it is emptied before use.
         static std::u16string shown;
         shown.clear();
         const MessageBoxTestHook old = SetMessageBoxTestHook([](LPCWSTR text, int) {
             shown = text;
             return 1;
         });
         ReportUserMessageText(u"Census|a message of the image core", MB_OK);
         // The previous hook goes back before the result is judged, so later message boxes are
         // handled as before.
         SetMessageBoxTestHook(old);
         // Only the part after the bar sign is looked for, so the check does not depend on what
         // becomes of "Census".
         return Expect(shown.find(u"a message of the image core") != std::u16string::npos, "no box showed it");
     }},
    {"g_pfnNoteSavedProject", "a name chosen in an editor's save dialog heads the recently used list",
     [](CMainFrame&) {
         return HeadsTheRecentList(g_pfnNoteSavedProject, u"Z:\\census\\saved.ico");
     }},
    {"g_shellDocumentHooks.appDataFolder", "the program's data folder",
     [](CMainFrame&) {
         return Expect(g_shellDocumentHooks.appDataFolder() == g_appDataFolder, "another folder");
     }},
    {"g_welcomeActions.kindImageIndex", "addresses have no picture, icon files have one",
     [](CMainFrame&) {
         // Both halves are needed: a hook that gives -1 for everything fails on the icon file, and
         // one that gives 0 for everything fails on the address.
         return Expect(g_welcomeActions.kindImageIndex(u"https://example.org/") == -1 &&
                           g_welcomeActions.kindImageIndex(u"Z:\\census\\a.ico") >= 0,
                       "the pictures are not the file kinds'");
     }},
    {"g_shellDocumentHooks.canPasteImageInto", "an icon editor with a format takes a pasted image; no view does not",
     [](CMainFrame&) {
         EditorUnderTest editor;
         if (!editor.view) return std::string("no icon editor");
         // Asking about null as well catches a hook that says yes to everything.
         return Expect(g_shellDocumentHooks.canPasteImageInto(editor.view) && !g_shellDocumentHooks.canPasteImageInto(nullptr),
                       "the answers are not the icon editor's");
     }},
    {"g_welcomeActions.openDocument", "an icon file opens in an icon editor",
     [](CMainFrame& frame) {
         g_welcomeActions.openDocument(CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico").c_str());
         PumpMessages(50);
         // The check takes no result from this hook, so the opened document is found through the
         // active child window, after the queued messages have run.
         CMDIChildWnd* child = frame.MDIGetActive();
         CDocument* doc = child ? child->GetActiveDocument() : nullptr;
         const bool icon = dynamic_cast<CIconDoc*>(doc) != nullptr;
         if (doc) doc->OnCloseDocument();
         PumpMessages(20);
         return Expect(icon, doc ? "another kind of document" : "no document");
     }},
    {"SetRecentAddressHook()", "a saved image's name heads the recently used list",
     [](CMainFrame&) {
         // The hook can only be read by replacing it. It is set back on the next line, before the
         // early return, so that the program is not left without it.
         const RecentAddressHook hook = SetRecentAddressHook(nullptr);
         SetRecentAddressHook(hook);
         if (!hook) return std::string("no hook");
         return HeadsTheRecentList(hook, u"Z:\\census\\saved.png");
     }},
    {"g_explorerLibrarianHooks.currentFolder", "the Librarian bar's folder",
     [](CMainFrame&) {
         return Expect(g_libraryBar && g_explorerLibrarianHooks.currentFolder() == g_libraryBar->m_currentFolder, "another folder");
     }},
    {"g_explorerLibrarianHooks.listSort", "the Librarian list's sort key and order",
     [](CMainFrame&) {
         if (!g_libraryBar) return std::string("no Librarian bar");
         // Start values that a sort is not expected to have, so that a hook which writes nothing
         // does not match the list by chance.
         int by = -7, order = -7;
         g_explorerLibrarianHooks.listSort(by, order);
         return Expect(by == g_libraryBar->m_fileList.m_nSortBy && order == g_libraryBar->m_fileList.m_nSortOrder,
                       "another sort");
     }},
    {"g_explorerLibrarianHooks.printOptions", "the print options chosen in the Librarian",
     [](CMainFrame&) {
         int sizes = -7, selection = -7;
         g_explorerLibrarianHooks.printOptions(sizes, selection);
         // The hook reports the selection option as a number while the global is a flag, so the
         // flag is turned into 1 or 0 for comparison.
         return Expect(sizes == g_librarianPrintItemSize && selection == (g_librarianPrintSelectedOnly ? 1 : 0), "other options");
     }},
    {"g_explorerLibrarianHooks.focusLibrarian", "the keyboard focus goes to the shown Librarian's list or tree",
     [](CMainFrame&) {
         // The check does not show the bar itself; a hidden Librarian is reported as a failure.
         if (!g_libraryBar || !g_libraryBar->IsWindowVisible()) return std::string("the Librarian is not shown");
         ::SetFocus(nullptr);
         // The focus has just been cleared, so focus found in the bar afterwards was put there by
         // this call and not left from before.
         const BOOL done = g_explorerLibrarianHooks.focusLibrarian();
         const HWND focus = ::GetFocus();
         // IsChild also covers windows nested deeper, so focus in either the list or the tree
         // counts.
         return Expect(done && focus && (focus == g_libraryBar->m_hWnd || ::IsChild(g_libraryBar->m_hWnd, focus)),
                       "the focus is elsewhere");
     }},
    {"g_librarianBrowserLink", "the link answers with the Librarian bar's folder and state",
     [](CMainFrame&) {
         return Expect(g_libraryBar && g_librarianBrowserLink->GetCurrentFolder() == g_libraryBar->m_currentFolder &&
                           g_librarianBrowserLink->IsBarVisible() == g_libraryBar->IsWindowVisible(),
                       "its answers are not the bar's");
     }},
    {"g_searchLibrarianLink", "the link answers with the Librarian bar's folder and mode",
     [](CMainFrame&) {
         // Mode 1 is the one that counts as the library being shown; for any other mode the link
         // must answer false.
         return Expect(g_libraryBar && g_searchLibrarianLink->GetCurrentFolder() == g_libraryBar->m_currentFolder &&
                           g_searchLibrarianLink->IsLibraryShown() == (g_libraryBar->m_libraryMode == 1),
                       "its answers are not the bar's");
     }},
    {"g_librarianIconLink", "the link answers with the Librarian bar's window and icon list",
     [](CMainFrame&) {
         return Expect(g_libraryBar && g_librarianIconLink->GetBarWindow() == g_libraryBar &&
                           g_librarianIconLink->GetIconList() == &g_libraryBar->m_iconList,
                       "its answers are not the bar's");
     }},
    {"g_dibLibrarianLink.shownFile", "the library the Librarian bar shows (none here)",
     [](CMainFrame&) {
         // Two links are compared with each other, not with a fixed name, so the check also holds
         // when a library is shown.
         return Expect(g_dibLibrarianLink.shownFile() == g_librarianIconLink->GetLibraryPath(), "another file");
     }},
    {"g_listDropHooks.isLibrarianIconList", "the Librarian's icon list is, its file list is not",
     [](CMainFrame&) {
         if (!g_libraryBar) return std::string("no Librarian bar");
         // Both lists belong to the same bar, so a hook that merely recognises the Librarian's
         // windows would fail on the file list.
         return Expect(g_listDropHooks.isLibrarianIconList(g_libraryBar->m_iconList.m_hWnd) &&
                           !g_listDropHooks.isLibrarianIconList(g_libraryBar->m_fileList.m_hWnd),
                       "the answers are not the lists'");
     }},
};

}  // namespace

// After start-up as the program does it, each hook of the table shows its effect.
TEST(CommandCensusHooks, InstalledHooksDoWhatTheyAreThereFor)
{
    // The first call runs the program's start, which installs the hooks, so it has to come before
    // any check. The assertion ends the test on null because the loop dereferences the frame.
    CMainFrame* frame = CensusMainFrame();
    ASSERT_NE(frame, nullptr) << "the main window was not built";
    for (const HookEffect& e : kHookEffects) {
        SCOPED_TRACE(e.hook);
        const std::string seen = e.check(*frame);
        // An expectation rather than an assertion, so one wrong hook does not keep the rest of the
        // table from being checked.
        EXPECT_TRUE(seen.empty()) << e.hook << " should give: " << e.effect << "; it gives: " << seen;
    }
}

namespace {

// The hooks that hold one function or object on purpose, each pair in the order of the hook list.
struct SharedHooks {
    // The order within a pair matters: the hook that comes earlier in the hook list goes here.
    // Swapped names would fail twice, once as a pair not found and once as a pair not listed.
    const char* first;
    const char* second;
    const char* reason;
};
const SharedHooks kHooksSharingOneFunction[] = {
    {"g_pfnNoteSavedProject", "SetRecentAddressHook()",
     "both put a name at the front of the recently used list: the icon editor's saves and the bitmap editor's"},
    {"g_foundFilesShellVerbs.properties", "g_librarianItemHooks.shellProperties",
     "both show the shell's properties of the files: the found files' and the Librarian's"},
};

}  // namespace

// No two hooks hold one function or object, but those listed as sharing it: a hook given the
// function meant for another one of its table (the drawing tools' builder given their deleter)
// is set, and passes the hook list, but holds what the other holds.
TEST(CommandCensusHooks, NoTwoHooksAreGivenOneFunction)
{
    // The hooks are read only after the start has installed them.
    ASSERT_NE(CensusMainFrame(), nullptr);
    std::map<uintptr_t, std::vector<std::string>> holders;
    // A hook without a reader and a hook that is empty both give 0 and are left out, so two empty
    // hooks do not count as sharing. Names under one value keep the order of the hook list.
    for (const CensusHook& h : CensusHooks())
        if (const uintptr_t value = h.value ? h.value() : 0) holders[value].push_back(h.name);
    std::set<std::pair<std::string, std::string>> shared;
    // Every pair among the holders is formed: hooks A, B and C with one function give A-B, A-C and
    // B-C, and each of the three needs its own row in the table.
    for (const auto& [value, names] : holders)
        for (size_t i = 0; i < names.size(); ++i)
            for (size_t j = i + 1; j < names.size(); ++j) shared.insert({names[i], names[j]});
    std::set<std::pair<std::string, std::string>> listed;
    for (const SharedHooks& h : kHooksSharingOneFunction) {
        listed.insert({h.first, h.second});
        // Catches a row that has gone stale, so the table cannot go on excusing a pair that no
        // longer shares anything.
        EXPECT_TRUE(shared.count({h.first, h.second})) << h.first << " and " << h.second << " are listed as sharing a function ("
                                                       << h.reason << "), but they do not";
    }
    // The other direction: a sharing pair without a row fails. With the loop above, the two sets
    // have to be equal.
    for (const auto& pair : shared)
        EXPECT_TRUE(listed.count(pair)) << pair.first << " and " << pair.second << " hold one function or object";
}
