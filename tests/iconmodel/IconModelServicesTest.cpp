// What the image core uses of the icon model: icon files drawn as pictures, big-endian fields.
#include "tests/support/TestSupport.h"
#include "fx/File.h"
#include "iconmodel/BigEndian.h"
#include "image/codecs/IcoFileDib.h"

TEST(IcoFileDib, IconsAndCursorsDrawnOnWhite)
{
    const u16 files[] = {CorpusPath(u"ico\\python-pillow_Pillow__hopper.ico"),
                         CorpusPath(u"ani\\libsdl-org_SDL_image__rgbrgb.ani")};
    for (const u16& file : files) {
        HGLOBAL dib = LoadIcoFileAsDib(file.c_str());
        ASSERT_TRUE(dib != nullptr) << Narrow(file);
        const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
        // The system draws at 32 x 32 where it can; the size is the one its icon has.
        EXPECT_GE(header->biWidth, 32) << Narrow(file);
        EXPECT_EQ(header->biHeight, header->biWidth) << Narrow(file);
        GlobalUnlock(dib);
        GlobalFree(dib);
    }
    // Not an icon, missing, empty name.
    const u16 text = TestTempDir() + u"\\not-an-icon.ico";
    ASSERT_TRUE(WriteFileBytes(text, "plain text, no icon", 19));
    EXPECT_TRUE(LoadIcoFileAsDib(text.c_str()) == nullptr);
    EXPECT_TRUE(LoadIcoFileAsDib((TestTempDir() + u"\\missing.ico").c_str()) == nullptr);
    EXPECT_TRUE(LoadIcoFileAsDib(u"") == nullptr);
}

TEST(IcoFileDib, ReadUInt32BEPadsTheEndWithZeros)
{
    BYTE bytes[] = {0x12, 0x34, 0x56, 0x78, 0xAB, 0xCD};
    CMemFile file(bytes, sizeof bytes);
    EXPECT_EQ(ReadUInt32BE(file), 0x12345678u);
    EXPECT_EQ(ReadUInt32BE(file), 0xABCD0000u);  // two bytes missing at the end
    EXPECT_EQ(ReadUInt32BE(file), 0u);
}
