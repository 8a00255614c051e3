// Commands of library windows and of the Librarian that reach other parts of the program, in the
// program's main window: the package builder from a library window, from the Librarian and by
// the main window's Alt+F9 route; a library made into a package whose installer, started by the
// build's test button, installs the library's icons; Revert of library and program windows; the
// Librarian's status panes; a file dropped into an icon editor; and the editors' Add to the
// Librarian.
#include "tests/support/PumpUntil.h"
#include "tests/iconeditor/exports/ExportTestSupport.h"
#include "tests/librarian/addwindow/EditorAndLibrarian.h"
#include "tests/support/DialogScript.h"
#include "tests/browser/SnapshotTestSupport.h"
#include "tests/installer/InstallerProcess.h"
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "iconlib/ExeView.h"
#include "iconlib/FileExeDoc.h"
#include "iconlib/IconListView.h"
#include "iconmodel/QvIcon.h"
#include "app/LibrarianEditorLink.h"
#include "browser/DropTable.h"
#include "imageeditor/DibDoc.h"
#include "imageeditor/DibView.h"
#include "resources/iconlib_ids.h"
#include "resources/mainwin_ids.h"
#include "shell/RecentFiles.h"
#include "resources/mainwincmd_ids.h"
#include "resources/packagebuilder_ids.h"

namespace {

using Step = DialogScript::Step;

// The package wizard's page (1 to 5) a dialog is, from its caption ("... Step n of 5"); 0 for
// any other dialog.
int WizardPage(HWND dialog)
{
    const u16 caption = DialogScript::Caption(dialog);
    const size_t at = caption.find(u"Step ");
    return at == u16::npos || at + 5 >= caption.size() ? 0 : caption[at + 5] - u'0';
}

u16 ItemText(HWND dialog, int id)
{
    WCHAR text[1024] = {};
    ::GetDlgItemTextW(dialog, id, text, 1024);
    return text;
}

void Click(HWND dialog, int id) { ::SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0); }

// Page 1 filled with the folder and file name, then Next.
Step FillFirstPage(const u16& folder, const u16& name, std::vector<int>* pages)
{
    return [=](HWND d) {
        pages->push_back(WizardPage(d));
        ::SetDlgItemTextW(d, IDC_WIZ_LOCATION, folder.c_str());
        ::SetDlgItemTextW(d, IDC_WIZ_FILENAME, name.c_str());
        Click(d, IDC_WIZ_NEXT);
    };
}

// A fresh folder of the test's own.
u16 FreshFolder(const char16_t* name)
{
    const u16 folder = TestTempDir() + u"\\" + name;
    libtest::LibrarianRoot::RemoveTree(CString(folder.c_str()));
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

std::vector<std::string> SortedFiles(const u16& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE h = ::FindFirstFileW((folder + u"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(Narrow(found.cFileName));
    while (::FindNextFileW(h, &found));
    ::FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// The images of an icon as bytes (each packed icon image), in byte order.
std::vector<std::vector<BYTE>> ImageBytes(const CIconGroup& icon)
{
    std::vector<std::vector<BYTE>> images;
    for (int i = 0; i < icon.GetImageCount(); ++i) {
        const CQvIcon* image = icon.GetImage(i);
        std::vector<BYTE> bytes;
        if (image && image->GetRecord()) {
            const auto* p = static_cast<const BYTE*>(::GlobalLock(image->GetRecord()));
            bytes.assign(p, p + ::GlobalSize(image->GetRecord()));
            ::GlobalUnlock(image->GetRecord());
        }
        images.push_back(bytes);
    }
    std::sort(images.begin(), images.end());
    return images;
}

// The machine a program file is built for (0 when it is none).
WORD ProgramMachine(const u16& path)
{
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes) || bytes.size() < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z') return 0;
    const DWORD pe = DWORD(bytes[0x3C]) | DWORD(bytes[0x3D]) << 8;
    if (pe + 6 > bytes.size()) return 0;
    return WORD(bytes[pe + 4] | bytes[pe + 5] << 8);
}

CFileIclView* LibraryViewOf(CDocument* doc)
{
    if (!doc) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    return dynamic_cast<CFileIclView*>(doc->GetNextView(pos));
}

}  // namespace

// ------------------------------------------------------------------------------ the package builder

TEST(LibraryPackage, TheBuilderStartsFromALibraryWindowTheLibrarianAndTheAltF9Route)
{
    EditorAndLibrarian f(u"pkg_routes");
    ASSERT_TRUE(f.Ready());
    const CString shown = f.WriteLibrary(u"Shown.icl", {{u"A", {{32, kRed}}}, {u"B", {{32, kBlue}}}});
    const CString windowed = f.WriteLibrary(u"Windowed.icl", {{u"W", {{16, kGreen}}}});
    f.Show(shown);
    ASSERT_EQ(f.bar->m_iconList.GetCount(), 2);
    CFileIclView* view = LibraryViewOf(f.libraries->OpenDocumentFile(windowed));
    ASSERT_TRUE(view);
    PumpMessages(10);
    CMainFrame* main = f.editor.frame;
    const u16 folder = FreshFolder(u"pkg_routes_out");

    // the Librarian's command needs a selection in the icon list it shows
    f.SelectIcons({});
    EXPECT_FALSE(f.Enabled(32825));
    f.SelectIcons({1});
    EXPECT_TRUE(f.Enabled(32825));

    struct Case {
        const char* what;
        std::function<void()> send;
        const char16_t* title;   // the title page 2 proposes
    } cases[] = {
        {"the library window's command", [&] { view->SendMessage(WM_COMMAND, 32824); }, u"Windowed Icon Library"},
        {"the Librarian's command", [&] { main->SendMessage(WM_COMMAND, 32825); }, u"Shown Icon Library"},
        {"Alt+F9 in the Librarian's icon list",
         [&] {
             f.bar->m_iconList.SetFocus();
             main->SendMessage(WM_COMMAND, ID_ROUTED_COMPILE);
         },
         u"Shown Icon Library"},
        {"Alt+F9 in the library window",
         [&] {
             view->GetList().SetFocus();
             main->SendMessage(WM_COMMAND, ID_ROUTED_COMPILE);
         },
         u"Windowed Icon Library"},
    };
    for (const Case& c : cases) {
        std::vector<int> pages;
        u16 title;
        {
            DialogScript script({FillFirstPage(folder, u"Routes", &pages),
                                 [&](HWND d) {
                                     pages.push_back(WizardPage(d));
                                     title = ItemText(d, IDC_WIZ_TITLE);
                                     Click(d, IDCANCEL);
                                 }},
                                true);
            c.send();
            PumpMessages(10);
        }
        EXPECT_EQ(pages, (std::vector<int>{1, 2})) << c.what;
        EXPECT_EQ(title, c.title) << c.what;
    }
    // Cancel builds nothing
    EXPECT_TRUE(SortedFiles(folder).empty());
}

TEST(LibraryPackage, ALibraryBecomesAPackageWhoseInstallerInstallsItsIcons)
{
    ORV_SKIP_WITHOUT_32BIT_PROGRAMS();   // the installer is a 32-bit program
    namespace ip = installerprocess;
    EditorAndLibrarian f(u"pkg_install");
    ASSERT_TRUE(f.Ready());
    const CString path = f.WriteLibrary(u"Flowers.icl", {{u"Rose", {{16, kRed}, {32, kGreen}}},
                                                          {u"Tulip", {{32, kBlue}}},
                                                          {u"Daisy", {{48, kRed}, {16, kBlue}}}});
    CFileIclView* view = LibraryViewOf(f.libraries->OpenDocumentFile(path));
    ASSERT_TRUE(view);
    CIconListBox& list = view->GetList();
    ASSERT_EQ(list.GetCount(), 3);
    list.SelectAllItems(TRUE);
    const u16 folder = FreshFolder(u"pkg_install_out");
    std::map<u16, std::vector<BYTE>> registryBefore;   // once built, before the package starts

    // the wizard from the library window, every page taken as it comes; once built, Enter on
    // the progress dialog takes its default button, "Test the Installation Package Now...",
    // which starts the package and closes the dialog
    std::vector<int> pages;
    bool built = false, testIsDefault = false;
    {
        auto next = [&](HWND d) {
            pages.push_back(WizardPage(d));
            Click(d, IDC_WIZ_NEXT);
        };
        DialogScript script({[&](HWND d) {
                                 RECT r;
                                 ::GetWindowRect(f.editor.frame->m_hWnd, &r);
                                 SaveScreenScreenshot(r, "package_wizard_from_library_window");
                                 FillFirstPage(folder, u"Flowers Setup", &pages)(d);
                             },
                             next, next, next, next,
                             [&](HWND d) {
                                 for (int i = 0; i < 600 && ItemText(d, IDCANCEL) != u"Close"; ++i) {
                                     PumpMessages(5);
                                     ::Sleep(50);
                                 }
                                 built = ItemText(d, IDCANCEL) == u"Close";
                                 testIsDefault = LOWORD(::SendMessageW(d, DM_GETDEFID, 0, 0)) == IDC_COMPILE_TEST &&
                                                 ::IsWindowVisible(::GetDlgItem(d, IDC_COMPILE_TEST));
                                 registryBefore = ip::SoftwareRegistry();
                                 // Enter, to the focused control as the user presses it
                                 HWND focus = ::GetFocus() ? ::GetFocus() : d;
                                 ::PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 0x001C0001);
                                 ::PostMessageW(focus, WM_KEYUP, VK_RETURN, 0xC01C0001);
                             }},
                            true);
        view->SendMessage(WM_COMMAND, ID_ICONLIST_COMPILE);
        PumpMessages(10);
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_TRUE(built);
    EXPECT_TRUE(testIsDefault);
    const u16 package = folder + u"\\Flowers Setup.exe";
    ASSERT_EQ(SortedFiles(folder), std::vector<std::string>{"Flowers Setup.exe"});
    // the package is the 32-bit installer with the library after it
    EXPECT_EQ(ProgramMachine(package), IMAGE_FILE_MACHINE_I386);

    // the installer the test button started, worked through its pages by their controls
    ip::InstallerRun run;
    ASSERT_TRUE(run.TakeOn(60000)) << "the package did not start";
    const u16 target = TestTempDir() + u"\\pkg_install_target\\My Icons\\Flowers";   // made level by level
    std::string seen;
    u16 count;
    bool nextWaitsForAgreement = false;
    for (HWND page = run.NextPage(60000); page; page = run.NextPage()) {
        switch (ip::KindOf(page)) {
        case ip::Page::kWelcome: {
            seen += 'W';
            count = ip::ItemText(page, ip::kIconCount);
            RECT r;
            ::GetWindowRect(page, &r);
            SaveScreenScreenshot(r, "installer_welcome_started_by_test_button");
            ip::Press(page, IDOK);
            break;
        }
        case ip::Page::kAgreement:
            seen += 'A';
            nextWaitsForAgreement = !ip::ButtonEnabled(page, IDOK);
            ip::Press(page, ip::kAgree);
            ip::Press(page, IDOK);
            break;
        case ip::Page::kFolder:
            seen += 'F';
            ip::Type(page, ip::kTarget, target);
            ip::Press(page, IDOK);
            break;
        case ip::Page::kCopy:
            seen += 'C';   // it goes on by itself
            break;
        case ip::Page::kDone:
            seen += 'D';
            ip::Press(page, IDCANCEL);   // "Finish"
            break;
        default:
            seen += '?';
            ip::Press(page, IDCANCEL);
            break;
        }
    }
    EXPECT_EQ(seen, "WAFCD");
    EXPECT_EQ(count, u"3");
    EXPECT_TRUE(nextWaitsForAgreement);
    EXPECT_EQ(run.Exit(), 0);
    // "Finish" opened the folder with the shell: its window is closed again (a new process
    // can take many seconds to show a window on a busy machine)
    bool folderShown = false;
    for (int i = 0; i < 600 && !folderShown; ++i) {
        for (const ip::OtherWindow& w : ip::OtherProcessesWindows())
            if (w.process != run.Id() && ip::WindowText(w.window).find(u"Flowers") != u16::npos) {
                folderShown = true;
                ::PostMessageW(w.window, WM_CLOSE, 0, 0);
            }
        PumpMessages(50);
    }
    EXPECT_TRUE(folderShown);

    // one icon file for each icon of the library, holding the icon's images: as the program
    // reads them, and as icoutils' wrestool extracts the library's icons
    ASSERT_EQ(SortedFiles(target), (std::vector<std::string>{"Daisy.ico", "Rose.ico", "Tulip.ico"}));
    const std::vector<ip::IcoImages> extracted = ip::LibraryIconsByWrestool(path.GetString());
    ASSERT_EQ(extracted.size(), 3u);
    for (int i = 0; i < list.GetCount(); ++i) {
        const CIconGroup* icon = list.GetGroup(i);
        const u16 file = target + u"\\" + icon->m_strName.GetString() + u".ico";
        CObArray read;
        LoadIcoFile(CString(file.c_str()), read);
        ASSERT_EQ(read.GetSize(), 1) << Text(icon->m_strName);
        auto* installed = static_cast<CIconGroup*>(read[0]);
        EXPECT_EQ(ImageBytes(*installed), ImageBytes(*icon)) << Text(icon->m_strName);
        delete installed;
        EXPECT_EQ(ip::ReadIcoImages(file), extracted[size_t(i)]) << Text(icon->m_strName);
    }
    // the installer changed nothing in the registry, neither view of the machine's settings nor
    // the user's: no program entry, no uninstall entry
    EXPECT_EQ(ip::RegistryChanges(registryBefore, ip::SoftwareRegistry()), "");
}

// ------------------------------------------------------------------------------ revert

namespace {

CMultiDocTemplate* g_revertLibraries = nullptr;
CMultiDocTemplate* g_revertPrograms = nullptr;
std::vector<u16> g_reopened;

// The program's open routine as far as these windows need it: libraries and program files.
CDocument* OpenByKind(LPCWSTR path)
{
    g_reopened.push_back(path);
    const u16 name(path);
    const bool library = name.size() > 4 && name.compare(name.size() - 4, 4, u".icl") == 0;
    return (library ? g_revertLibraries : g_revertPrograms)->OpenDocumentFile(path);
}

int ListCount(CDocument* doc)
{
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    auto* view = pos ? dynamic_cast<CIconListView*>(doc->GetNextView(pos)) : nullptr;
    return view ? view->GetList().GetCount() : -1;
}

}  // namespace

TEST(LibraryWindowRevert, AModifiedLibraryOrProgramWindowOpensItsFileAgainOnYes)
{
    EditorAndLibrarian f(u"revert");
    ASSERT_TRUE(f.Ready());
    g_revertLibraries = f.libraries;
    g_revertPrograms = new CMultiDocTemplate(105, RUNTIME_CLASS(CFileExeDoc), RUNTIME_CLASS(CFileExeMDI), RUNTIME_CLASS(CFileExeView));
    f.editor.app.AddDocTemplate(g_revertPrograms);
    g_shellHooks.openDocumentFile = OpenByKind;
    const CString library = f.WriteLibrary(u"Kept.icl", {{u"A", {{32, kRed}}}, {u"B", {{32, kBlue}}}});
    const u16 program = TestTempDir() + u"\\revert_icons.dll";
    ASSERT_TRUE(::CopyFileW(BuildPath(u"qvlibico.dll").c_str(), program.c_str(), FALSE));

    struct Case {
        const char* what;
        CMultiDocTemplate* kind;
        u16 path;
    } cases[] = {{"library window", f.libraries, library.GetString()}, {"program window", g_revertPrograms, program}};
    for (const Case& c : cases) {
        g_reopened.clear();
        CDocument* doc = c.kind->OpenDocumentFile(c.path.c_str());
        ASSERT_TRUE(doc) << c.what;
        PumpMessages(10);
        POSITION pos = doc->GetFirstViewPosition();
        CView* view = doc->GetNextView(pos);
        const int icons = ListCount(doc);
        ASSERT_GT(icons, 1) << c.what;
        const HWND frame = view->GetParentFrame()->m_hWnd;
        // nothing to go back to while the window holds what its file holds
        EXPECT_FALSE(UpdateEnables(view, 33394)) << c.what;

        // a change: an icon taken out of the list
        static_cast<CIconListView*>(view)->GetList().DeleteString(0);
        doc->SetModifiedFlag(TRUE);
        EXPECT_TRUE(UpdateEnables(view, 33394)) << c.what;
        {
            DialogScript no({[](HWND d) { Click(d, IDNO); }});
            view->SendMessage(WM_COMMAND, 33394);
            EXPECT_EQ(no.StepsDone(), 1u) << c.what;
        }
        PumpMessages(10);
        EXPECT_TRUE(::IsWindow(frame)) << c.what;
        EXPECT_TRUE(doc->IsModified()) << c.what;
        EXPECT_TRUE(g_reopened.empty()) << c.what;

        // Yes: the file opens again in a window of its own and the changed window closes
        {
            DialogScript yes({[](HWND d) { Click(d, IDYES); }});
            view->SendMessage(WM_COMMAND, 33394);
        }
        EXPECT_TRUE(PumpFor("the window to close and its file to open again", [&] {
            return !::IsWindow(frame) && !g_reopened.empty();
        })) << c.what;
        EXPECT_FALSE(::IsWindow(frame)) << c.what;
        ASSERT_EQ(g_reopened.size(), 1u) << c.what;
        CDocument* again = f.editor.app.OpenDocumentFile(c.path.c_str());   // the window already open
        ASSERT_TRUE(again) << c.what;
        EXPECT_NE(again->GetFirstViewPosition(), nullptr);
        EXPECT_FALSE(again->IsModified()) << c.what;
        EXPECT_EQ(ListCount(again), icons) << c.what;
    }
}

// ------------------------------------------------------------------------------ status bar

TEST(LibrarianStatusPanes, TheMainWindowShowsTheLibrariansPanesWhileItsListsHaveTheFocus)
{
    EditorAndLibrarian f(u"status");
    ASSERT_TRUE(f.Ready());
    const CString shown = f.WriteLibrary(u"Shown.icl", {{u"Alpha", {{32, kRed}}}, {u"Beta", {{16, kBlue}, {32, kBlue}}}});
    CMainFrame* main = f.editor.frame;
    auto panes = [&] {
        std::vector<CString> texts;
        for (int i = 1; i <= 3; ++i) texts.push_back(main->m_wndStatusBar.GetPaneText(i));
        return texts;
    };
    // the main window's 50 ms ticks (the application starts its timer; the test gives them)
    auto settle = [&](int layout) {
        auto reached = [&] { return layout ? main->m_nStatusLayout == layout : main->m_nStatusLayout == 3 || main->m_nStatusLayout == 4; };
        for (int i = 0; i < 12 || (i < 100 && !reached()); ++i) {
            g_now += 50;
            main->SendMessage(WM_TIMER, 1, 0);
            PumpMessages(2);
        }
    };
    struct Case {
        const char* what;
        std::function<void()> focus;
        int layout;   // 0: either of the Librarian's two
    } cases[] = {
        {"a library's icons",
         [&] {
             f.Show(shown);
             f.SelectIcons({1});
             f.bar->m_iconList.SetFocus();
         },
         4},
        {"a folder's files",
         [&] {
             f.Show(f.root.root);
             f.bar->m_fileList.SetFocus();
         },
         0},   // 3 while previews are still being made, 4 after
    };
    for (const Case& c : cases) {
        c.focus();
        settle(c.layout);
        if (c.layout) {
            EXPECT_EQ(main->m_nStatusLayout, c.layout) << c.what;
        }
        else EXPECT_TRUE(main->m_nStatusLayout == 3 || main->m_nStatusLayout == 4) << main->m_nStatusLayout;
        std::vector<CString> expected = f.bar->StatusPaneTexts(main->m_nStatusLayout);
        expected.resize(3);
        EXPECT_EQ(panes(), expected) << c.what;
    }
    // the library's panes name its one selected icon
    f.Show(shown);
    f.SelectIcons({1});
    f.bar->m_iconList.SetFocus();
    settle(4);
    EXPECT_NE(std::string(Text(panes()[2])).find("Beta"), std::string::npos) << Text(panes()[2]);
}

// ------------------------------------------------------------------------------ files dropped into an editor

TEST(FileDropIntoEditor, AnIconFileGivesItsImageOfTheCurrentFormatsWidth)
{
    EditorAndLibrarian f(u"dropsize");
    ASSERT_TRUE(f.Ready());
    // one icon of three sizes, each its own colour
    const CString sizes = f.WriteLibrary(u"sizes.icl", {{u"S", {{16, kRed}, {32, kGreen}, {48, kBlue}}}});
    CObArray read;
    ReadLibraryFileIcons(sizes, read);
    const u16 ico = TestTempDir() + u"\\dropsize.ico";
    ASSERT_EQ(read.GetSize(), 1);
    ASSERT_TRUE(static_cast<CIconGroup*>(read[0])->SaveAsIco(ico.c_str()));
    for (INT_PTR i = 0; i < read.GetSize(); ++i) delete static_cast<CIconGroup*>(read[i]);

    const struct {
        int width;
        DWORD colour;   // 0xRRGGBB
    } cases[] = {{16, 0xFF0000}, {32, 0x00FF00}, {48, 0x0000FF}};
    for (const auto& c : cases) {
        CIconView* view = f.editor.Open(kIcon, {MakeSolidFormat(32, c.width, 0xFFFFFFFF)}, 300, 300);
        ASSERT_TRUE(view) << c.width;
        DropFileIntoEditor(view, CString(ico.c_str()));
        CIconObject* format = view->GetCurrentFormat();
        ASSERT_TRUE(format && format->m_pFloatColor) << c.width;
        BITMAP info = {};
        ::GetObjectW(format->m_pFloatColor->m_hObject, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(BitmapPixel(format->m_pFloatColor, c.width / 2, c.width / 2), c.colour) << c.width;
    }
}

// ------------------------------------------------------------------------------ the editors' Add to the Librarian

TEST(EditorsAddToTheLibrarian, TheIconAndBitmapEditorsAddTheirDocumentToTheShownFolder)
{
    EditorAndLibrarian f(u"addeditors");
    ASSERT_TRUE(f.Ready());
    ILibrarianEditorLink* previousLink = g_librarianEditorLink;
    InstallLibrarianEditorLink();
    auto* bitmaps = new CMultiDocTemplate(IDR_TEMPLATE_DIB, RUNTIME_CLASS(CDibDoc), RUNTIME_CLASS(CDibDocMDI), RUNTIME_CLASS(CDibView));
    f.editor.app.AddDocTemplate(bitmaps);
    f.root.Folder(u"Target");
    const u16 picture = snapshottest::WritePng(TestTempDir() + u"\\addeditors.png", 24, 24, kRed);
    CMainFrame* main = f.editor.frame;
    exporttest::PromptsScope prompts;

    struct Case {
        const char* what;
        std::function<bool()> open;
        std::function<void()> answer;
        const char16_t* written;
    } cases[] = {
        {"the icon editor",
         [&] { return f.editor.Open(kIcon, {MakeSolidFormat(32, 32, kGreen)}, 300, 300) != nullptr; },
         [&] { prompts.prompts.nameAnswers.push_back({u"Leaf", -1}); }, u"Target\\Leaf.ico"},
        {"the bitmap editor", [&] { return bitmaps->OpenDocumentFile(picture.c_str()) != nullptr; }, [] {},
         u"Target\\addeditors.png"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.open()) << c.what;
        PumpMessages(10);
        // the menu item the main window shows for the active editor
        f.Show(f.root.Path(u"Target"));
        EXPECT_TRUE(UpdateEnables(main, 32770)) << c.what;
        c.answer();
        {
            DialogScript ok({[](HWND d) { Click(d, IDOK); }});
            main->SendMessage(WM_COMMAND, 32770);
        }
        EXPECT_TRUE(PumpFor("the editor's file to be written into the Librarian", [&] {
            return ::GetFileAttributesW(f.root.Path(c.written)) != INVALID_FILE_ATTRIBUTES;
        })) << c.what;
    }
    // nothing goes into the trash
    f.bar->m_tree.SelectItem(f.bar->m_tree.m_trashItem);
    f.editor.Open(kIcon, {MakeSolidFormat(32, 32, kGreen)}, 300, 300);
    EXPECT_FALSE(UpdateEnables(main, 32770));
    g_librarianEditorLink = previousLink;
}

// ------------------------------------------------------------------------------ the recent files

TEST(LibrarianFiles, ALibraryOfTheLibrarianStaysOffTheRecentFiles)
{
    EditorAndLibrarian f(u"recent");
    ASSERT_TRUE(f.Ready());
    auto* recent = new CRecentFileList2(33900, [](CRecentFileList2*, LPCWSTR) -> BOOL { return TRUE; }, 0,
                                        u"LibrarianRecentTest", u"File%d", 8);
    f.editor.app.m_recentFiles.AddList(recent);
    const CString inside = f.WriteLibrary(u"Inside.icl", {{u"I", {{32, kRed}}}});
    const CString outside = CString(TestTempDir().c_str()) + u"\\recent_outside.icl";
    ASSERT_TRUE(::CopyFileW(inside, outside, FALSE));
    for (const CString& path : {inside, outside}) ASSERT_TRUE(f.libraries->OpenDocumentFile(path)) << Text(path);
    std::vector<std::string> listed;
    for (int i = 0; i < recent->GetSize(); ++i)
        if (!(*recent)[i].IsEmpty()) listed.push_back(Text((*recent)[i]));
    EXPECT_EQ(listed, std::vector<std::string>{Text(outside)});
    f.editor.app.m_recentFiles.m_lists.erase(
        std::find(f.editor.app.m_recentFiles.m_lists.begin(), f.editor.app.m_recentFiles.m_lists.end(), recent));
    delete recent;
}
