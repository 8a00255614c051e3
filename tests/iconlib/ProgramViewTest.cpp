// The program-file window: a program opens as numbered icons and tells the main window whether it
// is restricted; full mode lifts the restriction; an icon is replaced (matching formats only in
// restricted mode); saving asks before overwriting the program unless told not to; closing asks
// about linked editors and the document; opening an icon marks the editor as editing a program;
// the icons are exported as a library or DLL.
#include "tests/iconlib/LibraryViewSupport.h"
#include "tests/support/CmdUiProbe.h"
#include "fx/File.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "iconeditor/IconView.h"
#include "iconlib/ExeView.h"
#include "iconlib/FileExeDoc.h"
#include "iconlib/FileExeQuestions.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconlib/IconLibHooks.h"
#include "resources/iconlib_ids.h"
#include "resources/mainwincmd_ids.h"
#include "resources/programfiles_ids.h"
#include "shell/NewDocumentRequest.h"
#include "shell/frame/DocumentFrames.h"

namespace {

// Drives the program-file window through real documents, views and command messages, with its
// questions answered from static variables. ProgramFixture builds the application, the main window
// and two templates; a test writes a program into the temp folder with Program, opens it through
// the fixture, sends commands to the view and then checks the list, the document, the file bytes
// and the questions asked. Appending kTail to a program is what puts it in restricted mode. The
// answers and recorded calls are shared static state, so the fixture resets its part before a test
// starts, and several counts add up over the steps of one test.
const std::string kTail = "PAYLOAD after the sections";

// The main window: records the program-information notices posted to it.
class CProgramTestMain : public CMDIFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the base class handles the message. The notice is posted, so it shows up
        // here once messages have been pumped, which ProgramFixture::Open does.
        if (message == WM_QV_PROGRAM_INFO) m_notices.push_back(static_cast<int>(wParam));
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<int> m_notices;
};

// The questions of the program window, answered by the test.
struct ProgramAnswers {
    // Static because the lambdas installed below capture nothing and could not reach members of an
    // object.
    static inline std::vector<u16> overwriteAsked;
    static inline INT_PTR overwrite = IDYES;
    static inline BOOL tickBox = FALSE;
    static inline u16 saveAsName;
    static inline u16 replaceFile;
    // Sets the answers back to their defaults first, since static values outlive the test that
    // changed them, then installs the three prompts.
    ProgramAnswers()
    {
        overwriteAsked.clear();
        overwrite = IDYES;
        tickBox = FALSE;
        saveAsName.clear();
        replaceFile.clear();
        g_programFilePrompts.askOverwriteProgram = [](const CString& path, BOOL& doNotPrompt) -> INT_PTR {
            overwriteAsked.push_back(path.GetString());
            // The tick is handed over whatever the answer is, so a test can combine No with a
            // ticked box as well.
            doNotPrompt = tickBox;
            return overwrite;
        };
        g_programFilePrompts.promptSaveAsName = [](CString& path) -> BOOL {
            // An empty name plays the user cancelling the dialog; the same holds for the
            // replacement file below.
            if (saveAsName.empty()) return FALSE;
            path = saveAsName.c_str();
            return TRUE;
        };
        g_programFilePrompts.promptReplaceFile = [](CString& path) -> BOOL {
            if (replaceFile.empty()) return FALSE;
            path = replaceFile.c_str();
            return TRUE;
        };
    }
    ~ProgramAnswers() { ResetProgramFilePrompts(); }
};

// An icon editor's document as far as the link goes, and what the program marks said when it
// was made.
class CMarkRecordingDoc : public CIconDoc {
    DECLARE_DYNCREATE(CMarkRecordingDoc)
public:
    CMarkRecordingDoc()
    {
        // The two marks have to be read while the document is being constructed: they are off
        // again by the time the open command has finished, as the marks test checks.
        s_marks.push_back({g_editingProgramIcon != FALSE, g_programIconFormatsLocked != FALSE});
    }
    static inline std::vector<std::pair<bool, bool>> s_marks;
};
IMPLEMENT_DYNCREATE(CMarkRecordingDoc, CIconDoc)

class CProgramEditorView : public CView {
    DECLARE_DYNCREATE(CProgramEditorView)
public:
    // CView leaves OnDraw pure virtual, so the class needs this empty override before it can be
    // created.
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CProgramEditorView, CView)

class CProgramEditorFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CProgramEditorFrame)
};
IMPLEMENT_DYNCREATE(CProgramEditorFrame, CMDIChildWnd)

struct ProgramFixture {
    // Declared first, so the application object exists before the window and templates are made
    // and is destroyed after the other members.
    CWinApp app{u"OrvantaProgramViewTest"};
    CProgramTestMain* pMain = new CProgramTestMain;
    CMultiDocTemplate* pEditors = nullptr;
    CMultiDocTemplate* pPrograms = nullptr;
    PromptAnswers libraryAnswers;
    ProgramAnswers answers;
    ProgramFixture()
    {
        pEditors = new CMultiDocTemplate(101, RUNTIME_CLASS(CMarkRecordingDoc), RUNTIME_CLASS(CProgramEditorFrame),
                                         RUNTIME_CLASS(CProgramEditorView));
        // The application keeps the templates registered here, which is how the destructor reaches
        // the documents of both.
        app.AddDocTemplate(pEditors);
        pPrograms = new CMultiDocTemplate(105, RUNTIME_CLASS(CFileExeDoc), RUNTIME_CLASS(CFileExeMDI), RUNTIME_CLASS(CFileExeView));
        app.AddDocTemplate(pPrograms);
        pMain->LoadFrame(105, WS_OVERLAPPEDWINDOW);
        app.m_pMainWnd = pMain;
        pMain->SetWindowPos(nullptr, 20, 20, 900, 640, SWP_NOZORDER);
        pMain->ShowWindow(SW_SHOW);
        AppSettings.exeDisplaySize = 3;
        AppSettings.exeShowInfo = 1;
        // Off by default, so saving asks nothing unless a test turns the question on. These
        // settings are global and are set here so that an earlier test cannot influence this one.
        AppSettings.warnOverwriteProgram = 0;
        AppSettings.reorganiseAuto = 0;
        CMarkRecordingDoc::s_marks.clear();
    }
    ~ProgramFixture()
    {
        // Clears the modified flag of the open documents in both templates first, so that closing
        // them has no changes to ask about.
        POSITION pos = app.GetFirstDocTemplatePosition();
        while (pos) {
            CDocTemplate* t = app.GetNextDocTemplate(pos);
            POSITION d = t->GetFirstDocPosition();
            while (d) t->GetNextDoc(d)->SetModifiedFlag(FALSE);
        }
        app.CloseAllDocuments(FALSE);
        if (pMain->m_hWnd) pMain->DestroyWindow();
        PumpMessages();
        MSG msg;
        // Removes quit messages left in the queue after the main window is destroyed; one left
        // behind could end the message loop of the next test.
        while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    CFileExeDoc* Open(const u16& path)
    {
        // Gives null when the file is refused, because dynamic_cast passes a null document
        // through. The pump lets posted notices reach the main window before the caller looks at
        // them.
        CDocument* doc = pPrograms->OpenDocumentFile(path.c_str());
        PumpMessages();
        return dynamic_cast<CFileExeDoc*>(doc);
    }
    // Accepts null, so a test can pass on the result of Open and assert once, on the view.
    static CFileExeView* ViewOf(CFileExeDoc* doc) { return doc ? doc->GetView() : nullptr; }
    static CString TitleOf(CFileExeView* view)
    {
        CString title;
        if (view && view->GetParentFrame()) view->GetParentFrame()->GetWindowText(title);
        return title;
    }
};

// The test program (three icons of four images each), with the tail appended when given.
u16 Program(const char16_t* name, const std::string& tail = std::string())
{
    std::vector<BYTE> bytes;
    EXPECT_TRUE(ReadFileBytes(BuildPath(u"pe-i686\\orviconprogram.exe"), bytes));
    // Bytes added at the very end of the file lie after its last section; an empty tail leaves the
    // program as built.
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    const u16 path = TestTempDir() + u"\\" + name;
    EXPECT_TRUE(WriteFileBytes(path, bytes.data(), bytes.size()));
    return path;
}

// An icon file holding the icons, each with the given images.
u16 IcoFile(const char16_t* name, const std::vector<const CIconGroup*>& icons)
{
    const u16 path = TestTempDir() + u"\\" + name;
    CFile file;
    EXPECT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    // one directory for all images: the first icon's images are what a reader takes first
    std::vector<const CQvIcon*> images;
    // Collects borrowed pointers; the groups keep their images and must live until the file is
    // written.
    for (const CIconGroup* icon : icons)
        for (int i = 0; i < icon->GetImageCount(); ++i) images.push_back(icon->GetImage(i));
    EXPECT_TRUE(WriteIcoImages(file, images.data(), static_cast<int>(images.size())));
    file.Close();
    return path;
}

// The result of the read is not reported, so callers compare two snapshots of a file they know
// exists.
Bytes FileBytes(const u16& path)
{
    Bytes bytes;
    ReadFileBytes(path, bytes);
    return bytes;
}

}  // namespace

TEST(ProgramView, OpensNumberedIconsAndReportsTheRestrictedMode)
{
    ProgramFixture f;
    const struct {
        const char16_t* name;
        std::string tail;
        std::vector<int> notices;
        bool restricted;
    } cases[] = {
        {u"plain.exe", "", {}, false},
        {u"payload.exe", kTail, {1}, true},
    };
    for (const auto& c : cases) {
        // The list of notices grows with each program opened, so it is emptied before the next
        // one.
        f.pMain->m_notices.clear();
        CFileExeDoc* doc = f.Open(Program(c.name, c.tail));
        CFileExeView* view = f.ViewOf(doc);
        ASSERT_TRUE(view) << Narrow(c.name);
        EXPECT_EQ(Captions(view->GetList()), (std::vector<u16>{u"Icon 1 - \"APPICON\"", u"Icon 2", u"Icon 3"}));
        EXPECT_EQ(view->GetList().GetSelectedIndexes(), std::vector<int>{0});
        // After opening, the icons are found in the list box and the document's own array is
        // empty.
        EXPECT_EQ(doc->m_groups.GetSize(), 0);
        EXPECT_EQ(f.pMain->m_notices, c.notices) << Narrow(c.name);
        const u16 title = u16(f.TitleOf(view).GetString());
        EXPECT_NE(title.find(u"- Program File"), u16::npos) << Narrow(title);
        EXPECT_EQ(title.find(u"Restricted Mode") != u16::npos, c.restricted) << Narrow(title);
        if (c.restricted) {
            // full mode, as the main window posts it from its notice
            view->SendMessage(WM_COMMAND, ID_PROGRAM_FULL_MODE);
            // Leaving restricted mode shows in two places: the document's file kind becomes
            // kModule32 and the title loses its mark.
            EXPECT_EQ(doc->m_nFileKind, CFileExeDoc::kModule32);
            EXPECT_EQ(u16(f.TitleOf(view).GetString()).find(u"Restricted Mode"), u16::npos);
        }
    }
    // a file without icons, and a damaged program, do not open
    MessageBoxAnswers boxes(IDOK);
    const u16 empty = TestTempDir() + u"\\noicons.exe";
    // Begins like a program, but its 21 bytes end before byte 60, where the header offset would
    // be.
    const std::string junk = "MZ this is no program";
    WriteFileBytes(empty, junk.data(), junk.size());
    Bytes damaged = FileBytes(Program(u"damaged.exe"));
    // Keeps the first 700 bytes, so the file starts as a real program but breaks off early.
    damaged.resize(700);
    const u16 damagedPath = TestTempDir() + u"\\damaged.exe";
    WriteFileBytes(damagedPath, damaged.data(), damaged.size());
    for (const u16& bad : {empty, damagedPath}) {
        EXPECT_EQ(f.Open(bad), nullptr) << Narrow(bad);
    }
    // One message for each refused file; the wording is checked for the first.
    ASSERT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Texts()[0], u16(u"The specified file does not contains icons or is invalid"));
}

TEST(ProgramView, ReplaceKeepsTheResourceAndChecksFormatsInRestrictedMode)
{
    ProgramFixture f;
    MessageBoxAnswers boxes(IDOK);
    CFileExeDoc* doc = f.Open(Program(u"replace.exe", kTail));
    CFileExeView* view = f.ViewOf(doc);
    ASSERT_TRUE(view);
    CIconListBox& list = view->GetList();
    CIconGroup* old = list.GetGroup(1);
    const int oldImages = old->GetImageCount();
    // The replacement below has two images, so the icon needs more than two for the formats to
    // differ for certain.
    ASSERT_GT(oldImages, 2);
    // Copied now so that the later checks need not read through the old group after it has been
    // replaced.
    const int32_t oldId = old->m_nResId, oldLang = old->m_nResLang;
    // two images of a four-image icon: refused in restricted mode, nothing changes
    OwnedIcons two;
    two.icons.Add(MakeIcon(u"two", 0, {{MakePatternRecord(16, 16, 4), false}, {MakePatternRecord(48, 48, 32), false}}));
    ProgramAnswers::replaceFile = IcoFile(u"two.ico", {two[0]});
    SelectOnly(list, {1});
    // SendMessage returns after the command has run, so the result can be checked without pumping
    // messages.
    view->SendMessage(WM_COMMAND, ID_PROGRAM_REPLACE_ICON);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find(u"In restricted mode the icons must be strictly identical."), u16::npos);
    // The same pointer shows that the refused group was left in place, not rebuilt with equal
    // content.
    EXPECT_EQ(list.GetGroup(1), old);
    EXPECT_FALSE(doc->IsModified());
    // the same formats in the same order are taken; a file of several icons gives its first
    OwnedIcons same;
    // A copy of the icon itself, so the file written from it has the formats and order that
    // restricted mode demands.
    same.icons.Add(new CIconGroup(old));
    ProgramAnswers::replaceFile = IcoFile(u"same.ico", {same[0]});
    // Two icons are selected; the replacement lands on the first, index 1, and the list still has
    // three entries.
    SelectOnly(list, {1, 2});
    view->SendMessage(WM_COMMAND, ID_PROGRAM_REPLACE_ICON);
    // Still the one message from the refusal above, so this replacement went through without
    // complaint.
    EXPECT_EQ(boxes.Texts().size(), 1u);
    CIconGroup* fresh = list.GetGroup(1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(fresh->GetImageCount(), oldImages);
    EXPECT_EQ(fresh->m_nResId, oldId);
    EXPECT_EQ(fresh->m_nResLang, oldLang);
    EXPECT_EQ(fresh->m_bModified, 1);
    // The group keeps its resource id and language, but its new images carry -1 and not the ids of
    // the images they replace.
    for (int i = 0; i < fresh->GetImageCount(); ++i) EXPECT_EQ(fresh->GetImage(i)->m_nResId, -1);
    EXPECT_TRUE(list.GetSel(1));
    EXPECT_TRUE(doc->IsModified());
    // full mode takes any icon; a file without icons does nothing
    view->SendMessage(WM_COMMAND, ID_PROGRAM_FULL_MODE);
    // The same two images that were refused above, so the difference comes from the mode alone.
    ProgramAnswers::replaceFile = IcoFile(u"two-again.ico", {two[0]});
    SelectOnly(list, {2});
    view->SendMessage(WM_COMMAND, ID_PROGRAM_REPLACE_ICON);
    EXPECT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(list.GetGroup(2)->GetImageCount(), 2);
    const u16 text = TestTempDir() + u"\\not-an-icon.ico";
    WriteFileBytes(text, "nothing", 7);
    ProgramAnswers::replaceFile = text;
    // Holds the pointer of the icon replaced a moment ago; a text file must leave that very object
    // in the list.
    CIconGroup* kept = list.GetGroup(2);
    view->SendMessage(WM_COMMAND, ID_PROGRAM_REPLACE_ICON);
    EXPECT_EQ(list.GetGroup(2), kept);
    // Replace is disabled for a 16-bit module
    doc->m_nFileKind = CFileExeDoc::kModule16;
    SelectOnly(list, {0});
    // The file kind is switched by hand on an open 32-bit program. The selection stays the same
    // for both checks, so the kind alone decides whether the command is enabled.
    EXPECT_FALSE(UpdateEnables(view, ID_PROGRAM_REPLACE_ICON));
    doc->m_nFileKind = CFileExeDoc::kModule32;
    EXPECT_TRUE(UpdateEnables(view, ID_PROGRAM_REPLACE_ICON));
}

TEST(ProgramView, SavingAsksBeforeOverwritingUnlessToldNot)
{
    ProgramFixture f;
    MessageBoxAnswers boxes(IDOK);
    const u16 path = Program(u"save.exe", kTail);
    CFileExeDoc* doc = f.Open(path);
    CFileExeView* view = f.ViewOf(doc);
    ASSERT_TRUE(view);
    // Turned on here because the fixture switches the question off.
    AppSettings.warnOverwriteProgram = 1;
    const Bytes before = FileBytes(path);
    // No saves nothing: the file stays byte-identical and the document modified
    view->GetList().GetGroup(1)->m_bModified = 1;
    // The flag above is set on the group directly, as if its icon had been replaced; this call
    // makes the document count as modified too, which the check after the refused save relies on.
    view->ShowModifiedState();
    ProgramAnswers::overwrite = IDNO;
    EXPECT_FALSE(doc->OnSave());
    // Asked once, and with the full path of the program.
    EXPECT_EQ(ProgramAnswers::overwriteAsked, std::vector<u16>{path});
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(AppSettings.warnOverwriteProgram, 1);
    // Yes with the box ticked saves and stops the question
    ProgramAnswers::overwrite = IDYES;
    ProgramAnswers::tickBox = TRUE;
    EXPECT_TRUE(doc->OnSave());
    // The count runs on from the first save: one question answered No and one answered Yes.
    EXPECT_EQ(ProgramAnswers::overwriteAsked.size(), 2u);
    EXPECT_EQ(AppSettings.warnOverwriteProgram, 0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(boxes.Texts().empty());
    view->GetList().GetGroup(2)->m_bModified = 1;
    view->ShowModifiedState();
    EXPECT_TRUE(doc->OnSave());
    // Still two, although there was a new change to save: the ticked box cleared the setting.
    EXPECT_EQ(ProgramAnswers::overwriteAsked.size(), 2u);
    // Save As asks nothing, writes the copy and leaves the source untouched
    AppSettings.warnOverwriteProgram = 1;
    // A fresh snapshot, because the saves above have rewritten the file since the first one.
    const Bytes source = FileBytes(path);
    const u16 copy = TestTempDir() + u"\\save-copy.exe";
    // A copy left by an earlier run would satisfy the existence check below.
    DeleteFileW(copy.c_str());
    ProgramAnswers::saveAsName = copy;
    view->GetList().GetGroup(0)->m_bModified = 1;
    view->ShowModifiedState();
    EXPECT_TRUE(doc->OnSaveAs());
    EXPECT_EQ(ProgramAnswers::overwriteAsked.size(), 2u);
    EXPECT_EQ(FileBytes(path), source);
    EXPECT_TRUE(FileExists(copy));
    EXPECT_EQ(u16(doc->GetPathName().GetString()), copy);
    // Both paths move to the copy, so the document now belongs to the new file and no longer to
    // the original.
    EXPECT_EQ(u16(doc->m_strSourcePath.GetString()), copy);
    EXPECT_FALSE(g_saveAsInProgress);
}

TEST(ProgramView, ClosingAsksAboutLinkedEditorsOnceThenTheDocument)
{
    ProgramFixture f;
    MessageBoxAnswers boxes(IDCANCEL);
    const u16 path = Program(u"close.exe");
    CFileExeDoc* doc = f.Open(path);
    CFileExeView* view = f.ViewOf(doc);
    ASSERT_TRUE(view);
    std::vector<CIconDoc*> editors;
    for (int i = 0; i < 2; ++i) {
        // Document and frame are made in separate steps, without the view's open command, so the
        // test sets up the link itself.
        auto* editor = static_cast<CIconDoc*>(f.pEditors->CreateNewDocument());
        CFrameWnd* frame = f.pEditors->CreateNewFrame(editor, nullptr);
        ASSERT_TRUE(frame);
        f.pEditors->InitialUpdateFrame(frame, editor, TRUE);
        editor->m_sourceWindow = view;
        // The link holds the icon's serial number, not its position in the list.
        editor->m_sourceIndex = view->GetList().GetGroup(i)->m_nSerial;
        editor->SetModifiedFlag(TRUE);
        editors.push_back(editor);
    }
    PumpMessages();
    // Cancel keeps the document and its editors
    EXPECT_FALSE(doc->SaveModified());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], u16(u"Save changes in the all edit windows associated with the file \"close.exe\" ?"));
    EXPECT_EQ(view->CountLinkedEditors(TRUE), 2);
    // Yes commits the editors first (each through its own save), then asks about the document;
    // the document's Cancel keeps it open
    static std::vector<int> committed;
    // Static so that the lambda below can use it without a capture, and therefore emptied before
    // use.
    committed.clear();
    const auto previous = g_iconLibActions.commitEditor;
    g_iconLibActions.commitEditor = [](CView* editorView, BOOL save) {
        auto* editor = dynamic_cast<CIconDoc*>(editorView->GetDocument());
        // A call without saving is recorded as -1, which fails the check below that the serials
        // are above 0.
        committed.push_back(save ? editor->m_sourceIndex : -1);
        // Clearing the flag is all this replacement does to the editor; no image goes back into
        // the program's list.
        editor->SetModifiedFlag(FALSE);
    };
    MessageBoxAnswers::SetAnswer(1);   // the question box's first button, Yes
    // Set by hand, so that the document has changes of its own to ask about once the editors are
    // done.
    doc->SetModifiedFlag(TRUE);
    PromptAnswers::saveChanges = IDCANCEL;
    EXPECT_FALSE(doc->SaveModified());
    // Put back before the next SaveModified calls, which would otherwise still go through the
    // recording function.
    g_iconLibActions.commitEditor = previous;
    // One question covers both editors. The document's own question is answered through
    // PromptAnswers and does not count here.
    EXPECT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(committed.size(), 2u);
    for (int serial : committed) EXPECT_GT(serial, 0);
    EXPECT_EQ(view->CountLinkedEditors(FALSE), 0);
    EXPECT_TRUE(doc->IsModified());
    // Yes to the document saves; a save that fails keeps it open and modified
    PromptAnswers::saveChanges = IDYES;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    // Writing is blocked twice, by the read-only attribute and by a handle that shares reading
    // only. Sharing for reading still lets FileBytes take its snapshots.
    HANDLE lock = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    view->GetList().GetGroup(0)->m_bModified = 1;
    const Bytes before = FileBytes(path);
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(FileBytes(path), before);
    // Guards the use of back() below and shows that the failed save added a message to the two
    // questions.
    ASSERT_GE(boxes.Texts().size(), 3u);
    EXPECT_NE(boxes.Texts().back().find(u"Unable to save changes to file"), u16::npos);
    CloseHandle(lock);
    // With the handle closed and the attribute cleared, the same Yes now saves, and later runs can
    // overwrite the file.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_FALSE(doc->IsModified());
}

TEST(ProgramView, OpenIconMarksTheEditorAsEditingAProgram)
{
    ProgramFixture f;
    const struct {
        std::string tail;
        UINT command;
        bool shiftDoubleClick;
        // First whether a program's icon is being edited, then whether its formats are locked. The
        // lock goes with the tail: command 33010 gives true, false for the plain program and true,
        // true for the one with kTail, while 33011 leaves both off.
        std::pair<bool, bool> marks;
    } cases[] = {
        {"", 33010, false, {true, false}},
        {kTail, 33010, false, {true, true}},
        {kTail, 33011, false, {false, false}},
        {kTail, 0, false, {true, true}},
        {kTail, 0, true, {false, false}},
    };
    int n = 0;
    for (const auto& c : cases) {
        CMarkRecordingDoc::s_marks.clear();
        // Gives each case its own file, marks0.exe to marks4.exe; the single digit is enough for
        // up to ten cases.
        CFileExeDoc* doc = f.Open(Program((u"marks" + std::u16string(1, u'0' + n++) + u".exe").c_str(), c.tail));
        CFileExeView* view = f.ViewOf(doc);
        ASSERT_TRUE(view);
        SelectOnly(view->GetList(), {2});
        // Command 0 stands for a double click, which should act like 33010, or like 33011 with
        // Shift held.
        if (c.command) {
            view->SendMessage(WM_COMMAND, c.command);
        } else {
            BYTE keys[256] = {};
            GetKeyboardState(keys);
            // The high bit, 0x80, means the key is down. Without Shift the entry is cleared, so a
            // key really held during the run has no effect.
            keys[VK_SHIFT] = c.shiftDoubleClick ? 0x80 : 0;
            SetKeyboardState(keys);
            // Sent the way a list box notifies its parent: control id and notification code in
            // wParam, window handle in lParam.
            view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ICON_LIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(view->GetList().m_hWnd));
            keys[VK_SHIFT] = 0;
            SetKeyboardState(keys);
        }
        PumpMessages();
        // Exactly one editor document was made, which also makes the index in the next check
        // valid.
        ASSERT_EQ(CMarkRecordingDoc::s_marks.size(), 1u);
        EXPECT_EQ(CMarkRecordingDoc::s_marks[0], c.marks);
        EXPECT_FALSE(g_editingProgramIcon);
        EXPECT_FALSE(g_programIconFormatsLocked);
        // the editor finds its icon by serial number and gets no name
        CObArray formats;
        CString name(u"unchanged");
        view->LoadGroupIntoDoc(view->GetList().GetGroup(2)->m_nSerial, formats, name);
        EXPECT_EQ(formats.GetSize(), view->GetList().GetGroup(2)->GetImageCount());
        EXPECT_EQ(u16(name.GetString()), u16(u"unchanged"));
        // The loaded objects belong to the caller, and the array holds bare pointers, so they are
        // deleted one by one.
        for (INT_PTR i = 0; i < formats.GetSize(); ++i) delete static_cast<CIconObject*>(formats[i]);
        // Closes the program and its editor so that the next case starts without open documents.
        f.app.CloseAllDocuments(FALSE);
        PumpMessages();
    }
}

TEST(ProgramView, SaveAsLibraryOrDllWritesTheSelectedIcons)
{
    ProgramFixture f;
    MessageBoxAnswers boxes(IDOK);
    CFileExeDoc* doc = f.Open(Program(u"export.exe"));
    CFileExeView* view = f.ViewOf(doc);
    ASSERT_TRUE(view);
    SelectOnly(view->GetList(), {0, 2});
    const u16 dll = TestTempDir() + u"\\export.dll", icl = TestTempDir() + u"\\export.icl";
    // Targets left by an earlier run would bring up the overwrite question in the first export.
    DeleteFileW(dll.c_str());
    DeleteFileW(icl.c_str());
    for (const u16& target : {dll, icl}) {
        PromptAnswers::exportName = target;
        view->SendMessage(WM_COMMAND, 32886);
        const std::string listing = ListResources(target);
        // Two selected icons give groups 1 and 2 in the new file, so group 3 must be absent
        // although the third icon was exported. The space after the number keeps a longer number,
        // such as 20, from matching.
        EXPECT_NE(listing.find("--type=14 --name=2 "), std::string::npos) << listing;
        EXPECT_EQ(listing.find("--type=14 --name=3 "), std::string::npos) << listing;
        // a DLL gets no name list
        EXPECT_EQ(listing.find("--type=301") != std::string::npos, target == icl) << listing;
    }
    // Exporting writes another file and leaves the program itself unmodified.
    EXPECT_FALSE(doc->IsModified());
    // an existing target is asked about; No and then closing the question writes nothing
    const Bytes before = FileBytes(icl);
    SelectOnly(view->GetList(), {1});
    // The export name is still the .icl from the last round of the loop, so the target exists. No
    // leads to a second question about it, and Cancel ends the export.
    PromptAnswers::overwrite = {IDNO, IDCANCEL};
    view->SendMessage(WM_COMMAND, 32886);
    EXPECT_EQ(PromptAnswers::overwriteAsked, 2);
    EXPECT_EQ(FileBytes(icl), before);
    // a failed write is reported, and the drop's write says it failed
    const u16 missing = TestTempDir() + u"\\no such folder\\x.icl";
    const int indexes[1] = {1};
    // Called directly with an index array and its count, so the return value can be checked, which
    // a command message would not give.
    EXPECT_FALSE(view->WriteIconsAsLibrary(missing, indexes, 1));
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_NE(boxes.Texts().back().find(u"Unable to save changes to file"), u16::npos);
}
