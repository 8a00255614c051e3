// The Librarian's commands that reach the icon editor, in the program's main window with the
// program's Librarian bar and real icon editor windows: an icon of the shown library opened as a
// new project, Add Image from the shown library and from image files with their companion masks,
// the commands of a library that is also open in a library window, the ICO and Mac exports of
// the selected icons, an icon edited from the Librarian saved back into its list, icons carried
// between the Librarian and a library window, and the title of the library save dialog.
#include "tests/iconeditor/exports/ExportTestSupport.h"
#include "tests/support/CmdUiProbe.h"
#include "tests/iconeditor/view/IconViewTestSupport.h"
#include "tests/librarian/LibrarianTestSupport.h"
#include "tests/browser/SnapshotTestSupport.h"
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "app/LibrarianEditorLink.h"
#include "fx/CmdUI.h"
#include "globals/IconDragState.h"
#include "image/Mask.h"
#include "iconeditor/ExportLibrarian.h"
#include "iconlib/IconExportCmds.h"
#include "iconlib/IconLibDoc.h"
#include "iconlib/IconLibView.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/formats/IcoFile.h"
#include "librarian/LibrarianAdd.h"
#include "librarian/LibrarianInstall.h"
#include "librarian/LibraryBar.h"
#include "shell/AppHooks.h"
#include "shell/frame/DocumentFrames.h"

#include "tests/librarian/addwindow/EditorAndLibrarian.h"

namespace {

// The floating shape of the format as rows of '#' (kept) and '.' (left out), sampled at four
// columns of the first row.
std::string ShapeSample(const CIconObject* format)
{
    if (!format || !format->m_pFloatShape) return "none";
    const CMask& shape = *format->m_pFloatShape;
    std::string sample;
    for (int x : {0, format->m_nWidth / 2 - 1, format->m_nWidth / 2, format->m_nWidth - 1})
        sample += shape.m_pBits[static_cast<size_t>(x)] >= 128 ? '#' : '.';
    return sample;
}

// Answers of the ICO and Mac exports' questions, and what they were shown.
class CExportAnswers : public IIconListExportPrompts {
public:
    std::vector<u16> proposed;   // the names the save dialog was shown
    u16 saveAs;                  // what it returns (empty: Cancel)
    int overwrite = IDCANCEL;
    int overwriteAsked = 0;
    int macFormat = 0;
    u16 folder;                  // the folder chosen for several icons
    IIconListExportPrompts* previous = g_iconListExportPrompts;
    CExportAnswers() { g_iconListExportPrompts = this; }
    ~CExportAnswers() override { g_iconListExportPrompts = previous; }
    BOOL PromptFileName(CString& path, BOOL) override
    {
        proposed.push_back(path.GetString());
        if (saveAs.empty()) return FALSE;
        path = saveAs.c_str();
        return TRUE;
    }
    int AskOverwrite(const CString&, BOOL) override
    {
        ++overwriteAsked;
        return overwrite;
    }
    BOOL AskMacFormat(int& format) override
    {
        format = macFormat;
        return TRUE;
    }
    BOOL BrowseFolder(CWnd*, CString& chosen) override
    {
        chosen = folder.c_str();
        return TRUE;
    }
};

// The names of the files of a folder matching the pattern, sorted.
std::vector<std::string> FilesIn(const CString& folder, LPCWSTR pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(folder + u"\\" + pattern, &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(Narrow(found.cFileName));
    while (FindNextFileW(h, &found));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

// Cancels each dialog the call shows meanwhile (checked on a timer of the thread), keeping
// their captions.
class CDialogCanceller {
public:
    std::vector<u16> captions;
    CDialogCanceller()
    {
        s_active = this;
        m_timer = ::SetTimer(nullptr, 0, 50, Tick);
    }
    ~CDialogCanceller()
    {
        ::KillTimer(nullptr, m_timer);
        s_active = nullptr;
    }

private:
    static BOOL CALLBACK Visit(HWND window, LPARAM)
    {
        WCHAR name[16] = {};
        ::GetClassNameW(window, name, 16);
        if (!s_active || u16(name) != u"#32770" || !::IsWindowVisible(window) || !::IsWindowEnabled(window)) return TRUE;
        WCHAR caption[256] = {};
        ::GetWindowTextW(window, caption, 256);
        s_active->captions.push_back(caption);
        ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        return FALSE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { ::EnumThreadWindows(::GetCurrentThreadId(), Visit, 0); }
    static inline CDialogCanceller* s_active = nullptr;
    UINT_PTR m_timer = 0;
};

}  // namespace

// ------------------------------------------------------------------------------ open as a new icon

TEST(LibrarianEditorCommands, OpenAsNewIconOpensAnUnlinkedCopyOfTheFirstSelectedIcon)
{
    EditorAndLibrarian f(u"addwin_open");
    ASSERT_TRUE(f.Ready());
    const CString shown = f.WriteLibrary(u"Shown.icl", {{u"Arrow", {{16, kRed}, {32, kGreen}}}, {u"Apple", {{32, kBlue}}}});
    f.Show(shown);
    ASSERT_EQ(f.bar->m_libraryMode, 1);
    ASSERT_EQ(f.bar->m_iconList.GetCount(), 2);

    // both selected: the first one opens, as a Windows icon project of its own
    f.SelectIcons({0, 1});
    EXPECT_TRUE(f.Enabled(33012));
    f.Run(33012);
    CIconDoc* doc = f.ActiveIconDocument();
    ASSERT_TRUE(doc);
    EXPECT_EQ(Text(doc->GetTitle()), "Arrow");
    ASSERT_EQ(doc->GetFormatCount(), 2);
    EXPECT_FALSE(doc->m_macIcon);
    EXPECT_EQ(doc->m_sourceWindow, nullptr) << "the project is not linked to the library";
    EXPECT_TRUE(doc->IsModified());
    std::vector<int> widths;
    for (int i = 0; i < doc->GetFormatCount(); ++i) widths.push_back(doc->GetFormat(i)->m_nWidth);
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<int>{16, 32}));

    // a Mac icon opens as a Mac project
    f.bar->m_iconList.GetGroup(1)->m_nKind = 1;
    f.SelectIcons({1});
    f.Run(33012);
    CIconDoc* mac = f.ActiveIconDocument();
    ASSERT_TRUE(mac);
    ASSERT_NE(mac, doc);
    EXPECT_EQ(Text(mac->GetTitle()), "Apple");
    EXPECT_TRUE(mac->m_macIcon);
    EXPECT_EQ(mac->m_sourceWindow, nullptr);
    // the library itself is untouched
    EXPECT_EQ(f.bar->m_iconList.GetCount(), 2);
    EXPECT_FALSE(f.bar->m_libraryModified);
}

// ------------------------------------------------------------------------------ Add Image

TEST(LibrarianEditorCommands, AddImageFromTheLibraryTakesTheImageOfTheFormatsWidth)
{
    EditorAndLibrarian f(u"addwin_image");
    ASSERT_TRUE(f.Ready());
    const CString shown = f.WriteLibrary(u"Shown.icl", {{u"Sizes", {{16, kRed}, {32, kGreen}, {48, kBlue}}}, {u"Other", {{32, kRed}}}});
    f.Show(shown);
    ASSERT_EQ(f.bar->m_iconList.GetCount(), 2);
    f.SelectIcons({0, 1});
    // no icon editor open: nothing to add to
    EXPECT_FALSE(f.Enabled(33340));

    struct Case {
        int formatSize;
        DWORD expected;
    };
    // a 32 x 32 format takes the 32-pixel image; a size no image has takes the last image
    for (const Case& c : {Case{32, 0x00FF00u}, Case{24, 0x0000FFu}}) {
        CIconView* view = f.editor.Open(kIcon, {MakeSolidFormat(32, c.formatSize, 0xFFFFFFFF)}, 300, 300);
        ASSERT_TRUE(view);
        f.bar->m_focusSide = 1;
        EXPECT_TRUE(f.Enabled(33340)) << c.formatSize;
        f.Run(33340);
        CIconObject* format = view->GetCurrentFormat();
        ASSERT_TRUE(format && format->m_pFloatColor) << c.formatSize;
        EXPECT_EQ(BitmapPixel(format->m_pFloatColor, c.formatSize / 2, c.formatSize / 2), c.expected) << c.formatSize;
        // an icon of the library has no companion mask
        EXPECT_EQ(ShapeSample(format), "none");
        EXPECT_TRUE(view->GetDocument()->IsModified());
    }

    // the same library open in a library window: the bar's list is disabled and every command of
    // the shown library with it, except Add Image, which still adds the selected icon's image
    ASSERT_TRUE(f.libraries->OpenDocumentFile(shown));
    PumpMessages(10);
    f.Show(f.root.root);
    f.Show(shown);
    ASSERT_EQ(f.bar->m_libraryMode, 1);
    EXPECT_FALSE(f.bar->m_iconList.IsWindowEnabled());
    f.SelectIcons({0});
    CIconView* view = f.editor.Open(kIcon, {MakeSolidFormat(32, 32, 0xFFFFFFFF)}, 300, 300);
    ASSERT_TRUE(view);
    f.bar->m_focusSide = 1;
    for (UINT id : {33164u, 33170u, 33172u, 33166u, 33174u, 33176u, 33168u, 33177u, 32887u, 33137u, 33334u, 33012u})
        EXPECT_FALSE(f.Enabled(id)) << id;
    EXPECT_TRUE(f.Enabled(33340));
    f.Run(33340);
    CIconObject* format = view->GetCurrentFormat();
    ASSERT_TRUE(format && format->m_pFloatColor);
    EXPECT_EQ(BitmapPixel(format->m_pFloatColor, 16, 16), 0x00FF00u);
}

TEST(LibrarianEditorCommands, AddImageFromAFileTakesItsMaskOrTheTurnedAlphaOfItsClip)
{
    EditorAndLibrarian f(u"addwin_mask");
    ASSERT_TRUE(f.Ready());
    f.root.Folder(u"f");
    auto path = [&](const char16_t* name) { return u16(f.root.Path(name).GetString()); };
    snapshottest::WritePng(path(u"f\\star.png"), 32, 32, kRed);
    // the mask keeps the right half; the clip's alpha 0 everywhere keeps all once turned
    auto writeHalves = [](const u16& file) {
        HGLOBAL dib = MakeDib32(32, 32, [](int x, int) -> uint32_t { return x < 16 ? 0x00FFFFFFu : 0xFFFFFFFFu; });
        WritePngFile(dib, 96, file.c_str());
        GlobalFree(dib);
    };
    writeHalves(path(u"f\\star.mask.png"));
    snapshottest::WritePng(path(u"f\\star.clip.png"), 32, 32, 0x00FFFFFF);
    f.Show(f.root.Path(u"f"));
    ASSERT_EQ(f.bar->m_libraryMode, 0);

    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string shape;
    };
    const Case cases[] = {
        {"a 32-bit mask", [] {}, "..##"},
        // a mask that does not load as a 32-bit picture is left out, and the clip with it
        {"a mask that is no picture", [&] { f.root.File(u"f\\star.mask.png", "not a picture"); }, "none"},
        {"a clip alone", [&] { DeleteFileW(f.root.Path(u"f\\star.mask.png")); }, "####"},
        {"no companion", [&] { DeleteFileW(f.root.Path(u"f\\star.clip.png")); }, "none"},
    };
    for (const Case& c : cases) {
        c.prepare();
        CIconView* view = f.editor.Open(kIcon, {MakeSolidFormat(32, 32, 0xFFFFFFFF)}, 300, 300);
        ASSERT_TRUE(view) << c.what;
        f.SelectFile(u"star.png");
        EXPECT_TRUE(f.Enabled(33340)) << c.what;
        f.Run(33340);
        CIconObject* format = view->GetCurrentFormat();
        ASSERT_TRUE(format && format->m_pFloatColor) << c.what;
        EXPECT_EQ(BitmapPixel(format->m_pFloatColor, 20, 20), 0xFF0000u) << c.what;
        EXPECT_EQ(ShapeSample(format), c.shape) << c.what;
    }

    // a file that is not an image adds nothing
    f.root.File(u"f\\notes.txt", "text");
    f.Show(f.root.root);
    f.Show(f.root.Path(u"f"));
    CIconView* view = f.editor.Open(kIcon, {MakeSolidFormat(32, 32, 0xFFFFFFFF)}, 300, 300);
    ASSERT_TRUE(view);
    f.SelectFile(u"notes.txt");
    f.Run(33340);
    EXPECT_EQ(view->GetCurrentFormat()->m_pFloatColor, nullptr);
    EXPECT_FALSE(view->GetDocument()->IsModified());
}

// ------------------------------------------------------------------------------ exports

TEST(LibrarianEditorCommands, TheSelectedIconsExportAsIcoAndMacFiles)
{
    EditorAndLibrarian f(u"addwin_export");
    ASSERT_TRUE(f.Ready());
    f.root.Folder(u"out");
    const CString shown = f.WriteLibrary(u"Shown.icl", {{u"Arrow", {{16, kRed}, {32, kGreen}}}, {u"Apple", {{32, kBlue}}}, {u"Leaf", {{32, kRed}}}});
    f.Show(shown);
    ASSERT_EQ(f.bar->m_iconList.GetCount(), 3);
    CExportAnswers answers;
    const CString out = f.root.Path(u"out");

    // one icon: the save dialog proposes its name; the file holds its images
    f.SelectIcons({1});
    EXPECT_TRUE(f.Enabled(33137));
    answers.saveAs = u16(out.GetString()) + u"\\chosen.ico";
    f.Run(33137);
    EXPECT_EQ(answers.proposed, std::vector<u16>{u"Apple"});
    CObArray icons;
    LoadIcoFile(out + u"\\chosen.ico", icons);
    ASSERT_EQ(icons.GetSize(), 1);
    EXPECT_EQ(static_cast<CIconGroup*>(icons[0])->GetImageCount(), 1);
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) delete static_cast<CIconGroup*>(icons[i]);
    // an existing file is asked about; Cancel leaves it as it was
    const std::vector<BYTE> before = libtest::Bytes_(out + u"\\chosen.ico");
    f.SelectIcons({0});
    f.Run(33137);
    EXPECT_EQ(answers.overwriteAsked, 1);
    EXPECT_EQ(libtest::Bytes_(out + u"\\chosen.ico"), before);

    // several icons: each into a file of its own in the chosen folder, named after it
    answers.folder = out.GetString();
    f.SelectIcons({0, 2});
    f.Run(33137);
    EXPECT_EQ(FilesIn(out, u"*.ico"), (std::vector<std::string>{"Arrow.ico", "Leaf.ico", "chosen.ico"}));
    f.SelectIcons({0, 1});
    f.Run(33334);
    EXPECT_EQ(FilesIn(out, u"*.icns"), (std::vector<std::string>{"Apple.icns", "Arrow.icns"}));
    const std::vector<BYTE> icns = libtest::Bytes_(out + u"\\Apple.icns");
    ASSERT_GE(icns.size(), 8u);
    EXPECT_EQ(std::string(icns.begin(), icns.begin() + 4), "icns");

    // nothing selected, or no library shown: the exports are off
    f.SelectIcons({});
    EXPECT_FALSE(f.Enabled(33137));
    EXPECT_FALSE(f.Enabled(33334));
}

// ------------------------------------------------------------------------------ the editor's side

TEST(LibrarianEditorCommands, AnIconAddedFromTheEditorStaysLinkedAndSavesBackIntoTheList)
{
    EditorAndLibrarian f(u"addwin_link");
    ASSERT_TRUE(f.Ready());
    const CString shown = f.WriteLibrary(u"Shown.icl", {{u"A", {{32, kRed}}}, {u"B", {{32, kBlue}}}});
    f.Show(shown);
    ASSERT_EQ(f.bar->m_iconList.GetCount(), 2);
    f.bar->m_iconList.SetCaretIndex(1);
    ILibrarianEditorLink* previousLink = g_librarianEditorLink;
    InstallLibrarianEditorLink();
    exporttest::PromptsScope prompts;
    prompts.prompts.nameAnswers.push_back({u"Star", -1});

    CIconView* view = f.editor.Open(kIcon, {MakeSolidFormat(32, 16, kGreen), MakeSolidFormat(32, 32, kGreen)}, 300, 300);
    ASSERT_TRUE(view);
    CIconDoc* doc = view->GetDocument();
    EXPECT_TRUE(AddDocumentToLibrarian(*doc, {}));
    ASSERT_EQ(f.bar->m_iconList.GetCount(), 3);
    CIconGroup* star = f.bar->m_iconList.GetGroup(1);
    EXPECT_EQ(Text(star->m_strName), "Star");
    EXPECT_EQ(star->GetImageCount(), 2);
    EXPECT_TRUE(f.bar->m_libraryModified);
    EXPECT_EQ(doc->m_sourceWindow, f.bar);
    // the link is the icon itself, wherever it moves in the list
    EXPECT_EQ(doc->m_sourceIndex, star->m_nSerial);
    int first = 0;
    f.bar->m_iconList.AddGroup(f.bar->m_iconList.GetGroup(0), &first);
    ASSERT_EQ(f.bar->m_iconList.GetGroup(2), star);

    // saving the edited icon replaces the icon's images and marks the library modified
    f.bar->m_libraryModified = false;
    delete doc->GetFormat(0);
    doc->m_formats.RemoveAt(0);
    doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(doc->OnSaveDocument(u""));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(star->GetImageCount(), 1);
    EXPECT_EQ(Text(star->m_strName), "Star");
    EXPECT_TRUE(f.bar->m_libraryModified);
    EXPECT_EQ(f.bar->m_iconList.GetCount(), 4);
    g_librarianEditorLink = previousLink;
}

// ------------------------------------------------------------------------------ library windows

TEST(LibrarianAddWithWindows, ALibraryWindowGivesUpMovedIconsAndTakesNoDropWhileOpen)
{
    EditorAndLibrarian f(u"addwin_libwin");
    ASSERT_TRUE(f.Ready());
    const CString shown = f.WriteLibrary(u"Shown.icl", {{u"A", {{32, kRed}}}, {u"B", {{32, kBlue}}}, {u"C", {{32, kRed}}}});
    const CString other = f.WriteLibrary(u"Other.icl", {{u"O1", {{32, kGreen}}}, {u"O2", {{32, kBlue}}}, {u"O3", {{32, kRed}}}});
    f.Show(other);
    const HTREEITEM otherNode = f.bar->m_tree.GetSelectedItem();
    f.Show(shown);
    ASSERT_EQ(f.bar->m_iconList.GetCount(), 3);
    ASSERT_TRUE(otherNode);
    auto* window = dynamic_cast<CFileIclDoc*>(f.libraries->OpenDocumentFile(other));
    ASSERT_TRUE(window);
    PumpMessages(10);
    POSITION pos = window->GetFirstViewPosition();
    auto* view = dynamic_cast<CFileIclView*>(window->GetNextView(pos));
    ASSERT_TRUE(view);
    CIconListBox& windowList = view->GetList();
    ASSERT_EQ(windowList.GetCount(), 3);
    std::vector<int> indexes = {1, 0};
    auto carry = [&](CIconListBox& source, int kind, BOOL copy) {
        IconDragState = IconDragRecord();
        IconDragState.sourceList = &source;
        IconDragState.indexes = indexes.data();
        IconDragState.count = 1;
        IconDragState.kind = kind;
        IconDragState.copy = copy;
        IconDragState.librarianIndex = -1;
    };

    // icons dropped on the node of a library open in a window: nothing changes anywhere
    const std::vector<BYTE> otherBytes = libtest::Bytes_(other);
    carry(f.bar->m_iconList, kDragLibrarianTree, FALSE);
    IconDragState.treeNode = otherNode;
    AddToLibrarianBar(f.bar);
    EXPECT_EQ(libtest::Bytes_(other), otherBytes);
    EXPECT_EQ(f.bar->m_iconList.GetCount(), 3);
    EXPECT_EQ(windowList.GetCount(), 3);

    // an icon moved out of the window into the Librarian leaves it, keeps its serial number and
    // marks the window's library modified
    ASSERT_FALSE(window->IsModified());
    const int serial = windowList.GetGroup(1)->m_nSerial;
    carry(windowList, kDragLibrarianList, FALSE);
    AddToLibrarianBar(f.bar);
    ASSERT_EQ(f.bar->m_iconList.GetCount(), 4);
    EXPECT_EQ(Text(f.bar->m_iconList.GetGroup(3)->m_strName), "O2");
    EXPECT_EQ(f.bar->m_iconList.GetGroup(3)->m_nSerial, serial);
    EXPECT_EQ(windowList.GetCount(), 2);
    EXPECT_TRUE(window->IsModified());
    EXPECT_TRUE(f.bar->m_libraryModified);
    IconDragState.indexes = nullptr;
    IconDragState = IconDragRecord();
}

TEST(LibrarianAddWithWindows, TheLibrarySaveDialogIsTitledWithTheNumberOfIcons)
{
    EditorAndLibrarian f(u"addwin_title");
    ASSERT_TRUE(f.Ready());
    const CString shown = f.WriteLibrary(u"Shown.icl", {{u"A", {{32, kRed}}}, {u"B", {{32, kBlue}}}, {u"C", {{32, kRed}}}, {u"D", {{32, kRed}}}});
    f.Show(shown);
    ASSERT_EQ(f.bar->m_iconList.GetCount(), 4);
    const IconLibPrompts saved = g_iconLibPrompts;
    ResetIconLibPrompts();
    struct Case {
        std::initializer_list<int> selected;
        const char* title;
    };
    for (const Case& c : {Case{{0, 2, 3}, "Export 3 icons to ICL or DLL..."}, Case{{1}, "Export icon to ICL or DLL..."}}) {
        f.SelectIcons(c.selected);
        CDialogCanceller canceller;
        f.Run(32887);
        ASSERT_EQ(canceller.captions.size(), 1u) << c.title;
        EXPECT_EQ(Narrow(canceller.captions[0]), c.title);
    }
    g_iconLibPrompts = saved;
}
