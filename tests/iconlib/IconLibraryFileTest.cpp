// Icon libraries written from the template: read back by the program's own reader and listed by
// an independent one, the empty library, the name list and a target that cannot be replaced.
#include "tests/iconlib/IconLibTestSupport.h"
#include "iconlib/IconLibraryFile.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/PeIcons.h"
#include "globals/AppGlobals.h"
#include "common/TempFiles.h"
#include "tests/support/FolderWatch.h"

namespace {

// The three icons of the round trip: unnamed (16x16 4-bit and 32x32 8-bit), "Wide" with a
// 256x256 image stored as PNG, and the Mac icon "Apple".
void MakeThreeIcons(OwnedIcons& list)
{
    list.icons.Add(MakeIcon(u"", 0, {{MakePatternRecord(16, 16, 4), false}, {MakePatternRecord(32, 32, 8), false}}));
    list.icons.Add(MakeIcon(u"Wide", 0, {{MakePatternRecord(256, 256, 32), true}}));
    list.icons.Add(MakeIcon(u"Apple", 1, {{MakePatternRecord(32, 32, 32), false}}));
}

// Pixels with every fully transparent one as 0.
std::vector<uint32_t> Visible(std::vector<uint32_t> pixels)
{
    for (uint32_t& p : pixels)
        if ((p >> 24) == 0) p = 0;
    return pixels;
}

u16 LibraryPath(const char16_t* name) { return TestTempDir() + u"\\" + name; }

}  // namespace

TEST(IconLibraryFile, LibraryReadsBackAsWritten)
{
    OwnedIcons written;
    MakeThreeIcons(written);
    const u16 path = LibraryPath(u"three.icl");
    ASSERT_EQ(WriteIconLibraryFile(path.c_str(), written.icons, TRUE), kLibraryWritten);

    OwnedIcons read;
    ExtractIconsFromExecutable(read.icons, path.c_str());
    ASSERT_EQ(read.Size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(u16(read[i]->m_strName.GetString()), u16(written[i]->m_strName.GetString()));
        EXPECT_EQ(read[i]->m_nKind, written[i]->m_nKind);
        EXPECT_EQ(read[i]->m_nResId, i + 1);
        EXPECT_EQ(read[i]->m_nResLang, 0);
        ASSERT_EQ(read[i]->GetImageCount(), written[i]->GetImageCount());
        for (int j = 0; j < read[i]->GetImageCount(); ++j) {
            const CQvIcon& a = *written[i]->GetImage(j);
            const CQvIcon& b = *read[i]->GetImage(j);
            EXPECT_EQ(b.m_bPngCompressed, a.m_bPngCompressed);
            if (!a.m_bPngCompressed) {
                EXPECT_EQ(RecordBytes(b), RecordBytes(a));   // byte for byte
                continue;
            }
            HGLOBAL da = DecodeToDib32(a), db = DecodeToDib32(b);
            ASSERT_TRUE(da && db);
            // rebuilt from PNG, pixel for pixel; a fully transparent pixel has no colour of its own
            EXPECT_EQ(Visible(Dib32Pixels(db)), Visible(Dib32Pixels(da)));
            GlobalFree(da);
            GlobalFree(db);
        }
    }
    // image ids run through the file: 1 and 2 for the first icon, 3 and 4 for the others
    EXPECT_EQ(read[0]->GetImage(0)->m_nResId + read[0]->GetImage(1)->m_nResId, 3);
    EXPECT_EQ(read[1]->GetImage(0)->m_nResId, 3);
    EXPECT_EQ(read[2]->GetImage(0)->m_nResId, 4);

    const std::string listing = ListResources(path);
    for (const char* line : {"--type=14 --name=1 --language=0", "--type=14 --name=2 --language=0", "--type=14 --name=3 --language=0",
                             "--type=3 --name=1 --language=0", "--type=3 --name=4 --language=0", "--type=301 --name=1 --language=0"})
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
    EXPECT_EQ(listing.find("--type=3 --name=5"), std::string::npos) << listing;

    // the dispatcher of every icon-bearing file (the icon probe's reader) takes libraries too
    OwnedIcons dispatched;
    EXPECT_EQ(LoadIconFileGroups(path.c_str(), dispatched.icons), 3);
}

TEST(IconLibraryFile, NoIconsGiveTheTemplate)
{
    OwnedIcons none;
    const u16 path = LibraryPath(u"empty.icl");
    ASSERT_EQ(WriteIconLibraryFile(path.c_str(), none.icons, TRUE), kLibraryWritten);
    std::vector<BYTE> written, blank;
    ASSERT_TRUE(ReadFileBytes(path, written));
    ASSERT_TRUE(ReadFileBytes(BuildPath(u"pe-i686\\blankdll.dll"), blank));
    EXPECT_TRUE(written == blank);
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(301)), nullptr);
    FreeLibrary(module);
}

TEST(IconLibraryFile, NamesAreCutOnCharacterBoundaries)
{
    const std::string e = "\xc3\xa9";   // two bytes
    std::string twoByteNames;
    for (int i = 0; i < 150; ++i) twoByteNames += e;   // 300 bytes
    struct {
        std::string text;
        size_t max;
        std::string cut;
    } cases[] = {
        {"abc", 255, "abc"},
        {std::string(300, 'a'), 255, std::string(255, 'a')},
        {twoByteNames, 255, twoByteNames.substr(0, 254)},   // 255 would split the 128th character
        {"a\xe2\x82\xac", 3, "a"},                          // a three-byte character does not fit
        {"a\xf0\x9f\x98\x80", 5, "a\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(CutUtf8(c.text, c.max), c.cut) << c.text.size();

    OwnedIcons icons;
    icons.icons.Add(MakeIcon(u"", 0, {{MakePatternRecord(16, 16, 1), false}}));
    icons.icons.Add(MakeIcon(u"", 0, {{MakePatternRecord(16, 16, 1), false}}));
    icons[1]->m_strName = CString::FromUtf8(twoByteNames.c_str());
    const std::vector<BYTE> list = BuildIconLibraryNames(icons.icons);
    ASSERT_EQ(list.size(), 4u + 2u + 1u + 254u);
    EXPECT_EQ(list[4], 1);   // the empty name: the single byte 3
    EXPECT_EQ(list[5], 3);
    EXPECT_EQ(list[6], 254);
}

TEST(IconLibraryFile, TargetHeldOpenStaysIntact)
{
    const u16 path = LibraryPath(u"held.icl");
    const Bytes before = {'o', 'l', 'd'};
    ASSERT_TRUE(WriteFileBytes(path, before.data(), before.size()));
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    OwnedIcons icons;
    MakeThreeIcons(icons);
    EXPECT_EQ(WriteIconLibraryFile(path.c_str(), icons.icons, TRUE), kLibraryReplaceFailed);
    CloseHandle(held);
    std::vector<BYTE> after;
    ASSERT_TRUE(ReadFileBytes(path, after));
    EXPECT_TRUE(after == before);
}

TEST(IconLibraryFile, FilesReadIntoALibraryTakeTheirKindAndTitle)
{
    struct {
        const char* path;
        const char* title;
    } titles[] = {
        {"Z:\\work\\three.icl", "Three"},
        {"Z:\\work\\my.icons.ico", "My.icons"},
        {"Z:\\dotted.folder\\plain", "Plain"},
        {"Z:\\work\\\xc3\xa9t\xc3\xa9.icl", "\xc3\x89t\xc3\xa9"},
    };
    for (const auto& t : titles)
        EXPECT_EQ(LibraryFileTitle(CString::FromUtf8(t.path)).ToUtf8(), std::string(t.title)) << t.path;

    OwnedIcons written;
    MakeThreeIcons(written);
    const u16 library = LibraryPath(u"three.icl");
    ASSERT_EQ(WriteIconLibraryFile(library.c_str(), written.icons, TRUE), kLibraryWritten);
    const u16 text = LibraryPath(u"notes.txt");
    ASSERT_TRUE(WriteFileBytes(text, "no icons", 8));
    struct {
        u16 path;
        int count;   // -1: at least one
        int kind;
        std::vector<std::string> names;
    } files[] = {
        // the Mac icon of a library is a Windows icon in a library's list; the unnamed icon is
        // named after the file, with its number
        {library, 3, 0, {"Three 1", "Wide", "Apple"}},
        {CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico"), 1, 0, {"Python-pillow_Pillow__hopper"}},
        {CorpusPath(u"icns\\python-pillow_Pillow__pillow2.icns"), -1, 1, {}},
        {text, 0, 0, {}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(Narrow(f.path));
        OwnedIcons icons;
        g_noIconFound = FALSE;
        const int count = ReadLibraryFileIcons(f.path.c_str(), icons.icons);
        EXPECT_EQ(icons.Size(), count);
        EXPECT_EQ(g_noIconFound != FALSE, count == 0);
        if (f.count >= 0) {
            EXPECT_EQ(count, f.count);
        }
        else EXPECT_GT(count, 0);
        for (int i = 0; i < icons.Size(); ++i) {
            EXPECT_EQ(icons[i]->m_nKind, f.kind) << i;
            EXPECT_FALSE(icons[i]->m_strName.IsEmpty()) << i;
            if (i < static_cast<int>(f.names.size())) {
                EXPECT_EQ(icons[i]->m_strName.ToUtf8(), f.names[i]);
            }
        }
    }
    g_noIconFound = FALSE;
}

// A library written into a folder puts nothing but the library there, through a temporary in the
// library's own folder (never the folder above it); its work copy in the work folder goes too,
// whether the library was written or could not replace a held file.
TEST(IconLibraryFile, TemporariesLieBesideTheLibraryAndNoneIsLeft)
{
    if (g_workFolder.IsEmpty()) InitWorkFolder();
    ASSERT_FALSE(g_workFolder.IsEmpty());
    auto filesIn = [](const u16& folder) {
        std::vector<u16> names;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder + u"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
        while (FindNextFileW(search, &found));
        FindClose(search);
        std::sort(names.begin(), names.end());
        return names;
    };
    const u16 work(g_workFolder.GetString(), g_workFolder.GetLength() - 1);
    const std::vector<u16> workBefore = filesIn(work);
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "over a held library" : "written");
        const u16 above = LibraryPath(held ? u"besideheld" : u"besidefree");
        ASSERT_TRUE(CreateDirectoryW(above.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((above + u"\\in").c_str(), nullptr));
        const u16 path = above + u"\\in\\icons.icl";
        ASSERT_TRUE(WriteFileBytes(path, "old", 3));
        HANDLE file = held ? CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr) : INVALID_HANDLE_VALUE;
        OwnedIcons icons;
        MakeThreeIcons(icons);
        std::vector<u16> addedAbove, addedBeside;
        int result = -1;
        {
            FolderWatch watchAbove(above), watchBeside(above + u"\\in");
            ASSERT_TRUE(watchAbove.Watching() && watchBeside.Watching());
            result = WriteIconLibraryFile(path.c_str(), icons.icons, TRUE);
            addedBeside = watchBeside.Added();
            addedAbove = watchAbove.Added();
        }
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        EXPECT_EQ(result, held ? kLibraryReplaceFailed : kLibraryWritten);
        EXPECT_EQ(addedAbove, std::vector<u16>{});
        EXPECT_FALSE(addedBeside.empty());   // its temporary
        EXPECT_EQ(filesIn(above), std::vector<u16>{});
        EXPECT_EQ(filesIn(above + u"\\in"), std::vector<u16>{u"icons.icl"});
        EXPECT_EQ(filesIn(work), workBefore);
        std::vector<BYTE> bytes;
        ASSERT_TRUE(ReadFileBytes(path, bytes));
        if (held) {
            EXPECT_EQ(bytes, (std::vector<BYTE>{'o', 'l', 'd'}));
        }
        else EXPECT_GT(bytes.size(), 3u);
    }
}
