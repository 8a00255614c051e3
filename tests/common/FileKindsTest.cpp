// The file-kind classifier: names to kinds, classes and names, default extensions, and the
// signature test of names without any dot.
#include "tests/support/TestSupport.h"
#include "common/FileKinds.h"

namespace {

// Checks the classifier with tables of paths and expected answers, and with small files written to
// the test's temporary folder where content decides the answer. The table tests rest on the name
// alone, so their paths need not exist. The reading tests pass full paths of real files and expect
// kind 32 for the signature and 0 for what does not hold it or cannot be read. The last tests go
// the other way, from a kind to the extension a path should carry.
struct KindCase {
    const char16_t* path;
    int kind;
};

// Writes a file of the given bytes into the test's temporary folder and returns its path.
u16 MakeFile(const u16& name, const char* bytes, size_t n)
{
    // The length is passed separately because the bytes may hold zeros, as "ICNS\0\0\1\0" does. A
    // failed write is recorded, but the path is still returned and the test goes on.
    const u16 path = TestTempDir() + u"\\" + name;
    EXPECT_TRUE(WriteFileBytes(path, bytes, n));
    return path;
}

}  // namespace

TEST(FileKindTable, NamesGiveTheirKinds)
{
    // Kind 0 means no known kind. A "._" prefix wins over the extension, so "._icon.png" gives 33
    // and not 15, while "Icon_" counts only as the whole name: "ICON_1.png" stays 15. A dot in a
    // folder name is no extension, so "C:\my.ico\notes" gives 0.
    const KindCase cases[] = {
        {u"C:\\pics\\photo.JPEG", 10}, {u"photo.jpeg2", 0}, {u"photo.jp", 0},
        {u"scan.hdr", 42}, {u"shot.CR2", 49}, {u"old.pct", 14}, {u"x.PICT", 14},
        {u"._Report.pdf", 33}, {u"._", 33}, {u"._x", 33}, {u"C:\\mac\\._icon.png", 33},
        {u"Icon_", 33}, {u"ICON_", 33}, {u"ICON_1.png", 15},
        {u".ico", 8}, {u"a.", 0}, {u"", 0}, {u"C:\\folder\\", 0},
        {u"a.ani", 2}, {u"a.rle", 3}, {u"a.cur", 4}, {u"a.gif", 7}, {u"a.iff", 9}, {u"a.lbm", 11},
        {u"a.pcd", 12}, {u"a.pcx", 13}, {u"a.tga", 16}, {u"a.tiff", 17}, {u"a.wmf", 18}, {u"a.psd", 19},
        {u"a.nil", 22}, {u"a.il", 22}, {u"a.cul", 23}, {u"a.dhtml", 24}, {u"a.asp", 25}, {u"a.exe", 26},
        {u"a.dll", 27}, {u"a.ocx", 28}, {u"a.drv", 29}, {u"a.cpl", 30}, {u"a.scr", 31}, {u"a.icns", 32},
        {u"a.rsc", 33}, {u"a.icontainer", 34}, {u"a.macbin", 35}, {u"a.jpx", 36}, {u"a.qob", 38},
        {u"a.cut", 39}, {u"a.dds", 40}, {u"a.g3", 41}, {u"a.koa", 43}, {u"a.mng", 44}, {u"a.pfm", 45},
        {u"a.ppm", 47}, {u"a.ras", 48}, {u"a.rwz", 49}, {u"a.3fr", 49}, {u"a.sgi", 50}, {u"a.wap", 51},
        {u"a.xbm", 52}, {u"a.xpm", 53}, {u"a.svg", 54}, {u"a.del", 100}, {u"a.zvp", 101},
        {u"a.ZVXML", 102}, {u"a.tbf", 402},
        {u"C:\\my.dir\\notes.txt", 0}, {u"C:\\my.ico\\notes", 0},
        {u"a.\u00c9CO", 0},  // only ASCII letters fold their case
    };
    for (const KindCase& c : cases) EXPECT_EQ(GetFileKind(c.path), c.kind) << Narrow(c.path);
}

TEST(FileKindTable, ClassesOfKinds)
{
    // Class 0 does not imply kind 0: "x.cul" has class 0 but kind 23, and "x.zvp" class 0 but kind
    // 101.
    struct ClassCase {
        const char16_t* path;
        int fileClass, kind;
    } cases[] = {
        {u"x.cul", 0, 23}, {u"x.tbf", 2, 402}, {u"x.svg", 12, 54}, {u"x.ico", 2, 8}, {u"x.bin", 2, 35},
        {u"x.ani", 3, 2}, {u"x.png", 4, 15}, {u"x.drv", 5, 29}, {u"x.icl", 6, 22}, {u"x.dll", 7, 27},
        {u"x.exe", 8, 26}, {u"x.asp", 9, 25}, {u"x.scr", 10, 31}, {u"x.zvp", 0, 101}, {u"x.txt", 0, 0},
    };
    for (const ClassCase& c : cases) {
        // Starting from -1 shows that the kind is written even for an unknown name: the "x.txt"
        // row expects 0, which a starting value of 0 would hide.
        int kind = -1;
        EXPECT_EQ(GetFileKindClass(c.path, &kind), c.fileClass) << Narrow(c.path);
        EXPECT_EQ(kind, c.kind) << Narrow(c.path);
    }
    // A null path gives class 0 and returns without writing the kind, so the caller's 77 must
    // survive.
    int untouched = 77;
    EXPECT_EQ(GetFileKindClass(nullptr, &untouched), 0);
    EXPECT_EQ(untouched, 77);
    // The kind argument may be left out.
    EXPECT_EQ(GetFileKindClass(u"x.gif"), 4);
}

TEST(FileKindTable, NamesComeFromTheStringTable)
{
    // Different kinds may share one name: "a.icns" is kind 32 and "a.bin" kind 35, yet both give
    // this text.
    EXPECT_EQ(GetFileKindName(u"a.rsrc").ToUtf8(), "Apple Macintosh Icon");
    EXPECT_EQ(GetFileKindName(u"a.icns").ToUtf8(), "Apple Macintosh Icon");
    EXPECT_EQ(GetFileKindName(u"a.bin").ToUtf8(), "Apple Macintosh Icon");
    // Having a kind does not ensure a name: "a.dds" is kind 40 but gets the same text as the
    // unknown "a.txt".
    EXPECT_EQ(GetFileKindName(u"a.dds").ToUtf8(), "<undefined>");
    EXPECT_EQ(GetFileKindName(u"a.txt").ToUtf8(), "<undefined>");
    EXPECT_EQ(GetFileKindName(u"C:\\x\\a.ico").ToUtf8(), "Windows Icon File");
    EXPECT_EQ(GetFileKindName(u"a.tif").ToUtf8(), "Tagged Image File Format");
    EXPECT_EQ(GetFileKindName(u"a.cul").ToUtf8(), "Cursor Library");
    EXPECT_EQ(GetFileKindName(u"a.j2k").ToUtf8(), "JPEG 2000 Image");
}

TEST(FileKindSniffing, NamesWithoutExtensionAreReadForTheIcnsSignature)
{
    // Four bytes are enough, in upper, lower or mixed case, and what follows them is ignored;
    // three bytes are too few.
    const u16 upper = MakeFile(u"README", "ICNS\0\0\1\0", 8);
    const u16 lower = MakeFile(u"mac icon", "icns", 4);
    const u16 mixed = MakeFile(u"Mixed", "IcNs-more", 9);
    const u16 shortFile = MakeFile(u"Short", "icn", 3);
    const u16 other = MakeFile(u"Other", "\x89PNG", 4);
    const u16 empty = MakeFile(u"Empty", "", 0);
    EXPECT_EQ(GetFileKind(upper.c_str()), 32);
    EXPECT_EQ(GetFileKind(lower.c_str()), 32);
    EXPECT_EQ(GetFileKind(mixed.c_str()), 32);
    EXPECT_EQ(GetFileKind(shortFile.c_str()), 0);
    EXPECT_EQ(GetFileKind(other.c_str()), 0);
    EXPECT_EQ(GetFileKind(empty.c_str()), 0);
    EXPECT_EQ(GetFileKind((TestTempDir() + u"\\Missing").c_str()), 0);

    // A name ending in a dot has an empty extension and is not read.
    const u16 dotted = MakeFile(u"a.", "icns", 4);
    EXPECT_EQ(GetFileKind(dotted.c_str()), 0);

    // A file that another program holds without read sharing cannot be read.
    HANDLE locked = CreateFileW(upper.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileKind(upper.c_str()), 0);
    CloseHandle(locked);
    // The same file is recognised again once the handle is closed, so the 0 above came from the
    // lock and was not remembered.
    EXPECT_EQ(GetFileKind(upper.c_str()), 32);
}

// A file whose name is a device's ("nul", "com1", "con") is read as the file it is, never as the
// device (a serial port's read waits for ever); what holds no file is not read at all.
TEST(FileKindSniffing, NamesOfDevicesAreReadAsTheFilesTheyAre)
{
    for (const char16_t* name : {u"nul", u"COM1", u"con"}) {
        SCOPED_TRACE(Narrow(name));
        const u16 path = TestTempDir() + u"\\" + name;
        HANDLE file = CreateFileW((u"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file, "icns\0\0\0\x08", 8, &written, nullptr));
        CloseHandle(file);
        EXPECT_EQ(GetFileKind(path.c_str()), 32);
        // Deleting needs the prefix for the same reason.
        DeleteFileW((u"\\\\?\\" + path).c_str());
    }
    EXPECT_EQ(GetFileKind(TestTempDir().c_str()), 0);
}

TEST(FileKindExtensions, SetExtensionForKind)
{
    // Only a known extension is replaced: "pic.txt" keeps its own and becomes "pic.txt.jpg". Kinds
    // 54, 999 and 3 add nothing, so the known extension is just removed, which leaves ".png"
    // empty.
    struct Case {
        const char16_t* path;
        int kind;
        const char* expected;
    } cases[] = {
        {u"C:\\a\\pic.png", 10, "C:\\a\\pic.jpg"},
        {u"C:\\a\\pic.txt", 10, "C:\\a\\pic.txt.jpg"},
        {u"C:\\a\\pic.png", 54, "C:\\a\\pic"},
        {u"old.png", 14, "old.pic"},
        {u"x.ico", 47, "x.pbm"},
        {u"x.gif", 36, "x.jp2"},
        {u"x", 16, "x.tga"},
        {u"x.bmp", 999, "x"},
        {u".png", 3, ""},
    };
    for (const Case& c : cases) {
        // The path is edited in place, so each row works on its own copy.
        CString path(c.path);
        SetExtensionForKind(path, c.kind);
        EXPECT_EQ(path.ToUtf8(), c.expected) << Narrow(c.path);
    }
}

TEST(FileKindExtensions, RemoveKnownExtension)
{
    // The dot in the folder "a.b" is left alone, an unknown extension stays, and case does not
    // matter.
    EXPECT_EQ(RemoveKnownExtension(u"C:\\a.b\\pic.png").ToUtf8(), "C:\\a.b\\pic");
    EXPECT_EQ(RemoveKnownExtension(u"C:\\a.b\\notes.txt").ToUtf8(), "C:\\a.b\\notes.txt");
    EXPECT_EQ(RemoveKnownExtension(u"pic.ICO").ToUtf8(), "pic");
}
