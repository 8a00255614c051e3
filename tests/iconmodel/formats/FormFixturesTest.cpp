// Files in the forms other programs commonly write (tests/data/forms, made by the script beside
// them with the pixels each must decode to): top-down and size-less RLE8 bitmaps, the newer Mac
// picture elements, a 16-bit program whose expected Windows version is 0, an 8-bit PNG entry of
// many close colours, a cursor whose 1-bit table is white then black, a Photoshop document
// whose merged picture holds the transparency, and forms that must be refused.
#include "tests/support/TestSupport.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcnsRead.h"
#include "iconmodel/formats/IcoFile.h"
#include "iconmodel/formats/PeIcons.h"
#include "image/AlphaMask.h"
#include "image/Dib.h"
#include "image/DibAccess.h"
#include "tests/iconmodel/IconTestImages.h"
#include "tests/iconmodel/formats/IconFileTestFiles.h"
#include <map>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::string hash;
};

u16 FormFile(const std::string& name) { return TestDataPath(u"forms\\" + u16(name.begin(), name.end())); }

std::string Extension(const std::string& name) { return name.substr(name.rfind('.') + 1); }

// The pictures the program's readers make of a file, in the reader's order, as 32-bit bitmaps.
std::vector<HGLOBAL> DecodeFile(const std::string& name)
{
    const u16 path = FormFile(name);
    const std::string ext = Extension(name);
    std::vector<HGLOBAL> out;
    if (ext == "bmp" || ext == "psd" || ext == "svg") {
        CDIB dib;
        dib.Load(path.c_str());
        if (dib.m_hDib) out.push_back(ConvertDibTo32BitsWithTransparency(dib.m_hDib, kTransparencyKeep, kNoColor));
        return out;
    }
    IconList icons;
    if (ext == "icns") LoadMacIconFileAsSeparateIcons(icons.icons, path.c_str());   // file order
    else if (ext == "ne") ExtractIconsFromExecutable(icons.icons, path.c_str());
    else LoadIconFileGroups(path.c_str(), icons.icons);
    for (int i = 0; i < icons.Size(); ++i)
        for (int j = 0; j < icons[i]->GetImageCount(); ++j) out.push_back(DecodeToDib32(*icons[i]->GetImage(j)));
    return out;
}

}  // namespace

TEST(FormFixtures, EachFileDecodesToItsExpectedPixelsOrIsRefused)
{
    std::map<std::string, std::vector<Picture>> table;   // an empty list: the file is refused
    for (const auto& row : ReadTableRows(u"forms\\expected.tsv")) {
        ASSERT_GE(row.size(), 5u);
        auto& pictures = table[row[0]];
        if (row[4] != "fail") pictures.push_back({std::stoi(row[2]), std::stoi(row[3]), row[4]});
    }
    for (const auto& [name, pictures] : table) {
        SCOPED_TRACE(name);
        std::vector<HGLOBAL> decoded = DecodeFile(name);
        EXPECT_EQ(decoded.size(), pictures.size());
        for (size_t i = 0; i < decoded.size() && i < pictures.size(); ++i) {
            ASSERT_TRUE(decoded[i] != nullptr) << i;
            DibLock lock(decoded[i]);
            EXPECT_EQ(lock.Info()->biWidth, pictures[i].width) << i;
            EXPECT_EQ(lock.Info()->biHeight, pictures[i].height) << i;
            EXPECT_EQ(PixelHash(decoded[i]), pictures[i].hash) << i;
        }
        for (HGLOBAL dib : decoded) GlobalFree(dib);
    }
}

TEST(FormFixtures, UneditedPngEntryIsWrittenBackByteForByte)
{
    const Bytes original = ReadBytes(FormFile("png8.ico"));
    ASSERT_GT(original.size(), 22u);
    const Bytes png(original.begin() + 22, original.end());
    IconList icons;
    ASSERT_EQ(LoadIconFileGroups(FormFile("png8.ico").c_str(), icons.icons), 1);
    CIconGroup& icon = *icons[0];
    ASSERT_EQ(icon.GetImageCount(), 1);
    EXPECT_EQ(icon.GetImage(0)->GetBitDepth(), 8);   // held at the depth its entry gives

    const u16 same = Temp(u"png8-same.ico");
    ASSERT_TRUE(icon.SaveAsIco(same.c_str()));
    const Bytes written = ReadBytes(same);
    ASSERT_GE(written.size(), 22u);
    EXPECT_EQ(Bytes(written.begin() + GetLE(written, 18, 4), written.end()), png);

    // a changed pixel is compressed anew
    CQvIcon* image = icon.GetImage(0);
    auto* record = static_cast<BYTE*>(GlobalLock(image->GetRecord()));
    const DWORD last = static_cast<DWORD>(image->m_nRecordSize) - IconAndStride(256) * 256 - 1;
    record[last] = static_cast<BYTE>(record[last] + 1);
    GlobalUnlock(image->GetRecord());
    const u16 changed = Temp(u"png8-changed.ico");
    ASSERT_TRUE(icon.SaveAsIco(changed.c_str()));
    const Bytes rewritten = ReadBytes(changed);
    EXPECT_NE(Bytes(rewritten.begin() + GetLE(rewritten, 18, 4), rewritten.end()), png);
    IconList back;
    ASSERT_EQ(LoadIconFileGroups(changed.c_str(), back.icons), 1);
    HGLOBAL before = DecodeToDib32(*image), after = DecodeToDib32(*back[0]->GetImage(0));
    EXPECT_EQ(PixelHash(after), PixelHash(before));
    GlobalFree(before);
    GlobalFree(after);
}
