// The program-file window inside the program's main window: what the main window is told about a
// 16-bit module and a program with data after its sections, the title below the Librarian root,
// the status panes, the view's look in its display sizes and both schemes with its double frame,
// and the overwrite question (dialog 1506) as the user answers it.
// the icon model's colour constants come before the shell's fallbacks of them
#include "tests/support/PumpUntil.h"
#include "iconlib/ExeView.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/CmdUiProbe.h"
#include "tests/iconlib/LibraryViewSupport.h"
#include "tests/iconmodel/formats/NeModuleBuilder.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconlib/ExeView.h"
#include "iconlib/FileExeDoc.h"
#include "iconlib/FileExeQuestions.h"
#include "resources/iconlib_ids.h"
#include "resources/mainwincmd_ids.h"
#include "resources/programfiles_ids.h"
#include "fx/CmdUI.h"
#include "fx/File.h"
#include "iconmodel/formats/IcoFile.h"
#include "shell/frame/DocumentFrames.h"
#include "ui/MessageBox.h"
#include <algorithm>

namespace {

// The three-icon test program, with the tail appended when given.
u16 TestProgram(const char16_t* name, const std::string& tail = std::string())
{
    Bytes bytes;
    EXPECT_TRUE(ReadFileBytes(BuildPath(u"pe-i686\\orviconprogram.exe"), bytes));
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    const u16 path = TestTempDir() + u"\\" + name;
    EXPECT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    return path;
}

// A 16-bit program with three icons: {16 x 16 4-bit, 32 x 32 8-bit}, {32 x 32 4-bit},
// {32 x 32 8-bit}; its resident names hold the module name only (no icon names).
u16 SixteenBitProgram(const char16_t* name)
{
    const std::vector<Bytes> images = {MakePatternRecord(16, 16, 4), MakePatternRecord(32, 32, 8), MakePatternRecord(32, 32, 4)};
    const Bytes file = MakeNeFile(images, {{{1, 2}, 0}, {{3}, 0}, {{2}, 0}}, std::string("\4PROG\0\0\0", 8));
    const u16 path = TestTempDir() + u"\\" + name;
    EXPECT_TRUE(WriteFileBytes(path, file.data(), file.size()));
    return path;
}

// The program's main window with the program-file template.
struct ProgramWindow {
    MainWindowFixture w;
    CMultiDocTemplate* pTemplate = nullptr;
    BOOL Make()
    {
        if (!w.Make()) return FALSE;
        pTemplate = new CMultiDocTemplate(105, RUNTIME_CLASS(CFileExeDoc), RUNTIME_CLASS(CFileExeMDI), RUNTIME_CLASS(CFileExeView));
        w.app.AddDocTemplate(pTemplate);
        AppSettings.exeDisplaySize = 3;
        AppSettings.exeShowInfo = 1;
        AppSettings.reorganiseAuto = 0;
        AppSettings.warnOverwriteProgram = 0;
        return TRUE;
    }
    ~ProgramWindow()
    {
        POSITION pos = pTemplate ? pTemplate->GetFirstDocPosition() : nullptr;
        while (pos) pTemplate->GetNextDoc(pos)->SetModifiedFlag(FALSE);
        w.app.CloseAllDocuments(FALSE);
        PumpMessages(10);
    }
    CFileExeView* Open(const u16& path)
    {
        auto* doc = dynamic_cast<CFileExeDoc*>(pTemplate->OpenDocumentFile(path.c_str()));
        PumpMessages(50);
        return doc ? doc->GetView() : nullptr;
    }
    static u16 Title(CView* view)
    {
        CString title;
        if (view && view->GetParentFrame()) view->GetParentFrame()->GetWindowText(title);
        return title.GetString();
    }
    static bool Contains(const u16& text, const char16_t* part) { return text.find(part) != u16::npos; }
};

// An extracted ICO file up to the end of its last image (the extraction may add bytes that
// follow in the program file).
Bytes IcoContent(const Bytes& ico)
{
    if (ico.size() < 6) return ico;
    const uint32_t count = GetLE(ico, 4, 2);
    size_t end = 6 + 16 * static_cast<size_t>(count);
    for (uint32_t i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i)
        end = (std::max)(end, static_cast<size_t>(GetLE(ico, 6 + 16 * i + 12, 4)) + GetLE(ico, 6 + 16 * i + 8, 4));
    return Bytes(ico.begin(), ico.begin() + static_cast<std::ptrdiff_t>((std::min)(end, ico.size())));
}

Bytes Extracted(const u16& path, const char* which)
{
    const Bytes bytes = ExtractResource(path, which);
    return std::string(which).find("--type=14") != std::string::npos ? IcoContent(bytes) : bytes;
}

}  // namespace

TEST(ProgramWindow, TheMainWindowIsToldWhichProgramsAreRestricted)
{
    ProgramWindow f;
    ASSERT_TRUE(f.Make());
    AppSettings.showWarnExeType = 1;
    const std::vector<u16> named = {u"Icon 1 - \"APPICON\"", u"Icon 2", u"Icon 3"};
    const struct {
        const char* name;
        u16 path;
        int answer;   // of the notice about data after the sections
        std::vector<int> notices;
        bool restricted;
        bool sixteenBit;
        std::vector<u16> captions;
    } cases[] = {
        {"plain program", TestProgram(u"plain.exe"), IDOK, {}, false, false, named},
        {"data after the sections, kept restricted", TestProgram(u"payload1.exe", "PAYLOAD"), IDOK, {1}, true, false, named},
        // "Ignore, open in Full Mode" on the notice opens it in full mode
        {"data after the sections, full mode", TestProgram(u"payload2.exe", "PAYLOAD"), IDCANCEL, {1}, false, false, named},
        // a 16-bit module gets the plain notice; its icons are unnamed and never replaced (the
        // title's mark is for the mode a user can leave)
        {"16-bit module", SixteenBitProgram(u"old16.exe"), IDCANCEL, {0}, false, true, {u"Icon 1", u"Icon 2", u"Icon 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.w.frame->m_programInfoShown.clear();
        f.w.frame->m_programInfoAnswer = c.answer;
        CFileExeView* view = f.Open(c.path);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(PumpFor("the list's captions and the notices shown", [&] {
            return Captions(view->GetList()) == c.captions && f.w.frame->m_programInfoShown == c.notices;
        }));
        EXPECT_EQ(Captions(view->GetList()), c.captions);
        EXPECT_EQ(f.w.frame->m_programInfoShown, c.notices);
        const u16 title = ProgramWindow::Title(view);
        EXPECT_TRUE(ProgramWindow::Contains(title, u" - Program File")) << Narrow(title);
        EXPECT_EQ(ProgramWindow::Contains(title, u" (Restricted Mode)"), c.restricted) << Narrow(title);
        SelectOnly(view->GetList(), {1});
        EXPECT_EQ(UpdateEnables(view, ID_PROGRAM_REPLACE_ICON), c.sixteenBit ? FALSE : TRUE);
        // full mode is for programs with data after their sections only
        view->SendMessage(WM_COMMAND, ID_PROGRAM_FULL_MODE);
        EXPECT_EQ(view->GetDocument()->m_nFileKind == CFileExeDoc::kModule16, c.sixteenBit);
        EXPECT_FALSE(ProgramWindow::Contains(ProgramWindow::Title(view), u"Restricted Mode"));
    }
    // the notice of 16-bit modules ticked off is not shown again
    f.w.frame->m_programInfoShown.clear();
    f.w.frame->m_noteTick = TRUE;
    ASSERT_NE(f.Open(SixteenBitProgram(u"again16.exe")), nullptr);
    EXPECT_TRUE(PumpFor("the notice of 16-bit modules", [&] { return !f.w.frame->m_programInfoShown.empty(); }));
    EXPECT_EQ(f.w.frame->m_programInfoShown, std::vector<int>{0});
    EXPECT_EQ(AppSettings.showWarnExeType, 0);
    f.w.frame->m_programInfoShown.clear();
    ASSERT_NE(f.Open(SixteenBitProgram(u"third16.exe")), nullptr);
    PumpMessages();   // the notice would be posted to the main window, of this thread
    EXPECT_TRUE(f.w.frame->m_programInfoShown.empty());
    AppSettings.showWarnExeType = 1;
}

TEST(ProgramWindow, AProgramBelowTheLibrarianRootNamesItsFolder)
{
    ProgramWindow f;
    ASSERT_TRUE(f.Make());
    const CString savedRoot = g_librarianRoot;
    const u16 root = TestTempDir() + u"\\Librarian";
    const u16 folder = root + u"\\Sets";
    ::CreateDirectoryW(root.c_str(), nullptr);
    ::CreateDirectoryW(folder.c_str(), nullptr);
    Bytes bytes;
    ReadFileBytes(TestProgram(u"lib.exe"), bytes);
    const u16 path = folder + u"\\Tools.exe";
    ASSERT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    // the root compared without case
    CString upper(root.c_str());
    upper.MakeUpper();
    g_librarianRoot = upper;
    CFileExeView* view = f.Open(path);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetDocument()->m_bLibrarian);
    const u16 title = ProgramWindow::Title(view);
    EXPECT_TRUE(ProgramWindow::Contains(title, u"Tools.exe - Program File (Librarian folder \"Sets\")")) << Narrow(title);
    // outside the root: the plain title
    CFileExeView* other = f.Open(TestProgram(u"outside.exe"));
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->GetDocument()->m_bLibrarian);
    EXPECT_FALSE(ProgramWindow::Contains(ProgramWindow::Title(other), u"Librarian"));
    g_librarianRoot = savedRoot;
}

TEST(ProgramWindow, StatusPanesShowTheCountTheSelectionAndTheModifiedMark)
{
    ProgramWindow f;
    ASSERT_TRUE(f.Make());
    CFileExeView* view = f.Open(TestProgram(u"status.exe"));
    ASSERT_NE(view, nullptr);
    CIconListBox& list = view->GetList();
    ASSERT_EQ(list.GetCount(), 3);
    const CString twoFormats = list.GetGroup(1)->GetFormatCountText(0);
    ASSERT_FALSE(twoFormats.IsEmpty());
    view->SetFocus();
    auto pane = [&](int i) { return u16(f.w.frame->m_wndStatusBar.GetPaneText(i).GetString()); };
    const struct {
        std::vector<int> selected;
        bool modified;
        u16 selection;
    } cases[] = {
        {{}, false, u"No Icon Selected"},
        {{1}, false, u"Selection: Icon 2 " + u16(twoFormats.GetString())},
        {{0, 2}, true, u"Selection: 2 Icons"},
    };
    for (const auto& c : cases) {
        SelectOnly(list, c.selected);
        view->GetDocument()->SetModifiedFlag(c.modified);
        // the main window's idle update puts up the program layout and lets the view fill it
        f.w.frame->UpdateIdleUI();
        EXPECT_EQ(f.w.frame->m_nStatusLayout, 22);
        EXPECT_EQ(pane(1), u"Total: 3 Icons");
        EXPECT_EQ(pane(2), c.selection);
        EXPECT_EQ(pane(3), c.modified ? u"@3 " : u"   ");
    }
    view->GetDocument()->SetModifiedFlag(FALSE);
}

TEST(ProgramWindow, DisplaySizesInBothSchemesAndTheDoubleFrame)
{
    const int savedSize = AppSettings.exeDisplaySize;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        g_darkMode = dark;
        if (dark)
            SetDarkThemeColors();
        else
            SetLightThemeColors();
        ProgramWindow f;
        ASSERT_TRUE(f.Make());
        CFileExeView* view = f.Open(TestProgram(dark ? u"look-dark.exe" : u"look-light.exe"));
        ASSERT_NE(view, nullptr);
        CIconListBox& list = view->GetList();
        SelectOnly(list, {1});
        const struct {
            UINT id;
            int size;
            const char* shot;
        } sizes[] = {{33163, 0, "size0"}, {33169, 1, nullptr}, {33171, 2, nullptr}, {33372, 3, "size3"}};
        for (const auto& s : sizes) {
            view->SendMessage(WM_COMMAND, s.id);
            PumpMessages();
            EXPECT_EQ(AppSettings.exeDisplaySize, s.size);
            // numbered in every size
            EXPECT_EQ(Captions(view->GetList()), (std::vector<u16>{u"Icon 1 - \"APPICON\"", u"Icon 2", u"Icon 3"})) << s.size;
            if (!s.shot) continue;
            view->GetParentFrame()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            PumpMessages(30);
            RECT rc;
            view->GetParentFrame()->GetWindowRect(&rc);
            SaveScreenScreenshot(rc, (std::string("program_view_") + (dark ? "dark_" : "light_") + s.shot).c_str());
        }
        // the double frame around the list, in the theme's two frame colours
        const COLORREF inner = ThemeColors.clrDoubleFrameInner, outer = ThemeColors.clrDoubleFrameOuter;
        view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        PumpMessages(20);
        RECT listRect;
        view->GetList().GetWindowRect(&listRect);
        view->ScreenToClient(&listRect);
        const int y = (listRect.top + listRect.bottom) / 2, x = (listRect.left + listRect.right) / 2;
        HDC dc = ::GetDC(view->m_hWnd);
        EXPECT_EQ(::GetPixel(dc, listRect.left - 1, y), inner);
        EXPECT_EQ(::GetPixel(dc, listRect.left - 2, y), outer);
        EXPECT_EQ(::GetPixel(dc, listRect.right, y), inner);
        EXPECT_EQ(::GetPixel(dc, listRect.right + 1, y), outer);
        EXPECT_EQ(::GetPixel(dc, x, listRect.top - 1), inner);
        EXPECT_EQ(::GetPixel(dc, x, listRect.bottom + 1), outer);
        ::ReleaseDC(view->m_hWnd, dc);
    }
    g_darkMode = FALSE;
    SetLightThemeColors();
    AppSettings.exeDisplaySize = savedSize;
}

TEST(ProgramWindow, OverwriteQuestionAsTheUserAnswersIt)
{
    PrepareDialogLook();
    ProgramWindow f;
    ASSERT_TRUE(f.Make());
    ResetProgramFilePrompts();
    const u16 path = TestProgram(u"question.exe", "TAIL");
    CFileExeView* view = f.Open(path);
    ASSERT_NE(view, nullptr);
    f.w.frame->m_programInfoShown.clear();
    CFileExeDoc* doc = view->GetDocument();
    AppSettings.warnOverwriteProgram = 1;
    Bytes before;
    ReadFileBytes(path, before);
    // No: nothing is written, the question stays on
    view->GetList().GetGroup(1)->m_bModified = 1;
    view->ShowModifiedState();
    u16 shownPath;
    {
        ModalScript script({[] {},
                            [&] {
                                HWND d = FindModalDialog();
                                WCHAR text[512] = {};
                                ::GetDlgItemTextW(d, IDC_ASKFILE_PATH, text, 512);
                                shownPath = text;
                                SaveDialogScreenshot(d, "ask_overwrite_program_1506");
                                ::SendDlgItemMessageW(d, IDNO, BM_CLICK, 0, 0);
                            }},
                           CancelModalDialog);
        EXPECT_FALSE(doc->OnSave());
    }
    EXPECT_EQ(shownPath, path);
    Bytes after;
    ReadFileBytes(path, after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(AppSettings.warnOverwriteProgram, 1);
    // the box ticked and Yes: saved, and the setting turns the question off
    {
        ModalScript script({[] {},
                            [] {
                                HWND d = FindModalDialog();
                                ::SendDlgItemMessageW(d, IDC_ASKPROGRAM_NOPROMPT, BM_CLICK, 0, 0);
                                ::SendDlgItemMessageW(d, IDYES, BM_CLICK, 0, 0);
                            }},
                           CancelModalDialog);
        EXPECT_TRUE(doc->OnSave());
        EXPECT_EQ(script.StepsRun(), 2u);
    }
    EXPECT_EQ(AppSettings.warnOverwriteProgram, 0);
    EXPECT_FALSE(doc->IsModified());
    // the next save asks nothing
    view->GetList().GetGroup(2)->m_bModified = 1;
    view->ShowModifiedState();
    bool asked = false;
    {
        ModalScript script({[] {},
                            [&] {
                                if (HWND d = FindModalDialog()) {
                                    asked = true;
                                    ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
                                }
                            }},
                           CancelModalDialog);
        EXPECT_TRUE(doc->OnSave());
    }
    EXPECT_FALSE(asked);
    AppSettings.warnOverwriteProgram = 0;
}

TEST(ProgramWindow, ReplacingTheSecondIconChangesOnlyItsGroup)
{
    ProgramWindow f;
    ASSERT_TRUE(f.Make());
    const std::string tail = "APPENDED BYTES AT THE END";
    const u16 path = TestProgram(u"replace2.exe", tail);
    // what icoutils' wrestool extracts before
    // (the list shows the groups as the file orders them: "APPICON", 1, 2; icon 2 is group 1)
    const char* const kept[] = {"--type=14 --name=APPICON", "--type=14 --name=2", "--raw --type=6 --name=7",
                                "--raw --type=10 --name=7"};
    std::vector<Bytes> before;
    for (const char* which : kept) {
        before.push_back(Extracted(path, which));
        ASSERT_FALSE(before.back().empty()) << which;
    }
    const Bytes group2 = Extracted(path, "--type=14 --name=1");
    ASSERT_GT(group2.size(), 6u);
    ASSERT_EQ(GetLE(group2, 4, 2), 4u);

    // opened in full mode from the notice, so that an icon of other formats may replace it
    f.w.frame->m_programInfoAnswer = IDCANCEL;
    CFileExeView* view = f.Open(path);
    ASSERT_NE(view, nullptr);
    PumpMessages();   // the notice, posted to the main window of this thread, is answered
    ASSERT_EQ(view->GetDocument()->m_nFileKind, CFileExeDoc::kModule32);
    OwnedIcons two;
    two.icons.Add(MakeIcon(u"two", 0, {{MakePatternRecord(16, 16, 4), false}, {MakePatternRecord(48, 48, 32), false}}));
    static u16 s_replacement;
    s_replacement = TestTempDir() + u"\\two.ico";
    {
        CFile file;
        ASSERT_TRUE(file.Open(s_replacement.c_str(), CFile::modeCreate | CFile::modeWrite));
        const CQvIcon* images[2] = {two[0]->GetImage(0), two[0]->GetImage(1)};
        ASSERT_TRUE(WriteIcoImages(file, images, 2));
        file.Close();
    }
    g_programFilePrompts.promptReplaceFile = [](CString& chosen) -> BOOL {
        chosen = s_replacement.c_str();
        return TRUE;
    };
    SelectOnly(view->GetList(), {1});
    view->SendMessage(WM_COMMAND, ID_PROGRAM_REPLACE_ICON);
    ResetProgramFilePrompts();
    CFileExeDoc* doc = view->GetDocument();
    EXPECT_TRUE(doc->IsModified());
    f.w.frame->UpdateIdleUI();
    EXPECT_EQ(u16(f.w.frame->m_wndStatusBar.GetPaneText(3).GetString()), u"@3 ");

    AppSettings.warnOverwriteProgram = 0;
    ASSERT_TRUE(doc->OnSave());
    EXPECT_FALSE(doc->IsModified());
    // the second group and its images changed; the other groups, the strings, the raw data
    // and the bytes after the sections did not
    for (size_t i = 0; i < before.size(); ++i) {
        const Bytes now = Extracted(path, kept[i]);
        const auto differ = std::mismatch(now.begin(), now.end(), before[i].begin(), before[i].end());
        EXPECT_TRUE(now == before[i]) << kept[i] << ": " << now.size() << " bytes, " << before[i].size()
                                      << " before, first difference at " << (differ.first - now.begin());
    }
    const Bytes replaced = Extracted(path, "--type=14 --name=1");
    ASSERT_GT(replaced.size(), 6u);
    EXPECT_EQ(GetLE(replaced, 4, 2), 2u);
    EXPECT_NE(replaced, group2);
    Bytes file;
    ReadFileBytes(path, file);
    ASSERT_GE(file.size(), tail.size());
    EXPECT_EQ(std::string(file.end() - static_cast<std::ptrdiff_t>(tail.size()), file.end()), tail);
}

namespace {

int g_windowsMade = 0;
std::vector<std::string> g_refusals;

LRESULT CALLBACK CountWindowsMade(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) ++g_windowsMade;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

int KeepRefusal(LPCWSTR text, int)
{
    g_refusals.push_back(Narrow(text));
    return IDOK;
}

}  // namespace

TEST(ProgramWindow, AFileWithoutIconsIsRefusedBeforeAnyWindowIsMade)
{
    ProgramWindow pw;
    ASSERT_TRUE(pw.Make());
    g_windowsMade = 0;
    g_refusals.clear();
    const MessageBoxTestHook previous = SetMessageBoxTestHook(KeepRefusal);
    HHOOK hook = SetWindowsHookExW(WH_CBT, CountWindowsMade, nullptr, GetCurrentThreadId());
    CDocument* doc = pw.pTemplate->OpenDocumentFile(BuildPath(u"pe-i686\\blankdll.dll").c_str());
    UnhookWindowsHookEx(hook);
    SetMessageBoxTestHook(previous);
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(g_windowsMade, 0);   // no frame, no view, not even for a moment
    EXPECT_EQ(g_refusals, std::vector<std::string>{"The specified file does not contains icons or is invalid"});
    EXPECT_EQ(pw.pTemplate->GetFirstDocPosition(), nullptr);

    // a file with icons still opens in its window
    EXPECT_NE(pw.Open(TestProgram(u"refusal-then.exe")), nullptr);
}
