// The file-list clipboard: the block Copy and Cut write byte for byte, the picture beside it,
// the reader's rules against hostile blocks, and Paste as a copy or a move.
#include "tests/browser/filecmds/FileCmdsTestSupport.h"
#include "browser/FileClipboard.h"
#include "common/PathUtils.h"
#include "globals/AppGlobals.h"

using namespace filecmdstest;

namespace {

// The bytes of the clipboard's file-list block; empty when there is none.
std::vector<BYTE> ListBlock()
{
    std::vector<BYTE> bytes;
    if (!OpenClipboard(nullptr)) return bytes;
    // The clipboard owns the handle that GetClipboardData returns, so the bytes are copied out
    // while it is locked and the block is never freed here.
    if (HGLOBAL block = GetClipboardData(FileListClipboardFormat())) {
        const BYTE* data = static_cast<const BYTE*>(GlobalLock(block));
        bytes.assign(data, data + GlobalSize(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return bytes;
}

// Puts raw bytes on the clipboard under the file-list format without going through
// CopyFilesToClipboard, so a test can offer blocks with a missing terminator, odd suffixes or no
// content at all.
void PutBlock(const void* data, size_t bytes)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // A movable block of size 0 would be allocated as discarded, with no memory behind it, so an
    // empty request still gets one byte.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes ? bytes : 1);
    if (bytes) memcpy(GlobalLock(block), data, bytes);
    GlobalUnlock(block);
    // Once SetClipboardData succeeds the system owns the block, which is why there is no
    // GlobalFree here.
    SetClipboardData(FileListClipboardFormat(), block);
    CloseClipboard();
}

// The size is in bytes: two for each UTF-16 unit, with one more unit for the terminator.
void PutText(const u16& text) { PutBlock(text.c_str(), (text.size() + 1) * 2); }

void EmptyTheClipboard()
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

// A BMP of the depth whose colour table is full.
void WriteIndexedBmp(const u16& path, int bits)
{
    // At 8 bits a row of 4 pixels takes 4 bytes, and at 4 bits it takes 2 bytes padded to 4, so 4
    // * height is the pixel size for both depths. The whole file is 1086 bytes at 8 bits and 126
    // at 4.
    const int colors = 1 << bits, width = 4, height = 2;
    std::vector<BYTE> file(14 + 40 + colors * 4 + 4 * height);
    BITMAPFILEHEADER fh = {0x4D42, static_cast<DWORD>(file.size()), 0, 0, static_cast<DWORD>(14 + 40 + colors * 4)};
    // The colour count is left 0, which in a BMP means the full table for the depth: 256 entries
    // at 8 bits, 16 at 4. The 8 before it is the pixel data size, two rows of 4 bytes.
    BITMAPINFOHEADER ih = {40, width, height, 1, static_cast<WORD>(bits), BI_RGB, 8, 0, 0, 0, 0};
    memcpy(file.data(), &fh, 14);
    memcpy(file.data() + 14, &ih, 40);
    // The table starts at 54, after the 14 and 40 byte headers. Only the first byte of each 4-byte
    // entry, blue, is set, which is enough to make all entries differ.
    for (int i = 0; i < colors; ++i) file[54 + i * 4] = static_cast<BYTE>(i);
    ASSERT_TRUE(WriteFileBytes(path, file.data(), file.size()));
}

// Gives -1 when the clipboard cannot be opened or holds no palette. GetPaletteEntries with a null
// buffer copies nothing and returns the number of entries.
int ClipboardPaletteEntries()
{
    int entries = -1;
    if (!OpenClipboard(nullptr)) return entries;
    if (HPALETTE palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE))) entries = GetPaletteEntries(palette, 0, 0, nullptr);
    CloseClipboard();
    return entries;
}

}  // namespace

TEST(FileClipboard, CopyWritesThePathsTheSuffixAndTheTerminator)
{
    EmptyTheClipboard();
    ASSERT_TRUE(CopyFilesToClipboard(nullptr, {File(u"C:\\A\\x.png"), File(u"C:\\A\\y.ico")}, FALSE));
    const u16 expected = u"C:\\A\\x.png/C:\\A\\y.ico/COP";
    const std::vector<BYTE> block = ListBlock();
    // Counts the units up to and including the last slash: 25 units less the 3 of COP are 22. The
    // block is then 22 * 2 + 10 = 54 bytes, two more than the text with its terminator, and the
    // comparison below covers the first 52 of them.
    const size_t entries = expected.size() - 3;
    ASSERT_EQ(block.size(), entries * 2 + 10);
    EXPECT_EQ(memcmp(block.data(), expected.c_str(), (expected.size() + 1) * 2), 0);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));   // x.png does not exist: no picture
    ASSERT_TRUE(CopyFilesToClipboard(nullptr, {File(u"C:\\A\\x.png")}, TRUE));
    const std::vector<BYTE> cut = ListBlock();
    // Building the string from the pointer stops at the first terminator, so this checks the text
    // and its end but not the bytes after it.
    EXPECT_EQ(u16(reinterpret_cast<const char16_t*>(cut.data())), u"C:\\A\\x.png/CUT");
}

TEST(FileClipboard, TheFirstRasterImageGoesAlongAsABitmap)
{
    const u16 folder = FreshFolder(u"clipimg");
    ASSERT_TRUE(WriteTestImage(folder + u"\\photo.png", 12, 8));
    WriteIndexedBmp(folder + u"\\full.bmp", 8);
    WriteIndexedBmp(folder + u"\\few.bmp", 4);
    Touch(folder + u"\\icon.ico");
    struct Case {
        const char16_t* first;
        bool bitmap;
        int paletteEntries;   // -1 none
    } cases[] = {
        {u"photo.png", true, -1},
        {u"full.bmp", true, 256},
        {u"few.bmp", true, 16},
        {u"icon.ico", false, -1},   // an icon first: the list only, even with an image after it
    };
    // Emptying the clipboard before each case keeps a bitmap or palette of the case before from
    // satisfying the checks. photo.png is second in each list, so the icon case shows that a later
    // image is not used instead.
    for (const Case& c : cases) {
        EmptyTheClipboard();
        ASSERT_TRUE(CopyFilesToClipboard(nullptr, {File(folder + u"\\" + c.first), File(folder + u"\\photo.png")}, FALSE));
        EXPECT_EQ(IsClipboardFormatAvailable(CF_BITMAP) != FALSE, c.bitmap) << Narrow(c.first);
        EXPECT_EQ(ClipboardPaletteEntries(), c.paletteEntries) << Narrow(c.first);
        EXPECT_TRUE(ClipboardHasFileList()) << Narrow(c.first);
    }
}

TEST(FileClipboard, ASelectionWithAFolderOrTheParentEntryChangesNothing)
{
    // A known block is put first so that a refused copy can be told from one that empties the
    // clipboard before it looks at the items. The file comes first in one selection and last in
    // the other, so its position does not matter.
    PutText(u"C:\\keep.png/COP");
    const std::vector<BYTE> before = ListBlock();
    EXPECT_FALSE(CopyFilesToClipboard(nullptr, {File(u"C:\\A\\x.png"), {u"C:\\A\\sub", ELEMENT_FOLDER}}, FALSE));
    EXPECT_FALSE(CopyFilesToClipboard(nullptr, {{u"C:\\", ELEMENT_PARENT}, File(u"C:\\A\\x.png")}, TRUE));
    EXPECT_EQ(ListBlock(), before);
}

TEST(FileClipboard, TheReaderTakesOnlyPlainAbsolutePaths)
{
    struct Case {
        const char16_t* text;
        const char* paths;
        bool cut;
    } cases[] = {
        {u"C:\\A\\x.png/C:\\A\\y.ico/COP", "C:\\A\\x.png|C:\\A\\y.ico|", false},
        {u"C:\\A\\x.png/cut", "C:\\A\\x.png|", true},
        {u"C:\\A\\x.png/Cut", "C:\\A\\x.png|", true},
        {u"C:\\A\\x.png/XYZW", "C:\\A\\x.png|", false},
        {u"/CUT", "", true},
        {u"C/CUT", "", true},
        {u"////////COP", "", false},
        {u"x.png/..\\y.png/C:x.png/COP", "", false},
        {u"C:\\*.*/C:\\a?.png/C:\\A\\..\\B\\c.png/COP", "", false},
        {u"C:\\/C:\\A\\/C:\\A\\x.png/COP", "C:\\A\\x.png|", false},
        {u"\\\\server\\share\\x.png/\\\\server/COP", "\\\\server\\share\\x.png|", false},
    };
    for (const Case& c : cases) {
        const u16 text = c.text;
        CStringArray paths;
        BOOL cut = FALSE;
        const BOOL any = ParseFileListBlock(text.c_str(), (text.size() + 1) * 2, paths, cut);
        std::string joined;
        for (INT_PTR i = 0; i < paths.GetSize(); ++i) joined += paths[i].ToUtf8() + "|";
        EXPECT_EQ(joined, c.paths) << Narrow(text);
        // The result tells whether at least one path was accepted, so a block with a valid suffix
        // but no usable path still gives FALSE.
        EXPECT_EQ(any != FALSE, *c.paths != 0) << Narrow(text);
        // Blocks of four units or fewer are ignored, so the cut flag says nothing about them: /CUT
        // is skipped here, while C/CUT with five units is checked although it yields no path.
        if (text.size() >= 5) {
            EXPECT_EQ(cut != FALSE, c.cut) << Narrow(text);
        }
    }
}

TEST(FileClipboard, HostileBlocksNeverReadPastTheirEnd)
{
    CStringArray paths;
    BOOL cut = FALSE;
    const u16 good = u"C:\\A\\x.png/COP";
    // without its terminator the block is refused
    EXPECT_FALSE(ParseFileListBlock(good.c_str(), good.size() * 2, paths, cut));
    // an odd size: the last half unit is not read
    EXPECT_FALSE(ParseFileListBlock(good.c_str(), good.size() * 2 + 1, paths, cut));
    // The text has 14 units, so 28 and 29 bytes hold no complete terminator, and 30 is the first
    // size that does.
    EXPECT_TRUE(ParseFileListBlock(good.c_str(), good.size() * 2 + 2, paths, cut));
    // four units or fewer are ignored
    EXPECT_FALSE(ParseFileListBlock(u"/CUT", 10, paths, cut));
    // A null pointer is refused whatever size is claimed for it.
    EXPECT_FALSE(ParseFileListBlock(nullptr, 100, paths, cut));
    // 70,000 units of one path without a slash, and of slashes only
    u16 huge = u"C:\\" + u16(70000, u'a') + u"/COP";
    EXPECT_FALSE(ParseFileListBlock(huge.c_str(), (huge.size() + 1) * 2, paths, cut));
    u16 slashes(70000, u'/');
    // Slashes alone separate nothing but empty entries, so there is no path to accept.
    EXPECT_FALSE(ParseFileListBlock(slashes.c_str(), (slashes.size() + 1) * 2, paths, cut));
    // through the clipboard: the block's own size bounds the read
    PutBlock(good.c_str(), good.size() * 2);
    EXPECT_FALSE(ReadFileListFromClipboard(nullptr, paths, cut));
    // PutBlock turns zero bytes into a one-byte block, which is too small for even a single unit.
    PutBlock("", 0);
    EXPECT_FALSE(ReadFileListFromClipboard(nullptr, paths, cut));
}

TEST(FileClipboard, PasteCopiesOrMovesAndACutListIsUsedOnce)
{
    const u16 from = FreshFolder(u"pastefrom"), to = FreshFolder(u"pasteto");
    Touch(from + u"\\a.png", "aaa");
    Touch(from + u"\\b.ico", "bbb");
    ASSERT_TRUE(CopyFilesToClipboard(nullptr, {File(from + u"\\b.ico")}, FALSE));
    // Paste returns 0 when the operation went through and -1 when the clipboard gives no usable
    // list.
    EXPECT_EQ(PasteFilesFromClipboard(nullptr, to.c_str()), 0);
    EXPECT_TRUE(FileExists(to + u"\\b.ico"));
    EXPECT_TRUE(FileExists(from + u"\\b.ico"));
    EXPECT_TRUE(ClipboardHasFileList());   // a copied list stays
    EXPECT_FALSE(g_fileOpInProgress);

    PutText(from + u"\\a.png/cut");
    EXPECT_EQ(PasteFilesFromClipboard(nullptr, to.c_str()), 0);
    EXPECT_TRUE(FileExists(to + u"\\a.png"));
    EXPECT_FALSE(FileExists(from + u"\\a.png"));
    EXPECT_FALSE(ClipboardHasFileList());   // a cut list is gone
    // The list left the clipboard with the move, so a second paste finds nothing and does not try
    // a source path that no longer exists.
    EXPECT_EQ(PasteFilesFromClipboard(nullptr, to.c_str()), -1);

    // The format is right but both entries break the reader's rules, so the outcome is the same as
    // with no list.
    PutText(u"relative.png/C:\\*.*/COP");
    EXPECT_EQ(PasteFilesFromClipboard(nullptr, to.c_str()), -1);
}

TEST(FileClipboard, ACopyPastedIntoItsOwnFolderGetsANewName)
{
    const u16 folder = FreshFolder(u"pasteself");
    Touch(folder + u"\\a.png", "original");
    ASSERT_TRUE(CopyFilesToClipboard(nullptr, {File(folder + u"\\a.png")}, FALSE));
    EXPECT_EQ(PasteFilesFromClipboard(nullptr, folder.c_str()), 0);
    CStringArray names;
    ListFileNames(folder.c_str(), u"*.*", names);
    // Two names mean that the copy was made beside the original. The name it got is not checked,
    // and the content check below shows that a.png was not overwritten.
    EXPECT_EQ(names.GetSize(), 2);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(folder + u"\\a.png", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "original");
}
