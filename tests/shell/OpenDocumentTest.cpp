// The open routine: which template opens what, strips, plug-in transfer files, project-template
// markers, large images, missing files, files it ignores, documents already open, addresses,
// and every file of the corpus.
#include "tests/shell/DocumentsFixture.h"
#include "tests/shell/DialogScript.h"
#include "common/FileKinds.h"
#include "common/PathUtils.h"
#include "common/TempFiles.h"
#include "globals/AppGlobals.h"
#include "globals/AppSettings.h"
#include "fx/File.h"
#include "iconmodel/formats/MacResourceFork.h"
#include "image/PackedDib.h"
#include "shell/OpenDocument.h"
#include "shell/NewDocumentRunners.h"
#include "ui/MessageBox.h"
#include "resources/docframes_ids.h"
#include <cstring>

namespace {

// Feeds files, missing paths and addresses to OpenDocumentRoutine and checks which template each
// one reaches. Files are written below the test's temporary folder, placeholder documents record
// how they were opened, and message boxes are recorded and answered by a hook. Transfer files do
// not open at once: the routine puts the picture into NewDocumentRequest and posts a command, so
// those tests run the posted commands before they expect a document. OpenScope must come first in
// a test, because it resets the settings, reload flags and recent list that steer the routine.
std::vector<u16> g_openMessages;
// 1 answers Yes and 2 answers No. A test may change it between two opens.
int g_openAnswer = 1;

int RecordOpenMessage(LPCWSTR text, int)
{
    g_openMessages.push_back(text);
    return g_openAnswer;
}

// Sets up and takes down the global state of one test. The settings are saved by the member
// initializer, before the constructor body resets them. The destructor also clears the hooks that
// single tests install, so those tests need not do it, even when an assertion ends them early.
struct OpenScope {
    AppSettingsValues saved = AppSettings;
    MessageBoxTestHook previous;
    explicit OpenScope(int answer = 1)
    {
        AppSettings = AppSettingsValues();
        g_openMessages.clear();
        g_openAnswer = answer;
        previous = SetMessageBoxTestHook(RecordOpenMessage);
        // The routine reads these flags to decide how to open a file, so one left over from
        // another test would change the result of the first open.
        g_openAsStrip = g_reloadAsStrip = g_reloadAsImage = g_reloadInEditor = g_reloadInViewer = FALSE;
        g_askNewDocumentOptions = FALSE;
        g_recentAddresses.RemoveAll();
    }
    ~OpenScope()
    {
        SetMessageBoxTestHook(previous);
        AppSettings = saved;
        g_askNewDocumentOptions = TRUE;
        g_shellDocumentHooks.downloadAddress = nullptr;
        g_shellDocumentHooks.showNewIconFromImageDialog = nullptr;
        g_shellDocumentHooks.appDataFolder = nullptr;
        g_openRoutineHooks.askCursorEdition = nullptr;
    }
};

// A folder that already exists is no problem, as the failed creation is ignored; two parts of a
// test may ask for the same name.
CString Folder(LPCWSTR name)
{
    CString folder = CString(TestTempDir().c_str()) + u"\\" + name;
    ::CreateDirectoryW(folder, nullptr);
    return folder;
}

// Returns the path so that writing a file and opening it fit into one call.
CString WriteBytes(const CString& path, const std::string& bytes)
{
    WriteFileBytes(path.Str(), bytes.data(), bytes.size());
    return path;
}

// A file with the "icns" block marker n times, each followed by more than the scanner's tail.
std::string IcnsBlocks(int n)
{
    // Each block takes 4004 bytes, so two blocks make 8008 bytes with the markers at offsets 0 and
    // 4004.
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes += "icns" + std::string(4000, '\0');
    return bytes;
}

// Writes a 24-bit bitmap of the given size. The tests use the size to steer strip detection and
// the viewer question.
CString WriteBmp(const CString& path, int width, int height)
{
    HGLOBAL dib = CreateDib(width, height, 24);
    CDIB image;
    image.SetDib(dib);
    image.Save(path);
    return path;
}

// Builds a transfer file: the four-letter mark, three 32-bit numbers and the raw pixels. The third
// number counts bytes per pixel, not bits, so 2 x 2 at 4 needs 16 bytes of pixels and makes a file
// of 32 bytes.
std::string TransferBytes(uint32_t w, uint32_t h, uint32_t bpp, const std::vector<uint8_t>& pixels)
{
    std::string out = "ZVPS";
    // Written lowest byte first whatever the machine: a width of 4097 becomes 01 10 00 00.
    for (uint32_t v : {w, h, bpp})
        for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
    out.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
    return out;
}

// The program's own transfer folder, which may not exist yet. Where a file lies matters: the
// routine deletes transfer files here and leaves those in other folders.
CString TransferFolder()
{
    const CString folder = GetTransferFolder();
    ::CreateDirectoryW(folder, nullptr);
    return folder;
}

}  // namespace

TEST(OpenDocument, MacIconFilesWithSeveralBlocksOpenAsLibraries)
{
    OpenScope scope;
    DocumentsFixture fx;
    const CString folder = Folder(u"icns");
    OpenDocumentRoutine(WriteBytes(folder + u"\\two.icns", IcnsBlocks(2)));
    OpenDocumentRoutine(WriteBytes(folder + u"\\one.icns", IcnsBlocks(1)));
    ASSERT_EQ(fx.Events().size(), 2u);
    EXPECT_EQ(fx.Events()[0].templateNumber, 3);
    // The number of blocks found decides: two make a library, template 3, and one makes a plain
    // Mac icon, template 2.
    EXPECT_EQ(fx.Events()[0].macBlocks, 2);
    EXPECT_EQ(fx.Events()[1].templateNumber, 2);
    // The block list is handed over only during the open and must not be left for the next
    // document.
    EXPECT_EQ(g_macBlockList, nullptr);
    // both are offered to the recent lists
    ASSERT_EQ(g_recentAddresses.GetSize(), 2);
    EXPECT_EQ(g_recentAddresses[0].ToUtf8(), (folder + u"\\one.icns").ToUtf8());
}

// A resource fork as the program writes it begins with the bytes of an ICO file's header (00 00
// 01 00); named .rsrc or .rsc it opens as a Mac icon all the same.
TEST(OpenDocument, AResourceForkOpensAsAMacIconByItsName)
{
    OpenScope scope;
    DocumentsFixture fx;
    HGLOBAL picture = CreateDib(32, 32, 32);
    CMemFile file;
    ASSERT_TRUE(WriteMacResourceFork(file, std::vector<IcnsPicture>{{32, picture}}, 0));
    GlobalFree(picture);
    std::string fork(static_cast<size_t>(file.GetLength()), '\0');
    // Writing left the position at the end of the memory file, so reading has to start again from
    // the beginning.
    file.SeekToBegin();
    file.Read(fork.data(), static_cast<UINT>(fork.size()));
    // Makes sure the fork really looks like an icon file, without which the test would show
    // nothing. The length is given because the text contains zero bytes.
    ASSERT_EQ(fork.substr(0, 4), std::string("\0\0\1\0", 4));
    const CString folder = Folder(u"fork");
    OpenDocumentRoutine(WriteBytes(folder + u"\\icon.rsrc", fork));
    OpenDocumentRoutine(WriteBytes(folder + u"\\icon.rsc", fork));
    ASSERT_EQ(fx.Events().size(), 2u);
    for (const DocEvent& e : fx.Events()) {
        EXPECT_EQ(e.templateNumber, 2) << e.path.ToUtf8();
        EXPECT_TRUE(e.opened);
    }
    EXPECT_EQ(fx.Events()[0].path.ToUtf8(), (folder + u"\\icon.rsrc").ToUtf8());
}

// The strip file only points the way: when a picture of the same name lies beside it, that picture
// is opened. Without one, the strip file's own path goes to the strip template.
TEST(OpenDocument, AStripFileOpensThePictureBesideItAsAStrip)
{
    OpenScope scope;
    DocumentsFixture fx;
    const CString folder = Folder(u"strip");
    WriteBytes(folder + u"\\bar.tbf", "x");
    WriteBmp(folder + u"\\bar.bmp", 16, 16);
    WriteBytes(folder + u"\\alone.tbf", "x");
    OpenDocumentRoutine(folder + u"\\bar.tbf");
    OpenDocumentRoutine(folder + u"\\alone.tbf");
    ASSERT_EQ(fx.Events().size(), 2u);
    EXPECT_EQ(fx.Events()[0].templateNumber, 9);
    EXPECT_EQ(fx.Events()[0].path.ToUtf8(), (folder + u"\\bar.bmp").ToUtf8());
    EXPECT_TRUE(fx.Events()[0].openAsStrip);
    EXPECT_EQ(fx.Events()[1].templateNumber, 9);
    EXPECT_EQ(fx.Events()[1].path.ToUtf8(), (folder + u"\\alone.tbf").ToUtf8());
}

TEST(OpenDocument, ATransferFileBecomesANewIconProjectAndIsDeleted)
{
    OpenScope scope;
    DocumentsFixture fx;
    // Both questions are switched off, so the transfer goes straight to project type 0, a Windows
    // icon.
    AppSettings.showTransferOptions = 0;
    AppSettings.chooseInitialIconSystem = 0;
    g_currentProjectType = 0;
    g_shellDocumentHooks.showNewIconFromImageDialog = [](BOOL) { return 1; };
    // 2 x 2 RGBA, top row red and green, bottom row blue and white half transparent
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    const CString path = WriteBytes(TransferFolder() + u"\\pic.zvp", TransferBytes(2, 2, 4, pixels));
    // Holds only the mark and is never opened itself. Opening another transfer file clears it out
    // of the folder as well.
    const CString older = WriteBytes(TransferFolder() + u"\\older.zvp", "ZVPS");
    // Null is no failure here: the picture waits in the request until the posted command makes the
    // document.
    EXPECT_EQ(OpenDocumentRoutine(path), nullptr);
    EXPECT_FALSE(FileExists(path.Str()));
    EXPECT_FALSE(FileExists(older.Str()));
    ASSERT_FALSE(NewDocumentRequest.presetImage.IsEmpty());
    EXPECT_EQ(NewDocumentRequest.fromImageKind, 0);
    BYTE r, g, b, a;
    // The pixel at 0,0 must be the first one in the file, red, which shows that rows are not
    // turned upside down and that red and blue are not swapped.
    ASSERT_TRUE(GetDibPixel(NewDocumentRequest.presetImage.m_hDib, 0, 0, &r, &g, &b, &a));
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({255, 0, 0}));
    ASSERT_TRUE(GetDibPixel(NewDocumentRequest.presetImage.m_hDib, 1, 1, &r, &g, &b, &a));
    // The last pixel checks that the alpha of 128 survives and the colour is not multiplied by it.
    EXPECT_EQ(std::vector<int>({r, g, b, a}), std::vector<int>({255, 255, 255, 128}));
    fx.RunPostedCommands();
    ASSERT_EQ(fx.Events().size(), 1u);
    EXPECT_EQ(fx.Events()[0].templateNumber, 1);
    EXPECT_EQ(fx.Events()[0].presetWidth, 2);
    EXPECT_TRUE(NewDocumentRequest.presetImage.IsEmpty());
}

// Neither bad file causes a message or a document. Both have just as many pixel bytes as their
// header asks for, so it is the width of 4097 or the 2 bytes per pixel that gets them refused.
TEST(OpenDocument, InvalidTransferFilesAreDeletedSilentlyAndOthersElsewhereAreKept)
{
    OpenScope scope;
    DocumentsFixture fx;
    const std::vector<uint8_t> row(4 * 4097, 0);
    const struct {
        std::string bytes;
    } cases[] = {{TransferBytes(4097, 1, 4, row)}, {TransferBytes(1, 1, 2, {1, 2})}};
    for (const auto& c : cases) {
        const CString path = WriteBytes(TransferFolder() + u"\\bad.zvp", c.bytes);
        EXPECT_EQ(OpenDocumentRoutine(path), nullptr);
        EXPECT_FALSE(FileExists(path.Str()));
    }
    // a valid transfer file opened from another folder is read but stays where it is
    AppSettings.showTransferOptions = 0;
    AppSettings.chooseInitialIconSystem = 0;
    const CString kept = WriteBytes(Folder(u"elsewhere") + u"\\mine.zvp", TransferBytes(1, 1, 3, {1, 2, 3}));
    OpenDocumentRoutine(kept);
    EXPECT_TRUE(FileExists(kept.Str()));
    EXPECT_TRUE(g_openMessages.empty());
    // Nothing has been made because the posted command has not run.
    EXPECT_TRUE(fx.Events().empty());
    NewDocumentRequest.ClearPresetImage();
    MSG msg;
    // Drops the posted command, which would otherwise be waiting in the queue for a later test.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// A small pattern in the picture carries the number of a project template. The routine finds the
// template file with that number and leaves it in the request for the posted command.
TEST(OpenDocument, AMarkedTransferPictureLoadsItsProjectTemplate)
{
    OpenScope scope;
    DocumentsFixture fx;
    static CString s_dataFolder;
    s_dataFolder = Folder(u"data") + u"\\";
    ::CreateDirectoryW(s_dataFolder + u"Templates", nullptr);
    WriteBytes(s_dataFolder + u"Templates\\five.xml",
               "<TEMPLATE><REF>5</REF><NAME>Five</NAME><TYPE>icon</TYPE><TARGET_OS>macintosh</TARGET_OS>"
               "<FORMAT><WIDTH>16</WIDTH><HEIGHT>16</HEIGHT><BPP>32</BPP><X_POS>0</X_POS><Y_POS>20</Y_POS></FORMAT>"
               "</TEMPLATE>");
    g_shellDocumentHooks.appDataFolder = [] { return s_dataFolder; };
    // a 40 x 40 picture with the marker frame and the bits of 5 (1 and 4)
    const int w = 40, h = 40;
    std::vector<uint8_t> px(w * h * 3, 0);
    // Writes one grey value to all three channels of a pixel.
    auto set = [&](int x, int y, int v) {
        for (int k = 0; k < 3; ++k) px[(y * w + x) * 3 + k] = uint8_t(v);
    };
    for (auto p : {std::pair{2, 2}, {36, 2}, {2, 13}, {36, 13}}) set(p.first, p.second, 204);
    for (auto p : {std::pair{3, 3}, {35, 3}, {3, 12}, {35, 12}}) set(p.first, p.second, 255);
    for (int bit = 0; bit < 8; ++bit) {
        // Bits stand 4 pixels apart, at x = 5, 9, 13 and so on to 33, lowest first. The pixel to
        // the left of each is 128, and a set bit repeats that value while a clear one is 255. For
        // 5, bits 0 and 2 are set, so x = 5 and x = 13 get 128.
        const int x = 5 + 4 * bit;
        set(x - 1, 4, 128);
        set(x, 4, (5 >> bit) & 1 ? 128 : 255);
    }
    const CString path = WriteBytes(TransferFolder() + u"\\marked.zvp", TransferBytes(w, h, 3, px));
    OpenDocumentRoutine(path);
    EXPECT_TRUE(g_openMessages.empty()) << (g_openMessages.empty() ? "" : Narrow(g_openMessages[0]));
    ASSERT_NE(NewDocumentRequest.pendingTemplate, nullptr);
    fx.RunPostedCommands();
    ASSERT_EQ(fx.Events().size(), 1u);
    // The Mac template comes from the target system named in the template file; the project type
    // of the run would not have given it.
    EXPECT_EQ(fx.Events()[0].templateNumber, 2);
    EXPECT_TRUE(fx.Events()[0].pendingTemplate);
    EXPECT_EQ(NewDocumentRequest.pendingTemplate, nullptr);
}

// The limit is 1024 x 1024, or 1,048,576 pixels, and that size itself is still opened without
// asking. One more column gives 1,049,600 and raises the question.
TEST(OpenDocument, OnlyImagesAboveAMillionPixelsAskForTheViewer)
{
    OpenScope scope(2);   // No: the editor
    DocumentsFixture fx;
    const CString folder = Folder(u"large");
    OpenDocumentRoutine(WriteBmp(folder + u"\\square.bmp", 1024, 1024));
    EXPECT_TRUE(g_openMessages.empty());
    OpenDocumentRoutine(WriteBmp(folder + u"\\wide.bmp", 1025, 1024));
    ASSERT_EQ(g_openMessages.size(), 1u);
    EXPECT_NE(g_openMessages[0].find(u"Open the image in the viewer?"), u16::npos);
    ASSERT_EQ(fx.Events().size(), 2u);
    for (const DocEvent& e : fx.Events()) {
        EXPECT_EQ(e.templateNumber, 8);
        EXPECT_TRUE(e.openingInEditor);
    }
    EXPECT_FALSE(g_openingInEditor);
    // Yes opens the viewer
    g_openAnswer = 1;
    // A new name is needed: wide.bmp is still open and would only be activated, without a
    // question.
    OpenDocumentRoutine(WriteBmp(folder + u"\\wide2.bmp", 1025, 1024));
    EXPECT_EQ(fx.Events().back().templateNumber, 7);
}

// Yes makes a new Windows icon project that already has the missing path and is marked modified,
// since nothing has been written to disk yet. The project name is the file name without its
// extension.
TEST(OpenDocument, AMissingIconFileCanBeCreatedUnderItsName)
{
    OpenScope scope;
    DocumentsFixture fx;
    const CString path = Folder(u"missing") + u"\\new icon.ico";
    CDocument* doc;
    {
        DialogScript script({[](HWND d) { SaveShownDialog(d, "dialog_ask_create_doc"); }, PressButton(IDOK)});
        doc = OpenDocumentRoutine(path);
    }
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetPathName().CompareNoCase(path), 0);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(fx.Events().size(), 1u);
    EXPECT_EQ(fx.Events()[0].templateNumber, 1);
    EXPECT_TRUE(fx.Events()[0].creating);
    EXPECT_EQ(fx.Events()[0].originPath.ToUtf8(), path.ToUtf8());
    EXPECT_EQ(fx.Events()[0].projectName.ToUtf8(), "new icon");
    // The request must be clean again, or the next new document would take over this path.
    EXPECT_FALSE(NewDocumentRequest.creating);
    EXPECT_TRUE(NewDocumentRequest.originPath.IsEmpty());

    // No removes the entry from the recent list
    const CString other = Folder(u"missing") + u"\\gone.ico";
    // Put in by hand, so there is an entry that answering No can remove.
    g_recentAddresses.Add(other);
    {
        DialogScript script({PressButton(IDC_ASK_NO)});
        EXPECT_EQ(OpenDocumentRoutine(other), nullptr);
    }
    EXPECT_EQ(g_recentAddresses.GetSize(), 1);   // only the created one
}

// The question is asked for this missing file as well, but a Yes cannot be carried out for this
// type, so a message follows and no document is made.
TEST(OpenDocument, AMissingMacBinaryFileIsReportedAfterYes)
{
    OpenScope scope;
    DocumentsFixture fx;
    const CString path = Folder(u"missing") + u"\\icons.bin";
    {
        DialogScript script({PressButton(IDOK)});
        EXPECT_EQ(OpenDocumentRoutine(path), nullptr);
    }
    ASSERT_EQ(g_openMessages.size(), 1u);
    EXPECT_NE(g_openMessages[0].find(u"This file type is not supported"), u16::npos);
    EXPECT_TRUE(fx.Events().empty());
}

TEST(OpenDocument, FilesOfKindsOpenedNowhereShowNothing)
{
    OpenScope scope;
    DocumentsFixture fx;
    const CString folder = Folder(u"ignored");
    for (const char16_t* name : {u"anim.fli", u"anim.flc", u"set.aio", u"old.del"})
        EXPECT_EQ(OpenDocumentRoutine(WriteBytes(folder + u"\\" + name, "data")), nullptr) << Narrow(name);
    EXPECT_TRUE(g_openMessages.empty());
    EXPECT_TRUE(fx.Events().empty());
    // a file of no kind at all is reported
    OpenDocumentRoutine(WriteBytes(folder + u"\\notes.xyz", "data"));
    EXPECT_EQ(g_openMessages.size(), 1u);
}

TEST(OpenDocument, AnOpenPathOrAddressIsActivatedNotOpenedAgain)
{
    OpenScope scope;
    DocumentsFixture fx;
    const CString folder = Folder(u"twice");
    const CString path = WriteBytes(folder + u"\\same.ico", "x");
    CDocument* first = OpenDocumentRoutine(path);
    ASSERT_TRUE(first);
    CString other = path;
    // The same file for the file system, but a different text.
    other.MakeUpper();
    EXPECT_EQ(OpenDocumentRoutine(path), first);
    EXPECT_EQ(fx.DocumentCount(), 1);
    // the match is exact: another case opens another document
    EXPECT_NE(OpenDocumentRoutine(other), first);
    EXPECT_EQ(fx.DocumentCount(), 2);

    static int s_downloads;
    static CString s_source;
    s_downloads = 0;
    s_source = path;
    // Stands in for the download by copying the local file to the target, and counts the calls.
    g_shellDocumentHooks.downloadAddress = [](LPCWSTR, LPCWSTR target) -> BOOL {
        ++s_downloads;
        return ::CopyFileW(s_source, target, FALSE);
    };
    CDocument* downloaded = OpenDocumentRoutine(u"http://127.0.0.1/icons/web.ico");
    ASSERT_TRUE(downloaded);
    EXPECT_EQ(downloaded->GetTitle().ToUtf8(), "web.ico");
    // The document came from a temporary copy, so it carries the name from the address as its
    // title but has no path of its own.
    EXPECT_TRUE(downloaded->GetPathName().IsEmpty());
    EXPECT_EQ(OpenDocumentRoutine(u"http://127.0.0.1/icons/web.ico"), downloaded);
    // The second open found the document by its address, so nothing was fetched again.
    EXPECT_EQ(s_downloads, 1);
    EXPECT_EQ(g_recentAddresses[0].ToUtf8(), "http://127.0.0.1/icons/web.ico");
}

// The last part of the address becomes a file name. Query and fragment are cut off, characters not
// allowed in names turn into underscores, and a name that is empty, made of dots or reserved for a
// device becomes "download". Backslashes are replaced as well, so they cannot act as folder
// separators.
TEST(OpenDocument, DownloadedNamesAlwaysStayInTheWorkFolder)
{
    const struct {
        const char16_t* address;
        const char16_t* name;
    } cases[] = {
        {u"http://host/a/pic.ico", u"pic.ico"},
        {u"http://host/a/pic.ico?x=1#top", u"pic.ico"},
        {u"http://host/a/..", u"download"},
        {u"http://host/a/", u"download"},
        {u"http://host/con.ico", u"download"},
        {u"http://host/a/b:c*d.ico", u"b_c_d.ico"},
        {u"www.host.com\\..\\..\\x.ico", u"www.host.com_.._.._x.ico"},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeDownloadName(c.address).ToUtf8(), CString(c.name).ToUtf8()) << Narrow(c.address);
}

// The third address equals the first except for case, so it replaces that entry: the list stays at
// two and shows the newer spelling in front.
TEST(OpenDocument, RecentAddressesMoveToTheFrontIgnoringCase)
{
    g_recentAddresses.RemoveAll();
    AddRecentAddress(u"C:\\a.ico");
    AddRecentAddress(u"C:\\b.ico");
    AddRecentAddress(u"c:\\A.ICO");
    ASSERT_EQ(g_recentAddresses.GetSize(), 2);
    EXPECT_EQ(g_recentAddresses[0].ToUtf8(), "c:\\A.ICO");
    EXPECT_EQ(g_recentAddresses[1].ToUtf8(), "C:\\b.ico");
    g_recentAddresses.RemoveAll();
}

TEST(OpenDocument, EveryCorpusFileReachesItsTemplateOrAMessage)
{
    // No is the answer to any question that still comes up, so no file can stop the loop.
    OpenScope scope(2);
    AppSettings.defaultImageEditionWindowType = 1;   // images in the viewer: no question
    AppSettings.askOpenImageStrip = 0;               // detected strips open as strips
    g_openRoutineHooks.askCursorEdition = [](int& type, BOOL&) -> BOOL {
        type = 1;   // cursors as images
        return TRUE;
    };
    const u16 manifest = CorpusPath(u"MANIFEST.tsv");
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(manifest, bytes));
    std::string text(bytes.begin(), bytes.end());
    // Skips the heading line. Without any line break, find gives npos, and adding 1 wraps to 0.
    size_t pos = text.find('\n') + 1;
    int checked = 0;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // The last line may lack its line break; the position then goes to the end of the text and
        // stops the loop.
        pos = end == std::string::npos ? text.size() : end + 1;
        // The path is the first column; a line without a tab is taken whole.
        const std::string rel = line.substr(0, line.find('\t'));
        if (rel.empty()) continue;
        u16 rel16(rel.begin(), rel.end());
        for (auto& ch : rel16)
            if (ch == u'/') ch = u'\\';
        const CString path = CorpusPath(rel16).c_str();
        // A fresh fixture for each file keeps documents from adding up and lets the test expect at
        // most one event.
        DocumentsFixture fx;
        g_openMessages.clear();
        OpenDocumentRoutine(path);
        const int kind = GetFileKind(path);
        const std::vector<DocEvent>& events = fx.Events();
        std::vector<int> allowed;
        switch (kind) {
        case FILEKIND_ICO: allowed = {1}; break;
        case FILEKIND_ICNS: case FILEKIND_RSRC: case FILEKIND_MACBINARY: allowed = {2, 3}; break;
        case FILEKIND_ANI: case FILEKIND_CUR: allowed = {7}; break;
        case FILEKIND_WMF: allowed = {7, 9}; break;
        // Other image kinds may open in the viewer or as a detected strip. For all remaining kinds
        // the list is empty, so any document opened for them fails the check below.
        default: allowed = GetClassOfKind(kind) == FILECLASS_IMAGE ? std::vector<int>{7, 9} : std::vector<int>{}; break;
        }
        if (events.empty()) {
            // Opening nothing is accepted for kinds without a template, after a message, or for
            // MacBinary files, which may hold no icon.
            EXPECT_TRUE(allowed.empty() || !g_openMessages.empty() || kind == FILEKIND_MACBINARY) << rel;
        } else {
            ASSERT_EQ(events.size(), 1u) << rel;
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), events[0].templateNumber), allowed.end())
                << rel << " opened with template " << events[0].templateNumber;
        }
        ++checked;
        // A picture loaded in advance for this file must not be taken for the next one.
        g_preloadedImage = CDIB();
    }
    // Guards against a manifest without entries, with which the loop would pass having checked
    // nothing.
    EXPECT_GT(checked, 0);
}

// The reload flag has to overrule both strip detection and the viewer question. At 4096 x 1024 the
// picture has 4,194,304 pixels, well above the limit, so a question would come if the flag were
// ignored, and its Yes would lead to the viewer.
TEST(OpenDocument, AStripReloadedAsImageOpensInTheEditorWithoutQuestions)
{
    OpenScope scope(1);   // Yes to the viewer question, should one come
    DocumentsFixture fx;
    const CString folder = Folder(u"reloadimage");
    // a strip-like picture (detected as a strip) larger than a million pixels
    const CString path = WriteBmp(folder + u"\\strip.bmp", 4096, 1024);
    g_reloadAsImage = TRUE;
    OpenDocumentRoutine(path);
    // The flag serves for one open only; left set, it would force the next file into the editor
    // too.
    EXPECT_FALSE(g_reloadAsImage);
    EXPECT_TRUE(g_openMessages.empty());
    ASSERT_EQ(fx.Events().size(), 1u);
    EXPECT_EQ(fx.Events()[0].templateNumber, 8);
    EXPECT_TRUE(fx.Events()[0].openingInEditor);
    EXPECT_FALSE(g_reloadInEditor);
}
