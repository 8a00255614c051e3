// Saving icon documents: the proposed names, Mac compatibility, kind changes that reopen the
// document, linked documents, strips and images, and failed writes.
#include "tests/iconeditor/IconDocTestSupport.h"
#include "common/FileKinds.h"
#include "fx/View.h"
#include "fx/Dialog.h"
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/codecs/GifFile.h"
#include "resources/iconeditor_ids.h"
#include "imageeditor/DibDoc.h"
#include "iconmodel/formats/IcoFile.h"
#include "tests/iconmodel/formats/IconFileTestFiles.h"
#include "tests/support/FolderWatch.h"
#include "common/TempFiles.h"

namespace {

// ReopenPosted passes this number as both ends of its filter, so other messages waiting for the
// probe's window stay in the queue and cannot be taken for a reopen.
constexpr UINT kReopenMessage = 0x41B;

// A view with a window of its own, so that the document can post to it.
class ProbeView : public CView {
public:
    // The handle has to be a real one: PeekMessageW given a null window would take matching
    // messages of any window of the thread. The popup is created without WS_VISIBLE, so nothing
    // appears on the screen.
    ProbeView() { Attach(CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)); }
    ~ProbeView() override
    {
        // The handle is taken out of the object before the window is destroyed, so the object no
        // longer holds a handle to a dead window when the base destructor runs.
        if (HWND hwnd = Detach()) ::DestroyWindow(hwnd);
    }
    void OnDraw(CDC*) override {}
    // TRUE when the reopen message was posted (it is taken off the queue)
    bool ReopenPosted()
    {
        MSG msg;
        // PeekMessageW does not wait, so a reopen that was not posted gives FALSE at once. Since a
        // match is removed, a second call reports only a further post.
        return PeekMessageW(&msg, m_hWnd, kReopenMessage, kReopenMessage, PM_REMOVE) != 0;
    }
};

// Plays the window a linked document came from. It counts the calls it gets, and accept is the
// answer it gives to an update, so a test can make the source refuse the changes.
class FakeSaveSource : public IIconSourceView {
public:
    int updated = 0, shown = 0;
    BOOL accept = TRUE;
    void LoadGroupIntoDoc(int, CObArray&, CString&) override {}
    BOOL UpdateGroupFromDoc(int, const CString&, const CObArray&) override
    {
        // Counted before the answer is given, so a refused update counts too. The linked-document
        // test depends on this when it expects 2 after one accepted and one refused save.
        ++updated;
        return accept;
    }
    void ShowModifiedState() override { ++shown; }
    CString GetSourceName() override { return u""; }
};

struct SaveAsScope {
    BOOL saved = g_saveAsInProgress;
    explicit SaveAsScope(BOOL value) { g_saveAsInProgress = value; }
    ~SaveAsScope() { g_saveAsInProgress = saved; }
};

// Replaces the document's formats with painted square ones. Each pair is a size and a depth, so
// {32, 24} gives 32x32 at 24 bits. AddPaintedFormat reads m_macIcon as it creates each format, so
// a test that wants them made as Mac formats must set that flag first.
void FillIcon(CIconDoc& doc, std::initializer_list<std::pair<int, int>> formats)
{
    ClearFormats(doc);
    for (const auto& f : formats) AddPaintedFormat(doc, f.first, f.first, f.second, Pattern);
    doc.SortFormats();
}

}  // namespace

// With a null path DoSave has to ask for a name. The names queue is empty, so PromptSaveName
// records what it was offered and then answers Cancel. The extension follows m_macIcon and not the
// request: a Mac project with request 1 gets the Windows title and filters but still proposes
// Icon7.icns.
TEST(IconDocSave, UntitledProjectsProposeTheirTitleAsIcoOrIcns)
{
    struct Case {
        BOOL mac;
        int request;
        const char16_t* proposed;
        UINT title, filters;
        int position;
    } cases[] = {
        {FALSE, 0, u"Icon7.ico", IDS_SAVE_ICON_AS, IDS_ICON_SAVE_FILTERS, 1},
        {TRUE, 0, u"Icon7.icns", IDS_SAVE_ICON_AS, IDS_ICON_SAVE_FILTERS, 2},
        {TRUE, 1, u"Icon7.icns", IDS_SAVE_ICON_AS_WIN, IDS_WIN_ICON_FILTERS, 1},
        {FALSE, 2, u"Icon7.ico", IDS_SAVE_ICON_AS_MAC, IDS_MAC_ICON_FILTERS, 1},
    };
    for (const Case& c : cases) {
        TestIconDoc doc;
        doc.m_macIcon = c.mac;
        doc.SetTitle(u"Icon7");
        g_saveAsKindRequest = c.request;
        EXPECT_FALSE(doc.DoSave(nullptr, TRUE));   // the prompt is cancelled
        // The request holds for one save and must be cleared even when the prompt is cancelled, or
        // the next save would show the wrong title and filters.
        EXPECT_EQ(g_saveAsKindRequest, 0);
        ASSERT_EQ(doc.prompts.size(), 1u);
        EXPECT_EQ(doc.prompts[0].proposed, c.proposed);
        EXPECT_EQ(doc.prompts[0].titleId, c.title);
        EXPECT_EQ(doc.prompts[0].filterId, c.filters);
        EXPECT_EQ(doc.prompts[0].position, c.position);
    }
}

TEST(IconDocSave, ExistingFileAsksBeforeItIsOverwritten)
{
    const u16 first = DocTempPath(u"taken.ico"), second = DocTempPath(u"free.ico");
    ASSERT_TRUE(WriteFileBytes(first, "old", 3));
    // A file left by an earlier run would raise a second overwrite question. Its answer queue
    // would then be empty, AskOverwrite would return IDCANCEL, and the test would fail for the
    // wrong reason.
    DeleteFileW(second.c_str());
    TestIconDoc doc;
    FillIcon(doc, {{16, 32}});
    // The first name is taken and the overwrite is answered No, so DoSave must prompt again and
    // receive the second name. That one is free, which is why only the first appears in
    // overwriteAsked.
    doc.names = {first, second};
    doc.overwriteAnswers = {IDNO};
    ASSERT_TRUE(doc.DoSave(nullptr, TRUE));
    EXPECT_EQ(doc.overwriteAsked, std::vector<std::u16string>{first});
    EXPECT_EQ(FileBytes(first), (std::vector<BYTE>{'o', 'l', 'd'}));
    EXPECT_TRUE(FileExists(second));
    EXPECT_EQ(doc.GetPathName(), CString(second.c_str()));
}

TEST(IconDocSave, WindowsProjectSavedAsIcnsAsksAboutFormatsMacFilesCannotHold)
{
    const u16 path = DocTempPath(u"mac.icns");
    for (int answer : {IDNO, IDYES}) {
        DeleteFileW(path.c_str());
        TestIconDoc doc;
        // The document is a stack object, so it must not delete itself when its last view goes.
        // The view is declared after it and is therefore destroyed first.
        doc.m_bAutoDelete = FALSE;
        FillIcon(doc, {{32, 32}, {32, 24}});
        ProbeView view;
        doc.AddView(&view);
        MessageLog log;
        // Answers are queued after the log is constructed, because its constructor empties the
        // queue. An answer that is not queued would come out as IDOK, which is neither of the two
        // tested here.
        log.Answer(answer);
        const BOOL saved = doc.DoSave(path.c_str(), TRUE);
        ASSERT_EQ(log.All().size(), 1u);
        // Both formats are 32x32, so this shows that the question names the size, not which of the
        // two depths it means.
        EXPECT_NE(log.All()[0].text.find(u"32x32"), std::u16string::npos);
        EXPECT_EQ(log.All()[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONWARNING));
        if (answer == IDNO) {
            EXPECT_FALSE(saved);
            EXPECT_FALSE(FileExists(path));
            EXPECT_FALSE(view.ReopenPosted());
        } else {
            EXPECT_TRUE(saved);
            EXPECT_TRUE(FileExists(path));
            // the view reopens the file as a Mac project
            EXPECT_TRUE(view.ReopenPosted());
        }
    }
}

// Saving a Mac project as ICO must clear m_macIcon and post the reopen, while ICNS keeps both the
// project's kind and its view. A refused kind must leave the project a Mac one, with one message,
// no file and no reopen.
TEST(IconDocSave, MacProjectSavedAsIcoBecomesAWindowsProject)
{
    struct Case {
        const char16_t* name;
        BOOL saved, reopen, mac;
        std::vector<UINT> messages;
    } cases[] = {
        {u"kind.ico", TRUE, true, FALSE, {}},
        {u"kind.icns", TRUE, false, TRUE, {}},
        // neither a Mac kind nor ICO: refused, nothing written
        {u"kind.png", FALSE, false, TRUE, {IDS_MAC_SAVE_KIND_REFUSED}},
    };
    for (const Case& c : cases) {
        const u16 path = DocTempPath(c.name);
        DeleteFileW(path.c_str());
        TestIconDoc doc;
        doc.m_bAutoDelete = FALSE;
        // Set before FillIcon, so that the formats are created as Mac ones.
        doc.m_macIcon = TRUE;
        FillIcon(doc, {{32, 32}, {16, 8}});
        ProbeView view;
        doc.AddView(&view);
        MessageLog log;
        EXPECT_EQ(doc.DoSave(path.c_str(), TRUE), c.saved);
        EXPECT_EQ(view.ReopenPosted(), c.reopen);
        EXPECT_EQ(doc.m_macIcon, c.mac);
        EXPECT_EQ(FileExists(path), c.saved != FALSE);
        EXPECT_EQ(log.Ids(), c.messages);
        if (c.saved) {
            EXPECT_EQ(GetFileKind(path.c_str()), GetFileKind(c.name));
        }
    }
}

TEST(IconDocSave, LinkedDocumentSavesIntoItsSourceUntilSavedAs)
{
    // Static because the hook is a plain function pointer: the lambda assigned to it cannot
    // capture, so it could not reach a local variable.
    static FakeSaveSource* current = nullptr;
    FakeSaveSource source;
    current = &source;
    auto* oldHook = g_pfnIconSourceView;
    g_pfnIconSourceView = [](CWnd*) -> IIconSourceView* { return current; };
    CWnd window;
    const u16 path = DocTempPath(u"linked.ico");
    DeleteFileW(path.c_str());
    {
        // The document has a block of its own so that it is destroyed while the source, the window
        // and the hook are still in place.
        TestIconDoc doc;
        FillIcon(doc, {{16, 32}});
        doc.m_sourceWindow = &window;
        doc.m_sourceIndex = 2;
        doc.m_shortName = u"Star";
        doc.SetModifiedFlag(TRUE);
        // A plain save of a linked document goes to its source: one update, one refresh of the
        // modified state, no name prompt, and the link stays for later saves.
        doc.OnFileSave();
        EXPECT_EQ(source.updated, 1);
        EXPECT_EQ(source.shown, 1);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(doc.prompts.empty());
        EXPECT_EQ(doc.m_sourceWindow, &window);

        // the source cannot take it: the changes stay
        source.accept = FALSE;
        doc.SetModifiedFlag(TRUE);
        MessageLog log;
        // Even with a null path and no name queued, the linked document tries its source first.
        // The refusal must reach the user as a message and must not clear the modified flag.
        EXPECT_FALSE(doc.DoSave(nullptr, TRUE));
        EXPECT_EQ(log.Ids(), (std::vector<UINT>{IDS_SOURCE_SAVE_FAILED}));
        EXPECT_TRUE(doc.IsModified());

        // Save As writes a file and ends the link
        doc.names = {path};
        doc.OnFileSaveAs();
        EXPECT_TRUE(FileExists(path));
        EXPECT_EQ(doc.m_sourceWindow, nullptr);
        EXPECT_FALSE(doc.IsModified());
        // Still 2, one accepted and one refused update: Save As went to the file without calling
        // the source again.
        EXPECT_EQ(source.updated, 2);
    }
    g_pfnIconSourceView = oldHook;
}

TEST(IconDocSave, StripGridIsSavedAsOneRow)
{
    // cell (column, row) of a grid has green (row * columns + column) * 25
    auto cellColor = [](int columns) {
        // Pixel (40, 20) in a grid of 5 columns lies in column 2, row 1, so its image is 1 * 5 + 2
        // = 7 and its green is 175. The largest index used is 9, giving 225, so the product stays
        // within one byte.
        return [columns](int x, int y) { return 0xFF000000u | static_cast<uint32_t>((y / 16 * columns + x / 16) * 25) << 8; };
    };
    struct Case {
        int columns, rows;
        bool fromFile;   // read from a bitmap (its layout detected), else the document read so
    } cases[] = {{5, 2, true}, {4, 2, false}};
    for (const Case& c : cases) {
        TestIconDoc doc;
        if (c.fromFile) {
            HGLOBAL grid32 = MakeDib32(16 * c.columns, 16 * c.rows, cellColor(c.columns));
            HGLOBAL grid = ConvertDibTo24BitsAnyDepth(grid32);
            const u16 path = DocTempPath(u"grid.bmp");
            ASSERT_EQ(WriteBmpFile(path.c_str(), grid, 96, FALSE), 0);
            GlobalFree(grid32);
            GlobalFree(grid);
            // Set before the document is opened, so that the bitmap is read as a strip. The 80x32
            // picture must then be found to hold 5 columns and 2 rows.
            g_openAsStrip = TRUE;
            ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        } else {
            ClearFormats(doc);
            for (int i = 0; i < c.columns * c.rows; ++i)
                AddPaintedFormat(doc, 16, 16, 32, [i](int, int) { return 0xFF000000u | static_cast<uint32_t>(i * 25) << 8; });
            doc.m_imageStrip = TRUE;
            doc.m_stripDepth = 24;
            doc.m_stripColumns = c.columns;
            doc.m_stripRows = c.rows;
            // The cells have no red or blue, so none of their pixels can match this colour and be
            // taken for transparent.
            doc.m_stripTransparentColor = 0xFF00FF;
        }
        ASSERT_EQ(doc.m_stripColumns, c.columns);
        ASSERT_EQ(doc.m_stripRows, c.rows);
        const u16 out = DocTempPath(u"row.bmp");
        ASSERT_TRUE(doc.DoSave(out.c_str(), FALSE));
        HGLOBAL row = ReadBmpFile(out.c_str());
        ASSERT_TRUE(row);
        {
            DibLock lock(row);
            // The 5x2 grid becomes a row of 160x16 and the 4x2 grid one of 128x16.
            EXPECT_EQ(lock.Info()->biWidth, 16 * c.columns * c.rows);
            EXPECT_EQ(lock.Info()->biHeight, 16);
            EXPECT_EQ(lock.Info()->biBitCount, 24);
        }
        // image i of the grid is at 16 x i in the row
        for (int i = 0; i < c.columns * c.rows; ++i) {
            BYTE r, g, b, a;
            // The sample is taken in the middle of each cell, away from its edges. Image 7 is read
            // at x = 120 and must have green 175, which fails if the rows of the grid were joined
            // in the wrong order.
            ASSERT_TRUE(GetDibPixel(row, i * 16 + 8, 8, &r, &g, &b, &a));
            EXPECT_EQ(g, i * 25) << i;
        }
        GlobalFree(row);
    }
}

TEST(IconDocSave, GifImageSavedAgainKeepsItsPaletteAndTransparentIndex)
{
    // an 8-bit picture of 256 distinct colours, index 255 transparent
    HGLOBAL dib = CreateDib(32, 32, 8);
    {
        DibLock lock(dib);
        auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(lock.Info()) + lock.Info()->biSize);
        // RGBQUAD starts with blue, so entry 10 is blue 5, green 245, red 10. Red equals the
        // index, which lets the check after saving spot any entry that moved.
        for (int i = 0; i < 256; ++i) table[i] = {static_cast<BYTE>(i / 2), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0};
        BYTE* p = lock.Pixels();
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) p[y * 32 + x] = static_cast<BYTE>(x < 4 && y < 4 ? 255 : (x * 32 + y) % 255);
    }
    const u16 path = DocTempPath(u"colours.gif");
    ASSERT_EQ(SaveDibAsGif(dib, 256, path.c_str(), nullptr, 0, 128, FALSE, FALSE, 0, 255), 0);
    GlobalFree(dib);

    TestIconDoc doc;
    g_openingInEditor = TRUE;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    ASSERT_TRUE(doc.m_gifFile);
    EXPECT_EQ(doc.m_gifColorCount, 256);
    EXPECT_EQ(doc.m_gifTransparentIndex, 255);
    MessageLog log;
    ASSERT_TRUE(doc.DoSave(path.c_str(), TRUE));
    EXPECT_TRUE(log.All().empty());

    int transparent = -1;
    HGLOBAL saved = ReadGifFile(path.c_str(), &transparent);
    ASSERT_TRUE(saved);
    EXPECT_EQ(transparent, 255);
    {
        DibLock lock(saved);
        const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(lock.Info()) + lock.Info()->biSize);
        // Entry 255 is left out because it is the transparent one: it is tested by its index and
        // not by its colour.
        for (int i = 0; i < 255; ++i) {
            EXPECT_EQ(table[i].rgbRed, i);
            EXPECT_EQ(table[i].rgbGreen, 255 - i);
        }
        // the transparent corner (bottom-left: the rows are stored bottom-up) is still transparent
        EXPECT_EQ(lock.Pixels()[0], 255);
        // This is the first pixel of the top row, painted with index 31. Finding 255 here would
        // mean that the picture had been turned upside down.
        EXPECT_NE(lock.Pixels()[31 * 32], 255);
    }
    GlobalFree(saved);
}

TEST(IconDocSave, AnimatedGifAndLayeredPsdAskBeforeSaving)
{
    const u16 path = DocTempPath(u"anim.gif");
    // Four bytes that are no real GIF are enough, since the file is never opened here. Both cases
    // answer No, so the same bytes must survive both.
    ASSERT_TRUE(WriteFileBytes(path, "keep", 4));
    struct Case {
        // The layered case is saved under the same .gif name, so the question asked has to follow
        // the document's flags and not the extension.
        BOOL animated, layered;
        UINT message;
    } cases[] = {{TRUE, FALSE, IDS_ANIMATED_GIF_SAVE}, {FALSE, TRUE, IDS_LAYERED_PSD_SAVE}};
    for (const Case& c : cases) {
        TestIconDoc doc;
        FillIcon(doc, {{16, 32}});
        doc.m_imageProject = TRUE;
        doc.m_imageDepth = 32;
        doc.m_animatedGif = c.animated;
        doc.m_layeredPsd = c.layered;
        // Gives the document a path, so that OnFileSave has a target and the only question left is
        // the one under test.
        doc.SetPathName(path.c_str(), FALSE);
        doc.SetModifiedFlag(TRUE);
        MessageLog log;
        log.Answer(IDNO);
        doc.OnFileSave();
        EXPECT_EQ(log.Ids(), (std::vector<UINT>{c.message}));
        EXPECT_EQ(log.All()[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        EXPECT_EQ(FileBytes(path), (std::vector<BYTE>{'k', 'e', 'e', 'p'}));
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST(IconDocSave, FailedWritesLeaveTheOldFileAndTheDocumentModified)
{
    struct Case {
        const char16_t* name;
        BOOL image;
    } cases[] = {{u"held.ico", FALSE}, {u"held.png", TRUE}};
    for (const Case& c : cases) {
        const u16 path = DocTempPath(c.name);
        ASSERT_TRUE(WriteFileBytes(path, "previous", 8));
        // another program holds the file open without letting it be replaced
        HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        // The handle shares reading only, so Windows refuses to let the file be written, deleted
        // or replaced until CloseHandle.
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        TestIconDoc doc;
        FillIcon(doc, {{16, 32}});
        doc.m_imageProject = c.image;
        doc.m_imageDepth = 32;
        doc.SetModifiedFlag(TRUE);
        MessageLog log;
        // MessageLog catches only what goes through the user message sink. This handler answers
        // boxes raised through the framework instead, which could otherwise stop the run waiting
        // for a click.
        auto oldBox = AfxSetMessageBoxHandler([](HWND, LPCWSTR, UINT, UINT) { return IDOK; });
        EXPECT_FALSE(doc.DoSave(path.c_str(), TRUE));
        AfxSetMessageBoxHandler(oldBox);
        CloseHandle(held);
        EXPECT_EQ(FileBytes(path), (std::vector<BYTE>{'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
        EXPECT_TRUE(doc.IsModified());
        if (c.image) {
            EXPECT_EQ(log.Ids(), (std::vector<UINT>{IDS_IMAGE_SAVE_ERROR}));
        }
        // no temporary file is left beside it
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((TestTempDir() + u"\\~*").c_str(), &found);
        // FindFirstFileW returns INVALID_HANDLE_VALUE when nothing matches, so here the failed
        // search is the wanted result.
        EXPECT_EQ(search, INVALID_HANDLE_VALUE);
        if (search != INVALID_HANDLE_VALUE) FindClose(search);
    }
}

// Every way an icon document writes a file puts its temporary beside the target, in the
// target's own folder (never in the folder above it), and leaves nothing but the target behind,
// written or, when the write fails, as it was. The folder above is watched while each saves.
TEST(IconDocSave, TemporaryFilesLieBesideTheTargetAndNoneIsLeft)
{
    enum Way { kIconSave, kImageSave, kIconFile };
    const struct {
        const char* what;
        Way way;
        const char16_t* name;
        bool held;   // another program holds the target open: the write fails
    } cases[] = {
        {"icon project saved", kIconSave, u"icon48.ico", false},
        {"icon project saved over a held file", kIconSave, u"icon48.ico", true},
        {"image project saved", kImageSave, u"icon48.png", false},
        {"image project saved over a held file", kImageSave, u"icon48.png", true},
        {"icon written for the Librarian", kIconFile, u"icon48.ico", false},
        {"icon written for the Librarian over a held file", kIconFile, u"icon48.ico", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a parent folder of its own, besidea, besideb and so on, because
        // CreateDirectoryW fails on an existing folder and leftovers of one case would spoil the
        // file count of the next.
        const u16 above = DocTempPath((u"beside" + std::u16string(1, static_cast<char16_t>(u'a' + n++))).c_str());
        ASSERT_TRUE(CreateDirectoryW(above.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((above + u"\\in").c_str(), nullptr));
        const u16 path = above + u"\\in\\" + c.name;
        ASSERT_TRUE(WriteFileBytes(path, "previous", 8));
        HANDLE held = c.held ? CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)
                             : INVALID_HANDLE_VALUE;
        TestIconDoc doc;
        FillIcon(doc, {{48, 32}});
        doc.m_imageProject = c.way == kImageSave;
        doc.m_imageDepth = 32;
        doc.SetModifiedFlag(TRUE);
        BOOL written = FALSE;
        std::vector<u16> addedAbove, addedBeside;
        {
            // The watches start only after the folders and the old target exist, so that what they
            // report comes from the save alone. Their lists are read before the block ends and
            // destroys them.
            FolderWatch watchAbove(above), watchBeside(above + u"\\in");
            ASSERT_TRUE(watchAbove.Watching() && watchBeside.Watching());
            MessageLog log;
            auto oldBox = AfxSetMessageBoxHandler([](HWND, LPCWSTR, UINT, UINT) { return IDOK; });
            // SerializeToFile is the route without prompts or project handling, and DoSave the one
            // a user's save takes. Both must treat their temporary file alike.
            written = c.way == kIconFile ? doc.SerializeToFile(path.c_str()) : doc.DoSave(path.c_str(), TRUE);
            AfxSetMessageBoxHandler(oldBox);
            addedBeside = watchBeside.Added();
            addedAbove = watchAbove.Added();
        }
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        EXPECT_EQ(written, !c.held);
        EXPECT_EQ(addedAbove, std::vector<u16>{});
        // the temporary was made beside the target (and, when written, took its name)
        bool temporary = false;
        // The target's own name may be reported as well when the temporary is renamed to it, so
        // only a different name proves that a temporary was made here.
        for (const u16& name : addedBeside) temporary = temporary || name != c.name;
        EXPECT_TRUE(temporary) << addedBeside.size();
        // the target alone is left, in the folder alone
        WIN32_FIND_DATAW found;
        int files = 0;
        for (const u16& folder : {above, above + u"\\in"}) {
            HANDLE search = FindFirstFileW((folder + u"\\*").c_str(), &found);
            ASSERT_NE(search, INVALID_HANDLE_VALUE);
            do
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    ++files;
                    EXPECT_EQ(folder + u"\\" + found.cFileName, path);
                }
            while (FindNextFileW(search, &found));
            FindClose(search);
        }
        EXPECT_EQ(files, 1);
        if (c.held) {
            EXPECT_EQ(FileBytes(path), (std::vector<BYTE>{'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
        }
        else EXPECT_GT(FileBytes(path).size(), 8u);
    }
}

// The icon a Librarian command adds is written to a new file in the work folder, through a
// temporary in that folder too.
TEST(IconDocSave, TheLibrariansIconFileIsWrittenWithinTheWorkFolder)
{
    TestIconDoc doc;
    FillIcon(doc, {{16, 32}});
    if (g_workFolder.IsEmpty()) InitWorkFolder();
    ASSERT_FALSE(g_workFolder.IsEmpty());
    const u16 work(g_workFolder.GetString(), g_workFolder.GetLength() - 1);   // without its last backslash
    const u16 above = work.substr(0, work.rfind(u'\\'));
    CString temp;
    std::vector<u16> addedAbove, addedInWork;
    {
        FolderWatch watchAbove(above), watchWork(work);
        ASSERT_TRUE(watchAbove.Watching() && watchWork.Watching());
        ASSERT_TRUE(doc.SaveToTempFile(temp));
        addedInWork = watchWork.Added();
        addedAbove = watchAbove.Added();
    }
    EXPECT_EQ(addedAbove, std::vector<u16>{});
    EXPECT_GE(addedInWork.size(), 2u);   // the temporary and the file itself
    DeleteFileW(temp);
}

TEST(IconDocSave, TemporaryAndGivenFiles)
{
    TestIconDoc doc;
    FillIcon(doc, {{16, 32}, {32, 8}});
    CString temp;
    ASSERT_TRUE(doc.SaveToTempFile(temp));
    EXPECT_EQ(GetFileKind(temp), FILEKIND_ICO);
    IconList list;
    LoadIcoFileAsSeparateIcons(temp, list.icons);
    EXPECT_EQ(list.Size(), 2);
    DeleteFileW(temp);

    // The formats were made while this was still a Windows project. The kind of the temporary file
    // must follow the flag as it stands at the time of the save.
    doc.m_macIcon = TRUE;
    ASSERT_TRUE(doc.SaveToTempFile(temp));
    EXPECT_EQ(GetFileKind(temp), FILEKIND_ICNS);
    DeleteFileW(temp);
    // a Mac project given an ICO name is not written as an empty file
    const u16 path = DocTempPath(u"given.ico");
    DeleteFileW(path.c_str());
    EXPECT_FALSE(doc.SerializeToFile(path.c_str()));
    EXPECT_FALSE(FileExists(path));
}

TEST(IconDocSave, NameFromTheDialogReachesTheRecentListAndTheLibrarianShowingTheOldFile)
{
    static std::vector<std::u16string> noted;
    // the document's name when the recent lists hear of the save: what the recently-used field
    // then shows
    static CDocument* saving = nullptr;
    static std::vector<std::u16string> namedAs;
    noted.clear();
    const auto oldHook = g_pfnNoteSavedProject;
    g_pfnNoteSavedProject = [](LPCWSTR path) {
        noted.push_back(path);
        // The path is read from the document inside the hook, so the test fails if DoSave notes
        // the save before it has given the document its new name.
        if (saving) namedAs.push_back(saving->GetPathName().GetString());
    };
    const CString oldShown = g_librarianShownFile, oldFolder = g_librarianFolderText;
    struct Case {
        BOOL image;
        bool librarianShowsIt;
    } const cases[] = {{FALSE, true}, {TRUE, true}, {FALSE, false}};
    for (const Case& c : cases) {
        noted.clear();
        const u16 before = DocTempPath(c.image ? u"before.png" : u"before.ico");
        const u16 after = DocTempPath(c.image ? u"after.png" : u"after.ico");
        // The new name must be free: no overwrite answer is queued, so a question would be
        // answered with Cancel and the save would fail.
        DeleteFileW(after.c_str());
        TestIconDoc doc;
        FillIcon(doc, {{32, 32}});
        doc.m_imageProject = c.image;
        doc.m_imageDepth = 32;
        doc.SetPathName(before.c_str(), FALSE);
        g_librarianShownFile = c.librarianShowsIt ? CString(before.c_str()) : CString(u"C:\\elsewhere.icl");
        g_librarianFolderText = u"C:\\Librarian\\Icons";
        doc.names = {after};
        saving = &doc;
        namedAs.clear();
        ASSERT_TRUE(doc.DoSave(nullptr, TRUE));
        saving = nullptr;
        EXPECT_EQ(noted, std::vector<std::u16string>{after});
        EXPECT_EQ(namedAs, std::vector<std::u16string>{after});
        // The Librarian's folder text changes only if the Librarian was showing the file under its
        // old name. In the third case it shows another file, and the text must stay as it was.
        EXPECT_EQ(g_librarianFolderText, CString(c.librarianShowsIt ? u"@" : u"C:\\Librarian\\Icons"));
        // a save under a name given by the program is no choice of the user's
        noted.clear();
        ASSERT_TRUE(doc.DoSave(after.c_str(), FALSE));
        EXPECT_TRUE(noted.empty());
    }
    g_pfnNoteSavedProject = oldHook;
    g_librarianShownFile = oldShown;
    g_librarianFolderText = oldFolder;
}

// Saves one size on each side of the 32-pixel mark, loads the file back and compares it with the
// document's own picture. The comparison is exact, so the save must lose nothing, and the 32-bit
// depth is required because Pattern has a transparent corner.
TEST(IconDocSave, ImageProjectsOfEverySizeAreSavedAsJpeg2000PixelForPixel)
{
    for (int size : {16, 32}) {
        SCOPED_TRACE(size);
        const u16 path = DocTempPath(size < 32 ? u"small.jp2" : u"big.jp2");
        DeleteFileW(path.c_str());
        TestIconDoc doc;
        FillIcon(doc, {{size, 32}});
        doc.m_imageProject = TRUE;
        doc.m_imageDepth = 32;
        MessageLog log;
        ASSERT_TRUE(doc.DoSave(path.c_str(), FALSE));
        EXPECT_TRUE(log.Ids().empty());
        CDIB written, shown;
        written.Load(path.c_str());
        ASSERT_EQ(written.GetWidth(), size);
        ASSERT_EQ(written.GetBitCount(), 32);
        doc.GetFormatDib(shown, 0, 0, TRUE, 1);
        EXPECT_EQ(Dib32Pixels(written.m_hDib), Dib32Pixels(shown.m_hDib));
    }
}
